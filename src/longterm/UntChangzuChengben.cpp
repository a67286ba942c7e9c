/*
 * Long-term orders reuse the shared car cost dialog through this file. costKind supplies the
 * long-term stage settings and term billing modes, the dialog passes them to its base, and
 * ShowChangzuChengben opens the dialog on one order.
 */
#include "longterm/UntChangzuChengben.h"

#include "core/base/UiHooks.h"
#include "documents/StageFields.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "longterm/StageKinds.h"

namespace longterm {

namespace {

// An order without a cost date shows none: the operator enters it.
documents::CostDialogKind costKind() {
    // This stage kind passes std::nullopt for the right and lets the operator pick from any
    // long-term order.
    return {LongTermStageKind(QStringLiteral("长租成本"), QStringLiteral("进入租赁成本 单号："),
                              QStringLiteral("退出租赁成本单号："), kPrintCost, std::nullopt, ChangZuPickAny),
            documents::TermBillingModes(), false};
}

} // namespace

TFrmChangzuChengben::TFrmChangzuChengben(QWidget* parent)
    : TFrmCarChengben(costKind(), parent) {
    setObjectName(QStringLiteral("TFrmChangzuChengben"));
}

// Builds a new dialog on the stack for the given order and blocks until it closes.
void ShowChangzuChengben(qint64 fixNum, core::DataGrid* list) {
    TFrmChangzuChengben dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace longterm
