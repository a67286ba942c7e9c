#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept totals per text they are grouped by
// (CarRepInfoTexts) and the reservations their totals per car (CarRepInfoCarOrders).
inline constexpr int kTextTotalsVersion = 59;

// The texts the analyses group the documents by, as CarRepInfoTexts.KeyKind keeps them.
enum TextKind : int {
    TextPurpose = 0,    // 租赁用途: Yongtu
    TextInfoSource = 1, // 信息来源: InfoCome
    TextIntroducer = 2, // 介绍人: JieshaoPenson
};
inline constexpr std::array<TextKind, 3> kTextKinds{TextPurpose, TextInfoSource, TextIntroducer};

// The rental orders, long-term orders and reservations per month of the document date, text kind,
// kind, void or not, store and text: their count and sums (CarRepInfoTexts: KeyKind (TextKind),
// CarMonth = year * 100 + month, FixType, Voided 1 or 0, DepartID, Text: the document's purpose,
// information source or introducer as written, the group key of the analyses (OrderAnalysis.h);
// then TextTotalSums()), so that 租赁排行榜, 预约排行榜 and 介绍统计 by those texts add up a
// period's whole months instead of every document. A text that is empty or blank is not kept (the
// analyses leave its documents out), nor are documents without a date or a store. Triggers keep
// the totals with every write of a document (db/KeptTotals.h). Creates the table when missing and
// the triggers, and fills the totals from the documents as they are: a new database's seed and the
// step of kTextTotalsVersion; safe to run again.
void createTextTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createTextTotals then puts them back and adds
// the loaded documents up once.
void dropTextTotalTriggers(db::Connection& conn);

// The kept sums, each named as the figure of the documents' month totals it matches (Docs,
// SettledDocs, SealedDocs, the days, hours, minutes and uses, the amounts), and ZujinMoneys, the
// reservations' rental amount (0 on the other kinds), as the persons' totals keep them
// (PersonTotalSums()), so that the kept figures of reports::figures read them alike.
const QStringList& TextTotalSums();

// The document column a text kind keeps ("Yongtu").
QString TextKindColumn(TextKind kind);

} // namespace documents::totals
