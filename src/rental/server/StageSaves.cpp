#include "rental/server/StageSaves.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/server/ScheduleCheck.h"
#include "documents/server/StageCall.h"

namespace rental::server {

using documents::server::Kept;
using documents::server::RefuseScheduleClash;
using documents::server::RegisterStageProcedure;
using documents::server::StageCall;
using documents::server::StageDocument;
using documents::server::StagePosition;
using documents::server::StagePositions;
using documents::server::WritePath;
using documents::server::kScheduleRental;

namespace {

const QString kYanche = QStringLiteral("P_RepZulinInfoSave_Yanche");
const QString kXuzu = QStringLiteral("P_RepZulinInfoSave_Xuzu");
const QString kBaoting = QStringLiteral("P_RepZulinInfoSave_Baoting");
const QString kJiuyuan = QStringLiteral("P_RepZulinInfoSave_Jiuyuan");
const QString kChengben = QStringLiteral("P_RepZulinInfoSave_Chengben");

// The settlement date as the dialog loaded it: an extension, suspension or rescue whose amounts
// would come after the order was settled elsewhere (owed by nobody) is refused.
const StagePosition kLoadedSettlement{"LoadedJiesuanDate", Kept::LoadedDateTime, "JiesuanDate"};
// The columns the stage keeps, as the dialog loaded them: what another workstation saved there
// meanwhile (its pickup, its costs) refuses the save instead of being overwritten.
const StagePosition kLoadedColumns{"LoadedColumns", Kept::LoadedColumns};

const StagePositions& yanchePositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"YancheDate", Kept::DateTime},
        {"YancheMan", Kept::Text},
        {"QucheDate", Kept::DateTime},
        {"YuyueHuancheDate", Kept::DateTime},
        {"YancheXiangmu", Kept::Text},
        {"YancheNote", Kept::Text},
        {"YancheResult", Kept::Text},
        {"FacheLichen", Kept::Amount},
        {"DqYouliang", Kept::Amount},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"SuicarFujian", Kept::Text},
        {"QuCarAddress", Kept::Text},
        {"HuanCarAddress", Kept::Text},
        kLoadedColumns,
    };
    return p;
}

const StagePositions& xuzuPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"XuzuDate", Kept::DateTime},
        {"XuzuMan", Kept::Text},
        {"XuzuEndDate", Kept::DateTime},
        {"XuzuNote", Kept::Text},
        {"CarDayXZPrice", Kept::Amount},
        {"ZujinXZMoneys", Kept::Amount},
        {"DaijiaXZPrice", Kept::Amount},
        {"DaijiaXZMoney", Kept::Amount},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        kLoadedSettlement,
        {"ClashAccepted", Kept::No}, // the operator chose to go on despite a clash (switch 21 = 1)
        kLoadedColumns,
    };
    return p;
}
constexpr int kXuzuEndDate = 5;
constexpr int kXuzuClashAccepted = 14;

const StagePositions& baotingPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"BaotingDate", Kept::DateTime},
        {"BaotingMan", Kept::Text},
        {"BaotingBeginDate", Kept::DateTime},
        {"BaotingEndDate", Kept::DateTime},
        {"BaotingNote", Kept::Text},
        {"BaotingJMMoneys", Kept::Amount},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        kLoadedSettlement,
        kLoadedColumns,
    };
    return p;
}
constexpr int kBaotingBegin = 5;
constexpr int kBaotingEnd = 6;
constexpr int kBaotingRelief = 8;

const StagePositions& jiuyuanPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"JiuyuanDate", Kept::DateTime},
        {"JiuyuanMan", Kept::Text},
        {"JiuyuanPensonList", Kept::Text},
        {"JiuyuanBeginDate", Kept::DateTime},
        {"JiuyuanEndDate", Kept::DateTime},
        {"JiuyuanYuanyin", Kept::Text},
        {"JiuyuanNote", Kept::Text},
        {"JiuyuanMoneys", Kept::Amount},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        kLoadedSettlement,
        kLoadedColumns,
    };
    return p;
}

const StagePositions& chengbenPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"CBDate", Kept::DateTime},
        {"CBMan", Kept::Text},
        {"CBNote", Kept::Text},
        {"CBGukaoMoney", Kept::Amount},
        {"CBDaijiaMoney", Kept::Amount},
        {"CBYewuMoney", Kept::Amount},
        {"CBCheshunMoney", Kept::Amount},
        {"CBWeizhangMoney", Kept::Amount},
        {"CBGulufeiMoney", Kept::Amount},
        {"CBYoufeiMoney", Kept::Amount},
        {"CBStopcheMoney", Kept::Amount},
        {"CBOntherMoney", Kept::Amount},
        {"CBSumMoney", Kept::Amount},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        kLoadedColumns,
    };
    return p;
}

// A stage whose positions are stored as they come, once the gate and the stage's own check
// (which may refuse) have passed.
void saveStage(db::ProcCall& call, const QString& name, WritePath path, const StagePositions& positions,
               void (*check)(StageCall&, const StageDocument&) = nullptr) {
    StageCall stage(call, name);
    const StageDocument doc = stage.openDocument(positions, path);
    if (check)
        check(stage, doc);
    stage.gate().update(stage.keptValues(positions));
    call.setReturn(0);
}

// The extra days are counted from the contract end, so an extension never ends before it. A new
// end books the car until then: the schedule check runs with the car held.
// Only a rental billed by the day is extended; another is entered as a new order.
void checkExtension(StageCall& stage, const StageDocument& doc) {
    const QDateTime newEnd = stage.dateTime(kXuzuEndDate);
    db::Query q(stage.conn(), QStringLiteral("SELECT CarEndDate, CarCPH, CarBeginDate, XuzuEndDate, HuanCarDate, "
                                             "QixianType FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(doc.fixNum).exec();
    q.next();
    static const QStringList dayModes = {QStringLiteral("按天短租"), QStringLiteral("按天中租"), QStringLiteral("按天长租")};
    if (!dayModes.contains(q.text(5).trimmed()))
        stage.refuse(QStringLiteral("只有计费方式按天计算的才能续租处理，其他计费方式直接新开单据即可！"));
    const QDateTime contractEnd = db::dateTimeFromDb(q.value(0));
    if (newEnd.isValid() && contractEnd.isValid() && newEnd < contractEnd)
        stage.refuse(QStringLiteral("续租到期日期不能早于原到期日期！"));
    if (!q.isNull(4) || newEnd == db::dateTimeFromDb(q.value(3)))
        return; // returned, or the end stays
    RefuseScheduleClash(stage.conn(), stage.operation(),
                        {kScheduleRental, doc.fixNum, q.text(1).trimmed(), db::dateTimeFromDb(q.value(2)), newEnd, {}},
                        stage.isSet(kXuzuClashAccepted));
}

// The relief comes off the rent at the settlement: it cannot be more than the rent it relieves.
void checkSuspension(StageCall& stage, const StageDocument& doc) {
    const QDateTime begin = stage.dateTime(kBaotingBegin);
    const QDateTime end = stage.dateTime(kBaotingEnd);
    if (begin.isValid() && end.isValid() && end < begin)
        stage.refuse(QStringLiteral("报停结束时间不能早于开始时间！"));
    const auto relief = stage.amount(kBaotingRelief);
    if (!relief)
        return;
    if (*relief < Money())
        stage.refuse(QStringLiteral("减免费用不能为负数！"));
    db::Query q(stage.conn(), QStringLiteral("SELECT ZujinMoneys, ZujinXZMoneys FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(doc.fixNum).exec();
    q.next();
    const Money rent = q.money(0).value_or(Money()) + q.money(1).value_or(Money());
    if (*relief > rent)
        stage.refuse(QStringLiteral("减免费用不能大于应收租金！"));
}

} // namespace

void registerStageSaves(db::ProcRegistry& registry) {
    RegisterStageProcedure(registry, kYanche, yanchePositions(),
                           [](db::ProcCall& call) { saveStage(call, kYanche, WritePath::Pickup, yanchePositions()); });
    RegisterStageProcedure(registry, kXuzu, xuzuPositions(), [](db::ProcCall& call) {
        saveStage(call, kXuzu, WritePath::Extension, xuzuPositions(), &checkExtension);
    });
    RegisterStageProcedure(registry, kBaoting, baotingPositions(), [](db::ProcCall& call) {
        saveStage(call, kBaoting, WritePath::Suspension, baotingPositions(), &checkSuspension);
    });
    RegisterStageProcedure(registry, kJiuyuan, jiuyuanPositions(),
                           [](db::ProcCall& call) { saveStage(call, kJiuyuan, WritePath::Rescue, jiuyuanPositions()); });
    RegisterStageProcedure(registry, kChengben, chengbenPositions(),
                           [](db::ProcCall& call) { saveStage(call, kChengben, WritePath::Cost, chengbenPositions()); });
}

} // namespace rental::server
