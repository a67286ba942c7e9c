// Chargeable days, hours and minutes of a period: every started period counts.

#include "support/DbTest.h"

#include "db/DateTimeText.h"
#include "db/Query.h"
#include "documents/ChargeableTime.h"
#include "documents/server/ChargeableTime.h"
#include "support/TestClock.h"

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;
namespace server = documents::server;

namespace {

// One case: a period's begin and end texts and the days, hours and minutes it should charge, where
// each started unit counts as a whole one.
struct Period {
    const char* what;
    QString begin;
    QString end;
    qint64 days;
    qint64 hours;
    qint64 minutes;
};

// A minute past whole days starts one more day and hour: 12-01 10:00 to 12-03 10:01 is 2881
// minutes, so 49 hours and 3 days. An end at or before the begin charges zero of each.
const Period kPeriods[] = {
    {"whole days", u"2026-12-01 10:00"_s, u"2026-12-03 10:00"_s, 2, 48, 2880},
    {"a minute into the third day", u"2026-12-01 10:00"_s, u"2026-12-03 10:01"_s, 3, 49, 2881},
    {"one minute", u"2026-12-01 10:00"_s, u"2026-12-01 10:01"_s, 1, 1, 1},
    {"59 minutes", u"2026-12-01 10:00"_s, u"2026-12-01 10:59"_s, 1, 1, 59},
    {"61 minutes", u"2026-12-01 10:00"_s, u"2026-12-01 11:01"_s, 1, 2, 61},
    {"over midnight, less than a day", u"2026-12-01 23:30"_s, u"2026-12-02 00:10"_s, 1, 1, 40},
    {"exactly one day", u"2026-12-01 00:00"_s, u"2026-12-02 00:00"_s, 1, 24, 1440},
    {"a leap day", u"2028-02-28 12:00"_s, u"2028-03-01 12:00"_s, 2, 48, 2880},
    {"over the year's end", u"2026-12-31 20:00"_s, u"2027-01-01 08:00"_s, 1, 12, 720},
    {"a started minute", u"2026-12-01 10:00:00"_s, u"2026-12-01 10:00:30"_s, 1, 1, 1},
    {"end at the begin", u"2026-12-01 10:00"_s, u"2026-12-01 10:00"_s, 0, 0, 0},
    {"end before the begin", u"2026-12-03 10:00"_s, u"2026-12-01 10:00"_s, 0, 0, 0},
};

// Names the case in SCOPED_TRACE, so that a failed expectation says which period it came from.
QString name(const Period& p) {
    return QString::fromLatin1(p.what);
}

} // namespace

// The texts the windows pass, and the same periods stored in a document's period columns and
// read back from the engine, as the settlement procedure counts them.
class ChargeableTimeDbTest : public DbTest {};

TEST_F(ChargeableTimeDbTest, EveryStartedPeriodCounts) {
    for (const Period& p : kPeriods) {
        SCOPED_TRACE(name(p).toStdString());
        // The server functions and the client's documents functions must give the same counts for
        // the same texts.
        EXPECT_EQ(server::fn_GetSumUseCarDay(p.begin, p.end), p.days);
        EXPECT_EQ(server::fn_GetSumUseCarHour(p.begin, p.end), p.hours);
        EXPECT_EQ(server::fn_GetSumUseCarMin(p.begin, p.end), p.minutes);
        EXPECT_EQ(documents::SumUseCarDay(p.begin, p.end), p.days);
        EXPECT_EQ(documents::SumUseCarHour(p.begin, p.end), p.hours);
        EXPECT_EQ(documents::SumUseCarMin(p.begin, p.end), p.minutes);

        // Emptying the table leaves the one row coded T1, so q.next() below reads this period and
        // no earlier one.
        exec(u"DELETE FROM CarRepInfo"_s);
        // The texts are parsed and stored in the engine's date form, as a document keeps them.
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarBeginDate, CarEndDate) VALUES (0, 'T1', ?, ?)"_s,
             {db::dateTimeToDb(db::parseDateTimeText(p.begin)), db::dateTimeToDb(db::parseDateTimeText(p.end))});
        db::Query q(conn(), u"SELECT CarBeginDate, CarEndDate FROM CarRepInfo WHERE CarCode = 'T1'"_s);
        q.exec();
        ASSERT_TRUE(q.next());
        // The overloads that take QDateTime count the values as the engine gives them back.
        EXPECT_EQ(server::fn_GetSumUseCarDay(q.dateTime(0), q.dateTime(1)), p.days);
        EXPECT_EQ(server::fn_GetSumUseCarHour(q.dateTime(0), q.dateTime(1)), p.hours);
        EXPECT_EQ(server::fn_GetSumUseCarMin(q.dateTime(0), q.dateTime(1)), p.minutes);
    }
}

// A missing or unreadable date charges nothing; a date alone is its midnight.
TEST(ChargeableTime, MissingDatesCountNothingAndADateIsItsMidnight) {
    // Empty or blank text, a month 13 and an hour 25 each make the count zero rather than fail.
    EXPECT_EQ(server::fn_GetSumUseCarDay(u""_s, u"2026-12-03 10:00"_s), 0);
    EXPECT_EQ(server::fn_GetSumUseCarHour(u"2026-12-01 10:00"_s, u"   "_s), 0);
    EXPECT_EQ(server::fn_GetSumUseCarMin(u"2026-13-01 10:00"_s, u"2026-12-03 10:00"_s), 0);
    EXPECT_EQ(server::fn_GetSumUseCarMin(u"2026-12-01 25:00"_s, u"2026-12-03 10:00"_s), 0);
    EXPECT_EQ(server::fn_GetSumUseCarDay(QDateTime(), testsupport::quietMoment()), 0);
    // A bare date is its midnight: 12-01 to 12-02 is one whole day, and 12-01 to 12-01 00:01 is
    // one started hour.
    EXPECT_EQ(server::fn_GetSumUseCarDay(u"2026-12-01"_s, u"2026-12-02"_s), 1);
    EXPECT_EQ(server::fn_GetSumUseCarHour(u"2026-12-01"_s, u"2026-12-01 00:01"_s), 1);
}

// The clock readings count as they stand: a night over the change to summer time is 24 hours on
// the documents, however the machine's zone sees it.
TEST(ChargeableTime, CountsClockReadingsOverSummerTimeChanges) {
    // The test is skipped where the machine has no data for this zone.
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid())
        GTEST_SKIP() << "no time zone data";
    const QDateTime begin(QDate(2026, 3, 28), QTime(12, 0), berlin);
    const QDateTime end(QDate(2026, 3, 29), QTime(12, 0), berlin);
    // This confirms the night really lasts 23 hours, so the counts that follow (24 hours, 1440
    // minutes) show that wall-clock readings are counted and not elapsed seconds.
    ASSERT_EQ(begin.secsTo(end), 23 * 3600);
    EXPECT_EQ(server::fn_GetSumUseCarHour(begin, end), 24);
    EXPECT_EQ(server::fn_GetSumUseCarMin(begin, end), 1440);
    EXPECT_EQ(server::fn_GetSumUseCarDay(begin, end), 1);
}
