// The expense balance per staff member: approved applications and reimbursements before and in
// the period, by each date kind.

#include "core/lists/ListModel.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "finance/ExpenseBalance.h"
#include "finance/UntFyYuE.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

using namespace Qt::StringLiterals;
using finance::ExpenseDateKind;

namespace {

QVariant day(int m, int d) {
    return db::dateTimeToDb(QDateTime(QDate(2026, m, d), QTime(10, 0)));
}

} // namespace

class ExpenseBalanceDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1 = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        store2 = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('二号店', 0) RETURNING DepartID"_s).toInt();
        const std::pair<QString, int> staff[] = {{u"P1"_s, store1}, {u"P2"_s, store2}, {u"P3"_s, store1}, {u"P4"_s, store1}};
        for (const auto& [code, store] : staff)
            exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed) VALUES (?, ?, ?, 1)"_s, {code, code, store});
        // P1: an application written in November and approved in December; a reimbursement in
        // December that deducts 600 of it.
        doc(u"A1"_s, 2, u"P1"_s, "1000", nullptr, nullptr, 3, day(11, 20), day(11, 21), day(12, 2));
        doc(u"R1"_s, 3, u"P1"_s, "800", "600", "200", 3, day(12, 5), day(12, 5), day(12, 6));
        // P2: an application reversed in red, with its negated copy: nets to nothing.
        doc(u"A2"_s, 2, u"P2"_s, "500", nullptr, nullptr, 7, day(12, 3), day(12, 3), day(12, 3));
        doc(u"A2-HC"_s, 2, u"P2"_s, "-500", nullptr, nullptr, 7, day(12, 3), QVariant(), day(12, 3));
        // P3: an application not approved does not count.
        doc(u"A3"_s, 2, u"P3"_s, "300", nullptr, nullptr, 1, day(12, 4), day(12, 4), QVariant());
    }

    void doc(const QString& code, int kind, const QString& person, const char* amount, const char* dikou, const char* sjbx,
             int flags, const QVariant& date, const QVariant& printDate, const QVariant& checkDate) {
        const auto money = [](const char* t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
        exec(u"INSERT INTO qtsk (Skcode, InOutType, InOutDate, SKMoneys, DikouMoneys, SjbxMoneys, SellMan, InOutFlags, PrintDate, "
             "CheckDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {code, kind, date, money(amount), money(dikou), money(sjbx), person, flags, printDate, checkDate});
    }

    // Each listed person as "code Init Yw Sk Yue InitBx InitSj Bx Sj LJBx LJSj".
    QStringList balances(ExpenseDateKind kind, int departId = -1, const QString& staff = {}) {
        const auto q = finance::BuildExpenseBalanceQuery(kind, QDate(2026, 12, 1), QDate(2026, 12, 31), departId, staff);
        db::Query rows(conn(), q.sql);
        rows.bindAll(q.params).exec();
        QStringList out;
        while (rows.next()) {
            QStringList parts{rows.text(u"C_code"_s)};
            for (const char* f : {"InitMoney", "YwMoney", "SkMoney", "Yue", "InitBxMoney", "InitSjbxMoneys", "BxMoney", "SjbxMoneys",
                                  "LJBxMoney", "LJSjbxMoneys"})
                parts << rows.money(QString::fromLatin1(f)).value_or(Money()).toText(0);
            out << parts.join(u' ');
        }
        return out;
    }

    int store1 = 0, store2 = 0;
};

TEST_F(ExpenseBalanceDbTest, ApprovedAmountsBeforeAndInThePeriod) {
    // By document or print date the application lies before December, by approval in it.
    EXPECT_EQ(balances(ExpenseDateKind::InOutDate), (QStringList{u"P1 1000 0 600 400 0 0 800 200 800 200"_s}));
    // A reversal copy is never printed: by print date only the reversed original counts.
    EXPECT_EQ(balances(ExpenseDateKind::PrintDate),
              (QStringList{u"P1 1000 0 600 400 0 0 800 200 800 200"_s, u"P2 0 500 0 500 0 0 0 0 0 0"_s}));
    EXPECT_EQ(balances(ExpenseDateKind::CheckDate), (QStringList{u"P1 0 1000 600 400 0 0 800 200 800 200"_s}));
    EXPECT_TRUE(balances(ExpenseDateKind::InOutDate, store2).isEmpty());
    EXPECT_TRUE(balances(ExpenseDateKind::InOutDate, -1, u"P3"_s).isEmpty());
}

// The report: a date kind is required; the panes total the listed rows.
TEST_F(ExpenseBalanceDbTest, ReportRequiresADateKindAndTotals) {
    finance::TFrmFyYuE report;
    report.FormShow();
    report.show();
    report.DTPBegin->setDate(QDate(2026, 12, 1));
    report.DTPEnd->setDate(QDate(2026, 12, 31));
    report.CBDate->setCurrentIndex(-1);
    {
        testsupport::ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"请选择日期类型！"_s);
        report.BtnQueryClick();
    }
    EXPECT_FALSE(report.GoodsInfo->isOpen());
    report.CBDate->setCurrentIndex(0);
    report.BtnQueryClick();
    ASSERT_EQ(report.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(report.StatusPaneNum->text(), u"合计：1条"_s);
    QStringList panes;
    for (QLabel* pane : report.totalPanes)
        panes << pane->text();
    EXPECT_EQ(panes, (QStringList{u"上期期初：1000.00"_s, u"申请金额：0.00"_s, u"抵扣金额：600.00"_s, u"余额：400.00"_s,
                                  u"报销金额：800.00"_s, u"实报金额：200.00"_s, u"累计报销：800.00"_s, u"累计实报：200.00"_s}));
}
