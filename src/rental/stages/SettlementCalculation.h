#pragma once

#include "db/Money.h"
#include "documents/ChargeableTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace rental {

// The fields of the return settlement, named as the CarRepInfo columns they show and save (the
// derived counts and differences as the settlement dialog names its edits).
enum class SettlementField : int {
    // Loaded amounts (shown as stored, not summed).
    CarDayPrice,
    CarDayXZPrice,
    DaijiaPrice,
    DaijiaXZPrice,
    DayMaxLichen,
    LichenPrice,
    HuanCarLichen,
    HuanCarYoubiao,
    ZujinMoneys,
    ZujinXZMoneys,
    DaijiaMoney,
    DaijiaXZMoney,
    ChaoqiMoney,
    DaijiaCqMoney,
    // The thirteen chargeable items, summed into the total receivable.
    ZujinSJMoneys,
    DaijiaSJMoney,
    ChaojiaMoney,
    CheshunMoney,
    WeizhangMoney,
    ShiguMoney,
    JiuyuanMoneys,
    QingjieMoney,
    YoufeeMoney,
    StopCarMoney,
    GoLuMoney,
    ZhushuMoney,
    OnterMoney,
    // Loaded amounts again: discount, relief, totals and deposit.
    ZhekouMoney,
    BaotingJMMoneys,
    SumMoneys,
    SumShoukMoney,
    SumQKMoney,
    YajinMoneys,
    YTYajinMoney,
    SyYajinMoney,
    // This time's collection, refund and net receipt.
    BenciSkMoney,
    BenciTuiyajin,
    BenciShishou,
    // Inputs of the order and the return.
    QixianType,
    CarBeginDate,
    CarEndDate,
    XuzuEndDate,
    HuanCarDate,
    UsHourBegin,
    UsMinBegin,
    UsHourCaoPrice,
    UsMinCaoPrice,
    UsCarNumber,
    FacheLichen,
    DqYouliang,
    // Derived counts and differences.
    Sumday,
    sumHour,
    sumMin,
    SumLichen,
    SumYouliang,
};

inline constexpr int kSettlementFieldCount = static_cast<int>(SettlementField::SumYouliang) + 1;

// The column (and edit objectName) of a field, e.g. "ZujinSJMoneys".
QString settlementFieldName(SettlementField field);
// The field of a column name (exact spelling); nothing for other names.
std::optional<SettlementField> settlementFieldByName(QStringView name);
// Every field, in the order above.
const QList<SettlementField>& settlementFields();
// The amount fields an order load fills from their columns: the loaded amounts and the
// chargeable items (not this time's collection, refund and net receipt).
const QList<SettlementField>& settlementStoredAmounts();
// The thirteen chargeable items.
const QList<SettlementField>& settlementChargeableItems();

// The return settlement of a time-share rental order, worked out field by field while the desk
// types, without widgets. Every field holds the text its edit shows; an amount field whose
// trimmed text is no currency value counts as absent and is skipped in every sum.
//
// A field change runs the rules of its field, and so does every change the rules write, until
// nothing more changes (a work queue; a write that leaves a field's text as it was runs nothing):
//   HuanCarLichen, HuanCarYoubiao          CalcJiesuan(TriggerMileage)        also while loading
//   HuanCarDate                            CalcJiesuan(TriggerReturnTime)
//   ChaoqiMoney                            CalcJiesuan(TriggerRentOverdue)
//   DaijiaCqMoney                          CalcJiesuan(TriggerDriverOverdue)
//   chargeable items but JiuyuanMoneys,
//   and ZhekouMoney                        SumJiesuan()
//   BenciSkMoney, BenciTuiyajin            CalcBenciShishou()                 also while loading
// Every mutating call returns the fields whose text differs from before the call, so the dialog
// sets just those edits with their signals blocked.
class SettlementCalculation {
public:
    // Billing modes by their position in the QixianType list.
    enum Mode { ModeShort = 0, ModeMiddle = 1, ModeLong = 2, ModeHour = 3, ModeMinute = 4, ModeUse = 5 };
    enum Trigger {
        TriggerMileage,       // a mileage or charge-level field changed; also once at the end of loading
        TriggerReturnTime,    // the return time changed
        TriggerRentOverdue,   // ChaoqiMoney changed
        TriggerDriverOverdue, // DaijiaCqMoney changed
    };

    // "按天短租", "按天中租", "按天长租", "按时", "按分", "按次".
    static const QStringList& modeTexts();

    SettlementCalculation() = default;

    QString text(SettlementField field) const { return texts_[index(field)]; }
    // The field's amount, nothing when it holds none.
    std::optional<Money> amount(SettlementField field) const;
    // The billing mode the QixianType text names, -1 when it names none.
    int mode() const;
    bool isLoaded() const { return loaded_; }

    // Loading an order: beginLoad clears the loaded state (the fields keep their texts until
    // loaded), load writes a field as loaded (only the mileage trigger, without the excess-mileage
    // charge, and the net receipt run), finishLoad computes the deposit remaining, runs the
    // mileage trigger and the total once more and sets the loaded state.
    void beginLoad();
    QList<SettlementField> load(SettlementField field, const QString& text);
    QList<SettlementField> finishLoad();

    // The operator's edit of a field, with every rule it runs.
    QList<SettlementField> edit(SettlementField field, const QString& text);

    // The three rules, run on demand with what they cascade into.
    QList<SettlementField> CalcJiesuan(Trigger trigger);
    QList<SettlementField> SumJiesuan();
    QList<SettlementField> CalcBenciShishou();

private:
    enum Rule { RuleMileage, RuleReturnTime, RuleRentOverdue, RuleDriverOverdue, RuleSum, RuleNetReceipt };

    static int index(SettlementField field) { return static_cast<int>(field); }

    // Runs `start` (a write or a rule) and the queued rules; the fields changed meanwhile.
    template <typename Start>
    QList<SettlementField> cascade(Start start);
    void write(SettlementField field, const QString& text);
    void writeAmount(SettlementField field, const std::optional<Money>& value); // "%0.2f", zero empties
    void writeCount(SettlementField field, qint64 count);
    void queue(Rule rule);
    void run(Rule rule);

    void calcJiesuan(Trigger trigger);
    // The used time shown in Sumday, sumHour or sumMin: the one the settlement stores
    // (SettlementUsedTime), from the term's begin to the return in the billing mode's unit.
    documents::UsedTime usedTime() const;
    void calcDayModes(Trigger trigger);
    void calcTimedMode(Trigger trigger, Mode mode);
    void calcUseMode(Trigger trigger);
    void calcMileageDifferences();
    void chargeExcessMileage(Money allowance);
    void sumJiesuan();
    void calcBenciShishou();
    void calcDepositRemaining();

    // Amount or nothing, absent terms skipped: a sum of fields (each with its sign).
    Money sum(std::initializer_list<SettlementField> plus, std::initializer_list<SettlementField> minus = {}) const;
    bool holdsDateTime(SettlementField field) const;
    std::optional<qint64> wholeNumber(SettlementField field) const;

    std::array<QString, kSettlementFieldCount> texts_;
    bool loaded_ = false;
    // The running cascade: queued rules and the texts of the fields it touched, as before.
    QList<Rule> pending_;
    QList<SettlementField> touched_;
    std::array<QString, kSettlementFieldCount> before_;
};

} // namespace rental
