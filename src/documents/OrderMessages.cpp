/*
 * Sends the rental order's SMS items. Each item maps to a message kind, the kind selects the SQL
 * that reads its recipients, and customers::ShowPlmsg opens the sending dialog over those rows.
 * SendOrderSms passes the document gate, points a ListModel at its rows through
 * SetDocumentSmsRows, opens it, and checks the affiliation case before showing the dialog. A
 * database error is logged and ends the call with no dialog.
 */
#include "documents/OrderMessages.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "customers/UntPlmsg.h"
#include "db/Error.h"
#include "documents/DocumentGate.h"

namespace documents {

namespace {

int kindOf(OrderSms item) {
    switch (item) {
    case OrderSms::Customer:
        return customers::SmsRentalCustomer;
    case OrderSms::Drivers:
        return customers::SmsRentalDrivers;
    case OrderSms::Settlement:
        return customers::SmsRentalSettlement;
    // Affiliation breaks out to share the fallback return, so any value outside the first three
    // also gets the affiliation kind.
    case OrderSms::Affiliation:
        break;
    }
    return customers::SmsAffiliationBusiness;
}

bool tell(const QString& text) {
    core::ShowBox(QStringLiteral("系统提示"), text, ui::Icon::Information);
    // Always false, so a refusal can be returned in one statement.
    return false;
}

} // namespace

bool SendOrderSms(qint64 fixNum, const QString& number, OrderSms item) {
    if (!CheckDocumentAction(fixNum, core::QxZulinMsg, GateNeed::AnyState))
        return false;
    const int kind = kindOf(item);
    core::ListModel rows;
    // This only sets the statement; open below runs it and may throw db::Error.
    SetDocumentSmsRows(rows, fixNum, kind);
    try {
        rows.open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("OrderMessages"), QStringLiteral("SendOrderSms"), number);
        return false;
    }
    // Only the affiliation item checks its rows; the other items open the dialog even over an
    // empty set.
    if (item == OrderSms::Affiliation) {
        if (rows.totalRows() == 0)
            return tell(QStringLiteral("本单不是挂靠车辆单，不能发送短信！"));
        if (rows.value(0, QStringLiteral("MobilePhone")).toString().trimmed().isEmpty())
            return tell(QStringLiteral("挂靠合同中未设置手机号，不能发送短信！"));
    }
    customers::ShowPlmsg(rows, kind, number.trimmed());
    return true;
}

void SetDocumentSmsRows(core::ListModel& rows, qint64 fixNum, int kind) {
    switch (kind) {
    case customers::SmsRentalDrivers:
        // The join gives one row per staff member matching either driver column, each carrying the
        // order's columns.
        rows.setStatement(QStringLiteral("SELECT a.*, b.C_name, b.C_addtel FROM CarRepInfo a, DepartPeson b "
                                         "WHERE a.FixNum = ? AND (a.DaijiaMan = b.C_code OR a.DaijiaMan2 = b.C_code)"),
                          {fixNum});
        return;
    case customers::SmsAffiliationBusiness:
        // The owner is the customer of the affiliation contract the order's car runs under
        // (document numbers are unique, so at most one contract joins).
        rows.setStatement(
            QStringLiteral("SELECT g.UserName, g.MobilePhone, a.UserName AS RenterName, a.CarCode, a.CarDate, "
                           "a.GuakaoCode, a.CarCPH, a.CarName, a.CarBeginDate, "
                           "COALESCE(a.XuzuEndDate, a.CarEndDate) AS CarEndDate, a.CarDayPrice "
                           "FROM CarRepInfo a LEFT JOIN CarRepInfo g ON g.CarCode = a.GuakaoCode AND g.FixType = 3 "
                           "WHERE a.FixNum = ? AND (a.GuakaoFlag & 1) = 1"),
            {fixNum});
        return;
    default:
        rows.setStatement(QStringLiteral("SELECT a.* FROM CarRepInfo a WHERE a.FixNum = ?"), {fixNum});
        return;
    }
}

} // namespace documents
