#pragma once

// Drivers of the document write paths: each makes a document its path can write, loads what its
// caller loads when a dialog or window opens, writes as the caller does, and changes elsewhere
// what the write rests on. test_write_paths.cpp drives every path through the states of its
// policy; the drivers of a room's paths live beside its other tests and register themselves.

#include "documents/server/WriteGate.h"

#include <QString>
#include <any>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace testsupport {

struct WritePathDriver {
    rental::server::WritePath path;
    // A document the path can write, in the state its callers ordinarily find it; its FixNum.
    std::function<qint64(db::Connection&)> make;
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

struct RegisterWritePathDriver {
    explicit RegisterWritePathDriver(WritePathDriver driver) { WritePathDrivers().push_back(std::move(driver)); }
};

} // namespace testsupport
