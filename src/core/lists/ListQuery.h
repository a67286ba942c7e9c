#pragma once

#include "core/lists/ListDefinition.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

namespace db {
class Connection;
}

namespace core {

// The state of a list's query panel, as the frame reads it from its controls.
struct ListFilterValues {
    int pickerMode = -1;
    QHash<QString, bool> checks;        // CheckFilter name -> ticked
    bool dateChecked = false;
    int dateKind = 0;
    QDate dateFrom;
    QDate dateTo;
    int personKind = 0;
    QString personCode;                 // empty: no person chosen
    int statusItem = -1;
    int storeId = -1;
    QHash<QString, QString> texts;      // TextFilter name -> text
    QHash<QString, int> pickedIds;      // TextFilter name -> id a Picker filter holds (0: none)
    int otherField = -1;
    QString otherText;
    // TextFilter name -> every value of its column that holds the typed text, where a lookup
    // found few (TextFilter::valuesIndexedIn): the filter searches for these values alone.
    QHash<QString, QStringList> matchingValues;
};

// Who queries: the store filter, the operator and whether he sees only his own records.
struct ListLogin {
    QString departFilter;
    QString userId;
    bool ownOnly = false;
};

struct BuiltListQuery {
    QString conditions;     // every condition begins with " and "
    QVariantList params;    // values of the conditions' placeholders, in order
    QString sql;            // the statement (base query + conditions, or the template filled)
    QVariantList sqlParams; // base query values, then the conditions'
};

// Builds a list's conditions in the fixed order: the store filter, the fixed and picker-mode
// conditions, the own-records condition, the check boxes, the date range, the person, the status,
// the store, each text filter, the other field.
BuiltListQuery BuildListQuery(const ListDefinition& def, const ListFilterValues& values, const ListLogin& login);
// The same conditions with their values only (`sql` and `sqlParams` left empty).
BuiltListQuery BuildListConditions(const ListDefinition& def, const ListFilterValues& values, const ListLogin& login);
// Whether a query (`query`, built for the panel's values and `login`) filters the list by nothing
// but what `kept` holds of the panel: the filters some kept totals keep, with the panel's values.
// Its conditions are then those of `kept` for an operator who sees every maker's records.
bool FiltersOnlyAs(const ListDefinition& def, const BuiltListQuery& query, const ListFilterValues& kept,
                   const ListLogin& login);

// The text with every letter in lower case, as LOWER() computes it on both engines (full-width,
// accented and Greek letters too; see db/SqlFunctions.h).
QString LowerText(const QString& text);

// The LIKE pattern that finds a typed text anywhere in a value (letters compared without case;
// "%", "_" and "!" match themselves). Used with "LOWER(column) LIKE ? ESCAPE '!'".
QString ContainsPattern(const QString& text);

// Appends " and " + the test that the typed text occurs in any of the columns, as the lists'
// text filters search, and its values to `params`.
void AppendContains(const QStringList& columns, const QString& text, QString& conditions, QVariantList& params);

// The values of `column` in `table` that hold `text` as a contains filter finds it, each read once
// along an index led by the column: none when more than `most` do (the list is better read in its
// own order then), or on PostgreSQL, whose trigram indexes answer the filter themselves.
std::optional<QStringList> FewValuesContaining(db::Connection& conn, const QString& table, const QString& column,
                                               const QString& text, int most);

// Fills values.matchingValues for each contains filter that looks its values up first
// (TextFilter::valuesIndexedIn) and whose typed text few values hold.
void LookUpMatchingValues(db::Connection& conn, const ListDefinition& def, ListFilterValues& values);

// Appends " and " + the test that any of the columns begins with the typed text (letter case
// ignored), and its values to `params`. Text without letters compares the bare column, which an
// index of leading matches answers (schema token {leading_match}); with letters the column is
// lower-cased first, as a contains search does.
void AppendLeading(const QStringList& columns, const QString& text, QString& conditions, QVariantList& params);

} // namespace core
