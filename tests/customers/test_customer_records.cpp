#include "CustomerTestData.h"
#include "core/admin/UntFixImageInfo.h"
#include "core/base/Refusal.h"
#include "customers/CustomerImport.h"
#include "customers/CustomerLedger.h"
#include "customers/CustomerRecord.h"
#include "customers/server/CustomersServer.h"
#include "db/Query.h"
#include "support/AppTest.h"
#include "support/DbTest.h"

#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using customers::BalanceInput;
using customers::CustomerData;
using customers::CustomerRecord;
using customers::CustomerSaveResult;

namespace {

Money money(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

} // namespace

class CustomerRecordsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = customertest::addDepartment(conn(), u"一号店"_s);
        type = customertest::addType(conn(), u"普通客户"_s);
        loginAs(u"ADMIN"_s);
    }

    CustomerRecord newRecord(const QString& code) const {
        CustomerRecord r;
        r.CustomCode = code;
        r.CustomName = u"李四"_s;
        r.CustomType = type;
        r.CustomTel = u"13900000000"_s;
        r.DepartID = store;
        return r;
    }

    Money stored(const char* column, qint64 id) {
        return Money::fromDb(scalar(u"SELECT %1 FROM CustomInfo WHERE CustomID = ?"_s.arg(QLatin1String(column)), {id}))
            .value_or(Money());
    }

    int store = 0;
    int type = 0;
};

// A new customer's opening balance and points become his first ledger movement; without the
// balance right they cannot be given, while a discount can.
TEST_F(CustomerRecordsDbTest, OpeningBalanceIsAMovementAndNeedsTheBalanceRight) {
    CustomerRecord r = newRecord(u"K001"_s);
    r.InitMoneys = money("500");
    EXPECT_EQ(CustomerData::save(conn(), r, {money("20"), money("500")}, u"ADMIN"_s, false), CustomerSaveResult::NoBalanceRight);
    CustomerRecord withDiscount = newRecord(u"K001"_s);
    withDiscount.DisCount = money("0.9");
    EXPECT_EQ(CustomerData::save(conn(), r, {}, u"ADMIN"_s, false), CustomerSaveResult::NoBalanceRight);
    EXPECT_EQ(countRows(u"CustomInfo"_s), 0);
    ASSERT_EQ(CustomerData::save(conn(), withDiscount, {}, u"ADMIN"_s, false), CustomerSaveResult::Saved);
    EXPECT_EQ(stored("DisCount", withDiscount.CustomID), money("0.9"));
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 0);
    r.CustomCode = u"K002"_s;

    ASSERT_EQ(CustomerData::save(conn(), r, {money("20"), money("500")}, u"ADMIN"_s, true), CustomerSaveResult::Saved);
    ASSERT_GT(r.CustomID, 0);
    EXPECT_EQ(stored("DanMoneys", r.CustomID), money("500"));
    EXPECT_EQ(stored("DanJifen", r.CustomID), money("20"));
    EXPECT_EQ(stored("InitMoneys", r.CustomID), money("500"));
    EXPECT_EQ(scalar(u"SELECT InputMan FROM CustomInfo"_s).toString(), u"ADMIN"_s);
    EXPECT_FALSE(scalar(u"SELECT InPutDate FROM CustomInfo"_s).isNull());
    ASSERT_EQ(countRows(u"CustomInfo_Xf"_s), 1);
    EXPECT_EQ(scalar(u"SELECT XFtype FROM CustomInfo_Xf"_s).toInt(), customers::XfRechargeWithdrawal);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT CzMoneys FROM CustomInfo_Xf"_s)), money("500"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT OldCzMoneys FROM CustomInfo_Xf"_s)), Money());
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT Jifen FROM CustomInfo_Xf"_s)), money("20"));
    EXPECT_FALSE(scalar(u"SELECT XFCode FROM CustomInfo_Xf"_s).toString().isEmpty());

    // A customer without any amount needs no right and writes no movement.
    CustomerRecord plain = newRecord(u"K003"_s);
    EXPECT_EQ(CustomerData::save(conn(), plain, {}, u"ADMIN"_s, false), CustomerSaveResult::Saved);
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 1);
}

// The editor's record carries the balance it was shown. A recharge made meanwhile elsewhere is
// kept: saving other fields leaves the balance alone, and a typed change adds only its
// difference, with its ledger row.
TEST_F(CustomerRecordsDbTest, SavingNeverWritesBackTheLoadedBalance) {
    CustomerRecord r = newRecord(u"K001"_s);
    ASSERT_EQ(CustomerData::save(conn(), r, {std::nullopt, money("100")}, u"ADMIN"_s, true), CustomerSaveResult::Saved);
    CustomerRecord shown = *CustomerData::load(conn(), r.CustomID);
    ASSERT_EQ(shown.DanMoneys, money("100"));

    customers::CustomerMovement recharge;
    recharge.customId = r.CustomID;
    recharge.money = money("50");
    recharge.operatorId = u"ADMIN"_s;
    customers::PostCustomerMovement(conn(), recharge);

    // The recharge changed the row: the editor's save is refused until it is reopened, which
    // brings the row's version but here keeps the balance it showed.
    shown.CustomName = u"李四四"_s;
    EXPECT_EQ(CustomerData::save(conn(), shown, {std::nullopt, money("100")}, u"ADMIN"_s, false),
              CustomerSaveResult::ChangedElsewhere);
    shown.RowVersion = CustomerData::load(conn(), r.CustomID)->RowVersion;
    ASSERT_EQ(CustomerData::save(conn(), shown, {std::nullopt, money("100")}, u"ADMIN"_s, false), CustomerSaveResult::Saved);
    EXPECT_EQ(stored("DanMoneys", r.CustomID), money("150"));
    EXPECT_EQ(scalar(u"SELECT CustomName FROM CustomInfo"_s).toString(), u"李四四"_s);

    // Typed 80 over the shown 100: minus 20 on what is stored now.
    ASSERT_EQ(CustomerData::save(conn(), shown, {std::nullopt, money("80")}, u"ADMIN"_s, true), CustomerSaveResult::Saved);
    EXPECT_EQ(stored("DanMoneys", r.CustomID), money("130"));
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 3);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT CzMoneys FROM CustomInfo_Xf WHERE Notes = ?"_s, {u"客户档案调整"_s})), money("-20"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT OldCzMoneys FROM CustomInfo_Xf WHERE Notes = ?"_s, {u"客户档案调整"_s})),
              money("150"));
    // Without the right a change is refused and nothing moves.
    CustomerRecord again = *CustomerData::load(conn(), r.CustomID);
    EXPECT_EQ(CustomerData::save(conn(), again, {std::nullopt, money("0")}, u"ADMIN"_s, false),
              CustomerSaveResult::NoBalanceRight);
    again.DisCount = money("0.8");
    EXPECT_EQ(CustomerData::save(conn(), again, {}, u"ADMIN"_s, false), CustomerSaveResult::NoBalanceRight);
    EXPECT_EQ(stored("DanMoneys", r.CustomID), money("130"));
}

// A code stored by another workstation after the editor's check is still refused by the save.
TEST_F(CustomerRecordsDbTest, CodesAreUniqueAcrossWorkstations) {
    customertest::addCustomer(conn(), customertest::Customer(u"K001"_s).withDepartId(store));
    CustomerRecord r = newRecord(u"K001"_s);
    const auto problem = CustomerData::check(conn(), r);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text, u"客户编号重复!"_s);
    EXPECT_EQ(CustomerData::save(conn(), r, {}, u"ADMIN"_s, true), CustomerSaveResult::DuplicateCode);
    EXPECT_EQ(r.CustomID, 0);

    // Its own code does not count against a stored customer.
    CustomerRecord own = *CustomerData::load(conn(), *CustomerData::findByCode(conn(), u"K001"_s));
    own.CustomType = type;
    EXPECT_FALSE(CustomerData::check(conn(), own));
    EXPECT_EQ(CustomerData::save(conn(), own, {}, u"ADMIN"_s, true), CustomerSaveResult::Saved);
}

TEST_F(CustomerRecordsDbTest, DeleteIsRefusedWhileAnythingNamesTheCustomer) {
    struct Case {
        const char* what;
        QString sql; // %1: the customer id, ? its code
        QString refusal;
    };
    const Case cases[] = {
        {"reservation", u"INSERT INTO CarRepInfo (CarCode, FixType, CustomCode) VALUES ('YY-1', 1, ?)"_s,
         u"该客户已有业务单据，不能删除!"_s},
        {"ledger", u"INSERT INTO CustomInfo_Xf (XFtype, CustomID) VALUES (1, %1)"_s, u"该客户已有积分或金额记录，不能删除!"_s},
        {"visit", u"INSERT INTO CustomInfo_Hf (HuifangFlag, CustomID) VALUES (1, %1)"_s, u"该客户已有回访记录，不能删除!"_s},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = u"K%1"_s.arg(++n);
        const qint64 id = customertest::addCustomer(conn(), customertest::Customer(code).withDepartId(store));
        const QString sql = QString(c.sql).replace(u"%1"_s, QString::number(id));
        testsupport::seedExec(conn(), sql, sql.contains(u'?') ? QVariantList{QVariant(code)} : QVariantList{});
        try {
            CustomerData::remove(conn(), id);
            ADD_FAILURE() << "deleted";
        } catch (const core::Refusal& r) {
            EXPECT_EQ(r.text(), c.refusal);
        }
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE CustomID = ?"_s, {id}).toInt(), 1);
    }
    // A free customer goes with his pictures, and only his.
    const qint64 id = customertest::addCustomer(conn(), customertest::Customer(u"K9"_s).withDepartId(store));
    conn().exec(u"INSERT INTO ImgDataInfo (FixNum, Flag) VALUES (?, ?), (?, ?)"_s,
                {id, int(core::ImgOwnerCustomer), id, int(core::ImgOwnerDocument)});
    CustomerData::remove(conn(), id);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE CustomID = ?"_s, {id}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT Flag FROM ImgDataInfo WHERE FixNum = ?"_s, {id}).toInt(), int(core::ImgOwnerDocument));
}

// A renamed code is renamed in every document and ledger row that names it, in the same
// transaction: the documents keep finding their customer; another customer's keep theirs.
TEST_F(CustomerRecordsDbTest, RenamedCodeFollowsIntoDocumentsAndLedger) {
    const qint64 id = customertest::addCustomer(conn(), customertest::Customer(u"K001"_s).withDepartId(store));
    customertest::addCustomer(conn(), customertest::Customer(u"K002"_s).withDepartId(store));
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CustomCode) VALUES ('ZL-1', 0, 'K001'), ('CZ-1', 2, 'K001'), "
         "('ZL-2', 0, 'K002')"_s);
    exec(u"INSERT INTO FinSyInfo (SyType, FixNum, CustomCode, SumMoneys) VALUES (0, 1, 'K001', 100), "
         "(0, 3, 'K002', 50)"_s);
    const auto codesOf = [this](const QString& table, const QString& key) {
        QStringList out;
        for (const QString& k : key.split(u','))
            out << scalar(u"SELECT CustomCode FROM %1 WHERE %2"_s.arg(table, k)).toString();
        return out;
    };

    CustomerRecord r = *CustomerData::load(conn(), id);
    r.CustomCode = u"K002"_s; // taken: nothing moves
    EXPECT_EQ(CustomerData::save(conn(), r, {}, u"ADMIN"_s, true), CustomerSaveResult::DuplicateCode);
    EXPECT_EQ(codesOf(u"CarRepInfo"_s, u"CarCode = 'ZL-1',CarCode = 'ZL-2'"_s), QStringList({u"K001"_s, u"K002"_s}));

    r.CustomCode = u" K100 "_s;
    ASSERT_EQ(CustomerData::save(conn(), r, {}, u"ADMIN"_s, true), CustomerSaveResult::Saved);
    EXPECT_EQ(codesOf(u"CarRepInfo"_s, u"CarCode = 'ZL-1',CarCode = 'CZ-1',CarCode = 'ZL-2'"_s),
              QStringList({u"K100"_s, u"K100"_s, u"K002"_s}));
    EXPECT_EQ(codesOf(u"FinSyInfo"_s, u"FixNum = 1,FixNum = 3"_s), QStringList({u"K100"_s, u"K002"_s}));
    EXPECT_EQ(scalar(u"SELECT CustomCode FROM CustomInfo WHERE CustomID = ?"_s, {id}).toString(), u"K100"_s);
}

TEST_F(CustomerRecordsDbTest, DiscountFallsBackFromCustomerToTypeToOne) {
    const int gold = customertest::addType(conn(), u"金卡"_s, 0, u"0.8"_s);
    const int zero = customertest::addType(conn(), u"零折"_s, 0, u"0"_s);
    customertest::addType(conn(), u"金卡礼品"_s, 1, u"0.5"_s);
    struct Case {
        const char* code;
        QVariant type;
        QVariant discount;
        const char* expected;
    };
    const Case cases[] = {
        {"OWN", gold, u"0.9"_s, "0.9"},  // the customer's own factor first
        {"TYPE", gold, {}, "0.8"},       // else the type's
        {"ZERO", gold, u"0"_s, "0.8"},   // 0 is no factor
        {"NONE", zero, {}, "1"},         // a type's 0 neither
        {"NOTYPE", {}, {}, "1"},
    };
    for (const auto& c : cases)
        customertest::addCustomer(conn(), customertest::Customer(QString::fromLatin1(c.code)).withDepartId(store).withType(c.type).withDiscount(c.discount));
    for (const auto& c : cases)
        EXPECT_EQ(customers::GetCustomDiscount(conn(), QString::fromLatin1(c.code)), money(c.expected)) << c.code;
    EXPECT_EQ(customers::GetCustomDiscount(conn(), u"UNKNOWN"_s), money("1"));
    EXPECT_EQ(customers::GetCustomDiscount(u"OWN"_s), money("0.9"));
}

// The import writes rows through the editor's checks; an opening balance is a movement.
TEST_F(CustomerRecordsDbTest, ImportAddsAndModifiesThroughTheEditorsRules) {
    customers::SeedCustomerImportMap(conn());
    customers::SeedCustomerImportMap(conn()); // once only
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ExcelInsertList WHERE TableName = 'CustomInfo' AND LField = 'CustomCode'"_s).toInt(),
              1);
    const auto row = [](std::initializer_list<std::pair<const char*, QVariant>> values) {
        core::excelimport::ImportRow r;
        for (const auto& [field, value] : values)
            r.values.insert(QString::fromLatin1(field).toLower(), value);
        return r;
    };
    core::excelimport::Options add;
    add.operatorId = u"ADMIN"_s;
    customers::WriteImportedCustomer(conn(), row({{"CustomCode", u"K100"_s}, {"CustomName", u"王五"_s},
                                                  {"CustomType", u"普通客户"_s}, {"CustomTel", u"13700000000"_s},
                                                  {"DepartID", u"一号店"_s}, {"InitMoneys", u"300"_s}}),
                                     add);
    const qint64 id = *CustomerData::findByCode(conn(), u"K100"_s);
    EXPECT_EQ(stored("DanMoneys", id), money("300"));
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 1);
    const auto refused = [&](const core::excelimport::ImportRow& r, const core::excelimport::Options& o) {
        try {
            customers::WriteImportedCustomer(conn(), r, o);
        } catch (const core::excelimport::RowRefused& e) {
            return e.reason();
        }
        return QString();
    };
    EXPECT_EQ(refused(row({{"CustomCode", u"K100"_s}, {"CustomName", u"重复"_s}}), add), u"客户编号重复!K100"_s);
    EXPECT_EQ(refused(row({{"CustomCode", u"K101"_s}, {"CustomName", u"赵六"_s}, {"CustomType", u"无此类"_s}}), add),
              u"“CustomType”无此客户类型：无此类"_s);
    EXPECT_EQ(refused(row({{"CustomCode", u"K101"_s}, {"CustomName", u"赵六"_s}}), add), u"客户类型不能为空! K101"_s);

    core::excelimport::Options modify = add;
    modify.mode = core::excelimport::ImportMode::Modify;
    customers::WriteImportedCustomer(conn(), row({{"CustomCode", u"K100"_s}, {"CustomTel", u"13711111111"_s}}), modify);
    EXPECT_EQ(scalar(u"SELECT CustomTel FROM CustomInfo WHERE CustomID = ?"_s, {id}).toString(), u"13711111111"_s);
    EXPECT_EQ(stored("DanMoneys", id), money("300"));
    EXPECT_EQ(countRows(u"CustomInfo_Xf"_s), 1);
}

// Two workstations: a document is being saved for customer K001 while the other renames the
// customer's code or deletes the customer. The rename or delete waits for the document and then
// counts it: the document names the new code, and a customer with a document is never deleted.
TEST(CustomerCodeTwoWorkstationsDbTest, DocumentSavedMeanwhileIsCounted) {
    const struct {
        const char* what;
        std::function<QString(db::Connection&, qint64)> act; // the refusal, empty when done
        const char16_t* documentCode;
        const char16_t* outcome;
    } cases[] = {
        {"rename",
         [](db::Connection& c, qint64 id) {
             CustomerRecord r = *CustomerData::load(c, id);
             r.CustomCode = u"K100"_s;
             return CustomerData::save(c, r, {}, u"ADMIN"_s, true) == CustomerSaveResult::Saved ? QString()
                                                                                                 : u"not saved"_s;
         },
         u"K100", u""},
        {"delete",
         [](db::Connection& c, qint64 id) {
             try {
                 CustomerData::remove(c, id);
                 return QString();
             } catch (const core::Refusal& r) {
                 return r.text();
             }
         },
         u"K001", u"该客户已有业务单据，不能删除!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
        const int store = customertest::addDepartment(*first, u"一号店"_s);
        const qint64 id = customertest::addCustomer(*first, customertest::Customer(u"K001"_s).withDepartId(store));
        std::atomic<bool> started{false};
        QString outcome;
        {
            db::Transaction saving(*first);
            testsupport::seedExec(
                *first, u"INSERT INTO CarRepInfo (CarCode, FixType, CustomCode) VALUES ('ZL-1', 0, 'K001')"_s);
            std::thread other([&] {
                auto conn = testsupport::openSecondConnection(*first);
                started = true;
                outcome = c.act(*conn, id);
            });
            while (!started)
                QThread::msleep(5);
            QThread::msleep(300);
            saving.commit();
            other.join();
        }
        EXPECT_EQ(first->scalar(u"SELECT CustomCode FROM CarRepInfo WHERE CarCode = 'ZL-1'"_s).toString(),
                  QString::fromUtf16(c.documentCode));
        EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE CustomID = ?"_s, {id}).toInt(), 1);
        EXPECT_EQ(outcome, QString::fromUtf16(c.outcome));
        testsupport::dropFreshDatabase(std::move(first));
    }
}

// Balances entered in the record are marked as such (Flags bit 1): the reports keep them out of
// money received. Rows the record wrote before it marked them are marked by the version-13 step,
// which knows them by what only the record wrote alike (its note, its operator as the handler,
// the server's time as the date); a recharge noted the same way stays a recharge.
TEST_F(CustomerRecordsDbTest, BalancesEnteredInTheRecordAreMarkedNewAndOld) {
    CustomerRecord r = newRecord(u"K001"_s);
    ASSERT_EQ(CustomerData::save(conn(), r, {money("10"), money("500")}, u"ADMIN"_s, true), CustomerSaveResult::Saved);
    ASSERT_EQ(CustomerData::save(conn(), r, {money("10"), money("480")}, u"ADMIN"_s, true), CustomerSaveResult::Saved);
    customers::CustomerMovement recharge;
    recharge.customId = r.CustomID;
    recharge.money = money("50");
    recharge.handler = u"F01"_s;
    recharge.operatorId = u"ADMIN"_s;
    recharge.notes = u"初始金额"_s;
    customers::PostCustomerMovement(conn(), recharge);
    const QString marked = u"SELECT Notes FROM CustomInfo_Xf WHERE (Flags & 1) <> 0 ORDER BY XFRecnum"_s;
    const auto markedNotes = [&] {
        QStringList notes;
        db::Query q(conn(), marked);
        q.exec();
        while (q.next())
            notes << q.text(0);
        return notes;
    };
    EXPECT_EQ(markedNotes(), (QStringList{u"初始金额"_s, u"客户档案调整"_s}));

    // As a database from before the mark has them, with a recharge typed in its dialog (a date
    // of its own, a handler other than the operator) noted as the record notes its rows.
    exec(u"UPDATE CustomInfo_Xf SET Flags = 0"_s);
    exec(u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, XFDate, CzMoneys, JsrMan, Notes, InputMan, Inputdate) VALUES "
         "(1, ?, '2026-03-01 09:00:00', 70, 'ADMIN', '客户档案调整', 'ADMIN', '2026-03-01 09:05:00')"_s,
         {r.CustomID});
    {
        db::Transaction tx(conn()); // as the schema runner runs its steps
        conn().sanctionGuardedWrites();
        customers::server::upgradeSteps().at(13)(conn());
        tx.commit();
    }
    EXPECT_EQ(markedNotes(), (QStringList{u"初始金额"_s, u"客户档案调整"_s}));
}
