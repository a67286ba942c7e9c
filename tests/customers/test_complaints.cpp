/*
 * Tests the customer complaint features: recording and handling through the edit dialog, the
 * printed handling sheet, the complaint list with its delete rules and status panes, the checks
 * that keep a handling saved by another session, and the consumption detail list. The fixture
 * freezes the database clock, seeds a driver and a manager, sets company details, and swaps report
 * printing for a hook that counts calls, keeps the last document and returns a chosen outcome.
 * Dialogs and message boxes are answered by a ScriptedUi in the order each test queues them, and
 * record() is the common way to create one valid complaint.
 */
#include "CustomerTestData.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/ComplaintData.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntKefuToushu.h"
#include "customers/UntKefuToushuEdit.h"
#include "platform/report/ReportPrint.h"
#include "support/AppTest.h"
#include "support/ListChecks.h"
#include "support/TestClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using customers::TFrmKefuToushuEdit;
using testsupport::ScriptedUi;

namespace {

// The expected dialog is the edit form itself, so the cast holds only inside callbacks registered
// for TFrmKefuToushuEdit.
TFrmKefuToushuEdit &edit(QDialog &d) {
  return static_cast<TFrmKefuToushuEdit &>(d);
}

void choose(QComboBox *combo, const QString &text) {
  // findText gives -1 for a missing entry, and index -1 leaves the combo with no selection, so a
  // wrong name shows up as an empty field on save.
  combo->setCurrentIndex(combo->findText(text));
}

} // namespace

// The clock at 2026-12-01 09:45; staff 李司机 (D01) and 王经理 (M01); prints
// are counted, not made.
class ComplaintDbTest : public AppDbTest {
protected:
  void SetUp() override {
    AppDbTest::SetUp();
    // A frozen clock makes the date part of complaint numbers and the handling time taken when
    // none is typed predictable.
    db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
    exec(
        u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('D01', '李司机', 0, 1, 1)"_s);
    exec(
        u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('M01', '王经理', 0, 1, 16)"_s);
    exec(u"UPDATE sysinfo SET COMname = '绿行租车', tel = '0571-8888'"_s);
    // Every print request reaches this hook; nothing is printed, so tests can check content and
    // counts.
    platform::report::setPrintHook(
        [this](const platform::report::ReportDocument &doc,
               platform::report::PrintMode) {
          ++prints;
          printed = doc;
          // Returning the member lets a test simulate a cancelled print by changing printOutcome.
          return printOutcome;
        });
    loginAs(u"ADMIN"_s, u"管理员"_s);
  }
  void TearDown() override {
    // The hook is cleared and the clock restored so later tests get real printing and time.
    platform::report::setPrintHook({});
    db::Connection::setFixedClock(std::nullopt);
    AppDbTest::TearDown();
  }

  // A complaint about 李司机 recorded through the dialog; its key.
  qint64 record(ScriptedUi &ui) {
    qint64 id = 0;
    // The id is captured by reference because it is only known after the save inside the callback.
    ui.expectDialog(u"TFrmKefuToushuEdit"_s, [&id](QDialog &d) {
      auto &f = edit(d);
      EXPECT_EQ(d.windowTitle(), u"投诉处理添加"_s);
      f.TsMan->setText(u"赵客户"_s);
      f.TsTel->setText(u"13900000000"_s);
      choose(f.BToushuMan, u"李司机"_s);
      f.TsNote->setPlainText(u"迟到"_s);
      f.BtnSave->click();
      // recnum() holds the saved key once BtnSave has succeeded.
      id = f.recnum();
      return d.result();
    });
    // Queued after the dialog, so it answers the box the save raises.
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    // Key 0 with mode 0 opens an empty form for adding; mode 1 with a key opens the handling form.
    customers::ShowKefuToushuEdit(0, 0);
    return id;
  }

  int prints = 0;
  platform::report::ReportDocument printed;
  platform::report::PrintOutcome printOutcome =
      platform::report::PrintOutcome::Printed;
};

// Recording, handling and printing: the number from series 14, the checks in
// order, the handling time typed or the server's, a cancelled print not
// counted, two prints counted with the last printer.
TEST_F(ComplaintDbTest, RecordHandleAndPrint) {
  ScriptedUi ui;
  ui.expectDialog(u"TFrmKefuToushuEdit"_s, [](QDialog &d) {
    auto &f = edit(d);
    // Each save fills one more required field, so the four boxes queued below appear in that
    // order: complainant, phone, person complained about, content.
    f.BtnSave->click();
    f.TsMan->setText(u"赵客户"_s);
    f.BtnSave->click();
    f.TsTel->setText(u"139"_s);
    f.BtnSave->click();
    choose(f.BToushuMan, u"李司机"_s);
    f.BtnSave->click();
    // Rejecting after the last failed save keeps the table empty.
    return int(QDialog::Rejected);
  });
  ui.expectBox(u"提示"_s, u"请输入投诉人！"_s)
      .expectBox(u"提示"_s, u"请输入投诉电话！"_s)
      .expectBox(u"提示"_s, u"被投诉人不能为空!"_s)
      .expectBox(u"提示"_s, u"投诉内容不能为空!"_s);
  customers::ShowKefuToushuEdit(0, 0);
  EXPECT_EQ(countRows(u"Tscl"_s), 0);

  const qint64 id = record(ui);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(
      scalar(u"SELECT Tscode FROM Tscl"_s).toString().contains(u"20261201-"_s));
  // The recorder is the logged-in user.
  EXPECT_EQ(scalar(u"SELECT ZDMan FROM Tscl"_s).toString(), u"ADMIN"_s);
  EXPECT_TRUE(scalar(u"SELECT ChuliDate FROM Tscl"_s).isNull());

  // Handling: the way is required; an empty time takes the server's.
  ui.expectDialog(u"TFrmKefuToushuEdit"_s, [](QDialog &d) {
    auto &f = edit(d);
    EXPECT_EQ(d.windowTitle(), u"投诉处罚处理"_s);
    EXPECT_FALSE(f.TsMan->isEnabled());
    choose(f.ChuliMan, u"王经理"_s);
    // Saving with a handler but no way gives the first box below.
    f.BtnSave->click();
    choose(f.ChuliFangan, u"处罚"_s);
    f.ChuliMoney->setText(u"50"_s);
    f.BtnSave->click();
    return d.result();
  });
  ui.expectBox(u"提示"_s, u"处理方式不能为空!"_s)
      .expectBox(u"提示"_s, u"保存成功!"_s);
  customers::ShowKefuToushuEdit(id, 1);
  EXPECT_EQ(scalar(u"SELECT ChuliMan FROM Tscl"_s).toString(), u"M01"_s);
  // The way 处罚 is stored as ChuliFangan 0.
  EXPECT_EQ(scalar(u"SELECT ChuliFangan FROM Tscl"_s).toInt(), 0);
  // No time was typed, so the frozen clock's time is stored.
  EXPECT_EQ(customers::LoadComplaint(conn(), id)->chuliDate,
            QDateTime(QDate(2026, 12, 1), QTime(9, 45)));

  // A typed handling time is stored as typed.
  const qint64 second = record(ui);
  ui.expectDialog(u"TFrmKefuToushuEdit"_s, [](QDialog &d) {
    auto &f = edit(d);
    choose(f.ChuliMan, u"王经理"_s);
    choose(f.ChuliFangan, u"奖励"_s);
    // A typed time is stored as typed, not replaced by the clock.
    f.ChuliDate->setText(u"2026-11-30 18:20"_s);
    f.BtnSave->click();
    return d.result();
  });
  ui.expectBox(u"提示"_s, u"保存成功!"_s);
  customers::ShowKefuToushuEdit(second, 1);
  EXPECT_EQ(customers::LoadComplaint(conn(), second)->chuliDate,
            QDateTime(QDate(2026, 11, 30), QTime(18, 20)));

  // The sheet's header is the complaint's names.
  const auto data = customers::ComplaintReportData(conn(), id, u"管理员"_s);
  EXPECT_EQ(data.field(u"BToushuMan"_s).toString(), u"李司机"_s);
  EXPECT_EQ(data.field(u"ChuliFlag"_s).toString(), u"已处理"_s);
  EXPECT_EQ(data.field(u"ChuliFangshi"_s).toString(), u"处罚"_s);
  EXPECT_EQ(data.field(u"COMname"_s).toString(), u"绿行租车"_s);
  EXPECT_EQ(data.field(u"TsDate"_s).toString(), u"2026-12-01"_s);

  printOutcome = platform::report::PrintOutcome::Cancelled;
  // A cancelled print returns false and leaves PrintNum NULL.
  EXPECT_FALSE(customers::PrintComplaintSheet(id));
  EXPECT_TRUE(
      scalar(u"SELECT PrintNum FROM Tscl WHERE TsRecnum = ?"_s, {id}).isNull());
  printOutcome = platform::report::PrintOutcome::Printed;
  EXPECT_TRUE(customers::PrintComplaintSheet(id));
  // Through the shipped sheet, fed with the complaint and its header.
  EXPECT_TRUE(QFile::exists(core::ReportPath(u"投诉处理单.rmf"_s)));
  EXPECT_EQ(printed.name, u"投诉处理单"_s);
  const QString number =
      scalar(u"SELECT Tscode FROM Tscl WHERE TsRecnum = ?"_s, {id}).toString();
  // Money prints with two decimals and the handling time to the minute.
  const QStringList texts = printed.allTexts();
  for (const QString &text :
       {u"绿行租车投诉处理单"_s, u"投诉单号："_s + number, u"赵客户"_s,
        u"李司机"_s, u"迟到"_s, u"已处理"_s, u"王经理"_s, u"处罚"_s,
        u"50.00"_s, u"2026-12-01"_s, u"处理时间：2026-12-01 09:45"_s,
        u"打印人：管理员"_s, u"公司电话：0571-8888"_s})
    EXPECT_TRUE(texts.contains(text)) << text.toStdString();
  // M01 needs a user row before loginAs can use it.
  exec(
      u"INSERT INTO Z_sys_user (C_userid, C_username, pwd, C_deptid) VALUES ('M01', '王经理', 'x', 0)"_s);
  loginAs(u"M01"_s, u"王经理"_s);
  EXPECT_TRUE(customers::PrintComplaintSheet(id));
  // Three hook calls (one cancelled, two printed) but PrintNum 2: only printed runs count, and
  // PrintMan is the last printer.
  EXPECT_EQ(prints, 3);
  EXPECT_EQ(
      scalar(u"SELECT PrintNum FROM Tscl WHERE TsRecnum = ?"_s, {id}).toInt(),
      2);
  EXPECT_EQ(scalar(u"SELECT PrintMan FROM Tscl WHERE TsRecnum = ?"_s, {id})
                .toString(),
            u"M01"_s);
}

// 删除 asks, deletes an unhandled complaint, refuses a handled one even when
// the list still shows it unhandled, and needs the right; the panes count from
// the database.
TEST_F(ComplaintDbTest, ListDeletesOnlyUnhandledComplaints) {
  ScriptedUi ui;
  const qint64 first = record(ui);
  const qint64 second = record(ui);
  // The first complaint is marked handled directly in the table, with a 20 penalty for the money
  // pane.
  exec(
      u"UPDATE Tscl SET ChuliDate = '2026-12-01 09:00:00', ChuliMan = 'M01', ChuliMoney = 20 WHERE TsRecnum = ?"_s,
      {first});

  customers::TFrmKefuToushu list;
  list.FormShow();
  list.DTPBegin->setDate(QDate(2026, 12, 1));
  list.DTPEnd->setDate(QDate(2026, 12, 1));
  list.Query();
  // One unhandled, one handled, penalty total 20.00, two rows in all.
  EXPECT_EQ(list.PaneUnhandled->text(), u"未处理：：1条"_s);
  EXPECT_EQ(list.PaneHandled->text(), u"已处理：1条"_s);
  EXPECT_EQ(list.PaneMoney->text(), u"处罚金额：20.00"_s);
  EXPECT_EQ(list.StatusPaneNum->text(), u"合计：2条"_s);

  const int handledRow =
      testsupport::ListRowOf(list, QString::number(first), u"TsRecnum"_s);
  list.DBGrid1->setCurrentCell(handledRow, 0);
  // On a handled row, delete and edit are disabled while print stays enabled.
  EXPECT_FALSE(list.TbDel->isEnabled());
  EXPECT_FALSE(list.TbEdit->isEnabled());
  EXPECT_TRUE(list.TbPrint->isEnabled());

  // Handled elsewhere after the list was read: the delete refuses, naming the
  // complaint changed since it was shown.
  const int openRow =
      testsupport::ListRowOf(list, QString::number(second), u"TsRecnum"_s);
  list.DBGrid1->setCurrentCell(openRow, 0);
  EXPECT_TRUE(list.TbDel->isEnabled());
  // Handled after the list was read: the row still looks unhandled, so delete stays enabled.
  exec(
      u"UPDATE Tscl SET ChuliDate = '2026-12-01 09:30:00' WHERE TsRecnum = ?"_s,
      {second});
  const QString number =
      scalar(u"SELECT Tscode FROM Tscl WHERE TsRecnum = ?"_s, {second})
          .toString();
  // The confirmation is answered Yes; the delete then checks the stored row and refuses with the
  // second box.
  ui.expectBox(u"询问"_s, u"确定要删除投诉单 %1 吗？"_s.arg(number),
               QMessageBox::Yes)
      .expectBox(u"系统提示"_s,
                 number + u"：已被其他用户修改，请重新查询后再处理"_s);
  list.TbDelClick();
  EXPECT_EQ(countRows(u"Tscl"_s), 2);

  // After the handling is cleared and the list is queried again, No keeps the row and Yes deletes
  // it.
  exec(u"UPDATE Tscl SET ChuliDate = NULL WHERE TsRecnum = ?"_s, {second});
  list.Query();
  list.DBGrid1->setCurrentCell(
      testsupport::ListRowOf(list, QString::number(second), u"TsRecnum"_s), 0);
  ui.expectBox(u"询问"_s, u"确定要删除投诉单 %1 吗？"_s.arg(number),
               QMessageBox::No);
  list.TbDelClick();
  EXPECT_EQ(countRows(u"Tscl"_s), 2);
  ui.expectBox(u"询问"_s, u"确定要删除投诉单 %1 吗？"_s.arg(number),
               QMessageBox::Yes);
  list.TbDelClick();
  EXPECT_EQ(countRows(u"Tscl"_s), 1);
}

// An edit or a handling opened before another workstation handled the
// complaint saves nothing and shows what is stored now; the handling and its
// penalty stay.
TEST_F(ComplaintDbTest, SaveKeepsAHandlingMadeElsewhere) {
  ScriptedUi ui;
  const qint64 id = record(ui);
  for (int mode : {0, 1}) {
    // Each round resets the handling so the dialog opens an unhandled complaint.
    exec(u"UPDATE Tscl SET ChuliDate = NULL, ChuliMan = NULL, ChuliMoney = "
         "NULL, ChuliFangan = NULL WHERE TsRecnum = ?"_s,
         {id});
    ui.expectDialog(u"TFrmKefuToushuEdit"_s, [&](QDialog &d) {
      auto &f = edit(d);
      f.TsMan->setText(u"钱客户"_s);
      if (mode == 1) {
        choose(f.ChuliMan, u"李司机"_s);
        choose(f.ChuliFangan, u"奖励"_s);
      }
      // Simulates another session handling the complaint while this dialog is open.
      exec(u"UPDATE Tscl SET ChuliDate = '2026-12-01 09:30:00', ChuliMan = "
           "'M01', ChuliFangan = 0, ChuliMoney = 50 WHERE TsRecnum = ?"_s,
           {id});
      f.BtnSave->click();
      // The refused save leaves the typed name in the form.
      EXPECT_EQ(f.TsMan->text(), u"钱客户"_s) << "the typed input stays";
      return d.result();
    });
    ui.expectBox(u"提示"_s, u"单据已被其他用户修改，请重新打开"_s);
    customers::ShowKefuToushuEdit(id, mode);
    const auto stored = customers::LoadComplaint(conn(), id);
    EXPECT_EQ(stored->chuliMan, u"M01"_s) << mode;
    EXPECT_EQ(stored->chuliFangan, 0) << mode;
    EXPECT_EQ(stored->chuliMoney, Money::fromUnits(50)) << mode;
    // The stored complainant is unchanged, so the refused save wrote none of the form.
    EXPECT_EQ(stored->tsMan, u"赵客户"_s) << mode;
  }
  // Every queued dialog and box was used, so no expected prompt was skipped.
  EXPECT_TRUE(ui.allConsumed());
}

// A complaint against a staff member who has left, recorded by ADMIN (no
// staff record), is handled by another operator: the person complained about
// and the recorder are kept.
TEST_F(ComplaintDbTest, HandlingKeepsLeaversAndTheRecorder) {
  // I_signed 0 marks the staff member as left.
  exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, "
       "UserClass) VALUES ('L01', '离职司机', 0, 0, 1)"_s);
  exec(u"INSERT INTO Z_sys_user (C_userid, C_username, pwd, C_deptid) VALUES "
       "('M01', '王经理', 'x', 0)"_s);
  // Inserted directly with ADMIN as recorder, who has no staff row.
  const qint64 id =
      scalar(u"INSERT INTO Tscl (Tscode, TsDate, TsMan, TsTel, TsNote, "
             "BToushuMan, ZDMan) VALUES ('TS1', '2026-11-30 10:00:00', "
             "'赵客户', '139', '态度差', 'L01', 'ADMIN') RETURNING TsRecnum"_s)
          .toLongLong();
  loginAs(u"M01"_s, u"王经理"_s);
  ScriptedUi ui;
  ui.expectDialog(u"TFrmKefuToushuEdit"_s, [](QDialog &d) {
    auto &f = edit(d);
    // The leaver is still shown by name, and ADMIN gets a label although there is no staff row.
    EXPECT_EQ(f.BToushuMan->currentText(), u"离职司机"_s);
    EXPECT_EQ(f.ZDMan->currentText(), u"系统管理员"_s);
    choose(f.ChuliMan, u"王经理"_s);
    choose(f.ChuliFangan, u"处罚"_s);
    f.ChuliMoney->setText(u"30"_s);
    f.BtnSave->click();
    return d.result();
  });
  ui.expectBox(u"提示"_s, u"保存成功!"_s);
  customers::ShowKefuToushuEdit(id, 1);
  const auto stored = customers::LoadComplaint(conn(), id);
  // The save keeps the leaver's code and the recorder; only the handling fields change.
  EXPECT_EQ(stored->bToushuMan, u"L01"_s);
  EXPECT_EQ(stored->zdMan, u"ADMIN"_s);
  EXPECT_EQ(stored->chuliMan, u"M01"_s);
  EXPECT_EQ(stored->chuliMoney, Money::fromUnits(30));
  EXPECT_TRUE(ui.allConsumed());
}

// An unhandled complaint saved without a change keeps what it holds of its
// handling (a way, an amount, a note, a handler named without a date): the
// save neither clears it nor dates a handling nobody made.
TEST_F(ComplaintDbTest, AnUnchangedSaveKeepsWhatAnUnhandledComplaintHolds) {
  // One round with no handler, one with M01.
  for (const char *handler : {"", "M01"}) {
    SCOPED_TRACE(handler);
    const qint64 id =
        scalar(u"INSERT INTO Tscl (Tscode, TsDate, TsMan, TsTel, TsNote, "
               "BToushuMan, ZDMan, ChuliMan, ChuliFangan, ChuliMoney, "
               "ChuliNote) VALUES ('TS1', '2026-11-30 10:00:00', '赵客户', "
               "'139', '态度差', 'D01', 'ADMIN', ?, 1, 30, '待回访') "
               "RETURNING TsRecnum"_s,
               {*handler ? QVariant(QString::fromLatin1(handler))
                         : QVariant(QMetaType(QMetaType::QString))})
            .toLongLong();
    ScriptedUi ui;
    ui.expectDialog(u"TFrmKefuToushuEdit"_s, [](QDialog &d) {
      edit(d).BtnSave->click();
      return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    customers::ShowKefuToushuEdit(id, 0);
    const auto stored = customers::LoadComplaint(conn(), id);
    // For the empty round this compares a null handler with an empty QString, which QString treats
    // as equal.
    EXPECT_EQ(stored->chuliMan, QString::fromLatin1(handler));
    // A handler without a date stays undated: the unchanged save does not mark it handled.
    EXPECT_FALSE(stored->chuliDate.isValid());
    EXPECT_EQ(stored->chuliFangan, std::optional<int>(1));
    EXPECT_EQ(stored->chuliMoney, Money::fromUnits(30));
    EXPECT_EQ(stored->chuliNote, u"待回访"_s);
    EXPECT_TRUE(ui.allConsumed());
  }
}

// The consumption detail: every movement in the dates, by kind; 特权打印 only
// for recharges and exchanges.
TEST_F(ComplaintDbTest, ConsumptionDetailListsMovements) {
  const int store = customertest::addDepartment(conn(), u"一号店"_s);
  const qint64 c = customertest::addCustomer(
      conn(), customertest::Customer(u"C001"_s).withDepartId(store));
  const QDateTime today = testsupport::todayAt(QTime(8, 0));
  int n = 0;
  // One movement of each kind 0 to 3 today.
  for (int kind : {0, 1, 2, 3})
    exec(
        u"INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate, Jifen) VALUES (?, ?, ?, ?, 5)"_s,
        {u"X%1"_s.arg(++n), kind, c, db::dateTimeToDb(today)});
  // Three days old, outside the default range.
  exec(
      u"INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate) VALUES ('OLD', 1, ?, ?)"_s,
      {c, db::dateTimeToDb(today.addDays(-3))});
  // CustomID 0 belongs to no customer, so the list leaves it out.
  exec(
      u"INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate) VALUES ('LOST', 1, 0, ?)"_s,
      {db::dateTimeToDb(today)});

  customers::TFrmCustomListXiaofei list;
  list.FormShow();
  testsupport::QueryList(list);
  EXPECT_EQ(testsupport::ListCodes(list, u"XFCode"_s),
            (QStringList{u"X1"_s, u"X2"_s, u"X3"_s, u"X4"_s}));
  // Print is enabled only for kinds 1 and 2, here X2 and X3.
  for (const auto &[code, printable] :
       {std::pair{u"X1"_s, false}, std::pair{u"X2"_s, true},
        std::pair{u"X3"_s, true}, std::pair{u"X4"_s, false}}) {
    list.DBGrid1->setCurrentCell(
        testsupport::ListRowOf(list, code, u"XFCode"_s), 0);
    EXPECT_EQ(list.TbPrint->isEnabled(), printable) << code.toStdString();
  }
  testsupport::ChooseItem(
      qobject_cast<QComboBox *>(list.filterControl(u"CBXFtype"_s)),
      u"积分兑换"_s);
  testsupport::QueryList(list);
  EXPECT_EQ(testsupport::ListCodes(list, u"XFCode"_s), QStringList{u"X3"_s});
}
