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

} // namespace testsupport
