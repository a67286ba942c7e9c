#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

namespace db {

class Connection;

// Totals a table keeps of another table's rows (an account's movements per month, a document
// kind's count and sums per store and month), so that a report or a list adds up a few thousand
// totals instead of every row. Triggers on the source table keep them with every insert, change
// and delete of a row, in the row's transaction: on SQLite as the row is written (one writer at a
// time); on PostgreSQL the row's changes wait in a table of their own until the commit, where one
// function adds every kept table's waiting changes, table by table in one order and each table in
// one statement with its keys in order. A transaction so takes the totals' rows last, holds them
// only while it commits, and takes them in the order every other transaction does, so that two
// commits never wait for each other in a circle (docs/decisions.md, "Lock order").
struct KeptTotals {
    QString source;         // the table whose rows are added up
    QString totals;         // the table of the totals
    QStringList keys;       // the totals' key (their primary key), in the order `rows` gives it
    QStringList sums;       // the totals' added-up columns, in the order `rows` gives them
    // A SELECT of what the trigger's row adds to the totals (`row` is NEW or OLD), each key at most
    // once, its sums negated when `sign` is "-"; its WHERE leaves out a row that adds to nothing.
    std::function<QString(const QString& row, const QString& sign)> rows;
    QStringList moving;     // the source's columns whose change may move the totals
    QString triggerName;    // the triggers' name, also the start of the SQLite triggers' names
    QString function;       // PostgreSQL: the triggers' function
    // What must change for the totals to move, each with "%1" for the row (NEW or OLD), where it
    // is less than the moving columns ("(%1.DanjuFlags & 12)"); empty: the moving columns.
    QStringList changes = {};
    // The totals' unique key as their upserts name it, where a key may be NULL (a unique index on
    // expressions); empty: the keys.
    QStringList conflict = {};
    // First and last values kept beside the sums (the earliest and latest date of a key's rows).
    // `rows` gives each after the sums, named as its column. An added row moves them by comparison;
    // a removed row that held one has them found again from the source rows that remain: `recompute`
    // gives that value over the totals row `totals`, a scalar subquery. The only kept values that
    // cannot be taken back by subtraction: keep them few, and let `recompute` read along an index.
    // With them, `rows` gives one row at most for a source row.
    struct Extreme {
        QString column;
        bool last; // MAX when true, else MIN
    };
    QList<Extreme> extremes = {};
    std::function<QString(const Extreme& extreme, const QString& totals)> recompute = {};
};

// A set of kept totals as its owner makes it: `create` makes the table when missing, its triggers
// anew and the totals from every source row; `drop` drops the triggers (see app::BulkLoad).
struct KeptTotalsTable {
    void (*create)(Connection& conn);
    void (*drop)(Connection& conn);
};

// Creates the triggers anew (dropping what they replace).
void createKeptTotalsTriggers(Connection& conn, const KeptTotals& kept);
// PostgreSQL: the commit's call of every source table with kept totals made anew, queued only by
// the writes that may move them (a schema step; createKeptTotalsTriggers makes it as it goes).
void refitKeptTotalsCommitCalls(Connection& conn);
// Drops the triggers, before a bulk load; createKeptTotalsTriggers and fillKeptTotals put them
// back afterwards and add up the loaded rows once.
void dropKeptTotalsTriggers(Connection& conn, const KeptTotals& kept);
// Writes the totals anew from every source row as it stands: `select` gives the keys, then the
// sums, then the first and last values, grouped by the keys.
void fillKeptTotals(Connection& conn, const KeptTotals& kept, const QString& select);

// While one lives (on its thread), fillKeptTotals refills a kept table as a whole on PostgreSQL:
// emptied by TRUNCATE rather than DELETE and analysed once filled, so that a bulk load leaves the
// table as a running server would hold it, without a dead version of each totals row for the next
// upsert to step over and with statistics of what it holds. TRUNCATE waits for every reader of the
// table: only for a load that holds the database alone (app::BulkLoad).
class WholeTableRefill {
public:
    WholeTableRefill();
    ~WholeTableRefill();
    WholeTableRefill(const WholeTableRefill&) = delete;
    WholeTableRefill& operator=(const WholeTableRefill&) = delete;
    static bool active();

private:
    bool outer_;
};
// The same from what each source row adds: `values` over the rows of `from` ("CarRepInfo d") give
// the keys in the order of kept.keys, then the sums; the rows that meet `where` (empty: every row)
// are summed per key.
void fillKeptTotalsFromRows(Connection& conn, const KeptTotals& kept, const QStringList& values, const QString& from,
                            const QString& where = {});

} // namespace db
