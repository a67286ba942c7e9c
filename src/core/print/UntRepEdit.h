#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

class DataGrid;
class ListModel;

// "报表设计": the register ReportSet of the report templates in the Report folder, with their
// page heights; "设计" opens the designer on a template, "预览" its preview.
class TFrmRepEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRepEdit(QWidget* parent = nullptr);
    ~TFrmRepEdit() override;

    // Registers the template files that have no row yet and lists the register.
    void FormShow();
    void EditFilterChange();
    void BtnDesignClick();
    void BtnPreviewClick();

    ListModel* ADOQuery1 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QLabel* LabelFilter = nullptr;
    QLineEdit* EditFilter = nullptr;
    QPushButton* BtnDesign = nullptr;
    QPushButton* BtnPreview = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void openList();
    QString currentName() const;
};

void ShowRepEdit();

} // namespace core
