#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace core {

class DataGrid;
class ListModel;

// The statement of the account picker: kind 2 cash, 3 bank, 23 both (then `categoryFilter` 1
// narrows to cash and 2 to bank); a search text matches code, name or remark by containment.
struct CashBankQuery {
    QString sql;
    QVariantList params;
};
CashBankQuery cashBankQuery(int kind, int categoryFilter, const QString& search);

// "现金选择" / "银行选择" / "现金银行选择": picks a cash or bank account for a caller's edit.
class TFrmCashBankXuan : public QDialog {
    Q_OBJECT
public:
    TFrmCashBankXuan(int kind, QLineEdit* target, QWidget* parent = nullptr);

    // Builds the list (on showing and on every change of the search text).
    void RefreshList();
    // 选择 and a double-click: the current row into the caller's edit, then close.
    void BtnSelectClick();
    void BtnSearchClick();

    QComboBox* CBKind = nullptr;    // 类别过滤
    QLineEdit* EdtSearch = nullptr; // 搜索条件
    DataGrid* DBGrid1 = nullptr;
    ListModel* ADOQuery1 = nullptr;
    QPushButton* BtnSelect = nullptr;
    QPushButton* BtnSearch = nullptr;
    QPushButton* BtnExit = nullptr;

private:
    int kind_;
    QPointer<QLineEdit> target_;
};

// Opens the picker modally. A pick writes code "-" name into the edit and the account id
// KemuID into the edit's tag; leaving without a pick leaves the edit unchanged.
void ShowCashBankXuan(int kind, QLineEdit* edit);

// An account typed into such an edit instead of picked (its code, or code "-" name): how many
// accounts of the kind it names; when exactly one, it is written into the edit as a pick is.
int PickCashBankByCode(int kind, QLineEdit* edit);

// The message for an account of a kind (2 cash, 3 bank) left unpicked: while no such account
// exists, where accounts are made; else `emptyText`.
QString RequiredAccountText(int kind, const QString& emptyText);

} // namespace core
