/*
 * Tests for two dialogs: Tfrm_select, reached through ShowSelect, and TFrmInsert, reached through
 * ShowInsertMsg. The pick statement and its code and name fields come from dm() settings set in
 * SetUp. ShowSelect binds its arguments to the statement's placeholders, and on a pick it stores
 * SelectCode and SelectName. ScriptedUi runs a callback on each expected dialog and returns the
 * callback's result, and expectBox declares an expected message box.
 */
#include "core/lists/UntInsert.h"
#include "core/lists/UntSelect.h"
#include "support/AppTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class SelectDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        // '李 四' contains a blank, used to check that names are not split.
        exec(u"INSERT INTO DepartPeson (C_code, C_name, I_signed) VALUES ('0012', '张三', 1), ('0013', '李 四', 1)"_s);
        dm().SelectSQL = u"SELECT C_code, C_name FROM DepartPeson WHERE I_signed = ? ORDER BY C_code"_s;
        dm().SelectCodeField = u"C_code"_s;
        dm().SelectNameField = u"C_name"_s;
    }
};

TEST_F(SelectDbTest, PickGivesTheCodeAndTheName) {
    ScriptedUi ui;
    // Tree items show the name, a blank, then the code.
    ui.expectDialog(u"Tfrm_select"_s, [](QDialog& d) {
        auto& dlg = static_cast<Tfrm_select&>(d);
        EXPECT_EQ(dlg.windowTitle(), u"选择"_s);
        EXPECT_EQ(dlg.TreeView1->topLevelItemCount(), 2);
        EXPECT_EQ(dlg.TreeView1->topLevelItem(0)->text(0), u"张三 0012"_s);
        dlg.pickCurrent(); // nothing selected: nothing happens
        EXPECT_EQ(dlg.result(), 0);
        dlg.TreeView1->setCurrentItem(dlg.TreeView1->topLevelItem(1));
        dlg.pickCurrent();
        return dlg.result();
    });
    EXPECT_TRUE(ShowSelect({1}));
    EXPECT_EQ(dm().SelectCode, u"0013"_s);
    EXPECT_EQ(dm().SelectName, u"李 四"_s); // a blank inside a name does not split it
}

TEST_F(SelectDbTest, NoRowsOrAFailingStatementShowNothing) {
    dm().SelectCode = u"keep"_s;
    {
        ScriptedUi ui;
        // Binding 0 to I_signed matches no staff, so the dialog has no rows and SelectCode keeps
        // its value.
        Tfrm_select dlg(nullptr, {0});
        EXPECT_FALSE(dlg.hasRows());
    }
    EXPECT_EQ(dm().SelectCode, u"keep"_s);
    dm().SelectSQL = u"SELECT nothing FROM nowhere"_s;
    {
        ScriptedUi ui;
        // A failing statement shows an error box, and ShowSelect returns false.
        ui.expectBox(u"错误"_s, u"数据库操作错误"_s);
        EXPECT_FALSE(ShowSelect());
    }
    // Closing the dialog picks nothing.
    dm().SelectSQL = u"SELECT C_code, C_name FROM DepartPeson"_s;
    ScriptedUi ui;
    ui.expectDialog(u"Tfrm_select"_s, [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ShowSelect());
    // A rejected dialog empties SelectCode.
    EXPECT_TRUE(dm().SelectCode.isEmpty());
}

TEST_F(SelectDbTest, InputDialogReturnsTheTextAsTypedAndRefusesBlanks) {
    struct Case {
        const char16_t* typed;
        bool cancel;
        const char16_t* expected;
    };
    // Text comes back untrimmed. Cancelling replaces the old value with an empty string.
    for (const Case c : {Case{u"  abc  ", false, u"  abc  "}, Case{u"x", true, u""}}) {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmInsert"_s, [&](QDialog& d) {
            auto& dlg = static_cast<TFrmInsert&>(d);
            EXPECT_EQ(dlg.windowTitle(), u"权限查找"_s);
            EXPECT_EQ(dlg.Label1->text(), u"权限查找"_s);
            EXPECT_EQ(dlg.Label2->text(), u"提示：请输入权限名称..."_s);
            dlg.Edit1->setText(QString::fromUtf16(c.typed));
            if (c.cancel)
                return int(QDialog::Rejected);
            dlg.BtnOkClick();
            return dlg.result();
        });
        QString out = u"old"_s;
        ShowInsertMsg(u"权限查找"_s, u"提示：请输入权限名称..."_s, QString(), out);
        EXPECT_EQ(out, QString::fromUtf16(c.expected));
    }
    ScriptedUi ui;
    ui.expectDialog(u"TFrmInsert"_s, [](QDialog& d) {
        auto& dlg = static_cast<TFrmInsert&>(d);
        dlg.Edit1->setText(u"   "_s);
        ScriptedUi inner;
        inner.expectBox(u"系统提示"_s, u"请输入内容后保存！"_s);
        // Blank-only text shows a prompt and leaves the dialog open (result 0).
        dlg.BtnOkClick();
        EXPECT_EQ(dlg.result(), 0);
        return int(QDialog::Rejected);
    });
    QString out;
    ShowInsertMsg(u"权限查找"_s, u"提示：请输入权限名称..."_s, QString(), out);
    EXPECT_TRUE(out.isEmpty());
}

} // namespace
