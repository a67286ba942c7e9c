#include "customers/CustomerRecord.h"
#include "customers/DocumentWriters.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/UntDM_data.h"
#include "customers/CustomerLedger.h"
#include "core/server/StoreScope.h"
#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "db/RowVersion.h"

namespace customers {

namespace {

constexpr unsigned kText = db::EmptyAsNull;

// The customer row as the editor reads and writes it. The current points and balance are read
// only: they change through ledger movements.
const db::RecordMap<CustomerRecord>& customerMap() {
    using C = CustomerRecord;
    static const db::RecordMap<C> map = db::RecordMap<C>("CustomInfo", "CustomID")
        .integer("CustomID", &C::CustomID)
        .rowVersion("RowVersion", &C::RowVersion)
        .text("CustomCode", &C::CustomCode, kText)
        .text("CustomName", &C::CustomName, kText)
        .integer("CustomType", &C::CustomType)
        .text("CustomSex", &C::CustomSex, kText)
        .text("CustomTel", &C::CustomTel, kText)
        .text("CustomByTel", &C::CustomByTel, kText)
        .text("CustomAdder", &C::CustomAdder, kText)
        .integer("DepartID", &C::DepartID)
        .text("QQ", &C::QQ, kText)
        .text("Weixin", &C::Weixin, kText)
        .text("Email", &C::Email, kText)
        .text("Zhengjian", &C::Zhengjian, kText)
        .text("ZhengjianCode", &C::ZhengjianCode, kText)
        .date("BirthDate", &C::BirthDate, db::OldDateAsNull)
        .text("CustomGs", &C::CustomGs, kText)
        .text("Faren", &C::Faren, kText)
        .text("GSRegCode", &C::GSRegCode, kText)
        .text("Zhucezhijin", &C::Zhucezhijin, kText)
        .text("GSChuZhenCode", &C::GSChuZhenCode, kText)
        .text("GSBankInfo", &C::GSBankInfo, kText)
        .text("GSAdder", &C::GSAdder, kText)
        .text("JszCode", &C::JszCode, kText)
        .text("DanbaoRen", &C::DanbaoRen, kText)
        .text("DanbaoSex", &C::DanbaoSex, kText)
        .text("DanbaoTel", &C::DanbaoTel, kText)
        .text("DanbaoAdder", &C::DanbaoAdder, kText)
        .text("DanbaoZJ", &C::DanbaoZJ, kText)
        .text("DanbaoGs", &C::DanbaoGs, kText)
        .text("DanbaoZJCode", &C::DanbaoZJCode, kText)
        .money("DisCount", &C::DisCount)
        .money("InitJifen", &C::InitJifen)
        .money("InitMoneys", &C::InitMoneys)
        .bits("CustomFlag", &C::CustomFlag, kCustomStopped | kCustomBlacklisted)
        .text("Notes", &C::Notes, kText)
        .money("DanJifen", &C::DanJifen, db::ReadOnly)
        .money("DanMoneys", &C::DanMoneys, db::ReadOnly)
        .text("InputMan", &C::InputMan, kText | db::InsertOnly)
        .dateTime("InPutDate", &C::InPutDate, db::InsertOnly);
    return map;
}

// Documents name their customer by code and take no lock on the customer: while a customer's
// code is renamed or the customer deleted, the tables that name it are locked against writes, so
// that no document is saved for the old code between the check or rename and the commit (SQLite's
// write transaction already excludes every other writer). Taken before any row lock, in the order
// of docs/decisions.md "Lock order": the documents, then the ledger, then the customer's row.
// EXCLUSIVE mode also waits for the row locks of the documents' gates (SELECT ... FOR UPDATE),
// and they for it: a receipt that locked its document before the rename began finishes its
// ledger row and its document update first. A mode that let the gate's row lock through would
// let the receipt book its ledger row and then wait at its document update for the rename, which
// waits for the ledger: a deadlock.
void lockTablesNaming(db::Connection& conn, const QString& tables) {
    if (!conn.isSqlite())
        conn.execScript(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tables));
}

// Locks the customer's row for the rest of the transaction; false when it is gone.
bool lockCustomer(db::Connection& conn, qint64 customId) {
    return db::lockRow(conn, QStringLiteral("CustomInfo"), QStringLiteral("CustomID"), customId);
}

// The code the customer's row holds now, trimmed (empty when none).
QString storedCode(db::Connection& conn, qint64 customId) {
    return conn.scalar(QStringLiteral("SELECT CustomCode FROM CustomInfo WHERE CustomID = ?"), {customId}).toString().trimmed();
}

// The documents and ledger rows of the customer follow its new code, in the caller's transaction.
void renameInDocuments(db::Connection& conn, const QString& from, const QString& to) {
    RegisteredDocumentWriters().renameCustomer(conn, from, to);
    db::SanctionedWrites mark(conn); // a sanctioned writer of the ledger: the customer's code
    conn.exec(QStringLiteral("UPDATE FinSyInfo SET CustomCode = ? WHERE CustomCode = ?"), {to, from});
}

bool sameAmount(const std::optional<Money>& a, const std::optional<Money>& b) {
    return a.value_or(Money()) == b.value_or(Money());
}

bool hasAmount(const std::optional<Money>& a) {
    return a && !a->isZero();
}

} // namespace

std::optional<CustomerRecord> CustomerData::load(db::Connection& conn, qint64 customId) {
    return customerMap().load(conn, customId);
}

std::optional<qint64> CustomerData::findByCode(db::Connection& conn, const QString& code) {
    const QVariant v = conn.scalar(QStringLiteral("SELECT CustomID FROM CustomInfo WHERE CustomCode = ?"), {code.trimmed()});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

bool CustomerData::codeTaken(db::Connection& conn, const QString& code, qint64 customId) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomInfo WHERE CustomCode = ? AND CustomID <> ?"),
                       {code.trimmed(), customId})
               .toLongLong()
         > 0;
}

std::optional<CustomerProblem> CustomerData::check(db::Connection& conn, const CustomerRecord& r) {
    if (r.CustomCode.trimmed().isEmpty())
        return CustomerProblem{CustomerField::Code, QStringLiteral("客户编号不能为空!")};
    if (codeTaken(conn, r.CustomCode, r.CustomID))
        return CustomerProblem{CustomerField::Code, QStringLiteral("客户编号重复!")};
    if (r.CustomName.trimmed().isEmpty())
        return CustomerProblem{CustomerField::Name, QStringLiteral("客户名称不能为空!")};
    if (!r.CustomType)
        return CustomerProblem{CustomerField::Type, QStringLiteral("客户类型不能为空!")};
    if (r.CustomTel.trimmed().isEmpty())
        return CustomerProblem{CustomerField::Phone, QStringLiteral("客户电话不能为空!")};
    if (!r.DepartID)
        return CustomerProblem{CustomerField::Department, QStringLiteral("部门不能为空!")};
    return std::nullopt;
}

CustomerSaveResult CustomerData::save(db::Connection& conn, CustomerRecord& r, const BalanceInput& balances,
                                      const QString& operatorId, bool balanceRight) {
    const bool isNew = r.CustomID == 0;
    // The change the operator typed over what he was shown.
    const Money pointsDelta = balances.points ? *balances.points - r.DanJifen.value_or(Money()) : Money();
    const Money moneyDelta = balances.money ? *balances.money - r.DanMoneys.value_or(Money()) : Money();
    try {
        db::Transaction tx(conn);
        if (codeTaken(conn, r.CustomCode, r.CustomID))
            return CustomerSaveResult::DuplicateCode;
        std::optional<int> storedStore;
        if (!isNew) {
            const QVariant v = conn.scalar(QStringLiteral("SELECT DepartID FROM CustomInfo WHERE CustomID = ?"), {r.CustomID});
            if (v.isValid() && !v.isNull())
                storedStore = v.toInt();
        }
        if (!core::server::mayKeepOrUseStore(conn, operatorId, r.DepartID, storedStore))
            return CustomerSaveResult::StoreOutside;
        if (!balanceRight) {
            bool changes = !pointsDelta.isZero() || !moneyDelta.isZero();
            if (isNew) {
                // A new customer's discount is free; opening points and money are movements.
                changes = changes || hasAmount(r.InitJifen) || hasAmount(r.InitMoneys);
            } else if (const auto stored = customerMap().load(conn, r.CustomID)) {
                changes = changes || !sameAmount(stored->DisCount, r.DisCount) || !sameAmount(stored->InitJifen, r.InitJifen)
                       || !sameAmount(stored->InitMoneys, r.InitMoneys);
            }
            if (changes)
                return CustomerSaveResult::NoBalanceRight;
        }
        CustomerRecord stored = r;
        QString renamedFrom;
        if (!isNew && storedCode(conn, r.CustomID) != r.CustomCode.trimmed()) {
            lockTablesNaming(conn, QStringLiteral("CarRepInfo, FinSyInfo"));
            if (!lockCustomer(conn, r.CustomID))
                return CustomerSaveResult::Gone;
            renamedFrom = storedCode(conn, r.CustomID);
        }
        if (isNew) {
            stored.InputMan = operatorId.trimmed();
            stored.InPutDate = conn.serverNow();
            customerMap().insert(conn, stored);
        } else {
            customerMap().update(conn, stored);
        }
        if (!renamedFrom.isEmpty())
            renameInDocuments(conn, renamedFrom, stored.CustomCode.trimmed());
        if (!pointsDelta.isZero() || !moneyDelta.isZero()) {
            CustomerMovement m;
            m.customId = stored.CustomID;
            m.kind = XfRechargeWithdrawal;
            m.points = pointsDelta;
            m.money = moneyDelta;
            m.departId = stored.DepartID;
            m.handler = operatorId;
            m.operatorId = operatorId;
            m.flags = XfEnteredInRecord;
            if (isNew)
                m.notes = moneyDelta.isZero() ? QStringLiteral("初始积分") : QStringLiteral("初始金额");
            else
                m.notes = QStringLiteral("客户档案调整");
            const PostedMovement posted = PostCustomerMovement(conn, m);
            stored.DanJifen = posted.newPoints;
            stored.DanMoneys = posted.newMoney;
        }
        stored.RowVersion = customerMap().storedVersion(conn, stored);
        tx.commit();
        r = stored;
        r.CustomCode = r.CustomCode.trimmed();
        return CustomerSaveResult::Saved;
    } catch (const db::ChangedElsewhere&) {
        return CustomerSaveResult::ChangedElsewhere;
    } catch (const db::RowGone&) {
        return CustomerSaveResult::Gone;
    } catch (const db::Error& e) {
        // Another workstation may have stored the same code in the meantime.
        try {
            if (codeTaken(conn, r.CustomCode, r.CustomID))
                return CustomerSaveResult::DuplicateCode;
        } catch (const db::Error&) {
        }
        core::WriteErrorFile(e, QStringLiteral("CustomerRecord"), QStringLiteral("CustomerData::save"), r.CustomCode);
        return CustomerSaveResult::Failed;
    }
}

void CustomerData::remove(db::Connection& conn, qint64 customId) {
    db::Transaction tx(conn);
    // Checked under the locks: a document saved meanwhile for the customer keeps it.
    lockTablesNaming(conn, QStringLiteral("CarRepInfo"));
    if (!lockCustomer(conn, customId))
        throw core::Refusal(CustomerGoneText());
    const QString code = storedCode(conn, customId);
    // What names the customer: the documents by code, the ledger and the visits by id.
    const QVariant ref = conn.scalar(
        QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM CarRepInfo WHERE CustomCode = ?) THEN 1 "
                       "WHEN EXISTS (SELECT 1 FROM CustomInfo_Xf WHERE CustomID = ?) THEN 2 "
                       "WHEN EXISTS (SELECT 1 FROM CustomInfo_Hf WHERE CustomID = ?) THEN 3 ELSE 0 END"),
        {code, customId, customId});
    switch (ref.toInt()) {
    case 1: throw core::Refusal(QStringLiteral("该客户已有业务单据，不能删除!"));
    case 2: throw core::Refusal(QStringLiteral("该客户已有积分或金额记录，不能删除!"));
    case 3: throw core::Refusal(QStringLiteral("该客户已有回访记录，不能删除!"));
    default: break;
    }
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {customId, int(core::ImgOwnerCustomer)});
    conn.exec(QStringLiteral("DELETE FROM CustomInfo WHERE CustomID = ?"), {customId});
    tx.commit();
}

Money GetCustomDiscount(db::Connection& conn, const QString& customCode) {
    db::Query q(conn, QStringLiteral("SELECT a.DisCount, t.TypeDis FROM CustomInfo a LEFT JOIN CustomInfo_Type t "
                                     "ON t.CustomType = a.CustomType AND t.TypeFlag = 0 WHERE a.CustomCode = ?"));
    q.bind(customCode.trimmed()).exec();
    if (q.next()) {
        // A factor of 0 would price the rental at nothing: it counts as none, as NULL does.
        for (int column : {0, 1}) {
            const auto v = Money::fromDb(q.value(column));
            if (v && !v->isZero())
                return *v;
        }
    }
    return Money::fromUnits(1);
}

Money GetCustomDiscount(const QString& customCode) {
    return GetCustomDiscount(core::DM_data->conn(), customCode);
}

} // namespace customers
