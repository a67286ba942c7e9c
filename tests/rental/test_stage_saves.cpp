// The stage procedures of a rental order as the dialogs call them, by position through
// db::StoredProc: what each stores, the running totals of the settlement and the deposit refund,
// the refund's bounds, the used time of the settlement and the state gate.

#include "support/DbTest.h"
#include "support/ProcedureCalls.h"

#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/RankingQuery.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kStageSavesNow(QDate(2026, 12, 10), QTime(9, 30));
const QVariant N; // a position given as NULL

const QString kYanche = u"P_RepZulinInfoSave_Yanche"_s;
const QString kXuzu = u"P_RepZulinInfoSave_Xuzu"_s;
const QString kBaoting = u"P_RepZulinInfoSave_Baoting"_s;
const QString kJiuyuan = u"P_RepZulinInfoSave_Jiuyuan"_s;
const QString kChengben = u"P_RepZulinInfoSave_Chengben"_s;
const QString kHCJiesuan = u"P_RepZulinInfoSave_HCJiesuan"_s;
const QString kTuiya = u"P_RepZulinInfoSave_Tuiya"_s;

constexpr int kDepositTaken = 8;
constexpr int kVoid = 4;

QVariant t(const char16_t* text) {
    return QString::fromUtf16(text);
}

// A stored value and what it should be: 'T' text, 'D' date-time, 'd' date, 'A' amount,
// 'I' whole number; nullptr for NULL.
struct Stored {
    const char* column;
    char kind;
    const char16_t* expected;
};

// The 47 positions of a settlement: the return at `returned`, the amount due, this time's
// collection and refund, and the totals a client read earlier (which the procedure ignores),
// loaded from an order as addOrder() makes it (rent 600, neither returned nor settled).
QVariantList settlement(qint64 fixNum, const QVariant& returned, const QVariant& due, const QVariant& collection,
                        const QVariant& refund, const QVariant& staleCollected = N, const QVariant& staleRefunded = N,
                        const QVariant& staleOwed = N, const QVariant& staleRemaining = N) {
    QVariantList v(47);
    v[38] = t(u"600"); // ZujinMoneys as loaded
    v[0] = fixNum;
    v[1] = t(u"ZL-0001");
    v[2] = returned;
    v[3] = t(u"S01");
    v[20] = due;
    v[21] = staleCollected;
    v[22] = staleRefunded;
    v[27] = t(u"ADMIN");
    v[28] = t(u"PC1");
    v[31] = staleOwed;
    v[32] = staleRemaining;
    v[34] = collection;
    v[35] = refund;
    return v;
}

// The 12 positions of a deposit refund of `refund` (as typed), with stale totals.
QVariantList depositRefund(qint64 fixNum, const QVariant& refund) {
    return {fixNum, t(u"ZL-0001"), t(u"2026-12-09"), t(u"F01"), t(u"退押"), t(u"99999"), t(u"2026-12-20"),
            t(u"ADMIN"), t(u"PC1"), t(u"-99999"), refund, N};
}

} // namespace

class StageSavesDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        db::Connection::setFixedClock(kStageSavesNow);
    }
    void TearDown() override {
        db::Connection::setFixedClock({});
        DbTest::TearDown();
    }

    // A rental order over 2026-12-01 08:00 to 2026-12-04 10:00, rent 600, deposit 2000.
    qint64 addOrder(int kind = 0, int flags = 0) {
        static int serial = 0;
        return scalar(u"INSERT INTO CarRepInfo (CarCode, FixType, DanjuFlags, QixianType, CarBeginDate, CarEndDate, "
                      "ZujinMoneys, YajinMoneys) VALUES (?, ?, ?, '按天短租', '2026-12-01 08:00:00', "
                      "'2026-12-04 10:00:00', 600, 2000) "
                      "RETURNING FixNum"_s,
                      {u"ZL-%1"_s.arg(++serial, 4, 10, QLatin1Char('0')), kind, flags})
            .toLongLong();
    }

    void call(const QString& name, const QVariantList& values) { testsupport::callByPosition(conn(), name, values); }

    // The refusal's text, or empty when the call went through.
    QString refusal(const QString& name, const QVariantList& values) {
        return testsupport::refusalOf(conn(), name, values);
    }

    QVariant column(qint64 fixNum, const char* name) {
        return scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(QString::fromLatin1(name)), {fixNum});
    }
    std::optional<Money> money(qint64 fixNum, const char* name) { return Money::fromDb(column(fixNum, name)); }

    void expectStored(qint64 fixNum, const Stored& s, const QString& context) {
        const QVariant v = column(fixNum, s.column);
        SCOPED_TRACE((context + u" "_s + QString::fromLatin1(s.column)).toStdString());
        if (!s.expected) {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
            return;
        }
        const QString expected = QString::fromUtf16(s.expected);
        switch (s.kind) {
        case 'D':
            EXPECT_EQ(db::dateTimeFromDb(v), db::parseDateTimeText(expected));
            break;
        case 'd':
            EXPECT_EQ(db::dateFromDb(v), db::parseDateTimeText(expected).date());
            break;
        case 'A':
            EXPECT_EQ(Money::fromDb(v), Money::parse(expected));
            break;
        case 'I':
            EXPECT_EQ(v.toLongLong(), expected.toLongLong());
            break;
        default:
            EXPECT_EQ(v.toString(), expected);
        }
    }
};

// The parameter lists the dialogs fill by position.
TEST_F(StageSavesDbTest, DeclaresTheDialogsParameterLists) {
    struct Case {
        const QString& name;
        int positions;
        std::vector<std::pair<int, const char*>> named;
    } cases[] = {
        {kYanche, 17,
         {{1, "@FixNum"}, {3, "@YancheDate"}, {14, "@SuicarFujian"}, {16, "@HuanCarAddress"}, {17, "@LoadedColumns"}}},
        {kXuzu, 15,
         {{5, "@XuzuEndDate"}, {10, "@DaijiaXZMoney"}, {13, "@LoadedJiesuanDate"}, {14, "@ClashAccepted"},
          {15, "@LoadedColumns"}}},
        {kBaoting, 12, {{5, "@BaotingBeginDate"}, {8, "@BaotingJMMoneys"}, {11, "@LoadedJiesuanDate"}, {12, "@LoadedColumns"}}},
        {kJiuyuan, 14, {{5, "@JiuyuanPensonList"}, {10, "@JiuyuanMoneys"}, {13, "@LoadedJiesuanDate"}, {14, "@LoadedColumns"}}},
        {kChengben, 18, {{6, "@CBGukaoMoney"}, {15, "@CBSumMoney"}, {18, "@LoadedColumns"}}},
        {kHCJiesuan, 47, {{21, "@SumMoneys"}, {22, "@SumShoukMoney"}, {33, "@SyYajinMoney"}, {35, "@BenciSkMoney"},
                          {36, "@BenciTuiyajin"}, {37, "@ZujinSJMoneys"}, {38, "@HuanCarAddress"},
                          {39, "@LoadedZujinMoneys"}, {40, "@LoadedZujinXZMoneys"}, {46, "@LoadedJiesuanDate"},
                          {47, "@LoadedColumns"}}},
        {kTuiya, 12,
         {{3, "@TuiyaDate"}, {6, "@YTYajinMoney"}, {10, "@SyYajinMoney"}, {11, "@BenciTuiyajin"}, {12, "@LoadedColumns"}}},
    };
    for (const auto& c : cases) {
        db::StoredProc proc(conn(), c.name);
        proc.refreshParameters();
        EXPECT_EQ(proc.parameterCount(), c.positions + 1) << c.name.toStdString();
        for (const auto& [position, name] : c.named)
            EXPECT_EQ(proc.parameterName(position), QString::fromLatin1(name)) << c.name.toStdString();
    }
}

// Two workstations load the same order; the first saves its stage, then the second, whose
// fingerprint of the columns the stage keeps is out of date now: it is refused and what the first
// saved stays (a pickup's mileage, accessories and address, a cost, a settled order's return
// charge, a refund's note). Loaded again, the second saves.
TEST_F(StageSavesDbTest, SecondWorkstationCannotOverwriteWhatTheFirstSaved) {
    const auto pickup = [](qint64 order) {
        QVariantList v(17);
        v[0] = order;
        v[2] = t(u"2026-12-01 09:00");
        v[3] = t(u"S01");
        v[4] = t(u"2026-12-01 09:30");
        v[5] = t(u"2026-12-04 10:00");
        return v;
    };
    const auto cost = [](qint64 order) {
        QVariantList v(18);
        v[0] = order;
        v[2] = t(u"2026-12-06 11:00");
        v[3] = t(u"F01");
        return v;
    };
    // The order was returned and settled before: the settlement is shown and saved again.
    const auto resettle = [](qint64 order) {
        QVariantList v = settlement(order, t(u"2026-12-04 09:00"), t(u"600"), N, N);
        v[24] = t(u"2026-12-04 09:30");
        v[44] = t(u"2026-12-04 09:00");
        v[45] = t(u"2026-12-04 09:30");
        return v;
    };
    const auto refund = [](qint64 order) { return depositRefund(order, t(u"10")); };
    struct Case {
        const char* what;
        const QString& name;
        std::function<QVariantList(qint64)> values; // the fingerprint (last position) set below
        int position;                               // where the workstations differ (1-based)
        Stored first, second;
    } cases[] = {
        {"pickup mileage", kYanche, pickup, 10, {"FacheLichen", 'A', u"1000"}, {"FacheLichen", 'A', u"2000"}},
        {"pickup accessories", kYanche, pickup, 14, {"SuicarFujian", 'T', u"备胎,三角架"}, {"SuicarFujian", 'T', u"备胎"}},
        {"pickup address", kYanche, pickup, 15, {"QuCarAddress", 'T', u"一号店"}, {"QuCarAddress", 'T', u"二号店"}},
        {"cost", kChengben, cost, 9, {"CBCheshunMoney", 'A', u"200"}, {"CBCheshunMoney", 'A', u"150"}},
        {"return charge", kHCJiesuan, resettle, 9, {"CheshunMoney", 'A', u"200"}, {"CheshunMoney", 'A', u"50"}},
        {"refund note", kTuiya, refund, 5, {"TuiyaNote", 'T', u"现金退"}, {"TuiyaNote", 'T', u"转账退"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 order = addOrder(0, kDepositTaken);
        exec(u"UPDATE CarRepInfo SET HuanCarDate = '2026-12-04 09:00:00', JiesuanDate = '2026-12-04 09:30:00' "
             "WHERE FixNum = ?"_s,
             {c.name == kHCJiesuan ? order : 0});
        const QStringList kept = documents::server::StageKeptColumns(c.name);
        ASSERT_TRUE(kept.contains(QString::fromLatin1(c.first.column)));
        const QString loaded = documents::server::ColumnsFingerprint(conn(), order, kept);

        const auto save = [&](const Stored& value, const QString& fingerprint) {
            QVariantList v = c.values(order);
            v[c.position - 1] = QString::fromUtf16(value.expected);
            v.back() = fingerprint;
            return v;
        };
        testsupport::callByPosition(otherWorkstation(), c.name, save(c.first, loaded));
        EXPECT_EQ(refusal(c.name, save(c.second, loaded)), u"单据已被其他用户修改，请重新打开"_s);
        expectStored(order, c.first, u"kept"_s);

        EXPECT_EQ(refusal(c.name, save(c.second, documents::server::ColumnsFingerprint(conn(), order, kept))), QString());
        expectStored(order, c.second, u"loaded again"_s);
    }
}

// Each stage stores its positions in the order's columns; saved again with every optional
// position NULL (or an empty text), the same columns become NULL.
TEST_F(StageSavesDbTest, StoresEachPositionAndNullsWhatIsNotGiven) {
    struct Case {
        const QString& name;
        QVariantList values;
        std::vector<Stored> stored;
        std::vector<int> required; // positions kept in the second call
    };
    const std::vector<Case> cases = {
        {kYanche,
         {N, t(u"ZL"), t(u"2026-12-01 09:00"), t(u"S01"), t(u"2026-12-01 09:30"), t(u"2026-12-04 10:00"),
          t(u"外观,轮胎"), t(u" 右后门划痕 "), t(u"满意"), t(u"12345.5"), t(u"80"), t(u"ADMIN"), t(u"PC1"),
          t(u"备胎,三角架"), t(u"一号店"), t(u"二号店"), N},
         {{"YancheDate", 'D', u"2026-12-01 09:00"},
          {"YancheMan", 'T', u"S01"},
          {"QucheDate", 'D', u"2026-12-01 09:30"},
          {"YuyueHuancheDate", 'D', u"2026-12-04 10:00"},
          {"YancheXiangmu", 'T', u"外观,轮胎"},
          {"YancheNote", 'T', u"右后门划痕"},
          {"YancheResult", 'T', u"满意"},
          {"FacheLichen", 'A', u"12345.5"},
          {"DqYouliang", 'A', u"80"},
          {"SuicarFujian", 'T', u"备胎,三角架"},
          {"QuCarAddress", 'T', u"一号店"},
          {"HuanCarAddress", 'T', u"二号店"}},
         {}},
        {kXuzu,
         {N, t(u"ZL"), t(u"2026-12-03 15:00"), t(u"S02"), t(u"2026-12-07 10:00"), t(u"客户要求"), t(u"150"),
          t(u"450"), t(u"50.5"), t(u"151.5"), t(u"ADMIN"), t(u"PC1"), N, N, N},
         {{"XuzuDate", 'D', u"2026-12-03 15:00"},
          {"XuzuMan", 'T', u"S02"},
          {"XuzuEndDate", 'D', u"2026-12-07 10:00"},
          {"XuzuNote", 'T', u"客户要求"},
          {"CarDayXZPrice", 'A', u"150"},
          {"ZujinXZMoneys", 'A', u"450"},
          {"DaijiaXZPrice", 'A', u"50.5"},
          {"DaijiaXZMoney", 'A', u"151.5"}},
         {}},
        {kBaoting,
         {N, t(u"ZL"), t(u"2026-12-02 08:00"), t(u"S03"), t(u"2026-12-02 09:00"), t(u"2026-12-02 18:00"),
          t(u"车辆故障"), t(u"100.25"), t(u"ADMIN"), t(u"PC1"), N, N},
         {{"BaotingDate", 'D', u"2026-12-02 08:00"},
          {"BaotingMan", 'T', u"S03"},
          {"BaotingBeginDate", 'D', u"2026-12-02 09:00"},
          {"BaotingEndDate", 'D', u"2026-12-02 18:00"},
          {"BaotingNote", 'T', u"车辆故障"},
          {"BaotingJMMoneys", 'A', u"100.25"}},
         {}},
        {kJiuyuan,
         {N, t(u"ZL"), t(u"2026-12-02 20:00"), t(u"S04"), t(u"张三,李四"), t(u"2026-12-02 20:30"),
          t(u"2026-12-02 23:00"), t(u"爆胎"), t(u"高速"), t(u"300"), t(u"ADMIN"), t(u"PC1"), N, N},
         {{"JiuyuanDate", 'D', u"2026-12-02 20:00"},
          {"JiuyuanMan", 'T', u"S04"},
          {"JiuyuanPensonList", 'T', u"张三,李四"},
          {"JiuyuanBeginDate", 'D', u"2026-12-02 20:30"},
          {"JiuyuanEndDate", 'D', u"2026-12-02 23:00"},
          {"JiuyuanYuanyin", 'T', u"爆胎"},
          {"JiuyuanNote", 'T', u"高速"},
          {"JiuyuanMoneys", 'A', u"300"}},
         {}},
        {kChengben,
         {N, t(u"ZL"), t(u"2026-12-06 11:00"), t(u"F01"), t(u"核算"), t(u"1"), t(u"2"), t(u"3"), t(u"4"), t(u"5"),
          t(u"6"), t(u"7"), t(u"8"), t(u"9.0001"), t(u"45.0001"), t(u"ADMIN"), t(u"PC1"), N},
         {{"CBDate", 'D', u"2026-12-06 11:00"},
          {"CBMan", 'T', u"F01"},
          {"CBNote", 'T', u"核算"},
          {"CBGukaoMoney", 'A', u"1"},
          {"CBDaijiaMoney", 'A', u"2"},
          {"CBYewuMoney", 'A', u"3"},
          {"CBCheshunMoney", 'A', u"4"},
          {"CBWeizhangMoney", 'A', u"5"},
          {"CBGulufeiMoney", 'A', u"6"},
          {"CBYoufeiMoney", 'A', u"7"},
          {"CBStopcheMoney", 'A', u"8"},
          {"CBOntherMoney", 'A', u"9.0001"},
          {"CBSumMoney", 'A', u"45.0001"}},
         {}},
    };
    for (const auto& c : cases) {
        const qint64 order = addOrder();
        QVariantList values = c.values;
        values[0] = order;
        call(c.name, values);
        for (const auto& s : c.stored)
            expectStored(order, s, c.name);

        QVariantList empty(values.size());
        empty[0] = order;
        empty[1] = values[1];
        for (int i = 2; i < empty.size(); ++i)
            empty[i] = i % 2 ? QVariant(u"  "_s) : N; // blank texts count as not given
        call(c.name, empty);
        for (const auto& s : c.stored)
            expectStored(order, {s.column, s.kind, nullptr}, c.name + u" emptied"_s);
    }
}

// The settlement stores the return and the settlement amounts as they come; its totals are
// the server's: two collections of 300 make 600 whatever the second client last read.
TEST_F(StageSavesDbTest, SettlementKeepsRunningTotalsOfItsOwn) {
    const qint64 order = addOrder(0, kDepositTaken);
    exec(u"UPDATE CarRepInfo SET SyYajinMoney = 2000 WHERE FixNum = ?"_s, {order});
    QVariantList first = settlement(order, t(u"2026-12-04 09:00"), t(u"1000"), t(u"300"), t(u"500"));
    first[4] = t(u" 正常 ");
    first[5] = t(u"23456");
    first[8] = t(u"20");
    first[19] = t(u"-10");
    first[23] = t(u"2026-12-20");
    first[24] = t(u"2026-12-04 09:30");
    first[25] = t(u"F01");
    first[29] = t(u"15");
    first[30] = t(u"200");
    first[33] = t(u"结清");
    first[36] = t(u"800");
    first[37] = t(u"一号店");
    call(kHCJiesuan, first);
    const std::vector<Stored> stored = {
        {"HuanCarDate", 'D', u"2026-12-04 09:00"}, {"HuanCarMan", 'T', u"S01"},
        {"HuanCarNote", 'T', u"正常"},            {"HuanCarLichen", 'A', u"23456"},
        {"CheshunMoney", 'A', u"20"},              {"ZhekouMoney", 'A', u"-10"},
        {"SumMoneys", 'A', u"1000"},               {"YYTuiyajinDate", 'd', u"2026-12-20"},
        {"JiesuanDate", 'D', u"2026-12-04 09:30"}, {"JiesuanMan", 'T', u"F01"},
        {"DaijiaCqMoney", 'A', u"15"},             {"DaijiaSJMoney", 'A', u"200"},
        {"JiesuanNote", 'T', u"结清"},             {"ZujinSJMoneys", 'A', u"800"},
        {"HuanCarAddress", 'T', u"一号店"},        {"SumShoukMoney", 'A', u"300"},
        {"SumQKMoney", 'A', u"700"},               {"LastShouMoney", 'A', u"300"},
        {"YTYajinMoney", 'A', u"500"},             {"SyYajinMoney", 'A', u"1500"},
        {"LastYajinMoney", 'A', u"500"},           {"HuanCarYoubiao", 'A', nullptr},
        {"BenciSkMoney", 'A', nullptr},            {"BenciTuiyajin", 'A', nullptr},
    };
    for (const auto& s : stored)
        expectStored(order, s, u"first"_s);

    // The dialog shows the settlement again; its 22, 23, 32 and 33 are what it read before
    // and must not count.
    // (It names the return and the settlement as it loaded them.)
    const auto shownAgain = [&](QVariantList v, const QVariant& settled) {
        v[44] = t(u"2026-12-04 09:00");
        v[45] = settled;
        return v;
    };
    call(kHCJiesuan, shownAgain(settlement(order, t(u"2026-12-04 09:00"), t(u"1000"), t(u"300"), N, t(u"300"), N,
                                           t(u"700"), t(u"2000")),
                                t(u"2026-12-04 09:30")));
    EXPECT_EQ(money(order, "SumShoukMoney"), Money::parse(u"600"));
    EXPECT_EQ(money(order, "SumQKMoney"), Money::parse(u"400"));
    EXPECT_EQ(money(order, "LastShouMoney"), Money::parse(u"300"));
    EXPECT_EQ(money(order, "YTYajinMoney"), Money::parse(u"500"));
    EXPECT_EQ(money(order, "SyYajinMoney"), Money::parse(u"1500"));

    // A settlement without money this time keeps the collected total and the last collection;
    // the amount owed follows the new amount due.
    call(kHCJiesuan, shownAgain(settlement(order, t(u"2026-12-04 09:00"), t(u"1200"), N, t(u"0")), N));
    EXPECT_EQ(money(order, "SumShoukMoney"), Money::parse(u"600"));
    EXPECT_EQ(money(order, "SumQKMoney"), Money::parse(u"600"));
    EXPECT_EQ(money(order, "LastShouMoney"), Money::parse(u"300"));
    EXPECT_EQ(money(order, "YTYajinMoney"), Money::parse(u"500"));

    // The refund dialog adds to the same totals; its 6 and 10 do not count.
    call(kTuiya, depositRefund(order, t(u"1500")));
    EXPECT_EQ(money(order, "YTYajinMoney"), Money::parse(u"2000"));
    EXPECT_EQ(money(order, "SyYajinMoney"), Money::parse(u"0"));
    EXPECT_EQ(money(order, "LastYajinMoney"), Money::parse(u"1500"));
    expectStored(order, {"TuiyaDate", 'D', u"2026-12-09"}, u"refund"_s);
    expectStored(order, {"TuiyaMan", 'T', u"F01"}, u"refund"_s);
    expectStored(order, {"TuiyaNote", 'T', u"退押"}, u"refund"_s);
    expectStored(order, {"YYTuiyajinDate", 'd', u"2026-12-20"}, u"refund"_s);
    // Nothing is left to refund.
    EXPECT_EQ(refusal(kTuiya, depositRefund(order, t(u"0.01"))), u"退押金金额不能大于剩余押金！"_s);
}

// A refund is positive, of a deposit that was taken, and at most what is left of it; a refused
// call changes nothing.
TEST_F(StageSavesDbTest, RefusesRefundsOutsideTheDepositRemaining) {
    struct Case {
        const QString& name;
        int flags;
        const char16_t* refunded; // before this call
        QVariant refund;
        const char16_t* message; // nullptr: accepted
    } cases[] = {
        {kTuiya, kDepositTaken, nullptr, t(u"2000.01"), u"退押金金额不能大于剩余押金！"},
        {kTuiya, kDepositTaken, u"1500", t(u"500.01"), u"退押金金额不能大于剩余押金！"},
        {kTuiya, kDepositTaken, u"1500", t(u"500"), nullptr},
        {kTuiya, kDepositTaken, nullptr, t(u"0"), u"退押金金额必须大于零！"},
        {kTuiya, kDepositTaken, nullptr, t(u"-100"), u"退押金金额必须大于零！"},
        {kTuiya, kDepositTaken, nullptr, N, u"退押金金额必须大于零！"},
        {kTuiya, 0, nullptr, t(u"100"), u"未收取押金，不能退押金操作！"},
        {kHCJiesuan, kDepositTaken, nullptr, t(u"-1"), u"退押金金额不能为负数！"},
        {kHCJiesuan, kDepositTaken, u"100", t(u"1900.0001"), u"退押金金额不能大于剩余押金！"},
        {kHCJiesuan, kDepositTaken, u"100", t(u"1900"), nullptr},
        {kHCJiesuan, 0, nullptr, t(u"100"), u"未收取押金，不能退押金操作！"},
        {kHCJiesuan, 0, nullptr, t(u"0"), nullptr}, // no refund at all
        {kHCJiesuan, 0, nullptr, N, nullptr},
    };
    for (const auto& c : cases) {
        const qint64 order = addOrder(0, c.flags);
        if (c.refunded)
            exec(u"UPDATE CarRepInfo SET YTYajinMoney = ? WHERE FixNum = ?"_s, {QString::fromUtf16(c.refunded), order});
        const QVariantList values = c.name == kTuiya
                                        ? depositRefund(order, c.refund)
                                        : settlement(order, t(u"2026-12-04 09:00"), t(u"600"), t(u"100"), c.refund);
        const QString trace = c.name + u" "_s + c.refund.toString();
        EXPECT_EQ(refusal(c.name, values), c.message ? QString::fromUtf16(c.message) : QString()) << trace.toStdString();
        if (c.message) {
            EXPECT_EQ(money(order, "YTYajinMoney"), Money::parse(c.refunded ? QString::fromUtf16(c.refunded) : QString()))
                << trace.toStdString();
            EXPECT_TRUE(column(order, "HuanCarDate").isNull()) << trace.toStdString();
            EXPECT_TRUE(column(order, "TuiyaDate").isNull()) << trace.toStdString();
        }
    }
}

// A deposit that was never taken has nothing remaining: the settlement leaves SyYajinMoney alone.
TEST_F(StageSavesDbTest, SettlementWithoutDepositLeavesRemainingAlone) {
    const qint64 order = addOrder();
    call(kHCJiesuan, settlement(order, t(u"2026-12-04 09:00"), t(u"600"), t(u"600"), N));
    EXPECT_EQ(money(order, "SumShoukMoney"), Money::parse(u"600"));
    EXPECT_EQ(money(order, "SumQKMoney"), Money::parse(u"0"));
    EXPECT_EQ(money(order, "YTYajinMoney"), Money::parse(u"0"));
    EXPECT_FALSE(money(order, "SyYajinMoney"));
    EXPECT_FALSE(money(order, "LastYajinMoney"));
}

// A settlement dated before the return it settles is refused with nothing stored; one dated at
// the return goes through. (An imported order is held to the same rule.)
TEST_F(StageSavesDbTest, SettlementIsNeverDatedBeforeTheReturn) {
    const qint64 order = addOrder();
    QVariantList settled = settlement(order, t(u"2026-12-04 09:00"), t(u"600"), t(u"600"), N);
    settled[24] = t(u"2026-12-04 08:59"); // JiesuanDate
    EXPECT_EQ(refusal(kHCJiesuan, settled), u"结算日期不能早于还车日期！"_s);
    EXPECT_FALSE(money(order, "SumShoukMoney"));
    settled[24] = t(u"2026-12-04 09:00");
    EXPECT_EQ(refusal(kHCJiesuan, settled), QString());
    EXPECT_EQ(money(order, "SumShoukMoney"), Money::parse(u"600"));
}

// The used time runs from the term's begin (CarBeginDate 2026-12-01 08:00), from which the rent is
// charged, whenever the car was picked up, to the return: its days, hours and minutes, each a
// count of the started units, whatever the order is billed by, so the rankings add them up.
TEST_F(StageSavesDbTest, SettlementStoresTheUsedTime) {
    struct Case {
        const char16_t* mode;
        QVariant returned;
        const char16_t *days, *hours, *minutes;
    } cases[] = {
        {u"按天短租", t(u"2026-12-03 08:01"), u"3", u"49", u"2881"},
        {nullptr, t(u"2026-12-03 08:00"), u"2", u"48", u"2880"},
        {u"按时", t(u"2026-12-01 10:30"), u"1", u"3", u"150"},
        {u"按分", t(u"2026-12-01 08:30"), u"1", u"1", u"30"},
        {u"按次", t(u"2026-12-03 08:00"), u"2", u"48", u"2880"},
        {u"按天短租", t(u"2026-12-01 07:00"), u"0", u"0", u"0"},
        {u"按天短租", N, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const qint64 order = addOrder();
        // Picked up a day late: the rent still runs from the term's begin.
        exec(u"UPDATE CarRepInfo SET QixianType = ?, QucheDate = '2026-12-02 08:00:00' WHERE FixNum = ?"_s,
             {c.mode ? QVariant(QString::fromUtf16(c.mode)) : QVariant(), order});
        call(kHCJiesuan, settlement(order, c.returned, t(u"600"), N, N));
        const QString trace = (c.mode ? QString::fromUtf16(c.mode) : u"-"_s) + u" returned "_s + c.returned.toString();
        expectStored(order, {"UsCarDay", 'I', c.days}, trace);
        expectStored(order, {"UsCarHour", 'I', c.hours}, trace);
        expectStored(order, {"UsCarMinute", 'I', c.minutes}, trace);
    }
}

// The rental ranking adds up the used time of every settled order, whatever each is billed by:
// 用车小时 counts the day rental's hours beside the hour rental's.
TEST_F(StageSavesDbTest, RankingAddsUpTheUsedTimeOfEveryOrder) {
    const struct {
        const char16_t* mode;
        const char16_t* returned;
    } orders[] = {{u"按天短租", u"2026-12-03 08:01"}, {u"按时", u"2026-12-01 10:30"}, {u"按分", u"2026-12-01 08:30"}};
    for (const auto& o : orders) {
        const qint64 order = addOrder();
        exec(u"UPDATE CarRepInfo SET QixianType = ?, Yongtu = '商务', CarDate = '2026-12-01 08:00:00' WHERE FixNum = ?"_s,
             {QString::fromUtf16(o.mode), order});
        call(kHCJiesuan, settlement(order, t(o.returned), t(u"600"), N, N));
    }
    const auto ranking = documents::LoadRentalRanking(conn(), documents::OrderGrouping::Purpose, 0, {});
    ASSERT_EQ(ranking.rows.size(), 1);
    EXPECT_EQ(ranking.rows[0].days, 3 + 1 + 1);
    EXPECT_EQ(ranking.rows[0].hours, 49 + 3 + 1);
    EXPECT_EQ(ranking.rows[0].minutes, 2881 + 150 + 30);
}

// Every stage refuses a document not chosen, gone, void or of a kind the stages do not serve;
// a long-term order is served.
TEST_F(StageSavesDbTest, RefusesDocumentsTheStagesDoNotServe) {
    const qint64 rental = addOrder();
    const qint64 voided = addOrder(0, kVoid | kDepositTaken);
    const qint64 reservation = addOrder(1);
    const qint64 affiliation = addOrder(3);
    const qint64 longTerm = addOrder(2, kDepositTaken);
    struct Case {
        QVariant fixNum;
        const char16_t* message;
    } cases[] = {
        {N, u"请选择租赁单后，才保存！"},
        {-1, u"请选择租赁单后，才保存！"},
        {0, u"请选择租赁单后，才保存！"},
        {longTerm + 100, u"单据不存在，可能已被删除！"},
        {voided, u"单据已作废，不能操作！"},
        {reservation, u"单据类型不符！"},
        {affiliation, u"单据类型不符！"},
    };
    const std::pair<const QString*, int> procedures[] = {{&kYanche, 17}, {&kXuzu, 15},      {&kBaoting, 12},
                                                         {&kJiuyuan, 14}, {&kChengben, 18}, {&kHCJiesuan, 47},
                                                         {&kTuiya, 12}};
    for (const auto& [name, positions] : procedures) {
        for (const auto& c : cases) {
            QVariantList values(positions);
            values[0] = c.fixNum;
            EXPECT_EQ(refusal(*name, values), QString::fromUtf16(c.message))
                << name->toStdString() << " " << c.fixNum.toString().toStdString();
        }
        QVariantList values(positions);
        values[0] = longTerm;
        if (*name == kTuiya)
            values = depositRefund(longTerm, t(u"10"));
        if (*name == kHCJiesuan)
            values = settlement(longTerm, N, N, N, N);
        EXPECT_EQ(refusal(*name, values), QString()) << name->toStdString();
    }
    EXPECT_EQ(money(longTerm, "YTYajinMoney"), Money::parse(u"10"));
    EXPECT_TRUE(column(rental, "HuanCarDate").isNull());
}

// A position that holds no amount or no date-time is an error, not a silent NULL.
TEST_F(StageSavesDbTest, RefusesValuesThatAreNoAmountOrDate) {
    const qint64 order = addOrder();
    QVariantList values(15);
    values[0] = order;
    values[4] = t(u"2026-12-31 25:00");
    EXPECT_THROW(call(kXuzu, values), db::Error);
    values[4] = N;
    values[6] = t(u"12元");
    EXPECT_THROW(call(kXuzu, values), db::Error);
    EXPECT_TRUE(column(order, "CarDayXZPrice").isNull());
}

// An extension never ends before the contract end; a suspended period never ends before it
// begins, and its relief is at most the rent and extension rent.
TEST_F(StageSavesDbTest, ChecksExtensionAndSuspension) {
    const qint64 order = addOrder();
    const auto extension = [&](const char16_t* end) {
        return QVariantList{order, t(u"ZL"), t(u"2026-12-03 15:00"), t(u"S02"), t(end), N, N, N, N, N, N, N, N, N, N};
    };
    EXPECT_EQ(refusal(kXuzu, extension(u"2026-12-04 09:59")), u"续租到期日期不能早于原到期日期！"_s);
    EXPECT_TRUE(column(order, "XuzuDate").isNull());
    EXPECT_EQ(refusal(kXuzu, extension(u"2026-12-04 10:00")), QString());
    EXPECT_EQ(refusal(kXuzu, extension(u"2026-12-06 10:00")), QString());

    const auto suspension = [&](const char16_t* begin, const char16_t* end, const QVariant& relief) {
        return QVariantList{order, t(u"ZL"), t(u"2026-12-02 08:00"), t(u"S03"), t(begin), t(end), N, relief, N, N, N, N};
    };
    struct Case {
        const char16_t *begin, *end;
        QVariant relief;
        const char16_t* message;
    } cases[] = {
        {u"2026-12-02 10:00", u"2026-12-02 09:59", N, u"报停结束时间不能早于开始时间！"},
        {u"2026-12-02 10:00", u"2026-12-02 10:00", N, nullptr},
        {u"2026-12-02 10:00", u"2026-12-02 18:00", t(u"-0.01"), u"减免费用不能为负数！"},
        {u"2026-12-02 10:00", u"2026-12-02 18:00", t(u"600.01"), u"减免费用不能大于应收租金！"},
        {u"2026-12-02 10:00", u"2026-12-02 18:00", t(u"600"), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(kBaoting, suspension(c.begin, c.end, c.relief)),
                  c.message ? QString::fromUtf16(c.message) : QString())
            << c.relief.toString().toStdString();
    // The extension's rent is relieved too.
    exec(u"UPDATE CarRepInfo SET ZujinXZMoneys = 200 WHERE FixNum = ?"_s, {order});
    EXPECT_EQ(refusal(kBaoting, suspension(u"2026-12-02 10:00", u"2026-12-02 18:00", t(u"800"))), QString());
    EXPECT_EQ(money(order, "BaotingJMMoneys"), Money::parse(u"800"));
}

// Inside a caller's transaction a stage save is part of it: the caller's rollback undoes it.
TEST_F(StageSavesDbTest, JoinsTheCallersTransaction) {
    const qint64 order = addOrder(0, kDepositTaken);
    {
        db::Transaction outer(conn());
        call(kTuiya, depositRefund(order, t(u"300")));
        EXPECT_EQ(money(order, "YTYajinMoney"), Money::parse(u"300"));
    }
    EXPECT_FALSE(money(order, "YTYajinMoney"));
}

// A money stage saved without a receipt (switch 8 off) whose commit answer was lost: the dialog
// sends the same call again, with the fingerprint it loaded. The running totals it added to are
// part of that fingerprint, so the call sent again is refused and the amount is counted once,
// also when the stage was saved before with the same date, staff and note (a second refund).
TEST_F(StageSavesDbTest, AMoneyStageSentAgainAfterALostAnswerCountsOnce) {
    struct Case {
        const char* what;
        const QString& name;
        std::function<QVariantList(qint64)> values;
        const char* total;
        const char16_t* once;
    } cases[] = {
        {"deposit refund", kTuiya, [](qint64 order) { return depositRefund(order, t(u"300")); }, "YTYajinMoney",
         u"600"},
        {"settlement collection", kHCJiesuan,
         [this](qint64 order) {
             QVariantList v = settlement(order, t(u"2026-12-04 09:00"), t(u"600"), t(u"300"), N);
             v[24] = t(u"2026-12-04 09:30");
             v[44] = column(order, "HuanCarDate"); // as the dialog loaded them: settled again
             v[45] = column(order, "JiesuanDate");
             return v;
         },
         "SumShoukMoney", u"600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 order = addOrder(0, kDepositTaken);
        const auto loaded = [&] {
            QVariantList v = c.values(order);
            v.back() = documents::server::ColumnsFingerprint(conn(), order, documents::server::StageKeptColumns(c.name));
            return v;
        };
        call(c.name, loaded());
        const QVariantList second = loaded();
        call(c.name, second);
        EXPECT_EQ(refusal(c.name, second), u"单据已被其他用户修改，请重新打开"_s);
        EXPECT_EQ(money(order, c.total), Money::parse(QString::fromUtf16(c.once)));
    }
}
