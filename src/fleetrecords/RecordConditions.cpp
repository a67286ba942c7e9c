/*
 * Builds the core::ListDefinition that each record kind's docked list runs on. One ListSpec row
 * per kind holds the form name, grid section, export title, first date kind, person-role layout
 * and store label. CarRecordListDefinition fills in the shared frame: the base SQL filtered by
 * DanjuType, the key and number fields, the order, the store and person selectors, and the plate,
 * number and remarks filters. ownConditions, ownColumns and lookups then add what the kind needs.
 * Status conditions test DanjuFlag bit 1 for printed and bit 2 for approved.
 */
#include "fleetrecords/RecordConditions.h"

#include "core/widgets/ComboFillers.h"
#include "documents/DocumentQueryList.h"
#include "fleetrecords/CarRecords.h"

#include <QComboBox>
#include <iterator>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

// What sets the seven lists apart.
struct ListSpec {
    // Also serves as the feature key, through CarRecordListName.
    const char* formName;
    const char* gridSection;
    const char16_t* exportTitle;
    // An index into the kind's dateKinds, selected when the list is first shown. With 1,
    // maintenance opens on 维保日期 and refuel on 业务日期. With 0, inspection and insurance open on 制单日期,
    // since those kinds have no business date kind.
    int firstDateKind;
    bool handlerCombo;       // inspection: its own handler combo, the roles without 经办人
    const char16_t* storeLabel;
};

// Rows are indexed by kind, so their order must follow CarFuzhuKind from 0 to 6.
const ListSpec kSpecs[] = {
    {"TFrmSelfCarInfo", "DBGrid1_SelfCarList", u"内部用车表", 1, false, u"用车部门"},
    {"TFrmCarYearCheck", "DBGrid1_YearCheck", u"车辆年检表", 0, true, u"部门"},
    {"TFrmCarBaoxian", "DBGrid1_BaoxianList", u"车辆保险表", 0, false, u"部门"},
    {"TFrmCarBaoYang", "DBGrid1_BaoYangList", u"维修保养表", 1, false, u"部门"},
    {"TFrmAddYou", "DBGrid1_AddYouDianList", u"加油充电记录表", 1, false, u"部门"},
    {"TFrmCarWeizhang", "DBGrid1_WeizhangList", u"违章登记表", 1, false, u"部门"},
    {"TFrmCarShigu", "DBGrid1_ShiguList", u"事故记录表", 1, false, u"部门"},
};

// An out-of-range kind falls back to row 0 instead of reading past the array. For example, kind 9
// gets the TFrmSelfCarInfo row.
const ListSpec& specOf(int kind) {
    return kSpecs[kind >= 0 && kind < int(std::size(kSpecs)) ? kind : 0];
}

// Widths default to 80 unless a column asks for a wider one.
core::ListColumn column(const char* field, const char16_t* caption, int width = 80) {
    return core::ListColumn(QString::fromLatin1(field), QString::fromUtf16(caption), width);
}

// The column is qualified with a., so it names the record column of the base query.
core::DateKind dateKind(const char16_t* caption, const char* column) {
    return {QString::fromUtf16(caption), QStringLiteral("a.") + QString::fromLatin1(column)};
}

// A text filter on one record column; name is the filter control's name.
core::TextFilter edit(const char* name, const char16_t* label, const char* column) {
    return core::TextFilter(QString::fromLatin1(name), QString::fromUtf16(label),
                            {QStringLiteral("a.") + QString::fromLatin1(column)});
}

// A drop-down list of the partners of one kind (ClientInfo.LeixingFlag), searched by its text.
core::TextFilter partner(const char* name, const char16_t* label, const char* column, int partnerKind) {
    // The combo lists only clients whose LeixingFlag equals partnerKind; the number is bound to
    // the extra condition's placeholder. The match still runs on the record's text column.
    core::TextFilter f = edit(name, label, column);
    f.control = core::FilterControl::FixedList;
    f.fill = [partnerKind](QComboBox* combo) {
        core::FillClientDepartCombo(combo, 1, QStringLiteral(" and LeixingFlag = ?"), {partnerKind});
    };
    return f;
}

// A staff member, compared by staff code.
core::TextFilter staff(const char* name, const char16_t* label, const char* column) {
    // Equals on the staff code replaces the default text match, so one person's records are not
    // mixed with similar names.
    core::TextFilter f = edit(name, label, column);
    f.control = core::FilterControl::Staff;
    f.match = core::FilterMatch::Equals;
    return f;
}

// A type of the kind's dictionary list, compared by its number.
core::TextFilter type(const char16_t* label, int list) {
    // The filter has no text column. The chosen dictionary value's number is bound to idCondition,
    // and list names the dictionary list the combo is filled from.
    core::TextFilter f(QStringLiteral("CBRanyouType"), QString::fromUtf16(label), {}, core::FilterMatch::Equals,
                       core::FilterControl::Dictionary, list);
    f.idCondition = QStringLiteral(" and a.RanyouType = ?");
    return f;
}

// kWaitingApproval masks both bits and requires exactly 1, that is printed but not approved. Flags
// 1 match it; flags 3 and 2 do not.
const QString kNotApproved = QStringLiteral(" and (a.DanjuFlag & 2) = 0 ");
const QString kApproved = QStringLiteral(" and (a.DanjuFlag & 2) = 2 ");
const QString kNotPrinted = QStringLiteral(" and (a.DanjuFlag & 1) = 0 ");
const QString kPrinted = QStringLiteral(" and (a.DanjuFlag & 1) = 1 ");
const QString kWaitingApproval = QStringLiteral(" and (a.DanjuFlag & 3) = 1 ");

// "审核状态" as the frame's status selector, "打印状态" beside it.
void approvalAndPrintStates(core::ListDefinition& d) {
    // The print filter's items and conditions are parallel by index, so 未打印 selects kNotPrinted
    // and 已打印 selects kPrinted.
    d.statusLabel = QStringLiteral("审核状态");
    d.statusItems = {{QString(), QString()}, {u"未审核"_s, kNotApproved}, {u"已审核"_s, kApproved}};
    core::TextFilter printed(u"CBPrintState"_s, u"打印状态"_s, {});
    printed.control = core::FilterControl::FixedList;
    printed.items = {QString(), u"未打印"_s, u"已打印"_s};
    printed.conditions = {QString(), kNotPrinted, kPrinted};
    d.textFilters.push_back(printed);
}

// The kind's own columns come first. The shared columns are then appended for every kind, so an
// unknown kind gets only those.
void ownColumns(core::ListDefinition& d, int kind) {
    switch (kind) {
    case CarRecordInternalUse:
        d.columns = {column("DanDate", u"制单日期", 120), column("Danhao", u"单据编号", 120), column("CarCPH", u"车牌号"),
                     column("CarName", u"车辆名称", 90), column("DepartName", u"用车部门"),
                     column("JiashiYuanName", u"用车人员"), column("BeginDate", u"用车日期", 120),
                     column("NextDate", u"到期日期", 120), column("EndDate", u"还车日期", 120),
                     column("InfoAdder", u"目的地", 100), column("DanjuName", u"用车事由", 100),
                     column("DanjuName2", u"还车情况", 100), column("DanNumber", u"出车里程"),
                     column("DanNumber2", u"收车里程"), column("DanPrice", u"油费"), column("DanPrice2", u"过路费"),
                     column("DanPrice3", u"停车费"), column("DanPrice4", u"其他费用"), column("DanMoney", u"总费用")};
        break;
    case CarRecordInspection:
        d.columns = {column("DepartName", u"部门"), column("DanDate", u"制单日期", 120), column("Danhao", u"单据编号", 120),
                     column("InfoCode", u"年检单号", 100), column("CarCPH", u"车牌号"), column("CarName", u"车辆名称", 90),
                     column("BeginDate", u"年检日期", 120), column("EndDate", u"到期日期", 120),
                     column("DanMoney", u"年检金额"), column("DanLianxiName", u"车管所", 100)};
        break;
    case CarRecordInsurance:
        d.columns = {column("DepartName", u"部门"), column("DanDate", u"制单日期", 120), column("Danhao", u"单据编号", 120),
                     column("InfoCode", u"保险单号", 100), column("CarCPH", u"车牌号"), column("CarName", u"车辆名称", 90),
                     column("DanLianxiName", u"保险公司", 100), column("RanyouTypeName", u"保险类型"),
                     column("BeginDate", u"开始日期", 120), column("EndDate", u"结束日期", 120),
                     column("DanMoney", u"投保金额")};
        break;
    case CarRecordMaintenance:
        d.columns = {column("DepartName", u"部门"), column("DanDate", u"制单日期", 120), column("Danhao", u"单据编号", 120),
                     column("InfoCode", u"维保单号", 100), column("CarCPH", u"车牌号"), column("CarName", u"车辆名称", 90),
                     column("DanLianxiName", u"维保公司", 100), column("RanyouTypeName", u"保养类型"),
                     column("DanjuName", u"维保内容", 100), column("BeginDate", u"维保日期", 120),
                     column("EndDate", u"完工日期", 120), column("DanPrice", u"上门费"), column("DanPrice2", u"人工费"),
                     column("DanPrice3", u"材料费"), column("DanPrice4", u"其他费"), column("DanMoney", u"总费用"),
                     column("DanjuName2", u"处理措施", 100), column("NextDate", u"下次保养日期", 120)};
        break;
    case CarRecordRefuel:
        d.columns = {column("DepartName", u"部门"), column("DanDate", u"制单日期", 120), column("Danhao", u"单据编号", 120),
                     column("CarCPH", u"车牌号"), column("CarName", u"车辆名称", 90), column("BeginDate", u"加油日期", 120),
                     column("InfoCode", u"单号", 100), column("DanLianxiName", u"加油充电站", 100),
                     column("RanyouTypeName", u"油电类型"), column("DanPrice", u"单价"), column("DanNumber", u"加油充电量"),
                     column("DanMoney", u"金额"), column("DanLianxiAdder", u"联系地址", 120)};
        break;
    case CarRecordViolation:
        d.columns = {column("DepartName", u"部门"), column("DanDate", u"制单日期", 120), column("Danhao", u"单据编号", 120),
                     column("CarCPH", u"车牌号"), column("CarName", u"车辆名称", 90), column("InfoCode", u"违章单号", 100),
                     column("BeginDate", u"违章日期", 120), column("JiashiYuan", u"驾驶员"),
                     column("InfoAdder", u"违章地点", 100), column("DanjuName", u"违章情况", 100),
                     column("DanjuName2", u"处罚情况", 100), column("DanjuName3", u"处理情况", 100),
                     column("DanjuName4", u"交管部门", 100), column("DanjuName5", u"责任方"),
                     column("EndDate", u"处理日期", 120), column("DanPrice", u"处罚金额"),
                     column("DanjuNameName6", u"责任人")};
        break;
    case CarRecordAccident:
        d.columns = {column("DepartName", u"部门"), column("DanDate", u"制单日期", 120), column("Danhao", u"单据编号", 120),
                     column("CarCPH", u"车牌号"), column("CarName", u"车辆名称", 90), column("InfoCode", u"事故单号", 100),
                     column("BeginDate", u"事故日期", 120), column("JiashiYuan", u"驾驶员"),
                     column("InfoAdder", u"发生地点", 100), column("DanjuName", u"事故说明", 100),
                     column("DanjuName2", u"处理情况", 100), column("DanjuName3", u"处理结果", 100),
                     column("DanjuName4", u"判定人"), column("DanjuName5", u"责任方"), column("EndDate", u"处理日期", 120),
                     column("DanPrice", u"车损金额"), column("DanPrice2", u"赔偿金额"),
                     column("DanjuName6", u"保险公司", 100), column("DanLianxiName", u"维修公司", 100),
                     column("DanLianxiAdder", u"维修地址", 120)};
        break;
    default:
        break;
    }
    // InoutName is computed in the base SQL. The *ManName columns come from the staff-name lookups
    // added in lookups().
    d.columns += QVector<core::ListColumn>{column("InoutName", u"单据状态", 100), column("InputManName", u"制单人"), column("JsManName", u"经办人"),
                  column("CheckManName", u"审核人"), column("CheckDate", u"审核日期", 120),
                  column("PrintManName", u"打印人"), column("PrintDate", u"打印日期", 120),
                  column("PrintNum", u"打印次数"), column("Notes", u"备注", 150)};
}

// The filters here are appended after the plate, number and remarks filters, which
// CarRecordListDefinition sets beforehand. An unknown kind adds no date kinds, filters, status
// selector or totals.
void ownConditions(core::ListDefinition& d, int kind) {
    const auto made = dateKind(u"制单日期", "DanDate");
    const auto printed = dateKind(u"打印日期", "PrintDate");
    const auto approved = dateKind(u"审核日期", "CheckDate");
    auto& f = d.textFilters;
    switch (kind) {
    case CarRecordInternalUse:
        // The order here matters because CarRecordFirstDateKind indexes this list: 1 is 用车日期.
        d.dateKinds = {made, dateKind(u"用车日期", "BeginDate"), dateKind(u"还车日期", "EndDate"), printed, approved};
        f << staff("CBJiashiYuan", u"用车人员", "JiashiYuan") << edit("EdtInfoAdder", u"目的地", "InfoAdder")
          << edit("EdtDanjuName", u"用车事由", "DanjuName") << edit("EdtDanjuName2", u"还车情况", "DanjuName2");
        // Internal use has its own status list. It combines print state, approval state and return
        // state; a record with no EndDate has not been returned.
        d.statusLabel = QStringLiteral("单据状态");
        d.statusItems = {{QString(), QString()},
                         {u"未打印"_s, kNotPrinted},
                         {u"已打印"_s, kPrinted},
                         {u"已打印未审核"_s, kWaitingApproval},
                         {u"未审核"_s, kNotApproved},
                         {u"已审核"_s, kApproved},
                         {u"未还车"_s, u" and a.EndDate IS NULL "_s},
                         {u"已还车"_s, u" and a.EndDate IS NOT NULL "_s}};
        // Each total pairs a label with the column that is summed under it.
        d.totals = {{u"油费："_s, {u"DanPrice"_s}},
                    {u"过路费："_s, {u"DanPrice2"_s}},
                    {u"停车："_s, {u"DanPrice3"_s}},
                    {u"其他费用："_s, {u"DanPrice4"_s}},
                    {u"总费用："_s, {u"DanMoney"_s}}};
        break;
    case CarRecordInspection:
        d.dateKinds = {made, printed, approved};
        // Inspection names its handler in this staff filter, which is why its person selector
        // leaves out 经办人.
        f << staff("CBJsMan", u"经 办 人", "JsMan") << partner("CBDanLianxiName", u"车管所", "DanLianxiName", 5)
          << edit("EdtInfoCode", u"年检单号", "InfoCode");
        approvalAndPrintStates(d);
        d.totals = {{u"年检金额："_s, {u"DanMoney"_s}}};
        break;
    case CarRecordInsurance:
        d.dateKinds = {made, printed, approved};
        // Type list 15 is the dictionary list whose values 1 and 2 choose the register's policy
        // slots when a record is approved.
        f << partner("CBDanLianxiName", u"保险公司", "DanLianxiName", 2) << type(u"保险类型", 15)
          << edit("EdtInfoCode", u"保险单号", "InfoCode");
        approvalAndPrintStates(d);
        d.totals = {{u"投保金额："_s, {u"DanMoney"_s}}};
        break;
    case CarRecordMaintenance:
        d.dateKinds = {made, dateKind(u"维保日期", "BeginDate"), dateKind(u"完工日期", "EndDate"), printed, approved};
        f << partner("CBDanLianxiName", u"维保公司", "DanLianxiName", 3) << type(u"保养类型", 14)
          << edit("EdtInfoCode", u"维保单号", "InfoCode") << edit("EdtDanjuName", u"维保内容", "DanjuName")
          << edit("EdtDanjuName2", u"处理措施", "DanjuName2") << edit("EdtDanLianxiAdder", u"联系地址", "DanLianxiAdder")
          << edit("EdtDanLianxiTel", u"联系电话", "DanLianxiTel");
        approvalAndPrintStates(d);
        d.totals = {{u"上门费："_s, {u"DanPrice"_s}},
                    {u"人工费："_s, {u"DanPrice2"_s}},
                    {u"材料费："_s, {u"DanPrice3"_s}},
                    {u"其他费："_s, {u"DanPrice4"_s}},
                    {u"总费用："_s, {u"DanMoney"_s}}};
        break;
    case CarRecordRefuel:
        // For refuel, the business date is BeginDate, shown as 业务日期.
        d.dateKinds = {made, dateKind(u"业务日期", "BeginDate"), printed, approved};
        f << partner("CBDanLianxiName", u"加油充电站", "DanLianxiName", 4) << type(u"油电类型", 6)
          << edit("EdtInfoCode", u"业务单号", "InfoCode") << edit("EdtDanLianxiAdder", u"联系地址", "DanLianxiAdder");
        // These are the print and approval states of internal use, without the return states. Here
        // 未审核 comes before 未审核已打印.
        d.statusLabel = QStringLiteral("单据状态");
        d.statusItems = {{QString(), QString()},
                         {u"未打印"_s, kNotPrinted},
                         {u"已打印"_s, kPrinted},
                         {u"未审核"_s, kNotApproved},
                         {u"未审核已打印"_s, kWaitingApproval},
                         {u"已审核"_s, kApproved}};
        d.totals = {{u"加油量："_s, {u"DanNumber"_s}}, {u"金额："_s, {u"DanMoney"_s}}};
        break;
    case CarRecordViolation: {
        d.dateKinds = {made, dateKind(u"违章日期", "BeginDate"), dateKind(u"处理日期", "EndDate"), printed, approved};
        // Only the control changes to dictionary 29. The filter still matches the text column
        // a.DanjuName.
        core::TextFilter what = edit("CBDanjuName", u"违章情况", "DanjuName");
        what.control = core::FilterControl::Dictionary;
        what.dictionaryId = 29;
        // The 责任人 filter compares staff codes in DanjuName6. The grid shows the resolved name in
        // DanjuNameName6.
        f << staff("CBDanjuName6", u"责任人", "DanjuName6") << edit("EdtInfoCode", u"违章单号", "InfoCode") << what
          << edit("EdtDanjuName2", u"处罚情况", "DanjuName2") << edit("EdtDanjuName3", u"处理情况", "DanjuName3")
          << edit("EdtDanjuName4", u"交管部门", "DanjuName4") << edit("EdtDanjuName5", u"责任方", "DanjuName5")
          << edit("EdtJiashiYuan", u"驾驶员", "JiashiYuan") << edit("EdtInfoAdder", u"违章地点", "InfoAdder");
        approvalAndPrintStates(d);
        d.totals = {{u"处罚金额："_s, {u"DanPrice"_s}}};
        break;
    }
    case CarRecordAccident:
        d.dateKinds = {made, dateKind(u"事故日期", "BeginDate"), dateKind(u"处理日期", "EndDate"), printed, approved};
        // Accidents use two partner combos: repairers, with the same partner kind as maintenance,
        // and insurers, with the same kind as insurance.
        f << partner("CBDanLianxiName", u"维修公司", "DanLianxiName", 3)
          << partner("CBDanjuName6", u"保险公司", "DanjuName6", 2) << edit("EdtInfoCode", u"事故单号", "InfoCode")
          << edit("EdtDanjuName", u"事故说明", "DanjuName") << edit("EdtDanjuName2", u"处理情况", "DanjuName2")
          << edit("EdtDanjuName3", u"处理结果", "DanjuName3") << edit("EdtDanjuName4", u"判定人", "DanjuName4")
          << edit("EdtDanjuName5", u"责任方", "DanjuName5") << edit("EdtJiashiYuan", u"驾驶员", "JiashiYuan")
          << edit("EdtDanLianxiAdder", u"维修地址", "DanLianxiAdder") << edit("EdtInfoAdder", u"发生地点", "InfoAdder");
        approvalAndPrintStates(d);
        d.totals = {{u"车损金额："_s, {u"DanPrice"_s}}, {u"赔偿金额："_s, {u"DanPrice2"_s}}};
        break;
    default:
        break;
    }
}

// Names of other tables: the car, the staff, the store and the kind's type.
void lookups(core::ListDefinition& d, int kind) {
    // Plates are unique in the register.
    d.lookups.push_back({u" left join CarListInfo car on car.CarCPH = b.CarCPH"_s, {{u"CarName"_s, u"car.CarName"_s}}});
    // Each pair maps a staff-code column to the name column the grid shows. Internal use adds
    // JiashiYuan. Internal use and violation also add DanjuName6.
    QVector<std::pair<QString, QString>> names = {{u"InputMan"_s, u"InputManName"_s},
                                                  {u"JsMan"_s, u"JsManName"_s},
                                                  {u"CheckMan"_s, u"CheckManName"_s},
                                                  {u"PrintMan"_s, u"PrintManName"_s}};
    if (kind == CarRecordInternalUse)
        names.push_back({u"JiashiYuan"_s, u"JiashiYuanName"_s});
    if (kind == CarRecordInternalUse || kind == CarRecordViolation)
        names.push_back({u"DanjuName6"_s, u"DanjuNameName6"_s});
    documents::AddStaffNames(d, names);
    documents::AddStoreName(d);
    // Kinds whose typeList is 0 get no RanyouTypeName join. Otherwise the list number is written
    // into the join, so each value's name comes from the kind's own list.
    if (const int list = carRecordKind(kind).typeList; list > 0)
        d.lookups.push_back({QStringLiteral(" left join SBItemValue rt on rt.ItemID = %1 and rt.ValueOrder = b.RanyouType").arg(list),
                             {{u"RanyouTypeName"_s, u"rt.SBValues"_s}}});
}

} // namespace

// Used as the feature key when the lists are registered. An out-of-range kind gets row 0's name.
QString CarRecordListName(int kind) {
    return QString::fromLatin1(specOf(kind).formName);
}

int CarRecordFirstDateKind(int kind) {
    return specOf(kind).firstDateKind;
}

// The table, key and number field are the same for all seven lists; only DanjuType tells the kinds
// apart.
core::ListDefinition CarRecordListDefinition(int kind) {
    const ListSpec& spec = specOf(kind);
    core::ListDefinition d;
    d.formName = QString::fromLatin1(spec.formName);
    d.title = QString::fromUtf16(carRecordKind(kind).caption);
    // InoutName joins the print text and the approval text. Flags 1 give 已打印未审核, and flags 3 give
    // 已打印已审核.
    d.baseSql = QStringLiteral("select a.*, (case when (a.DanjuFlag & 1) = 0 then '未打印' else '已打印' end) || "
                               "(case when (a.DanjuFlag & 2) = 0 then '未审核' else '已审核' end) AS InoutName "
                               "from CarFuzhuInfo a where a.DanjuType = %1")
                    .arg(carRecordKind(kind).kind);
    d.keyField = u"Recnum"_s;
    d.codeField = u"Danhao"_s;
    d.rowsTable = {u"CarFuzhuInfo"_s, d.keyField, d.codeField};
    d.order = {{u"DanDate"_s, false}};
    d.gridSection = QString::fromLatin1(spec.gridSection);
    d.exportTitle = QString::fromUtf16(spec.exportTitle);
    d.dateCheckCaption = u"制单日期"_s;
    d.dateChecked = true;
    d.storeCombo = true;
    d.storeLabel = QString::fromUtf16(spec.storeLabel);
    d.storeCondition = u" and a.DepartID = ?"_s;
    // Only inspection has its own handler filter, so only its person selector drops 经办人.
    if (spec.handlerCombo)
        d.personKinds = {{u"审核员"_s, u" and a.CheckMan = ?"_s},
                         {u"制单员"_s, u" and a.InputMan = ?"_s},
                         {u"打印员"_s, u" and a.PrintMan = ?"_s}};
    else
        d.personKinds = {{u"经办人"_s, u" and a.JsMan = ?"_s},
                         {u"制单员"_s, u" and a.InputMan = ?"_s},
                         {u"打印员"_s, u" and a.PrintMan = ?"_s},
                         {u"审核员"_s, u" and a.CheckMan = ?"_s}};
    // Every list: plate (the usable cars, or any text typed), number and remarks.
    core::TextFilter plate = edit("CBCarCPH", u"车牌号", "CarCPH");
    // A fixed list filled with the usable plates; text that is typed in is accepted as well.
    plate.control = core::FilterControl::FixedList;
    plate.fill = [](QComboBox* combo) { core::FillCarCPHCombo(combo); };
    d.textFilters = {plate, edit("EdtDanhao", u"单据编号", "Danhao"), edit("EdtNotes", u"备注", "Notes")};
    // The order matters: ownConditions appends to textFilters, so it must run after the shared
    // filters are assigned, or they would overwrite its entries.
    ownConditions(d, kind);
    ownColumns(d, kind);
    lookups(d, kind);
    return d;
}

} // namespace fleet
