#pragma once

#include <QDialog>
#include <QVector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace core {

class DataGrid;

// "快速定位查询": moves a grid's current row to the first row whose value in a chosen column
// equals (精确定位) or contains (模糊定位) the typed condition. The shown columns are offered as
// a list that a typed part of a caption narrows, so every caption can be read however many
// columns the grid has.
class TFrmDingwei : public QDialog {
    Q_OBJECT
public:
    TFrmDingwei(DataGrid* grid, int column, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QLineEdit* EditFilter = nullptr;  // narrows the list to the captions containing the text
    QListWidget* ListFields = nullptr; // the captions of the shown columns, in grid order
    QRadioButton* RBExact = nullptr;
    QRadioButton* RBLike = nullptr;
    QPushButton* BtnQuery = nullptr;
    QPushButton* BtnClose = nullptr;

    // Chooses the list's item (row of ListFields) and the mode that suits its column.
    void chooseItem(int item);
    void BtnQueryClick();

private:
    void filterFields(const QString& text);

    DataGrid* grid_;
    QVector<int> itemColumns_; // grid column of each item
};

} // namespace core
