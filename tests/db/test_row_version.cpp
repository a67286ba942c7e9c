// The row version of the tables whose rows editors save whole: the database raises it on every
// update, whoever writes, on both engines; an older database gets it by the upgrade.

#include "support/DbTest.h"
#include "support/TwoWorkstations.h"

#include "app/ServerCatalog.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/RowVersion.h"
#include "db/Schema.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct VersionedTable {
    const char* table;
    const char* key;
    const char* insert;  // a minimal row, RETURNING its key
    const char* update;  // a write of another column, as a stage, receipt or batch action makes it
};

const VersionedTable kTables[] = {
    {"CarRepInfo", "FixNum", "INSERT INTO CarRepInfo (FixType, CarCode) VALUES (0, 'ZL-1') RETURNING FixNum",
     "UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?"},
    {"CustomInfo", "CustomID", "INSERT INTO CustomInfo (CustomCode, CustomName) VALUES ('K1', '张三') RETURNING CustomID",
     "UPDATE CustomInfo SET DanMoneys = 50 WHERE CustomID = ?"},
    {"CarListInfo", "Recnum", "INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00009', '秦EV') RETURNING Recnum",
     "UPDATE CarListInfo SET CarFlag = 1 WHERE Recnum = ?"},
    {"CarFuzhuInfo", "Recnum", "INSERT INTO CarFuzhuInfo (DanjuType, CarCPH) VALUES (1, '粤A00009') RETURNING Recnum",
     "UPDATE CarFuzhuInfo SET DanjuFlag = 2 WHERE Recnum = ?"},
    {"ClientInfo", "ClientID", "INSERT INTO ClientInfo (ClientCode, ClientName) VALUES ('C1', '平安') RETURNING ClientID",
     "UPDATE ClientInfo SET Notes = 'x' WHERE ClientID = ?"},
    {"DepartPeson", "C_code", "INSERT INTO DepartPeson (C_code, C_name) VALUES ('0099', '王五') RETURNING C_code",
     "UPDATE DepartPeson SET I_signed = 0 WHERE C_code = ?"},
};

// Tables whose version counts the writes of what their editors write.
struct EditorVersionedTable {
    const char* table;
    const char* key;
    const char* insert;
    const char* edit;  // a write of a column the editor writes
    const char* other; // a print, reconciliation, void or approval of the row
};

const EditorVersionedTable kEditorTables[] = {
    {"FinInvoiceInOut", "Recnum",
     "INSERT INTO FinInvoiceInOut (InvoiceCode, InvoiceType, InvoiceInout) VALUES ('FP-1', 0, 1) RETURNING Recnum",
     "UPDATE FinInvoiceInOut SET SumMoneys = 10 WHERE Recnum = ?",
     "UPDATE FinInvoiceInOut SET PrintNum = 1, DuizhangMan = 'A', ZuofeiMan = 'A' WHERE Recnum = ?"},
    {"qtsk", "SkRecnum", "INSERT INTO qtsk (InOutType) VALUES (3) RETURNING SkRecnum",
     "UPDATE qtsk SET SKMoneys = 10 WHERE SkRecnum = ?",
     "UPDATE qtsk SET InOutFlags = 3, PrintNum = 1, CheckMan = 'A' WHERE SkRecnum = ?"},
};

class RowVersionDbTest : public DbTest {
protected:
    qint64 versionOf(const char* table, const char* key, const QVariant& id) {
        return scalar(u"SELECT RowVersion FROM %1 WHERE %2 = ?"_s.arg(QLatin1String(table), QLatin1String(key)), {id})
            .toLongLong();
    }
    qint64 versionOf(const VersionedTable& t, const QVariant& key) { return versionOf(t.table, t.key, key); }
    void dropRowVersion(const QString& table) {
        // The documents' index by kind and date carries the column since a later version.
        if (table == u"CarRepInfo"_s)
            conn().execScript(u"DROP INDEX IF EXISTS ix_CarRepInfo_FixType_CarDate"_s);
        conn().execScript(u"DROP TRIGGER IF EXISTS trg_%1_RowVersion%2"_s.arg(table, isPostgres() ? u" ON "_s + table : QString()));
        conn().execScript(u"ALTER TABLE %1 DROP COLUMN RowVersion"_s.arg(table));
    }
};

} // namespace

// A new row starts at 0; any update raises it by one, also one that changes no value, and a
// statement that writes the column itself cannot set it back.
TEST_F(RowVersionDbTest, EveryUpdateRaisesTheVersion) {
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.table);
        const QVariant key = scalar(QString::fromUtf8(t.insert));
        EXPECT_EQ(versionOf(t, key), 0);
        EXPECT_EQ(exec(QString::fromUtf8(t.update), {key}), 1) << "the trigger's own write is not counted";
        EXPECT_EQ(versionOf(t, key), 1);
        exec(QString::fromUtf8(t.update), {key});
        EXPECT_EQ(versionOf(t, key), 2);
        exec(u"UPDATE %1 SET RowVersion = RowVersion WHERE %2 = ?"_s.arg(QLatin1String(t.table), QLatin1String(t.key)),
             {key});
        EXPECT_EQ(versionOf(t, key), 3);
    }
}

// Version 12 gives an older database the column (0 for the rows it holds) and the trigger.
TEST_F(RowVersionDbTest, AVersionElevenDatabaseGetsTheRowVersions) {
    const VersionedTable& documents = kTables[0];
    const QVariant key = scalar(QString::fromUtf8(documents.insert));
    for (const auto& t : kTables)
        dropRowVersion(QString::fromLatin1(t.table));
    for (const auto& t : kEditorTables)
        dropRowVersion(QString::fromLatin1(t.table));
    exec(u"UPDATE SchemaVersion SET Version = 11"_s);

    app::prepareDatabase(conn());

    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    EXPECT_EQ(versionOf(documents, key), 0);
    exec(QString::fromUtf8(documents.update), {key});
    EXPECT_EQ(versionOf(documents, key), 1);
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.table);
        const QVariant other = scalar(QString::fromUtf8(t.insert).replace(u"'ZL-1'"_s, u"'ZL-2'"_s));
        exec(QString::fromUtf8(t.update), {other});
        EXPECT_EQ(versionOf(t, other), 1);
    }
}

// The invoice register and the income and expense documents: a write of what their editors write
// raises the version, a print, reconciliation, void or approval of the row does not (it must not
// refuse an editor's save).
TEST_F(RowVersionDbTest, OnlyWhatTheEditorsWriteRaisesTheFinanceVersions) {
    for (const auto& t : kEditorTables) {
        SCOPED_TRACE(t.table);
        const QVariant key = scalar(QString::fromUtf8(t.insert));
        EXPECT_EQ(versionOf(t.table, t.key, key), 0);
        EXPECT_EQ(exec(QString::fromUtf8(t.other), {key}), 1);
        EXPECT_EQ(versionOf(t.table, t.key, key), 0);
        EXPECT_EQ(exec(QString::fromUtf8(t.edit), {key}), 1);
        EXPECT_EQ(versionOf(t.table, t.key, key), 1);
    }
}

// Version 13 gives a version-12 database the finance's row versions (0 for the rows it holds).
TEST_F(RowVersionDbTest, AVersionTwelveDatabaseGetsTheFinanceRowVersions) {
    std::vector<QVariant> keys;
    for (const auto& t : kEditorTables) {
        dropRowVersion(QString::fromLatin1(t.table));
        keys.push_back(scalar(QString::fromUtf8(t.insert)));
    }
    exec(u"UPDATE SchemaVersion SET Version = 12"_s);

    app::prepareDatabase(conn());

    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& t = kEditorTables[i];
        SCOPED_TRACE(t.table);
        EXPECT_EQ(versionOf(t.table, t.key, keys[i]), 0);
        exec(QString::fromUtf8(t.other), {keys[i]});
        EXPECT_EQ(versionOf(t.table, t.key, keys[i]), 0);
        exec(QString::fromUtf8(t.edit), {keys[i]});
        EXPECT_EQ(versionOf(t.table, t.key, keys[i]), 1);
    }
}

// A statement that writes the column itself cannot choose the version: kept, set back, set
// ahead or raised by the statement, the row gets its old version + 1.
TEST_F(RowVersionDbTest, AStatementThatWritesTheVersionCannotChooseIt) {
    const struct {
        const char* name;
        const char* set;
    } writes[] = {
        {"kept", "RowVersion = RowVersion"},
        {"set back", "RowVersion = 0"},
        {"set ahead", "RowVersion = RowVersion + 5"},
        {"raised by the statement", "RowVersion = RowVersion + 1"},
        {"set to a number", "RowVersion = 7"},
    };
    const auto writeEach = [&](const char* table, const char* keyColumn, const char* insert) {
        const QVariant key = scalar(QString::fromUtf8(insert));
        qint64 expected = 0;
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(table) + ", " + w.name);
            const QString sql = u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(QLatin1String(table), QLatin1String(w.set),
                                                                      QLatin1String(keyColumn));
            EXPECT_EQ(exec(sql, {key}), 1);
            EXPECT_EQ(versionOf(table, keyColumn, key), ++expected);
        }
    };
    for (const auto& t : kTables)
        writeEach(t.table, t.key, t.insert);
    // The tables whose version counts only what their editors write, too.
    for (const auto& t : kEditorTables)
        writeEach(t.table, t.key, t.insert);
}

// Version 15 replaces the row version trigger of a version 14 database, whose trigger on SQLite
// let a statement that wrote the column keep what it wrote.
TEST_F(RowVersionDbTest, AVersionFourteenDatabaseGetsTheTriggerThatCannotBeSkipped) {
    if (!isPostgres()) {
        for (const auto& t : kTables) {
            const QString table = QString::fromLatin1(t.table);
            conn().execScript(u"DROP TRIGGER trg_%1_RowVersion"_s.arg(table));
            conn().execScript(u"CREATE TRIGGER trg_%1_RowVersion AFTER UPDATE ON %1 FOR EACH ROW "
                              "WHEN NEW.RowVersion = OLD.RowVersion BEGIN "
                              "UPDATE %1 SET RowVersion = OLD.RowVersion + 1 WHERE rowid = NEW.rowid; END"_s.arg(table));
        }
    }
    exec(u"UPDATE SchemaVersion SET Version = 14"_s);

    app::prepareDatabase(conn());

    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.table);
        const QVariant key = scalar(QString::fromUtf8(t.insert));
        exec(QString::fromUtf8(t.update), {key});
        exec(u"UPDATE %1 SET RowVersion = 0 WHERE %2 = ?"_s.arg(QLatin1String(t.table), QLatin1String(t.key)), {key});
        EXPECT_EQ(versionOf(t, key), 2);
    }
}

namespace {

// The tables whose rows an editor loads and saves since version 27, each with a minimal row.
struct EditorTable {
    const char* table;
    const char* key;
    const char* insert; // RETURNING its key
    const char* edit;   // a write of a column the editor writes
};

const EditorTable kVersion27Tables[] = {
    {"CanshuInit", "KemuID", "INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode) VALUES (1, 2, 'X1') RETURNING KemuID",
     "UPDATE CanshuInit SET InitMoney = 1 WHERE KemuID = ?"},
    {"CanshuMulu", "TypeID", "INSERT INTO CanshuMulu (TypeName, TypeFlag) VALUES ('X', 2) RETURNING TypeID",
     "UPDATE CanshuMulu SET TypeName = 'Y' WHERE TypeID = ?"},
    {"Diqu", "AddID", "INSERT INTO Diqu (AddCode, AddName) VALUES ('X', 'X') RETURNING AddID",
     "UPDATE Diqu SET AddName = 'Y' WHERE AddID = ?"},
    {"UserSysOk", "SyRecnum", "INSERT INTO UserSysOk (Zhongduan) VALUES ('PC-X') RETURNING SyRecnum",
     "UPDATE UserSysOk SET Notes = 'Y' WHERE SyRecnum = ?"},
    {"ExcelInsertList", "LRecnum", "INSERT INTO ExcelInsertList (TableName) VALUES ('X') RETURNING LRecnum",
     "UPDATE ExcelInsertList SET LExcel = 'B' WHERE LRecnum = ?"},
    {"Department", "DepartID", "INSERT INTO Department (DepartName) VALUES ('X') RETURNING DepartID",
     "UPDATE Department SET Telephone = '1' WHERE DepartID = ?"},
    {"TYClient", "TypeID", "INSERT INTO TYClient (TypeName, ParentID) VALUES ('X', 0) RETURNING TypeID",
     "UPDATE TYClient SET TypeName = 'Y' WHERE TypeID = ?"},
    {"Workplan", "Recnum", "INSERT INTO Workplan (MailTile) VALUES ('X') RETURNING Recnum",
     "UPDATE Workplan SET Notes = 'Y' WHERE Recnum = ?"},
    {"WorkKaohe", "Recnum", "INSERT INTO WorkKaohe (Notes) VALUES ('X') RETURNING Recnum",
     "UPDATE WorkKaohe SET Notes = 'Y' WHERE Recnum = ?"},
    {"CustomInfo_Type", "CustomType", "INSERT INTO CustomInfo_Type (TypeName) VALUES ('X') RETURNING CustomType",
     "UPDATE CustomInfo_Type SET TypeJifen = 1 WHERE CustomType = ?"},
    {"CustomInfo_Hmd", "CustomID", "INSERT INTO CustomInfo_Hmd (CustomName) VALUES ('X') RETURNING CustomID",
     "UPDATE CustomInfo_Hmd SET Notes = 'Y' WHERE CustomID = ?"},
    {"Tscl", "TsRecnum", "INSERT INTO Tscl (TsMan) VALUES ('X') RETURNING TsRecnum",
     "UPDATE Tscl SET TsNote = 'Y' WHERE TsRecnum = ?"},
    {"dx", "Recnum", "INSERT INTO dx (haoma, nr) VALUES ('1', 'X') RETURNING Recnum", "UPDATE dx SET nr = 'Y' WHERE Recnum = ?"},
    {"CashCouponInfo", "DjRecnum", "INSERT INTO CashCouponInfo (DjCode) VALUES ('X1') RETURNING DjRecnum",
     "UPDATE CashCouponInfo SET Notes = 'Y' WHERE DjRecnum = ?"},
    {"CarRepInfo_Change", "CjRecnum", "INSERT INTO CarRepInfo_Change (FixNum, SFlag) VALUES (1, 1) RETURNING CjRecnum",
     "UPDATE CarRepInfo_Change SET Notes = 'Y' WHERE CjRecnum = ?"},
};

// Tables of one settings row or of rows the seed gives, by a key the seed holds.
struct SeededRow {
    const char* table;
    const char* key;
    QVariant id;
    const char* edit;
};

const SeededRow kVersion27SeededRows[] = {
    {"sysinfo", "userID", QStringLiteral("9999"), "UPDATE sysinfo SET tel = '1' WHERE userID = ?"},
    {"SysSetInfo", "Infocode", 1, "UPDATE SysSetInfo SET TonggaoInfo = 'Y' WHERE Infocode = ?"},
    {"Sysbase", "SysID", 8, "UPDATE Sysbase SET ValueInt = ValueInt WHERE SysID = ?"},
};

} // namespace

// Version 27 gives a version-26 database the row version of every other table an editor loads
// and saves (0 for the rows it holds), raised by the editors' writes.
TEST_F(RowVersionDbTest, AVersionTwentySixDatabaseGetsTheRowVersionOfEveryEditorsTable) {
    std::vector<QVariant> keys;
    for (const auto& t : kVersion27Tables)
        keys.push_back(scalar(QString::fromUtf8(t.insert)));
    for (const auto& t : kVersion27Tables)
        dropRowVersion(QString::fromLatin1(t.table));
    for (const auto& r : kVersion27SeededRows)
        dropRowVersion(QString::fromLatin1(r.table));
    dropRowVersion(u"SBItemValue"_s);
    exec(u"UPDATE SchemaVersion SET Version = 26"_s);

    app::prepareDatabase(conn());

    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& t = kVersion27Tables[i];
        SCOPED_TRACE(t.table);
        EXPECT_EQ(versionOf(t.table, t.key, keys[i]), 0);
        EXPECT_EQ(exec(QString::fromUtf8(t.edit), {keys[i]}), 1);
        EXPECT_EQ(versionOf(t.table, t.key, keys[i]), 1);
    }
    for (const auto& r : kVersion27SeededRows) {
        SCOPED_TRACE(r.table);
        EXPECT_EQ(versionOf(r.table, r.key, r.id), 0);
        EXPECT_EQ(exec(QString::fromUtf8(r.edit), {r.id}), 1);
        EXPECT_EQ(versionOf(r.table, r.key, r.id), 1);
    }
    exec(u"UPDATE SBItemValue SET SBValues = SBValues WHERE ItemID = 0 AND ValueOrder = 0"_s);
    EXPECT_EQ(scalar(u"SELECT RowVersion FROM SBItemValue WHERE ItemID = 0 AND ValueOrder = 0"_s).toLongLong(), 1);
}

// The one save of a row an editor loaded writes only a row still as loaded, and says why not.
TEST_F(RowVersionDbTest, AnEditorsSaveWritesOnlyTheRowAsLoaded) {
    const QVariant key = scalar(u"INSERT INTO Department (DepartName) VALUES ('东门店') RETURNING DepartID"_s);
    const auto save = [&](qint64 version, const QString& name, const db::SaveCondition& condition = {}) {
        return db::updateLoadedRow(conn(), {u"Department"_s, u"DepartID"_s, key, version}, u"DepartName = ?"_s, {name},
                                   condition);
    };
    const auto stored = [&] { return scalar(u"SELECT DepartName FROM Department WHERE DepartID = ?"_s, {key}).toString(); };

    EXPECT_EQ(save(0, u"西门店"_s), 1) << "the version after the write";
    EXPECT_EQ(stored(), u"西门店"_s);
    EXPECT_THROW(save(0, u"北门店"_s), db::ChangedElsewhere) << "a save of the row as loaded before the last one";
    EXPECT_EQ(stored(), u"西门店"_s);

    try {
        save(1, u"北门店"_s, {u"DepartFlag = ?"_s, {5}, u"不是门店"_s});
        ADD_FAILURE() << "a row that no longer meets the condition was written";
    } catch (const db::NoLongerMet& refused) {
        EXPECT_EQ(refused.message(), u"不是门店"_s);
    }
    EXPECT_THROW(save(1, u"北门店"_s, {u"DepartFlag = ?"_s, {5}, {}}), db::ChangedElsewhere)
        << "without a refusal of its own the condition counts as a change";
    EXPECT_EQ(save(1, u"北门店"_s, {u"DepartFlag = ?"_s, {0}, u"不是门店"_s}), 2);

    exec(u"DELETE FROM Department WHERE DepartID = ?"_s, {key});
    try {
        save(2, u"南门店"_s);
        ADD_FAILURE() << "a deleted row was saved";
    } catch (const db::RowGone& gone) {
        EXPECT_EQ(gone.message(), u"单据不存在，可能已被删除！"_s);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Department WHERE DepartID = ?"_s, {key}).toInt(), 0) << "nothing put back";

    // A key of several columns.
    EXPECT_EQ(db::updateLoadedRow(conn(), {u"SBItemValue"_s, u"ItemID, ValueOrder"_s, QVariantList{0, 0}, 0},
                                  u"SBValues = SBValues"_s, {}),
              1);
}

// A value an editor gives back as it showed the stored one (the blanks around a text trimmed, the
// seconds dropped, the day alone of a date-time, a none of its own kind) is written as stored; any
// other value is written as given.
TEST_F(RowVersionDbTest, AValueGivenBackAsShownIsWrittenAsStored) {
    const QVariant none;
    const QVariant noText{QMetaType(QMetaType::QString)};
    const QVariant noNumber{QMetaType(QMetaType::Int)};
    const auto at = [](int day, int h, int m, int sec) { return QDateTime(QDate(2026, 6, day), QTime(h, m, sec)); };
    struct Case {
        const char* column;
        QVariant stored;
        QVariant given;
        bool dayOnly;
        QVariant saved;
    };
    const Case cases[] = {
        {"Danhao", u" RT-1 "_s, u"RT-1"_s, false, u" RT-1 "_s},
        {"Danhao", u" RT-1 "_s, u"RT-2"_s, false, u"RT-2"_s},
        {"Danhao", noText, u""_s, false, none},
        {"Danhao", u"RT-1"_s, u""_s, false, u""_s},
        {"DanDate", at(1, 10, 15, 37), at(1, 10, 15, 0), false, at(1, 10, 15, 37)},
        {"DanDate", at(1, 10, 15, 37), at(1, 10, 16, 0), false, at(1, 10, 16, 0)},
        {"DanDate", at(1, 23, 59, 59), at(1, 0, 0, 0), true, at(1, 23, 59, 59)},
        {"DanDate", at(1, 23, 59, 59), at(1, 0, 0, 0), false, at(1, 0, 0, 0)},
        {"DanDate", at(1, 23, 59, 59), at(2, 0, 0, 0), true, at(2, 0, 0, 0)},
        {"DanDate", QDateTime(QDate(1900, 1, 1), QTime(0, 0)), noText, false, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {"DepartID", 0, noNumber, false, 0},
        {"DepartID", 5, noNumber, false, none},
        {"DanMoney", u"12.5"_s, noNumber, false, none},
    };
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        const auto bound = [](const QVariant& v) {
            return v.typeId() == QMetaType::QDateTime ? db::dateTimeToDb(v.toDateTime()) : v;
        };
        const QVariant key = testsupport::seedScalar(
            conn(), u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH, %1) VALUES (1, '粤A00009', ?) RETURNING Recnum"_s.arg(column),
            {bound(c.stored)});
        const qint64 version = scalar(u"SELECT RowVersion FROM CarFuzhuInfo WHERE Recnum = ?"_s, {key}).toLongLong();
        db::updateLoadedRow(conn(), {u"CarFuzhuInfo"_s, u"Recnum"_s, key, version}, column + u" = ?"_s,
                            {bound(c.given)}, {}, c.dayOnly ? QStringList{column} : QStringList{});
        const QVariant saved = scalar(u"SELECT %1 FROM CarFuzhuInfo WHERE Recnum = ?"_s.arg(column), {key});
        const std::string what =
            (column + u" "_s + c.stored.toString() + u" given "_s + c.given.toString()).toStdString();
        if (c.saved.isNull())
            EXPECT_TRUE(saved.isNull()) << what << " became " << saved.toString().toStdString();
        else if (c.saved.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(db::dateTimeFromDb(saved), c.saved.toDateTime()) << what;
        else
            EXPECT_EQ(saved.toString(), c.saved.toString()) << what;
    }
}

// A batch move writes every ticked row or none, and counts them.
TEST_F(RowVersionDbTest, ABatchMoveMovesEveryRowOrNone) {
    exec(u"INSERT INTO ClientInfo (ClientCode, ClientName, TypeID) VALUES ('C1', '甲', 1), ('C2', '乙', 1)"_s);
    const auto moved = [&](const QVariantList& codes) {
        return db::updateEveryRow(conn(), u"ClientInfo"_s, u"ClientCode"_s, codes, u"TypeID = ?"_s, {7});
    };
    EXPECT_THROW(moved({u"C1"_s, u"C9"_s}), db::RowGone);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ClientInfo WHERE TypeID = 7"_s).toInt(), 0);
    EXPECT_EQ(moved({u"C1"_s, u"C2"_s, u"C1"_s}), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ClientInfo WHERE TypeID = 7"_s).toInt(), 2);
    EXPECT_EQ(moved({}), 0);
}

// Two workstations save the row each loaded at the same moment: the second waits for the first
// and is refused; the first's save stands.
TEST(RowVersionTwoWorkstationsDbTest, TwoSavesOfOneLoadedRowAtOnceWriteOnlyTheFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
    const QVariant key = first->scalar(u"INSERT INTO Department (DepartName) VALUES ('东门店') RETURNING DepartID"_s);
    const auto save = [&key](db::Connection& c, const QString& name) {
        db::updateLoadedRow(c, {u"Department"_s, u"DepartID"_s, key, 0}, u"DepartName = ?"_s, {name});
    };
    const QString refusal = testsupport::refusalWhileFirstHolds(
        *first, [&] { save(*first, u"西门店"_s); }, [&](db::Connection& c) { save(c, u"北门店"_s); });
    EXPECT_EQ(refusal, db::ChangedElsewhere::text());
    EXPECT_EQ(first->scalar(u"SELECT DepartName FROM Department WHERE DepartID = ?"_s, {key}).toString(), u"西门店"_s);
}
