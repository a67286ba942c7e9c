/*
 * Tells shared code what the customer tables hold and how customer actions reach other subsystems:
 * staff, store and dictionary columns for reference checks, two print kinds on the consumption
 * ledger, the birthday reminder's condition, the recharge receipt dialog and the writers of
 * document fields. registerCustomers() runs the five registrations in turn, and each stores
 * descriptions or callbacks that are used later.
 */
#include "app/Registration.h"

#include "core/base/RecordReferences.h"
#include "core/print/PrintBookkeeping.h"
#include "core/base/BirthdayWindow.h"
#include "core/base/Ucommon.h"
#include "core/shell/ReminderCounts.h"
#include "customers/DocumentWriters.h"
#include "customers/RechargeData.h"
#include "documents/server/DocumentMarks.h"
#include "documents/server/WriteGate.h"
#include "finance/Receipt.h"
#include "finance/UntFinSyInfo.h"

#include <QComboBox>
#include <QLineEdit>

namespace app {

namespace {

using core::departmentColumn;
using core::staffColumn;

void registerCustomerReferences() {
    // Each table is listed with a display name and the columns that hold staff, stores or
    // dictionary entries; dictionary kind 1 on Zhengjian is stored as text.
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

void registerCustomerPrintKinds() {
    const QString ledger = QStringLiteral("CustomInfo_Xf");
    const QString key = QStringLiteral("XFCode");
    // Kinds 10 and 11 both record on CustomInfo_Xf rows keyed by XFCode; the fourth field is false
    // here, where the finance kinds set it true.
    core::RegisterDanjuKind(10, {QStringLiteral("充值单"), ledger, key, false, {}, {}, 0, {}, {}});
    core::RegisterDanjuKind(11, {QStringLiteral("积分兑换单"), ledger, key, false, {}, {}, 0, {}, {}});
}

void registerCustomerReminders() {
    core::RegisterReminder({core::TishiCustomBrth, QStringLiteral("CustomInfo"), false,
                            [](const core::ReminderOptions& o, QVariantList& params) {
                                // Only customers with bit 1 of CustomFlag clear and a birth date
                                // count; the window condition appends its own values to params.
                                return QStringLiteral("(a.CustomFlag & 1) = 0 AND a.BirthDate IS NOT NULL AND ")
                                     + core::BirthdayWindowCondition(QStringLiteral("a.BirthDate"), o.now.date(),
                                                                     o.birthdayDays, params);
                            }});
}

// A recharge's money is taken by the receipt dialog for the customer, its movement written in the
// receipt's transaction (the ledger row is linked to the movement there).
void registerRechargeReceipt() {
    customers::SetRechargeReceiptTaker([](const customers::RechargeReceipt& r) {
        // write is copied into the callback, so the dialog can call it with the receipt's ledger
        // number inside the receipt's transaction.
        const auto write = r.write;
        finance::TFrmFinSyInfo dialog(0, finance::SyKindRecharge, r.summary, false, r.amount, false,
                                      [write](db::Connection& conn, const finance::WrittenReceipt& written) {
                                          write(conn, written.syRecnum);
                                      });
        dialog.Load();
        dialog.CustomCode->setText(r.customCode);
        dialog.UserName->setText(r.customName);
        // DepartID is preselected only when the recharge names a store.
        if (r.departId)
            dialog.DepartID->setCurrentIndex(core::FindComboID(dialog.DepartID, *r.departId));
        ui::execDialog(dialog);
        // The taker's result is whether the dialog saved the receipt.
        return dialog.saved();
    });
}

} // namespace

// The documents' fields the customers' forms change are written by the documents' own code.
void registerDocumentWriters() {
    customers::SetDocumentWriters(
        {[](db::Connection& conn, const QString& from, const QString& to) {
             documents::server::RenameCustomerOnDocuments(conn, from, to);
         },
         &documents::server::MarkOrderVisited});
}

void registerCustomers() {
    registerDocumentWriters();
    registerCustomerReferences();
    registerCustomerPrintKinds();
    registerCustomerReminders();
    registerRechargeReceipt();
}

} // namespace app
