#pragma once

#include <QString>

namespace core {
class ListModel;
}

namespace documents {

// The "短信发送" items of the rental order window.
enum class OrderSms {
    Customer,    // 用户短信: the customer (kind 3)
    Drivers,     // 代驾短信: the order's drivers (kind 4)
    Settlement,  // 结算短信: the customer, settlement template (kind 5)
    Affiliation, // 挂靠短信: the owner on the car's affiliation contract (kind 11)
};

// Passes the gate with QxZulinMsg, reads the recipients of the item and opens the sending dialog
// over them with the order's number. "挂靠短信" is refused for an order of a car that is not
// affiliated ("本单不是挂靠车辆单，不能发送短信！") and when the contract has no mobile number
// ("挂靠合同中未设置手机号，不能发送短信！"). True when the dialog was opened.
bool SendOrderSms(qint64 fixNum, const QString& number, OrderSms item);

// Points `rows` at the recipients of the message of `kind` (customers::SmsKind) about the
// document `fixNum`, with every column the kind's placeholders read: the order's drivers beside
// the order's columns (4); the owner on the contract of an affiliated car's order beside the
// order's columns, the order's customer as RenterName and its extended end (11; no row when the
// car is not affiliated); else the document's own row.
void SetDocumentSmsRows(core::ListModel& rows, qint64 fixNum, int kind);

} // namespace documents
