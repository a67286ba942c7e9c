#pragma once

// Runs a stretch of a test in another local time zone: the workstation's zone is the process's
// TZ, which the C library and Qt's local time read again after tzset().

#include <QByteArray>
#include <QTimeZone>
#include <QtGlobal>
#include <ctime>
#include <gtest/gtest.h>

namespace testsupport {

class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), before_(qgetenv("TZ")) {
        // The C library takes a zone it does not know for UTC without a word.
        if (!QTimeZone(QByteArray(zone)).isValid())
            ADD_FAILURE() << "the time zone " << zone << " is not installed (tzdata)";
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalTimeZone() {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool had_;
    QByteArray before_;
};

} // namespace testsupport
