/*
 * Builds the SQL text and its ordered placeholder values for the staff list and the address book.
 * StaffListQuery collects conditions and their values in the order the builder methods are called.
 * statement() puts these conditions after a derived table that adds each person's birthday offset.
 * The offset's values are bound first because its SQL comes earlier in the text. The address book
 * is built in one static call from its filter.
 */
#include "organisation/StaffListQuery.h"

#include "core/base/BirthdayWindow.h"
#include "core/base/DepartmentData.h"
#include "core/lists/ListQuery.h"

namespace organisation {

// Month and day are read from the date's text form at positions 6 and 9, so the column must cast
// to YYYY-MM-DD. The first CASE gives, for each month, the day of the year before that month's
// first day minus today's, and the day of the month is then added. Example, today 10 March 2023
// (day 69) and a birthday on 15 March: 60 − 1 − 69 + 15 = 5.
BoundSql StaffListQuery::birthdayOffset(const QString& dateColumn, const QDate& today) {
    const QString text = QStringLiteral("CAST(") + dateColumn + QStringLiteral(" AS VARCHAR(10))");
    const QString month = QStringLiteral("CAST(SUBSTR(") + text + QStringLiteral(", 6, 2) AS INTEGER)");
    const QString day = QStringLiteral("CAST(SUBSTR(") + text + QStringLiteral(", 9, 2) AS INTEGER)");
    BoundSql out;
    // The first day of each month of this year, counted from today.
    QString sql = QStringLiteral("(CASE ") + month;
    const int todayOfYear = today.dayOfYear();
    for (int m = 1; m <= 12; ++m) {
        sql += QStringLiteral(" WHEN ") + QString::number(m) + QStringLiteral(" THEN CAST(? AS INTEGER)");
        out.params << QDate(today.year(), m, 1).dayOfYear() - 1 - todayOfYear;
    }
    // When February has 28 days, the second CASE turns day 29 into 28; in a leap year nothing
    // changes. Its two placeholders are the comparison bound and the replacement, in that order.
    const int febDays = QDate(today.year(), 2, 1).daysInMonth();
    sql += QStringLiteral(" END + CASE WHEN ") + month + QStringLiteral(" = 2 AND ") + day
         + QStringLiteral(" > CAST(? AS INTEGER) THEN CAST(? AS INTEGER) ELSE ") + day + QStringLiteral(" END)");
    out.params << febDays << febDays;
    out.sql = sql;
    return out;
}

StaffListQuery::StaffListQuery(const QDate& today) : today_(today) {}

StaffListQuery& StaffListQuery::department(int departId) {
    conditions_ += QStringLiteral(" and a.DepartID = ?");
    params_ << departId;
    return *this;
}

StaffListQuery& StaffListQuery::branch(int departId) {
    conditions_ += QStringLiteral(" and a.DepartID IN (SELECT DepartID FROM Department WHERE Paths LIKE ?)");
    params_ << DepartmentData::branchPattern(departId);
    return *this;
}

StaffListQuery& StaffListQuery::search(const StaffSearch& s) {
    if (!s.code.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("a.C_code")}, s.code.trimmed(), conditions_, params_);
    if (!s.name.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("a.C_name")}, s.name.trimmed(), conditions_, params_);
    // Each requested bit adds its own condition, so a person must carry every chosen class, not
    // just one of them. Bits above 16 are ignored.
    for (int bit : {1, 2, 4, 8, 16}) {
        if (s.classBits & bit) {
            conditions_ += QStringLiteral(" and (a.UserClass & ?) = ?");
            params_ << bit << bit;
        }
    }
    // The window condition appends its own values to params_, so its place among the conditions
    // keeps the placeholders in order.
    if (s.birthdayDays >= 0)
        conditions_ += QStringLiteral(" and ")
                     + core::BirthdayWindowCondition(QStringLiteral("a.DT_birthday"), today_, s.birthdayDays, params_);
    return *this;
}

StaffListQuery& StaffListQuery::onDutyOnly() {
    conditions_ += QStringLiteral(" and a.I_signed = 1");
    return *this;
}

BoundSql StaffListQuery::statement() const {
    // The offset is computed on the inner row p and exposed as a.BirthdayOffset. BirthDay shows it
    // only when the birthday is today or later this year, so a negative offset gives NULL.
    const BoundSql offset = birthdayOffset(QStringLiteral("p.DT_birthday"), today_);
    BoundSql out;
    out.sql = QStringLiteral(
        "SELECT a.C_code, a.DepartID, a.C_name, a.C_sex, a.jiguan, a.DT_birthday, a.nl, a.C_sfnumber, a.C_addtel, "
        "a.qtdianhua, a.C_commail, a.C_comyb, a.QQ, a.weixin, a.Xueli, a.beyexuexiao, a.C_adder, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 3 AND x.ValueOrder = a.C_duty) AS C_duty, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 2 AND x.ValueOrder = a.C_dutyS) AS C_dutyS, "
        "a.OnWorkDate, a.OffWorkDate, a.BasicSalary, a.OntherM, a.ywtc, a.C_sremark, a.I_signed, a.UserClass, "
        "a.TichengFlag, a.FlagInt, a.JszCode, a.linzhengrq, a.daoqirq, a.ShijiJialin, a.zhunjiachexing, "
        "a.fazhengjiguan, a.jianshiqingk, a.Jiashiticheng, a.DayMoney, a.msgflag, a.RowVersion, "
        "LTRIM(CASE WHEN (a.UserClass & 1) = 1 THEN '驾驶员' ELSE '' END"
        " || CASE WHEN (a.UserClass & 2) = 2 THEN ' 业务员' ELSE '' END"
        " || CASE WHEN (a.UserClass & 4) = 4 THEN ' 财务人员' ELSE '' END"
        " || CASE WHEN (a.UserClass & 8) = 8 THEN ' 信息人员' ELSE '' END"
        " || CASE WHEN (a.UserClass & 16) = 16 THEN ' 其他人员' ELSE '' END) AS PensonSx, "
        "CASE WHEN a.I_signed = 1 THEN '在岗' ELSE '离岗' END AS I_signedName, "
        "CASE a.TichengFlag WHEN 0 THEN '按租赁费提成' WHEN 1 THEN '按代驾费提成' WHEN 2 THEN '按每日补贴' "
        "WHEN 3 THEN '按补贴和租赁费提成' WHEN 4 THEN '按补贴和代驾费提成' ELSE '' END AS TichengFlagName, "
        "(SELECT d.DepartName FROM Department d WHERE d.DepartID = a.DepartID) AS DepartName, "
        "CASE WHEN a.BirthdayOffset >= 0 THEN a.BirthdayOffset END AS BirthDay "
        "FROM (SELECT p.*, ")
        + offset.sql + QStringLiteral(" AS BirthdayOffset FROM DepartPeson p) a WHERE 1 = 1") + conditions_;
    // Offset values come first because their placeholders sit in the FROM subquery, before every
    // condition in the WHERE clause.
    out.params = offset.params + params_;
    return out;
}

// This uses no StaffListQuery state; each condition and its values are appended straight to the
// result, so the order of the checks is the order of the placeholders. An onDuty other than 1 or 2
// leaves duty unfiltered.
BoundSql StaffListQuery::addressBook(const AddressBookFilter& f) {
    BoundSql out;
    out.sql = QStringLiteral(
        "SELECT C_code, C_name, C_sex, C_sfnumber, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 2 AND x.ValueOrder = DepartPeson.C_dutyS) AS C_dutyS, "
        "OnWorkDate, OffWorkDate, C_adder, C_addtel, "
        "CASE I_signed WHEN 1 THEN '在岗' ELSE '离岗' END AS I_signed FROM DepartPeson WHERE 1 = 1");
    if (!f.code.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("C_code")}, f.code.trimmed(), out.sql, out.params);
    if (!f.name.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("C_name")}, f.name.trimmed(), out.sql, out.params);
    if (f.jobPost >= 0) {
        out.sql += QStringLiteral(" and DepartPeson.C_dutyS = ?");
        out.params << f.jobPost;
    }
    if (f.onDuty == 1)
        out.sql += QStringLiteral(" and DepartPeson.I_signed = 1");
    else if (f.onDuty == 2)
        out.sql += QStringLiteral(" and DepartPeson.I_signed = 0");
    return out;
}

} // namespace organisation
