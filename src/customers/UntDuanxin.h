#pragma once

#include "core/lists/QueryListForm.h"

class QCheckBox;
class QDateEdit;
class QToolButton;

namespace customers {

// "短信记录" (TDuanxin): the SMS queue with every message's kind, business number, recipient,
// text, queue time and delivery time; no store filter. 新增 and 修改 open the manual message
// editor; 全部处理为已发送 / 全部处理为未发送 mark every message the list shows, whichever writer
// queued it.
// 删除 / 批量删除 remove the current or every shown message; 发送 / 批量发送 tell what delivery
// will send; 导入 queues manual messages from a workbook.
class TDuanxin : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TDuanxin(QWidget* parent = nullptr);
    ~TDuanxin() override;

    // Shown once: the frame's part, then today in the delivery dates.
    void FormShow();

    void BtnQueryClick();     // 查询
    void TbAddClick();        // 新增
    void TbEditClick();       // 修改
    void TbMarkSentClick();   // 全部处理为已发送
    void TbMarkUnsentClick(); // 全部处理为未发送
    void TbDeleteClick();     // 删除
    void TbBatchDeleteClick(); // 批量删除
    void TbSendClick();       // 发送
    void TbBatchSendClick();  // 批量发送
    void TbImportClick();     // 导入

    // The conditions of the last query (alias a), with their values.
    const core::BuiltListQuery& listQuery() const { return query_; }

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbMarkSent = nullptr;
    QToolButton* TbMarkUnsent = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbBatchDelete = nullptr;
    QToolButton* TbSend = nullptr;
    QToolButton* TbBatchSend = nullptr;
    QToolButton* TbImport = nullptr;
    // 按发送日期查询 beside the frame's 按提交日期查询.
    QCheckBox* CBFsrq = nullptr;
    QDateEdit* DTPFsBegin = nullptr;
    QDateEdit* DTPFsEnd = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void requery();
    void showCount();
    void mark(bool sent);
    void send(bool single);

    core::BuiltListQuery query_;
    bool queueShown_ = false;
};

} // namespace customers
