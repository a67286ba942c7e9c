#pragma once

#include <QDialog>
#include <QVector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {

class DataGrid;

// "快速定位查询": moves a grid's current row to the first row whose value in a chosen column
// equals (精确定位) or contains (模糊定位) the typed condition.
class TFrmDingwei : public QDialog {
    Q_OBJECT
public:
    TFrmDingwei(DataGrid* grid, int column, QWidget* parent = nullptr);

    static constexpr int kItemsPerColumn = 10;
    static constexpr int kBaseWidth = 520;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QVector<QRadioButton*> items;
    QRadioButton* RBExact = nullptr;
    QRadioButton* RBLike = nullptr;
    QPushButton* BtnQuery = nullptr;
    QPushButton* BtnClose = nullptr;

    int radioColumns() const { return radioColumns_; }
    void chooseItem(int item);
    void BtnQueryClick();

private:
    DataGrid* grid_;
    QButtonGroup* group_ = nullptr;
    QVector<int> itemColumns_;   // grid column of each item
    int radioColumns_ = 1;
};

} // namespace core
