#include "longterm/server/GuakaoSave.h"

#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/ScheduleCheck.h"
#include "documents/server/StageCall.h"
#include "longterm/server/LongTermServer.h"

namespace longterm::server {

using rental::server::Kept;
using rental::server::StagePositions;

namespace {


// The positions of the save; the kept ones are written to the CarRepInfo column of their name.
const StagePositions& positions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},         {"CarCode", Kept::No},       {"FixType", Kept::No},
        {"Reserved", Kept::No},       {"CarDate", Kept::DateTime}, {"InputMan", Kept::No},
        {"DepartID", Kept::No},       {"UserName", Kept::Text},    {"UserAddress", Kept::Text},
        {"MobilePhone", Kept::Text},  {"ZhengjianType", Kept::Text}, {"ZhengjianCode", Kept::Text},
        {"UserTele", Kept::Text},     {"CarCPH", Kept::Text},      {"CarPmtype", Kept::Text},
        {"CarName", Kept::Text},      {"CarYanse", Kept::Text},    {"RanyouType", Kept::Text},
        {"FadongCode", Kept::Text},   {"ChejiaCode", Kept::Text},  {"QixianType", Kept::Text},
        {"CarBeginDate", Kept::DateTime}, {"CarEndDate", Kept::DateTime},  {"SuicarFujian", Kept::Text},
        {"DayMaxLichen", Kept::Amount}, {"GuakaoCxPrice", Kept::Amount}, {"GuakaoBl", Kept::Amount},
        {"CarDayPrice", Kept::Amount}, {"FacheLichen", Kept::Amount}, {"YancheMan", Kept::Text},
        {"YancheDate", Kept::DateTime}, {"QucheDate", Kept::DateTime}, {"JSMan", Kept::Text},
        {"Notes", Kept::Text},        {"PcName", Kept::No},        {"YdCarCode", Kept::Text},
        {"RowVersion", Kept::No},
    };
    return p;
}

constexpr int kPosFixNum = 1;
constexpr int kPosNumber = 2;
constexpr int kPosCarDate = 5;
constexpr int kPosOperator = 6;
constexpr int kPosStore = 7;
constexpr int kPosPlate = 14;
constexpr int kPosBegin = 22;
constexpr int kPosEnd = 23;
constexpr int kPosRowVersion = 37; // the contract's RowVersion as the window read it

// Whether the contract is running (neither terminated nor void), read under its gate.
bool isRunning(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT GuakaoFlag, DanjuFlags FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(id).exec();
    return q.next() && (q.integer(0) & ContractTerminated) == 0 && (q.integer(1) & int(rental::FlagVoid)) == 0;
}

void save(db::ProcCall& proc) {
    rental::server::StageCall call(proc, kGuakaoSave);
    db::Connection& conn = call.conn();
    const QString plate = core::server::NormalizePlate(proc.text(kPosPlate));
    if (plate.isEmpty())
        call.refuse(QStringLiteral("请选择车辆信息！"));
    if (!call.dateTime(kPosBegin).isValid() || !call.dateTime(kPosEnd).isValid())
        call.refuse(QStringLiteral("请输入正确的挂靠期限！"));
    std::vector<rental::server::ColumnValue> values = call.keptValues(positions());
    // The car is marked and found by the plate as the register spells it.
    for (auto& v : values)
        if (v.column == QStringLiteral("CarCPH"))
            v.value = plate;
    // A contract without a date is dated now (one assignment: PostgreSQL refuses a second).
    if (!call.dateTime(kPosCarDate).isValid())
        for (auto& v : values)
            if (v.column == QStringLiteral("CarDate"))
                v.value = db::dateTimeToDb(conn.serverNow());
    bool storeOk = false;
    const int store = proc.in(kPosStore).toInt(&storeOk);
    values.push_back({QStringLiteral("DepartID"), storeOk && !proc.isNull(kPosStore) ? QVariant(store)
                                                                                      : QVariant(QMetaType(QMetaType::Int))});

    qint64 id = call.fixNum();
    const QString operatorId = proc.text(kPosOperator).trimmed();
    QString number;
    bool running = true;
    std::optional<rental::server::WriteGate> gate;
    const auto openGate = [&] {
        gate.emplace(conn, rental::server::GateRequest{rental::server::WritePath::AffiliationSave, id, operatorId,
                                                       kGuakaoSave, {}, std::nullopt});
    };
    if (id > 0) {
        openGate();
        if (rental::server::DocumentRowVersion(conn, id) != proc.in(kPosRowVersion).toLongLong())
            throw db::ChangedElsewhere(kGuakaoSave);
        running = isRunning(conn, id);
        number = gate->state().number;
    }
    // One running contract per car, checked with the car held so two saves cannot both pass.
    rental::server::LockCar(conn, plate);
    if (const QString other = RunningGuakaoOf(conn, plate, id); running && !other.isEmpty())
        call.refuse(QStringLiteral("车辆 %1 已有未终止的挂靠合同 %2，不能再签挂靠合同！").arg(plate, other));
    if (id < 1) {
        number = core::server::fn_GetDanCode(conn, conn.serverNow(), kGuakaoSeries);
        const QString maker = proc.text(kPosOperator).trimmed();
        id = rental::server::InsertDocumentRow(conn, int(rental::KindAffiliation), number, maker);
        if (number.isEmpty()) {
            number = QString::number(id);
            values.push_back({QStringLiteral("CarCode"), number});
        }
        openGate();
    }
    gate->update(values);
    // The contract was saved with its owner's mobile: the owner's messages may be tried again.
    gate->updateSet(QStringLiteral("GuakaoFlag = GuakaoFlag & ?"), {~int(ContractOwnerNoPhone)},
                    QStringLiteral("AND MobilePhone IS NOT NULL"));
    MirrorGuakaoOnCar(conn, id);
    proc.setOut(kPosFixNum, id);
    proc.setOut(kPosNumber, number);
    proc.setOut(kPosRowVersion, conn.scalar(QStringLiteral("SELECT RowVersion FROM CarRepInfo WHERE FixNum = ?"), {id}));
}

} // namespace

void registerGuakaoProcedures(db::ProcRegistry& registry) {
    auto params = rental::server::StageParameters(positions());
    params[kPosFixNum - 1].direction = db::ParamDirection::InOut;
    params[kPosNumber - 1].direction = db::ParamDirection::InOut;
    params[kPosRowVersion - 1].direction = db::ParamDirection::InOut;
    registry.add(kGuakaoSave, std::move(params), &save);
}

} // namespace longterm::server
