#include "app/Registration.h"

#include "core/base/RecordReferences.h"
#include "core/print/PrintBookkeeping.h"
#include "core/base/BirthdayWindow.h"
#include "core/shell/ReminderCounts.h"

namespace app {

namespace {

using core::departmentColumn;
using core::staffColumn;

void registerReferences() {
    const auto reg = &core::RecordReferences::registerTable;
    reg({"CustomInfo", QStringLiteral("客户档案"),
         {staffColumn("InputMan"), departmentColumn("DepartID"),
          core::dictionaryColumn(1, "Zhengjian", core::DictionaryStore::Text)}});
    reg({"CustomInfo_Xf", QStringLiteral("客户消费记录"),
         {staffColumn("JsrMan"), staffColumn("InputMan"), staffColumn("PrintMan"), departmentColumn("DepartID")}});
    reg({"CustomInfo_Hf", QStringLiteral("客户回访记录"), {staffColumn("HuifangMan")}});
    reg({"CustomInfo_Hmd", QStringLiteral("黑名单"), {staffColumn("InputMan")}});
    reg({"Tscl", QStringLiteral("投诉记录"),
         {staffColumn("BToushuMan"), staffColumn("ZDMan"), staffColumn("ChuliMan"), staffColumn("PrintMan"),
          departmentColumn("DepartID")}});
    reg({"dx", QStringLiteral("短信记录"), {staffColumn("czy")}});
    reg({"RepInfo_TelReced", QStringLiteral("来电记录"), {staffColumn("ZdMan")}});
}

void registerPrintKinds() {
    const QString ledger = QStringLiteral("CustomInfo_Xf");
    const QString key = QStringLiteral("XFCode");
    core::RegisterDanjuKind(10, {QStringLiteral("充值单"), ledger, key, false, {}, {}, 0, {}, {}});
    core::RegisterDanjuKind(11, {QStringLiteral("积分兑换单"), ledger, key, false, {}, {}, 0, {}, {}});
}

void registerReminders() {
    core::RegisterReminder({core::TishiCustomBrth, QStringLiteral("CustomInfo"), false,
                            [](const core::ReminderOptions& o, QVariantList& params) {
                                return QStringLiteral("(a.CustomFlag & 1) = 0 AND a.BirthDate IS NOT NULL AND ")
                                     + core::BirthdayWindowCondition(QStringLiteral("a.BirthDate"), o.now.date(),
                                                                     o.birthdayDays, params);
                            }});
}

} // namespace

void registerCustomers() {
    registerReferences();
    registerPrintKinds();
    registerReminders();
}

} // namespace app
