/*
 * Builds the text of fn_ShouKuanTypeInfo for a document number and a deposit kind. It reads the
 * ledger rows with SyInout 0 whose ComeNote is that kind's deposit-taken or deposit-refunded
 * summary. It then adds up each tender by name in the order the names appear, giving text such as
 * "现金:500.00 银行(name):200.00". The last parameter is not read.
 */
#include "finance/server/DepositSummary.h"

#include "db/Connection.h"
#include "db/Money.h"
#include "db/Query.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace finance::server {

namespace {

// The summaries (ComeNote) of a kind's deposit receipts and of its deposit refunds.
struct DepositNotes {
    int kind;
    const char16_t* taken;
    const char16_t* refunded;
};

// Kinds 0, -2 and -1 only; any other kind gives an empty text.
constexpr DepositNotes kDepositNotes[] = {
    {0, u"租赁收押金", u"租赁退押金"},
    {-2, u"长租收押金", u"长租退押金"},
    {-1, u"预约收定金", u"预约退定金"},
};

constexpr int kReceipt = 0; // FinSyInfo.SyInout

// Tender totals by name, in the order the names first occur.
class TenderTotals {
public:
    // A missing amount adds nothing. A zero amount still adds an entry, which text() later leaves
    // out.
    void add(const QString& name, const std::optional<Money>& amount) {
        if (!amount)
            return;
        // A linear search keeps the names in the order they first occur.
        for (auto& [n, total] : totals_) {
            if (n == name) {
                total += *amount;
                return;
            }
        }
        totals_.emplace_back(name, *amount);
    }

    QString text() const {
        QStringList parts;
        for (const auto& [name, total] : totals_) {
            // A name whose total rounds to 0.00 is left out.
            if (!total.roundedTo2().isZero())
                parts << name + QLatin1Char(':') + total.toText2();
        }
        return parts.join(QLatin1Char(' '));
    }

private:
    std::vector<std::pair<QString, Money>> totals_;
};

QString bankName(const QString& account) {
    const QString name = account.trimmed();
    // A blank account name gives plain 银行; two bank slots with the same account name add into one
    // entry.
    return name.isEmpty() ? QStringLiteral("银行") : QStringLiteral("银行(%1)").arg(name);
}

} // namespace

QString fn_ShouKuanTypeInfo(db::Connection& conn, const QString& number, int kind, int /*flag*/) {
    const DepositNotes* notes = nullptr;
    for (const auto& n : kDepositNotes) {
        if (n.kind == kind)
            notes = &n;
    }
    // An unknown kind or a blank number gives an empty string without querying.
    if (!notes || number.trimmed().isEmpty())
        return {};
    // The LEFT JOINs keep a bank amount whose account has no CanshuInit row; it is counted under
    // 银行.
    db::Query q(conn, QStringLiteral(
                          "SELECT f.CashMoney, b1.KemuName, f.BankMoney, b2.KemuName, f.BankMoney2, b3.KemuName, "
                          "f.BankMoney3, f.HYMoney, f.DJQMoney, f.OnthName, f.OnthMoney FROM FinSyInfo f "
                          "LEFT JOIN CanshuInit b1 ON b1.KemuID = f.BankID "
                          "LEFT JOIN CanshuInit b2 ON b2.KemuID = f.BankID2 "
                          "LEFT JOIN CanshuInit b3 ON b3.KemuID = f.BankID3 "
                          "WHERE f.CarCode = ? AND f.SyType = ? AND f.SyInout = ? AND f.ComeNote IN (?, ?) "
                          "ORDER BY f.SyRecnum"));
    q.bind(number.trimmed())
        .bind(kind)
        .bind(kReceipt)
        .bind(QString::fromUtf16(notes->taken))
        .bind(QString::fromUtf16(notes->refunded))
        .exec();
    TenderTotals totals;
    while (q.next()) {
        totals.add(QStringLiteral("现金"), q.money(0));
        totals.add(bankName(q.text(1)), q.money(2));
        totals.add(bankName(q.text(3)), q.money(4));
        totals.add(bankName(q.text(5)), q.money(6));
        totals.add(QStringLiteral("余额"), q.money(7));
        totals.add(QStringLiteral("代金券"), q.money(8));
        const QString other = q.text(9).trimmed();
        // A blank OnthName is counted as 其他.
        totals.add(other.isEmpty() ? QStringLiteral("其他") : other, q.money(10));
    }
    return totals.text();
}

} // namespace finance::server
