#pragma once

// Two workstations at once: the first holds its transaction open while the second tries.

#include "support/DbTest.h"

#include "db/Connection.h"
#include "db/Error.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

namespace testsupport {

// Runs `first` inside a transaction on `conn`; meanwhile `second` runs on a second connection
// (openSecondConnection) in a thread of its own, and the first transaction commits a moment after
// the second began. Returns what the second was refused with (or the text of any other database
// error, so a test sees it instead of the thread ending the program), empty when it went through.
inline QString refusalWhileFirstHolds(db::Connection& conn, const std::function<void()>& first,
                                      const std::function<void(db::Connection&)>& second) {
    QString refusal;
    std::atomic<bool> started{false};
    db::Transaction holding(conn);
    first();
    std::thread other([&] {
        auto secondConn = openSecondConnection(conn);
        started = true;
        try {
            second(*secondConn);
        } catch (const db::Error& e) {
            refusal = e.message();
        }
    });
    while (!started)
        QThread::msleep(5);
    QThread::msleep(300);
    holding.commit();
    other.join();
    return refusal;
}

// What two crossing writers were refused with (empty: went through).
struct CrossedRefusals {
    QString first, second;
};

// Two workstations write at the same moment and cross: the first writes (`first`) and holds its
// transaction; the second locks a row (`lockRow`, a "SELECT ... FOR UPDATE" with `key`), writes
// (`second`) and commits a moment later; meanwhile the first wants that row too, then commits.
// Whatever both writes take only at the commit never closes a circle with the row.
inline CrossedRefusals crossingWriters(db::Connection& conn, const QString& lockRow, const QVariant& key,
                                       const std::function<void(db::Connection&)>& first,
                                       const std::function<void(db::Connection&)>& second) {
    CrossedRefusals refusals;
    std::atomic<bool> secondHoldsTheRow{false};
    std::atomic<bool> secondDone{false};
    db::Transaction firstTx(conn);
    first(conn);
    std::thread other([&] {
        auto secondConn = openSecondConnection(conn);
        try {
            db::Transaction secondTx(*secondConn);
            secondConn->exec(lockRow, {key});
            secondHoldsTheRow = true;
            second(*secondConn);
            QThread::msleep(300);
            secondTx.commit();
        } catch (const db::Error& e) {
            refusals.second = e.message();
        }
        secondDone = true;
    });
    while (!secondHoldsTheRow && !secondDone)
        QThread::msleep(5);
    QThread::msleep(100);
    try {
        conn.exec(lockRow, {key});
        firstTx.commit();
    } catch (const db::Error& e) {
        refusals.first = e.message();
    }
    other.join();
    return refusals;
}

} // namespace testsupport
