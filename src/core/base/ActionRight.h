#pragma once

namespace core {

// An action guarded by a right: the right id (PowerId) the operator must hold, and what an
// operator without it is told when he tries (title "系统提示"). Actions declare one of these
// and ask MayRun when they run, not only when their menu entry or button is drawn.
struct ActionRight {
    int right;               // 0: every operator
    const char16_t* refusal;
};

inline constexpr const char16_t* kNoViewRight = u"你没有权限查看数据！";
inline constexpr const char16_t* kNoActionRight = u"你没有权限操作此功能！";

// Changing base data (staff, partners and their categories, cars, departments...).
inline constexpr ActionRight kEditBaseData{104040, u"没有修改基础资料权限！"};
inline constexpr ActionRight kDeleteBaseData{104050, u"没有删除基础资料权限！"};

// Opening a feature (menu entries, desktop and tool buttons, reminder links).
constexpr ActionRight viewRight(int right) {
    return {right, kNoViewRight};
}

// True when the operator holds the action's right (see HasRight); otherwise shows its refusal
// and returns false.
bool MayRun(const ActionRight& action);
// Shows the action's refusal.
void ShowRefusal(const ActionRight& action);

// The right a save, delete or posting asks in the routine that writes, just before it writes
// (after its checks and questions, so a box left open changes nothing): read from the database
// then, as MayRun reads it, never as a window or its buttons found it when they opened. An
// operator whose right was revoked, or whose account was deleted or password changed, at another
// workstation since is told the action's refusal and nothing is written. Every right-guarded write passes it.
bool MayWrite(const ActionRight& action);

} // namespace core
