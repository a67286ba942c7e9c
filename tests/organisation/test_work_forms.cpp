/*
 * Drives the work-plan and attendance editors and lists against a test database as operator 0001,
 * who holds every right in allWorkRights. Editor tests call SavePlan or SaveRecord directly, or
 * click the save button, inside ScriptedUi scopes that name each expected message box and, where
 * given, the button that answers it. List tests seed rows with addPlan, run the query with run and
 * move the current row with select before reading button states or calling the list's handlers.
 */
#include "core/lists/DataGrid.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "organisation/UntWorkKaohe.h"
#include "organisation/UntWorkKaoheEdit.h"
#include "organisation/UntWorkPanl.h"
#include "organisation/UntWorkPanlEdit.h"
#include "support/ListChecks.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

std::vector<int> allWorkRights() {
    // These ids are passed to openAsZhangsan as the operator's rights; DeleteNeedsTheRight grants
    // only the first of them to a second operator.
    return {103070, 103071, 103072, 103073, 103074, 103075, 103076, 103080, 103081, 103082, 103083, 103084, 103085};
}

} // namespace

// 张三 (0001) of 一号店 with every work right, 李四 (0002) beside him; the dictionary lists of
// plan types, results, time slots and day types have one or two values each.
class WorkFormsDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan(allWorkRights(), {{u"0002"_s, u"李四"_s}});
        // ItemIDs 22 to 25 hold the plan types, results, time slots and day types in that order.
        // The texts chosen below must match these values, and 完成 with ValueOrder 1 is what the
        // completion test later reads back as ResultFlag 1.
        exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (22, '日常', 1, 0), "
             "(23, '完成', 1, 0), (23, '未完成', 2, 0), (24, '白班', 1, 0), (25, '周末', 1, 0)"_s);
    }

    // A plan written straight into the table: `extra` sets more columns.
    qint64 addPlan(const QString& number, const QString& end, const QString& extra = {}) {
        // The plan belongs to store1_, is assigned to 0002 and entered by 0001; only its number
        // and due time vary, and RETURNING hands back the new Recnum.
        const qint64 id = scalar(u"INSERT INTO Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, "
                                 "DepartID, ZherenMan, InputMan) VALUES (?, '2026-12-01 09:00:00', 1, '盘点', "
                                 "'2026-12-01 09:00:00', ?, ?, '0002', '0001') RETURNING Recnum"_s,
                                 {number, end, store1_})
                                 .toLongLong();
        // `extra` is pasted into the SQL text as column assignments such as "DanjuFlag = 1"; only
        // the id is bound.
        if (!extra.isEmpty())
            exec(u"UPDATE Workplan SET "_s + extra + u" WHERE Recnum = ?"_s, {id});
        return id;
    }

    // Fills the four fields SavePlan requires and leaves the dates at their defaults.
    static void fillPlan(organisation::TFrmWorkPanlEdit& e) {
        choose(e.JihuaType, u"日常"_s);
        // The surrounding spaces matter: a saved plan stores the trimmed text, while a refused
        // save must leave the field exactly as typed.
        e.MailTile->setText(u"  盘点仓库 "_s);
        choose(e.ZherenMan, u"李四"_s);
        choose(e.DepartID, u"一号店"_s);
    }

    // 查询 as the list's own button runs it, and the totals that follow.
    static void run(organisation::WorkRecordList& list) {
        list.BtnQueryClick();
        testsupport::SettleList(list);
        // Only the attendance list has SumInfo, and its totals arrive separately, so the helper
        // waits for them and then processes events before the widgets are read. For the plan list
        // the cast yields null and nothing more is done.
        if (auto* kaohe = qobject_cast<organisation::TFrmWorkKaohe*>(&list)) {
            kaohe->SumInfo->waitForTotals();
            QCoreApplication::processEvents();
        }
    }

    static void select(core::QueryListForm& list, const QString& number, const QString& field) {
        const int row = testsupport::ListRowOf(list, number, field);
        // An ASSERT inside a helper returns only from the helper, so a missing number fails the
        // test while the caller's next lines still run on the previous current row.
        ASSERT_GE(row, 0) << number.toStdString();
        list.DBGrid1->setCurrentCell(row, 1);
    }
};

// A new plan runs from now to 30 days later; the checks come in order with their texts; a save
// the database refuses keeps the dialog and what was typed; a good save numbers the plan.
TEST_F(WorkFormsDbTest, NewPlanDefaultsChecksAndFailedSave) {
    // The (0, 0) arguments open the editor on a new plan, as the add title shows.
    organisation::TFrmWorkPanlEdit e(0, 0);
    e.FormShow();
    EXPECT_EQ(e.windowTitle(), u"工作计划添加"_s);
    EXPECT_EQ(e.BeginDate->dateTime(), QDateTime(testsupport::kListNow.date(), QTime(12, 0)));
    EXPECT_EQ(e.EndDate->dateTime(), QDateTime(testsupport::kListNow.date().addDays(30), QTime(12, 0)));
    // In add mode the result cannot be chosen and the actual completion date cannot be typed; both
    // open only in the completion step.
    EXPECT_FALSE(e.ResultFlag->isEnabled());
    EXPECT_TRUE(e.SjWanchengDate->isReadOnly());

    // Each step fills one more required field, so each save stops at the next empty one. The first
    // step fills nothing and trips the plan-type check.
    const std::pair<std::function<void()>, const char16_t*> steps[] = {
        {[] {}, u"计划类型不能为空!"},
        {[&] { choose(e.JihuaType, u"日常"_s); }, u"计划内容不能为空!"},
        {[&] { e.MailTile->setText(u"盘点"_s); }, u"请选择责任人!"},
        {[&] { choose(e.ZherenMan, u"李四"_s); }, u"请选择部门!"},
    };
    for (const auto& [fill, text] : steps) {
        fill();
        // A fresh ScriptedUi per save expects exactly that save's one box.
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, QString::fromUtf16(text));
        EXPECT_FALSE(e.SavePlan());
    }
    fillPlan(e);
    // From here on, writes to Workplan fail with the given error, so the click gets as far as the
    // database and is refused there.
    refuseWrites(u"Workplan"_s, u"disk full"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
        e.btnSave->click();
    }
    // A result of 0 means the dialog was not accepted, and the typed text, spaces included, is
    // still there for another try.
    EXPECT_EQ(e.result(), 0);
    EXPECT_EQ(e.MailTile->text(), u"  盘点仓库 "_s);
    EXPECT_EQ(countRows(u"Workplan"_s), 0);
}

TEST_F(WorkFormsDbTest, PlanSaveAndCompletionStep) {
    {
        organisation::TFrmWorkPanlEdit e(0, 0);
        e.FormShow();
        fillPlan(e);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        e.btnSave->click();
        EXPECT_EQ(e.result(), int(QDialog::Accepted));
    }
    const qint64 id = scalar(u"SELECT Recnum FROM Workplan"_s).toLongLong();
    EXPECT_EQ(scalar(u"SELECT MailTile FROM Workplan"_s).toString(), u"盘点仓库"_s);
    EXPECT_EQ(scalar(u"SELECT ZherenMan FROM Workplan"_s).toString(), u"0002"_s);
    // A new plan has no flag bits and no result yet.
    EXPECT_EQ(scalar(u"SELECT DanjuFlag FROM Workplan"_s).toInt(), 0);
    EXPECT_TRUE(scalar(u"SELECT ResultFlag FROM Workplan"_s).isNull());
    // DanjuFlag 3 with a CheckDate marks the plan approved, which the completion step requires.
    exec(u"UPDATE Workplan SET DanjuFlag = 3, CheckDate = '2026-12-05 10:00:00'"_s);

    // Mode 1 opens the existing plan for its completion step, as the title shows.
    organisation::TFrmWorkPanlEdit e(id, 1);
    e.FormShow();
    EXPECT_EQ(e.windowTitle(), u"工作计划完成处理"_s);
    EXPECT_EQ(e.MailTile->text(), u"盘点仓库"_s);
    // The plan's own fields are locked in this step; only the result, note and completion date are
    // edited.
    EXPECT_TRUE(e.MailTile->isReadOnly());
    EXPECT_FALSE(e.JihuaType->isEnabled());
    choose(e.ResultFlag, u"完成"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"请输入完成日期!"_s);
        EXPECT_FALSE(e.SavePlan());
    }
    e.SjWanchengDate->setDate(QDate(2026, 12, 9));
    e.ResultNote->setText(u"按时"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(e.SavePlan());
    }
    EXPECT_EQ(scalar(u"SELECT ResultFlag FROM Workplan"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT ResultNote FROM Workplan"_s).toString(), u"按时"_s);
}

// The completion filters compare calendar days with the due day; the buttons follow the row.
TEST_F(WorkFormsDbTest, PlanListStatesAndButtons) {
    // P-OPEN-LATE is due at 23:00 on the day before P-OPEN-TODAY's 08:00, and only it counts as
    // overdue, which shows the filter compares days rather than clock times.
    addPlan(u"P-OPEN-LATE"_s, u"2026-12-09 23:00:00"_s);
    addPlan(u"P-OPEN-TODAY"_s, u"2026-12-10 08:00:00"_s);
    // Completed at the midnight after its due day, so it is the one plan finished overdue;
    // P-DONE-SAMEDAY finished on its due day.
    addPlan(u"P-DONE-LATE"_s, u"2026-12-05 18:00:00"_s, u"SjWanchengDate = '2026-12-06 00:00:00', DanjuFlag = 3, "
                                                         "PrintDate = '2026-12-05 10:00:00', CheckDate = '2026-12-05 11:00:00'"_s);
    addPlan(u"P-DONE-SAMEDAY"_s, u"2026-12-05 18:00:00"_s, u"SjWanchengDate = '2026-12-05 00:00:00'"_s);
    // Printed (DanjuFlag 1) but not approved; P-APPROVED adds the value 2 for a total of 3.
    addPlan(u"P-PRINTED"_s, u"2026-12-20 00:00:00"_s, u"DanjuFlag = 1, PrintDate = '2026-12-05 10:00:00'"_s);
    addPlan(u"P-APPROVED"_s, u"2026-12-20 00:00:00"_s, u"DanjuFlag = 3, PrintDate = '2026-12-05 10:00:00', "
                                                       "CheckDate = '2026-12-05 11:00:00'"_s);
    auto list = openEveryDate<organisation::TFrmWorkPanl>();
    const QString code = u"JihuaCode"_s;
    const std::pair<const char16_t*, QStringList> states[] = {
        {u"未完成已到期", {u"P-OPEN-LATE"_s}},
        {u"已完成已到期", {u"P-DONE-LATE"_s}},
        {u"已完成", {u"P-DONE-LATE"_s, u"P-DONE-SAMEDAY"_s}},
    };
    for (const auto& [state, expected] : states) {
        choose(list->COMcheck, QString::fromUtf16(state));
        run(*list);
        EXPECT_EQ(testsupport::ListCodes(*list, code), expected) << QString::fromUtf16(state).toStdString();
    }
    // Index 0 applies no completion filter, so all six plans show.
    list->COMcheck->setCurrentIndex(0);
    run(*list);
    EXPECT_EQ(testsupport::ListCodes(*list, code).size(), 6);

    struct Row {
        const char16_t* number;
        bool edit, check, finish;
    };
    // Open plans can be edited or deleted, printed ones can also be approved, approved ones can
    // only be completed, and a completed plan allows none of these.
    const Row rows[] = {{u"P-OPEN-LATE", true, false, false},
                        {u"P-PRINTED", true, true, false},
                        {u"P-APPROVED", false, false, true},
                        {u"P-DONE-LATE", false, false, false}};
    for (const Row& r : rows) {
        select(*list, QString::fromUtf16(r.number), code);
        EXPECT_EQ(list->TbEdit->isEnabled(), r.edit) << QString::fromUtf16(r.number).toStdString();
        EXPECT_EQ(list->TbDel->isEnabled(), r.edit) << QString::fromUtf16(r.number).toStdString();
        EXPECT_EQ(list->TbCheck->isEnabled(), r.check) << QString::fromUtf16(r.number).toStdString();
        EXPECT_EQ(list->TbFinish->isEnabled(), r.finish) << QString::fromUtf16(r.number).toStdString();
    }

    // Approval from the list; a record approved elsewhere since the list was read is refused.
    select(*list, u"P-PRINTED"_s, code);
    // The row is approved behind the list after it was selected, so TbCheckClick has to read the
    // record's current state rather than the grid's.
    exec(u"UPDATE Workplan SET DanjuFlag = 3 WHERE JihuaCode = 'P-PRINTED'"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"该单已审核，不需再审核!"_s);
        list->TbCheckClick();
    }
    exec(u"UPDATE Workplan SET DanjuFlag = 1 WHERE JihuaCode = 'P-PRINTED'"_s);
    select(*list, u"P-PRINTED"_s, code);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"审核成功!"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM Workplan WHERE JihuaCode = 'P-PRINTED'"_s).toString(), u"0001"_s);

    // 删除 asks first; No keeps the plan, Yes removes it.
    select(*list, u"P-OPEN-TODAY"_s, code);
    {
        ScriptedUi ui;
        // Answering No leaves the plan in place; the same question is asked again below and
        // answered Yes.
        ui.expectBox(u"询问"_s, u"确定要删除工作计划单号：P-OPEN-TODAY 吗？删除后不能恢复！"_s, QMessageBox::No);
        list->TbDelClick();
    }
    EXPECT_EQ(countRows(u"Workplan"_s), 6);
    select(*list, u"P-OPEN-TODAY"_s, code);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要删除工作计划单号：P-OPEN-TODAY 吗？删除后不能恢复！"_s, QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, u"删除成功！"_s);
        list->TbDelClick();
    }
    EXPECT_EQ(countRows(u"Workplan"_s), 5);
}

// Deleting needs the right; without it nothing is asked.
TEST_F(WorkFormsDbTest, DeleteNeedsTheRight) {
    // 0005 holds only the first work right, which is enough to open the list but not to delete.
    addOperator(u"0005"_s, u"赵六"_s, store1_, {103070});
    // This row ties 0005 to store1_, the department that addPlan uses.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0005', ?, 0)"_s, {store1_});
    loginAs(u"0005"_s);
    addPlan(u"P-1"_s, u"2026-12-20 00:00:00"_s);
    auto list = openEveryDate<organisation::TFrmWorkPanl>();
    run(*list);
    select(*list, u"P-1"_s, u"JihuaCode"_s);
    // The button is disabled, but calling the handler directly still checks the right and refuses
    // with a box.
    EXPECT_FALSE(list->TbDel->isEnabled());
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"你没有权限删除此单据！"_s);
        list->TbDelClick();
    }
    EXPECT_EQ(countRows(u"Workplan"_s), 1);
}

// Leave needs neither time slot nor day type, overtime both; the list shows the records and,
// on its second page, one row per person.
TEST_F(WorkFormsDbTest, KaoheChecksAndSummary) {
    exec(u"UPDATE DepartPeson SET C_addtel = '13800000002' WHERE C_code = '0002'"_s);
    // Each record covers 18:00 to 21:00 on one day. `type` is the InoutType index, 0 for overtime
    // and 1 for leave, and `hours` is typed as text.
    const auto fill = [&](organisation::TFrmWorkKaoheEdit& e, int type, const QString& hours) {
        e.InoutType->setCurrentIndex(type);
        choose(e.C_code, u"李四"_s);
        choose(e.DepartID, u"一号店"_s);
        e.BeginDate->setDateTime(QDateTime(QDate(2026, 12, 9), QTime(18, 0)));
        e.EndDate->setDateTime(QDateTime(QDate(2026, 12, 9), QTime(21, 0)));
        e.HourAmount->setText(hours);
    };
    {
        organisation::TFrmWorkKaoheEdit e(0);
        e.FormShow();
        EXPECT_EQ(e.InoutType->currentText(), u"加班"_s);
        fill(e, 0, u"3"_s);
        {
            ScriptedUi ui;
            ui.expectBox(u"提示"_s, u"加班，必须选择工作时段!"_s);
            EXPECT_FALSE(e.SaveRecord());
        }
        choose(e.WorkTimeDuan, u"白班"_s);
        {
            ScriptedUi ui;
            ui.expectBox(u"提示"_s, u"加班，必须选择工作日类型!"_s);
            EXPECT_FALSE(e.SaveRecord());
        }
        choose(e.WorkDayType, u"周末"_s);
        // Only the overtime record gets an allowance.
        e.BuZhuMoneys->setText(u"50"_s);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(e.SaveRecord());
    }
    {
        organisation::TFrmWorkKaoheEdit e(0);
        e.FormShow();
        fill(e, 1, u"1"_s);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(e.SaveRecord());
    }
    // The leave record stores nulls for the fields it left out.
    EXPECT_TRUE(scalar(u"SELECT BuZhuMoneys FROM WorkKaohe WHERE InoutType = 1"_s).isNull());
    EXPECT_TRUE(scalar(u"SELECT WorkTimeDuan FROM WorkKaohe WHERE InoutType = 1"_s).isNull());

    auto list = openEveryDate<organisation::TFrmWorkKaohe>();
    run(*list);
    ASSERT_EQ(list->GoodsInfo->rowCount(), 2);
    // Two records on the first page, and one summary row because both records belong to the same
    // person.
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计：2条,1条"_s);
    ASSERT_EQ(list->SumInfo->rowCount(), 1);
    EXPECT_EQ(list->SumInfo->value(0, u"C_name"_s).toString(), u"李四"_s);
    // 3 overtime hours minus 1 leave hour gives 2.00; the 50 allowance with no deduction gives
    // 50.00.
    EXPECT_EQ(Money::fromDb(list->SumInfo->value(0, u"ChayiHour"_s))->toText2(), u"2.00"_s);
    EXPECT_EQ(Money::fromDb(list->SumInfo->value(0, u"ChayiMoneys"_s))->toText2(), u"50.00"_s);
}
