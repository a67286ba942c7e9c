/*
 * Tests StaffData: save with its operator account, store jurisdiction rows and refusals; load
 * round trips; move and delete with their refusals; and the login of a newly made operator. The
 * person helper builds a minimal record whose FlagInt is 1 for an operator. save takes the record,
 * a bool passed true on first add and false on a later save, the jurisdiction department ids and
 * the initial password. It returns a status, accountCreated and rowVersion. Checks read back
 * through load, scalar and the accounts and password helpers.
 */
#include "core/base/LoginState.h"
#include "core/base/DepartmentData.h"
#include "core/base/Refusal.h"
#include "core/base/SysIni.h"
#include "core/server/PasswordHash.h"
#include "organisation/StaffData.h"
#include "support/AppTest.h"


using namespace Qt::StringLiterals;
using namespace organisation;

namespace {

class StaffDataDbTest : public AppDbTest {
protected:
    // The name is used as both code and name. parent stays -1 unless given.
    int addDepartment(const QString& name, int parent = -1) {
        DepartmentRecord r;
        r.DepartCode = name;
        r.DepartName = name;
        return DepartmentData::insert(conn(), r, parent);
    }

    StaffRecord person(const QString& code, const QString& name, int departId, bool isOperator) {
        StaffRecord r;
        r.C_code = code;
        r.C_name = name;
        r.DepartID = departId;
        r.C_sex = u"男"_s;
        r.OnWorkDate = QDate(2024, 3, 1);
        // FlagInt 1 marks an operator, whose save creates a Z_sys_user account.
        r.FlagInt = isOperator ? 1 : 0;
        return r;
    }

    QString password(const QString& code) {
        return scalar(u"SELECT pwd FROM Z_sys_user WHERE C_userid = ?"_s, {code}).toString();
    }
    // The account count ignores letter case, so "admin" and "ADMIN" are counted as one id.
    int accounts(const QString& code) {
        return scalar(u"SELECT COUNT(*) FROM Z_sys_user WHERE UPPER(C_userid) = UPPER(?)"_s, {code}).toInt();
    }
};

// A staff member made operator logs in through the login of the program with the initial
// password and sees the stores of his jurisdiction only.
TEST_F(StaffDataDbTest, NewOperatorLogsInAndSeesHisStores) {
    const int east = addDepartment(u"东门店"_s);
    const int west = addDepartment(u"西门店"_s);
    addDepartment(u"南门店"_s);

    // The spaces around code and name are stripped. The jurisdiction list {west, east, west} gives
    // two DataGuanxia rows, so the repeated id is written once.
    const auto result = StaffData::save(conn(), person(u" 0007 "_s, u" 王五 "_s, east, true), true, {west, east, west}, u"1"_s);
    EXPECT_EQ(result.status, StaffSaveResult::Saved);
    EXPECT_TRUE(result.accountCreated);
    EXPECT_EQ(scalar(u"SELECT C_username FROM Z_sys_user WHERE C_userid = '0007'"_s).toString(), u"王五"_s);
    // The stored password is an Argon2id hash string, not the initial text "1".
    EXPECT_TRUE(password(u"0007"_s).startsWith(u"$argon2id$"_s));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DataGuanxia WHERE C_code = '0007' AND Typeflag = 0"_s).toInt(), 2);

    const core::SysIni ini;
    EXPECT_EQ(core::CheckLoginPassword(dm(), ini, u"0007"_s, u"1"_s), core::PasswordCheck::Accepted);
    EXPECT_EQ(core::CheckLoginPassword(dm(), ini, u"0007"_s, u"2"_s), core::PasswordCheck::Rejected);
    ASSERT_TRUE(core::LoadLoginState(dm(), u"0007"_s, u"王五"_s));
    // The login department is the staff record's own department, east. The store filter comes from
    // the jurisdiction.
    EXPECT_EQ(dm().LoginDepartID, east);
    EXPECT_EQ(dm().LoginDepartName, u"东门店"_s);
    // DepartFilter lists both jurisdiction ids, in either order.
    const QStringList both = {u"DepartID IN (%1,%2)"_s.arg(east).arg(west), u"DepartID IN (%1,%2)"_s.arg(west).arg(east)};
    EXPECT_TRUE(both.contains(dm().DepartFilter)) << dm().DepartFilter.toStdString();
}

TEST_F(StaffDataDbTest, AccountIsUpdatedOnSaveAndDeletedWhenUnticked) {
    const int east = addDepartment(u"东门店"_s);
    StaffData::save(conn(), person(u"0007"_s, u"王五"_s, east, true), true, {east}, u"1"_s);
    const QString hash = password(u"0007"_s);
    // Bits 2 and 4 are set outside the dialog. The record loaded next has FlagInt 7.
    exec(u"UPDATE DepartPeson SET FlagInt = FlagInt | 6 WHERE C_code = '0007'"_s);

    StaffRecord r = *StaffData::load(conn(), u"0007"_s);
    EXPECT_TRUE(r.isOperator());
    r.C_name = u"王小五"_s;
    // A later save keeps the password hash, copies the new name to the account, and leaves
    // C_deptid at 1.
    const auto again = StaffData::save(conn(), r, false, {east}, u"1"_s);
    EXPECT_FALSE(again.accountCreated);
    EXPECT_EQ(password(u"0007"_s), hash);
    EXPECT_EQ(scalar(u"SELECT C_username FROM Z_sys_user WHERE C_userid = '0007'"_s).toString(), u"王小五"_s);
    EXPECT_EQ(scalar(u"SELECT C_deptid FROM Z_sys_user WHERE C_userid = '0007'"_s).toInt(), 1);

    r.FlagInt = 0;
    r.RowVersion = again.rowVersion; // as the dialog keeps it after its save
    // FlagInt was loaded as 7 and set to 0 here. The account goes, yet the table keeps 6, because
    // save changes only bit 1.
    StaffData::save(conn(), r, false, {}, u"1"_s);
    EXPECT_EQ(accounts(u"0007"_s), 0);
    // Only bit 1 belongs to the dialog.
    EXPECT_EQ(scalar(u"SELECT FlagInt FROM DepartPeson WHERE C_code = '0007'"_s).toInt(), 6);
    // Without jurisdiction rows the person would see every store.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DataGuanxia WHERE C_code = '0007'"_s).toInt(), 0);
}

TEST_F(StaffDataDbTest, TheInitialPasswordIsTheSetting) {
    // The initial password is read from the Security/DefaultPassword setting, so the hash verifies
    // against "8" and not the usual "1".
    core::SysIni().setValue(u"Security"_s, u"DefaultPassword"_s, u"8"_s);
    StaffData::save(conn(), person(u"0008"_s, u"赵六"_s, -1, true), true, {}, core::SysIni().defaultPassword());
    EXPECT_TRUE(core::server::verifyPassword(password(u"0008"_s), u"8"_s));
    EXPECT_FALSE(core::server::verifyPassword(password(u"0008"_s), u"1"_s));
}

TEST_F(StaffDataDbTest, RefusedSavesChangeNothing) {
    const int east = addDepartment(u"东门店"_s);
    // "abc" is saved once, as a non-operator with one jurisdiction row.
    StaffData::save(conn(), person(u"abc"_s, u"甲"_s, east, false), true, {east}, u"1"_s);

    // A code that exists, also in another letter case.
    for (const QString& code : {u"abc"_s, u"ABC"_s}) {
        // "ABC" is refused like "abc", so the code check ignores letter case. The existing name,
        // account count and jurisdiction stay as they were.
        const auto r = StaffData::save(conn(), person(code, u"乙"_s, east, true), true, {}, u"1"_s);
        EXPECT_EQ(r.status, StaffSaveResult::DuplicateCode);
    }
    EXPECT_EQ(scalar(u"SELECT C_name FROM DepartPeson WHERE C_code = 'abc'"_s).toString(), u"甲"_s);
    EXPECT_EQ(accounts(u"abc"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DataGuanxia WHERE C_code = 'abc'"_s).toInt(), 1);

    // The ADMIN account stays, whatever letter case the staff record uses.
    for (const QString& code : {u"ADMIN"_s, u"admin"_s}) {
        // Each pass starts with no staff records, so the ADMIN staff record is added fresh.
        exec(u"DELETE FROM DepartPeson"_s);
        StaffData::save(conn(), person(code, u"管理员"_s, east, true), true, {}, u"1"_s);
        EXPECT_EQ(accounts(u"ADMIN"_s), 1);
        // Unticking the operator flag on the ADMIN record, and deleting it, are both refused while
        // its account stays.
        EXPECT_THROW(StaffData::save(conn(), person(code, u"管理员"_s, east, false), false, {}, u"1"_s), core::Refusal);
        EXPECT_EQ(accounts(u"ADMIN"_s), 1);
        EXPECT_THROW(StaffData::remove(conn(), code), core::Refusal);
    }
    // The staff record of ADMIN names the existing account rather than adding a second one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Z_sys_user"_s).toInt(), 1);
}

// One transaction: when the jurisdiction rows cannot be written, neither the record nor the
// account is, so no operator ends up without his store limits.
TEST_F(StaffDataDbTest, AFailedSaveLeavesNothingBehind) {
    const int east = addDepartment(u"东门店"_s);
    StaffData::save(conn(), person(u"0007"_s, u"王五"_s, east, false), true, {east}, u"1"_s);
    // Dropping DataGuanxia makes the jurisdiction write fail inside save, for the new record and
    // for the edit.
    conn().execScript(u"DROP TABLE DataGuanxia"_s);

    EXPECT_THROW(StaffData::save(conn(), person(u"0009"_s, u"钱七"_s, east, true), true, {east}, u"1"_s), db::Error);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DepartPeson WHERE C_code = '0009'"_s).toInt(), 0);
    EXPECT_EQ(accounts(u"0009"_s), 0);

    StaffRecord r = *StaffData::load(conn(), u"0007"_s);
    r.C_name = u"王小五"_s;
    r.FlagInt = 1;
    // The edit fails in the same way: the old name stays and no account was created.
    EXPECT_THROW(StaffData::save(conn(), r, false, {east}, u"1"_s), db::Error);
    EXPECT_EQ(scalar(u"SELECT C_name FROM DepartPeson WHERE C_code = '0007'"_s).toString(), u"王五"_s);
    EXPECT_EQ(accounts(u"0007"_s), 0);
}

TEST_F(StaffDataDbTest, RecordRoundTripsAndNonDriversKeepNoDriverData) {
    StaffRecord r = person(u"0010"_s, u"孙八"_s, -1, false);
    // UserClass includes ClassDriver here, so the driver fields are kept on the first save.
    r.UserClass = ClassDriver | ClassFinance;
    r.DT_birthday = QDate(1990, 5, 17);
    r.nl = 35;
    r.qtdianhua = u"13800000000"_s;
    r.C_duty = 1;
    r.BasicSalary = Money::parse(u"3500.5");
    // The code is stored trimmed. The unset C_dutyS, OntherM and OffWorkDate load back as empty or
    // invalid.
    r.JszCode = u" 440100 "_s;
    r.daoqirq = QDate(2030, 1, 1);
    r.Jiashiticheng = Money::parse(u"2.5");
    r.TichengFlag = 3;
    StaffData::save(conn(), r, true, {}, u"1"_s);

    StaffRecord loaded = *StaffData::load(conn(), u"0010"_s);
    EXPECT_EQ(loaded.DT_birthday, QDate(1990, 5, 17));
    EXPECT_EQ(loaded.nl, 35);
    EXPECT_EQ(loaded.qtdianhua, u"13800000000"_s);
    EXPECT_EQ(loaded.C_duty, 1);
    EXPECT_FALSE(loaded.C_dutyS.has_value());
    EXPECT_EQ(loaded.BasicSalary, Money::parse(u"3500.5"));
    EXPECT_FALSE(loaded.OntherM.has_value());
    EXPECT_FALSE(loaded.OffWorkDate.isValid());
    EXPECT_EQ(loaded.JszCode, u"440100"_s);
    EXPECT_EQ(loaded.TichengFlag, 3);
    EXPECT_EQ(loaded.DepartID, -1);

    // Without ClassDriver, the save clears JszCode, daoqirq, Jiashiticheng and TichengFlag, stores
    // daoqirq as NULL, and keeps other fields such as qtdianhua.
    loaded.UserClass = ClassFinance;
    StaffData::save(conn(), loaded, false, {}, u"1"_s);
    const StaffRecord after = *StaffData::load(conn(), u"0010"_s);
    EXPECT_EQ(after.JszCode, QString());
    EXPECT_FALSE(after.daoqirq.isValid());
    EXPECT_FALSE(after.Jiashiticheng.has_value());
    EXPECT_EQ(after.TichengFlag, 0);
    EXPECT_EQ(after.qtdianhua, u"13800000000"_s);
    EXPECT_TRUE(scalar(u"SELECT daoqirq FROM DepartPeson WHERE C_code = '0010'"_s).isNull());
}

TEST_F(StaffDataDbTest, MoveAndDelete) {
    const int east = addDepartment(u"东门店"_s);
    const int west = addDepartment(u"西门店"_s);
    for (const QString& code : {u"0001"_s, u"0002"_s, u"0003"_s})
        StaffData::save(conn(), person(code, u"员工"_s, east, true), true, {east}, u"1"_s);
    // All three codes are moved in one call and all land in west.
    StaffData::moveToDepartment(conn(), {u"0001"_s, u"0002"_s, u"0003"_s}, west);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DepartPeson WHERE DepartID = ?"_s, {west}).toInt(), 3);

    // The right of 0001 is removed with his record, account and jurisdiction. 0002, the YewuMan of
    // a CarRepInfo row, is refused.
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 103030)"_s);
    exec(u"INSERT INTO CarRepInfo (DepartID, YewuMan) VALUES (?, '0002')"_s, {west});
    StaffData::remove(conn(), u"0001"_s);
    EXPECT_FALSE(StaffData::load(conn(), u"0001"_s).has_value());
    EXPECT_EQ(accounts(u"0001"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM UserPower WHERE UserID = '0001'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DataGuanxia WHERE C_code = '0001'"_s).toInt(), 0);

    try {
        StaffData::remove(conn(), u"0002"_s);
        ADD_FAILURE() << "a salesman of a rental document was deleted";
    } catch (const core::Refusal& r) {
        EXPECT_EQ(r.text(), u"该人员还有相关的租赁、预约、长租或挂靠单据，不能删除！"_s);
    }
    EXPECT_TRUE(StaffData::load(conn(), u"0002"_s).has_value());
    // After the refusal, 0002 still has his record and his account.
    EXPECT_EQ(accounts(u"0002"_s), 1);
}

// Unticking 系统操作员 takes the account away with its rights and store jurisdiction, in the
// same save: made an operator again, he starts with the initial password and nothing else.
TEST_F(StaffDataDbTest, RemovingOperatorStatusRemovesRightsAndJurisdiction) {
    const int east = addDepartment(u"东门店"_s);
    StaffData::save(conn(), person(u"0007"_s, u"王五"_s, east, true), true, {east}, u"1"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0007', 103030)"_s);
    const auto rights = [this] { return scalar(u"SELECT COUNT(*) FROM UserPower WHERE UserID = '0007'"_s).toInt(); };
    // stores counts the jurisdiction rows loadJurisdiction returns.
    const auto stores = [this] { return StaffData::loadJurisdiction(conn(), u"0007"_s).size(); };

    // The dialog sends the jurisdiction it shows.
    StaffRecord r = *StaffData::load(conn(), u"0007"_s);
    r.FlagInt = 0;
    // The current jurisdiction is sent, yet unticking the flag still leaves no rights and no
    // stores. The returned rowVersion is kept for the next save.
    r.RowVersion = StaffData::save(conn(), r, false, StaffData::loadJurisdiction(conn(), u"0007"_s), u"1"_s).rowVersion;
    EXPECT_EQ(accounts(u"0007"_s), 0);
    EXPECT_EQ(rights(), 0);
    EXPECT_EQ(stores(), 0);

    r.FlagInt = 1;
    // Ticking the flag again creates a new account, with no rights and no jurisdiction rows.
    EXPECT_TRUE(StaffData::save(conn(), r, false, {}, u"1"_s).accountCreated);
    EXPECT_EQ(rights(), 0);
    EXPECT_EQ(stores(), 0);
}

// Vehicle event records name staff in columns whose meaning depends on the record's kind: the
// user of an internal use and the person held responsible for a violation are staff codes,
// the driver of a violation and the insurer of an accident are names.
TEST_F(StaffDataDbTest, APersonNamedInAVehicleRecordCannotBeDeleted) {
    struct Case {
        const char* what;
        int kind;
        const char* column;
        bool refers;
    };
    // kind is written to DanjuType. The same '0009' in the same column blocks the delete for some
    // kinds and not for others.
    const Case cases[] = {
        {"user of an internal use", 0, "JiashiYuan", true},
        {"person responsible for a violation", 5, "DanjuName6", true},
        {"handler of an inspection", 1, "JsMan", true},
        {"driver's name on a violation", 5, "JiashiYuan", false},
        {"insurer of an accident", 6, "DanjuName6", false},
    };
    const int east = addDepartment(u"东门店"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The person is saved again on each pass, because the cases that pass delete him.
        StaffData::save(conn(), person(u"0009"_s, u"赵六"_s, east, false), true, {}, u"1"_s);
        exec(u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH, %1) VALUES (?, '粤A00001', '0009')"_s.arg(QLatin1StringView(c.column)),
             {c.kind});
        if (c.refers) {
            try {
                StaffData::remove(conn(), u"0009"_s);
                ADD_FAILURE() << "a person named by a vehicle record was deleted";
            } catch (const core::Refusal& r) {
                EXPECT_EQ(r.text(), u"该人员还有相关的车辆事务记录，不能删除！"_s);
            }
            EXPECT_TRUE(StaffData::load(conn(), u"0009"_s).has_value());
        } else {
            StaffData::remove(conn(), u"0009"_s);
            EXPECT_FALSE(StaffData::load(conn(), u"0009"_s).has_value());
        }
        // Both tables are cleared so that each case starts from the same rows.
        exec(u"DELETE FROM CarFuzhuInfo"_s);
        exec(u"DELETE FROM DepartPeson WHERE C_code = '0009'"_s);
    }
}

} // namespace
