/*
 * Loads the affiliation columns of one CarRepInfo row and turns its flag and dates into a state
 * text and a one-line status. LoadGuakaoExtras reads the row by FixNum, GuakaoStateText chooses
 * the state, and GuakaoStatusLine adds the end date and the settled amount to the state.
 */
#include "longterm/GuakaoContract.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "longterm/server/GuakaoSave.h"

namespace longterm {

namespace {

// A NULL column gives an invalid QDateTime, which GuakaoStateText treats as a date that is not
// set.
QDateTime dateOf(const db::Query& q, int column) {
    return q.isNull(column) ? QDateTime() : db::dateTimeFromDb(q.value(column));
}

} // namespace

std::optional<GuakaoExtras> LoadGuakaoExtras(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT GuakaoBl, GuakaoCxPrice, FacheLichen, HuanCarLichen, SumShoukMoney, "
                                     "YancheMan, YancheDate, QucheDate, HuanCarDate, GuakaoFlag FROM CarRepInfo "
                                     "WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    // When no row has this FixNum, the result is nullopt.
    if (!q.next())
        return std::nullopt;
    GuakaoExtras e;
    e.GuakaoBl = q.money(0);
    e.GuakaoCxPrice = q.money(1);
    e.FacheLichen = q.money(2);
    e.HuanCarLichen = q.money(3);
    e.SumShoukMoney = q.money(4);
    e.YancheMan = q.text(5).trimmed();
    e.YancheDate = dateOf(q, 6);
    e.QucheDate = dateOf(q, 7);
    e.HuanCarDate = dateOf(q, 8);
    e.GuakaoFlag = int(q.integer(9));
    return e;
}

QString GuakaoStateText(int guakaoFlag, const QDateTime& qucheDate, const QDateTime& huanCarDate,
                        const QDateTime& carEndDate, const QDateTime& now) {
    // The checks run in order. A terminated flag wins over any date. With a pick-up date, a return
    // date gives 已还车, an end date before now gives 超期未终止, and anything else gives 挂靠中. Without a
    // pick-up date the state is 已开单.
    if (guakaoFlag & server::ContractTerminated)
        return QStringLiteral("合同已终止");
    if (qucheDate.isValid()) {
        if (huanCarDate.isValid())
            return QStringLiteral("已还车");
        if (carEndDate.isValid() && carEndDate < now)
            return QStringLiteral("超期未终止");
        return QStringLiteral("挂靠中");
    }
    return QStringLiteral("已开单");
}

QString GuakaoStatusLine(db::Connection& conn, qint64 fixNum, const QDateTime& now) {
    const auto extras = LoadGuakaoExtras(conn, fixNum);
    // When no row exists, the status line is empty.
    if (!extras)
        return {};
    // CarEndDate needs its own query because LoadGuakaoExtras does not read it.
    const QVariant end = conn.scalar(QStringLiteral("SELECT CarEndDate FROM CarRepInfo WHERE FixNum = ?"), {fixNum});
    const QDateTime carEnd = end.isNull() ? QDateTime() : db::dateTimeFromDb(end);
    // An absent settled amount is shown as zero Money in Money's two-place text.
    return GuakaoStateText(extras->GuakaoFlag, extras->QucheDate, extras->HuanCarDate, carEnd, now)
           + QStringLiteral("、已结算") + extras->SumShoukMoney.value_or(Money()).toText2() + QStringLiteral("元");
}

} // namespace longterm
