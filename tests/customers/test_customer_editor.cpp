/*
 * Tests the customer editor opened by ShowCustomListEdit(id, mode). An id of 0 opens a new
 * customer, a stored id opens that customer for changes, and mode 1 opens it for viewing only.
 * Each test scripts the TFrmCustomListEdit dialog through ScriptedUi, naming the boxes it must
 * raise, and afterwards reads CustomInfo, its movement table CustomInfo_Xf and z_sys_log. The
 * fixture creates one store and one customer type before logging in, and fillRequired fills
 * exactly the five fields that the save's checks demand. Rights, stale rows changed at another
 * workstation and stored decimals are checked for what the editor writes back.
 */
#include "CustomerTestData.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntCustomListEdit.h"
#include "support/AppTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// The cast relies on the dialog named "TFrmCustomListEdit" being that class.
customers::TFrmCustomListEdit& editor(QDialog& d) {
    return static_cast<customers::TFrmCustomListEdit&>(d);
}

// The match is on the visible item text. ASSERT_GE in a void helper returns only from the helper,
// so a missing item fails the test with the text named while the caller goes on.
void chooseText(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}

} // namespace

class CustomerEditorDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = customertest::addDepartment(conn(), u"一号店"_s);
        type = customertest::addType(conn(), u"普通客户"_s);
        loginAs(u"ADMIN"_s);
    }

    // Fills code, name, type, phone and store. ChecksStopTheSaveInOrder spoils these same fields
    // one at a time.
    static void fillRequired(customers::TFrmCustomListEdit& e, const QString& code) {
        e.edtCustomCode->setText(code);
        e.edtCustomName->setText(u"张三"_s);
        chooseText(e.cbCustomType, u"普通客户"_s);
        e.edtCustomTel->setText(u"13800000000"_s);
        chooseText(e.cbDepartID, u"一号店"_s);
    }

    // Ids from SetUp, used to attach customers to the seeded store and type.
    int store = 0;
    int type = 0;
};

// After the first 保存 the dialog holds the new customer, so 保存 again updates it; the opening
// balance is stored with its movement, empty fields as NULL.
TEST_F(CustomerEditorDbTest, NewCustomerSavedTwiceIsOneCustomer) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        EXPECT_EQ(d.windowTitle(), u"客户基础信息添加"_s);
        // The spaces around K001 are dropped before saving: the query after the dialog finds the
        // code 'K001'.
        fillRequired(e, u" K001 "_s);
        // An opening balance of 200 shows up as the current balance after the first save, and as
        // one movement row in CustomInfo_Xf.
        e.edtInitMoneys->setText(u"200"_s);
        e.edtBirthDate->setDate(QDate(1990, 5, 6));
        // The blacklist tick is stored as CustomFlag 2.
        e.chkBlacklist->setChecked(true);
        e.btnSave->click();
        // After the first save the dialog holds the new id, so 保存并关闭 updates that customer: one
        // CustomInfo row, named 张三丰.
        EXPECT_GT(e.customId(), 0);
        EXPECT_EQ(e.edtDanMoneys->money(), Money::fromUnits(200));
        e.edtCustomName->setText(u"张三丰"_s);
        e.btnSaveClose->click();
        // The dialog's own result is passed on, as set by 保存并关闭.
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s).expectBox(u"提示"_s, u"保存成功!"_s);
    customers::ShowCustomListEdit(0);

    EXPECT_EQ(countRows(u"CustomInfo"_s), 1);
    EXPECT_EQ(scalar(u"SELECT CustomName FROM CustomInfo WHERE CustomCode = 'K001'"_s).toString(), u"张三丰"_s);
    EXPECT_EQ(scalar(u"SELECT CustomFlag FROM CustomInfo"_s).toInt(), 2);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo"_s)), Money::fromUnits(200));
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 1);
    // These fields were left empty and must be stored as NULL, not as empty text or zero.
    for (const char* column : {"DisCount", "InitJifen", "CustomByTel", "Email"})
        EXPECT_TRUE(scalar(u"SELECT %1 FROM CustomInfo"_s.arg(QLatin1String(column))).isNull()) << column;
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks IN ('进入客户基础信息', '退出客户基础信息')"_s).toInt(), 2);
}

// The checks in their order, each stopping the save with its message; the dialog stays open.
TEST_F(CustomerEditorDbTest, ChecksStopTheSaveInOrder) {
    // Gives the "taken" case a code that already exists.
    customertest::addCustomer(conn(), customertest::Customer(u"TAKEN"_s).withDepartId(store));
    struct Case {
        const char* what;
        std::function<void(customers::TFrmCustomListEdit&)> spoil;
        QString message;
    };
    // The cases follow the order in which the editor checks. Each spoils one field of an otherwise
    // valid form, so only its own message is expected; if an earlier check also failed, the wrong
    // box would appear.
    const Case cases[] = {
        {"code", [](auto& e) { e.edtCustomCode->setText(u"  "_s); }, u"客户编号不能为空!"_s},
        {"taken", [](auto& e) { e.edtCustomCode->setText(u"TAKEN"_s); }, u"客户编号重复!"_s},
        {"name", [](auto& e) { e.edtCustomName->clear(); }, u"客户名称不能为空!"_s},
        {"type", [](auto& e) { e.cbCustomType->setCurrentIndex(-1); }, u"客户类型不能为空!"_s},
        {"phone", [](auto& e) { e.edtCustomTel->clear(); }, u"客户电话不能为空!"_s},
        {"store", [](auto& e) { e.cbDepartID->setCurrentIndex(-1); }, u"部门不能为空!"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh ScriptedUi for each case, so no expectation left over from one case spills into
        // the next.
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCustomListEdit"_s, [&](QDialog& d) {
            auto& e = editor(d);
            fillRequired(e, u"K002"_s);
            c.spoil(e);
            e.btnSaveClose->click();
            // A refused save leaves the dialog unaccepted, and the callback closes it.
            EXPECT_NE(d.result(), int(QDialog::Accepted));
            return int(QDialog::Rejected);
        });
        ui.expectBox(u"提示"_s, c.message);
        customers::ShowCustomListEdit(0);
    }
    // Only TAKEN is stored: no case got through.
    EXPECT_EQ(countRows(u"CustomInfo"_s), 1);
}

// An old or missing birthday shows empty and goes back as NULL; unticking 停用 keeps the other
// bits; the current balance is not written back.
TEST_F(CustomerEditorDbTest, ExistingCustomerKeepsWhatTheEditorDoesNotOwn) {
    const qint64 id = customertest::addCustomer(
        conn(), customertest::Customer(u"K003"_s).withDepartId(store).withType(type).withFlag(1 | 2 | 8).withBirth(QDate(1900, 1, 1)));
    // InitMoneys 7.5 is shown with two decimals, as 7.50.
    testsupport::seedExec(conn(), u"UPDATE CustomInfo SET DanMoneys = 100, InitMoneys = 7.5 WHERE CustomID = ?"_s,
                          {id});
    // A recharge elsewhere before the editor opens (one while it is open refuses its save).
    testsupport::seedExec(conn(), u"UPDATE CustomInfo SET DanMoneys = DanMoneys + 50 WHERE CustomID = ?"_s, {id});
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [&](QDialog& d) {
        auto& e = editor(d);
        EXPECT_EQ(d.windowTitle(), u"客户基础信息修改"_s);
        EXPECT_TRUE(e.edtBirthDate->text().isEmpty());
        EXPECT_TRUE(e.chkStopped->isChecked());
        EXPECT_TRUE(e.chkBlacklist->isChecked());
        EXPECT_EQ(e.edtInitMoneys->text(), u"7.50"_s);
        // Unticking clears only bit 1: 1|2|8 = 11 becomes 2|8 = 10.
        e.chkStopped->setChecked(false);
        e.btnSaveClose->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    customers::ShowCustomListEdit(id);
    // Bit 8, which no editor field shows, survives the save.
    EXPECT_EQ(scalar(u"SELECT CustomFlag FROM CustomInfo"_s).toInt(), 2 | 8);
    EXPECT_TRUE(scalar(u"SELECT BirthDate FROM CustomInfo"_s).isNull());
    // The 50 added before opening stays, so the balance is 150.
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo"_s)), Money::fromUnits(150));
    // Saving a stored customer writes no movement row.
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 0);
}

// Rights: 300102 saves, 300105 the code of a stored customer, 300104 the amounts (the points and
// money also of a new customer, whose discount is free); mode 1 only shows.
TEST_F(CustomerEditorDbTest, RightsLockFieldsAndButtons) {
    const qint64 id = customertest::addCustomer(conn(), customertest::Customer(u"K004"_s).withDepartId(store).withType(type));
    // An operator holding only 300102, which allows saving, lacks 300105 (code) and 300104
    // (amounts).
    addOperator(u"2001"_s, u"店员"_s, store, {300102});
    loginAs(u"2001"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        // For a stored customer the code, the balance and the discount are locked. 图片 is disabled
        // while 保存 stays enabled.
        EXPECT_TRUE(e.edtCustomCode->isReadOnly());
        EXPECT_TRUE(e.edtDanMoneys->isReadOnly());
        EXPECT_TRUE(e.edtDisCount->isReadOnly());
        EXPECT_FALSE(e.btnPicture->isEnabled());
        EXPECT_TRUE(e.btnSave->isEnabled());
        return int(QDialog::Rejected);
    });
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        EXPECT_EQ(d.windowTitle(), u"客户基础信息添加"_s);
        // For a new customer the code is editable and the discount is free, but the opening money
        // still needs 300104.
        EXPECT_FALSE(e.edtCustomCode->isReadOnly());
        EXPECT_TRUE(e.edtInitMoneys->isReadOnly());
        EXPECT_FALSE(e.edtDisCount->isReadOnly());
        return int(QDialog::Rejected);
    });
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        // In view mode the save and picture buttons are hidden, not just disabled.
        EXPECT_EQ(d.windowTitle(), u"客户基础信息(查看信息)"_s);
        EXPECT_FALSE(e.btnSave->isVisibleTo(&d));
        EXPECT_FALSE(e.btnPicture->isVisibleTo(&d));
        return int(QDialog::Rejected);
    });
    // The three dialogs above are taken in the order of these three calls: stored, new, viewed.
    customers::ShowCustomListEdit(id);
    customers::ShowCustomListEdit(0);
    customers::ShowCustomListEdit(id, 1);

    // An operator with no rights at all gets the 无权限修改 title and a disabled 保存.
    addOperator(u"2002"_s, u"访客"_s, store, {});
    loginAs(u"2002"_s);
    ScriptedUi noRight;
    noRight.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        EXPECT_EQ(d.windowTitle(), u"客户基础信息(无权限修改)"_s);
        EXPECT_FALSE(e.btnSave->isEnabled());
        EXPECT_FALSE(e.btnPicture->isVisibleTo(&d));
        return int(QDialog::Rejected);
    });
    customers::ShowCustomListEdit(id);
}

// 人员图片 on a customer not saved yet.
TEST_F(CustomerEditorDbTest, PicturesNeedASavedCustomer) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        // Pressing 图片 on an unsaved customer raises the notice and opens nothing.
        editor(d).btnPicture->click();
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"提示"_s, u"请保存后，才添加图片.."_s);
    customers::ShowCustomListEdit(0);
}

// Amounts are shown with two decimals: one stored with four that nobody touched is neither
// rounded nor taken for a change (which an operator without the balance right could not save).
TEST_F(CustomerEditorDbTest, UntouchedAmountsKeepTheirDecimals) {
    // The discount is stored with three decimals, more than the two the editor shows.
    const qint64 id = customertest::addCustomer(
        conn(), customertest::Customer(u"K005"_s).withDepartId(store).withType(type).withDiscount(u"0.875"_s));
    testsupport::seedExec(conn(), u"UPDATE CustomInfo SET DanJifen = 12.3456, DanMoneys = 10.1234 WHERE CustomID = ?"_s,
                          {id});
    // Without 300104 the amounts are locked. If the rounded text shown for them counted as a
    // change, this operator's saves would be refused.
    addOperator(u"2001"_s, u"店员"_s, store, {300102});
    loginAs(u"2001"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        e.edtCustomName->setText(u"张三三"_s);
        // Two saves in a row, each after changing an unrelated field. Both succeed, and the
        // amounts keep every stored decimal.
        e.btnSave->click();
        e.edtCustomAdder->setText(u"深圳"_s);
        e.btnSaveClose->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s).expectBox(u"提示"_s, u"保存成功!"_s);
    customers::ShowCustomListEdit(id);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DisCount FROM CustomInfo"_s)), Money::parse(u"0.875"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanJifen FROM CustomInfo"_s)), Money::parse(u"12.3456"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo"_s)), Money::parse(u"10.1234"));
    // No movement row: the balance is treated as unchanged.
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 0);
}

// A new installation offers the common identity documents for the customer and his guarantor,
// 身份证 first, and saves the one chosen.
TEST_F(CustomerEditorDbTest, IdentityDocumentsAreOfferedOnANewDatabase) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        // Both the customer's and the guarantor's document lists are checked. Blank items are
        // skipped, so only the named documents are compared, in their order.
        for (QComboBox* combo : {e.cbZhengjian, e.cbDanbaoZJ}) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                if (!combo->itemText(i).isEmpty())
                    items << combo->itemText(i);
            EXPECT_EQ(items, (QStringList{u"身份证"_s, u"护照"_s, u"港澳通行证"_s, u"台胞证"_s, u"军官证"_s, u"驾驶证"_s}))
                << combo->objectName().toStdString();
        }
        // A passport is chosen instead of the first item, to show that the choice itself is what
        // gets saved.
        fillRequired(e, u"K001"_s);
        chooseText(e.cbZhengjian, u"护照"_s);
        e.btnSaveClose->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    customers::ShowCustomListEdit(0);
    EXPECT_EQ(scalar(u"SELECT Zhengjian FROM CustomInfo WHERE CustomCode = 'K001'"_s).toString(), u"护照"_s);
}

// A customer changed at another workstation while the editor shows him: the save is refused in
// the customer's own words (a customer is no 单据), nothing of it is written.
TEST_F(CustomerEditorDbTest, ACustomerChangedElsewhereIsRefusedAsACustomer) {
    const qint64 id = customertest::addCustomer(conn(), customertest::Customer(u"K004"_s).withDepartId(store).withType(type));
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [&](QDialog& d) {
        auto& e = editor(d);
        // The change is made after the dialog has loaded the customer, so the save sees a row that
        // differs from the one it read.
        otherWorkstation().exec(u"UPDATE CustomInfo SET Notes = '别处改过' WHERE CustomID = ?"_s, {id});
        e.edtCustomName->setText(u"李四"_s);
        e.btnSaveClose->click();
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"提示"_s, u"客户档案已被其他用户修改，请重新打开"_s);
    customers::ShowCustomListEdit(id);
    // The refusal is the only box, with no 保存成功 after it.
    EXPECT_TRUE(ui.allConsumed());
    // The other workstation's note survives and the new name is not written: the refused save
    // writes nothing.
    EXPECT_EQ(scalar(u"SELECT Notes FROM CustomInfo WHERE CustomID = ?"_s, {id}).toString(), u"别处改过"_s);
    EXPECT_NE(scalar(u"SELECT CustomName FROM CustomInfo WHERE CustomID = ?"_s, {id}).toString(), u"李四"_s);
}
