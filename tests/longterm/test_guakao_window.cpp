// The affiliation contract window as the staff drive it: entry with the car from the register,
// the settlement modes, save and reload, 当前信息, the state line, sealed contracts, the document
// actions and the print of the contract.

#include "finance/ReceiptTestData.h"
#include "support/AffiliationFields.h"
#include "support/AppTest.h"
#include "support/DbTest.h"
#include "support/DocumentWindows.h"

#include "core/print/PrintBookkeeping.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/DateTimeText.h"
#include "longterm/Features.h"
#include "longterm/GuakaoContract.h"
#include "longterm/UntGuaKao.h"
#include "platform/report/ReportPrint.h"

#include <QComboBox>
#include <QLabel>
#include "customers/UntPlmsg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using longterm::TFrmGuaKao;
using testsupport::ScriptedUi;

namespace {

const QDateTime kGuakaoWindowNow(QDate(2026, 12, 1), QTime(9, 45));

class GuakaoWindowDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kGuakaoWindowNow);
        store = receipttest::addStore(conn(), u"一号店"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, FadongCode, ChejiaCode) VALUES "
             "('粤A00001', '秦EV', '白', 'FD001', 'CJ001'), ('粤A00002', '汉EV', '黑', 'FD002', 'CJ002')"_s);
        exec(u"DELETE FROM SBItemValue WHERE ItemID = 26"_s);
        exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (26, '钥匙', 1, 0), "
             "(26, '行驶证', 2, 0)"_s);
        loginAs(u"ADMIN"_s);
    }
    void TearDown() override {
        testsupport::deleteWindows<TFrmGuaKao>();
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // What a valid contract needs: a year of 粤A00001 at a 30% share.
    void fill(TFrmGuaKao& w, const QString& plate = u"粤A00001"_s) {
        w.DepartID->setCurrentIndex(w.DepartID->findText(u"一号店"_s));
        testsupport::FillValidContract(w, plate);
    }
    qint64 saveContract(ScriptedUi& ui, TFrmGuaKao& w, const QString& number = u"GK20261201-0001"_s) {
        fill(w);
        ui.expectBox(u"系统提示"_s, u"保存成功！单号为: "_s + number);
        EXPECT_TRUE(w.Save());
        return w.currentId();
    }
    QVariant column(qint64 fixNum, const char* name) {
        return scalar(u"SELECT "_s + QString::fromLatin1(name) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum});
    }

    int store = 0;
};

} // namespace

// The menu opens a new contract in the share mode; the plate brings the car from the register; the
// save issues the number and reloads the contract, zero amounts empty; a second save updates it;
// the contract opens again by its FixNum through the registry.
TEST_F(GuakaoWindowDbTest, EntersSavesAndReopensAContract) {
    longterm::registerGuakaoWindowFeatures();
    ScriptedUi ui;
    ASSERT_TRUE(core::FeatureRegistry::instance().open(u"ShowGuaKao"_s));
    TFrmGuaKao* w = testsupport::shownWindow<TFrmGuaKao>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"挂靠合同"_s);
    EXPECT_EQ(w->QixianType->count(), 2);
    EXPECT_EQ(w->QixianType->currentText(), u"租赁费比列"_s);
    EXPECT_TRUE(w->GuakaoBl->isEnabled());
    EXPECT_FALSE(w->CarDayPrice->isEnabled());
    EXPECT_EQ(w->CarDate->text(), u"2026-12-01 09:45"_s);
    EXPECT_FALSE(w->btnCheck->isEnabled());
    EXPECT_FALSE(w->btnDelete->isEnabled());

    fill(*w);
    EXPECT_EQ(w->CarName->text(), u"秦EV"_s);
    EXPECT_EQ(w->FadongCode->text(), u"FD001"_s);
    ASSERT_EQ(w->SuicarFujian->count(), 2);
    w->SuicarFujian->item(0)->setCheckState(Qt::Checked);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: GK20261201-0001"_s);
    w->btnSave->click();
    const qint64 id = w->currentId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(w->CarCode->text(), u"GK20261201-0001"_s);
    EXPECT_EQ(w->GuakaoBl->text(), u"30.00"_s);
    EXPECT_EQ(w->FacheLichen->text(), u"12000"_s);
    EXPECT_TRUE(w->DayMaxLichen->text().isEmpty());
    EXPECT_TRUE(column(id, "DayMaxLichen").isNull());
    EXPECT_EQ(w->SuicarFujian->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(column(id, "SuicarFujian").toString(), u"钥匙"_s);
    EXPECT_EQ(w->LabelFlag->text(), u"已开单、已结算0.00元"_s);
    EXPECT_TRUE(w->btnCheck->isEnabled());
    EXPECT_EQ(scalar(u"SELECT GuakaoFlag FROM CarListInfo WHERE CarCPH = '粤A00001'"_s).toInt(), 1);

    w->QixianType->setCurrentIndex(1);
    EXPECT_FALSE(w->GuakaoBl->isEnabled());
    EXPECT_TRUE(w->CarDayPrice->isEnabled());
    w->CarDayPrice->setText(u"180"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    EXPECT_EQ(w->CarDayPrice->text(), u"180.00"_s);
    EXPECT_EQ(scalar(u"SELECT GuakaoFlag FROM CarListInfo WHERE CarCPH = '粤A00001'"_s).toInt(), 3);

    ASSERT_TRUE(core::FeatureRegistry::instance().openDocument(u"ShowGuaKao"_s, id));
    TFrmGuaKao* again = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TFrmGuaKao*>(top); c && c != w && c->isVisible())
            again = c;
    ASSERT_TRUE(again);
    EXPECT_EQ(again->CarEndDate->text(), u"2027-11-30"_s);
    EXPECT_EQ(again->QixianType->currentText(), u"固定结算价"_s);
    EXPECT_EQ(again->UserTele->text(), u"020-1234"_s);
}

// Saved again without a change, a contract keeps what it holds that its window shows in part: the
// last second of its term, a tick the dictionary no longer offers (renamed since), the blanks
// around the owner's phone.
TEST_F(GuakaoWindowDbTest, AnUnchangedSaveKeepsWhatTheWindowShowsInPart) {
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    const qint64 id = saveContract(ui, *w);
    const QDateTime end(QDate(2027, 11, 30), QTime(23, 59, 59));
    testsupport::seedExec(conn(), u"UPDATE CarRepInfo SET CarEndDate = ?, SuicarFujian = '钥匙,备胎', "
                                  "UserTele = ' 020-1234 ' WHERE FixNum = ?"_s,
                          {db::dateTimeToDb(end), id});
    auto* again = longterm::OpenGuaKao(id);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ASSERT_TRUE(again->Save());
    EXPECT_EQ(db::dateTimeFromDb(column(id, "CarEndDate")), end);
    EXPECT_EQ(column(id, "SuicarFujian").toString(), u"钥匙,备胎"_s);
    EXPECT_EQ(column(id, "UserTele").toString(), u" 020-1234 "_s);
    EXPECT_TRUE(ui.allConsumed());
}

// What the save refuses, first failure first, with nothing written; a second running contract of
// the car is refused by the server, naming the first.
TEST_F(GuakaoWindowDbTest, SaveRefusesIncompleteContracts) {
    struct Case {
        std::function<void(TFrmGuaKao&)> spoil;
        const char16_t* message;
    } cases[] = {
        {[](TFrmGuaKao& w) { w.DepartID->setCurrentIndex(-1); }, u"请选择服务门店！"},
        {[](TFrmGuaKao& w) { w.UserName->setText(u"  "_s); }, u"请输入车主名称！"},
        {[](TFrmGuaKao& w) { w.MobilePhone->clear(); }, u"手机号码必须输入！"},
        {[](TFrmGuaKao& w) { w.CarCPH->clear(); }, u"请选择车辆信息！"},
        {[](TFrmGuaKao& w) { w.CarEndDate->clear(); }, u"请输入正确的挂靠期限！"},
    };
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    for (const auto& c : cases) {
        fill(*w);
        c.spoil(*w);
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.message));
        EXPECT_FALSE(w->Save()) << QString::fromUtf16(c.message).toStdString();
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 0);

    saveContract(ui, *w);
    w->startNew(false);
    fill(*w);
    ui.expectBox(u"系统提示"_s, u"车辆 粤A00001 已有未终止的挂靠合同 GK20261201-0001，不能再签挂靠合同！"_s);
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    EXPECT_EQ(w->UserName->text(), u"王车主"_s) << "the form stays as it was";
}

// 当前信息 keeps the six owner fields and starts a new contract; 录入新单 empties everything.
TEST_F(GuakaoWindowDbTest, CurrentInfoKeepsTheOwner) {
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    saveContract(ui, *w);
    db::Connection::setFixedClock(kGuakaoWindowNow.addSecs(3600));
    w->startNew(true);
    EXPECT_EQ(w->currentId(), -1);
    EXPECT_TRUE(w->CarCode->text().isEmpty());
    EXPECT_EQ(w->UserName->text(), u"王车主"_s);
    EXPECT_EQ(w->MobilePhone->text(), u"13900000000"_s);
    EXPECT_EQ(w->UserTele->text(), u"020-1234"_s);
    EXPECT_TRUE(w->CarCPH->text().isEmpty());
    EXPECT_TRUE(w->CarName->text().isEmpty());
    EXPECT_TRUE(w->CarBeginDate->text().isEmpty() || !w->CarBeginDate->hasValue());
    EXPECT_TRUE(w->GuakaoBl->text().isEmpty());
    EXPECT_EQ(w->CarDate->text(), u"2026-12-01 10:45"_s);
    EXPECT_TRUE(w->LabelFlag->text().isEmpty());

    w->startNew(false);
    EXPECT_TRUE(w->UserName->text().isEmpty());
    EXPECT_EQ(w->QixianType->currentText(), u"租赁费比列"_s);
}

// The state of a contract, first match wins; termination wins over everything.
TEST(GuakaoStateText, FirstMatchWins) {
    const QDateTime now(QDate(2026, 12, 1), QTime(9, 45));
    const QDateTime taken = now.addDays(-30), back = now.addDays(-1), past = now.addDays(-2), future = now.addDays(30);
    const struct {
        int flag;
        QDateTime quche, huan, end;
        const char16_t* text;
    } cases[] = {
        {4, taken, back, past, u"合同已终止"},  {4, {}, {}, future, u"合同已终止"},
        {0, taken, back, past, u"已还车"},      {0, taken, {}, past, u"超期未终止"},
        {0, taken, {}, future, u"挂靠中"},      {0, {}, {}, past, u"已开单"},
        {128, {}, back, future, u"已开单"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(longterm::GuakaoStateText(c.flag, c.quche, c.huan, c.end, now), QString::fromUtf16(c.text));
}

// The state line reads the contract as stored, with what the owner was paid.
TEST_F(GuakaoWindowDbTest, StateLineShowsStateAndPaidTotal) {
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    const qint64 id = saveContract(ui, *w);
    exec(u"UPDATE CarRepInfo SET QucheDate = '2026-11-01 10:00:00', SumShoukMoney = 1234.5 WHERE FixNum = ?"_s, {id});
    w->ShowGuakaoState();
    EXPECT_EQ(w->LabelFlag->text(), u"挂靠中、已结算1234.50元"_s);
    exec(u"UPDATE CarRepInfo SET GuakaoFlag = 4 WHERE FixNum = ?"_s, {id});
    w->ShowGuakaoState();
    EXPECT_EQ(w->LabelFlag->text(), u"合同已终止、已结算1234.50元"_s);
}

// A sealed contract: an operator without the seal-edit right cannot save it and every command is
// refused, 反封单 included; nothing happens on a contract not saved yet.
TEST_F(GuakaoWindowDbTest, SealedContractRefusesItsCommands) {
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    const qint64 id = saveContract(ui, *w);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 64 WHERE FixNum = ?"_s, {id});
    addOperator(u"0002"_s, u"王五"_s, store,
                testsupport::ids({core::QxGuakaoFendan, core::QxGuakaoImage, core::QxGuakaoStop, core::QxGuakaoDel}));
    loginAs(u"0002"_s);
    w = longterm::OpenGuaKao(id);
    EXPECT_TRUE(w->sealed());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    EXPECT_TRUE(w->N_Unseal->isEnabled());
    ui.expectBox(u"系统提示"_s, u"已经封单不能在修改！"_s);
    EXPECT_FALSE(w->Save());
    for (QPushButton* b : {w->btnImage, w->btnStop}) {
        ui.expectBox(u"系统提示"_s, u"已经封单不能在修改！"_s);
        b->click();
    }
    ui.expectBox(u"系统提示"_s, u"已经封单不能在修改！"_s);
    w->N_Unseal->trigger();
    ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    w->btnJiesuan->click();
    EXPECT_EQ(column(id, "DanjuFlags").toInt(), 64);

    w->startNew(false);
    EXPECT_TRUE(w->btnSave->isEnabled());
    w->btnStop->click(); // not saved: nothing happens, nothing is said
}

// Audit follows the menus; a flag command on a contract deleted meanwhile reports the failure,
// never success; 结算短信 needs the owner's mobile; void asks first.
TEST_F(GuakaoWindowDbTest, DocumentActionsReportTheirOutcome) {
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    const qint64 id = saveContract(ui, *w);
    ui.expectBox(u"系统提示"_s, u"审核成功！"_s);
    w->N_Check->trigger();
    EXPECT_EQ(column(id, "DanjuFlags").toInt() & 2, 2);
    EXPECT_EQ(column(id, "CheckMan").toString(), u"ADMIN"_s);
    EXPECT_TRUE(w->N_Uncheck->isEnabled());
    EXPECT_FALSE(w->N_Check->isEnabled());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '审核挂靠单号：GK20261201-0001'"_s).toInt(), 1);

    exec(u"UPDATE CarRepInfo SET MobilePhone = NULL WHERE FixNum = ?"_s, {id});
    ui.expectBox(u"系统提示"_s, u"挂靠合同中未设置手机号，不能发送短信！"_s);
    w->btnSms->click();

    ui.expectBox(u"系统提示"_s, u"确定要作废挂靠合同 GK20261201-0001 吗？"_s, QMessageBox::No);
    w->DocumentActionClick(documents::DocumentAction::Void);
    EXPECT_EQ(column(id, "DanjuFlags").toInt() & 4, 0);

    exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {id});
    ui.expectBox(u"系统提示"_s, u"单据不存在，可能已被删除！"_s);
    w->DocumentActionClick(documents::DocumentAction::Seal);
}

// A double-click on the plate drops the vehicle picker, one on the address the region picker, as in
// the other document windows; 作废 leaves a change row that says so, one that is answered No none.
TEST_F(GuakaoWindowDbTest, PickersAndTheVoidsChangeRow) {
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    for (QLineEdit* edit : {w->CarCPH, w->UserAddress})
        EXPECT_EQ(testsupport::pickersDroppedByDoubleClick(edit), 1) << edit->objectName().toStdString();

    const qint64 id = saveContract(ui, *w);
    const QString changeRows = u"SELECT COUNT(*) FROM FixRepInfo_Change WHERE FixNum = ? AND Notes = '作废' "
                               "AND ZDman = 'ADMIN'"_s;
    ui.expectBox(u"系统提示"_s, u"确定要作废挂靠合同 GK20261201-0001 吗？"_s, QMessageBox::No);
    w->DocumentActionClick(documents::DocumentAction::Void);
    EXPECT_EQ(scalar(changeRows, {id}).toInt(), 0);
    ui.expectBox(u"系统提示"_s, u"确定要作废挂靠合同 GK20261201-0001 吗？"_s, QMessageBox::Yes);
    ui.expectBox(u"系统提示"_s, u"作废成功！"_s);
    w->DocumentActionClick(documents::DocumentAction::Void);
    EXPECT_EQ(column(id, "DanjuFlags").toInt() & 4, 4);
    EXPECT_EQ(scalar(changeRows, {id}).toInt(), 1);
    EXPECT_TRUE(ui.allConsumed());
}

// 结算短信 queues the owner's text with the contract's figures: its number, car and last payment.
TEST_F(GuakaoWindowDbTest, SettlementMessageQueuesTheContractsFigures) {
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    const qint64 id = saveContract(ui, *w);
    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-12-20 15:00:00', LastShouMoney = 120.5, SumShoukMoney = 300.25 "
         "WHERE FixNum = ?"_s,
         {id});
    exec(u"UPDATE SysSetInfo SET GuakaoJiesuanDx = ? WHERE Infocode = 1"_s,
         {u"&车主姓名&:&挂靠单号& &车牌号& &车辆名称& &结算日期& &本次结算金额& &累计结算金额&"_s});
    ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
        static_cast<customers::TFrmPlmsg&>(d).btnSubmit->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"已提交1条短信到发送队列！"_s);
    w->btnSms->click();
    EXPECT_TRUE(ui.allConsumed());
    EXPECT_EQ(scalar(u"SELECT haoma || '|' || nr || '|' || YewuCode FROM dx WHERE dxlx = 12"_s).toString(),
              u"13900000000|王车主:GK20261201-0001 粤A00001 秦EV 2026-12-20 15:00 120.50 300.25|GK20261201-0001"_s);
}

// The contract prints from its template (kind 28) and the print is recorded.
TEST_F(GuakaoWindowDbTest, PrintsTheContract) {
    longterm::registerGuakaoWindowFeatures();
    core::InstallShippedReports();
    QStringList printed;
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    ScriptedUi ui;
    auto* w = longterm::OpenGuaKao(-1);
    const qint64 id = saveContract(ui, *w);
    w->PrintContractClick();
    for (const QString& text : {u"挂靠合同"_s, u"粤A00001"_s, u"王车主"_s, u"30.00"_s, u"租赁费比列"_s, u"FD001"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    EXPECT_EQ(column(id, "PrintNum").toInt(), 1);
    platform::report::setPrintHook({});
}
