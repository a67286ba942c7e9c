/*
 * Drives the cash and bank account screens against a test database: the category tree with its
 * account list, the account editor, and the picker that writes a chosen account into a line edit.
 * AccountsDbTest logs in as the administrator, adds one sub-category under cash and one under
 * bank, and empties CanshuInit so each test sees only its own accounts. Accounts are made either
 * straight through canshu::saveAccount or by clicking 新增 on the list, with a ScriptedUi answering
 * the editor and the message boxes in the order they are queued. Results are read back with SQL,
 * so the tests check what was stored and not only what the screen shows.
 */
#include "core/admin/CashBankXuan.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/ListModel.h"
#include "core/widgets/MoneyEdit.h"
#include "core/admin/UntCanshuInit.h"
#include "core/admin/UntCanshuInitEdit.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class AccountsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
        // Seeded: 1 "现金" (cash), 2 "银行" (bank). A sub-category under each.
        exec(u"INSERT INTO CanshuMulu (TypeID, TypeName, ParentID, TypeFlag) VALUES (3, '备用金', 1, 2), (4, '工商银行', 2, 3)"_s);
        // The lists show only this test's accounts, not the seeded starting one.
        exec(u"DELETE FROM CanshuInit"_s);
    }
    // Saves an account without opening any form and returns the id that saveAccount leaves in the
    // struct. The tests pair kind 2 with category 1 or 3 and kind 3 with category 2 or 4, as
    // SetUp's tree holds.
    int addAccount(int typeId, int kind, const QString& code, const QString& name, const QString& notes = {}) {
        canshu::Account a;
        a.typeId = typeId;
        a.kind = kind;
        a.code = code;
        a.name = name;
        a.notes = notes;
        canshu::saveAccount(conn(), a);
        return a.id;
    }
    // Finds the tree node whose user-role data is the category id. Callers assert on the result,
    // because a missing node would leave the list on another category and every later check would
    // read the wrong rows.
    bool selectCategory(TFrmCanshuInit& form, int typeId) {
        for (QTreeWidgetItemIterator it(form.TreeView1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == typeId) {
                form.TreeView1->setCurrentItem(*it);
                return true;
            }
        return false;
    }
    // 新增 in a category: the editor gets a code and name and saves and closes.
    void addThroughList(int typeId, const QString& code, const QString& name, const QString& money = {}) {
        TFrmCanshuInit form;
        form.FormShow();
        ASSERT_TRUE(selectCategory(form, typeId));
        // The editor must be scripted before TbAddClick opens it. The callback fills the fields,
        // saves and closes, and returns the dialog's result as the modal answer. The success box
        // is queued after it because it shows while the editor is saving.
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCanshuInitEdit"_s, [&](QDialog& d) {
            auto& dlg = static_cast<TFrmCanshuInitEdit&>(d);
            dlg.edtKemuCode->setText(code);
            dlg.edtKemuName->setText(name);
            dlg.edtInitMoney->setText(money);
            dlg.btnSaveCloseClick();
            return dlg.result();
        });
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        form.TbAddClick();
    }
    int kindOf(const QString& code) {
        return scalar(u"SELECT KemuFlag FROM CanshuInit WHERE KemuCode = ?"_s, {code}).toInt();
    }
};

// Categories 1 and 3 hold cash (flag 2) and categories 2 and 4 hold bank (flag 3), per SetUp. Each
// new account's KemuFlag therefore follows the tree node it was added under, and 02 also keeps
// sub-category 3 as its TypeID.
TEST_F(AccountsDbTest, NewAccountsTakeTheKindOfTheirCategory) {
    addThroughList(1, u"01"_s, u"前台现金"_s);
    addThroughList(3, u"02"_s, u"备用金"_s);
    addThroughList(2, u"03"_s, u"基本户"_s);
    addThroughList(4, u"04"_s, u"工行"_s);
    EXPECT_EQ(kindOf(u"01"_s), 2);
    EXPECT_EQ(kindOf(u"02"_s), 2); // a sub-category of cash holds cash accounts
    EXPECT_EQ(kindOf(u"03"_s), 3);
    EXPECT_EQ(kindOf(u"04"_s), 3);
    EXPECT_EQ(scalar(u"SELECT TypeID FROM CanshuInit WHERE KemuCode = '02'"_s).toInt(), 3);
}

TEST_F(AccountsDbTest, DuplicateChecksArePerKindAndSkipTheEditedAccount) {
    addAccount(2, 3, u"01"_s, u"工行"_s);
    const int cash = addAccount(1, 2, u"02"_s, u"前台"_s);
    struct Case {
        const char* name;
        int kemuId;
        QString code;
        QString accountName;
        QString message; // empty: accepted
    };
    // Only two accounts exist: bank 01 and cash 02. The bank's code is accepted for a new cash
    // account because duplicates are checked within one kind. The last case edits 02 itself, so
    // its own code and name don't count as duplicates. A code of a single space is refused as
    // empty, so the code is trimmed before the check.
    const Case cases[] = {
        {"code of a bank account", 0, u"01"_s, u"新现金"_s, {}},
        {"code of another cash account", 0, u"02"_s, u"新现金"_s, u"编号重复!"_s},
        {"name of another cash account", 0, u"09"_s, u"前台"_s, u"名称重复!"_s},
        {"empty code", 0, u" "_s, u"x"_s, u"编号不能为空!"_s},
        {"empty name", 0, u"09"_s, u""_s, u"单位名称不能为空!"_s},
        {"its own code and name", cash, u"02"_s, u"前台"_s, {}},
    };
    for (const auto& c : cases) {
        // Each case opens a fresh editor for cash in category 1, and kemuId 0 means a new account.
        // A box is expected only when Validate should refuse, and Validate must return true
        // exactly when the case gives no message.
        TFrmCanshuInitEdit dlg(2, 1, c.kemuId, nullptr);
        dlg.FormShow();
        dlg.edtKemuCode->setText(c.code);
        dlg.edtKemuName->setText(c.accountName);
        ScriptedUi ui;
        if (!c.message.isEmpty())
            ui.expectBox(u"提示"_s, c.message);
        EXPECT_EQ(dlg.Validate(), c.message.isEmpty()) << c.name;
    }
}

TEST_F(AccountsDbTest, OpeningBalanceIsAnAmountOrNull) {
    addThroughList(1, u"01"_s, u"甲"_s);
    // The amount is stored at four decimal places, so -12.5 becomes the raw value -12.5 × 10000 =
    // -125000. The empty field of account 01 stores NULL rather than zero.
    addThroughList(1, u"02"_s, u"乙"_s, u"-12.5"_s);
    EXPECT_TRUE(scalar(u"SELECT InitMoney FROM CanshuInit WHERE KemuCode = '01'"_s).isNull());
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT InitMoney FROM CanshuInit WHERE KemuCode = '02'"_s)), Money::fromRaw(-125000));
}

TEST_F(AccountsDbTest, EditorLoadsSavesAndOffersANewAccountAfterwards) {
    const int id = addAccount(1, 2, u"01"_s, u"前台"_s, u"一楼"_s);
    TFrmCanshuInitEdit dlg(2, 1, id, nullptr);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"现金修改"_s);
    EXPECT_EQ(dlg.memNotes->toPlainText(), u"一楼"_s);
    // The spaces around the name are typed on purpose: the stored name is expected trimmed.
    dlg.edtKemuName->setText(u" 前台收银 "_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        // 保存并新增 saves the edit and then turns the same dialog into an empty new-account form. The
        // title changes from 修改 to 添加 and the code is cleared, so the second save must insert a
        // new row in the same category rather than update the first.
        dlg.btnSaveNewClick();
    }
    EXPECT_EQ(scalar(u"SELECT KemuName FROM CanshuInit WHERE KemuID = ?"_s, {id}).toString(), u"前台收银"_s);
    EXPECT_EQ(dlg.windowTitle(), u"现金添加"_s);
    EXPECT_TRUE(dlg.edtKemuCode->text().isEmpty());
    dlg.edtKemuCode->setText(u"02"_s);
    dlg.edtKemuName->setText(u"后台"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        dlg.btnSaveNewClick();
    }
    EXPECT_EQ(countRows(u"CanshuInit"_s), 2);
    EXPECT_EQ(scalar(u"SELECT TypeID FROM CanshuInit WHERE KemuCode = '02'"_s).toInt(), 1);
}

TEST_F(AccountsDbTest, WithoutTheEditRightAnAccountIsReadOnly) {
    const int id = addAccount(1, 2, u"01"_s, u"前台"_s);
    // Operator 1001 is given no rights here. The editor still shows the account, but with both
    // save buttons disabled and the refusal in its title.
    addOperator(u"1001"_s, u"张三"_s);
    loginAs(u"1001"_s, u"张三"_s);
    TFrmCanshuInitEdit dlg(2, 1, id, nullptr);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"现金(无权限修改)"_s);
    EXPECT_FALSE(dlg.btnSaveClose->isEnabled());
    EXPECT_FALSE(dlg.btnSaveNew->isEnabled());
}

TEST_F(AccountsDbTest, AFailedSaveKeepsTheDialogAndTheInput) {
    // A trigger that refuses every insert makes the save fail inside the database, on either
    // backend. The dialog must show the failure box, stay unaccepted and keep the typed code and
    // name so the user can try again.
    if (isPostgres()) {
        conn().execScript(u"CREATE FUNCTION refuse_account() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                          "LANGUAGE plpgsql"_s);
        conn().execScript(u"CREATE TRIGGER refuse_account BEFORE INSERT ON CanshuInit FOR EACH ROW "
                          "EXECUTE FUNCTION refuse_account()"_s);
    } else {
        conn().execScript(u"CREATE TRIGGER refuse_account BEFORE INSERT ON CanshuInit BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    }
    TFrmCanshuInitEdit dlg(2, 1, 0, nullptr);
    dlg.FormShow();
    dlg.edtKemuCode->setText(u"01"_s);
    dlg.edtKemuName->setText(u"前台"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
    dlg.btnSaveCloseClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.edtKemuCode->text(), u"01"_s);
    EXPECT_EQ(dlg.edtKemuName->text(), u"前台"_s);
}

TEST_F(AccountsDbTest, EditorWalksTheListWithPriorAndNext) {
    addAccount(1, 2, u"01"_s, u"甲"_s);
    addAccount(1, 2, u"02"_s, u"乙"_s);
    TFrmCanshuInit form;
    form.FormShow();
    ASSERT_TRUE(selectCategory(form, 1));
    ASSERT_EQ(form.ADOQuery1->rowCount(), 2);
    form.DBGrid1->setCurrentCell(0, 0);
    // Passing the list's grid gives the editor the rows to walk, starting on row 0. Prior
    // therefore hits the first-record box, Next moves to 乙, and the second Next hits the
    // last-record box, in the order the boxes are queued.
    TFrmCanshuInitEdit dlg(2, 1, form.ADOQuery1->key(0).toInt(), form.DBGrid1);
    dlg.FormShow();
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"已到第一条记录!"_s).expectBox(u"系统提示"_s, u"已到最后一条记录!"_s);
    dlg.btnPriorClick();
    dlg.btnNextClick();
    EXPECT_EQ(dlg.edtKemuName->text(), u"乙"_s);
    dlg.btnNextClick();
}

TEST_F(AccountsDbTest, AnAccountNamedByTheLedgerIsNotDeleted) {
    const int used = addAccount(1, 2, u"01"_s, u"甲"_s);
    addAccount(1, 2, u"02"_s, u"乙"_s);
    // A FinSyInfo row whose BankID2 is 甲's id marks 甲 as used.
    exec(u"INSERT INTO FinSyInfo (SyType, BankID2) VALUES (0, ?)"_s, {used});
    TFrmCanshuInit form;
    form.FormShow();
    ASSERT_TRUE(selectCategory(form, 1));
    ScriptedUi ui;
    // Both deletions are asked. The first is refused after the Yes, and the second goes through,
    // so one row remains in the table and one in the list's query. The grid still has two rows
    // when row 1 is chosen, so that row is 乙.
    ui.expectBox(u"询问"_s, u"您是否确定要删除账户 [01-甲]？"_s, QMessageBox::Yes)
        .expectBox(u"系统提示"_s, u"该账户已有收付款记录，不能删除！"_s)
        .expectBox(u"询问"_s, u"您是否确定要删除账户 [02-乙]？"_s, QMessageBox::Yes);
    form.DBGrid1->setCurrentCell(0, 0);
    form.TbDeleteClick();
    form.DBGrid1->setCurrentCell(1, 0);
    form.TbDeleteClick();
    EXPECT_EQ(countRows(u"CanshuInit"_s), 1);
    EXPECT_EQ(form.ADOQuery1->rowCount(), 1);
}

TEST_F(AccountsDbTest, RenamingACategoryInTheTreeStoresTheName) {
    TFrmCanshuInit form;
    form.FormShow();
    ASSERT_TRUE(selectCategory(form, 4));
    // Only the item's text is edited and no save is clicked, so the tree must store the name when
    // the item changes.
    form.TreeView1->currentItem()->setText(0, u"建设银行"_s);
    EXPECT_EQ(scalar(u"SELECT TypeName FROM CanshuMulu WHERE TypeID = 4"_s).toString(), u"建设银行"_s);
}

TEST_F(AccountsDbTest, PickerSearchesAndWritesCodeNameAndTag) {
    const int front = addAccount(1, 2, u"C01"_s, u"前台"_s);
    addAccount(1, 2, u"C02"_s, u"后台"_s, u"编号01号柜"_s);
    addAccount(1, 2, u"C03"_s, u"保险柜"_s);
    addAccount(2, 3, u"B01"_s, u"工行"_s);
    QLineEdit edit(u"旧"_s);
    // The text 旧 and tag -7 are set first so the test can see the picker replace both, and later
    // see a rejected picker leave them as the first pick made them.
    setTag(&edit, -7);
    {
        TFrmCashBankXuan picker(2, &edit);
        EXPECT_EQ(picker.windowTitle(), u"现金选择"_s);
        picker.RefreshList();
        EXPECT_EQ(picker.ADOQuery1->rowCount(), 3);
        // The search matches code or remark: 01 hits C01 by its code and C02 by its remark 编号01号柜,
        // so two of the three cash rows remain.
        picker.EdtSearch->setText(u"01"_s); // code or remark
        EXPECT_EQ(picker.ADOQuery1->rowCount(), 2);
        picker.DBGrid1->setCurrentCell(0, 0);
        picker.BtnSelectClick();
        EXPECT_EQ(picker.result(), QDialog::Accepted);
    }
    EXPECT_EQ(edit.text(), u"C01-前台"_s);
    EXPECT_EQ(tagOf(&edit), front);

    // Leaving without a pick changes nothing; both kinds with the category filter.
    ScriptedUi ui;
    // ShowCashBankXuan with 23 opens the picker over both kinds, as the title and four rows show.
    // Index 2 of CBKind then narrows the list to one row. Returning Rejected must leave the edit's
    // text and tag unchanged.
    ui.expectDialog(u"TFrmCashBankXuan"_s, [](QDialog& d) {
        auto& picker = static_cast<TFrmCashBankXuan&>(d);
        EXPECT_EQ(picker.windowTitle(), u"现金银行选择"_s);
        EXPECT_EQ(picker.ADOQuery1->rowCount(), 4);
        picker.CBKind->setCurrentIndex(2);
        picker.RefreshList();
        EXPECT_EQ(picker.ADOQuery1->rowCount(), 1);
        return int(QDialog::Rejected);
    });
    ShowCashBankXuan(23, &edit);
    EXPECT_EQ(edit.text(), u"C01-前台"_s);
    EXPECT_EQ(tagOf(&edit), front);
}

// A typed "%" or "_" in the picker's search matches itself only.
TEST_F(AccountsDbTest, PickerSearchWildcardsMatchThemselves) {
    addAccount(1, 2, u"C_1"_s, u"前台"_s);
    addAccount(1, 2, u"CX1"_s, u"后台"_s, u"利率5%"_s);
    addAccount(1, 2, u"C03"_s, u"保险柜"_s, u"利率50"_s);
    TFrmCashBankXuan picker(2, nullptr);
    const auto codes = [&](const QString& typed) {
        picker.EdtSearch->setText(typed);
        picker.RefreshList();
        QStringList out;
        for (int r = 0; r < picker.ADOQuery1->rowCount(); ++r)
            out << picker.ADOQuery1->value(r, u"KemuCode"_s).toString();
        out.sort();
        return out;
    };
    // The lower-case c_ still finds C_1, so the search ignores case, but the underscore matches
    // only itself and not the X of CX1. Likewise 5% skips 利率50, while 利率5 with no wildcard matches
    // both remarks.
    EXPECT_EQ(codes(u"c_"_s), QStringList{u"C_1"_s});
    EXPECT_EQ(codes(u"5%"_s), QStringList{u"CX1"_s});
    EXPECT_EQ(codes(u"利率5"_s), (QStringList{u"C03"_s, u"CX1"_s}));
}

TEST_F(AccountsDbTest, SearchTextNeverChangesTheStatement) {
    addAccount(1, 2, u"C01"_s, u"前台"_s);
    // The typed text must travel in q.params. Pasted into q.sql, the OR 1=1 would return every row
    // instead of none.
    const auto q = cashBankQuery(2, 0, u"' OR 1=1 --"_s);
    EXPECT_FALSE(q.sql.contains(u"OR 1=1"_s));
    ListModel model;
    model.setStatement(q.sql, q.params);
    model.open();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
