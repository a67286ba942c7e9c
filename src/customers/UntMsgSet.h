#pragma once

#include "customers/SmsQueue.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace customers {

// "短信帐号及模版设置": the SMS account (the password in a masked field, stored scrambled) and
// the eleven templates of the settings row. Each template box offers 插入 items for the
// placeholders of its kind, appended at the end of the box. 确定 stores everything back.
class TFrmMsgSet : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMsgSet(QWidget* parent = nullptr);
    ~TFrmMsgSet() override;

    // Reads the settings row; false (nothing shown) when it cannot be read.
    bool FormShow();
    // 确定: stores the fields and closes; true when stored.
    bool btnOKClick();

    // The 插入 items of a template box (captions "插入 " + placeholder name).
    QMenu* insertMenu(QPlainTextEdit* box) const;
    // Appends "&" + the caption's name + "&" to the end of the box.
    static void InsertPlaceholder(QPlainTextEdit* box, const QString& caption);

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* edtDxCode = nullptr;
    QLineEdit* edtDxPwr = nullptr;
    QLineEdit* edtDxQianzui = nullptr;
    QLineEdit* edtDxHouzui = nullptr;
    QCheckBox* chkDxqiyong = nullptr;
    QLineEdit* edtDxshengyu = nullptr;
    std::array<QPlainTextEdit*, 11> templates{};
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QPlainTextEdit* newTemplateBox(int index);

    std::array<QMenu*, 11> menus_{};
    bool entryLogged_ = false;
    qint64 rowVersion_ = 0; // the settings row's RowVersion as read or last saved
};

// Opens the settings dialog modally.
void ShowMsgSet();

} // namespace customers
