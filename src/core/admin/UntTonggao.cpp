/*
 * Reads and writes the announcement kept in TonggaoInfo of the first SysSetInfo row.
 * LoadTonggaoRow returns the text together with the row key and version. The dialog keeps these in
 * loaded_ and passes them to SaveTonggao, which writes only if the row still has that version.
 * Each successful save stores the returned version, so later saves from the same dialog check
 * against the version it wrote.
 */
#include "core/admin/UntTonggao.h"

#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

QString LoadTonggao(db::Connection& conn) {
    return LoadTonggaoRow(conn).text;
}

Tonggao LoadTonggaoRow(db::Connection& conn) {
    db::Query q(conn, QStringLiteral("SELECT Infocode, TonggaoInfo, RowVersion FROM SysSetInfo ORDER BY Infocode LIMIT 1"));
    q.exec();
    // With no settings row the default Tonggao comes back: infocode 1, empty text, version 0.
    if (!q.next())
        return {};
    return {static_cast<int>(q.integer(0)), q.text(1).trimmed(), q.integer(2)};
}

qint64 SaveTonggao(db::Connection& conn, const Tonggao& loaded, const QString& text) {
    // The text is trimmed before writing; a row changed since loading raises db::Refused.
    return db::updateLoadedRow(conn, {QStringLiteral("SysSetInfo"), QStringLiteral("Infocode"), loaded.infocode, loaded.rowVersion},
                               QStringLiteral("TonggaoInfo = ?"), {text.trimmed()});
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
    // A load error is not caught here and leaves the constructor.
    loaded_ = LoadTonggaoRow(DM_data->conn());
    memTonggao->setPlainText(loaded_.text);
}

void TFrmTonggao::btnSaveClick() {
    try {
        // Only the version is refreshed. A refused or failed save leaves loaded_ exactly as it
        // was.
        loaded_.rowVersion = SaveTonggao(DM_data->conn(), loaded_, memTonggao->toPlainText());
    } catch (const db::Refused& refused) {
        // Changed elsewhere: nothing saved, the input stays.
        ShowBox(QStringLiteral("系统提示"), refused.message(), ui::Icon::Information);
        return;
    } catch (const db::Error& e) {
        AppendErrorBlock(e.logText(), ErrorKind(e), QStringLiteral("UntTonggao"),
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
