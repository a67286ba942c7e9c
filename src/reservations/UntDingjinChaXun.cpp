/*
 * Configures the shared receipt query list for the reservations' ledger rows and builds the list
 * form from those options.
 */
#include "reservations/UntDingjinChaXun.h"

#include "finance/Receipt.h"

using namespace Qt::StringLiterals;

namespace reservations {

using documents::ReceiptQueryDefinition;
using documents::ReceiptQueryOptions;

ReceiptQueryOptions DingjinChaXunOptions() {
    ReceiptQueryOptions o;
    // Picks the reservation ledger kind, the same kind the deposit refund writes its receipts
    // under.
    o.syType = finance::SyKindReservation;
    o.formName = u"TFrmDingjinChaXun"_s;
    o.title = u"收定金查询"_s;
    o.gridSection = u"DBGrid1_YuyueShouyinCX"_s;
    o.exportTitle = u"收定金信息表"_s;
    o.numberCaption = u"预约单号"_s;
    o.summaryItems = {u"预约收定金"_s, u"预约取消收款"_s, u"预约退定金"_s};
    o.summaryBeforeAmount = true;
    // Right ids handed to the shared receipt list for its print, reconcile and unreconcile
    // actions.
    o.printRight = 202302;
    o.reconcileRight = 202303;
    o.unreconcileRight = 202304;
    return o;
}

TFrmDingjinChaXun::TFrmDingjinChaXun(QWidget* parent)
    : core::QueryListForm(ReceiptQueryDefinition(DingjinChaXunOptions()), parent) {}

} // namespace reservations
