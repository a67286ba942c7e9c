#include "longterm/server/OrderSave.h"
#include "rental/server/DocumentKinds.h"

#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"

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

void checkStored(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT FixType FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        throw db::Refused(kOperation, QStringLiteral("单据不存在，可能已被删除！"));
    if (q.integer(0) != rental::server::kLongTermKind)
        throw db::Refused(kOperation, QStringLiteral("单据类型不符！"));
}

void checkTerm(const rental::server::DocumentRecord& order) {
    if (!order.CarBeginDate.isValid() || !order.CarEndDate.isValid())
        throw db::Refused(kOperation, QStringLiteral("请输入正确的租车期限！"));
    if (order.CarEndDate <= order.CarBeginDate)
        throw db::Refused(kOperation, QStringLiteral("租车期限的结束日期必须晚于开始日期！"));
}

// The receivable of an order not yet settled follows its term, rent and driver fee.
void updateReceivable(db::Connection& conn, const rental::server::DocumentRecord& order) {
    const int periods = ChangzuPeriods(order.QixianType, order.CarBeginDate.date(), order.CarEndDate.date());
    const Money receivable = order.ZujinMoneys.value_or(Money()) * periods + order.DaijiaMoney.value_or(Money());
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET SumMoneys = ?, SumQKMoney = ? - COALESCE(SumShoukMoney, 0) "
                             "WHERE FixNum = ? AND JiesuanDate IS NULL"),
              {receivable.toDb(), receivable.toDb(), order.FixNum});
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

rental::server::SavedDocument P_RepChangzuInfoSave(db::Connection& conn, rental::server::DocumentRecord& order,
                                                   const ChangzuExtras& extras, const QString& operatorId) {
    const auto& map = rental::server::documentMap();
    checkTerm(order);
    db::Transaction tx(conn);
    order.FixType = rental::server::kLongTermKind;
    order.YdCarCode = order.YdCarCode.trimmed();
    const bool isNew = order.FixNum < 1;
    if (isNew) {
        order.InputMan = operatorId;
        order.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kLongTermSeries);
        map.insert(conn, order);
        if (order.CarCode.isEmpty()) {
            order.CarCode = QString::number(order.FixNum);
            conn.exec(QStringLiteral("UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"), {order.CarCode, order.FixNum});
        }
    } else {
        checkStored(conn, order.FixNum);
        map.update(conn, order);
        order.CarCode = conn.scalar(QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"), {order.FixNum})
                            .toString()
                            .trimmed();
    }
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET WeekFlag = ?, YancheMan = ?, YancheDate = ?, QucheDate = ? "
                             "WHERE FixNum = ?"),
              {extras.WeekFlag, textOrNull(extras.YancheMan), dateOrNull(extras.YancheDate),
               dateOrNull(extras.QucheDate), order.FixNum});
    updateReceivable(conn, order);
    rental::server::markAffiliation(conn, order.FixNum, order.CarCPH.trimmed(), isNew);
    tx.commit();
    return {order.FixNum, order.CarCode};
}

} // namespace longterm::server
