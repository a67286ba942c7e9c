// A net under the database's guards (db/WriteGuard.h): the sources state a write of the guarded
// tables only in their sanctioned writers. The documents (CarRepInfo) are written by the write
// gate alone, and inside WriteGate.cpp by its writing functions alone; the ledger (FinSyInfo), the
// customers' movements (CustomInfo_Xf) and balances (CustomInfo.DanJifen, DanMoneys) and the cars'
// affiliation block (CarListInfo.Guakao…) by the writers docs/decisions.md names; and only those
// hold the mark around their statements. The database refuses what slips through here at run time; this finds it
// in a path no test runs. Every write path has one policy.

#include "support/ProjectSources.h"

#include "documents/server/WriteGate.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using documents::server::WritePath;

namespace {

// The program's sources.
QString sourceFolder() {
    return testsupport::projectFolder() + QStringLiteral("/src");
}

// A guarded table: the files that may state a write of it, and for a table guarded by columns the
// columns; for a table guarded whole, the columns any file may write (marks of the lists).
struct GuardedTable {
    const char* table;
    QStringList writers;
    const char* columns = nullptr; // a pattern; null: the table is guarded whole
    QStringList freeColumns = {};
};

const std::vector<GuardedTable>& guardedTables() {
    static const std::vector<GuardedTable> tables = {
        {"CarRepInfo", {QStringLiteral("documents/server/WriteGate.cpp")}},
        {"FinSyInfo",
         {QStringLiteral("finance/LedgerRow.cpp"), QStringLiteral("finance/QtskApproval.cpp"),
          QStringLiteral("customers/RechargeData.cpp"), QStringLiteral("customers/CustomerRecord.cpp")},
         nullptr,
         {QStringLiteral("DuizhangMan"), QStringLiteral("DuizhangDate"), QStringLiteral("PrintNum"),
          QStringLiteral("PrintMan"), QStringLiteral("PrintDate")}},
        {"CustomInfo_Xf",
         {QStringLiteral("customers/CustomerLedger.cpp"), QStringLiteral("customers/server/PointsMovement.cpp"),
          QStringLiteral("customers/RechargeData.cpp"), QStringLiteral("customers/server/CustomersServer.cpp")},
         nullptr,
         {QStringLiteral("PrintNum"), QStringLiteral("PrintMan"), QStringLiteral("PrintDate")}},
        {"CustomInfo", {QStringLiteral("customers/server/CustomerBalances.cpp")}, R"(\bDan(Jifen|Moneys)\b)"},
        {"CarListInfo",
         {QStringLiteral("documents/server/AffiliationBlock.cpp"), QStringLiteral("fleet/CarRecord.cpp")},
         R"(\bGuaka(o(Flag|Code|Bl|Fee|CxPrice)|BeginDate|EndDate)\b)"},
    };
    return tables;
}

// The functions of WriteGate.cpp that write a document's row.
const QStringList kGateWriters = {QStringLiteral("refreshOwed"),       QStringLiteral("WriteGate::writeSet"),
                                  QStringLiteral("WriteGate::remove"), QStringLiteral("InsertDocument"),
                                  QStringLiteral("InsertDocumentRow"), QStringLiteral("RenameCustomerOnDocuments")};

// The files that state a write whose table is an argument, each reviewed: the record maps, the row
// versions and locks, the write guard's own triggers, the triggers that keep a table's totals, the
// approval and print marks of the tables that keep them, the work records.
const QStringList kGenericWriters = {QStringLiteral("db/RecordMap.cpp"), QStringLiteral("db/RecordMap.h"),
                                     QStringLiteral("db/RowVersion.cpp"),
                                     QStringLiteral("db/WriteGuard.cpp"), QStringLiteral("db/KeptTotals.cpp"),
                                     QStringLiteral("core/base/ApprovalBits.cpp"),
                                     QStringLiteral("core/print/PrintBookkeeping.cpp"),
                                     QStringLiteral("organisation/WorkRecords.cpp")};

// The files that hold a sanctioned writer's mark around their statements: the writers above, the
// mark's own file and the connection that keeps it.
QStringList markingFiles() {
    QStringList files{QStringLiteral("db/WriteGuard.cpp"), QStringLiteral("db/WriteGuard.h"),
                      QStringLiteral("db/Connection.cpp"), QStringLiteral("db/Connection.h")};
    for (const GuardedTable& t : guardedTables())
        files += t.writers;
    files.removeAll(QStringLiteral("customers/server/CustomersServer.cpp")); // its step runs in the runner's
    return files;
}

// The files that mark a whole transaction: the connection, and the schema runner that creates and
// upgrades the tables in the program's stead.
const QStringList kWholeTransactionMarks = {QStringLiteral("db/Connection.cpp"), QStringLiteral("db/Connection.h"),
                                            QStringLiteral("db/Schema.cpp")};

// The files of the program the check reads: every kind of C and C++ source and header, and SQL.
bool isScanned(const QString& relative) {
    static const QRegularExpression kinds(
        QStringLiteral(R"(\.(c|cc|cpp|cxx|c\+\+|cppm|ixx|h|hh|hpp|hxx|h\+\+|inl|ipp|tpp|tcc|sql)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return kinds.match(relative).hasMatch();
}

// Stands in a unit for the expression between two literals of one statement.
constexpr QChar kExpression = u'\x01';

// The SQL a piece of C++ states: each statement's string literals joined, adjacent ones as one,
// others with kExpression for the expression between them (a table name held in a variable, an
// argument: "UPDATE " + table). A .sql file is SQL already.
QStringList sqlUnits(const QString& source, bool isSql, QList<qsizetype>* positions = nullptr) {
    if (isSql) {
        if (positions)
            *positions = {0};
        return {source};
    }
    // Character literals ('"') and comment lines hold quotes that open no string: blanked, so
    // the positions stay.
    QString text = source;
    static const QRegularExpression noise(QStringLiteral(R"('(?:\\.|[^'\\\n])'|^\s*//[^\n]*)"),
                                          QRegularExpression::MultilineOption);
    for (auto it = noise.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        text.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u' '));
    }
    static const QRegularExpression literal(
        QStringLiteral(R"re((?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\1"|(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)")re"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList units;
    QString unit;
    qsizetype unitStart = -1, last = -1;
    const auto close = [&] {
        if (!unit.isEmpty()) {
            units << unit;
            if (positions)
                *positions << unitStart;
        }
        unit.clear();
    };
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // An ordinary literal's escaped quotes are quotes of the SQL ("\"CarRepInfo\"").
        const QString content = m.captured(2).isNull()
                                    ? QString(m.captured(3)).replace(QStringLiteral("\\\""), QStringLiteral("\""))
                                    : m.captured(2);
        if (last >= 0) {
            const QString gap = text.mid(last, m.capturedStart() - last);
            if (gap.contains(u';') || gap.contains(u'{') || gap.contains(u'}'))
                close();
            else if (!gap.trimmed().isEmpty())
                unit += kExpression;
        }
        if (unit.isEmpty())
            unitStart = m.capturedStart();
        unit += content;
        last = m.capturedEnd();
    }
    close();
    return units;
}

// The table a write statement names after its keyword, with schema and quotes taken off;
// kExpression or "%1"… when the table is an argument.
const QRegularExpression& writeStatement() {
    static const QRegularExpression re(
        QStringLiteral(R"re(\b(?:INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?|DELETE\s+FROM|)re"
                       R"re(TRUNCATE(?:\s+TABLE)?|COPY|MERGE\s+INTO)\s+(?:ONLY\s+)?(?:["`\[]?\w+["`\]]?\s*\.\s*)?)re"
                       R"re(["`\[]?(\x01|%\d|\w+)["`\]]?)re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A unit as a finding shows it.
QString shown(const QString& unit) {
    return QString(unit.left(80)).replace(kExpression, QStringLiteral(" … "));
}

// The columns an UPDATE of the unit sets (empty for any other write).
QStringList setColumns(const QString& unit, qsizetype from) {
    static const QRegularExpression set(QStringLiteral(R"(^\s*SET\s+(.*?)(?:\bWHERE\b|$))"),
                                        QRegularExpression::CaseInsensitiveOption
                                            | QRegularExpression::DotMatchesEverythingOption);
    const auto m = set.match(unit.mid(from));
    return m.hasMatch() ? documents::server::SetColumns(m.captured(1)) : QStringList{};
}

// The function of WriteGate.cpp a position lies in: the last definition that starts a line before it.
QString functionAt(const QString& text, qsizetype position) {
    static const QRegularExpression definition(QStringLiteral(R"(^[A-Za-z][\w:<>,&* ]*?\b((?:\w+::)?\w+)\(.*$)"),
                                               QRegularExpression::MultilineOption);
    QString name;
    for (auto it = definition.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() > position)
            break;
        name = m.captured(1);
    }
    return name;
}

// What in one file (its path under src/) writes a guarded table outside the table's writers, or
// could: a write naming the table, a write of an argument table outside the reviewed files, a
// table model, a view or rule over a guarded table, triggers switched off, a record map of the
// documents, the mark of a sanctioned writer.
QStringList writesOutsideTheirWriters(const QString& relative, const QString& text) {
    QStringList found;
    const bool isSql = relative.endsWith(QStringLiteral(".sql"));
    QList<qsizetype> positions;
    const QStringList units = sqlUnits(text, isSql, &positions);
    for (int u = 0; u < units.size(); ++u) {
        const QString& unit = units[u];
        for (auto it = writeStatement().globalMatch(unit); it.hasNext();) {
            const auto m = it.next();
            const QString table = m.captured(1);
            if (table.startsWith(u'%') || table.startsWith(kExpression)) {
                if (!kGenericWriters.contains(relative))
                    found << QStringLiteral("a write of an argument table: ") + shown(unit);
                continue;
            }
            for (const GuardedTable& g : guardedTables()) {
                if (table.compare(QLatin1String(g.table), Qt::CaseInsensitive) != 0)
                    continue;
                const QStringList sets = setColumns(unit, m.capturedEnd());
                if (g.columns) {
                    // Guarded by columns: a write that names one of them.
                    if (!QRegularExpression(QLatin1String(g.columns), QRegularExpression::CaseInsensitiveOption)
                             .match(unit.mid(m.capturedStart()))
                             .hasMatch())
                        continue;
                } else if (!sets.isEmpty() && std::all_of(sets.begin(), sets.end(), [&](const QString& c) {
                               return g.freeColumns.contains(c, Qt::CaseInsensitive);
                           })) {
                    continue; // a mark of the lists
                }
                if (!g.writers.contains(relative))
                    found << QStringLiteral("a write of %1: ").arg(QLatin1String(g.table)) + shown(unit);
                else if (relative == u"documents/server/WriteGate.cpp"
                         && !kGateWriters.contains(functionAt(text, positions.value(u))))
                    found << QStringLiteral("a write in WriteGate.cpp outside its writers (in %1)")
                                 .arg(functionAt(text, positions.value(u)));
            }
        }
        static const QRegularExpression view(
            QStringLiteral(R"(\bCREATE\s+(?:OR\s+REPLACE\s+)?(?:TEMP\w*\s+)?(?:VIEW|RULE)\b)"),
            QRegularExpression::CaseInsensitiveOption);
        if (view.match(unit).hasMatch())
            for (const GuardedTable& g : guardedTables())
                if (QRegularExpression(QStringLiteral(R"(\b%1\b)").arg(QLatin1String(g.table)),
                                       QRegularExpression::CaseInsensitiveOption)
                        .match(unit)
                        .hasMatch())
                    found << QStringLiteral("a view or rule over %1").arg(QLatin1String(g.table));
        static const QRegularExpression triggersOff(
            QStringLiteral(R"(\bDISABLE\s+TRIGGER\b|\bsession_replication_role\b)"),
            QRegularExpression::CaseInsensitiveOption);
        if (triggersOff.match(unit).hasMatch())
            found << QStringLiteral("triggers switched off: ") + shown(unit);
    }
    if (isSql)
        return found;
    static const QRegularExpression tableModel(QStringLiteral(R"(\bQSql(Relational)?TableModel\b)"));
    if (tableModel.match(text).hasMatch())
        found << QStringLiteral("a table model");
    static const QRegularExpression documentRecordMap(
        QStringLiteral(R"re(documentMap\s*\(\s*\)|RecordMap<\w+>\s*\(\s*"CarRepInfo")re"));
    if (documentRecordMap.match(text).hasMatch() && relative != u"documents/server/WriteGate.cpp"
        && relative != u"documents/server/DocumentRecord.cpp" && relative != u"documents/server/DocumentRecordMap.h")
        found << QStringLiteral("the documents' record map");
    static const QRegularExpression wholeMark(QStringLiteral(R"(\bsanctionGuardedWrites\s*\()"));
    if (wholeMark.match(text).hasMatch() && !kWholeTransactionMarks.contains(relative))
        found << QStringLiteral("the mark of a whole transaction");
    static const QRegularExpression mark(QStringLiteral(R"(\bSanctionedWrites\b|\b(?:un)?markStatements\s*\()"));
    if (mark.match(text).hasMatch() && !markingFiles().contains(relative))
        found << QStringLiteral("the mark of a sanctioned writer");
    // Statements the driver writes from a record and a table name: the table is an argument.
    static const QRegularExpression driverStatement(
        QStringLiteral(R"(\bsqlStatement\s*\(|\b(?:Insert|Update|Delete)Statement\b)"));
    if (driverStatement.match(text).hasMatch() && !kGenericWriters.contains(relative))
        found << QStringLiteral("a statement the driver writes (sqlStatement)");
    return found;
}

} // namespace

TEST(WriteGateSources, NoGuardedTableIsWrittenOutsideItsWriters) {
    const QString root = sourceFolder();
    ASSERT_TRUE(QFile::exists(root + QStringLiteral("/documents/server/WriteGate.cpp"))) << root.toStdString();
    int files = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        if (!isScanned(relative))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QStringList found = writesOutsideTheirWriters(relative, QString::fromUtf8(file.readAll()));
        EXPECT_TRUE(found.isEmpty()) << relative.toStdString() << ": " << found.join(u"; ").toStdString();
    }
    EXPECT_GT(files, 100) << "the sources were not found under " << root.toStdString();
}

// The check finds every shape of a write it guards against, in an ordinary file, and passes the
// reads, the marks of the lists and the sanctioned writers.
TEST(WriteGateSources, TheCheckFindsEachShapeOfAWrite) {
    const char* writes[] = {
        R"w(exec("UPDATE CarRepInfo SET Notes = ?"))w",
        R"w(exec("delete from CarRepInfo where FixNum = ?"))w",
        R"w(exec("INSERT INTO CarRepInfo (FixType) VALUES (1)"))w",
        R"w(exec(QStringLiteral("UPDATE CarRep" "Info SET Notes = ?")))w", // a split name
        R"w(exec(u"UPDATE "_s + kTable + u" SET Notes = ?"_s))w",          // a concatenated name
        R"w(exec(QStringLiteral("UPDATE %1 SET a = 1").arg(t)))w",         // an argument table
        R"w(exec(QStringLiteral("INSERT OR REPLACE INTO CarRepInfo (FixNum) VALUES (?)")))w",
        R"w(exec(QStringLiteral("REPLACE INTO CarRepInfo (FixNum) VALUES (?)")))w",
        R"w(exec(QStringLiteral("UPDATE OR IGNORE CarRepInfo SET Notes = ?")))w",
        R"w(exec(QStringLiteral("UPDATE public.CarRepInfo SET Notes = ?")))w", // schema-qualified
        R"w(exec(QStringLiteral("UPDATE main.\"CarRepInfo\" SET Notes = ?")))w",
        R"w(exec(QStringLiteral("DELETE FROM [CarRepInfo]")))w",
        R"w(exec(QStringLiteral("TRUNCATE CarRepInfo")))w",
        R"w(QSqlTableModel m; m.setTable(QStringLiteral("CarRepInfo")); m.submitAll();)w", // a table model
        R"w(execScript("CREATE TEMP VIEW v AS SELECT * FROM CarRepInfo"); exec("UPDATE v SET Notes = 1");)w",
        R"w(execScript("ALTER TABLE CarRepInfo DISABLE TRIGGER ALL"))w",
        R"w(execScript("SET session_replication_role = replica"))w",
        R"w(documentMap().update(conn, r);)w",
        R"w(conn.sanctionGuardedWrites();)w",                                                 // a whole transaction marked
        R"w(db::SanctionedWrites mark(conn);)w",                                             // a writer marking itself
        R"w(QSqlQuery q(db); q.exec(db.driver()->sqlStatement(QSqlDriver::UpdateStatement, t, r, false));)w",
        R"w(const auto s = driver->sqlStatement(QSqlDriver::InsertStatement, kDocs, rec, true);)w",
        R"w(exec(QStringLiteral("UPDATE FinSyInfo SET SumMoneys = 0 WHERE SyRecnum = ?")))w", // the ledger
        R"w(exec(QStringLiteral("INSERT INTO FinSyInfo (SyType) VALUES (0)")))w",
        R"w(exec(QStringLiteral("UPDATE FinSyInfo SET DuizhangMan = ?, SyDate = ?")))w", // a mark and a booking
        R"w(exec(QStringLiteral("INSERT INTO CustomInfo_Xf (CzMoneys) VALUES (1)")))w",  // the movements
        R"w(exec(QStringLiteral("UPDATE CustomInfo SET DanMoneys = 0")))w",              // the balances
        R"w(exec(QStringLiteral("UPDATE CustomInfo SET CustomName = ?, DanJifen = 0")))w",
        R"w(exec(QStringLiteral("UPDATE CarListInfo SET GuakaoFlag = 0 WHERE CarCPH = ?")))w", // the affiliation block
        R"w(exec(u"UPDATE CarListInfo SET GuakaBeginDate = NULL"_s))w",
    };
    for (const char* w : writes)
        EXPECT_FALSE(writesOutsideTheirWriters(QStringLiteral("rental/Plant.cpp"), QString::fromUtf8(w)).isEmpty())
            << w;
    // In the gate's own file, outside its writing functions.
    EXPECT_FALSE(writesOutsideTheirWriters(QStringLiteral("documents/server/WriteGate.cpp"),
                                           QStringLiteral("void WriteGate::refuse(const QString& t) const {\n"
                                                          "    conn_.exec(QStringLiteral(\"UPDATE CarRepInfo SET "
                                                          "SumShoukMoney = 0\"));\n}\n"))
                     .isEmpty());
    // In a schema file.
    EXPECT_FALSE(writesOutsideTheirWriters(QStringLiteral("rental/server/schema.sql"),
                                           QStringLiteral("CREATE TRIGGER t AFTER INSERT ON x BEGIN "
                                                          "UPDATE CarRepInfo SET Notes = 1; END;"))
                     .isEmpty());

    const char* passes[] = {
        R"w(exec("INSERT INTO CarRepInfo_Change (FixNum) VALUES (?)"))w",
        R"w(scalar("SELECT Notes FROM CarRepInfo WHERE FixNum = ?"))w",
        R"w(exec(QStringLiteral("UPDATE FinSyInfo SET DuizhangMan = ?, DuizhangDate = ? WHERE SyRecnum = ?")))w",
        R"w(exec(QStringLiteral("UPDATE CustomInfo_Xf SET PrintNum = 1")))w",
        R"w(exec(QStringLiteral("UPDATE CustomInfo SET CustomName = ? WHERE CustomID = ?")))w",
        R"w(exec(QStringLiteral("UPDATE CarListInfo SET DepartID = ? WHERE CarCPH = ?")))w",
        R"w(exec(QStringLiteral("INSERT INTO FinSyAccountMonth (KemuID) VALUES (?)")))w",
    };
    for (const char* p : passes)
        EXPECT_TRUE(writesOutsideTheirWriters(QStringLiteral("rental/Plant.cpp"), QString::fromUtf8(p)).isEmpty()) << p;
    EXPECT_TRUE(
        writesOutsideTheirWriters(QStringLiteral("documents/server/WriteGate.cpp"),
                                  QStringLiteral("int WriteGate::writeSet(const QString& s) {\n"
                                                 "    conn_.exec(QStringLiteral(\"UPDATE CarRepInfo SET %1\"));\n}\n"))
            .isEmpty());
}

// The check reads every kind of source and header file of the program, whatever its suffix, and
// SQL; not the images and templates.
TEST(WriteGateSources, TheCheckReadsEverySourceKind) {
    for (const char* name : {"rental/Plant.cpp", "rental/Plant.h", "rental/Plant.hpp", "rental/Plant.hh",
                             "rental/Plant.hxx", "rental/Plant.cc", "rental/Plant.cxx", "rental/Plant.inl",
                             "rental/Plant.ipp", "rental/Plant.tpp", "rental/Plant.HPP", "rental/server/schema.sql"})
        EXPECT_TRUE(isScanned(QString::fromLatin1(name))) << name;
    for (const char* name : {"resources/icons/save.png", "resources/report/order.rpt", "resources/app.qrc",
                             "rental/CMakeLists.txt"})
        EXPECT_FALSE(isScanned(QString::fromLatin1(name))) << name;
}

// Every write path has exactly one policy, in the order of the paths, naming what it accepts:
// a path added without one fails here, and the gate refuses to open for it.
TEST(WriteGatePolicies, EveryPathHasOnePolicy) {
    const auto& policies = documents::server::WritePolicies();
    EXPECT_EQ(policies.size(), std::size_t(WritePath::Count));
    for (int p = 0; p < int(WritePath::Count); ++p) {
        const auto path = WritePath(p);
        ASSERT_NO_THROW(documents::server::PolicyOf(path)) << "path " << p << " has no policy";
        const auto& policy = documents::server::PolicyOf(path);
        EXPECT_NE(policy.kinds, 0u) << policy.name;
        EXPECT_TRUE(policy.name && *policy.name) << "path " << p;
        const bool keeps = policy.onVoid.on == documents::server::OnState::KeepLocked
                           || policy.onSealed.on == documents::server::OnState::KeepLocked
                           || policy.onSettled.on == documents::server::OnState::KeepLocked
                           || policy.onReturned.on == documents::server::OnState::KeepLocked
                           || policy.onPickedUp.on == documents::server::OnState::KeepLocked;
        EXPECT_EQ(keeps, !policy.locked.isEmpty()) << policy.name << ": a kept state names the columns it keeps";
        for (const QString& column : policy.locked)
            EXPECT_TRUE(policy.writes(column))
                << policy.name << ": keeps " << column.toStdString() << " it never writes";
    }
}
