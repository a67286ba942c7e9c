/*
 * Exercises the car data layer against a test database: plate normalisation, CarData's check,
 * save, load, remove and plate lookups, disposal and restore, the car photo, moving cars between
 * departments, the disposal print data and the reminder counters. Each test starts from a
 * department made in the fixture, adds cars through fleettest helpers or CarData::save, and reads
 * the stored columns back with scalar queries instead of trusting the record the call returned.
 * The disposal tests read RowVersion through versionOf just before a save, as an editor that has
 * just loaded the car would hold it. A version taken before another save is stale, and that save
 * is refused.
 */
#include "core/base/Refusal.h"
#include "core/shell/ReminderCounts.h"
#include "core/admin/UntFixImageInfo.h"
#include "fleet/CarDisposal.h"
#include "fleet/CarRecord.h"
#include "fleet/PlateText.h"
#include "support/DbTest.h"
#include "FleetTestData.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;
using fleet::CarData;
using fleet::CarRecord;
using fleet::CarSaveResult;

namespace {

// Builds a record that passes every check in CarData::check. The plate has blanks around it so the
// tests can see the save trim it, and the department is the fixture's own.
CarRecord completeCar(int departId) {
    CarRecord r;
    r.CarCPH = u" 浙A10001 "_s;
    r.CarName = u"比亚迪秦"_s;
    r.CarType = 1;
    r.CarYanse = u"白色"_s;
    r.RanyouType = 2;
    r.DepartID = departId;
    return r;
}

} // namespace

// Each pair is what an operator might type and the one spelling NormalizePlate must return. The
// last case shows that characters other than letters, digits and blanks pass through unchanged.
TEST(PlateText, OneSpellingPerPlate) {
    const std::pair<QString, QString> cases[] = {
        {u"浙a12345"_s, u"浙A12345"_s},   // letter case
        {u" 浙A12345 "_s, u"浙A12345"_s}, // blanks around
        {u"浙ａ１２３４５"_s, u"浙A12345"_s}, // full-width letters and digits
        {u"粤B·D1234"_s, u"粤B·D1234"_s},  // other characters stay
    };
    // Streaming the typed text into the failure message lets a failing case name itself.
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(fleet::NormalizePlate(typed), stored) << typed.toStdString();
}

// Gives each test the DbTest database plus one department, whose id is kept in store.
class CarDataDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        store = fleettest::addDepartment(conn(), u"一号店"_s);
    }
    // The car's RowVersion, as an editor that loaded it now holds it.
    qint64 versionOf(qint64 recnum) {
        // Reads the version fresh on every call. A value taken before someone else's save
        // therefore no longer matches, which is how the tests stand in for two editors.
        return scalar(u"SELECT RowVersion FROM CarListInfo WHERE Recnum = ?"_s, {recnum}).toLongLong();
    }
    int store = 0;
};

// A new car keeps what was typed: texts trimmed, empty prices and dates NULL (not 0, not
// today), and after the first save the record is the stored row, so saving again updates it.
TEST_F(CarDataDbTest, NewCarIsStoredOnceAndUpdatedOnTheSecondSave) {
    CarRecord r = completeCar(store);
    // "120.5" parses to a value, while "abc" parses to nothing, so ZCzuMoneys must be stored as
    // NULL.
    r.DuanzuMoneys = fleet::parseCarMoney(u"120.5"_s);
    r.ZCzuMoneys = fleet::parseCarMoney(u"abc"_s);
    r.HourBegin = fleet::parseCarInt(u"4"_s);
    // Empty text gives no number, so Lichen must stay NULL rather than become 0.
    r.Lichen = fleet::parseCarInt(u""_s);
    r.YearCheckDaoqiDate = QDate(2025, 3, 31);
    // The first save writes the new key into r.Recnum, and the second save relies on that to
    // update instead of insert.
    ASSERT_EQ(CarData::save(conn(), r, u"ADMIN"_s), CarSaveResult::Saved);
    ASSERT_GT(r.Recnum, 0);

    const QVariant id = r.Recnum;
    EXPECT_EQ(scalar(u"SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"_s, {id}).toString(), u"浙A10001"_s);
    EXPECT_EQ(scalar(u"SELECT InputMan FROM CarListInfo WHERE Recnum = ?"_s, {id}).toString(), u"ADMIN"_s);
    // Every listed column was left unset or given unparsable text, so each must be NULL. InPutDate
    // and BuyDate being NULL shows the save does not stamp today's date.
    for (const char* column : {"ZCzuMoneys", "CangzuMoneys", "CarHourPrice", "CarNumPrice", "YajinMoneys",
                               "BaoYearZujin", "Lichen", "BuyPrice", "BuyDate", "InPutDate", "NextBaoyangDate"}) {
        EXPECT_TRUE(scalar(u"SELECT %1 FROM CarListInfo WHERE Recnum = ?"_s.arg(QLatin1String(column)), {id}).isNull())
            << column;
    }
    // Comparing in SQL keeps the check independent of how the driver returns decimal columns.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE Recnum = ? AND DuanzuMoneys = 120.5 AND HourBegin = 4"_s, {id})
                  .toInt(),
              1);
    // The due date is stored as a date at midnight, comparable with bound date-times.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE YearCheckDaoqiDate >= ? AND YearCheckDaoqiDate < ?"_s,
                     {QDateTime(QDate(2025, 3, 31), QTime(0, 0)), QDateTime(QDate(2025, 4, 1), QTime(0, 0))})
                  .toInt(),
              1);

    // Same Recnum, so the row count must stay at one.
    r.CarName = u"比亚迪秦 EV"_s;
    ASSERT_EQ(CarData::save(conn(), r, u"ADMIN"_s), CarSaveResult::Saved);
    EXPECT_EQ(countRows(u"CarListInfo"_s), 1);
    // Loading back proves the mapping runs both ways: a NULL money becomes an empty optional, a
    // NULL date an invalid QDate, and CarFlag defaults to 0.
    const auto loaded = CarData::load(conn(), r.Recnum);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->CarName, u"比亚迪秦 EV"_s);
    EXPECT_EQ(loaded->DuanzuMoneys, Money::parse(u"120.5"));
    EXPECT_FALSE(loaded->ZCzuMoneys);
    EXPECT_EQ(loaded->YearCheckDaoqiDate, QDate(2025, 3, 31));
    EXPECT_FALSE(loaded->BuyDate.isValid());
    EXPECT_EQ(loaded->CarFlag, 0);
}

// The cases follow the order in which check runs. Several also break a later field, such as
// clearing CarName beside a bad plate, so the expected text proves only the first problem is
// reported.
TEST_F(CarDataDbTest, ChecksStopAtTheFirstProblem) {
    // This car supplies the plate the duplicate case collides with.
    fleettest::addCar(conn(), u"浙A20002"_s, store);
    struct Case {
        std::function<void(CarRecord&)> change;
        const char16_t* text;
    };
    // The full-width case is still refused for its missing province prefix after normalisation.
    // The trailing blank in the duplicate case is trimmed before the comparison.
    const Case cases[] = {
        {[](CarRecord& r) { r.CarCPH = u"  "_s; r.CarName.clear(); }, u"车牌号不能为空!"},
        {[](CarRecord& r) { r.CarCPH = u"A20003"_s; r.CarName.clear(); }, u"车牌号须以省份简称开头!"},
        {[](CarRecord& r) { r.CarCPH = u"ａ20003"_s; }, u"车牌号须以省份简称开头!"},
        {[](CarRecord& r) { r.CarCPH = u"浙A20002 "_s; r.CarName.clear(); }, u"车牌号重复!"},
        {[](CarRecord& r) { r.CarName = u" "_s; r.CarType.reset(); }, u"车辆名称不能为空!"},
        {[](CarRecord& r) { r.CarType.reset(); }, u"车辆类型不能为空!"},
        {[](CarRecord& r) { r.CarYanse.clear(); }, u"车辆颜色不能为空!"},
        {[](CarRecord& r) { r.RanyouType.reset(); }, u"燃油类型不能为空!"},
        {[](CarRecord& r) { r.DepartID.reset(); }, u"部门不能为空!"},
    };
    for (const auto& c : cases) {
        // A fresh record per case keeps the changes from piling up.
        CarRecord r = completeCar(store);
        c.change(r);
        const auto problem = CarData::check(conn(), r);
        ASSERT_TRUE(problem) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(problem->text, QString::fromUtf16(c.text));
    }
    // Untouched, the complete car yields no problem.
    EXPECT_FALSE(CarData::check(conn(), completeCar(store)));
}

// The plate check excludes the car itself; another car's plate is refused by the check and by
// the save (which also refuses a plate stored after the check).
TEST_F(CarDataDbTest, PlateMustStayUnique) {
    const qint64 a = fleettest::addCar(conn(), u"浙A30003"_s, store);
    fleettest::addCar(conn(), u"浙A30004"_s, store);
    auto car = CarData::load(conn(), a);
    ASSERT_TRUE(car);
    // The loaded car is compared against every row but its own, so its unchanged plate passes, and
    // saving it succeeds.
    EXPECT_FALSE(CarData::check(conn(), *car));
    EXPECT_EQ(CarData::save(conn(), *car, u"ADMIN"_s), CarSaveResult::Saved);

    car->CarCPH = u"浙A30004"_s;
    ASSERT_TRUE(CarData::check(conn(), *car));
    EXPECT_EQ(CarData::check(conn(), *car)->text, u"车牌号重复!"_s);
    // The save refuses on its own without a prior check, and the row keeps its old plate.
    EXPECT_EQ(CarData::save(conn(), *car, u"ADMIN"_s), CarSaveResult::DuplicatePlate);
    EXPECT_EQ(scalar(u"SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"_s, {a}).toString(), u"浙A30003"_s);

    CarRecord fresh = completeCar(store);
    fresh.CarCPH = u"浙A30003"_s;
    // A refused insert leaves Recnum at 0, so the record is still new, and no third row appears.
    EXPECT_EQ(CarData::save(conn(), fresh, u"ADMIN"_s), CarSaveResult::DuplicatePlate);
    EXPECT_EQ(fresh.Recnum, 0);
    EXPECT_EQ(countRows(u"CarListInfo"_s), 2);
}

// A disposal sets the bit and the block; a restore clears the bit, the way, amount, store and
// note, keeps name, staff and date, records who and when; other bits are kept throughout.
TEST_F(CarDataDbTest, DisposalAndRestore) {
    // The car starts with CarFlag 2, another bit the disposal and restore must keep.
    const qint64 id = fleettest::addCar(conn(), u"浙A40004"_s, store, 2);
    fleet::CarDisposal d;
    d.ChuliFlag = 1;
    d.ChuliDepartID = store;
    d.ChuliMan = u"0001"_s;
    // The blanks around the name show the save trims it.
    d.ChuliName = u"  回收公司 "_s;
    d.ChuliDate = QDate(2024, 6, 1);
    d.ChuliMoneys = Money::parse(u"1000.5");
    d.ChuliNote = u"报废"_s;
    const QDateTime t1(QDate(2024, 6, 1), QTime(9, 30));
    fleet::CarDisposalData::save(conn(), id, versionOf(id), d, u"0001"_s, t1);
    // 3 is the kept bit 2 plus the disposal bit 1.
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {id}).toInt(), 3);
    const auto stored = fleet::CarDisposalData::load(conn(), id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ChuliName, u"回收公司"_s);
    EXPECT_EQ(stored->ChuliMoneys, Money::parse(u"1000.5"));
    EXPECT_EQ(stored->ChuliDate, QDate(2024, 6, 1));

    const QDateTime t2(QDate(2024, 7, 1), QTime(10, 0));
    // shownDisposal supplies the disposal as the editor would show it. The restore records 0002
    // and t2 as HFMan and HFDate.
    ASSERT_TRUE(fleet::CarDisposalData::restore(conn(), id, fleettest::shownDisposal(conn(), id), u"0002"_s, t2));
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {id}).toInt(), 2);
    const auto after = fleet::CarDisposalData::load(conn(), id);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->ChuliFlag);
    EXPECT_FALSE(after->ChuliMoneys);
    EXPECT_FALSE(after->ChuliDepartID);
    EXPECT_TRUE(after->ChuliNote.isEmpty());
    EXPECT_EQ(after->ChuliName, u"回收公司"_s);
    EXPECT_EQ(after->ChuliMan, u"0001"_s);
    EXPECT_EQ(after->ChuliDate, QDate(2024, 6, 1));
    EXPECT_EQ(scalar(u"SELECT HFMan FROM CarListInfo WHERE Recnum = ?"_s, {id}).toString(), u"0002"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE HFDate = ?"_s, {t2}).toInt(), 1);

    // For a car that does not exist, save throws RowGone while restore returns false.
    EXPECT_THROW(fleet::CarDisposalData::save(conn(), 999999, 0, d, u"0001"_s, t1), db::RowGone);
    EXPECT_FALSE(fleet::CarDisposalData::restore(conn(), 999999, fleettest::shownDisposal(conn(), id), u"0001"_s, t1));
}

// A disposal editor saves only a car still as it loaded it: a disposal or a restore made on
// another workstation meanwhile is refused and kept.
TEST_F(CarDataDbTest, DisposalKeepsAChangeMadeElsewhere) {
    const qint64 id = fleettest::addCar(conn(), u"浙A40005"_s, store);
    const QDateTime t1(QDate(2024, 6, 1), QTime(9, 30));
    fleet::CarDisposal other;
    other.ChuliFlag = 1;
    other.ChuliName = u"回收公司"_s;
    other.ChuliMoneys = Money::parse(u"800");
    // mine copies other, then differs in name and amount, so the stored values show whose save
    // won.
    fleet::CarDisposal mine = other;
    mine.ChuliName = u"二手车行"_s;
    mine.ChuliMoneys = Money::parse(u"1200");

    // Both editors loaded the car usable; the other saved first.
    const qint64 usable = versionOf(id);
    fleet::CarDisposalData::save(conn(), id, usable, other, u"0002"_s, t1);
    EXPECT_THROW(fleet::CarDisposalData::save(conn(), id, usable, mine, u"0001"_s, t1), db::ChangedElsewhere);
    EXPECT_EQ(fleet::CarDisposalData::load(conn(), id)->ChuliName, u"回收公司"_s);
    EXPECT_EQ(fleet::CarDisposalData::load(conn(), id)->ChuliMoneys, Money::parse(u"800"));

    // Loaded disposed, restored elsewhere: the car stays usable.
    const qint64 disposed = versionOf(id);
    ASSERT_TRUE(fleet::CarDisposalData::restore(conn(), id, fleettest::shownDisposal(conn(), id), u"0002"_s, t1));
    EXPECT_THROW(fleet::CarDisposalData::save(conn(), id, disposed, mine, u"0001"_s, t1), db::ChangedElsewhere);
    // Only the disposal bit is read, and it stays clear after the refused save.
    EXPECT_EQ(scalar(u"SELECT CarFlag & 1 FROM CarListInfo WHERE Recnum = ?"_s, {id}).toInt(), 0);
}

// 挂靠转自有 changes only a car whose affiliation has ended, and never makes a disposed car
// usable.
TEST_F(CarDataDbTest, AffiliationToOwnNeedsAnEndedAffiliation) {
    // The first car starts with CarFlag 1. The two GuakaoFlag values below are one that
    // affiliationToOwn accepts and one it refuses.
    fleettest::addCar(conn(), u"浙A50001"_s, store, 1);
    fleettest::addCar(conn(), u"浙A50002"_s, store);
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 7, GuakaoCode = 'GK1', GuakaoBl = 30, GuakaBeginDate = ? WHERE CarCPH = ?"_s,
         {QDateTime(QDate(2023, 1, 1), QTime(0, 0)), u"浙A50001"_s});
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK2' WHERE CarCPH = ?"_s, {u"浙A50002"_s});

    // Refused, and the affiliation code stays as it was.
    EXPECT_FALSE(CarData::affiliationToOwn(conn(), u"浙A50002"_s));
    EXPECT_EQ(scalar(u"SELECT GuakaoCode FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A50002"_s}).toString(), u"GK2"_s);

    EXPECT_TRUE(CarData::affiliationToOwn(conn(), u"浙A50001"_s));
    EXPECT_EQ(scalar(u"SELECT GuakaoFlag FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A50001"_s}).toInt(), 0);
    // The conversion clears GuakaoFlag but leaves CarFlag at 1.
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A50001"_s}).toInt(), 1);
    // Every affiliation column is emptied, not just the flag.
    for (const char* column : {"GuakaoCode", "GuakaoBl", "GuakaBeginDate", "GuakaEndDate", "GuakaoFee", "GuakaoCxPrice"})
        EXPECT_TRUE(scalar(u"SELECT %1 FROM CarListInfo WHERE CarCPH = ?"_s.arg(QLatin1String(column)), {u"浙A50001"_s})
                        .isNull())
            << column;
    // GuakaoFlag is now 0, so a second conversion is refused.
    EXPECT_FALSE(CarData::affiliationToOwn(conn(), u"浙A50001"_s));
}

TEST_F(CarDataDbTest, MovingSeveralCarsIsAllOrNothing) {
    const int other = fleettest::addDepartment(conn(), u"二号店"_s);
    for (const auto* p : {u"浙A60001", u"浙A60002", u"浙A60003"})
        fleettest::addCar(conn(), QString::fromUtf16(p), store);

    // 浙A60009 names no car, so the call fails and 浙A60001, listed before it, is not moved either.
    EXPECT_FALSE(CarData::moveToDepartment(conn(), {u"浙A60001"_s, u"浙A60009"_s, u"浙A60002"_s}, other));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE DepartID = ?"_s, {store}).toInt(), 3);

    EXPECT_TRUE(CarData::moveToDepartment(conn(), {u"浙A60001"_s, u"浙A60002"_s}, other));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE DepartID = ?"_s, {other}).toInt(), 2);
}

// The photo lives under the vehicle owner kind: a document picture with the same number is
// never read, replaced or deleted through it.
TEST_F(CarDataDbTest, PhotoNeverTouchesADocumentPicture) {
    const qint64 id = fleettest::addCar(conn(), u"浙A70001"_s, store);
    // A document picture with the car's own number as FixNum, under the document owner kind.
    exec(u"INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (?, ?, ?)"_s,
         {id, int(core::ImgOwnerDocument), QByteArray("document")});
    // The photo reads only the vehicle owner kind, so the document picture is not returned.
    EXPECT_TRUE(fleet::CarPhoto::load(conn(), id).isEmpty());

    fleet::CarPhoto::store(conn(), id, QByteArray("first"));
    // The second store replaces the first instead of adding a row, as the count below shows.
    fleet::CarPhoto::store(conn(), id, QByteArray("second"));
    EXPECT_EQ(fleet::CarPhoto::load(conn(), id), QByteArray("second"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"_s, {id, int(core::ImgOwnerVehicle)})
                  .toInt(),
              1);

    fleet::CarPhoto::remove(conn(), id);
    EXPECT_TRUE(fleet::CarPhoto::load(conn(), id).isEmpty());
    // The literal 0 matches the owner kind the document row was inserted with above.
    EXPECT_EQ(scalar(u"SELECT PrcImge FROM ImgDataInfo WHERE FixNum = ? AND Flag = 0"_s, {id}).toByteArray(),
              QByteArray("document"));
}

// 删除 refuses a car that documents or event records name; otherwise the car goes with its
// photo only.
TEST_F(CarDataDbTest, DeleteRefusesACarInUse) {
    const qint64 used = fleettest::addCar(conn(), u"浙A80001"_s, store);
    const qint64 rented = fleettest::addCar(conn(), u"浙A80002"_s, store);
    const qint64 spare = fleettest::addCar(conn(), u"浙A80003"_s, store);
    // An event record names 浙A80001 by plate.
    exec(u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH) VALUES (1, ?)"_s, {u"浙A80001"_s});
    // A rental document names 浙A80002 by plate.
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarCPH) VALUES ('ZL1', 0, ?)"_s, {u"浙A80002"_s});
    // The spare car has both a document picture and a photo, to show remove deletes the photo
    // only.
    exec(u"INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (?, 0, ?)"_s, {spare, QByteArray("document")});
    fleet::CarPhoto::store(conn(), spare, QByteArray("photo"));

    EXPECT_EQ(CarData::remove(conn(), used), u"该车辆已有车辆事务记录，不能删除!"_s);
    EXPECT_EQ(CarData::remove(conn(), rented), u"该车辆已有租赁、预约、长租或挂靠单据，不能删除!"_s);
    // An empty message means the car was removed.
    EXPECT_TRUE(CarData::remove(conn(), spare).isEmpty());
    EXPECT_EQ(countRows(u"CarListInfo"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ?"_s, {spare}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT Flag FROM ImgDataInfo WHERE FixNum = ?"_s, {spare}).toInt(), 0);
}

// The sheet turns codes into names through dictionary rows, so disposal kind 2 and car type 1 must
// exist for the name fields to be filled.
TEST_F(CarDataDbTest, DisposalSheetDataNamesTheDisposal) {
    fleettest::addDictionary(conn(), 19, 2, u"出售"_s);
    fleettest::addDictionary(conn(), 4, 1, u"轿车"_s);
    const qint64 id = fleettest::addCar(conn(), u"浙A90001"_s, store);
    fleet::CarDisposal d;
    d.ChuliFlag = 2;
    d.ChuliDepartID = store;
    d.ChuliDate = QDate(2024, 5, 6);
    d.ChuliMoneys = Money::parse(u"8800");
    fleet::CarDisposalData::save(conn(), id, versionOf(id), d, u"ADMIN"_s, QDateTime(QDate(2024, 5, 6), QTime(8, 0)));

    // Looked up by plate, not by Recnum.
    const auto data = fleet::CarDisposalData::printData(conn(), u"浙A90001"_s);
    EXPECT_EQ(data.field(u"CarCPH"_s).toString(), u"浙A90001"_s);
    EXPECT_EQ(data.field(u"CarTypeName"_s).toString(), u"轿车"_s);
    EXPECT_EQ(data.field(u"ChuliFlagName"_s).toString(), u"出售"_s);
    EXPECT_EQ(data.field(u"ChuliDepartIDName"_s).toString(), u"一号店"_s);
    // Dates come out as yyyy-MM-dd and money with two decimals; an unset date gives empty text.
    EXPECT_EQ(data.field(u"ChuliDate"_s).toString(), u"2024-05-06"_s);
    EXPECT_EQ(data.field(u"ChuliMoneys"_s).toString(), u"8800.00"_s);
    EXPECT_TRUE(data.field(u"BuyDate"_s).toString().isEmpty());
}

// The due dates the editor stores are what the reminder counters count (usable cars only).
TEST_F(CarDataDbTest, ReminderCountersReadTheDueDates) {
    // With now on 1 June and carDueDays 10, the window ends on 11 June. Insurance on 5 June and
    // upkeep on 10 June both count.
    CarRecord due = completeCar(store);
    due.BaoxianDaoqiDate2 = QDate(2024, 6, 5);
    due.NextBaoyangDate = QDate(2024, 6, 10);
    ASSERT_EQ(CarData::save(conn(), due, u"ADMIN"_s), CarSaveResult::Saved);
    CarRecord later = completeCar(store);
    later.CarCPH = u"浙A10002"_s;
    // 30 July lies outside the window, so the year-check count is 0.
    later.YearCheckDaoqiDate = QDate(2024, 7, 30);
    ASSERT_EQ(CarData::save(conn(), later, u"ADMIN"_s), CarSaveResult::Saved);
    CarRecord gone = completeCar(store);
    gone.CarCPH = u"浙A10003"_s;
    gone.BaoxianDaoqiDate = QDate(2024, 6, 3);
    ASSERT_EQ(CarData::save(conn(), gone, u"ADMIN"_s), CarSaveResult::Saved);
    // Marked disposed, so its insurance due on 3 June is not counted, and the insurance count
    // stays 1, not 2.
    exec(u"UPDATE CarListInfo SET CarFlag = 1 WHERE Recnum = ?"_s, {gone.Recnum});

    core::ReminderOptions options;
    options.now = QDateTime(QDate(2024, 6, 1), QTime(9, 0));
    options.departFilter = u"DepartID <> 0"_s;
    options.carDueDays = 10;
    const auto counts = core::CountReminders(conn(), options);
    EXPECT_EQ(counts[core::TishiBaoxian], 1);
    EXPECT_EQ(counts[core::TishiYearCheck], 0);
    EXPECT_EQ(counts[core::TishiBaoyang], 1);
}

// A plate typed in another letter case finds the car and counts as taken.
TEST_F(CarDataDbTest, PlatesCompareWithoutLetterCase) {
    const qint64 car = fleettest::addCar(conn(), u"浙A10001"_s, store);
    // Blanks and a lower-case letter still find the car.
    EXPECT_EQ(CarData::findByPlate(conn(), u" 浙a10001"_s, true), car);
    EXPECT_TRUE(CarData::plateTaken(conn(), u"浙a10001"_s, 0));
    // Excluding the car itself means its own plate is not taken.
    EXPECT_FALSE(CarData::plateTaken(conn(), u"浙a10001"_s, car));
}
