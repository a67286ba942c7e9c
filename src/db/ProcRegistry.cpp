/*
 * Registers procedures by upper-cased name and runs them: a StoredProc looks up the definition,
 * sizes a value vector with the return value at 0 and the parameters from 1, and exec() hands a
 * copy of it to the body through a ProcCall inside a Transaction. The values are copied back only
 * after the body commits, and a lost transaction that the call opened itself is run once more.
 */
#include "db/ProcRegistry.h"

#include "db/Connection.h"
#include "db/Error.h"

namespace db {

ProcRegistry& ProcRegistry::instance() {
    static ProcRegistry registry;
    return registry;
}

void ProcRegistry::add(const QString& name, std::vector<ProcParam> params, ProcBody body) {
    // A second add of the same name, in any case, replaces the first.
    procs_[name.toUpper()] = ProcDefinition{name, std::move(params), std::move(body)};
}

const ProcDefinition* ProcRegistry::find(const QString& name) const {
    // The lookup ignores case and surrounding blanks.
    const auto it = procs_.find(name.trimmed().toUpper());
    return it == procs_.end() ? nullptr : &it->second;
}

QStringList ProcRegistry::names() const {
    QStringList out;
    for (const auto& [key, def] : procs_)
        out << def.name;
    return out;
}

const QVariant& ProcCall::in(int position) const {
    // Position 0 is refused here, so a body reaches the return value only through setReturn.
    if (position < 1 || position >= static_cast<int>(values_.size()))
        throw Error(QStringLiteral("procedure"), QStringLiteral("no parameter at position %1").arg(position));
    return values_[position];
}

bool ProcCall::isNull(int position) const {
    const QVariant& v = in(position);
    return !v.isValid() || v.isNull();
}

void ProcCall::setOut(int position, const QVariant& value) {
    in(position); // range check
    values_[position] = value;
}

StoredProc::StoredProc(Connection& conn, const QString& name) : conn_(conn), name_(name) {}

void StoredProc::refreshParameters() {
    def_ = ProcRegistry::instance().find(name_);
    if (!def_)
        throw Error(name_, QStringLiteral("no such procedure"));
    // Resets every value, so values set before a refresh are lost.
    values_.assign(def_->params.size() + 1, QVariant());
}

QString StoredProc::parameterName(int position) const {
    checkPosition(position);
    return position == 0 ? QStringLiteral("@RETURN_VALUE") : def_->params[position - 1].name;
}

void StoredProc::checkPosition(int position) const {
    if (!def_)
        throw Error(name_, QStringLiteral("parameters not fetched"));
    if (position < 0 || position >= parameterCount())
        throw Error(name_, QStringLiteral("no parameter at position %1").arg(position));
}

void StoredProc::setValue(int position, const QVariant& value) {
    checkPosition(position);
    if (position == 0)
        throw Error(name_, QStringLiteral("the return value cannot be set"));
    values_[position] = value;
}

void StoredProc::setNull(int position) {
    setValue(position, QVariant());
}

QVariant StoredProc::value(int position) const {
    checkPosition(position);
    return values_[position];
}

void StoredProc::exec() {
    if (!def_)
        refreshParameters();
    // A call in a transaction of its own that was lost whole (a deadlock the server broke, a kept
    // statement gone stale on another workstation's schema change) runs once more with the same
    // values; inside the caller's transaction the caller's action is what is lost.
    const bool ownTransaction = conn_.transactionDepth() == 0;
    // The retry runs with the values the client set, because the failed run changed only its own
    // copy.
    try {
        runOnce();
    } catch (const TransactionLost&) {
        if (!ownTransaction)
            throw;
        runOnce();
    }
}

void StoredProc::runOnce() {
    // Working on a copy leaves values_ as they were when the body throws.
    std::vector<QVariant> working = values_;
    Transaction tx(conn_);
    try {
        ProcCall call(conn_, working);
        def_->body(call);
        tx.commit();
    } catch (const Refused&) {
        // Caught first, so a refusal passes unchanged.
        throw; // written for the operator, whichever statement of the body raised it
    } catch (const Error& e) {
        // An error already named for this procedure passes through; any other is raised again
        // under this procedure's name with the same message.
        if (e.operation() == name_)
            throw;
        throw Error(name_, e.message());
    }
    values_ = std::move(working);
}

} // namespace db
