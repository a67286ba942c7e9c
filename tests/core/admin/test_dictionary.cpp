/*
 * Tests the value lists of the data dictionary: the dictionary functions addValue, renameValue and
 * deleteValue, and the editor TFrm_BJSZ that calls them through TFrmInsert dialogs scripted by
 * ScriptedUi. They check that value numbers grow and are never reused, that duplicates compare
 * trimmed texts within one list, and that a combo keeps the number. They also check that a value
 * some record uses, by number or as text, is refused with a Refusal naming the user until that
 * record is gone.
 */
#include "core/widgets/ComboFillers.h"
#include "core/admin/Dictionary.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/admin/UntBJSZ.h"
#include "core/lists/UntInsert.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class DictionaryDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        // Lists 4 and 5 start empty here, without their seeded starting values.
        exec(u"DELETE FROM SBItemValue WHERE ItemID IN (4, 5)"_s);
        exec(u"UPDATE SBItem SET LastValueOrder = 0 WHERE ItemID IN (4, 5)"_s);
    }
    // The value texts of one list, in the order dictionary::values returns them.
    QStringList texts(int itemId) {
        QStringList out;
        for (const auto& v : dictionary::values(conn(), itemId))
            out << v.text;
        return out;
    }
    // The input dialog answered with a text (or cancelled with an empty one).
    static ScriptedUi::Driver answer(const QString& text, const QString& expectedTitle) {
        return [=](QDialog& d) {
            auto& dlg = static_cast<TFrmInsert&>(d);
            EXPECT_EQ(dlg.windowTitle(), expectedTitle);
            if (text.isEmpty())
                return int(QDialog::Rejected);
            dlg.Edit1->setText(text);
            dlg.BtnOkClick();
            return dlg.result();
        };
    }
};

// The next number is the larger of the stored maximum and the list's issued counter, plus one:
// list 5 holds 2 and 7 with the counter at 0, giving 8; after 8 is deleted the counter still holds
// 8, giving 9.
TEST_F(DictionaryDbTest, NumbersAreTheLargestIssuedPlusOneAndNeverReused) {
    EXPECT_EQ(dictionary::addValue(conn(), 4, u"轿车"_s).order, 1);
    exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder) VALUES (5, '红', 2), (5, '白', 7)"_s);
    EXPECT_EQ(dictionary::addValue(conn(), 5, u"蓝"_s).order, 8);
    dictionary::deleteValue(conn(), 5, 8);
    EXPECT_EQ(dictionary::addValue(conn(), 5, u"黑"_s).order, 9);
    EXPECT_EQ(scalar(u"SELECT ValueFlags FROM SBItemValue WHERE ItemID = 5 AND ValueOrder = 9"_s).toInt(), 3);
    // Seeded lists start from their own largest number.
    EXPECT_EQ(dictionary::addValue(conn(), 0, u"仓库"_s).order, 2);
    // An unknown list id reports NoSuchList and adds nothing.
    EXPECT_EQ(dictionary::addValue(conn(), 99, u"x"_s).outcome, dictionary::Outcome::NoSuchList);
}

// Both sides are trimmed before comparing, and only within one list: " 商务 " clashes in list 12
// while list 13 accepts 商务. Renaming checks the same way.
TEST_F(DictionaryDbTest, DuplicatesCompareTrimmedTextsWithinOneList) {
    dictionary::addValue(conn(), 12, u"商务"_s);
    EXPECT_EQ(dictionary::addValue(conn(), 12, u" 商务 "_s).outcome, dictionary::Outcome::Duplicate);
    EXPECT_EQ(dictionary::addValue(conn(), 13, u"商务"_s).outcome, dictionary::Outcome::Done);
    const int order = dictionary::addValue(conn(), 12, u"旅游"_s).order;
    dictionary::Value value{order, u"旅游"_s, 0};
    EXPECT_EQ(dictionary::renameValue(conn(), 12, value, u"商务 "_s), dictionary::Outcome::Duplicate);
    EXPECT_EQ(dictionary::renameValue(conn(), 12, value, u"婚庆"_s), dictionary::Outcome::Done);
    EXPECT_EQ(texts(12), (QStringList{u"商务"_s, u"婚庆"_s}));
    // A failed duplicate leaves the numbering as it was.
    EXPECT_EQ(dictionary::addValue(conn(), 12, u"会议"_s).order, order + 1);
}

TEST_F(DictionaryDbTest, EditorAddsRenamesAndDeletesValues) {
    TFrm_BJSZ form;
    // Tree row 4 is 车辆类型 and edits list 4, which SetUp emptied.
    ASSERT_EQ(form.RzTreeView1->topLevelItemCount(), 31);
    EXPECT_EQ(form.RzTreeView1->topLevelItem(4)->text(0), u"车辆类型"_s);
    form.RzTreeView1->setCurrentItem(form.RzTreeView1->topLevelItem(4));
    EXPECT_EQ(form.ListBox1->count(), 0);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmInsert"_s, answer(u" 轿车 "_s, u"车辆类型"_s));
        // Enter confirms; a duplicate is told and the dialog stays open with the text.
        ui.expectDialog(u"TFrmInsert"_s, [](QDialog& d) {
            auto& dlg = static_cast<TFrmInsert&>(d);
            EXPECT_TRUE(dlg.BtnOk->isDefault());
            dlg.Edit1->setText(u"轿车"_s);
            dlg.BtnOkClick(); // the duplicate box comes next in the script
            EXPECT_EQ(dlg.result(), 0); // still open
            EXPECT_EQ(dlg.Edit1->text(), u"轿车"_s);
            return int(QDialog::Rejected);
        });
        ui.expectBox(u"提示"_s, u"数据重复，请重新输入!"_s);
        ui.expectDialog(u"TFrmInsert"_s, answer(QString(), u"车辆类型"_s));
        // The three clicks consume the scripted dialogs in order: a plain add, a duplicate that is
        // then cancelled, and a cancel.
        form.BtnAddClick();
        form.BtnAddClick();
        form.BtnAddClick();
    }
    ASSERT_EQ(form.ListBox1->count(), 1);
    EXPECT_EQ(form.ListBox1->item(0)->text(), u" 轿车 "_s); // stored as typed
    EXPECT_EQ(scalar(u"SELECT ValueOrder FROM SBItemValue WHERE ItemID = 4"_s).toInt(), 1);

    // A combo filled from the list carries the number.
    QComboBox combo;
    // FillSBCombo keeps each value's number, not its text, under kComboIdRole.
    FillSBCombo(&combo, 4);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemData(0, kComboIdRole).toInt(), 1);

    form.ListBox1->setCurrentRow(0);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmInsert"_s, answer(u"SUV"_s, u"车辆类型"_s));
        form.BtnEditClick();
    }
    EXPECT_EQ(texts(4), QStringList{u"SUV"_s});
    {
        ScriptedUi ui;
        // The first delete is declined and the second confirmed; each asks with the value's
        // current text.
        ui.expectBox(u"询问"_s, u"是否删除选中的数据“SUV”？"_s, QMessageBox::No);
        ui.expectBox(u"询问"_s, u"是否删除选中的数据“SUV”？"_s, QMessageBox::Yes);
        form.BtnDeleteClick();
        form.BtnDeleteClick();
    }
    EXPECT_EQ(form.ListBox1->count(), 0);
    EXPECT_TRUE(texts(4).isEmpty());
    // The form writes one enter row and one exit row under 数据字典设置, counted after it closes.
    form.close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '数据字典设置' AND c_remarks IN "
                     "('进入数据字典设置', '退出数据字典设置')"_s)
                  .toInt(),
              2);
}

// A value that a record stores, by its number or as its text (alone or in a comma list), is
// not deleted; the operator is told what uses it. Once nothing does, it goes.
TEST_F(DictionaryDbTest, AValueARecordUsesIsNotDeleted) {
    // stored turns the new value's number and text into what the using column keeps; user is the
    // name the refusal shows; deleteRows frees the value again.
    struct Case {
        const char* what;
        int list;
        QString insert; // the using row; ? takes the value as the record stores it
        std::function<QVariant(int order, const QString& text)> stored;
        QString deleteRows;
        QString user;
    };
    const auto byNumber = [](int order, const QString&) { return QVariant(order); };
    const auto byText = [](int, const QString& text) { return QVariant(text); };
    // Lists 4, 15 and 2 are referenced by number, 29 by text, and 26 as one item inside a comma
    // list.
    const Case cases[] = {
        {"vehicle type of a car", 4, u"INSERT INTO CarListInfo (CarCPH, CarType) VALUES ('粤A00001', ?)"_s, byNumber,
         u"DELETE FROM CarListInfo"_s, u"车辆档案"_s},
        {"insurance type of an insurance record", 15,
         u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH, RanyouType) VALUES (2, '粤A00001', ?)"_s, byNumber,
         u"DELETE FROM CarFuzhuInfo"_s, u"车辆事务记录"_s},
        {"offence of a violation", 29,
         u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH, DanjuName) VALUES (5, '粤A00001', ?)"_s, byText,
         u"DELETE FROM CarFuzhuInfo"_s, u"车辆事务记录"_s},
        {"accessory among others", 26, u"INSERT INTO CarRepInfo (SuicarFujian) VALUES (?)"_s,
         [](int, const QString& text) { return QVariant(u"千斤顶,"_s + text + u",灭火器"_s); },
         u"DELETE FROM CarRepInfo"_s, u"租赁、预约、长租或挂靠单据"_s},
        {"job post of a person", 2, u"INSERT INTO DepartPeson (C_code, C_name, C_dutyS) VALUES ('0001', '甲', ?)"_s,
         byNumber, u"DELETE FROM DepartPeson"_s, u"人员信息"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The text holds an underscore, and 备 below is part of it, so each case shows that whole
        // values are matched, not substrings or patterns.
        const QString text = u"备_胎"_s;
        const int order = dictionary::addValue(conn(), c.list, text).order;
        exec(c.insert, {c.stored(order, text)});
        try {
            dictionary::deleteValue(conn(), c.list, order);
            ADD_FAILURE() << "a value in use was deleted";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.text(), u"“备_胎”已被"_s + c.user + u"使用，不能删除！"_s);
        }
        EXPECT_TRUE(texts(c.list).contains(text));
        // Another value of the list, with a text like it, is not in use.
        const int other = dictionary::addValue(conn(), c.list, u"备"_s).order;
        EXPECT_NO_THROW(dictionary::deleteValue(conn(), c.list, other));
        // Once the using rows are gone, the same delete succeeds.
        exec(c.deleteRows);
        dictionary::deleteValue(conn(), c.list, order);
        EXPECT_FALSE(texts(c.list).contains(text));
    }
}

// The editor shows the refusal and keeps the value in its list.
TEST_F(DictionaryDbTest, EditorRefusesToDeleteAValueInUse) {
    // The refusal box comes after the confirmation, and the value stays in both the list box and
    // the table.
    const int order = dictionary::addValue(conn(), 4, u"轿车"_s).order;
    exec(u"INSERT INTO CarListInfo (CarCPH, CarType) VALUES ('粤A00001', ?)"_s, {order});
    TFrm_BJSZ form;
    form.RzTreeView1->setCurrentItem(form.RzTreeView1->topLevelItem(4));
    form.ListBox1->setCurrentRow(0);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"是否删除选中的数据“轿车”？"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"“轿车”已被车辆档案使用，不能删除！"_s);
        form.BtnDeleteClick();
    }
    EXPECT_EQ(form.ListBox1->count(), 1);
    EXPECT_EQ(texts(4), QStringList{u"轿车"_s});
}

} // namespace
