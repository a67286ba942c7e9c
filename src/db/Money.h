#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// A currency amount with four decimals, held exactly as ten-thousandths in 64 bits.
// Sums, differences and amount times count are exact; the product of two amounts rounds
// to four decimals with halves to even. Formatting happens only at the edge.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) { Money m; m.raw_ = tenThousandths; return m; }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * Scale); }

    // The range of amounts: what a {money} column keeps exactly on both engines. SQLite holds
    // NUMERIC values that are not whole as REAL, exact to 15 significant digits, so amounts
    // have at most 11 whole digits besides their 4 decimals.
    static constexpr Money max() { return fromRaw(999'999'999'999'999); }
    static constexpr Money min() { return -max(); }
    constexpr bool inRange() const { return *this >= min() && *this <= max(); }

    // Parses "12", "-12.5", "12.3456", "1e3", "+.5"; more than four decimals round half to even.
    // Empty or blank text, stray characters and values outside [min(), max()] give nothing.
    static std::optional<Money> parse(QStringView text);
    // A database value: NULL gives nothing; numbers and numeric text are rounded to 4 decimals
    // with halves to even (a REAL is taken as the shortest decimal that reads back as it, the
    // digits the engine shows). Computed values (sums) may lie outside the range of amounts.
    static std::optional<Money> fromDb(const QVariant& value);

    constexpr std::int64_t raw() const { return raw_; }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr Money abs() const { return fromRaw(raw_ < 0 ? -raw_ : raw_); }
    // True when the magnitude is at least `tenThousandths` (1 = 0.0001).
    constexpr bool magnitudeAtLeast(std::int64_t tenThousandths) const { return abs().raw_ >= tenThousandths; }

    // With 0 to 4 decimals, halves to even: every shown amount and every printed one.
    QString toText(int decimals) const;
    // "%0.2f" with halves to even.
    QString toText2() const { return toText(2); }
    // "%0.4f": derived unit prices.
    QString toText4() const { return toText(4); }
    // Shortest exact text ("12.5", "-3", "0.0001"): what goes to the database.
    QString toPlainText() const;
    // The value as bound to SQL: exact decimal text. The db layer refuses to bind an amount
    // outside the range, which a column would not keep exactly.
    QVariant toDb() const { return toPlainText(); }

    // Rounded to two decimals with halves to even, as a shown amount re-enters calculations.
    Money roundedTo2() const;

    constexpr Money operator-() const { return fromRaw(-raw_); }
    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    constexpr Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr Money operator*(std::int64_t count) const { return fromRaw(raw_ * count); }
    // Product of two amounts (price times a fractional quantity or a discount factor).
    Money operator*(Money o) const;
    // This amount times a rate in percent (a share of 33.3333% of it), rounded once to four
    // decimals with halves to even.
    Money percent(Money rate) const;
    constexpr auto operator<=>(const Money&) const = default;

private:
    std::int64_t raw_ = 0;
};

// NULL for an absent amount, the exact decimal text otherwise.
QVariant moneyToDb(const std::optional<Money>& m);

// `part` / `whole` in percent with two decimals, halves to even, computed exactly ("66.67",
// "-33.33", "0.00"); `whole` must not be zero.
QString percentText(Money part, Money whole);
// The same rate as a number: the double nearest to percentText's decimal (as its text reads),
// worked out without the text (a ranking computes one per row).
double percentValue(Money part, Money whole);
