#pragma once

#include "core/lists/QueryListForm.h"
#include "core/shell/ReminderCounts.h"

#include <span>

class QToolButton;

namespace reports {

// What a reminder list reads: staff (DepartPeson), customers (CustomInfo) or cars (CarListInfo).
enum class ReminderSource { Staff, Customers, Cars };

// One reminder list. Its rows are exactly those its desktop reminder counts (the criterion the
// owning subsystem registered for `count`), within the operator's stores.
struct ReminderListMember {
    const char* formName;     // objectName and feature key ("TFrmPensonBrth")
    const char16_t* title;    // caption, log module and export title
    core::ReminderCount count;
    ReminderSource source;
    int smsKind;              // kind of the 短信 dialog; 0: the list has no 短信
    const char* gridSection;  // SYS.INI section of the grid layout
};

// The six reminder lists.
std::span<const ReminderListMember> ReminderListMembers();
// A member by its form name; nullptr when there is none.
const ReminderListMember* FindReminderList(const QString& formName);

// The list declaration of a member: base query, key, order and grid columns.
core::ListDefinition ReminderListDefinition(const ReminderListMember& member);

// A reminder list: 刷新, 导出, 短信 (staff and customer lists), 退出 over the grid. It queries when
// it is first shown; the window days come from the switches at each refresh.
class TFrmReminderList : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmReminderList(const ReminderListMember& member, QWidget* parent = nullptr);

    const ReminderListMember& member() const { return member_; }

    void TbRefreshClick(); // 刷新
    void TbSmsClick();     // 短信: the SMS dialog over the list's rows

    QToolButton* TbRefresh = nullptr;
    QToolButton* TbSms = nullptr;

private:
    const ReminderListMember& member_;
};

} // namespace reports
