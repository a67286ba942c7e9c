// An operator limited to some stores chooses, imports and saves only those stores: the store lists
// of windows and editors offer his stores (and keep a record's stored store), the imports refuse a
// row of another store, and the saves refuse giving a record another store.

#include "support/AppTest.h"
#include "support/DocumentWindows.h"

#include "core/admin/UntExcelInsertList.h"
#include "core/base/UiHooks.h"
#include "customers/CustomerImport.h"
#include "customers/CustomerRecord.h"
#include "customers/UntCustomListEdit.h"
#include "db/Error.h"
#include "db/RecordMap.h"
#include "documents/server/DocumentRecordMap.h"
#include "documents/server/DocumentSave.h"
#include "finance/CouponImport.h"
#include "fleet/CarImport.h"
#include "fleet/CarRecord.h"
#include "fleet/UntCarListEdit.h"
#include "rental/UntFixMain.h"

#include <QComboBox>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
namespace xi = core::excelimport;

namespace {

const QString kClerk = u"C01"_s;
const QDateTime kNow(QDate(2026, 12, 1), QTime(9, 0));

// The names a store list offers (its empty items left out).
QStringList offered(const QComboBox* combo) {
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).trimmed().isEmpty())
            names << combo->itemText(i).trimmed();
    return names;
}

class StoreJurisdictionDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kNow);
        east_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('东城店', 0) RETURNING DepartID"_s).toInt();
        west_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('西城店', 0) RETURNING DepartID"_s).toInt();
        type_ = scalar(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) VALUES (0, '普通', 1, 1) "
                       "RETURNING CustomType"_s)
                    .toInt();
        for (const auto& [item, value] : {std::pair{4, u"轿车"_s}, std::pair{6, u"汽油"_s}}) {
            exec(u"DELETE FROM SBItemValue WHERE ItemID = ? AND (ValueOrder = 1 OR SBValues = ?)"_s, {item, value});
            exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (?, ?, 1, 0)"_s, {item, value});
        }
        addOperator(kClerk, u"店员"_s, east_, {300100, 300102, 400100, 104040, 200100});
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"_s, {kClerk, east_});
        loginAs(kClerk, u"店员"_s);
        ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
        ui::setMessageHook([this](const ui::MessageRequest& r) {
            shown_ << r.text;
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    void TearDown() override {
        testsupport::deleteWindows<rental::TFrmFixInfo>();
        ui::setMessageHook({});
        ui::setDialogHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    qint64 addCustomer(const QString& code, int store) {
        return scalar(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType, CustomTel, DepartID, CustomFlag) "
                      "VALUES (?, '李四', ?, '13800000001', ?, 0) RETURNING CustomID"_s,
                      {code, type_, store})
            .toLongLong();
    }
    qint64 addCar(const QString& plate, int store) {
        return scalar(u"INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, CarType, RanyouType, DepartID, CarFlag) "
                      "VALUES (?, '秦', '白色', 1, 1, ?, 0) RETURNING Recnum"_s,
                      {plate, store})
            .toLongLong();
    }
    int storeOf(const QString& table, const QString& key, const QVariant& value) {
        const QVariant v = scalar(u"SELECT DepartID FROM %1 WHERE %2 = ?"_s.arg(table, key), {value});
        return v.isValid() && !v.isNull() ? v.toInt() : -1;
    }

    int east_ = 0;
    int west_ = 0;
    int type_ = 0;
    QStringList shown_;
};

// One import: its writer, the columns of a valid new record besides its key and store, and its
// table and key column.
struct ImportKind {
    const char* name;
    void (*write)(db::Connection&, const xi::ImportRow&, const xi::Options&);
    const char* table;
    const char* key;
    std::vector<std::pair<const char*, QString>> columns;
};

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
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Customers and coupons are keyed by a code, cars by a plate.
            const QString number = table == u"CarListInfo"_s || c.number == westKey ? c.number : c.number.mid(3);
            xi::ImportRow row;
            row.sheetRow = 2;
            const auto put = [&row](const QString& field, const QVariant& value, const QString& caption) {
                row.values.insert(field.toLower(), value);
                row.captions.insert(field.toLower(), caption);
            };
            put(key, number, key);
            put(u"DepartID"_s, c.store, u"门店"_s);
            if (c.mode == xi::ImportMode::Add)
                for (const auto& [field, value] : kind.columns)
                    put(QString::fromLatin1(field), value, QString::fromLatin1(field));
            xi::Options options;
            options.mode = c.mode;
            options.operatorId = kClerk;
            options.now = kNow;
            const int before = storeOf(table, key, number);
            QString refusal;
            try {
                db::Transaction tx(conn());
                kind.write(conn(), row, options);
                tx.commit();
            } catch (const xi::RowRefused& e) {
                refusal = e.reason();
            }
            EXPECT_EQ(refusal, c.refusal);
            if (!c.refusal.isEmpty())
                EXPECT_EQ(storeOf(table, key, number), before);
            else if (c.store.isValid())
                EXPECT_EQ(storeOf(table, key, number), east_);
        }
    }
}

// The store lists of the rental window and the customer and car editors offer a clerk of 东城店 only
// 东城店; an operator without store jurisdiction is offered every store.
TEST_F(StoreJurisdictionDbTest, StoreListsOfferTheOperatorsStores) {
    for (const bool limited : {true, false}) {
        SCOPED_TRACE(limited ? "limited to 东城店" : "no jurisdiction");
        if (!limited) {
            exec(u"DELETE FROM DataGuanxia WHERE C_code = ?"_s, {kClerk});
            loginAs(kClerk, u"店员"_s);
        }
        const QStringList expected = limited ? QStringList{u"东城店"_s} : QStringList{u"东城店"_s, u"西城店"_s};
        auto* order = new rental::TFrmFixInfo(-1, nullptr, {}, 0, {});
        EXPECT_EQ(offered(order->DepartID), expected);
        testsupport::deleteWindows<rental::TFrmFixInfo>();
        customers::TFrmCustomListEdit customer(0, 0, nullptr);
        customer.FormShow();
        EXPECT_EQ(offered(customer.cbDepartID), expected);
        fleet::TFrmCarListEdit car(east_, 0, nullptr, false);
        car.FormShow();
        EXPECT_EQ(offered(car.cbDepartID), expected);
    }
}

// A record of 西城店 opened by a clerk of 东城店 shows its store and keeps it when saved unchanged.
TEST_F(StoreJurisdictionDbTest, EditorsKeepAStoredStoreTheyNoLongerOffer) {
    const qint64 customerId = addCustomer(u"K1"_s, west_);
    {
        customers::TFrmCustomListEdit customer(customerId, 1, nullptr);
        customer.FormShow();
        EXPECT_EQ(customer.cbDepartID->currentText(), u"西城店"_s);
        customer.btnSaveClick();
    }
    const qint64 carId = addCar(u"浙A60001"_s, west_);
    {
        fleet::TFrmCarListEdit car(east_, carId, nullptr, false);
        car.FormShow();
        EXPECT_EQ(car.cbDepartID->currentText(), u"西城店"_s);
        EXPECT_TRUE(car.SaveCar()) << shown_.join(u" | "_s).toStdString();
    }
    EXPECT_TRUE(shown_.filter(u"不在操作员的门店权限内"_s).isEmpty()) << shown_.join(u" | "_s).toStdString();
    EXPECT_EQ(storeOf(u"CustomInfo"_s, u"CustomID"_s, customerId), west_);
    EXPECT_EQ(storeOf(u"CarListInfo"_s, u"Recnum"_s, carId), west_);
}

// The saves refuse a clerk of 东城店 a record or document given 西城店, new or changed, and write
// nothing; his own store is saved.
TEST_F(StoreJurisdictionDbTest, SavesRefuseAStoreOutsideTheOperatorsStores) {
    const QString refusal = u"不在操作员的门店权限内：西城店"_s;
    struct Case {
        const char* what;
        std::function<bool(int store)> save; // true: saved
    };
    const qint64 customerId = addCustomer(u"K2"_s, east_);
    const qint64 carId = addCar(u"浙A60002"_s, east_);
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, FadongCode, ChejiaCode) VALUES ('粤A00001', '秦', 'F1', 'C1')"_s);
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
    const std::vector<Case> cases{
        {"new customer", [&](int store) { return saveCustomer(0, store); }},
        {"customer changed", [&](int store) { return saveCustomer(customerId, store); }},
        {"new car", [&](int store) { return saveCar(0, store); }},
        {"car changed", [&](int store) { return saveCar(carId, store); }},
        {"new rental order", [&](int store) { return saveOrder(true, store); }},
        {"rental order changed", [&](int store) { return saveOrder(false, store); }},
    };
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
