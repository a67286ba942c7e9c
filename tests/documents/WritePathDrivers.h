#pragma once

// Drivers of the document write paths: each makes a document its path can write, loads what its
// caller loads when a dialog or window opens, writes as the caller does, and changes elsewhere
// what the write rests on. test_write_paths.cpp drives every path through the states of its
// policy; the drivers of a room's paths live beside its other tests and register themselves.

#include "support/DbTest.h"
#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"

#include <QMap>
#include <QString>
#include <any>
#include <functional>
#include <vector>

namespace testsupport {

struct WritePathDriver {
    documents::server::WritePath path;
    // A document of the kind (CarRepInfo.FixType) the path can write, in the state its callers
    // ordinarily find it; its FixNum. test_write_paths.cpp asks for every kind the path accepts.
    std::function<qint64(db::Connection&, int kind)> make;
    // What the caller holds once its dialog or window has loaded the document.
    std::function<std::any(db::Connection&, qint64 fixNum)> load;
    // The write as the caller makes it, by the operator logged in (core::DM_data->LoginUserID);
    // a refusal is a db::Refused, or a non-empty text for the client paths that return one.
    std::function<QString(db::Connection&, qint64 fixNum, const std::any& loaded)> write;
    // What another workstation changes meanwhile of what the write rests on; empty for a path that
    // rests on nothing another writer changes (Staleness::None).
    std::function<void(db::Connection&, qint64 fixNum)> changeElsewhere;
};

inline std::vector<WritePathDriver>& WritePathDrivers() {
    static std::vector<WritePathDriver> drivers;
    return drivers;
}

// A document of the kind with the bits, for a car of its own, opened 12-01 for three days at 600
// with a 1000 deposit, and further columns ("Col = value, …").
inline qint64 AddDriverDocument(db::Connection& c, int kind, int flags, const QString& columns = {}) {
    static int serial = 0;
    ++serial;
    const qint64 id =
        testsupport::seedScalar(
            c,
            QStringLiteral("INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, CustomCode, UserName, MobilePhone, "
                           "CarCPH, CarBeginDate, CarEndDate, ZujinMoneys, YajinMoneys, SyYajinMoney, QixianType) "
                           "VALUES (?, ?, ?, 'GC-1', '李四', '13800000001', ?, '2026-12-01 09:00:00', "
                           "'2026-12-04 09:00:00', 600, 1000, 1000, ?) RETURNING FixNum"),
            {kind, QStringLiteral("DR-%1").arg(serial), flags, QStringLiteral("粤B3%1").arg(serial, 4, 10, QChar(u'0')),
             kind == 2 ? QStringLiteral("包月") : QStringLiteral("按天短租")})
            .toLongLong();
    if (!columns.isEmpty())
        testsupport::seedExec(
            c, QStringLiteral("UPDATE CarRepInfo SET ") + columns + QStringLiteral(" WHERE FixNum = ?"), {id});
    return id;
}

// Calls a procedure as a dialog does, by its positions' names ("@" left off); the positions not
// named are NULL.
inline void CallByName(db::Connection& c, const QString& procedure, const QMap<QString, QVariant>& values) {
    db::StoredProc proc(c, procedure);
    proc.refreshParameters();
    for (int p = 1; p < proc.parameterCount(); ++p) {
        const QString name = proc.parameterName(p).mid(1);
        if (values.contains(name))
            proc.setValue(p, values.value(name));
        else
            proc.setNull(p);
    }
    proc.exec();
}

// Calls a stage procedure as its dialog does once it has loaded the document: every Loaded…
// position from its column as stored now, the fingerprint of the columns the procedure keeps, and
// the values the operator typed, by `operatorId`.
inline void CallStageAsLoaded(db::Connection& c, qint64 fixNum, const QString& procedure, QMap<QString, QVariant> typed,
                              const QString& operatorId) {
    db::StoredProc proc(c, procedure);
    proc.refreshParameters();
    for (int p = 1; p < proc.parameterCount(); ++p) {
        const QString name = proc.parameterName(p).mid(1);
        if (name == QStringLiteral("LoadedColumns"))
            typed[name] = documents::server::ColumnsFingerprint(c, fixNum, documents::server::StageKeptColumns(procedure));
        else if (name.startsWith(QStringLiteral("Loaded")))
            typed[name] =
                c.scalar(QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(name.mid(6)), {fixNum});
    }
    typed[QStringLiteral("FixNum")] = fixNum;
    typed[QStringLiteral("UserID")] = operatorId;
    CallByName(c, procedure, typed);
}

struct RegisterWritePathDriver {
    explicit RegisterWritePathDriver(WritePathDriver driver) { WritePathDrivers().push_back(std::move(driver)); }
};

} // namespace testsupport
