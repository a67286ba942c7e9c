// The rental business analysis: orders per group and per day of the month (count tab) and what
// they were to bring in (amount tab), with the total row, the persons' exact shares, the panel's
// conditions and blank zeros.

#include "documents/AnalysisTestSupport.h"
#include "support/AppTest.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "documents/UntZulinYingyeFx.h"
#include "platform/XlsxReader.h"
#include "rental/Features.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using documents::TFrmZulinYingyeFx;

namespace {

class ZulinYingyeFxDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1_ = testsupport::AddStore(conn(), u"一号店"_s);
        store2_ = testsupport::AddStore(conn(), u"二号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1_, {104020});
        loginAs(u"0001"_s);
    }

    // A rental order of the first store on `date`, receivable `amount`; `columns` sets more.
    void addOrder(const QString& code, const QString& date, const QString& amount, const QString& columns = {}) {
        const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, SumMoneys, DanjuFlags) "
                                 "VALUES (0, ?, ?, ?, ?, 0) RETURNING FixNum"_s,
                                 {code, date, store1_, amount})
                              .toLongLong();
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
    }

    // A form shown, every date counted, grouped as asked.
    std::unique_ptr<TFrmZulinYingyeFx> openForm(const QString& grouping) {
        auto form = std::make_unique<TFrmZulinYingyeFx>();
        form->FormShow();
        form->CBZhidan->setChecked(false);
        choose(form->CBBoxType, grouping);
        return form;
    }

    static void choose(QComboBox* combo, const QString& text) {
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(text));
        ASSERT_EQ(combo->currentText(), text);
    }

    // The tab's rows as "label: SumDay" with the figures as the grid shows them.
    static QStringList totals(TFrmZulinYingyeFx& form, int tab) {
        core::ListModel* m = form.tabModel(tab);
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->displayText(r, u"hj"_s) + u": "_s + m->displayText(r, u"SumDay"_s);
        return out;
    }

    // One day column of every row, as shown.
    static QStringList day(TFrmZulinYingyeFx& form, int tab, int dayOfMonth) {
        core::ListModel* m = form.tabModel(tab);
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->displayText(r, u"day%1"_s.arg(dayOfMonth));
        return out;
    }

    // True when the grid paints the cell as its background alone.
    static bool paintsBlank(core::DataGrid* grid, int row, const QString& field) {
        int column = -1;
        for (int c = 0; c < grid->columns().size(); ++c)
            if (grid->columns()[c].fieldName == field)
                column = c;
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.initFrom(grid);
            option.rect = image.rect();
            option.state &= ~QStyle::State_Selected;
            grid->itemDelegate()->paint(&painter, option, grid->listModel()->index(row, column));
        }
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != first)
                    return false;
        return true;
    }

    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '营业分析' AND c_remarks = ?"_s, {remark}).toInt();
    }

    int store1_ = 0;
    int store2_ = 0;
};

constexpr int kCount = TFrmZulinYingyeFx::CountTab;
constexpr int kAmount = TFrmZulinYingyeFx::AmountTab;

// The menu's feature docks the form: its caption, tabs, note, log rows, and grids that neither
// sort on a title click nor query before 查询.
TEST_F(ZulinYingyeFxDbTest, MenuFeatureDocksTheAnalysis) {
    rental::registerQueryFeatures();
    auto& registry = core::FeatureRegistry::instance();
    ASSERT_TRUE(registry.open(u"TFrmZulinYingyeFx"_s));
    auto* form = qobject_cast<TFrmZulinYingyeFx*>(core::FindDockedForm(u"TFrmZulinYingyeFx"_s));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"租赁分析"_s);
    EXPECT_EQ(logRows(u"进入营业分析"_s), 1);
    EXPECT_FALSE(form->GoodsInfo->isOpen());
    ASSERT_NE(form->PageControl1, nullptr);
    EXPECT_EQ(form->PageControl1->tabText(0), u"数量汇总"_s);
    EXPECT_EQ(form->PageControl1->tabText(1), u"金额汇总"_s);
    EXPECT_EQ(form->currentTab(), kCount);
    EXPECT_EQ(form->LabelNote->text(), u"说明：数量是交易笔数 金额是每笔总应收金额"_s);
    EXPECT_EQ(form->CBBoxType->count(), 8);
    EXPECT_EQ(form->tabModel(kCount)->columns()[1].caption, u"总数量"_s);
    EXPECT_EQ(form->tabModel(kAmount)->columns()[1].caption, u"总金额"_s);
    EXPECT_EQ(form->tabModel(kAmount)->columns().back().caption, u"31日"_s);

    choose(form->CBBoxType, u"车辆"_s);
    EXPECT_EQ(form->tabModel(kCount)->columns()[0].caption, u"车辆"_s);
    EXPECT_EQ(form->tabModel(kAmount)->columns()[0].caption, u"车辆"_s);

    addOrder(u"ZL-1"_s, u"2026-12-01 09:00:00"_s, u"10"_s, u"CarCPH = '粤A1', CarName = '轿车'"_s);
    addOrder(u"ZL-2"_s, u"2026-12-01 09:00:00"_s, u"10"_s, u"CarCPH = '粤B2', CarName = '货车'"_s);
    form->CBZhidan->setChecked(false);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kAmount), (QStringList{u"粤B2-货车: 10.00"_s, u"粤A1-轿车: 10.00"_s, u"合计: 20.00"_s}));
    emit form->tabGrid(kCount)->titleClicked(0);
    emit form->tabGrid(kAmount)->titleClicked(0);
    EXPECT_TRUE(form->tabModel(kCount)->sortText().isEmpty());
    EXPECT_TRUE(form->tabModel(kAmount)->sortText().isEmpty());
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"粤B2-货车: 1"_s, u"粤A1-轿车: 1"_s, u"合计: 2"_s}));

    form->close();
    EXPECT_EQ(core::FindDockedForm(u"TFrmZulinYingyeFx"_s), nullptr);
    EXPECT_EQ(logRows(u"退出营业分析"_s), 1);
}

// Day columns follow the day of the month of CarDate: under the store grouping 31 January and
// 31 March both add to day31; months come newest first in calendar order, and days that a month
// lacks stay blank.
TEST_F(ZulinYingyeFxDbTest, DaysOfTheMonthAndCalendarOrder) {
    addOrder(u"JAN"_s, u"2026-01-31 10:00:00"_s, u"100.10"_s);
    addOrder(u"FEB"_s, u"2026-02-28 10:00:00"_s, u"50"_s);
    addOrder(u"MAR"_s, u"2026-03-31 23:59:00"_s, u"200.20"_s);
    addOrder(u"SEP"_s, u"2025-09-02 10:00:00"_s, u"1"_s);
    addOrder(u"DEC"_s, u"2025-12-02 10:00:00"_s, u"2"_s);

    auto form = openForm(u"门店"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"一号店: 5"_s, u"合计: 5"_s}));
    EXPECT_EQ(day(*form, kCount, 31), (QStringList{u"2"_s, u"2"_s}));
    EXPECT_EQ(day(*form, kAmount, 31), (QStringList{u"300.30"_s, u"300.30"_s}));
    EXPECT_EQ(day(*form, kAmount, 2), (QStringList{u"3.00"_s, u"3.00"_s}));
    EXPECT_EQ(totals(*form, kAmount), (QStringList{u"一号店: 353.30"_s, u"合计: 353.30"_s}));
    // The store's id rides along unseen; the total row has none.
    core::ListModel* counts = form->tabModel(kCount);
    EXPECT_EQ(counts->value(0, u"DepartID"_s).toInt(), store1_);
    EXPECT_TRUE(counts->value(1, u"DepartID"_s).isNull());
    EXPECT_EQ(counts->value(1, u"PXID"_s).toInt(), 1);
    for (const auto& c : counts->columns())
        EXPECT_NE(c.fieldName, u"DepartID"_s);
    EXPECT_EQ(form->StatusPaneNum->text(), u"合计:2"_s);

    choose(form->CBBoxType, u"年月"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"2026年3月: 1"_s, u"2026年2月: 1"_s, u"2026年1月: 1"_s, u"2025年12月: 1"_s,
                                                  u"2025年9月: 1"_s, u"合计: 5"_s}));
    EXPECT_FALSE(form->tabModel(kCount)->hasField(u"DepartID"_s));
    // February has no 29th to 31st: its cells are zero and painted blank, as are empty days.
    const int february = 1;
    for (int d : {29, 30, 31})
        EXPECT_TRUE(paintsBlank(form->tabGrid(kCount), february, u"day%1"_s.arg(d))) << d;
    EXPECT_FALSE(paintsBlank(form->tabGrid(kCount), february, u"day28"_s));
    EXPECT_TRUE(paintsBlank(form->tabGrid(kAmount), february, u"day1"_s));
    EXPECT_FALSE(paintsBlank(form->tabGrid(kAmount), february, u"day28"_s));
    EXPECT_EQ(form->StatusPaneNum->text(), u"合计:6"_s);
}

// Two different salesmen take one half each; one salesman named twice takes the order whole;
// two equal orders both count. The total row counts every order once. The amount tab puts the
// largest amount first.
TEST_F(ZulinYingyeFxDbTest, SalesmenShareOrdersExactly) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', 'A张三'), ('S2', 'B李四')"_s);
    addOrder(u"BOTH"_s, u"2026-12-05 10:00:00"_s, u"100.01"_s, u"YewuMan = 'S1', YewuMan2 = 'S2'"_s);
    addOrder(u"TWICE"_s, u"2026-12-05 11:00:00"_s, u"500"_s, u"YewuMan = 'S1', YewuMan2 = 'S1'"_s);
    addOrder(u"SECOND"_s, u"2026-12-06 10:00:00"_s, u"30"_s, u"YewuMan2 = 'S2'"_s);
    addOrder(u"EQUAL-1"_s, u"2026-12-07 10:00:00"_s, u"20"_s, u"YewuMan = 'S2'"_s);
    addOrder(u"EQUAL-2"_s, u"2026-12-07 10:00:00"_s, u"20"_s, u"YewuMan = 'S2'"_s);
    addOrder(u"NOBODY"_s, u"2026-12-07 10:00:00"_s, u"999"_s);

    auto form = openForm(u"业务员"_s);
    form->BtnQuery->click();
    // Counts by name, descending; amounts largest first.
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"B李四: 3.50"_s, u"A张三: 1.50"_s, u"合计: 5.00"_s}));
    EXPECT_EQ(totals(*form, kAmount), (QStringList{u"A张三: 550.00"_s, u"B李四: 120.00"_s, u"合计: 670.01"_s}));
    EXPECT_EQ(day(*form, kCount, 5), (QStringList{u"0.50"_s, u"1.50"_s, u"2.00"_s}));
    EXPECT_EQ(day(*form, kCount, 7), (QStringList{u"2.00"_s, u"0.00"_s, u"2.00"_s}));
    EXPECT_TRUE(paintsBlank(form->tabGrid(kCount), 1, u"day7"_s));

    // The driver grouping shares the same way, over the driver slots.
    exec(u"UPDATE CarRepInfo SET DaijiaMan = YewuMan, DaijiaMan2 = YewuMan2, YewuMan = NULL, YewuMan2 = NULL"_s);
    choose(form->CBBoxType, u"代驾员"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"B李四: 3.50"_s, u"A张三: 1.50"_s, u"合计: 5.00"_s}));

    // Whole counts show no decimals again under another grouping.
    choose(form->CBBoxType, u"年月"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"2026年12月: 6"_s, u"合计: 6"_s}));
}

// Purpose, information source and introducer leave out orders whose field is empty or blank,
// from their group rows and from the total row alike.
TEST_F(ZulinYingyeFxDbTest, TextGroupingsLeaveBlanksOut) {
    struct Case {
        const char16_t* grouping;
        const char* column;
    };
    const Case cases[] = {{u"租赁用途", "Yongtu"}, {u"信息来源", "InfoCome"}, {u"介绍人", "JieshaoPenson"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        exec(u"DELETE FROM CarRepInfo"_s);
        const QString column = QString::fromLatin1(c.column);
        addOrder(u"NAMED"_s, u"2026-12-01 10:00:00"_s, u"10"_s, column + u" = '商务'"_s);
        addOrder(u"BLANK"_s, u"2026-12-01 10:00:00"_s, u"20"_s, column + u" = '  '"_s);
        addOrder(u"EMPTY"_s, u"2026-12-01 10:00:00"_s, u"40"_s, column + u" = ''"_s);
        addOrder(u"NULL"_s, u"2026-12-01 10:00:00"_s, u"80"_s);
        auto form = openForm(QString::fromUtf16(c.grouping));
        form->BtnQuery->click();
        EXPECT_EQ(totals(*form, kCount), (QStringList{u"商务: 1"_s, u"合计: 1"_s}));
        EXPECT_EQ(totals(*form, kAmount), (QStringList{u"商务: 10.00"_s, u"合计: 10.00"_s}));
    }
}

// The panel's conditions apply to both tabs alike: long-term orders with "含长租数据", the period
// on another date kind while the days follow CarDate, "已作废" for the void orders, and no match.
TEST_F(ZulinYingyeFxDbTest, ConditionsApplyToBothTabs) {
    addOrder(u"RENT"_s, u"2026-11-15 10:00:00"_s, u"10"_s, u"JiesuanDate = '2026-12-02 10:00:00'"_s);
    addOrder(u"LONG"_s, u"2026-11-16 10:00:00"_s, u"20"_s, u"FixType = 2, JiesuanDate = '2026-12-31 23:00:00'"_s);
    addOrder(u"EARLY"_s, u"2026-12-02 10:00:00"_s, u"40"_s, u"JiesuanDate = '2026-11-30 23:59:59'"_s);
    addOrder(u"VOID"_s, u"2026-12-03 10:00:00"_s, u"80"_s, u"DanjuFlags = 4, JiesuanDate = '2026-12-03 10:00:00'"_s);
    addOrder(u"RESERVATION"_s, u"2026-12-03 10:00:00"_s, u"160"_s, u"FixType = 1, JiesuanDate = '2026-12-03 10:00:00'"_s);

    auto form = openForm(u"年月"_s);
    form->CBZhidan->setChecked(true);
    choose(form->CBDate, u"结算日期"_s);
    form->DTPBegin->setDate(QDate(2026, 12, 1));
    form->DTPEnd->setDate(QDate(2026, 12, 31));
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"2026年11月: 2"_s, u"合计: 2"_s}));
    EXPECT_EQ(totals(*form, kAmount), (QStringList{u"2026年11月: 30.00"_s, u"合计: 30.00"_s}));
    EXPECT_EQ(day(*form, kCount, 15), (QStringList{u"1"_s, u"1"_s}));
    EXPECT_EQ(day(*form, kAmount, 16), (QStringList{u"20.00"_s, u"20.00"_s}));

    // Without long-term orders, on both tabs.
    form->CBChangzu->setChecked(false);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"2026年11月: 1"_s, u"合计: 1"_s}));
    EXPECT_EQ(totals(*form, kAmount), (QStringList{u"2026年11月: 10.00"_s, u"合计: 10.00"_s}));
    form->CBChangzu->setChecked(true);

    // "已作废" analyses the void orders.
    choose(form->COMcheck, u"已作废"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form, kCount), (QStringList{u"2026年12月: 1"_s, u"合计: 1"_s}));
    EXPECT_EQ(totals(*form, kAmount), (QStringList{u"2026年12月: 80.00"_s, u"合计: 80.00"_s}));

    // No matching order: both tabs hold the total row alone, its numbers blank.
    choose(form->COMcheck, u"已封单"_s);
    form->BtnQuery->click();
    EXPECT_EQ(form->StatusPaneNum->text(), u"合计:1"_s);
    for (int tab : {kCount, kAmount}) {
        ASSERT_EQ(form->tabModel(tab)->rowCount(), 1);
        EXPECT_EQ(form->tabModel(tab)->displayText(0, u"hj"_s), u"合计"_s);
        for (const QString& field : {u"SumDay"_s, u"day1"_s, u"day31"_s})
            EXPECT_TRUE(paintsBlank(form->tabGrid(tab), 0, field)) << tab << qPrintable(field);
        EXPECT_FALSE(paintsBlank(form->tabGrid(tab), 0, u"hj"_s));
    }
}

// 导出 writes the active tab under its own title.
TEST_F(ZulinYingyeFxDbTest, ExportsTheActiveTab) {
    addOrder(u"ZL-1"_s, u"2026-12-03 10:00:00"_s, u"88.5"_s);
    auto form = openForm(u"年月"_s);
    form->BtnQuery->click();
    form->setCurrentTab(kAmount);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"金额.xlsx"_s);
    testsupport::ExportActiveTab(*form, u"营业信息表(金额)"_s, path);
    platform::XlsxReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorText().toStdString();
    const auto rows = reader.readSheet(0);
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.cell(0, 0).toString(), u"营业信息表(金额)"_s);
    EXPECT_EQ(rows.cell(2, 1).toString(), u"总金额"_s);
    EXPECT_EQ(rows.cell(3, 0).toString(), u"2026年12月"_s);
    EXPECT_DOUBLE_EQ(rows.cell(3, 1).toDouble(), 88.5);
    EXPECT_EQ(rows.cell(4, 0).toString(), u"合计"_s);
}

} // namespace
