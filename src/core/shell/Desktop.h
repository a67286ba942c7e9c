#pragma once

#include "core/base/Rights.h"
#include "core/shell/ReminderCounts.h"

#include <QColor>
#include <QString>
#include <functional>
#include <span>
#include <vector>

// The desktop of the main window's home tab: its pages and buttons, the top bar, the quick
// buttons of the right panel, and the rules that arrange them for the operator's rights.
namespace core {

// Desktop pages (PageMain).
enum DesktopPage {
    PageTishi = 0,   // 信息提示: the reminder counts
    PageZulin = 1,   // 租赁管理
    PageKehu = 2,    // 客户管理
    PageCar = 3,     // 车辆管理
    PageZhangwu = 4, // 账务管理
    PageQy = 5,      // 企业管理
    PageKuozhan = 6, // 预约管理
    PageXT = 7,      // 系统维护
    PageHT = 8,      // 合同管理
    DesktopPageCount
};

QString desktopPageCaption(int page);
QColor desktopPageColor(int page);

// A picture button of a desktop page. Its right is the right of the feature it opens.
struct DesktopButtonDef {
    int page;
    const char16_t* label;
    int right;
    const char16_t* top;   // the menu entry whose action it runs
    const char16_t* entry;
    const char* icon;
    bool labelClickable = false;
};
std::span<const DesktopButtonDef> DesktopButtons();
// Buttons per row of a page (3, or 4 on 系统维护).
int desktopColumns(int page);

// The side column, top to bottom.
struct SideButtonDef {
    int page;
    const char* objectName;
    const char16_t* caption;
    int right; // 0: always shown
    const char* icon;
};
std::span<const SideButtonDef> SideButtons();

// The top bar: BtnTop1 .. BtnTop10 and BtnTop12 (exit).
struct TopButtonDef {
    int number;
    const char16_t* label;
    int right;
    const char16_t* top;
    const char16_t* entry;
    const char* icon;
};
std::span<const TopButtonDef> TopButtons();

// The quick buttons TBPr1 .. TBPr8 of the right panel, per page.
struct QuickButtonDef {
    int page;
    int button; // 1..8
    const char16_t* caption;
    const char16_t* top;
    const char16_t* entry;
    int right;
};
// The quick button `button` (1..8) on `page`, or nullptr when it is not shown there.
const QuickButtonDef* quickButton(int page, int button);

// The fixed tool buttons of the right panel (always shown, disabled without the right).
struct FixedToolDef {
    const char* objectName;
    const char16_t* caption;
    int right;
    const char16_t* top;
    const char16_t* entry;
    const char* icon;
};
std::span<const FixedToolDef> FixedTools();

// The "[查看]" link beside each reminder count of page 0: the menu entry it opens, after checking
// the reminder's right.
struct ReminderLinkDef {
    const char16_t* subject;
    const char16_t* top;
    const char16_t* entry;
    RightFlag flag;
};
std::span<const ReminderLinkDef, ReminderCountSize> ReminderLinks();

// Places items one after another: a shown item takes the place of the next free slot, which
// then moves on by `step`; a hidden one gives its slot to the next. Returns each item's place
// (hidden items included, at the slot they would have taken).
std::vector<int> PackPlaces(const std::vector<bool>& shown, int first, int step);

// The gap between the side buttons: (screen height - window height + panel height -
// 8 x button height - 2 x top of the first button) / 7, kept between 20 and 25.
int SideColumnGap(int screenHeight, int windowHeight, int panelHeight, int buttonHeight, int firstTop);

// The page shown first: 信息提示 when the reminder menu is visible, else the page of the first
// side button shown in the order 租赁管理, 合同管理, 客户管理, 车辆管理, 账务管理, 预约管理,
// 企业管理, else 系统维护.
int StartPage(bool reminderMenuVisible, const std::function<bool(int right)>& hasRight);

// 初始化列: asks, deletes the keys of the grid sections of SYS.INI (each with its "_sx" twin)
// and tells the operator.
void ResetAllGridLayouts();

} // namespace core
