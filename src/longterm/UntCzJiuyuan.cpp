/*
 * Long-term rescues reuse the shared rescue dialog with long-term settings. Its commit runs the
 * base commit and then refreshes the order's long-term receivable, both inside one transaction on
 * the shared connection.
 */
#include "longterm/UntCzJiuyuan.h"

#include "core/base/Rights.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "documents/StageFields.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "longterm/StageKinds.h"
#include "longterm/server/OrderSave.h"

namespace longterm {

namespace {

// The long-term rescue kind needs QxChangzuJiuyuan, picks from any long-term order and offers the
// term billing modes.
documents::RescueDialogKind rescueKind() {
    return {LongTermStageKind(QStringLiteral("长租救援"), QStringLiteral("进入救援 单号："),
                              QStringLiteral("退出救援单号："), kPrintRescue, core::QxChangzuJiuyuan, ChangZuPickAny),
            documents::TermBillingModes(), QStringLiteral("请输入救援救援原因！")};
}

} // namespace

TFrmCzJiuyuan::TFrmCzJiuyuan(QWidget* parent) : TFrmJiuyuan(rescueKind(), parent) {
    setObjectName(QStringLiteral("TFrmCzJiuyuan"));
}

// The base commit and the receivable update share conn inside tx. tx.commit() is reached only if
// neither throws, and the method then returns true whatever the base commit returned.
bool TFrmCzJiuyuan::commit() {
    db::Connection& conn = core::DM_data->conn();
    db::Transaction tx(conn);
    TFrmJiuyuan::commit();
    server::UpdateChangzuReceivable(conn, documents::server::WritePath::Rescue, core::DM_data->LoginUserID, fixNum(),
                                    false);
    tx.commit();
    return true;
}

void ShowCzJiuyuan(qint64 fixNum, core::DataGrid* list) {
    TFrmCzJiuyuan dialog;
    dialog.open(fixNum, list);
    ui::execDialog(dialog);
}

} // namespace longterm
