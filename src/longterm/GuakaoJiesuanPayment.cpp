#include "longterm/GuakaoJiesuanPayment.h"

#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "finance/UntFinFkInfo.h"

namespace longterm {

namespace {

constexpr int kSwitchPayments = 8;

} // namespace

bool WriteWithOwnerPayment(qint64 contractFixNum, const Money& amount, const QString& summary,
                           const QString& cancelText, const std::function<void(db::Connection&)>& write) {
    if (core::GetSysbaseValue(kSwitchPayments) != 1 || !amount.magnitudeAtLeast(2)) {
        db::Connection& conn = core::DM_data->conn();
        db::Transaction tx(conn);
        write(conn);
        tx.commit();
        return true;
    }
    // The contract's (and its rentals') gates and writes come before the ledger row: the
    // documents, then the ledger (docs/decisions.md "Lock order").
    const auto update = finance::DocumentUpdate::gated([&write](db::Connection& c, const finance::Receipt&) {
        try {
            write(c);
        } catch (const db::Refused& refused) {
            // The server's refusal is shown as it stands, as the dialog shows its own checks.
            throw core::Refusal(refused.message());
        }
    });
    Money paid;
    if (!finance::ShowFinFkInfoDoc(contractFixNum, finance::SyKindAffiliation, paid, summary, false, amount, update)) {
        core::ShowBox(QStringLiteral("系统提示"), cancelText, ui::Icon::Critical);
        return false;
    }
    return true;
}

} // namespace longterm
