// The overdue and due list: which orders that are out it lists on opening and under each state
// (the extended end against the server's time), the long-term tick box, own records, and the
// window a row opens by its kind.

#include "support/ListChecks.h"

#include "core/base/Rights.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/Features.h"
#include "rental/UntFixMain.h"
#include "rental/lists/UntZulinChaoqi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

class ZulinChaoqiDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan({}, {{u"0002"_s, u"李四"_s}});
    }

    void TearDown() override {
        core::FeatureRegistry::instance().remove(u"ShowChangZu"_s);
        DocumentListDbTest::TearDown();
    }

    // An order of the first store made 2026-12-01 09:00 by 张三, picked up on 12-01 and due back
    // on 12-05 (so overdue unless returned); `columns` changes more.
    qint64 addOrder(const QString& code, const QString& columns = {}, int kind = 0, int store = -1) {
        static const testsupport::DocumentDraft draft{u"2026-12-01 10:00:00"_s, u"2026-12-05 10:00:00"_s, u"按天短租"_s,
                                                      {{u"QucheDate"_s, u"'2026-12-01 10:00:00'"_s}}};
        return addDocument(draft, kind, code, store, columns);
    }

    void addOrders() {
        addOrder(u"LATE"_s);
        addOrder(u"OLD-LATE"_s, u"CarDate = '2020-01-01 09:00:00', CarBeginDate = '2020-01-01 10:00:00', "
                                "CarEndDate = '2020-01-05 10:00:00', XuzuMan = '0002'"_s);
        addOrder(u"RUNNING"_s, u"CarEndDate = '2026-12-20 10:00:00'"_s);
        // Extended: judged by the extension's end, not by CarEndDate.
        addOrder(u"EXT-RUNNING"_s, u"XuzuDate = '2026-12-04 10:00:00', XuzuEndDate = '2026-12-15 10:00:00'"_s);
        addOrder(u"EXT-LATE"_s, u"CarEndDate = '2026-12-20 10:00:00', XuzuDate = '2026-12-04 10:00:00', "
                                "XuzuEndDate = '2026-12-08 10:00:00'"_s);
        addOrder(u"ENDS-NOW"_s, u"CarEndDate = '2026-12-10 12:00:00'"_s);
        addOrder(u"RETURNED"_s, u"HuanCarDate = '2026-12-05 10:00:00'"_s);
        addOrder(u"RETURNED-RUNNING"_s, u"CarEndDate = '2026-12-20 10:00:00', HuanCarDate = '2026-12-09 10:00:00'"_s);
        addOrder(u"VOID"_s, u"DanjuFlags = 4"_s);
        addOrder(u"VOID-RUNNING"_s, u"DanjuFlags = 4, CarEndDate = '2026-12-20 10:00:00'"_s);
        addOrder(u"CZ-LATE"_s, {}, 2);
        addOrder(u"CZ-RUNNING"_s, u"CarEndDate = '2026-12-20 10:00:00'"_s, 2);
        addOrder(u"YY-LATE"_s, {}, 1);
        addOrder(u"OTHER-STORE"_s, {}, 0, store2_);
    }

    static QList<rental::TFrmFixInfo*> orderWindows() {
        QList<rental::TFrmFixInfo*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fix = qobject_cast<rental::TFrmFixInfo*>(w))
                out << fix;
        return out;
    }

    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '租赁超期' AND c_remarks = ?"_s, {remark}).toInt();
    }
};

// The menu entry opens one docked instance that lists at once, without a click and whatever the
// date, the overdue orders of the operator's stores, long-term ones included, and folds its panel.
TEST_F(ZulinChaoqiDbTest, OpeningListsTheOverdueOrders) {
    addOrders();
    rental::registerQueryFeatures();
    auto& registry = core::FeatureRegistry::instance();
    ASSERT_TRUE(registry.open(u"TFrmZulinChaoqi"_s));
    auto* list = qobject_cast<rental::TFrmZulinChaoqi*>(core::FindDockedForm(u"TFrmZulinChaoqi"_s));
    ASSERT_NE(list, nullptr);
    settle(*list);

    EXPECT_EQ(list->windowTitle(), u"租赁超期"_s);
    EXPECT_EQ(list->COMcheck->currentText(), u"超期未还"_s);
    EXPECT_EQ(list->COMcheck->count(), 2);
    EXPECT_FALSE(list->CBZhidan->isChecked());
    EXPECT_TRUE(list->findChild<QCheckBox*>(u"CBChangzu"_s)->isChecked());
    EXPECT_FALSE(list->isPanelExpanded());
    EXPECT_EQ(list->TbFull->text(), u"查询"_s);
    EXPECT_EQ(list->TbSelect, nullptr);
    EXPECT_EQ(list->TbBatch, nullptr);
    EXPECT_FALSE(list->BtnDetail->isHidden()); // on the folded panel
    EXPECT_EQ(codes(*list), (QStringList{u"CZ-LATE"_s, u"EXT-LATE"_s, u"LATE"_s, u"OLD-LATE"_s}));
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:4"_s);
    const int late = rowOf(*list, u"LATE"_s);
    EXPECT_EQ(list->GoodsInfo->value(late, u"DepartName"_s).toString(), u"一号店"_s);
    EXPECT_EQ(list->GoodsInfo->value(late, u"InputManName"_s).toString(), u"张三"_s);
    EXPECT_EQ(list->GoodsInfo->value(late, u"ZulinFlagName"_s).toString(), u"已取车→超期未还"_s);
    // The 续租员 column names the staff member, in the list and so in its export.
    const auto& columns = list->GoodsInfo->columns();
    const auto extender = std::find_if(columns.begin(), columns.end(), [](const core::GridColumn& c) {
        return c.caption == u"续租员"_s;
    });
    ASSERT_NE(extender, columns.end());
    EXPECT_EQ(list->GoodsInfo->data(list->GoodsInfo->index(rowOf(*list, u"OLD-LATE"_s),
                                                           static_cast<int>(extender - columns.begin())))
                  .toString(),
              u"李四"_s);
    EXPECT_EQ(logRows(u"进入租赁超期"_s), 1);

    // 隐藏查询 brings the panel back.
    list->TbFull->click();
    EXPECT_TRUE(list->isPanelExpanded());
    EXPECT_EQ(list->TbFull->text(), u"隐藏查询"_s);

    registry.open(u"TFrmZulinChaoqi"_s);
    EXPECT_EQ(core::FindDockedForm(u"TFrmZulinChaoqi"_s), list);
    list->close();
    EXPECT_EQ(core::FindDockedForm(u"TFrmZulinChaoqi"_s), nullptr);
    EXPECT_EQ(logRows(u"退出租赁超期"_s), 1);
}

// The states, the long-term tick box and the filters, each from a cleared panel.
TEST_F(ZulinChaoqiDbTest, StatesSelectByTheExtendedEnd) {
    addOrders();
    rental::TFrmZulinChaoqi list;
    list.FormShow();
    settle(list);

    using List = rental::TFrmZulinChaoqi;
    struct Case {
        const char* name;
        std::function<void(List&)> set;
        QStringList expected;
    };
    const auto status = [](const char16_t* item) {
        return [item](List& l) { choose(l.COMcheck, QString::fromUtf16(item)); };
    };
    const Case cases[] = {
        {"超期未还: returned, void and ending now never", [](List&) {},
         {u"CZ-LATE"_s, u"EXT-LATE"_s, u"LATE"_s, u"OLD-LATE"_s}},
        {"即将到期: every running order, whatever its end", status(u"即将到期"),
         {u"CZ-RUNNING"_s, u"EXT-RUNNING"_s, u"RUNNING"_s}},
        {"含长租数据 unticked: long-term orders leave",
         [](List& l) { l.findChild<QCheckBox*>(u"CBChangzu"_s)->setChecked(false); },
         {u"EXT-LATE"_s, u"LATE"_s, u"OLD-LATE"_s}},
        {"即将到期 without long-term orders",
         [](List& l) {
             choose(l.COMcheck, u"即将到期"_s);
             l.findChild<QCheckBox*>(u"CBChangzu"_s)->setChecked(false);
         },
         {u"EXT-RUNNING"_s, u"RUNNING"_s}},
        {"续租员",
         [](List& l) {
             choose(l.CBPenson, u"续租员"_s);
             choose(l.ZDMan, u"李四"_s);
         },
         {u"OLD-LATE"_s}},
        {"制单日期 range",
         [](List& l) {
             l.CBZhidan->setChecked(true);
             choose(l.CBDate, u"制单日期"_s);
             l.DTPBegin->setDate(QDate(2026, 12, 1));
             l.DTPEnd->setDate(QDate(2026, 12, 1));
         },
         {u"CZ-LATE"_s, u"EXT-LATE"_s, u"LATE"_s}},
        {"单据号", [](List& l) { qobject_cast<QLineEdit*>(l.filterControl(u"CarCode"_s))->setText(u"ext"_s); },
         {u"EXT-LATE"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.BtnClearClick();
        EXPECT_EQ(list.COMcheck->currentText(), u"超期未还"_s);
        list.CBZhidan->setChecked(false);
        list.findChild<QCheckBox*>(u"CBChangzu"_s)->setChecked(true);
        c.set(list);
        query(list);
        EXPECT_EQ(codes(list), c.expected);
    }

    // An operator restricted to his own records sees only the orders he made.
    exec(u"UPDATE CarRepInfo SET InputMan = '0002' WHERE CarCode = 'LATE'"_s);
    dm().RightFlags[core::QxOwnOnly] = true;
    list.BtnClearClick();
    list.CBZhidan->setChecked(false);
    query(list);
    EXPECT_EQ(codes(list), (QStringList{u"CZ-LATE"_s, u"EXT-LATE"_s, u"OLD-LATE"_s}));
}

// 单据详情 and a double-click open a long-term order in the long-term window and any other in the
// rental order window on its own; without a long-term window the operator is told and nothing
// opens.
TEST_F(ZulinChaoqiDbTest, RowsOpenTheWindowOfTheirKind) {
    addOrder(u"ZL-1"_s);
    const qint64 longTerm = addOrder(u"CZ-1"_s, u"CarDate = '2026-12-02 09:00:00'"_s, 2);
    auto& registry = core::FeatureRegistry::instance();
    registry.remove(u"ShowChangZu"_s);

    rental::TFrmZulinChaoqi list;
    list.FormShow();
    settle(list);
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    ASSERT_EQ(list.GoodsInfo->key(0).toLongLong(), longTerm); // newest first

    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"长租单窗口不可用，不能打开长租单！"_s);
        list.DBGrid1->setCurrentCell(0, 1);
        emit list.DBGrid1->doubleClicked(list.GoodsInfo->index(0, 1));
    }
    EXPECT_TRUE(orderWindows().isEmpty());

    std::vector<qint64> opened;
    registry.addDocument(u"ShowChangZu"_s, [&](qint64 id) { opened.push_back(id); });
    list.BtnDetail->click();
    EXPECT_EQ(opened, std::vector<qint64>{longTerm});
    EXPECT_TRUE(orderWindows().isEmpty());

    list.DBGrid1->setCurrentCell(1, 1);
    emit list.DBGrid1->doubleClicked(list.GoodsInfo->index(1, 1));
    EXPECT_EQ(opened.size(), 1u);
    const auto windows = orderWindows();
    ASSERT_EQ(windows.size(), 1);
    std::unique_ptr<rental::TFrmFixInfo> window(windows.front());
    EXPECT_EQ(window->CarCode->text(), u"ZL-1"_s);
    EXPECT_FALSE(window->btnNext->isVisible());

    // An empty list opens nothing.
    qobject_cast<QLineEdit*>(list.filterControl(u"CarCode"_s))->setText(u"none"_s);
    query(list);
    ScriptedUi ui;
    list.BtnDetail->click();
    EXPECT_TRUE(opened.size() == 1u);
}

} // namespace
