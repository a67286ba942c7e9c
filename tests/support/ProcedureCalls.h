#pragma once

// Server procedures called by position, as the client calls them through db::StoredProc.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"

#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

namespace testsupport {

// Calls the procedure `name` with `values` from position 1 on; the procedure must take exactly
// that many.
inline void callByPosition(db::Connection& conn, const QString& name, const QVariantList& values) {
    db::StoredProc proc(conn, name);
    proc.refreshParameters();
    ASSERT_EQ(proc.parameterCount(), values.size() + 1) << name.toStdString();
    for (int i = 0; i < values.size(); ++i)
        proc.setValue(i + 1, values[i]);
    proc.exec();
}

// The server's refusal of that call, or empty when the call went through.
inline QString refusalOf(db::Connection& conn, const QString& name, const QVariantList& values) {
    try {
        callByPosition(conn, name, values);
    } catch (const db::Refused& e) {
        return e.message();
    }
    return {};
}

} // namespace testsupport
