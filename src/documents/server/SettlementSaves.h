#pragma once

#include "documents/server/StageCall.h"

#include <QString>

namespace db {
class Connection;
class ProcCall;
class ProcRegistry;
} // namespace db

namespace documents::server {

// The money stages of a rental or long-term order, each in the call's one transaction:
// - P_RepZulinInfoSave_HCJiesuan (return and settlement, 47 positions): stores the return and
//   the settlement, the used days, hours and minutes from the pickup to the return, and adds
//   this time's collection (35) and deposit refund (36) to the stored running totals;
// - P_RepZulinInfoSave_Tuiya (deposit refund, 12): adds this time's refund (11, as text) to
//   the stored totals.
// Both name what their dialog loaded (HCJiesuan 39 to 46 and the LoadedColumns fingerprint at 47,
// Tuiya's fingerprint at 12): a save resting on figures another workstation changed is refused.
// The totals the client sends (HCJiesuan 22, 23, 32, 33; Tuiya 6, 10) keep their positions but
// are not used: they were read earlier and another workstation may have moved them since.
// A refund is positive, of a deposit that was taken, and at most the deposit remaining.
void registerSettlementSaves(db::ProcRegistry& registry);

// A return-and-settlement procedure: its positions and where the values the server works with
// stand among them. The time-share and the long-term order each declare one.
struct SettlementProcedure {
    QString name;
    const StagePositions* positions = nullptr;
    int returnDate = 0; // the return time (the used days, hours and minutes end there)
    int amountDue = 0;  // SumMoneys: the amount owed is worked out from it
    int collection = 0; // this time's collection
    int refund = 0;     // this time's deposit refund
    // The document kind served (FixType); -1: any order.
    int documentKind = -1;
    // The path the procedure writes by (its policy).
    WritePath path = WritePath::ReturnSettlement;
    // The order's receivable by its kind's own rule, written after the settlement's columns (the
    // long-term order's); none: the total the call sends (`amountDue`) is kept.
    void (*receivable)(db::Connection& conn, const QString& operatorId, qint64 fixNum) = nullptr;
};

// A settlement is never dated before the return it settles ("结算日期不能早于还车日期！"); empty
// when it is not, or when either date is not given.
QString SettlementDateProblem(const QDateTime& returned, const QDateTime& settled);

// One call of a settlement procedure: the state gate (and the kind), a settlement dated after
// the return, the refund's checks (not negative, of a deposit taken, at most what remains), the
// kept positions, this time's
// collection and refund added to the stored totals under the row lock, and the used days, hours
// and minutes from the pickup (QucheDate, else CarBeginDate) to the return. A negative collection
// pays back what the settled order collected beyond its total, never more (CheckExcessPaidBack).
void SaveSettlement(db::ProcCall& call, const SettlementProcedure& procedure);

} // namespace documents::server
