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

// The announcement as its editor loads it: the settings row and its version.
struct Tonggao {
    int infocode = 1;
    QString text;
    qint64 rowVersion = 0;
};
Tonggao LoadTonggaoRow(db::Connection& conn);
// Writes the text into the row as loaded (db::updateLoadedRow: a row changed since is refused,
// nothing written); returns its version now. Database errors propagate.
qint64 SaveTonggao(db::Connection& conn, const Tonggao& loaded, const QString& text);

// "通告设置": edits the announcement.
class TFrmTonggao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTonggao(QWidget* parent = nullptr);

    void btnSaveClick();

    QPlainTextEdit* memTonggao = nullptr;
    QPushButton* btnSave = nullptr;  // 保存
    QPushButton* btnClose = nullptr; // 关闭

private:
    Tonggao loaded_;
};

void ShowTonggaoSet();

} // namespace core
