/*
 * Checks and writes an owner settlement of an affiliation contract. Each ticked rental's payment
 * is rounded to cents, checked against what that rental still owes, and added to it under its own
 * write gate; the contract then receives the total. WriteGuakaoJiesuan opens the contract's gate
 * first and then the rentals' gates in ascending FixNum, whatever order the caller passed, so
 * every settlement takes its locks in the same order. It runs inside the caller's transaction and
 * throws db::Refused at the first bad row, so nothing of the settlement is kept unless the caller
 * commits.
 */
#include "longterm/GuakaoJiesuanSave.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/OwnerMessages.h"
#include "documents/server/WriteGate.h"

#include <algorithm>
#include "longterm/server/GuakaoStages.h"

namespace longterm {

namespace {

const QString kOperation = QStringLiteral("挂靠结算");
constexpr int kOwnerSmsSwitch = 24;
constexpr int kPaidInFull = 8;

} // namespace

// An emptied amount counts as 0 before rounding, so it books nothing and passes the range check.
Money GuakaoJiesuanPaid(const std::optional<Money>& benci) {
    return server::OwnerCents(benci.value_or(Money()));
}

QString GuakaoJiesuanPayRefusal(const QString& rentalCode, const std::optional<Money>& benci, const Money& due) {
    const Money paid = GuakaoJiesuanPaid(benci);
    // The check is on the rounded amount. With 300.00 due, 300.004 books 300.00 and passes, while
    // 300.005 books 300.01 and is refused, as is any negative amount.
    if (paid < Money() || paid > due)
        return QStringLiteral("租赁单 %1 的本次结算金额必须在 0 和未结算金额 %2 之间！").arg(rentalCode, due.toText2());
    return {};
}

GuakaoJiesuanWritten WriteGuakaoJiesuan(db::Connection& conn, const GuakaoContractRef& contract,
                                        const std::vector<GuakaoJiesuanPay>& pays) {
    // A settlement with no contract looked up is refused before any gate is opened.
    if (!contract.found())
        throw db::Refused(kOperation, QStringLiteral("请选择挂靠单号后查询.."));
    const QString& operatorId = core::DM_data->LoginUserID;
    const QString pc = core::GetPcName();
    // Every row of this settlement gets the same server time, whatever the PC's clock says.
    const QDateTime now = conn.serverNow();
    GuakaoJiesuanWritten written;
    using documents::server::WriteGate;
    using documents::server::WritePath;
    // The contract first, then its rentals in the order of their keys (docs/decisions.md).
    WriteGate contractGate(conn, {WritePath::OwnerPayment, contract.fixNum, operatorId, kOperation, {}, std::nullopt});
    // The caller's list is copied so it can be sorted into the lock order.
    std::vector<GuakaoJiesuanPay> ordered = pays;
    std::sort(ordered.begin(), ordered.end(),
              [](const GuakaoJiesuanPay& a, const GuakaoJiesuanPay& b) { return a.rentalFixNum < b.rentalFixNum; });
    for (const GuakaoJiesuanPay& pay : ordered) {
        // The rental's gate is opened before its row is read again, so the remainder checked is
        // the one under the gate.
        WriteGate rental(conn, {WritePath::OwnerPaymentMark, pay.rentalFixNum, operatorId, kOperation, {}, std::nullopt});
        const auto row = server::GuakaoJsRowOf(conn, contract.number, pay.rentalFixNum);
        // No row means the rental was paid in full or changed since the list was queried.
        if (!row)
            throw db::Refused(kOperation, QStringLiteral("租赁单 %1 已结算完毕或已变更，请重新查询！").arg(pay.rentalCode));
        const QString refusal = GuakaoJiesuanPayRefusal(pay.rentalCode, pay.benci, row->SyZujinMoney);
        if (!refusal.isEmpty())
            throw db::Refused(kOperation, refusal);
        const Money paid = GuakaoJiesuanPaid(pay.benci);
        // Bit 8 marks only an exact payoff. With 120.00 due, paying 120.00 sets it; paying 100.00
        // leaves it clear with 20.00 still owed.
        const int fullBit = paid == row->SyZujinMoney ? kPaidInFull : 0;
        // COALESCE lets a NULL sum start from 0, and the OR keeps the flag's other bits.
        rental.updateSet(QStringLiteral("GuakaoInputMoney = COALESCE(GuakaoInputMoney, 0) + ?, GuakaoJsMan = ?, "
                                        "GuakaoJsDate = ?, GuakaoFlag = GuakaoFlag | ?"),
                         {paid.toDb(), operatorId, now, fullBit});
        db::Query change(conn, QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                              "VALUES (?, ?, ?, ?, ?, 0)"));
        change.bind(pay.rentalFixNum)
            .bind(operatorId)
            .bind(now)
            .bind(QStringLiteral("本次结算:") + (pay.benci ? paid.toText2() : QString()))
            .bind(pc)
            .exec();
        written.total += paid;
    }
    // When every row pays 0, the rentals' rows and change rows are still written, but the
    // contract's totals and the SMS are left alone.
    if (written.total.magnitudeAtLeast(2)) {
        // SumShoukMoney and GuakaoInputMoney both grow by the total, while LastShouMoney is
        // replaced by it. For example, 500.00 then 200.00 leaves LastShouMoney at 200.00 and the
        // sums 700.00 higher.
        contractGate.updateSet(QStringLiteral("SumShoukMoney = COALESCE(SumShoukMoney, 0) + ?, "
                                              "GuakaoInputMoney = COALESCE(GuakaoInputMoney, 0) + ?, JiesuanMan = ?, "
                                              "JiesuanDate = ?, LastShouMoney = ?"),
                               {written.total.toDb(), written.total.toDb(), operatorId, now, written.total.toDb()});
        if (core::GetSysbaseValue(kOwnerSmsSwitch) == 1) {
            const QString phone =
                conn.scalar(QStringLiteral("SELECT MobilePhone FROM CarRepInfo WHERE FixNum = ?"), {contract.fixNum})
                    .toString()
                    .trimmed();
            if (phone.isEmpty())
                written.ownerWithoutPhone = true; // told after the commit: no box while rows are held
            else
                documents::SendGuakaoMsg(conn, documents::kOwnerSettlementSms, int(contract.fixNum));
        }
    }
    return written;
}

} // namespace longterm
