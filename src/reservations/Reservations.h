#pragma once

#include <QString>
#include <QtGlobal>

namespace core {
class DataGrid;
}

// The windows of the reservations (预约单, CarRepInfo rows of kind 1) that other windows open.
namespace reservations {

// "预约单": opens a new reservation window (fixNum -1: a new reservation) and shows it
// non-modally. `list`: the opener's list, followed with 上一条/下一条 (may be null); `phone`
// and `callId`: an incoming call the reservation is taken for; `plate`: a car to book.
void ShowYuyueDan(qint64 fixNum, core::DataGrid* list = nullptr, const QString& phone = QString(),
                  qint64 callId = 0, const QString& plate = QString());

// The money dialogs of a reservation, modal; fixNum -1: the operator looks one up by its number.
void ShowYuyueQuxiao(qint64 fixNum, core::DataGrid* list = nullptr);    // 预约取消结算
void ShowTuiDingjin(qint64 fixNum, core::DataGrid* list = nullptr);     // 退还定金
void ShowDingjinZhuanyi(qint64 fixNum, core::DataGrid* list = nullptr); // 定金转租金

// The reservation picker: the modes fix the list's state.
enum YuyuePickerMode : int {
    YuyuePickNotTakenUp = 3,       // "未租赁": the cancellation, the rental order's reservation
    YuyuePickDepositOpen = 4,      // "定金未退完": the deposit refund
    YuyuePickNotTransferred = 12,  // "未定金转租金": the deposit transfer
};
// The number of the reservation chosen, empty when none was.
QString ShowYuyueChaXunSelect(int mode);

} // namespace reservations
