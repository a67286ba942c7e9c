#include "test_record_list_fixture.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/shell/ReminderCounts.h"
#include "db/Error.h"
#include "db/Query.h"
#include "fleetrecords/CarRecordStore.h"
#include "fleetrecords/RecordApproval.h"
#include "support/DbTest.h"
#include "support/OtherDesk.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using fleet::RecordActionResult;
using testsupport::ScriptedUi;

namespace {

const QString kPrinted = u"DanjuFlag = 1, PrintDate = '2026-12-05 11:00:00'"_s;
const QDateTime kNow(QDate(2026, 12, 10), QTime(12, 0));

} // namespace

class RecordApprovalDbTest : public RecordListDbTest {
protected:
    QVariant carValue(const QString& column) {
        return scalar(u"SELECT %1 FROM CarListInfo WHERE CarCPH = '浙A10001'"_s.arg(column));
    }
    QString carDate(const QString& column) {
        db::Query q(conn(), u"SELECT %1 FROM CarListInfo WHERE CarCPH = '浙A10001'"_s.arg(column));
        q.exec();
        return q.next() ? q.dateTime(0).toString(u"yyyy-MM-dd hh:mm"_s) : QString();
    }
    int flags(qint64 id) { return scalar(u"SELECT DanjuFlag FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).toInt(); }
    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {remark}).toInt();
    }
};

// Approval copies the kind's due date into the register: inspection and maintenance dates,
// the insurance slot of the record's type by its dictionary number (a third type owns no slot,
// a maintenance without 下次保养 writes nothing), and approves the record in every case.
TEST_F(RecordApprovalDbTest, ApprovalWritesTheDueDatesBack) {
    openAsZhangsan({}, {});
    exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (15, '车损险', 3, 0)"_s);
    exec(u"UPDATE CarListInfo SET BaoxianDaoqiDate = '2020-01-01 00:00:00', BaoxianCode = 'OLD1', "
         "NextBaoyangDate = '2020-02-02 00:00:00' WHERE CarCPH = '浙A10001'"_s);
    struct Case {
        int kind;
        const char* columns;
        const char* register_column;
        const char* expected; // the register's value afterwards
    };
    const Case cases[] = {
        {fleet::CarRecordInspection, "EndDate = '2027-12-04 15:30:00'", "YearCheckDaoqiDate", "2027-12-04 00:00"},
        {fleet::CarRecordInsurance, "RanyouType = 2, EndDate = '2027-06-01 00:00:00', InfoCode = 'P2', DanLianxiName = '人保'",
         "BaoxianDaoqiDate2", "2027-06-01 00:00"},
        {fleet::CarRecordInsurance, "RanyouType = 3, EndDate = '2027-07-01 00:00:00', InfoCode = 'P3'", "BaoxianDaoqiDate",
         "2020-01-01 00:00"},
        {fleet::CarRecordMaintenance, "NextDate = NULL", "NextBaoyangDate", "2020-02-02 00:00"},
        {fleet::CarRecordMaintenance, "NextDate = '2027-03-03 09:00:00'", "NextBaoyangDate", "2027-03-03 00:00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString number = u"R-%1"_s.arg(++n);
        const qint64 id = addRecord(c.kind, number, u"2026-12-05 10:00:00"_s, kPrinted + u", "_s + QString::fromUtf8(c.columns));
        EXPECT_EQ(fleet::ApproveCarRecord(conn(), id, u"0001"_s, kNow), RecordActionResult::Done) << number.toStdString();
        EXPECT_EQ(flags(id), 3) << number.toStdString();
        EXPECT_EQ(carDate(QString::fromLatin1(c.register_column)), QString::fromLatin1(c.expected)) << number.toStdString();
        const QString caption = QString::fromUtf16(fleet::carRecordKind(c.kind).caption);
        EXPECT_EQ(logRows(u"审核"_s + caption + u"单号："_s + number), 1) << number.toStdString();
    }
    // The second type's approval left slot 1 as it was and filled slot 2 whole.
    EXPECT_EQ(carValue(u"BaoxianCode"_s).toString(), u"OLD1"_s);
    EXPECT_EQ(carValue(u"BaoxianCode2"_s).toString(), u"P2"_s);
    EXPECT_EQ(carValue(u"BaoxianGs2"_s).toString(), u"人保"_s);
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarFuzhuInfo WHERE Danhao = 'R-1'"_s).toString(), u"0001"_s);

    // The slot follows the type's number, not its place in the list: with type 1 deleted,
    // type 2 is the first value left and still writes slot 2.
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 15 AND ValueOrder = 1"_s);
    const qint64 id = addRecord(fleet::CarRecordInsurance, u"R-9"_s, u"2026-12-05 10:00:00"_s,
                                kPrinted + u", RanyouType = 2, EndDate = '2028-01-01 00:00:00', InfoCode = 'P9'"_s);
    fleet::ApproveCarRecord(conn(), id, u"0001"_s, kNow);
    EXPECT_EQ(carValue(u"BaoxianCode"_s).toString(), u"OLD1"_s);
    EXPECT_EQ(carValue(u"BaoxianCode2"_s).toString(), u"P9"_s);
}

// A record whose expiry was cleared leaves the register's due date: an inspection writes
// nothing, an insurance policy its number and insurer but keeps the slot's date.
TEST_F(RecordApprovalDbTest, ApprovalWithoutExpiryKeepsTheRegistersDate) {
    openAsZhangsan({}, {});
    exec(u"UPDATE CarListInfo SET YearCheckDaoqiDate = '2027-01-01 00:00:00', BaoxianDaoqiDate = '2027-02-02 00:00:00', "
         "BaoxianCode = 'OLD1' WHERE CarCPH = '浙A10001'"_s);
    const qint64 check = addRecord(fleet::CarRecordInspection, u"NJ-1"_s, u"2026-12-05 10:00:00"_s, kPrinted + u", EndDate = NULL"_s);
    const qint64 policy = addRecord(fleet::CarRecordInsurance, u"BX-1"_s, u"2026-12-05 10:00:00"_s,
                                    kPrinted + u", RanyouType = 1, EndDate = NULL, InfoCode = 'P1', DanLianxiName = '人保'"_s);
    EXPECT_EQ(fleet::ApproveCarRecord(conn(), check, u"0001"_s, kNow), RecordActionResult::Done);
    EXPECT_EQ(fleet::ApproveCarRecord(conn(), policy, u"0001"_s, kNow), RecordActionResult::Done);
    EXPECT_EQ(carDate(u"YearCheckDaoqiDate"_s), u"2027-01-01 00:00"_s);
    EXPECT_EQ(carDate(u"BaoxianDaoqiDate"_s), u"2027-02-02 00:00"_s);
    EXPECT_EQ(carValue(u"BaoxianCode"_s).toString(), u"P1"_s);
    EXPECT_EQ(flags(check), 3);
}

// One workstation saves an edited expiry while another approves the record: the approval waits
// for the edit and copies the date the approved record holds, never the one read before.
TEST_F(RecordApprovalDbTest, ApprovalCopiesWhatTheApprovedRecordHolds) {
    if (!isPostgres())
        GTEST_SKIP() << "needs two connections to one server";
    openAsZhangsan({}, {});
    const qint64 id = addRecord(fleet::CarRecordInspection, u"NJ-1"_s, u"2026-12-05 10:00:00"_s,
                                kPrinted + u", EndDate = '2027-01-01 00:00:00'"_s);
    std::atomic<bool> started{false};
    RecordActionResult outcome = RecordActionResult::Missing;
    {
        db::Transaction edit(conn());
        const qint64 loaded = scalar(u"SELECT RowVersion FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).toLongLong();
        fleet::CarRecordStore::save(conn(), fleet::CarRecordInspection, id,
                                    {{u"CarCPH"_s, u"浙A10001"_s}, {u"EndDate"_s, u"2028-03-03 00:00:00"_s}}, u"0002"_s,
                                    false, loaded);
        std::thread other([&] {
            auto second = testsupport::openSecondConnection(conn());
            started = true;
            outcome = fleet::ApproveCarRecord(*second, id, u"0001"_s, kNow);
        });
        while (!started)
            QThread::msleep(5);
        QThread::msleep(300);
        edit.commit();
        other.join();
    }
    EXPECT_EQ(outcome, RecordActionResult::Done);
    EXPECT_EQ(carDate(u"YearCheckDaoqiDate"_s), u"2028-03-03 00:00"_s);
}

// A record approved meanwhile is refused and left as it is; a failing write-back leaves the
// record unapproved and the register unchanged.
TEST_F(RecordApprovalDbTest, ApprovalIsAllOrNothing) {
    openAsZhangsan({}, {});
    const qint64 done = addRecord(fleet::CarRecordInspection, u"NJ-1"_s, u"2026-12-05 10:00:00"_s,
                                  u"DanjuFlag = 3, CheckMan = '0009', EndDate = '2027-01-01 00:00:00'"_s);
    EXPECT_EQ(fleet::ApproveCarRecord(conn(), done, u"0001"_s, kNow), RecordActionResult::AlreadyApproved);
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarFuzhuInfo WHERE Recnum = ?"_s, {done}).toString(), u"0009"_s);
    EXPECT_TRUE(carValue(u"YearCheckDaoqiDate"_s).isNull());
    EXPECT_EQ(fleet::ApproveCarRecord(conn(), 999999, u"0001"_s, kNow), RecordActionResult::Missing);

    const qint64 id = addRecord(fleet::CarRecordInspection, u"NJ-2"_s, u"2026-12-05 10:00:00"_s,
                                kPrinted + u", EndDate = '2027-01-01 00:00:00'"_s);
    refuseWrites(u"CarListInfo"_s, u"register locked"_s);
    EXPECT_THROW(fleet::ApproveCarRecord(conn(), id, u"0001"_s, kNow), db::Error);
    EXPECT_EQ(flags(id), 1);
    EXPECT_TRUE(scalar(u"SELECT CheckDate FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).isNull());
    EXPECT_EQ(logRows(u"审核车辆年检单号：NJ-2"_s), 0);
}

// 审核 in the list: success, then the button is off; a record approved at another workstation
// since the list was read is refused; a failure is told and changes nothing.
TEST_F(RecordApprovalDbTest, ListApprovesTheCurrentRow) {
    const int kind = fleet::CarRecordMaintenance;
    openAsZhangsan(kindRights(kind), {});
    addRecord(kind, u"WB-1"_s, u"2026-12-05 10:00:00"_s, kPrinted + u", NextDate = '2027-05-05 00:00:00'"_s);
    const qint64 other = addRecord(kind, u"WB-2"_s, u"2026-12-04 10:00:00"_s, kPrinted);
    const qint64 failing = addRecord(kind, u"WB-3"_s, u"2026-12-03 10:00:00"_s, kPrinted + u", NextDate = '2027-06-06 00:00:00'"_s);
    auto list = openList(kind);
    runQuery(*list);

    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"审核成功!"_s)
        .expectBox(u"系统提示"_s, u"已被其他用户修改，请重新查询后再处理"_s)
        .expectBox(u"系统提示"_s, u"审核出错！"_s);
    selectRow(*list, u"WB-1"_s);
    ASSERT_TRUE(list->TbCheck->isEnabled());
    list->TbCheckClick();
    testsupport::SettleList(*list);
    selectRow(*list, u"WB-1"_s);
    EXPECT_FALSE(list->TbCheck->isEnabled());
    EXPECT_FALSE(list->TbEdit->isEnabled());
    EXPECT_EQ(carDate(u"NextBaoyangDate"_s), u"2027-05-05 00:00"_s);
    EXPECT_EQ(logRows(u"审核维修保养单号：WB-1"_s), 1);

    selectRow(*list, u"WB-2"_s);
    exec(u"UPDATE CarFuzhuInfo SET DanjuFlag = 3, CheckMan = '0009' WHERE Recnum = ?"_s, {other});
    list->TbCheckClick();
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarFuzhuInfo WHERE Recnum = ?"_s, {other}).toString(), u"0009"_s);

    testsupport::SettleList(*list);
    selectRow(*list, u"WB-3"_s);
    refuseWrites(u"CarListInfo"_s, u"register locked"_s);
    list->TbCheckClick();
    EXPECT_EQ(flags(failing), 1);
    EXPECT_EQ(carDate(u"NextBaoyangDate"_s), u"2027-05-05 00:00"_s);
    EXPECT_TRUE(ui.allConsumed());
}

// 审核 takes the highlighted record by its key and as it was shown: one changed at another
// workstation since is refused and stays unapproved, and the refresh keeps the highlight on it
// although a record saved meanwhile now comes first; approved once shown again. One deleted
// meanwhile is told, the highlight is cleared and 审核 without a current row says so.
TEST_F(RecordApprovalDbTest, ListApprovesTheRecordAsShown) {
    const int kind = fleet::CarRecordMaintenance;
    openAsZhangsan(kindRights(kind), {});
    const qint64 first = addRecord(kind, u"WB-1"_s, u"2026-12-05 10:00:00"_s, kPrinted);
    const qint64 second = addRecord(kind, u"WB-2"_s, u"2026-12-04 10:00:00"_s, kPrinted);
    auto list = openList(kind);
    runQuery(*list);
    selectRow(*list, u"WB-2"_s);
    testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
        testsupport::seedExec(other, u"INSERT INTO CarFuzhuInfo (DanjuType, Danhao, DanDate, DepartID, InputMan, JsMan, "
                                     "CarCPH, DanjuFlag) VALUES (?, 'WB-0', '2026-12-06 10:00:00', ?, '0001', '0001', "
                                     "'浙A10001', 1)"_s,
                              {kind, store1_});
        testsupport::seedExec(other, u"UPDATE CarFuzhuInfo SET JsMan = '0009' WHERE Recnum = ?"_s, {second});
    });
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"已被其他用户修改，请重新查询后再处理"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(flags(second), 1);
    ASSERT_GE(list->currentRow(), 0);
    EXPECT_EQ(list->GoodsInfo->code(list->currentRow()), u"WB-2"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"审核成功!"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(flags(second), 3);
    EXPECT_EQ(list->GoodsInfo->code(list->currentRow()), u"WB-2"_s);

    selectRow(*list, u"WB-1"_s);
    testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
        testsupport::seedExec(other, u"DELETE FROM CarFuzhuInfo WHERE Recnum = ?"_s, {first});
    });
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"单据不存在，可能已被删除！"_s).expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
        list->TbCheckClick();
        EXPECT_EQ(list->currentRow(), -1);
        list->TbCheckClick();
    }
    EXPECT_EQ(flags(second), 3);
}

// Print and approval rights revoked after the list opened refuse the row's print and approval
// when the operator clicks them, although the buttons still show as the list opened.
TEST_F(RecordApprovalDbTest, RightsRevokedSinceTheListOpenedRefuseItsActions) {
    const int kind = fleet::CarRecordMaintenance;
    openAsZhangsan(kindRights(kind), {});
    const qint64 id = addRecord(kind, u"WB-1"_s, u"2026-12-05 10:00:00"_s, kPrinted);
    auto list = openList(kind);
    runQuery(*list);
    selectRow(*list, u"WB-1"_s);
    ASSERT_TRUE(list->TbCheck->isEnabled());
    ASSERT_TRUE(list->TbPrint->isEnabled());
    const fleet::CarRecordKindInfo& info = fleet::carRecordKind(kind);
    exec(u"DELETE FROM UserPower WHERE PowerID IN (?, ?)"_s,
         {info.right(fleet::kRecordPrint), info.right(fleet::kRecordApprove)});

    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s).expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    list->TbCheckClick();
    list->TbPrintClick();
    EXPECT_TRUE(ui.allConsumed());
    EXPECT_EQ(flags(id), 1);
    EXPECT_TRUE(scalar(u"SELECT CheckDate FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).isNull());
    EXPECT_TRUE(scalar(u"SELECT PrintNum FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).isNull());
}

// The desktop's reminder counters read what approval writes into the register.
TEST_F(RecordApprovalDbTest, ApprovedDueDatesReachTheReminders) {
    openAsZhangsan({}, {});
    core::ReminderOptions options;
    options.now = kNow;
    options.carDueDays = 30;
    EXPECT_EQ(core::CountReminders(conn(), options)[core::TishiYearCheck], 0);
    const qint64 id = addRecord(fleet::CarRecordInspection, u"NJ-1"_s, u"2026-12-05 10:00:00"_s,
                                kPrinted + u", EndDate = '2026-12-20 00:00:00'"_s);
    fleet::ApproveCarRecord(conn(), id, u"0001"_s, kNow);
    EXPECT_EQ(core::CountReminders(conn(), options)[core::TishiYearCheck], 1);
}

// 删除 needs the kind's delete right, asks, refuses an approved record, and deletes the record
// with its accident pictures (another owner's pictures stay) and a log row.
TEST_F(RecordApprovalDbTest, DeleteAsksAndTakesThePictures) {
    const int kind = fleet::CarRecordAccident;
    openAsZhangsan(kindRights(kind), {});
    const qint64 id = addRecord(kind, u"SG-1"_s);
    addRecord(kind, u"SG-DONE"_s, u"2026-12-04 10:00:00"_s,
              u"DanjuFlag = 3, PrintDate = '2026-12-05 11:00:00', CheckDate = '2026-12-05 12:00:00'"_s);
    core::images::addPicture(conn(), int(id), core::ImgOwnerAccident, QByteArray("jpeg-1"));
    core::images::addPicture(conn(), int(id), core::ImgOwnerAccident, QByteArray("jpeg-2"));
    core::images::addPicture(conn(), int(id), core::ImgOwnerDocument, QByteArray("a document's"));
    auto list = openList(kind);
    runQuery(*list);

    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"确定要删除事故记录单号：SG-1 吗？删除后不能恢复！"_s, QMessageBox::No)
        .expectBox(u"询问"_s, u"确定要删除事故记录单号：SG-1 吗？删除后不能恢复！"_s, QMessageBox::Yes)
        .expectBox(u"系统提示"_s, u"删除成功！"_s);
    selectRow(*list, u"SG-DONE"_s);
    EXPECT_FALSE(list->TbDel->isEnabled());
    EXPECT_EQ(fleet::DeleteCarRecord(conn(), list->currentKey().toLongLong(), u"0001"_s), RecordActionResult::AlreadyApproved);

    selectRow(*list, u"SG-1"_s);
    ASSERT_TRUE(list->TbDel->isEnabled());
    list->TbDelClick();
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 2);
    list->TbDelClick();
    testsupport::SettleList(*list);
    EXPECT_EQ(numbers(*list), QStringList({u"SG-DONE"_s}));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ?"_s, {id}).toInt(), 1);
    EXPECT_EQ(logRows(u"删除事故记录单号：SG-1"_s), 1);
    EXPECT_TRUE(ui.allConsumed());
}

// Without the delete right the button stays off and the action is refused when run.
TEST_F(RecordApprovalDbTest, DeleteNeedsTheKindsRight) {
    const int kind = fleet::CarRecordViolation;
    openAsZhangsan({fleet::carRecordKind(kind).right(fleet::kRecordEdit)}, {});
    addRecord(kind, u"WZ-1"_s);
    auto list = openList(kind);
    runQuery(*list);
    EXPECT_TRUE(list->TbEdit->isEnabled());
    EXPECT_FALSE(list->TbDel->isEnabled());
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"你没有权限删除此单据！"_s);
    list->TbDelClick();
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 1);
}
