/*
 * Checks that the department, partner and staff editors each ask before throwing away typed input.
 * Each call to ExpectAsksBeforeDiscarding gets three things: a factory that builds and shows a
 * fresh editor, the object name of the button that closes it, and a step that types into one
 * field. The step casts the QDialog back to the type that its factory built, so the two must
 * match.
 */
#include "core/base/DepartmentData.h"
#include "organisation/PartnerData.h"
#include "organisation/UntBaseEditClient.h"
#include "organisation/UntDepartmentSX.h"
#include "organisation/UntPensonInfo.h"
#include "support/AppTest.h"
#include "support/FormChecks.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace organisation;

namespace {

class UnsavedInputDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
    }
};

TEST_F(UnsavedInputDbTest, DepartmentPartnerAndStaffEditorsAskBeforeDiscardingInput) {
    DepartmentRecord store;
    store.DepartCode = u"D01"_s;
    store.DepartName = u"东门店"_s;
    // The new department's id feeds both the department editor and the staff editor below.
    const int east = DepartmentData::insert(conn(), store, -1);
    // The partner editor is opened on this new category.
    const int category = PartnerData::addCategory(conn(), u"保险公司"_s, 0);
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto editor = std::make_unique<TFrmDepartmentSX>(1, east);
            editor->FormShow();
            return editor;
        },
        u"BtnCancel"_s, [](QDialog& d) { QTest::keyClicks(static_cast<TFrmDepartmentSX&>(d).EdtName, u" 2"_s); });
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto editor = std::make_unique<TFrmBaseEditClient>(category, 0);
            editor->FormShow();
            return editor;
        },
        u"BtnClose"_s,
        [](QDialog& d) { QTest::keyClicks(static_cast<TFrmBaseEditClient&>(d).MemoNotes, u"monthly"_s); });
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto editor = std::make_unique<TFrmPensonInfo>(0, east, QString());
            editor->FormShow();
            return editor;
        },
        u"BtnClose"_s, [](QDialog& d) { QTest::keyClicks(static_cast<TFrmPensonInfo&>(d).EdtName, u"Wang"_s); });
}

} // namespace
