#include "core/admin/UntTonggao.h"

#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

QString LoadTonggao(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT TonggaoInfo FROM SysSetInfo ORDER BY Infocode LIMIT 1"));
    q.exec();
    return q.next() ? q.text(0).trimmed() : QString();
}

void SaveTonggao(db::Connection& conn, const QString& text) {
    conn.exec(QStringLiteral("UPDATE SysSetInfo SET TonggaoInfo = ? WHERE Infocode = "
                             "(SELECT MIN(Infocode) FROM SysSetInfo)"),
              {text.trimmed()});
}

TFrmTonggao::TFrmTonggao(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmTonggao"));
    setWindowTitle(QStringLiteral("通告设置"));
    resize(480, 300);
    memTonggao = new QPlainTextEdit(this);
    memTonggao->setObjectName(QStringLiteral("memTonggao"));
    btnSave = NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnClose = NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memTonggao, 1);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TFrmTonggao::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    SetFormStyle(this);
    memTonggao->setPlainText(LoadTonggao(DM_data->conn()));
}

void TFrmTonggao::btnSaveClick() {
    try {
        SaveTonggao(DM_data->conn(), memTonggao->toPlainText());
    } catch (const db::Error& e) {
        AppendErrorBlock(e.logText(), QStringLiteral("db::Error"), QStringLiteral("UntTonggao"),
                         QStringLiteral("btnSaveClick"), QStringLiteral("保存通告"));
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Information);
        return;
    }
    ShowInfo(QStringLiteral("保存成功！"));
}

void ShowTonggaoSet() {
    TFrmTonggao dialog;
    ui::execDialog(dialog);
}

} // namespace core
