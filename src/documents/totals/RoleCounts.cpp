#include "documents/totals/RoleCounts.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace documents::totals {

namespace {

const QStringList& roleKeys() {
    static const QStringList k{u"Person"_s, u"CarMonth"_s, u"Role"_s};
    return k;
}

// Whether the document `row` counts for the role's person: he and the date are there, the kind
// is the role's, and a second person is not the first one (whom the first slot counts already).
QString roleCounts(const StaffRole& r, const QString& row) {
    const QString person = QString::fromUtf16(r.person);
    QString condition = u"%1.%2 IS NOT NULL AND %1.%3 IS NOT NULL"_s.arg(row, person, QString::fromUtf16(r.date));
    if (r.kind.column)
        condition += u" AND %1.%2 %3 %4"_s.arg(row, QString::fromUtf16(r.kind.column), r.kind.equals ? u"="_s : u"<>"_s)
                         .arg(r.kind.value);
    if (r.firstPerson)
        condition += u" AND COALESCE(%1.%2, '') <> %1.%3"_s.arg(row, QString::fromUtf16(r.firstPerson), person);
    return condition;
}

// Each role the document `row` counts for as one SELECT of the person, month and role (`from`
// names the documents when `row` is their alias).
QString documentRoleSelects(const QString& row, const QString& from = {}) {
    QStringList selects;
    const std::vector<StaffRole>& roles = DocumentStaffRoles();
    for (size_t i = 0; i < roles.size(); ++i) {
        const StaffRole& r = roles[i];
        selects << u"SELECT %1.%2 AS Person, YearMonth(%1.%3) AS CarMonth, %4 AS Role%5 WHERE %6"_s
                       .arg(row, QString::fromUtf16(r.person), QString::fromUtf16(r.date))
                       .arg(i)
                       .arg(from, roleCounts(r, row));
    }
    return selects.join(u" UNION ALL "_s);
}

// What the trigger's row (NEW or OLD) adds: one document to each of its roles' counts, or with
// `sign` "-" takes it away.
QString roleTriggerRows(const QString& row, const QString& sign) {
    return u"SELECT s.Person, s.CarMonth, s.Role, %1 FROM (%2) s WHERE s.CarMonth IS NOT NULL"_s.arg(sign + u"1"_s,
                                                                                                  documentRoleSelects(row));
}

const db::KeptTotals& roleCountTotals() {
    static const db::KeptTotals kept = [] {
        // A role's person, the month of its date and the kind move the counts; a save that changes
        // none of them (a receipt, an amount, the time within the month) does not fire the triggers.
        QStringList moving;
        QStringList changes;
        const auto add = [&](const QString& column, const QString& change) {
            if (moving.contains(column))
                return;
            moving << column;
            changes << change;
        };
        for (const StaffRole& r : DocumentStaffRoles()) {
            const QString person = QString::fromUtf16(r.person);
            const QString date = QString::fromUtf16(r.date);
            add(person, u"%1."_s + person);
            add(date, u"YearMonth(%1."_s + date + u")"_s);
            if (r.kind.column)
                add(QString::fromUtf16(r.kind.column), u"%1."_s + QString::fromUtf16(r.kind.column));
        }
        return db::KeptTotals{u"CarRepInfo"_s,          u"CarRepInfoRoles"_s,        roleKeys(),
                              {u"Docs"_s},              &roleTriggerRows,                moving,
                              u"trg_CarRepInfo_Roles"_s, u"dorvane_document_roles"_s, changes};
    }();
    return kept;
}

} // namespace

const std::vector<StaffRole>& DocumentStaffRoles() {
    static const std::vector<StaffRole> roles{
        {u"ZDNumber", u"CarRepInfo", u"InputMan", u"CarDate"},
        {u"JSNumber", u"CarRepInfo", u"JSMan", u"CarDate"},
        {u"DJNumber", u"CarRepInfo", u"DaijiaMan", u"CarDate"},
        {u"DJNumber", u"CarRepInfo", u"DaijiaMan2", u"CarDate", {}, u"DaijiaMan"},
        {u"YWNumber", u"CarRepInfo", u"YewuMan", u"CarDate"},
        {u"YWNumber", u"CarRepInfo", u"YewuMan2", u"CarDate", {}, u"YewuMan"},
        {u"YCNumber", u"CarRepInfo", u"YancheMan", u"YancheDate"},
        {u"JYNumber", u"CarRepInfo", u"JiuyuanMan", u"JiuyuanDate"},
        {u"BTNumber", u"CarRepInfo", u"BaotingMan", u"BaotingDate", {u"FixType", 1, false}},
        {u"QXNumber", u"CarRepInfo", u"BaotingMan", u"BaotingDate", {u"FixType", 1, true}},
        {u"HCNumber", u"CarRepInfo", u"HuanCarMan", u"HuanCarDate"},
        {u"JSYNumber", u"CarRepInfo", u"JiesuanMan", u"JiesuanDate"},
        {u"TYNumber", u"CarRepInfo", u"TuiyaMan", u"TuiyaDate", {u"FixType", 3, false}},
        {u"ZZNumber", u"CarRepInfo", u"TuiyaMan", u"TuiyaDate", {u"FixType", 3, true}},
        {u"DYNumber", u"CarRepInfo", u"PrintMan", u"PrintDate"},
        {u"SHNumber", u"CarRepInfo", u"CheckMan", u"CheckDate"},
    };
    return roles;
}

void createRoleCounts(db::Connection& conn) {
    // Keyed by the person first: the statistics read each staff member's months of the period.
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoRoles (Person {text} NOT NULL, CarMonth INTEGER NOT NULL, "
        "Role INTEGER NOT NULL, Docs BIGINT NOT NULL DEFAULT 0, PRIMARY KEY (Person, CarMonth, Role))"_s,
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, roleCountTotals());
    db::fillKeptTotals(conn, roleCountTotals(),
                       u"SELECT Person, CarMonth, Role, COUNT(*) FROM (%1) u WHERE CarMonth IS NOT NULL "
                       "GROUP BY Person, CarMonth, Role"_s.arg(documentRoleSelects(u"d"_s, u" FROM CarRepInfo d"_s)));
}

void dropRoleCountTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, roleCountTotals());
}

} // namespace documents::totals
