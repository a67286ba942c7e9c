#include "documents/totals/TextTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/Figures.h"
#include "documents/totals/DocumentTotals.h"
#include "documents/totals/PersonTotals.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

using server::FlagSealed;
using server::FlagVoid;

namespace {

namespace f = reports::figures;

const QStringList& textKeys() {
    static const QStringList k{u"KeyKind"_s, u"CarMonth"_s, u"FixType"_s, u"Voided"_s, u"DepartID"_s, u"Text"_s};
    return k;
}

// The kept amounts; the other sums are counts.
const QStringList& textAmounts() {
    static const QStringList a{u"SumMoneys"_s,   u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s,
                               u"YTYajinMoney"_s, u"SyYajinMoney"_s,  u"CBSumMoney"_s, u"ZujinMoneys"_s};
    return a;
}

// The sums of a document column each (none as 0): the time and uses, and the amounts but the
// reservations' rental amount.
QStringList textColumnSums() {
    QStringList columns{u"UsCarDay"_s, u"UsCarHour"_s, u"UsCarMinute"_s, u"UsCarNumber"_s};
    columns += textAmounts();
    columns.removeLast();
    return columns;
}

// What one document (`row`) adds to the kept sum `column`.
QString textSumValue(const QString& column, const QString& row) {
    if (column == u"Docs"_s)
        return u"1"_s;
    if (column == u"ZujinMoneys"_s)
        return ReservationRentalAmount(row);
    return DocumentTotalValue(column, row);
}

// The columns of what the document `row` adds under the text `text` of the kind `kind` (SQL
// expressions): the key, then the sums with `sign` before each.
QString textValues(const QString& row, const QString& sign, const QString& kind, const QString& text) {
    const QStringList key{kind, u"YearMonth(%1.CarDate)"_s.arg(row), row + u".FixType"_s,
                          u"CASE WHEN %1 THEN 0 ELSE 1 END"_s.arg(f::NotVoid(row)), row + u".DepartID"_s, text};
    QStringList values;
    for (qsizetype i = 0; i < key.size(); ++i)
        values << key[i] + u" AS "_s + textKeys()[i];
    for (const QString& s : TextTotalSums())
        values << u"%1(%2) AS %3"_s.arg(sign, textSumValue(s, row), s);
    return values.join(u", "_s);
}

// A text that groups: neither empty nor blank.
QString groupingText(const QString& text) {
    return u"TRIM(COALESCE(%1, '')) <> ''"_s.arg(text);
}

// What the trigger's row (NEW or OLD) adds: one SELECT per text kind. (A derived table of the
// three texts, the values written once over it, cost SQLite a millisecond more at every update.)
QString textTriggerRows(const QString& row, const QString& sign) {
    QStringList selects;
    for (const TextKind kind : kTextKinds) {
        const QString text = row + u"."_s + TextKindColumn(kind);
        selects << u"SELECT %1 WHERE %2 AND %3"_s.arg(textValues(row, sign, QString::number(kind), text),
                                                       groupingText(text), KeptDatedDocument(row));
    }
    return selects.join(u" UNION ALL "_s);
}

// What every document adds, for filling the totals: one SELECT over the documents `d` per text kind.
QString textDocumentsRows() {
    QStringList selects;
    for (const TextKind kind : kTextKinds) {
        const QString text = u"d."_s + TextKindColumn(kind);
        selects << u"SELECT %1 FROM CarRepInfo d WHERE %2 AND %3"_s.arg(
            textValues(u"d"_s, {}, QString::number(kind), text), groupingText(text), KeptDatedDocument(u"d"_s));
    }
    return selects.join(u" UNION ALL "_s);
}

const db::KeptTotals& textTotals() {
    static const db::KeptTotals kept = [] {
        QStringList moving{u"FixType"_s, u"DepartID"_s, u"DanjuFlags"_s, u"CarDate"_s, u"JiesuanDate"_s};
        // Of the flags only the void and taken-up bits move the totals, of the document date only
        // its month, of the settlement's date only whether there is one.
        QStringList changes{u"%1.FixType"_s, u"%1.DepartID"_s,
                            u"(%1.DanjuFlags & "_s + QString::number(FlagVoid | FlagSealed) + u")"_s,
                            u"YearMonth(%1.CarDate)"_s, u"(CASE WHEN %1.JiesuanDate IS NULL THEN 0 ELSE 1 END)"_s};
        for (const TextKind kind : kTextKinds) {
            moving << TextKindColumn(kind);
            changes << u"%1."_s + TextKindColumn(kind);
        }
        for (const QString& s : textColumnSums()) {
            moving << s;
            changes << u"%1."_s + s;
        }
        moving << u"ZujinMoneys"_s;
        changes << ReservationRentalAmount(u"%1"_s);
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoTexts"_s,
                              textKeys(),
                              TextTotalSums(),
                              &textTriggerRows,
                              moving,
                              u"trg_CarRepInfo_Texts"_s,
                              u"dorvane_document_texts"_s,
                              changes};
    }();
    return kept;
}

} // namespace

const QStringList& TextTotalSums() {
    static const QStringList sums =
        QStringList{u"Docs"_s, u"SettledDocs"_s, u"SealedDocs"_s} + textColumnSums() + QStringList{u"ZujinMoneys"_s};
    return sums;
}

QString TextKindColumn(TextKind kind) {
    switch (kind) {
    case TextPurpose:
        return u"Yongtu"_s;
    case TextInfoSource:
        return u"InfoCome"_s;
    case TextIntroducer:
        return u"JieshaoPenson"_s;
    }
    return {};
}

void createTextTotals(db::Connection& conn) {
    QStringList columns;
    for (const QString& s : TextTotalSums())
        columns << s + (textAmounts().contains(s) ? u" {money} NOT NULL DEFAULT 0"_s : u" BIGINT NOT NULL DEFAULT 0"_s);
    // Keyed by the text kind and the month first: a period's months of one kind are one range of it;
    // on SQLite without a rowid (the key is the table and holds the sums).
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoTexts (KeyKind INTEGER NOT NULL, CarMonth INTEGER NOT NULL, "
        "FixType INTEGER NOT NULL, Voided INTEGER NOT NULL, DepartID INTEGER NOT NULL, Text {text} NOT NULL, "_s
            + columns.join(u", "_s)
            + u", PRIMARY KEY (%1))%2"_s.arg(textKeys().join(u", "_s),
                                             conn.isSqlite() ? u" WITHOUT ROWID"_s : QString()),
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, textTotals());
    QStringList sums;
    for (const QString& s : TextTotalSums())
        sums << u"SUM(%1)"_s.arg(s);
    const QString key = textKeys().join(u", "_s);
    db::fillKeptTotals(conn, textTotals(),
                       u"SELECT %1, %2 FROM (%3) u GROUP BY %1"_s.arg(key, sums.join(u", "_s), textDocumentsRows()));
}

void dropTextTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, textTotals());
}

} // namespace documents::totals
