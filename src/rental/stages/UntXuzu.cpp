/*
 * Records an extension of a rental billed by the day on the shared StageDialog: a later end, who
 * handled it and the priced extra days. fillFields shows the loaded columns, keeps the rental
 * start for day counting and offers the car's list price when none is stored. Typing into the
 * editable side, or leaving the new end, runs recalculate, which derives the other side from
 * extraDays. checkInput validates the fields and asks about schedule clashes. commit then passes
 * everything, with the clash choice, to the stage procedure by position.
 */
#include "rental/stages/UntXuzu.h"

#include "core/base/Rights.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/CustomerRecord.h"
#include "db/Query.h"
#include "documents/ChargeableTime.h"
#include "documents/OrderPricing.h"
#include "documents/OrderPrint.h"
#include "documents/ScheduleCheck.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"
#include "fleet/PlateText.h"
#include "rental/lists/UntZulinChaXun.h"

#include <QComboBox>
#include <QLineEdit>

namespace rental {

using documents::AskCarSchedule;
using documents::BillingModes;
using documents::CheckStaffChoice;
using documents::ChosenStaffCode;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewModeField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::PricePerCount;
using documents::PriceTimesCount;
using documents::ScheduleAnswer;
using documents::ShowColumns;
using documents::ShowHandlingDate;
using documents::ShowStaff;
using documents::ShowStoredValue;
using documents::StageDialog;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageRow;
using documents::StageTell;
using documents::SumUseCarDay;
using documents::ZulinPickByDay;
using documents::kPrintExtension;
using documents::kScheduleRental;

namespace {

// System setting that, at 1, multiplies the list price by the customer's discount in
// fillListPrice.
constexpr int kDiscountSwitch = 19;
// System setting read once per dialog. A value of 1 makes the amounts the typed side and the unit
// prices derived; anything else does the reverse.
constexpr int kTotalsDriveSwitch = 28;
const QString kDateTimeText = QStringLiteral("yyyy-MM-dd hh:mm");
const QString kDayModesOnly = QStringLiteral("只有计费方式按天计算的才能续租处理，其他计费方式直接新开单据即可！");

StageKind extensionKind() {
    StageKind kind{QStringLiteral("续租"), QStringLiteral("进入续租 单号："), QStringLiteral("退出续租单号："),
                   kPrintExtension, core::QxZulinXuzu, ZulinPickByDay};
    kind.path = documents::server::WritePath::Extension;
    return kind;
}

// The day modes, the only ones extended here: their index among the billing modes.
bool isDayMode(const QString& mode) {
    // The mode is trimmed first, so a padded stored mode still matches. A mode not in the list
    // gives -1 and counts as not by the day.
    const int index = BillingModes().indexOf(mode.trimmed());
    return index >= 0 && index <= 2;
}

} // namespace

TFrmXuzu::TFrmXuzu(QWidget* parent)
    : StageDialog(extensionKind(), parent), totalsDrive_(core::GetSysbaseValue(kTotalsDriveSwitch) == 1) {
    setObjectName(QStringLiteral("TFrmXuzu"));
    CarCPH = NewTextField(this, "CarCPH", true);
    QixianType = NewModeField(this, "QixianType");
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    XuzuDate = NewDateField(this, "XuzuDate");
    XuzuMan = NewStaffField(this, "XuzuMan");
    XuzuEndDate = NewDateField(this, "XuzuEndDate");
    CarDayXZPrice = NewAmountField(this, "CarDayXZPrice");
    ZujinXZMoneys = NewAmountField(this, "ZujinXZMoneys");
    DaijiaXZPrice = NewAmountField(this, "DaijiaXZPrice");
    DaijiaXZMoney = NewAmountField(this, "DaijiaXZMoney");
    XuzuNote = NewTextField(this, "XuzuNote");
    // The side the operator types; the other side is computed.
    for (core::TMoneyEdit* price : {CarDayXZPrice, DaijiaXZPrice})
        price->setReadOnly(totalsDrive_);
    for (core::TMoneyEdit* amount : {ZujinXZMoneys, DaijiaXZMoney})
        amount->setReadOnly(!totalsDrive_);

    StageFormGrid form(this, body());
    form.add(QStringLiteral("车 牌 号"), CarCPH);
    form.add(QStringLiteral("期限模式"), QixianType);
    form.add(QStringLiteral("原到期日期"), CarEndDate);
    form.add(QStringLiteral("办理日期"), XuzuDate);
    form.add(QStringLiteral("续租办理人"), XuzuMan);
    form.add(QStringLiteral("续租到期日期"), XuzuEndDate);
    form.add(QStringLiteral("续租单价"), CarDayXZPrice);
    form.add(QStringLiteral("续租租金"), ZujinXZMoneys);
    form.add(QStringLiteral("续租代驾单价"), DaijiaXZPrice);
    form.add(QStringLiteral("续租代驾金额"), DaijiaXZMoney);
    form.addRow(QStringLiteral("续租说明"), XuzuNote);
    resize(560, 300);

    // Only what the operator does recomputes: leaving the new end, typing into the editable
    // side. The computed side is written with setText, which triggers nothing.
    connect(XuzuEndDate, &QLineEdit::editingFinished, this, &TFrmXuzu::recalculate);
    for (core::TMoneyEdit* edit : {CarDayXZPrice, ZujinXZMoneys, DaijiaXZPrice, DaijiaXZMoney})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            if (!edit->isReadOnly())
                recalculate();
        });
}

// CustomCode feeds the discount in fillListPrice and CarBeginDate feeds the day count; neither is
// shown in a field.
QString TFrmXuzu::loadColumns() const {
    return QStringLiteral("CarEndDate, XuzuMan, XuzuDate, XuzuEndDate, CarDayXZPrice, ZujinXZMoneys, DaijiaXZPrice, "
                          "DaijiaXZMoney, XuzuNote, QixianType, CarCPH, CustomCode, CarBeginDate");
}

void TFrmXuzu::fillFields(const StageRow& row) {
    ShowColumns({CarCPH, QixianType, CarEndDate, XuzuEndDate, ZujinXZMoneys, DaijiaXZMoney, XuzuNote}, row);
    const QDateTime begin = row.dateTime(QStringLiteral("CarBeginDate"));
    // Kept as text for SumUseCarDay; an invalid start leaves it empty.
    rentalBegin_ = begin.isValid() ? begin.toString(kDateTimeText) : QString();
    ShowHandlingDate(XuzuDate, row.dateTime(QStringLiteral("XuzuDate")));
    ShowStaff(XuzuMan, row.text(QStringLiteral("XuzuMan")));
    ShowStoredValue(CarDayXZPrice, row.money(QStringLiteral("CarDayXZPrice")));
    ShowStoredValue(DaijiaXZPrice, row.money(QStringLiteral("DaijiaXZPrice")));

    // An order billed otherwise than by the day is not extended: said on opening it.
    if (row.found() && !isDayMode(row.text(QStringLiteral("QixianType"))))
        StageTell(kDayModesOnly);

    // An extension keeps the price it was saved with; the list price is offered only while
    // none is stored.
    const auto stored = row.money(QStringLiteral("CarDayXZPrice"));
    // Only in the price-driven mode, since with totalsDrive_ the price is derived and a list price
    // would be overwritten. recalculate then turns the offered price into the rent amount at once.
    if (row.found() && !totalsDrive_ && (!stored || stored->isZero())) {
        fillListPrice(row);
        recalculate();
    }
}

void TFrmXuzu::fillListPrice(const StageRow& row) {
    const int mode = BillingModes().indexOf(row.text(QStringLiteral("QixianType")));
    static const char* const kColumns[] = {"DuanzuMoneys", "ZCzuMoneys", "CangzuMoneys"};
    // An index of 0 or below, including -1 for an unknown mode, reads the first column; 1 and 2
    // read their own column; anything higher reads none. For example, mode 1 reads ZCzuMoneys,
    // while mode 4 returns without touching the price.
    const char* column = mode <= 0 ? kColumns[0] : mode <= 2 ? kColumns[mode] : nullptr;
    if (!column)
        return;
    db::Query car(core::DM_data->conn(),
                  QStringLiteral("SELECT DuanzuMoneys, ZCzuMoneys, CangzuMoneys FROM CarListInfo WHERE CarCPH = ?"));
    // The plate is normalized before matching CarListInfo. If no car matches, the price field is
    // left as it was.
    car.bind(fleet::NormalizePlate(row.text(QStringLiteral("CarCPH")))).exec();
    if (!car.next())
        return;
    // A factor of one unit: the price stays the list price unless setting 19 is 1 and the order
    // has a customer code.
    Money factor = Money::fromUnits(1);
    const QString customer = row.text(QStringLiteral("CustomCode"));
    if (core::GetSysbaseValue(kDiscountSwitch) == 1 && !customer.isEmpty())
        factor = customers::GetCustomDiscount(customer);
    // A NULL list price falls back to a default-constructed Money before the discount is applied.
    const Money price = car.money(QString::fromLatin1(column)).value_or(Money()) * factor;
    CarDayXZPrice->setText(price.toText2());
}

qint64 TFrmXuzu::extraDays() const {
    if (!XuzuEndDate->hasValue() || !CarEndDate->hasValue())
        return 0;
    // Both counts start at the same rental start, so only their difference matters. For example,
    // if SumUseCarDay gives 10 up to the new end and 7 up to the contract end, the extension
    // covers 3 days.
    return SumUseCarDay(rentalBegin_, XuzuEndDate->text()) - SumUseCarDay(rentalBegin_, CarEndDate->text());
}

void TFrmXuzu::recalculate() {
    // Without both ends there is no day count, and both derived fields keep their current text.
    if (!XuzuEndDate->hasValue() || !CarEndDate->hasValue())
        return;
    const qint64 days = extraDays();
    const auto follow = [&](core::TMoneyEdit* from, core::TMoneyEdit* to) {
        const auto typed = from->money();
        // In amount mode the price is the amount spread over the days, kept to four decimals. Zero
        // or negative days clear the price instead of dividing.
        if (totalsDrive_) {
            if (typed) // an amount that is none leaves its price as it is
                to->setText(days > 0 ? PricePerCount(*typed, days).toText4() : QString());
        } else {
            // In price mode, an empty price or no product from PriceTimesCount clears the amount;
            // otherwise the amount is shown with two decimals.
            const auto product = typed ? PriceTimesCount(*typed, days) : std::nullopt;
            to->setText(product ? product->toText2() : QString());
        }
    };
    if (totalsDrive_) {
        follow(ZujinXZMoneys, CarDayXZPrice);
        follow(DaijiaXZMoney, DaijiaXZPrice);
    } else {
        follow(CarDayXZPrice, ZujinXZMoneys);
        follow(DaijiaXZPrice, DaijiaXZMoney);
    }
}

bool TFrmXuzu::acceptLookedUp(qint64 id) {
    db::Query q(core::DM_data->conn(), QStringLiteral("SELECT QixianType FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(id).exec();
    // An unknown id and a mode not billed by the day are treated alike: the operator is told and
    // the order is rejected.
    if (q.next() && isDayMode(q.text(0)))
        return true;
    StageTell(kDayModesOnly);
    return false;
}

bool TFrmXuzu::checkInput() {
    // The check order decides which message the operator sees first: mode, the two dates, their
    // order, the staff, the number fields, and last the schedule. The schedule is the only step
    // that queries the database.
    if (!isDayMode(QixianType->currentText())) {
        StageTell(kDayModesOnly);
        return false;
    }
    if (!XuzuDate->hasValue()) {
        StageTell(QStringLiteral("请输入续租日期！"));
        XuzuDate->setFocus();
        return false;
    }
    if (!XuzuEndDate->hasValue()) {
        StageTell(QStringLiteral("请输入续租到期日期！"));
        XuzuEndDate->setFocus();
        return false;
    }
    // The extra days are counted from the contract end: an earlier new end would price
    // negative days.
    if (CarEndDate->hasValue() && XuzuEndDate->dateTime() < CarEndDate->dateTime()) {
        StageTell(QStringLiteral("续租到期日期不能早于原到期日期！"));
        XuzuEndDate->setFocus();
        return false;
    }
    if (!CheckStaffChoice(XuzuMan, QStringLiteral("续租办理人"), QStringLiteral("请选择续租办理人！")))
        return false;
    if (!core::CheckNumberEdits(this))
        return false;

    // The car must be free from the rental start to the new end; the start is read again.
    db::Query q(core::DM_data->conn(), QStringLiteral("SELECT CarBeginDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum()).exec();
    const QDateTime begin = q.next() ? q.dateTime(0) : QDateTime();
    // A start earlier than the earliest date TDateEdit accepts counts as no start, so the schedule
    // check gets empty text instead.
    const QString beginText =
        begin.isValid() && begin.date() >= core::TDateEdit::earliestDate() ? begin.toString(kDateTimeText) : QString();
    const ScheduleAnswer schedule =
        AskCarSchedule(kScheduleRental, fixNum(), CarCPH->text().trimmed(), beginText, XuzuEndDate->text());
    // Saved by commit as parameter 14, so the answer from the most recent check is the one
    // recorded.
    clashAccepted_ = schedule == ScheduleAnswer::ClashAccepted;
    // A clash the operator accepted still lets the save go on; only Stop cancels it.
    return schedule != ScheduleAnswer::Stop;
}

bool TFrmXuzu::commit() {
    // Parameters are bound by position, so these numbers must keep matching the procedure's
    // parameters. Operator and computer fill 11 and 12 together.
    stageProcedure()
        .id(1, fixNum())
        .text(2, carCode())
        .dateTime(3, XuzuDate)
        .text(4, ChosenStaffCode(XuzuMan).value_or(QString()))
        .dateTime(5, XuzuEndDate)
        .text(6, XuzuNote->text())
        .amount(7, CarDayXZPrice->money())
        .amount(8, ZujinXZMoneys->money())
        .amount(9, DaijiaXZPrice->money())
        .amount(10, DaijiaXZMoney->money())
        .operatorAndComputer(11, 12)
        .value(13, loadedSettlementDate())
        .value(14, clashAccepted_ ? 1 : 0)
        .exec();
    return true;
}

// A fresh dialog per call. With fixNum -1 the operator looks an order up, and acceptLookedUp
// screens it.
void ShowXuzu(qint64 fixNum, core::DataGrid* list) {
    TFrmXuzu dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace rental
