/*
 * Serves the affiliation contract's owner settlement and its termination. P_GuakaoJsList and the
 * two single-rental readers share one SELECT of the contract's returned rentals and turn each row
 * into a GuakaoJsRow; figuresOf works out that row's owner share, over-mileage charge and amount
 * already paid. The stop procedure, registered by registerGuakaoStageProcedures, requires who
 * returned and ended the contract and when. It writes the kept fields with the server's own paid
 * and remaining totals, sets the terminated bit and marks the affiliation ended on the car.
 * OwnerCents rounds an owner amount to whole cents.
 */
#include "longterm/server/GuakaoStages.h"

#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/server/ChargeableTime.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/StageCall.h"
#include "longterm/server/GuakaoSave.h"
#include "longterm/server/LongTermServer.h"

#include <QSqlRecord>

namespace longterm::server {

using documents::server::Kept;
using documents::server::StageCall;
using documents::server::StagePositions;

namespace {

// Name under which saveStop is registered and its StageCall is opened.
const QString kStopend = QStringLiteral("P_RepGuakaoInfoSave_Stopend");
// Bits of a rental's GuakaoFlag: 2 makes the owner's share the stored CBGukaoMoney instead of a
// ratio of the rent; 8 (tested as a literal in rowsSelect) leaves the rental out of the owed list.
constexpr int kFixedOwnerAmount = 2; // GuakaoFlag of a rental
constexpr int kPaidInFull = 8;       // GuakaoFlag of a rental

// ---- owner settlement rows -----------------------------------------------------------------

// The rentals of a contract as the settlement reads them; `where` adds the rest of the filter.
// `owedOnly`: leave out the rentals paid in full.
QString rowsSelect(const QString& where, bool owedOnly = true) {
    // Keeps rentals of the contract number bound first that have FixType 0 or 2, DanjuFlags bit 4
    // clear and a HuanCarDate, and only while a FixType 3 contract row with that number exists.
    // `where` is appended as is, so it must begin with a space and AND.
    return QStringLiteral(
               "SELECT a.FixNum, COALESCE(a.FixType, 0) AS FixType, a.DepartID, d.DepartName AS DepartIDName, a.CarDate, "
               "a.CarCode, a.UserName, a.MobilePhone, a.UserAddress, a.CarCPH, a.CarName, a.CarYanse, a.QixianType, "
               "a.CarBeginDate, a.CarEndDate, a.XuzuEndDate, a.QucheDate, a.HuanCarDate, a.UsCarDay, a.Notes, "
               "a.GuakaoFlag, a.GuakaoBl, a.GuakaoCxPrice, a.FacheLichen, a.HuanCarLichen, %1 AS DayMaxLichen, "
               "a.CBGukaoMoney, a.ZujinSJMoneys, a.GuakaoInputMoney "
               "FROM CarRepInfo a LEFT JOIN Department d ON d.DepartID = a.DepartID "
               "WHERE a.GuakaoCode = ? AND COALESCE(a.FixType, 0) IN (0, 2) AND (a.DanjuFlags & 4) = 0 "
               "%2AND a.HuanCarDate IS NOT NULL "
               "AND EXISTS (SELECT 1 FROM CarRepInfo c WHERE c.CarCode = a.GuakaoCode AND c.FixType = 3)")
               .arg(OwnerAllowanceSql(QStringLiteral("a")),
                    owedOnly ? QStringLiteral("AND (a.GuakaoFlag & 8) = 0 ") : QString())
           + where;
}

// An absent amount counts as zero, so a NULL column never leaves a figure empty.
Money orZero(const std::optional<Money>& m) {
    return m.value_or(Money());
}

QDateTime dateOf(const db::Query& q, const char* column) {
    return q.isNull(QString::fromLatin1(column)) ? QDateTime() : q.dateTime(QString::fromLatin1(column));
}

GuakaoOwnerFigures figuresOf(const db::Query& q) {
    GuakaoOwnerFigures f;
    const bool fixed = (q.integer(QStringLiteral("GuakaoFlag")) & kFixedOwnerAmount) != 0;
    // Four decimals, rounded once as Money rounds: the affiliation analysis sums the same figures.
    if (fixed)
        f.share = orZero(q.money(QStringLiteral("CBGukaoMoney")));
    else
        f.share = orZero(q.money(QStringLiteral("ZujinSJMoneys"))).percent(orZero(q.money(QStringLiteral("GuakaoBl"))));
    // A stored day count wins; otherwise the days run from CarBeginDate to HuanCarDate as
    // fn_GetSumUseCarDay counts them.
    if (!q.isNull(QStringLiteral("UsCarDay"))) {
        f.days = q.integer(QStringLiteral("UsCarDay"));
    } else {
        f.days = documents::server::fn_GetSumUseCarDay(dateOf(q, "CarBeginDate"), dateOf(q, "HuanCarDate"));
    }
    const auto out = q.money(QStringLiteral("FacheLichen"));
    const auto in = q.money(QStringLiteral("HuanCarLichen"));
    const auto allowance = q.money(QStringLiteral("DayMaxLichen"));
    // No over-mileage unless both readings and a non-zero daily allowance are present.
    if (out && in && allowance && !allowance->isZero()) {
        // Example: out 10000, in 12500, allowance 100 over 20 days gives 2500 - 2000 = 500 over;
        // at a price of 0.5 the charge is 250. At or under the allowance, both figures stay unset.
        const Money over = (*in - *out) - *allowance * f.days;
        if (over > Money()) {
            f.overMileage = over;
            f.overAmount = over * orZero(q.money(QStringLiteral("GuakaoCxPrice")));
        }
    }
    f.paid = orZero(q.money(QStringLiteral("GuakaoInputMoney")));
    return f;
}

// Text columns are trimmed, NULL dates become invalid, NULL DepartID and UsCarDay stay unset, and
// the money figures come from figuresOf.
GuakaoJsRow rowOf(const db::Query& q) {
    GuakaoJsRow r;
    r.FixNum = q.integer(QStringLiteral("FixNum"));
    r.FixType = int(q.integer(QStringLiteral("FixType")));
    if (!q.isNull(QStringLiteral("DepartID")))
        r.DepartID = int(q.integer(QStringLiteral("DepartID")));
    r.DepartIDName = q.text(QStringLiteral("DepartIDName")).trimmed();
    r.CarDate = dateOf(q, "CarDate");
    r.CarCode = q.text(QStringLiteral("CarCode")).trimmed();
    r.UserName = q.text(QStringLiteral("UserName")).trimmed();
    r.MobilePhone = q.text(QStringLiteral("MobilePhone")).trimmed();
    r.UserAddress = q.text(QStringLiteral("UserAddress")).trimmed();
    r.CarCPH = q.text(QStringLiteral("CarCPH")).trimmed();
    r.CarName = q.text(QStringLiteral("CarName")).trimmed();
    r.CarYanse = q.text(QStringLiteral("CarYanse")).trimmed();
    r.QixianType = q.text(QStringLiteral("QixianType")).trimmed();
    r.CarBeginDate = dateOf(q, "CarBeginDate");
    r.CarEndDate = dateOf(q, "CarEndDate");
    r.XuzuEndDate = dateOf(q, "XuzuEndDate");
    r.HuanCarDate = dateOf(q, "HuanCarDate");
    if (!q.isNull(QStringLiteral("UsCarDay")))
        r.UsCarDay = q.integer(QStringLiteral("UsCarDay"));
    r.Notes = q.text(QStringLiteral("Notes")).trimmed();
    const bool fixed = (q.integer(QStringLiteral("GuakaoFlag")) & kFixedOwnerAmount) != 0;
    // The label follows the same bit that figuresOf uses to pick the share.
    r.JsFlagName = fixed ? QStringLiteral("固定结算价") : QStringLiteral("租赁费比列");
    r.GuakaoBl = q.money(QStringLiteral("GuakaoBl"));
    r.GuakaoCxPrice = q.money(QStringLiteral("GuakaoCxPrice"));
    r.FacheLichen = q.money(QStringLiteral("FacheLichen"));
    r.HuanCarLichen = q.money(QStringLiteral("HuanCarLichen"));
    r.DayMaxLichen = q.money(QStringLiteral("DayMaxLichen"));

    const GuakaoOwnerFigures f = figuresOf(q);
    r.days = f.days;
    r.ChaoguoLichen = f.overMileage;
    r.CaojiaMoney = f.overAmount;
    r.ZujinMoney = f.share;
    r.SumZujinMoney = f.total();
    r.YjZujinMoney = f.paid;
    r.SyZujinMoney = f.due();
    return r;
}

// ---- termination ---------------------------------------------------------------------------

// P_RepGuakaoInfoSave_Stopend (19 positions). The other-paid and remaining totals the client
// sends (10, 11) keep their positions and are not used: the server adds this time's payment (15)
// to the amount paid as stored and works out the remainder from the other payable (9).
const StagePositions& stopPositions() {
    static const StagePositions p = {
        {"FixNum", Kept::No},
        {"CarCode", Kept::No},
        {"HuanCarDate", Kept::DateTime},
        {"HuanCarMan", Kept::Text},
        {"HuanCarNote", Kept::Text},
        {"HuanCarLichen", Kept::Amount},
        {"WeizhangNote", Kept::Text},
        {"CheshunInfo", Kept::Text},
        {"YajinMoneys", Kept::Amount},
        {"YTYajinMoney", Kept::ServerTotal}, // the server's total
        {"SyYajinMoney", Kept::ServerTotal}, // the server's total
        {"TuiyaDate", Kept::DateTime},
        {"TuiyaMan", Kept::Text},
        {"TuiyaNote", Kept::Text},
        {"BenciTuiyajin", Kept::No},
        {"UserID", Kept::No},
        {"PcName", Kept::No},
        {"CarCPH", Kept::No}, // the contract's own car is marked
        {"LoadedColumns", Kept::LoadedColumns}, // what the stop keeps, as the dialog loaded it
    };
    return p;
}

// 1-based call positions, matching the order of stopPositions().
constexpr int kPosHuanCarDate = 3;
constexpr int kPosHuanCarMan = 4;
constexpr int kPosTuiyaDate = 12;
constexpr int kPosTuiyaMan = 13;
constexpr int kPosPaidNow = 15;

// A zero total is stored as NULL, any other amount as its database value.
QVariant nonZeroAmount(const Money& m) {
    return m.isZero() ? moneyToDb(std::nullopt) : m.toDb();
}

void saveStop(db::ProcCall& call) {
    StageCall stage(call, kStopend);
    db::Connection& conn = stage.conn();
    // Opens the contract named by the call on the stop write path; the gate it opens is the one
    // written through below.
    const qint64 id = stage.openDocument(stopPositions(), documents::server::WritePath::AffiliationStop,
                                         documents::server::StageDocuments::Affiliations)
                          .fixNum;
    documents::server::WriteGate& gate = stage.gate();
    // The stored number, plate and paid total are read first, so the new paid total builds on what
    // is stored, not on the client's figure.
    db::Query q(conn, QStringLiteral("SELECT FixType, DanjuFlags, CarCode, CarCPH, YTYajinMoney FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(id).exec();
    q.next();
    const QString number = q.text(2).trimmed();
    const QString plate = q.text(3).trimmed();
    const Money paidBefore = orZero(q.money(4));

    const auto keptText = [&](int position) { return call.text(position).trimmed(); };
    if (call.isNull(kPosHuanCarMan) || keptText(kPosHuanCarMan).isEmpty())
        stage.refuse(QStringLiteral("请选择办理人！"));
    if (!stage.dateTime(kPosHuanCarDate).isValid())
        stage.refuse(QStringLiteral("请输入还车日期！"));
    // A terminated contract always names who ended it and when: the lists' "未终止" reads the
    // date, the status reads the bit.
    if (call.isNull(kPosTuiyaMan) || keptText(kPosTuiyaMan).isEmpty())
        stage.refuse(QStringLiteral("请选择终止人员！"));
    if (!stage.dateTime(kPosTuiyaDate).isValid())
        stage.refuse(QStringLiteral("请输入终止日期！"));

    std::vector<documents::server::ColumnValue> values = stage.keptValues(stopPositions());
    // Example: 500 stored as paid, 300 paid now and 1000 payable at position 9 give YTYajinMoney
    // 800 and SyYajinMoney 200; paying 500 now instead leaves a zero remainder, stored as NULL.
    const Money paidNow = stage.amount(kPosPaidNow).value_or(Money());
    const Money paid = paidBefore + paidNow;
    const Money payable = stage.amount(9).value_or(Money());
    values.push_back({QStringLiteral("YTYajinMoney"), nonZeroAmount(paid)});
    values.push_back({QStringLiteral("SyYajinMoney"), nonZeroAmount(payable - paid)});
    gate.update(values);
    // OR sets only the terminated bit, so the other bits, such as ContractOwnerNoPhone, are kept.
    gate.updateSet(QStringLiteral("GuakaoFlag = GuakaoFlag | ?"), {int(ContractTerminated)});
    // The car is found by the plate and number as stored, not as the call sent them.
    documents::server::MarkGuakaoEndedOnCar(conn, plate, number);
    call.setReturn(0);
}

} // namespace

// Rounds to whole cents, halves away from zero: the magnitude is rounded and the sign put back.
// With four decimals, 12.3450 gives 12.35, -12.3450 gives -12.35 and 12.3449 gives 12.34.
Money OwnerCents(Money amount) {
    constexpr std::int64_t cent = Money::Scale / 100;
    const std::int64_t magnitude = (amount.abs().raw() + cent / 2) / cent * cent;
    return Money::fromRaw(amount.raw() < 0 ? -magnitude : magnitude);
}

// Lists rentals returned in [from 00:00, toExclusive 00:00) by return time, then FixNum; rentals
// paid in full are left out. A blank number returns an empty list without a query. For one day's
// returns, pass that day and the next.
std::vector<GuakaoJsRow> P_GuakaoJsList(db::Connection& conn, const QString& number, const QDate& from,
                                        const QDate& toExclusive) {
    std::vector<GuakaoJsRow> rows;
    const QString code = number.trimmed();
    if (code.isEmpty())
        return rows;
    db::Query q(conn, rowsSelect(QStringLiteral(" AND a.HuanCarDate >= ? AND a.HuanCarDate < ? "
                                                "ORDER BY a.HuanCarDate, a.FixNum")));
    // The bind order follows the placeholders: the number from rowsSelect first, then the two
    // bounds.
    q.bind(code).bind(QDateTime(from, QTime(0, 0))).bind(QDateTime(toExclusive, QTime(0, 0))).exec();
    while (q.next())
        rows.push_back(rowOf(q));
    return rows;
}

namespace {

// Goes through the same filter, so a rental that no longer passes it (for example, one paid in
// full when owedOnly is set) gives nullopt.
std::optional<GuakaoJsRow> rowOfRental(db::Connection& conn, const QString& number, qint64 rentalFixNum, bool owedOnly) {
    db::Query q(conn, rowsSelect(QStringLiteral(" AND a.FixNum = ?"), owedOnly));
    q.bind(number.trimmed()).bind(rentalFixNum).exec();
    if (!q.next())
        return std::nullopt;
    return rowOf(q);
}

} // namespace

std::optional<GuakaoJsRow> GuakaoJsRowOf(db::Connection& conn, const QString& number, qint64 rentalFixNum) {
    return rowOfRental(conn, number, rentalFixNum, true);
}

// Also finds rentals paid in full, as the settlement form needs after a payment to show what that
// payment settled.
std::optional<GuakaoJsRow> GuakaoJsPaidRowOf(db::Connection& conn, const QString& number, qint64 rentalFixNum) {
    return rowOfRental(conn, number, rentalFixNum, false);
}

// The daily allowance of the rental's contract row (FixType 3, CarCode equal to the rental's
// GuakaoCode), or the rental's own DayMaxLichen when there is no such row or it holds NULL.
QString OwnerAllowanceSql(const QString& alias) {
    // The alias is the caller's own, never input.
    return QStringLiteral("COALESCE((SELECT k.DayMaxLichen FROM CarRepInfo k WHERE k.FixType = 3 AND k.CarCode = "
                          "%1.GuakaoCode), %1.DayMaxLichen)")
        .arg(alias);
}

// Only the stop procedure is registered here; the settlement reads above are called directly.
void registerGuakaoStageProcedures(db::ProcRegistry& registry) {
    documents::server::RegisterStageProcedure(registry, kStopend, stopPositions(), saveStop);
}

} // namespace longterm::server
