/*
 * Defines the owner payments query by options alone: GuaKaoFkChaXunOptions fills a
 * ReceiptQueryOptions for the affiliation ledger kind with payment wording, and the window passes
 * them through ReceiptQueryDefinition to QueryListForm, which builds the list from them.
 */
#include "longterm/UntGuaKaoFkChaXun.h"

#include "finance/Receipt.h"

using namespace Qt::StringLiterals;

namespace longterm {

documents::ReceiptQueryOptions GuaKaoFkChaXunOptions() {
    documents::ReceiptQueryOptions o;
    o.syType = finance::SyKindAffiliation;
    o.formName = u"TFrmGuaKaoFkChaXun"_s;
    o.title = u"挂靠付款查询"_s;
    o.gridSection = u"DBGrid1_FixGuakaoFKCX"_s;
    o.exportTitle = u"挂靠付款信息表"_s;
    o.numberCaption = u"挂靠单号"_s;
    o.summaryItems = {};
    o.summaryBeforeAmount = true;
    o.printRight = 800802;
    o.reconcileRight = 800803;
    o.unreconcileRight = 800804;
    o.printKind = 15; // "付款单"
    o.expandedHeight = 106;
    o.customerTenders = false;
    o.dateKindCaption = u"付款日期"_s;
    o.dateCaption = u"付款日期"_s;
    o.cashierCaption = u"付款员"_s;
    o.slipCaption = u"付款单号"_s;
    o.slipName = u"付款单"_s;
    o.amountCaption = u"付款金额"_s;
    o.nameCaption = u"车主姓名"_s;
    o.nameFilterCaption = u"车主姓名"_s;
    return o;
}

// The options and the definition are built anew for each window that is opened.
TFrmGuaKaoFkChaXun::TFrmGuaKaoFkChaXun(QWidget* parent)
    : core::QueryListForm(documents::ReceiptQueryDefinition(GuaKaoFkChaXunOptions()), parent) {}

} // namespace longterm
