#include "longterm/UntChangzuChengben.h"

#include "core/base/UiHooks.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "longterm/StageKinds.h"
#include "rental/StageFields.h"

namespace longterm {

namespace {

rental::StageKind costKind() {
    return LongTermStageKind(QStringLiteral("长租成本"), QStringLiteral("进入租赁成本 单号："),
                             QStringLiteral("退出租赁成本单号："), kPrintCost, std::nullopt, ChangZuPickAny);
}

} // namespace

TFrmChangzuChengben::TFrmChangzuChengben(QWidget* parent)
    : TFrmCarChengben(costKind(), rental::TermBillingModes(), parent) {
    setObjectName(QStringLiteral("TFrmChangzuChengben"));
}

void ShowChangzuChengben(qint64 fixNum, core::DataGrid* list) {
    TFrmChangzuChengben dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace longterm
