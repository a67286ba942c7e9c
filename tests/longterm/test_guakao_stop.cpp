// The termination of an affiliation contract: the procedure (what it stores, the running other
// payments, the bits on contract and car, what it refuses) and the dialog as the desk drives it
// (look-up among the contracts, what it shows and requires, the payment in one transaction,
// printing).

#include "GuakaoStageTestSupport.h"

#include "app/Registration.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "longterm/GuakaoJiesuanPrint.h"
#include "longterm/UntGuakaoStop.h"
#include "platform/report/ReportPrint.h"

#include <QComboBox>
#include <QListWidget>

using namespace Qt::StringLiterals;
using guakaotest::kContract;
using guakaotest::kPlate;
using longterm::TFrmGuakaoStop;
using stagetest::choose;
using testsupport::ScriptedUi;

namespace {

const QString kGuakaoStopTitle = u"系统提示"_s;
const QVariant kNullText = QVariant(QMetaType::fromType<QString>());

} // namespace

class GuakaoStopDbTest : public guakaotest::GuakaoStageDbTest {
protected:
    void SetUp() override {
        GuakaoStageDbTest::SetUp();
        // Other payments to the owner: 500, of which 200 paid.
        exec(u"UPDATE CarRepInfo SET YajinMoneys = 500, YTYajinMoney = 200, SyYajinMoney = 300, "
             "GuakaoInputMoney = 1500 WHERE FixNum = ?"_s,
             {contract});
    }
    void TearDown() override {
        platform::report::setPrintHook({});
        GuakaoStageDbTest::TearDown();
    }

    // The procedure with the return of 2026-11-30, the termination by F01 and `paidNow`.
    void stop(qint64 id, const QVariant& paidNow, const QVariant& stopMan = u"F01"_s,
              const QVariant& stopDate = u"2026-12-01 09:00"_s, const QString& operatorId = u"ADMIN"_s) {
        db::StoredProc p(conn(), u"P_RepGuakaoInfoSave_Stopend"_s);
        p.refreshParameters();
        const QVariantList values = {id, kContract, u"2026-11-30 17:00"_s, u"F01"_s, u" 车况良好 "_s, u"15500"_s,
                                     u"无"_s, u"左前门划痕"_s, u"500"_s, u"9999"_s, u"9999"_s, stopDate, stopMan,
                                     u"到期终止"_s, paidNow, operatorId, u"PC1"_s, kPlate};
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].isNull())
                p.setNull(i + 1);
            else
                p.setValue(i + 1, values[i]);
        }
        p.exec();
    }
    QString text(qint64 id, const char* column) {
        return scalar(u"SELECT "_s + QString::fromLatin1(column) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id})
            .toString()
            .trimmed();
    }
    int carFlags() {
        return scalar(u"SELECT GuakaoFlag FROM CarListInfo WHERE CarCPH = ?"_s, {kPlate}).toInt();
    }
    // The dialog's termination filled in: handled and ended by 王会计.
    void fillStop(TFrmGuakaoStop& d) {
        choose(d.HuanCarMan, u"王会计"_s);
        d.HuanCarDate->setText(u"2026-11-30 17:00"_s);
        choose(d.TuiyaMan, u"王会计"_s);
        d.TuiyaDate->setText(u"2026-12-01 09:00"_s);
    }
};

// The procedure stores the return and the termination, adds this time's payment to the other
// payments made (the totals the client read are not used) and marks contract and car ended.
TEST_F(GuakaoStopDbTest, ProcedureStoresTheTerminationAndKeepsItsOwnTotals) {
    stop(contract, u"300"_s);
    EXPECT_EQ(text(contract, "HuanCarMan"), u"F01"_s);
    EXPECT_EQ(text(contract, "HuanCarNote"), u"车况良好"_s);
    EXPECT_EQ(amount(contract, "HuanCarLichen"), m("15500"));
    EXPECT_EQ(text(contract, "CheshunInfo"), u"左前门划痕"_s);
    EXPECT_EQ(text(contract, "TuiyaMan"), u"F01"_s);
    EXPECT_EQ(text(contract, "TuiyaNote"), u"到期终止"_s);
    EXPECT_EQ(amount(contract, "YajinMoneys"), m("500"));
    EXPECT_EQ(amount(contract, "YTYajinMoney"), m("500"));
    EXPECT_FALSE(amount(contract, "SyYajinMoney").has_value()) << "nothing left: NULL";
    EXPECT_EQ(flags(contract) & 4, 4);
    EXPECT_EQ(carFlags(), 5);

    // Saved again with a further payment: it adds to what is stored.
    stop(contract, u"-50"_s);
    EXPECT_EQ(amount(contract, "YTYajinMoney"), m("450"));
    EXPECT_EQ(amount(contract, "SyYajinMoney"), m("50"));
}

// Refused: a document that is not an affiliation contract, a void contract, and a termination
// without who or when it ended; nothing is written.
TEST_F(GuakaoStopDbTest, ProcedureRefuses) {
    const qint64 rental = addRental(u"ZL-9"_s, 0, QString());
    struct Case {
        const char* name;
        std::function<void()> call;
        const char16_t* message;
    };
    const Case cases[] = {
        {"a rental", [&] { stop(rental, kNullText); }, u"单据类型不符！"},
        {"no one ended it", [&] { stop(contract, kNullText, kNullText); }, u"请选择终止人员！"},
        {"no end date", [&] { stop(contract, kNullText, u"F01"_s, kNullText); }, u"请输入终止日期！"},
        {"void", [&] {
             exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {contract});
             stop(contract, kNullText);
         }, u"单据已作废，不能操作！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "not refused";
        } catch (const db::Refused& refused) {
            EXPECT_EQ(refused.message(), QString::fromUtf16(c.message));
        }
    }
    EXPECT_EQ(flags(contract) & 4, 0);
    EXPECT_EQ(carFlags(), 1);
    EXPECT_TRUE(text(contract, "TuiyaNote").isEmpty());
}

// A sealed contract is terminated only by an operator who may change sealed contracts.
TEST_F(GuakaoStopDbTest, SealedContractNeedsTheRight) {
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 64 WHERE FixNum = ?"_s, {contract});
    const auto stopBy0001 = [&] {
        try {
            stop(contract, kNullText, u"F01"_s, u"2026-12-01 09:00"_s, u"0001"_s);
        } catch (const db::Refused& refused) {
            return refused.message();
        }
        return QString();
    };
    EXPECT_EQ(stopBy0001(), u"已经封单不能在修改！"_s);
    EXPECT_EQ(flags(contract) & 4, 0);
    EXPECT_EQ(carFlags(), 1);
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 800406)"_s);
    EXPECT_EQ(stopBy0001(), QString());
    EXPECT_EQ(carFlags(), 5);
}

// A car that went on to another contract keeps its block when an old contract is terminated.
TEST_F(GuakaoStopDbTest, ProcedureLeavesACarOfAnotherContract) {
    exec(u"UPDATE CarListInfo SET GuakaoCode = 'GK-NEW' WHERE CarCPH = ?"_s, {kPlate});
    stop(contract, kNullText);
    EXPECT_EQ(flags(contract) & 4, 4);
    EXPECT_EQ(carFlags(), 1);
}

// Opened from the menu: nothing to save or print until a contract is looked up, and the look-up
// finds affiliation contracts only. Loaded, the dialog shows the contract with the remaining
// other payment and the mileage driven.
TEST_F(GuakaoStopDbTest, LooksUpContractsOnlyAndShowsTheContract) {
    const qint64 rental = addRental(u"ZL-9"_s, 0, QString());
    login(false);
    ScriptedUi ui;
    TFrmGuakaoStop d;
    d.open(-1, nullptr);
    EXPECT_EQ(d.windowTitle(), u"挂靠终止"_s);
    EXPECT_TRUE(d.CarCode->isEnabled());
    ui.expectBox(kGuakaoStopTitle, u"请选择挂靠单后，才保存！"_s);
    EXPECT_FALSE(d.save());
    ui.expectBox(kGuakaoStopTitle, u"请选择挂靠单后，才打印！"_s);
    d.print();

    d.CarCode->setText(u"ZL-9"_s);
    ui.expectBox(kGuakaoStopTitle, u"挂靠单号“ZL-9”不存在！"_s);
    d.lookUp();
    EXPECT_EQ(d.fixNum(), -1) << "a rental is no contract";
    EXPECT_NE(rental, 0);
    d.CarCode->setText(kContract);
    d.lookUp();
    ASSERT_EQ(d.fixNum(), contract);
    EXPECT_EQ(d.UserName->text(), u"张车主"_s);
    EXPECT_EQ(d.CarCPH->text(), kPlate);
    EXPECT_EQ(d.QixianType->currentText(), u"租赁费比列"_s);
    EXPECT_EQ(d.CarBeginDate->text(), u"2026-11-01"_s);
    EXPECT_EQ(d.GuakaoBl->text(), u"60.00"_s);
    EXPECT_EQ(d.DayMaxLichen->text(), u"200"_s);
    EXPECT_EQ(d.FacheLichen->text(), u"12000"_s);
    EXPECT_EQ(d.GuakaoInputMoney->text(), u"1500.00"_s);
    EXPECT_EQ(d.YTYajinMoney->text(), u"200.00"_s);
    EXPECT_EQ(d.SyYajinMoney->text(), u"300.00"_s);
    EXPECT_TRUE(d.HuanCarDate->text().isEmpty() || !d.HuanCarDate->hasValue());
    d.HuanCarLichen->setText(u"15500"_s);
    EXPECT_EQ(d.SumLichen->text(), u"3500"_s);
    d.YajinMoneys->setText(u"800"_s);
    EXPECT_EQ(d.SyYajinMoney->text(), u"600.00"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入挂靠终止 单号："_s + kContract + u"'"_s).toInt(), 1);
}

// Who handled the return and when, and who ended the contract and when, are required on every
// save: a terminated contract always names them.
TEST_F(GuakaoStopDbTest, RequiresTheReturnAndWhoEndedItWhen) {
    login(false);
    struct Case {
        const char* name;
        std::function<void(TFrmGuakaoStop&)> spoil;
        const char16_t* message;
    };
    const Case cases[] = {
        {"no handler", [](TFrmGuakaoStop& d) { d.HuanCarMan->setCurrentIndex(-1); }, u"请选择办理人！"},
        {"no return date", [](TFrmGuakaoStop& d) { d.HuanCarDate->clear(); }, u"请输入还车日期！"},
        {"no one ended it", [](TFrmGuakaoStop& d) { d.TuiyaMan->setCurrentIndex(-1); }, u"请选择终止人员！"},
        {"no end date", [](TFrmGuakaoStop& d) { d.TuiyaDate->clear(); }, u"请输入终止日期！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        TFrmGuakaoStop d;
        d.open(contract, nullptr);
        fillStop(d);
        c.spoil(d);
        ui.expectBox(kGuakaoStopTitle, QString::fromUtf16(c.message));
        EXPECT_FALSE(d.save());
    }
    EXPECT_EQ(flags(contract) & 4, 0);
}

// With switch 8 on, this time's payment goes through the payment dialog of the affiliation and is
// written with the termination, or, cancelled, nothing is. After the save the dialog shows the
// stored totals with nothing left to pay twice; the termination sheet prints the contract.
TEST_F(GuakaoStopDbTest, PaymentAndTerminationAreOneTransaction) {
    login(true);
    ScriptedUi ui;
    TFrmGuakaoStop d;
    d.open(contract, nullptr);
    EXPECT_FALSE(d.CarCode->isEnabled()) << "opened on a contract";
    fillStop(d);
    d.BenciTuiyajin->setText(u"300"_s);

    closePayment(ui);
    ui.expectBox(kGuakaoStopTitle, u"付款取消，如需要继续操作请重新点保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(flags(contract) & 4, 0);
    EXPECT_EQ(amount(contract, "YTYajinMoney"), m("200"));

    payInCash(ui, [](finance::TFrmFinFkInfo& p) {
        EXPECT_EQ(p.SumMoneys->money(), m("300"));
        EXPECT_EQ(p.ComeNotes->text(), u"挂靠终止付款"_s);
    });
    ui.expectBox(kGuakaoStopTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT SumMoneys FROM FinSyInfo WHERE SyType = -3 AND SyInout = 1 AND FixNum = ?"_s, {contract})
                  .toDouble(),
              300.0);
    EXPECT_EQ(amount(contract, "YTYajinMoney"), m("500"));
    EXPECT_FALSE(amount(contract, "SyYajinMoney").has_value());
    EXPECT_EQ(flags(contract) & 4, 4);
    EXPECT_EQ(carFlags(), 5);
    EXPECT_EQ(text(contract, "TuiyaMan"), u"F01"_s);
    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    EXPECT_EQ(d.YTYajinMoney->text(), u"500.00"_s);
    EXPECT_TRUE(d.SyYajinMoney->text().isEmpty());

    // Saved again without a payment: no dialog, nothing booked.
    ui.expectBox(kGuakaoStopTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);

    app::registerRental();
    longterm::RegisterGuakaoStagePrintLayouts();
    core::InstallShippedReports();
    QStringList printed;
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    d.print();
    for (const QString& expected : {u"挂靠终止单"_s, kContract, u"张车主"_s, u"500.00"_s, u"王会计"_s})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString();
    EXPECT_EQ(scalar(u"SELECT PrintNum FROM CarRepInfo WHERE FixNum = ?"_s, {contract}).toInt(), 1);
}
