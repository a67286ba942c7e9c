#include "db/Query.h"

#include "db/DateTimeText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <utility>

namespace db {

namespace {

// A statement begun outside a transaction first reopens a connection the server dropped.
QSqlDatabase liveDatabase(Connection& conn) {
    conn.reconnectIfLost();
    return conn.database();
}

Query::Observer& observer() {
    static Query::Observer o;
    return o;
}

// A statement that only reads: run once more when its connection died under it outside a
// transaction. A write never is: it may have been done before the connection died.
bool isRead(const QString& sql) {
    return QStringView(sql).trimmed().startsWith(u"SELECT", Qt::CaseInsensitive);
}

// A read that takes no lock of its own: it waits only behind a table changed as a whole, never
// behind a row another workstation is saving.
bool isPlainRead(const QString& sql) {
    static const QRegularExpression locking(QStringLiteral(R"(\bFOR\s+(NO\s+KEY\s+UPDATE|UPDATE|KEY\s+SHARE|SHARE)\b|pg_advisory)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return isRead(sql) && !locking.match(sql).hasMatch();
}

// PostgreSQL refuses to run a prepared statement whose result columns changed since it was
// prepared ("cached plan must not change result type").
bool planNoLongerFits(const QSqlError& error) {
    return error.nativeErrorCode() == QLatin1String("0A000");
}

// A statement not yet prepared, read forward only.
QSqlQuery freshStatement(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    return query;
}

bool isControl(QChar c) {
    return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

} // namespace

void Query::setObserver(Observer o) {
    observer() = std::move(o);
}

QString plainText(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString plain = text;
    plain.removeIf(isControl);
    return plain;
}

Query::Query(Connection& conn, const QString& sql) : conn_(&conn), sql_(sql) {
    const QSqlDatabase db = liveDatabase(conn);
    PreparedStatements& kept = conn.prepared_;
    keep_ = PreparedStatements::isKeptKind(sql);
    if (!keep_ && PreparedStatements::mayChangeTables(sql))
        kept.clear();
    if (keep_ && conn.isSqlite())
        conn.dropStatementsOfAnotherSchema();
    generation_ = kept.generation();
    if (keep_ && !conn.keptStatementsStale_) {
        if (auto prepared = kept.take(sql)) {
            query_ = std::move(*prepared);
            reused_ = true;
            return;
        }
    }
    query_ = freshStatement(db);
    if (query_.prepare(sql))
        return;
    // Preparing runs nothing: a connection that died before it is opened again and the
    // statement prepared there, read or write.
    if (!reopenAfterLoss() || !query_.prepare(sql)) {
        keep_ = false;
        fail(QStringLiteral("prepare"));
    }
}

Query::Query(Query&& other) noexcept
    : conn_(other.conn_), query_(std::move(other.query_)), sql_(std::move(other.sql_)),
      bound_(std::move(other.bound_)), keep_(std::exchange(other.keep_, false)), reused_(other.reused_),
      generation_(other.generation_) {}

Query::~Query() {
    if (keep_)
        conn_->prepared_.giveBack(sql_, std::move(query_), generation_);
}

bool Query::reopenAfterLoss() {
    if (conn_->transactionDepth() > 0)
        return false;
    // The statement's error may have come before the driver saw the connection close: the
    // connection is tried, and opened again only when it is gone.
    conn_->noteFailedStatement();
    if (!conn_->reconnectIfLost())
        return false;
    query_ = freshStatement(conn_->database());
    generation_ = conn_->prepared_.generation();
    reused_ = false;
    return true;
}

Query& Query::bind(const QVariant& value) {
    if (value.typeId() == QMetaType::QString && !value.isNull())
        bound_.append(plainText(value.toString()));
    else
        bound_.append(value);
    return *this;
}

Query& Query::bind(const Money& value) {
    if (!value.inRange())
        throw Error(QStringLiteral("bind"), QStringLiteral("金额 %1 超出可保存的范围（%2 至 %3）")
                                               .arg(value.toPlainText(), Money::min().toPlainText(), Money::max().toPlainText()));
    return bind(value.toDb());
}

Query& Query::bind(const QDateTime& value) {
    return bind(dateTimeToDb(value));
}

Query& Query::bind(const QDate& value) {
    return bind(dateToDb(value));
}

Query& Query::bindNull() {
    return bind(QVariant(QMetaType(QMetaType::QString)));
}

Query& Query::bindAll(const QVariantList& values) {
    for (const auto& v : values) {
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            bind(v.toDateTime());
            break;
        case QMetaType::QDate:
            bind(v.toDate());
            break;
        default:
            if (v.metaType() == QMetaType::fromType<Money>())
                bind(v.value<Money>());
            else
                bind(v);
        }
    }
    return *this;
}

Query& Query::exec() {
    if (const Observer& o = observer())
        o(*conn_, sql_, bound_);
    const auto run = [this] {
        for (int i = 0; i < bound_.size(); ++i)
            query_.bindValue(i, bound_[i]);
        return query_.exec();
    };
    const auto prepareAfresh = [this] {
        query_ = freshStatement(conn_->database());
        reused_ = false;
        return query_.prepare(sql_);
    };
    // A kept statement still holds the values of its last run: given fewer (or more) values now,
    // it is prepared afresh, so that the driver treats them as it treats a new statement's.
    bool ok = !reused_ || bound_.size() == query_.boundValues().size() || prepareAfresh();
    ok = ok && run();
    if (!ok && reused_ && planNoLongerFits(query_.lastError())) {
        // A kept statement whose table changed its columns since (another workstation upgraded
        // the schema) is refused before it runs: outside a transaction it is prepared again;
        // inside one the transaction is lost, and the others kept may be as stale.
        if (conn_->transactionDepth() > 0) {
            bound_.clear();
            keep_ = false;
            conn_->keptStatementsStale_ = true;
            throw TablesChanged(QStringLiteral("exec"));
        }
        ok = prepareAfresh() && run();
    }
    if (!ok && isRead(sql_) && reopenAfterLoss() && query_.prepare(sql_))
        ok = run();
    bound_.clear();
    if (!ok) {
        // Not kept: a statement the server refused may be one it can no longer run (a table it
        // reads changed its columns on another connection).
        keep_ = false;
        fail(QStringLiteral("exec"));
    }
    return *this;
}

bool Query::next() {
    return query_.next();
}

int Query::rowsAffected() const {
    return query_.numRowsAffected();
}

QVariant Query::value(int column) const {
    return query_.value(column);
}

QVariant Query::value(const QString& column) const {
    const int index = query_.record().indexOf(column);
    if (index < 0)
        throw Error(QStringLiteral("read"), QStringLiteral("no column %1").arg(column));
    return query_.value(index);
}

bool Query::isNull(int column) const {
    return query_.isNull(column);
}

QDateTime Query::dateTime(int column) const {
    return dateTimeFromDb(value(column));
}

QDateTime Query::dateTime(const QString& column) const {
    return dateTimeFromDb(value(column));
}

void Query::fail(const QString& what) const {
    conn_->noteFailedStatement();
    throwEngineError(what, query_.lastError(), sql_.simplified().left(300),
                     isPlainRead(sql_) ? LockTimeout::Waiter::Read : LockTimeout::Waiter::Write);
}

} // namespace db
