#include "core/base/OperationLog.h"
#include "db/Error.h"
#include "support/ScriptedUi.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

QString errorFileText() {
    QFile f(core::ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct SlotFailure {
    const char* name;
    std::function<void()> raise;
    QString shown;      // the box's text
    QString errorClass; // in the error file
};

class ApplicationGuard : public ::testing::TestWithParam<SlotFailure> {};

// An exception thrown by a slot of a clicked button does not end the program: the program's
// application object writes it to the day's error file and shows it, and the program goes on.
TEST_P(ApplicationGuard, AnExceptionFromAClickedButtonIsReportedAndTheProgramGoesOn) {
    QFile::remove(core::ErrorLogPath());
    QPushButton button(u"保存"_s);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        GetParam().raise();
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    {
        ScriptedUi ui;
        ui.expectBox(u"错误"_s, GetParam().shown);
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    const QString log = errorFileText();
    EXPECT_TRUE(log.contains(u"错误描述  :  "_s + GetParam().shown)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"错误类型  :  "_s + GetParam().errorClass)) << log.toStdString();
    // The event loop still serves the button.
    {
        ScriptedUi ui;
        ui.expectBox(u"错误"_s, GetParam().shown);
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_EQ(clicks, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ApplicationGuard,
    ::testing::Values(SlotFailure{"DatabaseError", [] { throw db::Error(u"P_CarSave"_s, u"disk I/O error"_s); },
                                  u"disk I/O error"_s, u"db::Error"_s},
                      SlotFailure{"OtherError", [] { throw std::runtime_error("bad input"); }, u"bad input"_s,
                                  u"std::exception"_s}),
    [](const ::testing::TestParamInfo<SlotFailure>& info) { return std::string(info.param.name); });

} // namespace
