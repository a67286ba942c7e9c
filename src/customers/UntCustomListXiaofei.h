#pragma once

#include "core/lists/QueryListForm.h"

namespace customers {

// "消费明细": the docked list of the customers' points and balance movements
// (recharges, withdrawals, exchanges, clearings, rental consumption) in a date
// range, with the customer's record (客户信息) and the reprint of recharge and
// exchange forms (特权打印).
class TFrmCustomListXiaofei : public core::QueryListForm {
  Q_OBJECT
public:
  explicit TFrmCustomListXiaofei(QWidget *parent = nullptr);
  ~TFrmCustomListXiaofei() override;

  void FormShow();
  void TbCustomInfoClick(); // 客户信息
  void TbPrintClick();      // 特权打印
  void UpdateButtons();

  QToolButton *TbCustomInfo = nullptr;
  QToolButton *TbPrint = nullptr;

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool ownShown_ = false;
};

} // namespace customers
