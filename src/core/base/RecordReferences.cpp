/*
 * Keeps a process-wide list of tables and the columns in them that hold base-record keys, and
 * answers "is this record still named anywhere" with one CASE statement over all of them.
 * registerTable adds a table or replaces it by name. firstReference and firstDictionaryReference
 * pick the columns of one kind, or of one dictionary list, and pass firstMatch a builder for each
 * column's condition. firstMatch groups the chosen columns by label, emits one WHEN EXISTS per
 * group in registry order, and maps the returned index back to its label. The lookups read the
 * registry as it stands when they are called.
 */
#include "core/base/RecordReferences.h"

#include "db/Connection.h"

#include <algorithm>
#include <functional>

namespace core {

namespace {

// A function-local static is built on first use, so it exists whenever registerTable is first
// called, whatever the order of start-up code.
std::vector<TableReferences>& registry() {
    static std::vector<TableReferences> tables;
    return tables;
}

// A LIKE pattern that matches `text` as one item of a comma list: nothing in the text is a wildcard.
QString listItemPattern(const QString& text) {
    // '!' is the ESCAPE character that the LIKE clause names, so it is doubled first; escaping %
    // and _ afterwards keeps those new marks from being doubled again. For example, "a_b" becomes
    // "%,a!_b,%".
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QStringLiteral("%,") + escaped + QStringLiteral(",%");
}

// One statement: the label of the first table with a row whose chosen columns hold the value,
// empty for none. `test` gives a column's condition and appends its values.
QString firstMatch(db::Connection& conn, const std::function<bool(const ReferenceColumn&)>& chosen,
                   const std::function<QString(const ReferenceColumn&, QVariantList&)>& test) {
    // Each THEN yields the group's index into labels, so the database returns a small integer that
    // is mapped back to its label here. CASE takes the first WHEN that holds, so the
    // earlier-registered table wins.
    QString sql = QStringLiteral("SELECT CASE");
    QVariantList params;
    QStringList labels;
    for (const TableReferences& table : registry()) {
        // The table's columns grouped by label, in their order; each group one test.
        struct Group {
            QString label;
            QStringList tests;
            QVariantList values;
        };
        std::vector<Group> groups;
        for (const ReferenceColumn& c : table.columns) {
            if (!chosen(c))
                continue;
            // Columns without a label of their own fall under the table's label, so several of
            // them share one group and one EXISTS.
            const QString label = c.label.isEmpty() ? table.label : c.label;
            auto g = std::find_if(groups.begin(), groups.end(), [&label](const Group& x) { return x.label == label; });
            if (g == groups.end())
                g = groups.insert(groups.end(), Group{label, {}, {}});
            // The test appends its parameters to the group's values in the order its '?' marks
            // appear. This keeps params aligned with the placeholders when the groups are appended
            // below.
            QString t = test(c, g->values);
            // The fixed row condition is joined to the column's test, so a column that names a key
            // only on some rows is tested only on those rows.
            if (c.where)
                t = QStringLiteral("(%1 AND %2)").arg(QString::fromLatin1(c.where), t);
            g->tests << t;
        }
        for (const Group& g : groups) {
            // The first arg fills %1 and %2 and the second fills %3. For example, a table T whose
            // first group has columns A and B gives "WHEN EXISTS (SELECT 1 FROM T WHERE A = ? OR B
            // = ?) THEN 0".
            sql += QStringLiteral(" WHEN EXISTS (SELECT 1 FROM %1 WHERE %2) THEN %3")
                       .arg(QString::fromLatin1(table.table), g.tests.join(QStringLiteral(" OR ")))
                       .arg(labels.size());
            labels << g.label;
            params << g.values;
        }
    }
    // When no column anywhere was chosen, no statement runs and the result is empty.
    if (labels.isEmpty())
        return {};
    sql += QStringLiteral(" ELSE -1 END");
    const QVariant v = conn.scalar(sql, params);
    // A null or invalid scalar counts as -1, and any index outside labels also gives an empty
    // result.
    const int found = v.isValid() && !v.isNull() ? v.toInt() : -1;
    return found >= 0 && found < labels.size() ? labels[found] : QString();
}

} // namespace

namespace {

ReferenceColumn column(RecordKind kind, const char* name, const char* where) {
    ReferenceColumn c;
    c.kind = kind;
    c.column = name;
    c.where = where;
    return c;
}

} // namespace

ReferenceColumn staffColumn(const char* name, const char* where) {
    return column(RecordKind::Staff, name, where);
}

ReferenceColumn departmentColumn(const char* name, const char* where) {
    return column(RecordKind::Department, name, where);
}

ReferenceColumn partnerColumn(const char* name, const char* where) {
    return column(RecordKind::Partner, name, where);
}

ReferenceColumn carColumn(const char* name, const char* where) {
    return column(RecordKind::Car, name, where);
}

// Adds the list and the storage form; firstDictionaryReference matches only columns whose list
// equals the one asked for.
ReferenceColumn dictionaryColumn(int list, const char* name, DictionaryStore store, const char* where) {
    ReferenceColumn c = column(RecordKind::DictionaryValue, name, where);
    c.list = list;
    c.store = store;
    return c;
}

ReferenceColumn labelled(ReferenceColumn column, const QString& label) {
    column.label = label;
    return column;
}

// Tables are matched by the text of their name, not by pointer. A repeated declaration therefore
// overwrites the earlier one in place and keeps its position in the order.
void RecordReferences::registerTable(TableReferences table) {
    for (TableReferences& t : registry()) {
        if (qstrcmp(t.table, table.table) == 0) {
            t = std::move(table);
            return;
        }
    }
    registry().push_back(std::move(table));
}

const std::vector<TableReferences>& RecordReferences::tables() {
    return registry();
}

// Every column of the kind is compared with the same value, one parameter per column.
QString RecordReferences::firstReference(db::Connection& conn, RecordKind kind, const QVariant& value) {
    return firstMatch(
        conn, [kind](const ReferenceColumn& c) { return c.kind == kind; },
        [&value](const ReferenceColumn& c, QVariantList& params) {
            params << value;
            return QString::fromLatin1(c.column) + QStringLiteral(" = ?");
        });
}

QString RecordReferences::firstDictionaryReference(db::Connection& conn, int list, int order, const QString& text) {
    // The text is trimmed once for Text and TextList columns; Order columns receive the number
    // instead.
    const QString t = text.trimmed();
    return firstMatch(
        conn, [list](const ReferenceColumn& c) { return c.kind == RecordKind::DictionaryValue && c.list == list; },
        [order, &t](const ReferenceColumn& c, QVariantList& params) {
            const QString column = QString::fromLatin1(c.column);
            switch (c.store) {
            case DictionaryStore::Order:
                params << order;
                return column + QStringLiteral(" = ?");
            case DictionaryStore::Text:
                params << t;
                return column + QStringLiteral(" = ?");
            case DictionaryStore::TextList:
                params << listItemPattern(t);
                // Commas are wrapped around the stored list so that its first and last items match
                // like the middle ones. For example, stored "a,b" becomes ",a,b,", which matches
                // "%,b,%".
                return QStringLiteral("(',' || %1 || ',') LIKE ? ESCAPE '!'").arg(column);
            }
            return QString();
        });
}

} // namespace core
