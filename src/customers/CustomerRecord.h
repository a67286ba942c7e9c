#pragma once

#include "core/base/Refusal.h"
#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The customer records CustomInfo: one row per customer, addressed by CustomID, named by the
// documents by its code CustomCode (unique in the database as well as checked by the editor).
namespace customers {

// CustomFlag bits: 1 stopped (停用), 2 blacklisted mark (黑名单).
inline constexpr int kCustomStopped = 1;
inline constexpr int kCustomBlacklisted = 2;

// Rights of the customer records.
inline constexpr int kRightCustomerList = 300100;
inline constexpr int kRightCustomerAdd = 300101;     // 新增, 导入
inline constexpr int kRightCustomerEdit = 300102;    // 修改 (the editor's save buttons)
inline constexpr int kRightCustomerDelete = 300103;  // 删除
inline constexpr int kRightCustomerBalance = 300104; // discount, points and balances
inline constexpr int kRightCustomerCode = 300105;    // changing an existing customer's code
inline constexpr int kRightCustomerPictures = 300107;
inline constexpr int kRightCustomerSms = 300108;

// One customer as the editor keeps it. Empty texts are NULL in the table; amounts that were not
// entered are NULL; a birthday before 1901-01-02 counts as none.
struct CustomerRecord {
    qint64 CustomID = 0; // 0: not stored yet
    qint64 RowVersion = 0; // as read; a save of a row changed since is refused

    QString CustomCode;
    QString CustomName;
    std::optional<int> CustomType;
    QString CustomSex;
    QString CustomTel;
    QString CustomByTel;
    QString CustomAdder;
    std::optional<int> DepartID;
    QString QQ;
    QString Weixin;
    QString Email;
    QString Zhengjian;
    QString ZhengjianCode;
    QDate BirthDate;
    QString CustomGs;
    QString Faren;
    QString GSRegCode;
    QString Zhucezhijin;
    QString GSChuZhenCode;
    QString GSBankInfo;
    QString GSAdder;
    QString JszCode;
    QString DanbaoRen;
    QString DanbaoSex;
    QString DanbaoTel;
    QString DanbaoAdder;
    QString DanbaoZJ;
    QString DanbaoGs;
    QString DanbaoZJCode;
    std::optional<Money> DisCount;
    std::optional<Money> InitJifen;
    std::optional<Money> InitMoneys;
    // The editor's own bits of CustomFlag (stopped, blacklisted); other bits are kept.
    int CustomFlag = 0;
    QString Notes;

    // Read with the record, never written back by the editor: the current points and balance
    // change only through ledger movements (CustomerLedger).
    std::optional<Money> DanJifen;
    std::optional<Money> DanMoneys;
    QString InputMan;
    QDateTime InPutDate;
};

// The editor's fields that a check can point at.
enum class CustomerField { Code, Name, Type, Phone, Department };

struct CustomerProblem {
    CustomerField field;
    QString text;
};

// ChangedElsewhere and Gone: the customer was changed or deleted since the record was loaded.
// StoreOutside: the record is given a store outside the operator's stores.
enum class CustomerSaveResult { Saved, DuplicateCode, NoBalanceRight, ChangedElsewhere, Gone, Failed, StoreOutside };

// What the operator is told of a customer deleted since it was loaded.
inline QString CustomerGoneText() {
    return QStringLiteral("该客户档案已不存在!");
}

// What the operator is told of a customer changed elsewhere since it was loaded.
inline QString CustomerChangedText() {
    return core::ChangedElsewhereText(QStringLiteral("客户档案"));
}

// What the editor asks to be stored besides the record's own columns: the current points and
// balance as typed (none: leave them as they are).
struct BalanceInput {
    std::optional<Money> points;
    std::optional<Money> money;
};

class CustomerData {
public:
    // The customer, or nothing. Errors propagate (db::Error).
    static std::optional<CustomerRecord> load(db::Connection& conn, qint64 customId);
    // The CustomID of the customer with this code, when there is one.
    static std::optional<qint64> findByCode(db::Connection& conn, const QString& code);
    // True when another customer than `customId` (0: any) already has this code.
    static bool codeTaken(db::Connection& conn, const QString& code, qint64 customId);

    // The editor's checks in its order, stopping at the first: code empty, code taken (not
    // counting the record itself), name, type, phone, store.
    static std::optional<CustomerProblem> check(db::Connection& conn, const CustomerRecord& record);

    // Stores the record in one transaction. A new one (CustomID 0) is inserted with InputMan =
    // `operatorId` and the server's time, and its new CustomID put into the record; an existing
    // one is updated without touching its current points and balance. When `balances` asks for
    // other current points or balance than the stored ones, the difference is added to the
    // stored value together with its ledger row (充值提现, note "客户档案调整"; on a new customer
    // "初始金额"/"初始积分"), so movements made meanwhile elsewhere are kept. Discount, opening
    // values and balances need the balance right (`balanceRight`): without it a new customer
    // with any of them, or a change of them on an existing one, is refused (NoBalanceRight).
    // The database's uniqueness of codes decides between two workstations saving one code.
    // The store must be one of the operator's (core::server::mayUseStore), or the one the customer
    // holds already (StoreOutside otherwise).
    // Database errors become the result; the engine's message goes to the error file.
    static CustomerSaveResult save(db::Connection& conn, CustomerRecord& record, const BalanceInput& balances,
                                   const QString& operatorId, bool balanceRight);

    // Deletes the customer with its pictures in one transaction, unless documents, ledger rows
    // or return visits name it (core::Refusal with the reason). Errors propagate (db::Error).
    static void remove(db::Connection& conn, qint64 customId);
};

// The customer's discount factor: its own DisCount when not zero, else its type's TypeDis when
// not zero, else 1; 1 when no customer has the code.
Money GetCustomDiscount(db::Connection& conn, const QString& customCode);
// The same on the program's connection.
Money GetCustomDiscount(const QString& customCode);

} // namespace customers
