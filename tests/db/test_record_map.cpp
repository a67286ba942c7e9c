/*
 * These tests check db::RecordMap against one declared record: the SQL it builds, and a round trip
 * of a Probe through a real table. probeMap declares each column with its rule for null, and the
 * fixture creates map_probe with the type tokens its dialect needs. isNull reads what is stored,
 * apart from what the map turns it into on load. The round trip inserts and loads, then updates
 * with the empty form of each field. It then checks which columns became NULL, which keep their
 * stored value, and how the owned bit merges.
 */
#include "db/RecordMap.h"
#include "db/Schema.h"
#include "support/DbTest.h"

using namespace Qt::StringLiterals;

namespace {

// Each field maps to one column of map_probe; kind starts at -1 to match the map reading NULL as
// -1.
struct Probe {
    qint64 k = 0;
    QString code;
    QString note;
    int kind = -1;
    // A NULL reads as an empty optional rather than a number.
    std::optional<int> count;
    int qty = 0;
    Money price;
    std::optional<Money> deposit;
    QDate day;
    QDate dueDay;
    QDateTime at;
    bool active = false;
    // The map owns only bit 1 of this column; the other bits stay as stored.
    int flags = 0;
    QByteArray photo;
    // InsertOnly: the update below sets another name, yet ADMIN stays.
    QString creator;
    // ReadOnly: never written by the map, only read.
    QString kept;
    qint64 version = 0;
};

const db::RecordMap<Probe>& probeMap() {
    // The static local is built once, on the first call; k is the key the load and insert SQL use.
    static const db::RecordMap<Probe> map = db::RecordMap<Probe>("map_probe", "k")
        .integer("k", &Probe::k)
        .text("code", &Probe::code)
        .text("note", &Probe::note, db::EmptyAsNull)
        .integer("kind", &Probe::kind, db::NegativeAsNull | db::NullReadsMinusOne)
        .integer("cnt", &Probe::count)
        .integer("qty", &Probe::qty, db::ZeroAsNull)
        .money("price", &Probe::price, db::ZeroAsNull)
        .money("deposit", &Probe::deposit)
        .date("day", &Probe::day)
        .dateTime("due_day", &Probe::dueDay, db::OldDateAsNull)
        .dateTime("at", &Probe::at)
        .bit("active", &Probe::active)
        .bits("flags", &Probe::flags, 1)
        .blob("photo", &Probe::photo)
        .text("creator", &Probe::creator, db::InsertOnly)
        .text("kept", &Probe::kept, db::ReadOnly)
        .rowVersion("RowVersion", &Probe::version);
    return map;
}

class RecordMapDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The version column gets a default because the insert SQL never names it.
        conn().execScript(db::translateTypeTokens(
            u"CREATE TABLE map_probe (k {id}, code {text}, note {text}, kind INTEGER, cnt INTEGER, qty INTEGER, "
            "price {money}, deposit {money}, day {date}, due_day {datetime}, at {datetime}, active INTEGER, "
            "flags INTEGER NOT NULL DEFAULT 0, photo {blob}, creator {text}, kept {text}, "
            "RowVersion INTEGER NOT NULL DEFAULT 0)"_s,
            conn().dialect()));
    }
    // The column name is spliced into the SQL, so only fixed names are passed.
    bool isNull(const char* column, qint64 k) {
        return scalar(u"SELECT CASE WHEN %1 IS NULL THEN 1 ELSE 0 END FROM map_probe WHERE k = ?"_s.arg(QLatin1StringView(column)),
                      {k})
                   .toInt()
               == 1;
    }
};

TEST(RecordMap, StatementsComeFromTheDeclaration) {
    const auto& m = probeMap();
    EXPECT_EQ(m.selectSql(), u"SELECT k, code, note, kind, cnt, qty, price, deposit, day, due_day, at, active, flags, "
                             "photo, creator, kept, RowVersion FROM map_probe WHERE k = ?"_s);
    // The insert names neither k, which it returns, nor kept nor RowVersion.
    EXPECT_EQ(m.insertSql(), u"INSERT INTO map_probe (code, note, kind, cnt, qty, price, deposit, day, due_day, at, "
                             "active, flags, photo, creator) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING k"_s);
    // The update also leaves out creator. For flags it clears the owned bits, then ORs in the new
    // ones: stored 6 with record 1 gives (6 - (6 & 1)) | 1 = 7.
    EXPECT_EQ(m.assignmentsSql(), u"code = ?, note = ?, kind = ?, cnt = ?, qty = ?, price = ?, deposit = ?, "
                                   "day = ?, due_day = ?, at = ?, active = ?, flags = (COALESCE(flags, 0) - (COALESCE(flags, 0) & ?)) | ?, "
                                   "photo = ?"_s);
}

TEST_F(RecordMapDbTest, ValuesRoundTripWithTheirNullRules) {
    Probe p;
    // It loads as "A1", so text is trimmed.
    p.code = u" A1 "_s;
    p.kind = 3;
    p.count = 7;
    p.qty = 2;
    p.price = *Money::parse(u"12.3456");
    p.deposit = *Money::parse(u"500");
    p.day = QDate(2024, 2, 29);
    p.dueDay = QDate(2026, 12, 31);
    p.at = QDateTime(QDate(2026, 3, 6), QTime(14, 30, 15));
    p.active = true;
    p.flags = 7; // the record owns bit 1 only
    p.photo = QByteArray("\x00\xff\x10", 3);
    p.creator = u"ADMIN"_s;
    p.kept = u"not written"_s;
    // The insert fills p.k from RETURNING k.
    probeMap().insert(conn(), p);
    ASSERT_GT(p.k, 0);

    const auto loaded = probeMap().load(conn(), p.k);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->code, u"A1"_s);
    EXPECT_EQ(loaded->kind, 3);
    EXPECT_EQ(loaded->count, 7);
    EXPECT_EQ(loaded->qty, 2);
    EXPECT_EQ(loaded->price, *Money::parse(u"12.3456"));
    EXPECT_EQ(loaded->deposit, Money::parse(u"500"));
    EXPECT_EQ(loaded->day, QDate(2024, 2, 29));
    EXPECT_EQ(loaded->dueDay, QDate(2026, 12, 31));
    EXPECT_EQ(loaded->at, p.at);
    EXPECT_TRUE(loaded->active);
    // The record got 7, but only bit 1 comes back.
    EXPECT_EQ(loaded->flags, 1);
    EXPECT_EQ(loaded->photo, p.photo);
    EXPECT_EQ(loaded->creator, u"ADMIN"_s);
    EXPECT_TRUE(loaded->kept.isEmpty());
    EXPECT_TRUE(isNull("note", p.k)); // empty, EmptyAsNull
    EXPECT_TRUE(isNull("kept", p.k)); // never written

    // "Nothing" in each of its forms.
    exec(u"UPDATE map_probe SET flags = 6, kept = 'kept' WHERE k = ?"_s, {p.k});
    Probe e = *probeMap().load(conn(), p.k);
    e.code = u"  "_s;
    e.kind = -1;
    e.count.reset();
    e.qty = 0;
    e.price = Money();
    e.deposit.reset();
    e.day = QDate();
    // With OldDateAsNull this date is stored as NULL and loads as invalid.
    e.dueDay = QDate(1899, 12, 30);
    e.at = QDateTime();
    e.active = false;
    e.flags = 1;
    e.photo = QByteArray();
    e.creator = u"someone else"_s;
    // The update returns the count of rows it changed.
    ASSERT_EQ(probeMap().update(conn(), e), 1);
    for (const char* column : {"kind", "cnt", "qty", "price", "deposit", "day", "due_day", "at", "photo"})
        EXPECT_TRUE(isNull(column, p.k)) << column;
    EXPECT_FALSE(isNull("code", p.k)); // stored as '' without EmptyAsNull
    const auto after = probeMap().load(conn(), p.k);
    EXPECT_EQ(after->kind, -1);
    EXPECT_FALSE(after->count);
    EXPECT_FALSE(after->deposit);
    EXPECT_FALSE(after->dueDay.isValid());
    EXPECT_FALSE(after->active);
    EXPECT_EQ(after->flags, 7); // bit 1 set, bits 2 and 4 kept
    EXPECT_EQ(after->creator, u"ADMIN"_s);
    EXPECT_EQ(after->kept, u"kept"_s);
    // A key with no row loads as an empty optional.
    EXPECT_FALSE(probeMap().load(conn(), p.k + 1));
}

} // namespace
