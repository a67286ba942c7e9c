#pragma once

#include "db/Money.h"
#include "documents/server/DocumentFlags.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QVBoxLayout;
class QWidget;

namespace db {
class Connection;
}

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace documents {

class StageRow;

// The fields the stage dialogs build their forms from, each named after the CarRepInfo column it
// shows (and saves, when editable). A shown-only field displays the order's data and takes no
// input: edits are read-only, lists disabled.

// The billing modes by list position: 0..2 by the day, 3 by the hour, 4 by the minute, 5 by use.
const QStringList& BillingModes();
// The long-term order's charging modes: 包月, 包年.
const QStringList& TermBillingModes();

QLineEdit* NewTextField(QWidget* owner, const char* column, bool shownOnly = false);
// A count worked out by the dialog (days, hours, mileage): shown only, on the right as numbers are.
QLineEdit* NewCountField(QWidget* owner, const char* column);
core::TMoneyEdit* NewAmountField(QWidget* owner, const char* column, bool shownOnly = false,
                                 bool allowNegative = false);
core::TDateEdit* NewDateField(QWidget* owner, const char* column, bool dateOnly = false, bool shownOnly = false);
// A staff list of one class (-1: all staff on duty), filled; the operator may type a name.
QComboBox* NewStaffField(QWidget* owner, const char* column, int staffClass = -1);
// The staff list of a field made by NewStaffField filled again from the staff as stored now
// (someone added or given the class since), nothing chosen.
void RefillStaffField(QComboBox* field);
// The billing mode, shown only, among `modes`.
QComboBox* NewModeField(QWidget* owner, const char* column = "QixianType", const QStringList& modes = BillingModes());
// A check list of the values of the dictionary list `dictionaryName`.
QListWidget* NewCheckListField(QWidget* owner, const char* column, const QString& dictionaryName);
// Two fields of a period side by side: "from 至 to".
QWidget* NewPeriodField(QWidget* owner, QWidget* from, QWidget* to);
// A titled box of fields added to `into`; the box's layout, for the fields.
QVBoxLayout* NewFieldGroup(QWidget* owner, QVBoxLayout* into, const QString& title);

// Shows the column named like `field` from `row`: an amount as "0.00" text or empty when zero
// or none, a date from 1901-01-02 on (else empty), a fixed list's item of that text (else
// none), a text as stored. An empty row empties the field.
void ShowColumn(QWidget* field, const StageRow& row);
void ShowColumns(std::initializer_list<QWidget*> fields, const StageRow& row);
// A stored value as the column holds it ("33.3333", "150"); empty for NULL and zero.
void ShowStoredValue(QLineEdit* edit, const std::optional<Money>& value);
// A derived difference (mileage, charge level) as plain text ("12.5", "0"); none empties it.
void ShowDifference(QLineEdit* field, const std::optional<Money>& a, const std::optional<Money>& b);

// The text a date field passes when it holds a valid value, else the server's time
// ("yyyy-MM-dd hh:mm").
QString DateOrServerTime(const core::TDateEdit* field);

// How the order's deposit was taken, net of refunds ("现金:500.00 银行(…):300.00"), for 收押方式;
// `document` names the ledger its receipts are in (a long-term order's are its own).
QString DepositTenders(const QString& carCode, server::CarRepKind document = server::KindRental);

// The deposit a document holds: its deposit (YajinMoneys) once taken (DanjuFlags bit 8), none
// while it was only asked for. The row reads both columns.
std::optional<Money> DepositHeld(const StageRow& row);

// The amount a field holds, zero when it holds none.
Money AmountOf(const core::TMoneyEdit* field);
// An amount a procedure takes as none when it is zero.
std::optional<Money> NonZero(const Money& amount);
// A running total as the dialog shows it in `total`, moved by this time's `change`; none when
// that comes to zero. (The server keeps its own totals; these are what the dialog read.)
std::optional<Money> TotalAfter(const core::TMoneyEdit* total, const Money& change);

// The reservation's or order's state bits (DanjuFlags) as stored now; 0 when there is no such
// document.
int StoredDanjuFlags(qint64 fixNum);

// Whether the stage's date `column` is set on the document as stored (the stage was done);
// shows `refusal` when not, or when no document is loaded. The column is the dialog's own
// constant, never input.
bool StageRecorded(qint64 fixNum, const QString& column, const QString& refusal);

// The check of a deposit refund against the document as stored now: a refund must be a positive
// amount of a deposit that was taken, not larger than the deposit remaining (YajinMoneys -
// YTYajinMoney). The refusal's text (of a 定金 on a reservation, else of a 押金), empty when the
// refund may be made.
QString DepositRefundRefusal(db::Connection& conn, qint64 fixNum, const Money& refund);
// The same for the refund typed in `field`: its refusal is shown and the field focused. True when
// the refund may be made.
bool CheckStoredRefund(qint64 fixNum, core::TMoneyEdit* field, const Money& refund);

} // namespace documents
