/*
 * Handles money taken in or paid back on an order: rent, deposit, refunds of excess, refunds on
 * voiding, and the money line text. Each Collect, Refund or Void entry first checks the stored
 * figures. It then opens the finance receipt dialog with a DocumentUpdate built by the matching
 * Collection or Refund function. Most updates run in two stages around the ledger row. The check
 * stage opens the document's WriteGate with the figures first loaded, so a change made meanwhile
 * is caught, and the write stage updates the order through the same gate. LoadOrderMoneyState and
 * OrderMoneyText turn the stored money into the line shown on the order window.
 */
#include "documents/OrderMoney.h"

#include "documents/DocumentActions.h"
#include "documents/OrderDue.h"

#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/WriteGate.h"
#include "finance/UntFinSyInfo.h"

#include <memory>

namespace documents {

using server::FlagDepositTaken;
using server::KindLongTerm;
using server::KindReservation;

namespace {

const QString kMoneyTitle = QStringLiteral("系统提示");

bool refuse(const QString& text) {
    core::ShowBox(kMoneyTitle, text, ui::Icon::Information);
    return false;
}

// Shown and stored amounts agree within 0.0001; an amount the window does not hold is not compared.
bool differs(const std::optional<Money>& shown, const std::optional<Money>& stored) {
    // A window amount with no stored counterpart is compared against zero.
    return shown && (*shown - stored.value_or(Money())).magnitudeAtLeast(2);
}

// The columns of OwedFigures, in its order.
const QStringList& owedColumns() {
    // This order fixes the positions read in LoadOwedFigures (0 to 6) and listed by owedValues;
    // reordering one without the others mixes up the figures.
    static const QStringList columns = {QStringLiteral("ZujinMoneys"),   QStringLiteral("DaijiaMoney"),
                                        QStringLiteral("ZujinXZMoneys"), QStringLiteral("DaijiaXZMoney"),
                                        QStringLiteral("SumMoneys"),     QStringLiteral("SumShoukMoney"),
                                        QStringLiteral("SumQKMoney")};
    return columns;
}

std::vector<std::optional<Money>> owedValues(const OwedFigures& f) {
    return {f.rent, f.driverFee, f.rentExtension, f.driverFeeExtension, f.total, f.collected, f.owed};
}

// The figures as the gate compares them under its lock.
std::vector<server::LoadedValue> owedLoaded(const OwedFigures& figures) {
    std::vector<server::LoadedValue> loaded;
    const auto values = owedValues(figures);
    // values is indexed by the same position as the column names, so owedValues must keep exactly
    // this length and order.
    for (int i = 0; i < owedColumns().size(); ++i)
        loaded.push_back(server::LoadedValue::amount(owedColumns()[i], values[std::size_t(i)]));
    return loaded;
}

using GateStep = std::function<void(server::WriteGate&, const finance::Receipt&)>;
using WriteStep = std::function<void(server::WriteGate&, const finance::WrittenReceipt&)>;

// A money action's part on its document, through the document's write gate: the gate opens before
// the ledger row and `check` runs under it; `write` runs after the ledger row, through the same gate.
finance::DocumentUpdate throughGate(server::GateRequest request, GateStep check, WriteStep write) {
    // The gate sits in a shared slot because the two stages are separate closures. The first stage
    // emplaces it and the second uses it and resets it, so the write stage relies on the check
    // stage having run first.
    auto gate = std::make_shared<std::optional<server::WriteGate>>();
    return finance::DocumentUpdate::gated(
        [gate, request = std::move(request), check = std::move(check)](db::Connection& c, const finance::Receipt& r) {
            gate->emplace(c, request);
            if (check)
                check(**gate, r);
        },
        [gate, write = std::move(write)](db::Connection&, const finance::WrittenReceipt& w) {
            write(**gate, w);
            // Resetting ends the gate once the order is written.
            gate->reset();
        });
}

} // namespace

std::optional<OwedFigures> LoadOwedFigures(db::Connection& conn, qint64 fixNum) {
    // The columns are this file's own list, never input.
    db::Query q(conn, QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(owedColumns().join(u", ")));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    // Each figure stays optional, so a NULL column can be told apart from zero.
    return OwedFigures{q.money(0), q.money(1), q.money(2), q.money(3), q.money(4), q.money(5), q.money(6)};
}

finance::DocumentUpdate RentCollection(const OrderMoneyRequest& request, bool nextDate) {
    const qint64 fixNum = request.fixNum;
    const QString operatorId = request.operatorId;
    const QString pcName = request.pcName;
    return throughGate(
        {server::WritePath::RentReceipt, fixNum, operatorId, {}, owedLoaded(request.loaded), std::nullopt,
         {QStringLiteral("LastShouMoney")}},
        {},
        [fixNum, operatorId, pcName, nextDate](server::WriteGate& gate, const finance::WrittenReceipt& w) {
            // A zero receipt leaves the order untouched.
            if (w.amount.isZero())
                return;
            db::Connection& c = gate.conn();
            const auto previous = Money::fromDb(gate.read(QStringLiteral("LastShouMoney")));
            // A previous non-zero collection amount is logged to CarRepInfo_Change before it is
            // overwritten.
            if (previous && !previous->isZero())
                c.exec(QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                      "VALUES (?, ?, ?, ?, ?, 0)"),
                       {fixNum, operatorId, c.serverNow(), QStringLiteral("上次收款金额：") + previous->toPlainText(),
                        pcName});
            QString sets = QStringLiteral("LastShouMoney = ?");
            QVariantList values{w.amount.toDb()};
            if (nextDate) {
                // One agreed date at a time: the one typed with this collection, or none.
                const QDateTime next = core::ParseDateTime(w.nextCollectionDate);
                sets += QStringLiteral(", NextSKDate = ?");
                // An empty or unparsable date stores NULL, clearing any date agreed before.
                values << (next.isValid() ? QVariant(next) : QVariant(QMetaType(QMetaType::QDateTime)));
            }
            gate.addCollected(w.amount, sets, values);
        });
}

bool CollectRent(qint64 fixNum, const std::optional<Money>& shownRent, const std::optional<Money>& shownDriverFee,
                 int kind) {
    auto& conn = core::DM_data->conn();
    // The stored figures are read first, so an unsaved change in the form is refused before the
    // dialog opens; the same figures then feed the gate's comparison.
    const auto figures = LoadOwedFigures(conn, fixNum);
    if (!figures)
        return refuse(QStringLiteral("单据不存在，可能已被删除！"));
    if (differs(shownRent, figures->rent))
        return refuse(QStringLiteral("应收租金金额不符，请重新保存后再收取！"));
    if (differs(shownDriverFee, figures->driverFee))
        return refuse(QStringLiteral("应收代驾金额不符，请重新保存后再收取！"));
    // Only long-term orders record the next collection date, through the dialog variant that asks
    // for it.
    const bool longTerm = kind == KindLongTerm;
    const finance::DocumentUpdate bookInto =
        RentCollection({fixNum, *figures, core::DM_data->LoginUserID, core::GetPcName()}, longTerm);
    Money amount;
    if (longTerm) {
        QString nextDate;
        // Success also needs amount to be non-zero after the dialog, so a zero receipt counts as
        // nothing taken.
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
    // A reservation takes a 定金 with its own ledger kind and texts; every other kind takes a 押金, as
    // a long-term or a rental receipt.
    if (kind == KindReservation)
        return {finance::SyKindReservation, QStringLiteral("预约收定金"), QStringLiteral("请输入定金后收银！"),
                QStringLiteral("已经收取定金，不能重复收取！"), QStringLiteral("定金不符，请重新保存后再收取！")};
    const bool longTerm = kind == KindLongTerm;
    return {longTerm ? finance::SyKindLongTerm : finance::SyKindRental,
            longTerm ? QStringLiteral("长租收押金") : QStringLiteral("租赁收押金"), QStringLiteral("请输入押金后收银！"),
            QStringLiteral("已经收取押金，不能重复收取！"), QStringLiteral("押金金额不符，请重新保存后再收取！")};
}

} // namespace

finance::DocumentUpdate DepositCollection(qint64 fixNum, const Money& shownDeposit, int kind,
                                          const QString& operatorId) {
    const DepositTexts texts = depositTexts(kind);
    // Under the lock: a second workstation that took the same deposit, or changed it, meanwhile
    // refuses this receipt before it is booked.
    const auto check = [texts, shownDeposit](server::WriteGate& gate, const finance::Receipt&) {
        if (gate.state().flags & FlagDepositTaken)
            throw core::Refusal(texts.taken);
        if (differs(shownDeposit, Money::fromDb(gate.read(QStringLiteral("YajinMoneys")))))
            throw core::Refusal(texts.differs);
    };
    return throughGate({server::WritePath::DepositReceipt, fixNum, operatorId, {}, {}, std::nullopt,
                        {QStringLiteral("YajinMoneys")}},
                       check,
                       [](server::WriteGate& gate, const finance::WrittenReceipt&) {
                           // Marks the deposit taken and sets the remaining deposit to the amount
                           // asked less any refund already recorded, with a NULL refund counting
                           // as zero.
                           gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?, "
                                                         "SyYajinMoney = YajinMoneys - COALESCE(YTYajinMoney, 0)"),
                                          {int(FlagDepositTaken)});
                       });
}

bool CollectDeposit(qint64 fixNum, const std::optional<Money>& shownDeposit, int kind) {
    const DepositTexts texts = depositTexts(kind);
    // A window holding no deposit amount cannot take one.
    if (!shownDeposit)
        return refuse(texts.missing);
    auto& conn = core::DM_data->conn();
    {
        // These are the same checks the gate repeats under its lock, run here so a refusal comes
        // before the dialog opens.
        db::Query q(conn, QStringLiteral("SELECT DanjuFlags, YajinMoneys FROM CarRepInfo WHERE FixNum = ?"));
        q.bind(fixNum).exec();
        if (!q.next())
            return refuse(QStringLiteral("单据不存在，可能已被删除！"));
        if (q.integer(0) & FlagDepositTaken)
            return refuse(texts.taken);
        if (differs(shownDeposit, q.money(1)))
            return refuse(texts.differs);
    }
    // A deposit too small to book (magnitudeAtLeast(1) false) ends quietly, with no message.
    if (!shownDeposit->magnitudeAtLeast(1))
        return false;
    Money amount;
    return finance::ShowFinSyInfo(fixNum, texts.ledgerKind, amount, texts.summary, false, *shownDeposit,
                                  DepositCollection(fixNum, *shownDeposit, kind, core::DM_data->LoginUserID));
}

std::optional<Money> ExcessCollected(const OwedFigures& figures, bool settled, int kind) {
    // A long-term order's excess is always worked out, since it carries its total from the start.
    if (kind != KindLongTerm && !settled)
        return std::nullopt; // a rental order's amount due is known once it is settled
    const Money excess = figures.collected.value_or(Money()) - figures.total.value_or(Money());
    // For example, 1200 collected against a total of 1000 gives 200, while 900 collected gives
    // zero, never a negative amount.
    return excess > Money() ? excess : Money();
}

finance::DocumentUpdate ExcessRefund(const OrderMoneyRequest& request) {
    const OwedFigures loaded = request.loaded;
    const auto check = [loaded](server::WriteGate& gate, const finance::Receipt& r) {
        // The figures compared by the gate are the stored ones: the excess is worked out from them.
        const auto excess = ExcessCollected(loaded, gate.state().settled, gate.state().kind);
        if (!excess)
            gate.refuse(QStringLiteral("未结算不能退多收款！"));
        if (excess->isZero())
            gate.refuse(QStringLiteral("没有多收款，不能退多收款！"));
        // A refund receipt is negative, so the refund is its sum negated. Against an excess of
        // 200, a receipt of -150 passes and -250 is refused.
        const Money refund = -r.sumMoneys.value_or(Money());
        if (refund <= Money())
            gate.refuse(QStringLiteral("退多收款金额必须大于零！"));
        if (refund > *excess)
            gate.refuse(QStringLiteral("退多收款金额不能大于多收金额！"));
    };
    return throughGate({server::WritePath::ExcessRefund, request.fixNum, request.operatorId, {},
                        owedLoaded(request.loaded), std::nullopt},
                       check, [](server::WriteGate& gate, const finance::WrittenReceipt& w) {
                           // The receipt is minus the refund: the collected total falls by it.
                           gate.addCollected(w.amount);
                       });
}

bool RefundExcess(qint64 fixNum, int kind) {
    auto& conn = core::DM_data->conn();
    const auto figures = LoadOwedFigures(conn, fixNum);
    if (!figures)
        return refuse(QStringLiteral("单据不存在，可能已被删除！"));
    // Settled means JiesuanDate is set; only a rental order needs it.
    const bool settled =
        !conn.scalar(QStringLiteral("SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"), {fixNum}).isNull();
    const auto excess = ExcessCollected(*figures, settled, kind);
    if (!excess)
        return refuse(QStringLiteral("未结算不能退多收款！"));
    if (excess->isZero())
        return refuse(QStringLiteral("没有多收款，不能退多收款！"));
    const bool longTerm = kind == KindLongTerm;
    Money amount;
    // The dialog opens at minus the whole excess; the gate check also accepts a smaller refund.
    return finance::ShowFinSyInfo(fixNum, longTerm ? finance::SyKindLongTerm : finance::SyKindRental, amount,
                                  longTerm ? QStringLiteral("长租退多收款") : QStringLiteral("租赁退多收款"), false,
                                  -*excess,
                                  ExcessRefund({fixNum, *figures, core::DM_data->LoginUserID, core::GetPcName()}));
}

finance::DocumentUpdate VoidRefund(const OrderMoneyRequest& request) {
    const server::GateRequest gateRequest{server::WritePath::ExcessRefund, request.fixNum, request.operatorId, {},
                                          owedLoaded(request.loaded), std::nullopt};
    const Money collected = request.loaded.collected.value_or(Money());
    // All before the ledger row, as a stage writes its document first: the refund under the
    // order's gate, then the void, whose own rule sees nothing held any more.
    return finance::DocumentUpdate::gated([gateRequest, collected](db::Connection& c, const finance::Receipt& r) {
        {
            server::WriteGate gate(c, gateRequest);
            // The refund must equal everything collected and must be more than zero, so a partial
            // refund is refused.
            if (collected <= Money() || -r.sumMoneys.value_or(Money()) != collected)
                gate.refuse(QStringLiteral("退款金额须为已收款%1元！").arg(collected.toText2()));
            // Collected drops to zero under the gate, which then recomputes what is owed.
            gate.updateSet(QStringLiteral("SumShoukMoney = 0"), {}); // the gate works out what is owed
        }
        // This runs after the gate block has closed, so the void sees the refunded order; a
        // failure text is thrown as a Refusal from the stage.
        if (const QString failure = ApplyDocumentAction(gateRequest.fixNum, DocumentAction::Void); !failure.isEmpty())
            throw core::Refusal(failure);
    });
}

bool VoidWithRefund(qint64 fixNum, int kind) {
    auto& conn = core::DM_data->conn();
    const auto figures = LoadOwedFigures(conn, fixNum);
    if (!figures)
        return refuse(QStringLiteral("单据不存在，可能已被删除！"));
    const bool longTerm = kind == KindLongTerm;
    Money amount;
    // Everything collected goes back with the void: not an excess, and named for what it is.
    return finance::ShowFinSyInfo(fixNum, longTerm ? finance::SyKindLongTerm : finance::SyKindRental, amount,
                                  longTerm ? QStringLiteral("长租作废退款") : QStringLiteral("租赁作废退款"), false,
                                  -figures->collected.value_or(Money()),
                                  VoidRefund({fixNum, *figures, core::DM_data->LoginUserID, core::GetPcName()}));
}

std::optional<ReservationDeposit> UnmovedReservationDeposit(db::Connection& conn, qint64 fixNum) {
    // Taken (bit 8), not transferred (CBDate) and not all refunded.
    db::Query q(conn, QStringLiteral("SELECT r.CarCode, r.SyYajinMoney FROM CarRepInfo o JOIN CarRepInfo r ON "
                                     "r.CarCode = o.YdCarCode AND r.FixType = ? WHERE o.FixNum = ? AND "
                                     "r.DanjuFlags & ? <> 0 AND r.CBDate IS NULL AND r.SyYajinMoney > 0 "
                                     "ORDER BY r.FixNum LIMIT 1"));
    // The bind order follows the three placeholders: reservation kind, the order's FixNum, then
    // the flag.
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
    s.movedDeposit = server::MovedReservationDeposit(conn, fixNum);
    return s;
}

QString OrderMoneyText(const OrderMoneyState& s) {
    QString text;
    if (s.danjuFlags & FlagDepositTaken) {
        text = QStringLiteral("押金已收");
        // If 500 of 2000 was refunded, both the refund and the rest are named; if all 2000 was
        // refunded, only the refund is named; if nothing was refunded, only the remaining amount
        // is named.
        if (!s.refunded.isZero() && !s.remaining.isZero())
            text += QStringLiteral("<已退%1元 剩余%2元>").arg(s.refunded.toText2(), s.remaining.toText2());
        else if (!s.refunded.isZero())
            text += QStringLiteral("<已退完%1元>").arg(s.refunded.toText2());
        else
            text += s.remaining.toText2() + QStringLiteral("元");
    } else if (!s.deposit.isZero()) {
        text = QStringLiteral("押金未收");
    } // no deposit asked: nothing said of one
    // rentDue already includes the driver fee and extensions, so it goes in as the rent with the
    // other parts empty; after settlement the total replaces it.
    const OrderDue orderDue{s.rentDue, {}, {}, s.beforeSettlement ? std::nullopt : std::optional<Money>(s.sumMoneys)};
    // The deposit is named apart ("押金未收"): 其他应收 and 欠款 are the rent's, which the rent
    // receipts settle, never money the deposit receipt takes.
    const Money due = orderDue.besidesDeposit();
    // Before settlement the debt is due minus collected, so 1000 due with 400 collected shows
    // 欠款600; after settlement the stored SumQKMoney is shown.
    const Money owed = s.beforeSettlement ? due - s.collected : s.owed;
    if (!text.isEmpty())
        text += QStringLiteral("、");
    QString collected = s.collected.toText2() + QStringLiteral("元");
    // Collected money that came over from a reservation deposit is named inside the collected
    // figure.
    if (s.movedDeposit)
        collected += QStringLiteral("(含预约定金转入%1元)").arg(s.movedDeposit->toText2());
    text += QStringLiteral("其他应收%1元<已收%2、欠款%3元>").arg(due.toText2(), collected, owed.toText2());
    // A reservation deposit not yet moved into the rent is named at the end of the line.
    if (s.reservationDeposit)
        text += QStringLiteral("、") + UnmovedDepositText(*s.reservationDeposit);
    return text;
}

} // namespace documents
