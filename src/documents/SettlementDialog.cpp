#include "documents/SettlementDialog.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "documents/OrderMoney.h"
#include "documents/StageFields.h"

#include <QComboBox>
#include <QLineEdit>

namespace documents {

SettlementDialog::SettlementDialog(StageKind kind, SettlementKind settlement, QWidget* parent)
    : StageDialog(std::move(kind), parent), settlement_(std::move(settlement)) {}

void SettlementDialog::forgetThisTimeOfOtherOrder() {
    if (fixNum() != shownOrder_)
        for (core::TMoneyEdit* field : {BenciSkMoney, BenciTuiyajin, BenciShishou})
            field->clear();
    shownOrder_ = fixNum();
}

void SettlementDialog::showDepositAndStaff(const StageRow& row) {
    YajinInfo->setText(row.found() ? DepositTenders(carCode(), kind().document) : QString());
    core::SelectStoredCode(DaijiaMan, row.text(QStringLiteral("DaijiaMan")));
    ShowStaff(HuanCarMan, row.text(QStringLiteral("HuanCarMan")));
    ShowStaff(JiesuanMan, row.text(QStringLiteral("JiesuanMan")));
}

bool SettlementDialog::settles() const {
    return BenciSkMoney->money() || (settlement_.refundNowSettles && BenciTuiyajin->money()) || YTYajinMoney->money();
}

void SettlementDialog::dateTheSettlement() {
    if (JiesuanDate->hasValue() || JiesuanDate->isReadOnly() || !settles())
        return;
    try {
        JiesuanDate->setDateTime(core::DM_data->conn().serverNow());
    } catch (const db::Error&) {
        // Left empty: the save asks for it.
    }
}

bool SettlementDialog::checkInput() {
    if (!CheckStaffChoice(HuanCarMan, settlement_.returnStaffLabel, QStringLiteral("请选择还车办理人！")))
        return false;
    if (!HuanCarDate->hasValue()) {
        StageTell(QStringLiteral("请输入还车日期！"));
        HuanCarDate->setFocus();
        return false;
    }
    // Money moving now, or deposit refunded before, makes this a settlement: who settled it and
    // when are required then.
    if (settles()) {
        if (!CheckStaffChoice(JiesuanMan, QStringLiteral("结算人员"), QStringLiteral("请选择结算人员！")))
            return false;
        if (!JiesuanDate->hasValue()) {
            StageTell(QStringLiteral("请输入结算日期！"));
            JiesuanDate->setFocus();
            return false;
        }
    }
    if (!core::CheckNumberEdits(this))
        return false;
    // A negative collection pays back what was collected beyond the total as shown, never more
    // (the save holds it to the stored figures too).
    if (const auto collection = BenciSkMoney->money(); collection && *collection < Money()) {
        const Money overpaid = -AmountOf(SumQKMoney);
        const QString refusal = overpaid <= Money()          ? QStringLiteral("没有多收款，不能退多收款！")
                                : -*collection > overpaid ? QStringLiteral("退多收款金额不能大于多收金额！")
                                                          : QString();
        if (!refusal.isEmpty()) {
            StageTell(refusal);
            BenciSkMoney->setFocus();
            return false;
        }
    }
    if (const auto refund = BenciTuiyajin->money(); refund && !refund->isZero()
                                                     && !CheckStoredRefund(fixNum(), BenciTuiyajin, *refund))
        return false;
    // The reservation's deposit still waits to be moved into the rent: the operator may be about
    // to charge the full rent.
    if (const auto deposit = UnmovedReservationDeposit(core::DM_data->conn(), fixNum()))
        return core::AskYes(UnmovedDepositText(*deposit) + QStringLiteral("，是否继续结算？"));
    return true;
}

bool SettlementDialog::commit() {
    // This time's collection and deposit refund: their net goes through one receipt, booked as the
    // collection and the refund each.
    return WriteWithReceipt(fixNum(), {AmountOf(BenciSkMoney), AmountOf(BenciTuiyajin)}, settlement_.receiptSummary,
                            [this](db::Connection& c) { writeSettlement(c); }, settlement_.receipt);
}

void SettlementDialog::afterSave() {
    // The stored totals already hold this time's amounts: show them, and leave nothing to book twice.
    for (core::TMoneyEdit* field : {BenciSkMoney, BenciTuiyajin, BenciShishou})
        field->clear();
    reload();
}

QString SettlementDialog::savedText() const {
    return JiesuanDate->hasValue() ? StageDialog::savedText() : QStringLiteral("还车信息已保存，尚未结算！");
}

bool SettlementDialog::mayPrint() {
    return StageRecorded(fixNum(), QStringLiteral("JiesuanDate"), QStringLiteral("未结算，不能打印！"));
}

} // namespace documents
