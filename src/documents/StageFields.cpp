/*
 * Builds the widgets the stage forms are made of and the checks they share. Each field gets its
 * CarRepInfo column as its object name, and ShowColumn reads that name back to pick the row's
 * value, so a field's name must match a column the stage loads. Staff lists keep their class in a
 * dynamic property, which RefillStaffField reads when it fills the list again. The remaining
 * helpers turn amounts and totals into what procedures take. They also read the stored CarRepInfo
 * row (state bits, stage dates, deposit remaining) at save time rather than trusting what the
 * dialog loaded.
 */
#include "documents/StageFields.h"


#include "core/base/Ucommon.h"
#include "core/widgets/CheckList.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/StageDialog.h"
#include "documents/server/DocumentFlags.h"
#include "finance/Receipt.h"
#include "finance/server/DepositSummary.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QListWidget>

namespace documents {

using server::CarRepKind;
using server::FlagDepositTaken;
using server::KindLongTerm;
using server::KindReservation;

// Built once, on the first call, and returned by reference, so every mode field lists the same
// modes at the same positions.
const QStringList& BillingModes() {
    static const QStringList modes{QStringLiteral("按天短租"), QStringLiteral("按天中租"), QStringLiteral("按天长租"),
                                   QStringLiteral("按时"),     QStringLiteral("按分"),     QStringLiteral("按次")};
    return modes;
}

const QStringList& TermBillingModes() {
    static const QStringList modes{QStringLiteral("包月"), QStringLiteral("包年")};
    return modes;
}

namespace {

// Shared by every field maker, so the name-to-column rule that ShowColumn relies on holds for each
// of these edits.
template <typename Edit>
Edit* named(Edit* field, const char* column, bool shownOnly) {
    field->setObjectName(QString::fromLatin1(column));
    field->setReadOnly(shownOnly);
    return field;
}

} // namespace

QLineEdit* NewTextField(QWidget* owner, const char* column, bool shownOnly) {
    return named(new QLineEdit(owner), column, shownOnly);
}

// Always read-only, because the dialog works the count out and the operator never types it.
QLineEdit* NewCountField(QWidget* owner, const char* column) {
    QLineEdit* field = NewTextField(owner, column, true);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

core::TMoneyEdit* NewAmountField(QWidget* owner, const char* column, bool shownOnly, bool allowNegative) {
    return named(new core::TMoneyEdit(owner, allowNegative), column, shownOnly);
}

core::TDateEdit* NewDateField(QWidget* owner, const char* column, bool dateOnly, bool shownOnly) {
    return named(new core::TDateEdit(dateOnly ? core::TDateEdit::Date : core::TDateEdit::DateTime, owner), column,
                 shownOnly);
}

namespace {

// The dynamic property under which a staff list keeps its class. A combo not made by NewStaffField
// lacks it and reads as class 0.
constexpr char kStaffFieldClass[] = "stageStaffClass";

} // namespace

QComboBox* NewStaffField(QWidget* owner, const char* column, int staffClass) {
    auto* field = new QComboBox(owner);
    field->setObjectName(QString::fromLatin1(column));
    field->setEditable(true);
    field->setProperty(kStaffFieldClass, staffClass);
    core::FillPensonCombo(field, staffClass);
    return field;
}

void RefillStaffField(QComboBox* field) {
    core::FillPensonCombo(field, field->property(kStaffFieldClass).toInt());
}

// Nothing is chosen and the list is disabled, so it shows only the mode that ShowColumn selects
// from the loaded row.
QComboBox* NewModeField(QWidget* owner, const char* column, const QStringList& modes) {
    auto* field = new QComboBox(owner);
    field->setObjectName(QString::fromLatin1(column));
    field->addItems(modes);
    field->setCurrentIndex(-1);
    field->setEnabled(false);
    return field;
}

QListWidget* NewCheckListField(QWidget* owner, const char* column, const QString& dictionaryName) {
    auto* list = new core::TCheckList(owner, dictionaryName);
    list->setObjectName(QString::fromLatin1(column));
    list->setFixedHeight(64);
    return list;
}

QWidget* NewPeriodField(QWidget* owner, QWidget* from, QWidget* to) {
    auto* box = new QWidget(owner);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(from, 1);
    row->addWidget(new QLabel(QStringLiteral("至"), box));
    row->addWidget(to, 1);
    return box;
}

QVBoxLayout* NewFieldGroup(QWidget* owner, QVBoxLayout* into, const QString& title) {
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    into->addWidget(box);
    return layout;
}

// The field types are tried in a fixed order, and a widget of none of them is left unchanged. The
// column comes only from the widget's object name.
void ShowColumn(QWidget* field, const StageRow& row) {
    const QString column = field->objectName();
    if (auto* amount = qobject_cast<core::TMoneyEdit*>(field))
        ShowAmount(amount, row.money(column));
    else if (auto* date = qobject_cast<core::TDateEdit*>(field))
        date->setDateTime(row.dateTime(column));
    else if (auto* text = qobject_cast<QLineEdit*>(field))
        text->setText(row.text(column));
    else if (auto* list = qobject_cast<QComboBox*>(field))
        core::SelectStoredText(list, row.text(column));
}

void ShowColumns(std::initializer_list<QWidget*> fields, const StageRow& row) {
    for (QWidget* field : fields)
        ShowColumn(field, row);
}

// Unlike ShowAmount, this keeps the stored value's own decimals (toPlainText) rather than a money
// format.
void ShowStoredValue(QLineEdit* edit, const std::optional<Money>& value) {
    edit->setText(value && !value->isZero() ? value->toPlainText() : QString());
}

// Both values must be present. For example, 1200 and 1187.5 show "12.5", while a missing reading
// clears the field rather than showing a difference against nothing.
void ShowDifference(QLineEdit* field, const std::optional<Money>& a, const std::optional<Money>& b) {
    if (a && b)
        field->setText((*a - *b).toPlainText());
    else
        field->clear();
}

// An empty or invalid date falls back to the server's current time, cut to minutes.
QString DateOrServerTime(const core::TDateEdit* field) {
    const QVariant value = DateFieldValue(field);
    return value.isNull() ? core::GetServerDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")) : value.toString();
}

// A long-term order and a reservation each read their own receipts ledger, and every other kind
// reads the rental one.
QString DepositTenders(const QString& carCode, CarRepKind document) {
    const int ledger = document == KindLongTerm      ? finance::SyKindLongTerm
                       : document == KindReservation ? finance::SyKindReservation
                                                     : finance::SyKindRental;
    return finance::server::fn_ShouKuanTypeInfo(core::DM_data->conn(), carCode, ledger, 0);
}

// While the deposit-taken bit is clear, the asked-for amount is not held, so none is returned even
// when YajinMoneys is set.
std::optional<Money> DepositHeld(const StageRow& row) {
    if (!(row.integer(QStringLiteral("DanjuFlags")) & FlagDepositTaken))
        return std::nullopt;
    return row.money(QStringLiteral("YajinMoneys"));
}

Money AmountOf(const core::TMoneyEdit* field) {
    return field->money().value_or(Money());
}

std::optional<Money> NonZero(const Money& amount) {
    return amount.isZero() ? std::nullopt : std::optional<Money>(amount);
}

// For example, a total of 300 with a change of -300 comes to zero and so yields none.
std::optional<Money> TotalAfter(const core::TMoneyEdit* total, const Money& change) {
    return NonZero(AmountOf(total) + change);
}

// With no matching row, the scalar is null and reads as 0, meaning no state bits.
int StoredDanjuFlags(qint64 fixNum) {
    return int(core::DM_data->conn()
                   .scalar(QStringLiteral("SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"), {fixNum})
                   .toLongLong());
}

// A fixNum below 1 is refused the same way as a NULL date. The query still runs and then matches
// no row.
bool StageRecorded(qint64 fixNum, const QString& column, const QString& refusal) {
    const QVariant date = core::DM_data->conn().scalar(
        QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(column), {fixNum});
    if (fixNum < 1 || date.isNull()) {
        StageTell(refusal);
        return false;
    }
    return true;
}

// The checks run in a fixed order. The amount is checked first, so a document that was not found
// still gets the positive-amount message. A NULL FixType reads as 0, so it never counts as a
// reservation.
QString DepositRefundRefusal(db::Connection& conn, qint64 fixNum, const Money& refund) {
    db::Query q(conn, QStringLiteral("SELECT YajinMoneys, YTYajinMoney, DanjuFlags, COALESCE(FixType, 0) "
                                     "FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    const bool found = q.next();
    // A reservation's deposit is its 定金, an order's its 押金.
    const bool reservation = found && q.integer(3) == KindReservation;
    if (refund <= Money())
        return reservation ? QStringLiteral("退定金金额必须大于零！") : QStringLiteral("退押金金额必须大于零！");
    // A deposit never taken leaves nothing to refund.
    if (!found || !(q.integer(2) & FlagDepositTaken))
        return reservation ? QStringLiteral("未收取定金，不能退定金操作！") : QStringLiteral("未收取押金，不能退押金操作！");
    // Missing values count as zero. A deposit of 1000 with 400 already refunded leaves 600: a
    // refund of 700 is refused and one of 600 passes.
    const Money remaining = q.money(0).value_or(Money()) - q.money(1).value_or(Money());
    if (refund > remaining)
        return reservation ? QStringLiteral("退定金金额不能大于剩余定金！") : QStringLiteral("退押金金额不能大于剩余押金！");
    return {};
}

// Runs on the program's connection, not inside a caller's transaction.
bool CheckStoredRefund(qint64 fixNum, core::TMoneyEdit* field, const Money& refund) {
    const QString refusal = DepositRefundRefusal(core::DM_data->conn(), fixNum, refund);
    if (refusal.isEmpty())
        return true;
    StageTell(refusal);
    field->setFocus();
    return false;
}

} // namespace documents
