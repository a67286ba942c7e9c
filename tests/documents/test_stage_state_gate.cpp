// The state a stage save depends on is read by the server under the document's row lock: a sealed
// order (unless the operator holds the seal-edit right), a taken-up reservation's deposit, and a
// settlement whose figures rest on parts another workstation changed while its dialog was open.

#include "support/DbTest.h"
#include "support/ProcedureCalls.h"

#include "core/base/Rights.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Money.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QVariant kGateNull; // a position given as NULL
constexpr int kGateSealed = 64;
constexpr int kGateDepositTaken = 8;

QVariant gateText(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The positions of each order stage, for the order `fixNum` and the operator `user`; the
// settlement as loaded from an order made by addOrder() (rent 600, nothing else).
QVariantList gateCall(const QString& name, qint64 fixNum, const QVariant& user) {
    struct Shape {
        const char16_t* name;
        int positions, user;
    };
    static const Shape shapes[] = {
        {u"P_RepZulinInfoSave_Yanche", 17, 12},   {u"P_RepZulinInfoSave_Xuzu", 15, 11},
        {u"P_RepZulinInfoSave_Baoting", 12, 9},   {u"P_RepZulinInfoSave_Jiuyuan", 14, 11},
        {u"P_RepZulinInfoSave_Chengben", 18, 16}, {u"P_RepZulinInfoSave_HCJiesuan", 47, 28},
        {u"P_RepZulinInfoSave_Tuiya", 12, 8},
    };
    for (const Shape& s : shapes) {
        if (name != QString::fromUtf16(s.name))
            continue;
        QVariantList v(s.positions);
        v[0] = fixNum;
        v[s.user - 1] = user;
        if (s.positions == 47)
            v[38] = gateText(u"600");
        if (name == u"P_RepZulinInfoSave_Tuiya"_s)
            v[10] = gateText(u"10"); // this time's refund
        return v;
    }
    ADD_FAILURE() << name.toStdString();
    return {};
}

const QString kGateSettlement = u"P_RepZulinInfoSave_HCJiesuan"_s;
const QString kGatePickup = u"P_RepZulinInfoSave_Yanche"_s;

} // namespace

class StageStateGateDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
    }
    // A rental order (kind 0) or long-term order (2), rent 600, deposit 2000 taken.
    qint64 addOrder(int kind, int flags) {
        return scalar(u"INSERT INTO CarRepInfo (CarCode, FixType, DanjuFlags, QixianType, CarBeginDate, CarEndDate, "
                      "ZujinMoneys, YajinMoneys) VALUES (?, ?, ?, '按天短租', '2026-12-01 08:00:00', "
                      "'2026-12-04 10:00:00', 600, 2000) "
                      "RETURNING FixNum"_s,
                      {u"GT-%1"_s.arg(++serial_), kind, flags | kGateDepositTaken})
            .toLongLong();
    }
    void grant(const QString& user, int powerId) {
        exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES (?, ?) ON CONFLICT (C_userid) DO NOTHING"_s, {user, user});
        exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES (?, ?)"_s, {user, powerId});
    }
    QString refusal(db::Connection& c, const QString& name, const QVariantList& values) {
        return testsupport::refusalOf(c, name, values);
    }
    QVariant column(qint64 fixNum, const QString& name) {
        return scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(name), {fixNum});
    }

    db::Connection& other() { return otherWorkstation(); }

private:
    int serial_ = 0;
};

// The right ids the server reads are the ones the windows' gate asks for.
TEST(StageStateGateRights, SameIdsAsTheWindowsGate) {
    EXPECT_EQ(core::rightFlagId(core::QxZulinFendanEdit), documents::server::kRentalSealEditRight);
    EXPECT_EQ(core::rightFlagId(core::QxChangzuFendanEdit), documents::server::kLongTermSealEditRight);
    EXPECT_EQ(core::rightFlagId(core::QxYuyueUsedEdit), documents::server::kReservationUsedEditRight);
}

// Every order stage refuses a sealed order unless the operator it names holds the kind's
// seal-edit right (ADMIN holds them all); the right of the other kind does not count.
TEST_F(StageStateGateDbTest, SealedOrderNeedsTheOperatorsSealEditRight) {
    grant(u"U1"_s, documents::server::kRentalSealEditRight);
    grant(u"U2"_s, documents::server::kLongTermSealEditRight);
    struct Case {
        int kind;
        QVariant user;
        bool saved;
    } cases[] = {
        {0, gateText(u"U2"), false}, {0, kGateNull, false},       {0, gateText(u"U1"), true},
        {0, gateText(u"admin"), true}, {2, gateText(u"U1"), false}, {2, gateText(u"U2"), true},
    };
    for (const QString name : {u"P_RepZulinInfoSave_Yanche"_s, u"P_RepZulinInfoSave_Xuzu"_s,
                               u"P_RepZulinInfoSave_Baoting"_s, u"P_RepZulinInfoSave_Jiuyuan"_s,
                               u"P_RepZulinInfoSave_Chengben"_s, kGateSettlement, u"P_RepZulinInfoSave_Tuiya"_s}) {
        for (const Case& c : cases) {
            const qint64 order = addOrder(c.kind, kGateSealed);
            EXPECT_EQ(refusal(conn(), name, gateCall(name, order, c.user)),
                      c.saved ? QString() : u"已经封单不能在修改！"_s)
                << name.toStdString() << " kind " << c.kind << " " << c.user.toString().toStdString();
        }
    }
}

// A window opened before another workstation sealed the order saves nothing.
TEST_F(StageStateGateDbTest, OrderSealedFromAnotherWorkstationWhileTheWindowWasOpen) {
    const qint64 order = addOrder(0, 0);
    const QVariantList pickup = [&] {
        QVariantList v = gateCall(kGatePickup, order, gateText(u"U1"));
        v[4] = gateText(u"2026-12-01 09:30"); // QucheDate
        return v;
    }();
    testsupport::seedExec(other(), u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | ? WHERE FixNum = ?"_s,
                          {kGateSealed, order});
    EXPECT_EQ(refusal(conn(), kGatePickup, pickup), u"已经封单不能在修改！"_s);
    EXPECT_EQ(refusal(conn(), kGateSettlement, gateCall(kGateSettlement, order, gateText(u"U1"))),
              u"已经封单不能在修改！"_s);
    EXPECT_TRUE(column(order, u"QucheDate"_s).isNull());
}

// The settlement's total rests on the parts its dialog loaded: an extension, rescue, suspension
// or settlement saved at another workstation meanwhile refuses it; loaded again, it saves.
TEST_F(StageStateGateDbTest, SettlementRefusedWhenItsPartsChangedElsewhere) {
    struct Case {
        const char16_t* procedure;
        QVariantList values; // the other workstation's save, FixNum first (set below)
        int loadedPosition;  // where the settlement names the part it loaded (1-based)
        const char16_t* loaded;
    };
    const Case cases[] = {
        {u"P_RepZulinInfoSave_Xuzu",
         {kGateNull, kGateNull, gateText(u"2026-12-03 15:00"), gateText(u"S02"), gateText(u"2026-12-06 10:00"),
          kGateNull, gateText(u"150"), gateText(u"300"), kGateNull, kGateNull, kGateNull, kGateNull, kGateNull,
          kGateNull, kGateNull},
         40, u"300"},
        {u"P_RepZulinInfoSave_Jiuyuan",
         {kGateNull, kGateNull, kGateNull, kGateNull, kGateNull, kGateNull, kGateNull, kGateNull, kGateNull,
          gateText(u"80"), kGateNull, kGateNull, kGateNull, kGateNull},
         43, u"80"},
        {u"P_RepZulinInfoSave_Baoting",
         {kGateNull, kGateNull, kGateNull, kGateNull, kGateNull, kGateNull, kGateNull, gateText(u"50"), kGateNull,
          kGateNull, kGateNull, kGateNull},
         44, u"50"},
    };
    for (const Case& c : cases) {
        const qint64 order = addOrder(0, 0);
        QVariantList settle = gateCall(kGateSettlement, order, gateText(u"U1"));
        settle[2] = gateText(u"2026-12-04 09:00");
        settle[20] = gateText(u"600"); // SumMoneys as the dialog worked it out
        settle[34] = gateText(u"600");

        QVariantList elsewhere = c.values;
        elsewhere[0] = order;
        testsupport::callByPosition(other(), QString::fromUtf16(c.procedure), elsewhere);

        const QString trace = QString::fromUtf16(c.procedure);
        EXPECT_EQ(refusal(conn(), kGateSettlement, settle), u"单据已被其他用户修改，请重新打开"_s) << trace.toStdString();
        EXPECT_TRUE(column(order, u"HuanCarDate"_s).isNull()) << trace.toStdString();
        EXPECT_TRUE(column(order, u"SumShoukMoney"_s).isNull()) << trace.toStdString();

        settle[c.loadedPosition - 1] = gateText(c.loaded);
        EXPECT_EQ(refusal(conn(), kGateSettlement, settle), QString()) << trace.toStdString();
    }

    // Settled at another workstation meanwhile: the second settlement would overwrite it.
    const qint64 order = addOrder(0, 0);
    QVariantList settle = gateCall(kGateSettlement, order, gateText(u"U1"));
    settle[2] = gateText(u"2026-12-04 09:00");
    settle[24] = gateText(u"2026-12-04 09:30");
    QVariantList first = settle;
    first[34] = gateText(u"100");
    testsupport::callByPosition(other(), kGateSettlement, first);
    settle[34] = gateText(u"200");
    EXPECT_EQ(refusal(conn(), kGateSettlement, settle), u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_EQ(Money::fromDb(column(order, u"SumShoukMoney"_s)), Money::parse(u"100"_s));
}

// A pickup, extension, suspension or rescue is refused on a settled order: the pickup would
// rewrite the accessories, mileage and pickup time the settlement counted, the others' amounts
// would come after the settlement and be owed by nobody. From a window opened before the
// settlement elsewhere the refusal says the order changed; from one opened after it, that the
// order is settled. The amount due stays the sum of the parts the settlement counted.
TEST_F(StageStateGateDbTest, StageOnASettledOrderIsRefused) {
    const qint64 order = addOrder(0, 0);
    QVariantList settle = gateCall(kGateSettlement, order, gateText(u"U1"));
    settle[2] = gateText(u"2026-12-04 09:00");
    settle[20] = gateText(u"600"); // the rent, nothing else
    settle[24] = gateText(u"2026-12-04 09:30");
    testsupport::callByPosition(other(), kGateSettlement, settle);
    struct Case {
        const char16_t* procedure;
        int amountPosition, loadedPosition; // loadedPosition 0: the stage names no settlement date
    } cases[] = {{u"P_RepZulinInfoSave_Yanche", 10, 0},
                 {u"P_RepZulinInfoSave_Xuzu", 8, 13},
                 {u"P_RepZulinInfoSave_Baoting", 8, 11},
                 {u"P_RepZulinInfoSave_Jiuyuan", 10, 13}};
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.procedure);
        QVariantList v = gateCall(name, order, gateText(u"U1"));
        v[c.amountPosition - 1] = gateText(u"100");
        if (name == kGatePickup) {
            v[4] = gateText(u"2026-12-01 09:30"); // QucheDate
            v[13] = gateText(u"备胎");            // SuicarFujian
        }
        if (c.loadedPosition > 0) {
            EXPECT_EQ(refusal(conn(), name, v), u"单据已被其他用户修改，请重新打开"_s) << name.toStdString();
            v[c.loadedPosition - 1] = gateText(u"2026-12-04 09:30"); // loaded after the settlement
        }
        v.back() = documents::server::ColumnsFingerprint(conn(), order, documents::server::StageKeptColumns(name));
        EXPECT_EQ(refusal(conn(), name, v), u"单据已结算，不能操作！"_s) << name.toStdString();
    }
    for (const QString part : {u"FacheLichen"_s, u"QucheDate"_s, u"SuicarFujian"_s, u"ZujinXZMoneys"_s,
                               u"BaotingJMMoneys"_s, u"JiuyuanMoneys"_s})
        EXPECT_TRUE(column(order, part).isNull()) << part.toStdString();
    EXPECT_EQ(Money::fromDb(column(order, u"SumMoneys"_s)), Money::fromDb(column(order, u"ZujinMoneys"_s)));
}

// Money paid back is a refund: the cancellation refuses a negative collection; the settlement
// takes one only as a payback of what the settled order collected beyond its total, never more,
// and the collected total falls by it.
TEST_F(StageStateGateDbTest, NegativeCollectionOnlyPaysBackWhatASettledOrderCollectedBeyondItsTotal) {
    struct Case {
        const char* name;
        const char16_t* collected; // before, as stored
        const char16_t* settledAt; // the save's settlement date; none: a return only
        const char16_t* paidBack;
        const char16_t* refusal;   // none: saved
    } cases[] = {
        {"NotSettled", u"800", nullptr, u"-100", u"未结算不能退多收款！"},
        {"NothingOverpaid", u"600", u"2026-12-04 10:00", u"-100", u"没有多收款，不能退多收款！"},
        {"MoreThanOverpaid", u"800", u"2026-12-04 10:00", u"-200.01", u"退多收款金额不能大于多收金额！"},
        {"Overpaid", u"800", u"2026-12-04 10:00", u"-200", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 order = addOrder(0, 0);
        exec(u"UPDATE CarRepInfo SET SumShoukMoney = ?, LastShouMoney = 300 WHERE FixNum = ?"_s,
             {QString::fromUtf16(c.collected), order});
        QVariantList settle = gateCall(kGateSettlement, order, gateText(u"U1"));
        settle[2] = gateText(u"2026-12-04 09:30");              // HuanCarDate
        settle[20] = gateText(u"600");                          // SumMoneys
        settle[24] = c.settledAt ? gateText(c.settledAt) : kGateNull; // JiesuanDate
        settle[34] = gateText(c.paidBack);
        EXPECT_EQ(refusal(conn(), kGateSettlement, settle), c.refusal ? QString::fromUtf16(c.refusal) : QString());
        const Money collected = *Money::parse(QString::fromUtf16(c.collected));
        EXPECT_EQ(Money::fromDb(column(order, u"SumShoukMoney"_s)),
                  c.refusal ? collected : collected + *Money::parse(QString::fromUtf16(c.paidBack)));
        EXPECT_EQ(Money::fromDb(column(order, u"LastShouMoney"_s)), Money::parse(u"300"_s)) << "no collection made";
        EXPECT_EQ(column(order, u"HuanCarDate"_s).isNull(), c.refusal != nullptr);
    }

    const qint64 reservation = addOrder(1, 0);
    QVariantList cancel(17);
    cancel[0] = reservation;
    cancel[11] = gateText(u"-100");
    EXPECT_EQ(refusal(conn(), u"P_RepZulinInfoSave_Quxiao"_s, cancel), u"收款金额不能为负数！"_s);
}

// A reservation taken up by a rental order keeps its deposit for the transfer: its refund needs
// the right to edit taken-up reservations, as the window's gate asks.
TEST_F(StageStateGateDbTest, TakenUpReservationsDepositRefundNeedsTheRight) {
    grant(u"U1"_s, documents::server::kReservationUsedEditRight);
    const auto refund = [&](qint64 id, const char16_t* user) {
        return QVariantList{id,        gateText(u"YD"), kGateNull, kGateNull,      kGateNull, kGateNull,
                            kGateNull, gateText(user),  kGateNull, kGateNull, gateText(u"10"), kGateNull};
    };
    const QString name = u"P_RepZulinInfoSave_TuiDingJin"_s;
    const qint64 reservation = addOrder(1, kGateSealed);
    EXPECT_EQ(refusal(conn(), name, refund(reservation, u"U2")), u"已经租赁使用不能在修改！"_s);
    EXPECT_EQ(refusal(conn(), name, refund(reservation, u"U1")), QString());
}

// Every write through the document's gate holds a text to its column's declared width on both
// engines, as the record maps do: one character more is refused, naming the column, with nothing
// written, whether the write sets the column or an expression of it. The widths are the
// database's own declarations, every text column of the document table that has one.
TEST_F(StageStateGateDbTest, EveryGateWriteHoldsATextToItsColumnsWidth) {
    using documents::server::WriteGate;
    const qint64 order = addOrder(0, 0);
    int columns = 0;
    const auto& types = conn().columnTypes();
    for (auto c = types.begin(); c != types.end(); ++c) {
        const auto width = c.value().contains(u"carrepinfo"_s) ? conn().columnWidth(u"CarRepInfo"_s, c.key())
                                                                 : std::nullopt;
        if (!width)
            continue;
        ++columns;
        const QString tooLong(*width + 1, u'验');
        const auto refused = [&](const std::function<void(WriteGate&)>& write) {
            db::Transaction tx(conn());
            WriteGate gate(conn(), {documents::server::WritePath::Pickup, order, u"admin"_s, {}, {}, std::nullopt});
            try {
                write(gate);
            } catch (const db::TooLong& e) {
                return e.column();
            }
            return QString();
        };
        const std::string name = c.key().toStdString();
        EXPECT_EQ(refused([&](WriteGate& g) { g.update({{c.key(), tooLong}}); }).toLower().toStdString(), name);
        EXPECT_EQ(refused([&](WriteGate& g) {
                      g.updateSet(u"%1 = COALESCE(%1, ?)"_s.arg(c.key()), {tooLong});
                  }).toLower().toStdString(),
                  name);
        EXPECT_NE(column(order, c.key()).toString(), tooLong) << name;
    }
    EXPECT_GT(columns, 0) << "the document table declares widths";
}

// A stage procedure holds its texts to their widths too: a verdict of 31 characters is refused
// in the program's words, and one of 30 is kept.
TEST_F(StageStateGateDbTest, StageProcedureRefusesATextLongerThanItsColumn) {
    const qint64 order = addOrder(0, 0);
    QVariantList pickup = gateCall(kGatePickup, order, gateText(u"U1"));
    pickup[4] = gateText(u"2026-12-01 09:30"); // QucheDate
    pickup[8] = QString(31, u'好');           // YancheResult
    EXPECT_EQ(refusal(conn(), kGatePickup, pickup), u"YancheResult 最多 30 个字，输入了 31 个字，请缩短后再保存！"_s);
    EXPECT_TRUE(column(order, u"QucheDate"_s).isNull());
    pickup[8] = QString(30, u'好');
    EXPECT_EQ(refusal(conn(), kGatePickup, pickup), QString());
    EXPECT_EQ(column(order, u"YancheResult"_s).toString(), QString(30, u'好'));
}
