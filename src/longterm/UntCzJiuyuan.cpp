#include "longterm/UntCzJiuyuan.h"

#include "core/base/Rights.h"
#include "core/base/UiHooks.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "longterm/StageKinds.h"
#include "rental/StageFields.h"

namespace longterm {

namespace {

rental::RescueDialogKind rescueKind() {
    return {LongTermStageKind(QStringLiteral("长租救援"), QStringLiteral("进入救援 单号："),
                              QStringLiteral("退出救援单号："), kPrintRescue, core::QxChangzuJiuyuan, ChangZuPickAny),
            rental::TermBillingModes(), QStringLiteral("请输入救援救援原因！")};
}

} // namespace

TFrmCzJiuyuan::TFrmCzJiuyuan(QWidget* parent) : TFrmJiuyuan(rescueKind(), parent) {
    setObjectName(QStringLiteral("TFrmCzJiuyuan"));
}

void ShowCzJiuyuan(qint64 fixNum, core::DataGrid* list) {
    TFrmCzJiuyuan dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace longterm
