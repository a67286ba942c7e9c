// The owner payments query: the ledger's payments to car owners only, worded as payments, its
// filters and totals, reconciliation logged under its own title, and its menu feature.

#include "support/ListChecks.h"

#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "db/DateTimeText.h"
#include "core/base/UntDM_data.h"
#include "longterm/Features.h"
#include "longterm/UntGuaKaoFkChaXun.h"
#include "support/TestClock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Right ids the operator is opened with in SetUp; the list and its reconcile and un-reconcile
// actions run under them.
const std::vector<int> kGuakaoFkRights = {800800, 800802, 800803, 800804};

// Each test starts logged in as 0001 with 李出纳 (0002) known as a second operator, then seeds ledger
// rows with addPayment before opening the list.
class GuaKaoFkChaXunDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        // 0002 is the payer (SyMan) of every row that addPayment writes, and it is the other
        // reconciler in the reconciliation test.
        openAsZhangsan(kGuakaoFkRights, {{u"0002"_s, u"李出纳"_s}});
    }

    // A payment of the first store made at `when` by 李出纳 to the owner 王车主; `columns` sets more.
    qint64 addPayment(const QString& number, int syType, const QVariant& amount, const QString& columns = {},
                      const QString& when = u"2020-06-09 10:00:00"_s) {
        // SyInout is always 1 and SyType is the caller's, so a test can seed owner payments (-3)
        // beside other types that the list must leave out; RETURNING gives back the new SyRecnum.
        const qint64 id =
            scalar(u"INSERT INTO FinSyInfo (SyInout, SyType, DanJucode, CarCode, DepartID, InputMan, SyMan, InputDate, "
                   "SyDate, SumMoneys, ComeNote, UserName) VALUES (1, ?, ?, 'GK-1', ?, '0001', '0002', ?, ?, ?, "
                   "'挂靠结算付款', '王车主') RETURNING SyRecnum"_s,
                   {syType, number, store1_, when, when, amount})
                .toLongLong();
        // Extra columns go through a second UPDATE, so callers pass plain SET fragments such as
        // "CashMoney = 1000, CashID = 7"; an empty string skips it.
        if (!columns.isEmpty())
            exec(u"UPDATE FinSyInfo SET "_s + columns + u" WHERE SyRecnum = ?"_s, {id});
        return id;
    }

    // Payment numbers of the listed rows in list order, the form the expectations compare.
    static QStringList numbers(const core::QueryListForm& list) { return testsupport::ListCodes(list, u"DanJucode"_s); }

    // The count pane comes first, then each total pane in order, such as 合计:3, 金额, 现金, 银行 and 其他.
    static QStringList panes(const core::QueryListForm& list) {
        QStringList out{list.StatusPaneNum->text()};
        for (const auto* p : list.totalPanes)
            out << p->text();
        return out;
    }

    // Captions in grid order, so the check covers both the payment wording and the column
    // placement.
    static QStringList captions(const core::QueryListForm& list) {
        QStringList out;
        for (const auto& c : list.GoodsInfo->columns())
            out << c.caption;
        return out;
    }
};

// Payments to owners only, in the payments' words, with the tender totals and their filters.
TEST_F(GuaKaoFkChaXunDbTest, ListsOwnerPaymentsUnderItsFilters) {
    // Account id 7 is stored here, yet the last filter case, with 7 typed by hand, still lists
    // every payment.
    addPayment(u"FK-1"_s, -3, 1000, u"CashMoney = 1000, CashID = 7"_s);
    // Bank 400 plus bank3 200 makes this row's 600 in the 银行 pane; its other contract and owner
    // serve the text filters.
    addPayment(u"FK-2"_s, -3, 600, u"BankMoney = 400, BankMoney3 = 200, CarCode = 'GK-2', UserName = '赵车主'"_s);
    // Paid today by the workstation's clock, which the panel's dates start from.
    addPayment(u"FK-TODAY"_s, -3, 50, u"OnthName = '油卡', OnthMoney = 50"_s,
               testsupport::todayAt(QTime(9, 0)).toString(u"yyyy-MM-dd HH:mm:ss"_s));
    // Types -2 and 0 are not owner payments: neither number appears in any expectation.
    addPayment(u"CZSK-1"_s, -2, 70);
    addPayment(u"SK-1"_s, 0, 80);
    // Same type in the second store, which is also absent from every expectation.
    addPayment(u"FK-OTHER-STORE"_s, -3, 90, u"DepartID = %1"_s.arg(store2_));

    auto list = std::make_unique<longterm::TFrmGuaKaoFkChaXun>();
    list->FormShow();
    EXPECT_EQ(list->windowTitle(), u"挂靠付款查询"_s);
    EXPECT_EQ(list->CBDate->currentText(), u"付款日期"_s);
    EXPECT_EQ(list->CBPenson->currentText(), u"付款员"_s);
    EXPECT_EQ(captions(*list),
              (QStringList{u"选择"_s, u"付款日期"_s, u"制单员"_s, u"付款员"_s, u"付款单号"_s, u"挂靠单号"_s, u"门店"_s,
                           u"车主姓名"_s, u"摘要"_s, u"付款金额"_s, u"现金科目"_s, u"现金"_s, u"银行科目"_s, u"银行金额"_s,
                           u"银行科目2"_s, u"银行金额2"_s, u"银行科目3"_s, u"银行金额3"_s, u"其他项目"_s, u"其他金额"_s,
                           u"对账员"_s, u"对账日期"_s, u"打印员"_s, u"打印日期"_s, u"打印次数"_s, u"说明"_s}));
    for (const char16_t* absent : {u"CustomCode", u"DJQCodeList", u"ComeNote"})
        EXPECT_EQ(list->filterControl(QString::fromUtf16(absent)), nullptr);

    // The defaults: today's payments only.
    query(*list);
    // Only FK-TODAY falls on today, where the date range starts by default.
    EXPECT_EQ(numbers(*list), (QStringList{u"FK-TODAY"_s}));

    // Unticking the date check drops the date condition, leaving the first store's type -3 rows.
    list->CBZhidan->setChecked(false);
    query(*list);
    EXPECT_EQ(numbers(*list), (QStringList{u"FK-1"_s, u"FK-2"_s, u"FK-TODAY"_s}));
    // 金额 1000 + 600 + 50 = 1650; 现金 is FK-1's 1000; 银行 is 400 + 200 from FK-2; 其他 is FK-TODAY's
    // 50.
    EXPECT_EQ(panes(*list), (QStringList{u"合计:3"_s, u"金额:1650.00"_s, u"现金:1000.00"_s, u"银行:600.00"_s,
                                         u"其他:50.00"_s}));

    struct Case {
        const char* name;
        std::function<void(core::QueryListForm&)> set;
        QStringList expected;
    };
    // Builds a setter that types the value into the filter's line edit found by field name.
    const auto text = [](const char16_t* name, const char16_t* value) {
        return [name, value](core::QueryListForm& l) {
            qobject_cast<QLineEdit*>(l.filterControl(QString::fromUtf16(name)))->setText(QString::fromUtf16(value));
        };
    };
    // Text filters match part of a value: "赵" finds 赵车主 and "today" finds FK-TODAY.
    const Case cases[] = {
        {"contract number", text(u"CarCode", u"GK-2"), {u"FK-2"_s}},
        {"owner's name", text(u"UserName", u"赵"), {u"FK-2"_s}},
        {"payment number", text(u"DanJucode", u"today"), {u"FK-TODAY"_s}},
        {"other item", text(u"OnthName", u"油卡"), {u"FK-TODAY"_s}},
        // Typed by hand, not picked: no account id, no condition.
        {"cash account typed by hand", text(u"CashID", u"7"), {u"FK-1"_s, u"FK-2"_s, u"FK-TODAY"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing and unticking the date before each case leaves only that case's filter to
        // narrow the list.
        list->BtnClearClick();
        list->CBZhidan->setChecked(false);
        c.set(*list);
        query(*list);
        EXPECT_EQ(numbers(*list), c.expected);
    }
}

// Reconciling writes the operator and the server's time over an earlier reconciliation (when
// the operator says so), un-reconciling clears both; every payment and the walk log the action
// under the list's title.
TEST_F(GuaKaoFkChaXunDbTest, ReconcilesAndUnreconcilesTickedPayments) {
    const qint64 mine = addPayment(u"FK-1"_s, -3, 100);
    // Already reconciled by 0002, which makes the batch ask before overwriting.
    const qint64 others = addPayment(u"FK-2"_s, -3, 200, u"DuizhangMan = '0002', DuizhangDate = '2026-12-01 09:00:00'"_s);
    auto list = std::make_unique<longterm::TFrmGuaKaoFkChaXun>();
    list->FormShow();
    list->CBZhidan->setChecked(false);
    query(*list);
    const auto tickAll = [&] {
        for (int r = 0; r < list->GoodsInfo->rowCount(); ++r)
            list->GoodsInfo->setTicked(r, true);
    };
    tickAll();
    {
        ScriptedUi ui;
        // Answering Yes reconciles FK-2 as well; the success note follows as the second expected
        // box.
        ui.expectBox(u"询问"_s,
                     u"选中的付款单中有 1 张已由他人对账（FK-2），是否重新对账？\n"
                     "选“是”全部对账；选“否”不动这些付款单，只对账其余的。"_s,
                     QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        list->batchAction(documents::ReceiptBatchReconcile)->trigger();
    }
    // Both rows now carry 0001 and the fixture clock's kListNow, so FK-2's earlier reconciliation
    // is overwritten.
    for (const qint64 id : {mine, others})
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE SyRecnum = ? AND DuizhangMan = '0001' "
                         "AND DuizhangDate = ?"_s,
                         {id, db::dateTimeToDb(testsupport::kListNow)})
                      .toInt(),
                  1);
    // 3 = one row for each of the two payments plus one for the walk.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '挂靠付款查询' AND c_remarks = '批量过账'"_s).toInt(), 3);

    tickAll();
    {
        ScriptedUi ui;
        // Un-reconciling asks nothing, so only the success note is scripted.
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        list->batchAction(documents::ReceiptBatchUnreconcile)->trigger();
    }
    // Both rows lose operator and date, including FK-2, which another operator had reconciled.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE DuizhangMan IS NULL AND DuizhangDate IS NULL"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '挂靠付款查询' AND c_remarks = '批量反过账'"_s).toInt(), 3);
}

// The menu entries of the three lists find their features; the payments list docks with its log.
TEST_F(GuaKaoFkChaXunDbTest, MenuFeaturesDockTheAffiliationLists) {
    // The features are registered before the registry is asked for them.
    longterm::registerGuakaoListFeatures();
    auto& registry = core::FeatureRegistry::instance();
    for (const char16_t* key : {u"TFrmGuakaoChaXun", u"TFrmGuaKaoFkChaXun", u"TFrmGuakaoFenxi"})
        EXPECT_TRUE(registry.has(QString::fromUtf16(key))) << QString::fromUtf16(key).toStdString();
    ASSERT_TRUE(registry.open(u"TFrmGuaKaoFkChaXun"_s));
    // Opening docks the form under its key, where FindDockedForm finds it.
    auto* form = qobject_cast<longterm::TFrmGuaKaoFkChaXun*>(core::FindDockedForm(u"TFrmGuaKaoFkChaXun"_s));
    ASSERT_NE(form, nullptr);
    // Opening from the menu does not query, so the grid stays unopened.
    EXPECT_FALSE(form->GoodsInfo->isOpen());
    // Closing writes the exit row; with the entry row written on opening, the count is 2.
    form->close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '挂靠付款查询' AND c_remarks IN "
                     "('进入挂靠付款查询', '退出挂靠付款查询')"_s)
                  .toInt(),
              2);
}

} // namespace
