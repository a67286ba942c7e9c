// The affiliation analysis: per car, its contracts (never the void ones) and what their returned
// rentals owe the owner - the share of the rent or the fixed amount, the over-mileage beyond the
// allowance of the rental's days (settled days, else the days of its dates) - under the contract
// list's filters; and the chargeable days the statement counts, alike on both engines.

#include "support/ListChecks.h"
#include "support/MoneyLiteral.h"

#include "core/lists/ListModel.h"
#include "documents/server/ChargeableTime.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/UntGuakaoFenxi.h"
#include "longterm/server/GuakaoStages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {

class GuakaoFenxiDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan({800900}, {});
    }

    // A contract of the first store for the car `plate`; `columns` sets more.
    void addContract(const QString& code, const QString& plate, const QString& columns = {}) {
        static const testsupport::DocumentDraft draft{u"2026-01-01 00:00:00"_s, u"2027-01-01 00:00:00"_s,
                                                      u"租赁费比列"_s, {}};
        addDocument(draft, documents::server::KindAffiliation, code, -1,
                    u"CarCPH = '%1', CarName = '轿车', ChejiaCode = 'VIN-%1'"_s.arg(plate)
                        + (columns.isEmpty() ? QString() : u", "_s + columns));
    }

    // A rental of an affiliated car (bit 1) under `contract`, picked up 2026-11-02 10:00 and
    // returned as `columns` says; `kind` the order's kind.
    void addRental(const QString& code, const QString& contract, const QString& columns,
                   int kind = documents::server::KindRental, int guakaoFlag = 1) {
        static const testsupport::DocumentDraft draft{u"2026-11-02 10:00:00"_s, u"2026-11-05 10:00:00"_s,
                                                      u"按天短租"_s, {}};
        addDocument(draft, kind, code, -1,
                    u"GuakaoFlag = %1, GuakaoCode = '%2', QucheDate = '2026-11-02 10:00:00', "_s.arg(guakaoFlag).arg(contract) + columns);
    }

    static QString cell(const core::QueryListForm& list, const QString& plate, const QString& field) {
        const int row = testsupport::ListRowOf(list, plate, u"CarCPH"_s);
        if (row < 0)
            return u"<no row>"_s;
        // A NULL reads as empty on every engine (PostgreSQL gives typed NULLs).
        const QVariant v = list.GoodsInfo->value(row, field);
        return v.isNull() ? QString() : v.toString();
    }

    static Money money(const core::QueryListForm& list, const QString& plate, const QString& field) {
        const int row = testsupport::ListRowOf(list, plate, u"CarCPH"_s);
        const auto record = list.GoodsInfo->record(row);
        return record ? record->money(field).value_or(Money()) : Money();
    }
};

TEST_F(GuakaoFenxiDbTest, SumsEachCarsContractsAndWhatTheirRentalsOweTheOwner) {
    addContract(u"GK-A1"_s, u"粤A1"_s, u"CarDate = '2026-03-01 09:00:00', UsCarDay = 30, SumShoukMoney = 100, "
                                      "YajinMoneys = 50, YTYajinMoney = 20, SyYajinMoney = 30"_s);
    addContract(u"GK-A2"_s, u"粤A1"_s, u"CarDate = '2026-11-01 09:00:00', UsCarDay = 10, "
                                      "TuiyaDate = '2026-12-08 10:00:00', GuakaoFlag = 4"_s);
    addContract(u"GK-B"_s, u"粤B2"_s, u"QixianType = '固定结算价', SumShoukMoney = 60"_s);
    addContract(u"GK-VOID"_s, u"粤C3"_s, u"DanjuFlags = 4, SumShoukMoney = 999"_s);

    // 30 % of 1000; 100 a day over 3 days, 420 driven at 2 beyond: 120 and 240.
    addRental(u"R-OVER"_s, u"GK-A1"_s, u"HuanCarDate = '2026-11-05 10:00:00', UsCarDay = 3, ZujinSJMoneys = 1000, "
                                      "GuakaoBl = 30, DayMaxLichen = 100, GuakaoCxPrice = 2, FacheLichen = 1000, "
                                      "HuanCarLichen = 1420"_s);
    // Within its allowance: the share only.
    addRental(u"R-WITHIN"_s, u"GK-A1"_s, u"HuanCarDate = '2026-11-04 10:00:00', UsCarDay = 2, ZujinSJMoneys = 500, "
                                        "GuakaoBl = 30, DayMaxLichen = 100, GuakaoCxPrice = 2, FacheLichen = 1000, "
                                        "HuanCarLichen = 1150"_s);
    // Not returned: nothing.
    addRental(u"R-OUT"_s, u"GK-A2"_s, u"ZujinSJMoneys = 800, GuakaoBl = 30, HuanCarLichen = 5000"_s);
    // A long-term order returned without its days settled: 2 days and 30 minutes count 3 days,
    // so 350 driven is 50 beyond at 1.5.
    addRental(u"CZ-NODAYS"_s, u"GK-A2"_s, u"HuanCarDate = '2026-11-04 10:30:00', ZujinSJMoneys = 200, GuakaoBl = 50, "
                                         "DayMaxLichen = 100, GuakaoCxPrice = 1.5, FacheLichen = 0, HuanCarLichen = 350"_s,
              documents::server::KindLongTerm);
    // The fixed owner amount (bit 2) in place of the share; no mileage.
    addRental(u"R-FIXED"_s, u"GK-B"_s, u"HuanCarDate = '2026-11-04 10:00:00', CBGukaoMoney = 260, "
                                      "ZujinSJMoneys = 999, GuakaoBl = 30"_s, documents::server::KindRental, 3);
    // A void rental, a rental not marked affiliated and a rental of the void contract: nothing.
    addRental(u"R-VOID"_s, u"GK-B"_s, u"DanjuFlags = 4, HuanCarDate = '2026-11-04 10:00:00', ZujinSJMoneys = 700, "
                                     "GuakaoBl = 30"_s);
    addRental(u"R-UNMARKED"_s, u"GK-B"_s, u"HuanCarDate = '2026-11-04 10:00:00', ZujinSJMoneys = 700, "
                                         "GuakaoBl = 30"_s, documents::server::KindRental, 0);
    addRental(u"R-OF-VOID"_s, u"GK-VOID"_s, u"HuanCarDate = '2026-11-04 10:00:00', ZujinSJMoneys = 700, GuakaoBl = 30"_s);

    auto list = openEveryDate<longterm::TFrmGuakaoFenxi>();
    EXPECT_EQ(list->windowTitle(), u"挂靠分析"_s);
    EXPECT_EQ(list->CBDate->currentText(), u"合同日期"_s);
    EXPECT_EQ(list->findChild<QCheckBox*>(u"CBZuofei"_s), nullptr);
    query(*list);
    ASSERT_EQ(testsupport::ListCodes(*list, u"CarCPH"_s), (QStringList{u"粤A1"_s, u"粤B2"_s}));

    struct Expect {
        const char* field;
        const char* a1;
        const char* b2;
    };
    const Expect counts[] = {{"Cishu", "2", "1"}, {"UsCarDay", "40", ""}};
    for (const auto& e : counts) {
        SCOPED_TRACE(e.field);
        EXPECT_EQ(cell(*list, u"粤A1"_s, QString::fromLatin1(e.field)), QString::fromLatin1(e.a1));
        EXPECT_EQ(cell(*list, u"粤B2"_s, QString::fromLatin1(e.field)), QString::fromLatin1(e.b2));
    }
    const Expect amounts[] = {
        {"ChaoguoLichen", "170.00", "0.00"}, {"CaojiaMoney", "315.00", "0.00"},  {"ZujinMoney", "550.00", "260.00"},
        {"SumZujinMoney", "865.00", "260.00"}, {"SumShoukMoney", "100.00", "60.00"}, {"SyZujinMoney", "765.00", "200.00"},
        {"YajinMoneys", "50.00", "0.00"},
    };
    for (const auto& e : amounts) {
        SCOPED_TRACE(e.field);
        EXPECT_EQ(money(*list, u"粤A1"_s, QString::fromLatin1(e.field)).toText2(), QString::fromLatin1(e.a1));
        EXPECT_EQ(money(*list, u"粤B2"_s, QString::fromLatin1(e.field)).toText2(), QString::fromLatin1(e.b2));
    }
    const int a1 = testsupport::ListRowOf(*list, u"粤A1"_s, u"CarCPH"_s);
    EXPECT_EQ(list->GoodsInfo->displayText(a1, u"MinCarDate"_s), u"2026-03-01 09:00"_s);
    EXPECT_EQ(list->GoodsInfo->displayText(a1, u"MaxCarDate"_s), u"2026-11-01 09:00"_s);
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:2"_s);
    EXPECT_EQ(list->totalPanes.value(0)->text(), u"其他付款/已付/剩余:50.00/20.00/30.00"_s);
    EXPECT_EQ(list->totalPanes.value(1)->text(), u"总结算/已结算/未结算:1125.00/160.00/965.00"_s);

    // The contract list's filters: the terminated contract and its rentals drop out.
    choose(list->COMcheck, u"未终止"_s);
    query(*list);
    EXPECT_EQ(cell(*list, u"粤A1"_s, u"Cishu"_s), u"1"_s);
    EXPECT_EQ(money(*list, u"粤A1"_s, u"ZujinMoney"_s).toText2(), u"450.00"_s);
    EXPECT_EQ(money(*list, u"粤A1"_s, u"CaojiaMoney"_s).toText2(), u"240.00"_s);
    // Void contracts never count, whatever the status asked.
    choose(list->COMcheck, u"已作废"_s);
    query(*list);
    EXPECT_EQ(list->GoodsInfo->rowCount(), 0);
    list->close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '挂靠分析' AND c_remarks IN "
                     "('进入挂靠分析', '退出挂靠分析')"_s)
                  .toInt(),
              2);
}

// The statement's ChargeableDays counts as the chargeable-time function does, on both engines.
TEST_F(GuakaoFenxiDbTest, ChargeableDaysInSqlCountsAsTheServerFunction) {
    const QDateTime begin(QDate(2026, 11, 2), QTime(10, 0));
    const QDateTime ends[] = {
        begin,
        begin.addSecs(-60),
        begin.addSecs(1),
        begin.addSecs(1440 * 60),
        begin.addSecs(1440 * 60 + 1),
        QDateTime(QDate(2026, 11, 4), QTime(10, 30)),
        QDateTime(QDate(2027, 3, 1), QTime(9, 0)),
    };
    for (const QDateTime& end : ends) {
        SCOPED_TRACE(end.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(scalar(u"SELECT ChargeableDays(?, ?)"_s, {begin, end}).toLongLong(),
                  documents::server::fn_GetSumUseCarDay(begin, end));
    }
    EXPECT_TRUE(scalar(u"SELECT ChargeableDays(NULL, NULL)"_s).isNull());
}

// The analysis sums each rental's share and over-mileage amount exactly as the owner settlement
// works them out (four decimals, rounded once with halves to even), on both engines: the same
// figure never differs between the two windows.
TEST_F(GuakaoFenxiDbTest, SumsTheOwnerSettlementsFiguresToTheTenThousandth) {
    addContract(u"GK-R"_s, u"粤R1"_s);
    // 333.3333 at 33.3333% is 111.1109888...: 111.1110, where rounding the rate first gave 111.10.
    addRental(u"R-1"_s, u"GK-R"_s, u"HuanCarDate = '2026-11-03 10:00:00', UsCarDay = 1, ZujinSJMoneys = 333.3333, "
                                  "GuakaoBl = 33.3333, DayMaxLichen = 100, GuakaoCxPrice = 0.3333, FacheLichen = 0, "
                                  "HuanCarLichen = 110.5"_s);
    // Halves: 0.00015 each goes up to 0.0002 (summed unrounded they made 0.0003); 1.5 km at
    // 0.0001 is 0.00015, 0.0002 too.
    for (const QString& code : {u"R-2"_s, u"R-3"_s})
        addRental(code, u"GK-R"_s, u"HuanCarDate = '2026-11-03 10:00:00', UsCarDay = 1, ZujinSJMoneys = 0.0003, "
                                   "GuakaoBl = 50, DayMaxLichen = 100, GuakaoCxPrice = 0.0001, FacheLichen = 0, "
                                   "HuanCarLichen = 101.5"_s);

    const auto rows = longterm::server::P_GuakaoJsList(conn(), u"GK-R"_s, QDate(2026, 11, 1), QDate(2026, 12, 1));
    ASSERT_EQ(rows.size(), 3u);
    Money share, fee;
    for (const auto& r : rows) {
        share += r.ZujinMoney;
        fee += r.CaojiaMoney;
    }
    EXPECT_EQ(share, m("111.1114"));
    EXPECT_EQ(fee, m("3.5"));   // 10.5 km at 0.3333 is 3.49965: 3.4996; and 0.0002 twice

    auto list = openEveryDate<longterm::TFrmGuakaoFenxi>();
    query(*list);
    EXPECT_EQ(money(*list, u"粤R1"_s, u"ZujinMoney"_s), share);
    EXPECT_EQ(money(*list, u"粤R1"_s, u"CaojiaMoney"_s), fee);
    EXPECT_EQ(money(*list, u"粤R1"_s, u"ChaoguoLichen"_s), m("13.5"));
    EXPECT_EQ(money(*list, u"粤R1"_s, u"SumZujinMoney"_s), share + fee);
}

} // namespace
