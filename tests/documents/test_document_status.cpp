// The status texts of a rental order: the SQL the lists select and the C++ the order window
// shows must agree with each other and with the rules, on both engines.

#include "support/DbTest.h"

#include "db/DateTimeText.h"
#include "db/Query.h"
#include "documents/DocumentStatus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed "now" of 12-10 at noon, passed to every SQL fragment and C++ check, so that overdue
// results do not depend on the clock; it falls after the default period end of 12-05.
const QDateTime kDocumentStatusNow(QDate(2026, 12, 10), QTime(12, 0));

// One order set up from the base row plus its column assignments, with the texts and flags that
// both the SQL columns and the C++ functions must return for it.
struct StatusCase {
    const char* name;
    // Column assignments of the order ("QucheDate = '2026-12-01 10:00:00'"), joined by ", ".
    const char16_t* columns;
    // Expected order state, column 0 of the select and OrderStateText.
    const char16_t* orderState;
    // Expected chain of events joined by "→"; empty when the car was never picked up.
    const char16_t* chain;
    // Expected document state from print, audit and flag bits; empty when none applies.
    const char16_t* documentState;
    // 1 or 0. For example, "new" has end 12-05 before now 12-10 and no pickup, so it is 1 even
    // though its state is still 已开单, while "new_not_due" ends 12-20 and is 0.
    int overdueOpen;
    bool depositOutstanding;
};

// Period 12-01 to 12-05 unless a case says otherwise; "now" is 12-10.
const StatusCase kCases[] = {
    {"new", u"", u"已开单", u"", u"", 1, false},
    {"new_not_due", u"CarEndDate = '2026-12-20 10:00:00'", u"已开单", u"", u"", 0, false},
    {"picked_up", u"QucheDate = '2026-12-01 10:00:00', CarEndDate = '2026-12-20 10:00:00'", u"已取车租赁中", u"已取车", u"",
     0, false},
    {"overdue", u"QucheDate = '2026-12-01 10:00:00'", u"超期未还", u"已取车→超期未还", u"", 1, false},
    {"extended_not_overdue",
     u"QucheDate = '2026-12-01 10:00:00', XuzuDate = '2026-12-04 10:00:00', XuzuEndDate = '2026-12-15 10:00:00'",
     u"已取车租赁中", u"已取车→有续租", u"", 0, false},
    // An extension end without the extension date does not count.
    {"extension_end_without_date", u"QucheDate = '2026-12-01 10:00:00', XuzuEndDate = '2026-12-15 10:00:00'", u"超期未还",
     u"已取车→超期未还", u"", 1, false},
    {"suspended_rescued_returned",
     u"QucheDate = '2026-12-01 10:00:00', BaotingDate = '2026-12-02 10:00:00', JiuyuanDate = '2026-12-03 10:00:00', "
     u"HuanCarDate = '2026-12-05 10:00:00'",
     u"已还车未结算", u"已取车→有报停→有救援→已还车", u"", 0, false},
    {"settled_deposit_outstanding",
     u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', JiesuanDate = '2026-12-05 11:00:00', "
     u"DanjuFlags = 8, YajinMoneys = 2000, YTYajinMoney = 500",
     u"已结算", u"已取车→已还车→已结算→押金未退完", u"", 0, true},
    {"settled_deposit_refunded_visited",
     u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', JiesuanDate = '2026-12-05 11:00:00', "
     u"DanjuFlags = 8, YajinMoneys = 2000, YTYajinMoney = 2000, EndHuifangDate = '2026-12-06 10:00:00'",
     u"已结算", u"已取车→已还车→已结算→押金已退完→已回访", u"", 0, false},
    // A deposit asked for but never taken is neither outstanding nor refunded: the chain says
    // nothing of it, as neither list state lists it.
    {"deposit_not_taken",
     u"QucheDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00', JiesuanDate = '2026-12-05 11:00:00', "
     u"YajinMoneys = 2000",
     u"已结算", u"已取车→已还车→已结算", u"", 0, false},
    // Taken and partly refunded before the return: outstanding, but the chain tells it only after settlement.
    {"deposit_outstanding_before_settlement",
     u"QucheDate = '2026-12-01 10:00:00', CarEndDate = '2026-12-20 10:00:00', DanjuFlags = 8, YajinMoneys = 2000.5, "
     u"YTYajinMoney = 2000.4",
     u"已取车租赁中", u"已取车", u"", 0, true},
    {"printed_audited_sealed",
     u"PrintDate = '2026-12-01 10:00:00', CheckDate = '2026-12-01 11:00:00', DanjuFlags = 64, CarEndDate = '2026-12-20 10:00:00'",
     u"已开单", u"", u"已打印已审核已封单", 0, false},
    {"sealed_void", u"PrintDate = '2026-12-01 10:00:00', DanjuFlags = 68", u"已开单", u"", u"已作废", 0, false},
    {"audited_only", u"CheckDate = '2026-12-01 11:00:00', DanjuFlags = 2, CarEndDate = '2026-12-20 10:00:00'", u"已开单",
     u"", u"已审核", 0, false},
};

// DbTest supplies conn(), exec() and scalar(); nothing more is needed here.
class DocumentStatusDbTest : public DbTest {};

TEST_F(DocumentStatusDbTest, SqlAndCppAgreeWithTheRules) {
    // These three fragments depend on "now" and carry it as bound parameters, so their params must
    // be bound in the order their SQL appears in the select.
    const auto zulin = documents::statussql::ZulinFlagName(kDocumentStatusNow);
    const auto order = documents::statussql::OrderStateText(kDocumentStatusNow);
    const auto overdue = documents::statussql::DanjuFlagInt(kDocumentStatusNow);
    // Columns 0 to 4, in the order the assertions read them; DanjuFlagName and the deposit
    // condition take no parameters.
    const QString select = u"SELECT "_s + order.sql + u", "_s + zulin.sql + u", "_s + documents::statussql::DanjuFlagName()
                         + u", "_s + overdue.sql + u", case when "_s + documents::statussql::DepositOutstandingCondition()
                         + u" then 1 else 0 end FROM CarRepInfo a WHERE a.FixNum = ?"_s;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Emptying the table leaves the next insert as the only row, which the scalar below reads
        // back.
        exec(u"DELETE FROM CarRepInfo"_s);
        // The base row: a rental (FixType 0) with the period 12-01 to 12-05 and nothing else set.
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarBeginDate, CarEndDate) "
             "VALUES (0, 'ZL-1', '2026-12-01 10:00:00', '2026-12-05 10:00:00')"_s);
        const qint64 id = scalar(u"SELECT FixNum FROM CarRepInfo"_s).toLongLong();
        const QString columns = QString::fromUtf16(c.columns);
        // Cases with no columns, such as "new", keep the base row as inserted.
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});

        db::Query q(conn(), select);
        // Placeholders fill left to right: order, chain and overdue parameters, then the FixNum in
        // the WHERE.
        q.bindAll(order.params + zulin.params + overdue.params).bind(id).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), QString::fromUtf16(c.orderState));
        EXPECT_EQ(q.text(1), QString::fromUtf16(c.chain));
        EXPECT_EQ(q.text(2), QString::fromUtf16(c.documentState));
        EXPECT_EQ(q.integer(3), c.overdueOpen);
        EXPECT_EQ(q.integer(4), c.depositOutstanding ? 1 : 0);

        // The C++ side reads the same row afresh, and each of its answers must match what the SQL
        // returned above.
        const auto s = documents::LoadDocumentStatus(conn(), id);
        // Stops the case here if nothing was loaded, before *s is dereferenced.
        ASSERT_TRUE(s);
        EXPECT_EQ(documents::OrderStateText(*s, kDocumentStatusNow), QString::fromUtf16(c.orderState));
        EXPECT_EQ(documents::ZulinFlagName(*s, kDocumentStatusNow), QString::fromUtf16(c.chain));
        EXPECT_EQ(documents::DanjuFlagName(*s), QString::fromUtf16(c.documentState));
        EXPECT_EQ(documents::IsOverdueOpen(*s, kDocumentStatusNow) ? 1 : 0, c.overdueOpen);
        EXPECT_EQ(documents::DepositOutstanding(*s), c.depositOutstanding);
    }
}

TEST_F(DocumentStatusDbTest, MileageAndFuelNeedBothReadings) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, FacheLichen, HuanCarLichen, DqYouliang, HuanCarYoubiao) "
         "VALUES (0, 'ZL-1', 1000, 1250.5, 40, NULL), (0, 'ZL-2', 0, 300, 40, 12.5)"_s);
    // Two rows come back, so these are per-row expressions rather than a grouped sum.
    db::Query q(conn(), u"SELECT "_s + documents::statussql::SumLichen() + u", "_s + documents::statussql::SumYouliang()
                            + u" FROM CarRepInfo a ORDER BY a.CarCode"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    // ZL-1 sorts first: 1250.5 − 1000 = 250.5.
    EXPECT_EQ(q.money(0), Money::parse(u"250.5"));
    // Fuel is null because the return reading is NULL.
    EXPECT_TRUE(q.isNull(1));
    ASSERT_TRUE(q.next());
    // ZL-2 has a pickup reading of 0, which gives no mileage, even though the return reading is
    // 300.
    EXPECT_TRUE(q.isNull(0));
    // Both fuel readings are present: 40 − 12.5 = 27.5.
    EXPECT_EQ(q.money(1), Money::parse(u"27.5"));
}

} // namespace
