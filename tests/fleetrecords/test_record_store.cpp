#include "fleetrecords/CarRecordStore.h"
#include "fleetrecords/CarRecords.h"
#include "support/DbTest.h"
#include "support/TwoWorkstations.h"

#include "core/base/Refusal.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Money.h"
#include "documents/server/DocumentSave.h"

#include <QTemporaryDir>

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
        CarRecordStore::save(conn(), fleet::CarRecordInspection, saved.id, changed, u"0002"_s, false, saved.rowVersion);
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
                 db::ChangedElsewhere);
    EXPECT_EQ(Money::fromDb(column(saved.id, u"DanMoney"_s)), Money::parse(u"120.5"_s));
    EXPECT_EQ(column(saved.id, u"InputMan"_s).toString(), u"0001"_s);
    EXPECT_EQ(column(saved.id, u"DanjuFlag"_s).toInt(), 3);
}

// An internal-use booking is checked again inside its save, with the car held: refused where a
// rental holds the car under switch 21 = 2, and under 1 unless the operator chose to go on; a
// correction that keeps the car and period saves, a new period is checked.
TEST_F(RecordStoreDbTest, InternalUseIsCheckedInsideTheSave) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH, CarBeginDate, CarEndDate) VALUES "
         "(0, 'ZL-1', '浙A10001', '2024-03-02 09:00:00', '2024-03-04 09:00:00')"_s);
    const QString clash = u"车辆 浙A10001 2024-03-02 09:00 至 2024-03-04 09:00 已被租赁单 ZL-1 占用"_s;
    auto booking = values();
    booking.emplace_back(u"NextDate"_s, db::dateTimeToDb(QDateTime(QDate(2024, 3, 3), QTime(18, 0))));
    const auto refusal = [&](qint64 id, const CarRecordStore::Values& v, bool accepted) {
        try {
            // As an editor that opened the record just now.
            const qint64 loaded = id ? column(id, u"RowVersion"_s).toLongLong() : 0;
            CarRecordStore::save(conn(), fleet::CarRecordInternalUse, id, v, u"0001"_s, accepted, loaded);
        } catch (const db::Refused& e) {
            return e.message();
        }
        return QString();
    };
    const auto setSwitch21 = [&](int mode) { exec(u"UPDATE Sysbase SET ValueInt = ? WHERE SysID = 21"_s, {mode}); };
    setSwitch21(2);
    EXPECT_EQ(refusal(0, booking, true), clash);
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);
    setSwitch21(1);
    EXPECT_EQ(refusal(0, booking, false), clash);
    EXPECT_EQ(refusal(0, booking, true), QString());
    const qint64 id = scalar(u"SELECT Recnum FROM CarFuzhuInfo"_s).toLongLong();

    setSwitch21(2);
    auto corrected = booking;
    corrected[3].second = u"99"_s;
    EXPECT_EQ(refusal(id, corrected, false), QString());
    corrected.back().second = db::dateTimeToDb(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
    EXPECT_EQ(refusal(id, corrected, false), clash);
    EXPECT_EQ(db::dateTimeFromDb(column(id, u"NextDate"_s)), QDateTime(QDate(2024, 3, 3), QTime(18, 0)));
}

// A rental order and an internal-use record book one car at two workstations at once: the record
// waits for the order and is refused.
TEST(RecordStoreTwoWorkstationsDbTest, InternalUseWaitsForARentalOfTheCar) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
    first->exec(u"INSERT INTO CarListInfo (CarCPH) VALUES ('浙A10001')"_s);
    first->exec(u"UPDATE Sysbase SET ValueInt = 2 WHERE SysID = 21"_s);
    QString number;
    const QString refusal = testsupport::refusalWhileFirstHolds(
        *first,
        [&] {
            documents::server::DocumentRecord order;
            order.CarCPH = u"浙A10001"_s;
            order.CarBeginDate = QDateTime(QDate(2024, 3, 2), QTime(9, 0));
            order.CarEndDate = QDateTime(QDate(2024, 3, 4), QTime(9, 0));
            number = documents::server::P_RepZulinInfoSave(*first, order, u"0001"_s).carCode;
        },
        [](db::Connection& conn) {
            CarRecordStore::save(conn, fleet::CarRecordInternalUse, 0,
                                 {{u"CarCPH"_s, u"浙A10001"_s},
                                  {u"BeginDate"_s, db::dateTimeToDb(QDateTime(QDate(2024, 3, 1), QTime(10, 0)))},
                                  {u"NextDate"_s, db::dateTimeToDb(QDateTime(QDate(2024, 3, 3), QTime(18, 0)))}},
                                 u"0002"_s);
        });
    EXPECT_EQ(refusal, u"车辆 浙A10001 2024-03-02 09:00 至 2024-03-04 09:00 已被租赁单 %1 占用"_s.arg(number));
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM CarFuzhuInfo"_s).toInt(), 0);
    testsupport::dropFreshDatabase(std::move(first));
}
