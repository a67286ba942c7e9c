/*
 * Registers the long-term order's five print layouts and prints the order's contract and
 * settlement through the shared order printing, both checked against QxChangzuPrint.
 */
#include "longterm/LongTermPrint.h"

#include "documents/OrderPrint.h"

namespace longterm {

void RegisterChangzuPrintLayouts() {
    documents::RegisterOrderPrintLayouts({
        {kPrintContract, u"长租合同"},       {kPrintSettlement, u"长租结算单"}, {kPrintRescue, u"长租救援单"},
        {kPrintDepositRefund, u"长租退押金单"}, {kPrintCost, u"长租成本单"},
    });
}

bool PrintChangzuContract(qint64 fixNum) {
    return documents::PrintOrderLayout(fixNum, core::QxChangzuPrint, kPrintContract);
}

bool PrintChangzuSettlement(qint64 fixNum) {
    // The settlement goes through PrintOrderSettlement rather than the plain layout print.
    return documents::PrintOrderSettlement(fixNum, core::QxChangzuPrint, kPrintSettlement);
}

} // namespace longterm
