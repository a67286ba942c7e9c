#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace db {
class Connection;
}

namespace finance {

// FinSyInfo.SyInout.
enum FinSyInout : int { SyReceipt = 0, SyPayment = 1 };

// FinSyInfo.SyType: the business a ledger row belongs to.
enum FinSyKind : int {
    SyKindAffiliation = -3,  // 挂靠付款
    SyKindLongTerm = -2,     // 租金收款(长租)
    SyKindReservation = -1,  // 定金收款
    SyKindRental = 0,        // 租金收款
    SyKindRecharge = 1,      // 充值提现
    SyKindOtherIncome = 2,   // 其他收入 / 其他支出
    SyKindApplication = 3,   // 费用申请
    SyKindReimbursement = 4, // 费用报销
    SyKindFree = 100,        // 其他收款 / 其他付款
    SyKindTransfer = 200,    // 账务转入 / 账务转出
};

// One tender paid into or out of a cash or bank account (CanshuInit.KemuID).
struct AccountTender {
    std::optional<int> accountId;
    std::optional<Money> amount;
};

// This time's deposit paid back inside a net amount that a stage takes through one receipt (a
// settlement, a reservation's cancellation): the receipt's amount is this time's collection less
// this refund. The collection and the refund are booked each as what it is (LedgerRowsOf).
struct RefundWithin {
    Money refund;       // positive
    QString comeNote;   // the refund's summary: "租赁退押金", "长租退押金", "预约退定金"
    QString offsetName; // the other item that carries the part the deposit settled: "押金抵扣"
};

// One ledger row as a money dialog collects it, before it is written. An absent amount is
// stored as NULL; an account tender is written only with its account.
struct Receipt {
    int inout = SyReceipt;
    int kind = SyKindRental;
    qint64 businessId = -1; // FixNum: the business record, -1 for a free entry
    QString carCode;        // the business document's number
    QString customCode;
    QString userName;
    std::optional<int> departId;
    std::optional<int> clientId; // the business partner the document names (ClientInfo)
    QString syMan;          // cashier's staff code
    QString inputMan;       // the operator
    QDateTime syDate;       // invalid: the server's time
    QString notes;
    std::optional<Money> sumMoneys;
    AccountTender cash, bank, bank2, bank3;
    std::optional<Money> hyMoney;  // paid from the customer's prepaid balance
    QString couponCodes;           // DJQCodeList
    std::optional<Money> couponMoney;
    QString otherName;
    std::optional<Money> otherMoney;
    QString comeNote;              // the summary; empty: the dialog's default
    int numberSeries = 12;         // XuhaoKind of DanJucode (12 receipts, 13 payments)
    QString nextCollectionDate;    // long-term rent collections: the date typed, for the caller
    // Made here, once per action: a retry of the same action finds its row (FinSyInfo.ClientKey).
    QString clientKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A deposit refund inside the amount: none for a plain receipt.
    std::optional<RefundWithin> refundWithin;

    // The tenders that are given, added up.
    Money tenderSum() const;
    // The trimmed coupon list, empty when none.
    QString couponList() const { return couponCodes.trimmed(); }
};

// Whether the tenders add up to the amount (within 0.0001).
bool TendersBalance(const Receipt& receipt);

// The ledger rows a receipt books, under the action's keys (LedgerRowKey). A plain receipt is one
// row. One with a refund inside is its collection (the receipt's summary, the amount plus the
// refund) and its refund (the refund's summary, minus the refund), each left out when zero, so
// that the reports read the refund as a deposit paid back and the collection as money taken,
// never a negative collection. The tenders the operator gave for the net go with the row on the
// net's side; the part of the other row the two settle between them is tendered on both rows as
// the other item `offsetName` (no money passed the drawer for it), so every row's tenders add up
// to its amount and the rows' tenders to the net. When the net's tenders use the other item
// themselves, the row on the net's side is booked as two of its summary: the net with its tenders
// and the settled part as `offsetName`.
std::vector<Receipt> LedgerRowsOf(const Receipt& receipt);

// The key of the ledger row `row` (from 0) of an action with the key `actionKey`: the first row
// carries the action's key, the next ones the key with "/2", "/3".
QString LedgerRowKey(const QString& actionKey, int row);
constexpr int kMaxLedgerRowsOfAnAction = 3;

// What the writer left: the new row's key and number, and the amount booked.
struct WrittenReceipt {
    qint64 syRecnum = 0;
    QString danJucode;
    Money amount;
    QString nextCollectionDate;
};

// Whether a ledger row of the kind belongs to a rental-family document (kinds -3 to 0): its
// FixNum is the document's.
constexpr bool IsDocumentKind(int kind) {
    return kind >= SyKindAffiliation && kind <= SyKindRental;
}

// The caller's own part of a money action, run inside the writer's transaction:
// - `gate` first, before the ledger row: it locks the business record and checks that the
//   receipt (as the dialog collected it) may still be booked on it (for a document, the
//   document's write gate), so that rows are locked in one order: the document, then the ledger,
//   then the customer's balance. A receipt of a document (IsDocumentKind with a FixNum) is
//   refused without it.
// - `update` after the ledger row: the document's totals, bits and change rows.
// Either throwing undoes everything.
// `callerTellsSaved`: the caller says "保存成功！" for its whole save (a stage dialog), so the
// money dialog closes without a box of its own: one success box per save.
struct DocumentUpdate {
    using Gate = std::function<void(db::Connection&, const Receipt&)>;
    using Update = std::function<void(db::Connection&, const WrittenReceipt&)>;

    Gate gate;
    Update update;
    bool callerTellsSaved = false;

    DocumentUpdate() = default;
    // An update of a record that is not a document (an expense application, a recharge).
    template <typename F>
        requires std::is_invocable_v<F&, db::Connection&, const WrittenReceipt&>
    DocumentUpdate(F f) : update(std::move(f)) {}
    // A money action on a document: its gate, then (optionally) its update.
    static DocumentUpdate gated(Gate gate, Update update = {}) {
        DocumentUpdate u;
        u.gate = std::move(gate);
        u.update = std::move(update);
        return u;
    }
};

} // namespace finance
