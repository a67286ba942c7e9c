#pragma once

#include "core/lists/QueryListForm.h"

class QLabel;

namespace customers {

// "投诉处理": the docked list of complaints (no store filter). Unhandled
// complaints are red; they can be edited, deleted and handled; every complaint
// can be printed.
class TFrmKefuToushu : public core::QueryListForm {
  Q_OBJECT
public:
  explicit TFrmKefuToushu(QWidget *parent = nullptr);
  ~TFrmKefuToushu() override;

  void Query();        // 查询
  void TbAddClick();   // 新增
  void TbEditClick();  // 修改
  void TbDelClick();   // 删除
  void TbChuliClick(); // 处罚
  void TbPrintClick(); // 打印
  void UpdateButtons();

  QToolButton *TbAdd = nullptr;
  QToolButton *TbEdit = nullptr;
  QToolButton *TbDel = nullptr;
  QToolButton *TbChuli = nullptr;
  QToolButton *TbPrint = nullptr;
  QLabel *PaneMoney = nullptr;
  QLabel *PaneHandled = nullptr;
  QLabel *PaneUnhandled = nullptr;

private:
  qint64 currentRecnum() const;
  bool currentUnhandled() const;
  void requery();
};

} // namespace customers
