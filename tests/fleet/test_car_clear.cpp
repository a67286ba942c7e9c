/*
 * Tests of car disposal: the editor disposes a usable car found by its plate, and the list shows
 * the disposed cars of the operator's stores with a total, restores them and prints their sheet.
 * Each test starts from the fixture's two stores, the two disposal ways, one usable and one
 * disposed car, a logged-in operator and a fixed server clock. A restore checks the car against
 * the disposal the list showed and is refused if another connection changed it in between. The
 * last tests cover an empty disposal-way list, missing rights and printing through a replaced
 * print hook.
 */
#include "FleetTestData.h"
#include "core/widgets/DateEdit.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "fleet/Features.h"
#include "fleet/UntCarCarClear.h"
#include "fleet/UntCarCarClearEdit.h"
#include "fleet/UntCarList.h"
#include "platform/report/ReportPrint.h"
#include "support/AppTest.h"
#include "support/TestClock.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

// Fixture: store and other, list 19 with ways 1 出售 and 2 报废, usable (CarFlag 0) and disposed
// (CarFlag 1) both in store, and operator 0001 logged in.
class CarClearDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = fleettest::addDepartment(conn(), u"一号店"_s);
        other = fleettest::addDepartment(conn(), u"二号店"_s);
        // The order numbers become ChuliFlag values: the tests expect 报废 saved as 2 and a stored 1
        // shown as 出售.
        fleettest::addDictionary(conn(), 19, 1, u"出售"_s);
        fleettest::addDictionary(conn(), 19, 2, u"报废"_s);
        usable = fleettest::addCar(conn(), u"浙A10001"_s, store);
        disposed = fleettest::addCar(conn(), u"浙A10002"_s, store, 1);
        // The operator is information staff of the store, with every disposal right.
        addOperator(u"0001"_s, u"张三"_s, store, {400200, 400201, 400202, 400203, 400204});
        exec(u"UPDATE DepartPeson SET UserClass = 8 WHERE C_code = '0001'"_s);
        // Ties 0001 to store; the list tests expect only store's disposed cars, not the one added
        // in other.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store});
        loginAs(u"0001"_s);
        // The server clock reads 2024-08-08 10:30, which a date-less save and HFDate take.
        db::Connection::setFixedClock(QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    }
    void TearDown() override {
        // The clock and the print hook are process-wide, so both are reset before the next test.
        db::Connection::setFixedClock(std::nullopt);
        platform::report::setPrintHook({});
        AppDbTest::TearDown();
    }

    int store = 0, other = 0;
    qint64 usable = 0, disposed = 0;
};

// The plate is looked up among usable cars only; a disposal saved without a date takes the
// server's date and marks the car disposed.
TEST_F(CarClearDbTest, EditorDisposesAUsableCar) {
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"请重新输入，你输入的信息不存在.."_s)
        .expectBox(u"提示"_s, u"清理方式不能为空!"_s)
        .expectBox(u"提示"_s, u"保存成功!"_s);
    // Recnum 0 opens an empty editor; recnum() stays 0 until a plate lookup succeeds.
    fleet::TFrmCarCarClearEdit e(0);
    e.FormShow();
    EXPECT_EQ(e.cbChuliMan->currentText(), u"张三"_s);
    EXPECT_EQ(e.cbChuliDepartID->currentText(), u"一号店"_s);
    EXPECT_EQ(e.edtChuliDate->date(), testsupport::today());

    // 浙A10002 is already disposed, so the lookup finds nothing and shows the first scripted box.
    e.edtCarCPH->setText(u"浙A10002"_s);
    EXPECT_FALSE(e.LookupPlate());
    EXPECT_EQ(e.recnum(), 0);
    e.edtCarCPH->setText(u"浙A10001"_s);
    EXPECT_TRUE(e.LookupPlate());
    EXPECT_EQ(e.recnum(), usable);
    EXPECT_EQ(e.edtCarName->text(), u"比亚迪秦"_s);
    // A usable car keeps the opening defaults of the disposal block.
    EXPECT_EQ(e.cbChuliDepartID->currentText(), u"一号店"_s);
    EXPECT_EQ(e.cbChuliMan->currentText(), u"张三"_s);
    EXPECT_EQ(e.edtChuliDate->date(), testsupport::today());

    // No disposal way is chosen yet, so the save is refused with 清理方式不能为空!.
    EXPECT_FALSE(e.SaveDisposal());
    e.cbChuliFlag->setCurrentIndex(e.cbChuliFlag->findText(u"报废"_s));
    e.edtChuliName->setText(u"回收站"_s);
    e.edtChuliMoneys->setText(u"1000.5"_s);
    // With the date cleared the save uses the server date: ChuliDate becomes 2024-08-08 00:00,
    // while HFDate keeps the full 10:30 time.
    e.edtChuliDate->clearValue();
    EXPECT_TRUE(e.SaveDisposal());

    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {usable}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT ChuliFlag FROM CarListInfo WHERE Recnum = ?"_s, {usable}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT ChuliMan FROM CarListInfo WHERE Recnum = ?"_s, {usable}).toString(), u"0001"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE ChuliDate = ? AND HFDate = ?"_s,
                     {QDateTime(QDate(2024, 8, 8), QTime(0, 0)), QDateTime(QDate(2024, 8, 8), QTime(10, 30))})
                  .toInt(),
              1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {u"车辆清理信息 车牌号：浙A10001"_s}).toInt(), 1);
}

// A disposed car opened from the list loads with its disposal and can be saved again.
TEST_F(CarClearDbTest, DisposedCarOpensFromTheList) {
    // ChuliDate stays null, which the editor shows as an empty date field.
    exec(u"UPDATE CarListInfo SET ChuliFlag = 1, ChuliName = '张先生', ChuliMoneys = 500, ChuliMan = '0001', "
         "ChuliDepartID = ? WHERE Recnum = ?"_s,
         {store, disposed});
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarCarClearEdit"_s, [](QDialog& d) {
        auto& e = static_cast<fleet::TFrmCarCarClearEdit&>(d);
        EXPECT_EQ(e.edtCarCPH->text(), u"浙A10002"_s);
        EXPECT_EQ(e.cbChuliFlag->currentText(), u"出售"_s);
        EXPECT_EQ(e.edtChuliName->text(), u"张先生"_s);
        EXPECT_FALSE(e.edtChuliDate->hasValue());
        e.edtChuliMoneys->setText(u"600"_s);
        e.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    // Opens the editor modally on the given car; the scripted dialog above edits the amount and
    // saves.
    fleet::ShowCarCarClearEdit(disposed);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE Recnum = ? AND ChuliMoneys = 600 AND CarFlag = 1"_s, {disposed})
                  .toInt(),
              1);
}

// The list shows the disposed cars of the operator's stores with their total; a restore makes
// the car usable again and drops it from the list.
TEST_F(CarClearDbTest, ListTotalsAndRestores) {
    // Only this car has an amount; 浙A10003 adds a row but nothing to the total, and 浙A10004 in
    // other is not shown, giving 2 rows and 1000.50.
    exec(u"UPDATE CarListInfo SET ChuliMoneys = 1000.5 WHERE Recnum = ?"_s, {disposed});
    fleettest::addCar(conn(), u"浙A10003"_s, store, 1);
    fleettest::addCar(conn(), u"浙A10004"_s, other, 1);
    fleet::TFrmCarCarClear list;
    list.FormShow(); // lists the disposed cars at once
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计：2"_s);
    EXPECT_EQ(list.totalPanes.constFirst()->text(), u"清理金额：1000.50"_s);

    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您是否确定要恢复车辆信息？"_s, QMessageBox::Yes).expectBox(u"提示"_s, u"恢复成功!"_s);
    // Selects the first row; code(0) confirms it is 浙A10002 before the restore.
    list.DBGrid1->setCurrentCell(0, 2);
    EXPECT_EQ(list.GoodsInfo->code(0), u"浙A10002"_s);
    list.TbRestoreClick();
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT HFMan FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).toString(), u"0001"_s);
    // The restored car leaves the list, and the remaining car's missing amount makes the total
    // 0.00.
    EXPECT_EQ(list.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(list.totalPanes.constFirst()->text(), u"清理金额：0.00"_s);
}

// A restore undoes only the disposal the list shows. What another workstation saved on the car
// since the list was shown (the disposal edited, the car restored, restored and disposed anew) is
// refused with nothing written, and the list shows the car as it is now; a print of the disposal
// sheet elsewhere changes nothing the restore undoes.
TEST_F(CarClearDbTest, RestoreUndoesOnlyTheDisposalTheListShows) {
    // Changes made elsewhere carry this later time and operator 0002.
    const QDateTime later(QDate(2024, 8, 9), QTime(9, 0));
    fleet::CarDisposal scrapped;
    scrapped.ChuliFlag = 2;
    scrapped.ChuliName = u"回收站"_s;
    scrapped.ChuliMoneys = Money::parse(u"800");
    // Another workstation's editor, which loaded the car just now.
    const auto versionIn = [&](db::Connection& c) {
        return c.scalar(u"SELECT RowVersion FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).toLongLong();
    };
    const auto restoreElsewhere = [&](db::Connection& c) {
        // The restore elsewhere passes the state it reads now as the expected state, so it must
        // succeed.
        ASSERT_TRUE(fleet::CarDisposalData::restore(c, disposed, fleettest::shownDisposal(c, disposed), u"0002"_s, later));
    };
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> elsewhere;
        bool refused;
    };
    const Case cases[] = {
        {"disposal edited",
         [&](db::Connection& c) { fleet::CarDisposalData::save(c, disposed, versionIn(c), scrapped, u"0002"_s, later); },
         true},
        {"restored", restoreElsewhere, true},
        {"restored and disposed anew",
         [&](db::Connection& c) {
             restoreElsewhere(c);
             fleet::CarDisposalData::save(c, disposed, versionIn(c), scrapped, u"0002"_s, later);
         },
         true},
        {"sheet printed",
         [&](db::Connection& c) {
             c.exec(u"UPDATE CarListInfo SET PrintNum = 1, PrintMan = '0002', PrintDate = ? WHERE Recnum = ?"_s,
                    {later, disposed});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same disposal, unprinted, so the list shows identical rows
        // before the change elsewhere.
        exec(u"UPDATE CarListInfo SET CarFlag = 1, ChuliFlag = 1, ChuliName = '张先生', ChuliMoneys = 500, ChuliNote = NULL, "
             "ChuliDepartID = ?, HFMan = '0001', HFDate = ?, PrintNum = NULL WHERE Recnum = ?"_s,
             {store, QDateTime(QDate(2024, 8, 1), QTime(8, 0)), disposed});
        fleet::TFrmCarCarClear list;
        list.FormShow();
        ASSERT_EQ(list.GoodsInfo->rowCount(), 1);
        // The change comes through a second connection after the list has loaded its rows.
        c.elsewhere(otherWorkstation());
        // Captured after the change, to show that a refused restore leaves it as it is.
        const fleet::DisposalState elsewhere = fleettest::shownDisposal(conn(), disposed);

        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要恢复车辆信息？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, c.refused ? u"单据已被其他用户修改，请重新打开"_s : u"恢复成功!"_s);
        list.DBGrid1->setCurrentCell(0, 2);
        list.TbRestoreClick();
        // Print columns are outside what the restore compares, so this case is restored normally.
        if (!c.refused) {
            EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).toInt(), 0);
            continue;
        }
        EXPECT_TRUE(fleettest::shownDisposal(conn(), disposed) == elsewhere) << "the change made elsewhere is kept";
        // A refusal refreshes the list: the car stays only if it is still disposed, and its row
        // then matches the database.
        ASSERT_EQ(list.GoodsInfo->rowCount(), elsewhere.disposed ? 1 : 0) << "the list shows the car as it is now";
        if (elsewhere.disposed) {
            EXPECT_TRUE(fleet::CarDisposalData::shownState([&](const QString& f) { return list.GoodsInfo->value(0, f); })
                        == elsewhere);
        }
    }
}

// As on a new installation, the operator is ADMIN, who has no staff record. The plate is typed in lower case and the date before 查询; the open
// lists show the disposal as soon as it is saved.
TEST_F(CarClearDbTest, ANewInstallationDisposesACarAndTheListsFollow) {
    // ADMIN has no staff record, yet the editor offers 系统管理员 as the handler, and ChuliMan is saved
    // as ADMIN.
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    fleet::TFrmCarCarClear disposedList;
    disposedList.FormShow();
    ASSERT_EQ(disposedList.GoodsInfo->rowCount(), 1);
    fleet::TFrmCarList carList;
    carList.FormShow();
    // Only the usable car is listed for store; it must vanish once disposed.
    carList.QueryByDepartment(store);
    ASSERT_EQ(carList.GoodsInfo->rowCount(), 1); // the usable car

    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarCarClearEdit"_s, [](QDialog& d) {
        auto& e = static_cast<fleet::TFrmCarCarClearEdit&>(d);
        EXPECT_EQ(e.cbChuliMan->currentText(), u"系统管理员"_s);
        // The date is set before 查询, and the lookup must not overwrite it with a default; the
        // plate is stored upper-cased.
        e.edtChuliDate->setDate(QDate(2024, 8, 1));
        e.edtCarCPH->setText(u"浙a10001"_s);
        e.btnQuery->click();
        EXPECT_EQ(e.edtCarCPH->text(), u"浙A10001"_s);
        EXPECT_EQ(e.edtChuliDate->date(), QDate(2024, 8, 1));
        e.cbChuliFlag->setCurrentIndex(e.cbChuliFlag->findText(u"出售"_s));
        e.cbChuliDepartID->setCurrentIndex(e.cbChuliDepartID->findText(u"一号店"_s));
        e.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    // 添加 opens the editor; after its save both open lists are expected to show the new state
    // without a new query.
    disposedList.TbAddClick();

    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE Recnum = ? AND CarFlag = 1 AND ChuliMan = 'ADMIN' "
                     "AND ChuliDate = ?"_s,
                     {usable, QDateTime(QDate(2024, 8, 1), QTime(0, 0))})
                  .toInt(),
              1);
    ASSERT_EQ(disposedList.GoodsInfo->rowCount(), 2);
    QStringList handlers;
    for (int row = 0; row < 2; ++row)
        handlers << disposedList.GoodsInfo->value(row, u"ChuliManName"_s).toString();
    EXPECT_TRUE(handlers.contains(u"系统管理员"_s));
    EXPECT_EQ(carList.GoodsInfo->rowCount(), 0);
}

// A required fixed list without values says where they are added.
TEST_F(CarClearDbTest, AnEmptyDisposalWayListSaysWhereToAddValues) {
    // Removing every entry of list 19 leaves no disposal way: opening the editor shows where to
    // add one, and a save writes nothing.
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 19"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"请在 基础设置-数据字典 中添加清理方式"_s);
    fleet::TFrmCarCarClearEdit e(usable);
    e.FormShow();
    EXPECT_FALSE(e.SaveDisposal());
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {usable}).toInt(), 0);
}

TEST_F(CarClearDbTest, ActionsNeedTheirRights) {
    // 0002 holds only the first of the fixture operator's five rights: 打印 is disabled, and add,
    // view and restore each answer with a refusal box.
    addOperator(u"0002"_s, u"李四"_s, store, {400200});
    loginAs(u"0002"_s);
    fleet::TFrmCarCarClear list;
    list.FormShow();
    EXPECT_FALSE(list.TbPrint->isEnabled());
    list.BtnQueryClick();
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"你没有权限添加！"_s)
        .expectBox(u"系统提示"_s, u"你没有权限查看及修改！"_s)
        .expectBox(u"系统提示"_s, u"你没有权限恢复！"_s);
    list.TbAddClick();
    list.TbViewClick();
    list.TbRestoreClick();
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).toInt(), 1);
}

// 打印 prints the disposal sheet shipped with the program and records the print on the car;
// a cancelled print records nothing.
TEST_F(CarClearDbTest, PrintsTheDisposalSheet) {
    fleet::registerFeatures();
    exec(u"UPDATE CarListInfo SET ChuliFlag = 2, ChuliName = '回收站', ChuliMoneys = 88 WHERE Recnum = ?"_s, {disposed});
    // The hook records the printed texts and returns outcome, so the first print counts as
    // cancelled and must leave PrintNum null.
    platform::report::PrintOutcome outcome = platform::report::PrintOutcome::Cancelled;
    QStringList printed;
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return outcome;
    });
    fleet::TFrmCarCarClear list;
    list.FormShow();
    list.BtnQueryClick();
    list.DBGrid1->setCurrentCell(0, 2);
    list.TbPrintClick();
    // The sheet file must be present where ReportPath points once printing has run.
    EXPECT_TRUE(QFile::exists(core::ReportPath(u"车辆清理单.rmf"_s)));
    EXPECT_TRUE(printed.contains(u"车辆清理单"_s));
    EXPECT_TRUE(printed.contains(u"报废"_s));
    EXPECT_TRUE(printed.contains(u"88.00"_s));
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).isNull());

    // A completed print sets PrintNum to 1 and records 0001 as PrintMan.
    outcome = platform::report::PrintOutcome::Printed;
    list.TbPrintClick();
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT PrintMan FROM CarListInfo WHERE Recnum = ?"_s, {disposed}).toString(), u"0001"_s);
}
