#include "db/Connection.h"

#include "db/DriverHandle.h"

#include <QSqlError>
#include <QSqlQuery>
#include <poll.h>

namespace db {

namespace {

// A connection idle this long is tried before its next statement: a server or a network that
// dropped it meanwhile need not have said so.
constexpr qint64 kIdleBeforeCheckMs = 60 * 1000;

// Whether the server sent something on an idle connection: nothing is expected between
// statements, but a server that restarts or ends the session sends its reason and closes it.
bool serverSpokeWhileIdle(const PGconn* pg) {
    const int socket = PQsocket(pg);
    if (socket < 0)
        return true;
    pollfd fd{socket, POLLIN, 0};
    return poll(&fd, 1, 0) != 0;
}

} // namespace

bool Connection::connectionLost() const {
    const PGconn* pg = postgresHandle(*this);
    return pg && PQstatus(pg) == CONNECTION_BAD;
}

bool Connection::reconnectIfLost() {
    const bool idle = !lastUse_.isValid() || lastUse_.hasExpired(kIdleBeforeCheckMs);
    lastUse_.start();
    // A closed connection is still registered: the driver closes it itself when it finds the
    // server gone; close() unregisters it.
    if (isSqlite() || depth_ > 0 || !QSqlDatabase::contains(name_))
        return false;
    if (isOpen()) {
        const PGconn* pg = postgresHandle(*this);
        if (!pg)
            return false;
        if (PQstatus(pg) != CONNECTION_BAD) {
            if (!idle && !checkBeforeNext_ && !serverSpokeWhileIdle(pg))
                return false;
            QSqlQuery probe(database());
            if (probe.exec(QStringLiteral("SELECT 1")) || !connectionLost()) {
                checkBeforeNext_ = false;
                return false;
            }
        }
    }
    // The statements kept prepared died with the session.
    prepared_.clear();
    // The same connection name is opened again, so the program's queries and lists keep it.
    QSqlDatabase db = database();
    db.close();
    if (!db.open()) {
        checkBeforeNext_ = true;
        throw ConnectionLost(QStringLiteral("reconnect"), engineText(db.lastError()));
    }
    checkBeforeNext_ = false;
    setUpPostgresSession();
    return true;
}

} // namespace db
