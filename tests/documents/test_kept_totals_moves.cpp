// The kept totals follow each kind of change to a document on its own, made through the program's
// own write paths: each key of a document moved alone (store, date within its month and to another
// month, plate, car name, salesman, second salesman, driver, customer code, name, phone, type,
// purpose, information source, introducer), a reservation's rental amount, the void and its
// reversal, the delete, a receipt, a refund, a void paying back what was collected,
// the deposit taken and paid back, the settlement, a cost, the pickup, the audit, the print, the
// return visit and a customer's code renamed. After each change every kept table must equal the
// fresh sum of the documents and the ledger (KeptTotalsFresh.h).

#include "KeptTotalsFresh.h"
#include "WritePathDrivers.h"

#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"
#include "support/MoneyLiteral.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/DocumentActions.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentMarks.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/WriteGate.h"
#include "finance/ReceiptWriter.h"
#include "reservations/server/ReservationSave.h"

#include <functional>

using namespace Qt::StringLiterals;
using documents::DocumentAction;
using documents::server::DocumentRecord;

namespace {

const QString kClerk = u"0001"_s;

class KeptTotalsMovesDbTest : public AppDbTest, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // the schedule is not what is tested here
        std::vector<int> rights;
        db::Query q(conn(), u"SELECT PowerId FROM PowerQX"_s);
        q.exec();
        while (q.next())
            rights.push_back(int(q.integer(0)));
        addOperator(kClerk, u"店长"_s, 0, rights);
        addOperator(u"0002"_s, u"业务二"_s);
        addOperator(u"0003"_s, u"代驾三"_s);
        loginAs(kClerk);
        store1 = receipttest::addStore(conn(), u"一号店"_s);
        store2 = receipttest::addStore(conn(), u"二号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV'), ('粤A00002', '汉EV')"_s);
        receipttest::addCustomer(conn(), u"GC-1"_s, u"13800000001"_s, u"0"_s);
        receipttest::addCustomer(conn(), u"GC-2"_s, u"13800000002"_s, u"0"_s);
        // Documents the changes below leave as they are, in both stores and months.
        addDocument(0, 0, u"DepartID = %1, CarDate = '2026-11-03 09:00:00', SumMoneys = 800, JiesuanDate = "
                          "'2026-11-06 10:00:00'"_s.arg(store2));
        addDocument(1, 0, u"CarDate = '2026-11-10 08:00:00'"_s);
        addDocument(2, 0, u"CarDate = '2026-12-01 08:00:00', QixianType = '包月'"_s);
        ASSERT_EQ(testsupport::KeptTotalsOffTheirRows(conn()).toStdString(), "");
    }

    db::Connection& connection() { return conn(); }

    // A document of the kind with the flags and every key the totals read, in store 1 on 10
    // November: plate, car name, two salesmen, a driver, a member customer, a customer type, a
    // three-day period at 600 with a 1000 deposit, a purpose, an information source and an introducer
// (written with a blank before it); then `columns` ("Col = value, …").
    qint64 addDocument(int kind, int flags, const QString& columns = {}) {
        const qint64 id =
            testsupport::seedScalar(
                conn(),
                u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, CarDate, CarCPH, CarName, InputMan, "
                "YewuMan, YewuMan2, DaijiaMan, CustomCode, UserName, MobilePhone, UserType, CarBeginDate, CarEndDate, "
                "ZujinMoneys, YajinMoneys, SyYajinMoney, QixianType, Yongtu, InfoCome, JieshaoPenson) VALUES (?, ?, ?, "
                "?, '2026-11-10 09:30:00', '粤A00001', '秦EV', '0001', '0001', '0002', '0003', 'GC-1', '李四', "
                "'13800000001', '个人', '2026-11-10 10:00:00', '2026-11-13 10:00:00', 600, 1000, 1000, '按天短租', "
                "'商务', '网络', ' 老陈') RETURNING FixNum"_s,
                {kind, u"KT-%1"_s.arg(++serial), flags, store1})
                .toLongLong();
        if (!columns.isEmpty())
            testsupport::seedExec(conn(), u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
        return id;
    }

    // The order's window saved with one edit, merged with what is stored as the window does.
    void saveOrder(qint64 id, const std::function<void(DocumentRecord&)>& edit) {
        const DocumentRecord loaded = *documents::server::LoadDocument(conn(), id);
        DocumentRecord edited = loaded;
        edit(edited);
        documents::server::P_RepZulinInfoSave(conn(), edited, kClerk, true, &loaded);
    }
    void saveReservation(qint64 id, const std::function<void(DocumentRecord&)>& edit) {
        const DocumentRecord loaded = *documents::server::LoadDocument(conn(), id);
        DocumentRecord edited = loaded;
        edit(edited);
        reservations::server::P_RepZulinInfoSave_Yuyue(conn(), edited, kClerk, true, &loaded);
    }
    // A stage's dialog, with what the operator typed.
    void stage(qint64 id, const QString& procedure, const QMap<QString, QVariant>& typed) {
        testsupport::CallStageAsLoaded(conn(), id, procedure, typed, kClerk);
    }
    // Money through the receipt dialog: the receipt of `amount` with the document's part.
    void book(qint64 id, const char* amount, const QString& note, const finance::DocumentUpdate& update) {
        finance::Receipt r = receipttest::documentReceipt(finance::SyKindRental, id, m(amount), note);
        r.departId = store1;
        r.otherName.clear();
        r.otherMoney.reset();
        r.cash = {cash, m(amount)};
        finance::WriteReceipt(conn(), r, update);
    }
    documents::OrderMoneyRequest owed(qint64 id) { return {id, *documents::LoadOwedFigures(conn(), id), kClerk, u"PC1"_s}; }
    void act(qint64 id, DocumentAction action) { ASSERT_EQ(documents::ApplyDocumentAction(id, action), QString()); }

    int store1 = 0, store2 = 0, cash = 0, serial = 0;
};

const QString kAt = u"2026-11-12 10:00"_s;

using Fixture = KeptTotalsMovesDbTest;

struct Change {
    const char* name;
    int kind, flags;
    QString columns;                             // of the document as made, besides the common ones
    std::function<void(Fixture&, qint64)> apply; // the change, through the program's write path
    QString done;                                // holds of the document (FixNum ?) once changed
};

using Apply = std::function<void(Fixture&, qint64)>;

// The order's window saved with the edit.
Apply saved(const std::function<void(DocumentRecord&)>& edit) {
    return [edit](Fixture& t, qint64 id) { t.saveOrder(id, edit); };
}
Apply acted(DocumentAction action) {
    return [action](Fixture& t, qint64 id) { t.act(id, action); };
}
Apply staged(const QString& procedure, const QMap<QString, QVariant>& typed) {
    return [procedure, typed](Fixture& t, qint64 id) { t.stage(id, procedure, typed); };
}

const std::vector<Change>& Changes() {
    static const std::vector<Change> changes{
        {"store moved", 0, 0, {},
         [](Fixture& t, qint64 id) { t.saveOrder(id, [&](DocumentRecord& r) { r.DepartID = t.store2; }); },
         u"DepartID = (SELECT DepartID FROM Department WHERE DepartName = '二号店')"_s},
        {"date moved within its month", 0, 0, {}, saved([](DocumentRecord& r) { r.CarDate = r.CarDate.addDays(2); }),
         u"DayOfMonth(CarDate) = 12"_s},
        {"date moved to another month", 0, 0, {},
         saved([](DocumentRecord& r) { r.CarDate = r.CarDate.addMonths(1); }), u"YearMonth(CarDate) = 202612"_s},
        {"reservation's date moved to another month", 1, 0, {},
         [](Fixture& t, qint64 id) {
             t.saveReservation(id, [](DocumentRecord& r) { r.CarDate = r.CarDate.addMonths(1); });
         },
         u"YearMonth(CarDate) = 202612"_s},
        {"plate moved", 0, 0, {}, saved([](DocumentRecord& r) { r.CarCPH = u"粤A00002"_s; }), u"CarCPH = '粤A00002'"_s},
        {"car name changed", 0, 0, {}, saved([](DocumentRecord& r) { r.CarName = u"秦PLUS"_s; }),
         u"CarName = '秦PLUS'"_s},
        {"salesman moved", 0, 0, {}, saved([](DocumentRecord& r) { r.YewuMan = u"0003"_s; }), u"YewuMan = '0003'"_s},
        {"second salesman left out", 0, 0, {}, saved([](DocumentRecord& r) { r.YewuMan2.clear(); }),
         u"COALESCE(YewuMan2, '') = ''"_s},
        {"driver moved", 0, 0, {}, saved([](DocumentRecord& r) { r.DaijiaMan = u"0002"_s; }), u"DaijiaMan = '0002'"_s},
        {"customer code moved", 0, 0, {}, saved([](DocumentRecord& r) { r.CustomCode = u"GC-2"_s; }),
         u"CustomCode = 'GC-2'"_s},
        {"walk-in customer's name changed", 0, 0, u"CustomCode = NULL"_s,
         saved([](DocumentRecord& r) { r.UserName = u"王五"_s; }), u"UserName = '王五'"_s},
        {"walk-in customer's phone changed", 0, 0, u"CustomCode = NULL"_s,
         saved([](DocumentRecord& r) { r.MobilePhone = u"13900000009"_s; }), u"MobilePhone = '13900000009'"_s},
        {"customer type changed", 0, 0, {}, saved([](DocumentRecord& r) { r.UserType = u"单位"_s; }),
         u"UserType = '单位'"_s},
        {"purpose changed", 0, 0, {}, saved([](DocumentRecord& r) { r.Yongtu = u"旅游"_s; }), u"Yongtu = '旅游'"_s},
        {"information source left blank", 0, 0, {}, saved([](DocumentRecord& r) { r.InfoCome = u" "_s; }),
         u"TRIM(COALESCE(InfoCome, '')) = ''"_s},
        {"introducer moved", 0, 0, {}, saved([](DocumentRecord& r) { r.JieshaoPenson = u"小王"_s; }),
         u"JieshaoPenson = '小王'"_s},
        {"reservation's rental amount changed", 1, 0, {},
         [](Fixture& t, qint64 id) {
             t.saveReservation(id, [](DocumentRecord& r) { r.ZujinMoneys = Money::fromUnits(450); });
         },
         u"ZujinMoneys = 450"_s},
        {"customer's code renamed", 0, 0, {},
         [](Fixture& t, qint64) {
             db::Transaction tx(t.connection());
             documents::server::RenameCustomerOnDocuments(t.connection(), u"GC-1"_s, u"GC-9"_s);
             tx.commit();
         },
         u"CustomCode = 'GC-9'"_s},
        {"voided", 0, 0, {}, acted(DocumentAction::Void), u"(DanjuFlags & 4) <> 0"_s},
        {"void taken back", 0, 4, {}, acted(DocumentAction::Unvoid), u"(DanjuFlags & 4) = 0"_s},
        {"reservation cancelled", 1, 0, {}, acted(DocumentAction::Void), u"(DanjuFlags & 4) <> 0"_s},
        {"deleted", 0, 0, {}, acted(DocumentAction::Delete), {}},
        {"audited", 0, 0, {}, acted(DocumentAction::Audit), u"CheckMan IS NOT NULL"_s},
        {"printed", 0, 0, {},
         [](Fixture& t, qint64 id) {
             documents::server::RecordDocumentPrint(t.connection(), id, kClerk, t.connection().serverNow());
         },
         u"PrintMan IS NOT NULL"_s},
        {"visited", 0, 0, {},
         [](Fixture& t, qint64 id) {
             documents::server::MarkOrderVisited(t.connection(), id, u"满意"_s, u"好"_s, t.connection().serverNow(), kClerk);
         },
         u"(DanjuFlags & 32) <> 0"_s},
        {"receipt", 0, 0, {},
         [](Fixture& t, qint64 id) { t.book(id, "300", u"租赁收款"_s, documents::RentCollection(t.owed(id))); },
         u"SumShoukMoney = 300"_s},
        {"refund of what was collected beyond the due", 0, 0,
         u"SumMoneys = 600, SumShoukMoney = 700, SumQKMoney = -100, JiesuanDate = '2026-11-13 10:00:00'"_s,
         [](Fixture& t, qint64 id) { t.book(id, "-100", u"租赁退多收款"_s, documents::ExcessRefund(t.owed(id))); },
         u"SumShoukMoney = 600"_s},
        {"voided paying back what was collected", 0, 0, u"SumShoukMoney = 300, SumQKMoney = -300"_s,
         [](Fixture& t, qint64 id) { t.book(id, "-300", u"租赁作废退款"_s, documents::VoidRefund(t.owed(id))); },
         u"(DanjuFlags & 4) <> 0 AND SumShoukMoney = 0"_s},
        {"deposit taken", 0, 0, {},
         [](Fixture& t, qint64 id) {
             t.book(id, "1000", u"租赁收押金"_s, documents::DepositCollection(id, m("1000"), 0, kClerk));
         },
         u"(DanjuFlags & 8) <> 0"_s},
        {"deposit paid back", 0, 8, {},
         staged(u"P_RepZulinInfoSave_Tuiya"_s,
                {{u"TuiyaDate"_s, kAt}, {u"TuiyaMan"_s, kClerk}, {u"BenciTuiyajin"_s, u"100"_s}}),
         u"YTYajinMoney = 100"_s},
        {"picked up", 0, 0, {},
         staged(u"P_RepZulinInfoSave_Yanche"_s,
                {{u"YancheDate"_s, kAt}, {u"YancheMan"_s, u"0002"_s}, {u"QucheDate"_s, kAt},
                 {u"YuyueHuancheDate"_s, u"2026-11-13 10:00"_s}, {u"FacheLichen"_s, u"1000"_s}}),
         u"YancheMan = '0002'"_s},
        {"settled", 0, 8, u"QucheDate = '2026-11-10 10:00:00'"_s,
         staged(u"P_RepZulinInfoSave_HCJiesuan"_s,
                {{u"HuanCarDate"_s, u"2026-11-13 10:00"_s}, {u"HuanCarMan"_s, kClerk}, {u"HuanCarLichen"_s, u"1300"_s},
                 {u"SumMoneys"_s, u"600"_s}, {u"ZujinSJMoneys"_s, u"600"_s},
                 {u"JiesuanDate"_s, u"2026-11-13 10:30"_s}, {u"JiesuanMan"_s, kClerk}}),
         u"JiesuanDate IS NOT NULL"_s},
        {"cost", 0, 0, {},
         staged(u"P_RepZulinInfoSave_Chengben"_s,
                {{u"CBDate"_s, kAt}, {u"CBMan"_s, kClerk}, {u"CBOntherMoney"_s, u"30"_s}, {u"CBSumMoney"_s, u"30"_s}}),
         u"CBSumMoney = 30"_s},
    };
    return changes;
}

} // namespace

// Each change on a document of its own in a database of its own, so that a total one change
// leaves off is named by that change alone.
TEST_P(KeptTotalsMovesDbTest, EveryKeptTotalFollowsTheChange) {
    const Change& c = Changes()[size_t(GetParam())];
    SCOPED_TRACE(c.name);
    const qint64 id = addDocument(c.kind, c.flags, c.columns);
    ASSERT_EQ(testsupport::KeptTotalsOffTheirRows(conn()).toStdString(), "") << "as made";
    try {
        c.apply(*this, id);
    } catch (const db::Error& e) {
        FAIL() << "refused: " << e.what();
    }
    if (c.done.isEmpty())
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(), 0);
    else
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ? AND "_s + c.done, {id}).toInt(), 1)
            << "the change was not made";
    EXPECT_EQ(testsupport::KeptTotalsOffTheirRows(conn()).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(EachChange, KeptTotalsMovesDbTest, ::testing::Range(0, int(Changes().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = Changes()[size_t(info.param)].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });
