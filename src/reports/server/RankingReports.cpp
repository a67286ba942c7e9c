#include "reports/server/RankingReports.h"
#include "documents/server/CarReportsIndex.h"
#include "documents/totals/CustomerTotals.h"
#include "documents/totals/TextTotals.h"
#include "reports/server/ProcArgs.h"

#include "db/DateTimeText.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "reports/server/ReportFigures.h"
#include "documents/totals/VisitTotals.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <span>

using namespace Qt::StringLiterals;

namespace reports::server {

using namespace figures;

namespace {

// ---- Accumulating groups ---------------------------------------------------------------------

// One group's figures. Sums are kept doubled (in ten-thousandths times the share weight 2 or 1),
// so that halves of two persons stay exact until the figure is read.
// Figure and column names are numbered once per process, so that a group's figures and a row's
// cells are kept in vectors rather than in maps keyed by text.
int numberOfText(const QString& field) {
    static std::mutex lock;
    static QHash<QString, int> numbers;
    std::lock_guard guard(lock);
    const auto it = numbers.constFind(field);
    if (it != numbers.cend())
        return *it;
    const int n = static_cast<int>(numbers.size());
    numbers.insert(field, n);
    return n;
}

struct Entry {
    std::vector<qint64> twice;                     // by field number
    std::vector<std::pair<int, QVariant>> extremes; // MIN and MAX figures, never shared

    qint64 sumOf(int n) const { return n < static_cast<int>(twice.size()) ? twice[static_cast<size_t>(n)] : 0; }
    QVariant* extremeOf(int n) {
        for (auto& [number, value] : extremes)
            if (number == n)
                return &value;
        return nullptr;
    }
    QVariant extremeOf(int n) const {
        for (const auto& [number, value] : extremes)
            if (number == n)
                return value;
        return {};
    }
};

// Names written in the code keep their text at one address for the whole run: each thread
// remembers their numbers by that address, in a small table of its own (a report of many
// thousand rows asks for a number for every cell). Other texts are looked up by their content.
int fieldNumber(const QString& field) {
    if (field.data_ptr().isMutable() || field.isNull())
        return numberOfText(field);
    struct Slot {
        const QChar* address;
        qsizetype size;
        int number;
    };
    constexpr size_t kSlots = 1024; // a power of two, well above the names of all the reports
    thread_local Slot table[kSlots] = {};
    const QChar* address = field.constData();
    const qsizetype size = field.size();
    size_t i = (reinterpret_cast<quintptr>(address) >> 3) & (kSlots - 1);
    for (size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) & (kSlots - 1)) {
        Slot& slot = table[i];
        if (slot.address == address && slot.size == size)
            return slot.number;
        if (!slot.address) {
            slot = {address, size, numberOfText(field)};
            return slot.number;
        }
    }
    return numberOfText(field);
}

// How a statement's figures are added: each one's number, kind and whether it holds a date.
struct FigureSlots {
    enum Kind : char { Sum, Min, Max };
    std::vector<int> numbers;
    std::vector<Kind> kinds;
    std::vector<char> isDate;
    size_t width = 0;    // the largest number + 1
    size_t extremes = 0; // how many are MIN or MAX
};

bool isExtreme(const Figure& f) {
    return f.aggregate != u"SUM"_s;
}

// A wall-clock reading as a local date and time, the same moment QDateTime(day, time) makes. Any
// date and time in local time asks the C library for the zone's offset, which rereads the zone's
// file: a report holds a hundred thousand readings. So each day's offset is asked once (at its
// first and last moment) and kept for a minute, and the reading is made at that fixed offset (it
// shows and compares as the local one); on a day whose offset changes (daylight saving) every
// reading is made in local time as before.
QDateTime localWallClock(const QDate& day, const QTime& time) {
    struct DayOffset {
        int seconds;
        bool steady;
    };
    thread_local QHash<qint64, DayOffset> offsets;
    thread_local QElapsedTimer age;
    if (!age.isValid() || age.elapsed() > 60000) {
        offsets.clear();
        age.start();
    }
    auto it = offsets.constFind(day.toJulianDay());
    if (it == offsets.cend()) {
        const QDateTime first(day, QTime(0, 0));
        const QDateTime last(day, QTime(23, 59, 59, 999));
        it = offsets.insert(day.toJulianDay(),
                            {first.offsetFromUtc(), first.isValid() && last.isValid()
                                                        && first.offsetFromUtc() == last.offsetFromUtc()});
    }
    if (!it->steady)
        return QDateTime(day, time);
    return QDateTime(day, time, Qt::OffsetFromUTC, it->seconds);
}

// A date and time as the reports show it: local wall-clock time. The engine's usual text
// "yyyy-MM-dd HH:mm:ss" is read directly (a report may hold a hundred thousand of them); any other
// form as the database layer reads it.
QDateTime localDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const QChar* text = s.constData();
        const auto number = [&](qsizetype at, qsizetype length) {
            int n = 0;
            for (qsizetype i = at; i < at + length; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        if (s.size() == 19 && s[4] == u'-' && s[7] == u'-' && s[10] == u' ' && s[13] == u':' && s[16] == u':') {
            const QDate day(number(0, 4), number(5, 2), number(8, 2));
            const QTime time(number(11, 2), number(14, 2), number(17, 2));
            if (day.isValid() && time.isValid()) {
                const QDateTime dt = localWallClock(day, time);
                if (dt.date() == day && dt.time() == time)
                    return dt;
            }
        }
    }
    return db::dateTimeFromDb(v);
}

bool lessThan(const QVariant& a, const QVariant& b, bool isDate) {
    if (isDate)
        return localDateTime(a) < localDateTime(b);
    return a.toString() < b.toString();
}

// A summed value in ten-thousandths, as Money reads the engine's value (none: 0). Whole numbers
// (counts, and amounts without decimals, which most sums and balances are) are taken directly.
qint64 rawOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 units = v.toLongLong();
        if (std::abs(units) < qint64(1e12))
            return units * Money::Scale;
        break;
    }
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::abs(d) < 1e12 && std::floor(d) == d)
            return static_cast<qint64>(d) * Money::Scale;
        break;
    }
    default:
        break;
    }
    return Money::fromDb(v).value_or(Money()).raw();
}

FigureSlots slotsOf(const QVector<Figure>& figures) {
    FigureSlots out;
    for (const Figure& f : figures) {
        out.numbers.push_back(fieldNumber(f.field));
        out.kinds.push_back(!isExtreme(f) ? FigureSlots::Sum
                                          : (f.aggregate == u"MIN"_s ? FigureSlots::Min : FigureSlots::Max));
        out.isDate.push_back(f.field.endsWith(u"Date"_s) ? 1 : 0);
        out.width = std::max(out.width, static_cast<size_t>(out.numbers.back()) + 1);
        out.extremes += out.kinds.back() != FigureSlots::Sum ? 1 : 0;
    }
    return out;
}

// Adds a group's figures (value i from `valueAt(i)`) to the entry, with the share weight.
template <class ValueAt>
void addValues(Entry& e, const FigureSlots& set, size_t count, const ValueAt& valueAt, int weight2) {
    if (e.twice.size() < set.width)
        e.twice.resize(set.width, 0);
    // A new group's first and last values get their places at once: a report makes tens of
    // thousands of groups, and growing each one's list value by value costs an allocation each.
    if (e.extremes.empty())
        e.extremes.reserve(set.extremes);
    for (size_t i = 0; i < count; ++i) {
        const QVariant v = valueAt(i);
        const int n = set.numbers[i];
        if (set.kinds[i] != FigureSlots::Sum) {
            if (v.isNull())
                continue;
            const bool isDate = set.isDate[i] != 0;
            QVariant* current = e.extremeOf(n);
            if (!current)
                e.extremes.emplace_back(n, v);
            else if (set.kinds[i] == FigureSlots::Min ? lessThan(v, *current, isDate)
                                                        : lessThan(*current, v, isDate))
                *current = v;
            continue;
        }
        e.twice[static_cast<size_t>(n)] += rawOf(v) * weight2;
    }
}

void addTo(Entry& e, const FigureSlots& set, const QVariantList& values, int weight2) {
    addValues(e, set, std::min(set.numbers.size(), static_cast<size_t>(values.size())),
              [&](size_t i) { return values[static_cast<qsizetype>(i)]; }, weight2);
}

// The figures of the statement's current group, from column `first` on.
void addTo(Entry& e, const FigureSlots& set, const db::Query& q, int first, int weight2) {
    addValues(e, set, set.numbers.size(), [&](size_t i) { return q.value(first + static_cast<int>(i)); }, weight2);
}

// A doubled sum halved, halves of a ten-thousandth to even.
Money halved(qint64 twice) {
    qint64 q = twice / 2;
    if (twice % 2 != 0 && q % 2 != 0)
        q += twice > 0 ? 1 : -1;
    return Money::fromRaw(q);
}

Money moneyOf(const Entry& e, int number) {
    return halved(e.sumOf(number));
}

Money moneyOf(const Entry& e, const QString& field) {
    return moneyOf(e, fieldNumber(field));
}

double countOf(const Entry& e, int number) {
    return static_cast<double>(e.sumOf(number)) / 2.0 / Money::Scale;
}

double countOf(const Entry& e, const QString& field) {
    return countOf(e, fieldNumber(field));
}

QVariant amountCell(Money m) {
    // Whole amounts (most sums) written directly: the text Money writes for them; the many zeros
    // of a large report share one text.
    static const QVariant zero = Money().toDb();
    if (m.isZero())
        return zero;
    if (m.raw() % Money::Scale == 0)
        return QString::number(m.raw() / Money::Scale);
    return m.toDb();
}

// Counts of stores, customers and introducers are whole; shares of persons may be halves.
QVariant countCell(double value, bool shares) {
    if (shares)
        return value;
    return static_cast<qint64>(std::llround(value));
}

QVariant rateCell(std::optional<double> rate) {
    if (!rate)
        return {};
    return *rate;
}

QVariant dateCell(const QVariant& v) {
    if (v.isNull())
        return {};
    // A local date and time from the driver is already what the report shows.
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().timeSpec() == Qt::LocalTime)
        return v;
    return localDateTime(v);
}

// The names the row helpers read and write, numbered once.
struct KnownFields {
    int SumDan = fieldNumber(u"SumDan"_s);
    int SumYjsDan = fieldNumber(u"SumYjsDan"_s);
    int Sumday = fieldNumber(u"Sumday"_s);
    int SumHour = fieldNumber(u"SumHour"_s);
    int SumMin = fieldNumber(u"SumMin"_s);
    int SumCarNumber = fieldNumber(u"SumCarNumber"_s);
    int SumMoneys = fieldNumber(u"SumMoneys"_s);
    int CBSumMoney = fieldNumber(u"CBSumMoney"_s);
    int MaoliMoney = fieldNumber(u"MaoliMoney"_s);
    int MaoliLv = fieldNumber(u"MaoliLv"_s);
    int MinCarDate = fieldNumber(u"MinCarDate"_s);
    int MaxCarDate = fieldNumber(u"MaxCarDate"_s);
    int SumYYDan = fieldNumber(u"SumYYDan"_s);
    int SumYYCGDan = fieldNumber(u"SumYYCGDan"_s);
    int SumQXCGDan = fieldNumber(u"SumQXCGDan"_s);
    int YdZrlv = fieldNumber(u"YdZrlv"_s);
    int Ydqxlv = fieldNumber(u"Ydqxlv"_s);
    // Amounts shown under their own names.
    std::vector<int> orderAmounts{fieldNumber(u"SumMoneys"_s),   fieldNumber(u"SumShoukMoney"_s),
                                  fieldNumber(u"SumQKMoney"_s),  fieldNumber(u"YajinMoneys"_s),
                                  fieldNumber(u"YTYajinMoney"_s), fieldNumber(u"SyYajinMoney"_s),
                                  fieldNumber(u"CBSumMoney"_s)};
    std::vector<int> reservationAmounts{fieldNumber(u"YYYajinMoneys"_s), fieldNumber(u"YYYTYajinMoney"_s),
                                        fieldNumber(u"YYSyYajinMoney"_s), fieldNumber(u"YYSumQKMoney"_s)};
};

const KnownFields& known() {
    static const KnownFields fields;
    return fields;
}

// A report's columns: its fields in order, then the measure and label it is ranked by when they
// are not shown; each field's cell position found by its number.
class RowLayout {
public:
    RowLayout(QStringList fields, const QString& orderField, const QString& labelField) : fields_(std::move(fields)) {
        QStringList all = fields_;
        for (const QString& extra : {orderField, labelField})
            if (!all.contains(extra))
                all << extra;
        for (int i = 0; i < all.size(); ++i) {
            const size_t n = static_cast<size_t>(fieldNumber(all[i]));
            if (n >= columns_.size())
                columns_.resize(n + 1, -1);
            if (columns_[n] < 0)
                columns_[n] = i;
        }
        width_ = static_cast<int>(all.size());
        orderColumn_ = column(orderField);
        labelColumn_ = column(labelField);
    }
    int column(const QString& field) const { return columnOf(fieldNumber(field)); }
    int columnOf(int number) const {
        const size_t n = static_cast<size_t>(number);
        return n < columns_.size() ? columns_[n] : -1;
    }
    const QStringList& fields() const { return fields_; }
    int width() const { return width_; }
    int orderColumn() const { return orderColumn_; }
    int labelColumn() const { return labelColumn_; }

private:
    QStringList fields_;
    std::vector<int> columns_; // by field number; -1 for fields the report does not keep
    int width_ = 0;
    int orderColumn_ = -1;
    int labelColumn_ = -1;
};

// The amount cells of one report: equal amounts share one text. A report of many thousand rows
// repeats the same prices, deposits and balances over and over; each text is made once, and the
// rows hold no copies of it.
class AmountTexts {
public:
    QVariant cell(Money m) {
        auto it = texts_.constFind(m.raw());
        if (it == texts_.cend())
            it = texts_.insert(m.raw(), amountCell(m));
        return *it;
    }

private:
    QHash<qint64, QVariant> texts_;
};

// One row of a report, its cells in the layout's order; fields the report does not keep are
// dropped (and their values are not made).
class Row {
public:
    Row(const RowLayout& layout, AmountTexts& amounts)
        : layout_(&layout), amounts_(&amounts), cells_(layout.width()) {}
    bool keeps(int number) const { return layout_->columnOf(number) >= 0; }
    void insert(const QString& field, QVariant value) { insert(fieldNumber(field), std::move(value)); }
    void insert(int number, QVariant value) {
        const int c = layout_->columnOf(number);
        if (c < 0)
            return;
        if (c == layout_->orderColumn())
            measure_ = value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
        cells_[c] = std::move(value);
    }
    void insertAmount(const QString& field, Money m) { insertAmount(fieldNumber(field), m); }
    void insertAmount(int number, Money m) {
        const int c = layout_->columnOf(number);
        if (c < 0)
            return;
        // The amount's text read as a number, without reading the text.
        if (c == layout_->orderColumn())
            measure_ = static_cast<double>(m.raw()) / Money::Scale;
        cells_[c] = amounts_->cell(m);
    }
    QVector<QVariant>& cells() { return cells_; }
    const QVector<QVariant>& cells() const { return cells_; }
    // The value of the measure the rows are ranked by; none when its cell is empty.
    const std::optional<double>& measure() const { return measure_; }

private:
    const RowLayout* layout_;
    AmountTexts* amounts_;
    QVector<QVariant> cells_;
    std::optional<double> measure_;
};

QString keyText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

// ---- Shared conditions ------------------------------------------------------------------------

struct DocumentFilter {
    int dateKind = 0;
    QDate from;
    QDate toExclusive;
    int storeId = -1;
    QString plate;
    QString carName;
    QString carType;
    QString colour;
};

// The operator's stores and the chosen store as a condition on `column`.
Sql storeScope(db::Connection& conn, int storeId, const QString& operatorId, const QString& column) {
    Sql s = OperatorStores(conn, operatorId, column);
    if (storeId > 0)
        s += Sql{u" AND %1 = ?"_s.arg(column), {storeId}};
    return s;
}

// The vehicle filters alone: plate, car name, colour and car type.
Sql carScope(const DocumentFilter& f) {
    Sql s = Contains(u"a.CarCPH"_s, f.plate);
    s += Contains(u"a.CarName"_s, f.carName);
    s += Equals(u"a.CarYanse"_s, f.colour);
    const QString type = f.carType.trimmed();
    if (!type.isEmpty())
        s += Sql{u" AND EXISTS (SELECT 1 FROM CarListInfo c JOIN SBItemValue v ON v.ItemID = 4 AND v.ValueOrder = c.CarType "
                 "WHERE c.CarCPH = a.CarCPH AND TRIM(v.SBValues) = ?)"_s,
                 {type}};
    return s;
}

// The conditions every ranking puts on its documents after the kind and the period: the operator's
// stores, the chosen store and the vehicle filters.
Sql vehicleScope(db::Connection& conn, const DocumentFilter& f, const QString& operatorId) {
    // "+ 0": a period's documents are read by date, not by walking the store index.
    Sql s = OperatorStores(conn, operatorId, u"a.DepartID + 0"_s);
    if (f.storeId > 0)
        s += Sql{u" AND a.DepartID = ?"_s, {f.storeId}};
    s += carScope(f);
    return s;
}

// The same after the period of the date kind.
Sql documentScope(db::Connection& conn, const DocumentFilter& f, const QString& operatorId) {
    Sql s = DocumentsInPeriod(f.dateKind, f.from, f.toExclusive);
    s += vehicleScope(conn, f, operatorId);
    return s;
}

// The figures but those a report does not show: they are not read.
QVector<Figure> figuresWithout(const QVector<Figure>& figures, std::initializer_list<const char16_t*> unused) {
    QVector<Figure> out;
    for (const Figure& f : figures)
        if (std::none_of(unused.begin(), unused.end(), [&](const char16_t* u) { return f.field == QStringView(u); }))
            out.push_back(f);
    return out;
}

// The order figures of the rankings of persons and introducers, which show no members' share.
QVector<Figure> personOrderFigures() {
    return figuresWithout(OrderFigures(), {u"HySumDan"});
}

Sql ordersWhere(bool withLongTerm, const Sql& scope) {
    Sql s{RentalOrders(u"a"_s, withLongTerm) + u" AND "_s + NotVoid(), {}};
    s += scope;
    return s;
}

Sql reservationsWhere(const Sql& scope) {
    Sql s{Reservations(), {}};
    s += scope;
    return s;
}

// The first and last order date: the order figures kept totals do not hold.
QVector<Figure> orderDateFigures() {
    QVector<Figure> dates;
    for (const Figure& f : OrderFigures())
        if (isExtreme(f))
            dates.push_back(f);
    return dates;
}

// The first and last order dates in [from, toExclusive) of each store on the board, which kept
// totals do not hold: each found along the store's documents by date, a few entries each.
void addFirstAndLastOrderDates(db::Connection& conn, std::map<QString, Entry>& board, const QDate& from,
                               const QDate& toExclusive) {
    QStringList stores;
    QVariantList params;
    for (const auto& [key, entry] : board) {
        if (key.isEmpty())
            continue;
        stores << u"(CAST(? AS INTEGER))"_s;
        params << key.toLongLong();
    }
    if (stores.isEmpty())
        return;
    const QVector<Figure> dates = orderDateFigures();
    const Sql orders = ordersWhere(true, DocumentsInPeriod(0, from, toExclusive));
    QStringList items{u"s.Id"_s};
    for (const Figure& f : dates) {
        // The aggregate alone in its statement: both engines then read the first entry in order.
        items << u"CAST((SELECT %1(%2) FROM CarRepInfo a WHERE a.DepartID = s.Id AND %3) AS TEXT)"_s.arg(
            f.aggregate, f.expression, orders.sql);
        params += orders.params;
    }
    db::Query q(conn, u"WITH s(Id) AS (VALUES %1) SELECT %2 FROM s"_s.arg(stores.join(u", "_s), items.join(u", "_s)));
    q.bindAll(params).exec();
    const FigureSlots set = slotsOf(dates);
    while (q.next())
        addTo(board[keyText(q.value(0))], set, q, 1, 2);
}

// ---- The rows of a ranking --------------------------------------------------------------------

// The document figures every ranking shows, from a group's entry, under the report's names.
struct OrderColumns {
    QString count, settled, unsettled, days, hours, minutes, uses;
};

void putOrderFigures(Row& row, const Entry& e, const OrderColumns& names, bool shares) {
    const KnownFields& k = known();
    const double count = countOf(e, k.SumDan);
    const double settled = countOf(e, k.SumYjsDan);
    row.insert(names.count, countCell(count, shares));
    row.insert(names.settled, countCell(settled, shares));
    row.insert(names.unsettled, countCell(count - settled, shares));
    row.insert(names.days, countCell(countOf(e, k.Sumday), shares));
    row.insert(names.hours, countCell(countOf(e, k.SumHour), shares));
    row.insert(names.minutes, countCell(countOf(e, k.SumMin), shares));
    row.insert(names.uses, countCell(countOf(e, k.SumCarNumber), shares));
    for (const int f : k.orderAmounts)
        row.insertAmount(f, moneyOf(e, f));
    if (row.keeps(k.MaoliMoney) || row.keeps(k.MaoliLv)) {
        const Money receivable = moneyOf(e, k.SumMoneys);
        const Money margin = GrossProfit(receivable, moneyOf(e, k.CBSumMoney));
        row.insertAmount(k.MaoliMoney, margin);
        row.insert(k.MaoliLv, rateCell(Percent(margin, receivable)));
    }
    // The first and last date are one value for a group of one document.
    const QVariant first = e.extremeOf(k.MinCarDate);
    const QVariant last = e.extremeOf(k.MaxCarDate);
    const QVariant firstCell = dateCell(first);
    row.insert(k.MinCarDate, firstCell);
    row.insert(k.MaxCarDate, last == first ? firstCell : dateCell(last));
}

struct ReservationColumns {
    QString count, takenUp, cancelled;
};

void putReservationCounts(Row& row, const Entry& e, const ReservationColumns& names, bool shares) {
    const KnownFields& k = known();
    const double count = countOf(e, k.SumYYDan);
    const double takenUp = countOf(e, k.SumYYCGDan);
    const double cancelled = countOf(e, k.SumQXCGDan);
    row.insert(names.count, countCell(count, shares));
    if (!names.takenUp.isEmpty())
        row.insert(names.takenUp, countCell(takenUp, shares));
    row.insert(names.cancelled, countCell(cancelled, shares));
    row.insert(k.YdZrlv, rateCell(Percent(takenUp, count)));
    row.insert(k.Ydqxlv, rateCell(Percent(cancelled, count)));
}

void putReservationAmounts(Row& row, const Entry& e) {
    for (const int f : known().reservationAmounts)
        row.insertAmount(f, moneyOf(e, f));
}

// The measures of a ranking: caption and the field it orders by.
struct Measure {
    const char16_t* caption;
    const char16_t* field;
};

QStringList captionsOf(std::span<const Measure> measures) {
    QStringList out;
    for (const Measure& m : measures)
        out << QString::fromUtf16(m.caption);
    return out;
}

QString orderFieldOf(std::span<const Measure> measures, int index) {
    if (index < 0 || index >= static_cast<int>(measures.size()))
        index = 0;
    return QString::fromUtf16(measures[static_cast<size_t>(index)].field);
}

// The rows as a table in the order of the layout's fields, ranked by its measure: largest first,
// rows without a value last, equal values by its label.
ReportTable rankedTable(const RowLayout& layout, std::vector<Row> rows) {
    // Each row's measure and label read once, then the rows ordered by them.
    struct SortKey {
        bool empty;
        double value;
        QString label;
        size_t row;
    };
    const int label = layout.labelColumn();
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<double>& measure = rows[i].measure();
        keys.push_back({!measure, measure.value_or(0.0), label >= 0 ? rows[i].cells()[label].toString() : QString(), i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.empty != b.empty)
            return b.empty;
        if (a.value != b.value)
            return a.value > b.value;
        return a.label < b.label;
    });
    ReportTable t;
    t.fields = layout.fields();
    const qsizetype shown = t.fields.size();
    t.rows.reserve(static_cast<qsizetype>(rows.size()));
    for (const SortKey& k : keys) {
        QVector<QVariant>& cells = rows[k.row].cells();
        cells.resize(shown);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

// ---- Persons ----------------------------------------------------------------------------------

struct PersonInfo {
    QString name;
    QString departName;
};

// The names and departments of the given staff codes, in one statement.
QHash<QString, PersonInfo> personsOf(db::Connection& conn, const QStringList& codes) {
    QHash<QString, PersonInfo> out;
    if (codes.isEmpty())
        return out;
    QStringList marks;
    QVariantList params;
    for (const QString& c : codes) {
        marks << u"?"_s;
        params << c;
    }
    db::Query q(conn, u"SELECT p.C_code, p.C_name, d.DepartName FROM DepartPeson p "
                      "LEFT JOIN Department d ON d.DepartID = p.DepartID WHERE p.C_code IN (%1)"_s.arg(marks.join(u", "_s)));
    q.bindAll(params).exec();
    while (q.next())
        out.insert(q.text(0).trimmed(), {q.text(1), q.text(2)});
    return out;
}

// The report indexes of a pair of slots (SQLite): by the first person, and by the second of those
// that name one.
struct SlotIndexes {
    QString first;
    QString second;
    bool any() const { return !first.isEmpty(); }
};

// The documents of a person ranking summed per pair of set in one statement, then shared out:
// one person takes a document whole, two different persons one half each. With `indexes`
// (SQLite, the document date), the documents of one person alone (the second slot empty or the
// same) are summed along the first person's index instead, and the others per pair along the
// second person's, which holds only the documents that name one.
void sharePairs(db::Connection& conn, std::map<QString, Entry>& board, const PersonSlots& pair,
                const SlotIndexes& indexes, const QVector<Figure>& figures, Sql where, const QString& onlyPerson) {
    const QString p1 = SlotExpression(pair.first);
    const QString p2 = SlotExpression(pair.second);
    const QString only = onlyPerson.trimmed();
    if (!only.isEmpty())
        where += Sql{u" AND (%1 = ? OR %2 = ?)"_s.arg(p1, p2), {only, only}};
    const FigureSlots set = slotsOf(figures);
    const auto sharePair = [&](const db::Query& q) {
        for (const auto& [person, weight2] : SharesOfPair(keyText(q.value(0)), keyText(q.value(1)))) {
            if (only.isEmpty() || person == only)
                addTo(board[person], set, q, 2, weight2);
        }
    };
    const QStringList pairKeys{TextKey(p1), TextKey(p2)};
    Sql pairs = where;
    if (!indexes.any()) {
        pairs.sql += u" AND (%1 <> '' OR %2 <> '')"_s.arg(p1, p2);
        ForEachGroupSums(conn, u"CarRepInfo a"_s, pairKeys, figures, pairs, sharePair);
        return;
    }
    Sql alone = where;
    alone.sql += u" AND %1 <> '' AND (%2 = '' OR %2 = %1)"_s.arg(p1, p2);
    ForEachGroupSumsAlongIndex(conn, u"CarRepInfo"_s, u"a"_s, indexes.first, pair.first, figures, alone,
                               [&](const db::Query& q) {
                                   const QString person = keyText(q.value(0));
                                   if (only.isEmpty() || person == only)
                                       addTo(board[person], set, q, 1, 2);
                               });
    // A second person is named (the slot not NULL) by one document in ten.
    pairs.sql += u" AND %2 <> '' AND %2 <> %1"_s.arg(p1, p2);
    ForEachGroupSumsAlongIndex(conn, u"CarRepInfo"_s, u"a"_s, indexes.second, pair.second, pairKeys, figures, pairs,
                               sharePair);
}

// Kept totals a ranking's groups are added up from over a period's whole months: the table (alias
// t), the group's key there, the rows of the ranking's kind of group (" AND t.Role = ?" with its
// value) and the weight of a row's sums (1 where they hold twice each share already, 2 where they
// hold each document whole).
struct KeptGroupTotals {
    QString from;
    QString key;
    Sql rows;
    int weight2;
};

// The order figures the kept totals of a group's orders hold (but the first and last date).
QVector<Figure> keptGroupOrderFigures() {
    return figuresWithout(KeptOrderFigures(), {u"HySumDan"});
}

// The kept rows of the orders that are not void, with the long-term ones when `withLongTerm`.
QString keptOrders(bool withLongTerm) {
    return RentalOrders(u"t"_s, withLongTerm) + u" AND "_s + KeptNotVoid();
}

// The groups' figures of a period's whole months from their kept totals `kept`: the orders that are
// not void (with the long-term ones when `withLongTerm`) and, with `withReservations`, the
// reservations, of the stores `stores` (a condition on t.DepartID).
void addKeptGroupFigures(db::Connection& conn, std::map<QString, Entry>& board, const KeptGroupTotals& kept,
                         const WholeMonths& whole, const Sql& stores, bool withLongTerm, bool withReservations) {
    Sql rows = kept.rows;
    rows += KeptMonths(whole.from, whole.toExclusive);
    rows += stores;
    const auto readInto = [&](const QVector<Figure>& figures, const QString& kinds) {
        Sql where{kinds, {}};
        where += rows;
        const FigureSlots set = slotsOf(figures);
        ForEachGroupSums(conn, kept.from, {kept.key}, figures, where,
                         [&](const db::Query& q) { addTo(board[keyText(q.value(0))], set, q, 1, kept.weight2); });
    };
    readInto(keptGroupOrderFigures(), keptOrders(withLongTerm));
    if (withReservations)
        readInto(KeptReservationFigures(), Reservations(u"t"_s));
}

// The persons' figures of a period's whole months from their kept totals (CarRepInfoPersons `t`,
// twice the shares already): the role's orders and reservations as addKeptGroupFigures reads them,
// of the one person when given.
void addKeptPersonFigures(db::Connection& conn, std::map<QString, Entry>& board, int role, const WholeMonths& whole,
                          const Sql& stores, bool withLongTerm, bool withReservations, const QString& onlyPerson) {
    Sql rows{u" AND t.Role = ?"_s, {role}};
    const QString only = onlyPerson.trimmed();
    if (!only.isEmpty())
        rows += Sql{u" AND t.Person = ?"_s, {only}};
    addKeptGroupFigures(conn, board, {u"CarRepInfoPersons t"_s, u"t.Person"_s, rows, 1}, whole, stores, withLongTerm,
                        withReservations);
}

// The introducers' kept totals (CarRepInfoTexts `t`): each document whole, by its introducer as
// written, trimmed here as the documents' introducers are.
KeptGroupTotals keptIntroducers() {
    return {u"CarRepInfoTexts t"_s, TextKey(u"TRIM(t.Text)"_s),
            {u" AND t.KeyKind = ?"_s, {static_cast<int>(documents::totals::TextIntroducer)}}, 2};
}

// The first and last order dates of each introducer on the board in a period's whole months, which
// kept totals do not hold: the kept rows (keptIntroducers() of the orders of `stores`, with the
// long-term ones when `withLongTerm`) give the month of each one's first and last order, and the
// orders of those months (`ordersIn` over CarRepInfo `a`: the conditions after WHERE of a month's
// orders, by introducer) their dates. The introducers of a period mostly share their first and last
// month: a few months' orders are read, not the period's.
void addFirstAndLastIntroducerDates(db::Connection& conn, std::map<QString, Entry>& board, const WholeMonths& whole,
                                    const Sql& stores, bool withLongTerm,
                                    const std::function<Sql(const QDate& from, const QDate& toExclusive)>& ordersIn) {
    const KeptGroupTotals kept = keptIntroducers();
    Sql where{keptOrders(withLongTerm), {}};
    where += kept.rows;
    where += KeptMonths(whole.from, whole.toExclusive);
    where += stores;
    std::set<int> months;
    {
        db::Query q(conn, u"SELECT MIN(t.CarMonth), MAX(t.CarMonth) FROM %1 WHERE %2 GROUP BY %3"_s.arg(
                              kept.from, where.sql, kept.key));
        q.bindAll(where.params).exec();
        while (q.next()) {
            months.insert(q.value(0).toInt());
            months.insert(q.value(1).toInt());
        }
    }
    const QVector<Figure> dates = orderDateFigures();
    const FigureSlots set = slotsOf(dates);
    for (const int month : months) {
        const QDate first(month / 100, month % 100, 1);
        ForEachGroupSums(conn, u"CarRepInfo a"_s, {TextKey(u"TRIM(COALESCE(a.JieshaoPenson, ''))"_s)}, dates,
                         ordersIn(first, first.addMonths(1)),
                         [&](const db::Query& q) { addTo(board[keyText(q.value(0))], set, q, 1, 2); });
    }
}

// The first and last dates of the `orders` (over CarRepInfo `a`) of each person on the board, which
// kept totals do not hold: for each name a slot of the pair holds, found along the documents that
// name it by date (the indexes by person and date), a few entries each. Names are trimmed as the
// shares trim them; a name in the second slot that is also the first finds that document again.
void addFirstAndLastPersonDates(db::Connection& conn, std::map<QString, Entry>& board, const PersonSlots& pair,
                                const Sql& orders) {
    if (board.empty())
        return;
    const QVector<Figure> dates = orderDateFigures();
    const FigureSlots set = slotsOf(dates);
    for (const QString& slot : {pair.first, pair.second}) {
        QStringList items{u"k.v"_s};
        QVariantList params;
        for (const Figure& f : dates) {
            // The aggregate alone in its statement: both engines then read the first entry in order.
            items << u"CAST((SELECT %1(%2) FROM CarRepInfo a WHERE a.%3 = k.v AND %4) AS TEXT)"_s.arg(
                f.aggregate, f.expression, slot, orders.sql);
            params += orders.params;
        }
        db::Query q(conn, u"WITH RECURSIVE %1 SELECT %2 FROM Keys k WHERE k.v IS NOT NULL"_s.arg(
                              KeysOnIndex(u"CarRepInfo"_s, slot), items.join(u", "_s)));
        q.bindAll(params).exec();
        while (q.next()) {
            const auto it = board.find(keyText(q.value(0)));
            if (it != board.end())
                addTo(it->second, set, q, 1, 2);
        }
    }
}

// Adds the expense figures of the persons on the board.
void addExpenses(db::Connection& conn, std::map<QString, Entry>& board, const QDate& from, const QDate& toExclusive) {
    if (board.empty())
        return;
    QStringList marks;
    Sql where{ExpenseDocuments(u"q"_s), {}};
    for (const auto& [person, entry] : board) {
        marks << u"?"_s;
        where.params << person;
    }
    where.sql += u" AND TRIM(q.SellMan) IN (%1)"_s.arg(marks.join(u", "_s));
    const QVector<Figure> figures = ExpenseFigures(from, toExclusive, u"q"_s);
    const FigureSlots set = slotsOf(figures);
    for (const GroupSums& g : ReadGroupSums(conn, u"qtsk q"_s, {TextKey(u"TRIM(q.SellMan)"_s)}, figures, where))
        addTo(board[keyText(g.keys[0])], set, g.values, 2);
}

void putExpenses(Row& row, const Entry& e) {
    const Money init = moneyOf(e, u"InitMoney"_s);
    const Money applied = moneyOf(e, u"YwMoney"_s);
    const Money settled = moneyOf(e, u"SkMoney"_s);
    row.insertAmount(u"InitMoney"_s, init);
    row.insertAmount(u"YwMoney"_s, applied);
    row.insertAmount(u"SkMoney"_s, settled);
    row.insertAmount(u"EndMoney"_s, init + applied - settled);
}

// ---- Measures -----------------------------------------------------------------------------------

constexpr std::array<Measure, 37> kDepartMeasures{{
    {u"租赁笔数", u"SumDan"},         {u"会员笔数", u"HySumDan"},       {u"非会员数", u"NoHySumDan"},
    {u"已结算数", u"SumYjsDan"},      {u"未结算数", u"SumWjsDan"},      {u"天数", u"Sumday"},
    {u"小时数", u"SumHour"},          {u"分钟数", u"SumMin"},           {u"次数", u"SumCarNumber"},
    {u"应收款", u"SumMoneys"},        {u"平均应收", u"AvgMoneys"},      {u"已收应收", u"SumShoukMoney"},
    {u"欠款", u"SumQKMoney"},         {u"租赁成本", u"CBSumMoney"},     {u"租赁毛利", u"MaoliMoney"},
    {u"毛利率", u"MaoliLv"},          {u"押金", u"YajinMoneys"},        {u"已退押金", u"YTYajinMoney"},
    {u"剩余押金", u"SyYajinMoney"},   {u"预约数", u"SumYYDan"},         {u"预约成功", u"SumYYCGDan"},
    {u"成功率", u"YdZrlv"},           {u"取消预约", u"SumQXCGDan"},     {u"取消率", u"Ydqxlv"},
    {u"定金", u"YYYajinMoneys"},      {u"已退定金", u"YYYTYajinMoney"}, {u"剩余定金", u"YYSyYajinMoney"},
    {u"预约欠款", u"YYSumQKMoney"},   {u"新增会员", u"NewhySum"},       {u"会员总数", u"HuiyuanSum"},
    {u"兑换数量", u"DhNumber"},       {u"充值提现", u"CZMoneys"},       {u"余额抵扣", u"DKMoneys"},
    {u"代金券额", u"DJQMoney"},       {u"收款金额", u"SkMoneys"},       {u"付款金额", u"FKMoneys"},
    {u"收付差额", u"CYMoneys"},
}};

constexpr std::array<Measure, 27> kCustomMeasures{{
    {u"应收款", u"SumMoneys"},       {u"已收款", u"SumShoukMoney"},    {u"欠款", u"SumQKMoney"},
    {u"押金", u"YajinMoneys"},       {u"已退押金", u"YTYajinMoney"},   {u"剩余押金", u"SyYajinMoney"},
    {u"笔数", u"SumDan"},            {u"已结笔数", u"SumYjsDan"},      {u"未结笔数", u"SumWjsDan"},
    {u"天数", u"Sumday"},            {u"预约笔数", u"SumYYDan"},       {u"预约取消数", u"SumQXCGDan"},
    {u"定金", u"YYYajinMoneys"},     {u"已退定金", u"YYYTYajinMoney"}, {u"剩余定金", u"YYSyYajinMoney"},
    {u"预约欠款", u"YYSumQKMoney"},  {u"上期余额", u"BegMoneys"},      {u"充值提现", u"CZMoneys"},
    {u"余额抵扣", u"DKMoneys"},      {u"当期余额", u"EndMoneys"},      {u"当前余额", u"DanMoneys"},
    {u"上期积分", u"BegJifen"},      {u"获得积分", u"CZJifen"},        {u"兑换数量", u"DhNumber"},
    {u"兑换积分", u"DHJifen"},       {u"当期积分", u"EndJifen"},       {u"当前积分", u"DanJifen"},
}};

constexpr std::array<Measure, 25> kYewuyuanMeasures{{
    {u"应收款", u"SumMoneys"},           {u"已收款", u"SumShoukMoney"},    {u"欠款", u"SumQKMoney"},
    {u"押金", u"YajinMoneys"},           {u"已退押金", u"YTYajinMoney"},   {u"剩余押金", u"SyYajinMoney"},
    {u"笔数", u"NewSumDan"},             {u"已结笔数", u"NewSumYjsDan"},   {u"未结笔数", u"NewSumWjsDan"},
    {u"天数", u"NewSumday"},             {u"小时数", u"NewSumHour"},       {u"分钟数", u"NewSumMin"},
    {u"次数", u"NewSumrNum"},            {u"租赁成本", u"CBSumMoney"},     {u"毛利", u"MaoliMoney"},
    {u"毛利率", u"MaoliLv"},             {u"预约笔数", u"NewSumYYDan"},    {u"预约成功数", u"NewSumYYCGDan"},
    {u"预约取消数", u"NewSumQXCGDan"},   {u"预约成功率", u"YdZrlv"},       {u"预约取消率", u"Ydqxlv"},
    {u"上期费用余额", u"InitMoney"},     {u"申请金额", u"YwMoney"},        {u"报销金额", u"SkMoney"},
    {u"当前余额", u"EndMoney"},
}};

constexpr std::array<Measure, 20> kJiashiyuanMeasures{{
    {u"应收款", u"SumMoneys"},       {u"已收款", u"SumShoukMoney"},  {u"欠款", u"SumQKMoney"},
    {u"押金", u"YajinMoneys"},       {u"已退押金", u"YTYajinMoney"}, {u"剩余押金", u"SyYajinMoney"},
    {u"笔数", u"NewSumDan"},         {u"已结笔数", u"NewSumYjsDan"}, {u"未结笔数", u"NewSumWjsDan"},
    {u"天数", u"NewSumday"},         {u"小时数", u"NewSumHour"},     {u"分钟数", u"NewSumMin"},
    {u"次数", u"NewSumrNum"},        {u"租赁成本", u"CBSumMoney"},   {u"毛利", u"MaoliMoney"},
    {u"毛利率", u"MaoliLv"},         {u"上期费用余额", u"InitMoney"}, {u"申请金额", u"YwMoney"},
    {u"报销金额", u"SkMoney"},       {u"当前余额", u"EndMoney"},
}};

constexpr std::array<Measure, 25> kJieshaoMeasures{{
    {u"应收款", u"SumMoneys"},         {u"已收款", u"SumShoukMoney"},   {u"欠款", u"SumQKMoney"},
    {u"押金", u"YajinMoneys"},         {u"已退押金", u"YTYajinMoney"},  {u"剩余押金", u"SyYajinMoney"},
    {u"笔数", u"NewSumDan"},           {u"已结笔数", u"SumYjsDan"},     {u"未结笔数", u"SumWjsDan"},
    {u"天数", u"NewSumday"},           {u"小时数", u"NewSumHour"},      {u"分钟数", u"NewSumMin"},
    {u"次数", u"NewSumrNum"},          {u"租赁成本", u"CBSumMoney"},    {u"毛利", u"MaoliMoney"},
    {u"毛利率", u"MaoliLv"},           {u"预约笔数", u"SumYYDan"},      {u"预约成功数", u"SumYYCGDan"},
    {u"预约取消数", u"SumQXCGDan"},    {u"预约成功率", u"YdZrlv"},      {u"预约取消率", u"Ydqxlv"},
    {u"定金", u"YYYajinMoneys"},       {u"已退定金", u"YYYTYajinMoney"}, {u"剩余定金", u"YYSyYajinMoney"},
    {u"预约欠款", u"YYSumQKMoney"},
}};

QStringList fieldsOf(const char* list) {
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

QStringList DepartIDSumMeasures() {
    return captionsOf(kDepartMeasures);
}
QStringList CustomSumMeasures() {
    return captionsOf(kCustomMeasures);
}
QStringList YewuyuanSumMeasures() {
    return captionsOf(kYewuyuanMeasures);
}
QStringList JiashiyuanSumMeasures() {
    return captionsOf(kJiashiyuanMeasures);
}
QStringList JieshaoSumMeasures() {
    return captionsOf(kJieshaoMeasures);
}

ReportTable P_RepSearch_DepartIDSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                    int storeId, const QString& plate, int sortIndex, const QString& operatorId) {
    DocumentFilter filter{dateKind, from, toExclusive, storeId, plate, {}, {}, {}};
    const Sql vehicles = vehicleScope(conn, filter, operatorId);
    std::map<QString, Entry> board;
    auto readInto = [&](const QString& table, const QString& key, const QVector<Figure>& figures, const Sql& where) {
        const FigureSlots set = slotsOf(figures);
        for (const GroupSums& g : ReadGroupSums(conn, table, {key}, figures, where))
            addTo(board[keyText(g.keys[0])], set, g.values, 2);
    };
    // Money, balances and members of the stores: by their own dates and stores.
    auto storesOf = [&](const QString& column) { return storeScope(conn, storeId, operatorId, column); };
    const Sql plateTest = Contains(u"d.CarCPH"_s, plate);
    // SQLite groups by sorting the rows with every column it sums: a year's orders and ledger rows
    // are grouped month by month, whose rows sort quickly, and the months' sums added here.
    const std::vector<std::pair<QDate, QDate>> periods =
        conn.isSqlite() ? MonthsOf(from, toExclusive) : std::vector{std::pair{from, toExclusive}};
    // The documents of the period's whole months by their date, without a plate, are added up from
    // their kept totals; the rest of the period from the documents.
    const WholeMonths whole =
        dateKind == 0 && plateTest.sql.isEmpty() ? WholeMonthsOf(from, toExclusive) : WholeMonths{};
    if (whole.any()) {
        Sql kept = KeptMonths(whole.from, whole.toExclusive);
        kept += storesOf(u"t.DepartID"_s);
        Sql orders{RentalOrders(u"t"_s) + u" AND "_s + KeptNotVoid(u"t"_s), {}};
        orders += kept;
        Sql reservations{Reservations(u"t"_s), {}};
        reservations += kept;
        readInto(u"CarRepInfoMonth t"_s, u"t.DepartID"_s, KeptOrderFigures(), orders);
        readInto(u"CarRepInfoMonth t"_s, u"t.DepartID"_s, KeptReservationFigures(), reservations);
        addFirstAndLastOrderDates(conn, board, whole.from, whole.toExclusive);
    }
    for (const auto& [begin, end] : whole.any() ? whole.rest : periods) {
        Sql scope = DocumentsInPeriod(dateKind, begin, end);
        scope += vehicles;
        readInto(u"CarRepInfo a"_s, u"a.DepartID + 0"_s, OrderFigures(), ordersWhere(true, scope));
        readInto(u"CarRepInfo a"_s, u"a.DepartID + 0"_s, ReservationFigures(), reservationsWhere(scope));
    }
    if (plateTest.sql.isEmpty()) {
        // The money adds up amounts by store, kind and direction over whole days: the ledger's day
        // totals hold it, a few thousand rows for a year instead of every ledger row.
        Sql ledger{LedgerCounted(u"f"_s), {}};
        ledger += InPeriod(LedgerDate(u"f"_s), from, toExclusive);
        ledger += storesOf(u"f.DepartID"_s);
        readInto(u"FinSyInfoDay f"_s, u"f.DepartID"_s, LedgerFigures(u"f"_s), ledger);
    } else {
        // A plate narrows the money to the rows of its cars' documents.
        for (const auto& [begin, end] : periods) {
            Sql ledger{LedgerCounted(u"f"_s), {}};
            ledger += InPeriod(LedgerDate(u"f"_s), begin, end);
            ledger += storesOf(u"f.DepartID + 0"_s);
            ledger += Sql{u" AND EXISTS (SELECT 1 FROM CarRepInfo d WHERE d.FixNum = f.FixNum AND "_s
                              + DocumentLedger(u"f"_s) + plateTest.sql + u")"_s,
                          plateTest.params};
            readInto(u"FinSyInfo f"_s, u"f.DepartID + 0"_s, LedgerFigures(u"f"_s), ledger);
        }
    }
    // Balances and members belong to no car: a plate leaves them out.
    if (plateTest.sql.isEmpty()) {
        Sql moves{u"1 = 1"_s, {}};
        moves += InPeriod(CustomerLedgerDate(u"x"_s), from, toExclusive);
        moves += storesOf(u"x.DepartID"_s);
        readInto(u"CustomInfo_Xf x"_s, u"x.DepartID"_s, CustomerLedgerFigures(u"x"_s), moves);
        Sql members{u"1 = 1"_s, {}};
        members += storesOf(u"m.DepartID"_s);
        readInto(u"CustomInfo m"_s, u"m.DepartID"_s, MemberFigures(from, toExclusive, u"m"_s), members);
    }

    QHash<QString, QString> names;
    {
        db::Query q(conn, u"SELECT DepartID, DepartName FROM Department"_s);
        q.exec();
        while (q.next())
            names.insert(q.text(0), q.text(1));
    }
    const QStringList fields = fieldsOf(
        "mc DepartID DepartName SumDan HySumDan NoHySumDan SumYjsDan SumWjsDan Sumday SumHour SumMin SumCarNumber "
        "SumMoneys AvgMoneys SumShoukMoney SumQKMoney CBSumMoney MaoliMoney MaoliLv YajinMoneys YTYajinMoney "
        "SyYajinMoney SumYYDan SumYYCGDan YdZrlv SumQXCGDan Ydqxlv YYYajinMoneys YYYTYajinMoney YYSyYajinMoney "
        "YYSumQKMoney NewhySum HuiyuanSum DhNumber CZMoneys DKMoneys DJQMoney SkMoneys FKMoneys CYMoneys MinCarDate "
        "MaxCarDate");
    const RowLayout layout(fields, orderFieldOf(kDepartMeasures, sortIndex), u"DepartName"_s);
    AmountTexts amounts;
    std::vector<Row> rows;
    rows.reserve(board.size());
    for (const auto& [key, e] : board) {
        if (key.isEmpty())
            continue;
        Row row(layout, amounts);
        row.insert(u"DepartID"_s, key.toLongLong());
        row.insert(u"DepartName"_s, names.value(key));
        putOrderFigures(row, e, {u"SumDan"_s, u"SumYjsDan"_s, u"SumWjsDan"_s, u"Sumday"_s, u"SumHour"_s, u"SumMin"_s,
                                 u"SumCarNumber"_s},
                        false);
        const qint64 count = std::llround(countOf(e, u"SumDan"_s));
        const qint64 members = std::llround(countOf(e, u"HySumDan"_s));
        row.insert(u"HySumDan"_s, members);
        row.insert(u"NoHySumDan"_s, count - members);
        const auto average = Average(moneyOf(e, u"SumMoneys"_s), count);
        if (average)
            row.insertAmount(u"AvgMoneys"_s, *average);
        putReservationCounts(row, e, {u"SumYYDan"_s, u"SumYYCGDan"_s, u"SumQXCGDan"_s}, false);
        putReservationAmounts(row, e);
        row.insert(u"NewhySum"_s, countCell(countOf(e, u"NewhySum"_s), false));
        row.insert(u"HuiyuanSum"_s, countCell(countOf(e, u"HuiyuanSum"_s), false));
        row.insert(u"DhNumber"_s, countCell(countOf(e, u"DhNumber"_s), false));
        for (const QString& f : {u"CZMoneys"_s, u"DKMoneys"_s, u"DJQMoney"_s, u"SkMoneys"_s, u"FKMoneys"_s})
            row.insertAmount(f, moneyOf(e, f));
        row.insertAmount(u"CYMoneys"_s, moneyOf(e, u"SkMoneys"_s) - moneyOf(e, u"FKMoneys"_s));
        rows.push_back(std::move(row));
    }
    return rankedTable(layout, std::move(rows));
}

ReportTable P_RepSearch_CustomSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                  int storeId, const QString& plate, const QString& customerType,
                                  const QString& customerCode, const QString& customerName, const QString& phone,
                                  int nonMember, int sortIndex, const QString& operatorId) {
    // The customer filters over the documents `a` or, but for a part of a code, name or phone, over
    // the customers' kept totals.
    const auto customerFilters = [&](const QString& a) {
        Sql s = Equals(a + u".UserType"_s, customerType);
        if (nonMember != -1)
            s.sql += u" AND "_s + MemberDocument(a);
        return s;
    };
    Sql searched = Contains(u"a.CustomCode"_s, customerCode);
    searched += Contains(u"a.UserName"_s, customerName);
    searched += Leading(u"a.MobilePhone"_s, phone);
    const auto scopeOf = [&](const QDate& begin, const QDate& end) {
        Sql scope = documentScope(conn, DocumentFilter{dateKind, begin, end, storeId, plate, {}, {}, {}}, operatorId);
        scope += customerFilters(u"a"_s);
        scope += searched;
        return scope;
    };
    // The documents dated in the period's whole months are added up from the customers' kept totals
    // when the report takes no plate and no part of a code, name or phone; the rest of the period,
    // and every other search, from the documents.
    const WholeMonths whole = dateKind == 0 && searched.sql.isEmpty() && Contains(u"a.CarCPH"_s, plate).sql.isEmpty()
                                ? WholeMonthsOf(from, toExclusive)
                                : WholeMonths{};

    // A member by his code; anybody else by the name and phone on the document. The documents are
    // grouped by their code as written and read from the covering report index; the code is trimmed
    // here, so codes written with spaces join their member's group. Groups without a code are
    // dropped there, and only when there are any are those documents read again from their rows,
    // grouped by name and phone.
    const Figure docType{u"UserTypeText"_s, u"a.UserType"_s, u"MAX"_s};
    // The report shows neither the members' share nor the cost: they are not read.
    QVector<Figure> orderFigures = figuresWithout(OrderFigures(), {u"HySumDan", u"CBSumMoney"});
    orderFigures.push_back(docType);
    QVector<Figure> reservationFigures = ReservationFigures();
    reservationFigures.push_back(docType);

    struct Member {
        QString name, phone, type;
        Money balance, points;
    };
    struct Customer {
        QString code, name, phone; // as on the documents
        Entry sums;
        Member record;
    };
    // Members by code: many thousand, kept one after another and found through a hash of their
    // places (a hash holding the wide entries themselves is walked through on every lookup). Others
    // by name and phone, in that order, so that those equal in the ranking keep it.
    std::vector<Customer> members;
    QHash<QString, size_t> memberAt; // place + 1
    const auto findMember = [&](const QString& code) -> Customer* {
        const auto it = memberAt.constFind(code);
        return it == memberAt.cend() ? nullptr : &members[*it - 1];
    };
    std::map<QString, Customer> others;
    const auto addToMember = [&](const QString& code, const FigureSlots& set, const db::Query& q, int first) {
        size_t& place = memberAt[code];
        if (place == 0) {
            members.push_back(Customer{code, {}, {}, {}, {}});
            place = members.size();
        }
        addTo(members[place - 1].sums, set, q, first, 2);
    };
    const auto addToOther = [&](const QString& name, const QString& phone, const FigureSlots& set,
                                const db::Query& q, int first) {
        auto [it, added] = others.try_emplace(name + u'\n' + phone);
        if (added) {
            it->second.name = name;
            it->second.phone = phone;
        }
        addTo(it->second.sums, set, q, first, 2);
    };
    // The names of the documents without a code are read from their rows once the report index
    // has passed them: SQLite is told so (it would otherwise read every row of the period from the
    // smaller document-list index).
    const QString othersFrom = conn.isSqlite() && dateKind == 0 ? u"CarRepInfo a INDEXED BY ix_CarRepInfo_Reports"_s
                                                                : u"CarRepInfo a"_s;
    // SQLite sums each code's orders of the period along the customers' report index instead of
    // sorting them all by code (their reservations, a quarter as many, sort faster than the index,
    // which holds every kind, gives them).
    auto readInto = [&](const QVector<Figure>& figures, const Sql& where, bool alongCodes) {
        const FigureSlots set = slotsOf(figures);
        bool anyWithoutCode = false;
        const auto take = [&](const db::Query& q) {
            const QString code = keyText(q.value(0));
            if (code.isEmpty()) {
                anyWithoutCode = true;
                return;
            }
            addToMember(code, set, q, 1);
        };
        if (alongCodes) {
            ForEachGroupSumsAlongIndex(conn, u"CarRepInfo"_s, u"a"_s, kCustomerReportsIndex, u"CustomCode"_s, figures,
                                       where, take);
            // Documents whose code is NULL, which no code on the index finds, are at its start.
            anyWithoutCode = anyWithoutCode
                          || !conn.scalar(u"SELECT 1 FROM CarRepInfo a INDEXED BY %1 WHERE a.CustomCode IS NULL AND %2 "
                                          "LIMIT 1"_s.arg(kCustomerReportsIndex, where.sql),
                                          where.params)
                                  .isNull();
        } else {
            ForEachGroupSums(conn, u"CarRepInfo a"_s, {TextKey(u"a.CustomCode"_s)}, figures, where, take);
        }
        if (!anyWithoutCode)
            return;
        Sql withoutCode = where;
        withoutCode.sql += u" AND NOT ("_s + MemberDocument() + u")"_s;
        ForEachGroupSums(conn, othersFrom,
                         {TextKey(u"TRIM(COALESCE(a.UserName, ''))"_s), TextKey(u"TRIM(COALESCE(a.MobilePhone, ''))"_s)},
                         figures, withoutCode, [&](const db::Query& q) {
                             addToOther(keyText(q.value(0)), keyText(q.value(1)), set, q, 2);
                         });
    };
    // A whole year of every store is added up from the years' kept totals, one row per customer,
    // for an operator who sees every store and no chosen store.
    const bool everyStore = storeId <= 0 && OperatorStoreIds(conn, operatorId).isEmpty();
    // The kept rows of a member hold his code as written, those of anybody else no code: a code of
    // blanks only is nobody's, as on the documents.
    const auto readKept = [&](QVector<Figure> figures, int kind, const QDate& begin, const QDate& end) {
        figures.push_back({u"UserTypeText"_s, u"c.UserType"_s, u"MAX"_s});
        Sql where{u"c.Kind = %1 AND c.CarYear = ?"_s.arg(kind), {begin.year()}};
        const bool wholeYear = everyStore && begin == QDate(begin.year(), 1, 1) && end == begin.addYears(1);
        if (wholeYear) {
            where.sql += u" AND c.Docs <> 0"_s;
        } else {
            where += KeptMonths(begin, end, u"c"_s);
            where += storeScope(conn, storeId, operatorId, u"c.DepartID"_s);
        }
        where += customerFilters(u"c"_s);
        const FigureSlots set = slotsOf(figures);
        // A year holds one row per customer but for the rare one with documents of several customer
        // types: its rows are read as they are and added up here.
        const auto read = wholeYear ? &ForEachRowFigures : &ForEachGroupSums;
        read(conn, wholeYear ? u"CarRepInfoCustomYear c"_s : u"CarRepInfoCustomMonth c"_s,
             {TextKey(u"c.CustomCode"_s), TextKey(u"c.UserName"_s), TextKey(u"c.MobilePhone"_s)}, figures, where,
             [&](const db::Query& q) {
                 const QString written = q.value(0).toString();
                 if (written.isEmpty()) {
                     addToOther(keyText(q.value(1)), keyText(q.value(2)), set, q, 3);
                     return;
                 }
                 const QString code = written.trimmed();
                 if (!code.isEmpty())
                     addToMember(code, set, q, 3);
             });
    };
    // A year's kept rows of a kind come customer by customer: each year is added up on its own.
    for (QDate begin = whole.from; whole.any() && begin < whole.toExclusive;) {
        const QDate end = std::min(QDate(begin.year() + 1, 1, 1), whole.toExclusive);
        readKept(KeptCustomerOrderFigures(u"c"_s), documents::totals::CustomerOrders, begin, end);
        readKept(KeptCustomerReservationFigures(u"c"_s), documents::totals::CustomerReservations, begin, end);
        begin = end;
    }
    for (const auto& [begin, end] : whole.any() ? whole.rest : std::vector{std::pair{from, toExclusive}}) {
        const Sql scope = scopeOf(begin, end);
        readInto(orderFigures, ordersWhere(true, scope), conn.isSqlite() && dateKind == 0);
        readInto(reservationFigures, reservationsWhere(scope), false);
    }

    // The members' records and their ledger up to the period's end, each read in one statement and
    // kept for the members on the board: balances and points before and in the period.
    {
        db::Query q(conn, u"SELECT c.CustomCode, c.CustomName, c.CustomTel, t.TypeName, c.DanMoneys, c.DanJifen "
                          "FROM CustomInfo c LEFT JOIN CustomInfo_Type t ON t.CustomType = c.CustomType "
                          "AND t.TypeFlag = 0"_s);
        q.exec();
        while (q.next()) {
            if (Customer* c = findMember(q.text(0).trimmed()))
                c->record = {q.text(1), q.text(2), q.text(3), Money::fromRaw(rawOf(q.value(4))),
                             Money::fromRaw(rawOf(q.value(5)))};
        }
    }
    {
        const QString date = CustomerLedgerDate(u"x"_s);
        const QVariant fromValue = QDateTime(from, QTime(0, 0));
        QVector<Figure> moves;
        for (const Figure& f : CustomerLedgerFigures(u"x"_s))
            moves.push_back({f.field, u"CASE WHEN %1 >= ? THEN %2 ELSE 0 END"_s.arg(date, f.expression), f.aggregate,
                             QVariantList{QVariant(fromValue)} + f.params});
        moves.push_back({u"BegMoneys"_s, u"CASE WHEN %1 < ? THEN COALESCE(x.CzMoneys, 0) ELSE 0 END"_s.arg(date),
                         u"SUM"_s, {fromValue}});
        moves.push_back({u"BegJifen"_s, u"CASE WHEN %1 < ? THEN COALESCE(x.Jifen, 0) ELSE 0 END"_s.arg(date),
                         u"SUM"_s, {fromValue}});
        const Sql upToEnd{date + u" < ?"_s, {QDateTime(toExclusive, QTime(0, 0))}};
        const FigureSlots set = slotsOf(moves);
        ForEachGroupSums(conn, u"CustomInfo_Xf x JOIN CustomInfo c ON c.CustomID = x.CustomID"_s, {TextKey(u"c.CustomCode"_s)},
                         moves, upToEnd, [&](const db::Query& q) {
                             if (Customer* c = findMember(keyText(q.value(0))))
                                 addTo(c->sums, set, q, 1, 2);
                         });
    }

    const QStringList fields = fieldsOf(
        "mc UserType CustomCode UserName MobilePhone SumDan SumYjsDan SumWjsDan Sumday SumHour SumMin SumCarNumber "
        "SumMoneys SumShoukMoney SumQKMoney YajinMoneys YTYajinMoney SyYajinMoney SumYYDan SumQXCGDan YYYajinMoneys "
        "YYYTYajinMoney YYSyYajinMoney YYSumQKMoney BegMoneys CZMoneys DKMoneys EndMoneys DanMoneys BegJifen CZJifen "
        "DhNumber DHJifen EndJifen DanJifen MinCarDate MaxCarDate");
    const RowLayout layout(fields, orderFieldOf(kCustomMeasures, sortIndex), u"CustomCode"_s);
    AmountTexts amounts;
    // Every row's cells are made first, one after another, and filled afterwards: tens of
    // thousands of rows of this width, made between the small values of the cells, each cost the
    // allocator a sweep of the values freed before it.
    const size_t count = members.size() + others.size();
    std::vector<Row> rows;
    rows.reserve(count);
    for (size_t i = 0; i < count; ++i)
        rows.emplace_back(layout, amounts);
    auto next = rows.begin();
    const auto addRow = [&](const Customer& c, bool member) {
        const Entry& e = c.sums;
        Row& row = *next++;
        const Member& record = c.record;
        row.insert(u"CustomCode"_s, c.code);
        row.insert(u"UserName"_s, member && !record.name.isEmpty() ? record.name : c.name);
        row.insert(u"MobilePhone"_s, member && !record.phone.isEmpty() ? record.phone : c.phone);
        const QString docType = e.extremeOf(fieldNumber(u"UserTypeText"_s)).toString();
        row.insert(u"UserType"_s, member && !record.type.isEmpty() ? record.type : docType);
        putOrderFigures(row, e, {u"SumDan"_s, u"SumYjsDan"_s, u"SumWjsDan"_s, u"Sumday"_s, u"SumHour"_s, u"SumMin"_s,
                                 u"SumCarNumber"_s},
                        false);
        putReservationCounts(row, e, {u"SumYYDan"_s, QString(), u"SumQXCGDan"_s}, false);
        putReservationAmounts(row, e);
        if (member) {
            const Money beginning = moneyOf(e, u"BegMoneys"_s);
            const Money beginningPoints = moneyOf(e, u"BegJifen"_s);
            row.insertAmount(u"BegMoneys"_s, beginning);
            row.insertAmount(u"CZMoneys"_s, moneyOf(e, u"CZMoneys"_s));
            row.insertAmount(u"DKMoneys"_s, moneyOf(e, u"DKMoneys"_s));
            row.insertAmount(u"EndMoneys"_s, beginning + moneyOf(e, u"XFMoneys"_s));
            row.insertAmount(u"DanMoneys"_s, record.balance);
            row.insertAmount(u"BegJifen"_s, beginningPoints);
            row.insertAmount(u"CZJifen"_s, moneyOf(e, u"CZJifen"_s));
            row.insert(u"DhNumber"_s, countCell(countOf(e, u"DhNumber"_s), false));
            row.insertAmount(u"DHJifen"_s, moneyOf(e, u"DHJifen"_s));
            row.insertAmount(u"EndJifen"_s, beginningPoints + moneyOf(e, u"XFJifen"_s));
            row.insertAmount(u"DanJifen"_s, record.points);
        }
    };
    for (const Customer& c : members)
        addRow(c, true);
    for (const auto& [key, c] : others)
        addRow(c, false);
    return rankedTable(layout, std::move(rows));
}

namespace {

// 业绩统计 and 代驾统计: the persons of the set with their shares of the documents (and, for
// salesmen, of the reservations), their expense figures, ranked.
ReportTable personRanking(db::Connection& conn, documents::totals::VisitRole role, const PersonSlots& pair,
                          const SlotIndexes& slotIndexes, bool withReservations, const QString& nameField, std::span<const Measure> measures,
                          int dateKind, const QDate& from, const QDate& toExclusive, int storeId,
                          const QString& personCode, const QString& plate, const QString& carName,
                          const QString& carType, const QString& colour, int longTerm, int sortIndex,
                          const QString& operatorId) {
    DocumentFilter filter{dateKind, from, toExclusive, storeId, plate, carName, carType, colour};
    const Sql vehicles = vehicleScope(conn, filter, operatorId);
    const bool withLongTerm = longTerm == -1;
    std::map<QString, Entry> board;
    // The documents of the period's whole months by their date, without a vehicle filter, are added
    // up from the persons' kept totals; the rest of the period from the documents.
    const WholeMonths whole =
        dateKind == 0 && carScope(filter).sql.isEmpty() ? WholeMonthsOf(from, toExclusive) : WholeMonths{};
    if (whole.any()) {
        addKeptPersonFigures(conn, board, role, whole, storeScope(conn, storeId, operatorId, u"t.DepartID"_s),
                             withLongTerm, withReservations, personCode);
        Sql period = DocumentsInPeriod(0, whole.from, whole.toExclusive);
        period += vehicles;
        addFirstAndLastPersonDates(conn, board, pair, ordersWhere(withLongTerm, period));
    }
    const SlotIndexes alongIndex = conn.isSqlite() && dateKind == 0 ? slotIndexes : SlotIndexes{};
    for (const auto& [begin, end] : whole.any() ? whole.rest : std::vector{std::pair{from, toExclusive}}) {
        Sql scope = DocumentsInPeriod(dateKind, begin, end);
        scope += vehicles;
        sharePairs(conn, board, pair, alongIndex, personOrderFigures(), ordersWhere(withLongTerm, scope), personCode);
        if (withReservations)
            sharePairs(conn, board, pair, alongIndex, ReservationFigures(), reservationsWhere(scope), personCode);
    }
    addExpenses(conn, board, from, toExclusive);

    QStringList codes;
    for (const auto& [person, e] : board)
        codes << person;
    const QHash<QString, PersonInfo> persons = personsOf(conn, codes);
    QString list = u"mc DepartName "_s + nameField
                 + u" C_code NewSumDan NewSumYjsDan NewSumWjsDan NewSumday NewSumHour NewSumMin NewSumrNum SumMoneys "
                   "SumShoukMoney SumQKMoney YajinMoneys YTYajinMoney SyYajinMoney CBSumMoney MaoliMoney MaoliLv "_s;
    if (withReservations)
        list += u"NewSumYYDan NewSumYYCGDan NewSumQXCGDan YdZrlv Ydqxlv "_s;
    list += u"InitMoney YwMoney SkMoney EndMoney MinCarDate MaxCarDate"_s;
    const RowLayout layout(list.split(u' ', Qt::SkipEmptyParts), orderFieldOf(measures, sortIndex), nameField);
    AmountTexts amounts;
    std::vector<Row> rows;
    rows.reserve(board.size());
    for (const auto& [person, e] : board) {
        Row row(layout, amounts);
        const PersonInfo info = persons.value(person);
        row.insert(u"C_code"_s, person);
        row.insert(u"DepartName"_s, info.departName);
        row.insert(nameField, info.name.isEmpty() ? person : info.name);
        putOrderFigures(row, e, {u"NewSumDan"_s, u"NewSumYjsDan"_s, u"NewSumWjsDan"_s, u"NewSumday"_s, u"NewSumHour"_s,
                                 u"NewSumMin"_s, u"NewSumrNum"_s},
                        true);
        if (withReservations) {
            putReservationCounts(row, e, {u"NewSumYYDan"_s, u"NewSumYYCGDan"_s, u"NewSumQXCGDan"_s}, true);
        }
        putExpenses(row, e);
        rows.push_back(std::move(row));
    }
    return rankedTable(layout, std::move(rows));
}

} // namespace

ReportTable P_RepSearch_YewunanSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                   int storeId, const QString& salesmanCode, const QString& plate,
                                   const QString& carName, const QString& carType, const QString& colour,
                                   int longTerm, int sortIndex, const QString& operatorId) {
    return personRanking(conn, documents::totals::VisitSalesman, SalesmanSlots(), {kSalesmanReportsIndex, kSecondSalesmanReportsIndex}, true,
                         u"YewuManName"_s, kYewuyuanMeasures, dateKind, from, toExclusive, storeId, salesmanCode, plate,
                         carName, carType, colour, longTerm, sortIndex, operatorId);
}

ReportTable P_RepSearch_JiashiyuanSum(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                      int storeId, const QString& driverCode, const QString& plate,
                                      const QString& carName, const QString& carType, const QString& colour,
                                      int longTerm, int sortIndex, const QString& operatorId) {
    return personRanking(conn, documents::totals::VisitDriver, DriverSlots(), {}, false, u"DaijiaManName"_s, kJiashiyuanMeasures, dateKind, from,
                         toExclusive, storeId, driverCode, plate, carName, carType, colour, longTerm, sortIndex,
                         operatorId);
}

ReportTable P_RepSearch_Jieshao(db::Connection& conn, int dateKind, const QDate& from, const QDate& toExclusive,
                                int storeId, const QString& introducer, const QString& plate, const QString& carName,
                                const QString& carType, const QString& colour, int longTerm, int sortIndex,
                                const QString& operatorId) {
    DocumentFilter filter{dateKind, from, toExclusive, storeId, plate, carName, carType, colour};
    const bool withLongTerm = longTerm == -1;
    const QString key = u"TRIM(COALESCE(a.JieshaoPenson, ''))"_s;
    const Sql introducerTest = Contains(u"a.JieshaoPenson"_s, introducer);
    // The documents of the period `begin` to `end` by the date kind, of the operator's stores and
    // the report's filters, that name an introducer.
    const auto scopeOf = [&](int kind, const QDate& begin, const QDate& end) {
        Sql scope = DocumentsInPeriod(kind, begin, end);
        scope += vehicleScope(conn, filter, operatorId);
        scope.sql += u" AND %1 <> ''"_s.arg(key);
        scope += introducerTest;
        return scope;
    };
    std::map<QString, Entry> board;
    // The documents of the period's whole months by their date, without a vehicle filter or a part
    // of an introducer's name, are added up from the introducers' kept totals; the rest of the period
    // from the documents.
    const WholeMonths whole = dateKind == 0 && carScope(filter).sql.isEmpty() && introducerTest.sql.isEmpty()
                                ? WholeMonthsOf(from, toExclusive)
                                : WholeMonths{};
    if (whole.any()) {
        const Sql stores = storeScope(conn, storeId, operatorId, u"t.DepartID"_s);
        addKeptGroupFigures(conn, board, keptIntroducers(), whole, stores, withLongTerm, true);
        addFirstAndLastIntroducerDates(conn, board, whole, stores, withLongTerm,
                                       [&](const QDate& begin, const QDate& end) {
                                           return ordersWhere(withLongTerm, scopeOf(0, begin, end));
                                       });
    }
    const QVector<Figure> orderFigures = personOrderFigures();
    const FigureSlots orderSet = slotsOf(orderFigures);
    const FigureSlots reservationSet = slotsOf(ReservationFigures());
    for (const auto& [begin, end] : whole.any() ? whole.rest : std::vector{std::pair{from, toExclusive}}) {
        const Sql scope = scopeOf(dateKind, begin, end);
        for (const GroupSums& g :
             ReadGroupSums(conn, u"CarRepInfo a"_s, {TextKey(key)}, orderFigures, ordersWhere(withLongTerm, scope)))
            addTo(board[keyText(g.keys[0])], orderSet, g.values, 2);
        for (const GroupSums& g :
             ReadGroupSums(conn, u"CarRepInfo a"_s, {TextKey(key)}, ReservationFigures(), reservationsWhere(scope)))
            addTo(board[keyText(g.keys[0])], reservationSet, g.values, 2);
    }

    const QStringList fields = fieldsOf(
        "mc JieshaoPenson NewSumDan SumYjsDan SumWjsDan NewSumday NewSumHour NewSumMin NewSumrNum SumMoneys "
        "SumShoukMoney SumQKMoney YajinMoneys YTYajinMoney SyYajinMoney CBSumMoney MaoliMoney MaoliLv SumYYDan "
        "SumYYCGDan SumQXCGDan YdZrlv Ydqxlv YYYajinMoneys YYYTYajinMoney YYSyYajinMoney YYSumQKMoney MinCarDate "
        "MaxCarDate");
    const RowLayout layout(fields, orderFieldOf(kJieshaoMeasures, sortIndex), u"JieshaoPenson"_s);
    AmountTexts amounts;
    std::vector<Row> rows;
    rows.reserve(board.size());
    for (const auto& [person, e] : board) {
        Row row(layout, amounts);
        row.insert(u"JieshaoPenson"_s, person);
        putOrderFigures(row, e, {u"NewSumDan"_s, u"SumYjsDan"_s, u"SumWjsDan"_s, u"NewSumday"_s, u"NewSumHour"_s,
                                 u"NewSumMin"_s, u"NewSumrNum"_s},
                        false);
        putReservationCounts(row, e, {u"SumYYDan"_s, u"SumYYCGDan"_s, u"SumQXCGDan"_s}, false);
        putReservationAmounts(row, e);
        rows.push_back(std::move(row));
    }
    return rankedTable(layout, std::move(rows));
}

void createRankingIndexes(db::Connection& conn) {
    if (!conn.isSqlite())
        return;
    conn.execScript(u"CREATE INDEX IF NOT EXISTS %1 ON CarRepInfo (CustomCode, CarDate, FixType, DanjuFlags, DepartID, "
                    "JiesuanDate, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, SumQKMoney, "
                    "YajinMoneys, YTYajinMoney, SyYajinMoney, UserType) "
                    "WHERE CustomCode IS NOT NULL OR CustomCode IS NULL"_s.arg(kCustomerReportsIndex));
    conn.execScript(u"CREATE INDEX IF NOT EXISTS %1 ON CarRepInfo (YewuMan, CarDate, FixType, YewuMan2, DanjuFlags, "
                    "DepartID, JiesuanDate, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, "
                    "SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney) WHERE YewuMan IS NOT NULL"_s.arg(
                        kSalesmanReportsIndex));
    conn.execScript(u"CREATE INDEX IF NOT EXISTS %1 ON CarRepInfo (YewuMan2, CarDate, FixType, YewuMan, DanjuFlags, "
                    "DepartID, JiesuanDate, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, "
                    "SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney) WHERE YewuMan2 IS NOT NULL"_s.arg(
                        kSecondSalesmanReportsIndex));
    conn.execScript(documents::server::CarReportsIndexSql());
}

void registerRankingProcedures(db::ProcRegistry& registry) {
    registry.add(u"P_RepSearch_DepartIDSum"_s,
                 params({"@DateKind", "@BeginDate", "@EndDate", "@DepartID", "@CarCPH", "@PxKind", "@UserID"}),
                 [](db::ProcCall& c) {
                     c.setReturn(QVariant::fromValue(P_RepSearch_DepartIDSum(
                         c.conn(), intAt(c, 1), dateAt(c, 2), dateAt(c, 3), intAt(c, 4), c.text(5), intAt(c, 6),
                         c.text(7))));
                 });
    registry.add(u"P_RepSearch_CustomSum"_s,
                 params({"@DateKind", "@BeginDate", "@EndDate", "@DepartID", "@CarCPH", "@UserType", "@CustomCode",
                         "@UserName", "@MobilePhone", "@HyFlag", "@PxKind", "@UserID"}),
                 [](db::ProcCall& c) {
                     c.setReturn(QVariant::fromValue(P_RepSearch_CustomSum(
                         c.conn(), intAt(c, 1), dateAt(c, 2), dateAt(c, 3), intAt(c, 4), c.text(5), c.text(6),
                         c.text(7), c.text(8), c.text(9), intAt(c, 10), intAt(c, 11), c.text(12))));
                 });
    const auto personParams = [](const char* person) {
        return params({"@DateKind", "@BeginDate", "@EndDate", "@DepartID", person, "@CarCPH", "@CarName", "@CarType",
                       "@CarYanse", "@CzFlag", "@PxKind", "@UserID"});
    };
    registry.add(u"P_RepSearch_YewunanSum"_s, personParams("@YewuMan"), [](db::ProcCall& c) {
        c.setReturn(QVariant::fromValue(P_RepSearch_YewunanSum(c.conn(), intAt(c, 1), dateAt(c, 2), dateAt(c, 3),
                                                               intAt(c, 4), c.text(5), c.text(6), c.text(7), c.text(8),
                                                               c.text(9), intAt(c, 10), intAt(c, 11), c.text(12))));
    });
    registry.add(u"P_RepSearch_JiashiyuanSum"_s, personParams("@DaijiaMan"), [](db::ProcCall& c) {
        c.setReturn(QVariant::fromValue(P_RepSearch_JiashiyuanSum(
            c.conn(), intAt(c, 1), dateAt(c, 2), dateAt(c, 3), intAt(c, 4), c.text(5), c.text(6), c.text(7), c.text(8),
            c.text(9), intAt(c, 10), intAt(c, 11), c.text(12))));
    });
    registry.add(u"P_RepSearch_Jieshao"_s, personParams("@JieshaoPenson"), [](db::ProcCall& c) {
        c.setReturn(QVariant::fromValue(P_RepSearch_Jieshao(c.conn(), intAt(c, 1), dateAt(c, 2), dateAt(c, 3),
                                                            intAt(c, 4), c.text(5), c.text(6), c.text(7), c.text(8),
                                                            c.text(9), intAt(c, 10), intAt(c, 11), c.text(12))));
    });
}

} // namespace reports::server
