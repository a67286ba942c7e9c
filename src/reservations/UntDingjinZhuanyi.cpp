/*
 * Implements the deposit transfer dialog on top of StageDialog, and transferKind supplies its
 * titles, print kind, picker mode, gate and right. The constructor creates and lays out the
 * fields, and loadColumns names what the stage reads of the reservation. fillFields shows that
 * row, and checkInput validates the stored state and the typed amount. commit then calls the
 * server procedure, and mayPrint requires a recorded transfer date.
 */
#include "reservations/UntDingjinZhuanyi.h"

#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Query.h"
#include "documents/StageFields.h"
#include "documents/server/DocumentFlags.h"
#include "reservations/ReservationStages.h"
#include "reservations/Reservations.h"

#include <QComboBox>
#include <QLineEdit>

namespace reservations {

using documents::AmountOf;
using documents::CheckStaffChoice;
using documents::ChosenStaffCode;
using documents::DateOrServerTime;
using documents::GateNeed;
using documents::NewAmountField;
using documents::NewDateField;
using documents::NewStaffField;
using documents::NewTextField;
using documents::ShowAmount;
using documents::ShowColumns;
using documents::ShowHandlingDate;
using documents::ShowStaff;
using documents::StageDialog;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageProcedure;
using documents::StageRecorded;
using documents::StageRow;
using documents::StageTell;
using documents::server::FlagDepositTaken;
using documents::server::FlagSealed;
using documents::server::FlagVoid;
using documents::server::KindRental;
using documents::server::KindReservation;

namespace {

// Staff list kind passed to NewStaffField for the transfer person.
constexpr int kStaffFinance = 2;
constexpr int kRightDepositTransfer = 202700;

StageKind transferKind() {
    // Caption, the log texts on entering and leaving a number, the print kind, nullopt where the
    // refund passes its right, and the picker of reservations not yet transferred.
    StageKind kind{QStringLiteral("定金转租金"), QStringLiteral("进入定金转租金 单号："),
                   QStringLiteral("退出定金转租金单号："), kPrintDepositTransfer, std::nullopt, YuyuePickNotTransferred};
    kind.document = KindReservation;
    // The deposit goes into the rental order that took the reservation up.
    kind.need = GateNeed::TakenUp;
    kind.rightId = kRightDepositTransfer;
    return kind;
}

} // namespace

TFrmDingjinZhuanyi::TFrmDingjinZhuanyi(QWidget* parent) : StageDialog(transferKind(), parent) {
    setObjectName(QStringLiteral("TFrmDingjinZhuanyi"));
    ZulinCode = NewTextField(this, "ZulinCode", true);
    YajinMoneys = NewAmountField(this, "YajinMoneys", true);
    YTYajinMoney = NewAmountField(this, "YTYajinMoney", true, true);
    SyYajinMoney = NewAmountField(this, "SyYajinMoney", true, true);
    CBSumMoney = NewAmountField(this, "CBSumMoney", false, true);
    CBMan = NewStaffField(this, "CBMan", kStaffFinance);
    CBDate = NewDateField(this, "CBDate", true);
    CBNote = NewTextField(this, "CBNote");

    // Two-column grid in which the rental number and the note take whole rows through addRow.
    StageFormGrid form(this, body(), 2);
    form.addRow(QStringLiteral("租赁单号"), ZulinCode);
    form.add(QStringLiteral("定    金"), YajinMoneys);
    form.add(QStringLiteral("已退已转"), YTYajinMoney);
    form.add(QStringLiteral("剩余定金"), SyYajinMoney);
    form.add(QStringLiteral("转移金额"), CBSumMoney);
    form.add(QStringLiteral("转移人员"), CBMan);
    form.add(QStringLiteral("转移日期"), CBDate);
    form.addRow(QStringLiteral("转移说明"), CBNote);
    resize(560, 280);
}

// Builds a correlated subquery: CarRepInfo refers to the outer reservation row, and rentals with
// the void flag are skipped.
QString TFrmDingjinZhuanyi::loadColumns() const {
    // The live rental order of the operator's stores that took the reservation up (a void one may
    // still carry its number). The store filter holds store ids only (see the login state).
    QString rentals = QStringLiteral("SELECT x.CarCode FROM CarRepInfo x WHERE COALESCE(x.FixType, 0) = %1 AND "
                                     "x.YdCarCode = CarRepInfo.CarCode AND (x.DanjuFlags & %2) = 0")
                          .arg(KindRental)
                          .arg(int(FlagVoid));
    // The filter is appended after "x.", so it is applied to the rental rows; an empty filter
    // leaves every store in.
    if (!core::DM_data->DepartFilter.isEmpty())
        rentals += QStringLiteral(" AND x.") + core::DM_data->DepartFilter;
    // LIMIT 1 keeps the subquery scalar when several live rentals point at one reservation, and
    // the lowest FixNum wins.
    rentals += QStringLiteral(" ORDER BY x.FixNum LIMIT 1");
    return QStringLiteral("YajinMoneys, YTYajinMoney, CBNote, CBMan, CBDate, (%1) AS ZulinCode").arg(rentals);
}

void TFrmDingjinZhuanyi::fillFields(const StageRow& row) {
    // The transfer amount starts empty for each reservation shown.
    CBSumMoney->clear();
    ShowColumns({ZulinCode, YajinMoneys, YTYajinMoney, CBNote}, row);
    ShowHandlingDate(CBDate, row.dateTime(QStringLiteral("CBDate")));
    ShowStaff(CBMan, row.text(QStringLiteral("CBMan")));
    // The remainder is derived rather than read: a deposit of 1000 with 400 already refunded or
    // transferred shows 600.
    ShowAmount(SyYajinMoney, AmountOf(YajinMoneys) - AmountOf(YTYajinMoney));
}

bool TFrmDingjinZhuanyi::checkInput() {
    // Flags and CBDate are reread from the database rather than taken from the shown row, so a
    // transfer stored since loading is caught.
    db::Query q(core::DM_data->conn(), QStringLiteral("SELECT DanjuFlags, CBDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum()).exec();
    const bool found = q.next();
    // A missing row gives flags 0 and fails the deposit check, so the CBDate read below only
    // happens on a found row.
    const int flags = found ? int(q.integer(0)) : 0;
    if (!(flags & FlagDepositTaken)) {
        StageTell(QStringLiteral("未收取定金，不能定金转移租金操作！"));
        return false;
    }
    if (!q.isNull(1)) {
        StageTell(QStringLiteral("已经转移过了，不能重复转移！"));
        return false;
    }
    // Needs both a live rental number from loadColumns and the sealed flag.
    if (ZulinCode->text().trimmed().isEmpty() || !(flags & FlagSealed)) {
        StageTell(QStringLiteral("未租赁不能转移！"));
        return false;
    }
    if (!CheckStaffChoice(CBMan, QStringLiteral("转移人员"), QStringLiteral("请选择转移人员！")))
        return false;
    if (!CBDate->hasValue()) {
        StageTell(QStringLiteral("请输入转移日期！"));
        CBDate->setFocus();
        return false;
    }
    if (!core::CheckNumberEdits(this))
        return false;
    // With 600 remaining, 700 is refused and 600 is accepted. A zero remainder passes here, but
    // any positive amount then fails the last check.
    const std::optional<Money> remaining = SyYajinMoney->money();
    if (!remaining) {
        StageTell(QStringLiteral("无剩余定金可转移！"));
        return false;
    }
    const std::optional<Money> amount = CBSumMoney->money();
    if (!amount) {
        StageTell(QStringLiteral("请输入本次转移金额！"));
        CBSumMoney->setFocus();
        return false;
    }
    if (*amount <= Money()) {
        StageTell(QStringLiteral("转移金额必须大于零！"));
        CBSumMoney->setFocus();
        return false;
    }
    if (*amount > *remaining) {
        StageTell(QStringLiteral("转移金额不能大于剩余定金！"));
        CBSumMoney->setFocus();
        return false;
    }
    return true;
}

bool TFrmDingjinZhuanyi::commit() {
    // Positional parameters of the server procedure are: reservation id, its code, the date (or
    // server time when empty), the chosen staff (or the logged-in user), the note, the amount,
    // operator and computer, and the rental number. Errors of exec are not caught here.
    StageProcedure(QStringLiteral("P_RepZulinInfoSave_DingjinZy"))
        .id(1, fixNum())
        .text(2, carCode())
        .text(3, DateOrServerTime(CBDate))
        .text(4, ChosenStaffCode(CBMan).value_or(core::DM_data->LoginUserID))
        .text(5, CBNote->text())
        .amount(6, CBSumMoney->money())
        .operatorAndComputer(7, 8)
        .text(9, ZulinCode->text())
        .exec();
    return true;
}

bool TFrmDingjinZhuanyi::mayPrint() {
    // Unlike the refund, printing goes straight to StageRecorded without the QxYuyuePrint gate.
    return StageRecorded(fixNum(), QStringLiteral("CBDate"), QStringLiteral("定金未转移租金，不能打印！"));
}

void ShowDingjinZhuanyi(qint64 fixNum, core::DataGrid* list) {
    // The dialog lives on the stack for the modal run; open gets fixNum and the list before
    // execDialog shows it.
    TFrmDingjinZhuanyi dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace reservations
