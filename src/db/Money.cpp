/*
 * Converts between Money's ten-thousandths and decimal text, database values and percentages,
 * doing every rounding on 128-bit integers with one half-to-even division. Parsing reads digits,
 * an optional fraction and an exponent into one integer, then shifts it by powers of ten to four
 * decimals and checks it against a magnitude limit the caller chooses: max() for typed text, the
 * full 64-bit range for database values. Formatting and percentages run the other way, dividing
 * the raw value and splitting it into whole and fractional parts. Products widen both raws to 128
 * bits before dividing.
 */
#include "db/Money.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Divides with rounding half to even. Divisor positive.
__int128 divRoundHalfEven(__int128 value, __int128 divisor) {
    // C++ division truncates toward zero and the remainder takes the dividend's sign, so q moves
    // one step away from zero when the remainder's magnitude is past half, or exactly half with q
    // odd: 35/10 gives 4, 25/10 gives 2, -25/10 gives -2.
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (r == 0)
        return q;
    const bool negative = value < 0;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > divisor || (twice == divisor && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return q;
}

constexpr __int128 kInt64Max = std::numeric_limits<std::int64_t>::max();

QString formatScaled(std::int64_t raw, int decimals) {
    // raw is in ten-thousandths; reduce to `decimals` places with halves to even.
    __int128 divisor = 1;
    // The divisor drops 4 - decimals places: with 2 decimals it is 100, so raw 123450 (12.345)
    // becomes 1234 (an exact half, and 1234 is even) and prints "12.34".
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    __int128 v = divRoundHalfEven(raw, divisor);
    const bool negative = v < 0;
    if (negative)
        v = -v;
    __int128 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    // Whole part and fraction come from the magnitude, so the sign is added once in front and the
    // fraction is zero-padded to its width: 5 with 2 decimals shows ".05".
    const auto whole = static_cast<unsigned long long>(v / unit);
    const auto frac = static_cast<unsigned long long>(v % unit);
    QString text = QString::number(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    // A value that rounds to zero prints without a sign: raw -4 with 0 decimals gives "0".
    if (negative && v != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

// Decimal text to ten-thousandths, halves to even; nothing beyond `limit` in magnitude.
std::optional<std::int64_t> parseScaled(QStringView text, __int128 limit) {
    // Only ASCII digits count, with one sign in front and at most one point; the scan stops at the
    // first other character, which must then begin an exponent.
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    __int128 digits = 0;
    int fractionDigits = 0;
    int significant = 0;
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            anyDigit = true;
            // At most 30 digits are gathered, counted from the first nonzero one, so digits stays
            // below 10^30 and the shifts below stay within 128 bits; later digits after the point
            // are skipped, and later whole digits put the value far beyond any limit.
            if (significant < 30) {
                digits = digits * 10 + (c.unicode() - u'0');
                if (digits != 0)
                    ++significant;
                if (inFraction)
                    ++fractionDigits;
            } else if (!inFraction) {
                return std::nullopt; // far out of range
            }
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    // A bare sign or a lone "." has no digit and gives nothing.
    if (!anyDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size()) {
        if (text[i] != u'e' && text[i] != u'E')
            return std::nullopt;
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        if (i >= text.size())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            // An exponent is refused once it is past 100 and another digit follows, which keeps
            // the int small; a bare "e" or "e-" also gives nothing.
            if (!c.isDigit() || c.unicode() >= 128 || exponent > 100)
                return std::nullopt;
            exponent = exponent * 10 + (c.unicode() - u'0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    // value = digits * 10^(exponent - fractionDigits); we want it * 10^4.
    int shift = exponent - fractionDigits + 4;
    __int128 scaled = digits;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) {
            scaled *= 10;
            // Checked after each factor of ten, so scaled is refused before it can grow past ten
            // times the limit.
            if (scaled > limit)
                return std::nullopt;
        }
    } else {
        // With digits below 10^30, a divisor of 10^37 or more always rounds to zero; a divisor up
        // to 10^36 still fits in 128 bits.
        if (shift < -36)
            scaled = 0;
        else {
            __int128 divisor = 1;
            for (int k = 0; k < -shift; ++k)
                divisor *= 10;
            scaled = divRoundHalfEven(scaled, divisor);
        }
    }
    // Also catches a value already past the limit when no shift is needed.
    if (scaled > limit)
        return std::nullopt;
    return static_cast<std::int64_t>(negative ? -scaled : scaled);
}

} // namespace

std::optional<Money> Money::parse(QStringView text) {
    // Typed text is held to the range of amounts.
    if (const auto raw = parseScaled(text, max().raw()))
        return fromRaw(*raw);
    return std::nullopt;
}

std::optional<Money> Money::fromDb(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const auto computed = [](const QString& text) -> std::optional<Money> {
        if (const auto raw = parseScaled(text, kInt64Max))
            return fromRaw(*raw);
        return std::nullopt;
    };
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // The bound keeps units * Scale within 64 bits.
        const qlonglong units = value.toLongLong();
        if (units > kInt64Max / Scale || units < -(kInt64Max / Scale))
            return std::nullopt;
        return fromUnits(units);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // SQLite keeps NUMERIC values as REAL when they are not whole, QPSQL reads NUMERIC as
        // double: the shortest text of the double is the decimal the engine stored.
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return computed(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    default:
        // A Money held in the variant passes through unchanged; anything else is read as text
        // against the 64-bit limit only, so sums the engine computed may exceed max().
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>();
        return computed(value.toString());
    }
}

// Decimals outside 0 to 4 are clamped, so toText(6) prints four.
QString Money::toText(int decimals) const { return formatScaled(raw_, std::clamp(decimals, 0, 4)); }

QString Money::toPlainText() const {
    QString text = formatScaled(raw_, 4);
    // 125000 prints "12.5000" and ends as "12.5"; 1000000 prints "100.0000", and stripping stops
    // at the point, so it ends as "100".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

Money Money::roundedTo2() const {
    // Raw 12345 (1.2345) gives 123 hundredths and comes back as 12300 (1.23); 12350 gives 124,
    // because 123 is odd.
    return fromRaw(static_cast<std::int64_t>(divRoundHalfEven(raw_, 100) * 100));
}

Money Money::operator*(Money o) const {
    // Both raws carry four decimals, so the product carries eight and dividing by Scale returns it
    // to four: 1.5 * 2.5 is 15000 * 25000 = 375000000, giving 37500 (3.75).
    const __int128 product = static_cast<__int128>(raw_) * o.raw_;
    return fromRaw(static_cast<std::int64_t>(divRoundHalfEven(product, Scale)));
}

Money Money::percent(Money rate) const {
    const __int128 product = static_cast<__int128>(raw_) * rate.raw_;
    // The rate carries four decimals and is in percent, so the divisor is 10^6: 200 at 33.3333% is
    // 2000000 * 333333 / 10^6 = 666666 (66.6666).
    return fromRaw(static_cast<std::int64_t>(divRoundHalfEven(product, Scale * 100)));
}

QVariant moneyToDb(const std::optional<Money>& m) {
    // An absent amount binds as a null variant of string type.
    return m ? m->toDb() : QVariant(QMetaType(QMetaType::QString));
}

namespace {

// |part / whole| in hundredths of a percent, halves to even; `negative` tells the sign.
__int128 percentHundredths(Money part, Money whole, bool& negative) {
    // Multiplying by 10000 gives the share in hundredths of a percent; den is made positive so
    // that only num carries the sign, and whole must not be zero. With part 2 and whole 3,
    // 200000000 / 30000 is 6666 with rest 20000, which is more than half, so the result is 6667.
    __int128 num = static_cast<__int128>(part.raw()) * 10000;
    __int128 den = whole.raw();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    negative = num < 0;
    if (negative)
        num = -num;
    __int128 hundredths = num / den;
    const __int128 rest = num % den;
    if (rest * 2 > den || (rest * 2 == den && hundredths % 2 != 0))
        ++hundredths;
    return hundredths;
}

} // namespace

double percentValue(Money part, Money whole) {
    bool negative = false;
    const __int128 hundredths = percentHundredths(part, whole, negative);
    // Below 2^53 the hundredths are exact as a double, and one division rounds to the double
    // nearest the decimal, as reading its text does.
    if (hundredths < (static_cast<__int128>(1) << 53)) {
        const double value = static_cast<double>(hundredths) / 100.0;
        // No minus for a zero share, matching percentText's "0.00".
        return negative && hundredths != 0 ? -value : value;
    }
    return percentText(part, whole).toDouble();
}

QString percentText(Money part, Money whole) {
    // Hundredths of a percent.
    bool negative = false;
    const __int128 hundredths = percentHundredths(part, whole, negative);
    // 6667 hundredths split into 66 and 67 and print "66.67"; the minus is added only for a
    // nonzero share.
    const auto whole100 = static_cast<qint64>(hundredths / 100);
    const auto cents = static_cast<int>(hundredths % 100);
    return QStringLiteral("%1%2.%3")
        .arg(negative && hundredths != 0 ? QStringLiteral("-") : QString())
        .arg(whole100)
        .arg(cents, 2, 10, QLatin1Char('0'));
}
