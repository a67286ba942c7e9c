/*
 * Tests that the region editor and the account-parameter editor ask before discarding typed input,
 * and that an editor closes without asking once its input is saved. For each editor, the shared
 * check ExpectAsksBeforeDiscarding is given three things: a factory that builds the editor and
 * runs FormShow, the object name of its closing button, and a step that types into one field.
 */
#include "core/admin/UntCanshuInitEdit.h"
#include "core/admin/UntDiqu.h"
#include "core/admin/UntDiquSX.h"
#include "core/widgets/DiscardGuard.h"
#include "support/AppTest.h"
#include "support/FormChecks.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class UnsavedInputDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // The editors are opened as ADMIN so that no rights check stops them.
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
};

TEST_F(UnsavedInputDbTest, RegionAndAccountEditorsAskBeforeDiscardingInput) {
    // Adds a top-level region (parent -1) and returns its id, which the region editor is opened
    // under.
    const int top = diqu::addRegion(conn(), -1, u"44"_s, u"广东"_s);
    testsupport::ExpectAsksBeforeDiscarding(
        [&] {
            auto editor = std::make_unique<TFrmDiquSX>(1, top);
            // FormShow fills the editor before any typing, so only the typed keys count as unsaved
            // input.
            editor->FormShow();
            return editor;
        },
        u"btnCancel"_s, [](QDialog& d) { QTest::keyClicks(static_cast<TFrmDiquSX&>(d).edtAddName, u" 2"_s); });
    testsupport::ExpectAsksBeforeDiscarding(
        [] {
            auto editor = std::make_unique<TFrmCanshuInitEdit>(2, 1, 0, nullptr);
            editor->FormShow();
            return editor;
        },
        u"btnClose"_s, [](QDialog& d) { QTest::keyClicks(static_cast<TFrmCanshuInitEdit&>(d).edtKemuName, u"Cash"_s); });
}

TEST_F(UnsavedInputDbTest, ASavedEditorClosesWithoutAsking) {
    const int top = diqu::addRegion(conn(), -1, u"44"_s, u"广东"_s);
    TFrmDiquSX editor(1, top);
    editor.FormShow();
    // The editor is shown so that closing it after the save can be observed through isVisible.
    editor.show();
    QTest::keyClicks(editor.edtAddName, u" 2"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
    // A successful save closes the dialog as Accepted. Only the save box is scripted, so a discard
    // question would not be answered.
    editor.btnOKClick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
}

} // namespace
