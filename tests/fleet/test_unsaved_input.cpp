/*
 * Checks that the vehicle editor and the disposal editor ask before throwing away typed input. For
 * each editor, ExpectAsksBeforeDiscarding gets a factory that builds and shows it, the name of its
 * close button, and an action that types into one of its memo fields.
 */
#include "FleetTestData.h"
#include "fleet/UntCarCarClearEdit.h"
#include "fleet/UntCarListEdit.h"
#include "support/AppTest.h"
#include "support/FormChecks.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class UnsavedInputDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        store = fleettest::addDepartment(conn(), u"一号店"_s);
        car = fleettest::addCar(conn(), u"浙A10001"_s, store);
    }
    int store = 0;
    qint64 car = 0;
};

TEST_F(UnsavedInputDbTest, VehicleAndDisposalEditorsAskBeforeDiscardingInput) {
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            // FormShow runs before the editor is handed over, so the typing lands on a loaded
            // form.
            auto editor = std::make_unique<fleet::TFrmCarListEdit>(store, car, nullptr, false);
            editor->FormShow();
            return editor;
        },
        u"btnClose"_s,
        [](QDialog& d) { QTest::keyClicks(static_cast<fleet::TFrmCarListEdit&>(d).memCarNotes, u"new"_s); });
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto editor = std::make_unique<fleet::TFrmCarCarClearEdit>(car);
            editor->FormShow();
            return editor;
        },
        u"btnClose"_s,
        [](QDialog& d) { QTest::keyClicks(static_cast<fleet::TFrmCarCarClearEdit&>(d).memChuliNote, u"sold"_s); });
}

} // namespace
