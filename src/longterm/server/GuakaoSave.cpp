#include "longterm/server/GuakaoSave.h"

#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "core/server/StoreScope.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/ScheduleCheck.h"
#include "documents/server/StageCall.h"
#include "longterm/server/LongTermServer.h"

#include <algorithm>

namespace longterm::server {

using documents::server::Kept;
using documents::server::StagePositions;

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
static_assert(kGuakaoLoadedGiven == kPosRowVersion + 1 && kGuakaoLoadedOffset == kGuakaoLoadedGiven);

// The positions as the window loaded the contract, kGuakaoLoadedOffset after their own: the same
// fields, read the same way, for the merge only.
const StagePositions& loadedPositions() {
    static const StagePositions p = [] {
        StagePositions shifted(kGuakaoLoadedOffset, documents::server::StagePosition{"", Kept::No});
        shifted.insert(shifted.end(), positions().begin(), positions().end());
        return shifted;
    }();
    return p;
}

// How the column of a position is kept (the store, which no position keeps, compares as text).
Kept keptOf(const QString& column) {
    for (const auto& p : positions())
        if (column == QLatin1String(p.name))
            return p.kept;
    return Kept::No;
}

// Whether two values of a column are the same as the column keeps them.
bool sameValue(Kept kept, const QVariant& a, const QVariant& b) {
    switch (kept) {
    case Kept::DateTime:
    case Kept::Date:
        return db::dateTimeFromDb(a) == db::dateTimeFromDb(b);
    case Kept::Amount:
        return Money::fromDb(a) == Money::fromDb(b);
    default:
        break;
    }
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); };
    return text(a) == text(b);
}

// The store of a position, NULL when none is given.
QVariant storeAt(const db::ProcCall& proc, int position) {
    bool ok = false;
    const int store = proc.in(position).toInt(&ok);
    return ok && !proc.isNull(position) ? QVariant(store) : QVariant(QMetaType(QMetaType::Int));
}

// The columns the save writes as the procedure takes them from the call, starting at `offset`
// (0: the window's edit, kGuakaoLoadedOffset: as the window loaded the contract).
std::vector<documents::server::ColumnValue> contractValues(documents::server::StageCall& call, db::ProcCall& proc,
                                                         int offset) {
    std::vector<documents::server::ColumnValue> values =
        call.keptValues(offset == 0 ? positions() : loadedPositions());
    // The car is marked and found by the plate as the register spells it.
    for (auto& v : values)
        if (v.column == QStringLiteral("CarCPH"))
            v.value = core::server::NormalizePlate(proc.text(offset + kPosPlate));
    values.push_back({QStringLiteral("DepartID"), storeAt(proc, offset + kPosStore)});
    return values;
}

// The window's edit merged with what other writers stored since the window loaded the contract,
// read under the contract's row lock. A column the window left as loaded is not written, so it
// keeps what is stored; a column both changed, to different values, refuses.
void mergeWithStored(db::Connection& conn, qint64 id, std::vector<documents::server::ColumnValue>& edited,
                     const std::vector<documents::server::ColumnValue>& loaded) {
    QStringList columns;
    for (const auto& v : edited)
        columns << v.column; // the procedure's own column names, never input
    db::Query q(conn, QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(columns.join(u", ")));
    q.bind(id).exec();
    if (!q.next())
        throw db::Refused(kGuakaoSave, QStringLiteral("单据不存在，可能已被删除！"));
    std::vector<documents::server::ColumnValue> merged;
    for (int i = 0; i < columns.size(); ++i) {
        const auto& mine = edited[std::size_t(i)];
        const Kept kept = keptOf(mine.column);
        const auto was = std::find_if(loaded.begin(), loaded.end(),
                                      [&](const documents::server::ColumnValue& v) { return v.column == mine.column; });
        const QVariant now = q.value(i);
        if (was != loaded.end() && sameValue(kept, mine.value, was->value))
            continue; // left as loaded: the stored value stays, as stored
        if (was == loaded.end() || sameValue(kept, now, was->value)) {
            merged.push_back(mine); // nobody else changed it: the edit stands
            continue;
        }
        if (!sameValue(kept, mine.value, now))
            throw db::ChangedElsewhere(kGuakaoSave);
        merged.push_back(mine);
    }
    edited = std::move(merged);
}

// Whether the contract is running (neither terminated nor void), read under its gate.
bool isRunning(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT GuakaoFlag, DanjuFlags FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(id).exec();
    return q.next() && (q.integer(0) & ContractTerminated) == 0 && (q.integer(1) & int(documents::server::FlagVoid)) == 0;
}

// The store the save gives the contract is one of the operator's, or the one it holds already (a
// contract of another store saved with its store unchanged keeps it). A merged save writes the
// store only when the window changed it.
void refuseStoreOutside(db::Connection& conn, const QString& operatorId, qint64 id,
                        const std::vector<documents::server::ColumnValue>& values) {
    const auto given = std::find_if(values.begin(), values.end(), [](const documents::server::ColumnValue& v) {
        return v.column == QStringLiteral("DepartID");
    });
    if (given == values.end() || given->value.isNull())
        return;
    const int store = given->value.toInt();
    std::optional<int> stored;
    if (id > 0) {
        const QVariant v = conn.scalar(QStringLiteral("SELECT DepartID FROM CarRepInfo WHERE FixNum = ?"), {id});
        if (v.isValid() && !v.isNull())
            stored = v.toInt();
    }
    if (!core::server::mayKeepOrUseStore(conn, operatorId, store, stored))
        throw db::Refused(kGuakaoSave, core::server::storeOutsideText(conn, QStringLiteral("服务门店"), store));
}

void save(db::ProcCall& proc) {
    documents::server::StageCall call(proc, kGuakaoSave);
    db::Connection& conn = call.conn();
    const QString plate = core::server::NormalizePlate(proc.text(kPosPlate));
    if (plate.isEmpty())
        call.refuse(QStringLiteral("请选择车辆信息！"));
    if (!call.dateTime(kPosBegin).isValid() || !call.dateTime(kPosEnd).isValid())
        call.refuse(QStringLiteral("请输入正确的挂靠期限！"));
    std::vector<documents::server::ColumnValue> values = contractValues(call, proc, 0);
    // A contract without a date is dated now (one assignment: PostgreSQL refuses a second).
    if (!call.dateTime(kPosCarDate).isValid())
        for (auto& v : values)
            if (v.column == QStringLiteral("CarDate"))
                v.value = db::dateTimeToDb(conn.serverNow());

    qint64 id = call.fixNum();
    const QString operatorId = proc.text(kPosOperator).trimmed();
    QString number;
    bool running = true;
    std::optional<documents::server::WriteGate> gate;
    const auto openGate = [&] {
        gate.emplace(conn, documents::server::GateRequest{documents::server::WritePath::AffiliationSave, id, operatorId,
                                                       kGuakaoSave, {}, std::nullopt});
    };
    if (id > 0) {
        openGate();
        if (call.isSet(kGuakaoLoadedGiven))
            mergeWithStored(conn, id, values, contractValues(call, proc, kGuakaoLoadedOffset));
        else if (documents::server::DocumentRowVersion(conn, id) != proc.in(kPosRowVersion).toLongLong())
            throw db::ChangedElsewhere(kGuakaoSave);
        running = isRunning(conn, id);
        number = gate->state().number;
    }
    refuseStoreOutside(conn, operatorId, id, values);
    // One running contract per car, checked with the car held so two saves cannot both pass.
    documents::server::LockCar(conn, plate);
    if (const QString other = RunningGuakaoOf(conn, plate, id); running && !other.isEmpty())
        call.refuse(QStringLiteral("车辆 %1 已有未终止的挂靠合同 %2，不能再签挂靠合同！").arg(plate, other));
    if (id < 1) {
        number = core::server::fn_GetDanCode(conn, conn.serverNow(), kGuakaoSeries);
        const QString maker = proc.text(kPosOperator).trimmed();
        id = documents::server::InsertDocumentRow(conn, int(documents::server::KindAffiliation), number, maker);
        if (number.isEmpty()) {
            number = QString::number(id);
            values.push_back({QStringLiteral("CarCode"), number});
        }
        openGate();
    }
    gate->update(values);
    // The contract was saved with its owner's mobile: the owner's messages may be tried again.
    gate->updateSet(QStringLiteral("GuakaoFlag = GuakaoFlag & ?"), {~int(ContractOwnerNoPhone)},
                    QStringLiteral("MobilePhone IS NOT NULL"));
    MirrorGuakaoOnCar(conn, id);
    proc.setOut(kPosFixNum, id);
    proc.setOut(kPosNumber, number);
    proc.setOut(kPosRowVersion, conn.scalar(QStringLiteral("SELECT RowVersion FROM CarRepInfo WHERE FixNum = ?"), {id}));
}

} // namespace

void registerGuakaoProcedures(db::ProcRegistry& registry) {
    auto params = documents::server::StageParameters(positions());
    params[kPosFixNum - 1].direction = db::ParamDirection::InOut;
    params[kPosNumber - 1].direction = db::ParamDirection::InOut;
    params[kPosRowVersion - 1].direction = db::ParamDirection::InOut;
    params.push_back({QStringLiteral("@Loaded")});
    for (const auto& p : positions())
        params.push_back({QStringLiteral("@Loaded") + QString::fromLatin1(p.name)});
    registry.add(kGuakaoSave, std::move(params), &save);
}

} // namespace longterm::server
