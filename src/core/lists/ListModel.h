#pragma once

#include "core/widgets/FieldKinds.h"
#include "db/KeySnapshot.h"
#include "db/Money.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlRecord;
#include <memory>
#include <optional>
#include <vector>

namespace db {
class BackgroundReader;
class Connection;
}

namespace core {

// One column of a list grid, by position (1 is the leftmost). A column without a field name
// is the selection column of a list with ticks.
struct GridColumn {
    GridColumn() = default;
    GridColumn(QString fieldName, QString caption, int width = 64, bool visible = true, int titleFontSize = 9,
               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
        : fieldName(std::move(fieldName)), caption(std::move(caption)), width(width), visible(visible),
          titleFontSize(titleFontSize), alignment(alignment) {}

    QString fieldName;
    QString caption;
    int width = 64;
    bool visible = true;
    int titleFontSize = 9;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The title a grid column shows: its caption, or its field when it has none.
inline QString ColumnTitle(const GridColumn& column) {
    return column.caption.isEmpty() ? column.fieldName : column.caption;
}

struct SortTerm {
    QString field;
    bool ascending = true;
};

// Read access to the values of one row, by field name (letter case ignored).
class RowRecord {
public:
    RowRecord(const QVector<QVariant>* values, const QHash<QString, int>* index,
              const QHash<QString, QVariant>* edits = nullptr)
        : values_(values), index_(index), edits_(edits) {}
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    bool isNull(const QString& field) const { return value(field).isNull(); }
    std::optional<Money> money(const QString& field) const { return Money::fromDb(value(field)); }

private:
    const QVector<QVariant>* values_;
    const QHash<QString, int>* index_;
    const QHash<QString, QVariant>* edits_;
};

// Names a list shows from another table (a salesman's or a store's name), joined onto each row of
// the list's statement by a key that meets at most one row, so that leaving the join out changes
// neither the rows nor their number. The model joins a lookup only into the statements that read
// one of its fields: the count and sums, a page of keys and quick locate in an order of the
// list's own columns never pay for it. `join` names the statement's row "b"; expressions and
// join hold no placeholders. A join of " left join <table> <alias> on <condition>" pieces whose
// conditions name only their own alias and b is read, for a page's rows, as one scalar subquery
// per name (the engine plans that at once, where thirty joins took PostgreSQL half a page).
struct LookupColumn {
    QString field;          // "YewuManName"
    QString expression;     // "yewu.C_name"
};

// A table a looked-up name comes from: the key it is found by and the name it gives.
struct NameSource {
    QString table;          // "DepartPeson"
    QString key;            // "C_code"
    QString name;           // "C_name"
};

struct ListLookup {
    QString join;           // " left join DepartPeson yewu on yewu.C_code = b.YewuMan"
    QVector<LookupColumn> columns;
    // A lookup of one name may say where the name comes from: the row's column it is found by and
    // the tables in the order the first that names the key gives it (the column's expression is
    // then COALESCE of their names). A page in the order of that name is read name by name from
    // each table's index of names and the rows' index by the column, not by naming every row
    // (SQLite; PostgreSQL names every row in a hash join).
    QString keyColumn = {}; // "YewuMan"
    QVector<NameSource> sources = {};
};

// The name of the person whose code the row holds in `column`, shown as `field`: the staff
// member's name, else the operator account's (ADMIN is an operator without a staff row).
// Both keys are unique, so the lookup meets at most one row of each table.
ListLookup StaffNameLookup(const QString& column, const QString& field);

// The same name as one SQL expression, for a statement that reads a single row (a print):
// `key` is the row's column holding the code, e.g. "a.InputMan"; never input.
QString StaffNameSql(const QString& key);

// Counts and sums the database keeps of a list's rows per month of a date (db/KeptTotals.h), for
// a list whose query panel filters nothing they are not kept by: its sums add up the kept totals,
// read in the same transaction as the list's keys. Table, columns and condition are the program's
// own text (the condition may hold the login's store ids), never input.
struct KeptListTotals {
    QString table;          // "CarRepInfoMonth"
    QString condition;      // the kept rows that are the list's: "FixType IN (0) AND DepartID <> 0 AND Voided = 0"
    QVariantList params;    // values of the condition's "?"
    QString countColumn;    // "Docs"
    QStringList sumColumns; // the kept column of each sum field of the list, in their order
};

// A row of the list as the operator saw it, handed to an action: its key, its number where the
// list showed it (empty for a row never painted), the row version it showed (-1 where the rows
// carry none) and its position in the list.
struct ListRow {
    QVariant key;
    QString code;
    qint64 version = db::KeySnapshot::kNoVersion;
    // Without a version (where the list read none): the first transaction whose writes the list's
    // read of its key may not have seen (KeySnapshot::firstUnseenWriter); a row written by it or
    // a later one has changed since the query.
    QString since;
    qsizetype position = -1;
};

// Where the rows of a list live, for the actions on them: the table, its key column (the list's
// key field) and its number column, and whether its rows carry a RowVersion the database raises on
// every change (db/RowVersion.h). Names are the program's own, never input.
struct ListRowsTable {
    QString table;
    QString keyColumn;
    QString codeColumn;
    bool versioned = true;

    bool isSet() const { return !table.isEmpty() && !keyColumn.isEmpty(); }
};

// The data of every list grid. A query reads the keys of its rows once, in the order of the list,
// with each row's version (the snapshot), and the sums of the same rows in the same read; pages
// are then read by those keys, so the list holds exactly the rows its query found: a row saved
// elsewhere afterwards never joins it, a row changed shows its new values when its page is read,
// and a row deleted (or no longer meeting the conditions) shows as gone. The count, 全选, 搜索 and
// 导出 work on the keys held; sorting by a column title queries again with ORDER BY. Ticks of the
// selection column are a set of keys kept here and never written anywhere; every new query
// clears them.
//
// With background totals on (the docked lists), a list longer than its first page shows that page
// at once and reads its snapshot on a second connection in the background: rowCount() is the rows
// of the first page until totalsReady(), when the remaining rows are inserted. A new query or
// close() drops a snapshot still being read; an in-memory database (one connection only) and a
// query inside a transaction (which only this connection sees) read it at once.
//
// A statement that carries its own ORDER BY (analyses written as templates) or a list without a
// key field is read whole instead; sorting, totals and locate then work on the rows read.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 128;
    static constexpr int kMaxCachedPages = 48;
    // Data role of the selection column: true when the row is ticked.
    static constexpr int TickRole = Qt::UserRole + 40;

    explicit ListModel(QObject* parent = nullptr);
    ~ListModel() override;

    // The connection; the program's when none is set.
    void setConnection(db::Connection* conn) {
        conn_ = conn;
        schemaKinds_.clear();
    }
    db::Connection& connection() const;

    // Columns as the grid shows them. After changing them through columns(), call columnsChanged().
    QVector<GridColumn>& columns() { return columns_; }
    const QVector<GridColumn>& columns() const { return columns_; }
    void setColumns(QVector<GridColumn> columns);
    void columnsChanged();
    void moveColumn(int from, int to);

    // The statement: a SELECT without ORDER BY; it is read through a derived table named q.
    void setStatement(const QString& sql, const QVariantList& params);
    // A statement with its own ORDER BY, read whole.
    void setWholeStatement(const QString& sql, const QVariantList& params);
    // Joined names (see ListLookup); none until set.
    void setLookups(QVector<ListLookup> lookups) {
        lookups_ = std::move(lookups);
        lookupNames_.reset();
    }
    const QVector<ListLookup>& lookups() const { return lookups_; }
    void setKeyField(const QString& field) { keyField_ = field; }
    const QString& keyField() const { return keyField_; }
    void setCodeField(const QString& field) { codeField_ = field; }
    const QString& codeField() const { return codeField_; }
    void setDefaultOrder(QVector<SortTerm> order) { defaultOrder_ = std::move(order); }
    void setSumFields(QStringList fields) { sumFields_ = std::move(fields); }
    const QStringList& sumFields() const { return sumFields_; }
    // The totals kept of the rows of the next open(); none: they are counted from the rows.
    void setKeptTotals(std::optional<KeptListTotals> kept) { kept_ = std::move(kept); }
    // A kind declared by the list wins over the schema and the driver.
    void setFieldKind(const QString& field, FieldKind kind) {
        declaredKinds_.insert(field.toLower(), kind);
        cacheValid_ = false;
        // The grid sizes its columns by what they hold.
        if (!columns_.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
    }
    void setTickable(bool on) { tickable_ = on; }
    void setBackgroundTotals(bool on) { backgroundTotals_ = on; }
    bool isTickable() const { return tickable_; }

    // Runs the statement: totals, then the first page. Throws db::Error; the model is then closed
    // and empty. Every open clears ticks and local edits; the sort chosen by title stays.
    void open();
    void requery() { open(); }
    // Opens the list on rows the program worked out itself rather than read by a statement
    // (a chart computed from several reads): the fields, and each row's values in their order.
    // The rows are kept whole, so sorting and quick locate work on them; requery() does not
    // apply (open the rows again instead).
    void openRows(const QStringList& fields, QVector<QVector<QVariant>> rows);
    void close();
    bool isOpen() const { return open_; }
    bool wasEverOpened() const { return everOpened_; }

    qint64 totalRows() const { return open_ ? total_ : 0; }
    // The count and sums are still being read; totalRows() is the rows known so far.
    bool totalsPending() const { return totalsPending_; }
    // Waits for totals still being read.
    void waitForTotals() const;
    // The memory the keys held (and their versions) take, in bytes.
    qsizetype keysBytes() const { return snapshot_.bytes(); }
    // Sums of the sum fields, in their order (NULL counts 0).
    const QVector<Money>& sums() const { return sums_; }

    // Fields of the result, as the database names them.
    QStringList fieldNames() const { return fieldNames_; }
    bool hasField(const QString& field) const { return fieldIndex_.contains(field.toLower()); }
    FieldKind fieldKind(const QString& field) const;
    void setDisplayFormat(const QString& field, const QString& format);
    // Several formats at once (field -> format), one repaint.
    void setDisplayFormats(const QHash<QString, QString>& formats);
    void clearDisplayFormats() {
        formats_.clear();
        cacheValid_ = false;
    }
    QString displayFormat(const QString& field) const { return formats_.value(field.toLower()); }
    // A value as the grid shows it.
    QString formatValue(const QString& field, const QVariant& value) const;
    // The longest text a column commonly shows, in its display format: a date or date-time, an
    // amount, a document, phone or identity number. Empty for other columns (names, notes).
    QString typicalLongestText(int column) const;

    QVariant value(int row, const QString& field) const;
    QVariant key(int row) const;
    QString code(int row) const;
    QString displayText(int row, const QString& field) const;
    // The row's values; valid until the next call into the model.
    std::optional<RowRecord> record(int row) const;

    // Sort chosen by a column title: "Field ASC" or "Field DESC", empty for the list's own order.
    QString sortText() const;
    void sortByField(const QString& field, bool ascending);

    // Ticks.
    bool isTicked(int row) const;
    void toggleTick(int row);
    void setTicked(int row, bool ticked);
    void setAllTicked(bool ticked);
    bool hasTickedRows() const;
    // How many rows are ticked.
    qint64 tickedCount() const;
    bool isKeyTicked(const QVariant& key) const;
    // Every ticked row the list holds, in the order of the list (no statement is run).
    std::vector<ListRow> tickedRows() const;
    // Every row the list holds, in its order.
    std::vector<ListRow> allRows() const;
    // The row at a grid position; nothing for a position the list does not hold.
    std::optional<ListRow> rowAt(int row) const;
    // The position of the row with this key, -1 when the list does not hold it.
    int rowOfKey(const QVariant& key) const;
    // A row deleted, or no longer meeting the list's conditions, since the query found it.
    bool isGone(int row) const;
    // What a gone row shows in its number column.
    static QString goneText();

    // Calls `visit` for every row the list holds, in its order (export), a gone row with its key
    // and goneText() as its number; stops when it returns false.
    void forEachRow(const std::function<bool(const RowRecord&)>& visit) const;
    // Reads `rows` (rows the list holds, such as tickedRows()) anew by their keys, a thousand at a
    // time, and calls `visit` for each in their order with its values as stored now, or with
    // nothing for a row gone since the query.
    void readRows(const std::vector<ListRow>& rows,
                  const std::function<void(const ListRow&, const RowRecord*)>& visit) const;

    // The first row, in the order of the list, whose value of `field` equals `text` (exact: letter
    // case ignored; numbers and dates compared as such) or contains it. -1 when none matches.
    int locate(const QString& field, const QString& text, bool exact) const;

    // Font colour of a row (invalid colour: the normal text colour).
    void setRowColorRule(std::function<QColor(const RowRecord&)> rule) {
        rowColor_ = std::move(rule);
        rowColors_.clear();
    }

    // Fields the grid may edit. The handler decides whether the edit is kept (it may store it at
    // once); kept edits live in the model's copy until the next query.
    using EditHandler = std::function<bool(int row, const QString& field, const QVariant& value)>;
    void setEditableFields(QStringList fields, EditHandler handler);
    // Local edits of the rows, by key text and field (lower case).
    const QHash<QString, QHash<QString, QVariant>>& edits() const { return edits_; }

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The statements the model runs for a page, for measurements against the raw engine: the keys
    // of the first page (LIMIT ? OFFSET ?), and every key in list order (the snapshot).
    QString pageKeySql() const;
    // Its values, those of the count and offset left out.
    QVariantList pageKeyParams() const;
    // Every key in list order, with the rows' versions unless `inBackground` on PostgreSQL
    // (snapshotVersions()).
    QString snapshotSql(bool inBackground) const;
    QString pageRowsSql(int keyCount) const;
    // The lookups' names as expressions of a page's row b ("<expression> AS <field>"), worked out
    // once per set of lookups; nothing when a lookup's join is not of the form they take.
    const std::optional<QStringList>& lookupNames() const;
    QString totalsSql() const;
    QVariantList totalsParams() const;

signals:
    // Background totals have arrived: the row count and the sums are final.
    void totalsReady();
    // Background totals could not be read (written to the error file): the list keeps the rows of
    // its first page, and neither its count nor its sums are known.
    void totalsFailed();
    // open() failed (the database's error is thrown on to its caller); the model is closed.
    void openFailed();

private:
    FieldKind schemaKind(const QString& lowerField) const;
    struct Page {
        QVector<QVector<QVariant>> rows;
        quint64 lastUse = 0;
    };

    bool paged() const { return !whole_ && !keyField_.isEmpty(); }
    // The statement with the lookups that supply any of `fields` (every lookup with `all`).
    QString source(const QStringList& fields, bool all = false) const;
    QString fullSource() const { return source({}, true); }
    QStringList orderFields() const;
    void clearResult();
    QString orderClause() const;
    QVector<SortTerm> effectiveOrder() const;
    void readWhole();
    void readTotals();
    void openFirstPage();
    void startBackgroundTotals();
    void applySnapshot(const QVariantList& totals, db::KeySnapshot keys);
    QString versionField() const;
    void sumRows(const QVector<QVector<QVariant>>& rows);
    void learnFieldsOfEmptyResult();
    QVariantList readFirstPageKeys() const;
    // The lookup whose name the list is sorted by, when that name says where it comes from.
    const ListLookup* sortedNameLookup() const;
    QString namePageKeySql(const ListLookup& lookup, bool whole) const;
    QString namesOncePerPageSql(const QStringList& names, const QString& keys) const;
    QVariantList snapshotParams() const;
    bool snapshotVersions(bool inBackground) const;
    int snapshotVersionColumn(bool inBackground) const;
    void fillCodes(std::vector<ListRow>& rows) const;
    // Reads the rows of `keys` and shows those gone as gone.
    QVector<QVector<QVariant>> readShownRows(const QVariantList& keys, qsizetype firstPosition) const;
    void learnFields(const QSqlRecord& rec);
    const QVector<QVariant>* rowValues(int row) const;
    const Page* loadPage(int page) const;
    // The rows of `keys` in their order, a row not found (gone since the query) as its key alone;
    // `found` tells which were.
    QVector<QVector<QVariant>> fetchRowsByKeys(const QVariantList& keys, QVector<bool>* found = nullptr) const;
    static QString keyText(const QVariant& key);
    void sortWhole();
    void dropTicksNotHeld();
    int locateInWhole(const QString& field, const QString& text, bool exact) const;
    bool matches(const QString& field, const QVariant& value, const QString& text, bool exact) const;
    // What painting needs of each column, worked out once per layout, format or result.
    struct ColumnInfo {
        int index = -1;       // in the row's values
        FieldKind kind = FieldKind::Unknown;
        QString format;
    };
    const QVector<ColumnInfo>& columnInfo() const;
    QString formatWith(const ColumnInfo& info, const QVariant& value) const;
    QColor rowColor(int row) const;
    void invalidateCaches();

    db::Connection* conn_ = nullptr;
    QVector<GridColumn> columns_;
    QString sql_;
    QVariantList params_;
    QVector<ListLookup> lookups_;
    mutable std::optional<std::optional<QStringList>> lookupNames_;
    bool whole_ = false;
    QString keyField_;
    QString codeField_;
    QVector<SortTerm> defaultOrder_;
    std::optional<SortTerm> sort_;
    QStringList sumFields_;
    std::optional<KeptListTotals> kept_;
    QHash<QString, FieldKind> declaredKinds_;
    // What the schema declares of each field, looked up once (every table that has the column).
    mutable QHash<QString, FieldKind> schemaKinds_;
    bool tickable_ = false;

    bool backgroundTotals_ = false;
    std::unique_ptr<db::BackgroundReader> totalsReader_;
    bool totalsPending_ = false;

    bool open_ = false;
    bool everOpened_ = false;
    qint64 total_ = 0;
    QVector<Money> sums_;
    QStringList fieldNames_;
    QHash<QString, int> fieldIndex_;
    QHash<QString, FieldKind> resultKinds_;
    QHash<QString, QString> formats_;

    // Paged reading: the keys the query found, and those of them whose rows are gone.
    mutable db::KeySnapshot snapshot_;
    mutable QSet<QString> goneKeys_;
    mutable QHash<int, Page> pages_;
    mutable quint64 useCounter_ = 0;
    // Whole reading.
    QVector<QVector<QVariant>> wholeRows_;

    // Ticks: the keys ticked, or with allTicked_ the keys not ticked.
    bool allTicked_ = false;
    QHash<QString, QVariant> tickKeys_;
    // Ticks kept over a re-sort whose snapshot is still being read: some may be of keys it no
    // longer holds (dropTicksNotHeld).
    bool ticksUnchecked_ = false;

    std::function<QColor(const RowRecord&)> rowColor_;
    mutable QHash<int, QColor> rowColors_;
    mutable QVector<ColumnInfo> columnInfo_;
    mutable bool cacheValid_ = false;
    QSet<QString> editable_;
    EditHandler editHandler_;
    QHash<QString, QHash<QString, QVariant>> edits_;
};

} // namespace core
