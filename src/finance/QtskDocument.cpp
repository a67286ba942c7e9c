/*
 * Moves qtsk rows to and from QtskDocument. LoadQtsk reads one row. SaveQtsk inserts or updates it
 * in one transaction and returns the id, number and new RowVersion the editor needs for its next
 * save. RecordQtskPrint counts a print, and QtskPrintData gathers the fields of the printed sheet.
 * The kind's info from qtskKind decides which optional columns (deduction, paid amount, document
 * type) are written and printed. Blank texts and absent values are stored as typed NULLs.
 */
#include "finance/QtskDocument.h"

#include "core/base/Refusal.h"
#include "core/lists/ListModel.h"
#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/DateTimeText.h"
#include "db/RecordMap.h"
#include "finance/QtskKinds.h"

namespace finance {

namespace {

// ItemIDs of the SBItemValue lists whose ValueOrder the Danjutype and SKtype columns refer to;
// QtskPrintData binds them to resolve the names.
constexpr int kDocumentTypeList = 10;
constexpr int kWayList = 11;

// A NULL column stays empty instead of becoming 0, so the editor can show an unset choice.
std::optional<int> optionalInt(const db::Query& q, int column) {
    return q.isNull(column) ? std::nullopt : std::optional<int>(int(q.integer(column)));
}

QVariant intValue(const std::optional<int>& v) {
    // A typed null, so the bound parameter carries an int type even when empty.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

QVariant textValue(const QString& v) {
    const QString t = v.trimmed();
    // Trimmed first, so "  " becomes a NULL string rather than spaces.
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

QString amountText(const std::optional<Money>& m) {
    // Empty for a NULL amount, else the amount with two decimals.
    return m ? m->toText2() : QString();
}

} // namespace

std::optional<QtskDocument> LoadQtsk(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT SkRecnum, InOutType, Skcode, InOutDate, SKtite, SkNote, SKMoneys, "
                                     "DikouMoneys, SjbxMoneys, Danjutype, SKtype, DepartID, ClientID, SellMan, ZDMan, "
                                     "Note, InOutFlags, CheckDate, RowVersion FROM qtsk WHERE SkRecnum = ?"));
    q.bind(id).exec();
    if (!q.next())
        return std::nullopt;
    QtskDocument d;
    d.id = q.integer(0);
    d.kind = int(q.integer(1));
    d.number = q.text(2).trimmed();
    d.date = q.dateTime(3);
    d.title = q.text(4).trimmed();
    d.content = q.text(5).trimmed();
    // NULL money columns stay empty optionals, unlike ReadQtskState, which reads NULL as zero.
    d.amount = q.money(6);
    d.deduction = q.money(7);
    d.paid = q.money(8);
    d.documentType = optionalInt(q, 9);
    d.way = optionalInt(q, 10);
    d.departId = optionalInt(q, 11);
    d.clientId = optionalInt(q, 12);
    d.sellMan = q.text(13).trimmed();
    d.zdMan = q.text(14).trimmed();
    d.note = q.text(15).trimmed();
    d.flags = int(q.integer(16));
    d.checkDate = q.dateTime(17);
    d.rowVersion = q.integer(18);
    return d;
}

QtskSaved SaveQtsk(db::Connection& conn, const QtskDocument& doc) {
    const QtskKindInfo& info = qtskKind(doc.kind);
    // A text longer than its column is refused alike on both engines (the editor names the field).
    for (const auto& [column, text] : {std::pair{"SKtite", &doc.title}, std::pair{"SkNote", &doc.content},
                                       std::pair{"SellMan", &doc.sellMan}, std::pair{"ZDMan", &doc.zdMan},
                                       std::pair{"Note", &doc.note}})
        db::checkTextWidth(conn, QStringLiteral("qtsk"), QString::fromLatin1(column), textValue(*text));
    db::Transaction tx(conn);
    // The order here matches both the INSERT column list and the `columns` list below; the update
    // pairs them by index.
    const QVariantList values{doc.kind,
                              doc.date.isValid() ? db::dateTimeToDb(doc.date) : QVariant(QMetaType(QMetaType::QString)),
                              textValue(doc.title),
                              textValue(doc.content),
                              moneyToDb(doc.amount),
                              moneyToDb(info.hasDeduction ? doc.deduction : std::nullopt),
                              moneyToDb(info.hasDeduction ? doc.paid : std::nullopt),
                              intValue(info.hasDocumentType ? doc.documentType : std::nullopt),
                              intValue(doc.way),
                              intValue(doc.departId),
                              intValue(doc.clientId),
                              textValue(doc.sellMan),
                              textValue(doc.zdMan),
                              textValue(doc.note)};
    QtskSaved saved;
    if (doc.id == 0) {
        // New documents start with InOutFlags 0: neither printed nor approved.
        db::Query q(conn, QStringLiteral("INSERT INTO qtsk (InOutType, InOutDate, SKtite, SkNote, SKMoneys, DikouMoneys, "
                                         "SjbxMoneys, Danjutype, SKtype, DepartID, ClientID, SellMan, ZDMan, Note, "
                                         "InOutFlags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) "
                                         "RETURNING SkRecnum"));
        q.bindAll(values).exec();
        if (!q.next())
            throw db::Error(QStringLiteral("SaveQtsk"), QStringLiteral("no key returned"));
        saved.id = q.integer(0);
        // The number is drawn inside the same transaction after the insert; when the series gives
        // nothing, id 57 is numbered "57".
        saved.number = core::server::fn_GetDanCode(conn, conn.serverNow(), info.series).trimmed();
        if (saved.number.isEmpty())
            saved.number = QString::number(saved.id);
        conn.exec(QStringLiteral("UPDATE qtsk SET Skcode = ? WHERE SkRecnum = ?"), {saved.number, saved.id});
    } else {
        // Another workstation may have approved or edited the document since it was opened here.
        // The columns its kind has no field for keep what they hold.
        static const QStringList columns{
            QStringLiteral("InOutType"), QStringLiteral("InOutDate"),   QStringLiteral("SKtite"),
            QStringLiteral("SkNote"),    QStringLiteral("SKMoneys"),    QStringLiteral("DikouMoneys"),
            QStringLiteral("SjbxMoneys"), QStringLiteral("Danjutype"),  QStringLiteral("SKtype"),
            QStringLiteral("DepartID"),  QStringLiteral("ClientID"),    QStringLiteral("SellMan"),
            QStringLiteral("ZDMan"),     QStringLiteral("Note")};
        QStringList sets;
        QVariantList written;
        // Example: a kind with neither deduction nor document type writes 11 of the 14 columns.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString& column = columns[i];
            if (!info.hasDeduction && (column == u"DikouMoneys" || column == u"SjbxMoneys"))
                continue;
            if (!info.hasDocumentType && column == u"Danjutype")
                continue;
            sets << column + QStringLiteral(" = ?");
            written << values[i];
        }
        // The update applies only to the row at the version it was read with and only while it is
        // unapproved; otherwise db::updateLoadedRow throws and nothing is written.
        db::updateLoadedRow(conn, {QStringLiteral("qtsk"), QStringLiteral("SkRecnum"), doc.id, doc.rowVersion},
                            sets.join(QStringLiteral(", ")), written,
                            {QStringLiteral("CheckDate IS NULL AND (InOutFlags & 2) = 0"), {},
                             QStringLiteral("该单已审核，不能修改！")});
        saved.id = doc.id;
        // The existing number is re-read; a row whose Skcode is still empty is numbered here just
        // as a new one would be.
        saved.number =
            conn.scalar(QStringLiteral("SELECT Skcode FROM qtsk WHERE SkRecnum = ?"), {doc.id}).toString().trimmed();
        if (saved.number.isEmpty()) {
            saved.number = core::server::fn_GetDanCode(conn, conn.serverNow(), info.series).trimmed();
            if (saved.number.isEmpty())
                saved.number = QString::number(doc.id);
            conn.exec(QStringLiteral("UPDATE qtsk SET Skcode = ? WHERE SkRecnum = ?"), {saved.number, doc.id});
        }
    }
    // Read after all writes, so the version returned matches the stored row for the editor's next
    // save.
    saved.rowVersion = conn.scalar(QStringLiteral("SELECT RowVersion FROM qtsk WHERE SkRecnum = ?"), {saved.id}).toLongLong();
    tx.commit();
    return saved;
}

void RecordQtskPrint(db::Connection& conn, qint64 id, const QString& operatorId, const QDateTime& now) {
    // Sets the printed bit that approval requires; a NULL PrintNum counts as 0, so the first print
    // stores 1.
    db::Query q(conn, QStringLiteral("UPDATE qtsk SET InOutFlags = InOutFlags | 1, PrintMan = ?, "
                                     "PrintNum = COALESCE(PrintNum, 0) + 1, PrintDate = ? WHERE SkRecnum = ?"));
    q.bind(operatorId.trimmed()).bind(now).bind(id).exec();
}

std::optional<platform::report::ReportData> QtskPrintData(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral(
                          "SELECT a.InOutType, a.SKtite, "
                          "(SELECT y.SBValues FROM SBItemValue y WHERE y.ItemID = ? AND y.ValueOrder = a.Danjutype) AS DanjutypeName, "
                          "(SELECT y.SBValues FROM SBItemValue y WHERE y.ItemID = ? AND y.ValueOrder = a.SKtype) AS SKtypeName, "
                          "a.Skcode, a.SKMoneys, a.DikouMoneys, a.SjbxMoneys, a.SkNote, a.Note, a.InOutDate, ")
                          + core::StaffNameSql(QStringLiteral("a.SellMan")) + QStringLiteral(" AS SellManName, "
                          "(SELECT c.ClientName FROM ClientInfo c WHERE c.ClientID = a.ClientID) AS ClientName, "
                          "(SELECT d.DepartName FROM Department d WHERE d.DepartID = a.DepartID) AS DepartName, ")
                          + core::StaffNameSql(QStringLiteral("a.ZDMan")) + QStringLiteral(" AS ZDName, a.ZDMan "
                          "FROM qtsk a WHERE a.SkRecnum = ?"));
    // Bound in placeholder order: the document type list, the way list, then the document id.
    q.bind(kDocumentTypeList).bind(kWayList).bind(id).exec();
    if (!q.next())
        return std::nullopt;
    platform::report::ReportData data;
    {
        // The company header comes from the first sysinfo row by userID; both fields are empty
        // when the table has no rows.
        db::Query c(conn, QStringLiteral("SELECT COMname, tel FROM sysinfo ORDER BY userID LIMIT 1"));
        c.exec();
        const bool header = c.next();
        data.setField(QStringLiteral("COMname"), header ? c.text(0).trimmed() : QString());
        data.setField(QStringLiteral("COMtel"), header ? c.text(1).trimmed() : QString());
    }
    const int kind = int(q.integer(0));
    const QtskKindInfo& info = qtskKind(kind);
    data.setField(QStringLiteral("InOutType"), kind);
    data.setField(QStringLiteral("KindCaption"), info.captionText());
    data.setField(QStringLiteral("SKtite"), q.text(1).trimmed());
    // Only kinds with a document type print its name; the others print it empty.
    data.setField(QStringLiteral("DanjutypeName"), info.hasDocumentType ? q.text(2).trimmed() : QString());
    data.setField(QStringLiteral("SKtypeName"), q.text(3).trimmed());
    data.setField(QStringLiteral("Skcode"), q.text(4).trimmed());
    data.setField(QStringLiteral("SKMoneys"), amountText(q.money(5)));
    data.setField(QStringLiteral("DikouMoneys"), info.hasDeduction ? amountText(q.money(6)) : QString());
    data.setField(QStringLiteral("SjbxMoneys"), info.hasDeduction ? amountText(q.money(7)) : QString());
    data.setField(QStringLiteral("SkNote"), q.text(8).trimmed());
    data.setField(QStringLiteral("Note"), q.text(9).trimmed());
    const QDateTime date = q.dateTime(10);
    // An invalid or NULL date prints empty, otherwise as "yyyy-MM-dd".
    data.setField(QStringLiteral("InOutDate"), date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    data.setField(QStringLiteral("SellMan"), q.text(11).trimmed());
    data.setField(QStringLiteral("ClientName"), q.text(12).trimmed());
    data.setField(QStringLiteral("DepartName"), q.text(13).trimmed());
    // A person who is neither staff member nor operator is shown by his code.
    const QString zdName = q.text(14).trimmed();
    data.setField(QStringLiteral("ZDName"), zdName.isEmpty() ? q.text(15).trimmed() : zdName);
    return data;
}

} // namespace finance
