/*
 * Applies a batch of chosen staff attributes to one person in a single transaction. The amounts
 * and the commission flag go into one UPDATE. The operator flag is set or cleared together with
 * creating or deleting the login account and its rights. The UserClass role bits are changed one
 * by one, and the stopped state is set last.
 */
#include "organisation/StaffBatchEdit.h"

#include "core/server/PasswordHash.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace organisation {

bool StaffBatchEdit::anyChosen() const {
    // TichengFlag has no chosen flag of its own: holding a value counts as chosen.
    return BasicSalary.chosen || OntherM.chosen || ywtc.chosen || Jiashiticheng.chosen || DayMoney.chosen
        || TichengFlag.has_value() || driver.chosen || systemOperator.chosen || salesman.chosen || finance.chosen
        || information.chosen || other.chosen || stopped.chosen;
}

int StaffBatchEdit::apply(db::Connection& conn, const QString& code, const QString& initialPassword) const {
    db::Transaction tx(conn);

    QStringList sets;
    QVariantList values;
    const auto amount = [&](const char* column, const Amount& a) {
        if (!a.chosen)
            return;
        // Columns and values are collected in step so placeholders and values line up, and the
        // staff code is appended last for the WHERE placeholder. For example, BasicSalary and
        // TichengFlag give "SET BasicSalary = ?, TichengFlag = ? WHERE C_code = ?" with the values
        // salary, flag, code.
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        values << moneyToDb(a.value);
    };
    amount("BasicSalary", BasicSalary);
    amount("OntherM", OntherM);
    amount("ywtc", ywtc);
    amount("Jiashiticheng", Jiashiticheng);
    amount("DayMoney", DayMoney);
    if (TichengFlag) {
        sets << QStringLiteral("TichengFlag = ?");
        values << *TichengFlag;
    }
    // When none of these is chosen the statement is skipped, rather than run with an empty SET.
    if (!sets.isEmpty()) {
        values << code;
        conn.exec(QStringLiteral("UPDATE DepartPeson SET ") + sets.join(QStringLiteral(", "))
                      + QStringLiteral(" WHERE C_code = ?"),
                  values);
    }

    int created = 0;
    if (systemOperator.chosen && systemOperator.set) {
        conn.exec(QStringLiteral("UPDATE DepartPeson SET FlagInt = FlagInt | 1 WHERE C_code = ?"), {code});
        std::vector<std::pair<QString, QString>> missing;
        {
            // Only a person without an account, compared without letter case, is collected, so an
            // existing account keeps its password and rights.
            db::Query q(conn, QStringLiteral(
                "SELECT p.C_code, p.C_name FROM DepartPeson p WHERE p.C_code = ? AND NOT EXISTS "
                "(SELECT 1 FROM Z_sys_user u WHERE UPPER(u.C_userid) = UPPER(p.C_code)) ORDER BY p.C_code"));
            q.bind(code).exec();
            while (q.next())
                missing.emplace_back(q.text(0).trimmed(), q.text(1).trimmed());
        }
        if (!missing.empty()) {
            // A new account starts with the known initial password, stored as its hash.
            const QString hash = core::server::hashPassword(initialPassword);
            for (const auto& [userId, name] : missing) {
                // A new account starts with no rights, whatever an older account of the same
                // code left behind.
                conn.exec(QStringLiteral("DELETE FROM UserPower WHERE UPPER(UserID) = UPPER(?)"), {userId});
                conn.exec(QStringLiteral("INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES (?, ?, ?)"),
                          {userId, name, hash});
            }
            created = static_cast<int>(missing.size());
        }
    } else if (systemOperator.chosen) {
        // FlagInt - (FlagInt & 1) clears bit 1 whether or not it was set. ADMIN's row, rights and
        // account are excluded by each of the three statements.
        conn.exec(QStringLiteral("UPDATE DepartPeson SET FlagInt = FlagInt - (FlagInt & 1) "
                                 "WHERE C_code = ? AND UPPER(C_code) <> 'ADMIN'"),
                  {code});
        // The account goes with its rights: none of them comes back when the person is made an
        // operator again.
        conn.exec(QStringLiteral("DELETE FROM UserPower WHERE UPPER(UserID) <> 'ADMIN' AND UPPER(UserID) IN "
                                 "(SELECT UPPER(u.C_userid) FROM Z_sys_user u WHERE UPPER(u.C_userid) = UPPER(?))"),
                  {code});
        // The account is deleted only when the code belongs to a person in DepartPeson.
        conn.exec(QStringLiteral("DELETE FROM Z_sys_user WHERE UPPER(C_userid) <> 'ADMIN' AND UPPER(C_userid) IN "
                                 "(SELECT UPPER(C_code) FROM DepartPeson WHERE C_code = ?)"),
                  {code});
    }

    const auto classBit = [&](const Flag& f, int bit) {
        if (!f.chosen)
            return;
        // Clearing subtracts only the bit that is present: UserClass 5 cleared of 4 gives 1, and
        // cleared of 2 it stays 5.
        conn.exec(f.set ? QStringLiteral("UPDATE DepartPeson SET UserClass = UserClass | ? WHERE C_code = ?")
                        : QStringLiteral("UPDATE DepartPeson SET UserClass = UserClass - (UserClass & ?) WHERE C_code = ?"),
                  {bit, code});
    };
    classBit(driver, 1);
    classBit(salesman, 2);
    classBit(finance, 4);
    classBit(information, 8);
    classBit(other, 16);

    if (stopped.chosen)
        conn.exec(QStringLiteral("UPDATE DepartPeson SET I_signed = ? WHERE C_code = ?"), {stopped.set ? 0 : 1, code});

    tx.commit();
    return created;
}

} // namespace organisation
