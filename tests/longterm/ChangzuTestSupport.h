#pragma once

// The long-term order window tests' setting: a store, a car with monthly and yearly prices, a
// customer with a discount, an operator, and the window filled as a valid order.

#include "support/MoneyLiteral.h"
#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"
#include "support/DocumentWindows.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/UntFinSyInfo.h"
#include "longterm/UntChangZu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>

namespace changzutest {

using namespace Qt::StringLiterals;

inline const QDateTime kNow(QDate(2026, 12, 1), QTime(9, 45));

class ChangzuWindowDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kNow);
        store = receipttest::addStore(conn(), u"一号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, FadongCode, BaoMonthYajin, BaoMonthZujin, BaoYearYajin, "
             "BaoYearZujin) VALUES ('粤A00001', '秦EV', 'FD001', 5000, 3000, 8000, 30000), "
             "('粤A00002', '汉EV', 'FD002', 6000, 4000, 9000, 40000)"_s);
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, CustomFlag, DisCount) "
             "VALUES ('K001', '李四', '13800000001', 0, 0, 0.9)"_s);
        loginAs(u"ADMIN"_s);
    }
    void TearDown() override {
        testsupport::deleteWindows<longterm::TFrmChangZu>();
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // What a valid order needs: three months of 粤A00001 from 2026-12-01, priced from the register.
    void fill(longterm::TFrmChangZu& w, const QString& plate = u"粤A00001"_s) {
        w.DepartID->setCurrentIndex(w.DepartID->findText(u"一号店"_s));
        w.UserName->setText(u"李四"_s);
        w.MobilePhone->setText(u"13800000001"_s);
        w.CarCPH->setText(plate);
        w.FillChangzuPrice(plate, true);
        w.CarBeginDate->setText(u"2026-12-01"_s);
        w.CarEndDate->setText(u"2027-02-28"_s);
    }
    // A saved order of three months at 3000, as the window saves it.
    qint64 saveOrder(testsupport::ScriptedUi& ui, longterm::TFrmChangZu& w) {
        fill(w);
        ui.expectBox(u"系统提示"_s, u"保存成功！单号为: "_s + nextNumber());
        EXPECT_TRUE(w.Save());
        return w.currentId();
    }
    QString nextNumber() {
        const int orders = scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixType = 2"_s).toInt();
        return u"LZ20261201-%1"_s.arg(orders + 1, 4, 10, QLatin1Char('0'));
    }
    // The receipt dialog paid in cash: the amount typed and the next agreed date (may be empty).
    void payInCash(testsupport::ScriptedUi& ui, const QString& typed, const QString& nextDate = {}) {
        ui.expectDialog(u"TFrmFinSyInfo"_s, [=, this](QDialog& d) {
            auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
            if (!typed.isEmpty())
                f.SumMoneys->setText(typed);
            if (!nextDate.isEmpty())
                f.NextSkDate->setText(nextDate);
            f.CashID->setText(u"1001-现金"_s);
            core::setTag(f.CashID, cash);
            f.CashMoney->setText(f.SumMoneys->text());
            f.btnSave->click();
            return d.result();
        });
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    }
    // A switch as the program reads it: loaded with the operator's login.
    void useSwitch(int sysId, int value) {
        setSwitch(sysId, value);
        loginAs(u"ADMIN"_s);
    }
    QVariant column(qint64 fixNum, const char* name) {
        return scalar(u"SELECT "_s + QString::fromLatin1(name) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum});
    }

    int store = 0, cash = 0;
};

} // namespace changzutest
