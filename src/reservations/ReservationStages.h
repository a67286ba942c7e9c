#pragma once

#include "platform/report/ReportRenderer.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace db {
class Connection;
}

namespace documents {
class StageFormGrid;
class StageRow;
} // namespace documents

namespace reservations {

// The sheets of a reservation's money steps, each in the template named after it: the
// cancellation (print kind 21, "预约取消单.rmf"), the deposit refund (22, "预约退定金单.rmf")
// and the deposit transfer (31, "定金转租金单.rmf").
inline constexpr int kPrintReservationCancel = 21;
inline constexpr int kPrintReservationRefund = 22;
inline constexpr int kPrintDepositTransfer = 31;

// What those sheets are fed with: the fields of the rental order's sheets (RentalPrintData) and
// ZulinCode, the number of the rental order that took the reservation up (empty when none).
platform::report::ReportData ReservationStagePrintData(db::Connection& conn, qint64 fixNum);

// Registers the three layouts with the print bookkeeping (at start-up, with the reservation
// window, which prints 21 and 22 as well).
void RegisterReservationStagePrintLayouts();

// 打印 of a reservation's money sheet: the gate with QxYuyuePrint (a document chosen), then the
// sheet's date `column` must be set, else `refusal` is shown. True when the sheet may be printed.
bool MayPrintReservationSheet(qint64 fixNum, const QString& column, const QString& refusal);

// The reservation's car and booking as the cancellation and the refund dialogs show them, every
// field shown only and named after its column. With switch 28 on the price field is the rental
// amount (ZujinMoneys, "租赁金额"), else the price (CarDayPrice, "租赁单价").
class ReservationCarFields {
public:
    explicit ReservationCarFields(QWidget* owner);

    // Lays the fields out; `refundLabels` names fuel and mode as the refund dialog does
    // ("油电", "期限模式"), else as the cancellation does ("燃    油", "计费模式").
    void addTo(documents::StageFormGrid& form, bool refundLabels) const;
    // The columns the fields read.
    static QString columns();
    void show(const documents::StageRow& row);

    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TMoneyEdit* CarDayPrice = nullptr;
    QLineEdit* Notes = nullptr;
    core::TMoneyEdit* YjYajinMoneys = nullptr;

private:
    QWidget* owner_;
    bool byAmount_;
};

} // namespace reservations
