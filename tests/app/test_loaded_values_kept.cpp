// A record opened and saved without a change is stored as it was: amounts, rates and prices keep
// every decimal whatever their edits show, and a person, store or entry the pick lists no longer
// offer stays.

#include "fleet/FleetTestData.h"
#include "support/AppTest.h"

#include "core/admin/UntCanshuInitEdit.h"
#include "core/admin/UntSysInfoSet.h"
#include "customers/UntCustomType.h"
#include "db/Query.h"
#include "finance/UntInvoiceEdit.h"
#include "fleet/UntCarListEdit.h"
#include "fleetrecords/CarRecordEditor.h"
#include "fleetrecords/CarRecords.h"

#include <QPushButton>
#include <QSqlRecord>
#include <functional>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// The plate of the car the fixture keeps by id; the maintenance and violation records are booked
// on it, and the car case edits it.
const QString kKeptPlate = u"浙A20001"_s;
const QString kUsedPlate = u"浙A20002"_s; // booked by the internal use alone

} // namespace

// Seeds one store with two cars, a staff member on duty ('0001') and one who left ('P9', not
// signed on), a partner 'C1' of kind 3 and two dictionary entries, then logs in as ADMIN so that
// every editor opens with full rights.
class LoadedValuesDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // The connection's clock is fixed, so the seeded records, all dated before this moment,
        // lie in the past whenever the test runs.
        db::Connection::setFixedClock(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
        store = fleettest::addDepartment(conn(), u"一号店"_s);
        car = fleettest::addCar(conn(), kKeptPlate, store);
        // This car's id is not kept; the internal-use case reaches it through its plate alone.
        fleettest::addCar(conn(), kUsedPlate, store);
        // On duty, and left the company: no list offers him any more.
        exec(u"INSERT INTO DepartPeson (C_code, C_name, UserClass, I_signed) VALUES ('0001', '张三', 31, 1), "
             "('P9', '赵九', 31, 0)"_s);
        exec(u"INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag) VALUES ('C1', '快修店', 3)"_s);
        fleettest::addDictionary(conn(), 14, 1, u"小保养"_s);
        // The violation case's DanjuName names this entry, so the editor finds it in its list when
        // it loads.
        fleettest::addDictionary(conn(), 29, 1, u"闯红灯"_s);
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    void TearDown() override {
        // The fixed clock is cleared before the base teardown, so later tests see the real time
        // again.
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // Every column of the row the statement reads (bound to `key` where it takes one).
    QVariantHash row(const QString& sql, qint64 key) {
        db::Query q(conn(), sql);
        // A statement without a placeholder, as the SysSetInfo one, is run unbound and read for
        // its first row; `key` is then ignored.
        if (sql.contains(QLatin1Char('?')))
            q.bind(key);
        q.exec();
        // A missing row fails the check but the read goes on, so the case still reports its column
        // differences rather than stopping.
        EXPECT_TRUE(q.next()) << sql.toStdString();
        QVariantHash out;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i).toLower(), q.value(i));
        return out;
    }
    // Used with INSERT … RETURNING statements, so the value is the new row's key.
    qint64 insert(const QString& sql) { return scalar(sql).toLongLong(); }
    // An event record of the kind, opened in its editor and saved as shown.
    void saveRecordUntouched(int kind, qint64 id, ScriptedUi& ui) {
        fleet::TFrmCarRecordEdit editor(kind, id, QString());
        editor.FormShow();
        // The box is expected before saving because it is shown during SaveRecord; ScriptedUi
        // answers it in order.
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(editor.SaveRecord());
    }

    int store = 0;
    qint64 car = 0;
};

TEST_F(LoadedValuesDbTest, ASaveWithoutAChangeKeepsTheStoredRow) {
    const QString record = u"SELECT * FROM CarFuzhuInfo WHERE Recnum = ?"_s;
    const QString recordColumns = u"INSERT INTO CarFuzhuInfo (DanjuType, Danhao, DanDate, DepartID, InputMan, JsMan, CarCPH, "_s;
    // One stored row per case: `seed` writes it and returns its key, `openAndSave` opens it in its
    // own editor and saves without touching a field, and `rowSql` reads it before and after.
    struct Case {
        const char* what;
        QString rowSql; // the stored row, "?" its key
        std::function<qint64()> seed;
        std::function<void(qint64, ScriptedUi&)> openAndSave;
    };
    const Case cases[] = {
        {"an account's opening balance of 100.125", u"SELECT * FROM CanshuInit WHERE KemuID = ?"_s,
         [&] {
             return insert(u"INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode, KemuName, InitMoney) "
                           "VALUES (1, 2, '01', '前台', 100.125) RETURNING KemuID"_s);
         },
         [&](qint64 id, ScriptedUi& ui) {
             core::TFrmCanshuInitEdit editor(2, 1, int(id), nullptr);
             editor.FormShow();
             ui.expectBox(u"提示"_s, u"保存成功!"_s);
             editor.btnSaveCloseClick();
         }},
        {"a customer type's discount 0.875 and points rate 0.005", u"SELECT * FROM CustomInfo_Type WHERE CustomType = ?"_s,
         [&] {
             return insert(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) "
                           "VALUES (0, 'VIP', 0.875, 0.005) RETURNING CustomType"_s);
         },
         [&](qint64, ScriptedUi& ui) {
             customers::TFrmCustomType types(0);
             types.FormShow();
             // The type is picked as the list's last row, not by key, so the key argument goes
             // unused here.
             types.ChooseRow(types.TypeList->rowCount() - 1);
             types.btnEdit->click();
             ui.expectBox(u"提示"_s, u"信息保存成功!"_s);
             types.btnSave->click();
         }},
        {"an invoice of 100.125", u"SELECT * FROM FinInvoiceInOut WHERE Recnum = ?"_s,
         [&] {
             return insert(u"INSERT INTO FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, SumMoneys, "
                           "DepartID, InputMan) VALUES ('FP1', '2026-05-01 10:00:00', 0, 1, 100.125, %1, '0001') "
                           "RETURNING Recnum"_s.arg(store));
         },
         [&](qint64 id, ScriptedUi& ui) {
             finance::TFrmInvoiceEdit editor(id);
             editor.FormShow();
             ui.expectBox(u"提示"_s, u"保存成功!"_s);
             EXPECT_TRUE(editor.SaveInvoice());
         }},
        {"a maintenance record's amounts of 123.4567 and their total", record,
         [&] {
             // The total 493.8268 is the four prices of 123.4567 added (4 × 123.4567), so a save
             // that recomputes it from rounded prices changes it.
             return insert(recordColumns
                           + u"DanLianxiName, RanyouType, DanjuName, BeginDate, DanPrice, DanPrice2, DanPrice3, DanPrice4, "
                             "DanMoney) VALUES (3, 'WB1', '2026-06-01 09:00:00', %1, 'ADMIN', '0001', '%2', '快修店', 1, '换机油', "
                             "'2026-06-01 09:00:00', 123.4567, 123.4567, 123.4567, 123.4567, 493.8268) RETURNING Recnum"_s
                                 .arg(store)
                                 .arg(kKeptPlate));
         },
         [&](qint64 id, ScriptedUi& ui) { saveRecordUntouched(fleet::CarRecordMaintenance, id, ui); }},
        {"a violation whose person held responsible left", record,
         [&] {
             // 'P9' has left, so a pick list of signed-on staff would not offer him; the save must
             // keep him as stored.
             return insert(recordColumns
                           + u"BeginDate, JiashiYuan, DanjuName6, InfoAdder, DanPrice, DanjuName) VALUES (5, 'WZ1', "
                             "'2026-06-01 09:00:00', %1, 'ADMIN', '0001', '%2', '2026-06-01 08:00:00', '王司机', 'P9', '路口', "
                             "123.4567, '闯红灯') RETURNING Recnum"_s.arg(store)
                                 .arg(kKeptPlate));
         },
         [&](qint64 id, ScriptedUi& ui) { saveRecordUntouched(fleet::CarRecordViolation, id, ui); }},
        {"an internal use returned by a user and handler who left", record,
         [&] {
             // Booked on the second car, and with 'P9' in two person columns, both gone from the
             // lists the editor offers.
             return insert(recordColumns
                           + u"BeginDate, JiashiYuan, InfoAdder, DanjuName, DanjuName2, NextDate, EndDate, DanNumber, "
                             "DanNumber2) VALUES (0, 'NY1', '2026-06-01 09:00:00', %1, 'ADMIN', 'P9', '%2', '2026-06-01 09:00:00', "
                             "'P9', '机场', '接客户', '完好', '2026-06-02 09:00:00', '2026-06-02 00:00:00', 100, 150) "
                             "RETURNING Recnum"_s.arg(store)
                                 .arg(kUsedPlate));
         },
         [&](qint64 id, ScriptedUi& ui) { saveRecordUntouched(fleet::CarRecordInternalUse, id, ui); }},
        {"the ten commission reward and penalty amounts of 12.345", u"SELECT * FROM SysSetInfo"_s,
         [&] {
             // SysSetInfo has no key; 0 is returned only to fill the signature, since its read
             // statement takes no placeholder. HfFee5 is negative to check that the sign survives
             // as well as the decimals.
             exec(u"UPDATE SysSetInfo SET PenFen1 = 12.345, PenFen2 = 12.345, PenFen3 = 12.345, PenFen4 = 12.345, "
                  "PenFen5 = 12.345, HfFee1 = 12.345, HfFee2 = 12.345, HfFee3 = 12.345, HfFee4 = 12.345, "
                  "HfFee5 = -12.345"_s);
             return qint64(0);
         },
         [&](qint64, ScriptedUi& ui) {
             // The settings form is saved right after construction, without FormShow, so whatever
             // it loads on construction is what gets written.
             core::TFrmSysInfoSet settings;
             ui.expectBox(u"提示"_s, u"保存成功！"_s);
             settings.btnSaveClick();
         }},
        {"a car whose driver is no longer a signed-on driver", u"SELECT * FROM CarListInfo WHERE Recnum = ?"_s,
         [&] {
             // Points the fixture's car at a driver who is no longer signed on, then returns its
             // own Recnum as the key.
             exec(u"UPDATE CarListInfo SET JsyMan = 'P9' WHERE Recnum = ?"_s, {car});
             return car;
         },
         [&](qint64 id, ScriptedUi& ui) {
             fleet::TFrmCarListEdit editor(store, id, nullptr, false);
             editor.FormShow();
             ui.expectBox(u"提示"_s, u"保存成功!"_s);
             EXPECT_TRUE(editor.SaveCar());
         }},
    };
    // Written by every save whatever was loaded.
    const QStringList audit{u"rowversion"_s};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 key = c.seed();
        const QVariantHash before = row(c.rowSql, key);
        {
            ScriptedUi ui;
            c.openAndSave(key, ui);
            EXPECT_TRUE(ui.allConsumed());
        }
        const QVariantHash after = row(c.rowSql, key);
        // Only the columns read before are compared; QVariant equality catches a lost decimal as
        // well as a changed type or a null.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!audit.contains(it.key()))
                EXPECT_TRUE(after.value(it.key()) == it.value())
                    << it.key().toStdString() << ": " << it.value().toString().toStdString() << " became "
                    << after.value(it.key()).toString().toStdString();
    }
}
