/*
 * Runs the reservation deposit-refund stage. The constructor creates the fields and lays them out
 * three to a row. fillFields shows a loaded reservation, and checkInput gates the save. commit
 * writes the refund through WriteWithReceipt, which runs callProcedure on the connection it
 * supplies. After a save, afterSave reloads the row, so the stored totals replace the ones typed.
 * mayPrint and ShowTuiDingjin cover printing and opening the dialog modally.
 */
#include "rental/UntTuiDingjin.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "rental/DocumentFlags.h"
#include "rental/Reservations.h"
#include "rental/StageFields.h"
#include "rental/StageReceipt.h"

#include <QComboBox>
#include <QLineEdit>

namespace rental {

namespace {

constexpr int kStaffFinance = 2;
constexpr int kStaffInformation = 3;

// Binds the stage's caption, log texts, print kind, right and pick mode; the document field marks
// this as a reservation stage.
StageKind refundKind() {
    StageKind kind{QStringLiteral("退还定金"), QStringLiteral("进入退还定金 单号："), QStringLiteral("退出退还定金单号："),
                   kPrintReservationRefund, core::QxYuyueTuiDingjin, YuyuePickDepositOpen};
    kind.document = KindReservation;
    return kind;
}

Money valueOf(const core::TMoneyEdit* edit) {
    return edit->money().value_or(Money());
}

std::optional<Money> nonZero(const Money& m) {
    return m.isZero() ? std::nullopt : std::optional<Money>(m);
}

} // namespace

TFrmTuiDingjin::TFrmTuiDingjin(QWidget* parent) : StageDialog(refundKind(), parent), car(this) {
    setObjectName(QStringLiteral("TFrmTuiDingjin"));
    BaotingDate = NewDateField(this, "BaotingDate", false, true);
    BaotingMan = NewStaffField(this, "BaotingMan", kStaffInformation);
    // The cancelling staff member is shown only; callProcedure never sends BaotingMan.
    BaotingMan->setEnabled(false);
    BaotingNote = NewTextField(this, "BaotingNote", true);
    YajinMoneys = NewAmountField(this, "YajinMoneys", true);
    YTYajinMoney = NewAmountField(this, "YTYajinMoney", true, true);
    SyYajinMoney = NewAmountField(this, "SyYajinMoney", true, true);
    BenciTuiyajin = NewAmountField(this, "BenciTuiyajin", false, true);
    TuiyaMan = NewStaffField(this, "TuiyaMan", kStaffFinance);
    TuiyaDate = NewDateField(this, "TuiyaDate", true);
    YYTuiyajinDate = NewDateField(this, "YYTuiyajinDate", true);
    TuiyaNote = NewTextField(this, "TuiyaNote");

    StageFormGrid form(this, body(), 3);
    car.addTo(form, true);
    form.add(QStringLiteral("取消日期"), BaotingDate);
    form.add(QStringLiteral("取消人员"), BaotingMan);
    form.add(QStringLiteral("取消说明"), BaotingNote);
    form.add(QStringLiteral("定    金"), YajinMoneys);
    form.add(QStringLiteral("已退定金"), YTYajinMoney);
    form.add(QStringLiteral("剩余定金"), SyYajinMoney);
    form.add(QStringLiteral("退定金额"), BenciTuiyajin);
    form.add(QStringLiteral("退定人员"), TuiyaMan);
    form.add(QStringLiteral("退定日期"), TuiyaDate);
    form.add(QStringLiteral("预退定日期"), YYTuiyajinDate);
    form.add(QStringLiteral("退定说明"), TuiyaNote, 2);
    resize(820, 380);
}

QString TFrmTuiDingjin::loadColumns() const {
    return ReservationCarFields::columns()
           + QStringLiteral(", BaotingDate, BaotingMan, BaotingNote, TuiyaNote, YYTuiyajinDate, TuiyaDate, TuiyaMan, "
                            "YajinMoneys, YTYajinMoney");
}

void TFrmTuiDingjin::fillFields(const StageRow& row) {
    // The refund starts empty on every reservation shown (and after a save).
    BenciTuiyajin->clear();
    car.show(row);
    ShowColumns({BaotingDate, BaotingNote, TuiyaNote, YYTuiyajinDate, YajinMoneys, YTYajinMoney}, row);
    core::SelectComboCode(BaotingMan, row.text(QStringLiteral("BaotingMan")));
    // When the stored code matches no item, the edit text is cleared so no stale name remains.
    if (BaotingMan->currentIndex() < 0)
        BaotingMan->setEditText(QString());
    ShowHandlingDate(TuiyaDate, row.dateTime(QStringLiteral("TuiyaDate")));
    ShowStaff(TuiyaMan, row.text(QStringLiteral("TuiyaMan")));
    // Remaining equals deposit minus refunded so far. For example, 1000 − 300 gives 700. An empty
    // edit counts as zero through valueOf.
    ShowAmount(SyYajinMoney, valueOf(YajinMoneys) - valueOf(YTYajinMoney));
}

bool TFrmTuiDingjin::checkInput() {
    // The checks run in a fixed order, and the first failure stops the save. A reservation whose
    // stored flags lack FlagDepositTaken is refused before any field is looked at.
    if (!(StoredDanjuFlags(fixNum()) & FlagDepositTaken)) {
        StageTell(QStringLiteral("未收取定金，不能退定金操作！"));
        return false;
    }
    if (!CheckStaffChoice(TuiyaMan, QStringLiteral("退定人员"), QStringLiteral("请选择退定人员！")))
        return false;
    if (!TuiyaDate->hasValue()) {
        StageTell(QStringLiteral("请输入退定日期！"));
        TuiyaDate->setFocus();
        return false;
    }
    if (!core::CheckNumberEdits(this))
        return false;
    const std::optional<Money> refund = BenciTuiyajin->money();
    if (!refund) {
        StageTell(QStringLiteral("请输入本次退定金！"));
        BenciTuiyajin->setFocus();
        return false;
    }
    // A non-empty text from DepositRefundRefusal means this amount is refused for the reservation;
    // the text is shown as it is.
    if (const QString refusal = DepositRefundRefusal(core::DM_data->conn(), fixNum(), *refund); !refusal.isEmpty()) {
        StageTell(refusal);
        BenciTuiyajin->setFocus();
        return false;
    }
    return true;
}

void TFrmTuiDingjin::callProcedure(db::Connection& conn) {
    // Worked example: refunded 300, remaining 700 and refund 200 send 500 at position 6 and 500 at
    // position 10. A refund equal to the remaining amount makes position 10 zero, and nonZero then
    // sends no value.
    const Money refund = valueOf(BenciTuiyajin);
    // Positions 6 and 10 are the totals as this dialog reads them; the server keeps its own.
    StageProcedure(conn, QStringLiteral("P_RepZulinInfoSave_TuiDingJin"))
        .id(1, fixNum())
        .text(2, carCode())
        .text(3, DateOrServerTime(TuiyaDate))
        .text(4, ChosenStaffCode(TuiyaMan).value_or(core::DM_data->LoginUserID))
        .text(5, TuiyaNote->text())
        .amount(6, nonZero(valueOf(YTYajinMoney) + refund))
        .dateTime(7, YYTuiyajinDate)
        .operatorAndComputer(8, 9)
        .amount(10, nonZero(valueOf(SyYajinMoney) - refund))
        .value(11, BenciTuiyajin->money() ? QVariant(BenciTuiyajin->text().trimmed()) : QVariant())
        .exec();
}

bool TFrmTuiDingjin::commit() {
    // The refund is paid out as a negative receipt.
    const StageReceiptKind receipt{finance::SyKindReservation,
                                   QStringLiteral("退定金取消, 如需要调整数据请重新保存！"), ui::Icon::Critical};
    // A refund of 200 is written as a receipt of −200 on the same reservation number.
    return WriteWithReceipt(fixNum(), -valueOf(BenciTuiyajin), QStringLiteral("预约退定金"),
                            [this](db::Connection& c) { callProcedure(c); }, receipt);
}

void TFrmTuiDingjin::afterSave() {
    // The stored totals already hold this refund: show them, and leave nothing to book twice.
    reload();
}

bool TFrmTuiDingjin::mayPrint() {
    return MayPrintReservationSheet(fixNum(), QStringLiteral("TuiyaDate"), QStringLiteral("未收退定金，不能打印！"));
}

// The dialog lives on the stack: it is opened on the reservation first and then executed modally.
void ShowTuiDingjin(qint64 fixNum, core::DataGrid* list) {
    TFrmTuiDingjin dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace rental
