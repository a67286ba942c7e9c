/*
 * Tests the customer recharge, withdrawal and points-exchange dialog and the data calls behind it
 * against a real database, along with points clearing and the SMS switch rules. RechargeDbTest
 * fixes the clock and seeds a store, a cash account, customer C001 with 100 points and 200.00, a
 * gift type priced in points, and SMS templates. Each UI test queues its ScriptedUi expectations
 * first, the dialog script and then the message boxes in the order they appear, and only then
 * opens the modal dialog, which consumes them. Other tests call WriteRecharge,
 * FindRechargeCustomer and ClearPoints directly to reach refusals that the dialog's own checks
 * would catch first. expectLedgerAgrees ties the stored balance and points to the seeded amounts
 * plus the ledger rows.
 */
#include "support/MoneyLiteral.h"
#include "CustomerTestData.h"
#include "core/base/Refusal.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/MovementPrint.h"
#include "customers/RechargeData.h"
#include "customers/UntChongzhiDuihuan.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntJifenClear.h"
#include "db/Money.h"
#include "finance/ReceiptTestData.h"
#include "finance/UntFinSyInfo.h"
#include "platform/report/ReportPrint.h"
#include "support/AppTest.h"
#include "support/ListChecks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using customers::TFrmChongzhiDuihuan;
using testsupport::ScriptedUi;

namespace {

// The dialog with the handling store and staff filled where the operator's own
// are not listed.
TFrmChongzhiDuihuan &recharge(QDialog &d) {
  // ScriptedUi hands over a plain QDialog, so this cast is correct only for callbacks registered
  // under the TFrmChongzhiDuihuan name.
  auto &f = static_cast<TFrmChongzhiDuihuan &>(d);
  // Picks the first store only when none is selected, so a store the dialog preset stays as it is.
  if (f.ClDepartID->currentIndex() < 0)
    f.ClDepartID->setCurrentIndex(0);
  // Staff is typed in only when the field is blank, which keeps any handler the dialog filled
  // itself.
  if (f.JsrMan->currentText().trimmed().isEmpty())
    f.JsrMan->setEditText(u"管理员"_s);
  return f;
}

} // namespace

// A store 一号店 with its cash account, customer C001 (phone 13800000001)
// holding 100 points and 200.00, the gift 保温杯 worth 150 points, and SMS
// templates naming every value.
class RechargeDbTest : public AppDbTest {
protected:
  void SetUp() override {
    AppDbTest::SetUp();
    // Every test runs at one fixed moment, so the date prefix of ledger codes and the date printed
    // on forms can be checked exactly.
    db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
    store = receipttest::addStore(conn(), u"一号店"_s);
    cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
    customer =
        customertest::addCustomer(conn(), customertest::Customer(u"C001"_s)
                                              .withTel(u"13800000001"_s)
                                              .withDepartId(store));
    // Seeded directly, with no ledger row, so these 100 points and 200 are the base that
    // expectLedgerAgrees adds the ledger sums to.
    exec(
        u"UPDATE CustomInfo SET DanJifen = 100, DanMoneys = 200 WHERE CustomID = ?"_s,
        {customer});
    customertest::addType(conn(), u"保温杯"_s, 1);
    // The exchange dialog reads TypeJifen as the points per piece: one piece costs 150 and three
    // cost 450.
    exec(
        u"UPDATE CustomInfo_Type SET TypeJifen = 150 WHERE TypeName = '保温杯'"_s);
    // Recharge SMS come from ZulinTixianDx and exchange SMS from ZulinJifenDx, with each &…&
    // placeholder replaced by the matching value. The tests check recharge texts under dxlx 8 and
    // exchange texts under dxlx 7.
    exec(
        u"UPDATE SysSetInfo SET ZulinTixianDx = '&客户编号& 原&原余额& "
        u"充&充值金额& 余&客户余额& 积&客户积分&', "
        "ZulinJifenDx = '&客户名称& 兑&兑换商品&x&兑换数量& 耗&兑换积分& 剩&客户积分&' WHERE Infocode = 1"_s);
    ui = std::make_unique<ScriptedUi>();
  }
  void TearDown() override {
    // Released first, then the fixed clock is cleared, so later tests run on real time.
    ui.reset();
    db::Connection::setFixedClock(std::nullopt);
    AppDbTest::TearDown();
  }

  // Switch 9 sends money movements through the receipt dialog when set. Switch 14 chooses who
  // queues SMS: 0 none, 1 both, 2 recharges only, 3 exchanges only.
  void login(int receiptSwitch, int smsSwitch) {
    setSwitch(9, receiptSwitch);
    setSwitch(14, smsSwitch);
    loginAs(u"ADMIN"_s);
  }

  // A NULL or unreadable column reads as zero Money, not as a failure.
  Money points() {
    return Money::fromDb(
               scalar(u"SELECT DanJifen FROM CustomInfo WHERE CustomID = ?"_s,
                      {customer}))
        .value_or(Money());
  }
  Money balance() {
    return Money::fromDb(
               scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s,
                      {customer}))
        .value_or(Money());
  }

  // The dialog for C001 in a mode, filled by `fill`, saved with 保存; `then`
  // scripts what the dialog shows in turn.
  void runDialog(int mode,
                 const std::function<void(TFrmChongzhiDuihuan &)> &fill,
                 const std::function<void()> &then) {
    ScriptedUi &u = *ui;
    // Registered before then() adds its boxes, so the dialog script comes first in the expected
    // order.
    u.expectDialog(u"TFrmChongzhiDuihuan"_s, [fill](QDialog &d) {
      auto &f = recharge(d);
      fill(f);
      f.BtnSave->click();
      // A refused save leaves the dialog open. BtnClose ends it so ShowChongzhiDuihuan returns and
      // the test can go on.
      if (d.result() != QDialog::Accepted)
        f.BtnClose->click();
      return d.result();
    });
    then();
    // Runs modally and consumes the queued expectations. It has to come after every expectDialog
    // and expectBox call.
    customers::ShowChongzhiDuihuan(customer, mode);
  }

  // Balance, points, the ledger's rows and the SMS queue agree: the ledger's
  // increments add up to what moved since the start (100 points, 200.00).
  void expectLedgerAgrees() {
    // COALESCE makes an empty ledger add up to 0 instead of NULL, so a test with no movement still
    // compares against the seeded values.
    const Money pointsMoved =
        Money::fromDb(
            scalar(
                u"SELECT COALESCE(SUM(Jifen), 0) FROM CustomInfo_Xf WHERE CustomID = ?"_s,
                {customer}))
            .value_or(Money());
    const Money moneyMoved =
        Money::fromDb(
            scalar(
                u"SELECT COALESCE(SUM(CzMoneys), 0) FROM CustomInfo_Xf WHERE CustomID = ?"_s,
                {customer}))
            .value_or(Money());
    // For example, after a points-only movement of -30, the ledger sum is -30 and the stored
    // points must be 100 + (-30) = 70.
    EXPECT_EQ(points(), Money::fromUnits(100) + pointsMoved);
    EXPECT_EQ(balance(), Money::fromUnits(200) + moneyMoved);
  }

  std::unique_ptr<ScriptedUi> ui;
  int store = 0, cash = 0;
  qint64 customer = 0;
};

// Without the receipt switch: a recharge of 12.3456 and 10 points is one ledger
// row with four decimals, the same increments on the customer, the SMS with the
// values, "保存成功!" after.
TEST_F(RechargeDbTest, RechargeWritesLedgerBalanceAndSmsTogether) {
  // Receipts off and SMS for every business, so the recharge saves at once and queues its SMS.
  login(0, 1);
  runDialog(
      1,
      [](TFrmChongzhiDuihuan &f) {
        EXPECT_EQ(f.windowTitle(), u"充值提现"_s);
        EXPECT_EQ(f.CustomCode->text(), u"C001"_s);
        EXPECT_FALSE(f.LblNote->isHidden());
        f.Jifen->setText(u"10"_s);
        f.CzMoneys->setText(u"12.3456"_s);
      },
      [this] { ui->expectBox(u"提示"_s, u"保存成功!"_s); });
  // The balance keeps all four decimals, while the SMS below shows two: 12.3456 prints as 12.35
  // and 212.3456 as 212.35.
  EXPECT_EQ(balance(), m("212.3456"));
  EXPECT_EQ(points(), Money::fromUnits(110));
  EXPECT_EQ(Money::fromDb(scalar(u"SELECT CzMoneys FROM CustomInfo_Xf"_s)),
            m("12.3456"));
  EXPECT_EQ(Money::fromDb(scalar(u"SELECT OldCzMoneys FROM CustomInfo_Xf"_s)),
            m("200"));
  EXPECT_EQ(scalar(u"SELECT XFtype FROM CustomInfo_Xf"_s).toInt(), 1);
  const QString code = scalar(u"SELECT XFCode FROM CustomInfo_Xf"_s).toString();
  // The ledger code carries the fixed clock's date as a prefix, wherever it sits in the code.
  EXPECT_TRUE(code.startsWith(u"20261201-"_s) || code.contains(u"20261201-"_s))
      << code.toStdString();
  // The SMS row is found through the ledger code stored in YewuCode, so it belongs to this
  // movement.
  EXPECT_EQ(
      scalar(u"SELECT nr FROM dx WHERE dxlx = 8 AND YewuCode = ?"_s, {code})
          .toString(),
      u"C001 原200.00 充12.35 余212.35 积110"_s);
  EXPECT_EQ(scalar(u"SELECT haoma FROM dx"_s).toString(), u"13800000001"_s);
  EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
  expectLedgerAgrees();
}

// Refusals leave everything as it was; a points-only recharge never asks for a
// receipt and stores no amount.
TEST_F(RechargeDbTest, RefusalsAndPointsOnly) {
  // The receipt switch is on here, yet neither refusal nor the points-only save opens a receipt.
  login(1, 0);
  runDialog(
      1,
      [](TFrmChongzhiDuihuan &f) {
        // -200.01 overdraws the 200 balance and is refused. The save after clear() is refused
        // again because neither points nor money is given, and runDialog then closes the dialog.
        f.CzMoneys->setText(u"-200.01"_s);
        f.BtnSave->click();
        f.CzMoneys->clear();
      },
      [this] {
        ui->expectBox(u"提示"_s, u"客户余额不足！"_s);
        ui->expectBox(u"提示"_s, u"充值积分或金额必须充值一个!"_s);
      });
  EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 0);

  runDialog(
      1, [](TFrmChongzhiDuihuan &f) { f.Jifen->setText(u"-30"_s); },
      [this] { ui->expectBox(u"提示"_s, u"保存成功!"_s); });
  // A points-only movement leaves CzMoneys NULL rather than storing 0.
  EXPECT_TRUE(scalar(u"SELECT CzMoneys FROM CustomInfo_Xf"_s).isNull());
  EXPECT_EQ(points(), Money::fromUnits(70));
  EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
  expectLedgerAgrees();

  // Checked again inside the transaction: the balance spent elsewhere after the
  // dialog's check.
  customers::RechargeRequest r;
  r.customId = customer;
  r.amount = m("-200.01");
  // WriteRecharge checks the balance again on its own, without the dialog: 200 held cannot cover
  // -200.01.
  EXPECT_THROW(customers::WriteRecharge(conn(), r), core::Refusal);
  customers::RechargeRequest x;
  x.mode = customers::RechargeExchange;
  x.customId = customer;
  // After the -30 above, 70 points are held, so spending 71 is refused.
  x.points = Money::fromUnits(71);
  x.giftName = u"保温杯"_s;
  x.quantity = 1;
  EXPECT_THROW(customers::WriteRecharge(conn(), x), core::Refusal);
  // The only row is the points-only one, so neither refused write left anything behind.
  EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 1);
  expectLedgerAgrees();
}

// The receipt switch: a withdrawal of -100 opens the receipt with -100 fixed;
// cancelling it leaves nothing; paying it writes receipt, movement, balance and
// SMS together.
TEST_F(RechargeDbTest, WithdrawalThroughReceiptCommitsWithIt) {
  // Receipts on and SMS for recharges only.
  login(1, 2);
  runDialog(
      1, [](TFrmChongzhiDuihuan &f) { f.CzMoneys->setText(u"-100"_s); },
      [this] {
        ui->expectDialog(u"TFrmFinSyInfo"_s, [](QDialog &d) {
          auto &f = static_cast<finance::TFrmFinSyInfo &>(d);
          EXPECT_EQ(f.SumMoneys->money(), m("-100"));
          EXPECT_EQ(f.CustomCode->text(), u"C001"_s);
          // Closing the receipt cancels the withdrawal. The cancel box follows, and runDialog
          // closes the recharge dialog.
          f.btnClose->click();
          return d.result();
        });
        ui->expectBox(u"系统提示"_s, u"收银取消，请重新保存后操作！"_s);
      });
  EXPECT_EQ(balance(), Money::fromUnits(200));
  EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 0);
  EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
  EXPECT_EQ(countRows(u"dx"_s), 0);

  // Copied out so the inner receipt lambda can capture the account id by value.
  const int cashAccount = cash;
  runDialog(
      1, [](TFrmChongzhiDuihuan &f) { f.CzMoneys->setText(u"-100"_s); },
      [this, cashAccount] {
        ui->expectDialog(u"TFrmFinSyInfo"_s, [cashAccount](QDialog &d) {
          auto &f = static_cast<finance::TFrmFinSyInfo &>(d);
          f.CashID->setText(u"1001-现金"_s);
          // The cash account is given through the field's tag as well as its text.
          core::setTag(f.CashID, cashAccount);
          f.CashMoney->setText(f.SumMoneys->text());
          f.btnSave->click();
          return d.result();
        });
        ui->expectBox(u"系统提示"_s, u"保存成功！"_s);
        ui->expectBox(u"提示"_s, u"保存成功!"_s);
      });
  EXPECT_EQ(balance(), Money::fromUnits(100));
  EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
  // The receipt points to its movement: FixNum holds XFRecnum and CarCode holds XFCode.
  EXPECT_EQ(scalar(u"SELECT FixNum FROM FinSyInfo"_s).toLongLong(),
            scalar(u"SELECT XFRecnum FROM CustomInfo_Xf"_s).toLongLong());
  EXPECT_EQ(scalar(u"SELECT CarCode FROM FinSyInfo"_s).toString(),
            scalar(u"SELECT XFCode FROM CustomInfo_Xf"_s).toString());
  EXPECT_EQ(scalar(u"SELECT SyType FROM FinSyInfo"_s).toInt(), 1);
  // Switch 2 covers recharges, so the withdrawal queues exactly one SMS.
  EXPECT_EQ(countRows(u"dx"_s), 1);
  expectLedgerAgrees();
}

// Exchanges: 3 pieces of 150 points need 450; exactly the points held leaves 0.
TEST_F(RechargeDbTest, ExchangeSpendsPoints) {
  // 600 points are held: five pieces at 150 (750) are refused, and three (450) leave 150.
  exec(u"UPDATE CustomInfo SET DanJifen = 600 WHERE CustomID = ?"_s,
       {customer});
  // Switch 3 queues SMS only for exchanges. An exchange moves no money, so no receipt is opened.
  login(1, 3);
  runDialog(
      2,
      [](TFrmChongzhiDuihuan &f) {
        EXPECT_EQ(f.windowTitle(), u"积分兑换"_s);
        EXPECT_TRUE(f.LblNote->isHidden());
        EXPECT_TRUE(f.Jifen->isReadOnly());
        f.DhGoodsName->setCurrentIndex(f.DhGoodsName->findText(u"保温杯"_s));
        EXPECT_EQ(f.Jifen->money(), Money::fromUnits(150));
        f.DhNumber->setText(u"5"_s);
        // Recalculated by hand after each quantity change, before the value is read or saved.
        f.RecomputePoints();
        f.BtnSave->click();
        f.DhNumber->setText(u"3"_s);
        f.RecomputePoints();
        EXPECT_EQ(f.Jifen->money(), Money::fromUnits(450));
      },
      [this] {
        ui->expectBox(u"提示"_s, u"当前积分余额不足，不能兑换!"_s);
        ui->expectBox(u"提示"_s, u"保存成功!"_s);
      });
  // The ledger row stores the exchange as negative points, along with the quantity.
  EXPECT_EQ(Money::fromDb(scalar(u"SELECT Jifen FROM CustomInfo_Xf"_s)),
            Money::fromUnits(-450));
  EXPECT_EQ(scalar(u"SELECT DhNumber FROM CustomInfo_Xf"_s).toInt(), 3);
  EXPECT_EQ(scalar(u"SELECT XFtype FROM CustomInfo_Xf"_s).toInt(), 2);
  EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE dxlx = 7"_s).toString(),
            u"张三 兑保温杯x3 耗450 剩150"_s);
  EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);

  // Default quantity of one at 150 points takes exactly the 150 left, reaching zero without a
  // refusal.
  runDialog(
      2,
      [](TFrmChongzhiDuihuan &f) {
        f.DhGoodsName->setCurrentIndex(f.DhGoodsName->findText(u"保温杯"_s));
      },
      [this] { ui->expectBox(u"提示"_s, u"保存成功!"_s); });
  EXPECT_EQ(points(), Money());
  EXPECT_EQ(Money::fromDb(scalar(u"SELECT SUM(Jifen) FROM CustomInfo_Xf"_s)),
            Money::fromUnits(-600));
}

// 保存|打印 prints the movement through its shipped form, and 特权打印 of the
// consumption detail reprints it the same way; the values are those after the
// movement.
TEST_F(RechargeDbTest, SaveAndPrintGoesThroughTheForms) {
  // Layouts are registered so each form's .rmf exists under the report path, which the loop
  // checks.
  customers::RegisterMovementPrintLayouts();
  exec(u"UPDATE sysinfo SET COMname = '绿行租车', tel = '0571-8888'"_s);
  exec(u"UPDATE Z_sys_user SET C_username = '系统管理员' WHERE C_userid = 'ADMIN'"_s);
  login(0, 0);
  QString printedName;
  QStringList printed;
  // The hook catches the built document instead of printing it and reports success, so the test
  // can read the form's name and texts.
  platform::report::setPrintHook(
      [&](const platform::report::ReportDocument &doc,
          platform::report::PrintMode) {
        printedName = doc.name;
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
      });
  struct Case {
    int mode;
    std::function<void(TFrmChongzhiDuihuan &)> fill;
    QString form;
    QStringList texts;
  };
  // Run in order. The recharge leaves 250.00 and 100 + 62.5 = 162.5 points, and the exchange then
  // prints 162.5 - 150 = 12.5.
  const Case cases[] = {
      {1,
       [](TFrmChongzhiDuihuan &f) {
         f.Jifen->setText(u"62.5"_s);
         f.CzMoneys->setText(u"50"_s);
       },
       u"充值单"_s,
       {u"绿行租车充值单"_s, u"C001"_s, u"张三"_s, u"一号店"_s, u"200.00"_s,
        u"50.00"_s, u"250.00"_s, u"100"_s, u"62.5"_s, u"162.5"_s,
        u"日期：2026-12-01 09:45"_s, u"经办人：系统管理员"_s}},
      {2,
       [](TFrmChongzhiDuihuan &f) {
         f.DhGoodsName->setCurrentIndex(f.DhGoodsName->findText(u"保温杯"_s));
       },
       u"积分兑换单"_s,
       {u"绿行租车积分兑换单"_s, u"C001"_s, u"保温杯"_s, u"1"_s,
        u"162.5"_s, u"150"_s, u"12.5"_s}},
  };
  // The exchange follows the recharge: 162.5 points held.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.form.toStdString());
    printed.clear();
    ui->expectDialog(u"TFrmChongzhiDuihuan"_s, [&c](QDialog &d) {
      auto &f = recharge(d);
      c.fill(f);
      f.BtnSavePrint->click();
      return d.result();
    });
    ui->expectBox(u"提示"_s, u"保存成功!"_s);
    customers::ShowChongzhiDuihuan(customer, c.mode);
    const QString code =
        scalar(
            u"SELECT XFCode FROM CustomInfo_Xf WHERE XFtype = ? ORDER BY XFRecnum DESC"_s,
            {c.mode})
            .toString();
    EXPECT_TRUE(QFile::exists(core::ReportPath(c.form + u".rmf"_s)));
    EXPECT_EQ(printedName, c.form);
    EXPECT_TRUE(printed.contains(u"单号："_s + code));
    for (const QString &text : c.texts)
      EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    // The print count goes to 1 after one print.
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CustomInfo_Xf WHERE XFCode = ?"_s,
                     {code})
                  .toInt(),
              1);
  }

  // 特权打印 of the recharge from the consumption detail.
  printed.clear();
  customers::TFrmCustomListXiaofei list;
  list.FormShow();
  // The list is filtered to the fixed clock's day, so it shows both movements from the loop.
  list.DTPBegin->setDate(QDate(2026, 12, 1));
  list.DTPEnd->setDate(QDate(2026, 12, 1));
  testsupport::QueryList(list);
  const QString recharge =
      scalar(u"SELECT XFCode FROM CustomInfo_Xf WHERE XFtype = 1"_s).toString();
  list.DBGrid1->setCurrentCell(
      testsupport::ListRowOf(list, recharge, u"XFCode"_s), 0);
  // The reprint uses the same form and shows the balance after the movement, 250.00.
  list.TbPrintClick();
  EXPECT_EQ(printedName, u"充值单"_s);
  EXPECT_TRUE(printed.contains(u"250.00"_s));
  // Clearing the hook lets later tests print normally again.
  platform::report::setPrintHook({});
  expectLedgerAgrees();
}

// Switch 14: which businesses queue their SMS.
TEST_F(RechargeDbTest, SmsSwitchChoosesTheBusinesses) {
  struct Case {
    int smsSwitch;
    bool recharge, exchange;
  };
  // The four values of switch 14, checked for both businesses.
  for (const Case c : {Case{0, false, false}, Case{1, true, true},
                       Case{2, true, false}, Case{3, false, true}}) {
    SCOPED_TRACE(c.smsSwitch);
    EXPECT_EQ(
        customers::RechargeSendsSms(customers::RechargeMoney, c.smsSwitch),
        c.recharge);
    EXPECT_EQ(
        customers::RechargeSendsSms(customers::RechargeExchange, c.smsSwitch),
        c.exchange);
  }
  login(0, 2);
  customers::RechargeRequest x;
  x.mode = customers::RechargeExchange;
  x.customId = customer;
  x.points = Money::fromUnits(50);
  x.giftName = u"保温杯"_s;
  x.quantity = 1;
  // Under switch 2 only recharges queue SMS, so this exchange writes no dx row.
  x.smsSwitch = 2;
  customers::WriteRecharge(conn(), x);
  EXPECT_EQ(countRows(u"dx"_s), 0);
  expectLedgerAgrees();
}

// The look-up: code first, then the phone; a phone of two customers and a
// stopped customer are not taken; saving needs a customer looked up.
TEST_F(RechargeDbTest, LookupByCodeThenPhone) {
  const qint64 other = customertest::addCustomer(
      conn(), customertest::Customer(u"13800000001"_s).withTel(u"139"_s));
  customertest::addCustomer(
      conn(), customertest::Customer(u"C003"_s).withTel(u"137"_s));
  customertest::addCustomer(
      conn(), customertest::Customer(u"C004"_s).withTel(u"137"_s));
  customertest::addCustomer(
      conn(), customertest::Customer(u"C005"_s).withTel(u"136"_s).withFlag(1));
  // Leading and trailing spaces are trimmed before the lookup.
  EXPECT_EQ(customers::FindRechargeCustomer(conn(), u" 13800000001 "_s), other);
  EXPECT_EQ(customers::FindRechargeCustomer(conn(), u"139"_s), other);
  // Phone 137 belongs to two customers: the lookup throws instead of picking one.
  EXPECT_THROW(customers::FindRechargeCustomer(conn(), u"137"_s),
               core::Refusal);
  // The flagged customer is found neither by phone nor by code.
  EXPECT_FALSE(customers::FindRechargeCustomer(conn(), u"136"_s));
  EXPECT_FALSE(customers::FindRechargeCustomer(conn(), u"C005"_s));

  login(0, 0);
  ui->expectDialog(u"TFrmChongzhiDuihuan"_s, [](QDialog &d) {
    auto &f = recharge(d);
    f.CzMoneys->setText(u"5"_s);
    // With customer 0 nothing is shown: saving with an empty search is refused, and so is saving
    // with a code typed in before any search.
    f.BtnSave->click();
    f.EdtSearch->setText(u"C001"_s);
    f.BtnSave->click();
    f.EdtSearch->setText(u"nobody"_s);
    f.BtnSearch->click();
    f.EdtSearch->setText(u"137"_s);
    // Each search answer shows up in the order of the boxes queued below. Only the C001 search
    // loads a customer, and its save adds 5 to 200.
    f.BtnSearch->click();
    f.EdtSearch->setText(u"C001"_s);
    f.BtnSearch->click();
    EXPECT_EQ(f.CustomName->text(), u"张三"_s);
    f.BtnSave->click();
    return d.result();
  });
  ui->expectBox(u"提示"_s, u"客户编号|会员编号不能为空!"_s)
      .expectBox(u"提示"_s, u"请先查询客户后再保存!"_s)
      .expectBox(u"提示"_s, u"请重新输入，你输入的信息不存在.."_s)
      .expectBox(u"提示"_s, u"电话 137 对应多个客户，请使用客户编号！"_s)
      .expectBox(u"提示"_s, u"保存成功!"_s);
  customers::ShowChongzhiDuihuan(0, 1);
  EXPECT_EQ(balance(), Money::fromUnits(205));
}

// A code or phone typed over the customer shown and saved without 查询: the
// money goes to the customer the field names, never to the one shown first.
TEST_F(RechargeDbTest, SaveBooksToTheCustomerTyped) {
  const qint64 other = customertest::addCustomer(
      conn(), customertest::Customer(u"C002"_s).withTel(u"13900000002"_s));
  login(0, 0);
  for (const QString &typed : {u"C002"_s, u"13900000002"_s}) {
    runDialog(
        1,
        [&typed](TFrmChongzhiDuihuan &f) {
          // C001 is shown when the search field is overwritten. Save books to whoever the typed
          // text names, by code or by phone.
          EXPECT_EQ(f.CustomCode->text(), u"C001"_s);
          f.EdtSearch->setText(typed);
          f.CzMoneys->setText(u"50"_s);
        },
        [this] { ui->expectBox(u"提示"_s, u"保存成功!"_s); });
  }
  // Both 50s went to the other customer: C001 keeps 200 and the other holds 100 in two ledger
  // rows.
  EXPECT_EQ(balance(), Money::fromUnits(200));
  EXPECT_EQ(Money::fromDb(scalar(
                u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s,
                {other})),
            Money::fromUnits(100));
  EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo_Xf WHERE CustomID = ?"_s,
                   {other})
                .toInt(),
            2);

  // A typed text that names nobody saves nothing.
  runDialog(
      1,
      [](TFrmChongzhiDuihuan &f) {
        f.EdtSearch->setText(u"nobody"_s);
        f.CzMoneys->setText(u"50"_s);
      },
      [this] {
        ui->expectBox(u"提示"_s, u"请重新输入，你输入的信息不存在.."_s);
      });
  EXPECT_EQ(balance(), Money::fromUnits(200));
  EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 2);
}

// Points clearing: the share of every positive balance in scope, one kind-3 row
// per customer under one number; a ratio outside (0, 1] is refused; the
// operator is asked with the count.
// The share removed rounds to four decimals as Money rounds (halves to even), on both engines.
TEST_F(RechargeDbTest, PointsClearingRoundsHalvesToEven) {
  // A type of its own keeps the clearing away from C001. Each customer's code is its point value,
  // so failures name the case.
  const int type = customertest::addType(conn(), u"零头"_s);
  struct Case {
    const char *points;
    const char *left; // after clearing half
  };
  const Case cases[] = {{"0.0001", "0.0001"}, // 0.00005 removed: 0
                        {"0.0003", "0.0001"}, // 0.00015: 0.0002
                        {"0.0005", "0.0003"}, // 0.00025: 0.0002
                        {"12.3457", "6.1729"}}; // 6.17285: 6.1728
  std::vector<qint64> ids;
  for (const auto &c : cases) {
    ids.push_back(customertest::addCustomer(
        conn(), customertest::Customer(QString::fromLatin1(c.points)).withType(type)));
    exec(u"UPDATE CustomInfo SET DanJifen = ? WHERE CustomID = ?"_s,
         {QString::fromLatin1(c.points), ids.back()});
  }
  customers::PointsClearing half;
  half.ratio = m("0.5");
  half.customType = type;
  half.operatorId = u"ADMIN"_s;
  // All four balances are positive and in scope, so four customers are counted.
  EXPECT_EQ(customers::ClearPoints(conn(), half), 4);
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(Money::fromDb(scalar(
                  u"SELECT DanJifen FROM CustomInfo WHERE CustomID = ?"_s,
                  {ids[i]})),
              m(cases[i].left))
        << cases[i].points;
}

TEST_F(RechargeDbTest, PointsClearingByRatioAndScope) {
  const int gold = customertest::addType(conn(), u"金卡"_s);
  const int otherStore = receipttest::addStore(conn(), u"二号店"_s);
  const qint64 a = customertest::addCustomer(
      conn(),
      customertest::Customer(u"G1"_s).withType(gold).withDepartId(store));
  const qint64 b = customertest::addCustomer(
      conn(),
      customertest::Customer(u"G2"_s).withType(gold).withDepartId(otherStore));
  exec(u"UPDATE CustomInfo SET DanJifen = 250 WHERE CustomID IN (?, ?)"_s,
       {a, b});
  loginAs(u"ADMIN"_s);

  customers::PointsClearing bad;
  // A ratio of 0 or above 1 is refused before anything is read or written.
  for (const char *ratio : {"0", "1.5"}) {
    bad.ratio = m(ratio);
    EXPECT_THROW(customers::ClearPoints(conn(), bad), core::Refusal) << ratio;
  }

  ui->expectDialog(u"TFrmJifenClear"_s, [gold](QDialog &d) {
    auto &f = static_cast<customers::TFrmJifenClear &>(d);
    f.RbCustom->setChecked(true);
    f.EdtRatio->setText(u"0.6"_s);
    f.CBCustomType->setCurrentIndex(f.CBCustomType->findData(gold));
    // The first click gets No at the confirmation and returns false. The second gets Yes, clears,
    // and returns true.
    EXPECT_FALSE(f.BtnClearClick());
    EXPECT_TRUE(f.BtnClearClick());
    return int(QDialog::Rejected);
  });
  ui->expectBox(u"询问"_s, u"将清理2个客户的积分（清理比例 0.6），是否继续？"_s,
                QMessageBox::No)
      .expectBox(u"询问"_s,
                 u"将清理2个客户的积分（清理比例 0.6），是否继续？"_s,
                 QMessageBox::Yes)
      .expectBox(u"提示"_s, u"积分清理完成，共清理2个客户!"_s);
  customers::ShowJifenClear();
  // 250 × 0.6 = 150 is removed, leaving 100 in both stores: only the type limits the scope here.
  for (qint64 id : {a, b})
    EXPECT_EQ(
        Money::fromDb(scalar(
            u"SELECT DanJifen FROM CustomInfo WHERE CustomID = ?"_s, {id})),
        Money::fromUnits(100));
  EXPECT_EQ(points(), Money::fromUnits(100)); // another type
  // Both customers' rows share one clearing number, and their -150 each adds up to -300.
  EXPECT_EQ(
      scalar(
          u"SELECT COUNT(DISTINCT XFCode) FROM CustomInfo_Xf WHERE XFtype = 3"_s)
          .toInt(),
      1);
  EXPECT_EQ(Money::fromDb(scalar(
                u"SELECT SUM(Jifen) FROM CustomInfo_Xf WHERE XFtype = 3"_s)),
            Money::fromUnits(-300));
  // OldJifen records the points held before the clearing.
  EXPECT_EQ(
      Money::fromDb(scalar(
          u"SELECT OldJifen FROM CustomInfo_Xf WHERE CustomID = ?"_s, {a})),
      Money::fromUnits(250));

  customers::PointsClearing all;
  all.ratio = Money::fromUnits(1);
  // Ratio 1 with no type clears every positive balance: G1, G2 and C001 at 100 each, three
  // customers.
  EXPECT_EQ(customers::ClearPoints(conn(), all), 3);
  EXPECT_EQ(
      scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE DanJifen <> 0"_s).toInt(),
      0);
  expectLedgerAgrees();
}
