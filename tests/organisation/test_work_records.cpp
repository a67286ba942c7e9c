/*
 * Exercises the work-record functions directly on a database for both kinds, plan and attendance,
 * with the connection clock fixed at kNow so numbers and dates come out the same on every run. The
 * save helper wraps SaveWorkRecord, passing the row's current RowVersion for an existing id and 0
 * for a new one, and checks the returned status; column reads one column from the kind's own
 * table. The tests cover numbering, which step approval allows, a completion done only once, an
 * edit racing an approval, approval and deletion with their log rows, and the per-person
 * attendance totals.
 */
#include "core/base/UntDM_data.h"
#include "db/Error.h"
#include "db/Money.h"
#include "db/Query.h"
#include "organisation/WorkRecords.h"
#include "support/DbTest.h"

#include <QThread>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using organisation::WorkKind;
using organisation::WorkSaveResult;
using organisation::WorkSaveStep;

namespace {

const QDateTime kNow(QDate(2026, 12, 10), QTime(12, 0));

} // namespace

class WorkRecordsDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::Connection::setFixedClock(kNow);
    }
    void TearDown() override {
        // Clearing the fixed clock keeps it from leaking into later tests.
        db::Connection::setFixedClock(std::nullopt);
        DbTest::TearDown();
    }

    static organisation::WorkValues planValues(const QString& content) {
        return {{u"PlanDate"_s, kNow}, {u"JihuaType"_s, 1}, {u"MailTile"_s, content}, {u"ZherenMan"_s, u"0002"_s},
                {u"DepartID"_s, 1}};
    }
    // Hours go in as decimal text parsed to Money, and the period always ends one hour after kNow.
    // Allowance and deduction pass through as given, with a null QVariant meaning none.
    static organisation::WorkValues kaoheValues(int type, const char* hours, const QVariant& allowance,
                                                const QVariant& deduction, const QString& person = u"0002"_s) {
        return {{u"InoutType"_s, type},
                {u"C_code"_s, person},
                {u"BeginDate"_s, kNow},
                {u"EndDate"_s, kNow.addSecs(3600)},
                {u"HourAmount"_s, QVariant::fromValue(*Money::parse(QString::fromLatin1(hours)))},
                {u"BuZhuMoneys"_s, allowance},
                {u"KouMoneys"_s, deduction}};
    }
    qint64 save(WorkKind kind, qint64 id, const organisation::WorkValues& values,
                WorkSaveResult::Status expected = WorkSaveResult::Saved, WorkSaveStep step = WorkSaveStep::Edit) {
        // Saved as loaded just now.
        const qint64 version = id == 0 ? 0 : column(kind, id, u"RowVersion"_s).toLongLong();
        const WorkSaveResult r = organisation::SaveWorkRecord(conn(), kind, id, version, values, step, u"0001"_s);
        EXPECT_EQ(r.status, expected);
        return r.id;
    }
    QVariant column(WorkKind kind, qint64 id, const QString& name) {
        // The column name and table are formatted into the SQL text; only the id is bound.
        return scalar(u"SELECT %1 FROM %2 WHERE Recnum = ?"_s.arg(name, QString::fromLatin1(organisation::workKind(kind).table)),
                      {id});
    }
    void approve(WorkKind kind, qint64 id) {
        EXPECT_EQ(organisation::ApproveWorkRecord(conn(), kind, id, u"0001"_s, kNow), core::ApprovalOutcome::Done);
    }
};

// A new record of either kind starts with no bits, is numbered from its series and names the
// operator; the same save numbers a second record with the next number.
TEST_F(WorkRecordsDbTest, NewRecordsStartUnflaggedAndNumbered) {
    struct Case {
        WorkKind kind;
        organisation::WorkValues values;
        const char* numberColumn;
        const char* first;
        const char* second;
    };
    // Each kind numbers from its own prefix plus the fixed clock's day and a four-digit counter,
    // so two saves give 0001 and then 0002.
    const Case cases[] = {
        {WorkKind::Plan, planValues(u"盘点"_s), "JihuaCode", "JH20261210-0001", "JH20261210-0002"},
        {WorkKind::Kaohe, kaoheValues(0, "2", QVariant(), QVariant()), "Danhao", "KQ20261210-0001", "KQ20261210-0002"},
    };
    for (const Case& c : cases) {
        const qint64 first = save(c.kind, 0, c.values);
        const qint64 second = save(c.kind, 0, c.values);
        const QString numberColumn = QString::fromLatin1(c.numberColumn);
        EXPECT_EQ(column(c.kind, first, u"DanjuFlag"_s).toInt(), 0);
        EXPECT_EQ(column(c.kind, first, u"InputMan"_s).toString(), u"0001"_s);
        EXPECT_EQ(column(c.kind, first, numberColumn).toString(), QString::fromLatin1(c.first));
        EXPECT_EQ(column(c.kind, second, numberColumn).toString(), QString::fromLatin1(c.second));
    }
}

// Edits only before approval, the completion step only after it, each decided inside the save.
// The completion step writes its three columns and nothing else.
TEST_F(WorkRecordsDbTest, ApprovalGatesEditAndCompletion) {
    const qint64 plan = save(WorkKind::Plan, 0, planValues(u"盘点"_s));
    const organisation::WorkValues done = {{u"ResultFlag"_s, 2}, {u"ResultNote"_s, u"已完成"_s},
                                           {u"SjWanchengDate"_s, QDate(2026, 12, 11)}};
    // Completion before approval is refused and writes none of its columns.
    save(WorkKind::Plan, plan, done, WorkSaveResult::NotApproved, WorkSaveStep::Completion);
    EXPECT_TRUE(column(WorkKind::Plan, plan, u"SjWanchengDate"_s).isNull());

    save(WorkKind::Plan, plan, planValues(u"盘点仓库"_s));
    approve(WorkKind::Plan, plan);
    // Once the plan is approved, an edit is refused and the content stays as last saved.
    save(WorkKind::Plan, plan, planValues(u"改过"_s), WorkSaveResult::Approved);
    EXPECT_EQ(column(WorkKind::Plan, plan, u"MailTile"_s).toString(), u"盘点仓库"_s);

    save(WorkKind::Plan, plan, done, WorkSaveResult::Saved, WorkSaveStep::Completion);
    EXPECT_EQ(column(WorkKind::Plan, plan, u"ResultFlag"_s).toInt(), 2);
    EXPECT_EQ(column(WorkKind::Plan, plan, u"MailTile"_s).toString(), u"盘点仓库"_s);
    // DanjuFlag 2 is the approval value alone, since this plan was never printed; completion
    // leaves it unchanged.
    EXPECT_EQ(column(WorkKind::Plan, plan, u"DanjuFlag"_s).toInt(), 2);

    // A completion step never carries plan columns.
    EXPECT_THROW(organisation::SaveWorkRecord(conn(), WorkKind::Plan, plan, 0, planValues(u"x"_s), WorkSaveStep::Completion,
                                              u"0001"_s),
                 db::Error);
    // For an id with no row, the helper's version read yields 0 and the save reports Missing.
    save(WorkKind::Plan, 999999, planValues(u"x"_s), WorkSaveResult::Missing);
}

// A completion step opened before another workstation completed the plan saves nothing: the
// first outcome stays.
TEST_F(WorkRecordsDbTest, CompletionOnlyOfAnOpenPlan) {
    const qint64 plan = save(WorkKind::Plan, 0, planValues(u"盘点"_s));
    approve(WorkKind::Plan, plan);
    save(WorkKind::Plan, plan,
         {{u"ResultFlag"_s, 1}, {u"ResultNote"_s, u"按时完成"_s}, {u"SjWanchengDate"_s, QDate(2026, 12, 11)}},
         WorkSaveResult::Saved, WorkSaveStep::Completion);
    // The second completion finds the plan already completed and reports Completed; nothing it
    // carries is written.
    save(WorkKind::Plan, plan,
         {{u"ResultFlag"_s, 2}, {u"ResultNote"_s, u"未完成"_s}, {u"SjWanchengDate"_s, QDate(2026, 12, 20)}},
         WorkSaveResult::Completed, WorkSaveStep::Completion);
    EXPECT_EQ(column(WorkKind::Plan, plan, u"ResultFlag"_s).toInt(), 1);
    EXPECT_EQ(column(WorkKind::Plan, plan, u"ResultNote"_s).toString(), u"按时完成"_s);
}

// An edit saved while another workstation approves the record: the edit waits for the approval
// and then changes nothing.
TEST_F(WorkRecordsDbTest, EditRacingAnApprovalChangesNothing) {
    if (!isPostgres())
        GTEST_SKIP() << "needs two connections to one server";
    for (WorkKind kind : {WorkKind::Plan, WorkKind::Kaohe}) {
        const auto values = kind == WorkKind::Plan ? planValues(u"盘点"_s) : kaoheValues(0, "2", QVariant(), QVariant());
        const qint64 id = save(kind, 0, values);
        std::atomic<bool> started{false};
        WorkSaveResult::Status status = WorkSaveResult::Saved;
        {
            // The approval runs inside a transaction that stays open, so its update to the row is
            // held until commit.
            db::Transaction approval(conn());
            approve(kind, id);
            // The other thread saves an edit on its own connection, as operator 0002 with version
            // 0, and waits on the approved row until the commit.
            std::thread other([&] {
                auto second = testsupport::openSecondConnection(conn());
                started = true;
                const auto edited = kind == WorkKind::Plan ? planValues(u"改过"_s) : kaoheValues(0, "9", QVariant(), QVariant());
                status = organisation::SaveWorkRecord(*second, kind, id, 0, edited, WorkSaveStep::Edit, u"0002"_s).status;
            });
            // started only shows that the thread has opened its connection; the 300 ms pause gives
            // it time to reach the save before the commit.
            while (!started)
                QThread::msleep(5);
            QThread::msleep(300);
            approval.commit();
            // join makes the thread's write to status visible here.
            other.join();
        }
        // After the commit the edit sees the approval and reports Approved; InputMan and the
        // content stay as first saved.
        EXPECT_EQ(status, WorkSaveResult::Approved);
        EXPECT_EQ(column(kind, id, u"InputMan"_s).toString(), u"0001"_s);
        if (kind == WorkKind::Plan)
            EXPECT_EQ(column(kind, id, u"MailTile"_s).toString(), u"盘点"_s);
        else
            EXPECT_EQ(Money::fromDb(column(kind, id, u"HourAmount"_s)), Money::fromUnits(2));
    }
}

// Approval: bit 2 with the approver and time and one log row; a second approval (another
// workstation's) changes nothing. Deletion refuses approved records and logs the others.
TEST_F(WorkRecordsDbTest, ApproveOnceDeleteOnlyBeforeApproval) {
    for (WorkKind kind : {WorkKind::Plan, WorkKind::Kaohe}) {
        const auto values = kind == WorkKind::Plan ? planValues(u"盘点"_s) : kaoheValues(1, "1", QVariant(), QVariant());
        const qint64 kept = save(kind, 0, values);
        const qint64 dropped = save(kind, 0, values);
        const QString caption = QString::fromUtf16(organisation::workKind(kind).caption);
        const QString number = column(kind, kept, QString::fromLatin1(organisation::workKind(kind).numberColumn)).toString();
        // DanjuFlag 1 with a PrintDate marks `kept` as printed, so after approval it carries both
        // values, 3.
        exec(u"UPDATE %1 SET DanjuFlag = 1, PrintDate = ? WHERE Recnum = ?"_s.arg(QString::fromLatin1(organisation::workKind(kind).table)),
             {kNow, kept});

        approve(kind, kept);
        // A second approval by another operator a day later is refused and leaves CheckMan as
        // 0001.
        EXPECT_EQ(organisation::ApproveWorkRecord(conn(), kind, kept, u"0009"_s, kNow.addDays(1)),
                  core::ApprovalOutcome::AlreadyApproved);
        EXPECT_EQ(column(kind, kept, u"DanjuFlag"_s).toInt(), 3);
        EXPECT_EQ(column(kind, kept, u"CheckMan"_s).toString(), u"0001"_s);
        // The log remark is 审核, the kind's caption, 单号： and the record number. Exactly one such
        // row shows that the second approval logged nothing.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks = ?"_s,
                         {caption, u"审核"_s + caption + u"单号："_s + number})
                      .toInt(),
                  1);

        // The approved record is refused; the unapproved one is deleted once and reports Missing
        // the second time.
        EXPECT_EQ(organisation::DeleteWorkRecord(conn(), kind, kept, u"0001"_s), core::ApprovalOutcome::AlreadyApproved);
        EXPECT_EQ(organisation::DeleteWorkRecord(conn(), kind, dropped, u"0001"_s), core::ApprovalOutcome::Done);
        EXPECT_EQ(organisation::DeleteWorkRecord(conn(), kind, dropped, u"0001"_s), core::ApprovalOutcome::Missing);
        EXPECT_FALSE(column(kind, kept, u"Recnum"_s).isNull());
        // The LIKE pattern includes the caption, so each kind's pass counts only its own
        // deletions: one, because the refused and missing attempts log nothing.
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks LIKE ?"_s, {u"删除"_s + caption + u"单号：%"_s}).toInt(), 1);
    }
}

// The per-person summary: overtime and leave hours apart, leave counting negative in the
// difference, and a record without allowance or deduction adding 0.
TEST_F(WorkRecordsDbTest, KaoheSummaryPerPerson) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name, C_addtel) VALUES ('0002', '李四', '13800000002'), ('0003', '王五', NULL)"_s);
    const QVariant none;
    // Money raw values carry four decimals, so 500000 is 50.00 and 200000 is 20.00, as the totals
    // below show.
    save(WorkKind::Kaohe, 0, kaoheValues(0, "3", QVariant::fromValue(Money::fromRaw(500000)), none));
    save(WorkKind::Kaohe, 0, kaoheValues(1, "1.5", none, QVariant::fromValue(Money::fromRaw(200000))));
    save(WorkKind::Kaohe, 0, kaoheValues(1, "2", none, none));
    save(WorkKind::Kaohe, 0, kaoheValues(1, "4", none, none, u"0003"_s));

    // The filter is appended to the summary SQL, which is why it starts with " and".
    db::Query q(conn(), organisation::WorkKaoheSummarySql(u" and a.InoutType IN (0, 1)"_s));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"C_code"_s), u"0002"_s);
    // For 0002, overtime is 3 hours and leave is 1.5 plus 2 = 3.50, so the difference is 3 − 3.50
    // = −0.50. The money is the 50 allowance minus the 20 deduction = 30.00, and the record with
    // neither adds 0.
    EXPECT_EQ(q.money(u"JiabanHour"_s)->toText2(), u"3.00"_s);
    EXPECT_EQ(q.money(u"QingjiaHour"_s)->toText2(), u"3.50"_s);
    EXPECT_EQ(q.money(u"ChayiHour"_s)->toText2(), u"-0.50"_s);
    EXPECT_EQ(q.money(u"ChayiMoneys"_s)->toText2(), u"30.00"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"C_code"_s), u"0003"_s);
    // 0003 has only 4 leave hours, giving −4.00, and no money at all, giving 0.00.
    EXPECT_EQ(q.money(u"ChayiHour"_s)->toText2(), u"-4.00"_s);
    EXPECT_EQ(q.money(u"ChayiMoneys"_s)->toText2(), u"0.00"_s);
    EXPECT_FALSE(q.next());
}
