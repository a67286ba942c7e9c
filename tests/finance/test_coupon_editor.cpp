/*
 * Drives the coupon edit dialog and the coupon import writer against a test database. The fixture
 * adds two stores, logs in operator 0001 and fixes the connection clock at 2024-08-08 10:30, which
 * the dialog's default dates follow. Each dialog test queues the message boxes it expects on a
 * ScriptedUi before opening the dialog. It then reads back the CashCouponInfo rows and the
 * DataGuanxia scope rows.
 */
#include "CouponTestData.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Query.h"
#include "finance/CouponImport.h"
#include "finance/UntCashCouponInfoEdit.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using coupontest::addCoupon;
using coupontest::addScope;
using coupontest::Coupon;
using testsupport::ScriptedUi;

class CouponEditorDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1 = coupontest::addStore(conn(), u"一号店"_s);
        store2 = coupontest::addStore(conn(), u"二号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1, {500800, 500801, 500802});
        loginAs(u"0001"_s);
        // The asserted defaults (begin 2024-08-08, end 2025-08-08, and the import's dates) come
        // from this clock, not from the real date.
        db::Connection::setFixedClock(QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    }

    // Checks every item whose text matches; a name not in the list changes nothing.
    static void tick(QListWidget* list, const QString& name) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name)
                list->item(i)->setCheckState(Qt::Checked);
    }
    // findText gives -1 for a missing text, which leaves the combo with no selection.
    static void choose(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }

    // Sorted by store name, so a comparison does not depend on insert order.
    QStringList scopeOf(const QString& code, int kind = 1) {
        db::Query q(conn(), u"SELECT d.DepartName FROM DataGuanxia g JOIN Department d ON d.DepartID = g.DepartID "
                            "WHERE g.C_code = ? AND g.Typeflag = ? ORDER BY d.DepartName"_s);
        q.bind(code).bind(kind).exec();
        QStringList out;
        while (q.next())
            out << q.text(0);
        return out;
    }

    int store1 = 0;
    int store2 = 0;
};

// The checks come in their order, each with its message; then a range is issued: zero-padded to
// the end's length, existing numbers skipped without a word, each with the ticked stores.
TEST_F(CouponEditorDbTest, IssuesARangeAfterTheChecks) {
    // An existing number inside the range with its own value and no scope: the range must skip it
    // and leave both as they are.
    addCoupon(conn(), Coupon(u"X09"_s).value(u"5"_s).issuedBy(store2));
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"请输入代金券号!"_s)
        .expectBox(u"提示"_s, u"代金券号信息重复!"_s)
        .expectBox(u"提示"_s, u"请输入代金券号,注意一行一个号码!"_s)
        .expectBox(u"提示"_s, u"请输入号码开始段!"_s)
        .expectBox(u"提示"_s, u"请输入号码结束段!"_s)
        .expectBox(u"提示"_s, u"请输入发行金额!"_s)
        .expectBox(u"提示"_s, u"请选择部门!"_s)
        .expectBox(u"提示"_s, u"保存成功!"_s);
    // Id 0 opens the dialog for adding, with three pages: one code, a list, and a range.
    finance::TFrmCashCouponInfoEdit dlg(0);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"代金券添加"_s);
    EXPECT_EQ(dlg.PageControl1->count(), 3);
    EXPECT_EQ(dlg.EdtBeginDate->date(), QDate(2024, 8, 8));
    EXPECT_EQ(dlg.EdtEndDate->date(), QDate(2025, 8, 8));
    EXPECT_EQ(dlg.CBJsrMan->currentText(), u"张三"_s);
    // Each failing save shows the next message in the queue. This one fails on the empty code.
    EXPECT_FALSE(dlg.SaveCoupons());
    // The code is trimmed before the lookup, so " X09 " is reported as a duplicate.
    dlg.EdtDjCode->setText(u" X09 "_s);
    EXPECT_FALSE(dlg.SaveCoupons());
    dlg.PageControl1->setCurrentIndex(1);
    // Lines of only whitespace leave the list with no numbers.
    dlg.MemoCodes->setPlainText(u" \n  "_s);
    EXPECT_FALSE(dlg.SaveCoupons());
    dlg.PageControl1->setCurrentIndex(2);
    // The prefix is trimmed too: the codes written below start with "X".
    dlg.HaomaQianzui->setText(u" X "_s);
    EXPECT_FALSE(dlg.SaveCoupons());
    dlg.BeginHao->setText(u"8"_s);
    EXPECT_FALSE(dlg.SaveCoupons());
    dlg.EndHao->setText(u"12"_s);
    EXPECT_FALSE(dlg.SaveCoupons());
    dlg.EdtMoneys->setText(u"50"_s);
    // Clearing the issuing store gives the department message, the last check before the save.
    dlg.CBDepart->setCurrentIndex(-1);
    EXPECT_FALSE(dlg.SaveCoupons());
    choose(dlg.CBDepart, u"一号店"_s);
    tick(dlg.ListDepart, u"二号店"_s);
    dlg.BtnSave->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // Every new row takes the dialog's values. Only the pre-existing X09 is skipped in the checks.
    db::Query q(conn(), u"SELECT DjCode, Moneys, DepartID, JsrMan, InputMan, BeginDate, EndDate FROM CashCouponInfo ORDER BY DjCode"_s);
    q.exec();
    QStringList codes;
    while (q.next()) {
        codes << q.text(0);
        if (q.text(0) == u"X09")
            continue;
        EXPECT_EQ(q.money(1)->toText2(), u"50.00"_s);
        EXPECT_EQ(q.integer(2), store1);
        EXPECT_EQ(q.text(3), u"0001"_s);
        EXPECT_EQ(q.text(4), u"0001"_s);
        EXPECT_EQ(q.date(5), QDate(2024, 8, 8));
        EXPECT_EQ(q.date(6), QDate(2025, 8, 8));
    }
    // 8 to 12 padded to the length of "12" gives X08..X12. X09 already existed, so the range adds
    // four rows.
    EXPECT_EQ(codes, (QStringList{u"X08"_s, u"X09"_s, u"X10"_s, u"X11"_s, u"X12"_s}));
    // The ticked store becomes each new code's scope, while the store chosen in the combo goes to
    // DepartID.
    for (const char16_t* code : {u"X08", u"X10", u"X12"})
        EXPECT_EQ(scopeOf(QString::fromUtf16(code)), QStringList{u"二号店"_s});
    EXPECT_EQ(scalar(u"SELECT Moneys FROM CashCouponInfo WHERE DjCode = 'X09'"_s).toString().toDouble(), 5.0);
    EXPECT_TRUE(scopeOf(u"X09"_s).isEmpty());
}

TEST(CouponRange, NumbersArePaddedToTheEndText) {
    // The width comes from the end text: "0003" pads to four digits and "10" pads 9 to "09". Begin
    // above end gives an empty list, but a non-numeric bound gives no value at all.
    EXPECT_EQ(finance::CouponRangeNumbers(u"P"_s, u"1"_s, u"0003"_s), (QStringList{u"P0001"_s, u"P0002"_s, u"P0003"_s}));
    EXPECT_EQ(finance::CouponRangeNumbers(u""_s, u"9"_s, u"10"_s), (QStringList{u"09"_s, u"10"_s}));
    EXPECT_EQ(finance::CouponRangeNumbers(u"P"_s, u"5"_s, u"4"_s), QStringList{});
    EXPECT_FALSE(finance::CouponRangeNumbers(u"P"_s, u"a"_s, u"4"_s).has_value());
}

// A list of numbers, one a line: blank lines ignored, each number trimmed.
TEST_F(CouponEditorDbTest, IssuesAListOfNumbers) {
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    finance::TFrmCashCouponInfoEdit dlg(0);
    dlg.FormShow();
    dlg.PageControl1->setCurrentIndex(1);
    // Trimmed and blank-free, this is L1, L2, L1. The repeated L1 is written once and without a
    // message, since only the success box is queued.
    dlg.MemoCodes->setPlainText(u" L1 \n\nL2\nL1\n"_s);
    dlg.EdtMoneys->setText(u"20"_s);
    choose(dlg.CBDepart, u"二号店"_s);
    EXPECT_TRUE(dlg.SaveCoupons());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CashCouponInfo WHERE DjCode IN ('L1', 'L2') AND DepartID = ?"_s, {store2}).toInt(), 2);
    EXPECT_EQ(countRows(u"CashCouponInfo"_s), 2);
}

// Editing shows the coupon and its scope; a new number takes the scope along, and the staff
// jurisdiction rows of the same code are left alone.
TEST_F(CouponEditorDbTest, RenumberedCouponKeepsItsScope) {
    // The kind 1 row is the coupon's scope. The two kind 0 rows must survive the renumbering
    // untouched.
    const int id = addCoupon(conn(), Coupon(u"OLD1"_s).issuedBy(store1));
    addScope(conn(), u"OLD1"_s, store2);
    addScope(conn(), u"OLD1"_s, store1, 0);
    addScope(conn(), u"NEW1"_s, store1, 0);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    // A nonzero id opens that coupon for editing, on a single page.
    finance::TFrmCashCouponInfoEdit dlg(id);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"代金券修改"_s);
    EXPECT_EQ(dlg.PageControl1->count(), 1);
    EXPECT_EQ(dlg.EdtDjCode->text(), u"OLD1"_s);
    EXPECT_EQ(dlg.CBDepart->currentText(), u"一号店"_s);
    // Only the kind 1 row is ticked; store1's kind 0 row is not.
    EXPECT_EQ(dlg.tickedStores(), QVector<int>{store2});
    dlg.EdtDjCode->setText(u"NEW1"_s);
    dlg.BtnSave->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(u"SELECT DjCode FROM CashCouponInfo WHERE DjRecnum = ?"_s, {id}).toString(), u"NEW1"_s);
    EXPECT_EQ(scopeOf(u"NEW1"_s), QStringList{u"二号店"_s});
    EXPECT_TRUE(scopeOf(u"OLD1"_s).isEmpty());
    EXPECT_EQ(scopeOf(u"OLD1"_s, 0), QStringList{u"一号店"_s});
    EXPECT_EQ(scopeOf(u"NEW1"_s, 0), QStringList{u"一号店"_s});
}

// A coupon another workstation used or voided while the dialog was open is refused with its
// state and keeps its face value.
TEST_F(CouponEditorDbTest, CouponChangedElsewhereIsKept) {
    // Each flag is paired with the message that state must produce.
    for (const auto& [flag, message] : {std::pair{1, u"该代金券已经使用.."_s}, std::pair{2, u"该代金券已经作废.."_s}}) {
        SCOPED_TRACE(flag);
        const QString code = u"E"_s + QString::number(flag);
        const int id = addCoupon(conn(), Coupon(code).issuedBy(store1));
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, message);
        finance::TFrmCashCouponInfoEdit dlg(id);
        dlg.FormShow();
        // The flag changes after FormShow, as if another workstation had acted while the dialog
        // was open.
        exec(u"UPDATE CashCouponInfo SET DjFlag = ? WHERE DjRecnum = ?"_s, {flag, id});
        dlg.EdtMoneys->setText(u"500"_s);
        dlg.BtnSave->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // 100 is the builder's default value, so the edited 500 was not written.
        EXPECT_EQ(scalar(u"SELECT Moneys FROM CashCouponInfo WHERE DjRecnum = ?"_s, {id}).toInt(), 100);
    }
}

// A save the database refuses is reported, the dialog stays open and nothing is written.
TEST_F(CouponEditorDbTest, FailedSaveIsReported) {
    // The scope insert fails after the coupon's. A zero row count then shows both writes were
    // undone together.
    refuseWrites(u"DataGuanxia"_s, u"refused"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存出错, 请检查原因！"_s);
    finance::TFrmCashCouponInfoEdit dlg(0);
    dlg.FormShow();
    dlg.EdtDjCode->setText(u"A01"_s);
    dlg.EdtMoneys->setText(u"20"_s);
    choose(dlg.CBDepart, u"一号店"_s);
    tick(dlg.ListDepart, u"二号店"_s);
    dlg.BtnSave->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(countRows(u"CashCouponInfo"_s), 0);
}

// A new database offers the import (its column map is seeded); it adds a coupon per row with
// the dialog's defaults, refuses a number that exists, and changes only unused coupons.
TEST_F(CouponEditorDbTest, ImportAddsAndModifiesCoupons) {
    namespace xi = core::excelimport;
    // Registering the import is what makes it offered for CashCouponInfo.
    finance::RegisterCouponImport();
    EXPECT_TRUE(xi::importOffered(u"CashCouponInfo"_s));
    // Field keys are lowercased and captions keep the given spelling. Every row claims sheet row
    // 2.
    const auto row = [](std::initializer_list<std::pair<const char*, QVariant>> values) {
        xi::ImportRow r;
        r.sheetRow = 2;
        for (const auto& [field, value] : values) {
            r.values.insert(QString::fromLatin1(field).toLower(), value);
            r.captions.insert(QString::fromLatin1(field).toLower(), QString::fromLatin1(field));
        }
        return r;
    };
    xi::Options add;
    add.operatorId = u"0001"_s;
    add.now = QDateTime(QDate(2024, 8, 8), QTime(10, 30));
    // The code is trimmed and the store is found by name. Begin is the import date at midnight and
    // end one year later.
    finance::WriteImportedCoupon(conn(), row({{"DjCode", u" I1 "_s}, {"Moneys", u"25"_s}, {"DepartID", u"二号店"_s}}), add);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CashCouponInfo WHERE DjCode = 'I1' AND Moneys = 25 AND DepartID = ? AND InputMan = '0001' "
                     "AND BeginDate = ? AND EndDate = ?"_s,
                     {store2, QDateTime(QDate(2024, 8, 8), QTime(0, 0)), QDateTime(QDate(2025, 8, 8), QTime(0, 0))})
                  .toInt(),
              1);
    // An existing code is refused, and so is a row without a code.
    EXPECT_THROW(finance::WriteImportedCoupon(conn(), row({{"DjCode", u"I1"_s}}), add), xi::RowRefused);
    EXPECT_THROW(finance::WriteImportedCoupon(conn(), row({{"Moneys", u"5"_s}}), add), xi::RowRefused);

    xi::Options modify = add;
    modify.mode = xi::ImportMode::Modify;
    addScope(conn(), u"I1"_s, store1);
    // Modify changes Moneys and leaves the scope row added just before it.
    finance::WriteImportedCoupon(conn(), row({{"DjCode", u"I1"_s}, {"Moneys", u"30"_s}}), modify);
    EXPECT_EQ(scalar(u"SELECT Moneys FROM CashCouponInfo WHERE DjCode = 'I1'"_s).toString().toDouble(), 30.0);
    EXPECT_EQ(scopeOf(u"I1"_s), QStringList{u"一号店"_s});
    addCoupon(conn(), Coupon(u"U1"_s).flags(1));
    // A used coupon (flag 1) is refused in modify mode, and so is a code that does not exist.
    EXPECT_THROW(finance::WriteImportedCoupon(conn(), row({{"DjCode", u"U1"_s}, {"Moneys", u"1"_s}}), modify), xi::RowRefused);
    EXPECT_THROW(finance::WriteImportedCoupon(conn(), row({{"DjCode", u"NONE"_s}}), modify), xi::RowRefused);
}
