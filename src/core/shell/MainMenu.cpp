/*
 * Holds the main menu as two constant tables, the top-level menus and every entry, and hands them
 * out read-only. Each entry gives its top menu by caption, an optional submenu heading, its own
 * caption, a right id, the FeatureRegistry key it opens, its kind and an icon name. Texts are
 * stored as UTF-16 literals and feature keys as narrow strings; the accessor functions convert
 * them to QString on demand. FindMenuEntry looks an entry up by its menu and caption together,
 * because captions alone repeat across menus.
 */
#include "core/shell/MainMenu.h"

namespace core {

namespace {

// The order here is the index order: 系统管理 at 0 through 帮助中心 at 11. Each caption must be spelled
// exactly as the top field of its entries, because entries refer to their menu only by this text
// and FindMenuEntry compares it character for character. The number is the top menu's own right
// id; 系统管理 and 帮助中心 carry 0.
constexpr TopMenuDef kTopMenus[] = {
    {u"系统管理", 0},      {u"预约管理", 202000}, {u"分时租赁", 200000}, {u"长租挂靠", 305000},
    {u"车辆管理", 400000}, {u"客户管理", 300000}, {u"账务管理", 500000}, {u"决策报表", 700000},
    {u"提醒管理", 600000}, {u"企业管理", 103000}, {u"基础设置", 102000}, {u"帮助中心", 0},
};

using K = EntryKind;

// Entries are grouped by top menu in the order of kTopMenus. Within a menu, sub names a submenu
// heading, and nullptr places the entry directly in the menu. A feature key must equal a key added
// to FeatureRegistry, including any argument in parentheses, so ShowCustomType(0) and
// ShowCustomType(1) are two keys. Some keys appear under two menus with different right ids; for
// example, TFrmYuyueChaoqi is 预约超期 at 202400 and 预约到期 at 600200. Exit and ShowReminders entries
// have no feature. 未回访 keeps a list key but has kind UnvisitedReturns.
constexpr MenuEntryDef kEntries[] = {
    // 【系统管理】
    {u"系统管理", nullptr, u"在线终端", 101050, "ShowZhongduan", K::Feature, "network-workgroup"},
    {u"系统管理", nullptr, u"可用终端", 101060, "ShowZhongduanQx", K::Feature, "computer"},
    {u"系统管理", nullptr, u"操作日志", 101010, "Tfrm_syslog", K::Feature, "document-open-recent"},
    {u"系统管理", nullptr, u"权限分配", 101030, "TfrmOperPower", K::Feature, "security-medium"},
    {u"系统管理", nullptr, u"数据备份", 101020, "DataBackup", K::Feature, "drive-harddisk"},
    {u"系统管理", nullptr, u"修改密码", 0, "Tfrm_changepwd", K::Feature, "dialog-password"},
    {u"系统管理", nullptr, u"同步时间", 0, "SyncPcClock", K::Feature, "preferences-system-time"},
    {u"系统管理", nullptr, u"退出系统", 0, nullptr, K::Exit, "system-shutdown"},
    // 【预约管理】
    {u"预约管理", nullptr, u"预约开单", 202100, "ShowYuyueDan", K::Feature, "appointment-new"},
    {u"预约管理", nullptr, u"预约取消", 202104, "ShowYuyueQuxiao", K::Feature, "edit-delete"},
    {u"预约管理", nullptr, u"退还定金", 202110, "ShowTuiDingjin", K::Feature, "edit-undo"},
    {u"预约管理", nullptr, u"定金转租金", 202700, "ShowDingjinZhuanyi", K::Feature, "media-playlist-shuffle"},
    {u"预约管理", nullptr, u"预约查询", 202200, "TFrmYuyueChaXun", K::Feature, "edit-find"},
    {u"预约管理", nullptr, u"收定金查询", 202300, "TFrmDingjinChaXun", K::Feature, "view-list"},
    {u"预约管理", u"报表统计", u"预约超期", 202400, "TFrmYuyueChaoqi", K::Feature, "task-due"},
    {u"预约管理", u"报表统计", u"预约分析", 202500, "TFrmYuyueFx", K::Feature, "x-office-spreadsheet"},
    {u"预约管理", u"报表统计", u"预约排行榜", 202600, "TFrmYuyuePaiming", K::Feature, "view-sort-descending"},
    // 【分时租赁】
    {u"分时租赁", nullptr, u"租赁开单", 200100, "OpenFixInfo", K::Feature, "document-new"},
    {u"分时租赁", nullptr, u"验车取车", 200200, "TFrmQucheYancheCX", K::Feature, "@car"},
    {u"分时租赁", nullptr, u"续租管理", 200400, "ShowXuzu", K::Feature, "view-refresh"},
    {u"分时租赁", nullptr, u"还车结算", 200800, "ShowHuanCarJiesuan", K::Feature, "emblem-default"},
    {u"分时租赁", nullptr, u"退还押金", 201800, "ShowTuiyajin", K::Feature, "edit-undo"},
    {u"分时租赁", nullptr, u"租赁成本", 204400, "ShowCarChengben", K::Feature, "x-office-spreadsheet"},
    {u"分时租赁", u"租赁其他", u"车辆报停", 200500, "ShowBaoting", K::Feature, "media-playback-pause"},
    {u"分时租赁", u"租赁其他", u"救援管理", 200600, "ShowJiuyuan", K::Feature, "dialog-warning"},
    {u"分时租赁", u"租赁其他", u"租赁回访", 201900, "TFrmZulinHuifangList", K::Feature, "call-outgoing"},
    {u"分时租赁", u"租赁其他", u"数据导入", 204500, "ShowExcelInsertList(CarRepInfo)", K::Feature, "document-open"},
    {u"分时租赁", nullptr, u"租赁查询", 201200, "TFrmZulinChaXun", K::Feature, "edit-find"},
    {u"分时租赁", nullptr, u"收款查询", 201300, "TFrmShouyinChaXun", K::Feature, "view-list"},
    {u"分时租赁", nullptr, u"可租车辆", 204000, "TFrmOKCarSearch", K::Feature, "system-search"},
    {u"分时租赁", nullptr, u"车辆状态图", 201000, "TFrmCarNet", K::Feature, "view-grid"},
    {u"分时租赁", u"报表统计", u"租赁超期", 201400, "TFrmZulinChaoqi", K::Feature, "task-due"},
    {u"分时租赁", u"报表统计", u"租赁分析", 204100, "TFrmZulinYingyeFx", K::Feature, "x-office-spreadsheet"},
    {u"分时租赁", u"报表统计", u"毛利分析", 204300, "TFrmZulinMaoli", K::Feature, "x-office-spreadsheet"},
    {u"分时租赁", u"报表统计", u"租赁排行榜", 204200, "TFrmZulinPaiming", K::Feature, "view-sort-descending"},
    // 【长租挂靠】
    {u"长租挂靠", nullptr, u"长租单", 800100, "ShowChangZu", K::Feature, "document-new"},
    {u"长租挂靠", nullptr, u"长租结算", 800114, "ShowChangzuJiesuan", K::Feature, "accessories-calculator"},
    {u"长租挂靠", nullptr, u"退还押金", 800115, "ShowChangzuTuiyajin", K::Feature, "edit-undo"},
    {u"长租挂靠", nullptr, u"长租成本", 800117, "ShowChangzuChengben", K::Feature, "x-office-spreadsheet"},
    {u"长租挂靠", nullptr, u"长租查询", 800200, "TFrmChangZuChaXun", K::Feature, "edit-find"},
    {u"长租挂靠", nullptr, u"收款查询", 800300, "TFrmShouyinCzChaXun", K::Feature, "view-list"},
    {u"长租挂靠", nullptr, u"约定收款", 801000, "TFrmChangZuYuedingSK", K::Feature, "x-office-calendar"},
    {u"长租挂靠", u"挂靠管理", u"挂靠合同", 800400, "ShowGuaKao", K::Feature, "emblem-documents"},
    {u"长租挂靠", u"挂靠管理", u"挂靠结算", 800500, "TFrmGuakaojiesuanList", K::Feature, "accessories-calculator"},
    {u"长租挂靠", u"挂靠管理", u"挂靠终止", 800600, "ShowGuakaoStop", K::Feature, "media-playback-stop"},
    {u"长租挂靠", u"挂靠管理", u"挂靠查询", 800700, "TFrmGuakaoChaXun", K::Feature, "edit-find"},
    {u"长租挂靠", u"挂靠管理", u"付款查询", 800800, "TFrmGuaKaoFkChaXun", K::Feature, "view-list"},
    {u"长租挂靠", u"挂靠管理", u"挂靠分析", 800900, "TFrmGuakaoFenxi", K::Feature, "x-office-spreadsheet"},
    // 【车辆管理】
    {u"车辆管理", nullptr, u"车辆档案", 400100, "TFrmCarList", K::Feature, "@car"},
    {u"车辆管理", nullptr, u"车辆清理", 400200, "TFrmCarCarClear", K::Feature, "user-trash"},
    {u"车辆管理", u"车辆定位", u"车辆定位", 303300, "ShowTrackingPage(车辆定位)", K::Feature, "find-location"},
    {u"车辆管理", u"车辆定位", u"行驶轨迹", 303400, "ShowTrackingPage(行驶轨迹)", K::Feature, "mark-location"},
    {u"车辆管理", nullptr, u"车辆年检", 400300, "TFrmCarYearCheck", K::Feature, "x-office-calendar"},
    {u"车辆管理", nullptr, u"车辆保险", 400400, "TFrmCarBaoxian", K::Feature, "security-high"},
    {u"车辆管理", nullptr, u"维修保养", 400500, "TFrmCarBaoYang", K::Feature, "preferences-system"},
    {u"车辆管理", nullptr, u"加油充电记录", 400600, "TFrmAddYou", K::Feature, "battery-full-charging"},
    {u"车辆管理", nullptr, u"事故记录", 400700, "TFrmCarShigu", K::Feature, "dialog-warning"},
    {u"车辆管理", nullptr, u"违章登记", 400800, "TFrmCarWeizhang", K::Feature, "dialog-error"},
    {u"车辆管理", nullptr, u"内部用车", 400900, "TFrmSelfCarInfo", K::Feature, "avatar-default"},
    {u"车辆管理", u"车辆报表", u"车辆分析", 401001, "TFrmCarSearch", K::Feature, "x-office-spreadsheet"},
    {u"车辆管理", u"车辆报表", u"年检统计", 401003, "TFrmSumYearCheck", K::Feature, "x-office-spreadsheet"},
    {u"车辆管理", u"车辆报表", u"保险统计", 401004, "TFrmSumBaoxian", K::Feature, "x-office-spreadsheet"},
    {u"车辆管理", u"车辆报表", u"维保统计", 401005, "TFrmSumBaoYang", K::Feature, "x-office-spreadsheet"},
    {u"车辆管理", u"车辆报表", u"加油充电统计", 401006, "TFrmAddYouSum", K::Feature, "x-office-spreadsheet"},
    {u"车辆管理", u"车辆报表", u"事故统计", 401007, "TFrmSumShigu", K::Feature, "x-office-spreadsheet"},
    {u"车辆管理", u"车辆报表", u"违章统计", 401008, "TFrmSumWeizhang", K::Feature, "x-office-spreadsheet"},
    {u"车辆管理", u"车辆报表", u"内用统计", 401002, "TFrmSelfCarSum", K::Feature, "x-office-spreadsheet"},
    // 【客户管理】
    {u"客户管理", nullptr, u"客户档案", 300100, "TFrmCustomList", K::Feature, "x-office-address-book"},
    {u"客户管理", nullptr, u"充值提现", 300200, "ShowChongzhiDuihuan(1)", K::Feature, "@yuan"},
    {u"客户管理", nullptr, u"积分兑换", 300400, "ShowChongzhiDuihuan(2)", K::Feature, "starred"},
    {u"客户管理", nullptr, u"积分清理", 300500, "ShowJifenClear", K::Feature, "edit-clear-all"},
    {u"客户管理", nullptr, u"消费明细", 300800, "TFrmCustomListXiaofei", K::Feature, "view-list"},
    {u"客户管理", nullptr, u"投诉处理", 200500, "TFrmKefuToushu", K::Feature, "mail-mark-important"},
    {u"客户管理", nullptr, u"黑名单", 300600, "TFrmHeimingdan", K::Feature, "changes-prevent"},
    {u"客户管理", nullptr, u"客户回访", 301100, "TFrmHuifangList", K::Feature, "call-start"},
    {u"客户管理", u"客户设置", u"客户类型", 300300, "ShowCustomType(0)", K::Feature, "system-users"},
    {u"客户管理", u"客户设置", u"赠品管理", 301000, "ShowCustomType(1)", K::Feature, "emblem-favorite"},
    {u"客户管理", u"来电管理", u"来电记录", 201500, "TFrmFixComeTelCx", K::Feature, "call-incoming"},
    {u"客户管理", u"来电管理", u"来电统计", 303100, "TFrmFixComeTelSum", K::Feature, "x-office-spreadsheet"},
    {u"客户管理", u"来电管理", u"录音列表", 201600, "TFrmRecordFileList", K::Feature, "audio-input-microphone"},
    {u"客户管理", u"短信管理", u"短信促销", 300700, "ShowMsgChuxiao", K::Feature, "mail-send"},
    {u"客户管理", u"短信管理", u"短信记录", 201700, "TDuanxin", K::Feature, "mail-message-new"},
    {u"客户管理", u"短信管理", u"短信统计", 303200, "TFrmMsginfoSum", K::Feature, "x-office-spreadsheet"},
    // 【账务管理】
    {u"账务管理", nullptr, u"其他收款", 500100, "ShowOntherSyInfo", K::Feature, "list-add"},
    {u"账务管理", nullptr, u"其他付款", 500200, "ShowFinFkInfo", K::Feature, "list-remove"},
    {u"账务管理", nullptr, u"账务转移", 500500, "ShowChangeSyInfo", K::Feature, "media-playlist-shuffle"},
    {u"账务管理", nullptr, u"明细对账", 500600, "TFrmShouFuChaXun", K::Feature, "view-list"},
    {u"账务管理", nullptr, u"账务余额", 500700, "TFrmZhangwuYuE", K::Feature, "@yuan"},
    {u"账务管理", nullptr, u"账务统计", 501900, "TFrmShouFuSum", K::Feature, "x-office-spreadsheet"},
    {u"账务管理", u"费用管理", u"费用申请", 500900, "TFrmFyShenqing", K::Feature, "document-send"},
    {u"账务管理", u"费用管理", u"费用报销", 501000, "TFrmFyBaoxiao", K::Feature, "document-edit"},
    {u"账务管理", u"费用管理", u"费用余额", 501100, "TFrmFyYuE", K::Feature, "@yuan"},
    {u"账务管理", u"工资管理", u"提成核算", 501200, "TFrmPersonCale", K::Feature, "accessories-calculator"},
    {u"账务管理", u"工资管理", u"提成明细", 501300, "TFrmPersonGsMingxi", K::Feature, "view-list"},
    {u"账务管理", u"工资管理", u"奖惩查询", 501400, "TFrmPersonjiangcun", K::Feature, "starred"},
    {u"账务管理", u"其他收支", u"其他收入", 500300, "TFrmShouRu", K::Feature, "list-add"},
    {u"账务管理", u"其他收支", u"其他费用", 500400, "TFrmFeiyong", K::Feature, "list-remove"},
    {u"账务管理", nullptr, u"发票管理", 501600, "TFrmFinInvoiceInOut", K::Feature, "document-print"},
    {u"账务管理", nullptr, u"代金券", 500800, "TFrmCashCouponInfo", K::Feature, "emblem-favorite"},
    // 【决策报表】
    {u"决策报表", nullptr, u"每日总揽", 700100, "ShowDayInfo", K::Feature, "x-office-calendar"},
    {u"决策报表", nullptr, u"营业总表", 700200, "TFrmYingyeSum", K::Feature, "x-office-spreadsheet"},
    {u"决策报表", nullptr, u"利润总表", 700300, "TFrmLirunSumRep", K::Feature, "@yuan"},
    {u"决策报表", nullptr, u"门店统计", 700400, "TFrmDepartIDSum", K::Feature, "network-workgroup"},
    {u"决策报表", nullptr, u"车辆统计", 700600, "TFrmCarInfoSum", K::Feature, "@car"},
    {u"决策报表", nullptr, u"客户统计", 700500, "TFrmCustomSum", K::Feature, "system-users"},
    {u"决策报表", nullptr, u"人员统计", 700700, "TFrmPersonSum", K::Feature, "avatar-default"},
    {u"决策报表", nullptr, u"代驾统计", 700800, "TFrmJiashiyuanSum", K::Feature, "avatar-default"},
    {u"决策报表", nullptr, u"业绩统计", 700900, "TFrmYewuyuanSum", K::Feature, "starred"},
    {u"决策报表", nullptr, u"回访统计", 701000, "TFrmHuifangSum", K::Feature, "call-outgoing"},
    {u"决策报表", nullptr, u"介绍统计", 701100, "TFrmJieshaoSum", K::Feature, "contact-new"},
    // 【提醒管理】
    {u"提醒管理", u"到期提醒", u"预约到期", 600200, "TFrmYuyueChaoqi", K::Feature, "appointment-soon"},
    {u"提醒管理", u"到期提醒", u"租赁到期", 600100, "TFrmZulinChaoqi", K::Feature, "task-due"},
    {u"提醒管理", u"到期提醒", u"保险到期", 600500, "TFrmBaoxianBrth", K::Feature, "security-high"},
    {u"提醒管理", u"到期提醒", u"年检到期", 600600, "TFrmYearCheckBrth", K::Feature, "x-office-calendar"},
    {u"提醒管理", u"到期提醒", u"驾驶证到期", 601000, "TFrmPensonJsz", K::Feature, "avatar-default"},
    {u"提醒管理", u"生日提醒", u"客户生日", 600400, "TFrmCustomBrth", K::Feature, "emblem-favorite"},
    {u"提醒管理", u"生日提醒", u"员工生日", 600800, "TFrmPensonBrth", K::Feature, "emblem-favorite"},
    {u"提醒管理", nullptr, u"约定收款", 600900, "TFrmChangZuYuedingSK", K::Feature, "x-office-calendar"},
    {u"提醒管理", nullptr, u"需保养", 600700, "TFrmBaoyangBrth", K::Feature, "preferences-system"},
    {u"提醒管理", nullptr, u"未回访", 600300, "TFrmZulinHuifangList", K::UnvisitedReturns, "call-outgoing"},
    {u"提醒管理", nullptr, u"显示提醒", 0, nullptr, K::ShowReminders, "alarm"},
    // 【企业管理】
    {u"企业管理", nullptr, u"企业信息", 103010, "TFrmsys", K::Feature, "user-home"},
    {u"企业管理", nullptr, u"部门设置", 103020, "ShowDepartment", K::Feature, "network-workgroup"},
    {u"企业管理", nullptr, u"人员信息", 103030, "TFrmperson", K::Feature, "system-users"},
    {u"企业管理", nullptr, u"通讯录", 103040, "TFrmTelS", K::Feature, "x-office-address-book"},
    {u"企业管理", nullptr, u"通告设置", 103050, "ShowTonggaoSet", K::Feature, "chat-message-new"},
    {u"企业管理", nullptr, u"往来单位", 103060, "TFrmBaseClient", K::Feature, "contact-new"},
    {u"企业管理", nullptr, u"工作计划", 103070, "TFrmWorkPanl", K::Feature, "x-office-calendar"},
    {u"企业管理", nullptr, u"加班请假", 103080, "TFrmWorkKaohe", K::Feature, "alarm"},
    // 【基础设置】
    {u"基础设置", nullptr, u"系统设置", 102010, "ShowSysInfoSet", K::Feature, "preferences-system"},
    {u"基础设置", nullptr, u"参数配置值", 102030, "TFrm_CONSet", K::Feature, "emblem-system"},
    {u"基础设置", nullptr, u"数据字典", 102020, "TFrm_BJSZ", K::Feature, "accessories-dictionary"},
    {u"基础设置", nullptr, u"地区设置", 102050, "ShowDiqu", K::Feature, "find-location"},
    {u"基础设置", nullptr, u"序号设置", 102040, "ShowXuhaoNo", K::Feature, "view-list-ordered"},
    {u"基础设置", nullptr, u"短信及模版", 102060, "ShowMsgSet", K::Feature, "mail-message-new"},
    {u"基础设置", nullptr, u"现金银行", 102080, "TFrmCanshuInit", K::Feature, "@yuan"},
    {u"基础设置", nullptr, u"报表设计", 102070, "ShowRepEdit", K::Feature, "document-page-setup"},
    // 【帮助中心】
    {u"帮助中心", nullptr, u"意见反馈", 0, "ShowUserFeedback", K::Feature, "mail-message-new"},
    {u"帮助中心", nullptr, u"关于我们", 0, "ShowAbout", K::Feature, "help-about"},
    {u"帮助中心", nullptr, u"快速入门", 0, "ShowHelpFile", K::Feature, "help-contents"},
    {u"帮助中心", nullptr, u"初始化列", 0, "ResetAllGridLayouts", K::Feature, "view-refresh"},
    {u"帮助中心", nullptr, u"计算器", 0, "StartCalculator", K::Feature, "accessories-calculator"},
    {u"帮助中心", nullptr, u"记事本", 0, "StartNotepad", K::Feature, "accessories-text-editor"},
};

} // namespace

// Returns a view of the static table without copying it, so the span stays valid for the program's
// lifetime and has exactly twelve elements.
std::span<const TopMenuDef> TopMenus() {
    return kTopMenus;
}

// Returns a view over the static array in declaration order, with no copy, so the entries of one
// menu come out contiguous and in the order written.
std::span<const MenuEntryDef> MenuEntries() {
    return kEntries;
}

// fromUtf16 with no length reads up to the literal's terminating null.
QString entryCaption(const MenuEntryDef& entry) {
    return QString::fromUtf16(entry.caption);
}

// Returns the top menu caption, the same text that matches a kTopMenus caption.
QString entryTop(const MenuEntryDef& entry) {
    return QString::fromUtf16(entry.top);
}

// The key is read as UTF-8, which keys with Chinese arguments such as ShowTrackingPage(车辆定位) need.
// A null feature, as on 退出系统 and 显示提醒, gives a null QString.
QString entryFeature(const MenuEntryDef& entry) {
    return entry.feature ? QString::fromUtf8(entry.feature) : QString();
}

// Scans the table linearly and returns the first entry whose top and caption both match exactly. A
// caption alone is ambiguous: 退还押金 and 收款查询 each appear under both 分时租赁 and 长租挂靠. The sub field is
// not compared, so an entry inside a submenu is found by menu and caption alone, e.g. (预约管理,
// 预约分析).
const MenuEntryDef* FindMenuEntry(const QString& top, const QString& caption) {
    for (const auto& e : kEntries)
        if (QStringView(e.top) == top && QStringView(e.caption) == caption)
            return &e;
    // Also returned when a text differs from the table only in spacing or character form, since no
    // normalisation is done.
    return nullptr;
}

} // namespace core
