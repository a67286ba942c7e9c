/*
 * Loads, saves, moves and deletes staff records of DepartPeson, together with their store
 * jurisdiction in DataGuanxia and their operator account in Z_sys_user and UserPower. save
 * normalises the record and refuses to remove ADMIN's operator flag. It then writes the row,
 * checks the requested stores against what the saving operator may give, rewrites the jurisdiction
 * and the account, and reads back the row version, all in one transaction. Account rows are
 * matched on the code without letter case, while jurisdiction rows are matched on the exact code.
 */
#include "organisation/StaffData.h"

#include "core/server/StoreScope.h"

#include "core/server/PasswordHash.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "core/base/RecordReferences.h"
#include "core/base/Refusal.h"

#include <QSet>
#include <algorithm>

namespace organisation {

namespace {

// The columns of DepartPeson the staff dialog reads and writes. The key and the department
// are set on insert only; of FlagInt the dialog owns bit 1 (system operator).
const db::RecordMap<StaffRecord>& staffMap() {
    using S = StaffRecord;
    // The record carries its own key, the staff code. DepartID is written on insert only: a
    // negative value is stored as NULL and NULL reads back as -1. Of FlagInt, only bit 1 is
    // mapped.
    static const db::RecordMap<S> map = db::RecordMap<S>("DepartPeson", "C_code", db::KeyIssued::ByRecord)
        .text("C_code", &S::C_code)
        .rowVersion("RowVersion", &S::RowVersion)
        .integer("DepartID", &S::DepartID, db::InsertOnly | db::NegativeAsNull | db::NullReadsMinusOne)
        .text("C_name", &S::C_name)
        .text("C_sex", &S::C_sex)
        .text("jiguan", &S::jiguan)
        .date("DT_birthday", &S::DT_birthday)
        .integer("nl", &S::nl)
        .text("C_sfnumber", &S::C_sfnumber)
        .text("C_addtel", &S::C_addtel)
        .text("qtdianhua", &S::qtdianhua)
        .text("C_commail", &S::C_commail)
        .text("C_comyb", &S::C_comyb)
        .text("QQ", &S::QQ)
        .text("weixin", &S::weixin)
        .text("Xueli", &S::Xueli)
        .text("beyexuexiao", &S::beyexuexiao)
        .text("C_adder", &S::C_adder)
        .integer("C_duty", &S::C_duty)
        .integer("C_dutyS", &S::C_dutyS)
        .date("OnWorkDate", &S::OnWorkDate)
        .date("OffWorkDate", &S::OffWorkDate)
        .money("BasicSalary", &S::BasicSalary)
        .money("OntherM", &S::OntherM)
        .money("ywtc", &S::ywtc)
        .text("C_sremark", &S::C_sremark)
        .integer("I_signed", &S::I_signed)
        .integer("UserClass", &S::UserClass)
        .integer("TichengFlag", &S::TichengFlag)
        .bits("FlagInt", &S::FlagInt, 1)
        .text("JszCode", &S::JszCode)
        .date("linzhengrq", &S::linzhengrq)
        .date("daoqirq", &S::daoqirq)
        .text("ShijiJialin", &S::ShijiJialin)
        .text("zhunjiachexing", &S::zhunjiachexing)
        .text("fazhengjiguan", &S::fazhengjiguan)
        .text("jianshiqingk", &S::jianshiqingk)
        .money("Jiashiticheng", &S::Jiashiticheng)
        .money("DayMoney", &S::DayMoney);
    return map;
}

// What is stored: a person who is no driver keeps no driver data and no commission mode.
StaffRecord normalised(const StaffRecord& in) {
    StaffRecord r = in;
    r.C_code = r.C_code.trimmed();
    r.C_name = r.C_name.trimmed();
    // These fields are cleared before storing, so a person changed from driver to non-driver loses
    // the licence data and the driver amounts, and TichengFlag becomes 0.
    if (!r.isDriver()) {
        r.JszCode.clear();
        r.ShijiJialin.clear();
        r.zhunjiachexing.clear();
        r.fazhengjiguan.clear();
        r.jianshiqingk.clear();
        r.linzhengrq = QDate();
        r.daoqirq = QDate();
        r.Jiashiticheng.reset();
        r.DayMoney.reset();
        r.TichengFlag = 0;
    }
    return r;
}

void updateRecord(db::Connection& conn, const StaffRecord& r) {
    staffMap().update(conn, r);
}

void removeJurisdiction(db::Connection& conn, const QString& code) {
    conn.exec(QStringLiteral("DELETE FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0"), {code});
}

// Removes the account with its rights; when there was an account, his store jurisdiction goes
// too. Nothing of it may come back when he is made an operator again with the initial password.
void removeAccount(db::Connection& conn, const QString& code) {
    // Whether the jurisdiction goes depends on an account row having been deleted; the rights are
    // deleted either way.
    const int accounts = conn.exec(QStringLiteral("DELETE FROM Z_sys_user WHERE UPPER(C_userid) = UPPER(?)"), {code});
    conn.exec(QStringLiteral("DELETE FROM UserPower WHERE UPPER(UserID) = UPPER(?)"), {code});
    if (accounts > 0)
        removeJurisdiction(conn, code);
}

void writeJurisdiction(db::Connection& conn, const QString& code, const QVector<int>& departIds) {
    removeJurisdiction(conn, code);
    // The old rows are deleted first, so an empty list leaves no jurisdiction. Duplicate ids are
    // written once, in order of first appearance: 3, 1, 3 writes 3 then 1.
    QSet<int> written;
    for (int id : departIds) {
        if (written.contains(id))
            continue;
        written.insert(id);
        conn.exec(QStringLiteral("INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"), {code, id});
    }
}

// Operator ids are matched without regard to letter case, as the login matches them.
bool writeAccount(db::Connection& conn, const StaffRecord& r, const QString& initialPassword) {
    if (r.isOperator()) {
        // An existing account only gets the name and C_deptid 1, and its password stays. True is
        // returned only when an account was inserted.
        const int updated = conn.exec(
            QStringLiteral("UPDATE Z_sys_user SET C_deptid = 1, C_username = ? WHERE UPPER(C_userid) = UPPER(?)"),
            {r.C_name, r.C_code});
        if (updated > 0)
            return false;
        conn.exec(QStringLiteral("INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES (?, ?, ?)"),
                  {r.C_code, r.C_name, core::server::hashPassword(initialPassword)});
        return true;
    }
    // A person who is no operator loses any account he had.
    removeAccount(conn, r.C_code);
    return false;
}

} // namespace

std::optional<StaffRecord> StaffData::load(db::Connection& conn, const QString& code) {
    // The code is trimmed here as it is on save, so a padded code still finds the row.
    return staffMap().load(conn, code.trimmed());
}

QVector<int> StaffData::loadJurisdiction(db::Connection& conn, const QString& code) {
    db::Query q(conn, QStringLiteral("SELECT DepartID FROM DataGuanxia WHERE Typeflag = 0 AND C_code = ? ORDER BY DepartID"));
    q.bind(code.trimmed()).exec();
    QVector<int> out;
    while (q.next())
        out << static_cast<int>(q.integer(0));
    return out;
}

bool StaffData::codeExists(db::Connection& conn, const QString& code) {
    // Letter case is ignored, so a new code that differs from a stored one only in case counts as
    // existing.
    return conn.scalar(QStringLiteral("SELECT C_code FROM DepartPeson WHERE UPPER(C_code) = UPPER(?) LIMIT 1"),
                       {code.trimmed()})
        .isValid();
}

bool StaffData::isAdminCode(const QString& code) {
    return code.trimmed().toUpper() == u"ADMIN";
}

StaffSaveResult StaffData::save(db::Connection& conn, const StaffRecord& record, bool isNew,
                                const QVector<int>& jurisdiction, const QString& initialPassword) {
    StaffRecord r = normalised(record);
    // This check runs before the transaction begins and on the normalised code, so " admin "
    // without the operator flag is refused as well.
    if (!r.isOperator() && isAdminCode(r.C_code))
        throw core::Refusal(QStringLiteral("ADMIN 是系统管理员，不能取消其系统操作员！"));
    StaffSaveResult result;
    db::Transaction tx(conn);
    if (isNew) {
        // A duplicate code is a result, not an error: the status is returned before anything is
        // inserted, and the transaction is not committed.
        if (codeExists(conn, r.C_code)) {
            result.status = StaffSaveResult::DuplicateCode;
            return result;
        }
        staffMap().insert(conn, r);
    } else {
        updateRecord(conn, r);
    }
    // The stores he may act in: the saving operator's own, or those the person holds already.
    if (const std::optional<int> outside = core::server::firstStoreNotGivable(
            conn, conn.login().operatorId, jurisdiction, isNew ? QVector<int>() : loadJurisdiction(conn, r.C_code)))
        throw core::Refusal(core::server::storeOutsideText(conn, QStringLiteral("门店权限"), *outside));
    writeJurisdiction(conn, r.C_code, jurisdiction);
    result.accountCreated = writeAccount(conn, r, initialPassword);
    // The version is read after every write of this save, so it reflects all of them.
    result.rowVersion = staffMap().storedVersion(conn, r);
    tx.commit();
    return result;
}

int StaffData::moveToDepartment(db::Connection& conn, const QStringList& codes, int departId) {
    // All or none: each code must still name a person.
    return db::updateEveryRow(conn, QStringLiteral("DepartPeson"), QStringLiteral("C_code"), QVariantList(codes.begin(), codes.end()),
                              QStringLiteral("DepartID = ?"), {departId});
}

QString StaffData::referenceOf(db::Connection& conn, const QString& code) {
    return core::RecordReferences::firstReference(conn, core::RecordKind::Staff, code.trimmed());
}

void StaffData::remove(db::Connection& conn, const QString& code) {
    // ADMIN is refused on its code alone, before any reference is looked up.
    if (isAdminCode(code))
        throw core::Refusal(QStringLiteral("ADMIN 是系统管理员，不能删除！"));
    db::Transaction tx(conn);
    const QString ref = referenceOf(conn, code);
    if (!ref.isEmpty())
        throw core::Refusal(QStringLiteral("该人员还有相关的") + ref + QStringLiteral("，不能删除！"));
    // removeAccount deletes the jurisdiction only when an account existed; the second call covers
    // a person who had none.
    removeAccount(conn, code);
    removeJurisdiction(conn, code);
    conn.exec(QStringLiteral("DELETE FROM DepartPeson WHERE C_code = ?"), {code});
    tx.commit();
}

} // namespace organisation
