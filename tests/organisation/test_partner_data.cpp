/*
 * Tests PartnerData against the test database: duplicate checks on code and name, how save trims
 * text and stores unset amounts, the category functions over TYClient, and refusals to delete
 * categories or partners still in use. Records are built through the fixture's partner helper,
 * which sets only type, code and name. Results are read back through load, scalar and countRows.
 */
#include "organisation/PartnerData.h"
#include "core/base/Refusal.h"
#include "support/DbTest.h"

using namespace Qt::StringLiterals;
using namespace organisation;

namespace {

class PartnerDataDbTest : public DbTest {
protected:
    // typeId defaults to 1. Every other field keeps the PartnerRecord default.
    PartnerRecord partner(const QString& code, const QString& name, int typeId = 1) {
        PartnerRecord r;
        r.TypeID = typeId;
        r.ClientCode = code;
        r.ClientName = name;
        return r;
    }
};

TEST_F(PartnerDataDbTest, DuplicatesAreRefusedOnNewAndOnEdit) {
    const int a = PartnerData::save(conn(), partner(u"C01"_s, u"平安保险"_s));
    PartnerData::save(conn(), partner(u"C02"_s, u"人保"_s));
    // own is a loaded copy, so it carries the ClientID of partner a. The "unchanged" case shows
    // that a record never clashes with itself.
    PartnerRecord own = *PartnerData::load(conn(), a);

    struct Case {
        const char* what;
        PartnerRecord record;
        PartnerData::Duplicate expected;
    };
    PartnerRecord takesCode = own;
    takesCode.ClientCode = u"C02"_s;
    PartnerRecord takesName = own;
    // The spaces around the name, and around " C01 " below, still count as duplicates, so the
    // check compares trimmed text.
    takesName.ClientName = u" 人保 "_s;
    // Each case names the single Duplicate kind expected: Code or Name for a clash with the other
    // partner, None otherwise.
    const Case cases[] = {
        {"unchanged partner", own, PartnerData::Duplicate::None},
        {"new with another's code", partner(u" C01 "_s, u"太平洋"_s), PartnerData::Duplicate::Code},
        {"new with another's name", partner(u"C03"_s, u"人保"_s), PartnerData::Duplicate::Name},
        {"edit to another's code", takesCode, PartnerData::Duplicate::Code},
        {"edit to another's name", takesName, PartnerData::Duplicate::Name},
        {"new and unique", partner(u"C03"_s, u"太平洋"_s), PartnerData::Duplicate::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartnerData::findDuplicate(conn(), c.record), c.expected) << c.what;
}

TEST_F(PartnerDataDbTest, SaveKeepsEmptyNumbersAsNull) {
    // The spaces are stripped on save, as the loaded code and name show.
    PartnerRecord r = partner(u" C05 "_s, u" 加油站甲 "_s, 4);
    r.LeixingFlag = 4;
    r.Chaoqi = Money::fromUnits(30);
    const int id = PartnerData::save(conn(), r);
    // An amount left unset is stored as NULL, not as zero, and loads back as an empty optional.
    EXPECT_TRUE(scalar(u"SELECT XyMoneys FROM ClientInfo WHERE ClientID = ?"_s, {id}).isNull());
    PartnerRecord loaded = *PartnerData::load(conn(), id);
    EXPECT_EQ(loaded.ClientCode, u"C05"_s);
    EXPECT_EQ(loaded.ClientName, u"加油站甲"_s);
    EXPECT_EQ(loaded.TypeID, 4);
    EXPECT_EQ(loaded.Chaoqi, Money::fromUnits(30));
    EXPECT_FALSE(loaded.XyMoneys.has_value());

    // On update, a LeixingFlag of -1 is stored as -1 and a reset Chaoqi becomes NULL again. Saving
    // an existing record returns its own id.
    loaded.LeixingFlag = -1;
    loaded.Chaoqi.reset();
    EXPECT_EQ(PartnerData::save(conn(), loaded), id);
    EXPECT_TRUE(scalar(u"SELECT Chaoqi FROM ClientInfo WHERE ClientID = ?"_s, {id}).isNull());
    EXPECT_EQ(scalar(u"SELECT LeixingFlag FROM ClientInfo WHERE ClientID = ?"_s, {id}).toInt(), -1);
}

TEST_F(PartnerDataDbTest, CategoriesGoThroughTheServerProcedure) {
    // Parent 0 makes a top-level category. The child gets the larger id.
    const int top = PartnerData::addCategory(conn(), u"新增目录"_s, 0);
    const int child = PartnerData::addCategory(conn(), u"新增目录"_s, top);
    EXPECT_GT(child, top);
    EXPECT_EQ(scalar(u"SELECT ParentID FROM TYClient WHERE TypeID = ?"_s, {top}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT ParentID FROM TYClient WHERE TypeID = ?"_s, {child}).toInt(), top);
    EXPECT_EQ(scalar(u"SELECT TypeName FROM TYClient WHERE TypeID = ?"_s, {child}).toString(), u"新增目录"_s);

    // An insert under a missing parent fails and leaves no row.
    EXPECT_THROW(PartnerData::addCategory(conn(), u"新增目录"_s, 9999), db::Error);
    // Only the two earlier categories remain after the failed insert.
    EXPECT_EQ(countRows(u"TYClient"_s), 2);

    PartnerData::renameCategory(conn(), child, 0, u"保险公司"_s);
    // Here the child comes second in the list and keeps its parent after the rename.
    const auto rows = PartnerData::categories(conn());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].caption, u"保险公司"_s);
    EXPECT_EQ(rows[1].parentId, top);

    PartnerData::save(conn(), partner(u"C01"_s, u"平安保险"_s, child));
    // top is refused while it has the child category. child is refused while C01 is in it.
    EXPECT_THROW(PartnerData::removeCategory(conn(), top), core::Refusal);
    EXPECT_THROW(PartnerData::removeCategory(conn(), child), core::Refusal);
    // Once C01 is moved to top, child can be removed and C01 now carries top's TypeID.
    PartnerData::moveToCategory(conn(), {u"C01"_s}, top);
    PartnerData::removeCategory(conn(), child);
    EXPECT_EQ(countRows(u"TYClient"_s), 1);
    EXPECT_EQ(scalar(u"SELECT TypeID FROM ClientInfo WHERE ClientCode = 'C01'"_s).toInt(), top);
}

TEST_F(PartnerDataDbTest, DeleteIsRefusedWhileRecordsReferToThePartner) {
    const int used = PartnerData::save(conn(), partner(u"C01"_s, u"平安保险"_s));
    const int unused = PartnerData::save(conn(), partner(u"C02"_s, u"人保"_s));
    // A vehicle row naming the partner by ClientID is enough to block its delete; the unused
    // partner is removed.
    exec(u"INSERT INTO CarListInfo (CarCPH, ClientID) VALUES ('粤A00001', ?)"_s, {used});
    try {
        PartnerData::remove(conn(), used);
        ADD_FAILURE() << "a partner of a vehicle was deleted";
    } catch (const core::Refusal& r) {
        EXPECT_EQ(r.text(), u"该往来单位还有相关的车辆档案，不能删除！"_s);
    }
    PartnerData::remove(conn(), unused);
    EXPECT_EQ(countRows(u"ClientInfo"_s), 1);
}

TEST(PartnerKinds, InTheOrderOfTheList) {
    // The names are compared as one comma-joined string, so order matters. Index 2 is 保险公司, which
    // the forms test shows for LeixingFlag 2.
    EXPECT_EQ(PartnerKindNames().join(u','), u"供应商,门店,保险公司,保养公司,加油站,车管所,其他"_s);
}

} // namespace
