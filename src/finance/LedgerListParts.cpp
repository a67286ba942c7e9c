/*
 * Fills a core::ListDefinition for the ledger lists. It adds name lookups joined onto staff, store
 * and account columns, an opener for a row's business document, column widths and kinds, a SQL
 * CASE that turns kind and direction into a type name, and the panel's date, person, status,
 * store, account, summary, type and direction filters. Each function adds to or assigns parts of
 * the definition it is given. Lookups join against alias b, while filter conditions use alias a
 * and are " and" fragments whose ? placeholders the list binds.
 */
#include "finance/LedgerListParts.h"

#include "core/admin/CashBankXuan.h"
#include "core/lists/QueryListForm.h"
#include "core/shell/FeatureRegistry.h"
#include "finance/Receipt.h"

using namespace Qt::StringLiterals;

namespace finance {

void AddLedgerNames(core::ListDefinition& d) {
    // Staff codes, store ids and account ids are keys, so each join meets at most one row.
    const std::pair<const char16_t*, const char16_t*> staff[] = {
        {u"InputMan", u"InputManName"},
        {u"SyMan", u"SyManName"},
        {u"PrintMan", u"PrintManName"},
        {u"DuizhangMan", u"DuizhangManName"},
    };
    for (const auto& [column, name] : staff)
        d.lookups.push_back(core::StaffNameLookup(QString::fromUtf16(column), QString::fromUtf16(name)));
    // The department name joins on DepartID like the staff names join on their codes.
    d.lookups.push_back({u" left join Department dep on dep.DepartID = b.DepartID"_s, {{u"DepartName"_s, u"dep.DepartName"_s}}});
    // Cash accounts are KemuFlag 2, bank accounts 3.
    const struct {
        const char16_t* column;
        const char16_t* name;
        int flag;
    } accounts[] = {
        {u"CashID", u"CashIDName", 2},
        {u"BankID", u"BankIDName", 3},
        {u"BankID2", u"BankIDName2", 3},
        {u"BankID3", u"BankIDName3", 3},
    };
    for (const auto& a : accounts) {
        const QString name = QString::fromUtf16(a.name);
        const QString alias = name + u"_k"_s;
        // Each account gets its own alias (name plus "_k"), so the four joins to CanshuInit do not
        // clash. For example, BankID2 gives " left join CanshuInit BankIDName2_k on
        // BankIDName2_k.KemuID = b.BankID2 and BankIDName2_k.KemuFlag = 3".
        d.lookups.push_back({u" left join CanshuInit %1 on %1.KemuID = b.%2 and %1.KemuFlag = %3"_s.arg(
                                 alias, QString::fromUtf16(a.column), QString::number(a.flag)),
                             {{name, alias + u".KemuName"_s}}});
    }
}

void SetLedgerDocumentOpener(core::ListDefinition& d) {
    // The passed key is ignored; the kind and business number are read from the grid's current
    // row.
    d.openDetail = [](core::QueryListForm& f, const QVariant&) {
        const int row = f.currentRow();
        if (!core::CurrentListRow(*f.GoodsInfo, row))
            return;
        static const QHash<int, QString> windows = {
            {SyKindRental, u"OpenFixInfo"_s},
            {SyKindReservation, u"ShowYuyueDan"_s},
            {SyKindLongTerm, u"ShowChangZu"_s},
            {SyKindAffiliation, u"ShowGuaKao"_s},
        };
        // An unlisted SyType gives an empty name from QHash::value, so such rows, and rows without
        // a FixNum, open nothing.
        const QString window = windows.value(f.GoodsInfo->value(row, u"SyType"_s).toInt());
        const QVariant fixNum = f.GoodsInfo->value(row, u"FixNum"_s);
        if (!window.isEmpty() && !fixNum.isNull())
            core::FeatureRegistry::instance().openDocument(window, fixNum.toLongLong());
    };
}

core::ListColumn LedgerColumn(const QString& field, const QString& caption) {
    int width = 80;
    // Date columns are 110 wide and the listed text columns 120; everything else keeps 80. For
    // example, InputDate gets 110, CarCode 120 and SumMoneys 80.
    if (field.endsWith(u"Date"_s) || field == u"ComeNote"_s || field == u"Notes"_s || field == u"DJQCodeList"_s
        || field == u"DanJucode"_s || field == u"CarCode"_s)
        width = field.endsWith(u"Date"_s) ? 110 : 120;
    // Names come from the joined tables; the schema knows the ledger's own columns.
    const bool name = field.contains(u"Name"_s) && field != u"UserName"_s && field != u"OnthName"_s;
    return {field, caption, width, name ? core::FieldKind::Text : core::FieldKind::Unknown};
}

QString LedgerTypeNameSql(const QString& alias) {
    const QString t = alias + u".SyType"_s;
    const QString io = alias + u".SyInout"_s;
    const struct {
        int kind;
        int inout; // -1: either
        const char16_t* name;
    } names[] = {
        {SyKindAffiliation, SyPayment, u"挂靠付款"},   {SyKindLongTerm, SyReceipt, u"租金收款(长租)"},
        {SyKindReservation, SyReceipt, u"定金收款"},   {SyKindRental, SyReceipt, u"租金收款"},
        {SyKindRecharge, SyReceipt, u"充值提现"},      {SyKindOtherIncome, SyReceipt, u"其他收入"},
        {SyKindOtherIncome, SyPayment, u"其他支出"},   {SyKindApplication, SyPayment, u"费用申请"},
        {SyKindReimbursement, SyPayment, u"费用报销"}, {SyKindFree, SyReceipt, u"其他收款"},
        {SyKindFree, SyPayment, u"其他付款"},          {SyKindTransfer, SyReceipt, u"账务转入"},
        {SyKindTransfer, SyPayment, u"账务转出"},
    };
    // Each pair becomes " WHEN a.SyType = k AND a.SyInout = d THEN 'name'" for alias "a". There is
    // no ELSE, so a pair not listed yields NULL. The names are quoted as they stand, which holds
    // because none contains a quote.
    QString sql = u"CASE"_s;
    for (const auto& n : names)
        sql += u" WHEN %1 = %2 AND %3 = %4 THEN '%5'"_s.arg(t).arg(n.kind).arg(io).arg(n.inout).arg(QString::fromUtf16(n.name));
    return sql + u" END"_s;
}

void SetLedgerPanel(core::ListDefinition& d, const LedgerPanelWords& words) {
    // Two placeholders, both bound to the same person, so a record counts as one's own when one
    // entered it or took the money.
    d.ownRecordsCondition = u" and (a.InputMan = ? or a.SyMan = ?)"_s;
    d.dateCheckCaption = u"制单日期"_s;
    d.dateChecked = true;
    // Only the first date caption varies by list; the other three are the same for every ledger
    // list.
    d.dateKinds = {{words.dateKind, u"a.SyDate"_s},
                   {u"制单日期"_s, u"a.InputDate"_s},
                   {u"打印日期"_s, u"a.PrintDate"_s},
                   {u"对账日期"_s, u"a.DuizhangDate"_s}};
    d.personKinds = {{words.cashier, u" and a.SyMan = ?"_s},
                     {u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"打印员"_s, u" and a.PrintMan = ?"_s},
                     {u"对账员"_s, u" and a.DuizhangMan = ?"_s}};
    // Printed and reconciled state are read from whether their dates are set.
    d.statusItems = {{u"未打印"_s, u" and a.PrintDate is null"_s},
                     {u"已打印"_s, u" and a.PrintDate is not null"_s},
                     {u"未对账"_s, u" and a.DuizhangDate is null"_s},
                     {u"已对账"_s, u" and a.DuizhangDate is not null"_s}};
    d.storeCombo = true;
    d.storeCondition = u" and a.DepartID = ?"_s;
}

QVector<core::TextFilter> LedgerAccountFilters() {
    using core::FilterControl;
    using core::FilterMatch;
    core::TextFilter cash(u"CashID"_s, u"现金科目"_s, {}, FilterMatch::Equals, FilterControl::Picker);
    // The picker flag matches the KemuFlag of the lookups: 2 for cash, 3 for bank.
    cash.pick = [](QLineEdit* edit) { core::ShowCashBankXuan(2, edit); };
    cash.idCondition = u" and a.CashID = ?"_s;
    core::TextFilter bank(u"BankID"_s, u"银行科目"_s, {}, FilterMatch::Equals, FilterControl::Picker);
    bank.pick = [](QLineEdit* edit) { core::ShowCashBankXuan(3, edit); };
    // One chosen bank account is matched against all three bank columns, so the condition carries
    // three placeholders for the same value.
    bank.idCondition = u" and (a.BankID = ? or a.BankID2 = ? or a.BankID3 = ?)"_s;
    return {cash, bank};
}

QStringList LedgerSummaryItems() {
    return {u"租赁收押金"_s,     u"租赁收款"_s,     u"租赁结算收款"_s,     u"租赁退押金"_s,     u"长租收款"_s,
            u"长租收押金"_s,     u"长租结算收款"_s, u"长租退押金"_s,       u"预约收定金"_s,     u"预约退定金"_s,
            u"预约取消收款"_s,   u"其他收入收款"_s, u"其他收入红冲收款"_s, u"费用报销付款"_s,   u"费用报销红冲付款"_s,
            u"其他费用付款"_s,   u"其他费用红冲付款"_s, u"费用申请付款"_s, u"费用申请红冲付款"_s, u"挂靠终止付款"_s,
            u"挂靠结算付款"_s,   u"客户充值提现"_s};
}

QVector<std::pair<QString, QString>> LedgerDocumentTypes() {
    // The SyType values are literal here. 账务转移 matches both directions, while its two sub-entries
    // split them by SyInout.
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

void SetDirectionChecks(core::ListDefinition& d) {
    // Each condition leaves out the rows of its box's own direction: 收款 pairs with SyInout <> 0
    // and 付款 with SyInout <> 1.
    d.checkFilters = {
        {u"CBShouKuan"_s, u"收款"_s, true, u" and a.SyInout <> 0"_s, QString()},
        {u"CBFuKuan"_s, u"付款"_s, true, u" and a.SyInout <> 1"_s, QString()},
    };
}

core::TextFilter LedgerSummaryFilter() {
    // The leading empty item lets the summary filter be left unset.
    return core::TextFilter(u"ComeNote"_s, u"摘要"_s, {u"a.ComeNote"_s}, core::FilterMatch::Equals,
                            core::FilterControl::FixedList, -1, QStringList{QString()} + LedgerSummaryItems());
}

core::TextFilter LedgerDocumentTypeFilter() {
    core::TextFilter type(u"SyType"_s, u"单据类型"_s, {}, core::FilterMatch::Equals, core::FilterControl::FixedList);
    // An empty item and an empty condition are appended together so that items and conditions stay
    // aligned by index, with the blank choice meaning no type condition.
    type.items << QString();
    type.conditions << QString();
    for (const auto& [caption, condition] : LedgerDocumentTypes()) {
        type.items << caption;
        type.conditions << condition;
    }
    return type;
}

} // namespace finance
