#pragma once

#include "customers/CustomTypeData.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class DataGrid;
class ListModel;
class TMoneyEdit;
} // namespace core

namespace customers {

// "客户类型" (flag 0) or "赠品管理" (flag 1): the one small dialog over the customer types or the
// gifts of CustomInfo_Type, with 新增, 修改, 删除, 保存 and 取消 over a grid of the list.
class TFrmCustomType : public QDialog {
    Q_OBJECT
public:
    // The dialog's button states.
    enum State { StateNew = 0, StateEdit = 1, StateBrowse = 2, StateChosen = 3 };

    explicit TFrmCustomType(int typeFlag, QWidget* parent = nullptr);
    ~TFrmCustomType() override;

    // Opens the list, writes the entry row of the log and starts browsing.
    void FormShow();
    void SetState(State state);
    State state() const { return state_; }
    // Shows the grid's row and enters state 3 (a double-click on a row).
    void ChooseRow(int row);

    void btnAddClick();    // 新增
    void btnEditClick();   // 修改
    void btnDelClick();    // 删除
    void btnSaveClick();   // 保存
    void btnCancelClick(); // 取消

    int typeFlag() const { return typeFlag_; }

    QLabel* LabelName = nullptr;
    QLabel* LabelDis = nullptr;
    QLabel* LabelJifen = nullptr;
    QLineEdit* edtTypeName = nullptr;
    core::TMoneyEdit* edtTypeDis = nullptr;
    core::TMoneyEdit* edtTypeJifen = nullptr;
    QLineEdit* edtTypeNote = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    core::ListModel* TypeList = nullptr;
    core::DataGrid* DBGrid1 = nullptr;

private:
    void requery();
    void clearFields();
    void showRecord(const CustomTypeRecord& r);

    int typeFlag_;
    QString caption_;
    State state_ = StateBrowse;
    CustomTypeRecord current_;
    bool entryLogged_ = false;
};

// Opens the dialog modally for the customer types (0) or the gifts (1).
void ShowCustomType(int typeFlag);

} // namespace customers
