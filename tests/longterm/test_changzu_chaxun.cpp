// The long-term query: which orders it lists under its filters, its state texts and totals, the
// batch actions through the documents' gate, its picker modes and the look-up by number.

#include "support/ListChecks.h"
#include "support/PickerScripts.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/LongTerm.h"
#include "longterm/UntChangZuChaXun.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// The list and its batch items, and the long-term order's rights to delete (and void), audit and
// seal; not the right to change sealed orders.
const std::vector<int> kRights = {800200, 800202, 800203, 800204, 800205, 800206, 800207, 800208,
                                  800209, 800210, 800211, 800102, 800104, 800105};

// Fixture for the long-term query list. Each test seeds orders with addOrder, opens the form with
// openList, and reads rows by order code through the shared list helpers.
class ChangZuChaXunDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        // The base setup runs first. The extra staff pair makes code 0002 show as 赵验车, which the
        // inspector filter case in FiltersSelectTheRightOrders relies on.
        openAsZhangsan(kRights, {{u"0002"_s, u"赵验车"_s}});
    }

    // A long-term order of the first store, dated 2026-12-01, for the year from 12-01 (so running),
    // made by 张三; `columns` sets more.
    qint64 addOrder(const QString& code, const QString& columns = {}, int kind = documents::server::KindLongTerm, int store = -1) {
        // Static, so every order shares one draft. Only `columns`, the kind and the store differ
        // between orders.
        static const testsupport::DocumentDraft draft{u"2026-12-01 10:00:00"_s, u"2027-12-01 10:00:00"_s, u"包年"_s};
        return addDocument(draft, kind, code, store, columns);
    }

    // The caller owns the form, so it is destroyed when the test ends.
    static std::unique_ptr<longterm::TFrmChangZuChaXun> openList() {
        return openEveryDate<longterm::TFrmChangZuChaXun>();
    }

    // The batch menu's item of this caption, as the operator picks it.
    static void runBatchItem(core::QueryListForm& list, const QString& caption) {
        // Matches the first action whose caption is exactly `caption`. Only the first match is
        // triggered.
        for (QAction* a : list.PopupBatch->actions())
            if (a->text() == caption) {
                // The action would still run if hidden, so its visibility is checked separately:
                // an item the operator could not see fails here.
                EXPECT_TRUE(a->isVisible());
                a->trigger();
                return;
            }
        // A missing caption fails the test instead of silently doing nothing.
        ADD_FAILURE() << "no batch item " << caption.toStdString();
    }

    static QColor colourOf(const core::QueryListForm& list, const QString& code) {
        // The state colour is read from the foreground role of column 2 of the order's row.
        return list.GoodsInfo->data(list.GoodsInfo->index(rowOf(list, code), 2), Qt::ForegroundRole).value<QColor>();
    }
};

// Long-term orders of the operator's stores only, with their state texts, colours and totals.
TEST_F(ChangZuChaXunDbTest, ListsLongTermOrdersOfTheOperatorsStores) {
    // An audit date and auditor give 已审核 and purple. Its amounts feed the rent and receivable
    // totals, but its 3000 deposit was never taken.
    addOrder(u"CZ-AUDITED"_s, u"CheckDate = '2026-12-02 10:00:00', CheckMan = '0001', YajinMoneys = 3000, "
                              "ZujinMoneys = 1200.5, SumMoneys = 1200.5, SumShoukMoney = 1000"_s);
    // Flag 64 is the seal. The car was picked up and its end of 12-05 has passed with no return,
    // which gives 超期未还 and red.
    addOrder(u"CZ-PRINTED-SEALED"_s, u"PrintDate = '2026-12-02 10:00:00', DanjuFlags = 64, "
                                     "QucheDate = '2026-12-01 10:00:00', CarEndDate = '2026-12-05 10:00:00'"_s);
    // Flag 8 marks the deposit as taken. 2000 was taken and 500 refunded, leaving 1500, so the
    // state chain ends in 押金未退完 and the colour is blue.
    addOrder(u"CZ-SETTLED"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                              "JiesuanDate = '2026-12-05 11:00:00', DanjuFlags = 8, YajinMoneys = 2000, "
                              "YTYajinMoney = 500, SyYajinMoney = 1500"_s);
    // The rental order and the second store's order must both stay out of the list.
    addOrder(u"ZL-RENTAL"_s, {}, documents::server::KindRental);
    addOrder(u"CZ-OTHER-STORE"_s, {}, documents::server::KindLongTerm, store2_);

    auto list = openList();
    EXPECT_EQ(list->GoodsInfo->columns().size(), 104);
    query(*list);
    // Codes come back sorted, so the three rows appear in code order.
    ASSERT_EQ(codes(*list), (QStringList{u"CZ-AUDITED"_s, u"CZ-PRINTED-SEALED"_s, u"CZ-SETTLED"_s}));
    const auto value = [&](const QString& code, const QString& field) {
        return list->GoodsInfo->value(rowOf(*list, code), field).toString();
    };
    EXPECT_EQ(value(u"CZ-AUDITED"_s, u"DanjuFlagName"_s), u"已审核"_s);
    EXPECT_EQ(value(u"CZ-AUDITED"_s, u"ZulinFlagName"_s), QString());
    EXPECT_EQ(value(u"CZ-AUDITED"_s, u"InputManName"_s), u"张三"_s);
    EXPECT_EQ(value(u"CZ-AUDITED"_s, u"DepartName"_s), u"一号店"_s);
    EXPECT_EQ(value(u"CZ-PRINTED-SEALED"_s, u"DanjuFlagName"_s), u"已打印已封单"_s);
    EXPECT_EQ(value(u"CZ-PRINTED-SEALED"_s, u"ZulinFlagName"_s), u"已取车→超期未还"_s);
    EXPECT_EQ(value(u"CZ-SETTLED"_s, u"ZulinFlagName"_s), u"已取车→已还车→已结算→押金未退完"_s);
    EXPECT_EQ(colourOf(*list, u"CZ-AUDITED"_s), QColor(128, 0, 128));
    EXPECT_EQ(colourOf(*list, u"CZ-PRINTED-SEALED"_s), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(*list, u"CZ-SETTLED"_s), QColor(0, 0, 255));
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:3"_s);
    // The deposits held, not those only due.
    EXPECT_EQ(list->totalPanes.value(0)->text(), u"押金/已退/剩余:2000.00/500.00/1500.00"_s);
    // Rent 1200.50 comes from CZ-AUDITED alone. No order has renewal or actual rent, so both show
    // 0.00.
    EXPECT_EQ(list->totalPanes.value(1)->text(), u"租金/续租/实际:1200.50/0.00/0.00"_s);
    // 总应收 sums SumMoneys, which only CZ-AUDITED sets.
    EXPECT_EQ(list->totalPanes.value(3)->text(), u"总应收:1200.50"_s);
    // 总已收 sums SumShoukMoney: CZ-AUDITED's 1000.
    EXPECT_EQ(list->totalPanes.value(4)->text(), u"总已收:1000.00"_s);
}

// The filters that decide which orders an operator works on.
TEST_F(ChangZuChaXunDbTest, FiltersSelectTheRightOrders) {
    // This order serves three cases: term mode 包月, next collection 2027-01-01, and inspector 0002.
    addOrder(u"MONTHLY"_s, u"QixianType = '包月', NextSKDate = '2027-01-01 00:00:00', YajinMoneys = 1000, "
                           "YancheMan = '0002'"_s);
    // Unsettled, no deposit asked for: "押金已退完" tests only the amounts.
    addOrder(u"NO-DEPOSIT"_s, u"QucheDate = '2026-12-01 10:00:00'"_s);
    // 1000 taken, 200 refunded, and a refund planned for "today" (12-10). It is both
    // deposit-outstanding and found by the planned-refund date.
    addOrder(u"DEPOSIT-OPEN"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                                "JiesuanDate = '2026-12-05 11:00:00', DanjuFlags = 8, YajinMoneys = 1000, "
                                "YTYajinMoney = 200, YYTuiyajinDate = '2026-12-10 09:00:00'"_s);
    // Its taken and refunded deposits agree, so it counts as refunded.
    addOrder(u"REFUNDED"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                            "JiesuanDate = '2026-12-05 11:00:00', DanjuFlags = 8, YajinMoneys = 1000, YTYajinMoney = 1000"_s);
    // Flag 4 voids it, so it is hidden unless 含作废数据 is ticked.
    addOrder(u"VOID"_s, u"DanjuFlags = 4, YajinMoneys = 500"_s);
    // Made today: the first and the last minute of the day, and the next day's first.
    addOrder(u"TODAY-EARLY"_s, u"CarDate = '2026-12-10 00:00:00', YajinMoneys = 100"_s);
    // 23:59 must still count as 12-10; TOMORROW at 00:00 must not.
    addOrder(u"TODAY-LATE"_s, u"CarDate = '2026-12-10 23:59:00', YajinMoneys = 100"_s);
    addOrder(u"TOMORROW"_s, u"CarDate = '2026-12-11 00:00:00', YajinMoneys = 100"_s);

    auto list = openList();
    // One row per filter setting: a trace name, the setter run on a cleared form, and the expected
    // codes in list order.
    struct Case {
        const char* name;
        std::function<void(longterm::TFrmChangZuChaXun&)> set;
        QStringList expected;
    };
    // Sets only the state combo.
    const auto status = [](const char16_t* item) {
        return [item](longterm::TFrmChangZuChaXun& l) { choose(l.COMcheck, QString::fromUtf16(item)); };
    };
    // Ticks the date box, picks which date column to filter, and sets an inclusive day range.
    const auto dates = [](const char16_t* kind, QDate from, QDate to) {
        return [kind, from, to](longterm::TFrmChangZuChaXun& l) {
            l.CBZhidan->setChecked(true);
            choose(l.CBDate, QString::fromUtf16(kind));
            l.DTPBegin->setDate(from);
            l.DTPEnd->setDate(to);
        };
    };
    // The same day as the TODAY orders and DEPOSIT-OPEN's planned refund.
    const QDate today(2026, 12, 10);
    const Case cases[] = {
        {"every order but the void one", [](auto&) {},
         {u"DEPOSIT-OPEN"_s, u"MONTHLY"_s, u"NO-DEPOSIT"_s, u"REFUNDED"_s, u"TODAY-EARLY"_s, u"TODAY-LATE"_s,
          u"TOMORROW"_s}},
        {"deposit refunded: every order whose amounts agree, settled or not", status(u"押金已退完"),
         {u"NO-DEPOSIT"_s, u"REFUNDED"_s}},
        {"deposit outstanding", status(u"押金未退完"), {u"DEPOSIT-OPEN"_s}},
        {"not settled", status(u"未结算"),
         {u"MONTHLY"_s, u"NO-DEPOSIT"_s, u"TODAY-EARLY"_s, u"TODAY-LATE"_s, u"TOMORROW"_s}},
        {"void without 含作废数据 lists nothing", status(u"已作废"), {}},
        {"void with 含作废数据",
         [](longterm::TFrmChangZuChaXun& l) {
             choose(l.COMcheck, u"已作废"_s);
             l.findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(true);
         },
         {u"VOID"_s}},
        {"made today: the whole day, not the next", dates(u"租赁日期", today, today),
         {u"TODAY-EARLY"_s, u"TODAY-LATE"_s}},
        {"next collection date", dates(u"下次收款日期", QDate(2027, 1, 1), QDate(2027, 1, 1)), {u"MONTHLY"_s}},
        {"planned deposit refund", dates(u"预退押金日期", today, today), {u"DEPOSIT-OPEN"_s}},
        {"term by the month",
         [](longterm::TFrmChangZuChaXun& l) {
             choose(qobject_cast<QComboBox*>(l.filterControl(u"QixianType"_s)), u"包月"_s);
         },
         {u"MONTHLY"_s}},
        {"inspector",
         [](longterm::TFrmChangZuChaXun& l) {
             choose(l.CBPenson, u"验车员"_s);
             choose(l.ZDMan, u"赵验车"_s);
         },
         {u"MONTHLY"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from cleared filters. Both boxes are also unticked explicitly, so one
        // case's date or void setting cannot carry into the next.
        list->BtnClearClick();
        list->CBZhidan->setChecked(false);
        list->findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(false);
        c.set(*list);
        query(*list);
        EXPECT_EQ(codes(*list), c.expected);
    }
    // 期限模式 offers the long-term modes only.
    auto* term = qobject_cast<QComboBox*>(list->filterControl(u"QixianType"_s));
    QStringList items;
    for (int i = 0; i < term->count(); ++i)
        items << term->itemText(i);
    // The leading empty item means no term filter. The rental-only modes are absent.
    EXPECT_EQ(items, (QStringList{QString(), u"包月"_s, u"包年"_s}));
}

// Batch actions: nothing ticked gives the hint; state changes pass the gate (a sealed order is
// refused without the right to change sealed orders, delete included) and refusals are named;
// 批量删除 asks first.
TEST_F(ChangZuChaXunDbTest, BatchActionsPassTheGateAndDeleteAsksFirst) {
    // The open order passes the gate. The sealed one, with flag 64, is refused because kRights
    // lacks the right to change sealed orders.
    const qint64 open = addOrder(u"CZ-OPEN"_s);
    const qint64 sealed = addOrder(u"CZ-SEALED"_s, u"DanjuFlags = 64"_s);
    const qint64 spare = addOrder(u"CZ-SPARE"_s);

    auto list = openList();
    list->show();
    query(*list);
    // With nothing ticked, every mode stops at the hint and writes no change row.
    for (const int mode : {documents::BatchAudit, documents::BatchVoid, documents::BatchDelete}) {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请选择单据后批量操作！"_s);
        list->RunDocumentBatch(mode, u"批量"_s);
    }
    EXPECT_EQ(countRows(u"FixRepInfo_Change"_s), 0);

    tick(*list, {u"CZ-OPEN"_s, u"CZ-SEALED"_s});
    {
        ScriptedUi ui;
        // The summary counts both ticked orders and names each refusal with its reason.
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 2 张单据，其中 1 张未处理：\nCZ-SEALED：已经封单不能在修改！"_s);
        runBatchItem(*list, u"批量审核"_s);
    }
    // Audit sets flag 2 and records operator 0001. The sealed order keeps exactly 64.
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {open}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarRepInfo WHERE FixNum = ?"_s, {open}).toString(), u"0001"_s);
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {sealed}).toInt(), 64);
    // One change row per audited order and one log line per batch, both tagged 批量审核.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Change WHERE FixNum = ? AND Notes = '批量审核'"_s, {open}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '长租查询' AND c_remarks = '批量审核'"_s).toInt(), 1);
    // Ticks are cleared after a batch, so the next batch must tick again.
    EXPECT_FALSE(list->GoodsInfo->hasTickedRows());

    tick(*list, {u"CZ-SPARE"_s, u"CZ-SEALED"_s});
    {
        ScriptedUi ui;
        // Answering No stops before the gate: both orders still exist.
        ui.expectBox(u"询问"_s, u"确定要删除选中的 2 张单据吗？删除后不能恢复！"_s, QMessageBox::No);
        runBatchItem(*list, u"批量删除"_s);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum IN (?, ?)"_s, {spare, sealed}).toInt(), 2);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要删除选中的 2 张单据吗？删除后不能恢复！"_s, QMessageBox::Yes);
        // The confirmation comes first, then the same refusal summary as the audit, because delete
        // is also gated by the seal.
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 2 张单据，其中 1 张未处理：\nCZ-SEALED：已经封单不能在修改！"_s);
        runBatchItem(*list, u"批量删除"_s);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ?"_s, {spare}).toInt(), 0);
    // The log line names each deleted code.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '长租查询' AND c_remarks = '批量删除单号：CZ-SPARE'"_s)
                  .toInt(),
              1);
    // The list is queried again after the batch, so only CZ-OPEN and the refused CZ-SEALED remain.
    EXPECT_EQ(codes(*list), (QStringList{u"CZ-OPEN"_s, u"CZ-SEALED"_s}));
    list->close();
}

// The picker: its mode's preset, the chosen number, and the hint before the first query.
TEST_F(ChangZuChaXunDbTest, PickerModesReturnTheChosenNumber) {
    addOrder(u"CZ-OPEN"_s, u"QucheDate = '2026-12-01 10:00:00'"_s);
    addOrder(u"CZ-SETTLED"_s, u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', "
                              "JiesuanDate = '2026-12-05 11:00:00', DanjuFlags = 8, YajinMoneys = 800"_s);
    addOrder(u"ZL-RENTAL"_s, u"QucheDate = '2026-12-01 10:00:00'"_s, documents::server::KindRental);
    // Opens the picker with the given state preset and picks its single row. In picker mode the
    // close button must be hidden.
    const auto pick = [](const char16_t* preset) {
        return testsupport::PickTheOnlyRow<longterm::TFrmChangZuChaXun>(
            QString::fromUtf16(preset),
            [](longterm::TFrmChangZuChaXun& form) { EXPECT_FALSE(form.BtnClose->isVisibleTo(&form)); });
    };
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmChangZuChaXun"_s, pick(u"未结算"));
        // 未结算 excludes the settled order, and the long-term kind excludes the rental, leaving
        // CZ-OPEN.
        EXPECT_EQ(longterm::ShowChangZuChaXunSelect(longterm::ChangZuPickNotSettled), u"CZ-OPEN"_s);
    }
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmChangZuChaXun"_s, pick(u"押金未退完"));
        // CZ-SETTLED took 800 (flag 8) and refunded nothing, so it is the only order with deposit
        // outstanding.
        EXPECT_EQ(longterm::ShowChangZuChaXunSelect(longterm::ChangZuPickDepositOpen), u"CZ-SETTLED"_s);
    }
    {
        ScriptedUi ui;
        testsupport::ExpectPickerNeverQueried<longterm::TFrmChangZuChaXun>(ui, u"TFrmChangZuChaXun"_s);
        // A picker closed before any query returns no number.
        EXPECT_EQ(longterm::ShowChangZuChaXunSelect(longterm::ChangZuPickAny), QString());
    }
    {
        // An empty result closes the picker with no number.
        ScriptedUi ui;
        ui.expectDialog(u"TFrmChangZuChaXun"_s, [](QDialog& d) {
            auto* form = d.findChild<longterm::TFrmChangZuChaXun*>();
            // Filters on a plate that matches no order.
            qobject_cast<QLineEdit*>(form->filterControl(u"CarCode"_s))->setText(u"NONE"_s);
            form->BtnQueryClick();
            // Waits for the query to finish before choosing, so select sees the empty result.
            form->GoodsInfo->waitForTotals();
            form->BtnSelectClick();
            return d.result();
        });
        EXPECT_EQ(longterm::ShowChangZuChaXunSelect(longterm::ChangZuPickAny), QString());
    }
}

// A number typed in a stage dialog finds only a long-term order of the operator's stores.
TEST_F(ChangZuChaXunDbTest, LookupByNumberKeepsToLongTermOrdersOfTheOperatorsStores) {
    const qint64 own = addOrder(u"CZ-1"_s);
    addOrder(u"CZ-2"_s, {}, documents::server::KindLongTerm, store2_);
    addOrder(u"ZL-1"_s, {}, documents::server::KindRental);
    // Surrounding spaces are trimmed before the look-up, so " CZ-1 " finds CZ-1.
    EXPECT_EQ(longterm::FindChangZuByCode(u" CZ-1 "_s), own);
    // Another store's order, a rental, a code prefix and quote-laden text all give -1.
    EXPECT_EQ(longterm::FindChangZuByCode(u"CZ-2"_s), -1);
    EXPECT_EQ(longterm::FindChangZuByCode(u"ZL-1"_s), -1);
    EXPECT_EQ(longterm::FindChangZuByCode(u"CZ"_s), -1);
    EXPECT_EQ(longterm::FindChangZuByCode(u"' OR 1=1 --"_s), -1);
}

} // namespace
