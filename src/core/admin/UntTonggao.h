#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace db {
class Connection;
}

namespace core {

// The announcement that the main window's status bar scrolls (SysSetInfo.TonggaoInfo).
QString LoadTonggao(db::Connection& conn);
// Database errors propagate.
void SaveTonggao(db::Connection& conn, const QString& text);

// "通告设置": edits the announcement.
class TFrmTonggao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTonggao(QWidget* parent = nullptr);

    void btnSaveClick();

    QPlainTextEdit* memTonggao = nullptr;
    QPushButton* btnSave = nullptr;  // 保存
    QPushButton* btnClose = nullptr; // 关闭
};

void ShowTonggaoSet();

} // namespace core
