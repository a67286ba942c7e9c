/*
 * Keeps the constant tables of the home-tab desktop and hands them out as spans or lookups: page
 * captions and colours, page buttons, side column, top bar, per-page quick buttons, fixed tools,
 * reminder links and grid layout sections. Each button row pairs a right number with the menu
 * entry (top, entry) it runs, so the window that builds the desktop can hide or disable it and
 * route its click. PackPlaces, SideColumnGap and desktopColumns turn counts and sizes into
 * positions. StartPage picks the first page through a rights callback supplied by the caller, and
 * ResetAllGridLayouts clears the saved column layouts after asking.
 */
#include "core/shell/Desktop.h"

#include "core/lists/GridRoutines.h"
#include "core/base/Ucommon.h"

#include <algorithm>

namespace core {

namespace {

// Indexed by DesktopPage value, so the order must follow the enum: index 7 is PageXT's 系统维护. Both
// arrays have exactly DesktopPageCount entries.
constexpr const char16_t* kPageCaptions[DesktopPageCount] = {
    u"信息提示", u"租赁管理", u"客户管理", u"车辆管理", u"账务管理", u"企业管理", u"预约管理", u"系统维护", u"合同管理",
};

// One colour per page, indexed like the captions. QColor built from a QRgb ignores the alpha byte,
// so these plain 0xRRGGBB values are opaque.
constexpr QRgb kPageColors[DesktopPageCount] = {
    0xe67e22, 0x2e86de, 0x10ac84, 0x8854d0, 0xf0932b, 0x0fb9b1, 0xeb4d4b, 0x4b6584, 0x3867d6,
};

// Rows are grouped by their page field. One feature may appear on several pages, e.g. 车辆状态图 and
// 可租车辆 sit on PageKuozhan yet run 分时租赁 menu entries. labelClickable is set only on the 账务转移 row;
// 修改密码 carries right 0.
constexpr DesktopButtonDef kButtons[] = {
    {PageZulin, u"租赁开单", 200100, u"分时租赁", u"租赁开单", "document-new"},
    {PageZulin, u"验车取车", 200200, u"分时租赁", u"验车取车", "@car"},
    {PageZulin, u"救援处理", 200600, u"分时租赁", u"救援管理", "dialog-warning"},
    {PageZulin, u"车辆报停", 200500, u"分时租赁", u"车辆报停", "media-playback-pause"},
    {PageZulin, u"续租处理", 200400, u"分时租赁", u"续租管理", "view-refresh"},
    {PageZulin, u"还车结算", 200800, u"分时租赁", u"还车结算", "emblem-default"},
    {PageZulin, u"退还押金", 201800, u"分时租赁", u"退还押金", "edit-undo"},
    {PageZulin, u"租赁成本", 204400, u"分时租赁", u"租赁成本", "x-office-spreadsheet"},
    {PageZulin, u"租赁回访", 201900, u"分时租赁", u"租赁回访", "call-outgoing"},
    {PageKehu, u"客户档案", 300100, u"客户管理", u"客户档案", "x-office-address-book"},
    {PageKehu, u"充值提现", 300200, u"客户管理", u"充值提现", "@yuan"},
    {PageKehu, u"积分兑换", 300400, u"客户管理", u"积分兑换", "starred"},
    {PageKehu, u"客户投诉", 200500, u"客户管理", u"投诉处理", "mail-mark-important"},
    {PageKehu, u"黑名单", 300600, u"客户管理", u"黑名单", "changes-prevent"},
    {PageKehu, u"客户回访", 301100, u"客户管理", u"客户回访", "call-start"},
    {PageCar, u"车辆管理", 400100, u"车辆管理", u"车辆档案", "@car"},
    {PageCar, u"车辆清理", 400200, u"车辆管理", u"车辆清理", "user-trash"},
    {PageCar, u"内部用车", 400900, u"车辆管理", u"内部用车", "avatar-default"},
    {PageCar, u"车辆年检", 400300, u"车辆管理", u"车辆年检", "x-office-calendar"},
    {PageCar, u"车辆保险", 400400, u"车辆管理", u"车辆保险", "security-high"},
    {PageCar, u"加油充电", 400600, u"车辆管理", u"加油充电记录", "battery-full-charging"},
    {PageCar, u"事故记录", 400700, u"车辆管理", u"事故记录", "dialog-warning"},
    {PageCar, u"维修保养", 400500, u"车辆管理", u"维修保养", "preferences-system"},
    {PageCar, u"违章登记", 400800, u"车辆管理", u"违章登记", "dialog-error"},
    {PageZhangwu, u"其他收款", 500100, u"账务管理", u"其他收款", "list-add"},
    {PageZhangwu, u"其他付款", 500200, u"账务管理", u"其他付款", "list-remove"},
    {PageZhangwu, u"账务转移", 500500, u"账务管理", u"账务转移", "media-playlist-shuffle", true},
    {PageZhangwu, u"费用申请", 500900, u"账务管理", u"费用申请", "document-send"},
    {PageZhangwu, u"费用报销", 501000, u"账务管理", u"费用报销", "document-edit"},
    {PageZhangwu, u"明细对账", 500600, u"账务管理", u"明细对账", "view-list"},
    {PageZhangwu, u"工资核算", 501200, u"账务管理", u"提成核算", "accessories-calculator"},
    {PageZhangwu, u"发票管理", 501600, u"账务管理", u"发票管理", "document-print"},
    {PageZhangwu, u"代金券", 500800, u"账务管理", u"代金券", "emblem-favorite"},
    {PageQy, u"部门设置", 103020, u"企业管理", u"部门设置", "network-workgroup"},
    {PageQy, u"人员管理", 103030, u"企业管理", u"人员信息", "system-users"},
    {PageQy, u"通告设置", 103050, u"企业管理", u"通告设置", "chat-message-new"},
    {PageQy, u"工作计划", 103070, u"企业管理", u"工作计划", "x-office-calendar"},
    {PageQy, u"加班事假", 103080, u"企业管理", u"加班请假", "alarm"},
    {PageQy, u"往来单位", 103060, u"企业管理", u"往来单位", "contact-new"},
    {PageKuozhan, u"车辆预约", 202100, u"预约管理", u"预约开单", "appointment-new"},
    {PageKuozhan, u"预约取消", 202104, u"预约管理", u"预约取消", "edit-delete"},
    {PageKuozhan, u"退还定金", 202110, u"预约管理", u"退还定金", "edit-undo"},
    {PageKuozhan, u"定金转租金", 202700, u"预约管理", u"定金转租金", "media-playlist-shuffle"},
    {PageKuozhan, u"车辆状态图", 201000, u"分时租赁", u"车辆状态图", "view-grid"},
    {PageKuozhan, u"可租车辆", 204000, u"分时租赁", u"可租车辆", "system-search"},
    {PageXT, u"系统设置", 102010, u"基础设置", u"系统设置", "preferences-system"},
    {PageXT, u"系统配置", 102030, u"基础设置", u"参数配置值", "emblem-system"},
    {PageXT, u"短信模版", 102060, u"基础设置", u"短信及模版", "mail-message-new"},
    {PageXT, u"报表设计", 102070, u"基础设置", u"报表设计", "document-page-setup"},
    {PageXT, u"操作日志", 101010, u"系统管理", u"操作日志", "document-open-recent"},
    {PageXT, u"权限分配", 101030, u"系统管理", u"权限分配", "security-medium"},
    {PageXT, u"数据备份", 101020, u"系统管理", u"数据备份", "drive-harddisk"},
    {PageXT, u"修改密码", 0, u"系统管理", u"修改密码", "dialog-password"},
    {PageHT, u"长租开单", 800100, u"长租挂靠", u"长租单", "document-new"},
    {PageHT, u"长租结算", 800114, u"长租挂靠", u"长租结算", "accessories-calculator"},
    {PageHT, u"退还押金", 800115, u"长租挂靠", u"退还押金", "edit-undo"},
    {PageHT, u"长租成本", 800117, u"长租挂靠", u"长租成本", "x-office-spreadsheet"},
    {PageHT, u"约定收款", 801000, u"长租挂靠", u"约定收款", "x-office-calendar"},
    {PageHT, u"长租查询", 800200, u"长租挂靠", u"长租查询", "edit-find"},
    {PageHT, u"挂靠合同", 800400, u"长租挂靠", u"挂靠合同", "emblem-documents"},
    {PageHT, u"挂靠结算", 800500, u"长租挂靠", u"挂靠结算", "accessories-calculator"},
    {PageHT, u"挂靠终止", 800600, u"长租挂靠", u"挂靠终止", "media-playback-stop"},
};

// Side column, top to bottom. objectName ties each row to its widget. The rights are the same ones
// StartPage tests, but StartPage checks 预约管理 sixth even though it stands first here. 系统维护 carries
// right 0, shown always.
constexpr SideButtonDef kSideButtons[] = {
    {PageKuozhan, "BtnImageKuozhan", u"预约管理", 202000, "appointment-new"},
    {PageZulin, "BtnImageZulin", u"租赁管理", 200000, "dialog-password"},
    {PageHT, "BtnImageHT", u"合同管理", 305000, "emblem-documents"},
    {PageKehu, "BtnImageKehu", u"客户管理", 300000, "system-users"},
    {PageCar, "BtnImageCar", u"车辆管理", 400000, "@car"},
    {PageZhangwu, "BtnImageZhangwu", u"账务管理", 500000, "@yuan"},
    {PageQy, "BtnImageQy", u"企业管理", 103000, "network-workgroup"},
    {PageXT, "BtnImageXT", u"系统维护", 0, "preferences-system"},
};

// number selects BtnTop<number>; 11 has no row, and exit (12) carries right 0.
constexpr TopButtonDef kTopButtons[] = {
    {1, u"车状态图", 201000, u"分时租赁", u"车辆状态图", "view-grid"},
    {2, u"可租车辆", 204000, u"分时租赁", u"可租车辆", "system-search"},
    {3, u"车辆预约", 202100, u"预约管理", u"预约开单", "appointment-new"},
    {4, u"预约取消", 202104, u"预约管理", u"预约取消", "edit-delete"},
    {5, u"租车开单", 200100, u"分时租赁", u"租赁开单", "document-new"},
    {6, u"还车结算", 200800, u"分时租赁", u"还车结算", "emblem-default"},
    {7, u"退还押金", 201800, u"分时租赁", u"退还押金", "edit-undo"},
    {8, u"长租开单", 800100, u"长租挂靠", u"长租单", "document-edit"},
    {9, u"长租结算", 800114, u"长租挂靠", u"长租结算", "accessories-calculator"},
    {10, u"其他收款", 500100, u"账务管理", u"其他收款", "@yuan"},
    {12, u"退出系统", 0, u"系统管理", u"退出系统", "system-shutdown"},
};

// Searched by (page, button) in quickButton. Only the pages listed have rows: 账务管理 and 预约管理 stop
// at 5 and 合同管理 at 4, so higher buttons there, and every button on 信息提示, 企业管理 and 系统维护, find none.
// Here the right is the last field.
constexpr QuickButtonDef kQuickButtons[] = {
    {PageZulin, 1, u"租赁查询", u"分时租赁", u"租赁查询", 201200},
    {PageZulin, 2, u"收款查询", u"分时租赁", u"收款查询", 201300},
    {PageZulin, 3, u"租赁超期", u"分时租赁", u"租赁超期", 201400},
    {PageZulin, 4, u"租赁分析", u"分时租赁", u"租赁分析", 204100},
    {PageZulin, 5, u"毛利分析", u"分时租赁", u"毛利分析", 204300},
    {PageZulin, 6, u"租赁排行", u"分时租赁", u"租赁排行榜", 204200},
    {PageZulin, 7, u"可租车辆", u"分时租赁", u"可租车辆", 204000},
    {PageZulin, 8, u"车状态图", u"分时租赁", u"车辆状态图", 201000},
    {PageKehu, 1, u"消费明细", u"客户管理", u"消费明细", 300800},
    {PageKehu, 2, u"客户统计", u"决策报表", u"客户统计", 700500},
    {PageKehu, 3, u"来电记录", u"客户管理", u"来电记录", 201500},
    {PageKehu, 4, u"录音列表", u"客户管理", u"录音列表", 201600},
    {PageKehu, 5, u"来电统计", u"客户管理", u"来电统计", 303100},
    {PageKehu, 6, u"短信统计", u"客户管理", u"短信统计", 303200},
    {PageCar, 1, u"车辆分析", u"车辆管理", u"车辆分析", 401001},
    {PageCar, 2, u"内用统计", u"车辆管理", u"内用统计", 401002},
    {PageCar, 3, u"年检统计", u"车辆管理", u"年检统计", 401003},
    {PageCar, 4, u"保险统计", u"车辆管理", u"保险统计", 401004},
    {PageCar, 5, u"维保统计", u"车辆管理", u"维保统计", 401005},
    {PageCar, 6, u"加油统计", u"车辆管理", u"加油充电统计", 401006},
    {PageCar, 7, u"事故统计", u"车辆管理", u"事故统计", 401007},
    {PageCar, 8, u"违章统计", u"车辆管理", u"违章统计", 401008},
    {PageZhangwu, 1, u"账务统计", u"账务管理", u"账务统计", 501900},
    {PageZhangwu, 2, u"账务余额", u"账务管理", u"账务余额", 500700},
    {PageZhangwu, 3, u"费用余额", u"账务管理", u"费用余额", 501100},
    {PageZhangwu, 4, u"提成明细", u"账务管理", u"提成明细", 501300},
    {PageZhangwu, 5, u"奖惩查询", u"账务管理", u"奖惩查询", 501400},
    {PageKuozhan, 1, u"预约查询", u"预约管理", u"预约查询", 202200},
    {PageKuozhan, 2, u"定金查询", u"预约管理", u"收定金查询", 202300},
    {PageKuozhan, 3, u"预约超期", u"预约管理", u"预约超期", 202400},
    {PageKuozhan, 4, u"预约分析", u"预约管理", u"预约分析", 202500},
    {PageKuozhan, 5, u"预约排行", u"预约管理", u"预约排行榜", 202600},
    {PageHT, 1, u"收款查询", u"长租挂靠", u"收款查询", 800300},
    {PageHT, 2, u"挂靠查询", u"长租挂靠", u"挂靠查询", 800700},
    {PageHT, 3, u"付款查询", u"长租挂靠", u"付款查询", 800800},
    {PageHT, 4, u"挂靠分析", u"长租挂靠", u"挂靠分析", 800900},
};

// Shown on every page; only their enabled state depends on the right.
constexpr FixedToolDef kFixedTools[] = {
    {"btnToolCustom", u"客户档案", 300100, u"客户管理", u"客户档案", "x-office-address-book"},
    {"btnToolDict", u"数据字典", 102020, u"基础设置", u"数据字典", "accessories-dictionary"},
    {"btnToolCar", u"车辆档案", 400100, u"车辆管理", u"车辆档案", "@car"},
    {"btnToolCash", u"现金银行", 102080, u"基础设置", u"现金银行", "@yuan"},
};

// Section names handed one by one to DeleteGridLayout by ResetAllGridLayouts.
constexpr const char* kGridSections[] = {
    "DBGrid1_penson", "DBGrid1_kh", "RzDBGrid1_DuanxinDan", "DBGrid1_qtsr", "DBGrid1_qtfee", "DBGrid1_CarList",
    "DBGrid1_CarListClear", "DBGrid1_YearCheck", "DBGrid1_WeizhangList", "DBGrid1_BaoxianList",
    "DBGrid1_BaoYangList", "DBGrid1_ShiguList", "DBGrid1_SelfCarList", "DBGrid1_SelfCarListSum",
    "DBGrid2_SelfCarListSum", "DBGrid1_WeizhangSum", "DBGrid1_ShiguListSum", "DBGrid2_AddYouSum",
    "DBGrid1_YearCheckSum", "DBGrid1_BaoYangSum", "DBGrid2_BaoYangSum", "DBGrid1_BaoxianSum", "DBGrid2_BaoxianSum",
    "DBGrid1_CarListSum", "DBGrid1_Toushu", "DBGrid1_CustomList", "DBGrid1_CustomXiaofei", "DBGrid1_HeimingdanList",
    "DBGrid1_CustomHuifang1", "DBGrid2_CustomHuifang1", "DBGrid1_PersonGsMingxi", "DBGrid1_PersonCale",
    "DBGrid1_CashCoupon", "DBGrid1_FeeShenqing", "DBGrid1_FeeBaoxiao", "DBGrid1_FeeYueSum", "DBGrid1_WorkPanl",
    "DBGrid1_WorkKaohe", "DBGrid2_WorkKaohe", "DBGrid1_GaokaoFenxiCX", "DBGrid1_FixGuakaoFKCX",
    "DBGrid1_FixZulinChaoqi", "DBGrid1_FixYancheCX", "DBGrid1_ZulinHuifangCX", "DBGrid1_YuyueShouyinCX",
    "DBGrid1_OKCarListSearch", "DBGrid1_FixComeTelCX", "DBGrid1_ZulinMaoliSum", "DBGrid1_JiashiyuanListSum",
    "DBGrid1_FixShouFukuanCX", "DBGrid1_FixShouyinCZCX", "DBGrid1_YuedingSKCX", "DBGrid1_GuakaoJiesuanListCX",
    "DBGrid1_GuakaoInfoCX", "DBGrid1_FixShouyinCX", "DBGrid1_KemuYueSum", "DBGrid1_PersonJiangcun",
    "DBGrid1_HuifangListSum", "DBGrid1_PersonListSum", "DBGrid1_CarListSearch", "DBGrid2_CarListSearch",
    "DBGrid1_LirunRepSum", "DBGrid1_YewuyuanListSum", "DBGrid1_JieshaoListSum", "DBGrid1_CustomListSum",
    "DBGrid1_DepartIDListSum", "DBGrid1_YingyeRepSum", "DBGrid1_FixYuyueInfoCX19", "DBGrid1_YuyueChaoqi19",
    "DBGrid1_FinInvoiceInOutCX", "DBGrid1_ChangzuInfoCX1907", "DBGrid1_FixZulinInfoCX1907",
    // The refuel list, the refuel summary and the finance summary are reset as well, and so are
    // the six reminder lists, the call statistics and the SMS statistics.
    "DBGrid1_AddYouDianList", "DBGrid1_AddYouDianSum", "DBGrid1_FixShouFukuanSum", "DBGrid1_CustomBrth",
    "DBGrid1_PensonBrth", "DBGrid1_PensonJsz", "DBGrid1_BaoxianBrth", "DBGrid1_YearCheckBrth", "DBGrid1_BaoyangBrth",
    "DBGrid1_FixComeTelSum", "DBGrid1_MsginfoSum",
};

} // namespace

// A page outside 0..DesktopPageCount-1 gives an empty caption.
QString desktopPageCaption(int page) {
    return page >= 0 && page < DesktopPageCount ? QString::fromUtf16(kPageCaptions[page]) : QString();
}

// Out of range falls back to 0x2e86de, the colour of 租赁管理.
QColor desktopPageColor(int page) {
    return page >= 0 && page < DesktopPageCount ? QColor(kPageColors[page]) : QColor(0x2e86de);
}

// The span views the static table, so it stays valid for the whole run.
std::span<const DesktopButtonDef> DesktopButtons() {
    return kButtons;
}

int desktopColumns(int page) {
    return page == PageXT ? 4 : 3;
}

std::span<const SideButtonDef> SideButtons() {
    return kSideButtons;
}

std::span<const TopButtonDef> TopButtons() {
    return kTopButtons;
}

// Linear scan; the first row matching both page and button wins.
const QuickButtonDef* quickButton(int page, int button) {
    for (const auto& q : kQuickButtons)
        if (q.page == page && q.button == button)
            return &q;
    return nullptr;
}

std::span<const FixedToolDef> FixedTools() {
    return kFixedTools;
}

// A hidden item is given the current slot but does not advance it. With shown {true,false,true},
// first 10 and step 5, the places are {10,15,15}: the hidden item shares slot 15 with the next
// shown one.
std::vector<int> PackPlaces(const std::vector<bool>& shown, int first, int step) {
    std::vector<int> places;
    places.reserve(shown.size());
    int next = first;
    for (bool s : shown) {
        places.push_back(next);
        if (s)
            next += step;
    }
    return places;
}

int SideColumnGap(int screenHeight, int windowHeight, int panelHeight, int buttonHeight, int firstTop) {
    // Integer division truncates. Screen 1080, window 1040, panel 900, button 80 and first top 20
    // give (40+900-640-40)/7 = 37, clamped to 25; a negative result clamps to 20.
    const int gap = (screenHeight - windowHeight + panelHeight - 8 * buttonHeight - 2 * firstTop) / 7;
    return std::clamp(gap, 20, 25);
}

int StartPage(bool reminderMenuVisible, const std::function<bool(int right)>& hasRight) {
    // A visible reminder menu wins before any right is asked.
    if (reminderMenuVisible)
        return PageTishi;
    struct Choice { int page; int right; };
    static const Choice order[] = {
        {PageZulin, 200000}, {PageHT, 305000}, {PageKehu, 300000}, {PageCar, 400000},
        {PageZhangwu, 500000}, {PageKuozhan, 202000}, {PageQy, 103000},
    };
    // hasRight is called in table order and stops at the first true, so later rights are not
    // queried.
    for (const auto& c : order)
        if (hasRight(c.right))
            return c.page;
    // 系统维护 needs no right, so it is the last resort.
    return PageXT;
}

void ResetAllGridLayouts() {
    // Anything but Yes, including closing the box, leaves every layout untouched.
    if (ShowBox(QStringLiteral("提示"), QStringLiteral("是否恢复默认显示列？"), ui::Icon::Question,
                QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The first failing section stops the loop. Sections deleted before it stay deleted, and the
    // success message is not shown.
    try {
        for (const char* section : kGridSections)
            DeleteGridLayout(QString::fromLatin1(section));
    } catch (const std::exception& e) {
        // what() is read as local 8-bit text.
        ShowBox(QStringLiteral("错误"), QString::fromLocal8Bit(e.what()), ui::Icon::Critical);
        return;
    }
    ShowInfo(QStringLiteral("恢复成功！"));
}

std::span<const ReminderLinkDef, ReminderCountSize> ReminderLinks() {
    // static constexpr, so the fixed-extent span still points at valid data after the function
    // returns.
    static constexpr ReminderLinkDef links[ReminderCountSize] = {
        {u"条租赁超期信息", u"分时租赁", u"租赁超期", QxTishiZulinChaoqi},
        {u"条预约到期信息", u"预约管理", u"预约超期", QxTishiYuyueChaoqi},
        {u"条未回访信息", u"提醒管理", u"未回访", QxTishiZulinHuifang},
        {u"条客户生日信息", u"提醒管理", u"客户生日", QxTishiCustomBrth},
        {u"条保险到期信息", u"提醒管理", u"保险到期", QxTishiBaoxianBrth},
        {u"条年检到期信息", u"提醒管理", u"年检到期", QxTishiYearCheckBrth},
        {u"条需维修保养信息", u"提醒管理", u"需保养", QxTishiBaoyangBrth},
        {u"条员工生日信息", u"提醒管理", u"员工生日", QxTishiPensonBrth},
        {u"条约定收款信息", u"提醒管理", u"约定收款", QxTishiYuedingSK},
        {u"条驾驶证到期", u"提醒管理", u"驾驶证到期", QxTishiPensonJsz},
    };
    return links;
}

} // namespace core
