#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {
class TMoneyEdit;
}

namespace customers {

// "积分清理": removes a share of the points of every customer in a scope (a
// customer type, a store, or all customers), each customer's removal written as
// a ledger row of kind 3.
class TFrmJifenClear : public QDialog {
  Q_OBJECT
public:
  explicit TFrmJifenClear(QWidget *parent = nullptr);
  ~TFrmJifenClear() override;

  void FormShow();
  // 清理: checks the ratio, asks with the number of customers, clears in one
  // transaction.
  bool BtnClearClick();

  QRadioButton *RbClearAll = nullptr;   // 清零
  QRadioButton *RbClearHalf = nullptr;  // 5折清理
  QRadioButton *RbCustom = nullptr;     // 自定义比例
  core::TMoneyEdit *EdtRatio = nullptr; // 清理比例
  QLineEdit *EdtNotes = nullptr;        // 清理说明
  QComboBox *CBCustomType = nullptr;
  QComboBox *CBDepart = nullptr;
  QPushButton *BtnClear = nullptr;
  QPushButton *BtnClose = nullptr;

private:
  bool shown_ = false;
};

// Shows the clearing dialog modally.
void ShowJifenClear();

} // namespace customers
