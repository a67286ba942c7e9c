/*
 * Tests for the system log viewer Tfrm_syslog and its query dialog TFrm_syslog_query, against a
 * database whose clock is pinned to kAdminSyslogNow, so every timestamp is an offset from one
 * fixed instant. Each test seeds z_sys_log rows through the fixture helpers and opens the form
 * with FormShow. It then drives the toolbar handlers while ScriptedUi supplies the expected
 * message boxes and dialog answers. The checks cover which rows the opening list holds, how
 * filters match, the oversized-log question, and how 删除 and 清除 need a right, remove rows and
 * record what they removed in a new log row.
 */
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/lists/UntSelect.h"
#include "core/admin/Untsyslog.h"
#include "db/Query.h"
#include "support/AppTest.h"

#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

const QDateTime kAdminSyslogNow(QDate(2026, 3, 6), QTime(9, 30));

class SyslogDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // Pins the database's current time, so the viewer's recent-rows window and the query
        // dialog's default dates are computed from kAdminSyslogNow and not from the wall clock.
        db::Connection::setFixedClock(kAdminSyslogNow);
        // Only 1001 and ADMIN have operator accounts here; rows under 9999 or DEVICE never pass
        // the viewer's account filter.
        addOperator(u"1001"_s, u"张三"_s);
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    // The category defaults to an empty string, so in these tests only fillDeviceRows produces 设备
    // rows.
    void log(const QString& user, const QString& menu, const QString& remark, const QDateTime& at,
             const QString& category = {}) {
        exec(u"INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (?, ?, ?, ?, ?)"_s,
             {at, user, menu, remark, category});
    }
    void fillDeviceRows(int n) {
        // The recursive CTE counts i from 1 up to n, so n = 3 inserts three rows, all with the
        // same timestamp thirty days before the clock. The first parameter binds n, the second the
        // timestamp. The seed row is always produced, so n below 1 still inserts one row.
        exec(u"INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT ?, 'DEVICE', '设备', '记录', '设备' FROM n"_s,
             {n, kAdminSyslogNow.addDays(-30)});
    }
    int logRows() { return countRows(u"z_sys_log"_s); }
};

// The 40-day-old row falls outside the opening window and 9999 has no account, which leaves two
// rows; row 1 shows the name joined from 1001's account, not the id.
TEST_F(SyslogDbTest, OpensOnTheRecentRowsOfOperatorsWithAccounts) {
    log(u"1001"_s, u"租赁单"_s, u"进入租赁单"_s, kAdminSyslogNow.addDays(-1));
    log(u"ADMIN"_s, u"租赁单"_s, u"退出租赁单"_s, kAdminSyslogNow.addSecs(-60));
    log(u"1001"_s, u"租赁单"_s, u"很久以前"_s, kAdminSyslogNow.addDays(-40));
    log(u"9999"_s, u"租赁单"_s, u"没有账户"_s, kAdminSyslogNow.addSecs(-30));
    Tfrm_syslog form;
    form.FormShow();
    ASSERT_EQ(form.ADOQuery1->rowCount(), 2);
    EXPECT_EQ(form.ADOQuery1->value(0, u"c_remarks"_s).toString(), u"退出租赁单"_s); // newest first
    EXPECT_EQ(form.ADOQuery1->value(1, u"c_username"_s).toString(), u"张三"_s);
    EXPECT_TRUE(form.TbClear->isEnabled());
    EXPECT_TRUE(form.TbExport->isEnabled());
    EXPECT_EQ(logRows(), 4); // the viewer itself writes nothing
}

// 10000 rows sit exactly on the threshold and raise no question; one more makes 10001 and raises
// it. The inner scope destroys the first form before the extra row is added.
TEST_F(SyslogDbTest, TheSizeCheckAsksOnlyAboveTenThousandDeviceRows) {
    fillDeviceRows(10000);
    {
        Tfrm_syslog form;
        form.FormShow(); // no question
    }
    fillDeviceRows(1);
    log(u"1001"_s, u"租赁单"_s, u"进入租赁单"_s, kAdminSyslogNow.addDays(-1));
    Tfrm_syslog form;
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"系统日志已经超过10000  条，需要清除吗?"_s, QMessageBox::Yes);
    form.FormShow();
    // Yes deletes every 设备 row and writes one summary row. Its range starts and ends at one
    // instant because fillDeviceRows stamps all rows alike, and it counts 10000 + 1.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_yylb = '设备'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s,
                     {u"清除日志信息：2026-02-04 09:30:00 至 2026-02-04 09:30:00，共 10001 条"_s})
                  .toInt(),
              1);
}

TEST_F(SyslogDbTest, QueryByOperatorNameRemarkAndDates) {
    log(u"1001"_s, u"租赁单"_s, u"审核租赁单号：ZL1"_s, kAdminSyslogNow.addDays(-2));
    log(u"1001"_s, u"租赁单"_s, u"打印单号:ZL1"_s, kAdminSyslogNow.addDays(-3));
    log(u"ADMIN"_s, u"租赁单"_s, u"审核租赁单号：ZL2"_s, kAdminSyslogNow.addDays(-2));
    log(u"1001"_s, u"租赁单"_s, u"审核租赁单号：ZL0"_s, kAdminSyslogNow.addDays(-20));
    Tfrm_syslog form;
    form.FormShow();

    // Fills operator, remark and a range from ten days back to now, confirms, and returns the rows
    // shown, or 0 when ADOQuery1 was left closed; empty also scripts the no-match notice.
    const auto query = [&](const QString& who, const QString& remark, bool empty = false) {
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_syslog_query"_s, [&](QDialog& d) {
            auto& q = static_cast<TFrm_syslog_query&>(d);
            q.EdtOperator->setText(who);
            q.EdtRemark->setText(remark);
            q.DTPBegin->setDateTime(kAdminSyslogNow.addDays(-10));
            q.DTPEnd->setDateTime(kAdminSyslogNow);
            q.BtnOKClick();
            return q.result();
        });
        if (empty)
            ui.expectBox(u"提示"_s, u"没有满足条件的记录！"_s);
        form.TbQueryClick();
        return form.ADOQuery1->isOpen() ? form.ADOQuery1->rowCount() : 0;
    };
    // In range are ZL1 and 打印 for 1001 and ZL2 for ADMIN, while ZL0, twenty days back, is out. So
    // 张三 matches two rows, 1001 with the trimmed 审核 matches one, and no filter gives three.
    EXPECT_EQ(query(u"张三"_s, {}), 2);          // by name
    EXPECT_EQ(query(u"1001"_s, u" 审核 "_s), 1); // by id, remark trimmed
    EXPECT_EQ(query({}, {}), 3);                 // every operator in the range
    EXPECT_EQ(query({}, u"' OR 1=1 --"_s, true), 0); // typed text is a value, never SQL

    // The dates stay at their defaults here; after the no-match notice the empty list leaves the
    // clear button disabled.
    ScriptedUi ui;
    ui.expectDialog(u"TFrm_syslog_query"_s, [](QDialog& d) {
          static_cast<TFrm_syslog_query&>(d).EdtOperator->setText(u"不存在"_s);
          static_cast<TFrm_syslog_query&>(d).BtnOKClick();
          return d.result();
      })
        .expectBox(u"提示"_s, u"没有满足条件的记录！"_s);
    form.TbQueryClick();
    EXPECT_FALSE(form.TbClear->isEnabled());
    // 返回: every row of the log.
    ui.expectDialog(u"TFrm_syslog_query"_s, [](QDialog&) { return int(QDialog::Rejected); });
    // A rejected dialog applies no filter, so ZL0, which lies outside every range used above,
    // comes back too: four rows.
    form.TbQueryClick();
    EXPECT_EQ(form.ADOQuery1->rowCount(), 4);
}

// The default range runs from the start of the day ten days back to the last second of today.
// 23:59:59 today and midnight ten days back are in; midnight tomorrow and one second before that
// earlier midnight are out. The rows come newest first.
TEST_F(SyslogDbTest, TheDefaultDatesFindTheRowsOfTheWholeLastDay) {
    log(u"ADMIN"_s, u"租赁单"_s, u"今天"_s, kAdminSyslogNow.addSecs(-60));
    log(u"ADMIN"_s, u"租赁单"_s, u"今天稍后"_s, QDateTime(kAdminSyslogNow.date(), QTime(23, 59, 59)));
    log(u"ADMIN"_s, u"租赁单"_s, u"十天前"_s, QDateTime(kAdminSyslogNow.date().addDays(-10), QTime(0, 0)));
    log(u"ADMIN"_s, u"租赁单"_s, u"明天"_s, QDateTime(kAdminSyslogNow.date().addDays(1), QTime(0, 0)));
    log(u"ADMIN"_s, u"租赁单"_s, u"十一天前"_s, QDateTime(kAdminSyslogNow.date().addDays(-10), QTime(0, 0)).addSecs(-1));
    Tfrm_syslog form;
    form.FormShow();
    ScriptedUi ui;
    ui.expectDialog(u"TFrm_syslog_query"_s, [](QDialog& d) {
        auto& q = static_cast<TFrm_syslog_query&>(d);
        EXPECT_EQ(q.DTPEnd->date(), kAdminSyslogNow.date()); // the server's today
        q.BtnOKClick();
        return q.result();
    });
    form.TbQueryClick();
    QStringList remarks;
    for (int row = 0; row < form.ADOQuery1->rowCount(); ++row)
        remarks << form.ADOQuery1->value(row, u"c_remarks"_s).toString();
    EXPECT_EQ(remarks, (QStringList{u"今天稍后"_s, u"今天"_s, u"十天前"_s}));
}

// The picker lists operators as tree items; the test picks the one whose text contains 张三, and the
// edit receives the name alone.
TEST_F(SyslogDbTest, OperatorPickerFillsTheName) {
    TFrm_syslog_query q;
    ScriptedUi ui;
    ui.expectDialog(u"Tfrm_select"_s, [](QDialog& d) {
        auto& pick = static_cast<Tfrm_select&>(d);
        for (int i = 0; i < pick.TreeView1->topLevelItemCount(); ++i)
            if (pick.TreeView1->topLevelItem(i)->text(0).contains(u"张三"_s))
                pick.TreeView1->setCurrentItem(pick.TreeView1->topLevelItem(i));
        pick.pickCurrent();
        return int(QDialog::Accepted);
    });
    q.EdtOperatorButtonClick();
    EXPECT_EQ(q.EdtOperator->text(), u"张三"_s);
}

// The rows are one to five minutes old and listed newest first, so rows 0, 2 and 4 are one, three
// and five minutes old. The summary row spans the oldest to the newest deleted row, five to one
// minute before the clock, and counts 3.
TEST_F(SyslogDbTest, DeleteRemovesTheSelectedRowsAndLogsOnce) {
    for (int i = 0; i < 5; ++i)
        log(u"1001"_s, u"m"_s, u"行"_s + QString::number(i), kAdminSyslogNow.addSecs(-60 * (i + 1)));
    Tfrm_syslog form;
    form.FormShow();
    ASSERT_EQ(form.ADOQuery1->rowCount(), 5);
    auto* sel = form.DBGrid1->selectionModel();
    for (int row : {0, 2, 4})
        sel->select(form.ADOQuery1->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您确定要删除您选定的日志信息吗?"_s, QMessageBox::Yes);
    form.TbDeleteClick();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = 'm'"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s,
                     {u"清除日志信息：2026-03-06 09:25:00 至 2026-03-06 09:29:00，共 3 条"_s})
                  .toInt(),
              1);
    EXPECT_EQ(form.ADOQuery1->rowCount(), 3); // refreshed: the two left and the log row just written
}

// Yes removes only 近期: 很久以前 lies outside the opening window and 没有账户 has no account, so neither
// was listed.
TEST_F(SyslogDbTest, ClearDeletesOnlyWhatTheListShowsAfterAsking) {
    log(u"1001"_s, u"租赁单"_s, u"近期"_s, kAdminSyslogNow.addDays(-1));
    log(u"1001"_s, u"租赁单"_s, u"很久以前"_s, kAdminSyslogNow.addDays(-40));
    log(u"9999"_s, u"租赁单"_s, u"没有账户"_s, kAdminSyslogNow.addDays(-1));
    Tfrm_syslog form;
    form.FormShow();
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您确定要清除列表中的所有日志信息吗?"_s, QMessageBox::No);
        form.TbClearClick();
    }
    EXPECT_EQ(logRows(), 3);
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您确定要清除列表中的所有日志信息吗?"_s, QMessageBox::Yes);
    form.TbClearClick();
    EXPECT_FALSE(scalar(u"SELECT i_id FROM z_sys_log WHERE c_remarks = '近期'"_s).isValid());
    EXPECT_TRUE(scalar(u"SELECT i_id FROM z_sys_log WHERE c_remarks = '很久以前'"_s).isValid());
    EXPECT_TRUE(scalar(u"SELECT i_id FROM z_sys_log WHERE c_remarks = '没有账户'"_s).isValid());
    EXPECT_FALSE(form.TbClear->isEnabled());
}

// 清除 deletes the rows the list showed; a row another workstation logs afterwards survives.
TEST_F(SyslogDbTest, ClearKeepsRowsLoggedAfterTheListWasShown) {
    log(u"1001"_s, u"租赁单"_s, u"列出的"_s, kAdminSyslogNow.addDays(-1));
    Tfrm_syslog form;
    form.FormShow();
    ASSERT_EQ(form.ADOQuery1->rowCount(), 1);
    // This newer row would pass the listing filter, yet it survives the clear because it was not
    // in the list when it was shown.
    log(u"1001"_s, u"租赁单"_s, u"后来写的"_s, kAdminSyslogNow.addSecs(-60));
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您确定要清除列表中的所有日志信息吗?"_s, QMessageBox::Yes);
    form.TbClearClick();
    EXPECT_FALSE(scalar(u"SELECT i_id FROM z_sys_log WHERE c_remarks = '列出的'"_s).isValid());
    EXPECT_TRUE(scalar(u"SELECT i_id FROM z_sys_log WHERE c_remarks = '后来写的'"_s).isValid());
}

// The log is the operators' trail: clearing rows of it (清除, 删除, the 设备 rows on opening) needs
// the right to clear it, asked when the operator acts, and keeps the rows of his own actions;
// what it removed is named in a row of its own.
TEST_F(SyslogDbTest, ClearingTakesItsRightAndKeepsTheClearersOwnRows) {
    addOperator(u"1002"_s, u"李四"_s, 0, {101010});
    log(u"1001"_s, u"租赁单"_s, u"张三的"_s, kAdminSyslogNow.addDays(-2));
    log(u"1002"_s, u"租赁单"_s, u"李四的"_s, kAdminSyslogNow.addDays(-1));
    fillDeviceRows(10001);
    loginAs(u"1002"_s, u"李四"_s);
    const auto remains = [&](const char* remark) {
        return scalar(u"SELECT i_id FROM z_sys_log WHERE c_remarks = ?"_s, {QString::fromUtf8(remark)}).isValid();
    };
    // Runs once through 清除 and once through 删除 with every row selected; both stop at the
    // permission notice.
    for (const bool clear : {true, false}) {
        Tfrm_syslog form;
        form.FormShow(); // no question about the 设备 rows without the right
        ASSERT_EQ(form.ADOQuery1->rowCount(), 2);
        form.DBGrid1->selectAll();
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
        clear ? form.TbClearClick() : form.TbDeleteClick();
        EXPECT_TRUE(remains("张三的") && remains("李四的"));
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_yylb = '设备'"_s).toInt(), 10001);

    // After the grant of 101030 the size question appears on opening; No keeps all 10001 设备 rows.
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('1002', 101030)"_s);
    Tfrm_syslog form;
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"系统日志已经超过10000  条，需要清除吗?"_s, QMessageBox::No);
        form.FormShow();
    }
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您确定要清除列表中的所有日志信息吗?"_s, QMessageBox::Yes);
    form.TbClearClick();
    // The summary row is written under 1002 with menu 系统日志管理 and covers only 张三's row from two
    // days back.
    EXPECT_FALSE(remains("张三的"));
    EXPECT_TRUE(remains("李四的")); // his own
    EXPECT_EQ(scalar(u"SELECT c_userid || ' ' || c_menu FROM z_sys_log WHERE c_remarks = ?"_s,
                     {u"清除日志信息：2026-03-04 09:30:00 至 2026-03-04 09:30:00，共 1 条"_s})
                  .toString(),
              u"1002 系统日志管理"_s);
}

// A typed "%" or "_" in the remark matches itself only.
TEST_F(SyslogDbTest, RemarkWildcardsMatchThemselves) {
    // 折扣1000 and 单号AB1 would also match if % and _ acted as wildcards.
    for (const char* remark : {"折扣100%", "折扣1000", "单号A_1", "单号AB1"})
        log(u"1001"_s, u"租赁单"_s, QString::fromUtf8(remark), kAdminSyslogNow.addDays(-1));
    const auto remarks = [&](const QString& typed) {
        syslog::LogFilter f;
        f.remark = typed;
        f.from = kAdminSyslogNow.date().addDays(-10);
        f.to = kAdminSyslogNow.date();
        // filteredQuery returns SQL text plus bound parameters; the test appends ORDER BY, so the
        // SQL must end where a clause can follow.
        const syslog::LogQuery q = syslog::filteredQuery(f);
        db::Query rows(conn(), q.sql + u" ORDER BY l.c_remarks"_s);
        rows.bindAll(q.params).exec();
        QStringList out;
        while (rows.next())
            out << rows.text(u"c_remarks"_s);
        return out;
    };
    EXPECT_EQ(remarks(u"100%"_s), QStringList{u"折扣100%"_s});
    // Lower-case a_1 finds 单号A_1 but not 单号AB1, so the match ignores case while _ stays literal.
    EXPECT_EQ(remarks(u"a_1"_s), QStringList{u"单号A_1"_s});
    EXPECT_EQ(remarks(u"折扣"_s), (QStringList{u"折扣100%"_s, u"折扣1000"_s}));
}

// 1001 is added with no powers listed: clear stays enabled because its right is checked when the
// operator acts, while export is already disabled when the form opens.
TEST_F(SyslogDbTest, ExportNeedsTheExportRight) {
    log(u"1001"_s, u"租赁单"_s, u"近期"_s, kAdminSyslogNow.addDays(-1));
    loginAs(u"1001"_s, u"张三"_s);
    Tfrm_syslog form;
    form.FormShow();
    EXPECT_TRUE(form.TbClear->isEnabled());
    EXPECT_FALSE(form.TbExport->isEnabled());
}

} // namespace
