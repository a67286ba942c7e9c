#include "fleetrecords/CarRecordStore.h"
#include "fleetrecords/CarRecords.h"
#include "support/DbTest.h"

#include "core/base/Refusal.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Money.h"

using namespace Qt::Literals::StringLiterals;
using fleet::CarRecordStore;

class RecordStoreDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::Connection::setFixedClock(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        DbTest::TearDown();
    }

    CarRecordStore::Values values(const QString& plate = u"浙A10001"_s) {
        return {{u"CarCPH"_s, plate},
                {u"DanLianxiName"_s, u"市车管所"_s},
                {u"BeginDate"_s, db::dateTimeToDb(QDateTime(QDate(2024, 3, 1), QTime(10, 0)))},
                {u"DanMoney"_s, u"120.5"_s}};
    }
    QVariant column(qint64 id, const QString& name) {
        return scalar(u"SELECT "_s + name + u" FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id});
    }
};

// A new record gets the next number of its kind's series in the insert's transaction, starts
// neither printed nor approved and records who saved it; saving it again keeps the number and
// makes the last saver its maker.
TEST_F(RecordStoreDbTest, NumbersANewRecordAndKeepsTheNumber) {
    const auto saved = CarRecordStore::save(conn(), fleet::CarRecordInspection, 0, values(), u"0001"_s);
    EXPECT_GT(saved.id, 0);
    EXPECT_EQ(saved.number, u"NJ20240301-0001"_s);
    EXPECT_EQ(column(saved.id, u"Danhao"_s).toString(), saved.number);
    EXPECT_EQ(column(saved.id, u"DanjuFlag"_s).toInt(), 0);
    EXPECT_EQ(column(saved.id, u"DanjuType"_s).toInt(), 1);
    EXPECT_EQ(column(saved.id, u"InputMan"_s).toString(), u"0001"_s);
    EXPECT_TRUE(column(saved.id, u"CheckDate"_s).isNull());

    // Another kind numbers in its own series.
    const auto other = CarRecordStore::save(conn(), fleet::CarRecordAccident, 0, values(), u"0001"_s);
    EXPECT_EQ(other.number, u"SG20240301-0001"_s);

    auto changed = values();
    changed[3].second = u"200"_s;
    const auto again =
        CarRecordStore::save(conn(), fleet::CarRecordInspection, saved.id, changed, u"0002"_s, saved.rowVersion);
    EXPECT_EQ(again.id, saved.id);
    EXPECT_EQ(again.number, saved.number);
    EXPECT_EQ(column(saved.id, u"InputMan"_s).toString(), u"0002"_s);
    EXPECT_EQ(Money::fromDb(column(saved.id, u"DanMoney"_s)), Money::fromUnits(200));
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 2);
}

// Without a series the record id is the number; a saved record without a number is numbered
// when it is saved again.
TEST_F(RecordStoreDbTest, FallsBackToTheIdAndNumbersAnUnnumberedRecord) {
    exec(u"DELETE FROM SetXuhaoNo WHERE XuNo = 6"_s);
    const auto saved = CarRecordStore::save(conn(), fleet::CarRecordMaintenance, 0, values(), u"0001"_s);
    EXPECT_EQ(saved.number, QString::number(saved.id));

    const QVariant old = scalar(u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH) VALUES (1, '浙A10002') RETURNING Recnum"_s);
    const auto numbered = CarRecordStore::save(conn(), fleet::CarRecordInspection, old.toLongLong(), values(u"浙A10002"_s), u"0001"_s);
    EXPECT_EQ(numbered.number, u"NJ20240301-0001"_s);
    EXPECT_EQ(column(old.toLongLong(), u"Danhao"_s).toString(), numbered.number);
}

// Nothing of a failed save stays: a record whose numbering fails is not kept without a number,
// a record that no longer exists is not recreated, and only the editor's columns are written.
TEST_F(RecordStoreDbTest, FailedSavesLeaveNothing) {
    refuseWrites(u"SetXuhaoNo"_s, u"numbering refused"_s);
    EXPECT_THROW(CarRecordStore::save(conn(), fleet::CarRecordRefuel, 0, values(), u"0001"_s), db::Error);
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);

    EXPECT_THROW(CarRecordStore::save(conn(), fleet::CarRecordRefuel, 4711, values(), u"0001"_s), db::Error);
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);

    auto bad = values();
    bad.emplace_back(u"DanjuFlag"_s, 2);
    EXPECT_THROW(CarRecordStore::save(conn(), fleet::CarRecordRefuel, 0, bad, u"0001"_s), db::Error);
    bad.back() = {u"CheckMan = 'x', Notes"_s, u"x"_s};
    EXPECT_THROW(CarRecordStore::save(conn(), fleet::CarRecordRefuel, 0, bad, u"0001"_s), db::Error);
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);
}

// The loaded record names its columns as the schema spells them, on either engine.
TEST_F(RecordStoreDbTest, LoadsTheRecordByItsColumnNames) {
    const auto saved = CarRecordStore::save(conn(), fleet::CarRecordInspection, 0, values(), u"0001"_s);
    const auto row = CarRecordStore::load(conn(), saved.id);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value(u"Danhao"_s).toString(), saved.number);
    EXPECT_EQ(row->value(u"DanLianxiName"_s).toString(), u"市车管所"_s);
    EXPECT_EQ(row->value(u"DanjuFlag"_s).toInt(), 0);
    EXPECT_FALSE(CarRecordStore::load(conn(), saved.id + 100).has_value());
}

// An editor opened before another workstation approved the record saves nothing: the approved
// record keeps its figures and its maker.
TEST_F(RecordStoreDbTest, RefusesARecordApprovedSinceItWasLoaded) {
    const auto saved = CarRecordStore::save(conn(), fleet::CarRecordInspection, 0, values(), u"0001"_s);
    exec(u"UPDATE CarFuzhuInfo SET DanjuFlag = 3, CheckMan = '0009' WHERE Recnum = ?"_s, {saved.id});
    auto changed = values();
    changed[3].second = u"999"_s;
    EXPECT_THROW(CarRecordStore::save(conn(), fleet::CarRecordInspection, saved.id, changed, u"0002"_s),
                 core::ChangedElsewhere);
    EXPECT_EQ(Money::fromDb(column(saved.id, u"DanMoney"_s)), Money::parse(u"120.5"_s));
    EXPECT_EQ(column(saved.id, u"InputMan"_s).toString(), u"0001"_s);
    EXPECT_EQ(column(saved.id, u"DanjuFlag"_s).toInt(), 3);
}
