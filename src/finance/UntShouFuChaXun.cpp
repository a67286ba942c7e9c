#include "finance/UntShouFuChaXun.h"

#include "finance/LedgerBatch.h"
#include "finance/LedgerListParts.h"

using namespace Qt::StringLiterals;

namespace finance {

QStringList LedgerSummaryItems() {
    return {u"租赁收押金"_s,     u"租赁收款"_s,     u"租赁结算收款"_s,     u"租赁退押金"_s,     u"长租收款"_s,
            u"长租收押金"_s,     u"长租结算收款"_s, u"长租退押金"_s,       u"预约收定金"_s,     u"预约退定金"_s,
            u"预约取消收款"_s,   u"其他收入收款"_s, u"其他收入红冲收款"_s, u"费用报销付款"_s,   u"费用报销红冲付款"_s,
            u"其他费用付款"_s,   u"其他费用红冲付款"_s, u"费用申请付款"_s, u"费用申请红冲付款"_s, u"挂靠终止付款"_s,
            u"挂靠结算付款"_s,   u"客户充值提现"_s};
}

QVector<std::pair<QString, QString>> LedgerDocumentTypes() {
    return {
        {u"定金收款"_s, u" and a.SyType = -1"_s},
        {u"租金收款"_s, u" and a.SyType = 0"_s},
        {u"租金收款(长租)"_s, u" and a.SyType = -2"_s},
        {u"挂靠付款"_s, u" and a.SyType = -3"_s},
        {u"其他收款"_s, u" and a.SyType = 100 and a.SyInout = 0"_s},
        {u"其他付款"_s, u" and a.SyType = 100 and a.SyInout = 1"_s},
        {u"账务转移"_s, u" and a.SyType = 200"_s},
        {u"账务转移转出"_s, u" and a.SyType = 200 and a.SyInout = 1"_s},
        {u"账务转移转入"_s, u" and a.SyType = 200 and a.SyInout = 0"_s},
        {u"充值提现"_s, u" and a.SyType = 1"_s},
        {u"费用申请"_s, u" and a.SyType = 3"_s},
        {u"费用报销"_s, u" and a.SyType = 4"_s},
        {u"其他收入"_s, u" and a.SyType = 2 and a.SyInout = 0"_s},
        {u"其他支出"_s, u" and a.SyType = 2 and a.SyInout = 1"_s},
    };
}

core::ListDefinition ShouFuChaXunDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmShouFuChaXun"_s;
    d.title = u"明细对账"_s;
    d.kind = core::ListKind::Receipt;
    d.baseSql = u"select a.* from FinSyInfo a where 1 = 1"_s;
    AddLedgerNames(d);
    // Computed from the row's own columns: no table joined.
    d.lookups.push_back({QString(),
                         {{u"TypeName"_s, LedgerTypeNameSql(u"b"_s)},
                          {u"SFname"_s, u"CASE WHEN b.SyInout = 0 THEN '收款' ELSE '付款' END"_s}}});
    d.keyField = u"SyRecnum"_s;
    d.codeField = u"DanJucode"_s;
    d.order = {{u"SyDate"_s, false}, {u"SyRecnum"_s, false}};
    d.gridSection = u"DBGrid1_FixShouFukuanCX"_s;
    d.exportTitle = u"账务明细表"_s;
    d.expandedHeight = 122;
    SetLedgerPanel(d);
    d.storeLabel = u"门店部门"_s;
    d.checkFilters = {
        {u"CBShouKuan"_s, u"收款"_s, true, u" and a.SyInout <> 0"_s, QString()},
        {u"CBFuKuan"_s, u"付款"_s, true, u" and a.SyInout <> 1"_s, QString()},
    };

    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    d.textFilters = {
        TextFilter(u"CarCode"_s, u"业务单号"_s, {u"a.CarCode"_s}),
        TextFilter(u"DanJucode"_s, u"单号"_s, {u"a.DanJucode"_s}),
        TextFilter(u"OnthName"_s, u"其他项目"_s, {u"a.OnthName"_s}),
        TextFilter(u"UserName"_s, u"客户姓名"_s, {u"a.UserName"_s}),
        TextFilter(u"CustomCode"_s, u"客户编号"_s, {u"a.CustomCode"_s}),
        TextFilter(u"DJQCodeList"_s, u"代金券号"_s, {u"a.DJQCodeList"_s}),
        TextFilter(u"Notes"_s, u"说明"_s, {u"a.Notes"_s}),
        TextFilter(u"ComeNote"_s, u"摘要"_s, {u"a.ComeNote"_s}, FilterMatch::Equals, FilterControl::FixedList, -1,
                   QStringList{QString()} + LedgerSummaryItems()),
    };
    d.textFilters << LedgerAccountFilters();
    TextFilter type(u"SyType"_s, u"单据类型"_s, {}, FilterMatch::Equals, FilterControl::FixedList);
    type.items << QString();
    type.conditions << QString();
    for (const auto& [caption, condition] : LedgerDocumentTypes()) {
        type.items << caption;
        type.conditions << condition;
    }
    d.textFilters << type;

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
    d.columns.push_back({QString(), u"选择"_s, 32});
    for (const auto& [field, caption] : columns) {
        core::ListColumn c = LedgerColumn(QString::fromUtf16(field), QString::fromUtf16(caption));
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
    batch.printRight = 500602;
    batch.reconcileRight = 500603;
    batch.unreconcileRight = 500604;
    d.batch = LedgerBatchMenu(batch);
    return d;
}

TFrmShouFuChaXun::TFrmShouFuChaXun(QWidget* parent) : core::QueryListForm(ShouFuChaXunDefinition(), parent) {}

} // namespace finance
