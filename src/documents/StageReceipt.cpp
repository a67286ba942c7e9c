#include "documents/StageReceipt.h"

#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Error.h"
#include "finance/FinSyInfoData.h"
#include "finance/ReceiptWriter.h"
#include "finance/UntFinSyInfo.h"

namespace documents {

namespace {

constexpr int kSwitchReceipts = 8;

} // namespace

bool WriteWithReceipt(qint64 fixNum, const ThisTimeMoney& money, const QString& summary,
                      const std::function<void(db::Connection&)>& write, const StageReceiptKind& kind) {
    auto& conn = core::DM_data->conn();
    if (core::GetSysbaseValue(kSwitchReceipts) != 1 || (money.collection.isZero() && money.refund.isZero())) {
        write(conn);
        return true;
    }
    std::optional<finance::RefundWithin> refund;
    if (!money.refund.isZero())
        refund = finance::RefundWithin{money.refund, kind.refundSummary.isEmpty() ? summary : kind.refundSummary,
                                       kind.offsetName};
    const Money net = money.collection - money.refund;
    // Paid back beyond the total is a refund of rent, never a negative collection.
    const QString collectionSummary =
        money.collection < Money() && !kind.excessRefundSummary.isEmpty() ? kind.excessRefundSummary : summary;
    if (!net.magnitudeAtLeast(2)) {
        // The collection and the refund settle each other: no money passes the drawer, so no
        // dialog asks for tenders, yet both are booked, with the stage, for the reports to see.
        finance::Receipt receipt =
            finance::BusinessReceipt(conn, kind.syKind, fixNum, core::DM_data->LoginUserID);
        receipt.sumMoneys = net;
        receipt.comeNote = collectionSummary;
        receipt.refundWithin = refund;
        finance::WriteReceipt(conn, receipt,
                              finance::DocumentUpdate::gated([&write](db::Connection& c, const finance::Receipt&) {
                                  write(c);
                              }));
        return true;
    }
    // The stage opens its document's gate and writes before the ledger row is booked: the
    // document, then the ledger, then the customer's balance (docs/decisions.md "Lock order").
    auto update = finance::DocumentUpdate::gated([&write](db::Connection& c, const finance::Receipt&) {
        try {
            write(c);
        } catch (const db::Refused& refused) {
            // The server's refusal is shown as it stands, as the receipt dialog shows its checks.
            throw core::Refusal(refused.message());
        }
    });
    // The stage says "保存成功！" once the whole save is done.
    update.callerTellsSaved = true;
    Money amount;
    if (!finance::ShowFinSyInfo(fixNum, kind.syKind, amount, collectionSummary, false, net, update, refund)) {
        core::ShowBox(QStringLiteral("系统提示"), kind.cancelText, kind.cancelIcon);
        return false;
    }
    return true;
}

} // namespace documents
