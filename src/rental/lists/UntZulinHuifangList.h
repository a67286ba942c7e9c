#pragma once

#include "core/lists/QueryListForm.h"

class QAction;
class QCheckBox;
class QToolButton;

namespace rental {

// "租赁回访": customer service's list of time-share and long-term rental orders (never void ones
// unless "已作废" is chosen), by default those not yet visited. From a row the operator records a
// return visit (执行回访), opens the order in the window of its kind (单据详情, double-click), or
// sends an SMS to the ticked customers (批量短信).
//
// Opened through 未回访 (WeiHuifangFlag set to 1 first) the list folds its panel, drops the date
// range and queries at once, and sets the flag back to 0: opened again through 租赁回访 it keeps
// the conditions and rows the operator has; closing it sets the flag to 0 as well.
class TFrmZulinHuifangList : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmZulinHuifangList(QWidget* parent = nullptr);

    // The frame's first showing, then the rights of 执行回访 and 批量短信 and ShowUnvisited().
    void FormShow();
    // When 未回访 asked for it (WeiHuifangFlag 1, set back to 0 here): the panel folded, the date
    // range dropped, "未回访" chosen and queried. Otherwise nothing changes.
    void ShowUnvisited();
    // 清除条件: the frame's, then the state back on "未回访".
    void BtnClearClick();
    // 执行回访: the visit dialog for the current order, following the list.
    void TBHuifangClick();
    // 批量短信: the SMS dialog over the ticked rows.
    void TBquanfaClick();

    QToolButton* TBHuifang = nullptr;
    QToolButton* TBquanfa = nullptr;
    QAction* actHuifang = nullptr; // the tool bar's entries; hidden without their right
    QAction* actQuanfa = nullptr;
    QCheckBox* CBChangzu = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void queryUnvisited();

    bool ownShowDone_ = false;
};

// The list's declaration (columns, conditions, the order window of the row's kind as detail).
core::ListDefinition ZulinHuifangListDefinition();

} // namespace rental
