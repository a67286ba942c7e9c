#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

namespace db {

class Connection;

enum class ParamDirection { In, InOut, Out };

struct ProcParam {
    QString name;
    ParamDirection direction = ParamDirection::In;
};

class ProcCall;
using ProcBody = std::function<void(ProcCall&)>;

struct ProcDefinition {
    QString name;
    std::vector<ProcParam> params; // positions 1..n
    ProcBody body;
};

// The server procedures (P_...) of every subsystem, registered by name with their declared
// parameter lists. Bodies are C++ on the caller's connection.
class ProcRegistry {
public:
    static ProcRegistry& instance();

    void add(const QString& name, std::vector<ProcParam> params, ProcBody body);
    const ProcDefinition* find(const QString& name) const;
    QStringList names() const;

private:
    std::map<QString, ProcDefinition> procs_; // keyed by the upper-cased name
};

// What a body sees: its connection and the values by position (1..n).
class ProcCall {
public:
    ProcCall(Connection& conn, std::vector<QVariant>& values) : conn_(conn), values_(values) {}

    Connection& conn() { return conn_; }
    const QVariant& in(int position) const;
    bool isNull(int position) const;
    QString text(int position) const { return in(position).toString(); }
    qint64 integer(int position) const { return in(position).toLongLong(); }
    void setOut(int position, const QVariant& value);
    void setReturn(const QVariant& value) { values_[0] = value; }

private:
    Connection& conn_;
    std::vector<QVariant>& values_;
};

// A call as the client makes it: fetch the parameter list, set values by position (position 0
// is the return value and is never set), execute, read the output positions.
// One call is one transaction: it commits, or throws db::Error and leaves nothing behind; a
// refusal (db::Refused and its kinds) reaches the caller as raised, so the operator reads its text.
// Called inside a caller's db::Transaction it becomes a savepoint of it.
class StoredProc {
public:
    StoredProc(Connection& conn, const QString& name);

    // Fetches the declared parameter list; throws when no such procedure exists.
    void refreshParameters();
    // Number of positions including the return value at 0.
    int parameterCount() const { return static_cast<int>(values_.size()); }
    QString parameterName(int position) const;

    void setValue(int position, const QVariant& value);
    void setNull(int position);
    QVariant value(int position) const;

    void exec();

private:
    void checkPosition(int position) const;
    void runOnce();

    Connection& conn_;
    QString name_;
    const ProcDefinition* def_ = nullptr;
    std::vector<QVariant> values_;
};

} // namespace db
