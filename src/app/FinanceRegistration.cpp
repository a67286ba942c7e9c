/*
 * Tells core about the finance tables: which columns of each hold staff, stores, partners or
 * dictionary entries, and how receipts, payments, transfers and invoices print. Print kinds 14 to
 * 17 name the table and key each kind is recorded on, and the layouts with the same numbers build
 * the data a printed form reads, from one row plus looked-up names. registerFinance() runs the two
 * registrations in turn.
 */
#include "app/Registration.h"

#include "core/base/RecordReferences.h"
#include "core/base/Ucommon.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Query.h"

#include <utility>

namespace app {

namespace {

using core::departmentColumn;
using core::DictionaryStore;
using core::dictionaryColumn;
using core::partnerColumn;
using core::staffColumn;

void registerFinanceReferences() {
    const auto reg = &core::RecordReferences::registerTable;
    // Ledger rows name staff in four columns, plus a store and a partner.
    reg({"FinSyInfo", QStringLiteral("收支流水"),
         {staffColumn("SyMan"), staffColumn("InputMan"), staffColumn("DuizhangMan"), staffColumn("PrintMan"),
          departmentColumn("DepartID"), partnerColumn("ClientID")}});
    reg({"CashCouponInfo", QStringLiteral("代金券"),
         {staffColumn("JsrMan"), staffColumn("InputMan"), staffColumn("SyJsrMan"), departmentColumn("DepartID"),
          departmentColumn("SyDepartID")}});
    // The item name of each kind (InOutType 0 to 3) is offered from its own list.
    reg({"qtsk", QStringLiteral("收支单据"),
         {staffColumn("SellMan"), staffColumn("ZDMan"), staffColumn("PrintMan"), staffColumn("CheckMan"),
          departmentColumn("DepartID"), partnerColumn("ClientID"), dictionaryColumn(10, "Danjutype"),
          dictionaryColumn(11, "SKtype"), dictionaryColumn(8, "SKtite", DictionaryStore::Text, "InOutType = 0"),
          dictionaryColumn(9, "SKtite", DictionaryStore::Text, "InOutType = 1"),
          dictionaryColumn(20, "SKtite", DictionaryStore::Text, "InOutType = 2"),
          dictionaryColumn(21, "SKtite", DictionaryStore::Text, "InOutType = 3")}});
    reg({"FixRepGs", QStringLiteral("工资提成核算"), {staffColumn("C_code"), staffColumn("InputMan")}});
    reg({"FixRepGs_Detail", QStringLiteral("工资提成明细"), {staffColumn("C_code"), staffColumn("InputMan")}});
    reg({"FinInvoiceInOut", QStringLiteral("发票登记"),
         {staffColumn("InputMan"), staffColumn("PrintMan"), staffColumn("DuizhangMan"), staffColumn("ZuofeiMan"),
          departmentColumn("DepartID"), partnerColumn("ClientID")}});
}

void registerFinancePrintKinds() {
    const QString ledger = QStringLiteral("FinSyInfo");
    const QString key = QStringLiteral("SyRecnum");
    // Kinds 14 and 15 both record on FinSyInfo by SyRecnum, with the fourth field true, unlike the
    // customers' kinds.
    core::RegisterDanjuKind(14, {QStringLiteral("收款单"), ledger, key, true, {}, {}, 0, {}, {}});
    core::RegisterDanjuKind(15, {QStringLiteral("付款单"), ledger, key, true, {}, {}, 0, {}, {}});
    // A transfer is recorded on both of its ledger rows (they share the ledger number).
    core::RegisterDanjuKind(16, {QStringLiteral("转账单"), ledger, key, true, {}, {}, 0, QStringLiteral("DanJucode"), {}});
    // Invoices record on FinInvoiceInOut by Recnum and fill the flags column (InOutFlags) and
    // value 1 that the ledger kinds leave empty and 0.
    core::RegisterDanjuKind(17, {QStringLiteral("发票"), QStringLiteral("FinInvoiceInOut"), QStringLiteral("Recnum"), true,
                                 {}, QStringLiteral("InOutFlags"), 1, {}, {}});

    // A ledger row prints with the names of its store, staff and accounts.
    const auto ledgerRow = [](const QVariant& syRecnum) {
        // Left joins keep the row even when its store, cash account or bank accounts are unset;
        // accounts are matched in CanshuInit with KemuFlag 2 for the cash one and 3 for the bank
        // ones.
        return core::RecordReportData(
            QStringLiteral("SELECT a.*, dep.DepartName AS DepartName, ") + core::StaffNameSql(QStringLiteral("a.SyMan"))
                + QStringLiteral(" AS SyManName, ") + core::StaffNameSql(QStringLiteral("a.InputMan"))
                + QStringLiteral(" AS InputManName, "
                           "cash.KemuName AS CashIDName, bank1.KemuName AS BankIDName, bank2.KemuName AS BankIDName2, "
                           "bank3.KemuName AS BankIDName3 FROM FinSyInfo a "
                           "LEFT JOIN Department dep ON dep.DepartID = a.DepartID "
                           "LEFT JOIN CanshuInit cash ON cash.KemuID = a.CashID AND cash.KemuFlag = 2 "
                           "LEFT JOIN CanshuInit bank1 ON bank1.KemuID = a.BankID AND bank1.KemuFlag = 3 "
                           "LEFT JOIN CanshuInit bank2 ON bank2.KemuID = a.BankID2 AND bank2.KemuFlag = 3 "
                           "LEFT JOIN CanshuInit bank3 ON bank3.KemuID = a.BankID3 AND bank3.KemuFlag = 3 "
                           "WHERE a.SyRecnum = ?"),
            {syRecnum});
    };
    // Receipts and payments share ledgerRow, so both forms read the same fields.
    core::RegisterDanjuLayout(14, {QStringLiteral("收款单.rmf"), QStringLiteral("收款单"), ledgerRow});
    core::RegisterDanjuLayout(15, {QStringLiteral("付款单.rmf"), QStringLiteral("付款单"), ledgerRow});
    // A transfer prints one of its rows with the account paid out of and the one paid into.
    core::RegisterDanjuLayout(16, {QStringLiteral("转账单.rmf"), QStringLiteral("转账单"), [ledgerRow](const QVariant& syRecnum) {
        auto data = ledgerRow(syRecnum);
        // For each side, inout 1 fills OutKemuName and OutMoney, and inout 0 fills InKemuName and
        // InMoney.
        for (const auto& [inout, prefix] : {std::pair{1, "Out"}, std::pair{0, "In"}}) {
            // Finds the SyType 200 row with the lowest SyRecnum that shares the printed row's
            // DanJucode and has that SyInout, taking its account from CashID, or from BankID when
            // CashID is null.
            db::Query q = core::OpenSQL(
                QStringLiteral("SELECT k.KemuCode, k.KemuName, x.SumMoneys FROM FinSyInfo x "
                               "LEFT JOIN CanshuInit k ON k.KemuID = COALESCE(x.CashID, x.BankID) "
                               "WHERE x.DanJucode = (SELECT y.DanJucode FROM FinSyInfo y WHERE y.SyRecnum = ?) "
                               "AND x.SyType = 200 AND x.SyInout = ? ORDER BY x.SyRecnum LIMIT 1"),
                {syRecnum, inout});
            const QString name = QString::fromLatin1(prefix);
            // A side with no such row leaves its two fields unset rather than failing the print.
            if (!q.next())
                continue;
            // The account shows as code-name with both parts trimmed, so code "1002 " and name
            // "Bank" give "1002-Bank".
            data.setField(name + QStringLiteral("KemuName"), q.text(0).trimmed() + QStringLiteral("-") + q.text(1).trimmed());
            data.setField(name + QStringLiteral("Money"), q.value(2));
        }
        return data;
    }});
    core::RegisterDanjuLayout(17, {QStringLiteral("发票.rmf"), QStringLiteral("发票"), [](const QVariant& recnum) {
        // The invoice prints with its store name, its entry staff name and its partner name beside
        // its own columns.
        auto data = core::RecordReportData(
            QStringLiteral("SELECT a.*, dep.DepartName AS DepartName, ") + core::StaffNameSql(QStringLiteral("a.InputMan"))
                + QStringLiteral(" AS InputManName, cl.ClientName AS ClientName "
                           "FROM FinInvoiceInOut a LEFT JOIN Department dep ON dep.DepartID = a.DepartID "
                           "LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID WHERE a.Recnum = ?"),
            {recnum});
        // Both lists are built once, on the first invoice printed.
        static const QStringList types{QStringLiteral("普通发票"), QStringLiteral("增值发票"), QStringLiteral("其他发票")};
        static const QStringList inouts{QStringLiteral("收到"), QStringLiteral("开出")};
        // QStringList::value gives an empty string for an index outside the list, so InvoiceType 0
        // reads 普通发票 and 5 reads empty.
        data.setField(QStringLiteral("InvoiceTypeName"), types.value(data.field(QStringLiteral("InvoiceType")).toInt()));
        // InvoiceInout 0 reads 收到, 1 reads 开出, and any other value reads empty.
        data.setField(QStringLiteral("InoutName"), inouts.value(data.field(QStringLiteral("InvoiceInout")).toInt()));
        return data;
    }});
}

} // namespace

void registerFinance() {
    registerFinanceReferences();
    registerFinancePrintKinds();
}

} // namespace app
