/*
 * Registers with core the organisation tables' reference columns, the print kinds and layouts of
 * work plans and of overtime and leave records, and two staff reminder conditions.
 * registerWithCore runs the three groups in turn, and each group only adds entries. Both print
 * layouts share one join text that supplies the store name and the names of the input and checking
 * staff.
 */
#include "organisation/Registration.h"

#include "core/base/RecordReferences.h"
#include "core/print/PrintBookkeeping.h"
#include "core/base/BirthdayWindow.h"
#include "core/shell/ReminderCounts.h"

namespace organisation {

namespace {

using core::departmentColumn;
using core::dictionaryColumn;
using core::staffColumn;

void registerReferences() {
    // A person's operator account, rights and store jurisdiction (DataGuanxia Typeflag 0) go
    // with him; they never keep him from being deleted.
    const auto reg = &core::RecordReferences::registerTable;
    // Each table is listed with its display text and the columns that point at a department, a
    // staff member or a dictionary value; a department's ParentID is labelled as a sub-department.
    reg({"Department", QStringLiteral("部门信息"),
         {core::labelled(departmentColumn("ParentID"), QStringLiteral("下级部门")), dictionaryColumn(0, "DepartFlag")}});
    reg({"DepartPeson", QStringLiteral("人员信息"),
         {departmentColumn("DepartID"), dictionaryColumn(3, "C_duty"), dictionaryColumn(2, "C_dutyS")}});
    // Only DataGuanxia's DepartID is registered, so a store held in a jurisdiction counts as a
    // reference while the person named in it does not.
    reg({"DataGuanxia", QStringLiteral("操作员门店权限或代金券使用门店"), {departmentColumn("DepartID")}});
    reg({"Workplan", QStringLiteral("工作计划"),
         {staffColumn("ZherenMan"), staffColumn("InputMan"), staffColumn("CheckMan"), staffColumn("PrintMan"),
          departmentColumn("DepartID"), dictionaryColumn(22, "JihuaType")}});
    reg({"WorkKaohe", QStringLiteral("加班请假记录"),
         {staffColumn("C_code"), staffColumn("InputMan"), staffColumn("CheckMan"), staffColumn("PrintMan"),
          departmentColumn("DepartID"), dictionaryColumn(25, "WorkDayType"), dictionaryColumn(24, "WorkTimeDuan")}});
}

void registerPrintKinds() {
    // Kinds 12 and 13 name the table and the number column that the layouts below use to look the
    // record up (JihuaCode, Danhao).
    core::RegisterDanjuKind(12, {QStringLiteral("工作计划单"), QStringLiteral("Workplan"), QStringLiteral("JihuaCode"), false,
                                 {}, QStringLiteral("DanjuFlag"), 1, {}, {}});
    core::RegisterDanjuKind(13, {QStringLiteral("加班请假单"), QStringLiteral("WorkKaohe"), QStringLiteral("Danhao"), false,
                                 {}, QStringLiteral("DanjuFlag"), 1, {}, {}});

    // Both print with the names of their store, staff and dictionary values.
    const QString names = QStringLiteral(
        "dep.DepartName AS DepartName, inp.C_name AS InputManName, chk.C_name AS CheckManName FROM %1 a "
        "LEFT JOIN Department dep ON dep.DepartID = a.DepartID LEFT JOIN DepartPeson inp ON inp.C_code = a.InputMan "
        "LEFT JOIN DepartPeson chk ON chk.C_code = a.CheckMan ");
    // The %1 in the shared join text takes the table name, so both layouts join store, input and
    // checking staff the same way; the dictionary item numbers here match those registered above
    // for the same columns.
    core::RegisterDanjuLayout(12, {QStringLiteral("工作计划单.rmf"), QStringLiteral("工作计划单"), [names](const QVariant& code) {
        return core::RecordReportData(
            QStringLiteral("SELECT a.*, (SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.ZherenMan) AS ZherenManName, "
                           "(SELECT v.SBValues FROM SBItemValue v WHERE v.ItemID = 22 AND v.ValueOrder = a.JihuaType) "
                           "AS JihuaTypeName, ")
                + names.arg(QStringLiteral("Workplan")) + QStringLiteral("WHERE a.JihuaCode = ?"),
            {code});
    }});
    core::RegisterDanjuLayout(13, {QStringLiteral("加班请假单.rmf"), QStringLiteral("加班请假单"), [names](const QVariant& code) {
        auto data = core::RecordReportData(
            QStringLiteral("SELECT a.*, (SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.C_code) AS C_codeName, "
                           "(SELECT v.SBValues FROM SBItemValue v WHERE v.ItemID = 25 AND v.ValueOrder = a.WorkDayType) "
                           "AS WorkDayTypeName, "
                           "(SELECT v.SBValues FROM SBItemValue v WHERE v.ItemID = 24 AND v.ValueOrder = a.WorkTimeDuan) "
                           "AS WorkTimeDuanName, ")
                + names.arg(QStringLiteral("WorkKaohe")) + QStringLiteral("WHERE a.Danhao = ?"),
            {code});
        // InoutType 1 prints as 请假, and every other value, an empty one included, prints as 加班.
        data.setField(QStringLiteral("InoutTypeName"), data.field(QStringLiteral("InoutType")).toInt() == 1
                                                           ? QStringLiteral("请假")
                                                           : QStringLiteral("加班"));
        return data;
    }});
}

void registerReminders() {
    // Both reminders count only people with I_signed 1 and the date set. Each returns a condition
    // on DepartPeson under alias a and appends its values to params in placeholder order.
    core::RegisterReminder({core::TishiPensonBrth, QStringLiteral("DepartPeson"), false,
                            [](const core::ReminderOptions& o, QVariantList& params) {
                                // The birthday window condition is built from today's date and
                                // birthdayDays and appends to params the values it needs.
                                return QStringLiteral("a.I_signed = 1 AND a.DT_birthday IS NOT NULL AND ")
                                     + core::BirthdayWindowCondition(QStringLiteral("a.DT_birthday"), o.now.date(),
                                                                     o.birthdayDays, params);
                            }});
    core::RegisterReminder({core::TishiPensonJsz, QStringLiteral("DepartPeson"), false,
                            [](const core::ReminderOptions& o, QVariantList& params) {
                                // A licence counts when its expiry is before today plus
                                // licenceDays; with 30 days, that is any expiry up to 29 days
                                // ahead, already expired ones included.
                                params << o.now.date().addDays(o.licenceDays);
                                return QStringLiteral("a.I_signed = 1 AND a.daoqirq IS NOT NULL AND a.daoqirq < ?");
                            }});
}

} // namespace

void registerWithCore() {
    registerReferences();
    registerPrintKinds();
    registerReminders();
}

} // namespace organisation
