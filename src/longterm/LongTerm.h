#pragma once

#include <QString>
#include <QtGlobal>

namespace core {
class DataGrid;
}

// The windows and dialogs of the long-term rental orders (长租单, CarRepInfo rows of kind 2) that
// other windows open.
namespace longterm {

// "长租单": opens a new long-term order window (fixNum -1: a new order) and shows it
// non-modally. `list`: the opener's list, followed with 上一条/下一条 (may be null); `phone` and
// `callId`: an incoming call the order is taken for; `plate`: a car to price into the fresh form.
void ShowChangZu(qint64 fixNum, core::DataGrid* list = nullptr, const QString& phone = QString(),
                 const QString& plate = QString(), qint64 callId = 0);

// The stage dialogs of a long-term order, modal; fixNum -1: the operator looks one up by its number.
void ShowChangzuJiesuan(qint64 fixNum, core::DataGrid* list = nullptr);  // 长租结算
void ShowChangzuTuiyajin(qint64 fixNum, core::DataGrid* list = nullptr); // 退还押金
void ShowCzJiuyuan(qint64 fixNum, core::DataGrid* list = nullptr);       // 长租救援
void ShowChangzuChengben(qint64 fixNum, core::DataGrid* list = nullptr); // 长租成本

// The long-term query as a picker: the modes preset the list's state.
enum ChangZuPickerMode : int {
    ChangZuPickAny = 2,         // rescue, cost
    ChangZuPickNotSettled = 3,  // settlement: "未结算"
    ChangZuPickDepositOpen = 4, // deposit refund: "押金未退完"
};
// The number of the long-term order chosen, empty when none was.
QString ShowChangZuChaXunSelect(int mode);
// The long-term order of this number that the operator may see (long-term orders of his stores),
// for a number typed or picked in a stage dialog; -1 when there is none.
qint64 FindChangZuByCode(const QString& code);

} // namespace longterm
