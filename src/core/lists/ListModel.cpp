#include "core/lists/ListModel.h"

#include "core/lists/ListQuery.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/BackgroundReader.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/KeyArray.h"
#include "db/Query.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace core {

namespace {

QString column(const QString& field) {
    return QStringLiteral("q.") + field;
}

// Reading while painting or in the background cannot report; the error goes to the error file.
void logReadError(const QString& message, const QString& where, const QString& sql) {
    try {
        AppendErrorBlock(message, QStringLiteral("db::Error"), QStringLiteral("ListModel"), where,
                         sql.simplified().left(200));
    } catch (...) {
    }
}

// Three-way comparison for the rows read whole: NULL sorts first, numbers as numbers.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    const bool numeric = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    if (numeric && okA && okB)
        return da < db ? -1 : (da > db ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        const QDateTime ta = db::dateTimeFromDb(a), tb = db::dateTimeFromDb(b);
        return ta < tb ? -1 : (ta > tb ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString());
}

// The tables a lookup joins, each " left join <table> <alias> on <condition>" whose condition
// names only its own alias and the row b; nothing when the join is not of that form.
struct JoinedTable {
    QString table;
    QString alias;
    QString condition;
};

std::optional<QVector<JoinedTable>> joinedTables(const QString& join) {
    static const QRegularExpression piece(
        QStringLiteral(R"(\s*left\s+join\s+(\w+)\s+(\w+)\s+on\s+(.+?)(?=\s+left\s+join\s|\s*$))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression qualifier(QStringLiteral(R"(\b([A-Za-z_]\w*)\.)"));
    QVector<JoinedTable> tables;
    qsizetype at = 0;
    while (at < join.size() && !join.mid(at).trimmed().isEmpty()) {
        const auto m = piece.match(join, at, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return std::nullopt;
        JoinedTable t{m.captured(1), m.captured(2), m.captured(3).trimmed()};
        for (auto q = qualifier.globalMatch(t.condition); q.hasNext();) {
            const QString name = q.next().captured(1);
            if (name != t.alias && name != QLatin1String("b"))
                return std::nullopt;
        }
        tables.push_back(std::move(t));
        at = m.capturedEnd(0);
    }
    return tables;
}

// A lookup's column as an expression of the row b alone: each joined table's column read by a
// scalar subquery of its own. The engine plans such a statement in a moment however many names a
// list shows (PostgreSQL spent half of a page planning thirty joins); nothing when the lookup's
// join is not of the form above.
std::optional<QString> rowExpression(const ListLookup& lookup, const LookupColumn& c) {
    const auto tables = joinedTables(lookup.join);
    if (!tables)
        return std::nullopt;
    QString expression = c.expression;
    for (const JoinedTable& t : *tables) {
        const QRegularExpression use(QStringLiteral(R"(\b%1\.(\w+))").arg(QRegularExpression::escape(t.alias)));
        expression.replace(use, QStringLiteral("(SELECT %1.\\1 FROM %2 %1 WHERE %3)").arg(t.alias, t.table, t.condition));
    }
    return expression;
}

// A lookup whose one name is found by a column of the row in its tables (StaffNameLookup, a
// store's name): its name is COALESCE of what the tables give for the row's code.
bool namedByCode(const ListLookup& lookup) {
    return !lookup.sources.isEmpty() && !lookup.keyColumn.isEmpty() && lookup.columns.size() == 1;
}

bool sameSources(const QVector<NameSource>& a, const QVector<NameSource>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const NameSource& x, const NameSource& y) {
        return x.table == y.table && x.key == y.key && x.name == y.name;
    });
}

} // namespace

ListLookup StaffNameLookup(const QString& column, const QString& field) {
    const QString staff = field + QStringLiteral("_p");
    const QString account = field + QStringLiteral("_u");
    return {QStringLiteral(" left join DepartPeson %1 on %1.C_code = b.%3 left join Z_sys_user %2 on %2.C_userid = b.%3")
                .arg(staff, account, column),
            {{field, QStringLiteral("COALESCE(%1.C_name, %2.C_username)").arg(staff, account)}},
            column,
            {{QStringLiteral("DepartPeson"), QStringLiteral("C_code"), QStringLiteral("C_name")},
             {QStringLiteral("Z_sys_user"), QStringLiteral("C_userid"), QStringLiteral("C_username")}}};
}

QString StaffNameSql(const QString& key) {
    return QStringLiteral("COALESCE((SELECT x.C_name FROM DepartPeson x WHERE x.C_code = %1), "
                          "(SELECT u.C_username FROM Z_sys_user u WHERE u.C_userid = %1))")
        .arg(key);
}

QVariant RowRecord::value(const QString& field) const {
    const QString lower = field.toLower();
    if (edits_) {
        const auto e = edits_->constFind(lower);
        if (e != edits_->constEnd())
            return *e;
    }
    if (!values_ || !index_)
        return {};
    const auto it = index_->constFind(lower);
    if (it == index_->constEnd() || *it >= values_->size())
        return {};
    return values_->at(*it);
}

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

ListModel::~ListModel() = default;

db::Connection& ListModel::connection() const {
    return conn_ ? *conn_ : DM_data->conn();
}

void ListModel::setColumns(QVector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    invalidateCaches();
    endResetModel();
}

void ListModel::columnsChanged() {
    beginResetModel();
    invalidateCaches();
    endResetModel();
}

void ListModel::invalidateCaches() {
    cacheValid_ = false;
    rowColors_.clear();
}

void ListModel::moveColumn(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= columns_.size() || to >= columns_.size())
        return;
    columns_.move(from, to);
    columnsChanged();
}

void ListModel::setStatement(const QString& sql, const QVariantList& params) {
    sql_ = sql;
    params_ = params;
    whole_ = false;
}

void ListModel::setWholeStatement(const QString& sql, const QVariantList& params) {
    sql_ = sql;
    params_ = params;
    whole_ = true;
}

// Forgets the rows read, their totals, ticks and edits; the caller resets the model around it.
void ListModel::clearResult() {
    if (totalsReader_)
        totalsReader_->cancel();
    totalsPending_ = false;
    invalidateCaches();
    open_ = false;
    total_ = 0;
    sums_.clear();
    snapshot_.clear();
    goneKeys_.clear();
    pages_.clear();
    wholeRows_.clear();
    tickKeys_.clear();
    ticksUnchecked_ = false;
    allTicked_ = false;
    edits_.clear();
}

void ListModel::close() {
    beginResetModel();
    clearResult();
    endResetModel();
}

void ListModel::open() {
    beginResetModel();
    clearResult();
    fieldNames_.clear();
    fieldIndex_.clear();
    resultKinds_.clear();
    try {
        if (!paged()) {
            readWhole();
            open_ = true;
        } else if (backgroundTotals_ && db::BackgroundReader::canShare(connection().settings())
                   && connection().transactionDepth() == 0) {
            openFirstPage();
        } else {
            learnFieldsOfEmptyResult();
            readTotals();
            db::BackgroundReader::readKeys(connection(), snapshotSql(false), snapshotParams(), snapshot_,
                                           snapshotVersionColumn(false));
            total_ = snapshot_.size();
            open_ = true;
            if (total_ > 0)
                loadPage(0);
        }
    } catch (...) {
        clearResult();
        endResetModel();
        emit openFailed();
        throw;
    }
    everOpened_ = true;
    endResetModel();
}

void ListModel::openRows(const QStringList& fields, QVector<QVector<QVariant>> rows) {
    beginResetModel();
    clearResult();
    sql_.clear();
    params_.clear();
    whole_ = true;
    fieldNames_ = fields;
    fieldIndex_.clear();
    resultKinds_.clear();
    for (int i = 0; i < fields.size(); ++i) {
        if (!fieldIndex_.contains(fields[i].toLower()))
            fieldIndex_.insert(fields[i].toLower(), i);
        for (const auto& row : rows)
            if (i < row.size() && !row[i].isNull()) {
                resultKinds_.insert(fields[i].toLower(), kindFromMetaType(row[i].metaType().id()));
                break;
            }
    }
    cacheValid_ = false;
    for (auto& row : rows)
        row.resize(fields.size());
    wholeRows_ = std::move(rows);
    total_ = wholeRows_.size();
    sumRows(wholeRows_);
    if (sort_)
        sortWhole();
    open_ = true;
    everOpened_ = true;
    endResetModel();
}

QString ListModel::source(const QStringList& fields, bool all) const {
    QStringList columns;
    QString joins;
    for (const auto& lookup : lookups_) {
        const bool needed = all || std::any_of(lookup.columns.begin(), lookup.columns.end(), [&](const LookupColumn& c) {
                                return fields.contains(c.field, Qt::CaseInsensitive);
                            });
        if (!needed)
            continue;
        for (const auto& c : lookup.columns)
            columns << c.expression + QStringLiteral(" AS ") + c.field;
        joins += lookup.join;
    }
    if (columns.isEmpty())
        return sql_;
    return QStringLiteral("SELECT b.*, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + sql_
         + QStringLiteral(") b") + joins;
}

QStringList ListModel::orderFields() const {
    QStringList fields;
    for (const auto& t : effectiveOrder())
        fields << t.field;
    return fields;
}

QString ListModel::totalsSql() const {
    if (kept_) {
        QString sql = QStringLiteral("SELECT COALESCE(SUM(%1), 0)").arg(kept_->countColumn);
        for (const auto& c : kept_->sumColumns)
            sql += QStringLiteral(", CAST(COALESCE(SUM(%1), 0) AS VARCHAR(40))").arg(c);
        return sql + QStringLiteral(" FROM %1 WHERE %2").arg(kept_->table, kept_->condition);
    }
    QString sql = QStringLiteral("SELECT COUNT(*)");
    for (const auto& f : sumFields_)
        sql += QStringLiteral(", CAST(COALESCE(SUM(%1), 0) AS VARCHAR(40))").arg(column(f));
    return sql + QStringLiteral(" FROM (") + source(sumFields_) + QStringLiteral(") q");
}

QVariantList ListModel::totalsParams() const {
    return kept_ ? kept_->params : params_;
}

QVariantList ListModel::snapshotParams() const {
    return sortedNameLookup() ? pageKeyParams() : params_;
}

// The snapshot read in the background on PostgreSQL reads no versions: a version is in no index
// a list reads its keys from (an update of a document would then never be heap-only), so reading
// them took every row from the table, three times as long as the keys alone. The keys carry
// the first transaction whose writes they may not show instead (KeySnapshot::firstUnseenWriter),
// which tells an action a row written since.
bool ListModel::snapshotVersions(bool inBackground) const {
    return !versionField().isEmpty() && (!inBackground || connection().isSqlite());
}

int ListModel::snapshotVersionColumn(bool inBackground) const {
    if (!snapshotVersions(inBackground))
        return -1;
    return sortedNameLookup() ? 2 : 1;
}

QString ListModel::pageKeySql() const {
    if (const ListLookup* lookup = sortedNameLookup())
        return namePageKeySql(*lookup, false);
    return QStringLiteral("SELECT %1 FROM (").arg(column(keyField_)) + source(orderFields()) + QStringLiteral(") q")
         + orderClause() + QStringLiteral(" LIMIT ? OFFSET ?");
}

// The field of the rows' version, when the list's statement reads one.
QString ListModel::versionField() const {
    static const QString field = QStringLiteral("RowVersion");
    return hasField(field) ? field : QString();
}

// Every key of the list in its order, with the row's version where the statement reads one (the
// second column, or the third of a page in the order of a looked-up name, read whole).
QString ListModel::snapshotSql(bool inBackground) const {
    if (const ListLookup* lookup = sortedNameLookup())
        return namePageKeySql(*lookup, true);
    const QString version = snapshotVersions(inBackground) ? versionField() : QString();
    return QStringLiteral("SELECT %1%2 FROM (")
               .arg(column(keyField_), version.isEmpty() ? QString() : QStringLiteral(", ") + column(version))
         + source(orderFields()) + QStringLiteral(") q") + orderClause();
}

QVariantList ListModel::pageKeyParams() const {
    const ListLookup* lookup = sortedNameLookup();
    if (!lookup)
        return params_;
    // The statement once for each source, the rows without a key and the two reads of the keys
    // the rows hold (namePageKeySql).
    QVariantList params;
    for (qsizetype i = 0; i < lookup->sources.size() + 4; ++i)
        params += params_;
    return params;
}

// SQLite only: PostgreSQL joins the names onto the rows in one hash and keeps the page's rows in a
// heap as they come, which the union does not beat (it reads no part in order, and reads the rows
// again for the keys no source names).
const ListLookup* ListModel::sortedNameLookup() const {
    if (!sort_ || !connection().isSqlite())
        return nullptr;
    for (const auto& lookup : lookups_)
        if (!lookup.sources.isEmpty() && lookup.columns.size() == 1
            && lookup.columns.front().field.compare(sort_->field, Qt::CaseInsensitive) == 0)
            return &lookup;
    return nullptr;
}

// A page in the order of a looked-up name (then the key), as the union of the rows each source
// names, the rows without a key and the rows whose key no source names (their name NULL), so that
// each part is read from indexes in its order: a source's rows name by name from its index of
// names and the rows' index by the key column, sorted by the list's key within a name only. The
// keys the rows hold, which no source may name, are read from that index one after the other (a
// step per key). NULL sorts where each engine's ORDER BY puts it, as in the joined statement.
// Whole: every key with its version (the snapshot), else a page of keys (LIMIT ? OFFSET ?).
QString ListModel::namePageKeySql(const ListLookup& lookup, bool whole) const {
    const QString version = whole && !versionField().isEmpty() ? QStringLiteral(", b.") + versionField() : QString();
    const QString key = QStringLiteral("b.") + keyField_;
    const QString rowKey = QStringLiteral("b.") + lookup.keyColumn;
    const QString rows = QStringLiteral("(") + sql_ + QStringLiteral(") b");
    const auto named = [&](int i, const QString& value) {
        const NameSource& s = lookup.sources[i];
        return QStringLiteral("EXISTS (SELECT 1 FROM %1 n%2 WHERE n%2.%3 = %4 AND n%2.%5 IS NOT NULL)")
            .arg(s.table)
            .arg(i)
            .arg(s.key, value, s.name);
    };
    QStringList arms;
    for (int i = 0; i < lookup.sources.size(); ++i) {
        const NameSource& s = lookup.sources[i];
        QString arm = QStringLiteral("SELECT %1 AS K, s.%2 AS N%7 FROM %3 s JOIN %4 ON %5 = s.%6 WHERE s.%2 IS NOT NULL")
                          .arg(key, s.name, s.table, rows, rowKey, s.key, version);
        for (int j = 0; j < i; ++j)
            arm += QStringLiteral(" AND NOT ") + named(j, QStringLiteral("s.") + s.key);
        arms << arm;
    }
    arms << QStringLiteral("SELECT %1, NULL%4 FROM %2 WHERE %3 IS NULL").arg(key, rows, rowKey, version);
    // The keys no source names, few if any, each looked up in the rows' index by the column: told
    // so, SQLite neither reads every row of the list for them nor builds an index of its own.
    QString unnamed = QStringLiteral("SELECT %1, NULL%4 FROM %2 WHERE likelihood(%3 IN (SELECT c.Code FROM codes c").arg(key, rows, rowKey, version);
    for (int i = 0; i < lookup.sources.size(); ++i)
        unnamed += (i == 0 ? QStringLiteral(" WHERE NOT ") : QStringLiteral(" AND NOT ")) + named(i, QStringLiteral("c.Code"));
    arms << unnamed + QStringLiteral("), 0.00001)");
    const bool ascending = sort_->ascending;
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    return QStringLiteral("WITH RECURSIVE codes(Code) AS (SELECT (SELECT MIN(%1) FROM %2) UNION ALL "
                          "SELECT (SELECT MIN(%1) FROM %2 WHERE %1 > codes.Code) FROM codes WHERE codes.Code IS NOT NULL) ")
               .arg(rowKey, rows)
         + arms.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2") + direction + QStringLiteral(", 1")
         + direction + (whole ? QString() : QStringLiteral(" LIMIT ? OFFSET ?"));
}

// The rows of a page by their keys, with their names looked up for those rows only. SQLite names
// every key (IN with a mark each); PostgreSQL takes them as one array (db::keysCondition), so that
// the statement is the same for any keys and is planned once.
QString ListModel::pageRowsSql(int keyCount) const {
    const QString keys = db::keysCondition(connection(), keyCount);
    const std::optional<QStringList>& names = lookupNames();
    if (names && !names->isEmpty() && !connection().isSqlite())
        if (const QString once = namesOncePerPageSql(*names, keys); !once.isEmpty())
            return once;
    if (!names)
        return QStringLiteral("SELECT * FROM (") + fullSource() + QStringLiteral(") q WHERE ") + column(keyField_) + keys;
    if (names->isEmpty())
        return QStringLiteral("SELECT * FROM (") + sql_ + QStringLiteral(") q WHERE ") + column(keyField_) + keys;
    return QStringLiteral("SELECT b.*, ") + names->join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + sql_
         + QStringLiteral(") b WHERE b.") + keyField_ + keys;
}

// PostgreSQL: the page's rows read once (p); the codes they hold of the lookups named by code,
// each set of name tables (n0, n1...) looking every distinct code up once into one map of code to
// name; each such name of a row read from its map (the map once per page, not a subplan per row
// and name); the other lookups' names as expressions of the row. Empty when no lookup is named by
// code. `names` are lookupNames(), `keys` the condition on the key.
QString ListModel::namesOncePerPageSql(const QStringList& names, const QString& keys) const {
    struct NameTables {
        QVector<NameSource> sources;
        QStringList codes;
    };
    QVector<NameTables> maps;
    QStringList columns;
    qsizetype at = 0;
    for (const auto& lookup : lookups_) {
        if (!namedByCode(lookup)) {
            for (qsizetype i = 0; i < lookup.columns.size(); ++i)
                columns << names.at(at++);
            continue;
        }
        ++at;
        auto map = std::find_if(maps.begin(), maps.end(), [&](const NameTables& m) { return sameSources(m.sources, lookup.sources); });
        if (map == maps.end())
            map = maps.insert(maps.end(), {lookup.sources, {}});
        const QString code = QStringLiteral("(p.%1)").arg(lookup.keyColumn);
        if (!map->codes.contains(code))
            map->codes << code;
        columns << QStringLiteral("(SELECT n.Names FROM n%1 n) ->> CAST(b.%2 AS TEXT) AS %3")
                       .arg(map - maps.begin())
                       .arg(lookup.keyColumn, lookup.columns.front().field);
    }
    if (maps.isEmpty())
        return {};
    QString sql = QStringLiteral("WITH p AS (SELECT * FROM (") + sql_ + QStringLiteral(") q WHERE q.") + keyField_ + keys
                + QLatin1Char(')');
    for (qsizetype m = 0; m < maps.size(); ++m) {
        QStringList found;
        for (qsizetype i = 0; i < maps[m].sources.size(); ++i) {
            const NameSource& s = maps[m].sources[i];
            found << QStringLiteral("(SELECT s%1.%2 FROM %3 s%1 WHERE s%1.%4 = k.Code)").arg(i).arg(s.name, s.table, s.key);
        }
        sql += QStringLiteral(", n%1 AS (SELECT jsonb_object_agg(CAST(k.Code AS TEXT), COALESCE(%2)) AS Names FROM "
                              "(SELECT DISTINCT c.Code FROM p, LATERAL (VALUES %3) c(Code) WHERE c.Code IS NOT NULL) k)")
                   .arg(m)
                   .arg(found.join(QStringLiteral(", ")), maps[m].codes.join(QStringLiteral(", ")));
    }
    return sql + QStringLiteral(" SELECT b.*, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM p b");
}

const std::optional<QStringList>& ListModel::lookupNames() const {
    if (!lookupNames_) {
        const auto work = [this]() -> std::optional<QStringList> {
            QStringList names;
            for (const auto& lookup : lookups_)
                for (const auto& c : lookup.columns) {
                    const auto expression = rowExpression(lookup, c);
                    if (!expression)
                        return std::nullopt;
                    names << *expression + QStringLiteral(" AS ") + c.field;
                }
            return names;
        };
        lookupNames_ = work();
    }
    return *lookupNames_;
}

void ListModel::readTotals() {
    db::Query q(connection(), totalsSql());
    q.bindAll(totalsParams()).exec();
    total_ = 0;
    sums_.fill(Money(), sumFields_.size());
    if (q.next()) {
        total_ = q.integer(0);
        for (int i = 0; i < sumFields_.size(); ++i)
            sums_[i] = Money::fromDb(q.value(i + 1)).value_or(Money());
    }
}

// The fields of a page's rows, read by a key that matches nothing (NULL equals no key): the names
// are then scalar subqueries, which the engine plans at once, not joins of every lookup.
void ListModel::learnFieldsOfEmptyResult() {
    db::Query q(connection(), pageRowsSql(1));
    q.bindAll(params_).bindNull().exec(); // no key: no row, on either engine
    learnFields(q.record());
}

// The first page, read with one key more than it holds: a list that fits it is complete and is
// summed from its rows; a longer one shows the page now and counts in the background.
void ListModel::openFirstPage() {
    QVariantList keys = readFirstPageKeys();
    const bool more = keys.size() > kPageSize;
    if (more)
        keys.removeLast();
    Page first;
    first.rows = fetchRowsByKeys(keys);
    first.lastUse = ++useCounter_;
    if (keys.isEmpty())
        learnFieldsOfEmptyResult();
    total_ = keys.size();
    open_ = true;
    // Until the snapshot arrives, the list holds the rows of its first page.
    const int versionAt = fieldIndex_.value(versionField().toLower(), -1);
    snapshot_.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i)
        snapshot_.append(keys[i], versionAt >= 0 && i < first.rows.size() && !first.rows[i][versionAt].isNull()
                                      ? first.rows[i][versionAt].toLongLong()
                                      : db::KeySnapshot::kNoVersion);
    pages_.insert(0, std::move(first));
    if (more)
        startBackgroundTotals();
    else
        sumRows(pages_[0].rows);
}

void ListModel::startBackgroundTotals() {
    const db::ConnectionSettings& settings = connection().settings();
    if (!totalsReader_ || !(totalsReader_->settings() == settings))
        totalsReader_ = std::make_unique<db::BackgroundReader>(settings);
    totalsPending_ = true;
    sums_.fill(Money(), sumFields_.size());
    totalsReader_->runSnapshot(totalsSql(), totalsParams(), snapshotSql(true), snapshotParams(), snapshotVersionColumn(true), [this](const db::BackgroundReader::Result& result) {
        if (result.error.isEmpty()) {
            applySnapshot(result.row, result.keys);
            return;
        }
        logReadError(result.error, QStringLiteral("totals"), sql_);
        totalsPending_ = false;
        if (ticksUnchecked_)
            dropTicksNotHeld();
        emit totalsFailed();
    });
}

// The snapshot read in the background: the rows after the first page join the list. The first
// page stays as it was painted where the snapshot begins with its keys (their versions are the
// ones shown); otherwise it is read again by the snapshot's keys.
void ListModel::applySnapshot(const QVariantList& row, db::KeySnapshot keys) {
    totalsPending_ = false;
    {
        for (int i = 0; i < sumFields_.size(); ++i)
            sums_[i] = Money::fromDb(row.value(i + 1)).value_or(Money());
        bool firstPageHolds = keys.size() >= snapshot_.size();
        for (qsizetype i = 0; firstPageHolds && i < snapshot_.size(); ++i)
            firstPageHolds = db::KeySnapshot::keyText(keys.key(i)) == db::KeySnapshot::keyText(snapshot_.key(i));
        if (firstPageHolds) {
            for (qsizetype i = 0; i < snapshot_.size(); ++i)
                keys.setVersion(i, snapshot_.version(i));
        }
        const qsizetype painted = snapshot_.size();
        snapshot_ = std::move(keys);
        if (!firstPageHolds) {
            pages_.clear();
            rowColors_.clear();
            if (painted > 0 && !columns_.isEmpty())
                emit dataChanged(index(0, 0), index(int(painted) - 1, int(columns_.size()) - 1));
        }
        const qint64 count = snapshot_.size();
        if (count > total_) {
            beginInsertRows({}, static_cast<int>(total_), static_cast<int>(count - 1));
            total_ = count;
            endInsertRows();
        } else if (count < total_) {
            beginRemoveRows({}, static_cast<int>(count), static_cast<int>(total_ - 1));
            total_ = count;
            endRemoveRows();
        }
        if (ticksUnchecked_)
            dropTicksNotHeld();
    }
    emit totalsReady();
}

void ListModel::waitForTotals() const {
    if (totalsPending_ && totalsReader_)
        totalsReader_->wait();
}

void ListModel::sumRows(const QVector<QVector<QVariant>>& rows) {
    sums_.fill(Money(), sumFields_.size());
    for (int s = 0; s < sumFields_.size(); ++s) {
        const auto it = fieldIndex_.constFind(sumFields_[s].toLower());
        if (it == fieldIndex_.constEnd())
            continue;
        for (const auto& row : rows)
            if (*it < row.size())
                sums_[s] += Money::fromDb(row[*it]).value_or(Money());
    }
}

void ListModel::readWhole() {
    db::Query q(connection(), fullSource());
    q.bindAll(params_).exec();
    learnFields(q.record());
    const int n = fieldNames_.size();
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        wholeRows_.push_back(std::move(row));
    }
    total_ = wholeRows_.size();
    sumRows(wholeRows_);
    if (sort_)
        sortWhole();
}

void ListModel::learnFields(const QSqlRecord& rec) {
    fieldNames_.clear();
    fieldIndex_.clear();
    resultKinds_.clear();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        fieldNames_ << name;
        if (!fieldIndex_.contains(name.toLower()))
            fieldIndex_.insert(name.toLower(), i);
        resultKinds_.insert(name.toLower(), kindFromMetaType(rec.field(i).metaType().id()));
    }
    cacheValid_ = false;
}

FieldKind ListModel::fieldKind(const QString& field) const {
    const QString lower = field.toLower();
    if (const auto it = declaredKinds_.constFind(lower); it != declaredKinds_.constEnd())
        return *it;
    if (const FieldKind k = schemaKind(lower); k != FieldKind::Unknown)
        return k;
    return resultKinds_.value(lower, FieldKind::Unknown);
}

FieldKind ListModel::schemaKind(const QString& lowerField) const {
    if (const auto it = schemaKinds_.constFind(lowerField); it != schemaKinds_.constEnd())
        return *it;
    if (!(conn_ || DM_data) || !connection().isOpen())
        return FieldKind::Unknown;
    const FieldKind kind = schemaFieldKind(connection(), lowerField);
    schemaKinds_.insert(lowerField, kind);
    return kind;
}

void ListModel::setDisplayFormat(const QString& field, const QString& format) {
    setDisplayFormats({{field, format}});
}

void ListModel::setDisplayFormats(const QHash<QString, QString>& formats) {
    for (auto it = formats.constBegin(); it != formats.constEnd(); ++it)
        formats_.insert(it.key().toLower(), it.value());
    cacheValid_ = false;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    // The grid sizes its columns by the texts they show.
    if (!columns_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

const QVector<ListModel::ColumnInfo>& ListModel::columnInfo() const {
    if (!cacheValid_) {
        columnInfo_.clear();
        columnInfo_.reserve(columns_.size());
        for (const auto& c : columns_) {
            ColumnInfo info;
            if (!c.fieldName.isEmpty()) {
                const QString lower = c.fieldName.toLower();
                info.index = fieldIndex_.value(lower, -1);
                info.kind = fieldKind(lower);
                info.format = formats_.value(lower);
            }
            columnInfo_.push_back(info);
        }
        cacheValid_ = true;
    }
    return columnInfo_;
}

QString ListModel::formatWith(const ColumnInfo& info, const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return {};
    if (info.format == u"#0.00") {
        if (const auto m = Money::fromDb(v))
            return m->toText2();
        return v.toString();
    }
    if (info.format.startsWith(u"yyyy") || isDateKind(info.kind)) {
        const QDateTime dt = db::dateTimeFromDb(v);
        if (!dt.isValid())
            return v.toString();
        if (info.format.isEmpty())
            return info.kind == FieldKind::Date ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                                : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (info.format == u"yyyy-MM-dd hh:nn")
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        QString qtFormat = info.format;
        qtFormat.replace(QStringLiteral("hh:nn"), QStringLiteral("HH:mm"));
        return dt.toString(qtFormat);
    }
    return v.toString();
}

QColor ListModel::rowColor(int row) const {
    if (!rowColor_)
        return {};
    const auto it = rowColors_.constFind(row);
    if (it != rowColors_.constEnd())
        return *it;
    const auto rec = record(row);
    const QColor c = rec ? rowColor_(*rec) : QColor();
    if (rowColors_.size() > kPageSize * kMaxCachedPages)
        rowColors_.clear();
    rowColors_.insert(row, c);
    return c;
}

QString ListModel::formatValue(const QString& field, const QVariant& v) const {
    ColumnInfo info;
    info.kind = fieldKind(field);
    info.format = formats_.value(field.toLower());
    return formatWith(info, v);
}

QString ListModel::typicalLongestText(int column) const {
    if (column < 0 || column >= columns_.size() || columns_[column].fieldName.isEmpty())
        return {};
    const ColumnInfo& info = columnInfo()[column];
    if (info.format == u"#0.00" || info.kind == FieldKind::Money)
        return QStringLiteral("-8888888.88");
    if (info.format.startsWith(u"yyyy") || isDateKind(info.kind))
        return formatWith(info, QDateTime(QDate(2027, 12, 28), QTime(20, 58, 58)));
    return LongestNumberText(columns_[column].fieldName);
}

QString ListModel::keyText(const QVariant& key) {
    return key.toString();
}

QVector<SortTerm> ListModel::effectiveOrder() const {
    QVector<SortTerm> terms;
    if (sort_)
        terms.push_back(*sort_);
    else
        terms = defaultOrder_;
    if (!keyField_.isEmpty()) {
        const bool has = std::any_of(terms.begin(), terms.end(), [&](const SortTerm& t) {
            return t.field.compare(keyField_, Qt::CaseInsensitive) == 0;
        });
        if (!has)
            terms.push_back({keyField_, terms.isEmpty() ? true : terms.front().ascending});
    }
    return terms;
}

QString ListModel::orderClause() const {
    const auto terms = effectiveOrder();
    if (terms.isEmpty())
        return {};
    QStringList parts;
    for (const auto& t : terms)
        parts << column(t.field) + (t.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QVector<QVector<QVariant>> ListModel::fetchRowsByKeys(const QVariantList& keys, QVector<bool>* found) const {
    QVector<QVector<QVariant>> out;
    if (found)
        found->clear();
    if (keys.isEmpty())
        return out;
    // The statement is the same for any keys (PostgreSQL): planned once, outside a transaction.
    std::optional<db::PlannedOnceForAnyValues> planned;
    if (connection().transactionDepth() == 0)
        planned.emplace(connection());
    db::Query q(connection(), pageRowsSql(keys.size()));
    q.bindAll(params_).bindAll(db::keysValues(connection(), keys)).exec();
    if (fieldNames_.isEmpty())
        const_cast<ListModel*>(this)->learnFields(q.record());
    const int n = fieldNames_.size();
    const int keyIndex = fieldIndex_.value(keyField_.toLower(), -1);
    QHash<QString, QVector<QVariant>> byKey;
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        if (keyIndex >= 0)
            byKey.insert(keyText(row[keyIndex]), std::move(row));
    }
    out.reserve(keys.size());
    for (const auto& k : keys) {
        auto it = byKey.find(keyText(k));
        if (found)
            found->push_back(it != byKey.end());
        if (it != byKey.end()) {
            out.push_back(std::move(*it));
            continue;
        }
        // Deleted, or no longer meeting the conditions, since the query: the key alone.
        QVector<QVariant> gone(n);
        if (keyIndex >= 0)
            gone[keyIndex] = k;
        out.push_back(std::move(gone));
    }
    return out;
}

QVector<QVector<QVariant>> ListModel::readShownRows(const QVariantList& keys, qsizetype firstPosition) const {
    QVector<bool> found;
    QVector<QVector<QVariant>> rows = fetchRowsByKeys(keys, &found);
    const int versionAt = fieldIndex_.value(versionField().toLower(), -1);
    for (int i = 0; i < rows.size() && i < keys.size(); ++i) {
        const QString k = keyText(keys[i]);
        if (!found.value(i)) {
            goneKeys_.insert(k);
            continue;
        }
        goneKeys_.remove(k);
        if (versionAt >= 0 && firstPosition + i < snapshot_.size())
            snapshot_.setVersion(firstPosition + i, rows[i][versionAt].isNull() ? db::KeySnapshot::kNoVersion
                                                                                 : rows[i][versionAt].toLongLong());
    }
    return rows;
}

const ListModel::Page* ListModel::loadPage(int page) const {
    auto it = pages_.find(page);
    if (it != pages_.end()) {
        it->lastUse = ++useCounter_;
        return &*it;
    }
    if (pages_.size() >= kMaxCachedPages) {
        auto oldest = pages_.begin();
        for (auto p = pages_.begin(); p != pages_.end(); ++p)
            if (p->lastUse < oldest->lastUse)
                oldest = p;
        pages_.erase(oldest);
    }
    Page p;
    p.lastUse = ++useCounter_;
    try {
        const qsizetype from = qsizetype(page) * kPageSize;
        p.rows = readShownRows(snapshot_.keys(from, kPageSize), from);
    } catch (const db::Error& e) {
        logReadError(e.message(), QStringLiteral("loadPage"), sql_);
    }
    return &*pages_.insert(page, std::move(p));
}

// The keys of the first page, one more than it holds: whether the list is longer.
QVariantList ListModel::readFirstPageKeys() const {
    db::Query q(connection(), pageKeySql());
    q.bindAll(pageKeyParams()).bind(kPageSize + 1).bind(0).exec();
    QVariantList keys;
    while (q.next())
        keys << q.value(0);
    return keys;
}


const QVector<QVariant>* ListModel::rowValues(int row) const {
    if (!open_ || row < 0 || row >= total_)
        return nullptr;
    if (!paged())
        return &wholeRows_[row];
    const Page* p = loadPage(row / kPageSize);
    const int at = row % kPageSize;
    return at < p->rows.size() ? &p->rows[at] : nullptr;
}

std::optional<RowRecord> ListModel::record(int row) const {
    const QVector<QVariant>* values = rowValues(row);
    if (!values)
        return std::nullopt;
    const QHash<QString, QVariant>* edits = nullptr;
    if (!edits_.isEmpty()) {
        const auto it = edits_.constFind(keyText(key(row)));
        if (it != edits_.constEnd())
            edits = &*it;
    }
    return RowRecord(values, &fieldIndex_, edits);
}

QVariant ListModel::value(int row, const QString& field) const {
    const auto rec = record(row);
    return rec ? rec->value(field) : QVariant();
}

QVariant ListModel::key(int row) const {
    if (keyField_.isEmpty())
        return row;
    if (paged())
        return open_ && row >= 0 && row < total_ ? snapshot_.key(row) : QVariant();
    const QVector<QVariant>* values = rowValues(row);
    if (!values)
        return {};
    const int i = fieldIndex_.value(keyField_.toLower(), -1);
    return i >= 0 && i < values->size() ? values->at(i) : QVariant();
}

QString ListModel::code(int row) const {
    return codeField_.isEmpty() ? QString() : value(row, codeField_).toString().trimmed();
}

QString ListModel::displayText(int row, const QString& field) const {
    return formatValue(field, value(row, field));
}

QString ListModel::sortText() const {
    if (!sort_)
        return {};
    return sort_->field + (sort_->ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

void ListModel::sortByField(const QString& field, bool ascending) {
    if (paged() && open_) {
        // A new snapshot in the new order; the rows ticked stay ticked, by their keys.
        sort_ = SortTerm{field, ascending};
        QHash<QString, QVariant> ticked;
        if (hasTickedRows()) {
            waitForTotals();
            for (qsizetype r = 0; r < snapshot_.size(); ++r)
                if (const QVariant k = snapshot_.key(r); isKeyTicked(k))
                    ticked.insert(keyText(k), k);
        }
        try {
            open();
        } catch (const db::Error& e) {
            logReadError(e.message(), QStringLiteral("sortByField"), sql_);
            return;
        }
        if (ticked.isEmpty())
            return;
        // The first page shows at once with its ticks; the keys the new snapshot no longer holds
        // are let go when it is in (the rest of the keys load behind the first screen).
        tickKeys_ = std::move(ticked);
        ticksUnchecked_ = totalsPending_;
        if (!ticksUnchecked_)
            dropTicksNotHeld();
        if (total_ > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    sort_ = SortTerm{field, ascending};
    pages_.clear();
    rowColors_.clear();
    if (!paged())
        sortWhole();
    endResetModel();
}

// Ticks kept over a re-sort: those of keys the list holds now.
void ListModel::dropTicksNotHeld() {
    ticksUnchecked_ = false;
    if (tickKeys_.size() <= 64) {
        for (auto it = tickKeys_.begin(); it != tickKeys_.end();)
            it = snapshot_.positionOf(it.value()) >= 0 ? std::next(it) : tickKeys_.erase(it);
        return;
    }
    // Many ticks (全选 before the sort): one pass over the keys held.
    QSet<QString> held;
    held.reserve(snapshot_.size());
    for (qsizetype r = 0; r < snapshot_.size(); ++r)
        held.insert(keyText(snapshot_.key(r)));
    for (auto it = tickKeys_.begin(); it != tickKeys_.end();)
        it = held.contains(it.key()) ? std::next(it) : tickKeys_.erase(it);
}

void ListModel::sortWhole() {
    if (!sort_)
        return;
    const int i = fieldIndex_.value(sort_->field.toLower(), -1);
    if (i < 0)
        return;
    const bool asc = sort_->ascending;
    std::stable_sort(wholeRows_.begin(), wholeRows_.end(), [&](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        const int c = compareValues(a[i], b[i]);
        return asc ? c < 0 : c > 0;
    });
}

bool ListModel::isKeyTicked(const QVariant& key) const {
    const bool in = tickKeys_.contains(keyText(key));
    return allTicked_ ? !in : in;
}

bool ListModel::isTicked(int row) const {
    if (!open_ || row < 0 || row >= total_)
        return false;
    return isKeyTicked(key(row));
}

void ListModel::setTicked(int row, bool ticked) {
    if (!open_ || row < 0 || row >= total_)
        return;
    const QVariant k = key(row);
    if (ticked != allTicked_)
        tickKeys_.insert(keyText(k), k);
    else
        tickKeys_.remove(keyText(k));
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].fieldName.isEmpty())
            emit dataChanged(index(row, c), index(row, c));
}

void ListModel::toggleTick(int row) {
    setTicked(row, !isTicked(row));
}

void ListModel::setAllTicked(bool ticked) {
    if (!open_ || total_ == 0)
        return;
    allTicked_ = ticked;
    tickKeys_.clear();
    ticksUnchecked_ = false;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool ListModel::hasTickedRows() const {
    if (!open_ || total_ == 0)
        return false;
    if (!allTicked_)
        return !tickKeys_.isEmpty();
    if (tickKeys_.size() >= total_)
        waitForTotals();
    return tickKeys_.size() < total_;
}

qint64 ListModel::tickedCount() const {
    if (!open_ || total_ == 0)
        return 0;
    if (!allTicked_) {
        if (ticksUnchecked_)
            waitForTotals();
        return tickKeys_.size();
    }
    waitForTotals();
    return std::max<qint64>(0, total_ - tickKeys_.size());
}

// A row the list holds at `row`: its number where a page of it is in memory.
std::optional<ListRow> ListModel::rowAt(int row) const {
    if (!open_ || row < 0 || row >= total_)
        return std::nullopt;
    ListRow out;
    out.position = row;
    if (!paged()) {
        out.key = key(row);
        out.code = code(row);
        if (const QString v = versionField(); !v.isEmpty()) {
            const QVariant version = wholeRows_[row].value(fieldIndex_.value(v.toLower(), -1));
            if (!version.isNull())
                out.version = version.toLongLong();
        }
        return out;
    }
    out.key = snapshot_.key(row);
    out.version = snapshot_.version(row);
    if (out.version == db::KeySnapshot::kNoVersion)
        out.since = snapshot_.firstUnseenWriter();
    const auto page = pages_.constFind(row / kPageSize);
    if (!codeField_.isEmpty() && page != pages_.constEnd() && row % kPageSize < page->rows.size()) {
        const int at = fieldIndex_.value(codeField_.toLower(), -1);
        if (at >= 0)
            out.code = page->rows[row % kPageSize].value(at).toString().trimmed();
    }
    return out;
}

// The numbers of rows handed out that no page in memory showed, read by their keys.
void ListModel::fillCodes(std::vector<ListRow>& rows) const {
    if (codeField_.isEmpty() || !paged())
        return;
    QVariantList keys;
    QHash<QString, ListRow*> byKey;
    const auto flush = [&] {
        if (keys.isEmpty())
            return;
        QStringList marks;
        for (int i = 0; i < keys.size(); ++i)
            marks << QStringLiteral("?");
        db::Query q(connection(), QStringLiteral("SELECT %1, %2 FROM (").arg(column(keyField_), column(codeField_)) + sql_
                                      + QStringLiteral(") q WHERE ") + column(keyField_) + QStringLiteral(" IN (")
                                      + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        q.bindAll(params_).bindAll(keys).exec();
        while (q.next())
            if (ListRow* row = byKey.value(keyText(q.value(0))))
                row->code = q.text(1).trimmed();
        keys.clear();
        byKey.clear();
    };
    for (ListRow& row : rows) {
        if (!row.code.isEmpty())
            continue;
        keys << row.key;
        byKey.insert(keyText(row.key), &row);
        if (keys.size() >= 1000)
            flush();
    }
    flush();
}

std::vector<ListRow> ListModel::allRows() const {
    std::vector<ListRow> out;
    if (!open_)
        return out;
    waitForTotals();
    out.reserve(size_t(total_));
    for (int r = 0; r < total_; ++r)
        if (auto row = rowAt(r))
            out.push_back(std::move(*row));
    fillCodes(out);
    return out;
}

std::vector<ListRow> ListModel::tickedRows() const {
    std::vector<ListRow> out;
    if (!hasTickedRows())
        return out;
    waitForTotals();
    for (int r = 0; r < total_; ++r) {
        const QVariant k = paged() ? snapshot_.key(r) : key(r);
        if (isKeyTicked(k))
            if (auto row = rowAt(r))
                out.push_back(std::move(*row));
    }
    fillCodes(out);
    return out;
}

int ListModel::rowOfKey(const QVariant& k) const {
    if (!open_ || !k.isValid() || k.isNull())
        return -1;
    if (paged())
        return int(snapshot_.positionOf(k));
    for (int r = 0; r < total_; ++r)
        if (keyText(key(r)) == keyText(k))
            return r;
    return -1;
}

bool ListModel::isGone(int row) const {
    if (!paged() || !open_ || row < 0 || row >= total_ || goneKeys_.isEmpty())
        return false;
    rowValues(row);
    return goneKeys_.contains(keyText(snapshot_.key(row)));
}

QString ListModel::goneText() {
    return QStringLiteral("（已删除或已不符合条件）");
}

void ListModel::forEachRow(const std::function<bool(const RowRecord&)>& visit) const {
    if (!open_)
        return;
    auto editsFor = [&](const QVariant& k) -> const QHash<QString, QVariant>* {
        if (edits_.isEmpty())
            return nullptr;
        const auto it = edits_.constFind(keyText(k));
        return it == edits_.constEnd() ? nullptr : &*it;
    };
    if (!paged()) {
        for (int r = 0; r < wholeRows_.size(); ++r)
            if (!visit(RowRecord(&wholeRows_[r], &fieldIndex_, editsFor(key(r)))))
                return;
        return;
    }
    waitForTotals();
    // The rows held, read by their keys a thousand at a time; a gone row shows its key and says so.
    const QHash<QString, QVariant> goneMark{
        {(codeField_.isEmpty() ? keyField_ : codeField_).toLower(), goneText()}};
    constexpr qsizetype chunk = 1000;
    for (qsizetype from = 0; from < snapshot_.size(); from += chunk) {
        const QVariantList keys = snapshot_.keys(from, chunk);
        const QVector<QVector<QVariant>> rows = readShownRows(keys, from);
        for (int i = 0; i < rows.size(); ++i) {
            const bool gone = goneKeys_.contains(keyText(keys[i]));
            if (!visit(RowRecord(&rows[i], &fieldIndex_, gone ? &goneMark : editsFor(keys[i]))))
                return;
        }
    }
}

void ListModel::readRows(const std::vector<ListRow>& rows,
                         const std::function<void(const ListRow&, const RowRecord*)>& visit) const {
    if (!open_)
        return;
    if (!paged()) {
        for (const ListRow& row : rows) {
            const int r = rowOfKey(row.key);
            if (r < 0) {
                visit(row, nullptr);
                continue;
            }
            const RowRecord record(&wholeRows_[r], &fieldIndex_);
            visit(row, &record);
        }
        return;
    }
    constexpr size_t chunk = 1000;
    for (size_t from = 0; from < rows.size(); from += chunk) {
        QVariantList keys;
        for (size_t i = from; i < std::min(rows.size(), from + chunk); ++i)
            keys << rows[i].key;
        QVector<bool> found;
        const QVector<QVector<QVariant>> read = fetchRowsByKeys(keys, &found);
        for (int i = 0; i < keys.size(); ++i) {
            const ListRow& row = rows[from + size_t(i)];
            if (!found.value(i)) {
                visit(row, nullptr);
                continue;
            }
            const RowRecord record(&read[i], &fieldIndex_);
            visit(row, &record);
        }
    }
}

bool ListModel::matches(const QString& field, const QVariant& v, const QString& text, bool exact) const {
    if (v.isNull() || !v.isValid())
        return false;
    if (!exact)
        return LowerText(formatValue(field, v)).contains(LowerText(text))
            || LowerText(v.toString()).contains(LowerText(text));
    const FieldKind kind = fieldKind(field);
    if (isNumericKind(kind)) {
        bool ok = false;
        const double want = text.toDouble(&ok);
        return ok && v.toDouble() == want;
    }
    if (isDateKind(kind)) {
        const QDateTime want = ParseDateTime(text);
        const QDateTime have = db::dateTimeFromDb(v);
        if (!want.isValid() || !have.isValid())
            return false;
        if (!text.contains(QLatin1Char(' ')))
            return have.date() == want.date();
        return have.toString(QStringLiteral("yyyy-MM-dd HH:mm")) == want.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return LowerText(v.toString()) == LowerText(text);
}

int ListModel::locateInWhole(const QString& field, const QString& text, bool exact) const {
    const int i = fieldIndex_.value(field.toLower(), -1);
    if (i < 0)
        return -1;
    for (int r = 0; r < wholeRows_.size(); ++r)
        if (matches(field, wholeRows_[r][i], text, exact))
            return r;
    return -1;
}

int ListModel::locate(const QString& field, const QString& text, bool exact) const {
    if (!open_ || total_ == 0 || !hasField(field))
        return -1;
    if (!paged())
        return locateInWhole(field, text, exact);

    // The matching condition, with its values bound.
    QString match;
    QVariantList matchParams;
    const FieldKind kind = fieldKind(field);
    const QString col = column(field);
    if (!exact) {
        match = QStringLiteral("LOWER(CAST(%1 AS TEXT)) LIKE ? ESCAPE '!'").arg(col);
        matchParams << ContainsPattern(text);
    } else if (isNumericKind(kind)) {
        bool ok = false;
        const double want = text.toDouble(&ok);
        if (!ok)
            return -1;
        match = col + QStringLiteral(" = ?");
        matchParams << want;
    } else if (isDateKind(kind)) {
        const QDateTime want = ParseDateTime(text);
        if (!want.isValid())
            return -1;
        QDateTime end;
        if (!text.contains(QLatin1Char(' ')))
            end = want.addDays(1);
        else if (text.count(QLatin1Char(':')) >= 2)
            end = want.addSecs(1);
        else
            end = want.addSecs(60);
        match = QStringLiteral("%1 >= ? AND %1 < ?").arg(col);
        if (kind == FieldKind::Date && !text.contains(QLatin1Char(' ')))
            matchParams << want.date() << end.date();
        else
            matchParams << want << end;
    } else if (kind == FieldKind::Text && LowerText(text) == text && text.toUpper() == text) {
        // Nothing to fold: a plain equality, which an index on the column can answer.
        match = col + QStringLiteral(" = ?");
        matchParams << text;
    } else {
        match = kind == FieldKind::Text ? QStringLiteral("LOWER(%1) = ?").arg(col)
                                        : QStringLiteral("LOWER(CAST(%1 AS TEXT)) = ?").arg(col);
        matchParams << LowerText(text);
    }

    try {
        waitForTotals();
        // The list's number, or a date, read whole in no order: the engine finds the rows along
        // the column's index, however many rows the list has, and the snapshot knows where each
        // stands in the list, so the first of them the list holds is the row. A number matches a
        // row or few, a date a day's rows. Any other column may have no index: a scan in no order
        // would read the whole list to find a few rows, where the list's order finds the first
        // soon when they are many.
        const bool number = field.compare(codeField_.isEmpty() ? keyField_ : codeField_, Qt::CaseInsensitive) == 0
                         || field.compare(keyField_, Qt::CaseInsensitive) == 0;
        if (exact && (number || isDateKind(kind))) {
            const int wholeMatch = number ? 200 : 10000;
            db::Query q(connection(), QStringLiteral("SELECT ") + column(keyField_) + QStringLiteral(" FROM (")
                                          + source(QStringList{field}) + QStringLiteral(") q WHERE ") + match
                                          + QStringLiteral(" LIMIT ?"));
            q.bindAll(params_).bindAll(matchParams).bind(wholeMatch + 1).exec();
            QVariantList keys;
            while (q.next())
                keys << q.value(0);
            if (keys.size() <= wholeMatch)
                return static_cast<int>(snapshot_.firstPositionOf(keys));
        }
        // Any other match, or too many rows to read whole: the matching rows in the order of the
        // list, some at a time, until one the list holds.
        constexpr int batch = 200;
        for (int round = 0; round < 5; ++round) {
            db::Query q(connection(), QStringLiteral("SELECT ") + column(keyField_) + QStringLiteral(" FROM (")
                                          + source(orderFields() << field) + QStringLiteral(") q WHERE ") + match
                                          + orderClause() + QStringLiteral(" LIMIT ? OFFSET ?"));
            q.bindAll(params_).bindAll(matchParams).bind(batch).bind(round * batch).exec();
            QVariantList keys;
            while (q.next())
                keys << q.value(0);
            const qsizetype at = snapshot_.firstPositionOf(keys);
            if (at >= 0)
                return static_cast<int>(at);
            if (keys.size() < batch)
                return -1;
        }
        return -1;
    } catch (const db::Error&) {
        return -1;
    }
}

void ListModel::setEditableFields(QStringList fields, EditHandler handler) {
    editable_.clear();
    for (const auto& f : fields)
        editable_.insert(f.toLower());
    editHandler_ = std::move(handler);
}

int ListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !open_)
        return 0;
    return static_cast<int>(total_);
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.size();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columns_.size())
        return {};
    const GridColumn& col = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        if (col.fieldName.isEmpty())
            return QString();
        const ColumnInfo& info = columnInfo()[index.column()];
        if (!goneKeys_.isEmpty() && isGone(index.row()))
            return col.fieldName.compare(codeField_.isEmpty() ? keyField_ : codeField_, Qt::CaseInsensitive) == 0
                     ? goneText()
                     : QString();
        if (!edits_.isEmpty())
            return formatWith(info, value(index.row(), col.fieldName));
        const QVector<QVariant>* values = rowValues(index.row());
        if (!values || info.index < 0 || info.index >= values->size())
            return QString();
        return formatWith(info, values->at(info.index));
    }
    case Qt::EditRole:
        return col.fieldName.isEmpty() ? QVariant() : value(index.row(), col.fieldName);
    case TickRole:
        return tickable_ && col.fieldName.isEmpty() ? QVariant(isTicked(index.row())) : QVariant();
    case Qt::TextAlignmentRole:
        // Amounts and counts line up on the right in every list, whatever its columns declared.
        if ((col.alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && !col.fieldName.isEmpty()
            && isNumericKind(columnInfo()[index.column()].kind))
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return static_cast<int>(col.alignment);
    case Qt::ForegroundRole: {
        if (!goneKeys_.isEmpty() && isGone(index.row()))
            return QColor(Qt::gray);
        const QColor c = rowColor(index.row());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& col = columns_[section];
    if (role == Qt::DisplayRole)
        return ColumnTitle(col);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString& field = columns_[index.column()].fieldName;
    if (!field.isEmpty() && editable_.contains(field.toLower()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString field = columns_[index.column()].fieldName;
    if (field.isEmpty() || !editable_.contains(field.toLower()))
        return false;
    if (editHandler_ && !editHandler_(index.row(), field, value))
        return false;
    edits_[keyText(key(index.row()))].insert(field.toLower(), value);
    rowColors_.remove(index.row());
    emit dataChanged(index, index);
    return true;
}

} // namespace core
