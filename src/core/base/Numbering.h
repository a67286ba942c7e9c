#pragma once

#include <QString>

namespace core {

// Numbering series (XuhaoKind) of the documents the client numbers itself.
enum XuhaoKind {
    XuhaoRental = 1, XuhaoReservation = 2,
    XuhaoCarSelfUse = 3, XuhaoYearCheck = 4, XuhaoInsurance = 5, XuhaoMaintenance = 6, XuhaoRefuel = 7,
    XuhaoViolation = 8, XuhaoAccident = 9, XuhaoOtherIncome = 10, XuhaoOtherExpense = 11, XuhaoReceipt = 12,
    XuhaoPayment = 13, XuhaoComplaint = 14, XuhaoRecharge = 15, XuhaoPointsExchange = 16,
    XuhaoExpenseApplication = 17, XuhaoReimbursement = 18, XuhaoWorkPlan = 19, XuhaoOvertimeLeave = 20,
    XuhaoLongTerm = 21, XuhaoAffiliation = 22, XuhaoTransfer = 23,
};

// Asks the server for the next document number of the series and leaves it in `code`.
// When the server returns none, `code` keeps what the caller put there (the record's id).
// Database errors, and a number whose running part is not a whole number, propagate as
// db::Error; the counter is then unchanged.
void NewDanCode(int series, QString& code);

// The running number of a document number: the part after the first "-", else the last
// eight characters. Throws db::Error when it is not a whole number.
qint64 RunningNumberOf(const QString& number);

} // namespace core
