/*
 * Tests the fleet query builders against seeded rows without any window. Each builder returns SQL
 * and bound params. plates() appends ORDER BY CarCPH, runs the query and collects the plates. The
 * own store holds a usable, a disposed and a red car whose name contains % and _. The other store
 * holds one car, so the operator filter `filter` can be seen at work.
 */
#include "FleetTestData.h"
#include "db/Query.h"
#include "fleet/CarQueries.h"
#include "support/DbTest.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

class CarQueriesDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        own = fleettest::addDepartment(conn(), u"一号店"_s);
        other = fleettest::addDepartment(conn(), u"二号店"_s);
        fleettest::addDictionary(conn(), 4, 1, u"轿车"_s);
        fleettest::addCar(conn(), u"浙A00001"_s, own, 0, u"比亚迪秦"_s, u"白色"_s);
        fleettest::addCar(conn(), u"浙A00002"_s, own, 1, u"比亚迪唐"_s, u"白色"_s);   // disposed
        fleettest::addCar(conn(), u"浙A00003"_s, other, 0, u"荣威Ei5"_s, u"白色"_s);  // another store
        // The % and _ in this name let the search cases show that wildcards are taken as plain
        // characters.
        fleettest::addCar(conn(), u"浙A00004"_s, own, 0, u"北汽EU5_100%"_s, u"红色"_s);
        // The operator's store restriction as a SQL fragment. Every builder takes it, and it
        // leaves out the other store's car.
        filter = u"DepartID IN (%1)"_s.arg(own);
    }

    QStringList plates(const fleet::CarQuery& q) {
        // Appending ORDER BY needs builder SQL that ends with no ordering of its own.
        db::Query query(conn(), q.sql + u" ORDER BY CarCPH"_s);
        query.bindAll(q.params).exec();
        QStringList out;
        while (query.next())
            out << query.text(u"CarCPH"_s);
        return out;
    }

    int own = 0;
    int other = 0;
    QString filter;
};

TEST_F(CarQueriesDbTest, PickersOfferTheCarsOfTheOperatorsStores) {
    EXPECT_EQ(plates(fleet::carPickerQuery(true, filter, {})), QStringList({u"浙A00001"_s, u"浙A00004"_s}));
    EXPECT_EQ(plates(fleet::carPickerQuery(false, filter, {})),
              QStringList({u"浙A00001"_s, u"浙A00002"_s, u"浙A00004"_s}));
    EXPECT_EQ(plates(fleet::carPickerQuery(false, u"DepartID <> 0"_s, {})).size(), 4);
}

// The search text is found anywhere in plate, name, colour and displacement joined together;
// quotes and wildcards in it are plain characters.
TEST_F(CarQueriesDbTest, PickerSearchMatchesTheJoinedTexts) {
    struct Case {
        const char16_t* text;
        QStringList expected;
    };
    // "a0000" matches plates ignoring case. "秦白" spans name then colour, and "01比亚迪" spans plate
    // end and name start, which shows the joined order. "a_0" finds nothing, where a wildcard _
    // would match "A00". The quote text is bound as text. Blanks act like an empty search.
    const Case cases[] = {
        {u"a0000", {u"浙A00001"_s, u"浙A00004"_s}},
        {u"秦白", {u"浙A00001"_s}},
        {u"01比亚迪", {u"浙A00001"_s}},
        {u"100%", {u"浙A00004"_s}},
        {u"a_0", {}},
        {u"' or 1=1 --", {}},
        {u"  ", {u"浙A00001"_s, u"浙A00004"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plates(fleet::carPickerQuery(true, filter, QString::fromUtf16(c.text))), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(CarQueriesDbTest, RegisterListByTreeAndByFilter) {
    using fleet::CarStatus;
    using fleet::GuakaoStatus;
    // 浙A00004 gets an ended affiliation (flag 5) plus the note and parking texts that the filter
    // cases below search.
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 5, CarNotes = '备用车', CarAdder = '地下车库' WHERE CarCPH = ?"_s,
         {u"浙A00004"_s});
    EXPECT_EQ(plates(fleet::carListByDepartment(own, filter, CarStatus::Usable, GuakaoStatus::Any)),
              QStringList({u"浙A00001"_s, u"浙A00004"_s}));
    EXPECT_EQ(plates(fleet::carListByDepartment(own, filter, CarStatus::Any, GuakaoStatus::Any)).size(), 3);
    EXPECT_EQ(plates(fleet::carListByDepartment(own, filter, CarStatus::Disposed, GuakaoStatus::Any)),
              QStringList({u"浙A00002"_s}));
    EXPECT_EQ(plates(fleet::carListByDepartment(own, filter, CarStatus::Any, GuakaoStatus::Ended)),
              QStringList({u"浙A00004"_s}));
    // A department outside the operator filter lists nothing.
    EXPECT_TRUE(plates(fleet::carListByDepartment(other, filter, CarStatus::Any, GuakaoStatus::Any)).isEmpty());

    struct Case {
        std::function<void(fleet::CarListFilter&)> set;
        QStringList expected;
    };
    // Unset fields default to usable cars. "白色 " is trimmed and matches 浙A00001 alone, while "白"
    // alone finds nothing since colour matches exactly. Name, plate, note and parking match on
    // part of the text. Type and fuel 1 are what the seeded cars hold. A departId outside the
    // operator filter yields nothing.
    const Case cases[] = {
        {[](fleet::CarListFilter&) {}, {u"浙A00001"_s, u"浙A00004"_s}},
        {[](fleet::CarListFilter& f) { f.carStatus = CarStatus::Any; }, {u"浙A00001"_s, u"浙A00002"_s, u"浙A00004"_s}},
        {[](fleet::CarListFilter& f) { f.colour = u"白色 "_s; }, {u"浙A00001"_s}},
        {[](fleet::CarListFilter& f) { f.colour = u"白"_s; }, {}},
        {[](fleet::CarListFilter& f) { f.name = u"比亚迪"_s; f.carStatus = CarStatus::Any; }, {u"浙A00001"_s, u"浙A00002"_s}},
        {[](fleet::CarListFilter& f) { f.plate = u"0004"_s; }, {u"浙A00004"_s}},
        {[](fleet::CarListFilter& f) { f.notes = u"备用"_s; f.parking = u"车库"_s; }, {u"浙A00004"_s}},
        {[](fleet::CarListFilter& f) { f.guakaoStatus = GuakaoStatus::Running; }, {}},
        {[](fleet::CarListFilter& f) { f.carType = 1; f.fuel = 1; }, {u"浙A00001"_s, u"浙A00004"_s}},
        {[](fleet::CarListFilter& f) { f.carType = 2; }, {}},
        {[this](fleet::CarListFilter& f) { f.departId = other; }, {}},
    };
    for (const auto& c : cases) {
        fleet::CarListFilter f;
        c.set(f);
        EXPECT_EQ(plates(fleet::carListByFilter(f, filter)), c.expected);
    }
}

// The register list names type, store and state; a type missing from the dictionary shows empty.
TEST_F(CarQueriesDbTest, RegisterListShowsNames) {
    // Type 9 has no dictionary entry. The row is still listed, with an empty type name.
    exec(u"UPDATE CarListInfo SET CarType = 9 WHERE CarCPH = ?"_s, {u"浙A00004"_s});
    fleet::CarListFilter f;
    f.carStatus = fleet::CarStatus::Any;
    const auto q = fleet::carListByFilter(f, filter);
    db::Query query(conn(), q.sql + u" ORDER BY CarCPH"_s);
    query.bindAll(q.params).exec();
    QStringList rows;
    while (query.next())
        rows << query.text(u"CarTypeName"_s) + u"|"_s + query.text(u"DepartName"_s) + u"|"_s + query.text(u"CarFlagName"_s);
    EXPECT_EQ(rows, QStringList({u"轿车|一号店|正常"_s, u"轿车|一号店|已清理"_s, u"|一号店|正常"_s}));
}

TEST_F(CarQueriesDbTest, DisposedListShowsDisposedCarsOfTheOperatorsStores) {
    fleettest::addCar(conn(), u"浙A00005"_s, other, 1);
    exec(u"UPDATE CarListInfo SET ChuliFlag = 3, ChuliNote = '事故报废', CarNotes = '旧车' WHERE CarCPH = ?"_s,
         {u"浙A00002"_s});
    // The disposed list keeps to disposed cars. The broad filter adds the other store's 浙A00005.
    EXPECT_EQ(plates(fleet::carClearList({}, filter)), QStringList({u"浙A00002"_s}));
    EXPECT_EQ(plates(fleet::carClearList({}, u"DepartID <> 0"_s)), QStringList({u"浙A00002"_s, u"浙A00005"_s}));
    fleet::CarClearFilter f;
    f.note = u"报废"_s;
    f.way = 3;
    EXPECT_EQ(plates(fleet::carClearList(f, filter)), QStringList({u"浙A00002"_s}));
    f.note = u"旧车"_s;
    EXPECT_TRUE(plates(fleet::carClearList(f, filter)).isEmpty());
}
