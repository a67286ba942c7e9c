// The summary report forms and the daily overview over the hand-computed company.

#include "SummaryCompany.h"

#include "core/base/Rights.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "platform/ProgramLauncher.h"
#include "platform/report/ReportPrint.h"
#include "reports/Features.h"
#include "reports/UntCarInfoSum.h"
#include "reports/UntDayInfo.h"
#include "reports/UntHuifangSum.h"
#include "reports/UntPersonSum.h"
#include "reports/UntYingyeSum.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace reports;
using testsupport::ScriptedUi;

namespace {

// The day in the shared company data that has two orders and 7000.00 of deposits taken, as the
// tests below read it.
const QDate k10(2026, 3, 10);

// Each test starts logged in as ADMIN over the SummaryCompanyDbTest data; tests that switch
// operator build a fresh form after loginAs and check what that form allows.
class SummaryFormsDbTest : public SummaryCompanyDbTest {
protected:
    void SetUp() override {
        SummaryCompanyDbTest::SetUp();
        loginAs(u"ADMIN"_s);
    }

    // The form is shown before the dates are set, then queried through its own button. The
    // assertion ends only this helper, so callers still check the row count themselves.
    template <class Form>
    void query(Form& form, const QDate& from, const QDate& to) {
        form.show();
        form.DTPBegin->setDate(from);
        form.DTPEnd->setDate(to);
        form.BtnQueryClick();
        ASSERT_TRUE(form.GoodsInfo->isOpen());
    }

    // Linear search of the model's columns by field name; an unknown field gives an empty string,
    // so a missing column fails the comparison instead of crashing.
    static QString caption(const core::ListModel* model, const QString& field) {
        for (const auto& c : model->columns()) {
            if (c.fieldName == field)
                return c.caption;
        }
        return {};
    }
};

// Passing 10.03 as both dates yields exactly one row, so the end date is the last day itself, not
// the day after.
TEST_F(SummaryFormsDbTest, RevenueReportPassesTheEndDateItselfAndNamesItsFirstColumn) {
    TFrmYingyeSum form;
    query(form, k10, k10);
    ASSERT_EQ(form.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"ShouYajin"_s), u"7000.00"_s);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 1"_s);
    EXPECT_EQ(caption(form.GoodsInfo, u"DangqianDate"_s), u"日期"_s);

    // Changing the report kind relabels the first column at once, before any new query: index 1 is
    // by month, index 3 by store.
    form.CBRepKind->setCurrentIndex(1);
    EXPECT_EQ(caption(form.GoodsInfo, u"DangqianDate"_s), u"月份"_s);
    form.DTPBegin->setDate(QDate(2026, 2, 1));
    form.DTPEnd->setDate(QDate(2026, 3, 31));
    form.BtnQueryClick();
    // February and March by month give two rows; row 1 is March with 1800.50 of receivables.
    ASSERT_EQ(form.GoodsInfo->rowCount(), 2);
    EXPECT_EQ(form.GoodsInfo->displayText(1, u"SumMoneys"_s), u"1800.50"_s);
    form.CBRepKind->setCurrentIndex(3);
    EXPECT_EQ(caption(form.GoodsInfo, u"DangqianDate"_s), u"门店"_s);
}

TEST_F(SummaryFormsDbTest, VisitStatusBarAndRoleBoxes) {
    TFrmHuifangSum form;
    form.show();
    // With no date chosen, the period starts 30 days before the test clock's today.
    EXPECT_EQ(form.DTPBegin->date(), testsupport::today().addDays(-30));
    query(form, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Four documents with two visited give 50.00%; two satisfied and none dissatisfied give
    // 100.00% and 0.00%.
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计:3 单据数:4.0 已回访数:2.0 回访率:50.00% 满意数:2.0 不满意数:0.0 "
                                            "满意率:100.00% 不满意率:0.00%"_s);

    auto* drivers = form.findChild<QCheckBox*>(u"CBDaijia"_s);
    auto* salesmen = form.findChild<QCheckBox*>(u"CBYewu"_s);
    ASSERT_TRUE(drivers && salesmen);
    const struct {
        bool drivers, salesmen;
        int mode;
    } cases[] = {{true, true, 0}, {true, false, 1}, {false, true, 2}, {false, false, 0}};
    for (const auto& c : cases) {
        drivers->setChecked(c.drivers);
        salesmen->setChecked(c.salesmen);
        EXPECT_EQ(form.roleMode(), c.mode);
    }

    // A period without orders: no rate, no satisfaction.
    query(form, QDate(2026, 3, 11), QDate(2026, 3, 11));
    // With zero documents the rate and satisfaction parts are left out of the status text.
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计:0 单据数:0.0 已回访数:0.0"_s);
}

TEST_F(SummaryFormsDbTest, VehicleReportCountsVehiclesWithoutTheTotalRowAndShowsZeros) {
    TFrmCarInfoSum form;
    query(form, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // Three vehicles plus the total row at index 3; the status count of 3 leaves the total row
    // out.
    ASSERT_EQ(form.GoodsInfo->rowCount(), 4);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计：3条"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(3, u"DepartName"_s), u"合计"_s);
    EXPECT_TRUE(form.TbExport->isEnabled());

    // P09 lacks the export right, so a form built after that login keeps the export button
    // disabled.
    addOperator(u"P09"_s, u"无导出"_s, storeA_);
    loginAs(u"P09"_s);
    TFrmCarInfoSum limited;
    limited.show();
    EXPECT_FALSE(limited.TbExport->isEnabled());
}

TEST_F(SummaryFormsDbTest, StaffExportNeedsTheExportRight) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"staff.xlsx"_s);
    // Launching a program after export is replaced by a stub that reports success; it is cleared
    // at the end of the test.
    platform::setStarterForTests([](const QString&, const QStringList&) { return true; });
    {
        TFrmPersonSum form;
        query(form, QDate(2026, 3, 1), QDate(2026, 3, 31));
        ASSERT_GT(form.GoodsInfo->rowCount(), 0);
        ScriptedUi ui;
        // The save dialog must suggest a name containing 人员统计; the handler selects the temporary
        // path and accepts.
        ui.expectDialog(u"SaveDialog"_s, [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            EXPECT_TRUE(fd.selectedFiles().value(0).contains(u"人员统计"_s));
            fd.selectFile(path);
            return int(QDialog::Accepted);
        });
        ui.expectBox(u"提示"_s, u"Excel 文件已导出到：\n"_s + QDir::toNativeSeparators(path));
        form.TbExport->click();
    }
    EXPECT_TRUE(QFile::exists(path));

    // Without the right the button does nothing (no dialog is expected).
    addOperator(u"P09"_s, u"无导出"_s, storeA_);
    loginAs(u"P09"_s);
    TFrmPersonSum limited;
    query(limited, QDate(2026, 3, 1), QDate(2026, 3, 31));
    ScriptedUi ui;
    limited.TbExport->click();
    platform::setStarterForTests(nullptr);
}

TEST_F(SummaryFormsDbTest, DailyOverviewShowsTheDayAndPrintsIt) {
    TFrmDayInfo form;
    // The date is set before the form is shown, so the first load already reads 10.03.
    form.DTPDate->setDate(k10);
    form.show();
    EXPECT_EQ(form.field(u"ZulinSum"_s)->text(), u"2"_s);
    EXPECT_EQ(form.field(u"ZulinSum"_s)->toolTip(), u"2"_s);
    EXPECT_EQ(form.field(u"ShouYajin"_s)->text(), u"7000.00"_s);
    // No refund that day leaves the field empty rather than 0.00.
    EXPECT_EQ(form.field(u"TuiYajin"_s)->text(), QString()); // no refund that day: empty, not 0.00
    EXPECT_EQ(form.field(u"YewuName"_s)->text(), u"王五"_s);
    EXPECT_EQ(form.label(u"OntherNote1"_s)->text(), u"暂时预留"_s);
    // The cars out at the end of the 10th: D1 (back on the 12th) and D2.
    EXPECT_EQ(form.field(u"ZulinZhong"_s)->text(), u"2"_s);

    // Another day queries again.
    form.DTPDate->setDate(QDate(2026, 3, 12));
    EXPECT_EQ(form.field(u"TuiYajin"_s)->text(), u"1500.00"_s);
    EXPECT_EQ(form.field(u"ShouYajin"_s)->text(), QString());

    QStringList printed;
    // The hook collects every text of the report instead of printing, and is cleared right after
    // so it does not reach later tests.
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    form.BtnPrintClick();
    platform::report::setPrintHook(nullptr);
    EXPECT_TRUE(printed.contains(u"1500.00"_s)) << printed.join(u'|').toStdString();
    // The date may be embedded in a longer text, hence the check on the joined texts.
    EXPECT_TRUE(printed.contains(u"2026-03-12"_s) || printed.join(u' ').contains(u"2026-03-12"_s));
    EXPECT_TRUE(printed.contains(u"押金退款"_s));
}

TEST_F(SummaryFormsDbTest, MenuKeysOpenTheSummaryFeatures) {
    // Features must be registered before the registry can open them by key.
    reports::registerSummaryFeatures();
    ScriptedUi ui;
    // ShowDayInfo opens a modal dialog; the handler accepts only when the dialog is the day
    // overview.
    ui.expectDialog(u"TFrmDayInfo"_s, [](QDialog& d) { return int(d.objectName() == u"TFrmDayInfo"_s); });
    EXPECT_TRUE(core::FeatureRegistry::instance().open(u"ShowDayInfo"_s));
    for (const QString& key : {u"TFrmYingyeSum"_s, u"TFrmLirunSumRep"_s, u"TFrmPersonSum"_s, u"TFrmHuifangSum"_s,
                               u"TFrmCarInfoSum"_s}) {
        EXPECT_TRUE(core::FeatureRegistry::instance().open(key)) << key.toStdString();
        QWidget* form = core::FindDockedForm(key);
        ASSERT_NE(form, nullptr) << key.toStdString();
        // Each docked form is closed and deleted so it is not found again for the next key.
        form->close();
        delete form;
    }
}

} // namespace
