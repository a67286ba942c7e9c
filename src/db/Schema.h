#pragma once

#include "db/Connection.h"
#include "db/WriteGuard.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace db {

// A table whose rows editors save whole: it declares RowVersion INTEGER NOT NULL DEFAULT 0 and
// gets the trigger that raises it (db/RowVersion.h).
struct VersionedTable {
    QString table;
    // The columns whose writes raise the version (what the table's editors write); empty: every
    // update of the row.
    QStringList columns = {};
    // The schema version whose upgrade gives an older database the column and the trigger.
    int since = 12;
};

// One subsystem's share of the database: its schema and seed files (SQL with type tokens)
// and the seed rows that need C++ (password hashes and the like).
struct SchemaModule {
    QString name;
    QStringList schemaFiles;                    // CREATE TABLE / CREATE INDEX
    QStringList seedFiles;                      // INSERT INTO, run after every schema file
    std::function<void(Connection&)> seed;      // runs after every seed file
    // What a PostgreSQL database gets beyond the schema files (indexes of an extension), run after
    // every module's schema files; the same step's upgrade runs it for an older database.
    std::function<void(Connection&)> postgresSchema;
    // Upgrade steps by the version they bring a database to (2 brings version 1 to 2 ...). A
    // step changes a database of the version before into what the schema and seed files of its
    // version create, so a new database never runs one.
    std::map<int, std::function<void(Connection&)>> upgrades;
    // Tables whose rows editors save whole, with their row version.
    std::vector<VersionedTable> versionedTables;
    // Tables only the program's sanctioned writers change (db/WriteGuard.h).
    std::vector<GuardedTable> guardedTables;
};

// The version this program's schema files describe. An older database is upgraded step by step.
// Version 2: the master password hash in the settings row, the dictionary's LastValueOrder
// filled in, and on SQLite the {date} and {datetime} columns declared DATE and DATETIME.
// Version 3: the blacklist's comparison key of the identity number (CustomInfo_Hmd.ZhengjianKey),
// and the rental documents' indexes of phone searches and open documents.
// Version 4: on PostgreSQL, statistics of the rental documents' flag bits the lists filter on.
// Version 5: the indexes of the cars' occupancy (open orders by their end, open vehicle records)
// that the status chart and the available-car search read.
// Version 6: the date index of the lists and analyses over the rental and long-term orders together.
// Version 7: the agreed collections' index of long-term orders by their next collection date.
// Version 8: the affiliation contract list's own right for 批量审核 (core), and on PostgreSQL the
// portable function ChargeableDays.
// Version 9: the commission's reward and penalty items carry their pay month, and the indexes the
// management reports read a year's documents and ledger rows from.
// Version 11: the ledger rows' client-made key of their money action (FinSyInfo.ClientKey, unique).
// Version 12: the row version of the tables whose rows editors save whole (RowVersion and its trigger).
// Version 13: the row version of the invoice register and the income and expense documents, raised
// by the writes of what their editors write; customer ledger rows entered in the customer record
// are marked (CustomInfo_Xf.Flags bit 1), and the ledger's report indexes carry the cash and bank
// tenders.
// Version 14: the rental documents' indexes by return and settlement date hold only the returned and
// settled documents, and the indexes the reminder counts, the lists and the ledger's name search
// read.
// Version 15: the row version triggers raise the version also when a statement writes the column
// itself (SQLite); on PostgreSQL, booked ledger amounts only the tables' owner may change.
// Version 16: the reports' document index carries the car's name and the dates of the days of use
// (analyses, rankings and gross profit by car).
// Version 17: the documents' index by date carries the return visits' results (回访统计).
// Version 18: on PostgreSQL, statistics of the ledger rows' month (账务统计 by month).
// Version 19: the rental documents' index of a kind by the rent (re-sorting a list by 应收租金).
// Version 20: the ledger's index by store and date that 营业总表 by store sums each store's rows from.
// Version 21: on PostgreSQL, the "binary" collation that the reports group their text keys under.
// Version 22: the rental documents' index of a kind by the customer's name (re-sorting a list by
// 客户姓名).
// Version 23: on PostgreSQL, statistics of the day of each date 营业总表 and 利润总表 group by (by
// day, month and year).
// Version 24: the ledger's totals per cash or bank account and month, kept by triggers (账务余额),
// and the ledger's index by store and date with every tender (账务统计 by store).
// Version 25: the guards that refuse a write of the documents, the ledger, the customers' balances
// and movements and the cars' affiliation block that no sanctioned writer marked (db/WriteGuard.h);
// a customer's balance follows its movements; on PostgreSQL, the workstations' login keeps a
// booked ledger row's date, store, summary and cashier and a booked movement as they are.
// Version 27: the row version of every other table whose rows an editor loads and saves (account,
// department, customer type, tracking note, settings...), so each save writes only a row still as
// loaded (db::updateLoadedRow).
// Version 30: the rental records' import map reads each row's store (服务门店).
// Version 31: the rental-family documents' count and sums per kind, store, void or not and month,
// kept by triggers (the lists' totals and quick locate over a kind as a whole).
// The same step: indexes of the names the lists sort by, the plate's and the next collection's
// indexes of the documents and, on PostgreSQL, the searched columns' statistics (below).
// Version 32: the ledger's day totals per store, kind, direction and summary, kept by triggers
// (营业总表 and 利润总表 add up days instead of ledger rows).
// Version 33: the index of the open rental and long-term orders by date (租赁超期).
// Version 34: the documents' kept totals also keep the members', settled and taken-up documents,
// the days, hours, minutes and uses and the cost (门店统计 adds up a period's whole months).
// Version 35: the customers' index of their birthdays' month and day (近期生日).
// Version 36: the ledger's day totals also keep the rows without a store or a ledger date
// (账务统计 reads them).
// Version 37: SQLite's index of the documents by plate and date for the reports by car (车辆统计).
// Version 38: SQLite's index of the documents by second salesman and date (业绩统计's pairs).
// Version 39: the orders' visit totals per person, role, month, visited or not and result, kept by
// triggers (回访统计 adds up a period's whole months).
// Version 40: the documents' kept totals also keep the rentals of affiliated cars (营业总表 by store
// adds up a period's whole months); the open orders' index carries their store, the documents'
// index by kind and end the state, begin and plate (the status chart reads both alone).
// Version 41: the documents' totals per month, role, store, person, kind and void or not, kept by
// triggers (业绩统计 and 代驾统计 add up a period's whole months).
// Version 42: the documents' totals per month, store, kind, customer and customer type, with the
// orders' first and last date, kept by triggers (客户统计 adds up a period's whole months).
// Version 43: the same totals per year, customer and customer type of every store, kept by
// triggers on the month totals (客户统计 over whole years adds up one row per customer).
// Version 44: the documents' totals per month, date (document or settlement date) and plate, kept by
// triggers (车辆统计 adds up a period's whole months).
// Version 45: the documents' counts per person, month and role of the staff statistics, kept by
// triggers (人员统计 adds up a period's whole months); the vehicle records' index by date with the
// persons it counts.
// Version 46: no step of its own (the number was left out when the steps below were numbered).
// Version 47: the documents' kept totals also keep the days of use and the counts of the documents
// with days, a receivable and a cost (毛利分析 by month and store adds up a period's whole months).
// Version 48: the documents' count and receivable per day, kind and void or not, per store and per
// person of the salesmen's and the drivers' slots, and per month and car with a column per day,
// kept by triggers (租赁分析 and 预约分析 by month, store, car, salesman or driver add them up).
// Version 49: the documents of every kind per day, store, kind and void or not with the figures
// 营业总表 by day counts of them, kept by triggers.
// Version 50: the rental and long-term orders' totals per month, kind, void or not, store and car,
// kept by triggers (租赁排行榜 and 毛利分析 by car add up a period's whole months).
// Version 51: the ledger rows carry a row version, so an action on a list of them finds a row
// changed since it was shown; the three rights that guard nothing are named as spare rights
// instead of by number.
inline constexpr int kListRowsVersionedVersion = 51;
// Version 52: the master password older versions gave every new database opens nothing; the
// rights of operators without an account are gone.
// Version 53: PostgreSQL adds every kept table's changes of a transaction at its commit, each table
// in one statement with its keys in order (db/KeptTotals.h): the kept tables' triggers anew.
inline constexpr int kKeptTotalsAtCommitVersion = 53;
// Version 54: the ledger's day totals add up the parts a settlement settled against its refund
// (finance/server/LedgerDays.h).
// Version 55: the documents' index by kind and date carries the row version, so a list's keys and
// versions in date order are read from the index alone.
inline constexpr int kKeysInDateOrderVersion = 55;
// Version 56: the persons' kept totals also keep the reservations' rental amount (预约排行榜 by
// salesman or driver adds up a period's whole months).
// Version 57: on PostgreSQL, a receipt's update of an order changes no indexed column (the covering
// indexes by kind and date, of the open documents and of the reports leave the collected and owed
// amounts and the row version out) and the documents' pages keep room for it
// (rental::server::fitDocumentsForHeapOnlyUpdates).
inline constexpr int kHeapOnlyUpdatesVersion = 57;
// Version 58: the commit finds the customers' totals rows whose first or last date went along
// their key (documents::totals::kCustomerExtremesByKeyVersion).
// Version 59: the documents' totals per month, text kind (purpose, information source, introducer),
// kind, void or not, store and text, kept by triggers, the orders' totals per car keep the
// reservations too, and the day totals the documents per text of every store (租赁排行榜, 预约排行榜
// and 介绍统计 by those texts, 预约排行榜 by car add up a period's whole months, 租赁分析 and 预约分析
// by text its days).
// Version 60: a member's first and last order of a month found along his code and date
// (documents::totals::kCustomerMonthsByDateVersion); on PostgreSQL an update of columns no kept
// totals follow queues no call at the commit (db::refitKeptTotalsCommitCalls).
inline constexpr int kSchemaVersion = 60;

// The statistics target of the columns the lists search by typed text or by a customer (names,
// phones, plates, customer codes; PostgreSQL). ANALYZE samples 300 rows per unit of the largest
// target of a table, and keeps up to the target's most common values: at the default (100) a
// million documents gave 30,000 rows, among which a common name was one of the most common in
// some samples and missing in others, and its search was planned for 41 orders instead of 1,549.
// At 1000 the name's share is read from 300,000 rows, and a thousand values are kept.
inline constexpr int kSearchedColumnStatistics = 1000;
// The schema version whose step gives an older PostgreSQL database those targets.
inline constexpr int kSearchedStatisticsVersion = 31;

// PostgreSQL: the statistics target of the table's `columns` (of an index: its expression
// columns by number, "1"); nothing on SQLite. The next ANALYZE gathers them.
void setStatisticsTarget(Connection& conn, const QString& table, const QStringList& columns,
                         int target = kSearchedColumnStatistics);
void setIndexStatisticsTarget(Connection& conn, const QString& index, int target = kSearchedColumnStatistics);

// Translates the type tokens {id} {money} {datetime} {date} {text} {blob} for a dialect, and
// {leading_match}, written after a text column of an index that serves leading LIKE matches.
QString translateTypeTokens(const QString& sql, Dialect dialect);
// Splits a file into statements at ";" ending a line; drops "--" comment lines.
QStringList splitStatements(const QString& text);

class SchemaRunner {
public:
    // `targetVersion` is kSchemaVersion for the program; tests pass others.
    explicit SchemaRunner(std::vector<SchemaModule> modules, int targetVersion = kSchemaVersion)
        : modules_(std::move(modules)), targetVersion_(targetVersion) {}

    // A new database: every table created and seeded in one transaction, directly at the target
    // version. An older one: upgraded one version at a time, each step (the database layer's
    // part, then every module's step of that version in module order) in one transaction that
    // also writes the version row, so a failed step leaves the database at the version before
    // it. A database of the target version is left as it is; a newer one is refused.
    // PostgreSQL also gets the portable functions. The runner's transactions are sanctioned
    // writers of the guarded tables.
    void ensure(Connection& conn) const;

    static int storedVersion(Connection& conn); // 0 for a new database
    static bool tableExists(Connection& conn, const QString& table);

private:
    void createAll(Connection& conn) const;
    // `functionsCurrent`: whether an earlier step of this upgrade already gave PostgreSQL this
    // program's portable functions; the first step that runs gives them and sets it.
    void upgradeTo(Connection& conn, int version, bool& functionsCurrent) const;
    // SQLite, step 2: the {date} and {datetime} columns of the schema files that the database
    // still declares TEXT are declared DATE and DATETIME, the stored values untouched.
    void declareDateColumns(Connection& conn) const;
    static QString readFile(const QString& path);

    std::vector<SchemaModule> modules_;
    int targetVersion_;
};

} // namespace db
