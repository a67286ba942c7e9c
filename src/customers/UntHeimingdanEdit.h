#pragma once

#include "customers/BlacklistData.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class TDateEdit;
}

namespace customers {

// "黑名单基础信息": one blacklist entry. Id 0 adds entries (保存|新增 saves and starts the
// next one); any other id edits that entry, which needs right 300702.
class TFrmHeimingdanEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHeimingdanEdit(int id, QWidget* parent = nullptr);
    ~TFrmHeimingdanEdit() override;

    void FormShow();
    // Checks and saves; false (the dialog and its input kept) when refused or failed.
    bool SaveEntry();
    void BtnSaveCloseClick(); // 保存|关闭
    void BtnSaveNewClick();   // 保存|新增

    BlacklistEntry entryFromControls() const;
    int entryId() const { return id_; }
    // Whether anything was saved while the dialog was open.
    bool savedAny() const { return savedAny_; }

    QLineEdit* EdtName = nullptr;     // 姓名单位
    QLineEdit* EdtCode = nullptr;     // 证件号码
    QLineEdit* EdtFabuMan = nullptr;  // 发布机构
    core::TDateEdit* EdtFabuDate = nullptr; // 发布日期
    QPlainTextEdit* MemoNotes = nullptr;    // 黑名事由
    QPushButton* BtnSaveClose = nullptr;
    QPushButton* BtnSaveNew = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void startNewEntry();

    int id_;
    qint64 rowVersion_ = 0; // the entry's RowVersion as loaded
    bool shown_ = false;
    bool savedAny_ = false;
};

// Shows the entry dialog modally; true when an entry was saved.
bool ShowHeimingdanEdit(int id);

} // namespace customers
