// Pieces of the list frame that some lists use: a pane adding several columns into one figure,
// a picker filter whose condition takes the picked id, and a batch item that prepares its rows.

#include "core/base/Ucommon.h"
#include "core/lists/QueryListForm.h"
#include "core/widgets/FormStyle.h"
#include "support/AppTest.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

constexpr int kMark = 201204;

class QueryListExtensionsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (1, '一号店', 0)"_s);
        addOperator(u"1001"_s, u"张三"_s, 1, {kMark});
        loginAs(u"1001"_s, u"张三"_s);
    }

    // Amounts as SQL literals ("100.10", "NULL").
    void addDoc(const QString& code, int car, const char* rent, const char* deposit, const char* other) {
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, InputMan, FacheLichen, ZujinMoneys, "
             "YajinMoneys, OnterMoney) VALUES (?, 0, '2024-01-01 08:00:00', 1, '1001', ?, %1, %2, %3)"_s.arg(
                 QLatin1StringView(rent), QLatin1StringView(deposit), QLatin1StringView(other)),
             {code, car});
    }

    // A list over CarRepInfo whose "车辆" filter picks an id (here: the text typed into the picker
    // is the id) and tests FacheLichen with it.
    static ListDefinition definition(std::function<bool(std::vector<ListRow>&)> prepare = {}) {
        ListDefinition d;
        d.formName = u"TFrmTestExtensions"_s;
        d.title = u"测试查询"_s;
        d.baseSql = u"select a.* from CarRepInfo a where a.FixType = 0"_s;
        d.keyField = u"FixNum"_s;
        d.rowsTable = {u"CarRepInfo"_s, u"FixNum"_s, u"CarCode"_s};
        d.codeField = u"CarCode"_s;
        d.order = {{u"CarCode"_s, true}};
        d.dateKinds = {{u"租赁日期"_s, u"a.CarDate"_s}};
        TextFilter car(u"Car"_s, u"车辆"_s, {}, FilterMatch::Equals, FilterControl::Picker);
        car.pick = [](QLineEdit* e) {
            e->setText(u"车辆-7"_s);
            setTag(e, 7);
        };
        car.idCondition = u" and (a.FacheLichen = ? or a.HuanCarLichen = ?)"_s;
        d.textFilters = {car};
        d.columns = {{QString(), u"选择"_s, 32}, {u"CarCode"_s, u"单号"_s, 80}};
        d.totals = {{u"金额:"_s, {u"ZujinMoneys"_s, u"YajinMoneys"_s, u"OnterMoney"_s}, true},
                    {u"租金/押金:"_s, {u"ZujinMoneys"_s, u"YajinMoneys"_s}}};
        BatchItem mark;
        mark.caption = u"批量标记"_s;
        mark.rightId = kMark;
        mark.mode = 2;
        mark.prepare = std::move(prepare);
        mark.action = [](const ListRow& row) {
            // The list's machinery is under test, not the documents' writers: a seeding write.
            return testsupport::seedExec(DM_data->conn(), u"UPDATE CarRepInfo SET DanjuFlags = 2 WHERE FixNum = ?"_s,
                                         {row.key})
                   > 0;
        };
        d.batch = {mark};
        return d;
    }

    static std::unique_ptr<QueryListForm> openList(ListDefinition d) {
        auto form = std::make_unique<QueryListForm>(std::move(d));
        form->FormShow();
        form->CBZhidan->setChecked(false);
        form->BtnQueryClick();
        form->GoodsInfo->waitForTotals();
        return form;
    }

    QStringList marked() {
        QStringList out;
        db::Query q(conn(), u"SELECT CarCode FROM CarRepInfo WHERE DanjuFlags = 2 ORDER BY CarCode"_s);
        q.exec();
        while (q.next())
            out << q.text(0);
        return out;
    }
};

// A summed pane shows one figure, exact in money (NULL counts 0, negatives lower it), beside a
// pane that shows each sum.
TEST_F(QueryListExtensionsDbTest, SummedPaneAddsItsColumnsIntoOneFigure) {
    addDoc(u"A"_s, 7, "100.10", "50", "NULL");
    addDoc(u"B"_s, 8, "0.20", "NULL", "-30.05");
    auto form = openList(definition());
    EXPECT_EQ(form->totalPanes[0]->text(), u"金额:120.25"_s);
    EXPECT_EQ(form->totalPanes[1]->text(), u"租金/押金:100.30/50.00"_s);
}

// The picker filter: its button and a double-click pick; the id's condition applies while the
// edit is not empty, and emptying or 清除条件 drops it.
TEST_F(QueryListExtensionsDbTest, PickerFilterAppliesThePickedIdWhileItsEditIsNotEmpty) {
    addDoc(u"A"_s, 7, "1", "1", "1");
    addDoc(u"B"_s, 8, "1", "1", "1");
    auto form = openList(definition());
    auto* car = qobject_cast<QLineEdit*>(form->filterControl(u"Car"_s));
    ASSERT_NE(car, nullptr);
    const auto query = [&] {
        form->BtnQueryClick();
        form->GoodsInfo->waitForTotals();
        return form->GoodsInfo->rowCount();
    };
    car->setText(u"7"_s); // typed, never picked: no id
    EXPECT_EQ(query(), 2);
    car->findChild<QAction*>(u"CarButton"_s)->trigger();
    EXPECT_EQ(tagOf(car), 7);
    EXPECT_EQ(query(), 1);
    EXPECT_TRUE(form->lastQuery().conditions.endsWith(u" and (a.FacheLichen = ? or a.HuanCarLichen = ?)"_s));
    EXPECT_EQ(form->lastQuery().params.mid(form->lastQuery().params.size() - 2), (QVariantList{7, 7}));
    car->setText(u"改过的文字"_s);
    EXPECT_EQ(query(), 1);
    car->clear();
    EXPECT_EQ(tagOf(car), 0);
    car->setText(u"车辆-7"_s);
    EXPECT_EQ(query(), 2);

    QTest::mouseDClick(car, Qt::LeftButton);
    EXPECT_EQ(tagOf(car), 7);
    EXPECT_EQ(query(), 1);
    form->BtnClearClick();
    form->CBZhidan->setChecked(false);
    EXPECT_EQ(query(), 2);
}

// A batch item's preparation may leave rows out (neither processed nor failed) or stop the
// action before anything happens.
TEST_F(QueryListExtensionsDbTest, BatchPreparationNarrowsOrStopsTheWalk) {
    addDoc(u"A"_s, 1, "1", "1", "1");
    addDoc(u"B"_s, 2, "1", "1", "1");
    addDoc(u"C"_s, 3, "1", "1", "1");
    bool proceed = false;
    int prepared = 0;
    auto form = openList(definition([&](std::vector<ListRow>& rows) {
        ++prepared;
        std::erase_if(rows, [](const ListRow& r) { return r.code == u"B"_s; });
        return proceed;
    }));
    form->SelectAllClick();
    {
        ScriptedUi ui; // stopped: no box, no log row, the ticks stay
        form->batchAction(2)->trigger();
    }
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_TRUE(form->GoodsInfo->hasTickedRows());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '批量标记'"_s).toInt(), 0);

    proceed = true;
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        form->batchAction(2)->trigger();
    }
    EXPECT_EQ(marked(), (QStringList{u"A"_s, u"C"_s}));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '批量标记'"_s).toInt(), 1);
}

} // namespace
