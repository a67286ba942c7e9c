/*
 * Reads what the return-visit dialog shows and writes what it records. The order, the customer,
 * the option list and the history query each come from a loader of their own. JoinVisitOptions
 * turns the ticked options into the three note texts. save stores the visit row and, for an order,
 * updates the order, all under one transaction. Loaders return nothing when the row is missing,
 * and text is trimmed on the way in and out.
 */
#include "customers/VisitData.h"
#include "customers/DocumentWriters.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"

namespace customers {

namespace {

// Gives the trimmed text, or a null QVariant so that an empty or blank field is stored as NULL.
QVariant textOrNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Read by name so that a NULL column becomes nullopt instead of 0.
std::optional<int> optionalInt(const db::Query& q, const char* column) {
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

} // namespace

std::array<QString, 3> JoinVisitOptions(const std::vector<VisitOption>& items, int complaintHeading,
                                        int suggestionHeading) {
    std::array<QStringList, 3> parts;
    for (int i = 0; i < int(items.size()); ++i) {
        if (!items[i].ticked)
            continue;
        // Positions before complaintHeading are praise, those before suggestionHeading are
        // complaints, and the rest are suggestions. Example with complaintHeading 3 and
        // suggestionHeading 5: index 2 goes to section 0, index 3 (the complaint heading itself)
        // to 1, and index 6 to 2.
        const int section = i < complaintHeading ? 0 : i < suggestionHeading ? 1 : 2;
        parts[section] << items[i].text.trimmed();
    }
    return {parts[0].join(QLatin1Char(',')), parts[1].join(QLatin1Char(',')), parts[2].join(QLatin1Char(','))};
}

namespace VisitData {

std::optional<VisitOrder> loadOrder(db::Connection& conn, qint64 fixNum) {
    // The subquery gives the customer record whose code matches the order's, or 0 when there is
    // none; LIMIT 1 takes one of them if the code is duplicated.
    db::Query q(conn, QStringLiteral(
        "SELECT a.FixNum, a.CarCode, a.CustomCode, a.UserName, a.UserAddress, a.MobilePhone, a.DepartID, a.UserType, "
        "COALESCE((SELECT x.CustomID FROM CustomInfo x WHERE x.CustomCode = a.CustomCode LIMIT 1), 0) AS CustomID "
        "FROM CarRepInfo a WHERE a.FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    VisitOrder o;
    o.FixNum = q.integer(0);
    o.CarCode = q.text(1).trimmed();
    o.CustomCode = q.text(2).trimmed();
    o.UserName = q.text(3).trimmed();
    o.UserAddress = q.text(4).trimmed();
    o.MobilePhone = q.text(5).trimmed();
    o.DepartID = optionalInt(q, "DepartID");
    o.UserType = q.text(7).trimmed();
    o.CustomID = q.integer(8);
    return o;
}

std::optional<VisitCustomer> loadCustomer(db::Connection& conn, qint64 customId) {
    db::Query q(conn, QStringLiteral(
        "SELECT CustomID, CustomCode, CustomName, CustomType, CustomSex, CustomTel, CustomAdder, DepartID, "
        "BirthDate, DanJifen, DanMoneys, Notes FROM CustomInfo WHERE CustomID = ?"));
    q.bind(customId).exec();
    if (!q.next())
        return std::nullopt;
    VisitCustomer c;
    c.CustomID = q.integer(0);
    c.CustomCode = q.text(1).trimmed();
    c.CustomName = q.text(2).trimmed();
    c.CustomType = optionalInt(q, "CustomType");
    c.CustomSex = q.text(4).trimmed();
    c.CustomTel = q.text(5).trimmed();
    c.CustomAdder = q.text(6).trimmed();
    c.DepartID = optionalInt(q, "DepartID");
    const QDate birth = q.date(8);
    // Dates before 1901-01-02 are left as no birth date.
    if (birth.isValid() && birth >= QDate(1901, 1, 2))
        c.BirthDate = birth;
    c.DanJifen = q.money(9);
    c.DanMoneys = q.money(10);
    c.Notes = q.text(11).trimmed();
    return c;
}

VisitOptionList loadOptions(db::Connection& conn) {
    VisitOptionList list;
    // Each heading goes in before its values, so it sits at the position recorded for it.
    const auto add = [&](int itemId, const QString& heading) {
        list.items << heading;
        db::Query q(conn, QStringLiteral("SELECT SBValues FROM SBItemValue WHERE ItemID = ? ORDER BY ValueOrder"));
        q.bind(itemId).exec();
        while (q.next())
            list.items << q.text(0).trimmed();
    };
    add(kDictVisitPraise, QStringLiteral("<好评选项>"));
    // Example: with two praise values the items are heading, value, value, so the complaint
    // heading lands at 3.
    list.complaintHeading = list.items.size();
    add(kDictVisitComplaint, QStringLiteral("<差评选项>"));
    list.suggestionHeading = list.items.size();
    add(kDictVisitSuggestion, QStringLiteral("<服务建议>"));
    return list;
}

// Builds the query and its single parameter only; the caller runs it. An order's visits are
// matched by ZhuRecNum and a customer's by CustomID; visits on the same date are ordered by
// Recnum, newest first.
History history(VisitMode mode, qint64 id) {
    History h;
    h.sql = QStringLiteral(
        "SELECT b.Recnum, (SELECT x.C_name FROM DepartPeson x WHERE x.C_code = b.HuifangMan LIMIT 1) AS HuifangManName, "
        "b.HuifangDate, b.HuifangEnd, b.YewuHuifangResult, b.HuifangNote1, b.HuifangNote2, b.HuifangNote3, b.Dancode, "
        "b.Notes FROM CustomInfo_Hf b WHERE %1 ORDER BY b.HuifangDate DESC, b.Recnum DESC")
                .arg(mode == VisitOfOrder ? QStringLiteral("b.ZhuRecNum = ?") : QStringLiteral("b.CustomID = ?"));
    h.params = {id};
    return h;
}

qint64 save(db::Connection& conn, VisitMode mode, qint64 id, const VisitOrder* order, const VisitEntry& entry,
            const QString& operatorId, const QDateTime& now) {
    const bool ofOrder = mode == VisitOfOrder;
    if (ofOrder && !order)
        throw db::Error(QStringLiteral("VisitData::save"), QStringLiteral("no order loaded"));
    const QVariant end = textOrNull(entry.HuifangEnd);
    const QVariant salesman = textOrNull(entry.YewuHuifangResult);
    // Left null when an order names no customer record (CustomID 0).
    QVariant customer;
    if (!ofOrder)
        customer = id;
    else if (order->CustomID > 0)
        customer = order->CustomID;

    db::Transaction tx(conn);
    // A customer visit needs the customer row; the check runs inside the transaction, before
    // anything is written.
    if (!ofOrder && !conn.scalar(QStringLiteral("SELECT CustomID FROM CustomInfo WHERE CustomID = ?"), {id}).isValid())
        throw db::Error(QStringLiteral("VisitData::save"), QStringLiteral("the customer no longer exists"));
    qint64 recnum = 0;
    {
        db::Query insert(conn, QStringLiteral(
            "INSERT INTO CustomInfo_Hf (HuifangFlag, ZhuRecNum, CustomID, Dancode, HuifangDate, HuifangMan, HuifangEnd, "
            "YewuHuifangResult, HuifangNote1, HuifangNote2, HuifangNote3, Notes) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING Recnum"));
        // HuifangFlag is 0 for an order visit and 1 for a customer visit; only an order visit
        // stores the order key in ZhuRecNum and its CarCode as Dancode. An invalid entry date
        // takes now.
        insert.bind(ofOrder ? 0 : 1)
            .bind(ofOrder ? QVariant(id) : QVariant())
            .bind(customer)
            .bind(ofOrder ? textOrNull(order->CarCode) : QVariant())
            .bind(entry.HuifangDate.isValid() ? entry.HuifangDate : now)
            .bind(operatorId.trimmed())
            .bind(end)
            .bind(salesman)
            .bind(textOrNull(entry.HuifangNote1))
            .bind(textOrNull(entry.HuifangNote2))
            .bind(textOrNull(entry.HuifangNote3))
            .bind(textOrNull(entry.Notes))
            .exec();
        // RETURNING yields the new key as a result row, so a missing row is treated as a failed
        // save.
        if (!insert.next())
            throw db::Error(QStringLiteral("VisitData::save"), QStringLiteral("the visit row was not stored"));
        recnum = insert.integer(0);
    }

    // The order's visit columns get the same trimmed texts, time and operator as the visit row,
    // before the single commit.
    if (ofOrder)
        RegisteredDocumentWriters().markVisited(conn, id, end, salesman, now, operatorId.trimmed());
    tx.commit();
    return recnum;
}

} // namespace VisitData

} // namespace customers
