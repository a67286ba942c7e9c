#include "core/server/PasswordHash.h"
#include "organisation/StaffBatchEdit.h"
#include "db/Connection.h"
#include "support/DbTest.h"

using namespace Qt::StringLiterals;
using namespace organisation;

namespace {

class StaffBatchDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Department 1 holds three people (one of them the ADMIN's staff record), its
        // sub-department 2 one more, who must never change.
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, UserClass, FlagInt, I_signed, BasicSalary) VALUES "
             "('0001', '甲', 1, 3, 0, 1, 100), ('0002', '乙', 1, 0, 1, 1, 200), ('admin', '管理员', 1, 0, 1, 1, NULL), "
             "('0009', '丁', 2, 3, 1, 1, 900)"_s);
        exec(u"INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES ('0002', '乙', 'x'), ('0009', '丁', 'x')"_s);
    }
    QString column(const QString& col, const QString& code) {
        return scalar(u"SELECT "_s + col + u" FROM DepartPeson WHERE C_code = ?"_s, {code}).toString();
    }
    int accounts() { return scalar(u"SELECT COUNT(*) FROM Z_sys_user"_s).toInt(); }
    // The edit applied to the people of department 1, as the staff list hands them over.
    int apply(const StaffBatchEdit& e) {
        db::Transaction tx(conn());
        int created = 0;
        for (const QString& code : {u"0001"_s, u"0002"_s, u"admin"_s})
            created += e.apply(conn(), code, u"1"_s);
        tx.commit();
        return created;
    }
    void expectOtherDepartmentUntouched() {
        EXPECT_EQ(column(u"UserClass"_s, u"0009"_s), u"3"_s);
        EXPECT_EQ(column(u"FlagInt"_s, u"0009"_s), u"1"_s);
        EXPECT_EQ(column(u"I_signed"_s, u"0009"_s), u"1"_s);
        EXPECT_EQ(Money::fromDb(scalar(u"SELECT BasicSalary FROM DepartPeson WHERE C_code = '0009'"_s)), Money::fromUnits(900));
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Z_sys_user WHERE C_userid = '0009'"_s).toInt(), 1);
    }
};

TEST_F(StaffBatchDbTest, ClassBitsAreSetOrClearedForTheDepartmentOnly) {
    StaffBatchEdit set;
    set.driver = {true, true};
    set.other = {true, true};
    EXPECT_TRUE(set.anyChosen());
    apply(set);
    EXPECT_EQ(column(u"UserClass"_s, u"0001"_s), u"19"_s);
    EXPECT_EQ(column(u"UserClass"_s, u"0002"_s), u"17"_s);

    StaffBatchEdit clear;
    clear.driver = {true, false};
    apply(clear);
    EXPECT_EQ(column(u"UserClass"_s, u"0001"_s), u"18"_s);
    EXPECT_EQ(column(u"UserClass"_s, u"0002"_s), u"16"_s);
    expectOtherDepartmentUntouched();
}

TEST_F(StaffBatchDbTest, OperatorAccountsAreAddedWithTheInitialPasswordAndDeletedExceptAdmin) {
    StaffBatchEdit on;
    on.systemOperator = {true, true};
    EXPECT_EQ(apply(on), 1); // only 0001 lacked an account; admin names ADMIN's
    const QString pwd = scalar(u"SELECT pwd FROM Z_sys_user WHERE C_userid = '0001'"_s).toString();
    EXPECT_TRUE(core::server::verifyPassword(pwd, u"1"_s));
    EXPECT_EQ(scalar(u"SELECT C_username FROM Z_sys_user WHERE C_userid = '0001'"_s).toString(), u"甲"_s);
    EXPECT_EQ(column(u"FlagInt"_s, u"0001"_s), u"1"_s);
    EXPECT_EQ(accounts(), 4);

    StaffBatchEdit off;
    off.systemOperator = {true, false};
    apply(off);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Z_sys_user WHERE UPPER(C_userid) = 'ADMIN'"_s).toInt(), 1);
    EXPECT_EQ(accounts(), 2); // ADMIN and 0009 of the sub-department
    EXPECT_EQ(column(u"FlagInt"_s, u"0002"_s), u"0"_s);
    EXPECT_EQ(column(u"FlagInt"_s, u"admin"_s), u"1"_s);
    expectOtherDepartmentUntouched();
}

// Turning 系统操作员 off removes the accounts with their rights; turning it on again makes new
// accounts with no rights and the initial password, which must be changed at the first login.
// ADMIN and the sub-department keep theirs.
TEST_F(StaffBatchDbTest, RemovedAccountsTakeTheirRightsWithThem) {
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0002', 101030), ('0002', 200102), ('0009', 101030), "
         "('ADMIN', 101030)"_s);
    // Left behind by an account of 0001 removed before: not his once he is an operator again.
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 104040)"_s);
    const auto rights = [&](const char* user) {
        return scalar(u"SELECT COUNT(*) FROM UserPower WHERE UserID = ?"_s, {QString::fromLatin1(user)}).toInt();
    };
    StaffBatchEdit off;
    off.systemOperator = {true, false};
    apply(off);
    EXPECT_EQ(rights("0002"), 0);
    EXPECT_EQ(rights("0009"), 1);
    EXPECT_EQ(rights("ADMIN"), 1);

    StaffBatchEdit on;
    on.systemOperator = {true, true};
    EXPECT_EQ(apply(on), 2);
    EXPECT_EQ(rights("0001"), 0);
    EXPECT_EQ(rights("0002"), 0);
    const QString pwd = scalar(u"SELECT pwd FROM Z_sys_user WHERE C_userid = '0002'"_s).toString();
    EXPECT_TRUE(core::server::verifyPassword(pwd, u"1"_s));
}

TEST_F(StaffBatchDbTest, AmountsCommissionAndDuty) {
    StaffBatchEdit e;
    e.BasicSalary = {true, Money::parse(u"3000.25")};
    e.OntherM = {true, std::nullopt};
    e.TichengFlag = 2;
    e.stopped = {true, true};
    apply(e);
    for (const QString& code : {u"0001"_s, u"0002"_s, u"admin"_s}) {
        EXPECT_EQ(Money::fromDb(scalar(u"SELECT BasicSalary FROM DepartPeson WHERE C_code = ?"_s, {code})),
                  Money::parse(u"3000.25"));
        EXPECT_TRUE(scalar(u"SELECT OntherM FROM DepartPeson WHERE C_code = ?"_s, {code}).isNull());
        EXPECT_EQ(column(u"TichengFlag"_s, code), u"2"_s);
        EXPECT_EQ(column(u"I_signed"_s, code), u"0"_s);
    }
    StaffBatchEdit back;
    back.stopped = {true, false};
    apply(back);
    EXPECT_EQ(column(u"I_signed"_s, u"0001"_s), u"1"_s);
    expectOtherDepartmentUntouched();
    EXPECT_FALSE(StaffBatchEdit{}.anyChosen());
}

// All items or none: a failing step undoes the steps before it.
TEST_F(StaffBatchDbTest, AFailureUndoesEverything) {
    conn().execScript(u"DROP TABLE Z_sys_user"_s);
    StaffBatchEdit e;
    e.BasicSalary = {true, Money::parse(u"1")};
    e.systemOperator = {true, false};
    EXPECT_THROW(apply(e), db::Error);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT BasicSalary FROM DepartPeson WHERE C_code = '0001'"_s)), Money::fromUnits(100));
    EXPECT_EQ(column(u"FlagInt"_s, u"0002"_s), u"1"_s);
}

} // namespace
