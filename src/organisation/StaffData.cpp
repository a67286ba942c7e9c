#include "organisation/StaffData.h"

#include "core/server/PasswordHash.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "core/base/RecordReferences.h"
#include "core/base/Refusal.h"

#include <QSet>
#include <algorithm>
#include <variant>

namespace organisation {

namespace {

// The columns of DepartPeson the staff dialog reads and writes, declared once; the
// statements are generated from this list.
using Member = std::variant<QString StaffRecord::*, QDate StaffRecord::*, std::optional<int> StaffRecord::*,
                            std::optional<Money> StaffRecord::*, int StaffRecord::*>;
struct Column {
    const char* name;
    Member member;
};

const Column kColumns[] = {
    {"C_code", &StaffRecord::C_code},
    {"DepartID", &StaffRecord::DepartID},
    {"C_name", &StaffRecord::C_name},
    {"C_sex", &StaffRecord::C_sex},
    {"jiguan", &StaffRecord::jiguan},
    {"DT_birthday", &StaffRecord::DT_birthday},
    {"nl", &StaffRecord::nl},
    {"C_sfnumber", &StaffRecord::C_sfnumber},
    {"C_addtel", &StaffRecord::C_addtel},
    {"qtdianhua", &StaffRecord::qtdianhua},
    {"C_commail", &StaffRecord::C_commail},
    {"C_comyb", &StaffRecord::C_comyb},
    {"QQ", &StaffRecord::QQ},
    {"weixin", &StaffRecord::weixin},
    {"Xueli", &StaffRecord::Xueli},
    {"beyexuexiao", &StaffRecord::beyexuexiao},
    {"C_adder", &StaffRecord::C_adder},
    {"C_duty", &StaffRecord::C_duty},
    {"C_dutyS", &StaffRecord::C_dutyS},
    {"OnWorkDate", &StaffRecord::OnWorkDate},
    {"OffWorkDate", &StaffRecord::OffWorkDate},
    {"BasicSalary", &StaffRecord::BasicSalary},
    {"OntherM", &StaffRecord::OntherM},
    {"ywtc", &StaffRecord::ywtc},
    {"C_sremark", &StaffRecord::C_sremark},
    {"I_signed", &StaffRecord::I_signed},
    {"UserClass", &StaffRecord::UserClass},
    {"TichengFlag", &StaffRecord::TichengFlag},
    {"FlagInt", &StaffRecord::FlagInt},
    {"JszCode", &StaffRecord::JszCode},
    {"linzhengrq", &StaffRecord::linzhengrq},
    {"daoqirq", &StaffRecord::daoqirq},
    {"ShijiJialin", &StaffRecord::ShijiJialin},
    {"zhunjiachexing", &StaffRecord::zhunjiachexing},
    {"fazhengjiguan", &StaffRecord::fazhengjiguan},
    {"jianshiqingk", &StaffRecord::jianshiqingk},
    {"Jiashiticheng", &StaffRecord::Jiashiticheng},
    {"DayMoney", &StaffRecord::DayMoney},
};

QString name(const Column& c) {
    return QString::fromLatin1(c.name);
}

QVariant toDb(const StaffRecord& r, const Column& c) {
    return std::visit(
        [&r](auto member) -> QVariant {
            const auto& v = r.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return v.trimmed();
            else if constexpr (std::is_same_v<T, QDate>)
                return db::dateToDb(v);
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
            else if constexpr (std::is_same_v<T, std::optional<Money>>)
                return moneyToDb(v);
            else
                return QVariant(v);
        },
        c.member);
}

void fromDb(StaffRecord& r, const Column& c, const QVariant& value) {
    std::visit(
        [&r, &value](auto member) {
            auto& v = r.*member;
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                v = value.toString().trimmed();
            else if constexpr (std::is_same_v<T, QDate>)
                v = db::dateFromDb(value);
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                v = value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
            else if constexpr (std::is_same_v<T, std::optional<Money>>)
                v = Money::fromDb(value);
            else
                v = value.toInt();
        },
        c.member);
}

bool isWritten(const Column& c) {
    // The key and the department are set on insert only; FlagInt changes only in bit 1.
    const QString n = name(c);
    return n != u"C_code" && n != u"DepartID" && n != u"FlagInt";
}

// What is stored: a person who is no driver keeps no driver data and no commission mode.
StaffRecord normalised(const StaffRecord& in) {
    StaffRecord r = in;
    r.C_code = r.C_code.trimmed();
    r.C_name = r.C_name.trimmed();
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

void insertRecord(db::Connection& conn, const StaffRecord& r) {
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const Column& c : kColumns) {
        names << name(c);
        marks << QStringLiteral("?");
        if (name(c) == u"FlagInt")
            values << (r.isOperator() ? 1 : 0);
        else if (name(c) == u"DepartID" && r.DepartID < 0)
            values << QVariant(QMetaType(QMetaType::Int));
        else
            values << toDb(r, c);
    }
    conn.exec(QStringLiteral("INSERT INTO DepartPeson (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                  + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
              values);
}

void updateRecord(db::Connection& conn, const StaffRecord& r) {
    QStringList sets;
    QVariantList values;
    for (const Column& c : kColumns) {
        if (!isWritten(c))
            continue;
        sets << name(c) + QStringLiteral(" = ?");
        values << toDb(r, c);
    }
    // Only bit 1 of FlagInt belongs to this dialog; the other bits stay as they are.
    sets << (r.isOperator() ? QStringLiteral("FlagInt = FlagInt | 1") : QStringLiteral("FlagInt = FlagInt - (FlagInt & 1)"));
    values << r.C_code;
    const int changed = conn.exec(
        QStringLiteral("UPDATE DepartPeson SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE C_code = ?"),
        values);
    if (changed != 1)
        throw db::Error(QStringLiteral("StaffData::save"), QStringLiteral("no staff record %1").arg(r.C_code));
}

void writeJurisdiction(db::Connection& conn, const QString& code, const QVector<int>& departIds) {
    conn.exec(QStringLiteral("DELETE FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0"), {code});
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
        const int updated = conn.exec(
            QStringLiteral("UPDATE Z_sys_user SET C_deptid = 1, C_username = ? WHERE UPPER(C_userid) = UPPER(?)"),
            {r.C_name, r.C_code});
        if (updated > 0)
            return false;
        conn.exec(QStringLiteral("INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES (?, ?, ?)"),
                  {r.C_code, r.C_name, core::server::hashPassword(initialPassword)});
        return true;
    }
    conn.exec(QStringLiteral("DELETE FROM Z_sys_user WHERE UPPER(C_userid) = UPPER(?)"), {r.C_code});
    return false;
}

} // namespace

std::optional<StaffRecord> StaffData::load(db::Connection& conn, const QString& code) {
    QStringList names;
    for (const Column& c : kColumns)
        names << name(c);
    db::Query q(conn, QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                          + QStringLiteral(" FROM DepartPeson WHERE C_code = ?"));
    q.bind(code.trimmed()).exec();
    if (!q.next())
        return std::nullopt;
    StaffRecord r;
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        fromDb(r, kColumns[i], q.value(i));
    if (q.isNull(1))
        r.DepartID = -1;
    return r;
}

QVector<int> StaffData::loadJurisdiction(db::Connection& conn, const QString& code) {
    db::Query q(conn, QStringLiteral("SELECT DepartID FROM DataGuanxia WHERE Typeflag = 0 AND C_code = ? ORDER BY DepartID"));
    q.bind(code.trimmed()).exec();
    QVector<int> out;
    while (q.next())
        out << static_cast<int>(q.integer(0));
    return out;
}

QVector<QPair<QString, int>> StaffData::jurisdictionChoices(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT DepartName, DepartID FROM Department ORDER BY DepartID"));
    q.exec();
    QVector<QPair<QString, int>> out;
    while (q.next())
        out.append({q.text(0).trimmed(), static_cast<int>(q.integer(1))});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    return out;
}

bool StaffData::codeExists(db::Connection& conn, const QString& code) {
    return conn.scalar(QStringLiteral("SELECT C_code FROM DepartPeson WHERE UPPER(C_code) = UPPER(?) LIMIT 1"),
                       {code.trimmed()})
        .isValid();
}

bool StaffData::isAdminCode(const QString& code) {
    return code.trimmed().toUpper() == u"ADMIN";
}

StaffSaveResult StaffData::save(db::Connection& conn, const StaffRecord& record, bool isNew,
                                const QVector<int>& jurisdiction, const QString& initialPassword) {
    const StaffRecord r = normalised(record);
    if (!r.isOperator() && isAdminCode(r.C_code))
        throw core::Refusal(QStringLiteral("ADMIN 是系统管理员，不能取消其系统操作员！"));
    StaffSaveResult result;
    db::Transaction tx(conn);
    if (isNew) {
        if (codeExists(conn, r.C_code)) {
            result.status = StaffSaveResult::DuplicateCode;
            return result;
        }
        insertRecord(conn, r);
    } else {
        updateRecord(conn, r);
    }
    writeJurisdiction(conn, r.C_code, jurisdiction);
    result.accountCreated = writeAccount(conn, r, initialPassword);
    tx.commit();
    return result;
}

void StaffData::moveToDepartment(db::Connection& conn, const QStringList& codes, int departId) {
    if (codes.isEmpty())
        return;
    QVariantList params{departId};
    for (const QString& code : codes)
        params << code;
    conn.exec(QStringLiteral("UPDATE DepartPeson SET DepartID = ? WHERE C_code IN (")
                  + QStringList(codes.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
              params);
}

QString StaffData::referenceOf(db::Connection& conn, const QString& code) {
    return core::RecordReferences::firstReference(conn, core::RecordReferences::staff(), code.trimmed());
}

void StaffData::remove(db::Connection& conn, const QString& code) {
    if (isAdminCode(code))
        throw core::Refusal(QStringLiteral("ADMIN 是系统管理员，不能删除！"));
    db::Transaction tx(conn);
    const QString ref = referenceOf(conn, code);
    if (!ref.isEmpty())
        throw core::Refusal(QStringLiteral("该人员还有相关的") + ref + QStringLiteral("，不能删除！"));
    conn.exec(QStringLiteral("DELETE FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0"), {code});
    conn.exec(QStringLiteral("DELETE FROM Z_sys_user WHERE UPPER(C_userid) = UPPER(?)"), {code});
    conn.exec(QStringLiteral("DELETE FROM UserPower WHERE UPPER(UserID) = UPPER(?)"), {code});
    conn.exec(QStringLiteral("DELETE FROM DepartPeson WHERE C_code = ?"), {code});
    tx.commit();
}

} // namespace organisation
