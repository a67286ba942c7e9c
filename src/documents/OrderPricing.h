#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace core {
class TCountEdit;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace db {
class Connection;
}

namespace documents {

// What a window prices. An order gets its rent and total from the chargeable time; a reservation
// only books the car's list prices (and only while switch 28 is 0): it counts no time and
// computes no amounts.
enum class PricingVariant { Order, Reservation };

// The fields of an order window that pricing reads and writes, named as the columns they show.
// A field the window does not have stays null and is left out.
struct PricingFields {
    QLineEdit* CarCPH = nullptr;
    QComboBox* QixianType = nullptr; // the six billing modes, in their order
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    QLineEdit* CustomCode = nullptr;
    // The car's data, copied from the vehicle register when the car is entered.
    QLineEdit* CarPmtype = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QLineEdit* FadongCode = nullptr;
    QLineEdit* ChejiaCode = nullptr;
    core::TMoneyEdit* DayMaxLichen = nullptr;
    core::TMoneyEdit* LichenPrice = nullptr;
    // Prices, the usage fields of the hour, minute and use modes, and the amounts.
    core::TMoneyEdit* CarDayPrice = nullptr;
    core::TCountEdit* UsHourBegin = nullptr;
    core::TMoneyEdit* UsHourCaoPrice = nullptr;
    core::TCountEdit* UsMinBegin = nullptr;
    core::TMoneyEdit* UsMinCaoPrice = nullptr;
    core::TCountEdit* UsCarNumber = nullptr;
    core::TMoneyEdit* DaijiaPrice = nullptr;
    core::TMoneyEdit* DaijiaMoney = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    core::TMoneyEdit* ZujinMoneys = nullptr;
    core::TMoneyEdit* KDSumMoney = nullptr;
    // The rental deposit a reservation expects; filled from the car's deposit when the car changes.
    core::TMoneyEdit* YjYajinMoneys = nullptr;
    // True while the usage fields must stay disabled whatever the mode (a settled order).
    std::function<bool()> usageLocked;
    PricingVariant variant = PricingVariant::Order;
};

// What a saved order adds to the figures its window prices: its extension (the end, which the
// period shows in place of the contract's end, and the extension's rent and driver fee) and the
// total due it carries once settled. Empty for a new order.
struct StoredOrderTerms {
    QDateTime contractEnd; // CarEndDate, while the period's end field shows the extended end
    QDateTime extendedEnd; // XuzuEndDate of an extended order (XuzuDate set)
    Money extensions;      // ZujinXZMoneys + DaijiaXZMoney
    std::optional<Money> total; // SumMoneys, once the order carries it (settled)
    bool extended() const { return extendedEnd.isValid(); }
};
// The terms of the order as stored; empty when there is no such order.
StoredOrderTerms LoadStoredOrderTerms(db::Connection& conn, qint64 fixNum);

// price × n; nothing when the product lies outside the range of amounts.
std::optional<Money> PriceTimesCount(Money price, qint64 n);
// The unit price of an amount over n units: amount / n to four decimals, halves to even; n > 0.
Money PricePerCount(Money amount, qint64 n);

// Prices an order from the vehicle register: the car's list price for the billing mode times the
// customer's discount (switch 19) gives the unit price, the unit price times the chargeable count
// the rent, and rent, driver fee and deposit the total due at opening. With switch 28 set, totals
// drive prices instead: the operator types rent and driver fee and the unit prices follow.
//
// It keeps the plate, the mode and the period it last priced, and connects the fields' own
// triggers: leaving the plate with another car than the one priced, choosing a mode, a change of
// the unit price, driver price, rent, driver fee, deposit or use count while the operator may edit
// it, and leaving a period date with another period than the one priced. A field only passed
// through re-reads and recomputes nothing, so it never overwrites what was typed nor counts as
// input. What it writes itself never triggers it again. Switch 28 is read once, when it is made:
// the window sets the fields' editability by the same switch when it builds them.
class OrderPricing : public QObject {
    Q_OBJECT
public:
    // Why the car is priced.
    enum Reason {
        ReasonCar = 0,      // the plate was left, a fresh form got a preset plate, a reservation was imported
        ReasonMode = 1,     // a billing mode was chosen
        ReasonCustomer = 2, // the customer was filled while the customer's discount applies
    };
    // Billing mode indexes of QixianType.
    enum Mode { ModeShort = 0, ModeMiddle = 1, ModeLong = 2, ModeHour = 3, ModeMinute = 4, ModeUse = 5 };

    OrderPricing(const PricingFields& fields, db::Connection& conn, QObject* parent = nullptr);

    // Fills the car's data (reason 0) and, when the car, the mode or the customer changed, the
    // unit prices of the mode; then recomputes the amounts. A plate that is not in the register
    // changes no field.
    void FillCarPrice(const QString& plate, int reason);
    // Recomputes rent, driver fee and total (switch 28: the unit prices from rent and driver fee).
    // The rent counts the contract's days (an extension is priced apart); the total is the one
    // rule of OrderDue with the stored order's extensions and settled total, plus the deposit.
    // A reservation computes nothing.
    void CalcOrderMoney();
    // The saved order's terms (empty for a new one), which CalcOrderMoney and showTotalDue count.
    void setStoredTerms(const StoredOrderTerms& terms) { terms_ = terms; }
    const StoredOrderTerms& storedTerms() const { return terms_; }
    // Shows the total due (KDSumMoney, 合计应收) of the rent and driver fee shown, by the same rule,
    // without pricing anything: a loaded order.
    void showTotalDue();

    // The plate and mode that count as priced: after clearing the form (no plate, the default
    // mode) and after loading an order (its plate and mode). The period shown counts as priced too.
    void setPriced(const QString& plate, const QString& mode);
    const QString& pricedPlate() const { return pricedPlate_; }
    const QString& pricedMode() const { return pricedMode_; }

    // Runs `show` (a stored document filling the fields) without pricing: a loaded document shows
    // its stored figures, never recomputed ones.
    void showStored(const std::function<void()>& show);

    // Enables the usage fields of the current mode (hours for 按时, minutes for 按分, the use count
    // for 按次) and disables the others; all disabled while usageLocked says so.
    void enableUsageFields();

    bool totalsDrivePrices() const { return totalsDrive_; }

private:
    int modeIndex() const;
    QString modeText() const;
    QString periodText() const; // both ends of the period as shown
    void emptyUsageFields(bool hours, bool minutes, bool uses);
    void connectTriggers();
    // Runs CalcOrderMoney for a change the operator made, never for one of pricing's own writes.
    void onEdited(const QLineEdit* field);

    // 合计应收 of the rent and driver fee given, the stored terms and the deposit shown.
    void putTotalDue(Money rent, Money driverFee);

    PricingFields f_;
    db::Connection& conn_;
    StoredOrderTerms terms_;
    bool totalsDrive_ = false;
    bool fillsPrices_ = true;
    bool writing_ = false;
    QString pricedPlate_;
    QString pricedMode_;
    QString pricedPeriod_;
};

} // namespace documents
