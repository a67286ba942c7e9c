#pragma once

#include "db/Money.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace organisation {

// The attributes the batch edit sets for every person of one department (only the people
// whose DepartID is that department, not those of departments below it). Each item is
// applied only when chosen.
struct StaffBatchEdit {
    struct Amount {
        bool chosen = false;
        std::optional<Money> value; // none stores NULL
    };
    struct Flag {
        bool chosen = false;
        bool set = false;
    };

    int departId = -1;
    Amount BasicSalary;
    Amount OntherM;
    Amount ywtc;
    Amount Jiashiticheng;
    Amount DayMoney;
    std::optional<int> TichengFlag;
    Flag driver;
    Flag systemOperator;
    Flag salesman;
    Flag finance;
    Flag information;
    Flag other;
    Flag stopped; // 人员停用: set stops the staff, clear puts them on duty

    bool anyChosen() const;

    // Applies the chosen items in one transaction: all of them or, on an error, none.
    // Operator accounts created here get the initial password as a hash; accounts are deleted
    // for everyone of the department except ADMIN, whose account always stays.
    // Returns the number of accounts created. Errors propagate as db::Error.
    int apply(db::Connection& conn, const QString& initialPassword) const;
};

} // namespace organisation
