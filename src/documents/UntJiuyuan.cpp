/*
 * Records a rescue on a rental order. The order's car and contract data are shown only. The
 * operator enters the handling date, the handler, the rescue crew, the rescue's time span, its
 * reason, a note and its cost. StageDialog drives the calls: loadColumns names the columns read,
 * fillFields shows one row, checkInput refuses an incomplete rescue and commit binds thirteen
 * positional parameters of the stage's procedure. The Rescue write path and the kind's reason
 * message are fixed at construction, so another kind of order can reuse the dialog with its own
 * billing modes and message.
 */
#include "documents/UntJiuyuan.h"

#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "documents/KindWindows.h"
#include "documents/OrderPrint.h"
#include "documents/StageFields.h"
#include "documents/server/WriteGate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace documents {

namespace {

// A staff list for the order's driver field and a dictionary for the accessories check list.
constexpr int kJiuyuanStaffDriver = 0;
constexpr int kJiuyuanDictAccessories = 26;

// The default kind: the rescue title, the texts for entering and leaving an order, the rescue
// print layout, every billing mode, and the message for a missing reason.
RescueDialogKind rescueKind() {
    return {{QStringLiteral("救援"), QStringLiteral("进入救援 单号："), QStringLiteral("退出救援单号："), kPrintRescue,
             core::QxZulinJiuyuan, ZulinPickAny},
            BillingModes(),
            QStringLiteral("请输入救援原因！")};
}

} // namespace

TFrmJiuyuan::TFrmJiuyuan(QWidget* parent) : TFrmJiuyuan(rescueKind(), parent) {}

// kind.stage and kind.noReason are moved out in the initializers, while kind.modes stays intact
// for the mode field built in the body.
TFrmJiuyuan::TFrmJiuyuan(RescueDialogKind kind, QWidget* parent)
    : StageDialog(OnPath(std::move(kind.stage), server::WritePath::Rescue), parent), noReason_(std::move(kind.noReason)) {
    setObjectName(QStringLiteral("TFrmJiuyuan"));
    CarCPH = NewTextField(this, "CarCPH", true);
    CarName = NewTextField(this, "CarName", true);
    QixianType = NewModeField(this, "QixianType", kind.modes);
    CarBeginDate = NewDateField(this, "CarBeginDate", false, true);
    CarEndDate = NewDateField(this, "CarEndDate", false, true);
    CarDayPrice = NewAmountField(this, "CarDayPrice", true);
    CarYanse = NewTextField(this, "CarYanse", true);
    RanyouType = NewTextField(this, "RanyouType", true);
    FadongCode = NewTextField(this, "FadongCode", true);
    ChejiaCode = NewTextField(this, "ChejiaCode", true);
    // The departure charge and mileage are text fields here, not amount fields. fillFields fills
    // them from the row's money value through ShowStoredValue.
    DqYouliang = NewTextField(this, "DqYouliang", true);
    FacheLichen = NewTextField(this, "FacheLichen", true);
    // The order's driver and accessories belong to the order window; here they are only shown.
    DaijiaMan = NewStaffField(this, "DaijiaMan", kJiuyuanStaffDriver);
    DaijiaMan->setEnabled(false);
    // Disabled like the driver: the accessories show what the order recorded and are not sent by
    // commit.
    SuicarFujian = NewCheckListField(this, "SuicarFujian", QStringLiteral("随车物品"));
    SuicarFujian->setEnabled(false);
    JiuyuanDate = NewDateField(this, "JiuyuanDate");
    JiuyuanMan = NewStaffField(this, "JiuyuanMan");
    JiuyuanPensonList = NewTextField(this, "JiuyuanPensonList");
    JiuyuanBeginDate = NewDateField(this, "JiuyuanBeginDate");
    JiuyuanEndDate = NewDateField(this, "JiuyuanEndDate");
    JiuyuanYuanyin = NewTextField(this, "JiuyuanYuanyin");
    JiuyuanNote = NewTextField(this, "JiuyuanNote");
    JiuyuanMoneys = NewAmountField(this, "JiuyuanMoneys");

    // One grid of three columns. NewPeriodField joins a begin and an end date into one field
    // spanning two columns, and addRow gives the check list and the free texts a row of their own.
    StageFormGrid form(this, body(), 3);
    form.add(QStringLiteral("车 牌 号"), CarCPH);
    form.add(QStringLiteral("车辆名称"), CarName);
    form.add(QStringLiteral("车辆颜色"), CarYanse);
    form.add(QStringLiteral("油电"), RanyouType);
    form.add(QStringLiteral("发动机号"), FadongCode);
    form.add(QStringLiteral("车 架 号"), ChejiaCode);
    form.add(QStringLiteral("计费模式"), QixianType);
    form.add(QStringLiteral("租车期限"), NewPeriodField(this, CarBeginDate, CarEndDate), 2);
    form.add(QStringLiteral("租赁单价"), CarDayPrice);
    form.add(QStringLiteral("发车油电"), DqYouliang);
    form.add(QStringLiteral("发车里程"), FacheLichen);
    form.add(QStringLiteral("代驾人员"), DaijiaMan);
    form.addRow(QStringLiteral("随车物品"), SuicarFujian);
    form.add(QStringLiteral("办理日期"), JiuyuanDate);
    form.add(QStringLiteral("救援办理人"), JiuyuanMan);
    form.add(QStringLiteral("救援费用"), JiuyuanMoneys);
    form.add(QStringLiteral("救援时间段"), NewPeriodField(this, JiuyuanBeginDate, JiuyuanEndDate), 2);
    form.addRow(QStringLiteral("救援人员"), JiuyuanPensonList);
    form.addRow(QStringLiteral("救援原因"), JiuyuanYuanyin);
    form.addRow(QStringLiteral("救援说明"), JiuyuanNote);
    resize(760, 420);
}

// The end date shown is the renewal end when the order was renewed, else the contract end. With
// XuzuEndDate null, COALESCE yields CarEndDate; with both set, XuzuEndDate wins. Both come under
// the one alias, so fillFields needs no second case.
QString TFrmJiuyuan::loadColumns() const {
    return QStringLiteral("CarBeginDate, COALESCE(XuzuEndDate, CarEndDate) AS CarEndDate, QixianType, CarCPH, "
                          "CarName, CarYanse, RanyouType, FadongCode, ChejiaCode, DqYouliang, FacheLichen, "
                          "CarDayPrice, DaijiaMan, SuicarFujian, JiuyuanMan, JiuyuanDate, JiuyuanPensonList, "
                          "JiuyuanBeginDate, JiuyuanEndDate, JiuyuanMoneys, JiuyuanYuanyin, JiuyuanNote");
}

// Most fields show their columns as stored. The charge and mileage go through the row's money
// value, the driver through its stored code, and the accessories through the dictionary filled
// with the stored text.
void TFrmJiuyuan::fillFields(const StageRow& row) {
    ShowColumns({CarCPH, CarName, QixianType, CarBeginDate, CarEndDate, CarDayPrice, CarYanse, RanyouType,
                 FadongCode, ChejiaCode, JiuyuanPensonList, JiuyuanBeginDate, JiuyuanEndDate, JiuyuanYuanyin,
                 JiuyuanNote, JiuyuanMoneys},
                row);
    ShowStoredValue(DqYouliang, row.money(QStringLiteral("DqYouliang")));
    ShowStoredValue(FacheLichen, row.money(QStringLiteral("FacheLichen")));
    core::SelectStoredCode(DaijiaMan, row.text(QStringLiteral("DaijiaMan")));
    core::FillSBCheckList(SuicarFujian, row.text(QStringLiteral("SuicarFujian")), kJiuyuanDictAccessories);

    // The handling date goes through ShowHandlingDate with the row's date and time, not through
    // the plain column display.
    ShowHandlingDate(JiuyuanDate, row.dateTime(QStringLiteral("JiuyuanDate")));
    ShowStaff(JiuyuanMan, row.text(QStringLiteral("JiuyuanMan")));
}

// Checks run in a fixed order and stop at the first failure, telling the operator and focusing a
// field to fix: the handling date, the time span, the handler, the reason, then every number edit.
bool TFrmJiuyuan::checkInput() {
    if (!JiuyuanDate->hasValue()) {
        StageTell(QStringLiteral("请输入救援办理日期！"));
        JiuyuanDate->setFocus();
        return false;
    }
    if (!JiuyuanBeginDate->hasValue() || !JiuyuanEndDate->hasValue()) {
        StageTell(QStringLiteral("请输入救援时间范围！"));
        (JiuyuanBeginDate->hasValue() ? JiuyuanEndDate : JiuyuanBeginDate)->setFocus();
        return false;
    }
    if (!CheckStaffChoice(JiuyuanMan, QStringLiteral("救援办理人"), QStringLiteral("请选择救援办理人！")))
        return false;
    // Trimmed first, so a reason made only of spaces counts as missing. The message is the kind's
    // noReason_, not a fixed text.
    if (JiuyuanYuanyin->text().trimmed().isEmpty()) {
        StageTell(noReason_);
        JiuyuanYuanyin->setFocus();
        return false;
    }
    return core::CheckNumberEdits(this);
}

// Positions: 1 the order id, 2 the car code, 3 the handling date, 4 the handler (empty text when
// none is chosen), 5 the crew, 6 and 7 the rescue span, 8 the reason, 9 the note, 10 the cost, 11
// and 12 operator and computer, 13 loadedSettlementDate().
bool TFrmJiuyuan::commit() {
    stageProcedure()
        .id(1, fixNum())
        .text(2, carCode())
        .dateTime(3, JiuyuanDate)
        .text(4, ChosenStaffCode(JiuyuanMan).value_or(QString()))
        .text(5, JiuyuanPensonList->text())
        .dateTime(6, JiuyuanBeginDate)
        .dateTime(7, JiuyuanEndDate)
        .text(8, JiuyuanYuanyin->text())
        .text(9, JiuyuanNote->text())
        .amount(10, JiuyuanMoneys->money())
        .operatorAndComputer(11, 12)
        .value(13, loadedSettlementDate())
        .exec();
    return true;
}

// The dialog lives on the stack: open loads the order before execDialog runs it modally, and
// nothing is returned to the caller.
void ShowJiuyuan(qint64 fixNum, core::DataGrid* list) {
    TFrmJiuyuan dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace documents
