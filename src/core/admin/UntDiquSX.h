#pragma once

#include "core/admin/UntDiqu.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace core {

// "地址信息": the code and name of one region. Mode 0 adds a region under the given parent
// (-1: a top region), mode 1 edits the given region.
class TFrmDiquSX : public QDialog {
    Q_OBJECT
public:
    TFrmDiquSX(int mode, int id, QWidget* parent = nullptr);

    // Loads the region to edit (mode 1).
    void FormShow();
    // 确认: checks, saves, closes; a failed save keeps the dialog open.
    void btnOKClick();

    QLineEdit* edtAddCode = nullptr;
    QLineEdit* edtAddName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    int mode_;
    int id_;
    diqu::Region loaded_; // mode 1: the region as loaded
};

// Runs the dialog; true when a region was saved.
bool ShowDiquSX(int mode, int id);

} // namespace core
