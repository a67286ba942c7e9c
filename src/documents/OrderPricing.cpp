#include "documents/OrderPricing.h"

#include "core/base/Rights.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/CustomerRecord.h"
#include "db/Money.h"
#include "db/Query.h"
#include "documents/ChargeableTime.h"
#include "documents/OrderDue.h"
#include "fleet/PlateText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace documents {

namespace {

constexpr int kDiscountSwitch = 19;
constexpr int kTotalsDriveSwitch = 28;

// Dictionary lists of the car's type and fuel.
constexpr int kDictCarType = 4;
constexpr int kDictFuel = 6;

void put(QLineEdit* edit, const QString& text) {
    if (edit)
        edit->setText(text);
}

void enable(QWidget* field, bool on) {
    if (field)
        field->setEnabled(on);
}

std::optional<Money> amountOf(const core::TMoneyEdit* edit) {
    return edit ? edit->money() : std::nullopt;
}

// A computed amount as pricing shows it: "%0.2f", a missing list price as 0.00.
QString shown(const std::optional<Money>& amount) {
    return amount.value_or(Money()).toText2();
}

// A register value copied as stored: its exact decimal, empty for NULL.
QString asStored(const QVariant& value) {
    const auto v = Money::fromDb(value);
    return v ? v->toPlainText() : QString();
}

// Totals drive prices: the unit price follows the typed amount over n (empty for n = 0, and
// when the amount is no amount). Returns what the amount adds to the total.
Money unitPriceFrom(core::TMoneyEdit* amount, core::TMoneyEdit* unitPrice, qint64 n) {
    const auto typed = amountOf(amount);
    if (unitPrice)
        unitPrice->setText(typed && n > 0 ? PricePerCount(*typed, n).toText4() : QString());
    return typed.value_or(Money());
}

// Prices drive totals: the amount is the unit price times n (empty without a unit price, so an
// amount never stays without the price it came from). Returns the amount as shown.
Money amountFrom(core::TMoneyEdit* unitPrice, core::TMoneyEdit* amount, qint64 n) {
    const auto price = amountOf(unitPrice);
    const auto product = price ? PriceTimesCount(*price, n) : std::nullopt;
    if (amount)
        amount->setText(product ? product->toText2() : QString());
    return product ? product->roundedTo2() : Money();
}

} // namespace

Money PricePerCount(Money amount, qint64 n) {
    qint64 q = amount.raw() / n;
    const qint64 r = amount.raw() % n;
    const qint64 twice = (r < 0 ? -r : r) * 2;
    if (twice > n || (twice == n && q % 2 != 0))
        q += amount.raw() < 0 ? -1 : 1;
    return Money::fromRaw(q);
}

std::optional<Money> PriceTimesCount(Money price, qint64 n) {
    const __int128 product = static_cast<__int128>(price.raw()) * n;
    if (product > Money::max().raw() || product < Money::min().raw())
        return std::nullopt;
    return Money::fromRaw(static_cast<qint64>(product));
}

OrderPricing::OrderPricing(const PricingFields& fields, db::Connection& conn, QObject* parent)
    : QObject(parent), f_(fields), conn_(conn), totalsDrive_(core::GetSysbaseValue(kTotalsDriveSwitch) == 1) {
    // An order fills list prices unless its totals drive them; a reservation only under switch 28 = 0.
    fillsPrices_ = f_.variant == PricingVariant::Order ? !totalsDrive_
                                                         : core::GetSysbaseValue(kTotalsDriveSwitch) == 0;
    connectTriggers();
}

void OrderPricing::connectTriggers() {
    // Leaving the plate enters the car only when it holds another car than the one priced: a plate
    // left as it was (after a picker closed without a choice, or passed through with Tab) re-reads
    // nothing and keeps what was typed for the car.
    if (f_.CarCPH)
        connect(f_.CarCPH, &QLineEdit::editingFinished, this, [this] {
            const QString plate = f_.CarCPH->text().trimmed();
            if (!writing_ && fleet::NormalizePlate(plate) != pricedPlate_)
                FillCarPrice(plate, ReasonCar);
        });
    if (f_.QixianType)
        connect(f_.QixianType, &QComboBox::activated, this, [this] {
            if (!writing_)
                FillCarPrice(f_.CarCPH ? f_.CarCPH->text().trimmed() : QString(), ReasonMode);
        });
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{f_.CarDayPrice, f_.DaijiaPrice, f_.ZujinMoneys,
                                                              f_.DaijiaMoney, f_.UsCarNumber})
        if (field)
            connect(field, &QLineEdit::textChanged, this, [this, field] { onEdited(field); });
    // The total follows the deposit under either switch.
    if (f_.YajinMoneys)
        connect(f_.YajinMoneys, &QLineEdit::textChanged, this, [this] {
            if (!writing_)
                CalcOrderMoney();
        });
    // Leaving a date of the period recomputes only a period other than the one last priced or
    // shown: a period left as it was keeps the figures shown.
    for (core::TDateEdit* date : {f_.CarBeginDate, f_.CarEndDate})
        if (date)
            connect(date, &QLineEdit::editingFinished, this, [this] {
                if (!writing_ && periodText() != pricedPeriod_)
                    CalcOrderMoney();
            });
}

QString OrderPricing::periodText() const {
    return (f_.CarBeginDate ? f_.CarBeginDate->text() : QString()) + QLatin1Char('|')
           + (f_.CarEndDate ? f_.CarEndDate->text() : QString());
}

void OrderPricing::onEdited(const QLineEdit* field) {
    // The fields pricing computes are read-only under the switch, so only the operator's own
    // fields run it.
    if (!writing_ && !field->isReadOnly())
        CalcOrderMoney();
}

int OrderPricing::modeIndex() const {
    return f_.QixianType ? f_.QixianType->currentIndex() : -1;
}

QString OrderPricing::modeText() const {
    return f_.QixianType ? f_.QixianType->currentText().trimmed() : QString();
}

void OrderPricing::setPriced(const QString& plate, const QString& mode) {
    pricedPlate_ = fleet::NormalizePlate(plate);
    pricedMode_ = mode.trimmed();
    pricedPeriod_ = periodText();
}

void OrderPricing::showStored(const std::function<void()>& show) {
    const QScopedValueRollback guard(writing_, true);
    show();
    pricedPeriod_ = periodText();
}

void OrderPricing::enableUsageFields() {
    const int mode = modeIndex();
    const bool locked = f_.usageLocked && f_.usageLocked();
    enable(f_.UsHourBegin, !locked && mode == ModeHour);
    enable(f_.UsHourCaoPrice, !locked && mode == ModeHour);
    enable(f_.UsMinBegin, !locked && mode == ModeMinute);
    enable(f_.UsMinCaoPrice, !locked && mode == ModeMinute);
    enable(f_.UsCarNumber, !locked && mode == ModeUse);
}

void OrderPricing::emptyUsageFields(bool hours, bool minutes, bool uses) {
    if (hours) {
        put(f_.UsHourBegin, {});
        put(f_.UsHourCaoPrice, {});
    }
    if (minutes) {
        put(f_.UsMinBegin, {});
        put(f_.UsMinCaoPrice, {});
    }
    if (uses)
        put(f_.UsCarNumber, {});
}

void OrderPricing::FillCarPrice(const QString& plateText, int reason) {
    const QScopedValueRollback guard(writing_, true);
    enableUsageFields();

    const QString plate = fleet::NormalizePlate(plateText);
    if (plate.isEmpty())
        return;
    db::Query car(conn_,
                  QStringLiteral("SELECT (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = %1 AND x.ValueOrder = a.CarType) "
                                 "AS CarTypeName, (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = %2 AND "
                                 "x.ValueOrder = a.RanyouType) AS RanyouTypeName, a.CarName, a.CarYanse, a.FadongCode, "
                                 "a.ChejiaCode, a.YajinMoneys, a.DuanzuMoneys, a.ZCzuMoneys, a.CangzuMoneys, "
                                 "a.DayMaxLichen, a.ChaoliPrice, a.CarNumPrice, a.HourBegin, a.CarHourPrice, "
                                 "a.HourCaoPrice, a.MinBegin, a.CarMinPrice, a.MinCaoPrice "
                                 "FROM CarListInfo a WHERE a.CarCPH = ?")
                      .arg(kDictCarType)
                      .arg(kDictFuel));
    car.bind(plate).exec();
    if (!car.next())
        return; // a plate the register does not know changes nothing

    const bool carChanged = plate != pricedPlate_;
    if (reason == ReasonCar) {
        put(f_.CarPmtype, car.text(QStringLiteral("CarTypeName")));
        put(f_.CarName, car.text(QStringLiteral("CarName")));
        put(f_.CarYanse, car.text(QStringLiteral("CarYanse")));
        put(f_.RanyouType, car.text(QStringLiteral("RanyouTypeName")));
        put(f_.FadongCode, car.text(QStringLiteral("FadongCode")));
        put(f_.ChejiaCode, car.text(QStringLiteral("ChejiaCode")));
        put(f_.DayMaxLichen, asStored(car.value(QStringLiteral("DayMaxLichen"))));
        put(f_.LichenPrice, asStored(car.value(QStringLiteral("ChaoliPrice"))));
        // The car's deposit only when the car changes: a deposit typed for this car stays, and
        // one already taken (read-only) is never replaced.
        if (carChanged) {
            if (f_.YajinMoneys && !f_.YajinMoneys->isReadOnly())
                put(f_.YajinMoneys, shown(car.money(QStringLiteral("YajinMoneys"))));
            put(f_.YjYajinMoneys, shown(car.money(QStringLiteral("YajinMoneys"))));
        }
    }

    const QString mode = modeText();
    if (fillsPrices_ && (carChanged || reason == ReasonCustomer || mode != pricedMode_)) {
        Money factor = Money::fromUnits(1);
        const QString customer = f_.CustomCode ? f_.CustomCode->text().trimmed() : QString();
        if (core::GetSysbaseValue(kDiscountSwitch) == 1 && !customer.isEmpty())
            factor = customers::GetCustomDiscount(conn_, customer);
        const auto discounted = [&](const char* column) {
            return shown(car.money(QString::fromLatin1(column)).value_or(Money()) * factor);
        };
        enableUsageFields();
        switch (modeIndex()) {
        case ModeMiddle:
            put(f_.CarDayPrice, discounted("ZCzuMoneys"));
            break;
        case ModeLong:
            put(f_.CarDayPrice, discounted("CangzuMoneys"));
            break;
        case ModeHour:
            put(f_.CarDayPrice, discounted("CarHourPrice"));
            put(f_.UsHourBegin, car.text(QStringLiteral("HourBegin")));
            put(f_.UsHourCaoPrice, discounted("HourCaoPrice"));
            emptyUsageFields(false, true, true);
            break;
        case ModeMinute:
            put(f_.CarDayPrice, discounted("CarMinPrice"));
            put(f_.UsMinBegin, car.text(QStringLiteral("MinBegin")));
            put(f_.UsMinCaoPrice, discounted("MinCaoPrice"));
            emptyUsageFields(true, false, true);
            break;
        case ModeUse:
            put(f_.CarDayPrice, discounted("CarNumPrice"));
            if (f_.UsCarNumber && f_.UsCarNumber->text().trimmed().isEmpty())
                f_.UsCarNumber->setText(QStringLiteral("1"));
            emptyUsageFields(true, true, false);
            break;
        default: // 按天短租, or no mode chosen
            put(f_.CarDayPrice, discounted("DuanzuMoneys"));
            break;
        }
    }
    if (modeIndex() < ModeHour)
        emptyUsageFields(true, true, true);

    CalcOrderMoney();
    pricedPlate_ = plate;
    pricedMode_ = mode;
    enableUsageFields();
}

void OrderPricing::CalcOrderMoney() {
    pricedPeriod_ = periodText();
    if (f_.variant == PricingVariant::Reservation)
        return;
    const QScopedValueRollback guard(writing_, true);
    const int mode = modeIndex();
    // The chargeable count: uses for 按次, the server's days for the day modes; the unit price of
    // 按时 and 按分 covers their included hours or minutes.
    qint64 n = 1;
    if (mode == ModeUse && f_.UsCarNumber)
        n = f_.UsCarNumber->count().value_or(1);
    // An extended order's period shows the extended end; its rent counts the contract's days.
    if (mode < ModeHour && f_.CarBeginDate && f_.CarBeginDate->hasValue()) {
        if (terms_.extended())
            n = SumUseCarDay(f_.CarBeginDate->text(), terms_.contractEnd.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        else if (f_.CarEndDate && f_.CarEndDate->hasValue())
            n = SumUseCarDay(f_.CarBeginDate->text(), f_.CarEndDate->text());
    }

    Money rent, driverFee;
    if (totalsDrive_) {
        rent = unitPriceFrom(f_.ZujinMoneys, f_.CarDayPrice, n);
        driverFee = unitPriceFrom(f_.DaijiaMoney, f_.DaijiaPrice, n);
    } else {
        rent = amountFrom(f_.CarDayPrice, f_.ZujinMoneys, n);
        driverFee = amountFrom(f_.DaijiaPrice, f_.DaijiaMoney, n);
    }
    putTotalDue(rent, driverFee);
}

void OrderPricing::showTotalDue() {
    pricedPeriod_ = periodText(); // the period shown (an extended order's end in force) counts as priced
    if (f_.variant == PricingVariant::Reservation || !f_.KDSumMoney)
        return;
    const QScopedValueRollback guard(writing_, true);
    putTotalDue(amountOf(f_.ZujinMoneys).value_or(Money()), amountOf(f_.DaijiaMoney).value_or(Money()));
}

void OrderPricing::putTotalDue(Money rent, Money driverFee) {
    const OrderDue due{rent, driverFee, terms_.extensions, terms_.total};
    const Money total = due.withDeposit(amountOf(f_.YajinMoneys).value_or(Money()));
    put(f_.KDSumMoney, total.isZero() ? QString() : total.toText2());
}

StoredOrderTerms LoadStoredOrderTerms(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT CarEndDate, XuzuDate, XuzuEndDate, ZujinXZMoneys, DaijiaXZMoney, JiesuanDate, "
                                     "SumMoneys FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    StoredOrderTerms terms;
    if (!q.next())
        return terms;
    // The end in force is the extension's once an extension is recorded (XuzuDate).
    if (!q.isNull(1) && !q.isNull(2)) {
        terms.contractEnd = q.isNull(0) ? QDateTime() : q.dateTime(0);
        terms.extendedEnd = q.dateTime(2);
    }
    terms.extensions = q.money(3).value_or(Money()) + q.money(4).value_or(Money());
    // As the money line has it: a rental order carries its total once settled.
    const Money sumMoneys = q.money(6).value_or(Money());
    if (!q.isNull(5) || !sumMoneys.isZero())
        terms.total = sumMoneys;
    return terms;
}

} // namespace documents
