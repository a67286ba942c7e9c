/*
 * Declares receipt lists of the FinSyInfo ledger from a set of options and builds the rental
 * receipts list from one of them. ShouyinChaXunOptions fills the rental values,
 * ReceiptQueryDefinition turns any options into a core::ListDefinition (base statement, filters,
 * columns, totals and batch menu), and the form hands that definition to QueryListForm. Options
 * without the customer's tenders drop the matching filters, columns and totals together, so the
 * three stay consistent.
 */
#include "documents/UntShouyinChaXun.h"

#include "documents/DocumentQueryList.h"
#include "finance/LedgerBatch.h"
#include "finance/LedgerListParts.h"

using namespace Qt::StringLiterals;

namespace documents {

// Captions not set here keep the receipt defaults of ReceiptQueryOptions; the three rights go to
// the batch print, reconcile and unreconcile commands.
ReceiptQueryOptions ShouyinChaXunOptions() {
    ReceiptQueryOptions o;
    o.syType = 0;
    o.formName = u"TFrmShouyinChaXun"_s;
    o.title = u"收款查询"_s;
    o.gridSection = u"DBGrid1_FixShouyinCX"_s;
    o.exportTitle = u"收款信息表"_s;
    o.numberCaption = u"租赁单号"_s;
    // These fill the 摘    要 filter's fixed list, after an empty first item.
    o.summaryItems = {u"租赁收押金"_s, u"租赁收款"_s, u"租赁结算收款"_s, u"租赁退押金"_s};
    o.summaryBeforeAmount = false;
    o.printRight = 201302;
    o.reconcileRight = 201303;
    o.unreconcileRight = 201304;
    return o;
}

// Every filter, column and total comes from the options, so two receipt lists differ only where
// their options do.
core::ListDefinition ReceiptQueryDefinition(const ReceiptQueryOptions& o) {
    core::ListDefinition d;
    d.formName = o.formName;
    d.title = o.title;
    d.kind = core::ListKind::Receipt;
    // The ledger kind is the program's own number, never typed by anyone.
    d.baseSql = u"select a.* from FinSyInfo a where a.SyType = %1"_s.arg(o.syType);
    finance::AddLedgerNames(d);
    d.keyField = u"SyRecnum"_s;
    d.codeField = u"DanJucode"_s;
    d.rowsTable = {u"FinSyInfo"_s, u"SyRecnum"_s, u"DanJucode"_s};
    // Rows sort by SyDate, and SyRecnum breaks ties between receipts of the same date.
    d.order = {{u"SyDate"_s, false}, {u"SyRecnum"_s, false}};
    d.gridSection = o.gridSection;
    d.exportTitle = o.exportTitle;
    d.expandedHeight = o.expandedHeight;
    finance::LedgerPanelWords words;
    words.dateKind = o.dateKindCaption;
    words.cashier = o.cashierCaption;
    finance::SetLedgerPanel(d, words);
    d.storeLabel = u"服务门店"_s;

    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    // The filter order: number, slip, other item, name, then the customer fields when present, the
    // remark, the summary and the account filters.
    d.textFilters = {
        TextFilter(u"CarCode"_s, o.numberCaption, {u"a.CarCode"_s}),
        TextFilter(u"DanJucode"_s, o.slipCaption, {u"a.DanJucode"_s}),
        TextFilter(u"OnthName"_s, u"其他项目"_s, {u"a.OnthName"_s}),
        TextFilter(u"UserName"_s, o.nameFilterCaption, {u"a.UserName"_s}),
    };
    if (o.customerTenders)
        d.textFilters << TextFilter(u"CustomCode"_s, u"客户编号"_s, {u"a.CustomCode"_s})
                      << TextFilter(u"DJQCodeList"_s, u"代金券号"_s, {u"a.DJQCodeList"_s});
    d.textFilters << TextFilter(u"Notes"_s, u"收银说明"_s, {u"a.Notes"_s});
    // 摘要 is offered where the list names its summaries.
    if (!o.summaryItems.isEmpty())
        d.textFilters << TextFilter(u"ComeNote"_s, u"摘    要"_s, {u"a.ComeNote"_s}, FilterMatch::Equals,
                                    FilterControl::FixedList, -1, QStringList{QString()} + o.summaryItems);
    d.textFilters << finance::LedgerAccountFilters();

    // With summaryBeforeAmount false, as for rental receipts, SumMoneys comes before ComeNote;
    // customerTenders puts 客户编号 before the name column.
    QVector<std::pair<QString, QString>> columns = {
        {u"SyDate"_s, o.dateCaption},       {u"InputManName"_s, u"制单员"_s},  {u"SyManName"_s, o.cashierCaption},
        {u"DanJucode"_s, o.slipCaption},    {u"CarCode"_s, o.numberCaption},    {u"DepartName"_s, u"门店"_s},
    };
    if (o.customerTenders)
        columns << std::pair{u"CustomCode"_s, u"客户编号"_s};
    columns << std::pair{u"UserName"_s, o.nameCaption};
    if (o.summaryBeforeAmount)
        columns << std::pair{u"ComeNote"_s, u"摘要"_s} << std::pair{u"SumMoneys"_s, o.amountCaption};
    else
        columns << std::pair{u"SumMoneys"_s, o.amountCaption} << std::pair{u"ComeNote"_s, u"摘要"_s};
    columns << QVector<std::pair<QString, QString>>{
        {u"CashIDName"_s, u"现金科目"_s},       {u"CashMoney"_s, u"现金"_s},
        {u"BankIDName"_s, u"银行科目"_s},       {u"BankMoney"_s, u"银行金额"_s},
        {u"BankIDName2"_s, u"银行科目2"_s},     {u"BankMoney2"_s, u"银行金额2"_s},
        {u"BankIDName3"_s, u"银行科目3"_s},     {u"BankMoney3"_s, u"银行金额3"_s},
    };
    if (o.customerTenders)
        columns << QVector<std::pair<QString, QString>>{
            {u"HYMoney"_s, u"余额抵扣"_s},      {u"DJQCodeList"_s, u"代金券号"_s},
            {u"DJQMoney"_s, u"代金券额"_s},
        };
    columns << QVector<std::pair<QString, QString>>{
        {u"OnthName"_s, u"其他项目"_s},
        {u"OnthMoney"_s, u"其他金额"_s},        {u"DuizhangManName"_s, u"对账员"_s},
        {u"DuizhangDate"_s, u"对账日期"_s},     {u"PrintManName"_s, u"打印员"_s},
        {u"PrintDate"_s, u"打印日期"_s},        {u"PrintNum"_s, u"打印次数"_s},
        {u"Notes"_s, u"说明"_s},
    };
    // The first column has no field: a 32-wide 选择 column ahead of the ledger columns, each of
    // which is made by LedgerColumn.
    d.columns.push_back({QString(), u"选择"_s, 32});
    for (const auto& [field, caption] : columns)
        d.columns.push_back(finance::LedgerColumn(field, caption));

    // Refunds are negative amounts and lower every sum they take part in.
    d.totals = {
        {u"金额:"_s, {u"SumMoneys"_s}},
        {u"现金:"_s, {u"CashMoney"_s}},
        {u"银行:"_s, {u"BankMoney"_s, u"BankMoney2"_s, u"BankMoney3"_s}, true},
    };
    // These two panes appear only with the customer's tenders, matching their columns.
    if (o.customerTenders)
        d.totals << core::TotalPane{u"余额冲抵:"_s, {u"HYMoney"_s}} << core::TotalPane{u"代金券:"_s, {u"DJQMoney"_s}};
    d.totals << core::TotalPane{u"其他:"_s, {u"OnthMoney"_s}};
    // The batch menu takes the title, slip name, rights and print kind from the options; printKind
    // stays 14 unless it is set.
    finance::LedgerBatchOptions batch;
    batch.title = o.title;
    batch.slipName = o.slipName;
    batch.printRight = o.printRight;
    batch.reconcileRight = o.reconcileRight;
    batch.unreconcileRight = o.unreconcileRight;
    batch.printKind = o.printKind;
    d.batch = finance::LedgerBatchMenu(batch);
    finance::SetLedgerDocumentOpener(d);
    return d;
}

// The rental receipts list is the shared receipts definition built from the rental options.
TFrmShouyinChaXun::TFrmShouyinChaXun(QWidget* parent)
    : core::QueryListForm(ReceiptQueryDefinition(ShouyinChaXunOptions()), parent) {}

} // namespace documents
