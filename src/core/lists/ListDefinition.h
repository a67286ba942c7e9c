#pragma once

#include "core/widgets/FieldKinds.h"
#include "core/lists/ListModel.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace core {

class QueryListForm;
struct ListFilterValues;
struct ListLogin;

// What one docked list supplies; the frame (QueryListForm) does the rest. Conditions are SQL
// text beginning with " and " whose values are "?" placeholders: the frame binds every value the
// operator types or picks, never puts it into the text.

enum class ListKind {
    Query,      // query lists: every element
    Due,        // due lists: no ticks, no batch, no picker; the query runs when the list opens
    Receipt,    // receipt lists: ticks and batch, no picker; a double-click opens the row's document
    Statistics, // statistics: no ticks, no batch
};

struct ListColumn {
    ListColumn() = default;
    ListColumn(QString field, QString caption, int width = 64, FieldKind kind = FieldKind::Unknown,
               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, int titleFontSize = 9, bool visible = true)
        : field(std::move(field)), caption(std::move(caption)), width(width), kind(kind), alignment(alignment),
          titleFontSize(titleFontSize), visible(visible) {}

    // An amount column: Money, right-aligned.
    static ListColumn money(const char* field, const QString& caption, int width = 80) {
        return ListColumn(QString::fromLatin1(field), caption, width, FieldKind::Money, Qt::AlignRight | Qt::AlignVCenter);
    }

    QString field;          // empty: the selection column "选择"
    QString caption;
    int width = 64;
    FieldKind kind = FieldKind::Unknown; // when the schema does not tell (computed columns)
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int titleFontSize = 9;  // columns of another size are not offered by the column chooser
    bool visible = true;
};

struct DateKind {
    QString caption;
    QString column;         // "a.CarDate"
};

// Each "?" of the condition takes the chosen person's staff code.
struct PersonKind {
    QString caption;
    QString condition;      // " and a.InputMan = ?"
};

struct StatusItem {
    StatusItem() = default;
    StatusItem(QString caption, QString condition, std::function<QVariantList()> params = {})
        : caption(std::move(caption)), condition(std::move(condition)), params(std::move(params)) {}

    QString caption;
    QString condition;
    // Values of the condition's placeholders (for example the server's time), when it has any.
    std::function<QVariantList()> params;
    // A fixed condition of the list this item sets aside while chosen ("已作废" lifts the
    // exclusion of void documents in lists that otherwise never show them).
    QString lifts;
};

// Picker: an edit with a button; the button and a double-click run the filter's `pick`, which
// writes the chosen record's text into the edit and its id into the edit's tag (core::setTag).
// Staff: a drop-down list of the staff on duty (every class); the chosen member's staff code is
// the filter's text (none when the text names nobody), so with FilterMatch::Equals the column
// is compared with the code.
enum class FilterControl { Edit, FixedList, Dictionary, CustomerType, Picker, Staff };
// Contains: the typed text anywhere in the value, letter case ignored. Equals: the whole value.
// Leading: the value begins with the typed text, letter case ignored - the rule of every phone
// search (the whole number or its first digits), answered from an index on the column.
enum class FilterMatch { Contains, Equals, Leading };

// One filter control of the query panel: an edit or a drop-down list whose trimmed text is
// tested against one or more columns (either may match).
struct TextFilter {
    TextFilter() = default;
    TextFilter(QString name, QString label, QStringList columns, FilterMatch match = FilterMatch::Contains,
               FilterControl control = FilterControl::Edit, int dictionaryId = -1, QStringList items = {})
        : name(std::move(name)), label(std::move(label)), columns(std::move(columns)), match(match), control(control),
          dictionaryId(dictionaryId), items(std::move(items)) {}

    QString name;           // the control's objectName
    QString label;
    QStringList columns;    // "a.CarCode"
    FilterMatch match = FilterMatch::Contains;
    FilterControl control = FilterControl::Edit;
    int dictionaryId = -1;  // FilterControl::Dictionary: the SBItemId
    QStringList items;      // FilterControl::FixedList
    // FixedList: the stored value each item stands for, where the list shows a shorter text
    // ("短租" for "按天短租"); empty: the text shown is the value. Typed text is taken as it is.
    QStringList values;
    // Picker: opens the picker for the edit. The condition `idCondition` (" and a.CashID = ?",
    // every "?" taking the picked id) applies while the edit is not empty and holds an id above 0;
    // typing keeps the picked id, emptying the edit or 清除条件 drops it. `columns` is not used.
    std::function<void(QLineEdit*)> pick;
    QString idCondition;
    // FixedList: the condition each item adds in place of a text test (a second status selector:
    // "未打印" " and (a.DanjuFlag & 1) = 0"); typed text that is no item adds nothing.
    QStringList conditions;
    // Dictionary with an `idCondition` (" and a.RanyouType = ?"): the chosen value's number is
    // bound instead of its text being searched; typed text that is no value adds nothing.
    // FixedList: fills the list when the form is first shown (partners, plates), in place of
    // `items`; the trimmed text, typed or chosen, is then searched as usual.
    // FixedList filled by `fill` with an `idCondition` (" and a.ClientID = ?"): the chosen item's
    // id (its data under the combo id role) is bound instead; text that names no item adds nothing.
    std::function<void(QComboBox*)> fill;
    // Contains, one column: the table whose index is led by the column, so that its values can be
    // read one step each. SQLite has no index for text inside a value and would test every row in
    // the list's order until a page is full; the few values that hold the typed text are looked up
    // along that index first, and the list searched for those values alone (FewValuesContaining).
    QString valuesIndexedIn;
};

// A check box of the query panel that adds a condition in one of its states
// ("含作废数据": unticked adds " and a.DanjuFlags & 4 = 0").
struct CheckFilter {
    QString name;
    QString caption;
    bool checked = false;
    QString uncheckedCondition;
    QString checkedCondition;
};

struct OtherField {
    QString caption;
    QString column;         // "a.ZhengjianCode"
};

// A status pane: its label and the summed columns ("押金/已退/剩余:" over three columns), each
// sum shown apart, or with `summed` the columns added into one figure ("银行:" over three bank
// tenders).
struct TotalPane {
    QString label;
    QStringList fields;
    bool summed = false;
};

struct RowColorRule {
    std::function<bool(const RowRecord&)> applies;
    QColor color;
};

struct LegendItem {
    QString text;
    QColor color;
};

// One item of the batch menu. A batch item runs `action` for every ticked row (true: done) and
// then `afterRow` (the list's per-row record, a follow-up whose failure does not count). An item
// with `custom` instead runs it once when rows are ticked (group SMS).
struct BatchItem {
    QString caption;
    int rightId = 0;
    int mode = 0;
    QString note;           // the log remark; the caption when empty
    bool untickAfter = false;
    std::function<bool(const ListRow&)> action;
    std::function<void(const ListRow&)> afterRow;
    std::function<void(QueryListForm&)> custom;
    // Runs once before the walk with the ticked rows (asks the operator, say): it may leave rows
    // out, which are then neither processed nor counted as failed, or return false to stop the
    // action before anything is done.
    std::function<bool(std::vector<ListRow>& rows)> prepare;
    // The action prints or asks: it runs after the row was checked, outside its transaction.
    bool asksWhileActing = false;
};

// What a picker mode adds: a condition on every query and a status item chosen at start.
struct PickerMode {
    int mode = -1;
    QString condition;
    QString statusItem;
    // Check boxes (by name) ticked when the picker opens in this mode: rows the list leaves out
    // by default that the caller needs (a cancelled reservation's deposit still to refund).
    QStringList ticked = {};
};

struct ListDefinition {
    QString formName;           // objectName of the form ("TFrmZulinChaXun")
    QString title;              // caption and log module ("租赁查询")
    ListKind kind = ListKind::Query;

    // The base query: a SELECT with its fixed kind condition and without ORDER BY, or (template
    // style) a text whose "%s" takes the conditions and which carries its own ORDER BY.
    QString baseSql;
    bool templateStyle = false;
    // Values of placeholders inside the base query (the server's time of computed columns).
    std::function<QVariantList()> baseParams;
    // Names shown from other tables, joined onto the base query's rows only where read.
    QVector<ListLookup> lookups;
    QString keyField;           // "FixNum": ticks, batch, detail
    // The table whose rows the list shows, for the actions on them (core/lists/ListAction.h).
    ListRowsTable rowsTable;
    QString codeField;          // "CarCode": picker result, batch report
    QVector<SortTerm> order;    // the order clause (CarDate DESC)

    QString gridSection;        // "DBGrid1_FixZulinInfoCX1907"
    QString exportTitle;
    int expandedHeight = 191;
    bool dateOnly = false;      // lists that show dates without time

    // The store filter DepartFilter is qualified with this alias ("a"); empty: unqualified.
    QString storeFilterAlias = QStringLiteral("a");
    // False: the list shows every store's rows (no store filter at all).
    bool applyStoreFilter = true;
    // True: rows without a store pass the store filter as well: " and (a.DepartID IN (...) or
    // a.DepartID is null)".
    bool storeFilterKeepsNone = false;
    QStringList fixedConditions;
    QString ownRecordsCondition;        // " and a.InputMan = ?" (operator id)
    QVector<CheckFilter> checkFilters;

    QString dateCheckCaption = QStringLiteral("制单日期");
    bool dateChecked = true;
    QVector<DateKind> dateKinds;
    // A date check that means more than a range of whole days on the chosen kind's column: writes
    // the date step itself (checked or not), appending " and ..." and its values. The panel's
    // state is passed as read (dateChecked, dates, check boxes).
    std::function<void(const ListFilterValues&, QString& conditions, QVariantList& params)> dateCondition;
    QVector<PersonKind> personKinds;
    QVector<StatusItem> statusItems;
    QString statusLabel = QStringLiteral("单据情况");
    bool storeCombo = false;
    QString storeLabel = QStringLiteral("服务门店");
    QString storeCondition = QStringLiteral(" and a.DepartID = ?");
    QVector<TextFilter> textFilters;
    QVector<OtherField> otherFields;

    QVector<ListColumn> columns;
    QVector<TotalPane> totals;
    QVector<RowColorRule> rowColors;
    QVector<LegendItem> legend;
    QVector<BatchItem> batch;
    // Actions on the list's rows run by buttons of their own rather than the batch menu (全部作废,
    // 批量打印 ...): the caption and the objectName of the button. Each passes ActOnRows like the
    // batch items; declared here so that every action on a list's rows is found from its list.
    struct RowButton {
        QString caption;
        QString control;
    };
    QVector<RowButton> rowButtons;
    // The detail window for a row's key (单据详情, double-click); none: the button is hidden.
    std::function<void(QueryListForm&, const QVariant& key)> openDetail;
    QVector<PickerMode> pickerModes;
    // In picker use the status selector is locked on the mode's item (none: no status condition);
    // 清除条件 leaves it as it is.
    bool pickerLocksStatus = false;
    // The totals the database keeps of the list's rows (KeptListTotals) under the list's fixed
    // conditions, the check boxes as ticked, the login's stores and the list's sum fields; nothing
    // when none are kept of them. The frame asks only while the panel adds nothing else (and the
    // store filter leaves out the rows without a store).
    std::function<std::optional<KeptListTotals>(const ListDefinition&, const ListFilterValues&, const ListLogin&,
                                                const QStringList& sumFields)>
        keptTotals;
    // Changes after the saved layout is loaded (columns that depend on switches).
    std::function<void(QueryListForm&)> afterLayout;

    // Lists with a selection column tick rows.
    bool hasTicks() const {
        for (const auto& c : columns)
            if (c.field.isEmpty())
                return true;
        return false;
    }
};

} // namespace core
