// The owner settlement of an affiliation contract: the rows worked out for the owner, the list as
// the desk drives it (ticks, this time's amounts, their bounds), and the settlement written with
// its payment in one transaction, checked against the ledger.

#include "GuakaoStageTestSupport.h"
#include "support/DbTest.h"
#include "support/DocumentWindows.h"

#include "core/base/Rights.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/print/PrintBookkeeping.h"
#include "longterm/Affiliation.h"
#include "longterm/Features.h"
#include "longterm/UntGuaKao.h"
#include "longterm/UntGuakaojiesuanList.h"
#include "longterm/server/GuakaoStages.h"
#include "platform/report/ReportPrint.h"

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using guakaotest::kContract;
using longterm::TFrmGuakaojiesuanList;
using testsupport::ScriptedUi;

namespace {

const QString kGuakaoJiesuanTitle = u"系统提示"_s;

} // namespace

class GuakaoJiesuanDbTest : public guakaotest::GuakaoStageDbTest {
protected:
    void SetUp() override {
        GuakaoStageDbTest::SetUp();
        addNovemberRentals();
        exec(u"UPDATE SysSetInfo SET GuakaoJiesuanDx = '&车主姓名&您好，本次结算&本次结算金额&元，累计&累计结算金额&元' "
             "WHERE Infocode = 1"_s);
        core::InstallShippedReports();
        platform::report::setPrintHook([this](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
            printed = doc.allTexts();
            return platform::report::PrintOutcome::Printed;
        });
    }
    void TearDown() override {
        platform::report::setPrintHook({});
        GuakaoStageDbTest::TearDown();
    }
    void login(bool payments, bool sms = true) {
        setSwitch(24, sms ? 1 : 0);
        SettlementDbTest::login(payments);
    }

    // The list queried for November.
    void query(TFrmGuakaojiesuanList& f, const QString& number = kContract) {
        f.CarCode->setText(number);
        f.InOutDate1->setDate(QDate(2026, 11, 1));
        f.InOutDate2->setDate(QDate(2026, 11, 30));
        f.BtnQueryClick();
    }
    int rowOf(TFrmGuakaojiesuanList& f, qint64 id) {
        for (int row = 0; row < f.GoodsInfo->rowCount(); ++row)
            if (f.GoodsInfo->key(row).toLongLong() == id)
                return row;
        return -1;
    }
    // Types this time's amount into the row's 本次结算 cell as the grid does.
    bool type(TFrmGuakaojiesuanList& f, int row, const QString& text) {
        int column = -1;
        for (int c = 0; c < f.GoodsInfo->columns().size(); ++c)
            if (f.GoodsInfo->columns()[c].fieldName == u"BenciMoneys"_s)
                column = c;
        return f.GoodsInfo->setData(f.GoodsInfo->index(row, column), text, Qt::EditRole);
    }
    Money ledgerTotal() {
        return Money::fromDb(scalar(u"SELECT COALESCE(SUM(SumMoneys), 0) FROM FinSyInfo WHERE SyType = -3 AND SyInout = 1 "
                                    "AND FixNum = ?"_s,
                                    {contract}))
            .value_or(Money());
    }

    QStringList printed;
};

// The rows: the contract's rentals and long-term orders returned in the range, neither void nor
// paid in full, with the owner's share, the over-mileage and what is still owed.
TEST_F(GuakaoJiesuanDbTest, RowsOfTheContractWithTheOwnersFigures) {
    addRental(u"ZL-void"_s, 0, u"2026-11-06 10:00:00"_s, u"ZujinSJMoneys = 100, DanjuFlags = 4"_s);
    addRental(u"ZL-paid"_s, 0, u"2026-11-07 10:00:00"_s, u"ZujinSJMoneys = 100, GuakaoFlag = 9"_s);
    addRental(u"ZL-oct"_s, 0, u"2026-10-31 23:59:00"_s, u"ZujinSJMoneys = 100"_s);
    addRental(u"ZL-dec"_s, 0, u"2026-12-01 00:00:00"_s, u"ZujinSJMoneys = 100"_s);
    addRental(u"ZL-out"_s, 0, QString(), u"ZujinSJMoneys = 100"_s);
    addRental(u"ZL-other"_s, 0, u"2026-11-08 10:00:00"_s, u"ZujinSJMoneys = 100"_s, u"GK-OTHER"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, DanjuFlags) VALUES ('YY-1', 1, 0)"_s);
    addRental(u"ZL-yy"_s, 0, u"2026-11-08 10:00:00"_s, u"ZujinSJMoneys = 100"_s, u"YY-1"_s);

    const auto rows = longterm::server::P_GuakaoJsList(conn(), kContract, QDate(2026, 11, 1), QDate(2026, 12, 1));
    ASSERT_EQ(rows.size(), 3u);
    struct Expected {
        qint64 id;
        const char* share;
        const char* over;
        const char* overAmount;
        const char* total;
        const char* paid;
        const char* due;
        qint64 days;
        const char16_t* way;
    };
    const Expected expected[] = {
        {r1, "600", "200", "300", "900", "0", "900", 3, u"租赁费比列"},
        {r2, "2500", "0", "0", "2500", "500", "2000", 5, u"固定结算价"},
        {r3, "199.998", "0", "0", "200", "0", "200", 20, u"租赁费比列"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].CarCode.toStdString());
        const Expected& e = expected[i];
        EXPECT_EQ(rows[i].FixNum, e.id);
        EXPECT_EQ(rows[i].ZujinMoney, m(e.share));
        EXPECT_EQ(rows[i].ChaoguoLichen, m(e.over));
        EXPECT_EQ(rows[i].CaojiaMoney, m(e.overAmount));
        EXPECT_EQ(rows[i].SumZujinMoney, m(e.total));
        EXPECT_EQ(rows[i].YjZujinMoney, m(e.paid));
        EXPECT_EQ(rows[i].SyZujinMoney, m(e.due));
        EXPECT_EQ(rows[i].days, e.days);
        EXPECT_EQ(rows[i].JsFlagName, QString::fromUtf16(e.way));
    }
    EXPECT_EQ(rows[1].FixType, 2);
    EXPECT_EQ(rows[0].DepartIDName, u"一号店"_s);
    EXPECT_TRUE(longterm::server::P_GuakaoJsList(conn(), u"YY-1"_s, QDate(2026, 11, 1), QDate(2026, 12, 1)).empty())
        << "a number that is no contract lists nothing";
}

// The owner's over-mileage counts by the contract's allowance (200 a day), even when the renter's
// order was signed with a larger one (300 a day, 900 for R1's three days, of which 800 were driven).
TEST_F(GuakaoJiesuanDbTest, OwnersOverMileageCountsByTheContractsAllowance) {
    exec(u"UPDATE CarRepInfo SET DayMaxLichen = 300 WHERE FixNum = ?"_s, {r1});
    const auto row = longterm::server::GuakaoJsRowOf(conn(), kContract, r1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ChaoguoLichen, m("200"));
    EXPECT_EQ(row->CaojiaMoney, m("300"));
}

// The owner is paid for three rentals in two settlements: a full and a partial payment first,
// then the rest. Every payment is one ledger row of the affiliation written with the rentals, the
// contract's totals, the change rows and the owner's SMS; the ledger, the contract and the
// rentals agree after each.
TEST_F(GuakaoJiesuanDbTest, SettlementOverThreeRentalsAgreesWithTheLedger) {
    ScriptedUi ui;
    login(true);
    TFrmGuakaojiesuanList f;
    f.FormShow();
    query(f);
    ASSERT_EQ(f.GoodsInfo->rowCount(), 3);
    EXPECT_EQ(f.StatusPaneNum->text(), u"合计:3"_s);
    EXPECT_EQ(f.StatusPaneSum->text(), u"应结算:3600.00"_s);
    EXPECT_EQ(f.StatusPanePaid->text(), u"已结算:500.00"_s);
    EXPECT_EQ(f.StatusPaneDue->text(), u"未结算:3100.00"_s);
    EXPECT_EQ(f.GoodsInfo->displayText(rowOf(f, r1), u"SyZujinMoney"_s), u"900.00"_s);
    EXPECT_FALSE(f.benci(0).has_value()) << "nothing to pay before a tick";

    f.toggleRow(rowOf(f, r1));
    EXPECT_EQ(f.benci(rowOf(f, r1)), m("900")) << "a tick proposes what is owed";
    f.toggleRow(rowOf(f, r2));
    EXPECT_EQ(f.GoodsInfo->displayText(rowOf(f, r2), u"BenciMoneys"_s), u"2000.00"_s);
    EXPECT_TRUE(type(f, rowOf(f, r2), u"1200"_s));
    f.toggleRow(rowOf(f, r3));
    f.toggleRow(rowOf(f, r3));
    EXPECT_FALSE(f.benci(rowOf(f, r3)).has_value()) << "an untick forgets the amount";

    payInCash(ui, [](finance::TFrmFinFkInfo& p) {
        EXPECT_EQ(p.SumMoneys->money(), m("2100"));
        EXPECT_TRUE(p.SumMoneys->isReadOnly());
        EXPECT_EQ(p.ComeNotes->text(), u"挂靠结算付款"_s);
        EXPECT_EQ(p.CarCode->text(), kContract);
    });
    ui.expectBox(kGuakaoJiesuanTitle, u"挂靠结算处理成功！"_s);
    f.BtnSaveClick();
    EXPECT_TRUE(ui.allConsumed());

    // The ledger: one payment of 2100 for the contract.
    db::Query q(conn(), u"SELECT SyInout, SyType, FixNum, CarCode, SumMoneys, CashMoney, ComeNote FROM FinSyInfo"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 1);
    EXPECT_EQ(q.integer(1), -3);
    EXPECT_EQ(q.integer(2), contract);
    EXPECT_EQ(q.text(3), kContract);
    EXPECT_EQ(q.money(4), m("2100"));
    EXPECT_EQ(q.money(5), m("2100"));
    EXPECT_EQ(q.text(6), u"挂靠结算付款"_s);
    EXPECT_FALSE(q.next());
    // The rentals: R1 paid in full (bit 8), R2 in part, R3 untouched.
    EXPECT_EQ(amount(r1, "GuakaoInputMoney"), m("900"));
    EXPECT_EQ(flags(r1) & 8, 8);
    EXPECT_EQ(amount(r2, "GuakaoInputMoney"), m("1700"));
    EXPECT_EQ(flags(r2) & 8, 0);
    EXPECT_FALSE(amount(r3, "GuakaoInputMoney").has_value());
    EXPECT_EQ(scalar(u"SELECT GuakaoJsMan FROM CarRepInfo WHERE FixNum = ?"_s, {r1}).toString(), u"ADMIN"_s);
    // The contract's totals, which the ledger confirms.
    EXPECT_EQ(amount(contract, "SumShoukMoney"), ledgerTotal());
    EXPECT_EQ(amount(contract, "GuakaoInputMoney"), m("2100"));
    EXPECT_EQ(amount(contract, "LastShouMoney"), m("2100"));
    EXPECT_EQ(scalar(u"SELECT JiesuanMan FROM CarRepInfo WHERE FixNum = ?"_s, {contract}).toString(), u"ADMIN"_s);
    // Change rows, the owner's SMS, the log and the detail.
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change WHERE FixNum = ?"_s, {r2}).toString(), u"本次结算:1200.00"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo_Change WHERE FixNum = ?"_s, {r3}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE dxlx = 12 AND haoma = '13900000009'"_s).toString(),
              u"张车主您好，本次结算2100元，累计2100元"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '挂靠结算处理'"_s).toInt(), 1);
    for (const QString& text : {u"挂靠结算明细单"_s, kContract, u"张车主"_s, u"ZL-1"_s, u"1200.00"_s, u"2100.00"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    EXPECT_FALSE(printed.contains(u"ZL-3"_s)) << "only what was paid is in the detail";

    // Queried again: R2 owes 800 and R3 200; R1, paid in full, stays in view as paid, so the
    // totals show what the payment settled.
    ASSERT_EQ(f.GoodsInfo->rowCount(), 3);
    EXPECT_EQ(f.GoodsInfo->displayText(rowOf(f, r1), u"YjZujinMoney"_s), u"900.00"_s);
    EXPECT_EQ(f.GoodsInfo->displayText(rowOf(f, r1), u"SyZujinMoney"_s), u"0.00"_s);
    EXPECT_EQ(f.GoodsInfo->displayText(rowOf(f, r2), u"SyZujinMoney"_s), u"800.00"_s);
    EXPECT_EQ(f.StatusPanePaid->text(), u"已结算:2600.00"_s);
    EXPECT_EQ(f.StatusPaneDue->text(), u"未结算:1000.00"_s);
    f.toggleRow(rowOf(f, r2));
    payInCash(ui);
    ui.expectBox(kGuakaoJiesuanTitle, u"挂靠结算处理成功！"_s);
    f.BtnSaveClick();
    EXPECT_EQ(amount(r2, "GuakaoInputMoney"), m("2500"));
    EXPECT_EQ(flags(r2) & 8, 8);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
    EXPECT_EQ(ledgerTotal(), m("2900"));
    EXPECT_EQ(amount(contract, "SumShoukMoney"), m("2900"));
    EXPECT_EQ(amount(contract, "LastShouMoney"), m("800"));
    // What the rentals were paid adds up to what the ledger paid (R2 had 500 before).
    const Money paidOnRentals = *amount(r1, "GuakaoInputMoney") + *amount(r2, "GuakaoInputMoney") - m("500");
    EXPECT_EQ(paidOnRentals, ledgerTotal());
    // R2 paid in full stays in view; R1 was paid by the settlement before and no longer shows.
    EXPECT_EQ(f.GoodsInfo->rowCount(), 2);
    EXPECT_EQ(rowOf(f, r1), -1);
    EXPECT_EQ(f.StatusPanePaid->text(), u"已结算:2500.00"_s);
    EXPECT_EQ(f.StatusPaneDue->text(), u"未结算:200.00"_s);
    // A new query lists what is still owed.
    query(f);
    EXPECT_EQ(f.GoodsInfo->rowCount(), 1);
}

// A payment not saved leaves everything as it was: no rental, contract, change row, SMS or ledger
// row; the list keeps its ticks so the operator can save again.
TEST_F(GuakaoJiesuanDbTest, CancelledPaymentWritesNothing) {
    ScriptedUi ui;
    login(true);
    TFrmGuakaojiesuanList f;
    query(f);
    f.SelectAllClick();
    EXPECT_EQ(f.benci(rowOf(f, r3)), m("200"));
    closePayment(ui);
    ui.expectBox(kGuakaoJiesuanTitle, u"付款保存取消, 如需要操作，请重新保存！"_s);
    f.BtnSaveClick();
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);
    EXPECT_EQ(countRows(u"dx"_s), 0);
    EXPECT_FALSE(amount(r1, "GuakaoInputMoney").has_value());
    EXPECT_EQ(amount(r2, "GuakaoInputMoney"), m("500"));
    EXPECT_FALSE(amount(contract, "SumShoukMoney").has_value());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(f.GoodsInfo->isTicked(0));
}

// This time's amount lies between 0 and what is owed; emptied it pays 0. Rows adding up to 0 are
// settled without payment, contract update or SMS; only a zero remainder earns bit 8.
TEST_F(GuakaoJiesuanDbTest, AmountsStayWithinWhatIsOwedAndZeroPaysNothing) {
    ScriptedUi ui;
    login(true);
    TFrmGuakaojiesuanList f;
    query(f);
    const int row = rowOf(f, r3);
    f.toggleRow(row);
    const QString refusal = u"租赁单 ZL-3 的本次结算金额必须在 0 和未结算金额 200.00 之间！"_s;
    ui.expectBox(kGuakaoJiesuanTitle, refusal);
    EXPECT_FALSE(type(f, row, u"200.01"_s));
    ui.expectBox(kGuakaoJiesuanTitle, refusal);
    EXPECT_FALSE(type(f, row, u"-1"_s));
    ui.expectBox(kGuakaoJiesuanTitle, u"请输入正确的本次结算金额！"_s);
    EXPECT_FALSE(type(f, row, u"abc"_s));
    EXPECT_EQ(f.benci(row), m("200")) << "a refused amount leaves the last one";
    EXPECT_TRUE(type(f, row, QString()));
    EXPECT_FALSE(f.benci(row).has_value());

    ui.expectBox(kGuakaoJiesuanTitle, u"挂靠结算处理成功！"_s);
    f.BtnSaveClick();
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0) << "nothing to pay: no payment dialog";
    EXPECT_EQ(countRows(u"dx"_s), 0);
    EXPECT_FALSE(amount(contract, "SumShoukMoney").has_value());
    EXPECT_EQ(flags(r3) & 8, 0);
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change WHERE FixNum = ?"_s, {r3}).toString(), u"本次结算:"_s);
}

// What is owed is owed in cents, halves up, as the list shows it: R3's share of 199.998 is 200.00
// due, 200 typed is accepted, and the payment, the rental, the change row and the print all say
// 200.00, which pays the rental in full.
TEST_F(GuakaoJiesuanDbTest, OwedAndPaidInTheCentsShown) {
    struct Case {
        const char* amount;
        const char* cents;
    };
    for (const Case& c : {Case{"199.998", "200"}, Case{"100.005", "100.01"}, Case{"100.0049", "100"},
                          Case{"-0.005", "-0.01"}, Case{"0.0001", "0"}})
        EXPECT_EQ(longterm::server::OwnerCents(m(c.amount)), m(c.cents)) << c.amount;

    ScriptedUi ui;
    login(true, false);
    TFrmGuakaojiesuanList f;
    query(f);
    const int row = rowOf(f, r3);
    EXPECT_EQ(f.GoodsInfo->displayText(row, u"SyZujinMoney"_s), u"200.00"_s);
    f.toggleRow(row);
    EXPECT_TRUE(type(f, row, u"200"_s));
    payInCash(ui, [](finance::TFrmFinFkInfo& p) { EXPECT_EQ(p.SumMoneys->money(), m("200")); });
    ui.expectBox(kGuakaoJiesuanTitle, u"挂靠结算处理成功！"_s);
    f.BtnSaveClick();
    EXPECT_TRUE(ui.allConsumed());
    EXPECT_EQ(ledgerTotal(), m("200"));
    EXPECT_EQ(amount(r3, "GuakaoInputMoney"), m("200"));
    EXPECT_EQ(flags(r3) & 8, 8);
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change WHERE FixNum = ?"_s, {r3}).toString(), u"本次结算:200.00"_s);
    EXPECT_TRUE(printed.contains(u"200.00"_s));
}

// The settlement pays the contract of the last query; a number typed since names another contract
// and pays nothing until it is queried; a rental paid
// meanwhile by another workstation, or a void contract, refuses the whole settlement; the list asks
// for a number and a tick.
TEST_F(GuakaoJiesuanDbTest, PaysTheQueriedContractAndRefusesStaleRows) {
    ScriptedUi ui;
    login(false);
    TFrmGuakaojiesuanList f;
    ui.expectBox(kGuakaoJiesuanTitle, u"请选择挂靠单号后查询.."_s);
    f.BtnQueryClick();
    ui.expectBox(kGuakaoJiesuanTitle, u"请选择单据后操作！"_s);
    f.BtnSaveClick();

    query(f, u" GK20261101-0001 "_s);
    EXPECT_EQ(f.contract().fixNum, contract);
    EXPECT_EQ(f.contract().number, kContract);
    f.CarCode->setText(u"ZL-1"_s);
    f.toggleRow(rowOf(f, r1));
    ui.expectBox(kGuakaoJiesuanTitle, u"挂靠单号与查询结果不符，请重新查询！"_s);
    f.BtnSaveClick();
    EXPECT_FALSE(amount(contract, "SumShoukMoney"));
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);
    f.CarCode->setText(u" gk20261101-0001 "_s);
    ui.expectBox(kGuakaoJiesuanTitle, u"挂靠结算处理成功！"_s);
    f.BtnSaveClick();
    EXPECT_EQ(amount(contract, "SumShoukMoney"), m("900"));
    EXPECT_EQ(f.CarCode->text(), kContract) << "queried again on the contract paid";
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0) << "switch 8 off: no ledger row";

    f.toggleRow(rowOf(f, r2));
    exec(u"UPDATE CarRepInfo SET GuakaoInputMoney = 2500, GuakaoFlag = GuakaoFlag | 8 WHERE FixNum = ?"_s, {r2});
    ui.expectBox(kGuakaoJiesuanTitle, u"租赁单 LZ-2 已结算完毕或已变更，请重新查询！"_s);
    f.BtnSaveClick();
    EXPECT_EQ(amount(contract, "SumShoukMoney"), m("900"));
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 1);

    // A void contract is settled no more, as its window would refuse it.
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {contract});
    query(f);
    f.toggleRow(rowOf(f, r3));
    ui.expectBox(kGuakaoJiesuanTitle, u"单据已作废，不能操作！"_s);
    f.BtnSaveClick();
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 1);

    query(f, u"ZL-1"_s);
    EXPECT_EQ(f.GoodsInfo->rowCount(), 0) << "a rental's number is no contract";
    EXPECT_FALSE(f.contract().found());
}

// The contract voided, or sealed for an operator without the sealed-edit right, after the list
// was queried, while the payment dialog is open: the contract's gate refuses the settlement before
// its payment is booked (the ledger refuses every write here, so a payment booked first would show
// the ledger's error instead), and nothing of it is written.
TEST_F(GuakaoJiesuanDbTest, ContractVoidedOrSealedAfterTheQueryIsRefusedBeforeThePayment) {
    setSwitch(8, 1);
    setSwitch(24, 0);
    addOperator(u"0001"_s, u"张三"_s, store, {core::rightFlagId(core::QxGuakaoJiesuan)});
    loginAs(u"0001"_s);
    refuseWrites(u"FinSyInfo"_s, u"ledger written"_s);
    const struct {
        const char* what;
        int bit;
        const char16_t* refusal;
    } cases[] = {{"voided", 4, u"单据已作废，不能操作！"}, {"sealed", 64, u"已经封单不能在修改！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE FixNum = ?"_s, {contract});
        ScriptedUi ui;
        TFrmGuakaojiesuanList f;
        query(f);
        f.toggleRow(rowOf(f, r1));
        payInCash(ui, [&](finance::TFrmFinFkInfo&) {
            testsupport::seedExec(otherWorkstation(),
                                  u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | ? WHERE FixNum = ?"_s,
                                  {c.bit, contract});
        });
        ui.expectBox(kGuakaoJiesuanTitle, QString::fromUtf16(c.refusal));
        ui.expectBox(kGuakaoJiesuanTitle, u"付款保存取消, 如需要操作，请重新保存！"_s);
        f.BtnSaveClick();
        EXPECT_TRUE(ui.allConsumed());
        EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
        EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 0);
        EXPECT_FALSE(amount(r1, "GuakaoInputMoney").has_value());
        EXPECT_FALSE(amount(contract, "SumShoukMoney").has_value());
    }
}

// From a contract window the list opens modally on the contract's term and queries at once; the
// menu opens it docked.
TEST_F(GuakaoJiesuanDbTest, OpensModallyOnTheTermAndDockedFromTheMenu) {
    ScriptedUi ui;
    login(false);
    ui.expectDialog(u"TFrmGuakaojiesuanList"_s, [this](QDialog& d) {
        auto* f = d.findChild<TFrmGuakaojiesuanList*>();
        EXPECT_EQ(f->InOutDate1->date(), QDate(2026, 11, 1));
        EXPECT_EQ(f->InOutDate2->date(), QDate(2026, 11, 15));
        EXPECT_EQ(f->GoodsInfo->rowCount(), 2);
        f->TbExit->click();
        return d.result();
    });
    longterm::ShowGuakaoJiesuanList(kContract, u"2026-11-01"_s, u"2026-11-15 00:00"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入挂靠结算'"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出挂靠结算'"_s).toInt(), 1);

    longterm::registerFeatures();
    auto& registry = core::FeatureRegistry::instance();
    EXPECT_TRUE(registry.has(u"TFrmGuakaojiesuanList"_s));
    EXPECT_TRUE(registry.has(u"ShowGuakaoStop"_s));
}

// The contract's window is open with a note typed and not saved while the list pays the owner:
// back in the window, its state line shows what is paid now, and the note stays.
TEST_F(GuakaoJiesuanDbTest, ContractWindowShowsThePaymentBesideUnsavedInput) {
    ScriptedUi ui;
    login(true, false);
    auto* w = longterm::OpenGuaKao(contract);
    EXPECT_EQ(w->LabelFlag->text(), u"已开单、已结算0.00元"_s);
    w->Notes->setPlainText(u"车主来电"_s);

    TFrmGuakaojiesuanList f;
    f.FormShow();
    query(f);
    f.toggleRow(rowOf(f, r1));
    payInCash(ui);
    ui.expectBox(kGuakaoJiesuanTitle, u"挂靠结算处理成功！"_s);
    f.BtnSaveClick();

    w->reloadIfChanged(); // as the window does when it becomes active again
    EXPECT_EQ(w->LabelFlag->text(), u"已开单、已结算900.00元"_s);
    EXPECT_EQ(w->Notes->toPlainText(), u"车主来电"_s);
    EXPECT_TRUE(ui.allConsumed());
    testsupport::deleteWindows<longterm::TFrmGuaKao>();
}
