#pragma once

#include <QString>

namespace core {
class ListModel;
}

namespace customers {

// Message kinds: the dxlx column of the SMS queue and the kind argument of ShowPlmsg.
enum SmsKind : int {
    SmsReservation = 1,
    SmsReservationCancel = 2,
    SmsRentalCustomer = 3,
    SmsRentalDrivers = 4,
    SmsRentalSettlement = 5,
    SmsCustomers = 6,
    SmsPointsExchange = 7,
    SmsRecharge = 8,
    SmsStaff = 9,
    SmsPromotion = 10,
    SmsAffiliationBusiness = 11,
    SmsAffiliationSettlement = 12,
};

// The sending dialog "短信发送" over the caller's rows: ticks are the rows' selection marks,
// shared with the caller's list and never written to the database; 提交 queues one message per
// ticked row with a phone number, placeholders filled from that row, and the document number
// (may be empty) in YewuCode.
void ShowPlmsg(core::ListModel& recipients, int kind, const QString& documentNumber);

} // namespace customers
