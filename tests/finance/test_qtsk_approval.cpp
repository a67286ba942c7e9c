// Income and expense documents without their windows: saving, approval, red reversal and
// deletion, each re-reading the document inside its transaction; two workstations at once.

#include "QtskTestData.h"
#include "support/MoneyLiteral.h"
#include "app/ServerCatalog.h"
#include "core/base/Refusal.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/QtskApproval.h"
#include "finance/QtskDocument.h"
#include "finance/QtskKinds.h"
#include "finance/ReceiptWriter.h"
#include "support/DbTest.h"

#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using finance::QtskReimbursement;
using qtsktest::addDocument;
using qtsktest::flagsOf;

namespace {


const QDateTime kQtskApprovalNow(QDate(2026, 12, 10), QTime(9, 30));

// The text of the refusal `action` throws, empty when it throws none.
QString refusalOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::Refusal& r) {
        return r.text();
    } catch (const db::Refused& r) {
        return r.message();
    }
    return {};
}

// A payment of a document as the payment dialog hands it to the writer.
finance::Receipt payment(qint64 id, int ledgerKind, const Money& amount) {
    finance::Receipt r;
    r.inout = finance::SyPayment;
    r.kind = ledgerKind;
    r.businessId = id;
    r.carCode = u"BX-1"_s;
    r.inputMan = r.syMan = u"S02"_s;
    r.sumMoneys = amount;
    r.otherName = u"现金"_s;
    r.otherMoney = amount;
    r.numberSeries = 13;
    return r;
}

} // namespace

class QtskApprovalDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
    }
    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {remark}).toInt();
    }
    int store = 0;
};

// A new document starts with no flags and takes the next number of its kind's series; when the
// series gives none it is numbered with its key. A later save keeps the number.
TEST_F(QtskApprovalDbTest, SaveNumbersNewDocumentsAndKeepsTheNumber) {
    db::Connection::setFixedClock(kQtskApprovalNow);
    finance::QtskDocument doc;
    doc.kind = QtskReimbursement;
    doc.title = u"差旅费"_s;
    doc.amount = m("500");
    doc.deduction = m("200");
    doc.paid = m("300");
    doc.sellMan = u"S01"_s;
    const auto first = finance::SaveQtsk(conn(), doc);
    EXPECT_TRUE(first.number.startsWith(u"FB20261210-"_s)) << first.number.toStdString();
    EXPECT_EQ(flagsOf(conn(), first.id), 0);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SjbxMoneys FROM qtsk WHERE SkRecnum = ?"_s, {first.id})), m("300"));

    doc.id = first.id;
    doc.title = u"交通费"_s;
    EXPECT_EQ(finance::SaveQtsk(conn(), doc).number, first.number);
    EXPECT_EQ(scalar(u"SELECT SKtite FROM qtsk WHERE SkRecnum = ?"_s, {first.id}).toString(), u"交通费"_s);

    exec(u"DELETE FROM SetXuhaoNo WHERE XuNo = 18"_s);
    doc.id = 0;
    const auto second = finance::SaveQtsk(conn(), doc);
    EXPECT_EQ(second.number, QString::number(second.id));
    db::Connection::setFixedClock(std::nullopt);
}

// A document another workstation approved after it was opened here is not overwritten.
TEST_F(QtskApprovalDbTest, SaveRefusesAnApprovedDocument) {
    const qint64 id = addDocument(conn(), QtskReimbursement, u"BX-1"_s, store, u"100"_s, 3);
    auto doc = finance::LoadQtsk(conn(), id);
    ASSERT_TRUE(doc);
    doc->amount = m("999");
    EXPECT_EQ(refusalOf([&] { finance::SaveQtsk(conn(), *doc); }), u"该单已审核，不能修改！"_s);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SKMoneys FROM qtsk WHERE SkRecnum = ?"_s, {id})), m("100"));
}

// What approval refuses, checked on the stored state.
TEST_F(QtskApprovalDbTest, ApprovalRefusals) {
    struct Case {
        const char* name;
        int flags;
        QString sellMan;
        bool refuseOwn;
        std::optional<Money> booked;
        QString refusal;
    };
    const Case cases[] = {
        {"not printed", 0, u"S01"_s, false, {}, u"该单未打印!"_s},
        {"approved", 3, u"S01"_s, false, {}, u"该单已审核，不需再审核!"_s},
        {"own document", 1, u"S02"_s, true, {}, u"不能审核申请人为自己的单据!"_s},
        {"own document, switch off", 1, u"S02"_s, false, {}, QString()},
        {"amount changed since the dialog opened", 1, u"S01"_s, false, m("99"), u"单据金额已被修改，请重新查询后再审核！"_s},
        {"booked as stored", 1, u"S01"_s, false, m("100"), QString()},
    };
    for (const Case& c : cases) {
        const qint64 id = addDocument(conn(), QtskReimbursement, QString::fromLatin1(c.name), store, u"100"_s, c.flags,
                                      c.sellMan, {}, u"100"_s);
        EXPECT_EQ(refusalOf([&] { finance::ApproveQtskInside(conn(), id, u"S02"_s, kQtskApprovalNow, c.refuseOwn, c.booked); }),
                  c.refusal)
            << c.name;
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(flagsOf(conn(), id), c.booked ? 1 | 2 | 8 : 1 | 2) << c.name;
            EXPECT_EQ(scalar(u"SELECT CheckMan FROM qtsk WHERE SkRecnum = ?"_s, {id}).toString(), u"S02"_s);
        } else {
            EXPECT_EQ(flagsOf(conn(), id), c.flags) << c.name;
        }
    }
    EXPECT_EQ(logRows(u"审核费用报销单号：booked as stored"_s), 1);
}

// A reversal marks the document and adds its negated copy, approved and reversed like it, made by
// the reversing operator, never printed; the kind's sums net to zero. A second reversal, or one
// of a document not approved, is refused.
TEST_F(QtskApprovalDbTest, ReversalAddsTheNegatedCopy) {
    const qint64 id = addDocument(conn(), QtskReimbursement, u"FY0001"_s, store, u"500"_s, 3, u"S01"_s, u"200"_s, u"300"_s);
    const qint64 copy = finance::ReverseQtsk(conn(), id, u"S03"_s);
    EXPECT_EQ(flagsOf(conn(), id), 7);
    db::Query q(conn(), u"SELECT Skcode, SKMoneys, DikouMoneys, SjbxMoneys, InOutFlags, ZDMan, SellMan, CheckMan, "
                        "CheckDate, PrintMan, PrintNum, PrintDate, InOutType FROM qtsk WHERE SkRecnum = ?"_s);
    q.bind(copy).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"FY0001-HC"_s);
    EXPECT_EQ(q.money(1), m("-500"));
    EXPECT_EQ(q.money(2), m("-200"));
    EXPECT_EQ(q.money(3), m("-300"));
    EXPECT_EQ(q.integer(4), 7);
    EXPECT_EQ(q.text(5), u"S03"_s);
    EXPECT_EQ(q.text(6), u"S01"_s);
    EXPECT_EQ(q.text(7), u"S02"_s);
    EXPECT_TRUE(q.dateTime(8).isValid());
    EXPECT_TRUE(q.isNull(9) && q.isNull(10) && q.isNull(11));
    EXPECT_EQ(q.integer(12), QtskReimbursement);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SUM(SjbxMoneys) FROM qtsk WHERE InOutType = 3"_s)), Money());
    EXPECT_EQ(logRows(u"红冲费用报销单号：FY0001"_s), 1);

    EXPECT_EQ(refusalOf([&] { finance::ReverseQtsk(conn(), id, u"S03"_s); }), u"该单已经是红冲单据!"_s);
    EXPECT_EQ(refusalOf([&] { finance::ReverseQtsk(conn(), copy, u"S03"_s); }), u"该单已经是红冲单据!"_s);
    const qint64 open = addDocument(conn(), QtskReimbursement, u"FY0002"_s, store, u"50"_s, 1);
    EXPECT_EQ(refusalOf([&] { finance::ReverseQtsk(conn(), open, u"S03"_s); }), u"该单未审核，可以直接删除!"_s);
    EXPECT_EQ(countRows(u"qtsk"_s), 3);
}

// The counter-entry follows what the approval booked: a document whose approval booked money
// is reversed only with its counter-entry of the negated stored amount, which then refers to the
// copy; one that booked nothing is reversed without.
TEST_F(QtskApprovalDbTest, ReversalFollowsWhatTheApprovalBooked) {
    const qint64 booked = addDocument(conn(), QtskReimbursement, u"FY1"_s, store, u"300"_s, 1 | 2 | 8, u"S01"_s, {}, u"300"_s);
    EXPECT_FALSE(refusalOf([&] { finance::ReverseQtsk(conn(), booked, u"S03"_s); }).isEmpty());
    EXPECT_FALSE(refusalOf([&] {
                     finance::ReverseQtskInside(conn(), booked, u"S03"_s, std::pair{qint64(0), m("-100")});
                 }).isEmpty());
    EXPECT_EQ(flagsOf(conn(), booked), 11);

    qint64 copy = 0;
    const auto written = finance::WriteReceipt(conn(), payment(booked, 4, m("-300")), [&](db::Connection& c, const finance::WrittenReceipt& w) {
        copy = finance::ReverseQtskInside(c, booked, u"S03"_s, std::pair{w.syRecnum, w.amount});
    });
    EXPECT_EQ(scalar(u"SELECT FixNum FROM FinSyInfo WHERE SyRecnum = ?"_s, {written.syRecnum}).toLongLong(), copy);
    EXPECT_EQ(scalar(u"SELECT CarCode FROM FinSyInfo WHERE SyRecnum = ?"_s, {written.syRecnum}).toString(), u"FY1-HC"_s);

    const qint64 unbooked = addDocument(conn(), QtskReimbursement, u"FY2"_s, store, u"300"_s, 3, u"S01"_s, {}, u"300"_s);
    EXPECT_THROW(finance::WriteReceipt(conn(), payment(unbooked, 4, m("-300")), [&](db::Connection& c, const finance::WrittenReceipt& w) {
        finance::ReverseQtskInside(c, unbooked, u"S03"_s, std::pair{w.syRecnum, w.amount});
    }), core::Refusal);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
    EXPECT_EQ(flagsOf(conn(), unbooked), 3);
}

// Only a document that is not approved is deleted, with its log row.
TEST_F(QtskApprovalDbTest, DeleteOnlyBeforeApproval) {
    const qint64 open = addDocument(conn(), QtskReimbursement, u"FY1"_s, store, u"10"_s, 1);
    const qint64 approved = addDocument(conn(), QtskReimbursement, u"FY2"_s, store, u"10"_s, 3);
    finance::DeleteQtsk(conn(), open, u"S02"_s);
    EXPECT_EQ(refusalOf([&] { finance::DeleteQtsk(conn(), approved, u"S02"_s); }), u"该单已审核，不能删除！"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM qtsk"_s).toInt(), 1);
    EXPECT_EQ(logRows(u"删除费用报销单号：FY1"_s), 1);
}

// Two workstations approving the same document.
class QtskTwoWorkstationsDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::usingPostgres()) {
            first = testsupport::openFreshDatabase();
        } else {
            ASSERT_TRUE(dir.isValid());
            db::ConnectionSettings s;
            s.sqliteFile = dir.filePath(u"qtsk.db"_s);
            first = std::make_unique<db::Connection>(s);
            first->open();
            app::prepareDatabase(*first);
        }
        second = testsupport::openSecondConnection(*first);
        id = addDocument(*first, QtskReimbursement, u"FY0001"_s, 0, u"300"_s, 1, u"S01"_s, {}, u"300"_s);
    }
    void TearDown() override {
        second.reset();
        testsupport::dropFreshDatabase(std::move(first));
    }
    int ledgerRows() { return first->scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toInt(); }
    int approvalLogRows() {
        return first->scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '审核费用报销单号：FY0001'"_s).toInt();
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Connection> first, second;
    qint64 id = 0;
};

// The first workstation's payment dialog is open when the second approves: its save then finds
// the document approved and writes neither its ledger row nor a second approval.
TEST_F(QtskTwoWorkstationsDbTest, ApprovalWhileTheOtherPaymentDialogIsOpen) {
    ASSERT_TRUE(finance::ReadQtskState(*first, id));
    finance::ApproveQtsk(*second, id, u"S03"_s, kQtskApprovalNow, false);
    const QString refusal = refusalOf([&] {
        finance::WriteReceipt(*first, payment(id, 4, m("300")), [&](db::Connection& c, const finance::WrittenReceipt& w) {
            finance::ApproveQtskInside(c, id, u"S02"_s, kQtskApprovalNow, false, w.amount);
        });
    });
    EXPECT_EQ(refusal, u"该单已审核，不需再审核!"_s);
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(flagsOf(*first, id), 3);
    EXPECT_EQ(first->scalar(u"SELECT CheckMan FROM qtsk WHERE SkRecnum = ?"_s, {id}).toString(), u"S03"_s);
    EXPECT_EQ(approvalLogRows(), 1);
}

// Both approve at the same moment: the first holds the document inside its transaction while the
// second tries; whatever the engine makes the second wait for or refuse, the document is approved
// once, with one ledger row and one log row.
TEST_F(QtskTwoWorkstationsDbTest, ApprovalsAtTheSameMoment) {
    std::atomic<bool> secondStarted{false};
    std::atomic<bool> secondApproved{false};
    {
        db::Transaction tx(*first);
        finance::WriteReceipt(*first, payment(id, 4, m("300")), [&](db::Connection& c, const finance::WrittenReceipt& w) {
            finance::ApproveQtskInside(c, id, u"S02"_s, kQtskApprovalNow, false, w.amount);
        });
        std::thread other([&] {
            // A connection belongs to the thread that opens it.
            auto conn = testsupport::openSecondConnection(*first);
            secondStarted = true;
            try {
                finance::WriteReceipt(*conn, payment(id, 4, m("300")), [&](db::Connection& c, const finance::WrittenReceipt& w) {
                    finance::ApproveQtskInside(c, id, u"S03"_s, kQtskApprovalNow, false, w.amount);
                });
                secondApproved = true;
            } catch (const core::Refusal&) {
            } catch (const db::Error&) {
            }
        });
        while (!secondStarted)
            QThread::msleep(5);
        QThread::msleep(300);
        tx.commit();
        other.join();
    }
    EXPECT_FALSE(secondApproved);
    EXPECT_EQ(ledgerRows(), 1);
    EXPECT_EQ(flagsOf(*first, id), 11);
    EXPECT_EQ(first->scalar(u"SELECT CheckMan FROM qtsk WHERE SkRecnum = ?"_s, {id}).toString(), u"S02"_s);
    EXPECT_EQ(approvalLogRows(), 1);
}
