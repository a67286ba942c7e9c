/*
 * Connects customers to the core Excel import. ImportCustomers registers WriteImportedCustomer as
 * the row writer of CustomInfo when none is registered, seeds the column map in ExcelInsertList
 * when that table has no rows for CustomInfo, and then opens the import dialog.
 * WriteImportedCustomer runs for each worksheet row: it finds or refuses the customer by code
 * according to the mode, fills the mapped fields, checks the new and the stored store, and runs
 * the editor's checks. It then saves through CustomerData::save and turns each failing result into
 * a RowRefused carrying its message.
 */
#include "customers/CustomerImport.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "customers/CustomerRecord.h"
#include "core/server/StoreScope.h"
#include "db/Connection.h"
#include "db/Error.h"


namespace customers {

namespace {

using core::excelimport::ImportRow;
using core::excelimport::RowRefused;

// The one key shared by the map rows, the row writer registration and the import dialog.
const QString kCustomerImportTable = QStringLiteral("CustomInfo");

// One seeded row of ExcelInsertList: the worksheet caption, the CustomInfo column it fills, the
// LType value and the note shown to the operator.
struct MapEntry {
    const char16_t* caption;
    const char* field;
    int type;
    const char16_t* note;
};

// The seeded column map, in display order.
const MapEntry kMap[] = {
    {u"客户编号", "CustomCode", 0, u"必填；修改模式按客户编号找到客户"},
    {u"客户名称", "CustomName", 0, u"必填"},
    {u"客户类型", "CustomType", 0, u"必填，客户类型的名称"},
    {u"性别", "CustomSex", 0, u"男或女"},
    {u"电话", "CustomTel", 0, u"必填"},
    {u"备用电话", "CustomByTel", 0, u""},
    {u"客户地址", "CustomAdder", 0, u""},
    {u"部门", "DepartID", 0, u"必填，部门名称"},
    {u"证件名称", "Zhengjian", 0, u""},
    {u"证件号码", "ZhengjianCode", 0, u""},
    {u"生日", "BirthDate", 3, u""},
    {u"QQ", "QQ", 0, u""},
    {u"微信", "Weixin", 0, u""},
    {u"Email", "Email", 0, u""},
    {u"公司名称", "CustomGs", 0, u""},
    {u"公司账户", "GSBankInfo", 0, u""},
    {u"公司地址", "GSAdder", 0, u""},
    {u"介绍人员", "JszCode", 0, u""},
    {u"担保人", "DanbaoRen", 0, u""},
    {u"担保人电话", "DanbaoTel", 0, u""},
    {u"折扣", "DisCount", 2, u"如0.9为九折"},
    {u"初始积分", "InitJifen", 2, u"新增时作为当前积分"},
    {u"初始金额", "InitMoneys", 2, u"新增时作为当前金额"},
    {u"备注", "Notes", 0, u""},
};

// Resolves a customer type cell through lookUpId, which is given a query on the trimmed TypeName
// and a query on the key; both are limited to TypeFlag 0, so a gift's name or key never matches.
int customType(db::Connection& conn, const ImportRow& row, const QString& field) {
    return core::excelimport::lookUpId(
        conn, row, field, QStringLiteral("SELECT CustomType FROM CustomInfo_Type WHERE TypeFlag = 0 AND TRIM(TypeName) = ?"),
        QStringLiteral("SELECT CustomType FROM CustomInfo_Type WHERE TypeFlag = 0 AND CustomType = ?"),
        QStringLiteral("无此客户类型："));
}

} // namespace

// The mode decides the starting record: Modify needs an existing code and starts from the stored
// customer, so fields the sheet does not fill keep their values; otherwise the code must be free
// and the record starts empty with CustomID 0, which save treats as a new customer.
void WriteImportedCustomer(db::Connection& conn, const ImportRow& row, const core::excelimport::Options& options) {
    const QString code = row.text(QStringLiteral("CustomCode"));
    if (code.isEmpty())
        throw RowRefused(QStringLiteral("客户编号不能为空!"));
    const auto existing = CustomerData::findByCode(conn, code);
    CustomerRecord r;
    const bool modify = options.mode == core::excelimport::ImportMode::Modify;
    if (modify) {
        if (!existing)
            throw RowRefused(QStringLiteral("无此客户：") + code);
        r = *CustomerData::load(conn, *existing);
    } else if (existing) {
        throw RowRefused(QStringLiteral("客户编号重复!") + code);
    }
    // The store the customer had before this row; nullopt for a new customer.
    const std::optional<int> storedStore = modify ? r.DepartID : std::nullopt;
    r.CustomCode = code;

    const core::excelimport::RecordFiller<CustomerRecord> set(row);
    const auto text = [&](auto m) { return set.text(m); };
    const auto money = [&](auto m) { return set.money(m); };
    set.fill(r, {
        {"CustomName", text(&CustomerRecord::CustomName)},
        {"CustomType",
         [&](CustomerRecord& c, const QString& f) {
             // An empty cell clears the type instead of looking it up, so check then refuses the
             // row for a missing type.
             c.CustomType = row.text(f).isEmpty() ? std::nullopt : std::optional<int>(customType(conn, row, f));
         }},
        {"CustomSex", text(&CustomerRecord::CustomSex)},
        {"CustomTel", text(&CustomerRecord::CustomTel)},
        {"CustomByTel", text(&CustomerRecord::CustomByTel)},
        {"CustomAdder", text(&CustomerRecord::CustomAdder)},
        {"DepartID",
         [&](CustomerRecord& c, const QString& f) {
             // As with the type, an empty cell leaves no department, which check then refuses.
             c.DepartID = row.text(f).isEmpty() ? std::nullopt : std::optional<int>(core::excelimport::departmentId(conn, row, f));
         }},
        {"Zhengjian", text(&CustomerRecord::Zhengjian)},
        {"ZhengjianCode", text(&CustomerRecord::ZhengjianCode)},
        {"BirthDate", set.date(&CustomerRecord::BirthDate)},
        {"QQ", text(&CustomerRecord::QQ)},
        {"Weixin", text(&CustomerRecord::Weixin)},
        {"Email", text(&CustomerRecord::Email)},
        {"CustomGs", text(&CustomerRecord::CustomGs)},
        {"GSBankInfo", text(&CustomerRecord::GSBankInfo)},
        {"GSAdder", text(&CustomerRecord::GSAdder)},
        {"JszCode", text(&CustomerRecord::JszCode)},
        {"DanbaoRen", text(&CustomerRecord::DanbaoRen)},
        {"DanbaoTel", text(&CustomerRecord::DanbaoTel)},
        {"DisCount", money(&CustomerRecord::DisCount)},
        {"InitJifen", money(&CustomerRecord::InitJifen)},
        {"InitMoneys", money(&CustomerRecord::InitMoneys)},
        {"Notes", text(&CustomerRecord::Notes)},
    });
    // Only in the operator's own stores: neither a customer of another store nor a change of one.
    const QString storeField = QStringLiteral("DepartID");
    // Both the store the row sets and, in Modify, the store already stored are tested, so a row
    // can neither place a customer in another store nor move one out of another store.
    core::excelimport::refuseStoreOutside(conn, row, storeField, options, r.DepartID);
    core::excelimport::refuseStoreOutside(conn, row, storeField, options, storedStore);
    if (const auto problem = CustomerData::check(conn, r))
        throw RowRefused(problem->text + QLatin1Char(' ') + code);
    // A new customer starts with his opening points and balance as his first movement.
    BalanceInput balances;
    // In Modify no balances are passed, so save computes zero deltas and posts no movement. For a
    // new customer the opening amounts become the targets over empty current values: an InitJifen
    // of 100 gives a points delta of 100, posted as an 初始积分 movement.
    if (!modify) {
        balances.points = r.InitJifen;
        balances.money = r.InitMoneys;
    }
    // The balance right comes from the operator's current rights. Without it, save returns
    // NoBalanceRight for opening amounts on a new customer, or for a changed discount or initial
    // amount in Modify.
    switch (CustomerData::save(conn, r, balances, options.operatorId, core::HasRight(kRightCustomerBalance))) {
    case CustomerSaveResult::Saved:
        return;
    case CustomerSaveResult::DuplicateCode:
        throw RowRefused(QStringLiteral("客户编号重复!") + code);
    case CustomerSaveResult::NoBalanceRight:
        throw RowRefused(QStringLiteral("没有修改客户折扣、积分和金额的权限！"));
    case CustomerSaveResult::ChangedElsewhere:
        throw RowRefused(CustomerChangedText());
    case CustomerSaveResult::Gone:
        throw RowRefused(CustomerGoneText());
    case CustomerSaveResult::Failed:
        throw RowRefused(QStringLiteral("保存失败,请重新操作!"));
    case CustomerSaveResult::StoreOutside:
        // value_or(0) still gives the message a department id when the record has none.
        throw RowRefused(core::server::storeOutsideText(conn, QStringLiteral("部门"), r.DepartID.value_or(0)));
    }
}

// The count and all the inserts share one transaction, so the map is written completely or not at
// all.
void SeedCustomerImportMap(db::Connection& conn) {
    db::Transaction tx(conn);
    // An existing map for CustomInfo, however it was edited, is left as it is.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ExcelInsertList WHERE TableName = ?"), {kCustomerImportTable}).toLongLong() > 0)
        return;
    int order = 0;
    // The PX order numbers the rows in kMap order, from 1 for 客户编号 to 24 for 备注.
    for (const MapEntry& e : kMap)
        conn.exec(QStringLiteral("INSERT INTO ExcelInsertList (TableName, LCaption, LField, LExcel, msgflag, LType, LNote, "
                                 "PX, ZDCodeFlag) VALUES (?, ?, ?, '', 0, ?, ?, ?, 0)"),
                  {kCustomerImportTable, QString::fromUtf16(e.caption), QString::fromLatin1(e.field), e.type, QString::fromUtf16(e.note),
                   ++order});
    tx.commit();
}

void RegisterCustomerImport() {
    core::excelimport::registerRowWriter(kCustomerImportTable, &WriteImportedCustomer);
}

void ImportCustomers(const core::ActionRight& right) {
    // Registers on first use, so the writer is present even if RegisterCustomerImport did not run
    // earlier.
    if (!core::excelimport::hasRowWriter(kCustomerImportTable))
        RegisterCustomerImport();
    try {
        SeedCustomerImportMap(core::DM_data->conn());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("CustomerImport"), QStringLiteral("ImportCustomers"), kCustomerImportTable);
        return;
    }
    core::ShowExcelInsertList(kCustomerImportTable, QStringLiteral("客户档案导入"), 0, right);
}

} // namespace customers
