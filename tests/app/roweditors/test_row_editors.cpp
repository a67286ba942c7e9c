// Every editor that saves a row it loaded, walked from the registry of drivers, each row seeded
// with no column at its default and saved by the form's own button: saved without a change it
// stores the row exactly as it was; a row deleted at another workstation before the
// save is refused, nothing written and no success told; a row another workstation changed
// meanwhile is refused or merged, never overwritten. Every save of a loaded row in src/ has a
// driver, and every other write of a row is named here with the reason it is no editor's.

#include "RowEditorDrivers.h"
#include "fleet/FleetTestData.h"
#include "support/AppTest.h"
#include "support/ProjectSources.h"

#include "core/base/UiHooks.h"
#include "db/DateTimeText.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <map>

using namespace Qt::StringLiterals;
using testsupport::RowEditorDriver;
using testsupport::RowEditorDrivers;
using testsupport::BoxRecorder;
using testsupport::RowEditorDriverNamed;

namespace {

const QDateTime kRowEditorsNow(QDate(2026, 6, 10), QTime(10, 0));

// Columns a save works out from another one, never stored otherwise: left as seeded.
const QStringList kDerivedColumns = {
    u"custominfo_hmd.zhengjiankey"_s, // the blacklist's comparison key of the number (trimmed, upper case)
};



std::vector<std::string> driverNames() {
    std::vector<std::string> names;
    for (const auto& d : RowEditorDrivers())
        names.push_back(d.editor);
    return names;
}

} // namespace

class RowEditorsDbTest : public AppDbTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kRowEditorsNow);
        world_.store = fleettest::addDepartment(conn(), u"一号店"_s);
        world_.otherStore = fleettest::addDepartment(conn(), u"二号店"_s);
        world_.closedStore =
            scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('财务部', 1) RETURNING DepartID"_s)
                .toInt();
        world_.onDuty = u"0001"_s;
        world_.left = u"P9"_s;
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) VALUES ('0001', '张三', ?, 31, "
             u"1), "
             "('P9', '赵九', ?, 31, 0)"_s,
             {world_.store, world_.store});
        world_.partner =
            scalar(
                u"INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag, TypeID) VALUES ('C1', '快修店', 3, 0) "
                "RETURNING ClientID"_s)
                .toInt();
        world_.plate = u"浙A20001"_s;
        world_.car = fleettest::addCar(conn(), world_.plate, world_.store);
        world_.usedPlate = u"浙A20002"_s;
        fleettest::addCar(conn(), world_.usedPlate, world_.store);
        world_.documentNumber = u"ZL-RT-1"_s;
        world_.document =
            scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH) VALUES (0, ?, ?) RETURNING FixNum"_s,
                   {world_.documentNumber, world_.plate})
                .toLongLong();
        world_.retiredText = u"已停用项"_s;
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
        ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
    }
    void TearDown() override {
        ui::setDialogHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    const RowEditorDriver& driver() {
        const RowEditorDriver* d = RowEditorDriverNamed(GetParam());
        EXPECT_NE(d, nullptr);
        return *d;
    }
    QString where(const RowEditorDriver& d) const {
        return QString::fromLatin1(d.key).split(u", "_s).join(u" = ? AND "_s) + u" = ?"_s;
    }
    static QVariantList keyValues(const QVariant& key) {
        return key.typeId() == QMetaType::QVariantList ? key.toList() : QVariantList{QVariant(key)};
    }
    // Every column of the row, by lower-case name; empty when there is no such row.
    QVariantHash row(const RowEditorDriver& d, const QVariant& key) {
        db::Query q(conn(), u"SELECT * FROM %1 WHERE %2"_s.arg(QLatin1String(d.table), where(d)));
        q.bindAll(keyValues(key)).exec();
        QVariantHash out;
        if (!q.next())
            return out;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i).toLower(), q.value(i));
        return out;
    }

    // Each column of the driver's table, by lower-case name: its declared type and default (empty
    // for a column without one, whose default is NULL), as the database states them.
    struct ColumnShape {
        QString type;
        QString defaultValue;
    };
    QHash<QString, ColumnShape> columnShapes(const RowEditorDriver& d) {
        QHash<QString, ColumnShape> out;
        const QString sql =
            isPostgres()
                ? u"SELECT column_name, data_type, COALESCE(column_default, '') FROM information_schema.columns "
                  "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)"_s
                : u"SELECT name, type, COALESCE(dflt_value, '') FROM pragma_table_info(?)"_s;
        db::Query q(conn(), sql);
        q.bind(QString::fromLatin1(d.table)).exec();
        while (q.next())
            out.insert(q.text(0).toLower(), {q.text(1).toUpper(), q.text(2)});
        return out;
    }
    // The columns of the seeded row that hold their default (NULL, or the value the table gives a
    // row that names no value), but its key, its version and those the driver keeps so.
    QStringList columnsAtTheirDefault(const RowEditorDriver& d, const QVariantHash& seeded) {
        static const QRegularExpression literal(uR"re(^\(*'?(.*?)'?\)*(::[\w ]+)?$)re"_s);
        const QHash<QString, ColumnShape> shapes = columnShapes(d);
        QStringList kept = QString::fromLatin1(d.key).toLower().split(u", "_s) << u"rowversion"_s;
        for (const QString& c : d.keptAtDefault)
            kept << c.toLower();
        QStringList out;
        for (auto it = seeded.cbegin(); it != seeded.cend(); ++it) {
            if (kept.contains(it.key()))
                continue;
            const QString declared = literal.match(shapes.value(it.key()).defaultValue).captured(1);
            if (it.value().isNull() || (!declared.isEmpty() && sameValue(it.value(), declared)))
                out << it.key();
        }
        out.sort();
        return out;
    }
    static bool sameValue(const QVariant& stored, const QString& declared) {
        bool number = false;
        const double d = declared.toDouble(&number);
        if (number) {
            bool storedNumber = false;
            const double s = stored.toString().toDouble(&storedNumber);
            return storedNumber && s == d;
        }
        return stored.toString() == declared;
    }
    // Every column the seed left at its default gets a value of its type that is not, so that a
    // save writing a column it never loaded changes what is stored: a number of one (zero where
    // the default holds a one), an amount of four decimals, a day, a text of one character.
    void fillColumnsLeftAtTheirDefault(const RowEditorDriver& d, const QVariant& key) {
        const QHash<QString, ColumnShape> shapes = columnShapes(d);
        for (const QString& column : columnsAtTheirDefault(d, row(d, key))) {
            const QString type = shapes.value(column).type;
            QVariant value;
            if (type.contains(u"INT"))
                value = shapes.value(column).defaultValue.contains(u'1') ? 0 : 1;
            else if (type.contains(u"NUMERIC"))
                value = u"7.1234"_s;
            else if (type.contains(u"TIME"))
                value = u"2026-05-04 00:00:00"_s;
            else if (type.contains(u"DATE"))
                value = u"2026-05-04"_s;
            else if (type.contains(u"TEXT") || type.contains(u"CHAR"))
                value = u"填"_s;
            else
                continue;
            testsupport::seedExec(conn(),
                                  u"UPDATE %1 SET %2 = ? WHERE %3"_s.arg(QLatin1String(d.table), column, where(d)),
                                  QVariantList{QVariant(value)} + keyValues(key));
        }
    }
    // Runs the driver's save, which must act as the operator does (press the form's button, commit
    // its in-place editor) rather than call into the form.
    static void savedAsTheOperatorDoes(const RowEditorDriver::Save& save, const QString& typed) {
        const int before = testsupport::OperatorActions();
        save(typed);
        EXPECT_GT(testsupport::OperatorActions(), before) << "the save pressed none of the form's buttons";
    }
    // The driver's row, seeded with no column at its default.
    QVariant seeded(const RowEditorDriver& d) {
        const QVariant key = d.seed(conn(), world_);
        fillColumnsLeftAtTheirDefault(d, key);
        return key;
    }
    // Rewrites the seeded row with the awkward values an editor must give back as stored: a blank
    // before and after every text (in place of its first and last character where the column is
    // full), the seconds 37 on every time of day and 23:59:59 on every midnight, the store 0; and a
    // value in every empty text and number column, which a column the editor has no field for for
    // the row's kind keeps.
    void roughen(const RowEditorDriver& d, const QVariant& key) {
        const QVariantHash stored = row(d, key);
        const QString table = QString::fromLatin1(d.table).toLower();
        const QStringList keys = QString::fromLatin1(d.key).toLower().split(u", "_s);
        QStringList sets;
        QVariantList values;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const QString& column = it.key();
            if (keys.contains(column) || column == u"rowversion"
                || kDerivedColumns.contains(table + u'.' + column))
                continue;
            const QVariant awkward =
                it.value().isNull() ? valueOfAnEmpty(table, column) : awkwardValue(table, column, it.value());
            if (!awkward.isValid())
                continue;
            sets << column + u" = ?"_s;
            values << awkward;
        }
        ASSERT_FALSE(sets.isEmpty());
        testsupport::seedExec(conn(), u"UPDATE %1 SET %2 WHERE %3"_s.arg(table, sets.join(u", "_s), where(d)),
                              values + keyValues(key));
    }
    QVariant valueOfAnEmpty(const QString& table, const QString& column) {
        const QString type = conn().columnTypes().value(column).value(table);
        if (type.contains(u"char") || type.contains(u"text"))
            return u"留"_s;
        if (type.contains(u"int") || type.startsWith(u"numeric"))
            return 2;
        return {};
    }
    QVariant awkwardValue(const QString& table, const QString& column, const QVariant& value) {
        const QString type = conn().columnTypes().value(column).value(table);
        if (type.contains(u"char") || type.contains(u"text")) {
            const QString text = value.toString();
            if (text.trimmed().isEmpty())
                return {};
            const int width = conn().columnWidth(table, column).value_or(int(text.size()) + 2);
            if (text.size() + 2 <= width)
                return QString(u' ' + text + u' ');
            return QString(u' ' + text.mid(1, text.size() - 2) + u' ');
        }
        if (type.startsWith(u"timestamp") || type == u"datetime") {
            const QDateTime at = db::dateTimeFromDb(value);
            if (!at.isValid() || at.time().second() != 0)
                return {};
            return db::dateTimeToDb(at.time() == QTime(0, 0) ? QDateTime(at.date(), QTime(23, 59, 59))
                                                             : at.addSecs(37));
        }
        if (column == u"departid")
            return 0;
        return {};
    }

    // Opens the row and saves it without a change, as the operator does: it is written (its version
    // raised) where the driver's save writes an untouched row, and holds every column as `before`
    // but the change's audit.
    void savedUnchangedKeepsTheRow(const RowEditorDriver& d, const QVariant& key, const QVariantHash& before) {
        BoxRecorder boxes;
        savedAsTheOperatorDoes(d.open(key, world_), QString());
        const QVariantHash after = row(d, key);
        if (d.untouchedSaveWrites)
            EXPECT_GT(after.value(u"rowversion"_s).toLongLong(), before.value(u"rowversion"_s).toLongLong())
                << "nothing was saved; boxes: " << boxes.shown.join(u" | "_s).toStdString();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() == u"rowversion" || d.audit.contains(it.key(), Qt::CaseInsensitive))
                continue;
            EXPECT_TRUE(after.value(it.key()) == it.value())
                << it.key().toStdString() << ": \"" << it.value().toString().toStdString() << "\" became \""
                << after.value(it.key()).toString().toStdString() << "\"";
        }
    }

    testsupport::RowEditorWorld world_;
};

// Opened and saved without a change, the row is written (its version raised) and stored exactly
// as it was: every column but the change's audit (RowVersion, and who and when where a save
// records it).
TEST_P(RowEditorsDbTest, ASaveWithoutAChangeStoresTheRowAsItWas) {
    const RowEditorDriver& d = driver();
    const QVariant key = seeded(d);
    const QVariantHash before = row(d, key);
    ASSERT_FALSE(before.isEmpty()) << "the seed wrote no row";
    EXPECT_EQ(columnsAtTheirDefault(d, before).join(u", "_s).toStdString(), "")
        << "left at their default, a save that writes them unloaded goes unseen";
    savedUnchangedKeepsTheRow(d, key, before);
}

// Stored values an editor shows as it can, and written so by other programs and older versions:
// blanks around texts and codes, seconds, the last second of a day, a store 0, values in columns
// the editor has no field for. Opened and saved without a change, the row still holds them.
TEST_P(RowEditorsDbTest, ASaveWithoutAChangeKeepsAwkwardStoredValues) {
    const RowEditorDriver& d = driver();
    const QVariant key = d.seed(conn(), world_);
    roughen(d, key);
    const QVariantHash before = row(d, key);
    ASSERT_FALSE(before.isEmpty()) << "the seed wrote no row";
    savedUnchangedKeepsTheRow(d, key, before);
}

// Deleted at another workstation after the form loaded it: the save is refused with the form's
// words for it, nothing is written (the row stays gone) and no success is told.
TEST_P(RowEditorsDbTest, ARowDeletedElsewhereIsNotSaved) {
    const RowEditorDriver& d = driver();
    const QVariant key = seeded(d);
    const RowEditorDriver::Save save = d.open(key, world_);
    // As the other workstation's program deletes it: a sanctioned write where the table is guarded.
    testsupport::seedExec(otherWorkstation(), u"DELETE FROM %1 WHERE %2"_s.arg(QLatin1String(d.table), where(d)),
                          keyValues(key));
    BoxRecorder boxes;
    savedAsTheOperatorDoes(save, u"改过"_s);
    EXPECT_TRUE(row(d, key).isEmpty()) << "the row was written again";
    EXPECT_FALSE(boxes.toldSaved()) << boxes.shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(boxes.told(d.goneText)) << boxes.shown.join(u" | "_s).toStdString();
}

// Another field changed at another workstation after the form loaded the row: the save is
// refused, nothing written, and says so without telling success; or it merges, writing the typed
// change while the other change stays. A refusal swallowed (nothing written, success told or
// nothing said) fails.
TEST_P(RowEditorsDbTest, ARowChangedElsewhereIsNotOverwritten) {
    const RowEditorDriver& d = driver();
    const QVariant key = seeded(d);
    const RowEditorDriver::Save save = d.open(key, world_);
    otherWorkstation().exec(
        u"UPDATE %1 SET %2 = ? WHERE %3"_s.arg(QLatin1String(d.table), QLatin1String(d.otherColumn), where(d)),
        QVariantList{QVariant(d.otherValue)} + keyValues(key));
    const QVariantHash changed = row(d, key);
    const QVariant others = changed.value(QString::fromLatin1(d.otherColumn).toLower());
    BoxRecorder boxes;
    savedAsTheOperatorDoes(save, u"改过"_s);
    const QVariantHash after = row(d, key);
    EXPECT_TRUE(after.value(QString::fromLatin1(d.otherColumn).toLower()) == others)
        << d.otherColumn << " was overwritten";
    const bool written = after != changed;
    if (!written || boxes.told(db::ChangedElsewhere::text())) {
        EXPECT_FALSE(boxes.toldSaved()) << "nothing saved, yet: " << boxes.shown.join(u" | "_s).toStdString();
        EXPECT_FALSE(boxes.shown.isEmpty()) << "refused without a word";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, RowEditorsDbTest, ::testing::ValuesIn(driverNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

namespace {

// The program's sources.
QString sourceFolder() {
    return testsupport::projectFolder() + u"/src"_s;
}

// The saves of a loaded row a file makes: calls of the one save, directly or through a record map.
int savesOfLoadedRows(const QString& text) {
    static const QRegularExpression save(uR"re(\bupdateLoadedRow\s*\(|\b\w*[mM]ap(\(\))?\s*\.\s*update\s*\()re"_s);
    int n = 0;
    for (auto it = save.globalMatch(text); it.hasNext(); it.next())
        ++n;
    return n;
}

// The statements of a file as the program puts them together: adjacent literals and literals
// joined with `+` become one ("UPDATE Tscl " "SET a = ?"), and an expression spliced between two
// literals stands in the text as ⟨expression⟩ ("UPDATE " + table + " SET" reads UPDATE ⟨table⟩ SET).
QString joinedStatements(const QString& text) {
    static const QRegularExpression adjacent(
        uR"re("(?:_s|_L1|\))?\s*(?:\+\s*)?(?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\(|QString::fromUtf8\(|u8|u|L)?")re"_s);
    static const QRegularExpression spliced(
        uR"re("(?:_s|_L1|\))?\s*\+\s*([\w.:>()\[\]-]+?)\s*\+\s*(?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\(|u8|u|L)?")re"_s);
    QString out = text;
    out.replace(spliced, u" ⟨\\1⟩ "_s);
    out.replace(adjacent, QString());
    return out;
}

// What a file writes over rows that exist, with statements of its own, by table (a generic
// "%1", a spliced ⟨expression⟩), counted: an UPDATE (its SET written in the statement or added to
// it with `+`) as the table's name; an INSERT OR REPLACE, REPLACE or upsert as "REPLACE table";
// a DELETE followed by an INSERT into the same table within one function (a row deleted and
// written again whole) as "DELETE+INSERT table".
std::map<QString, int> statedUpdates(const QString& text) {
    static const QString table = uR"re("?(\w+|%\d|⟨[^⟩]*⟩)"?)re"_s;
    static const QRegularExpression update(uR"re(\bUPDATE\s+)re"_s + table + uR"re((?:\s+SET\b|\s*"(?:_s|\))?\s*\+))re"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression replace(uR"re(\b(?:INSERT\s+OR\s+REPLACE|REPLACE)\s+INTO\s+)re"_s + table,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upsert(uR"re(\bINSERT\s+INTO\s+)re"_s + table +
                                               uR"re([^;]*?\bON\s+CONFLICT\b[^;]*?\bDO\s+UPDATE\b)re"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression deletion(uR"re(\bDELETE\s+FROM\s+)re"_s + table,
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression functionEnd(u"\n\\}"_s);
    const QString joined = joinedStatements(text);
    std::map<QString, int> out;
    for (auto it = update.globalMatch(joined); it.hasNext();)
        ++out[it.next().captured(1)];
    for (const QRegularExpression* write : {&replace, &upsert})
        for (auto it = write->globalMatch(joined); it.hasNext();)
            ++out[u"REPLACE "_s + it.next().captured(1)];
    for (const QString& function : joined.split(functionEnd)) {
        for (auto it = deletion.globalMatch(function); it.hasNext();) {
            const auto m = it.next();
            const QRegularExpression insertAgain(uR"re(\bINSERT\s+INTO\s+"?)re"_s +
                                                     QRegularExpression::escape(m.captured(1)) + uR"re("?[\s(])re"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
            if (function.indexOf(insertAgain, m.capturedEnd()) >= 0)
                ++out[u"DELETE+INSERT "_s + m.captured(1)];
        }
    }
    return out;
}

// Writes of a row that are no editor's save of a row it loaded, by file and table, with how many
// statements and why. Anything else that writes a row goes through db::updateLoadedRow with a
// driver, or is added here with its reason.
struct OtherWrite {
    const char* file;
    const char* table;
    int statements;
    const char* why;
};

const OtherWrite kOtherWrites[] = {
    // Numbers, keys and paths a save gives the row it writes, inside its own transaction.
    {"core/admin/Dictionary.cpp", "SBItem", 1, "a list's number series, taken by the value added"},
    {"core/admin/UntDiqu.cpp", "Diqu", 2, "the path of a region just inserted"},
    {"core/base/DepartmentData.cpp", "Department", 2, "the path of a department just inserted"},
    {"core/base/Numbering.cpp", "SetXuhaoNo", 1, "a number series moved on"},
    {"core/server/Numbering.cpp", "SetXuhaoNo", 1, "a number series taken"},
    {"customers/BlacklistData.cpp", "CustomInfo_Hmd", 1, "the comparison key of the number the save wrote"},
    {"customers/ComplaintData.cpp", "Tscl", 2, "the number of a complaint without one; the print count"},
    {"customers/SmsQueue.cpp", "dx", 1, "the number of a message just queued"},
    {"finance/QtskDocument.cpp", "qtsk", 3, "the number of a document without one; the print count"},
    {"fleetrecords/CarRecordStore.cpp", "CarFuzhuInfo", 1, "the number of a record without one"},
    {"organisation/WorkRecords.cpp", "%1", 1, "the number of a record without one"},
    {"finance/LedgerRow.cpp", "FinSyInfo", 1, "the number of a ledger row just written"},
    // Prints, approvals, voids, reconciliations, uses and sending: marks of a state, each
    // refusing a row not in the state it changes.
    {"core/print/PrintBookkeeping.cpp", "%1", 1, "the print count"},
    {"core/base/ApprovalBits.cpp", "%1", 1, "the approval, of a record not yet approved"},
    {"finance/QtskApproval.cpp", "qtsk", 2, "the approval and the red reversal"},
    {"finance/QtskApproval.cpp", "FinSyInfo", 1, "the reversal's ledger row tied to its document"},
    {"finance/InvoiceData.cpp", "FinInvoiceInOut", 4, "void and reconciliation, and their undoing"},
    {"finance/LedgerBatch.cpp", "FinSyInfo", 2, "reconciliation of ticked ledger rows"},
    {"finance/CouponData.cpp", "CashCouponInfo", 2, "void and its undoing"},
    {"finance/CouponRoutines.cpp", "CashCouponInfo", 1, "a coupon used, only while unused"},
    {"customers/SmsQueue.cpp", "dx", 2, "messages marked sent or unsent"},
    {"fleet/CarDisposal.cpp", "CarListInfo", 1, "the list's restore, compared with the row the list showed"},
    {"fleetrecords/RecordApproval.cpp", "CarListInfo", 4, "due dates an approved record posts to its car"},
    // Money, points and what follows a code or a document.
    {"customers/server/CustomerBalances.cpp", "CustomInfo", 1,
     "a customer's balance and points follow each movement (the movements' trigger)"},
    {"customers/RechargeData.cpp", "FinSyInfo", 1, "the ledger row tied to its movement"},
    {"customers/CustomerRecord.cpp", "FinSyInfo", 1, "ledger rows following a customer's new code"},
    {"documents/OrderSave.cpp", "RepInfo_TelReced", 1, "the call a new document was opened for"},
    {"reservations/ReservationSave.cpp", "RepInfo_TelReced", 1, "the call a new document was opened for"},
    // The documents' rows and what their write paths change of the cars: the write gate's,
    // driven by tests/documents/test_write_paths.cpp.
    {"documents/server/WriteGate.cpp", "CarRepInfo", 4, "the documents' write gate"},
    {"documents/server/AffiliationBlock.cpp", "CarListInfo", 3,
     "a car's affiliation, written by the gate's paths and 挂靠转自有"},
    {"fleet/CarRecord.cpp", "CarListInfo", 1, "an affiliated car taken back as the company's own"},
    // Accounts and batches, written as a whole from the operator's choice, not from a loaded row.
    {"organisation/StaffData.cpp", "Z_sys_user", 1, "the operator account beside a staff record"},
    {"core/admin/UntOperPower.cpp", "DepartPeson", 1, "an operator account removed"},
    {"core/base/UntChangepwd.cpp", "Z_sys_user", 1, "a new password"},
    {"organisation/StaffBatchEdit.cpp", "DepartPeson", 6, "the batch edit of a department's staff"},
    {"core/print/UntRepEdit.cpp", "ReportSet", 2, "a template's height, typed in the grid or taken from the designer"},
    {"core/admin/UntFixImageInfo.cpp", "ImgDataInfo", 1, "a picture replaced by the file chosen"},
    // Rows deleted and written again whole, from what the action works out, not from a loaded row.
    {"finance/server/Commission.cpp", "DELETE+INSERT FixRepGs", 1, "a month's commission figures worked out again"},
    {"finance/server/Commission.cpp", "DELETE+INSERT FixRepGs_Detail", 1, "a month's commission items worked out again"},
    {"fleet/CarRecord.cpp", "DELETE+INSERT ImgDataInfo", 1, "a car's photo replaced by the file chosen"},
    {"core/server/LogClearing.cpp", "DELETE+INSERT z_sys_log", 1, "the clearing's own entry in the log it cleared"},
    // Upgrades of an older database.
    {"core/server/CoreServer.cpp", "SysSetInfo", 2, "the master password's hash set, the published one removed by an upgrade"},
    {"core/server/CoreServer.cpp", "SBItem", 2, "an upgrade step"},
    {"core/server/CoreServer.cpp", "PowerQX", 2, "upgrade steps"},
    {"customers/server/CustomersServer.cpp", "CustomInfo_Hmd", 1, "an upgrade step"},
    {"customers/server/CustomersServer.cpp", "CustomInfo_Xf", 1, "an upgrade step"},
};

// Every source file under src/ but the database layer, which states the one save itself.
void forEachSource(const std::function<void(const QString& relative, const QString& text)>& visit) {
    const QString root = sourceFolder();
    QDirIterator it(root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        if (relative.startsWith(u"db/"))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            visit(relative, QString::fromUtf8(file.readAll()));
    }
}

} // namespace

// Every save of a loaded row in the program is driven: a file that saves rows through the one
// save is named by at least as many drivers as it has saves (the documents' write gate is driven
// by its own test).
TEST(RowEditorSources, EverySaveOfALoadedRowHasADriver) {
    std::map<QString, int> driven;
    for (const auto& d : RowEditorDrivers())
        ++driven[QString::fromLatin1(d.source)];
    int files = 0;
    forEachSource([&](const QString& relative, const QString& text) {
        ++files;
        if (relative == u"documents/server/WriteGate.cpp")
            return;
        const int saves = savesOfLoadedRows(text);
        EXPECT_GE(driven[relative], saves) << relative.toStdString() << " saves " << saves << " loaded rows";
    });
    EXPECT_GT(files, 100) << "the sources were not found under " << sourceFolder().toStdString();
    for (const auto& [source, count] : driven)
        EXPECT_TRUE(QFile::exists(sourceFolder() + u"/"_s + source)) << source.toStdString();
}

// Every other write of a row is one of the named writes that are no editor's: a statement added
// without the one save fails here until it goes through it, with a driver, or is named.
TEST(RowEditorSources, EveryOtherWriteOfARowIsNamed) {
    std::map<std::pair<QString, QString>, int> named;
    for (const auto& w : kOtherWrites)
        named[{QString::fromLatin1(w.file), QString::fromLatin1(w.table)}] += w.statements;
    std::map<std::pair<QString, QString>, int> found;
    forEachSource([&](const QString& relative, const QString& text) {
        for (const auto& [table, count] : statedUpdates(text))
            found[{relative, table}] = count;
    });
    for (const auto& [where, count] : found)
        EXPECT_EQ(named[where], count) << where.first.toStdString() << " writes " << where.second.toStdString()
                                       << " with " << count << " statements of its own";
    for (const auto& [where, count] : named)
        EXPECT_TRUE(found.count(where)) << where.first.toStdString() << " no longer writes "
                                        << where.second.toStdString();
}

// The checks find each kind of write they count, and pass reads and prose.
TEST(RowEditorSources, TheChecksFindEachKindOfWrite) {
    EXPECT_EQ(
        savesOfLoadedRows(u"db::updateLoadedRow(conn, row, a, v); typeMap().update(conn, r); map.update(c, r);"_s), 3);
    EXPECT_EQ(savesOfLoadedRows(u"conn.exec(u\"UPDATE x SET a = 1\"); // updates the row"_s), 0);
    const auto found = statedUpdates(u"exec(\"UPDATE Tscl SET a = ?\"); exec(\"update %1 set b = 1\"); "
                                     "// One UPDATE takes the lock; ON CONFLICT DO UPDATE SET a = 1"_s);
    EXPECT_EQ(found.size(), std::size_t(2));
    EXPECT_EQ(found.count(u"Tscl"_s), std::size_t(1));
    EXPECT_EQ(found.count(u"%1"_s), std::size_t(1));
    // Each shape of a write over a row, as a file states it: the table it names.
    const std::pair<QString, QString> shapes[] = {
        {u"q(QStringLiteral(\"UPDATE Tscl \"\n    \"SET a = ?\"));"_s, u"Tscl"_s},
        {u"q(u\"UPDATE \"_s u\"Tscl SET a = ?\"_s);"_s, u"Tscl"_s},
        {u"q(QStringLiteral(\"UPDATE Tscl\") + QStringLiteral(\" SET a = ?\"));"_s, u"Tscl"_s},
        {u"q(QStringLiteral(\"UPDATE \") + kTable + QStringLiteral(\" SET a = ?\"));"_s, u"⟨kTable⟩"_s},
        {u"q(u\"update \"_s + d.table() + u\" set a = ?\"_s);"_s, u"⟨d.table()⟩"_s},
        {u"q(QStringLiteral(\"UPDATE Tscl \") + assignments + where);"_s, u"Tscl"_s},
        {u"q(\"INSERT OR REPLACE INTO Tscl (a) VALUES (?)\");"_s, u"REPLACE Tscl"_s},
        {u"q(\"REPLACE INTO Tscl (a) VALUES (?)\");"_s, u"REPLACE Tscl"_s},
        {u"q(\"INSERT INTO Tscl (a) VALUES (?) \" \"ON CONFLICT (a) DO UPDATE SET a = 1\");"_s, u"REPLACE Tscl"_s},
        {u"void save() {\n    q(\"DELETE FROM Tscl WHERE a = ?\");\n    q(\"INSERT INTO Tscl (a) VALUES (?)\");\n}\n"_s,
         u"DELETE+INSERT Tscl"_s},
    };
    for (const auto& [text, table] : shapes) {
        const auto shape = statedUpdates(text);
        EXPECT_EQ(shape.size(), std::size_t(1)) << text.toStdString();
        EXPECT_EQ(shape.count(table), std::size_t(1)) << text.toStdString();
    }
    // A row deleted by one function and rows added by another are no rewrite of a row.
    EXPECT_TRUE(statedUpdates(u"void a() {\n    q(\"DELETE FROM Tscl WHERE a = ?\");\n}\n"
                              "void b() {\n    q(\"INSERT INTO Tscl (a) VALUES (?)\");\n}\n"_s)
                    .empty());
}
