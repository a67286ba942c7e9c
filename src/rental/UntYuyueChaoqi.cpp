/*
 * Declares the overdue reservations list and the form that shows it. YuyueChaoqiDefinition builds
 * the reservation base query with two computed status names, adds the staff and store lookups, and
 * fixes the list to open reservations. It also sets up the shared order filter table, the columns
 * and the row opening through ShowYuyueDan. The form constructor then preselects the first state
 * in the condition combo.
 */
#include "rental/UntYuyueChaoqi.h"

#include "core/base/Ucommon.h"
#include "rental/DocumentFlags.h"
#include "rental/DocumentQueryList.h"
#include "rental/DocumentStatus.h"
#include "rental/OrderConditions.h"
#include "rental/Reservations.h"
#include "rental/UntYuyueChaXun.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace rental {

namespace {

const QString kTitle = u"预约超期"_s;

// The default grid, left to right.
const char* const kColumns[][2] = {
    {"CarDate", "制单日期"},          {"CarCode", "预约单号"},          {"DepartName", "门店"},
    {"InputManName", "制单员"},       {"UserType", "客户类型"},         {"CustomCode", "客户编号"},
    {"UserName", "客户姓名"},         {"MobilePhone", "手机号"},        {"UserTele", "备用电话"},
    {"UserAddress", "地址"},          {"ZhengjianType", "证件类型"},    {"ZhengjianCode", "证件号码"},
    {"InfoCome", "信息来源"},         {"Yongtu", "租赁用途"},           {"JieshaoPenson", "介绍人"},
    {"CarCPH", "车牌号"},             {"CarPmtype", "车辆类型"},        {"CarName", "车辆名称"},
    {"CarYanse", "车辆颜色"},         {"RanyouType", "燃油充电"},       {"QixianType", "计费模式"},
    {"CarBeginDate", "期限开始"},     {"CarEndDate", "期限结束"},       {"CarDayPrice", "租赁单价"},
    {"UsHourBegin", "可用小时"},      {"UsHourCaoPrice", "超时单价"},   {"UsMinBegin", "可用分钟"},
    {"UsMinCaoPrice", "超分单价"},    {"UsCarNumber", "用车次数"},      {"YjYajinMoneys", "预计押金"},
    {"YajinMoneys", "定金"},          {"YewuManName", "业务员"},        {"YewuManName2", "业务员2"},
    {"JSManName", "经手人"},          {"QuCarAddress", "取车地址"},     {"HuanCarAddress", "还车地址"},
    {"TeshuNote", "特殊要求"},        {"Notes", "备注"},                {"CheckManName", "确认员"},
    {"CheckDate", "确认日期"},        {"ZulinFlagName", "预约状态"},    {"DanjuFlagName", "单据状态"},
};

} // namespace

core::ListDefinition YuyueChaoqiDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmYuyueChaoqi"_s;
    d.title = kTitle;
    // Opens with the query already run, the panel folded away, no ticks, batch, picker or colours.
    d.kind = core::ListKind::Due;
    const QDateTime any; // only the text is taken here; the server's time is bound at each query
    SetDocumentBase(d, KindReservation,
                    {statussql::YuyueFlagName(any).sql + u" AS ZulinFlagName"_s,
                     statussql::YuyueDanjuFlagName() + u" AS DanjuFlagName"_s},
                    [] { return statussql::YuyueFlagName(core::GetServerDateTime()).params; });
    AddReservationStaffNames(d);
    AddStoreName(d);
    d.order = {{u"CarDate"_s, false}};
    d.gridSection = u"DBGrid1_YuyueChaoqi19"_s;
    d.exportTitle = kTitle + u"信息表"_s;
    d.expandedHeight = 170;
    // Open reservations only: neither cancelled nor taken up.
    d.fixedConditions = {u" and (a.DanjuFlags & 68) = 0"_s};
    d.ownRecordsCondition = u" and a.InputMan = ?"_s;
    d.dateCheckCaption = u"制单日期"_s;
    d.dateChecked = false;

    OrderConditionTable table;
    table.dates = {u"预约日期"_s, u"打印日期"_s, u"确认日期"_s};
    table.persons = {u"制单员"_s, u"经手人"_s, u"业务员"_s, u"打印员"_s, u"确认员"_s};
    // By the start against the server's time: passed, or after it less switch 25's days.
    table.states = {u"超期未租"_s, u"预约即将到期"_s};
    table.texts = conditions::ReservationTexts();
    table.textsWorded = conditions::ReservationTextsWorded();
    table.otherFields = conditions::ReservationOtherFields();
    // These two fields are dropped from the shared reservation field list for this list only.
    // removeAll leaves the list unchanged if either is absent.
    table.otherFields.removeAll(u"取消原因"_s);
    table.otherFields.removeAll(u"退定金说明"_s);
    ApplyOrderConditions(d, table);
    d.statusLabel = u"过滤数据 → "_s;
    d.storeCombo = true;
    d.storeLabel = u"服务门店"_s;
    d.storeCondition = u" and a.DepartID = ?"_s;

    AddOrderColumns(d, kColumns);
    // The row key is read as an integer reservation number, and the dialog follows the list's
    // grid.
    d.openDetail = [](core::QueryListForm& f, const QVariant& key) { ShowYuyueDan(key.toLongLong(), f.DBGrid1); };
    d.afterLayout = ShowReservationRentUnderSwitch28;
    return d;
}

TFrmYuyueChaoqi::TFrmYuyueChaoqi(QWidget* parent) : core::QueryListForm(YuyueChaoqiDefinition(), parent) {
    COMcheck->setCurrentIndex(0); // 超期未租
}

} // namespace rental
