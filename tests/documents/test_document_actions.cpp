// The state gate and the document actions of the rental documents (audit, seal, void and their
// reversals, delete), as the order window and the lists' batch actions run them.

#include "support/AppTest.h"
#include "support/ProcedureCalls.h"

#include "core/base/Rights.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "documents/DocumentActions.h"
#include "documents/DocumentGate.h"
#include "documents/server/DocumentDelete.h"

using namespace Qt::Literals::StringLiterals;
using documents::DocumentAction;
using documents::GateNeed;

namespace {

const QDateTime kDocumentActionsNow(QDate(2026, 12, 1), QTime(9, 45));

const QString kNoRight = u"你没有权限操作此功能！"_s;
const QString kVoid = u"单据已作废，不能操作！"_s;
const QString kSealed = u"已经封单不能在修改！"_s;
const QString kGone = u"单据不存在，可能已被删除！"_s;

std::vector<int> ids(std::initializer_list<core::RightFlag> flags) {
    std::vector<int> out;
    for (core::RightFlag f : flags)
        out.push_back(core::rightFlagId(f));
    return out;
}

class DocumentActionsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        db::Connection::setFixedClock(kDocumentActionsNow);
        // 0001 holds every right of the rental order's actions except editing sealed orders.
        addOperator(u"0001"_s, u"张三"_s, 0,
                    ids({core::QxZulinCheck, core::QxZulinFendan, core::QxZulinDel, core::QxZulinPrint,
                         core::QxZulinMsg}));
        addOperator(u"0002"_s, u"李四"_s, 0,
                    ids({core::QxZulinCheck, core::QxZulinFendan, core::QxZulinFendanEdit, core::QxZulinDel}));
        addOperator(u"0003"_s, u"王五"_s, 0, {});
        loginAs(u"0001"_s);
    }

    qint64 addDocument(const QString& number, int kind = 0, int flags = 0, const QString& reservation = {}) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, YdCarCode, UserName) "
                      "VALUES (?, ?, ?, ?, '赵六') RETURNING FixNum"_s,
                      {kind, number, flags, reservation.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                  : QVariant(reservation)})
            .toLongLong();
    }
    int flags(qint64 fixNum) { return scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum}).toInt(); }
    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {remark}).toInt();
    }
};

// The gate: who may do what to which document. Each row starts from a fresh document.
TEST_F(DocumentActionsDbTest, GateRefusesByRightVoidAndSeal) {
    struct Case {
        const char* name;
        QString operatorId;
        int flags;
        core::RightFlag right;
        GateNeed need;
        QString expected;
    };
    const std::vector<Case> cases{
        {"allowed", u"0001"_s, 0, core::QxZulinCheck, GateNeed::NotVoid, {}},
        {"audited is no obstacle", u"0001"_s, 2, core::QxZulinCheck, GateNeed::NotVoid, {}},
        {"missing right", u"0003"_s, 0, core::QxZulinCheck, GateNeed::NotVoid, kNoRight},
        {"right before state", u"0003"_s, 4 | 64, core::QxZulinCheck, GateNeed::NotVoid, kNoRight},
        {"void for money and audit", u"0001"_s, 4, core::QxZulinCheck, GateNeed::NotVoid, kVoid},
        {"void is no obstacle to the others", u"0001"_s, 4, core::QxZulinDel, GateNeed::AnyState, {}},
        {"sealed", u"0001"_s, 64, core::QxZulinFendan, GateNeed::AnyState, kSealed},
        {"sealed with seal edit", u"0002"_s, 64, core::QxZulinFendan, GateNeed::AnyState, {}},
        {"sealed and void", u"0002"_s, 64 | 4, core::QxZulinCheck, GateNeed::NotVoid, kVoid},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginAs(c.operatorId);
        const qint64 id = addDocument(u"ZL-"_s + QString::number(++n), 0, c.flags);
        EXPECT_EQ(documents::DocumentGateRefusal(id, c.right, c.need), c.expected);
    }
    // No document: a new order is refused without a word, a vanished one with its reason.
    testsupport::ScriptedUi ui;
    EXPECT_FALSE(documents::CheckDocumentAction(-1, core::QxZulinCheck, GateNeed::AnyState));
    EXPECT_EQ(documents::DocumentGateRefusal(987654, core::QxZulinCheck, GateNeed::AnyState), kGone);
    ui.expectBox(u"系统提示"_s, kGone);
    EXPECT_FALSE(documents::CheckDocumentAction(987654, core::QxZulinCheck, GateNeed::AnyState));
}

// A right granted or revoked while the operator is logged in holds at his next action: the gate
// reads the action's own right and the sealed-edit right when it runs, not as the login found them.
TEST_F(DocumentActionsDbTest, RightsChangedSinceLoginHoldAtTheNextAction) {
    const qint64 open = addDocument(u"ZL-R1"_s);
    const qint64 sealed = addDocument(u"ZL-R2"_s, 0, 64);
    const auto grant = [this](core::RightFlag f) {
        exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
        exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', ?)"_s, {core::rightFlagId(f)});
    };
    const auto revoke = [this](core::RightFlag f) {
        exec(u"DELETE FROM UserPower WHERE UserID = '0001' AND PowerID = ?"_s, {core::rightFlagId(f)});
    };
    EXPECT_EQ(documents::DocumentGateRefusal(open, core::QxZulinJiuyuan, GateNeed::NotVoid), kNoRight);
    grant(core::QxZulinJiuyuan);
    EXPECT_EQ(documents::DocumentGateRefusal(open, core::QxZulinJiuyuan, GateNeed::NotVoid), QString());
    revoke(core::QxZulinCheck);
    EXPECT_EQ(documents::DocumentGateRefusal(open, core::QxZulinCheck, GateNeed::NotVoid), kNoRight);
    EXPECT_EQ(documents::ApplyDocumentAction(open, DocumentAction::Audit), kNoRight);
    EXPECT_EQ(flags(open), 0);

    EXPECT_EQ(documents::DocumentGateRefusal(sealed, core::QxZulinPrint, GateNeed::AnyState), kSealed);
    grant(core::QxZulinFendanEdit);
    EXPECT_EQ(documents::DocumentGateRefusal(sealed, core::QxZulinPrint, GateNeed::AnyState), QString());
}

// Each action changes exactly its bits (and the audit its man and date) and leaves one log row.
TEST_F(DocumentActionsDbTest, ActionsChangeTheirBitsAndLog) {
    loginAs(u"0002"_s);
    const qint64 id = addDocument(u"ZL-1"_s, 0, 8 | 1);
    struct Step {
        DocumentAction action;
        int flagsAfter;
        const char* log;
    };
    const std::vector<Step> steps{
        {DocumentAction::Audit, 8 | 1 | 2, "审核租赁单号：ZL-1"},
        {DocumentAction::Seal, 8 | 1 | 2 | 64, "封单租赁单号：ZL-1"},
        {DocumentAction::Unseal, 8 | 1 | 2, "反封单租赁单号：ZL-1"},
        {DocumentAction::Unaudit, 8 | 1, "反审核租赁单号：ZL-1"},
        {DocumentAction::Void, 8 | 1 | 4, "作废租赁单号：ZL-1"},
        {DocumentAction::Unvoid, 8 | 1, "反作废租赁单号：ZL-1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.log);
        EXPECT_EQ(documents::ApplyDocumentAction(id, s.action), QString());
        EXPECT_EQ(flags(id), s.flagsAfter);
        EXPECT_EQ(logRows(QString::fromUtf8(s.log)), 1);
        if (s.action == DocumentAction::Audit) {
            EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"0002"_s);
            EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT CheckDate FROM CarRepInfo WHERE FixNum = ?"_s, {id})), kDocumentActionsNow);
        }
        if (s.action == DocumentAction::Unaudit) {
            EXPECT_TRUE(scalar(u"SELECT CheckMan FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());
            EXPECT_TRUE(scalar(u"SELECT CheckDate FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());
        }
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '租赁单' AND c_userid = '0002'"_s).toInt(), 6);
}

// An audit or cancellation made on another workstation meanwhile is never overwritten: the action
// applies only to a document still on the other side of its bit, and says the document changed.
TEST_F(DocumentActionsDbTest, ActionsDoNotOverwriteAnotherWorkstation) {
    const qint64 order = addDocument(u"ZL-1"_s, 0, 2);
    exec(u"UPDATE CarRepInfo SET CheckMan = '0002', CheckDate = '2026-11-30 08:00:00' WHERE FixNum = ?"_s, {order});
    const qint64 reservation = addDocument(u"YD-1"_s, 1, 4);
    exec(u"UPDATE CarRepInfo SET BaotingMan = '0002', BaotingNote = '客户改期' WHERE FixNum = ?"_s, {reservation});
    const qint64 open = addDocument(u"ZL-2"_s);
    addOperator(u"0004"_s, u"钱七"_s, 0, ids({core::QxZulinCheck, core::QxYuyueQuxiao}));
    loginAs(u"0004"_s);
    const QString changed = documents::DocumentChangedElsewhereText();
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Audit), changed);
    EXPECT_EQ(documents::ApplyDocumentAction(reservation, DocumentAction::Void), changed);
    EXPECT_EQ(documents::ApplyDocumentAction(open, DocumentAction::Unaudit), changed);
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarRepInfo WHERE FixNum = ?"_s, {order}).toString(), u"0002"_s);
    EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT CheckDate FROM CarRepInfo WHERE FixNum = ?"_s, {order})),
              QDateTime(QDate(2026, 11, 30), QTime(8, 0)));
    EXPECT_EQ(scalar(u"SELECT BaotingNote FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toString(), u"客户改期"_s);
    EXPECT_EQ(countRows(u"z_sys_log"_s), 0);
}

// A reservation: cancelled is no obstacle (its deposit may still be refunded); taken up (bit 64)
// refuses everybody without QxYuyueUsedEdit, except the deposit transfer, which needs it taken up.
// Confirmation and cancellation are its audit and void, with their own words; a taken-up
// reservation can be neither cancelled nor deleted.
TEST_F(DocumentActionsDbTest, ReservationGateAndActions) {
    addOperator(u"0004"_s, u"孙七"_s, 0,
                ids({core::QxYuyueCheck, core::QxYuyueDel, core::QxYuyueQuxiao, core::QxYuyueYayin}));
    addOperator(u"0005"_s, u"周八"_s, 0,
                ids({core::QxYuyueCheck, core::QxYuyueDel, core::QxYuyueQuxiao, core::QxYuyueYayin,
                     core::QxYuyueUsedEdit}));
    const QString takenUp = u"已经租赁使用不能在修改！"_s;
    struct Case {
        const char* name;
        QString operatorId;
        int flags;
        GateNeed need;
        QString expected;
    };
    const std::vector<Case> cases{
        {"open", u"0004"_s, 0, GateNeed::NotVoid, {}},
        {"cancelled", u"0004"_s, 4 | 8, GateNeed::NotVoid, {}},
        {"taken up", u"0004"_s, 64, GateNeed::NotVoid, takenUp},
        {"taken up, any state", u"0004"_s, 64, GateNeed::AnyState, takenUp},
        {"taken up with the right", u"0005"_s, 64, GateNeed::NotVoid, {}},
        {"transfer of a taken-up one", u"0004"_s, 64 | 8, GateNeed::TakenUp, {}},
        {"no right", u"0003"_s, 0, GateNeed::AnyState, kNoRight},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginAs(c.operatorId);
        const qint64 id = addDocument(u"YY-"_s + QString::number(++n), 1, c.flags);
        EXPECT_EQ(documents::DocumentGateRefusal(id, core::QxYuyueYayin, c.need), c.expected);
    }

    loginAs(u"0004"_s);
    const qint64 id = addDocument(u"YY-A"_s, 1, 8);
    EXPECT_EQ(documents::ApplyDocumentAction(id, DocumentAction::Audit), QString());
    EXPECT_EQ(logRows(u"确认预约单号：YY-A"_s), 1);
    EXPECT_EQ(documents::DocumentActionDoneText(DocumentAction::Audit, 1), u"确认成功！"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(id, DocumentAction::Void), QString());
    EXPECT_EQ(flags(id), 8 | 2 | 4);
    EXPECT_EQ(scalar(u"SELECT BaotingMan || '/' || BaotingNote FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(),
              u"0004/批量取消"_s);
    EXPECT_TRUE(scalar(u"SELECT BaotingDate FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());
    EXPECT_EQ(documents::ApplyDocumentAction(id, DocumentAction::Unvoid), QString());
    EXPECT_EQ(logRows(u"反取消预约单号：YY-A"_s), 1);
    EXPECT_TRUE(scalar(u"SELECT BaotingMan FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());

    loginAs(u"0005"_s);
    const qint64 taken = addDocument(u"YY-B"_s, 1, 64);
    EXPECT_EQ(documents::ApplyDocumentAction(taken, DocumentAction::Void), u"已经租赁不能取消！"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(taken, DocumentAction::Delete), u"已经租赁不能删除！"_s);
    EXPECT_EQ(flags(taken), 64);
}

// A reservation is cancelled and un-cancelled under the cancellation's right, as its window
// cancels it, and deleted under the delete right: neither right stands in for the other.
TEST_F(DocumentActionsDbTest, ReservationCancelTakesTheCancellationRight) {
    addOperator(u"0006"_s, u"吴九"_s, 0, ids({core::QxYuyueDel}));
    addOperator(u"0007"_s, u"郑十"_s, 0, ids({core::QxYuyueQuxiao}));
    const qint64 open = addDocument(u"YY-C"_s, 1, 0);
    const qint64 cancelled = addDocument(u"YY-D"_s, 1, 4);

    loginAs(u"0006"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(open, DocumentAction::Void), kNoRight);
    EXPECT_EQ(documents::ApplyDocumentAction(cancelled, DocumentAction::Unvoid), kNoRight);
    EXPECT_EQ(flags(open), 0);
    EXPECT_EQ(flags(cancelled), 4);

    loginAs(u"0007"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(open, DocumentAction::Void), QString());
    EXPECT_EQ(documents::ApplyDocumentAction(cancelled, DocumentAction::Unvoid), QString());
    EXPECT_EQ(flags(open), 4);
    EXPECT_EQ(flags(cancelled), 0);
    EXPECT_EQ(documents::ApplyDocumentAction(open, DocumentAction::Delete), kNoRight);

    loginAs(u"0006"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(open, DocumentAction::Delete), QString());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ?"_s, {open}).toInt(), 0);
}

// An action decided on the state an operator saw changes nothing once another workstation changed
// the document meanwhile: the statement holds only while the document's bits are as loaded.
TEST_F(DocumentActionsDbTest, ActionOnAStateChangedElsewhereChangesNothing) {
    const qint64 id = addDocument(u"ZL-R"_s, 0, 0);
    // The other workstation audits the order after this one loaded it (SQLite: one connection
    // stands for both).
    std::unique_ptr<db::Connection> second;
    if (isPostgres())
        second = testsupport::openSecondConnection(conn());
    testsupport::seedExec(second ? *second : conn(), u"UPDATE CarRepInfo SET DanjuFlags = 2 WHERE FixNum = ?"_s, {id});
    second.reset();

    const QString changed = u"单据已被其他用户修改，请重新打开"_s;
    for (const DocumentAction action : {DocumentAction::Void, DocumentAction::Seal, DocumentAction::Audit}) {
        EXPECT_EQ(documents::ApplyDocumentAction(id, action, 0), changed);
        EXPECT_EQ(flags(id), 2);
    }
    EXPECT_EQ(logRows(u"作废租赁单号：ZL-R"_s), 0);
    // Decided on what is stored now, it runs.
    EXPECT_EQ(documents::ApplyDocumentAction(id, DocumentAction::Void), QString());
    EXPECT_EQ(flags(id), 2 | 4);
}

// A refused action changes nothing and logs nothing; the reservation kind has no seal.
TEST_F(DocumentActionsDbTest, RefusedActionsChangeNothing) {
    struct Case {
        const char* name;
        QString operatorId;
        int kind;
        int flags;
        DocumentAction action;
        QString expected;
    };
    const std::vector<Case> cases{
        {"audit of a void order", u"0001"_s, 0, 4, DocumentAction::Audit, kVoid},
        {"un-audit of a void order", u"0001"_s, 0, 4 | 2, DocumentAction::Unaudit, kVoid},
        {"unseal without seal edit", u"0001"_s, 0, 64, DocumentAction::Unseal, kSealed},
        {"void of a sealed order", u"0001"_s, 0, 64, DocumentAction::Void, kSealed},
        {"seal without the right", u"0003"_s, 0, 0, DocumentAction::Seal, kNoRight},
        {"delete without the right", u"0003"_s, 0, 0, DocumentAction::Delete, kNoRight},
        {"seal of a reservation", u"0002"_s, 1, 0, DocumentAction::Seal, u"单据类型不符！"_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginAs(c.operatorId);
        const qint64 id = addDocument(u"D-"_s + QString::number(++n), c.kind, c.flags);
        const int logsBefore = countRows(u"z_sys_log"_s);
        EXPECT_EQ(documents::ApplyDocumentAction(id, c.action), c.expected);
        EXPECT_EQ(flags(id), c.flags);
        EXPECT_EQ(countRows(u"z_sys_log"_s), logsBefore);
    }
    EXPECT_EQ(documents::ApplyDocumentAction(987654, DocumentAction::Audit), kGone);
}

// A failing update is reported with the engine's text, never as done.
TEST_F(DocumentActionsDbTest, FailedUpdateIsReported) {
    const qint64 id = addDocument(u"ZL-1"_s);
    refuseWrites(u"CarRepInfo"_s, u"blocked"_s);
    const QString failure = documents::ApplyDocumentAction(id, DocumentAction::Audit);
    EXPECT_TRUE(failure.contains(u"blocked"_s)) << failure.toStdString();
    EXPECT_EQ(logRows(u"审核租赁单号：ZL-1"_s), 0);
}

// Voiding an order gives its reservation back; un-voiding takes it up again only while no other
// order holds it, and books the car again only where the schedule leaves it free (switch 21).
TEST_F(DocumentActionsDbTest, VoidReleasesWhatTheOrderHoldsAndUnvoidTakesItBack) {
    exec(u"INSERT INTO CarListInfo (CarCPH) VALUES ('粤A00001')"_s);
    const qint64 reservation = addDocument(u"YD-1"_s, 1, 64);
    const qint64 order = addDocument(u"ZL-1"_s, 0, 0, u"YD-1"_s);
    exec(u"UPDATE CarRepInfo SET CarCPH = '粤A00001', CarBeginDate = '2026-12-02 10:00:00', "
         "CarEndDate = '2026-12-04 10:00:00' WHERE FixNum IN (?, ?)"_s,
         {reservation, order});
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Void), QString());
    EXPECT_EQ(flags(reservation), 0);
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Unvoid), QString());
    EXPECT_EQ(flags(reservation), 64);
    EXPECT_EQ(flags(order), 0);

    // Voided again, and another order takes the reservation up meanwhile.
    ASSERT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Void), QString());
    const qint64 other = addDocument(u"ZL-2"_s, 0, 0, u"YD-1"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 64 WHERE FixNum = ?"_s, {reservation});
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Unvoid), u"预约单 YD-1 不存在、已取消或已被使用！"_s);
    EXPECT_EQ(flags(order), 4);

    // Free of the reservation, the order still meets the other order's booking of the car.
    exec(u"UPDATE CarRepInfo SET YdCarCode = NULL WHERE FixNum = ?"_s, {order});
    exec(u"UPDATE CarRepInfo SET CarCPH = '粤A00001', CarBeginDate = '2026-12-03 10:00:00', "
         "CarEndDate = '2026-12-05 10:00:00' WHERE FixNum = ?"_s,
         {other});
    setSwitch(21, 2);
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Unvoid),
              u"车辆 粤A00001 2026-12-03 10:00 至 2026-12-05 10:00 已被租赁单 ZL-2 占用"_s);
    EXPECT_EQ(flags(order), 4);
    setSwitch(21, 0);
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Unvoid), QString());
    EXPECT_EQ(flags(order), 0);
}

class DocumentDeleteDbTest : public DocumentActionsDbTest {
protected:
    // A document with every kind of row that belongs to it, and rows of others beside them.
    void addBelongings(qint64 id) {
        for (int sflag : {0, 1})
            exec(u"INSERT INTO CarRepInfo_Change (FixNum, ZDman, Notes, SFlag) VALUES (?, '0001', 'x', ?)"_s, {id, sflag});
        exec(u"INSERT INTO FixRepInfo_Change (FixNum, ZDman, Notes) VALUES (?, '0001', '批量审核')"_s, {id});
        exec(u"INSERT INTO FixRepInfo_Img (FixNum, Flag) VALUES (?, 0)"_s, {id});
        exec(u"INSERT INTO ImgDataInfo (FixNum, Flag) VALUES (?, 0)"_s, {id});
        // A car whose register id equals the document's keeps its photo.
        exec(u"INSERT INTO ImgDataInfo (FixNum, Flag) VALUES (?, 3)"_s, {id});
    }
    int rowsOf(const QString& table, qint64 id) {
        return scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE FixNum = ?"_s, {id}).toInt();
    }
};

TEST_F(DocumentDeleteDbTest, DeletesTheDocumentWithItsRowsAndGivesBackTheReservation) {
    const qint64 reservation = addDocument(u"YD-1"_s, 1, 64);
    const qint64 shared = addDocument(u"YD-2"_s, 1, 64);
    const qint64 order = addDocument(u"ZL-1"_s, 0, 2 | 4, u"YD-1"_s);
    const qint64 other = addDocument(u"ZL-2"_s, 0, 0, u"YD-2"_s);
    const qint64 second = addDocument(u"ZL-3"_s, 0, 0, u"YD-2"_s);
    addBelongings(order);
    addBelongings(other);

    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Delete), QString());
    EXPECT_EQ(rowsOf(u"CarRepInfo"_s, order), 0);
    for (const QString& table : {u"CarRepInfo_Change"_s, u"FixRepInfo_Change"_s, u"FixRepInfo_Img"_s})
        EXPECT_EQ(rowsOf(table, order), 0) << table.toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ? AND Flag = 0"_s, {order}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ? AND Flag = 3"_s, {order}).toInt(), 1);
    EXPECT_EQ(flags(reservation), 0);
    EXPECT_EQ(logRows(u"彻底删除租赁单号：ZL-1"_s), 1);
    // The other document keeps everything.
    EXPECT_EQ(rowsOf(u"CarRepInfo_Change"_s, other), 2);
    EXPECT_EQ(rowsOf(u"FixRepInfo_Img"_s, other), 1);

    // A reservation still named by another rental order stays taken up.
    EXPECT_EQ(documents::ApplyDocumentAction(second, DocumentAction::Delete), QString());
    EXPECT_EQ(flags(shared), 64);
}

TEST_F(DocumentDeleteDbTest, RefusesSealedDocumentsAndDocumentsWithMoney) {
    const qint64 sealed = addDocument(u"ZL-1"_s, 0, 64);
    const qint64 paid = addDocument(u"ZL-2"_s, 0, 4, u"YD-9"_s);
    const qint64 reservation = addDocument(u"YD-9"_s, 1, 64);
    addBelongings(paid);
    exec(u"INSERT INTO FinSyInfo (SyType, FixNum, CarCode, SumMoneys) VALUES (0, ?, 'ZL-2', 100)"_s, {paid});
    const auto refusal = [this](qint64 id) {
        try {
            documents::server::P_RepZulinInfoDel(conn(), id, u"0002"_s);
        } catch (const db::Refused& e) {
            return e.message();
        }
        return QString();
    };
    // Ledger rows of other records that share the number (a customer's recharge, an income
    // document, a receipt of another document kind) are no obstacle; a reservation's own deposit is.
    const qint64 unpaid = addDocument(u"ZL-3"_s);
    const qint64 reserved = addDocument(u"YD-3"_s, 1);
    const qint64 deposited = addDocument(u"YD-4"_s, 1);
    for (int syType : {1, 2, -1})
        exec(u"INSERT INTO FinSyInfo (SyType, FixNum, SumMoneys) VALUES (?, ?, 100)"_s, {syType, unpaid});
    for (int syType : {1, 2, 0})
        exec(u"INSERT INTO FinSyInfo (SyType, FixNum, SumMoneys) VALUES (?, ?, 100)"_s, {syType, reserved});
    exec(u"INSERT INTO FinSyInfo (SyType, FixNum, SumMoneys) VALUES (-1, ?, 100)"_s, {deposited});
    EXPECT_EQ(refusal(deposited), u"单据已有收付款记录，不能删除，请作废！"_s);
    EXPECT_EQ(refusal(unpaid), QString());
    EXPECT_EQ(refusal(reserved), QString());
    EXPECT_EQ(rowsOf(u"CarRepInfo"_s, unpaid) + rowsOf(u"CarRepInfo"_s, reserved), 0);
    EXPECT_EQ(refusal(sealed), u"已经封单不能删除！"_s);
    EXPECT_EQ(refusal(paid), u"单据已有收付款记录，不能删除，请作废！"_s);
    EXPECT_EQ(refusal(987654), kGone);
    EXPECT_EQ(rowsOf(u"CarRepInfo"_s, sealed), 1);
    EXPECT_EQ(rowsOf(u"CarRepInfo"_s, paid), 1);
    EXPECT_EQ(rowsOf(u"CarRepInfo_Change"_s, paid), 2);
    EXPECT_EQ(flags(reservation), 64);
    EXPECT_EQ(countRows(u"z_sys_log"_s), 2) << "the deletes of ZL-3 and YD-3 only";
    // The operator holding seal edit passes the gate, but the procedure still keeps the sealed one.
    loginAs(u"0002"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(sealed, DocumentAction::Delete), u"已经封单不能删除！"_s);
}

// A rental order holding its reservation's deposit moved into the rent (定金转租金) holds money
// as a receipt does: its delete is refused on every path, nothing is deleted and the reservation
// keeps its transfer; a void is the way out.
TEST_F(DocumentDeleteDbTest, RefusesAnOrderHoldingItsReservationsMovedDeposit) {
    const qint64 reservation = addDocument(u"YD-5"_s, 1, 8 | 64);
    exec(u"UPDATE CarRepInfo SET YajinMoneys = 300, SyYajinMoney = 300 WHERE FixNum = ?"_s, {reservation});
    const qint64 order = addDocument(u"ZL-5"_s, 0, 0, u"YD-5"_s);
    testsupport::callByPosition(conn(), u"P_RepZulinInfoSave_DingjinZy"_s,
                                {reservation, u"YD-5"_s, u"2026-12-01"_s, u"0001"_s, QString(), u"300"_s, u"0001"_s,
                                 u"PC1"_s, u"ZL-5"_s});
    ASSERT_EQ(Money::fromDb(scalar(u"SELECT SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"_s, {order})),
              Money::fromUnits(300));
    const QString refusal = u"单据已有预约定金转入租金，不能删除，请作废！"_s;
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Delete), refusal);
    loginAs(u"0002"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(order, DocumentAction::Delete), refusal);
    EXPECT_EQ(rowsOf(u"CarRepInfo"_s, order), 1);
    EXPECT_EQ(flags(reservation), 8 | 64);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SyYajinMoney FROM CarRepInfo WHERE FixNum = ?"_s, {reservation})),
              Money());
    // A later order carrying the same number holds none of it: it may go.
    const qint64 later = addDocument(u"ZL-6"_s, 0, 0, u"YD-5"_s);
    EXPECT_EQ(documents::ApplyDocumentAction(later, DocumentAction::Delete), QString());
}

} // namespace
