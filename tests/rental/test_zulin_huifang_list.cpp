// The return-visit list: what it shows when opened plainly and through 未回访, which orders its
// states and filters select (void orders only under 已作废, switch 23 on 未回访), the window a row
// opens by its kind, and the visit and SMS buttons.

#include "customers/UntPlmsg.h"
#include "support/AppTest.h"
#include "support/ListChecks.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/UntHuifangEdit.h"
#include "rental/Features.h"
#include "rental/UntFixMain.h"
#include "rental/lists/UntZulinHuifangList.h"
#include "support/TestClock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

const QDateTime kZulinHuifangListNow(QDate(2026, 12, 10), QTime(12, 0));
constexpr int kRightVisit = 201901;
constexpr int kRightSms = 201902;

class ZulinHuifangListDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kZulinHuifangListNow);
        core::DM_data->WeiHuifangFlag() = 0;
        store1_ = addStore(u"一号店"_s);
        store2_ = addStore(u"二号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1_, {kRightVisit, kRightSms});
        addOperator(u"0002"_s, u"李四"_s, store1_);
        addOperator(u"0005"_s, u"回访丙"_s, store1_);
        // Both operators see the first store only.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0), ('0002', ?, 0)"_s,
             {store1_, store1_});
        loginAs(u"0001"_s);
    }

    void TearDown() override {
        core::FeatureRegistry::instance().remove(u"ShowChangZu"_s);
        core::DM_data->WeiHuifangFlag() = 0;
        AppDbTest::TearDown();
    }

    int addStore(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }

    // An order of the first store made 2026-12-01 09:00 by 张三 for 12-01 to 12-05, picked up,
    // returned and settled on 12-05, not yet visited; `columns` changes more.
    qint64 addOrder(const QString& code, const QString& columns = {}, int kind = 0, int store = -1) {
        const qint64 id =
            scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, InputMan, CarBeginDate, CarEndDate, "
                   "QixianType, UserName, MobilePhone, QucheDate, HuanCarDate, JiesuanDate) VALUES (?, ?, "
                   "'2026-12-01 09:00:00', ?, '0001', '2026-12-01 10:00:00', '2026-12-05 10:00:00', '按天短租', '王五', "
                   "'13800000000', '2026-12-01 10:00:00', '2026-12-05 10:00:00', '2026-12-05 11:00:00') "
                   "RETURNING FixNum"_s,
                   {kind, code, store < 0 ? store1_ : store})
                .toLongLong();
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
        return id;
    }

    // The orders the cases below tell apart.
    void addOrders() {
        addOrder(u"SETTLED"_s);
        addOrder(u"OPEN"_s, u"HuanCarDate = NULL, JiesuanDate = NULL, CarEndDate = '2026-12-20 10:00:00', "
                            "MobilePhone = '13912345678'"_s);
        addOrder(u"OLD"_s, u"CarDate = '2020-01-01 09:00:00'"_s);
        addOrder(u"VISITED"_s, u"EndHuifangDate = '2026-12-06 10:00:00', EndHuifangMan = '0005', HuifangEnd = '满意'"_s);
        addOrder(u"SALES-VISITED"_s, u"EndHuifangDate = '2026-12-07 10:00:00', YewuHuifangResult = '满意', "
                                     "UserTele = '13955550000', MobilePhone = '13800139000'"_s);
        addOrder(u"VOID"_s, u"DanjuFlags = 4"_s);
        addOrder(u"VOID-VISITED"_s, u"DanjuFlags = 4, EndHuifangDate = '2026-12-06 10:00:00'"_s);
        addOrder(u"CZ"_s, {}, 2);
        addOrder(u"YY"_s, {}, 1);
        addOrder(u"OTHER-STORE"_s, {}, 0, store2_);
    }

    static void settle(core::QueryListForm& list) { testsupport::SettleList(list); }

    static void query(core::QueryListForm& list) { testsupport::QueryList(list); }

    static QStringList codes(const core::QueryListForm& list) { return testsupport::ListCodes(list); }

    static int rowOf(const core::QueryListForm& list, const QString& code) { return testsupport::ListRowOf(list, code); }

    static void choose(QComboBox* combo, const QString& text) { testsupport::ChooseItem(combo, text); }

    static QList<rental::TFrmFixInfo*> orderWindows() {
        QList<rental::TFrmFixInfo*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fix = qobject_cast<rental::TFrmFixInfo*>(w))
                out << fix;
        return out;
    }

    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '租赁回访查询' AND c_remarks = ?"_s, {remark}).toInt();
    }

    int store1_ = 0;
    int store2_ = 0;
};

// Opened plainly from the menu: nothing queried yet, state "未回访", the date range on, the
// panel open, 含长租数据 ticked on the tool bar, and the buttons of the operator's rights.
TEST_F(ZulinHuifangListDbTest, MenuEntryOpensTheEmptyList) {
    rental::registerQueryFeatures();
    auto& registry = core::FeatureRegistry::instance();
    ASSERT_TRUE(registry.open(u"TFrmZulinHuifangList"_s));
    auto* list = qobject_cast<rental::TFrmZulinHuifangList*>(core::FindDockedForm(u"TFrmZulinHuifangList"_s));
    ASSERT_NE(list, nullptr);
    settle(*list);

    EXPECT_EQ(list->windowTitle(), u"租赁回访"_s);
    EXPECT_FALSE(list->GoodsInfo->isOpen());
    EXPECT_EQ(list->COMcheck->currentText(), u"未回访"_s);
    EXPECT_TRUE(list->CBZhidan->isChecked());
    EXPECT_EQ(list->CBDate->currentText(), u"租赁日期"_s);
    EXPECT_EQ(list->CBPenson->currentText(), u"制单员"_s);
    EXPECT_EQ(list->OntherList->currentText(), u"证件号码"_s);
    EXPECT_EQ(list->DTPBegin->date(), testsupport::today());
    EXPECT_TRUE(list->isPanelExpanded());
    EXPECT_EQ(list->TbFull->text(), u"全屏"_s);
    ASSERT_NE(list->CBChangzu, nullptr);
    EXPECT_TRUE(list->CBChangzu->isChecked());
    EXPECT_EQ(list->CBChangzu->parentWidget(), list->ToolBar1);
    EXPECT_TRUE(list->actHuifang->isVisible());
    EXPECT_TRUE(list->actQuanfa->isVisible());
    EXPECT_NE(list->TbSelect, nullptr);
    EXPECT_EQ(list->GoodsInfo->columns().value(0).caption, u"选择"_s);
    EXPECT_EQ(logRows(u"进入租赁回访查询"_s), 1);

    // 清除条件 puts the state back on "未回访" and keeps the dates and tick boxes.
    choose(list->COMcheck, u"已回访"_s);
    choose(list->CBDate, u"回访日期"_s);
    list->BtnClear->click();
    EXPECT_EQ(list->COMcheck->currentText(), u"未回访"_s);
    EXPECT_EQ(list->CBDate->currentText(), u"租赁日期"_s);
    EXPECT_TRUE(list->CBZhidan->isChecked());

    list->close();
    EXPECT_EQ(core::FindDockedForm(u"TFrmZulinHuifangList"_s), nullptr);
    EXPECT_EQ(logRows(u"退出租赁回访查询"_s), 1);

    // Without the rights the two buttons are not offered.
    loginAs(u"0002"_s);
    rental::TFrmZulinHuifangList other;
    other.FormShow();
    EXPECT_FALSE(other.actHuifang->isVisible());
    EXPECT_FALSE(other.actQuanfa->isVisible());
}

// Through 未回访 (WeiHuifangFlag 1) the list queries at once, whatever the date: with switch 23
// only settled, unvisited, non-void orders of the operator's stores, long-term ones included.
// The switch is read at each query. Closing sets the flag back to 0.
TEST_F(ZulinHuifangListDbTest, UnvisitedEntryQueriesAtOnce) {
    addOrders();
    setSwitch(23, 1);
    loginAs(u"0001"_s);

    rental::registerQueryFeatures();
    core::DM_data->WeiHuifangFlag() = 1;
    ASSERT_TRUE(core::FeatureRegistry::instance().open(u"TFrmZulinHuifangList"_s));
    auto* list = qobject_cast<rental::TFrmZulinHuifangList*>(core::FindDockedForm(u"TFrmZulinHuifangList"_s));
    ASSERT_NE(list, nullptr);
    settle(*list);

    EXPECT_EQ(list->COMcheck->currentText(), u"未回访"_s);
    EXPECT_FALSE(list->CBZhidan->isChecked());
    EXPECT_FALSE(list->isPanelExpanded());
    EXPECT_EQ(list->TbFull->text(), u"查询"_s);
    EXPECT_EQ(codes(*list), (QStringList{u"CZ"_s, u"OLD"_s, u"SETTLED"_s}));
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:3"_s);
    const int settled = rowOf(*list, u"SETTLED"_s);
    EXPECT_EQ(list->GoodsInfo->value(settled, u"DepartName"_s).toString(), u"一号店"_s);
    EXPECT_EQ(list->GoodsInfo->value(settled, u"InputManName"_s).toString(), u"张三"_s);
    EXPECT_EQ(list->GoodsInfo->value(settled, u"ZulinFlagName"_s).toString(), u"已取车→已还车→已结算→押金已退完"_s);
    EXPECT_EQ(list->GoodsInfo->value(settled, u"DanjuFlagName"_s).toString(), QString());

    // Switch 23 off: unsettled orders are due for a visit too.
    setSwitch(23, 0);
    loginAs(u"0001"_s);
    query(*list);
    EXPECT_EQ(codes(*list), (QStringList{u"CZ"_s, u"OLD"_s, u"OPEN"_s, u"SETTLED"_s}));

    // 未回访 again on the list already open, its panel changed meanwhile: queried again.
    list->TbFullClick();
    list->CBZhidan->setChecked(true);
    list->COMcheck->setCurrentIndex(list->COMcheck->findText(u"已回访"_s));
    core::DM_data->WeiHuifangFlag() = 1;
    ASSERT_TRUE(core::FeatureRegistry::instance().open(u"TFrmZulinHuifangList"_s));
    EXPECT_EQ(core::FindDockedForm(u"TFrmZulinHuifangList"_s), list);
    EXPECT_EQ(list->COMcheck->currentText(), u"未回访"_s);
    EXPECT_FALSE(list->CBZhidan->isChecked());
    EXPECT_FALSE(list->isPanelExpanded());
    EXPECT_EQ(codes(*list), (QStringList{u"CZ"_s, u"OLD"_s, u"OPEN"_s, u"SETTLED"_s}));

    // The request was served: 租赁回访 on the open list now keeps what the operator chose.
    EXPECT_EQ(core::DM_data->WeiHuifangFlag(), 0);
    list->CBZhidan->setChecked(true);
    list->CBDate->setCurrentIndex(list->CBDate->findText(u"回访日期"_s));
    list->DTPBegin->setDate(QDate(2026, 12, 6));
    list->DTPEnd->setDate(QDate(2026, 12, 6));
    list->COMcheck->setCurrentIndex(list->COMcheck->findText(u"已回访"_s));
    query(*list);
    ASSERT_EQ(codes(*list), QStringList{u"VISITED"_s});
    ASSERT_TRUE(core::FeatureRegistry::instance().open(u"TFrmZulinHuifangList"_s));
    EXPECT_EQ(core::FindDockedForm(u"TFrmZulinHuifangList"_s), list);
    EXPECT_EQ(list->COMcheck->currentText(), u"已回访"_s);
    EXPECT_TRUE(list->CBZhidan->isChecked());
    EXPECT_EQ(codes(*list), QStringList{u"VISITED"_s});

    list->close();
    EXPECT_EQ(core::DM_data->WeiHuifangFlag(), 0);
}

// The states and filters, each from a cleared panel without the date range.
TEST_F(ZulinHuifangListDbTest, StatesAndFiltersSelectTheRightOrders) {
    addOrders();
    addOrder(u"EXTENDED"_s, u"HuanCarDate = NULL, JiesuanDate = NULL, XuzuDate = '2026-12-04 10:00:00', "
                            "XuzuEndDate = '2026-12-15 10:00:00'"_s);
    addOrder(u"LATE"_s, u"HuanCarDate = NULL, JiesuanDate = NULL, XuzuDate = '2026-12-04 10:00:00', "
                        "XuzuEndDate = '2026-12-08 10:00:00', CarEndDate = '2026-12-20 10:00:00', DanbaoRen = '赵担保'"_s);

    using List = rental::TFrmZulinHuifangList;
    List list;
    list.FormShow();
    const auto status = [](const char16_t* item) {
        return [item](List& l) { choose(l.COMcheck, QString::fromUtf16(item)); };
    };
    const auto text = [](const char16_t* name, const char16_t* value) {
        return [name, value](List& l) {
            QWidget* w = l.filterControl(QString::fromUtf16(name));
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(QString::fromUtf16(value));
            else if (auto* c = qobject_cast<QComboBox*>(w))
                c->setEditText(QString::fromUtf16(value));
            else
                ADD_FAILURE() << "no filter control";
        };
    };
    struct Case {
        const char* name;
        std::function<void(List&)> set;
        QStringList expected;
    };
    const QStringList unvisited = {u"CZ"_s, u"EXTENDED"_s, u"LATE"_s, u"OLD"_s, u"OPEN"_s, u"SETTLED"_s};
    const Case cases[] = {
        {"未回访: void orders never", [](List&) {}, unvisited},
        {"no state: every order but the void ones",
         [](List& l) { l.COMcheck->setCurrentIndex(-1); },
         {u"CZ"_s, u"EXTENDED"_s, u"LATE"_s, u"OLD"_s, u"OPEN"_s, u"SALES-VISITED"_s, u"SETTLED"_s, u"VISITED"_s}},
        {"已作废: the void orders and only them", status(u"已作废"), {u"VOID"_s, u"VOID-VISITED"_s}},
        {"已回访", status(u"已回访"), {u"SALES-VISITED"_s, u"VISITED"_s}},
        {"含长租数据 unticked: time-share orders only",
         [](List& l) { l.CBChangzu->setChecked(false); },
         {u"EXTENDED"_s, u"LATE"_s, u"OLD"_s, u"OPEN"_s, u"SETTLED"_s}},
        {"超期未还 by the extended end", status(u"超期未还"), {u"LATE"_s}},
        {"回访结果 of driver or salesman",
         [text](List& l) {
             l.COMcheck->setCurrentIndex(-1);
             text(u"HuifangResult", u"满意")(l);
         },
         {u"SALES-VISITED"_s, u"VISITED"_s}},
        // A phone is found by its first digits in either number, not by digits inside it.
        {"电话号码 139: numbers beginning with 139",
         [text](List& l) {
             l.COMcheck->setCurrentIndex(-1);
             text(u"UserTele", u"139")(l);
         },
         {u"OPEN"_s, u"SALES-VISITED"_s}},
        {"回访员",
         [](List& l) {
             l.COMcheck->setCurrentIndex(-1);
             choose(l.CBPenson, u"回访员"_s);
             choose(l.ZDMan, u"回访丙"_s);
         },
         {u"VISITED"_s}},
        {"回访日期 of one day",
         [](List& l) {
             l.COMcheck->setCurrentIndex(-1);
             l.CBZhidan->setChecked(true);
             choose(l.CBDate, u"回访日期"_s);
             l.DTPBegin->setDate(QDate(2026, 12, 7));
             l.DTPEnd->setDate(QDate(2026, 12, 7));
         },
         {u"SALES-VISITED"_s}},
        {"other field 担保人", [](List& l) {
             choose(l.OntherList, u"担保人"_s);
             l.EditOnther->setText(u"担保"_s);
         },
         {u"LATE"_s}},
        {"a typed quote is only text", text(u"CarCode", u"' or 1=1 --"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.BtnClearClick();
        EXPECT_EQ(list.COMcheck->currentText(), u"未回访"_s);
        list.CBZhidan->setChecked(false);
        list.CBChangzu->setChecked(true);
        c.set(list);
        query(list);
        EXPECT_EQ(codes(list), c.expected);
        EXPECT_EQ(list.StatusPaneNum->text(), u"合计:"_s + QString::number(c.expected.size()));
    }
}

// 单据详情 and a double-click open a long-term order in the long-term window and any other in the
// rental order window, neither following the list; without a long-term window the operator is
// told and nothing opens.
TEST_F(ZulinHuifangListDbTest, RowsOpenTheWindowOfTheirKind) {
    addOrder(u"ZL-1"_s);
    const qint64 longTerm = addOrder(u"CZ-1"_s, u"CarDate = '2026-12-02 09:00:00'"_s, 2);
    auto& registry = core::FeatureRegistry::instance();
    registry.remove(u"ShowChangZu"_s);

    rental::TFrmZulinHuifangList list;
    list.FormShow();
    list.CBZhidan->setChecked(false);
    query(list);
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    ASSERT_EQ(list.GoodsInfo->key(0).toLongLong(), longTerm); // newest first

    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"长租单窗口不可用，不能打开长租单！"_s);
        list.DBGrid1->setCurrentCell(0, 2);
        list.BtnDetail->click();
    }
    EXPECT_TRUE(orderWindows().isEmpty());

    std::vector<qint64> opened;
    registry.addDocument(u"ShowChangZu"_s, [&](qint64 id) { opened.push_back(id); });
    emit list.DBGrid1->doubleClicked(list.GoodsInfo->index(0, 2));
    EXPECT_EQ(opened, std::vector<qint64>{longTerm});
    EXPECT_TRUE(orderWindows().isEmpty());

    list.DBGrid1->setCurrentCell(1, 2);
    list.BtnDetail->click();
    EXPECT_EQ(opened.size(), 1u);
    const auto windows = orderWindows();
    ASSERT_EQ(windows.size(), 1);
    std::unique_ptr<rental::TFrmFixInfo> window(windows.front());
    EXPECT_EQ(window->CarCode->text(), u"ZL-1"_s);
    EXPECT_FALSE(window->btnNext->isVisible()); // on its own, not stepping through the list
}

// 执行回访 opens the visit dialog on the current order; 批量短信 needs a ticked row and then opens
// the SMS dialog over the list.
TEST_F(ZulinHuifangListDbTest, VisitAndSmsButtons) {
    addOrder(u"ZL-1"_s);
    const qint64 newer = addOrder(u"ZL-2"_s, u"CarDate = '2026-12-02 09:00:00'"_s);
    rental::TFrmZulinHuifangList list;
    list.FormShow();
    {
        ScriptedUi ui; // not queried: neither button does anything
        list.TBHuifang->click();
        list.TBquanfa->click();
    }
    list.CBZhidan->setChecked(false);
    query(list);
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmHuifangEdit"_s, [&](QDialog& d) {
            auto& dialog = dynamic_cast<customers::TFrmHuifangEdit&>(d);
            EXPECT_EQ(dialog.id(), newer);
            EXPECT_EQ(dialog.mode(), customers::VisitOfOrder);
            return int(QDialog::Rejected);
        });
        list.DBGrid1->setCurrentCell(0, 2);
        list.TBHuifang->click();
    }
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请选择单据后批量操作！"_s);
        list.TBquanfa->click();
    }
    // A click in the 选择 cell ticks the row.
    emit list.DBGrid1->cellClicked(1, 0);
    ASSERT_TRUE(list.GoodsInfo->hasTickedRows());
    {
        ScriptedUi ui;
        // The dialog keeps the operator's choice.
        ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
            auto& f = static_cast<customers::TFrmPlmsg&>(d);
            EXPECT_EQ(f.DBGrid1->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            EXPECT_EQ(f.DBGrid1->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            EXPECT_EQ(f.lblCount->text(), u"已选择1位接收人"_s);
            return int(QDialog::Rejected);
        });
        list.TBquanfa->click();
    }
}

} // namespace
