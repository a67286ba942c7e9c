// The tracking page: the notice without an address, otherwise the embedded page in a modal window.

#include "fleetrecords/CarRecords.h"
#include "fleetrecords/TrackingPage.h"

#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Tracking : public ::testing::Test {
protected:
    void SetUp() override {
        // Should a browser start after all: Chromium refuses its sandbox as root (CI), headless.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
};

TEST_F(Tracking, WithoutAnAddressShowsTheNoticeAndNoWindow) {
    for (const QString& address : {QString(), u"   "_s}) {
        testsupport::ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"本功能需要设置定位接口才能使用<需定位器硬件支持>.."_s);
        fleet::ShowTrackingPage(u"车辆定位"_s, address);
    }
}

TEST_F(Tracking, OpensTheWindowWithItsCaptionOnTheAddress) {
    const QString address = u"http://127.0.0.1:9/gps?userName=a&password=b"_s;
    testsupport::ScriptedUi ui;
    ui.expectDialog(u"TFrmGps"_s, [&](QDialog& d) {
        auto& form = static_cast<fleet::TFrmGps&>(d);
        EXPECT_EQ(form.windowTitle(), u"行驶轨迹"_s);
        EXPECT_EQ(form.address(), address);
        // Nothing is loaded, no browser started, before the window is shown.
        EXPECT_EQ(form.ChrIE, nullptr);
        return int(QDialog::Rejected);
    });
    fleet::ShowTrackingPage(u"行驶轨迹"_s, address);
}

} // namespace
