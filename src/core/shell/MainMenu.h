#pragma once

#include <QString>
#include <span>

// The map of the main menu: every entry with its right id and the feature it opens. Entries
// open their features through the FeatureRegistry by key: a form class ("TFrmCarList"), a show
// procedure ("ShowYuyueDan"), or, where one procedure is opened with different arguments by
// several entries, the procedure with the argument that tells them apart:
//   ShowChongzhiDuihuan(1)  充值提现          ShowChongzhiDuihuan(2)  积分兑换
//   ShowCustomType(0)       客户类型          ShowCustomType(1)       赠品管理
//   ShowTrackingPage(车辆定位)               ShowTrackingPage(行驶轨迹)   (with DM_data->GpsUrl)
//   ShowExcelInsertList(CarRepInfo)          ("CarRepInfo", "租赁数据导入", 0)
// Document windows and stage dialogs are registered under their show procedure and open a new
// document (-1, no list, no phone, no call, no plate) when called from the menu; the free
// receipt and payment dialogs (ShowOntherSyInfo, ShowFinFkInfo) open with the ledger kind 100.
namespace core {

enum class EntryKind {
    Feature,          // opens the registered feature
    Exit,             // the exit question
    ShowReminders,    // 显示提醒: desktop page 0 and the quick buttons
    UnvisitedReturns, // 未回访: WeiHuifangFlag := 1, then the rental return-visit list
};

struct TopMenuDef {
    const char16_t* caption;
    int right; // 0: every operator
};

struct MenuEntryDef {
    const char16_t* top;
    const char16_t* sub; // submenu heading, or nullptr
    const char16_t* caption;
    int right; // 0: every operator
    const char* feature;
    EntryKind kind = EntryKind::Feature;
    const char* icon = nullptr; // picture of the entry (switch 5)
};

// The twelve top-level menus, 【系统管理】 (index 0) to 【帮助中心】 (index 11).
std::span<const TopMenuDef> TopMenus();
std::span<const MenuEntryDef> MenuEntries();

// An entry by its menu and caption ("分时租赁", "退还押金"); nullptr when there is none.
const MenuEntryDef* FindMenuEntry(const QString& top, const QString& caption);

QString entryCaption(const MenuEntryDef& entry);
QString entryTop(const MenuEntryDef& entry);
QString entryFeature(const MenuEntryDef& entry);

} // namespace core
