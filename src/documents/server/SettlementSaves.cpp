#include "documents/server/SettlementSaves.h"

#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/server/ChargeableTime.h"
#include "documents/server/SettlementPoints.h"
#include "documents/server/StageCall.h"
#include "documents/server/StageTotals.h"

namespace documents::server {

namespace {

const QString kHCJiesuan = QStringLiteral("P_RepZulinInfoSave_HCJiesuan");
const QString kTuiya = QStringLiteral("P_RepZulinInfoSave_Tuiya");

const StagePositions& settlementPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"HuanCarDate", Kept::DateTime},
        {"HuanCarMan", Kept::Text},
        {"HuanCarNote", Kept::Text},
        {"HuanCarLichen", Kept::Amount},
        {"HuanCarYoubiao", Kept::Amount},
        {"CheshunInfo", Kept::Text},
        {"CheshunMoney", Kept::Amount},
        {"WeizhangMoney", Kept::Amount},
        {"ShiguMoney", Kept::Amount},
        {"ChaojiaMoney", Kept::Amount},
        {"ChaoqiMoney", Kept::Amount},
        {"QingjieMoney", Kept::Amount},
        {"YoufeeMoney", Kept::Amount},
        {"StopCarMoney", Kept::Amount},
        {"GoLuMoney", Kept::Amount},
        {"ZhushuMoney", Kept::Amount},
        {"OnterMoney", Kept::Amount},
        {"ZhekouMoney", Kept::Amount},
        {"SumMoneys", Kept::Amount},
        {"SumShoukMoney", Kept::ServerTotal}, // the server's total
        {"YTYajinMoney", Kept::ServerTotal},  // the server's total
        {"YYTuiyajinDate", Kept::Date},
        {"JiesuanDate", Kept::DateTime},
        {"JiesuanMan", Kept::Text},
        {"WeizhangNote", Kept::Text},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"DaijiaCqMoney", Kept::Amount},
        {"DaijiaSJMoney", Kept::Amount},
        {"SumQKMoney", Kept::ServerTotal},   // the server's total
        {"SyYajinMoney", Kept::ServerTotal}, // the server's total
        {"JiesuanNote", Kept::Text},
        {"BenciSkMoney", Kept::No},
        {"BenciTuiyajin", Kept::No},
        {"ZujinSJMoneys", Kept::Amount},
        {"HuanCarAddress", Kept::Text},
        // What the dialog's figures rest on, as it loaded them: the rent and driver fee with
        // their extensions, the rescue charges, the suspension relief, and the return and
        // settlement already saved. Another workstation's extension, rescue, suspension or
        // settlement in the meantime refuses the save instead of being owed by nobody.
        {"LoadedZujinMoneys", Kept::LoadedAmount, "ZujinMoneys"},
        {"LoadedZujinXZMoneys", Kept::LoadedAmount, "ZujinXZMoneys"},
        {"LoadedDaijiaMoney", Kept::LoadedAmount, "DaijiaMoney"},
        {"LoadedDaijiaXZMoney", Kept::LoadedAmount, "DaijiaXZMoney"},
        {"LoadedJiuyuanMoneys", Kept::LoadedAmount, "JiuyuanMoneys"},
        {"LoadedBaotingJMMoneys", Kept::LoadedAmount, "BaotingJMMoneys"},
        {"LoadedHuanCarDate", Kept::LoadedDateTime, "HuanCarDate"},
        {"LoadedJiesuanDate", Kept::LoadedDateTime, "JiesuanDate"},
        // Every column the settlement keeps, as loaded: the return's charges (车损, 违章, ...)
        // another workstation saved meanwhile are not dropped by this save.
        {"LoadedColumns", Kept::LoadedColumns},
    };
    return p;
}
const SettlementProcedure& rentalSettlement() {
    static const SettlementProcedure p{kHCJiesuan, &settlementPositions(), 3, 21, 35, 36, -1, WritePath::ReturnSettlement};
    return p;
}

// The used days, hours and minutes from the term's begin to the return, read under the row lock
// of openDocument().
UsedTime readUsedTime(db::Connection& conn, qint64 fixNum, const QDateTime& returned) {
    db::Query q(conn, QStringLiteral("SELECT CarBeginDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    q.next();
    return PeriodUsedTime(q.isNull(0) ? QDateTime() : q.dateTime(0), returned);
}

// The position of a column among a procedure's positions (1..n); 0 when it has none.
int positionOf(const StagePositions& positions, const char* column) {
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (qstrcmp(positions[i].name, column) == 0)
            return int(i) + 1;
    return 0;
}

} // namespace

QString SettlementDateProblem(const QDateTime& returned, const QDateTime& settled) {
    if (returned.isValid() && settled.isValid() && settled < returned)
        return QStringLiteral("结算日期不能早于还车日期！");
    return {};
}

void registerSettlementSaves(db::ProcRegistry& registry) {
    RegisterStageProcedure(registry, kHCJiesuan, settlementPositions(),
                           [](db::ProcCall& call) { SaveSettlement(call, rentalSettlement()); });
    RegisterStageProcedure(registry, kTuiya, DepositRefundPositions(StageDocuments::Orders), [](db::ProcCall& call) {
        SaveDepositRefund(call, kTuiya, WritePath::DepositRefund, StageDocuments::Orders);
    });
}

void SaveSettlement(db::ProcCall& call, const SettlementProcedure& procedure) {
    StageCall stage(call, procedure.name);
    const StageDocument doc = stage.openDocument(*procedure.positions, procedure.path);
    if (procedure.documentKind >= 0 && doc.kind != procedure.documentKind)
        stage.refuse(QStringLiteral("单据类型不符！"));
    const QDateTime returned = stage.dateTime(procedure.returnDate);
    if (const QString early = SettlementDateProblem(returned, stage.dateTime(positionOf(*procedure.positions, "JiesuanDate")));
        !early.isEmpty())
        stage.refuse(early);
    const auto [collection, refund] = ReadThisTime(stage, procedure.collection, procedure.refund, StageDocuments::Orders, true);
    const StoredTotals stored = ReadStoredTotals(stage.conn(), doc.fixNum);
    if (!refund.isZero())
        CheckDepositRefund(stage, doc, StageDocuments::Orders, stored, refund);

    std::vector<ColumnValue> values = stage.keptValues(*procedure.positions);
    AddCollection(values, procedure.name, stored, stage.amount(procedure.amountDue).value_or(Money()), collection);
    AddDepositOut(values, procedure.name, doc, stored, refund);
    AddLastRefund(values, procedure.name, refund);

    const UsedTime used = readUsedTime(stage.conn(), doc.fixNum, returned);
    values.push_back({QStringLiteral("UsCarDay"), countToDb(used.days)});
    values.push_back({QStringLiteral("UsCarHour"), countToDb(used.hours)});
    values.push_back({QStringLiteral("UsCarMinute"), countToDb(used.minutes)});

    stage.gate().update(values);
    if (procedure.receivable)
        procedure.receivable(stage.conn(), stage.operatorId(), doc.fixNum);
    if (collection < Money())
        CheckExcessPaidBack(stage, doc.fixNum, stored.collected);
    // The points the settled order earns on what it collected (or takes back, the settlement
    // date cleared): the customer's row last.
    GrantSettlementPoints(stage.conn(), doc.fixNum, stage.operatorId());
    call.setReturn(0);
}

} // namespace documents::server
