/*
 * Records the inspection and pickup of one order on the shared StageDialog: who inspected with the
 * customer and when, the pickup and planned return times, the departure mileage and charge, the
 * checked items, the accessories and the two addresses. The constructor creates each widget with
 * its column's object name and lays them out. The base loads the columns of loadColumns and calls
 * fillFields. On save, checkInput requires the inspection time, a staff choice and both pickup
 * times. commit then passes every field by position to the stage procedure.
 */
#include "rental/stages/UntYanche.h"

#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/OrderPrint.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace rental {

using documents::CheckStaffChoice;
using documents::ChosenStaffCode;
using documents::NewCheckListField;
using documents::ShowAmount;
using documents::ShowHandlingDate;
using documents::ShowStaff;
using documents::StageDialog;
using documents::StageFormGrid;
using documents::StageKind;
using documents::StageRow;
using documents::StageTell;
using documents::kPrintPickup;

namespace {

constexpr int kDictInspectionItems = 28;
constexpr int kYancheDictAccessories = 26;
// Caps a typed verdict at 30 characters, since the result combo is editable.
constexpr int kVerdictLength = 30;

StageKind pickupKind() {
    StageKind kind{QStringLiteral("验车取车"), QStringLiteral("进入验车取车单号："), QStringLiteral("退出验车取车单号："),
                   kPrintPickup, core::QxZulinYanche, 0};
    kind.path = documents::server::WritePath::Pickup;
    return kind;
}

} // namespace

TFrmYanche::TFrmYanche(QWidget* parent) : StageDialog(pickupKind(), parent) {
    setObjectName(QStringLiteral("TFrmYanche"));
    YancheDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    YancheDate->setObjectName(QStringLiteral("YancheDate"));
    YancheMan = new QComboBox(this);
    YancheMan->setObjectName(QStringLiteral("YancheMan"));
    YancheMan->setEditable(true);
    // Filled at construction, before any order is shown in it.
    core::FillPensonCombo(YancheMan, -1);
    QucheDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    QucheDate->setObjectName(QStringLiteral("QucheDate"));
    YuyueHuancheDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
    YuyueHuancheDate->setObjectName(QStringLiteral("YuyueHuancheDate"));
    YancheXiangmu = NewCheckListField(this, "YancheXiangmu", QStringLiteral("验车情况"));
    YancheNote = new QLineEdit(this);
    YancheNote->setObjectName(QStringLiteral("YancheNote"));
    YancheResult = new QComboBox(this);
    YancheResult->setObjectName(QStringLiteral("YancheResult"));
    YancheResult->setEditable(true);
    YancheResult->addItems({QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                            QStringLiteral("不满意"), QStringLiteral("非常不满意")});
    YancheResult->lineEdit()->setMaxLength(kVerdictLength);
    FacheLichen = new core::TMoneyEdit(this);
    FacheLichen->setObjectName(QStringLiteral("FacheLichen"));
    DqYouliang = new core::TMoneyEdit(this);
    DqYouliang->setObjectName(QStringLiteral("DqYouliang"));
    SuicarFujian = NewCheckListField(this, "SuicarFujian", QStringLiteral("随车物品"));
    QuCarAddress = new QLineEdit(this);
    QuCarAddress->setObjectName(QStringLiteral("QuCarAddress"));
    HuanCarAddress = new QLineEdit(this);
    HuanCarAddress->setObjectName(QStringLiteral("HuanCarAddress"));

    StageFormGrid form(this, body());
    form.add(QStringLiteral("验车时间"), YancheDate);
    form.add(QStringLiteral("陪验人员"), YancheMan);
    form.add(QStringLiteral("取车时间"), QucheDate);
    form.add(QStringLiteral("预还时间"), YuyueHuancheDate);
    form.addRow(QStringLiteral("验车情况"), YancheXiangmu);
    form.addRow(QStringLiteral("验车说明"), YancheNote);
    form.add(QStringLiteral("验车结果"), YancheResult);
    form.add(QStringLiteral("发车里程"), FacheLichen);
    form.add(QStringLiteral("发车油电"), DqYouliang);
    form.addRow(QStringLiteral("随车物品"), SuicarFujian);
    form.addRow(QStringLiteral("取车地址"), QuCarAddress);
    form.addRow(QStringLiteral("还车地址"), HuanCarAddress);
    resize(620, 420);
}

QString TFrmYanche::loadColumns() const {
    // PeriodEnd is the extension end when there is one, else the contract end. It serves only as
    // the default planned return.
    return QStringLiteral("YancheDate, YancheMan, QucheDate, YuyueHuancheDate, YancheXiangmu, YancheNote, "
                          "YancheResult, FacheLichen, DqYouliang, SuicarFujian, QuCarAddress, HuanCarAddress, "
                          "CarBeginDate, COALESCE(XuzuEndDate, CarEndDate) AS PeriodEnd");
}

void TFrmYanche::fillFields(const StageRow& row) {
    ShowHandlingDate(YancheDate, row.dateTime(QStringLiteral("YancheDate")));
    ShowStaff(YancheMan, row.text(QStringLiteral("YancheMan")));
    // Not picked up yet: the car leaves and comes back as the order's period says.
    const QDateTime pickedUp = row.dateTime(QStringLiteral("QucheDate"));
    const QDateTime plannedReturn = row.dateTime(QStringLiteral("YuyueHuancheDate"));
    QucheDate->setDateTime(pickedUp.isValid() ? pickedUp : row.dateTime(QStringLiteral("CarBeginDate")));
    // For example, an extended order not yet picked up offers the extension end as its planned
    // return, because PeriodEnd prefers XuzuEndDate.
    YuyueHuancheDate->setDateTime(plannedReturn.isValid() ? plannedReturn : row.dateTime(QStringLiteral("PeriodEnd")));
    core::FillSBCheckList(YancheXiangmu, row.text(QStringLiteral("YancheXiangmu")), kDictInspectionItems);
    YancheNote->setText(row.text(QStringLiteral("YancheNote")));
    // A verdict typed in the operator's own words is shown again as it was saved.
    core::SelectStoredText(YancheResult, row.text(QStringLiteral("YancheResult")));
    ShowAmount(FacheLichen, row.money(QStringLiteral("FacheLichen")));
    ShowAmount(DqYouliang, row.money(QStringLiteral("DqYouliang")));
    core::FillSBCheckList(SuicarFujian, row.text(QStringLiteral("SuicarFujian")), kYancheDictAccessories);
    QuCarAddress->setText(row.text(QStringLiteral("QuCarAddress")));
    HuanCarAddress->setText(row.text(QStringLiteral("HuanCarAddress")));
}

bool TFrmYanche::checkInput() {
    // Checks stop at the first failure, and the field at fault gets the focus.
    if (!YancheDate->hasValue()) {
        StageTell(QStringLiteral("请输入验车时间！"));
        YancheDate->setFocus();
        return false;
    }
    if (!CheckStaffChoice(YancheMan, QStringLiteral("陪验人员"), QStringLiteral("请选择陪验人员！")))
        return false;
    // A pickup without these would leave the order neither picked up nor due back.
    for (const auto& [edit, text] : {std::pair{QucheDate, QStringLiteral("请输入取车时间！")},
                                     std::pair{YuyueHuancheDate, QStringLiteral("请输入预还时间！")}}) {
        if (!edit->hasValue()) {
            StageTell(text);
            edit->setFocus();
            return false;
        }
    }
    // The number fields' check comes last, and its result is the result of the whole check.
    return core::CheckNumberEdits(this);
}

bool TFrmYanche::commit() {
    // Bound by position, so these numbers must keep matching the procedure's parameters. Operator
    // and computer sit at 12 and 13, before the accessories and the addresses.
    stageProcedure()
        .id(1, fixNum())
        .text(2, carCode())
        .dateTime(3, YancheDate)
        .text(4, ChosenStaffCode(YancheMan).value_or(QString()))
        .dateTime(5, QucheDate)
        .dateTime(6, YuyueHuancheDate)
        .text(7, core::GetCheckListText(YancheXiangmu))
        .text(8, YancheNote->text())
        .text(9, YancheResult->currentText())
        .amount(10, FacheLichen->money())
        .amount(11, DqYouliang->money())
        .operatorAndComputer(12, 13)
        .text(14, core::GetCheckListText(SuicarFujian))
        .text(15, QuCarAddress->text())
        .text(16, HuanCarAddress->text())
        .exec();
    return true;
}

// A fresh dialog per call, always opened on a known order.
void ShowYanche(qint64 fixNum, core::DataGrid* list) {
    TFrmYanche dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace rental
