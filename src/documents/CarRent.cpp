/*
 * Prices a car's rent for a charging kind. The kind text picks a price column from a fixed table,
 * the car's row in CarListInfo is found by its normalized plate, and the price read there is
 * multiplied by the customer's discount factor. An unknown kind, a missing car or a NULL price
 * gives the default Money.
 */
#include "documents/CarRent.h"

#include "core/base/UntDM_data.h"
#include "customers/CustomerRecord.h"
#include "db/Query.h"
#include "fleet/PlateText.h"

namespace documents {

namespace {

// The price column of a charging kind; nullptr for any other text.
const char* priceColumn(const QString& kind) {
    static const struct {
        const char16_t* kind;
        const char* column;
    } kColumns[] = {
        {u"短租", "DuanzuMoneys"}, {u"中租", "ZCzuMoneys"},    {u"长租", "CangzuMoneys"},
        {u"包月", "BaoMonthZujin"}, {u"包年", "BaoYearZujin"},
    };
    for (const auto& c : kColumns)
        if (kind == QStringView(c.kind))
            return c.column;
    return nullptr;
}

} // namespace

Money GetCarRent(db::Connection& conn, const QString& customCode, const QString& plate, const QString& kind) {
    // The kind is trimmed first, so blanks around it still match; otherwise the match is exact.
    const char* column = priceColumn(kind.trimmed());
    if (!column)
        return {};
    const Money factor = customers::GetCustomDiscount(conn, customCode);
    // The column name comes from the fixed table above, never from input.
    db::Query q(conn, QStringLiteral("SELECT %1 FROM CarListInfo WHERE CarCPH = ?").arg(QString::fromLatin1(column)));
    // The plate is normalized before binding, so it matches the form stored in CarCPH.
    q.bind(fleet::NormalizePlate(plate)).exec();
    if (!q.next())
        return {};
    const std::optional<Money> price = q.money(0);
    // A NULL price gives the default Money instead of the factor times zero.
    return price ? factor * *price : Money();
}

Money GetCarRent(const QString& customCode, const QString& plate, const QString& kind) {
    return GetCarRent(core::DM_data->conn(), customCode, plate, kind);
}

} // namespace documents
