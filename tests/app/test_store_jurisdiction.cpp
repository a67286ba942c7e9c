// An operator limited to some stores chooses, imports and saves only those stores: the store lists
// of windows and editors offer his stores (and keep a record's stored store), the imports refuse a
// row of another store, and the saves refuse giving a record another store.

#include "support/AffiliationFields.h"
#include "support/AppTest.h"
#include "support/DocumentWindows.h"

#include "core/admin/UntExcelInsertList.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "customers/CustomerImport.h"
#include "customers/CustomerRecord.h"
#include "customers/UntCustomListEdit.h"
#include "db/Error.h"
#include "core/base/Refusal.h"
#include "organisation/StaffData.h"
#include "db/RecordMap.h"
#include "documents/server/DocumentRecordMap.h"
#include "documents/server/DocumentSave.h"
#include "finance/CouponData.h"
#include "finance/CouponImport.h"
#include "finance/UntCashCouponInfoEdit.h"
#include "fleet/CarImport.h"
#include "fleet/CarRecord.h"
#include "fleet/UntCarListEdit.h"
#include "longterm/UntGuaKao.h"
#include "organisation/UntPensonInfo.h"
#include "platform/ProgramLauncher.h"
#include "platform/XlsxReader.h"
#include "rental/UntFixMain.h"
#include "rental/lists/UntZulinChaXun.h"
#include "support/ListChecks.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QListWidget>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
namespace xi = core::excelimport;

namespace {

// The operator every test logs in as; the same code is his jurisdiction key in DataGuanxia and the
// operatorId given to imports and saves.
const QString kClerk = u"C01"_s;
// SetUp pins the database clock to this instant, so imports, saves and the rental order's dates
// (one and three days later) all count from the same moment.
const QDateTime kNow(QDate(2026, 12, 1), QTime(9, 0));

// The names a store list offers (its empty items left out).
QStringList offered(const QComboBox* combo) {
    QStringList names;
    // Texts are compared trimmed, so a name padded with spaces still equals the expected store
    // name.
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).trimmed().isEmpty())
            names << combo->itemText(i).trimmed();
    return names;
}

// The names a list of stores to tick offers, and those ticked.
QStringList offered(const QListWidget* list, bool tickedOnly = false) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    return names;
}

// Fixture: two stores (east_, west_), one customer type and clerk C01 of east_, whose DataGuanxia
// rows (Typeflag 0) give him east_ alone. Every dialog is rejected and every message box is
// recorded in shown_.
class StoreJurisdictionDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kNow);
        // The tests compare offered names with these exact texts, and expect east_ before west_ in
        // every list.
        east_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('东城店', 0) RETURNING DepartID"_s).toInt();
        west_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('西城店', 0) RETURNING DepartID"_s).toInt();
        // The customer import names this type by its text 普通, so that text must exist.
        type_ = scalar(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) VALUES (0, '普通', 1, 1) "
                       "RETURNING CustomType"_s)
                    .toInt();
        // The car import's CarType and RanyouType cells name 轿车 and 汽油. For each item, any row at
        // ValueOrder 1 or with the same text is deleted first, so after the insert the item holds
        // one row with that text, at order 1.
        for (const auto& [item, value] : {std::pair{4, u"轿车"_s}, std::pair{6, u"汽油"_s}}) {
            exec(u"DELETE FROM SBItemValue WHERE ItemID = ? AND (ValueOrder = 1 OR SBValues = ?)"_s, {item, value});
            exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (?, ?, 1, 0)"_s, {item, value});
        }
        addOperator(kClerk, u"店员"_s, east_, {300100, 300102, 400100, 104040, 200100});
        // This row limits the clerk to east_; StoreListsOfferTheOperatorsStores deletes it and
        // logs in again to get an operator without jurisdiction.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"_s, {kClerk, east_});
        loginAs(kClerk, u"店员"_s);
        // Rejecting every dialog keeps modal windows from blocking;
        // AnExportHoldsTheOperatorsStoresOnly replaces this hook with one that accepts its file
        // dialog.
        ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
        // Tests search shown_ for refusals and for 成功. A box offering Yes is answered Yes, so a
        // confirmation lets the action go on; any other box gets Ok.
        ui::setMessageHook([this](const ui::MessageRequest& r) {
            shown_ << r.text;
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void TearDown() override {
        // Windows opened through rental and longterm functions outlive the test body and are
        // deleted here, before the hooks they call are removed.
        testsupport::deleteWindows<rental::TFrmFixInfo>();
        testsupport::deleteWindows<longterm::TFrmGuaKao>();
        ui::setMessageHook({});
        ui::setDialogHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // Inserts a customer of type_ in the given store and returns its CustomID; only the code and
    // the store vary between calls.
    qint64 addCustomer(const QString& code, int store) {
        return scalar(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType, CustomTel, DepartID, CustomFlag) "
                      "VALUES (?, '李四', ?, '13800000001', ?, 0) RETURNING CustomID"_s,
                      {code, type_, store})
            .toLongLong();
    }
    // Inserts a car in the given store and returns its Recnum; only the plate and the store vary.
    qint64 addCar(const QString& plate, int store) {
        return scalar(u"INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, CarType, RanyouType, DepartID, CarFlag) "
                      "VALUES (?, '秦', '白色', 1, 1, ?, 0) RETURNING Recnum"_s,
                      {plate, store})
            .toLongLong();
    }
    // The table and key column are spliced into the SQL text and only the value is bound. The
    // result is -1 when no row matches or its DepartID is null, so a refused Add leaves -1 before
    // and after.
    int storeOf(const QString& table, const QString& key, const QVariant& value) {
        const QVariant v = scalar(u"SELECT DepartID FROM %1 WHERE %2 = ?"_s.arg(table, key), {value});
        return v.isValid() && !v.isNull() ? v.toInt() : -1;
    }

    int east_ = 0;
    int west_ = 0;
    int type_ = 0;
    // Texts of every message box shown since SetUp, in order.
    QStringList shown_;
};

// One import: its writer, the columns of a valid new record besides its key and store, and its
// table and key column.
struct ImportKind {
    const char* name;
    // Called inside a transaction; it throws xi::RowRefused with the reason text when it refuses
    // the row.
    void (*write)(db::Connection&, const xi::ImportRow&, const xi::Options&);
    const char* table;
    const char* key;
    // Written only for Add rows, so a Modify row carries just its key and its store.
    std::vector<std::pair<const char*, QString>> columns;
};

// One entry per import that carries a store: customers, cars and coupons.
const ImportKind kImports[] = {
    {"customer", &customers::WriteImportedCustomer, "CustomInfo", "CustomCode",
     {{"CustomName", u"王五"_s}, {"CustomType", u"普通"_s}, {"CustomTel", u"13700000000"_s}}},
    {"car", &fleet::WriteImportedCar, "CarListInfo", "CarCPH", {{"CarName", u"秦"_s}, {"CarType", u"轿车"_s}, {"CarYanse", u"白色"_s}, {"RanyouType", u"汽油"_s}}},
    {"coupon", &finance::WriteImportedCoupon, "CashCouponInfo", "DjCode", {{"Moneys", u"50"_s}}},
};

} // namespace

// Each import of a record with a store, for a clerk of 东城店: a row naming 西城店 (by its name or
// its number) is refused with the column's caption and nothing is written for it; a row of 东城店
// is imported; 修改 of a record of 西城店 is refused, whatever store the row names.
TEST_F(StoreJurisdictionDbTest, ImportsKeepToTheOperatorsStores) {
    for (const ImportKind& kind : kImports) {
        SCOPED_TRACE(kind.name);
        const QString table = QString::fromLatin1(kind.table);
        const QString key = QString::fromLatin1(kind.key);
        // A record of 西城店 for 修改, stored before.
        const QString westKey = kind.key == std::string("CarCPH") ? u"浙A50000"_s : u"W0"_s;
        // The record of 西城店 goes into the table of this kind, ready for the two 修改 cases.
        if (table == u"CustomInfo"_s)
            addCustomer(westKey, west_);
        else if (table == u"CarListInfo"_s)
            addCar(westKey, west_);
        else
            exec(u"INSERT INTO CashCouponInfo (DjCode, Moneys, DjFlag, DepartID) VALUES (?, 10, 0, ?)"_s, {westKey, west_});

        struct Case {
            const char* what;
            QString number;
            QVariant store; // the row's 门店 cell
            xi::ImportMode mode;
            QString refusal; // empty: imported
        };
        // A refusal is this prefix plus the store as it is named. For a new row that is the cell's
        // own text, e.g. the number of west_. For 修改 it is 西城店, the stored store, even when the
        // row names 东城店 or no store at all.
        const QString outside = u"“门店”不在操作员的门店权限内："_s;
        const std::vector<Case> cases{
            {"another store by name", u"浙A50001"_s, u"西城店"_s, xi::ImportMode::Add, outside + u"西城店"_s},
            {"another store by number", u"浙A50002"_s, QString::number(west_), xi::ImportMode::Add,
             outside + QString::number(west_)},
            {"his store", u"浙A50003"_s, u"东城店"_s, xi::ImportMode::Add, {}},
            {"a record of another store changed to his", westKey, u"东城店"_s, xi::ImportMode::Modify,
             outside + u"西城店"_s},
            {"a record of another store kept there", westKey, QVariant(), xi::ImportMode::Modify, outside + u"西城店"_s},
        };
        // Cases run in order against one database, so the records written by the cases before stay
        // in place.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Customers and coupons are keyed by a code, cars by a plate.
            const QString number = table == u"CarListInfo"_s || c.number == westKey ? c.number : c.number.mid(3);
            xi::ImportRow row;
            row.sheetRow = 2;
            // Values and captions are keyed by the lower-cased field name. The store's caption 门店
            // is the text quoted in the refusal, “门店”.
            const auto put = [&row](const QString& field, const QVariant& value, const QString& caption) {
                row.values.insert(field.toLower(), value);
                row.captions.insert(field.toLower(), caption);
            };
            put(key, number, key);
            // In the last case the store is an invalid QVariant, so the row's 门店 cell is empty.
            put(u"DepartID"_s, c.store, u"门店"_s);
            if (c.mode == xi::ImportMode::Add)
                for (const auto& [field, value] : kind.columns)
                    put(QString::fromLatin1(field), value, QString::fromLatin1(field));
            xi::Options options;
            options.mode = c.mode;
            options.operatorId = kClerk;
            options.now = kNow;
            // -1 for a new key; west_ for westKey, which the 修改 cases must leave at west_.
            const int before = storeOf(table, key, number);
            QString refusal;
            try {
                // The commit is reached only when the writer does not throw, so a refused row's
                // writes are never committed.
                db::Transaction tx(conn());
                kind.write(conn(), row, options);
                tx.commit();
            } catch (const xi::RowRefused& e) {
                refusal = e.reason();
            }
            EXPECT_EQ(refusal, c.refusal);
            // A refused row must leave the stored store as it was. A row that was imported and
            // names a store must land in east_.
            if (!c.refusal.isEmpty())
                EXPECT_EQ(storeOf(table, key, number), before);
            else if (c.store.isValid())
                EXPECT_EQ(storeOf(table, key, number), east_);
        }
    }
}

// The store lists of the rental window, the customer and car editors, the staff editor's store
// jurisdiction and a coupon's stores of use offer a clerk of 东城店 only 东城店; an operator
// without store jurisdiction is offered every store.
TEST_F(StoreJurisdictionDbTest, StoreListsOfferTheOperatorsStores) {
    // The limited pass runs first, because the other pass deletes the clerk's jurisdiction row.
    for (const bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "limited to 东城店" : "no jurisdiction");
        if (!limited) {
            exec(u"DELETE FROM DataGuanxia WHERE C_code = ?"_s, {kClerk});
            loginAs(kClerk, u"店员"_s);
        }
        // Without jurisdiction every store is expected, in the order SetUp inserted them.
        const QStringList expected = limited ? QStringList{u"东城店"_s} : QStringList{u"东城店"_s, u"西城店"_s};
        // Made with new and removed by deleteWindows, like windows the program opens itself.
        auto* order = new rental::TFrmFixInfo(-1, nullptr, {}, 0, {});
        EXPECT_EQ(offered(order->DepartID), expected);
        testsupport::deleteWindows<rental::TFrmFixInfo>();
        customers::TFrmCustomListEdit customer(0, 0, nullptr);
        // FormShow fills the store lists; the lists are read only after it.
        customer.FormShow();
        EXPECT_EQ(offered(customer.cbDepartID), expected);
        fleet::TFrmCarListEdit car(east_, 0, nullptr, false);
        car.FormShow();
        EXPECT_EQ(offered(car.cbDepartID), expected);
        // The staff editor's jurisdiction list offers every store it holds, ticked or not.
        organisation::TFrmPensonInfo staff(0, east_, QString());
        staff.FormShow();
        EXPECT_EQ(offered(staff.ListDepart), expected);
        finance::TFrmCashCouponInfoEdit coupon(0);
        coupon.FormShow();
        EXPECT_EQ(offered(coupon.ListDepart), expected);
    }
}

// A record of 西城店 opened by a clerk of 东城店 shows its store and keeps it when saved unchanged.
TEST_F(StoreJurisdictionDbTest, EditorsKeepAStoredStoreTheyNoLongerOffer) {
    // The customer belongs to west_, which the clerk cannot choose.
    const qint64 customerId = addCustomer(u"K1"_s, west_);
    {
        customers::TFrmCustomListEdit customer(customerId, 1, nullptr);
        customer.FormShow();
        // The stored store is shown, though the list offers only east_.
        EXPECT_EQ(customer.cbDepartID->currentText(), u"西城店"_s);
        customer.btnSaveClick();
    }
    const qint64 carId = addCar(u"浙A60001"_s, west_);
    {
        fleet::TFrmCarListEdit car(east_, carId, nullptr, false);
        car.FormShow();
        EXPECT_EQ(car.cbDepartID->currentText(), u"西城店"_s);
        // On failure the assertion prints every message shown so far.
        EXPECT_TRUE(car.SaveCar()) << shown_.join(u" | "_s).toStdString();
    }
    // A save that leaves an unoffered store unchanged must raise no jurisdiction message.
    EXPECT_TRUE(shown_.filter(u"不在操作员的门店权限内"_s).isEmpty()) << shown_.join(u" | "_s).toStdString();
    EXPECT_EQ(storeOf(u"CustomInfo"_s, u"CustomID"_s, customerId), west_);
    EXPECT_EQ(storeOf(u"CarListInfo"_s, u"Recnum"_s, carId), west_);

    // A person's jurisdiction over 西城店 and a coupon of use there are shown ticked, and taken
    // as ticked by the save.
    exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('S9', '钱七', ?, 1, 0)"_s,
         {east_});
    // S9 holds both stores; the clerk may offer only east_.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('S9', ?, 0), ('S9', ?, 0)"_s, {east_, west_});
    exec(u"INSERT INTO CashCouponInfo (DjCode, Moneys, DjFlag, DepartID) VALUES ('Q9', 10, 0, ?)"_s, {east_});
    // A coupon's stores of use are DataGuanxia rows of Typeflag kCouponScopeKind, keyed by the
    // coupon's code.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('Q9', ?, ?)"_s, {west_, finance::kCouponScopeKind});
    organisation::TFrmPensonInfo staff(1, east_, u"S9"_s);
    staff.FormShow();
    // 西城店 is listed and ticked because S9 holds it, although the clerk cannot offer it.
    EXPECT_EQ(offered(staff.ListDepart, true), (QStringList{u"东城店"_s, u"西城店"_s}));
    EXPECT_EQ(staff.tickedDepartments().size(), 2);
    const int coupon = scalar(u"SELECT DjRecnum FROM CashCouponInfo WHERE DjCode = 'Q9'"_s).toInt();
    finance::TFrmCashCouponInfoEdit couponEditor(coupon);
    couponEditor.FormShow();
    // The coupon editor lists both stores but ticks only west_, the one stored row.
    EXPECT_EQ(offered(couponEditor.ListDepart), (QStringList{u"东城店"_s, u"西城店"_s}));
    EXPECT_EQ(couponEditor.tickedStores(), QVector<int>{west_});
}

// The saves refuse a clerk of 东城店 a record or document given 西城店, new or changed, and write
// nothing; his own store is saved.
TEST_F(StoreJurisdictionDbTest, SavesRefuseAStoreOutsideTheOperatorsStores) {
    // The order save quotes its field “服务门店” before this text; the contract window's message is
    // matched by this text alone.
    const QString refusal = u"不在操作员的门店权限内：西城店"_s;
    struct Case {
        const char* what;
        std::function<bool(int store)> save; // true: saved
    };
    // The existing customer and car start in east_, so each changed case first tries moving them
    // to west_.
    const qint64 customerId = addCustomer(u"K2"_s, east_);
    const qint64 carId = addCar(u"浙A60002"_s, east_);
    // The rental orders' car, stored without a store.
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, FadongCode, ChejiaCode) VALUES ('粤A00001', '秦', 'F1', 'C1')"_s);
    // An id of 0 builds a new customer with its required fields, and any other id loads the stored
    // one. Any result other than Saved or StoreOutside fails the test.
    const auto saveCustomer = [&](qint64 id, int store) {
        auto r = id ? *customers::CustomerData::load(conn(), id) : customers::CustomerRecord();
        if (!id) {
            r.CustomCode = u"K3"_s;
            r.CustomName = u"赵六"_s;
            r.CustomType = type_;
            r.CustomTel = u"13900000003"_s;
        }
        r.DepartID = store;
        const auto result = customers::CustomerData::save(conn(), r, {}, kClerk, true);
        EXPECT_TRUE(result == customers::CustomerSaveResult::Saved || result == customers::CustomerSaveResult::StoreOutside);
        return result == customers::CustomerSaveResult::Saved;
    };
    const auto saveCar = [&](qint64 id, int store) {
        auto r = id ? *fleet::CarData::load(conn(), id) : fleet::CarRecord();
        if (!id) {
            r.CarCPH = u"浙A60003"_s;
            r.CarName = u"秦"_s;
        }
        r.DepartID = store;
        const auto result = fleet::CarData::save(conn(), r, kClerk);
        EXPECT_TRUE(result == fleet::CarSaveResult::Saved || result == fleet::CarSaveResult::StoreOutside);
        return result == fleet::CarSaveResult::Saved;
    };
    // Set by the first save of a new order that succeeds. The changed-order case loads it, so it
    // must run after the new-order case.
    qint64 orderId = 0;
    const auto saveOrder = [&](bool isNew, int store) {
        documents::server::DocumentRecord order;
        if (!isNew)
            order = *documents::server::documentMap().load(conn(), orderId);
        else {
            order.CarCPH = u"粤A00001"_s;
            order.UserName = u"李四"_s;
            order.CarBeginDate = kNow.addDays(1);
            order.CarEndDate = kNow.addDays(3);
        }
        order.DepartID = store;
        // P_RepZulinInfoSave throws db::Refused on refusal; its message is checked and false
        // returned.
        try {
            const auto saved = documents::server::P_RepZulinInfoSave(conn(), order, kClerk);
            if (isNew)
                orderId = saved.fixNum;
            return true;
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), u"“服务门店”"_s + refusal);
            return false;
        }
    };
    // The affiliation contract through its window, its store list given the store whether it offers
    // it or not (a list filled before the operator's stores changed).
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES (?, 800400)"_s, {kClerk});
    // Set after a new contract is saved and read by the changed-contract case, which must come
    // later.
    qint64 contractId = 0;
    const auto saveContract = [&](bool isNew, int store) {
        longterm::TFrmGuaKao* w = longterm::OpenGuaKao(isNew ? -1 : contractId);
        if (isNew)
            testsupport::FillValidContract(*w);
        // The store is added to the list when it is not offered, so west_ can be chosen and the
        // save alone must refuse it.
        if (core::FindComboID(w->DepartID, store) < 0)
            w->DepartID->addItem(u"西城店"_s, store);
        w->DepartID->setCurrentIndex(core::FindComboID(w->DepartID, store));
        // Only boxes shown during this save are inspected, not earlier ones.
        const qsizetype told = shown_.size();
        w->Save();
        const QStringList boxes = shown_.mid(told);
        // The window is deleted before the result is decided, so no early return leaves it open.
        testsupport::deleteWindows<longterm::TFrmGuaKao>();
        if (!boxes.filter(refusal).isEmpty())
            return false;
        EXPECT_FALSE(boxes.filter(u"成功"_s).isEmpty()) << boxes.join(u" | "_s).toStdString();
        if (isNew)
            contractId = scalar(u"SELECT MAX(FixNum) FROM CarRepInfo WHERE FixType = 3"_s).toLongLong();
        return true;
    };
    // Each new case comes before its changed case, because the east_ save of the new case sets the
    // orderId or contractId the changed case loads.
    const std::vector<Case> cases{
        {"new customer", [&](int store) { return saveCustomer(0, store); }},
        {"customer changed", [&](int store) { return saveCustomer(customerId, store); }},
        {"new car", [&](int store) { return saveCar(0, store); }},
        {"car changed", [&](int store) { return saveCar(carId, store); }},
        {"new rental order", [&](int store) { return saveOrder(true, store); }},
        {"rental order changed", [&](int store) { return saveOrder(false, store); }},
        {"new affiliation contract", [&](int store) { return saveContract(true, store); }},
        {"affiliation contract changed", [&](int store) { return saveContract(false, store); }},
    };
    // Each case tries west_ first and must be refused with the counts of west_'s rows unchanged;
    // then east_ must be saved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int documents = scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE DepartID = ?"_s, {west_}).toInt();
        const int customers = scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE DepartID = ?"_s, {west_}).toInt();
        const int cars = scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE DepartID = ?"_s, {west_}).toInt();
        EXPECT_FALSE(c.save(west_));
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE DepartID = ?"_s, {west_}).toInt(), documents);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE DepartID = ?"_s, {west_}).toInt(), customers);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE DepartID = ?"_s, {west_}).toInt(), cars);
        EXPECT_TRUE(c.save(east_));
    }
}

// The stores ticked for a record are asked again as they are written, since the list they were
// ticked from was filled earlier: a clerk of 东城店 gives neither a staff member's store
// jurisdiction nor a coupon's stores of use 西城店 (refused, nothing written), gives 东城店, and keeps
// 西城店 where the record holds it already.
TEST_F(StoreJurisdictionDbTest, TickedStoresAreAskedAsTheyAreWritten) {
    const QString refusal = u"不在操作员的门店权限内：西城店"_s;
    const auto staffStores = [&](const QString& code) {
        return organisation::StaffData::loadJurisdiction(conn(), code);
    };
    organisation::StaffRecord person;
    person.C_code = u"S09"_s;
    person.C_name = u"孙九"_s;
    person.DepartID = east_;
    try {
        // The fourth argument is the jurisdiction to write; it holds west_, so the whole save is
        // refused.
        organisation::StaffData::save(conn(), person, true, {east_, west_}, u"1"_s);
        ADD_FAILURE() << "a staff member was given 西城店";
    } catch (const core::Refusal& r) {
        EXPECT_EQ(r.text(), u"“门店权限”"_s + refusal);
    }
    // The refusal also keeps the person's own row from being written.
    EXPECT_FALSE(organisation::StaffData::codeExists(conn(), person.C_code));
    organisation::StaffData::save(conn(), person, true, {east_}, u"1"_s);
    EXPECT_EQ(staffStores(person.C_code), QVector<int>{east_});
    // A member of 西城店's jurisdiction, saved by the clerk, keeps it.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"_s, {person.C_code, west_});
    // The update is given the stored RowVersion, read back from the row the first save wrote.
    person.RowVersion = scalar(u"SELECT RowVersion FROM DepartPeson WHERE C_code = ?"_s, {person.C_code}).toLongLong();
    // The stored jurisdiction, west_ included, is passed back unchanged and must be kept.
    organisation::StaffData::save(conn(), person, false, staffStores(person.C_code), u"1"_s);
    EXPECT_EQ(staffStores(person.C_code).size(), 2);

    finance::CouponRecord coupon;
    coupon.Moneys = Money::fromUnits(50);
    coupon.DepartID = east_;
    coupon.InputMan = kClerk;
    try {
        // A scope of west_ alone is refused.
        finance::CouponData::issue(conn(), {u"Q-1"_s}, coupon, {west_});
        ADD_FAILURE() << "a coupon was given 西城店";
    } catch (const core::Refusal& r) {
        EXPECT_EQ(r.text(), u"“使用范围”"_s + refusal);
    }
    // A refused issue writes no coupon at all.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CashCouponInfo"_s).toInt(), 0);
    // issue returns the codes it issued.
    EXPECT_EQ(finance::CouponData::issue(conn(), {u"Q-1"_s}, coupon, {east_}), QStringList{u"Q-1"_s});
    auto issued = *finance::CouponData::load(
        conn(), scalar(u"SELECT DjRecnum FROM CashCouponInfo WHERE DjCode = 'Q-1'"_s).toInt());
    // Adding west_ to an issued coupon is refused, and its stored scope stays east_ alone.
    EXPECT_THROW(finance::CouponData::update(conn(), issued, {east_, west_}), core::Refusal);
    EXPECT_EQ(finance::CouponData::scopeStores(conn(), u"Q-1"_s), QVector<int>{east_});
    // West_ is added to the scope directly, copying the Typeflag of the coupon's existing scope
    // row.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) SELECT 'Q-1', ?, Typeflag FROM DataGuanxia "
         "WHERE C_code = 'Q-1'"_s,
         {west_});
    // The coupon is loaded again, so the update below starts from its stored state.
    issued = *finance::CouponData::load(conn(), issued.DjRecnum);
    // West_ is now held already, so keeping it is accepted.
    EXPECT_TRUE(finance::CouponData::update(conn(), issued, {east_, west_}));
    EXPECT_EQ(finance::CouponData::scopeStores(conn(), u"Q-1"_s).size(), 2);
}

// An export writes the rows its list shows, and a clerk's lists show his stores' records only: the
// workbook of a clerk of 东城店 holds 东城店's order and none of 西城店.
TEST_F(StoreJurisdictionDbTest, AnExportHoldsTheOperatorsStoresOnly) {
    // The power is granted before logging in again, so the new session has it.
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES (?, 104020)"_s, {kClerk});
    loginAs(kClerk, u"店员"_s);
    // Both orders share a car and a customer and differ only in number and store.
    for (const auto& [number, store] : {std::pair{u"ZL-E1"_s, east_}, std::pair{u"ZL-W1"_s, west_}})
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, CarCPH, UserName) "
             "VALUES (0, ?, '2026-11-30 10:00:00', ?, '粤A00001', '李四')"_s,
             {number, store});
    // The stubbed starter returns true without starting any program.
    platform::setStarterForTests([](const QString&, const QStringList&) { return true; });
    QTemporaryDir dir;
    const QString path = dir.filePath(u"orders.xlsx"_s);
    // File dialogs choose the workbook path and are accepted; any other dialog is rejected.
    ui::setDialogHook([&path](QDialog& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(path);
        return int(QDialog::Accepted);
    });
    {
        // The list lives in its own block and is destroyed before the workbook is read.
        rental::TFrmZulinChaXun list;
        list.FormShow();
        list.CBZhidan->setChecked(false);
        list.BtnQueryClick();
        testsupport::SettleList(list);
        // The list shows only east_'s order, so the export may hold only that order.
        EXPECT_EQ(testsupport::ListCodes(list), QStringList{u"ZL-E1"_s});
        list.TbExportClick();
    }
    platform::setStarterForTests(nullptr);
    platform::XlsxReader reader;
    // If the workbook cannot be opened, the reader's error and every message shown are printed.
    ASSERT_TRUE(reader.open(path)) << reader.errorText().toStdString() << shown_.join(u" | "_s).toStdString();
    const auto sheet = reader.readSheet(0);
    QStringList cells;
    // Every row is scanned over its first 60 columns, and each valid cell is collected as text.
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < 60; ++c)
            if (sheet.cell(r, c).isValid())
                cells << sheet.cell(r, c).toString();
    EXPECT_TRUE(cells.contains(u"ZL-E1"_s)) << cells.join(u" | "_s).toStdString();
    EXPECT_FALSE(cells.contains(u"ZL-W1"_s)) << cells.join(u" | "_s).toStdString();
}
