#pragma once

#include "db/Money.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace organisation {

// The attributes the batch edit sets for the people of one department the staff list shows,
// one person at a time (the list's action hands over each person as shown). Each item is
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

    // Applies the chosen items to the person of staff code `code`, in one transaction (a
    // savepoint inside the caller's): all of them or, on an error, none.
    // An operator account created here gets the initial password as a hash; the account is
    // deleted unless it is ADMIN's, which always stays.
    // Returns the number of accounts created. Errors propagate as db::Error.
    int apply(db::Connection& conn, const QString& code, const QString& initialPassword) const;
};

} // namespace organisation
