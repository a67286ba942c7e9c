/*
 * Declares the 账务余额 list and runs its query. The definition sets the period's date kinds, the cash
 * and bank checks, the account filters, the columns and the total panes. The form turns the panel
 * into an AccountBalanceFilter and hands the statement from AccountBalanceQuery to the grid's data
 * set. Once the data set opens, it fills the row count and the total panes from the sums the data
 * set gives. A failed open is logged and leaves the panes as they were.
 */
#include "finance/UntZhangwuYuE.h"

#include "core/base/OperationLog.h"
#include "core/lists/GridRoutines.h"
#include "db/Error.h"
#include "finance/LedgerListParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace finance {

core::ListDefinition ZhangwuYuEDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmZhangwuYuE"_s;
    d.title = u"账务余额"_s;
    d.kind = core::ListKind::Statistics;
    d.gridSection = u"DBGrid1_KemuYueSum"_s;
    d.exportTitle = u"账务余额表"_s;
    d.expandedHeight = 70;
    // Account rows carry no store.
    d.storeFilterAlias.clear();
    d.dateCheckCaption = u"日期"_s;
    d.dateChecked = true;
    d.dateKinds = {{u"账务日期"_s, u"a.SyDate"_s},
                   {u"制单日期"_s, u"a.InputDate"_s},
                   {u"打印日期"_s, u"a.PrintDate"_s},
                   {u"对账日期"_s, u"a.DuizhangDate"_s}};
    // Neither check carries SQL of its own; panelFilter reads their states into the filter's cash
    // and bank flags.
    d.checkFilters = {
        {u"CBCash"_s, u"现金"_s, true, QString(), QString()},
        {u"CBBank"_s, u"银行"_s, true, QString(), QString()},
    };
    d.textFilters = LedgerAccountFilters();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using core::FieldKind;
    d.columns = {
        // The account's internal number keeps the first place of the stored layouts; it is neither
        // shown nor offered by 列设置 (which offers the columns titled at the common size only).
        {u"KemuID"_s, u"科目ID"_s, 50, FieldKind::Integer, right, 8, false},
        {u"KemuCode"_s, u"科目编号"_s, 80},
        {u"KemuName"_s, u"科目名称"_s, 140},
        {u"InitMoney"_s, u"原始期初"_s, 90, FieldKind::Money, right},
        {u"SQInitMoney"_s, u"上期发生额"_s, 90, FieldKind::Money, right},
        {u"OldInitMoney"_s, u"上期累计"_s, 90, FieldKind::Money, right},
        {u"SkMoney"_s, u"收款金额"_s, 90, FieldKind::Money, right},
        {u"FkMoney"_s, u"付款金额"_s, 90, FieldKind::Money, right},
        {u"Yue"_s, u"余额"_s, 90, FieldKind::Money, right},
    };
    // BtnQueryClick pairs each label with the sum and the pane of the same index, so reordering
    // these entries changes which figure each label shows.
    d.totals = {
        {u"上期累计："_s, {u"OldInitMoney"_s}},
        {u"收款金额："_s, {u"SkMoney"_s}},
        {u"付款金额："_s, {u"FkMoney"_s}},
        {u"余额："_s, {u"Yue"_s}},
    };
    return d;
}

TFrmZhangwuYuE::TFrmZhangwuYuE(QWidget* parent) : core::QueryListForm(ZhangwuYuEDefinition(), parent) {
    // The report always has a period.
    CBZhidan->setChecked(true);
    CBZhidan->setVisible(false);
    core::PaintZerosBlank(DBGrid1);
    // The form's query action goes through BtnQueryClick, which builds its statement from
    // panelFilter.
    SetQueryAction([this] { BtnQueryClick(); });
}

AccountBalanceFilter TFrmZhangwuYuE::panelFilter() const {
    const core::ListFilterValues v = filterValues();
    AccountBalanceFilter f;
    // A negative kind means none was picked, and the ledger date is used.
    f.dateKind = v.dateKind < 0 ? LedgerDateSy : v.dateKind;
    f.from = v.dateFrom;
    f.to = v.dateTo;
    // A check missing from the values counts as ticked.
    f.cash = v.checks.value(u"CBCash"_s, true);
    f.bank = v.checks.value(u"CBBank"_s, true);
    // A picker holds its id while its edit names the account.
    for (const auto& [name, slot] : {std::pair{u"CashID"_s, &f.cashId}, std::pair{u"BankID"_s, &f.bankId}})
        if (const int id = v.pickedIds.value(name); id > 0 && !v.texts.value(name).trimmed().isEmpty())
            *slot = id;
    return f;
}

void TFrmZhangwuYuE::BtnQueryClick() {
    const LedgerStatement st = AccountBalanceQuery(panelFilter());
    GoodsInfo->setWholeStatement(st.sql, st.params);
    try {
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, u"UntZhangwuYuE"_s, u"BtnQueryClick"_s, definition().title);
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    // Waits for the totals, because the row count and the sums are read next.
    GoodsInfo->waitForTotals();
    StatusPaneNum->setText(u"合计：%1条"_s.arg(GoodsInfo->totalRows()));
    const auto& sums = GoodsInfo->sums();
    const auto& totals = definition().totals;
    // Stops at the shorter of the labels and the panes; a missing sum shows as a zero Money.
    for (int i = 0; i < totals.size() && i < totalPanes.size(); ++i)
        totalPanes[i]->setText(totals[i].label + (i < sums.size() ? sums[i] : Money()).toText2());
    // Column 1 is selected because column 0, KemuID, is not shown.
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 1);
}

} // namespace finance
