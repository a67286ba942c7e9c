// Two workstations on one row: every editor that saves a whole row writes it only while the row is
// as the editor loaded it. A save over a row another workstation wrote meanwhile is refused with
// "单据已被其他用户修改，请重新打开" and the other workstation's value stays; reopened, it saves.

#include "support/DbTest.h"

#include "customers/CustomerRecord.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "documents/server/DocumentSave.h"
#include "fleet/CarRecord.h"
#include "fleetrecords/CarRecordStore.h"
#include "fleetrecords/CarRecords.h"
#include "longterm/server/GuakaoSave.h"
#include "longterm/server/OrderSave.h"
#include "organisation/PartnerData.h"
#include "organisation/StaffData.h"
#include "reservations/server/ReservationSave.h"

#include <functional>

using namespace Qt::StringLiterals;
using documents::server::DocumentRecord;

namespace {

// SetUp fixes the connection clock to this instant and TearDown clears it; document() also dates
// each record with it, so every run stamps the same times.
const QDateTime kLostUpdatesNow(QDate(2026, 12, 1), QTime(9, 45));

// Loads the row as the editor does; the returned save writes `typed` into the editor's field and
// throws db::ChangedElsewhere (whatever the editor's own way of telling it) when refused.
using Save = std::function<void(const QString& typed)>;
using Open = std::function<Save(db::Connection&, const QVariant& key)>;

// One kind of editor under test: the table, key column and typed column name where its row lives,
// create makes one such row and returns its key, and open loads it as that editor does.
struct Editor {
    const char* name;
    const char* table;
    const char* key;
    const char* column; // the field the operator types
    // Inserts a fresh row on the given connection and returns its key; the test passes that key to
    // open and binds it in its own UPDATE and SELECT.
    std::function<QVariant(db::Connection&)> create;
    Open open;
};

// A rental-family record with customer, phone, plate and term filled, the term one month long
// starting the day after kLostUpdatesNow; each editor passes its own plate.
DocumentRecord document(const QString& plate) {
    DocumentRecord r;
    r.CarDate = kLostUpdatesNow;
    r.UserName = u"李四"_s;
    r.MobilePhone = u"13800000001"_s;
    r.CarCPH = plate;
    r.QixianType = u"包月"_s;
    r.CarBeginDate = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    r.CarEndDate = QDateTime(QDate(2027, 1, 2), QTime(10, 0));
    return r;
}

// A document window: it loads the record and sends it back through its kind's save.
Open documentWindow(const std::function<void(db::Connection&, DocumentRecord&)>& save) {
    // The record is loaded once, when the window opens, and kept in a shared_ptr, so every call of
    // the returned Save starts from that loaded state and not from what the row holds at save
    // time.
    return [save](db::Connection& conn, const QVariant& key) -> Save {
        auto shown = std::make_shared<DocumentRecord>(*documents::server::LoadDocument(conn, key.toLongLong()));
        // Captures conn by reference: the Save must not outlive the connection it was opened on.
        return [&conn, shown, save](const QString& typed) {
            // Copied on each call, because the save takes the record by non-const reference and
            // the next call must again start from the state as loaded.
            DocumentRecord r = *shown;
            r.Notes = typed;
            save(conn, r);
        };
    };
}

// The three document kinds share DocumentRecord and documentWindow; only the server save each
// calls differs.
void saveOrder(db::Connection& conn, DocumentRecord& r) {
    documents::server::P_RepZulinInfoSave(conn, r, u"0001"_s);
}
void saveReservation(db::Connection& conn, DocumentRecord& r) {
    reservations::server::P_RepZulinInfoSave_Yuyue(conn, r, u"0001"_s);
}
void saveLongTerm(db::Connection& conn, DocumentRecord& r) {
    longterm::server::P_RepChangzuInfoSave(conn, r, {}, u"0001"_s);
}

// The affiliation contract's window passes its fields by position, the RowVersion it read last.
void saveContract(db::Connection& conn, qint64 id, qint64 version, const QString& notes) {
    // refreshParameters runs before any setValue, so the positions below are set on the
    // procedure's parameters as refreshed.
    db::StoredProc p(conn, longterm::server::kGuakaoSave);
    p.refreshParameters();
    // Only these positions are set: the id (-1 when creating), the notes at 34 and the version at
    // 37; all other values are the same on every call.
    const std::pair<int, QVariant> values[] = {
        {1, id}, {3, 3}, {4, 0}, {5, u"2026-12-01 09:40"_s}, {6, u"0001"_s}, {8, u"王车主"_s}, {14, u"粤A00004"_s},
        {21, u"租赁费比列"_s}, {22, u"2026-12-01"_s}, {23, u"2027-11-30"_s}, {34, notes}, {37, version}};
    for (const auto& [position, value] : values)
        p.setValue(position, value);
    // The test expects this call to throw db::ChangedElsewhere when the version passed is no
    // longer the row's.
    p.exec();
}

// Each entry goes through the same sequence in the test below: create, open, a write by the other
// workstation, a stale save, then a reopened save.
const Editor kLoadedRowEditors[] = {
    {"rental order", "CarRepInfo", "FixNum", "Notes",
     [](db::Connection& conn) {
         DocumentRecord r = document(u"粤A00001"_s);
         // The key is the FixNum the save returns for the new document.
         return QVariant(documents::server::P_RepZulinInfoSave(conn, r, u"0001"_s).fixNum);
     },
     documentWindow(&saveOrder)},
    {"reservation", "CarRepInfo", "FixNum", "Notes",
     [](db::Connection& conn) {
         DocumentRecord r = document(u"粤A00003"_s);
         return QVariant(reservations::server::P_RepZulinInfoSave_Yuyue(conn, r, u"0001"_s).fixNum);
     },
     documentWindow(&saveReservation)},
    {"long-term order", "CarRepInfo", "FixNum", "Notes",
     [](db::Connection& conn) {
         DocumentRecord r = document(u"粤A00002"_s);
         return QVariant(longterm::server::P_RepChangzuInfoSave(conn, r, {}, u"0001"_s).fixNum);
     },
     documentWindow(&saveLongTerm)},
    {"affiliation contract", "CarRepInfo", "FixNum", "Notes",
     [](db::Connection& conn) {
         // Created with id -1 and version 0; because saveContract returns nothing, the key is then
         // found as the highest FixNum of FixType 3.
         saveContract(conn, -1, 0, u"新签"_s);
         return conn.scalar(u"SELECT MAX(FixNum) FROM CarRepInfo WHERE FixType = 3"_s);
     },
     [](db::Connection& conn, const QVariant& key) -> Save {
         // Only the RowVersion read at open is kept; the save resends the same fixed field values
         // with it, so a refusal can rest on that version alone.
         const qint64 version = documents::server::LoadDocument(conn, key.toLongLong())->RowVersion;
         return [&conn, key, version](const QString& typed) { saveContract(conn, key.toLongLong(), version, typed); };
     }},
    {"customer", "CustomInfo", "CustomID", "CustomName",
     [](db::Connection& conn) {
         // RETURNING hands back the generated key from the INSERT itself.
         return conn.scalar(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel) VALUES ('K001', '张三', "
                            "'13800000009') RETURNING CustomID"_s);
     },
     [](db::Connection& conn, const QVariant& key) -> Save {
         // Dereferenced at once: the row was just created, so the load must find it.
         const auto shown = *customers::CustomerData::load(conn, key.toLongLong());
         return [&conn, shown](const QString& typed) {
             auto r = shown;
             r.CustomName = typed;
             // This save reports a refusal as a result value; it is turned into
             // db::ChangedElsewhere so the test sees every editor refuse the same way.
             if (customers::CustomerData::save(conn, r, {}, u"ADMIN"_s, true) == customers::CustomerSaveResult::ChangedElsewhere)
                 throw db::ChangedElsewhere(u"customer"_s);
         };
     }},
    {"car", "CarListInfo", "Recnum", "CarName",
     [](db::Connection& conn) {
         return conn.scalar(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00009', '秦EV') RETURNING Recnum"_s);
     },
     [](db::Connection& conn, const QVariant& key) -> Save {
         const auto shown = *fleet::CarData::load(conn, key.toLongLong());
         return [&conn, shown](const QString& typed) {
             auto r = shown;
             r.CarName = typed;
             // The car save also reports a refusal as a result, turned into the same exception.
             if (fleet::CarData::save(conn, r, u"0001"_s) == fleet::CarSaveResult::ChangedElsewhere)
                 throw db::ChangedElsewhere(u"car"_s);
         };
     }},
    {"vehicle record", "CarFuzhuInfo", "Recnum", "Notes",
     [](db::Connection& conn) {
         // An inspection record with id 0 and only the plate set; the save's result carries the
         // new id.
         return QVariant(fleet::CarRecordStore::save(conn, fleet::CarRecordInspection, 0,
                                                     {{u"CarCPH"_s, u"粤A00009"_s}}, u"0001"_s).id);
     },
     [](db::Connection& conn, const QVariant& key) -> Save {
         // The version is the RowVersion entry of the loaded field map; the save then sends only
         // Notes with that version.
         const qint64 version = fleet::CarRecordStore::load(conn, key.toLongLong())->value(u"RowVersion"_s).toLongLong();
         return [&conn, key, version](const QString& typed) {
             fleet::CarRecordStore::save(conn, fleet::CarRecordInspection, key.toLongLong(), {{u"Notes"_s, typed}},
                                         u"0001"_s, false, version);
         };
     }},
    {"partner", "ClientInfo", "ClientID", "Notes",
     [](db::Connection& conn) {
         return conn.scalar(u"INSERT INTO ClientInfo (TypeID, ClientCode, ClientName) VALUES (0, 'C01', '平安') "
                            "RETURNING ClientID"_s);
     },
     [](db::Connection& conn, const QVariant& key) -> Save {
         // Partner keys are ints and staff keys strings, so each loader converts the QVariant key
         // its own way.
         const auto shown = *organisation::PartnerData::load(conn, key.toInt());
         return [&conn, shown](const QString& typed) {
             auto r = shown;
             r.Notes = typed;
             // Unlike customer and car, the result is not read: a refusal must come out of save as
             // the exception itself.
             organisation::PartnerData::save(conn, r);
         };
     }},
    {"staff", "DepartPeson", "C_code", "C_name",
     [](db::Connection& conn) {
         // The key is the code written in the INSERT, returned through RETURNING.
         return conn.scalar(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('0099', '王五') RETURNING C_code"_s);
     },
     [](db::Connection& conn, const QVariant& key) -> Save {
         const auto shown = *organisation::StaffData::load(conn, key.toString());
         return [&conn, shown](const QString& typed) {
             auto r = shown;
             r.C_name = typed;
             organisation::StaffData::save(conn, r, false, {}, u"1"_s);
         };
     }},
};

} // namespace

// Per test: clock fixed, cars inserted, and on PostgreSQL a second connection for the other
// workstation.
class LostUpdatesDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::Connection::setFixedClock(kLostUpdatesNow);
        // The cars named by the plates of the document editors exist before any document is saved.
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV'), ('粤A00002', '汉EV'), "
             "('粤A00003', '唐EV'), ('粤A00004', '宋EV')"_s);
    }
    void TearDown() override {
        // The second connection is released first, before the clock is cleared and the base
        // fixture tears down.
        second_.reset();
        db::Connection::setFixedClock(std::nullopt);
        DbTest::TearDown();
    }
    // The other workstation: a connection of its own on PostgreSQL, the same one on SQLite.
    db::Connection& other() {
        // On SQLite both workstations share conn(); the other write still lands between open and
        // save, which is all the test needs.
        if (!isPostgres())
            return conn();
        // Opened lazily, at most once per test, from conn().
        if (!second_)
            second_ = testsupport::openSecondConnection(conn());
        return *second_;
    }
    // Reads the typed column back by key; table and column names come from the Editor, the key is
    // bound.
    QString stored(const Editor& e, const QVariant& key) {
        return scalar(u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(QLatin1String(e.column), QLatin1String(e.table),
                                                             QLatin1String(e.key)),
                      {key})
            .toString();
    }

private:
    // Null until other() first needs it on PostgreSQL.
    std::unique_ptr<db::Connection> second_;
};

// The other workstation's write is a plain update of the same field, as its editor, a stage or a
// list's batch action makes it: the stale save is refused, the other value stays; the editor
// reopened saves.
TEST_F(LostUpdatesDbTest, AStaleEditorSaveIsRefusedAndAReopenedOneSaves) {
    // Every editor runs in this one test, on one database, one after another.
    for (const Editor& e : kLoadedRowEditors) {
        SCOPED_TRACE(e.name);
        const QVariant key = e.create(conn());
        // Opened before the other write, so the editor holds the row as it was.
        const Save stale = e.open(conn(), key);
        // The other workstation writes the same column, on its own connection, between open and
        // save.
        testsupport::seedExec(other(),
                              u"UPDATE %1 SET %2 = '他人' WHERE %3 = ?"_s.arg(
                                  QLatin1String(e.table), QLatin1String(e.column), QLatin1String(e.key)),
                              {key});
        // A save that returns without throwing fails the case; the catch checks the message the
        // operator sees.
        try {
            stale(u"我的"_s);
            ADD_FAILURE() << "a stale save was written";
        } catch (const db::ChangedElsewhere& refused) {
            EXPECT_EQ(refused.message(), u"单据已被其他用户修改，请重新打开"_s);
        }
        // Whether or not the save threw, the other workstation's value must remain.
        EXPECT_EQ(stored(e, key), u"他人"_s);

        // A fresh open loads the row with the other write, so this save must succeed; an exception
        // here fails the test.
        e.open(conn(), key)(u"我的"_s);
        EXPECT_EQ(stored(e, key), u"我的"_s);
    }
}
