#pragma once

#include <QString>
#include <QtGlobal>

namespace core {
class DataGrid;
}

// The windows and dialogs of the affiliation contracts (挂靠合同, CarRepInfo rows of kind 3) that
// other windows open.
namespace longterm {

// "挂靠合同": opens a contract window (fixNum -1: a new contract) and shows it non-modally.
// `list`: the opener's list, followed with 上一条/下一条 (may be null); `plate`: a car to put
// into the fresh form; `phone` and `callId` are kept for the window's incoming-call link.
void ShowGuaKao(qint64 fixNum, core::DataGrid* list = nullptr, const QString& phone = QString(),
                const QString& plate = QString(), qint64 callId = 0);

// "挂靠终止", modal; fixNum -1: the operator looks a contract up by its number.
void ShowGuakaoStop(qint64 fixNum, core::DataGrid* list = nullptr);

// "挂靠结算" of one contract, modal: queried at once over the given term ("yyyy-MM-dd" texts).
void ShowGuakaoJiesuanList(const QString& number, const QString& termBegin, const QString& termEnd);

// The contract query as a picker.
enum GuakaoPickerMode : int {
    GuakaoPickNotEnded = 3, // termination, owner settlement: "未终止"
};
// The number of the contract chosen, empty when none was.
QString ShowGuakaoChaXunSelect(int mode);

// The affiliation contract of this number (trimmed) that the operator may see, for a number typed
// or picked in a dialog; -1 when there is none. Other kinds of document are never found.
qint64 FindGuakaoByCode(const QString& code);

} // namespace longterm
