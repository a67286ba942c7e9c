#include "longterm/server/LongTermServer.h"

#include "db/ProcRegistry.h"
#include "documents/server/SettlementSaves.h"
#include "documents/server/StageCall.h"
#include "longterm/server/OrderSave.h"

namespace longterm::server {

using documents::server::Kept;
using documents::server::StagePositions;

namespace {

const QString kJiesuan = QStringLiteral("P_RepChangzuInfoSave_Jiesuan");

// The return and settlement of a long-term order (41 positions). The totals the client sends
// (18, 19, 20, 27, 28) keep their positions and are not used: the server adds this time's
// collection (30) and refund (31) to the totals as stored, and the receivable follows the order's
// one rule (UpdateChangzuReceivable). Positions 32 to 40 name what the dialog's figures rest on,
// as it loaded them, and 41 the fingerprint of the columns it keeps.
const StagePositions& settlementPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"HuanCarDate", Kept::DateTime},
        {"HuanCarMan", Kept::Text},
        {"HuanCarNote", Kept::Text},
        {"DaijiaMoney", Kept::Amount},
        {"CheshunInfo", Kept::Text},
        {"CheshunMoney", Kept::Amount},
        {"WeizhangMoney", Kept::Amount},
        {"ShiguMoney", Kept::Amount},
        {"QingjieMoney", Kept::Amount},
        {"YoufeeMoney", Kept::Amount},
        {"StopCarMoney", Kept::Amount},
        {"GoLuMoney", Kept::Amount},
        {"ZhushuMoney", Kept::Amount},
        {"OnterMoney", Kept::Amount},
        {"ZhekouMoney", Kept::Amount},
        {"SumMoneys", Kept::No}, // the server's rule
        {"SumShoukMoney", Kept::ServerTotal}, // the server's total
        {"YTYajinMoney", Kept::ServerTotal},  // the server's total
        {"YYTuiyajinDate", Kept::Date},
        {"JiesuanDate", Kept::DateTime},
        {"JiesuanMan", Kept::Text},
        {"WeizhangNote", Kept::Text},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"SumQKMoney", Kept::ServerTotal},   // the server's total
        {"SyYajinMoney", Kept::ServerTotal}, // the server's total
        {"JiesuanNote", Kept::Text},
        {"BenciSkMoney", Kept::No},
        {"BenciTuiyajin", Kept::No},
        // The rent with its term, the driver fee, the rescue charges, what was collected and
        // refunded so far, and the return and settlement already saved. A collection, a longer
        // term, a rescue or a settlement saved at another workstation in the meantime refuses
        // the save instead of being collected twice or owed by nobody.
        {"LoadedZujinMoneys", Kept::LoadedAmount, "ZujinMoneys"},
        {"LoadedCarBeginDate", Kept::LoadedDateTime, "CarBeginDate"},
        {"LoadedCarEndDate", Kept::LoadedDateTime, "CarEndDate"},
        {"LoadedDaijiaMoney", Kept::LoadedAmount, "DaijiaMoney"},
        {"LoadedJiuyuanMoneys", Kept::LoadedAmount, "JiuyuanMoneys"},
        {"LoadedSumShoukMoney", Kept::LoadedAmount, "SumShoukMoney"},
        {"LoadedYTYajinMoney", Kept::LoadedAmount, "YTYajinMoney"},
        {"LoadedHuanCarDate", Kept::LoadedDateTime, "HuanCarDate"},
        {"LoadedJiesuanDate", Kept::LoadedDateTime, "JiesuanDate"},
        // Every column the settlement keeps, as loaded: the return's charges (车损, 违章, ...)
        // another workstation saved meanwhile are not dropped, nor the receivable lowered.
        {"LoadedColumns", Kept::LoadedColumns},
    };
    return p;
}

// The receivable of the settled order, by its one rule.
void settledReceivable(db::Connection& conn, const QString& operatorId, qint64 fixNum) {
    UpdateChangzuReceivable(conn, documents::server::WritePath::LongTermSettlement, operatorId, fixNum, true);
}

const documents::server::SettlementProcedure& longTermSettlement() {
    static const documents::server::SettlementProcedure p{
        kJiesuan, &settlementPositions(), 3, 18, 30, 31, documents::server::kLongTermKind,
        documents::server::WritePath::LongTermSettlement, &settledReceivable};
    return p;
}

} // namespace

void registerSettlementProcedures(db::ProcRegistry& registry) {
    documents::server::RegisterStageProcedure(registry, kJiesuan, settlementPositions(), [](db::ProcCall& call) {
        documents::server::SaveSettlement(call, longTermSettlement());
    });
}

} // namespace longterm::server
