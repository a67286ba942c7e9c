/*
 * Drives the customer-type dialog through ScriptedUi, which answers each opened dialog with a
 * scripted callback and checks the message boxes it raises in the order they were expected. The
 * tests then read CustomInfo_Type and z_sys_log directly. ShowCustomType(0) opens the list of
 * customer types (TypeFlag 0) and ShowCustomType(1) opens the gift list (TypeFlag 1), and both are
 * handled by the same TFrmCustomType. Each test starts from an empty type table with ADMIN logged
 * in, so row counts and names depend only on what the test itself adds.
 */
#include "CustomerTestData.h"
#include "core/lists/ListModel.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntCustomType.h"
#include "support/AppTest.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using customers::TFrmCustomType;
using testsupport::ScriptedUi;

namespace {

// The callback receives the dialog as a QDialog, and the cast relies on the dialog named
// "TFrmCustomType" being that class.
TFrmCustomType& dialog(QDialog& d) {
    return static_cast<TFrmCustomType&>(d);
}

// 新增, the fields, 保存.
void addRow(TFrmCustomType& t, const QString& name, const QString& dis, const QString& points) {
    // 新增 must come first: it puts the form into editing and prefills the discount, which the three
    // texts then overwrite, even when they are empty.
    t.btnAdd->click();
    t.edtTypeName->setText(name);
    t.edtTypeDis->setText(dis);
    t.edtTypeJifen->setText(points);
    t.btnSave->click();
}

} // namespace

class CustomTypeDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // This also keeps the final rowCount of 1 and the duplicate check on 金卡 about rows this
        // test saves.
        conn().exec(u"DELETE FROM CustomInfo_Type"_s); // without the seeded type
        loginAs(u"ADMIN"_s);
    }
};

// An empty discount saves 1 for a type and NULL for a gift; a name is unique within its list
// only; a gift needs its points.
TEST_F(CustomTypeDbTest, TypesAndGiftsKeepTheirOwnRules) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomType"_s, [](QDialog& d) {
        auto& t = dialog(d);
        EXPECT_EQ(d.windowTitle(), u"客户类型"_s);
        // Just after 新增, the discount already reads 1. Cancelling leaves without saving, so
        // nothing is counted.
        t.btnAdd->click();
        EXPECT_EQ(t.edtTypeDis->text(), u"1"_s);
        t.btnCancel->click();
        // A blank name raises the first expected box. The refused save leaves the form in editing,
        // hence the cancel that follows.
        addRow(t, u""_s, u""_s, u""_s);
        t.btnCancel->click();
        // An empty discount still saves (second box) and returns the form to browsing. The checks
        // after the dialog show that the stored discount is 1.
        addRow(t, u"金卡"_s, u""_s, u""_s);
        EXPECT_EQ(t.state(), TFrmCustomType::StateBrowse);
        // The same name again in the same list raises the third box, refusing it as a duplicate.
        // The cancel leaves one row, as checked below.
        addRow(t, u"金卡"_s, u"0.8"_s, u""_s);
        t.btnCancel->click();
        EXPECT_EQ(t.TypeList->rowCount(), 1);
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"提示"_s, u"类型名称不能为空!"_s)
        .expectBox(u"提示"_s, u"信息保存成功!"_s)
        .expectBox(u"提示"_s, u"信息重复，不能保存!"_s);
    customers::ShowCustomType(0);

    ui.expectDialog(u"TFrmCustomType"_s, [](QDialog& d) {
        auto& t = dialog(d);
        EXPECT_EQ(d.windowTitle(), u"赠品管理"_s);
        // 金卡 already exists as a type, yet it is accepted here once its points are given, because
        // uniqueness is checked within one TypeFlag only. The first save is refused for the empty
        // points and stays in editing, so the points can be typed and saved without a new 新增.
        addRow(t, u"金卡"_s, u""_s, u""_s);
        t.edtTypeJifen->setText(u"100"_s);
        t.btnSave->click();
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"提示"_s, u"需要积分不能为空!"_s).expectBox(u"提示"_s, u"信息保存成功!"_s);
    customers::ShowCustomType(1);

    // The type row: its empty discount became 1, and its points keep Money's default.
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT TypeDis FROM CustomInfo_Type WHERE TypeFlag = 0"_s)), Money::fromUnits(1));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT TypeJifen FROM CustomInfo_Type WHERE TypeFlag = 0"_s)), Money());
    // The gift row: its empty discount is stored as NULL instead of 1, and its points are the 100
    // typed on the second try.
    EXPECT_TRUE(scalar(u"SELECT TypeDis FROM CustomInfo_Type WHERE TypeFlag = 1"_s).isNull());
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT TypeJifen FROM CustomInfo_Type WHERE TypeFlag = 1"_s)), Money::fromUnits(100));
    // A single opening of the gift dialog writes one entry row and one exit row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks IN ('进入赠品管理', '退出赠品管理')"_s).toInt(), 2);
}

// A type customers have, or a gift the ledger names, stays; a free one goes after the question.
TEST_F(CustomTypeDbTest, DeleteRefusesWhatIsInUse) {
    // The id is kept so that a customer can be given this type, which makes 金卡 the one in use.
    const int used = customertest::addType(conn(), u"金卡"_s);
    customertest::addType(conn(), u"银卡"_s);
    // The trailing 1 adds 雨伞 to the gift list: ShowCustomType(1) shows it as its only row.
    const int gift = customertest::addType(conn(), u"雨伞"_s, 1);
    customertest::addCustomer(conn(), customertest::Customer(u"K1"_s).withDepartId(1).withType(used));
    // The ledger names the gift by its text in DhGoodsName, not by its id, so the refusal must
    // come from a name match.
    testsupport::seedExec(conn(), u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, DhGoodsName) VALUES (2, 1, '雨伞')"_s);
    Q_UNUSED(gift);

    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomType"_s, [](QDialog& d) {
        auto& t = dialog(d);
        // Rows follow insertion order here: row 0 is 金卡 and row 1 is 银卡. Row 1 is still 银卡 after
        // the refused delete.
        t.ChooseRow(0);
        EXPECT_TRUE(t.btnDel->isEnabled());
        EXPECT_EQ(t.edtTypeName->text(), u"金卡"_s);
        t.btnDel->click();
        t.ChooseRow(1);
        t.btnDel->click();
        EXPECT_EQ(t.TypeList->rowCount(), 1);
        return int(QDialog::Rejected);
    });
    // Each delete first asks and is answered Yes. Only then does the dialog refuse the type in
    // use, or delete the free one.
    ui.expectBox(u"询问"_s, u"您是否确定要删除 金卡 吗？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"该客户类型已有客户使用，不能删除!"_s)
        .expectBox(u"询问"_s, u"您是否确定要删除 银卡 吗？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"删除成功!"_s);
    customers::ShowCustomType(0);

    ui.expectDialog(u"TFrmCustomType"_s, [](QDialog& d) {
        auto& t = dialog(d);
        t.ChooseRow(0);
        t.btnDel->click();
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"询问"_s, u"您是否确定要删除 雨伞 吗？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"该赠品已有兑换记录，不能删除!"_s);
    customers::ShowCustomType(1);
    // 金卡, in use by K1, and 雨伞, named in the ledger, remain.
    EXPECT_EQ(countRows(u"CustomInfo_Type"_s), 2);
}
