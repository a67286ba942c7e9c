/*
 * Supplies what the reservation's three money-step sheets need: print data, the registration of
 * their layouts and the print check. It also provides the read-only car and booking fields that
 * the cancellation and refund dialogs share. The sheets' data is the rental order's print data
 * plus the number of the rental that took the reservation up. ReservationCarFields creates its
 * widgets in the constructor, lays them out with addTo and fills them with show from a row read
 * with the columns() list.
 */
#include "reservations/ReservationStages.h"

#include "core/base/Rights.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/DocumentGate.h"
#include "documents/OrderPrint.h"
#include "documents/StageDialog.h"
#include "documents/StageFields.h"
#include "documents/server/DocumentFlags.h"

#include <QComboBox>
#include <QLineEdit>

namespace reservations {

using documents::CheckDocumentAction;
using documents::GateNeed;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewModeField;
using documents::NewPeriodField;
using documents::NewTextField;
using documents::RentalPrintData;
using documents::ShowAmount;
using documents::ShowColumns;
using documents::StageFormGrid;
using documents::StageRecorded;
using documents::StageRow;
using documents::server::KindRental;

namespace {

// System setting read once per ReservationCarFields; the value 1 makes the price field show the
// rental amount instead of the day price.
constexpr int kSwitchRentByAmount = 28;

} // namespace

platform::report::ReportData ReservationStagePrintData(db::Connection& conn, qint64 fixNum) {
    platform::report::ReportData data = RentalPrintData(conn, fixNum);
    // Self-join: a is the reservation, and x is any rental-kind row (a null FixType counts as 0)
    // whose YdCarCode points at the reservation's CarCode. When several match, the lowest FixNum
    // wins.
    db::Query q(conn, QStringLiteral("SELECT x.CarCode FROM CarRepInfo a, CarRepInfo x WHERE a.FixNum = ? AND "
                                     "COALESCE(x.FixType, 0) = ? AND x.YdCarCode = a.CarCode ORDER BY x.FixNum LIMIT 1"));
    q.bind(fixNum).bind(int(KindRental)).exec();
    // With no matching rental the field is still set, to an empty string.
    data.setField(QStringLiteral("ZulinCode"), q.next() ? q.text(0).trimmed() : QString());
    return data;
}

void RegisterReservationStagePrintLayouts() {
    static const struct {
        int kind;
        const char16_t* name; // the template "<name>.rmf" and the module text of the print
    } kLayouts[] = {
        {kPrintReservationCancel, u"预约取消单"},
        {kPrintReservationRefund, u"预约退定金单"},
        {kPrintDepositTransfer, u"定金转租金单"},
    };
    for (const auto& l : kLayouts) {
        core::PrintLayout layout;
        layout.moduleText = QString::fromUtf16(l.name);
        layout.templateFile = layout.moduleText + QStringLiteral(".rmf");
        // The kind is bound by the registration, so one capture-free lambda serves all three
        // layouts and reads the data at print time.
        layout.data = [](const QVariant& fixNum) {
            return ReservationStagePrintData(core::DM_data->conn(), fixNum.toLongLong());
        };
        core::RegisterFixDanjuLayout(l.kind, std::move(layout));
    }
}

bool MayPrintReservationSheet(qint64 fixNum, const QString& column, const QString& refusal) {
    // The gate is consulted only for a chosen document (fixNum >= 1); otherwise StageRecorded
    // decides alone.
    if (fixNum >= 1 && !CheckDocumentAction(fixNum, core::QxYuyuePrint, GateNeed::AnyState))
        return false;
    return StageRecorded(fixNum, column, refusal);
}

// ---- ReservationCarFields ------------------------------------------------------------------

ReservationCarFields::ReservationCarFields(QWidget* owner)
    : owner_(owner), byAmount_(core::GetSysbaseValue(kSwitchRentByAmount) == 1) {
    // byAmount_ is fixed from switch 28 before any widget is created, so a later change of the
    // setting only affects field sets built afterwards.
    CarCPH = NewTextField(owner, "CarCPH", true);
    CarName = NewTextField(owner, "CarName", true);
    CarYanse = NewTextField(owner, "CarYanse", true);
    RanyouType = NewTextField(owner, "RanyouType", true);
    // QixianType alone is a combo box, made by NewModeField without a column name.
    QixianType = NewModeField(owner);
    CarBeginDate = NewDateField(owner, "CarBeginDate", false, true);
    CarEndDate = NewDateField(owner, "CarEndDate", false, true);
    CarDayPrice = NewAmountField(owner, "CarDayPrice", true);
    Notes = NewTextField(owner, "Notes", true);
    YjYajinMoneys = NewAmountField(owner, "YjYajinMoneys", true);
}

void ReservationCarFields::addTo(StageFormGrid& form, bool refundLabels) const {
    form.add(QStringLiteral("车 牌 号"), CarCPH);
    form.add(QStringLiteral("车辆名称"), CarName);
    form.add(QStringLiteral("车辆颜色"), CarYanse);
    form.add(refundLabels ? QStringLiteral("油电") : QStringLiteral("燃    油"), RanyouType);
    form.add(refundLabels ? QStringLiteral("期限模式") : QStringLiteral("计费模式"), QixianType);
    form.add(byAmount_ ? QStringLiteral("租赁金额") : QStringLiteral("租赁单价"), CarDayPrice);
    // Each call of addTo creates another period field from the same two date edits and passes 2 as
    // its last argument.
    form.add(QStringLiteral("租车期限"), NewPeriodField(owner_, CarBeginDate, CarEndDate), 2);
    form.add(QStringLiteral("预计押金"), YjYajinMoneys);
    form.addRow(QStringLiteral("备    注"), Notes);
}

// ZujinMoneys has no field of its own; show reads it for the price field when switch 28 is on.
QString ReservationCarFields::columns() {
    return QStringLiteral("CarCPH, CarName, CarYanse, RanyouType, QixianType, CarBeginDate, CarEndDate, CarDayPrice, "
                          "ZujinMoneys, Notes, YjYajinMoneys");
}

void ReservationCarFields::show(const StageRow& row) {
    ShowColumns({CarCPH, CarName, CarYanse, RanyouType, QixianType, CarBeginDate, CarEndDate, CarDayPrice, Notes,
                 YjYajinMoneys},
                row);
    // ShowColumns first puts CarDayPrice in the price field, and this overwrites it. For example,
    // a day price of 200 and a rental amount of 1400 show 1400.
    if (byAmount_)
        ShowAmount(CarDayPrice, row.money(QStringLiteral("ZujinMoneys")));
}

} // namespace reservations
