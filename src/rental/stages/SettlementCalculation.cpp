/*
 * Works out the return settlement as one text per field. Every load, edit or explicit rule call
 * goes through cascade: it applies a write or a rule, lets write queue the rules the written field
 * triggers, runs the queue until it empties, and returns the fields whose final text differs from
 * the text before the call. The rules read the billing mode from QixianType and fill the used
 * time, actual rent and driver fee, overdue amounts and excess-mileage charge, then the total, the
 * amount owed and the net receipt. The loaded flag decides which rules a write may queue, so an
 * order is loaded by beginLoad, then load for each field, then finishLoad.
 */
#include "rental/stages/SettlementCalculation.h"

#include "core/widgets/DateEdit.h"
#include "documents/ChargeableTime.h"

using namespace Qt::Literals::StringLiterals;

namespace rental {

using documents::SettlementUsedTime;
using documents::SumUseCarDay;
using documents::UsedTime;

using F = SettlementField;

namespace {

// Indexed by the enum's value, so the names must stay in the enum's order. The static_assert
// checks only the count, so a reordered enum still compiles.
constexpr const char* kNames[] = {
    "CarDayPrice",   "CarDayXZPrice", "DaijiaPrice",    "DaijiaXZPrice",  "DayMaxLichen", "LichenPrice",
    "HuanCarLichen", "HuanCarYoubiao", "ZujinMoneys",   "ZujinXZMoneys",  "DaijiaMoney",  "DaijiaXZMoney",
    "ChaoqiMoney",   "DaijiaCqMoney", "ZujinSJMoneys",  "DaijiaSJMoney",  "ChaojiaMoney", "CheshunMoney",
    "WeizhangMoney", "ShiguMoney",    "JiuyuanMoneys",  "QingjieMoney",   "YoufeeMoney",  "StopCarMoney",
    "GoLuMoney",     "ZhushuMoney",   "OnterMoney",     "ZhekouMoney",    "BaotingJMMoneys", "SumMoneys",
    "SumShoukMoney", "SumQKMoney",    "YajinMoneys",    "YTYajinMoney",   "SyYajinMoney", "BenciSkMoney",
    "BenciTuiyajin", "BenciShishou",  "QixianType",     "CarBeginDate",   "CarEndDate",   "XuzuEndDate",
    "HuanCarDate",   "UsHourBegin",   "UsMinBegin",     "UsHourCaoPrice", "UsMinCaoPrice", "UsCarNumber",
    "FacheLichen",   "DqYouliang",    "Sumday",         "sumHour",        "sumMin",       "SumLichen",
    "SumYouliang",
};
static_assert(std::size(kNames) == kSettlementFieldCount);

// Relies on the thirteen chargeable items lying together in the enum, from ZujinSJMoneys through
// OnterMoney.
bool isChargeable(F field) {
    return field >= F::ZujinSJMoneys && field <= F::OnterMoney;
}

// price × count; nothing when the product lies outside the range of amounts.
std::optional<Money> times(Money price, qint64 count) {
    // The count has no scale, so the raw product is already the result's raw value. Multiplying in
    // 128 bits lets a product beyond qint64 be caught instead of wrapping.
    const __int128 product = static_cast<__int128>(price.raw()) * count;
    if (product > Money::max().raw() || product < Money::min().raw())
        return std::nullopt;
    return Money::fromRaw(static_cast<qint64>(product));
}

// The product of two amounts to four decimals, halves to even; nothing outside the range.
std::optional<Money> product(Money a, Money b) {
    const __int128 raw = static_cast<__int128>(a.raw()) * b.raw();
    // Both raws carry the scale, so their product carries it twice; comparing against max times
    // Scale checks the result once it is scaled back down.
    const __int128 limit = static_cast<__int128>(Money::max().raw()) * Money::Scale;
    if (raw > limit || raw < -limit)
        return std::nullopt;
    return a * b;
}

// Absent if either side is absent, so a day amount whose contract or extension part overflows is
// absent as a whole.
std::optional<Money> plus(const std::optional<Money>& a, const std::optional<Money>& b) {
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}

// The actual amount of the used days N in a day mode: the unit price for each day, except that
// after an extension the days beyond the contract days D are charged at the extension price, or
// at the unit price when the extension carries none. Nothing without a unit price.
std::optional<Money> dayAmount(const std::optional<Money>& price, const std::optional<Money>& extensionPrice,
                               qint64 contractDays, qint64 extensionDays, qint64 usedDays) {
    if (!price)
        return std::nullopt;
    // Example: price 100, extension price 120, contract days 5, extension days 3, used days 7
    // gives 5 × 100 + 2 × 120 = 740. Without an extension, the same 7 days give 700.
    if (extensionDays != 0 && contractDays < usedDays)
        return plus(times(*price, contractDays), times(extensionPrice.value_or(*price), usedDays - contractDays));
    return times(*price, usedDays);
}


// A date-time field's value as the chargeable-time functions read it.
QString normalised(const QString& text) {
    // An unparsable text yields an invalid date-time and an empty string; the callers check
    // holdsDateTime first.
    return core::TDateEdit::parseValue(text, core::TDateEdit::DateTime).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

QString settlementFieldName(SettlementField field) {
    return QString::fromLatin1(kNames[static_cast<int>(field)]);
}

// A linear, case-sensitive search, so "sumday" finds nothing while "Sumday" finds its field.
std::optional<SettlementField> settlementFieldByName(QStringView name) {
    for (int i = 0; i < kSettlementFieldCount; ++i)
        if (name == QLatin1StringView(kNames[i]))
            return static_cast<SettlementField>(i);
    return std::nullopt;
}

const QList<SettlementField>& settlementFields() {
    // Built once on the first call; the static's initialisation is thread-safe under C++11 and
    // later.
    static const QList<SettlementField> all = [] {
        QList<SettlementField> fields;
        for (int i = 0; i < kSettlementFieldCount; ++i)
            fields << static_cast<SettlementField>(i);
        return fields;
    }();
    return all;
}

const QList<SettlementField>& settlementStoredAmounts() {
    static const QList<SettlementField> stored = [] {
        QList<SettlementField> fields;
        // Everything up to and including SyYajinMoney, so this relies on the collection, refund
        // and net receipt following the deposit in the enum.
        for (int i = 0; i <= static_cast<int>(F::SyYajinMoney); ++i)
            fields << static_cast<SettlementField>(i);
        return fields;
    }();
    return stored;
}

const QList<SettlementField>& settlementChargeableItems() {
    static const QList<SettlementField> items = [] {
        QList<SettlementField> fields;
        for (int i = static_cast<int>(F::ZujinSJMoneys); i <= static_cast<int>(F::OnterMoney); ++i)
            fields << static_cast<SettlementField>(i);
        return fields;
    }();
    return items;
}

const QStringList& SettlementCalculation::modeTexts() {
    // Each text's position equals its Mode value, which mode() relies on.
    static const QStringList texts{u"按天短租"_s, u"按天中租"_s, u"按天长租"_s, u"按时"_s, u"按分"_s, u"按次"_s};
    return texts;
}

std::optional<Money> SettlementCalculation::amount(SettlementField field) const {
    return Money::parse(QStringView(text(field)).trimmed());
}

int SettlementCalculation::mode() const {
    // indexOf gives -1 for an unlisted text, which calcJiesuan treats as no mode: only the mileage
    // differences are worked out.
    return static_cast<int>(modeTexts().indexOf(text(F::QixianType).trimmed()));
}

// ---- entry points ----

void SettlementCalculation::beginLoad() {
    // Only the flag changes; the texts stay until load overwrites them.
    loaded_ = false;
}

QList<SettlementField> SettlementCalculation::load(SettlementField field, const QString& text) {
    // Identical to edit; the difference comes from loaded_ being false, so write queues only the
    // mileage and net-receipt rules.
    return cascade([&] { write(field, text); });
}

QList<SettlementField> SettlementCalculation::finishLoad() {
    // Runs while loaded_ is still false. The mileage pass therefore still skips the excess-mileage
    // charge, and its writes queue no return-time, overdue or sum rule; the total is called here
    // directly and last, after the deposit remaining is written.
    auto changed = cascade([&] {
        calcDepositRemaining();
        calcJiesuan(TriggerMileage);
        sumJiesuan();
    });
    loaded_ = true;
    return changed;
}

QList<SettlementField> SettlementCalculation::edit(SettlementField field, const QString& text) {
    return cascade([&] { write(field, text); });
}

QList<SettlementField> SettlementCalculation::CalcJiesuan(Trigger trigger) {
    return cascade([&] { calcJiesuan(trigger); });
}

QList<SettlementField> SettlementCalculation::SumJiesuan() {
    return cascade([&] { sumJiesuan(); });
}

QList<SettlementField> SettlementCalculation::CalcBenciShishou() {
    return cascade([&] { calcBenciShishou(); });
}

// ---- the cascade ----

template <typename Start>
QList<SettlementField> SettlementCalculation::cascade(Start start) {
    // before_ holds meaningful texts only for fields in touched_, so both lists start empty for
    // each call.
    pending_.clear();
    touched_.clear();
    start();
    // The rules form no cycle (no rule writes a field that triggers a rule before it), so the
    // queue runs dry.
    while (!pending_.isEmpty())
        run(pending_.takeFirst());
    QList<SettlementField> changed;
    for (SettlementField field : std::as_const(touched_))
        if (texts_[index(field)] != before_[index(field)])
            changed << field;
    touched_.clear();
    return changed;
}

void SettlementCalculation::queue(Rule rule) {
    // A rule still waiting runs after this write anyway and reads the fields as they are then.
    if (!pending_.contains(rule))
        pending_ << rule;
}

void SettlementCalculation::write(SettlementField field, const QString& text) {
    QString& current = texts_[index(field)];
    // An unchanged text queues nothing, which is what ends a cascade when a rule recomputes the
    // value already shown.
    if (current == text)
        return;
    if (!touched_.contains(field)) {
        // Only the first write of a call records the old text, so before_ keeps the text from
        // before the call.
        touched_ << field;
        before_[index(field)] = current;
    }
    current = text;

    // These two fields queue their rules even while loading.
    switch (field) {
    case F::HuanCarLichen:
    case F::HuanCarYoubiao:
        queue(RuleMileage);
        return;
    case F::BenciSkMoney:
    case F::BenciTuiyajin:
        queue(RuleNetReceipt);
        return;
    default:
        break;
    }
    // The other rules wait until the order is loaded.
    if (!loaded_)
        return;
    if (field == F::HuanCarDate)
        queue(RuleReturnTime);
    else if (field == F::ChaoqiMoney)
        queue(RuleRentOverdue);
    else if (field == F::DaijiaCqMoney)
        queue(RuleDriverOverdue);
    else if ((isChargeable(field) && field != F::JiuyuanMoneys) || field == F::ZhekouMoney)
        queue(RuleSum);
}

void SettlementCalculation::writeAmount(SettlementField field, const std::optional<Money>& value) {
    // Absent and zero both write an empty text, which reads back as absent. Example: a computed
    // overdue of 0.00 empties ChaoqiMoney.
    write(field, value && !value->isZero() ? value->toText2() : QString());
}

void SettlementCalculation::writeCount(SettlementField field, qint64 count) {
    // Unlike writeAmount, zero is written as "0".
    write(field, QString::number(count));
}

void SettlementCalculation::run(Rule rule) {
    switch (rule) {
    case RuleMileage:
        calcJiesuan(TriggerMileage);
        break;
    case RuleReturnTime:
        calcJiesuan(TriggerReturnTime);
        break;
    case RuleRentOverdue:
        calcJiesuan(TriggerRentOverdue);
        break;
    case RuleDriverOverdue:
        calcJiesuan(TriggerDriverOverdue);
        break;
    case RuleSum:
        sumJiesuan();
        break;
    case RuleNetReceipt:
        calcBenciShishou();
        break;
    }
}

// ---- the rules ----

Money SettlementCalculation::sum(std::initializer_list<SettlementField> plusFields,
                                 std::initializer_list<SettlementField> minusFields) const {
    Money total;
    for (SettlementField field : plusFields)
        total += amount(field).value_or(Money());
    for (SettlementField field : minusFields)
        total -= amount(field).value_or(Money());
    return total;
}

bool SettlementCalculation::holdsDateTime(SettlementField field) const {
    return core::TDateEdit::parseValue(text(field), core::TDateEdit::DateTime).isValid();
}

std::optional<qint64> SettlementCalculation::wholeNumber(SettlementField field) const {
    bool ok = false;
    // Empty text, "1.5" or "12a" are not whole numbers and give nothing.
    const qint64 value = text(field).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void SettlementCalculation::calcJiesuan(Trigger trigger) {
    // The differences come first, so the mode's excess-mileage charge reads the new SumLichen.
    if (trigger == TriggerMileage)
        calcMileageDifferences();
    switch (mode()) {
    case ModeShort:
    case ModeMiddle:
    case ModeLong:
        calcDayModes(trigger);
        break;
    case ModeHour:
    case ModeMinute:
        calcTimedMode(trigger, static_cast<Mode>(mode()));
        break;
    case ModeUse:
        calcUseMode(trigger);
        break;
    default:
        break;
    }
}

void SettlementCalculation::calcMileageDifferences() {
    const auto back = amount(F::HuanCarLichen), out = amount(F::FacheLichen);
    // Example: return mileage 12500 minus pickup 12000 gives 500. If either value is absent, the
    // field is emptied.
    write(F::SumLichen, back && out ? (*back - *out).toPlainText() : QString());
    // Charge level used: the level at pickup minus the level at return.
    const auto levelOut = amount(F::DqYouliang), levelBack = amount(F::HuanCarYoubiao);
    write(F::SumYouliang, levelOut && levelBack ? (*levelOut - *levelBack).toPlainText() : QString());
}

void SettlementCalculation::chargeExcessMileage(Money allowance) {
    const auto price = amount(F::LichenPrice), driven = amount(F::SumLichen);
    // Without a price or a driven distance, ChaojiaMoney keeps its text; the same holds when the
    // charge overflows.
    if (!price || !driven)
        return;
    // Example: 500 driven against an allowance of 300 at 1.5 per unit charges 300.00. Driving
    // within the allowance empties the charge.
    const Money excess = *driven - allowance;
    if (excess <= Money()) {
        write(F::ChaojiaMoney, QString());
        return;
    }
    if (const auto charge = product(*price, excess))
        writeAmount(F::ChaojiaMoney, charge);
}

UsedTime SettlementCalculation::usedTime() const {
    // Both dates must parse; otherwise the used time holds no count and the callers leave their
    // count field as it was.
    if (!holdsDateTime(F::CarBeginDate) || !holdsDateTime(F::HuanCarDate))
        return {};
    return SettlementUsedTime(text(F::QixianType), normalised(text(F::CarBeginDate)), normalised(text(F::HuanCarDate)));
}

void SettlementCalculation::calcDayModes(Trigger trigger) {
    // The day modes show only Sumday, so the hour and minute counts are emptied.
    write(F::sumHour, QString());
    write(F::sumMin, QString());
    const auto count = [this](SettlementField end) -> qint64 {
        if (!holdsDateTime(F::CarBeginDate) || !holdsDateTime(end))
            return 0;
        return SumUseCarDay(normalised(text(F::CarBeginDate)), normalised(text(end)));
    };
    const qint64 contractDays = count(F::CarEndDate);
    // Example: 5 days from the begin to the contract end and 8 to the extension end give 3
    // extension days. Without both dates there are none.
    const qint64 extensionDays =
        holdsDateTime(F::XuzuEndDate) && holdsDateTime(F::CarEndDate) ? count(F::XuzuEndDate) - contractDays : 0;
    qint64 usedDays = 0;
    if (const auto used = usedTime().days) {
        usedDays = *used;
        writeCount(F::Sumday, usedDays);
    }

    switch (trigger) {
    case TriggerMileage:
        if (loaded_ && usedDays > 0)
            if (const auto limit = amount(F::DayMaxLichen))
                if (const auto allowance = times(*limit, usedDays))
                    chargeExcessMileage(*allowance);
        break;
    case TriggerReturnTime:
        if (usedDays <= 0)
            break;
        if (const auto rent = dayAmount(amount(F::CarDayPrice), amount(F::CarDayXZPrice), contractDays,
                                        extensionDays, usedDays))
            writeAmount(F::ZujinSJMoneys, rent);
        // The overdue rent is the actual rent less the rent and the extension rent, for example
        // 740 − 500 = 240. Writing it queues the rent-overdue rule, which sums 500 + 0 + 240 back
        // to 740; the text is unchanged, so the cascade stops.
        writeAmount(F::ChaoqiMoney, sum({F::ZujinSJMoneys}, {F::ZujinMoneys, F::ZujinXZMoneys}));
        if (const auto fee = dayAmount(amount(F::DaijiaPrice), amount(F::DaijiaXZPrice), contractDays,
                                       extensionDays, usedDays))
            writeAmount(F::DaijiaSJMoney, fee);
        writeAmount(F::DaijiaCqMoney, sum({F::DaijiaSJMoney}, {F::DaijiaMoney, F::DaijiaXZMoney}));
        break;
    case TriggerRentOverdue:
        // An edited overdue amount sets the actual rent to rent plus extension rent plus overdue.
        writeAmount(F::ZujinSJMoneys, sum({F::ZujinMoneys, F::ZujinXZMoneys, F::ChaoqiMoney}));
        break;
    case TriggerDriverOverdue:
        writeAmount(F::DaijiaSJMoney, sum({F::DaijiaMoney, F::DaijiaXZMoney, F::DaijiaCqMoney}));
        break;
    }
}

void SettlementCalculation::calcTimedMode(Trigger trigger, Mode mode) {
    const bool hours = mode == ModeHour;
    const SettlementField shown = hours ? F::sumHour : F::sumMin;
    write(F::Sumday, QString());
    write(hours ? F::sumMin : F::sumHour, QString());
    // The units the base price includes; a count that is not a whole number falls back to 1.
    const qint64 included = wholeNumber(hours ? F::UsHourBegin : F::UsMinBegin).value_or(1);
    qint64 used = 0;
    const UsedTime counted = usedTime();
    if (const auto count = hours ? counted.hours : counted.minutes) {
        used = *count;
        writeCount(shown, used);
    }

    switch (trigger) {
    case TriggerMileage:
        // The limit covers the whole rental.
        if (loaded_ && used > 0)
            if (const auto limit = amount(F::DayMaxLichen))
                chargeExcessMileage(*limit);
        break;
    case TriggerReturnTime:
        if (used <= 0)
            break;
        if (const auto price = amount(F::CarDayPrice))
            writeAmount(F::ZujinSJMoneys, price);
        // Example: 2 included hours, 5 used, overtime price 30 gives 90. When the used units stay
        // within the included ones, ChaoqiMoney keeps its text.
        if (used > included) {
            const auto overtimePrice = amount(hours ? F::UsHourCaoPrice : F::UsMinCaoPrice);
            // Without an overtime price, or on overflow, the overdue field is emptied. Either way
            // the write queues the rent-overdue rule, which sets the actual rent to the rent plus
            // the overdue.
            writeAmount(F::ChaoqiMoney, overtimePrice ? times(*overtimePrice, used - included) : std::nullopt);
        }
        if (const auto fee = amount(F::DaijiaPrice))
            writeAmount(F::DaijiaSJMoney, fee);
        break;
    case TriggerRentOverdue:
        writeAmount(F::ZujinSJMoneys, sum({F::ZujinMoneys, F::ChaoqiMoney}));
        break;
    case TriggerDriverOverdue:
        writeAmount(F::DaijiaSJMoney, sum({F::DaijiaMoney, F::DaijiaCqMoney}));
        break;
    }
}

void SettlementCalculation::calcUseMode(Trigger trigger) {
    write(F::Sumday, QString());
    write(F::sumHour, QString());
    write(F::sumMin, QString());

    switch (trigger) {
    case TriggerMileage:
        if (loaded_)
            if (const auto limit = amount(F::DayMaxLichen))
                chargeExcessMileage(*limit);
        break;
    case TriggerReturnTime: {
        // The settlement charges every use of the order, as the order's own rent does.
        const auto numberOfUses = wholeNumber(F::UsCarNumber);
        // A count that is missing, not whole, or below 1 is taken as one use.
        const qint64 uses = numberOfUses && *numberOfUses >= 1 ? *numberOfUses : 1;
        // Emptied before the rent is written; the rent-overdue rule this queues does nothing in
        // this mode, so the rent written below stands.
        write(F::ChaoqiMoney, QString());
        if (const auto price = amount(F::CarDayPrice))
            if (const auto rent = times(*price, uses))
                writeAmount(F::ZujinSJMoneys, rent);
        if (const auto price = amount(F::DaijiaPrice))
            if (const auto fee = times(*price, uses))
                writeAmount(F::DaijiaSJMoney, fee);
        break;
    }
    case TriggerRentOverdue:
        // No overdue rent in this mode: emptying the overdue field keeps the rent of all uses.
        break;
    case TriggerDriverOverdue:
        writeAmount(F::DaijiaSJMoney, sum({F::DaijiaMoney, F::DaijiaCqMoney}));
        break;
    }
}

void SettlementCalculation::sumJiesuan() {
    Money total;
    bool charged = false;
    for (SettlementField item : settlementChargeableItems()) {
        const auto charge = amount(item);
        // A chargeable item holding 0.00 was emptied by writeAmount, so an order whose items are
        // all zero counts as not charged.
        charged = charged || charge.has_value();
        total += charge.value_or(Money());
    }
    // Example: items 740 and 60, a discount of 20 and no relief give 780. With 500 collected so
    // far, 280 is owed.
    total -= sum({F::ZhekouMoney, F::BaotingJMMoneys});
    writeAmount(F::SumMoneys, total);
    // The amount owed follows the total as shown. Before anything is charged (an order not yet
    // returned) there is no total: the order owes its rent, driver fee and extensions so far.
    const Money due = charged ? total.roundedTo2()
                              : sum({F::ZujinMoneys, F::ZujinXZMoneys, F::DaijiaMoney, F::DaijiaXZMoney});
    writeAmount(F::SumQKMoney, due - sum({F::SumShoukMoney}));
}

void SettlementCalculation::calcBenciShishou() {
    // Example: a collection of 300 less a refund of 100 gives 200; equal amounts leave the field
    // empty.
    writeAmount(F::BenciShishou, sum({F::BenciSkMoney}, {F::BenciTuiyajin}));
}

void SettlementCalculation::calcDepositRemaining() {
    // The deposit less the deposit already refunded.
    writeAmount(F::SyYajinMoney, sum({F::YajinMoneys}, {F::YTYajinMoney}));
}

} // namespace rental
