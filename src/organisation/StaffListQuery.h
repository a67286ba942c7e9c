#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace organisation {

// A statement and the values of its placeholders, in order.
struct BoundSql {
    QString sql;
    QVariantList params;
};

// The panel of the staff list's search.
struct StaffSearch {
    QString code;
    QString name;
    int classBits = 0;       // UserClass bits that must all be set
    int birthdayDays = -1;   // birthday from today to today + n days, across the year's end; -1 none
};

// The address book's filters.
struct AddressBookFilter {
    QString code;
    QString name;
    int jobPost = -1;        // ValueOrder of dictionary list 2, -1 any
    int onDuty = 0;          // 0 all, 1 on duty, 2 stopped
};

// The staff list and the address book: their statements with bound conditions. The staff
// list shows every DepartPeson column, the dictionary texts of title and job post in place of
// their numbers, the class names, the duty and commission texts, the department's name and
// the days until this year's birthday (none once it has passed).
class StaffListQuery {
public:
    // The staff list with no condition yet; `today` dates the birthday column.
    explicit StaffListQuery(const QDate& today);

    // Staff of exactly one department.
    StaffListQuery& department(int departId);
    // Staff of a department and every department below it.
    StaffListQuery& branch(int departId);
    StaffListQuery& search(const StaffSearch& s);
    StaffListQuery& onDutyOnly();

    // The statement (without ORDER BY; the list orders by C_code).
    BoundSql statement() const;
    const QString& conditions() const { return conditions_; }

    static BoundSql addressBook(const AddressBookFilter& f);

    // Day of this year's birthday minus today's day of the year, for a date column; NULL for
    // a NULL date. A birthday on 29 February counts as 28 February in other years.
    static BoundSql birthdayOffset(const QString& dateColumn, const QDate& today);

private:
    QDate today_;
    QString conditions_;
    QVariantList params_;
};

} // namespace organisation
