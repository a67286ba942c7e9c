#pragma once

#include "customers/RechargeData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class TCountEdit;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace customers {

// "充值提现" (mode 1: money and points in or out) and "积分兑换" (mode 2:
// points spent on a gift) for one customer, given or looked up by code or
// phone. A save writes one ledger movement with the balance and points
// increments and, as switch 14 asks, its confirmation SMS, in one transaction;
// with switch 9 a recharge's money is taken through the receipt dialog and
// written in that same transaction, so a cancelled receipt leaves nothing
// behind.
class TFrmChongzhiDuihuan : public QDialog {
  Q_OBJECT
public:
  TFrmChongzhiDuihuan(qint64 customId, int mode, QWidget *parent = nullptr);
  ~TFrmChongzhiDuihuan() override;

  void FormShow();
  void BtnSearchClick(); // 查询
  bool Save(bool print); // 保存 / 保存|打印; true when committed
  void BtnSaveClick();
  void BtnSavePrintClick();
  // Mode 2: quantity × the gift's points into the points field.
  void RecomputePoints();

  int mode() const { return mode_; }
  qint64 customId() const { return customId_; }
  // The movement saved last (empty code before a save).
  const PostedMovement &saved() const { return saved_; }

  QLineEdit *EdtSearch = nullptr;
  QPushButton *BtnSearch = nullptr;
  QLineEdit *CustomCode = nullptr;
  QLineEdit *CustomName = nullptr;
  QComboBox *CustomType = nullptr;
  QLineEdit *CustomSex = nullptr;
  QLineEdit *CustomTel = nullptr;
  QLineEdit *CustomAdder = nullptr;
  QComboBox *DepartID = nullptr;
  core::TDateEdit *BirthDate = nullptr;
  core::TMoneyEdit *DanJifen = nullptr;
  core::TMoneyEdit *DanMoneys = nullptr;
  QLineEdit *CustomNotes = nullptr;

  QComboBox *ClDepartID = nullptr; // 处理部门
  QComboBox *JsrMan = nullptr;     // 经办人员
  core::TDateEdit *XFDate = nullptr;
  QLabel *LblGoods = nullptr;
  QComboBox *DhGoodsName = nullptr; // 兑换商品
  QLabel *LblJifen = nullptr;
  core::TMoneyEdit *Jifen = nullptr; // 充值积分 / 需要积分
  QLabel *LblCzMoneys = nullptr;
  core::TMoneyEdit *CzMoneys = nullptr; // 充值金额 (mode 1)
  core::TCountEdit *DhNumber = nullptr; // 兑换数量 (mode 2)
  QLineEdit *Notes = nullptr;
  QLabel *LblNote = nullptr;
  QPushButton *BtnSave = nullptr;
  QPushButton *BtnSavePrint = nullptr;
  QPushButton *BtnClose = nullptr;

private:
  bool loadCustomer(qint64 customId);
  std::optional<qint64> findTyped();
  bool validate();
  bool refuse(const QString &text, QWidget *focus);
  QString handlerCode();
  RechargeRequest request();

  qint64 customId_ = 0;
  // The search text that named the customer shown (trimmed).
  QString lookedUp_;
  int mode_;
  QString caption_;
  bool shown_ = false;
  PostedMovement saved_;
};

// Shows the dialog modally for a customer (0: none, looked up in the dialog) in
// mode 1 or 2.
void ShowChongzhiDuihuan(qint64 customId, int mode);

} // namespace customers
