#include "longterm/GuakaoJiesuanSave.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/OwnerMessages.h"
#include "documents/server/StageCall.h"
#include "longterm/server/GuakaoStages.h"

namespace longterm {

namespace {

const QString kOperation = QStringLiteral("挂靠结算");
constexpr int kOwnerSmsSwitch = 24;
constexpr int kPaidInFull = 8;

} // namespace

QString GuakaoJiesuanPayRefusal(const QString& rentalCode, const std::optional<Money>& benci, const Money& due) {
    const Money paid = benci.value_or(Money());
    if (paid < Money() || paid > due)
        return QStringLiteral("租赁单 %1 的本次结算金额必须在 0 和未结算金额 %2 之间！").arg(rentalCode, due.toText2());
    return {};
}

GuakaoJiesuanWritten WriteGuakaoJiesuan(db::Connection& conn, const GuakaoContractRef& contract,
                                        const std::vector<GuakaoJiesuanPay>& pays) {
    if (!contract.found())
        throw db::Refused(kOperation, QStringLiteral("请选择挂靠单号后查询.."));
    const QString& operatorId = core::DM_data->LoginUserID;
    const QString pc = core::GetPcName();
    const QDateTime now = conn.serverNow();
    GuakaoJiesuanWritten written;
    for (const GuakaoJiesuanPay& pay : pays) {
        rental::server::LockDocument(conn, pay.rentalFixNum);
        const auto row = server::GuakaoJsRowOf(conn, contract.number, pay.rentalFixNum);
        if (!row)
            throw db::Refused(kOperation, QStringLiteral("租赁单 %1 已结算完毕或已变更，请重新查询！").arg(pay.rentalCode));
        const QString refusal = GuakaoJiesuanPayRefusal(pay.rentalCode, pay.benci, row->SyZujinMoney);
        if (!refusal.isEmpty())
            throw db::Refused(kOperation, refusal);
        const Money paid = pay.benci.value_or(Money());
        const int fullBit = paid == row->SyZujinMoney ? kPaidInFull : 0;
        db::Query update(conn, QStringLiteral("UPDATE CarRepInfo SET GuakaoInputMoney = COALESCE(GuakaoInputMoney, 0) + ?, "
                                              "GuakaoJsMan = ?, GuakaoJsDate = ?, GuakaoFlag = GuakaoFlag | ? WHERE FixNum = ?"));
        update.bind(paid).bind(operatorId).bind(now).bind(fullBit).bind(pay.rentalFixNum).exec();
        db::Query change(conn, QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                              "VALUES (?, ?, ?, ?, ?, 0)"));
        change.bind(pay.rentalFixNum)
            .bind(operatorId)
            .bind(now)
            .bind(QStringLiteral("本次结算:") + (pay.benci ? pay.benci->toText2() : QString()))
            .bind(pc)
            .exec();
        written.total += paid;
    }
    if (written.total.magnitudeAtLeast(2)) {
        db::Query totals(conn, QStringLiteral("UPDATE CarRepInfo SET SumShoukMoney = COALESCE(SumShoukMoney, 0) + ?, "
                                              "GuakaoInputMoney = COALESCE(GuakaoInputMoney, 0) + ?, JiesuanMan = ?, "
                                              "JiesuanDate = ?, LastShouMoney = ? WHERE FixNum = ? AND FixType = 3"));
        totals.bind(written.total).bind(written.total).bind(operatorId).bind(now).bind(written.total).bind(contract.fixNum).exec();
        if (core::GetSysbaseValue(kOwnerSmsSwitch) == 1) {
            const QString phone =
                conn.scalar(QStringLiteral("SELECT MobilePhone FROM CarRepInfo WHERE FixNum = ?"), {contract.fixNum})
                    .toString()
                    .trimmed();
            if (phone.isEmpty())
                written.ownerWithoutPhone = true; // told after the commit: no box while rows are held
            else
                rental::SendGuakaoMsg(conn, rental::kOwnerSettlementSms, int(contract.fixNum));
        }
    }
    return written;
}

} // namespace longterm
