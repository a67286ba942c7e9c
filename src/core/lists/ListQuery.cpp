#include "core/lists/ListQuery.h"

#include "core/lists/ListDefinition.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"

#include <QDateTime>
#include <algorithm>

namespace core {

namespace {

// The bare column name of "a.CarDate".
QString bareColumn(const QString& column) {
    const int dot = column.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? column.mid(dot + 1) : column;
}

int placeholders(const QString& condition) {
    return static_cast<int>(condition.count(QLatin1Char('?')));
}

// One test per column, any of which may match; the "?" of each test take `values` in their order.
void anyColumnTest(const QStringList& columns, const QString& test, const QVariantList& values, QString& conditions,
                   QVariantList& params) {
    QStringList tests;
    for (const auto& c : columns) {
        tests << test.arg(c);
        params << values;
    }
    conditions += tests.size() == 1 ? QStringLiteral(" and ") + tests.front()
                                    : QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void equalsTest(const QStringList& columns, const QString& text, QString& conditions, QVariantList& params) {
    anyColumnTest(columns, QStringLiteral("%1 = ?"), {text}, conditions, params);
}

// Any of the columns holds one of the values (none: no row).
void oneOfTest(const QStringList& columns, const QStringList& values, QString& conditions, QVariantList& params) {
    if (values.isEmpty()) {
        conditions += QStringLiteral(" and 1 = 0");
        return;
    }
    QVariantList bound;
    for (const QString& value : values)
        bound << value;
    const QString marks = QStringList(values.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    anyColumnTest(columns, QStringLiteral("%1 IN (") + marks + QLatin1Char(')'), bound, conditions, params);
}

} // namespace

QString LowerText(const QString& text) {
    return text.toLower();
}

namespace {

// The text with "!", "%" and "_" escaped by "!" for LIKE ... ESCAPE '!'.
QString escapedForLike(const QString& text) {
    QString escaped;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('!') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += ch;
    }
    return escaped;
}

} // namespace

QString ContainsPattern(const QString& text) {
    return QLatin1Char('%') + escapedForLike(LowerText(text)) + QLatin1Char('%');
}

namespace {

// Whether only the character itself folds to it in a lower-cased value: digits and letters without
// case (Chinese characters). Lower-casing maps every other character of a value to letters or
// marks, so a value whose lower case holds such a character holds it itself, in the same order.
bool foldsOnlyFromItself(QChar ch) {
    return ch.category() == QChar::Number_DecimalDigit || ch.category() == QChar::Letter_Other;
}

// The pattern of the typed text's characters that only themselves fold to, in their order, any
// text between and around them ("粤B35900D": "%粤%35900%"); empty when it has none. Every value
// whose lower case contains the typed text matches it, on both engines' own LIKE.
QString caselessSkeleton(const QString& text) {
    QString pattern = QStringLiteral("%");
    bool any = false;
    for (const QChar ch : text) {
        if (foldsOnlyFromItself(ch)) {
            pattern += ch;
            any = true;
        } else if (!pattern.endsWith(QLatin1Char('%'))) {
            pattern += QLatin1Char('%');
        }
    }
    if (!pattern.endsWith(QLatin1Char('%')))
        pattern += QLatin1Char('%');
    return any ? pattern : QString();
}

} // namespace

void AppendContains(const QStringList& columns, const QString& text, QString& conditions, QVariantList& params) {
    // Each value is tested first with the engine's own LIKE, which folds no letter beyond A-Z but
    // needs no LOWER() call per value: typed text without letters (a name in Chinese characters,
    // digits) with its own pattern, which meets the same rows in the bare column; text with letters
    // with the pattern of its caseless characters (a plate's province and digits), which every
    // matching value meets. LOWER() then decides on the few values that pass, and stays for
    // PostgreSQL's trigram indexes on LOWER(column).
    const bool hasCase = LowerText(text) != text || text.toUpper() != text;
    const QString pattern = ContainsPattern(text);
    // Fewer than three characters give a trigram index nothing to look up, and the second test of
    // the same value only makes PostgreSQL expect far fewer rows than the bare test finds (a common
    // two-character name: it read the whole table instead of the list's order until a page was
    // full). Without case the bare test alone decides.
    if (!hasCase && text.size() < 3) {
        anyColumnTest(columns, QStringLiteral("%1 LIKE ? ESCAPE '!'"), {pattern}, conditions, params);
        return;
    }
    const QString skeleton = hasCase ? caselessSkeleton(text) : pattern;
    if (skeleton.isEmpty()) {
        anyColumnTest(columns, QStringLiteral("LOWER(%1) LIKE ? ESCAPE '!'"), {pattern}, conditions, params);
        return;
    }
    anyColumnTest(columns, QStringLiteral("(%1 LIKE ? ESCAPE '!' AND LOWER(%1) LIKE ? ESCAPE '!')"), {skeleton, pattern},
                  conditions, params);
}

std::optional<QStringList> FewValuesContaining(db::Connection& conn, const QString& table, const QString& column,
                                               const QString& text, int most) {
    if (!conn.isSqlite())
        return std::nullopt;
    // Each step finds the next value along the index (a loose scan): as many steps as the column
    // has values, not rows.
    QString conditions;
    QVariantList params;
    AppendContains({QStringLiteral("v.x")}, text, conditions, params);
    params << most + 1;
    db::Query q(conn, QStringLiteral("WITH RECURSIVE v(x) AS (SELECT MIN(%1) FROM %2 UNION ALL "
                                     "SELECT (SELECT MIN(%1) FROM %2 WHERE %1 > v.x) FROM v WHERE v.x IS NOT NULL) "
                                     "SELECT v.x FROM v WHERE v.x IS NOT NULL%3 LIMIT ?")
                          .arg(column, table, conditions));
    q.bindAll(params).exec();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    if (values.size() > most)
        return std::nullopt;
    return values;
}

void LookUpMatchingValues(db::Connection& conn, const ListDefinition& def, ListFilterValues& values) {
    // More values than this are better found along the list's own order.
    constexpr int kFewValues = 32;
    for (const auto& f : def.textFilters) {
        const QString text = values.texts.value(f.name).trimmed();
        if (f.valuesIndexedIn.isEmpty() || f.match != FilterMatch::Contains || f.control != FilterControl::Edit
            || f.columns.size() != 1 || text.isEmpty())
            continue;
        const QString column = f.columns.front().section(QLatin1Char('.'), -1);
        if (auto found = FewValuesContaining(conn, f.valuesIndexedIn, column, text, kFewValues))
            values.matchingValues.insert(f.name, *found);
    }
}

void AppendLeading(const QStringList& columns, const QString& text, QString& conditions, QVariantList& params) {
    // Without letters there is no case to ignore: SQLite's LIKE (case-blind for A-Z) and
    // PostgreSQL's (case-sensitive) then find the same rows, and both can read them from an index.
    const QString lower = LowerText(text);
    const bool hasCase = lower != text || text.toUpper() != text;
    QString test;
    anyColumnTest(columns, hasCase ? QStringLiteral("LOWER(%1) LIKE ? ESCAPE '!'") : QStringLiteral("%1 LIKE ? ESCAPE '!'"),
                  {escapedForLike(lower) + QLatin1Char('%')}, test, params);
    // A number's first digits meet few rows. Told so, SQLite reads them from the column's index
    // rather than walking the list's order until a page is full; PostgreSQL estimates it itself.
    conditions += QStringLiteral(" and likelihood(%1, 0.00001)").arg(test.mid(5));
}

BuiltListQuery BuildListConditions(const ListDefinition& def, const ListFilterValues& v, const ListLogin& login) {
    BuiltListQuery out;
    QString& c = out.conditions;
    QVariantList& p = out.params;

    // 1. The operator's store filter, always first. It holds store ids only.
    if (!login.departFilter.isEmpty() && def.applyStoreFilter) {
        const QString alias = def.storeFilterAlias.isEmpty() ? QString() : def.storeFilterAlias + QLatin1Char('.');
        if (def.storeFilterKeepsNone)
            c += QStringLiteral(" and (%1%2 or %1DepartID is null)").arg(alias, login.departFilter);
        else
            c += QStringLiteral(" and ") + alias + login.departFilter;
    }

    // 2. Fixed conditions (but the one the chosen status item lifts), then the picker mode's.
    const bool statusChosen = v.statusItem >= 0 && v.statusItem < def.statusItems.size();
    const QString lifted = statusChosen ? def.statusItems[v.statusItem].lifts : QString();
    for (const auto& f : def.fixedConditions)
        if (lifted.isEmpty() || f != lifted)
            c += f;
    for (const auto& m : def.pickerModes)
        if (m.mode == v.pickerMode && v.pickerMode >= 0)
            c += m.condition;

    // 3. Own records.
    if (login.ownOnly && !def.ownRecordsCondition.isEmpty()) {
        c += def.ownRecordsCondition;
        for (int i = 0; i < placeholders(def.ownRecordsCondition); ++i)
            p << login.userId;
    }

    // 4. Check boxes.
    for (const auto& cf : def.checkFilters) {
        const bool ticked = v.checks.value(cf.name, cf.checked);
        c += ticked ? cf.checkedCondition : cf.uncheckedCondition;
    }

    // 5. Date range of whole days: from the first day, before the day after the last.
    if (def.dateCondition) {
        def.dateCondition(v, c, p);
    } else if (v.dateChecked && !def.dateKinds.isEmpty() && v.dateFrom.isValid() && v.dateTo.isValid()) {
        const int k = v.dateKind >= 0 && v.dateKind < def.dateKinds.size() ? v.dateKind : 0;
        const QString col = def.dateKinds[k].column;
        c += QStringLiteral(" and %1 >= ? and %1 < ?").arg(col);
        if (schemaFieldKind(bareColumn(col)) == FieldKind::Date)
            p << db::dateToDb(v.dateFrom) << db::dateToDb(v.dateTo.addDays(1));
        else
            p << db::dateTimeToDb(QDateTime(v.dateFrom, QTime(0, 0))) << db::dateTimeToDb(QDateTime(v.dateTo.addDays(1), QTime(0, 0)));
    }

    // 6. The person, by the chosen kind (the first when none is chosen).
    if (!v.personCode.isEmpty() && !def.personKinds.isEmpty()) {
        const int k = v.personKind >= 0 && v.personKind < def.personKinds.size() ? v.personKind : 0;
        const QString& cond = def.personKinds[k].condition;
        c += cond;
        for (int i = 0; i < placeholders(cond); ++i)
            p << v.personCode;
    }

    // 7. The status item.
    if (v.statusItem >= 0 && v.statusItem < def.statusItems.size()) {
        const auto& s = def.statusItems[v.statusItem];
        c += s.condition;
        if (s.params)
            p << s.params();
    }

    // 8. The store.
    if (def.storeCombo && v.storeId >= 0) {
        c += def.storeCondition;
        p << v.storeId;
    }

    // 9. Text filters, in the list's order.
    for (const auto& f : def.textFilters) {
        QString text = v.texts.value(f.name).trimmed();
        if ((f.control == FilterControl::Dictionary || f.control == FilterControl::FixedList) && !f.idCondition.isEmpty()) {
            const int id = v.pickedIds.value(f.name);
            if (id <= 0)
                continue;
            c += f.idCondition;
            for (int i = 0; i < placeholders(f.idCondition); ++i)
                p << id;
            continue;
        }
        if (f.control == FilterControl::Picker) {
            const int id = v.pickedIds.value(f.name);
            if (text.isEmpty() || id <= 0 || f.idCondition.isEmpty())
                continue;
            c += f.idCondition;
            for (int i = 0; i < placeholders(f.idCondition); ++i)
                p << id;
            continue;
        }
        if (!f.conditions.isEmpty()) {
            if (const auto item = f.items.indexOf(text); item >= 0 && item < f.conditions.size())
                c += f.conditions[item];
            continue;
        }
        if (text.isEmpty() || f.columns.isEmpty())
            continue;
        if (const auto item = f.items.indexOf(text); item >= 0 && item < f.values.size())
            text = f.values[item];
        switch (f.match) {
        case FilterMatch::Contains:
            if (const auto found = v.matchingValues.constFind(f.name); found != v.matchingValues.cend())
                oneOfTest(f.columns, *found, c, p);
            else
                AppendContains(f.columns, text, c, p);
            break;
        case FilterMatch::Leading:
            AppendLeading(f.columns, text, c, p);
            break;
        case FilterMatch::Equals:
            equalsTest(f.columns, text, c, p);
            break;
        }
    }

    // 10. The other field (the first item's when none is chosen).
    const QString other = v.otherText.trimmed();
    if (!other.isEmpty() && !def.otherFields.isEmpty()) {
        const int k = v.otherField >= 0 && v.otherField < def.otherFields.size() ? v.otherField : 0;
        AppendContains({def.otherFields[k].column}, other, c, p);
    }

    return out;
}

bool FiltersOnlyAs(const ListDefinition& def, const BuiltListQuery& query, const ListFilterValues& kept,
                   const ListLogin& login) {
    return BuildListConditions(def, kept, {login.departFilter, login.userId, false}).conditions == query.conditions;
}

BuiltListQuery BuildListQuery(const ListDefinition& def, const ListFilterValues& values, const ListLogin& login) {
    BuiltListQuery out = BuildListConditions(def, values, login);
    const QString& c = out.conditions;
    const QVariantList& p = out.params;
    const QVariantList baseParams = def.baseParams ? def.baseParams() : QVariantList();
    if (def.templateStyle) {
        // The conditions take the place of "%s".
        QString sql = def.baseSql;
        const int at = sql.indexOf(QStringLiteral("%s"));
        if (at >= 0)
            sql.replace(at, 2, c);
        out.sql = sql;
        // Placeholders of the base text before and after the conditions keep their order.
        const int before = at >= 0 ? placeholders(def.baseSql.left(at)) : placeholders(def.baseSql);
        out.sqlParams = baseParams.mid(0, before) + p + baseParams.mid(before);
    } else {
        out.sql = def.baseSql + c;
        out.sqlParams = baseParams + p;
    }
    return out;
}

} // namespace core
