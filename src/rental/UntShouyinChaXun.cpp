/*
 * Builds the receipts list over the FinSyInfo ledger as a declarative definition and hands it to
 * the generic query form. ShouyinChaXunOptions fills the options of the rental receipts list.
 * ReceiptQueryDefinition turns any such options into the base query, the joined name lookups, the
 * filters, columns, totals and batch menu. The TFrmShouyinChaXun constructor builds the definition
 * and passes it to core::QueryListForm. The batch menu's print, reconcile and unreconcile actions
 * each work on one ticked row, and reconcile first lets the operator drop rows that another user
 * has already reconciled.
 */
#include "rental/UntShouyinChaXun.h"

#include "core/admin/CashBankXuan.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "rental/DocumentQueryList.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rental {

namespace {

// Statements that name ticked rows take them in slices, within every engine's limit of values.
constexpr int kKeysPerStatement = 500;
// How many receipt numbers the question names before "等".
constexpr int kNumbersNamed = 5;

// Each pair is a ledger column holding a staff code and the name column AddStaffNames derives from
// it. All four name columns appear in the grid or its filters below.
const QVector<std::pair<QString, QString>> kStaffNames = {
    {u"InputMan"_s, u"InputManName"_s},
    {u"SyMan"_s, u"SyManName"_s},
    {u"PrintMan"_s, u"PrintManName"_s},
    {u"DuizhangMan"_s, u"DuizhangManName"_s},
};

// The account names: cash (KemuFlag 2) of CashID, bank (KemuFlag 3) of the three bank slots.
// KemuID is the account's key, so each join meets at most one row.
void addAccountNames(core::ListDefinition& d) {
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
    // Each account gets its own alias made from its name column plus "_k". For example,
    // BankIDName2 joins as BankIDName2_k and yields BankIDName2_k.KemuName as BankIDName2, so the
    // four joins of the one CanshuInit table never clash.
    for (const auto& a : accounts) {
        const QString name = QString::fromUtf16(a.name);
        const QString alias = name + u"_k"_s;
        // A left join keeps receipts whose account slot is empty or matches no account of that
        // flag; their name column is then null.
        d.lookups.push_back({u" left join CanshuInit %1 on %1.KemuID = b.%2 and %1.KemuFlag = %3"_s.arg(
                                 alias, QString::fromUtf16(a.column), QString::number(a.flag)),
                             {{name, alias + u".KemuName"_s}}});
    }
}

// The first matching rule wins: DuizhangDate gives 110 by its suffix, DuizhangManName gives 80 by
// "Name", DJQCodeList and CarCode give 120, and SumMoneys falls through to 80.
int widthOf(const QString& field) {
    if (field.endsWith(u"Date"_s))
        return 110;
    if (field.contains(u"Name"_s))
        return 80;
    if (field == u"ComeNote"_s || field == u"Notes"_s || field == u"DJQCodeList"_s)
        return 120;
    if (field == u"DanJucode"_s || field == u"CarCode"_s)
        return 120;
    return 80;
}

// Worked cases: SyManName and CashIDName give Text, while UserName, OnthName and SumMoneys give
// Unknown.
core::FieldKind kindOf(const QString& field) {
    // Names come from the joined tables; the schema knows the ledger's own columns.
    return field.contains(u"Name"_s) && field != u"UserName"_s && field != u"OnthName"_s ? core::FieldKind::Text
                                                                                          : core::FieldKind::Unknown;
}

// The keys of `rows` in slices of at most kKeysPerStatement, each with its "?, ?, ..." text.
template <typename Visit>
void forKeySlices(const std::vector<core::ListRow>& rows, Visit visit) {
    // With 1,234 rows, the slices are [0,500), [500,1000) and [1000,1234), the last with 234
    // marks. Empty rows never call visit.
    for (size_t from = 0; from < rows.size(); from += kKeysPerStatement) {
        const size_t to = std::min(rows.size(), from + kKeysPerStatement);
        QStringList marks;
        QVariantList keys;
        for (size_t i = from; i < to; ++i) {
            marks << u"?"_s;
            keys << rows[i].key;
        }
        // The keys list is passed by value, so a visitor taking it by value may append its own
        // parameters, as askAboutOthersReconciled does.
        visit(marks.join(u", "_s), keys);
    }
}

// Before 批量对账: receipts that someone else has reconciled are reconciled again only when the
// operator says so; otherwise they are left as they are and the rest are reconciled.
bool askAboutOthersReconciled(std::vector<core::ListRow>& rows, const QString& slipName) {
    // The operator's own id is bound after each slice's keys. Receipts the operator reconciled
    // earlier are therefore never counted as someone else's.
    const QString me = core::DM_data->LoginUserID;
    QHash<QString, QString> others; // key text -> receipt number
    forKeySlices(rows, [&](const QString& marks, QVariantList keys) {
        keys << me;
        // A reconciler counts only when it is non-null, non-empty and not the operator.
        db::Query q = core::OpenSQL(u"SELECT SyRecnum, DanJucode FROM FinSyInfo WHERE SyRecnum IN ("_s + marks
                                        + u") AND DuizhangMan IS NOT NULL AND DuizhangMan <> '' AND DuizhangMan <> ?"_s,
                                    keys);
        // The map is keyed by the key's text, so the lookups below must use row.key.toString() in
        // the same way.
        while (q.next())
            others.insert(q.value(0).toString(), q.text(1).trimmed());
    });
    // When nobody else has reconciled any ticked row, the function returns at once and no question
    // is asked.
    if (others.isEmpty())
        return true;
    // Numbers are named in ticked-row order, at most five, and then "等" is added. With seven such
    // rows, the first five are named followed by "等". With exactly five, the loop ends without "等"
    // because the check only fires on a sixth match. An empty receipt number falls back to the key
    // text.
    QStringList named;
    for (const auto& row : rows) {
        const auto it = others.constFind(row.key.toString());
        if (it == others.constEnd())
            continue;
        if (named.size() == kNumbersNamed) {
            named << u"等"_s;
            break;
        }
        named << (it->isEmpty() ? row.key.toString() : *it);
    }
    // %2 is the full count of rows reconciled by others, not just the count named.
    const QString question = u"选中的%1中有 %2 张已由他人对账（%3），是否重新对账？\n"
                             "选“是”全部对账；选“否”不动这些%1，只对账其余的。"_s.arg(slipName)
                                 .arg(others.size())
                                 .arg(named.join(u"、"_s));
    if (core::AskYesNo(question) == QMessageBox::Yes)
        return true;
    // On "否" the caller's vector shrinks in place. Every branch returns true, so the batch goes on
    // even when this leaves no rows.
    std::erase_if(rows, [&](const core::ListRow& row) { return others.contains(row.key.toString()); });
    return true;
}

// Builds the three batch items. Each item logs one sys-log entry per row under the list title,
// with its note as the text. The reconcile and unreconcile notes differ from their captions.
QVector<core::BatchItem> receiptBatchMenu(const ReceiptQueryOptions& o) {
    const QString title = o.title;
    const auto logRow = [title](const QString& note) {
        return [title, note](const core::ListRow&) { core::write_sys_log(core::DM_data->LoginUserID, title, note); };
    };

    core::BatchItem print;
    print.caption = u"批量打印"_s;
    print.rightId = o.printRight;
    print.mode = ReceiptBatchPrint;
    print.note = u"批量打印"_s;
    // The title, print kind and slip name are captured by value. The constructor builds the
    // definition from a temporary options object that is gone before any batch runs, so references
    // to it would dangle.
    const int printKind = o.printKind;
    print.action = [printKind](const core::ListRow& row) {
        // The key is read as an integer and passed to PrintDanju as decimal text.
        return core::PrintDanju(QString::number(row.key.toLongLong()), printKind);
    };
    print.afterRow = logRow(print.note);

    core::BatchItem reconcile;
    reconcile.caption = u"批量对账"_s;
    reconcile.rightId = o.reconcileRight;
    reconcile.mode = ReceiptBatchReconcile;
    reconcile.note = u"批量过账"_s;
    // The prepare step receives the ticked rows by reference and may remove some before the action
    // runs on each one.
    reconcile.prepare = [slipName = o.slipName](std::vector<core::ListRow>& rows) {
        return askAboutOthersReconciled(rows, slipName);
    };
    reconcile.action = [](const core::ListRow& row) {
        // The reconciler and the server's time, over any earlier ones.
        return core::ExecSQLQuiet(u"UPDATE FinSyInfo SET DuizhangMan = ?, DuizhangDate = ? WHERE SyRecnum = ?"_s,
                                  {core::DM_data->LoginUserID, db::dateTimeToDb(core::GetServerDateTime()), row.key});
    };
    reconcile.afterRow = logRow(reconcile.note);

    core::BatchItem unreconcile;
    unreconcile.caption = u"批量反对账"_s;
    unreconcile.rightId = o.unreconcileRight;
    unreconcile.mode = ReceiptBatchUnreconcile;
    unreconcile.note = u"批量反过账"_s;
    // Clearing DuizhangDate moves the row back under the 未对账 status item. Setting it in reconcile
    // moves the row under 已对账.
    unreconcile.action = [](const core::ListRow& row) {
        return core::ExecSQLQuiet(u"UPDATE FinSyInfo SET DuizhangMan = NULL, DuizhangDate = NULL WHERE SyRecnum = ?"_s,
                                  {row.key});
    };
    unreconcile.afterRow = logRow(unreconcile.note);

    return {print, reconcile, unreconcile};
}

// The cash or bank account picker for an account filter.
std::function<void(QLineEdit*)> accountPicker(int kind) {
    // The kind matches the KemuFlag that addAccountNames joins on: 2 for the cash filter and 3 for
    // the bank filter.
    return [kind](QLineEdit* edit) { core::ShowCashBankXuan(kind, edit); };
}

} // namespace

// SyType 0 selects rental receipts. summaryBeforeAmount false puts the amount column before 摘要.
// The four summary items become the 摘要 filter's choices.
ReceiptQueryOptions ShouyinChaXunOptions() {
    ReceiptQueryOptions o;
    o.syType = 0;
    o.formName = u"TFrmShouyinChaXun"_s;
    o.title = u"收款查询"_s;
    o.gridSection = u"DBGrid1_FixShouyinCX"_s;
    o.exportTitle = u"收款信息表"_s;
    o.numberCaption = u"租赁单号"_s;
    o.summaryItems = {u"租赁收押金"_s, u"租赁收款"_s, u"租赁结算收款"_s, u"租赁退押金"_s};
    o.summaryBeforeAmount = false;
    o.printRight = 201302;
    o.reconcileRight = 201303;
    o.unreconcileRight = 201304;
    return o;
}

core::ListDefinition ReceiptQueryDefinition(const ReceiptQueryOptions& o) {
    core::ListDefinition d;
    d.formName = o.formName;
    d.title = o.title;
    d.kind = core::ListKind::Receipt;
    // The ledger kind is the program's own number, never typed by anyone.
    d.baseSql = u"select a.* from FinSyInfo a where a.SyType = %1"_s.arg(o.syType);
    AddStaffNames(d, kStaffNames);
    AddStoreName(d);
    addAccountNames(d);
    d.keyField = u"SyRecnum"_s;
    d.codeField = u"DanJucode"_s;
    // SyRecnum after SyDate breaks ties between receipts of the same date, so the order is stable.
    d.order = {{u"SyDate"_s, false}, {u"SyRecnum"_s, false}};
    d.gridSection = o.gridSection;
    d.exportTitle = o.exportTitle;
    d.expandedHeight = o.expandedHeight;
    // The operator entered the row or took the money.
    d.ownRecordsCondition = u" and (a.InputMan = ? or a.SyMan = ?)"_s;

    d.dateCheckCaption = u"制单日期"_s;
    d.dateChecked = true;
    // Only the first date kind takes its caption from the options; the others are fixed ledger
    // columns.
    d.dateKinds = {{o.dateKindCaption, u"a.SyDate"_s},
                   {u"制单日期"_s, u"a.InputDate"_s},
                   {u"打印日期"_s, u"a.PrintDate"_s},
                   {u"对账日期"_s, u"a.DuizhangDate"_s}};
    d.personKinds = {{o.cashierCaption, u" and a.SyMan = ?"_s},
                     {u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"打印员"_s, u" and a.PrintMan = ?"_s},
                     {u"对账员"_s, u" and a.DuizhangMan = ?"_s}};
    // Print state is read from PrintDate and reconcile state from DuizhangDate, the same columns
    // the batch actions set and clear.
    d.statusItems = {{u"未打印"_s, u" and a.PrintDate is null"_s},
                     {u"已打印"_s, u" and a.PrintDate is not null"_s},
                     {u"未对账"_s, u" and a.DuizhangDate is null"_s},
                     {u"已对账"_s, u" and a.DuizhangDate is not null"_s}};
    d.storeCombo = true;
    d.storeLabel = u"服务门店"_s;
    d.storeCondition = u" and a.DepartID = ?"_s;

    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    d.textFilters = {
        TextFilter(u"CarCode"_s, o.numberCaption, {u"a.CarCode"_s}),
        TextFilter(u"DanJucode"_s, o.slipCaption, {u"a.DanJucode"_s}),
        TextFilter(u"OnthName"_s, u"其他项目"_s, {u"a.OnthName"_s}),
        TextFilter(u"UserName"_s, o.nameFilterCaption, {u"a.UserName"_s}),
    };
    // customerTenders adds the customer-code and voucher filters here, and the matching columns
    // and totals further down.
    if (o.customerTenders)
        d.textFilters << TextFilter(u"CustomCode"_s, u"客户编号"_s, {u"a.CustomCode"_s})
                      << TextFilter(u"DJQCodeList"_s, u"代金券号"_s, {u"a.DJQCodeList"_s});
    d.textFilters << TextFilter(u"Notes"_s, u"收银说明"_s, {u"a.Notes"_s});
    // 摘要 is offered where the list names its summaries.
    if (!o.summaryItems.isEmpty())
        d.textFilters << TextFilter(u"ComeNote"_s, u"摘    要"_s, {u"a.ComeNote"_s}, FilterMatch::Equals,
                                    FilterControl::FixedList, -1, QStringList{QString()} + o.summaryItems);
    // The account filters search no text columns; they filter on the picked account's id through
    // idCondition.
    TextFilter cash(u"CashID"_s, u"现金科目"_s, {}, FilterMatch::Equals, FilterControl::Picker);
    cash.pick = accountPicker(2);
    cash.idCondition = u" and a.CashID = ?"_s;
    TextFilter bank(u"BankID"_s, u"银行科目"_s, {}, FilterMatch::Equals, FilterControl::Picker);
    bank.pick = accountPicker(3);
    // One picked account is tested against all three bank slots, so a receipt holding it only in
    // BankID3 still matches.
    bank.idCondition = u" and (a.BankID = ? or a.BankID2 = ? or a.BankID3 = ?)"_s;
    d.textFilters << cash << bank;

    QVector<std::pair<QString, QString>> columns = {
        {u"SyDate"_s, o.dateCaption},       {u"InputManName"_s, u"制单员"_s},  {u"SyManName"_s, o.cashierCaption},
        {u"DanJucode"_s, o.slipCaption},    {u"CarCode"_s, o.numberCaption},    {u"DepartName"_s, u"门店"_s},
    };
    if (o.customerTenders)
        columns << std::pair{u"CustomCode"_s, u"客户编号"_s};
    columns << std::pair{u"UserName"_s, o.nameCaption};
    // Only the order of 摘要 and the amount changes; both columns are always present.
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
    // The tick column has no field and comes before every data column.
    d.columns.push_back({QString(), u"选择"_s, 32});
    for (const auto& [field, caption] : columns)
        d.columns.push_back({field, caption, widthOf(field), kindOf(field)});

    // Refunds are negative amounts and lower every sum they take part in.
    d.totals = {
        {u"金额:"_s, {u"SumMoneys"_s}},
        {u"现金:"_s, {u"CashMoney"_s}},
        {u"银行:"_s, {u"BankMoney"_s, u"BankMoney2"_s, u"BankMoney3"_s}, true},
    };
    // The tender totals follow the columns shown, so the balance and voucher totals appear only
    // with customerTenders.
    if (o.customerTenders)
        d.totals << core::TotalPane{u"余额冲抵:"_s, {u"HYMoney"_s}} << core::TotalPane{u"代金券:"_s, {u"DJQMoney"_s}};
    d.totals << core::TotalPane{u"其他:"_s, {u"OnthMoney"_s}};
    d.batch = receiptBatchMenu(o);
    return d;
}

TFrmShouyinChaXun::TFrmShouyinChaXun(QWidget* parent)
    : core::QueryListForm(ReceiptQueryDefinition(ShouyinChaXunOptions()), parent) {}

} // namespace rental
