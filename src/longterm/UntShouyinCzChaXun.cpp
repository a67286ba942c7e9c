/*
 * Fills the receipt query options for the long-term ledger rows (form and grid names, titles,
 * number caption, the four summary items and three right numbers) and builds the shared receipt
 * query form from that definition.
 */
#include "longterm/UntShouyinCzChaXun.h"

#include "finance/Receipt.h"

using namespace Qt::StringLiterals;

namespace longterm {

documents::ReceiptQueryOptions ShouyinCzChaXunOptions() {
    documents::ReceiptQueryOptions o;
    o.syType = finance::SyKindLongTerm;
    o.formName = u"TFrmShouyinCzChaXun"_s;
    o.title = u"长租收款查询"_s;
    o.gridSection = u"DBGrid1_FixShouyinCZCX"_s;
    o.exportTitle = u"长租收款信息表"_s;
    o.numberCaption = u"租赁单号"_s;
    o.summaryItems = {u"长租收押金"_s, u"长租收款"_s, u"长租结算收款"_s, u"长租退押金"_s};
    o.summaryBeforeAmount = true;
    o.printRight = 800302;
    o.reconcileRight = 800303;
    o.unreconcileRight = 800304;
    return o;
}

TFrmShouyinCzChaXun::TFrmShouyinCzChaXun(QWidget* parent)
    : core::QueryListForm(documents::ReceiptQueryDefinition(ShouyinCzChaXunOptions()), parent) {}

} // namespace longterm
