/*
 * Sends the SMS of a rental order to one group of recipients. After the document gate with
 * QxZulinMsg, the message item picks a query and a message kind. The query reads the names,
 * mobiles and msgflag of that group for the order's FixNum, and the rows are handed with the kind
 * to customers::ShowPlmsg. A failed query is logged and ends the call without a message box.
 */
#include "rental/OrderMessages.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "customers/UntPlmsg.h"
#include "db/Error.h"
#include "rental/DocumentGate.h"

namespace rental {

namespace {

struct Recipients {
    QString sql;
    int kind;
};

// Every query yields the same three columns (name, mobile, msgflag) and takes the FixNum as its
// one parameter. Customer and Settlement run the same query and differ only in the message kind.
// Drivers gives one row for each staff record whose code matches DaijiaMan or DaijiaMan2.
Recipients recipientsOf(OrderSms item) {
    switch (item) {
    case OrderSms::Customer:
        return {QStringLiteral("SELECT UserName, MobilePhone, msgflag FROM CarRepInfo WHERE FixNum = ?"),
                customers::SmsRentalCustomer};
    case OrderSms::Drivers:
        return {QStringLiteral("SELECT b.C_name, b.C_addtel, b.msgflag FROM CarRepInfo a, DepartPeson b "
                               "WHERE a.FixNum = ? AND (a.DaijiaMan = b.C_code OR a.DaijiaMan2 = b.C_code)"),
                customers::SmsRentalDrivers};
    case OrderSms::Settlement:
        return {QStringLiteral("SELECT UserName, MobilePhone, msgflag FROM CarRepInfo WHERE FixNum = ?"),
                customers::SmsRentalSettlement};
    case OrderSms::Affiliation:
        // Breaking out lets the return below the switch serve Affiliation. A value the switch does
        // not list also ends up there.
        break;
    }
    // The owner is the customer of the affiliation contract the order's car runs under.
    return {QStringLiteral("SELECT (SELECT x.UserName FROM CarRepInfo x WHERE x.CarCode = a.GuakaoCode "
                           "ORDER BY x.FixNum LIMIT 1) AS UserName, "
                           "(SELECT x.MobilePhone FROM CarRepInfo x WHERE x.CarCode = a.GuakaoCode "
                           "ORDER BY x.FixNum LIMIT 1) AS MobilePhone, a.msgflag "
                           "FROM CarRepInfo a WHERE a.FixNum = ? AND a.GuakaoFlag & 1 = 1"),
            customers::SmsAffiliationBusiness};
}

// Always returns false, so a caller can tell the operator and refuse in one statement.
bool tell(const QString& text) {
    core::ShowBox(QStringLiteral("系统提示"), text, ui::Icon::Information);
    return false;
}

} // namespace

bool SendOrderSms(qint64 fixNum, const QString& number, OrderSms item) {
    if (!CheckDocumentAction(fixNum, core::QxZulinMsg, GateNeed::AnyState))
        return false;
    const Recipients r = recipientsOf(item);
    core::ListModel rows;
    rows.setStatement(r.sql, {fixNum});
    try {
        rows.open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("OrderMessages"), QStringLiteral("SendOrderSms"), number);
        return false;
    }
    // The affiliation query's WHERE clause can leave no row at all. Its subselects give NULL when
    // no contract row matches the GuakaoCode; NULL reads as an empty text, so the second check
    // also catches a missing contract.
    if (item == OrderSms::Affiliation) {
        if (rows.totalRows() == 0)
            return tell(QStringLiteral("本单不是挂靠车辆单，不能发送短信！"));
        if (rows.value(0, QStringLiteral("MobilePhone")).toString().trimmed().isEmpty())
            return tell(QStringLiteral("挂靠合同中未设置手机号，不能发送短信！"));
    }
    // True means the recipients were handed on, not that a message was sent.
    customers::ShowPlmsg(rows, r.kind, number.trimmed());
    return true;
}

} // namespace rental
