#include "documents/OrderMoney.h"

#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/WriteGate.h"
#include "finance/UntFinSyInfo.h"

namespace rental {

namespace {

const QString kMoneyTitle = QStringLiteral("系统提示");

bool refuse(const QString& text) {
    core::ShowBox(kMoneyTitle, text, ui::Icon::Information);
    return false;
}

// Shown and stored amounts agree within 0.0001; an amount the window does not hold is not compared.
bool differs(const std::optional<Money>& shown, const std::optional<Money>& stored) {
    return shown && (*shown - stored.value_or(Money())).magnitudeAtLeast(2);
}

} // namespace

finance::DocumentUpdate RentCollection(qint64 fixNum, const QString& operatorId, const QString& pcName,
                                       bool nextDate) {
    return [fixNum, operatorId, pcName, nextDate](db::Connection& c, const finance::WrittenReceipt& w) {
        if (w.amount.isZero())
            return;
        server::WriteGate gate(c, {server::WritePath::RentReceipt, fixNum, operatorId, {}, {}, std::nullopt});
        const auto previous = Money::fromDb(
            c.scalar(QStringLiteral("SELECT LastShouMoney FROM CarRepInfo WHERE FixNum = ?"), {fixNum}));
        if (previous && !previous->isZero())
            c.exec(QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                  "VALUES (?, ?, ?, ?, ?, 0)"),
                   {fixNum, operatorId, c.serverNow(), QStringLiteral("上次收款金额：") + previous->toPlainText(), pcName});
        gate.updateSet(QStringLiteral("SumShoukMoney = COALESCE(SumShoukMoney, 0) + ?, LastShouMoney = ?, "
                                      "SumQKMoney = COALESCE(SumMoneys, 0) - (COALESCE(SumShoukMoney, 0) + ?)"),
                       {w.amount.toDb(), w.amount.toDb(), w.amount.toDb()});
        if (nextDate) {
            // One agreed date at a time: the one typed with this collection, or none.
            const QDateTime next = core::ParseDateTime(w.nextCollectionDate);
            gate.updateSet(QStringLiteral("NextSKDate = ?"),
                           {next.isValid() ? QVariant(next) : QVariant(QMetaType(QMetaType::QDateTime))});
        }
    };
}

bool CollectRent(qint64 fixNum, const std::optional<Money>& shownRent, const std::optional<Money>& shownDriverFee,
                 int kind) {
    auto& conn = core::DM_data->conn();
    {
        db::Query q(conn, QStringLiteral("SELECT ZujinMoneys, DaijiaMoney FROM CarRepInfo WHERE FixNum = ?"));
        q.bind(fixNum).exec();
        if (!q.next())
            return refuse(QStringLiteral("单据不存在，可能已被删除！"));
        if (differs(shownRent, q.money(0)))
            return refuse(QStringLiteral("应收租金金额不符，请重新保存后再收取！"));
        if (differs(shownDriverFee, q.money(1)))
            return refuse(QStringLiteral("应收代驾金额不符，请重新保存后再收取！"));
    }
    const bool longTerm = kind == KindLongTerm;
    const finance::DocumentUpdate bookInto =
        RentCollection(fixNum, core::DM_data->LoginUserID, core::GetPcName(), longTerm);
    Money amount;
    if (longTerm) {
        QString nextDate;
        return finance::ShowFinSyInfoNextSK(fixNum, finance::SyKindLongTerm, amount, QStringLiteral("长租收款"), false,
                                            nextDate, Money(), bookInto)
               && !amount.isZero();
    }
    return finance::ShowFinSyInfo(fixNum, finance::SyKindRental, amount, QStringLiteral("租赁收款"), false, Money(),
                                  bookInto)
           && !amount.isZero();
}

namespace {

// How a document kind takes its deposit: the receipt's ledger kind and summary, and the texts of
// its refusals.
struct DepositTexts {
    int ledgerKind;
    QString summary, missing, taken, differs;
};

DepositTexts depositTexts(int kind) {
    if (kind == KindReservation)
        return {finance::SyKindReservation, QStringLiteral("预约收定金"), QStringLiteral("请输入定金后收银！"),
                QStringLiteral("已经收取定金，不能重复收取！"), QStringLiteral("定金不符，请重新保存后再收取！")};
    const bool longTerm = kind == KindLongTerm;
    return {longTerm ? finance::SyKindLongTerm : finance::SyKindRental,
            longTerm ? QStringLiteral("长租收押金") : QStringLiteral("租赁收押金"), QStringLiteral("请输入押金后收银！"),
            QStringLiteral("已经收取押金，不能重复收取！"), QStringLiteral("押金金额不符，请重新保存后再收取！")};
}

} // namespace

bool CollectDeposit(qint64 fixNum, const std::optional<Money>& shownDeposit, int kind) {
    const DepositTexts texts = depositTexts(kind);
    if (!shownDeposit)
        return refuse(texts.missing);
    auto& conn = core::DM_data->conn();
    {
        db::Query q(conn, QStringLiteral("SELECT DanjuFlags, YajinMoneys FROM CarRepInfo WHERE FixNum = ?"));
        q.bind(fixNum).exec();
        if (!q.next())
            return refuse(QStringLiteral("单据不存在，可能已被删除！"));
        if (q.integer(0) & FlagDepositTaken)
            return refuse(texts.taken);
        if (differs(shownDeposit, q.money(1)))
            return refuse(texts.differs);
    }
    if (!shownDeposit->magnitudeAtLeast(1))
        return false;
    // The bit is set only while it is still clear and the stored deposit is still the one
    // received, so a second workstation taking the same deposit, or changing it, meanwhile is
    // refused and this receipt is not written.
    const Money deposit = *shownDeposit;
    const QString operatorId = core::DM_data->LoginUserID;
    const auto markTaken = [fixNum, texts, deposit, operatorId](db::Connection& c, const finance::WrittenReceipt&) {
        server::WriteGate gate(c, {server::WritePath::DepositReceipt, fixNum, operatorId, {}, {}, std::nullopt});
        if (gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?, SyYajinMoney = YajinMoneys - COALESCE(YTYajinMoney, 0)"),
                           {int(FlagDepositTaken)}, QStringLiteral("AND DanjuFlags & ? = 0 AND YajinMoneys = ?"),
                           {int(FlagDepositTaken), deposit.toDb()})
            == 1)
            return;
        const qint64 flags =
            c.scalar(QStringLiteral("SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"), {fixNum}).toLongLong();
        throw core::Refusal((flags & FlagDepositTaken) ? texts.taken : texts.differs);
    };
    Money amount;
    return finance::ShowFinSyInfo(fixNum, texts.ledgerKind, amount, texts.summary, false, *shownDeposit, markTaken);
}

std::optional<ReservationDeposit> UnmovedReservationDeposit(db::Connection& conn, qint64 fixNum) {
    // Taken (bit 8), not transferred (CBDate) and not all refunded.
    db::Query q(conn, QStringLiteral("SELECT r.CarCode, r.SyYajinMoney FROM CarRepInfo o JOIN CarRepInfo r ON "
                                     "r.CarCode = o.YdCarCode AND r.FixType = ? WHERE o.FixNum = ? AND "
                                     "r.DanjuFlags & ? <> 0 AND r.CBDate IS NULL AND r.SyYajinMoney > 0 "
                                     "ORDER BY r.FixNum LIMIT 1"));
    q.bind(int(KindReservation)).bind(fixNum).bind(int(FlagDepositTaken)).exec();
    if (!q.next())
        return std::nullopt;
    return ReservationDeposit{q.text(0).trimmed(), q.money(1).value_or(Money())};
}

QString UnmovedDepositText(const ReservationDeposit& deposit) {
    return QStringLiteral("预约单%1的定金%2元尚未转为租金").arg(deposit.reservationCode, deposit.remaining.toText2());
}

std::optional<OrderMoneyState> LoadOrderMoneyState(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT DanjuFlags, SumMoneys, SumShoukMoney, SumQKMoney, YTYajinMoney, SyYajinMoney, "
                                     "JiesuanDate, COALESCE(ZujinMoneys, 0) + COALESCE(DaijiaMoney, 0) + "
                                     "COALESCE(ZujinXZMoneys, 0) + COALESCE(DaijiaXZMoney, 0), YajinMoneys "
                                     "FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    OrderMoneyState s;
    s.danjuFlags = int(q.integer(0));
    s.sumMoneys = q.money(1).value_or(Money());
    s.collected = q.money(2).value_or(Money());
    s.owed = q.money(3).value_or(Money());
    s.refunded = q.money(4).value_or(Money());
    s.remaining = q.money(5).value_or(Money());
    // A long-term order carries its term's total from the start; a rental order only once settled.
    s.beforeSettlement = q.isNull(6) && s.sumMoneys.isZero();
    s.rentDue = q.money(7).value_or(Money());
    s.deposit = q.money(8).value_or(Money());
    s.reservationDeposit = UnmovedReservationDeposit(conn, fixNum);
    return s;
}

QString OrderMoneyText(const OrderMoneyState& s) {
    QString text;
    if (s.danjuFlags & FlagDepositTaken) {
        text = QStringLiteral("押金已收");
        if (!s.refunded.isZero() && !s.remaining.isZero())
            text += QStringLiteral("<已退%1元 剩余%2元>").arg(s.refunded.toText2(), s.remaining.toText2());
        else if (!s.refunded.isZero())
            text += QStringLiteral("<已退完%1元>").arg(s.refunded.toText2());
        else
            text += s.remaining.toText2() + QStringLiteral("元");
    } else if (!s.deposit.isZero()) {
        text = QStringLiteral("押金未收");
    } // no deposit asked: nothing said of one
    Money due = s.sumMoneys;
    Money owed = s.owed;
    if (s.beforeSettlement) {
        due = s.rentDue + ((s.danjuFlags & FlagDepositTaken) ? Money() : s.deposit);
        owed = due - s.collected;
    }
    if (!text.isEmpty())
        text += QStringLiteral("、");
    text += QStringLiteral("其他应收%1元<已收%2元、欠款%3元>").arg(due.toText2(), s.collected.toText2(), owed.toText2());
    if (s.reservationDeposit)
        text += QStringLiteral("、") + UnmovedDepositText(*s.reservationDeposit);
    return text;
}

} // namespace rental
