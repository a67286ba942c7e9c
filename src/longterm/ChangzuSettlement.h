#pragma once

#include "db/Money.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace longterm {

// The amounts of a long-term order's settlement as the operator types them: the charges (rescue,
// the rent of the term, driver fee and the extras of the return), the discount, what was collected
// so far, and this time's collection and deposit refund. Every amount not given counts as zero.
// The total is the order's receivable as the server keeps it (server::UpdateChangzuReceivable).
// - 总应收 (SumMoneys) = the charges − the discount;
// - 总欠款 (SumQKMoney) = 总应收 − collected so far (not this time's collection);
// - 本次实收 (BenciShishou) = this time's collection − this time's refund.
class ChangzuSettlement {
public:
    // The charges, by their CarRepInfo columns.
    static const QStringList& chargeColumns();

    // Sets one charge; a column that is no charge is ignored.
    void setCharge(const QString& column, const std::optional<Money>& amount);
    void setDiscount(const std::optional<Money>& amount) { discount_ = amount.value_or(Money()); }
    void setCollected(const std::optional<Money>& amount) { collected_ = amount.value_or(Money()); }
    void setThisTime(const std::optional<Money>& collection, const std::optional<Money>& refund);

    Money total() const;
    Money owed() const { return total() - collected_; }
    Money net() const { return collection_ - refund_; }

private:
    QHash<QString, Money> charges_;
    Money discount_;
    Money collected_;
    Money collection_;
    Money refund_;
};

} // namespace longterm
