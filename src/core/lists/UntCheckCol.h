#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QToolButton;

namespace core {

class DataGrid;

// "自定义列设置": ticks the columns a grid shows. Offered are the columns whose title font size
// is 9; "保存" shows exactly the ticked ones.
class TCheckCol : public QDialog {
    Q_OBJECT
public:
    explicit TCheckCol(DataGrid* grid, QWidget* parent = nullptr);

    // The columns offered are those titled at the common size; a column titled otherwise (a row's
    // internal number kept for the stored layouts) is not the operator's to show.
    static constexpr int kOfferedTitleSize = 9;

    QListWidget* CheckListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* TbAll = nullptr;
    QToolButton* TbNone = nullptr;
    QToolButton* TbSave = nullptr;
    QToolButton* TbClose = nullptr;

    void TbAllClick();
    void TbNoneClick();
    void TbSaveClick();
    void TbCloseClick();

private:
    DataGrid* grid_;
};

} // namespace core
