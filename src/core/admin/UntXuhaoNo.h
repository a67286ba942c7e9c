#pragma once

#include <QDialog>

class QTableWidget;

namespace core {

// "序号管理": the counters of the numbering series, read only.
class TfrmXuhaoNo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXuhaoNo(QWidget* parent = nullptr);
    ~TfrmXuhaoNo() override;

    void FormShow();
    QTableWidget* grid = nullptr;
};

void ShowXuhaoNo();

} // namespace core
