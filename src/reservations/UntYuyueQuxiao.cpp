/*
 * Cancels a reservation through a StageDialog. The constructor builds the fields and lays them
 * out, and fillFields shows a loaded row and derives the remaining deposit and totals. checkInput
 * refuses sealed or void reservations before checking the handler, date, numbers and any refund.
 * commit writes through WriteWithReceipt, which runs callProcedure as its write, and afterSave
 * reloads. loaded_ keeps OnterMoney's change handler from recomputing while fillFields is filling.
 */
#include "reservations/UntYuyueQuxiao.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntPlmsg.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "documents/DocumentGate.h"
#include "documents/OrderMessages.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"
#include "documents/StageReceipt.h"
#include "documents/server/DocumentFlags.h"
#include "reservations/Reservations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace reservations {

using documents::AmountOf;
using documents::CheckDocumentAction;
using documents::CheckStaffChoice;
using documents::CheckStoredRefund;
using documents::ChosenStaffCode;
using documents::DateOrServerTime;
using documents::GateNeed;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::RefillStaffField;
using documents::SetDocumentSmsRows;
using documents::ShowAmount;
using documents::ShowColumns;
using documents::ShowHandlingDate;
using documents::ShowStaff;
using documents::StageDialog;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageReceiptKind;
using documents::StageRow;
using documents::StageTell;
using documents::StoredDanjuFlags;
using documents::TotalAfter;
using documents::WriteWithReceipt;
using documents::server::FlagDepositTaken;
using documents::server::FlagSealed;
using documents::server::FlagVoid;
using documents::server::KindReservation;

namespace {

// Ties the dialog to the reservation document, the cancel write path, the cancellation print kind
// and the 预约取消 right.
StageKind cancellationKind() {
    StageKind kind{QStringLiteral("预约取消结算"), QStringLiteral("进入预约取消 单号："),
                   QStringLiteral("退出预约取消单号："), kPrintReservationCancel, core::QxYuyueQuxiao,
                   YuyuePickNotTakenUp};
    kind.document = KindReservation;
    // A taken-up reservation is refused with the cancellation's own message (checkInput), whatever
    // rights the operator holds.
    kind.need = GateNeed::TakenUp;
    kind.path = documents::server::WritePath::ReservationCancel;
    return kind;
}

} // namespace

TFrmYuyueQuxiao::TFrmYuyueQuxiao(QWidget* parent) : StageDialog(cancellationKind(), parent), car(this) {
    setObjectName(QStringLiteral("TFrmYuyueQuxiao"));
    TeshuNote = NewTextField(this, "TeshuNote", true);
    YajinMoneys = NewAmountField(this, "YajinMoneys", true);
    SumShoukMoney = NewAmountField(this, "SumShoukMoney", true, true);
    YTYajinMoney = NewAmountField(this, "YTYajinMoney", true, true);
    SumMoneys = NewAmountField(this, "SumMoneys", true, true);
    SumQKMoney = NewAmountField(this, "SumQKMoney", true, true);
    SyYajinMoney = NewAmountField(this, "SyYajinMoney", true, true);
    BenciShishou = NewAmountField(this, "BenciShishou", true, true);
    OnterMoney = NewAmountField(this, "OnterMoney");
    BenciSkMoney = NewAmountField(this, "BenciSkMoney");
    BenciTuiyajin = NewAmountField(this, "BenciTuiyajin");
    YYTuiyajinDate = NewDateField(this, "YYTuiyajinDate", true);
    // Whoever cancels, the cashier at the desk included: all staff on duty, as the other stages'
    // handlers are offered.
    BaotingMan = NewStaffField(this, "BaotingMan");
    BaotingDate = NewDateField(this, "BaotingDate");
    BaotingNote = NewTextField(this, "BaotingNote");

    // Three columns. 特殊要求 goes in through addRow, and 取消说明 is given a span of 2.
    StageFormGrid form(this, body(), 3);
    car.addTo(form, false);
    form.addRow(QStringLiteral("特殊要求"), TeshuNote);
    form.add(QStringLiteral("定    金"), YajinMoneys);
    form.add(QStringLiteral("已退定金"), YTYajinMoney);
    form.add(QStringLiteral("剩余定金"), SyYajinMoney);
    form.add(QStringLiteral("其他收费"), OnterMoney);
    form.add(QStringLiteral("总 应 收"), SumMoneys);
    form.add(QStringLiteral("总 已 收"), SumShoukMoney);
    form.add(QStringLiteral("总 欠 款"), SumQKMoney);
    form.add(QStringLiteral("本次收款"), BenciSkMoney);
    form.add(QStringLiteral("本次退定金"), BenciTuiyajin);
    form.add(QStringLiteral("本次实收"), BenciShishou);
    form.add(QStringLiteral("预退定日期"), YYTuiyajinDate);
    form.add(QStringLiteral("取消人员"), BaotingMan);
    form.add(QStringLiteral("取消日期"), BaotingDate);
    form.add(QStringLiteral("取消说明"), BaotingNote, 2);

    BtnMsg = new QPushButton(QStringLiteral("发送短信"), this);
    BtnMsg->setObjectName(QStringLiteral("BtnMsg"));
    BtnMsg->setAutoDefault(false);
    // Visibility follows the SMS right as held when the dialog is built; sendMessage checks the
    // right again against the stored reservation.
    BtnMsg->setVisible(core::DM_data->RightFlags[core::QxYuyueMsg]);
    auto* extra = new QHBoxLayout;
    extra->addStretch();
    extra->addWidget(BtnMsg);
    body()->addLayout(extra);
    connect(BtnMsg, &QPushButton::clicked, this, &TFrmYuyueQuxiao::sendMessage);

    // Only other charges make up the amount due, so an edit here recomputes 总应收 and 总欠款. While
    // fillFields writes this field loaded_ is false, and fillFields calls showTotals itself at its
    // end.
    connect(OnterMoney, &QLineEdit::textChanged, this, [this] {
        if (loaded_)
            showTotals();
    });
    // 本次实收 follows every edit of either field: collection minus refund. For example, 200 collected
    // and 500 refunded shows -300.
    for (core::TMoneyEdit* edit : {BenciSkMoney, BenciTuiyajin})
        connect(edit, &QLineEdit::textChanged, this, &TFrmYuyueQuxiao::showThisTime);
    resize(820, 440);
}

// Car columns come first, then the cancellation's own. fillFields reads these by name;
// SyYajinMoney is not among them because it is derived.
QString TFrmYuyueQuxiao::loadColumns() const {
    return ReservationCarFields::columns()
           + QStringLiteral(", TeshuNote, YYTuiyajinDate, BaotingDate, BaotingMan, BaotingNote, YajinMoneys, OnterMoney, "
                            "SumShoukMoney, YTYajinMoney, SumMoneys, SumQKMoney");
}

void TFrmYuyueQuxiao::fillFields(const StageRow& row) {
    loaded_ = false;
    // This time's amounts start empty on every reservation shown (and after a save).
    for (core::TMoneyEdit* field : {BenciSkMoney, BenciTuiyajin, BenciShishou})
        field->clear();
    car.show(row);
    RefillStaffField(BaotingMan); // staff added since the dialog opened
    ShowColumns({TeshuNote, YYTuiyajinDate, BaotingNote, YajinMoneys, OnterMoney, SumShoukMoney, YTYajinMoney,
                 SumMoneys, SumQKMoney},
                row);
    ShowHandlingDate(BaotingDate, row.dateTime(QStringLiteral("BaotingDate")));
    ShowStaff(BaotingMan, row.text(QStringLiteral("BaotingMan")));
    // The remaining deposit is computed, not read: a 定金 of 1000 with 300 already refunded shows
    // 700.
    ShowAmount(SyYajinMoney, AmountOf(YajinMoneys) - AmountOf(YTYajinMoney));
    showTotals();
    loaded_ = true;
}

// The deposit does not reduce the amount due. For example, a fee of 150 with 50 already received
// gives 总应收 150 and 总欠款 100.
void TFrmYuyueQuxiao::showTotals() {
    const Money due = AmountOf(OnterMoney);
    ShowAmount(SumMoneys, due);
    ShowAmount(SumQKMoney, due - AmountOf(SumShoukMoney));
}

void TFrmYuyueQuxiao::showThisTime() {
    ShowAmount(BenciShishou, AmountOf(BenciSkMoney) - AmountOf(BenciTuiyajin));
}

// The flags are read from the server on each check, so a reservation sealed or voided since the
// dialog opened is refused before any field is checked. The refund check comes last and is skipped
// when nothing is refunded.
bool TFrmYuyueQuxiao::checkInput() {
    const int flags = StoredDanjuFlags(fixNum());
    if (flags & FlagSealed) {
        StageTell(QStringLiteral("已经租赁不能取消！"));
        return false;
    }
    if (flags & FlagVoid) {
        StageTell(QStringLiteral("预约单已取消，不能重复取消！"));
        return false;
    }
    if (!CheckStaffChoice(BaotingMan, QStringLiteral("取消人员"), QStringLiteral("请选择取消人员！")))
        return false;
    if (!BaotingDate->hasValue()) {
        StageTell(QStringLiteral("请输入取消日期！"));
        BaotingDate->setFocus();
        return false;
    }
    if (!core::CheckNumberEdits(this))
        return false;
    // A refund pays back part of the deposit taken, never more than what is left of it.
    if (const Money refund = AmountOf(BenciTuiyajin); !refund.isZero()) {
        // The deposit-taken flag is tested first, so a reservation without a deposit gets its own
        // message rather than the stored-refund check.
        if (!(flags & FlagDepositTaken)) {
            StageTell(QStringLiteral("未收取定金，不能退定金操作！"));
            return false;
        }
        return CheckStoredRefund(fixNum(), BenciTuiyajin, refund);
    }
    return true;
}

void TFrmYuyueQuxiao::callProcedure(db::Connection& conn) {
    // A collection raises 已收 and lowers 欠款; a refund raises 已退 and lowers 剩余. For example, 已收 50
    // plus a collection of 100 sends 150 at position 8. Without a chosen handler, the logged-in
    // user is sent at position 4.
    const Money collection = AmountOf(BenciSkMoney);
    const Money refund = AmountOf(BenciTuiyajin);
    // Positions 8 to 11 are the totals as this dialog reads them; the server keeps its own.
    stageProcedure(conn)
        .id(1, fixNum())
        .text(2, carCode())
        .text(3, DateOrServerTime(BaotingDate))
        .text(4, ChosenStaffCode(BaotingMan).value_or(core::DM_data->LoginUserID))
        .text(5, BaotingNote->text())
        .amount(6, OnterMoney->money())
        .amount(7, SumMoneys->money())
        .amount(8, TotalAfter(SumShoukMoney, collection))
        .amount(9, TotalAfter(SumQKMoney, -collection))
        .amount(10, TotalAfter(YTYajinMoney, refund))
        .amount(11, TotalAfter(SyYajinMoney, -refund))
        .amount(12, BenciSkMoney->money())
        .amount(13, BenciTuiyajin->money())
        .dateTime(14, YYTuiyajinDate)
        .operatorAndComputer(15, 16)
        .exec();
}

// Both amounts of this time go to WriteWithReceipt. The receipt is booked under the reservation
// kind, refunds read 预约退定金, and the offset is named 定金抵扣.
bool TFrmYuyueQuxiao::commit() {
    StageReceiptKind receipt;
    receipt.syKind = finance::SyKindReservation;
    receipt.cancelText = QStringLiteral("收款操作取消, 如需要调整数据请重新保存！");
    receipt.cancelIcon = ui::Icon::Critical;
    receipt.refundSummary = QStringLiteral("预约退定金");
    receipt.offsetName = QStringLiteral("定金抵扣");
    return WriteWithReceipt(fixNum(), {AmountOf(BenciSkMoney), AmountOf(BenciTuiyajin)}, QStringLiteral("预约取消收款"),
                            [this](db::Connection& c) { callProcedure(c); }, receipt);
}

void TFrmYuyueQuxiao::afterSave() {
    // The stored totals now hold this time's amounts: show them, and leave nothing to book twice.
    reload();
}

// Passes the cancel date column and the refusal text to MayPrintReservationSheet, so printing
// depends on a stored cancellation date.
bool TFrmYuyueQuxiao::mayPrint() {
    return MayPrintReservationSheet(fixNum(), QStringLiteral("BaotingDate"), QStringLiteral("未预约取消，不能打印！"));
}

// Needs a saved reservation and the SMS right in any state. A failed read is logged under the
// reservation's code and nothing opens. The car code shown comes from the first row read, trimmed.
void TFrmYuyueQuxiao::sendMessage() {
    if (fixNum() < 1 || !CheckDocumentAction(fixNum(), core::QxYuyueMsg, GateNeed::AnyState))
        return;
    core::ListModel rows;
    SetDocumentSmsRows(rows, fixNum(), customers::SmsReservationCancel);
    try {
        rows.open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("TFrmYuyueQuxiao"), QStringLiteral("sendMessage"), carCode());
        return;
    }
    customers::ShowPlmsg(rows, customers::SmsReservationCancel, rows.value(0, QStringLiteral("CarCode")).toString().trimmed());
}

// Opens the reservation in a modal dialog, with list passed for stepping, and runs it until it is
// closed.
void ShowYuyueQuxiao(qint64 fixNum, core::DataGrid* list) {
    TFrmYuyueQuxiao dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace reservations
