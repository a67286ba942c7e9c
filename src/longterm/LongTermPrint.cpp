#include "longterm/LongTermPrint.h"

#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Connection.h"
#include "rental/DocumentGate.h"
#include "rental/OrderPrint.h"

namespace longterm {

void RegisterChangzuPrintLayouts() {
    static const struct {
        int kind;
        const char16_t* name; // the template "<name>.rmf" and the module text of the print
    } kLayouts[] = {
        {kPrintContract, u"长租合同"},       {kPrintSettlement, u"长租结算单"}, {kPrintRescue, u"长租救援单"},
        {kPrintDepositRefund, u"长租退押金单"}, {kPrintCost, u"长租成本单"},
    };
    for (const auto& l : kLayouts) {
        core::PrintLayout layout;
        layout.moduleText = QString::fromUtf16(l.name);
        layout.templateFile = layout.moduleText + QStringLiteral(".rmf");
        layout.data = [](const QVariant& fixNum) {
            return rental::RentalPrintData(core::DM_data->conn(), fixNum.toLongLong());
        };
        core::RegisterFixDanjuLayout(l.kind, std::move(layout));
    }
}

bool PrintChangzuContract(qint64 fixNum) {
    if (!rental::CheckDocumentAction(fixNum, core::QxChangzuPrint, rental::GateNeed::AnyState))
        return false;
    return core::PrintFixDanju(fixNum, kPrintContract);
}

bool PrintChangzuSettlement(qint64 fixNum) {
    if (!rental::CheckDocumentAction(fixNum, core::QxChangzuPrint, rental::GateNeed::AnyState))
        return false;
    if (core::DM_data->conn()
            .scalar(QStringLiteral("SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"), {fixNum})
            .isNull()) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("未结算，不能打印！"), ui::Icon::Information);
        return false;
    }
    return core::PrintFixDanju(fixNum, kPrintSettlement);
}

} // namespace longterm
