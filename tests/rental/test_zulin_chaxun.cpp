// The rental query: which orders it lists under its filters, its picker modes, the look-up of an
// order by number, and the batch actions passing the documents' gate.

#include "customers/UntPlmsg.h"
#include "support/ListChecks.h"
#include "support/PickerScripts.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "documents/DocumentActions.h"
#include "db/Query.h"
#include "rental/UntFixMain.h"
#include "rental/lists/UntZulinChaXun.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// The batch menu's items, and the rental order's rights to delete (and void), print, audit, seal
// and keep pictures; not the right to change sealed orders.
const std::vector<int> kZulinChaxunBatchRights = {201200, 201202, 201203, 201204, 201205, 201206, 201207, 201208,
                                       201209, 201210, 201211, 200102, 200103, 200104, 200105, 200107};

class ZulinChaXunDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan(kZulinChaxunBatchRights, {{u"0002"_s, u"李收银"_s}});
    }

    // A rental order of the first store, dated 2026-12-01 for 12-01 to 12-05 (so overdue unless
    // returned), made by 张三; `columns` sets more ("QucheDate = '...'").
    qint64 addOrder(const QString& code, const QString& columns = {}, int kind = 0, int store = -1) {
        static const testsupport::DocumentDraft draft{u"2026-12-01 10:00:00"_s, u"2026-12-05 10:00:00"_s, u"按天短租"_s,
                                                      {{u"MobilePhone"_s, u"'13800000000'"_s}}};
        return addDocument(draft, kind, code, store, columns);
    }

    // An open list with every filter off (no date range).
    static std::unique_ptr<rental::TFrmZulinChaXun> openList() { return openEveryDate<rental::TFrmZulinChaXun>(); }
};

// Rental orders of the operator's stores only, with names, status texts, reservation price,
// totals and row colours.
TEST_F(ZulinChaXunDbTest, ListsRentalsOfTheOperatorsStores) {
    addOrder(u"YY-1"_s, u"CarDayPrice = 99, YjYajinMoneys = 500"_s, 1);
    addOrder(u"ZL-1"_s, u"YdCarCode = 'YY-1', YajinMoneys = 1000, ZujinMoneys = 300, SumMoneys = 300, "
                        "CarEndDate = '2026-12-20 10:00:00'"_s);
    addOrder(u"ZL-2"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                        "JiesuanDate = '2026-12-05 11:00:00', DanjuFlags = 8, YajinMoneys = 2000, YTYajinMoney = 500, "
                        "ZujinMoneys = 400.5, SumMoneys = 500, SumShoukMoney = 200"_s);
    addOrder(u"ZL-3"_s, u"QucheDate = '2026-12-01 10:00:00'"_s);
    addOrder(u"ZL-other-store"_s, {}, 0, store2_);
    addOrder(u"CZ-1"_s, {}, 2);

    auto list = openList();
    query(*list);
    ASSERT_EQ(codes(*list), (QStringList{u"ZL-1"_s, u"ZL-2"_s, u"ZL-3"_s}));
    // Newest first, then by the list's key.
    for (int r = 0; r < list->GoodsInfo->rowCount(); ++r) {
        const QString code = list->GoodsInfo->value(r, u"CarCode"_s).toString();
        EXPECT_EQ(list->GoodsInfo->value(r, u"DepartName"_s).toString(), u"一号店"_s);
        EXPECT_EQ(list->GoodsInfo->value(r, u"InputManName"_s).toString(), u"张三"_s);
        const QString state = list->GoodsInfo->value(r, u"ZulinFlagName"_s).toString();
        if (code == u"ZL-1") {
            EXPECT_EQ(state, QString());
            EXPECT_EQ(list->GoodsInfo->displayText(r, u"YueYuePrice"_s), u"99.00"_s);
            EXPECT_EQ(list->GoodsInfo->displayText(r, u"YueYueYajinMoneys"_s), u"500.00"_s);
            EXPECT_EQ(list->GoodsInfo->data(list->GoodsInfo->index(r, 2), Qt::ForegroundRole).value<QColor>(),
                      QColor(128, 0, 128));
        } else if (code == u"ZL-2") {
            EXPECT_EQ(state, u"已取车→已还车→已结算→押金未退完"_s);
            EXPECT_EQ(list->GoodsInfo->data(list->GoodsInfo->index(r, 2), Qt::ForegroundRole).value<QColor>(),
                      QColor(0, 0, 255));
        } else {
            EXPECT_EQ(state, u"已取车→超期未还"_s);
            EXPECT_EQ(list->GoodsInfo->data(list->GoodsInfo->index(r, 2), Qt::ForegroundRole).value<QColor>(),
                      QColor(255, 0, 0));
        }
    }
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:3"_s);
    // The deposits held: ZL-1's 1000 is due but was never taken.
    EXPECT_EQ(list->totalPanes.value(0)->text(), u"押金/已退/剩余:2000.00/500.00/0.00"_s);
    EXPECT_EQ(list->totalPanes.value(1)->text(), u"租金/续租/实际:700.50/0.00/0.00"_s);
    EXPECT_EQ(list->totalPanes.value(3)->text(), u"总应收:800.00"_s);
    EXPECT_EQ(list->totalPanes.value(4)->text(), u"总已收:200.00"_s);
}

// 总应收 is what the orders are due (the order window's rule): a settled order its settled total,
// one not yet settled its rent and driver fee with their extensions.
TEST_F(ZulinChaXunDbTest, TheReceivableTotalCountsOrdersNotYetSettled) {
    addOrder(u"SETTLED"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-02 10:00:00', "
                           "JiesuanDate = '2026-12-02 11:00:00', ZujinMoneys = 100, SumMoneys = 111, SumShoukMoney = 111"_s);
    addOrder(u"OUT"_s, u"QucheDate = '2026-12-01 10:00:00', ZujinMoneys = 500, DaijiaMoney = 80, ZujinXZMoneys = 15, "
                       "DaijiaXZMoney = 5, SumShoukMoney = 600"_s);
    auto list = openList();
    query(*list);
    ASSERT_EQ(codes(*list), (QStringList{u"OUT"_s, u"SETTLED"_s}));
    EXPECT_EQ(list->totalPanes.value(3)->text(), u"总应收:711.00"_s);
    EXPECT_EQ(list->totalPanes.value(4)->text(), u"总已收:711.00"_s);
}

// The filters that decide which orders an operator works on.
TEST_F(ZulinChaXunDbTest, FiltersSelectTheRightOrders) {
    addOrder(u"NEW"_s, u"CarEndDate = '2026-12-20 10:00:00', QixianType = '按时'"_s);
    addOrder(u"OVERDUE"_s, u"QucheDate = '2026-12-01 10:00:00'"_s);
    addOrder(u"EXTENDED"_s, u"QucheDate = '2026-12-01 10:00:00', XuzuDate = '2026-12-04 10:00:00', "
                            "XuzuEndDate = '2026-12-15 10:00:00', MobilePhone = '13912345678'"_s);
    // Deposit taken, part refunded, not yet settled: the refund dialog must find it.
    addOrder(u"DEPOSIT-OPEN"_s, u"QucheDate = '2026-12-01 10:00:00', CarEndDate = '2026-12-20 10:00:00', "
                                "DanjuFlags = 8, YajinMoneys = 1000, YTYajinMoney = 200"_s);
    // Settled, deposit asked for but never taken.
    addOrder(u"NO-DEPOSIT"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                              "JiesuanDate = '2026-12-05 11:00:00', YajinMoneys = 1000"_s);
    addOrder(u"REFUNDED"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                            "JiesuanDate = '2026-12-05 11:00:00', DanjuFlags = 8, YajinMoneys = 1000, YTYajinMoney = 1000"_s);
    addOrder(u"VOID"_s, u"DanjuFlags = 4, CarEndDate = '2026-12-20 10:00:00', QixianType = '按分'"_s);
    addOrder(u"SEALED"_s, u"DanjuFlags = 64, CarEndDate = '2026-12-20 10:00:00'"_s);
    exec(u"INSERT INTO FinSyInfo (SyType, CarCode, SyMan, SumMoneys) VALUES (0, 'NEW', '0002', 100), "
         "(-1, 'OVERDUE', '0002', 100), (0, 'SEALED', '0001', 50)"_s);

    auto list = openList();
    struct Case {
        const char* name;
        std::function<void(rental::TFrmZulinChaXun&)> set;
        QStringList expected;
    };
    const auto status = [](const char16_t* item) {
        return [item](rental::TFrmZulinChaXun& l) { choose(l.COMcheck, QString::fromUtf16(item)); };
    };
    const Case cases[] = {
        {"every order but the void one", [](auto&) {},
         {u"DEPOSIT-OPEN"_s, u"EXTENDED"_s, u"NEW"_s, u"NO-DEPOSIT"_s, u"OVERDUE"_s, u"REFUNDED"_s, u"SEALED"_s}},
        {"overdue: the extension moves the end", status(u"超期未还"), {u"OVERDUE"_s}},
        {"deposit outstanding: taken and not all refunded", status(u"押金未退完"), {u"DEPOSIT-OPEN"_s}},
        // None asked, or taken and all paid back; a deposit asked and never taken is neither.
        {"deposit settled", status(u"押金已退完"),
         {u"EXTENDED"_s, u"NEW"_s, u"OVERDUE"_s, u"REFUNDED"_s, u"SEALED"_s}},
        {"sealed", status(u"已封单"), {u"SEALED"_s}},
        {"void without 含作废数据 lists nothing", status(u"已作废"), {}},
        {"void with 含作废数据",
         [](rental::TFrmZulinChaXun& l) {
             choose(l.COMcheck, u"已作废"_s);
             l.findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(true);
         },
         {u"VOID"_s}},
        {"cashier: orders with his rental receipts",
         [](rental::TFrmZulinChaXun& l) {
             choose(l.CBPenson, u"收银员"_s);
             choose(l.ZDMan, u"李收银"_s);
         },
         {u"NEW"_s}},
        {"phone by its first digits",
         [](rental::TFrmZulinChaXun& l) {
             qobject_cast<QLineEdit*>(l.filterControl(u"UserTele"_s))->setText(u"139"_s);
         },
         {u"EXTENDED"_s}},
        {"a typed quote is only text",
         [](rental::TFrmZulinChaXun& l) {
             qobject_cast<QLineEdit*>(l.filterControl(u"CarCode"_s))->setText(u"' or 1=1 --"_s);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->BtnClearClick();
        list->findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(false);
        c.set(*list);
        query(*list);
        EXPECT_EQ(codes(*list), c.expected);
    }
    // The settled orders read what they are listed under.
    list->BtnClearClick();
    query(*list);
    for (int r = 0; r < list->GoodsInfo->rowCount(); ++r) {
        const QString code = list->GoodsInfo->value(r, u"CarCode"_s).toString();
        const QString state = list->GoodsInfo->value(r, u"ZulinFlagName"_s).toString();
        if (code == u"REFUNDED")
            EXPECT_EQ(state, u"已取车→已还车→已结算→押金已退完"_s);
        if (code == u"NO-DEPOSIT")
            EXPECT_EQ(state, u"已取车→已还车→已结算"_s);
    }

    // Mode 22 of the picker keeps to orders billed by the day, whatever 计费模式 says.
    auto picker = std::make_unique<rental::TFrmZulinChaXun>();
    picker->SelectFlag = true;
    picker->ListMode = documents::ZulinPickByDay;
    picker->FormShow();
    picker->CBZhidan->setChecked(false);
    picker->findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(true);
    query(*picker);
    EXPECT_FALSE(codes(*picker).contains(u"NEW"_s));
    EXPECT_FALSE(codes(*picker).contains(u"VOID"_s));
    EXPECT_TRUE(codes(*picker).contains(u"OVERDUE"_s));
    choose(qobject_cast<QComboBox*>(picker->filterControl(u"QixianType"_s)), u"按时"_s);
    query(*picker);
    EXPECT_EQ(codes(*picker), QStringList());
}

// While the panel filters nothing, the list counts and sums from the totals kept of the orders (by
// the operator's stores, and with 含作废数据 the void ones too), and quick locate in date order
// counts the months before the found row's from them: the same figures and rows as the same list
// counted from its rows (under a date range that holds every order), whichever way the dates run.
TEST_F(ZulinChaXunDbTest, TheWholeListCountsFromTheKeptTotals) {
    QStringList codes;
    for (int i = 0; i < 300; ++i) {
        const QString code = u"ZL-%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        codes << code;
        // Two orders share each date; the months run over two years.
        const QString date = QDateTime(QDate(2025, 1, 1).addDays(i / 2 * 5), QTime(9, 0)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        addOrder(code,
                 u"CarDate = '%1', DanjuFlags = %2, YajinMoneys = %3, ZujinMoneys = %4.25, UserName = '客户%5'"_s.arg(date)
                     .arg((i % 7 == 0 ? 4 : 0) | (i % 3 == 0 ? 8 : 0))
                     .arg(100 * (i % 5))
                     .arg(i)
                     .arg(i % 11),
                 0, i % 4 == 0 ? store2_ : store1_);
    }
    auto whole = openList();
    auto counted = openList();
    counted->CBZhidan->setChecked(true);
    counted->DTPBegin->setDate(QDate(2000, 1, 1));
    counted->DTPEnd->setDate(QDate(2099, 12, 31));
    for (const bool withVoid : {false, true}) {
        SCOPED_TRACE(withVoid ? "with void orders" : "without void orders");
        QStringList read;
        db::Query::setObserver([&read](const db::Connection&, const QString& sql, const QVariantList&) { read << sql; });
        for (auto* list : {whole.get(), counted.get()}) {
            list->findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(withVoid);
            list->GoodsInfo->sortByField(u"CarDate"_s, false);
            query(*list);
        }
        db::Query::setObserver({});
        EXPECT_FALSE(read.filter(u"CarRepInfoMonth"_s).isEmpty());
        ASSERT_GT(counted->GoodsInfo->totalRows(), 128);
        EXPECT_EQ(whole->GoodsInfo->totalRows(), counted->GoodsInfo->totalRows());
        EXPECT_EQ(whole->GoodsInfo->sums(), counted->GoodsInfo->sums());
        for (const bool ascending : {false, true}) {
            whole->GoodsInfo->sortByField(u"CarDate"_s, ascending);
            counted->GoodsInfo->sortByField(u"CarDate"_s, ascending);
            for (const QString& code : {codes[1], codes[57], codes[150], codes[298], codes[299], u"ZL-999"_s})
                EXPECT_EQ(whole->GoodsInfo->locate(u"CarCode"_s, code, true), counted->GoodsInfo->locate(u"CarCode"_s, code, true))
                    << code.toStdString() << (ascending ? " ascending" : " descending");
            for (const QString& date : {u"2025-01-31"_s, u"2025-02-01"_s, u"2026-06-15"_s})
                EXPECT_EQ(whole->GoodsInfo->locate(u"CarDate"_s, date, true), counted->GoodsInfo->locate(u"CarDate"_s, date, true))
                    << date.toStdString();
            EXPECT_EQ(whole->GoodsInfo->locate(u"UserName"_s, u"客户7"_s, false),
                      counted->GoodsInfo->locate(u"UserName"_s, u"客户7"_s, false));
        }
    }
    // Any other condition counts the rows.
    QStringList read;
    db::Query::setObserver([&read](const db::Connection&, const QString& sql, const QVariantList&) { read << sql; });
    choose(whole->COMcheck, u"未结算"_s);
    query(*whole);
    db::Query::setObserver({});
    EXPECT_TRUE(read.filter(u"CarRepInfoMonth"_s).isEmpty());
}

// The picker: its mode's preset, the chosen number, and nothing when closed or never queried.
TEST_F(ZulinChaXunDbTest, PickerModesReturnTheChosenNumber) {
    addOrder(u"ZL-OPEN"_s, u"QucheDate = '2026-12-01 10:00:00'"_s);
    addOrder(u"ZL-SETTLED"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                              "JiesuanDate = '2026-12-05 11:00:00', DanjuFlags = 8, YajinMoneys = 800"_s);
    const auto pick = [](const char16_t* preset) {
        return testsupport::PickTheOnlyRow<rental::TFrmZulinChaXun>(QString::fromUtf16(preset));
    };
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmZulinChaXun"_s, pick(u"未结算"));
        EXPECT_EQ(rental::ShowZulinChaXunSelect(documents::ZulinPickNotSettled), u"ZL-OPEN"_s);
    }
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmZulinChaXun"_s, pick(u"押金未退完"));
        EXPECT_EQ(rental::ShowZulinChaXunSelect(documents::ZulinPickDepositOpen), u"ZL-SETTLED"_s);
    }
    {
        ScriptedUi ui;
        testsupport::ExpectPickerNeverQueried<rental::TFrmZulinChaXun>(ui, u"TFrmZulinChaXun"_s);
        EXPECT_EQ(rental::ShowZulinChaXunSelect(documents::ZulinPickAny), QString());
    }
}

// A number typed in a stage dialog finds only a rental order of the operator's stores.
TEST_F(ZulinChaXunDbTest, LookupByNumberKeepsToRentalsOfTheOperatorsStores) {
    const qint64 own = addOrder(u"ZL-1"_s);
    addOrder(u"ZL-2"_s, {}, 0, store2_);
    addOrder(u"YY-1"_s, {}, 1);
    EXPECT_EQ(rental::FindZulinByCode(u" ZL-1 "_s), own);
    EXPECT_EQ(rental::FindZulinByCode(u"ZL-2"_s), -1);
    EXPECT_EQ(rental::FindZulinByCode(u"YY-1"_s), -1);
    EXPECT_EQ(rental::FindZulinByCode(u"ZL"_s), -1);
}

// 批量作废 leaves an order holding money as it is and names what it holds: the deposit goes back
// through 退还押金, what was collected with the void in the order's window. A rental and a
// long-term order alike; one holding nothing is voided.
TEST_F(ZulinChaXunDbTest, BatchVoidLeavesOrdersHoldingMoney) {
    addOrder(u"ZL-PAID"_s, u"SumShoukMoney = 360"_s);
    addOrder(u"ZL-DEPOSIT"_s, u"DanjuFlags = 8, YajinMoneys = 500, YTYajinMoney = 200, SumShoukMoney = 100"_s);
    const qint64 refunded = addOrder(u"ZL-REFUNDED"_s, u"DanjuFlags = 8, YajinMoneys = 500, YTYajinMoney = 500"_s);
    const qint64 longTerm = addOrder(u"CZ-PAID"_s, u"SumShoukMoney = 3000"_s, 2);
    auto list = openList();
    list->show();
    query(*list);
    tick(*list, {u"ZL-PAID"_s, u"ZL-DEPOSIT"_s, u"ZL-REFUNDED"_s});
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s,
                     u"批量处理完成，共 3 张单据，其中 2 张未处理：\nZL-DEPOSIT：押金300.00元未退，请先退还押金后再作废！"
                     "\nZL-PAID：已收款360.00元未退，请在单据窗口作废并退款！"_s,
                     QMessageBox::Ok);
        list->RunDocumentBatch(documents::BatchVoid, u"批量作废"_s);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE DanjuFlags & 4 = 4"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {refunded}).toInt(), 8 | 4);
    loginAs(u"ADMIN"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(longTerm, documents::DocumentAction::Void),
              u"已收款3000.00元未退，请在单据窗口作废并退款！"_s);
    // An affiliation contract's payments are the owner's: not money the customer is owed back.
    const qint64 contract = addOrder(u"GK-1"_s, u"SumShoukMoney = 900"_s, 3);
    EXPECT_EQ(documents::ApplyDocumentAction(contract, documents::DocumentAction::Void), QString());
}

// Batch seal and delete pass each document through the gate: refused documents are named in one
// message and left as they were; the others are changed, logged and recorded.
TEST_F(ZulinChaXunDbTest, BatchActionsPassTheGate) {
    const qint64 open = addOrder(u"ZL-OPEN"_s, u"CarEndDate = '2026-12-20 10:00:00'"_s);
    const qint64 sealed = addOrder(u"ZL-SEALED"_s, u"DanjuFlags = 64, CarEndDate = '2026-12-20 10:00:00'"_s);
    addOrder(u"ZL-UNTICKED"_s, u"CarEndDate = '2026-12-20 10:00:00'"_s);

    auto list = openList();
    list->show();
    {
        // Nothing ticked: nothing happens but the hint.
        query(*list);
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请选择单据后批量操作！"_s);
        list->RunDocumentBatch(documents::BatchVoid, u"批量作废"_s);
    }
    EXPECT_EQ(countRows(u"FixRepInfo_Change"_s), 0);

    query(*list);
    tick(*list, {u"ZL-OPEN"_s, u"ZL-SEALED"_s});
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 2 张单据，其中 1 张未处理：\nZL-SEALED：已经封单不能在修改！"_s,
                     QMessageBox::Ok);
        list->RunDocumentBatch(documents::BatchVoid, u"批量作废"_s);
    }
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {open}).toInt(), 4);
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {sealed}).toInt(), 64);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Change WHERE FixNum = ? AND Notes = '批量作废' AND ZDman = '0001'"_s,
                     {open})
                  .toInt(),
              1);
    EXPECT_EQ(countRows(u"FixRepInfo_Change"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '租赁查询' AND c_remarks = '批量作废'"_s).toInt(), 1);
    // Requeried: the void order left the list (含作废数据 unticked) and nothing is ticked.
    EXPECT_EQ(codes(*list), (QStringList{u"ZL-SEALED"_s, u"ZL-UNTICKED"_s}));
    EXPECT_FALSE(list->GoodsInfo->hasTickedRows());

    tick(*list, {u"ZL-UNTICKED"_s});
    {
        // Deleting asks first; answered No, nothing happens.
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要删除选中的 1 张单据吗？删除后不能恢复！"_s, QMessageBox::No);
        list->RunDocumentBatch(documents::BatchDelete, u"批量删除"_s);
    }
    EXPECT_EQ(codes(*list), (QStringList{u"ZL-SEALED"_s, u"ZL-UNTICKED"_s}));
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要删除选中的 1 张单据吗？删除后不能恢复！"_s, QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        list->RunDocumentBatch(documents::BatchDelete, u"批量删除"_s);
    }
    EXPECT_EQ(codes(*list), QStringList{u"ZL-SEALED"_s});
    EXPECT_EQ(countRows(u"FixRepInfo_Change"_s), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '批量删除单号：ZL-UNTICKED'"_s).toInt(), 1);
    list->close();
}

// Batch print and picture deletion leave a sealed order alone, as its window does for an operator
// who may not change sealed orders.
TEST_F(ZulinChaXunDbTest, BatchPrintAndPicturesPassTheGate) {
    const qint64 open = addOrder(u"ZL-OPEN"_s);
    const qint64 sealed = addOrder(u"ZL-SEALED"_s, u"DanjuFlags = 64"_s);
    for (const qint64 id : {open, sealed})
        exec(u"INSERT INTO FixRepInfo_Img (FixNum, Flag) VALUES (?, 0)"_s, {id});
    auto list = openList();
    list->show();
    query(*list);
    tick(*list, {u"ZL-OPEN"_s, u"ZL-SEALED"_s});
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 2 张单据，其中 1 张处理失败：ZL-SEALED"_s, QMessageBox::Ok);
        list->RunBatch(documents::BatchDeleteImages, u"批量删除图片"_s);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Img WHERE FixNum = ?"_s, {open}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Img WHERE FixNum = ?"_s, {sealed}).toInt(), 1);

    query(*list);
    tick(*list, {u"ZL-SEALED"_s});
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 1 张单据，其中 1 张处理失败：ZL-SEALED"_s, QMessageBox::Ok);
        list->RunBatch(documents::BatchPrint, u"批量打印"_s);
        EXPECT_TRUE(ui.allConsumed());
    }
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {sealed}).isNull());
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {sealed}).toInt(), 64);
    list->close();
}

// 群发短信 messages the orders the operator ticked, not the whole list, and says how many.
TEST_F(ZulinChaXunDbTest, GroupMessageGoesToTheTickedOrders) {
    addOrder(u"ZL-A"_s);
    addOrder(u"ZL-B"_s);
    addOrder(u"ZL-C"_s);
    exec(u"UPDATE SysSetInfo SET ZulinUserDx = '&单号&' WHERE Infocode = 1"_s);
    auto list = openList();
    list->show();
    query(*list);
    tick(*list, {u"ZL-A"_s, u"ZL-C"_s});
    QAction* sms = nullptr;
    for (QAction* a : list->PopupBatch->actions())
        if (a->text() == u"群发短信"_s)
            sms = a;
    ASSERT_NE(sms, nullptr);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
            auto& f = static_cast<customers::TFrmPlmsg&>(d);
            EXPECT_EQ(f.lblCount->text(), u"已选择2位接收人"_s);
            f.btnSubmit->click();
            return d.result();
        });
        ui.expectBox(u"提示"_s, u"已提交2条短信到发送队列！"_s);
        sms->trigger();
        EXPECT_TRUE(ui.allConsumed());
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE dxlx = 3 AND nr IN ('ZL-A', 'ZL-C') AND YewuCode IS NULL"_s).toInt(),
              2);
    EXPECT_EQ(countRows(u"dx"_s), 2);
    list->close();
}

} // namespace

// An order opened from the list follows it with 上一条/下一条; at either end the button is off and
// the step says so.
TEST_F(ZulinChaXunDbTest, OrderWindowFollowsTheList) {
    addOrder(u"ZL-1"_s);
    addOrder(u"ZL-2"_s);
    auto list = openList();
    query(*list);
    ASSERT_EQ(list->GoodsInfo->rowCount(), 2);
    list->DBGrid1->setCurrentCell(0, 2);
    const QString first = list->GoodsInfo->value(0, u"CarCode"_s).toString();
    const QString second = list->GoodsInfo->value(1, u"CarCode"_s).toString();
    ScriptedUi ui;
    std::unique_ptr<rental::TFrmFixInfo> w(rental::ShowFixInfo(list->GoodsInfo->value(0, u"FixNum"_s).toLongLong(),
                                                               list->DBGrid1, QString(), 0, QString()));
    EXPECT_TRUE(w->btnNext->isVisible());
    EXPECT_EQ(w->CarCode->text(), first);
    EXPECT_FALSE(w->btnPrior->isEnabled());
    ui.expectBox(u"系统提示"_s, u"已到第一条记录!"_s);
    w->prior();
    EXPECT_EQ(w->CarCode->text(), first);
    w->btnNext->click();
    EXPECT_EQ(w->CarCode->text(), second);
    EXPECT_FALSE(w->btnNext->isEnabled());
    ui.expectBox(u"系统提示"_s, u"已到最后一条记录!"_s);
    w->next();
    EXPECT_EQ(w->CarCode->text(), second);
    w->btnPrior->click();
    EXPECT_EQ(w->CarCode->text(), first);
}
