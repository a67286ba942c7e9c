#include "longterm/server/OrderSave.h"
#include "documents/server/DocumentKinds.h"

#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/StageCall.h"
#include "longterm/server/LongTermServer.h"

namespace longterm::server {

namespace {

const QString kOperation = QStringLiteral("P_RepChangzuInfoSave");
constexpr int kLongTermSeries = 21;

QVariant textOrNull(const QString& text) {
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

QVariant dateOrNull(const QDateTime& value) {
    return value.isValid() && value.date() > QDate(1901, 1, 1) ? QVariant(value)
                                                                : QVariant(QMetaType(QMetaType::QDateTime));
}

// The stored order, locked for the rest of the save, decides what the client may change: a sealed
// order only with the right to edit sealed orders, a deposit once taken never, and the car, term,
// amounts and accessories of a settled order never (another window may have loaded the order
// before the deposit was taken or the order settled).
// What an update reads of the stored order besides the figures it keeps.
struct StoredState {
    bool booksCarAnew = false; // the order holds its car and its car or period changes
    bool marksFrozen = false;  // picked up or settled: the affiliation marks stay
};

StoredState keepLockedFigures(db::Connection& conn, rental::server::DocumentRecord& order, const QString& operatorId) {
    if (!rental::server::LockDocument(conn, order.FixNum))
        throw db::Refused(kOperation, QStringLiteral("单据不存在，可能已被删除！"));
    const auto stored = rental::server::LoadDocument(conn, order.FixNum);
    if (!stored)
        throw db::Refused(kOperation, QStringLiteral("单据不存在，可能已被删除！"));
    if (stored->FixType != rental::server::kLongTermKind)
        throw db::Refused(kOperation, QStringLiteral("单据类型不符！"));
    if ((stored->DanjuFlags & rental::FlagSealed) && !MayEditSealed(conn, operatorId, kChangzuEditSealedRight))
        throw db::Refused(kOperation, QStringLiteral("已经封单不能在修改！"));
    if (stored->RowVersion != order.RowVersion)
        throw db::ChangedElsewhere(kOperation);
    if (stored->DanjuFlags & rental::server::kDepositTaken)
        order.YajinMoneys = stored->YajinMoneys;
    db::Query q(conn, QStringLiteral("SELECT JiesuanDate, QucheDate, HuanCarDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(order.FixNum).exec();
    q.next();
    const bool settled = !q.isNull(0);
    const auto state = [&] {
        const bool released = (stored->DanjuFlags & rental::server::kVoid) || !q.isNull(2);
        return StoredState{rental::server::BooksCarAnew(order, *stored, released), settled || !q.isNull(1)};
    };
    if (!settled)
        return state();
    order.CarCPH = stored->CarCPH;
    order.CarPmtype = stored->CarPmtype;
    order.CarName = stored->CarName;
    order.CarYanse = stored->CarYanse;
    order.RanyouType = stored->RanyouType;
    order.FadongCode = stored->FadongCode;
    order.ChejiaCode = stored->ChejiaCode;
    order.QixianType = stored->QixianType;
    order.CarBeginDate = stored->CarBeginDate;
    order.CarEndDate = stored->CarEndDate;
    order.YajinMoneys = stored->YajinMoneys;
    order.ZujinMoneys = stored->ZujinMoneys;
    order.DaijiaMoney = stored->DaijiaMoney;
    order.SuicarFujian = stored->SuicarFujian;
    return state();
}

void checkTerm(const rental::server::DocumentRecord& order) {
    if (!order.CarBeginDate.isValid() || !order.CarEndDate.isValid())
        throw db::Refused(kOperation, QStringLiteral("请输入正确的租车期限！"));
    if (order.CarEndDate <= order.CarBeginDate)
        throw db::Refused(kOperation, QStringLiteral("租车期限的结束日期必须晚于开始日期！"));
}

} // namespace

std::optional<ChangzuExtras> LoadChangzuExtras(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT WeekFlag, YancheMan, YancheDate, QucheDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    ChangzuExtras e;
    e.WeekFlag = int(q.integer(0));
    e.YancheMan = q.text(1).trimmed();
    e.YancheDate = q.isNull(2) ? QDateTime() : q.dateTime(2);
    e.QucheDate = q.isNull(3) ? QDateTime() : q.dateTime(3);
    return e;
}

int ChangzuPeriods(const QString& mode, const QDate& begin, const QDate& end) {
    if (!begin.isValid() || !end.isValid())
        return 1;
    const bool yearly = mode.trimmed() == QStringLiteral("包年");
    const QDate stop = end.addDays(1);
    int n = 1;
    while ((yearly ? begin.addYears(n) : begin.addMonths(n)) < stop)
        ++n;
    return n;
}

const QStringList& ChangzuChargeColumns() {
    static const QStringList columns{
        QStringLiteral("JiuyuanMoneys"), QStringLiteral("ZujinMoneys"),  QStringLiteral("DaijiaMoney"),
        QStringLiteral("CheshunMoney"),  QStringLiteral("WeizhangMoney"), QStringLiteral("ShiguMoney"),
        QStringLiteral("YoufeeMoney"),   QStringLiteral("StopCarMoney"), QStringLiteral("QingjieMoney"),
        QStringLiteral("GoLuMoney"),     QStringLiteral("ZhushuMoney"),  QStringLiteral("OnterMoney")};
    return columns;
}

Money ChangzuTermRent(const std::optional<Money>& rent, const QString& mode, const QDateTime& begin,
                      const QDateTime& end) {
    return rent.value_or(Money()) * ChangzuPeriods(mode, begin.date(), end.date());
}

void UpdateChangzuReceivable(db::Connection& conn, qint64 fixNum, bool settledToo) {
    // The column names are the declared charges, never input.
    db::Query q(conn, QStringLiteral("SELECT QixianType, CarBeginDate, CarEndDate, ZhekouMoney, %1 FROM CarRepInfo "
                                     "WHERE FixNum = ?")
                          .arg(ChangzuChargeColumns().join(QStringLiteral(", "))));
    q.bind(fixNum).exec();
    if (!q.next())
        return;
    Money receivable = Money() - q.money(3).value_or(Money());
    for (int i = 0; i < ChangzuChargeColumns().size(); ++i) {
        const std::optional<Money> amount = q.money(4 + i);
        receivable += ChangzuChargeColumns()[i] == QStringLiteral("ZujinMoneys")
                          ? ChangzuTermRent(amount, q.text(0), q.dateTime(1), q.dateTime(2))
                          : amount.value_or(Money());
    }
    const QString update = QStringLiteral("UPDATE CarRepInfo SET SumMoneys = ?, SumQKMoney = ? - COALESCE(SumShoukMoney, 0) "
                                          "WHERE FixNum = ?");
    conn.exec(settledToo ? update : update + QStringLiteral(" AND JiesuanDate IS NULL"),
              {receivable.toDb(), receivable.toDb(), fixNum});
}

rental::server::SavedDocument P_RepChangzuInfoSave(db::Connection& conn, rental::server::DocumentRecord& order,
                                                   const ChangzuExtras& extras, const QString& operatorId,
                                                   bool clashAccepted) {
    const auto& map = rental::server::documentMap();
    checkTerm(order);
    db::Transaction tx(conn);
    order.FixType = rental::server::kLongTermKind;
    order.YdCarCode = order.YdCarCode.trimmed();
    order.CarCPH = core::server::NormalizePlate(order.CarCPH);
    const bool isNew = order.FixNum < 1;
    const auto checkSchedule = [&] {
        rental::server::RefuseScheduleClash(conn, kOperation,
                                            rental::server::BookingOf(order, rental::server::kScheduleRental),
                                            clashAccepted);
    };
    bool marksFrozen = false;
    if (isNew) {
        checkSchedule();
        order.InputMan = operatorId;
        order.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kLongTermSeries);
        map.insert(conn, order);
        if (order.CarCode.isEmpty()) {
            order.CarCode = QString::number(order.FixNum);
            conn.exec(QStringLiteral("UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"), {order.CarCode, order.FixNum});
        }
    } else {
        const StoredState stored = keepLockedFigures(conn, order, operatorId);
        if (stored.booksCarAnew)
            checkSchedule();
        marksFrozen = stored.marksFrozen;
        map.update(conn, order);
        order.CarCode = conn.scalar(QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"), {order.FixNum})
                            .toString()
                            .trimmed();
    }
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET WeekFlag = ?, YancheMan = ?, YancheDate = ?, QucheDate = ? "
                             "WHERE FixNum = ?"),
              {extras.WeekFlag, textOrNull(extras.YancheMan), dateOrNull(extras.YancheDate),
               dateOrNull(extras.QucheDate), order.FixNum});
    UpdateChangzuReceivable(conn, order.FixNum, false);
    if (!marksFrozen) // the owner's share was fixed when the car left
        rental::server::markAffiliation(conn, order.FixNum, order.CarCPH, isNew);
    order.RowVersion = map.storedVersion(conn, order);
    tx.commit();
    return {order.FixNum, order.CarCode};
}

} // namespace longterm::server
