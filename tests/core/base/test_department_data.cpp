/*
 * Tests the department data layer and the tree helpers. Departments get unique codes, a Paths text
 * of the form ',id,…,' that lists ids from the root down, and delete refusals while other rows
 * refer to them. Each department test starts from DepartmentRecord values built by dept() and
 * reads results back through DepartmentData::load. RecordReferences is checked on every registered
 * column, and ArrangeTree/FillTree are checked on an unordered row set that includes orphans and a
 * cycle.
 */
#include "core/base/DepartmentData.h"
#include "core/base/RecordReferences.h"
#include "core/base/Refusal.h"
#include "core/widgets/TreeRows.h"
#include "support/DbTest.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace organisation;

namespace {

// Builds a record with only code, name and flag set; the remaining fields keep their defaults.
DepartmentRecord dept(const QString& code, const QString& name, int flag = 0) {
    DepartmentRecord r;
    r.DepartCode = code;
    r.DepartName = name;
    r.DepartFlag = flag;
    return r;
}

class DepartmentDataDbTest : public DbTest {};

// A code names one department: the save check refuses a second one, the unique index stands
// behind it, and departments without a code do not clash.
TEST_F(DepartmentDataDbTest, CodesAreUnique) {
    // insert returns the new id. A parent of -1 makes a root department.
    const int first = DepartmentData::insert(conn(), dept(u"01"_s, u"总公司"_s), -1);
    // The code is trimmed before the uniqueness check, so ' 01 ' clashes with '01' and raises
    // core::Refusal.
    EXPECT_THROW(DepartmentData::insert(conn(), dept(u" 01 "_s, u"东门店"_s), -1), core::Refusal);
    DepartmentRecord second = *DepartmentData::load(conn(), DepartmentData::insert(conn(), dept(u"02"_s, u"东门店"_s), first));
    second.DepartCode = u"01"_s;
    // Changing a code to one already taken is refused as well, and the row keeps its old code.
    EXPECT_THROW(DepartmentData::update(conn(), second), core::Refusal);
    EXPECT_EQ(DepartmentData::load(conn(), second.DepartID)->DepartCode, u"02"_s);
    // The raw INSERT bypasses the save check. The unique index on DepartCode still rejects the
    // duplicate.
    EXPECT_ANY_THROW(exec(u"INSERT INTO Department (DepartCode, DepartName) VALUES ('01', '西门店')"_s));
    // Saving a department under its own code, and departments without one, are fine.
    second.DepartCode = u"02"_s;
    EXPECT_NO_THROW(DepartmentData::update(conn(), second));
    // Departments without a code, whether empty or blank, do not clash with each other or with
    // coded ones.
    EXPECT_NO_THROW(DepartmentData::insert(conn(), dept({}, u"甲"_s), -1));
    EXPECT_NO_THROW(DepartmentData::insert(conn(), dept(u" "_s, u"乙"_s), -1));
}

TEST_F(DepartmentDataDbTest, PathsFollowTheParentAndNeverChange) {
    // The code and name are stored trimmed and the flag as given.
    const int root = DepartmentData::insert(conn(), dept(u" S1 "_s, u" 总公司 "_s, 1), -1);
    const int child = DepartmentData::insert(conn(), dept(u"S2"_s, u"东门店"_s), root);
    const int grandchild = DepartmentData::insert(conn(), dept(u"S3"_s, u"东门店一组"_s), child);
    // Parent 9999 names no department, so this row is stored as a root.
    const int stray = DepartmentData::insert(conn(), dept(u"S4"_s, u"西门店"_s), 9999);

    const auto r = DepartmentData::load(conn(), root);
    ASSERT_TRUE(r);
    // A root's path holds only its own id: for id 5 this is ',5,'.
    EXPECT_EQ(r->Paths, u","_s + QString::number(root) + u","_s);
    EXPECT_FALSE(r->ParentID.has_value());
    EXPECT_EQ(r->DepartCode, u"S1"_s);
    EXPECT_EQ(r->DepartName, u"总公司"_s);
    EXPECT_EQ(r->DepartFlag, 1);
    const auto g = DepartmentData::load(conn(), grandchild);
    // Each level appends its id, so root 1, child 2 and grandchild 3 give ',1,2,3,'.
    EXPECT_EQ(g->Paths, u",%1,%2,%3,"_s.arg(root).arg(child).arg(grandchild));
    EXPECT_EQ(g->ParentID, child);
    // A parent id that names no department makes a root.
    EXPECT_EQ(DepartmentData::load(conn(), stray)->Paths, u",%1,"_s.arg(stray));
    EXPECT_FALSE(DepartmentData::load(conn(), stray)->ParentID.has_value());

    // update ignores ParentID and Paths in the record: the department keeps its parent and its
    // path, and only the name changes.
    DepartmentRecord edited = *g;
    edited.DepartName = u"东门店二组"_s;
    edited.ParentID = stray;
    edited.Paths = u",1,"_s;
    DepartmentData::update(conn(), edited);
    const auto after = DepartmentData::load(conn(), grandchild);
    EXPECT_EQ(after->DepartName, u"东门店二组"_s);
    EXPECT_EQ(after->ParentID, child);
    EXPECT_EQ(after->Paths, g->Paths);

    // The branch pattern selects a department and everything below it, nothing else.
    const int inBranch = scalar(u"SELECT COUNT(*) FROM Department WHERE Paths LIKE ?"_s,
                                {DepartmentData::branchPattern(child)}).toInt();
    // branchPattern(child) used with LIKE selects the child and the grandchild but not the root or
    // the stray root, hence 2.
    EXPECT_EQ(inBranch, 2);
}

TEST_F(DepartmentDataDbTest, DeleteIsRefusedWhileAnythingRefersToTheDepartment) {
    // One kind of reference per case. Each case runs against a fresh department in the loop below.
    struct Case {
        const char* what;
        QString table;  // empty: a sub-department refers to it
        QString insert; // the referring row; ? takes the department id
    };
    const Case cases[] = {
        {"sub-department", {}, {}},
        {"staff", u"DepartPeson"_s, u"INSERT INTO DepartPeson (C_code, C_name, DepartID) VALUES ('0001', '甲', ?)"_s},
        {"jurisdiction", u"DataGuanxia"_s, u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s},
        {"rental document", u"CarRepInfo"_s, u"INSERT INTO CarRepInfo (DepartID) VALUES (?)"_s},
        {"vehicle", u"CarListInfo"_s, u"INSERT INTO CarListInfo (CarCPH, ChuliDepartID) VALUES ('粤A12345', ?)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Code 'D' can be reused every round because each round ends by removing its department.
        const int id = DepartmentData::insert(conn(), dept(u"D"_s, u"部门"_s), -1);
        int child = -1;
        if (c.table.isEmpty())
            child = DepartmentData::insert(conn(), dept(u"D2"_s, u"下级"_s), id);
        else
            exec(c.insert, {id});
        // referenceOf names the referring record; while it is non-empty, remove throws Refusal and
        // the row stays.
        EXPECT_FALSE(DepartmentData::referenceOf(conn(), id).isEmpty());
        EXPECT_THROW(DepartmentData::remove(conn(), id), core::Refusal);
        EXPECT_TRUE(DepartmentData::load(conn(), id).has_value());
        // The reference is cleared first, either the sub-department or every row of the referring
        // table, and only then does the delete go through.
        if (child >= 0)
            DepartmentData::remove(conn(), child);
        else
            exec(u"DELETE FROM "_s + c.table);
        DepartmentData::remove(conn(), id);
        EXPECT_FALSE(DepartmentData::load(conn(), id).has_value());
    }
}

// Every table and column the subsystems registered for the delete checks exists on both engines.
TEST_F(DepartmentDataDbTest, ReferenceChecksRunOnEveryRegisteredColumn) {
    using core::RecordKind;
    using core::RecordReferences;
    // Ids and codes that nothing refers to give an empty text for every record kind.
    EXPECT_EQ(RecordReferences::firstReference(conn(), RecordKind::Department, 4711), QString());
    EXPECT_EQ(RecordReferences::firstReference(conn(), RecordKind::Staff, u"nobody"_s), QString());
    EXPECT_EQ(RecordReferences::firstReference(conn(), RecordKind::Partner, 4711), QString());
    EXPECT_EQ(RecordReferences::firstReference(conn(), RecordKind::Car, u"粤Z00000"_s), QString());
    // Running the dictionary check on each registered column queries every table and column the
    // subsystems registered. An id and value that match nothing should give an empty text.
    for (const auto& table : RecordReferences::tables()) {
        for (const auto& c : table.columns) {
            if (c.kind == RecordKind::DictionaryValue) {
                EXPECT_EQ(RecordReferences::firstDictionaryReference(conn(), c.list, 4711, u"无此值"_s), QString())
                    << table.table << "." << c.column;
            }
        }
    }
}

// Ids 99 and 0 name no row, and 30 and 31 point at each other.
TEST(TreeRows, ParentsComeFirstWhateverTheOrderOfTheRows) {
    // Rows as a database might return them with NULL parents sorted last.
    const QVector<core::TreeRow> rows = {
        {12, 7, u"东门店"_s}, {15, 12, u"一组"_s}, {9, 7, u"西门店"_s}, {20, 99, u"孤立"_s},
        {7, 0, u"总公司"_s},  {30, 31, u"环甲"_s}, {31, 30, u"环乙"_s}, {3, 0, u"分公司"_s},
    };
    QStringList order;
    for (const core::TreeSlot& s : core::ArrangeTree(rows))
        order << rows[s.row].caption + u"<"_s + (s.parentRow < 0 ? u"-"_s : rows[s.parentRow].caption);
    // The rows come out in ascending id order with every parent before its children. A row whose
    // parent is missing, or is 0, becomes a root. The 30/31 cycle is broken at 30, which becomes a
    // root with 31 under it.
    EXPECT_EQ(order.join(u' '),
              u"分公司<- 总公司<- 西门店<总公司 东门店<总公司 一组<东门店 孤立<- 环甲<- 环乙<环甲"_s);

    QTreeWidget tree;
    // FillTree returns the created items keyed by row id. The four top-level items are ids 3, 7,
    // 20 and 30.
    const auto items = core::FillTree(&tree, rows);
    EXPECT_EQ(tree.topLevelItemCount(), 4);
    EXPECT_EQ(core::TreeItemId(items.value(15)->parent()), 12);
    // A null item gives -1 rather than an id.
    EXPECT_EQ(core::TreeItemId(nullptr), -1);
}

} // namespace
