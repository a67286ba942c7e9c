/*
 * Declares the 明细对账 list over FinSyInfo and hands that declaration to the generic query list form,
 * which has no behaviour of its own. The declaration fixes the key, code field, order, text
 * filters, column set, tender totals and the batch menu. Computed type and direction columns come
 * from lookups on the row's own columns. The same declaration is also reachable through
 * ShouFuChaXunDefinition.
 */
#include "finance/UntShouFuChaXun.h"

#include "finance/LedgerBatch.h"
#include "finance/LedgerListParts.h"

using namespace Qt::StringLiterals;

namespace finance {

core::ListDefinition ShouFuChaXunDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmShouFuChaXun"_s;
    d.title = u"明细对账"_s;
    d.kind = core::ListKind::Receipt;
    // "where 1 = 1" lets each filter condition be appended as "and ...".
    d.baseSql = u"select a.* from FinSyInfo a where 1 = 1"_s;
    AddLedgerNames(d);
    // Computed from the row's own columns: no table joined.
    d.lookups.push_back({QString(),
                         {{u"TypeName"_s, LedgerTypeNameSql(u"b"_s)},
                          {u"SFname"_s, u"CASE WHEN b.SyInout = 0 THEN '收款' ELSE '付款' END"_s}}});
    d.keyField = u"SyRecnum"_s;
    d.codeField = u"DanJucode"_s;
    d.rowsTable = {u"FinSyInfo"_s, u"SyRecnum"_s, u"DanJucode"_s};
    // Ordered by SyDate, then SyRecnum, so rows with the same date keep a stable order.
    d.order = {{u"SyDate"_s, false}, {u"SyRecnum"_s, false}};
    d.gridSection = u"DBGrid1_FixShouFukuanCX"_s;
    d.exportTitle = u"账务明细表"_s;
    d.expandedHeight = 122;
    SetLedgerPanel(d);
    d.storeLabel = u"门店部门"_s;
    SetDirectionChecks(d);

    using core::TextFilter;
    d.textFilters = {
        TextFilter(u"CarCode"_s, u"业务单号"_s, {u"a.CarCode"_s}),
        TextFilter(u"DanJucode"_s, u"单号"_s, {u"a.DanJucode"_s}),
        TextFilter(u"OnthName"_s, u"其他项目"_s, {u"a.OnthName"_s}),
        TextFilter(u"UserName"_s, u"客户姓名"_s, {u"a.UserName"_s}),
        TextFilter(u"CustomCode"_s, u"客户编号"_s, {u"a.CustomCode"_s}),
        TextFilter(u"DJQCodeList"_s, u"代金券号"_s, {u"a.DJQCodeList"_s}),
        TextFilter(u"Notes"_s, u"说明"_s, {u"a.Notes"_s}),
        LedgerSummaryFilter(),
    };
    d.textFilters << LedgerAccountFilters() << LedgerDocumentTypeFilter();

    const std::pair<const char16_t*, const char16_t*> columns[] = {
        {u"SFname", u"收付款"},         {u"TypeName", u"收付款类型"},     {u"SyDate", u"账务日期"},
        {u"InputManName", u"制单员"},   {u"SyManName", u"收银员|付款人"}, {u"DanJucode", u"单号"},
        {u"CarCode", u"业务单号"},      {u"DepartName", u"门店部门"},     {u"CustomCode", u"客户编号"},
        {u"UserName", u"客户姓名"},     {u"SumMoneys", u"发生金额"},      {u"ComeNote", u"摘要"},
        {u"CashIDName", u"现金科目"},   {u"CashMoney", u"现金"},          {u"BankIDName", u"银行科目"},
        {u"BankMoney", u"银行金额"},    {u"BankIDName2", u"银行科目2"},   {u"BankMoney2", u"银行金额2"},
        {u"BankIDName3", u"银行科目3"}, {u"BankMoney3", u"银行金额3"},    {u"HYMoney", u"余额抵扣"},
        {u"DJQCodeList", u"代金券号"},  {u"DJQMoney", u"代金券额"},       {u"OnthName", u"其他项目"},
        {u"OnthMoney", u"其他金额"},    {u"DuizhangManName", u"对账员"},  {u"DuizhangDate", u"对账日期"},
        {u"PrintManName", u"打印员"},   {u"PrintDate", u"打印日期"},      {u"PrintNum", u"打印次数"},
        {u"Notes", u"说明"},
    };
    // A leading unbound column of width 32 holds the tick that the batch actions work on.
    d.columns.push_back({QString(), u"选择"_s, 32});
    for (const auto& [field, caption] : columns) {
        core::ListColumn c = LedgerColumn(QString::fromUtf16(field), QString::fromUtf16(caption));
        // SFname and TypeName are computed text, so they are forced to Text whatever kind
        // LedgerColumn gives them.
        if (c.field == u"SFname"_s || c.field == u"TypeName"_s)
            c.kind = core::FieldKind::Text;
        d.columns.push_back(c);
    }

    // Refunds and reversals are negative amounts and lower every sum they take part in.
    d.totals = {
        {u"金额:"_s, {u"SumMoneys"_s}},
        {u"现金:"_s, {u"CashMoney"_s}},
        {u"银行:"_s, {u"BankMoney"_s, u"BankMoney2"_s, u"BankMoney3"_s}, true},
        {u"余额冲抵:"_s, {u"HYMoney"_s}},
        {u"代金券:"_s, {u"DJQMoney"_s}},
        {u"其他:"_s, {u"OnthMoney"_s}},
    };

    LedgerBatchOptions batch;
    batch.title = d.title;
    batch.slipName = u"单据"_s;
    // Each batch action sits behind its own right id.
    batch.printRight = 500602;
    batch.reconcileRight = 500603;
    batch.unreconcileRight = 500604;
    d.batch = LedgerBatchMenu(batch);
    SetLedgerDocumentOpener(d);
    return d;
}

TFrmShouFuChaXun::TFrmShouFuChaXun(QWidget* parent) : core::QueryListForm(ShouFuChaXunDefinition(), parent) {}

} // namespace finance
