// The tracking notes and the change log of a rental-family document: what the notes dialog
// writes, who may change or delete a note, and that the two kinds of rows never mix.

#include "support/AppTest.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/ChangeNotes.h"
#include "documents/UntRepChangeEdit.h"
#include "platform/ComputerName.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using documents::TFrmFixChangeEdit;
using testsupport::ScriptedUi;

namespace {

const QDateTime kAdded(QDate(2026, 12, 1), QTime(9, 30));
const QDateTime kEdited(QDate(2026, 12, 2), QTime(16, 5));

TFrmFixChangeEdit& notes(QDialog& d) {
    return static_cast<TFrmFixChangeEdit&>(d);
}

// 新增 (or 修改 on the current row), the type and content, 保存.
void writeNote(TFrmFixChangeEdit& t, QPushButton* command, const QString& type, const QString& content) {
    command->click();
    t.GenTite->setCurrentIndex(t.GenTite->findText(type));
    t.Notes->setPlainText(content);
    t.btnSave->click();
}

class TrackingNotesDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (27, '电话回访', 1, 0), "
             "(27, '客户投诉', 2, 0)"_s);
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, UserName) VALUES (0, 'ZL-1', '李四')"_s);
        order_ = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = 'ZL-1'"_s).toLongLong();
        // The change log the program wrote: a print.
        exec(u"INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
             "VALUES (?, 'ADMIN', '2026-11-30 08:00:00', '打印租赁单', 'PC-0', 0)"_s,
             {order_});
        db::Connection::setFixedClock(kAdded);
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ? AND c_menu = '信息跟踪'"_s, {remark}).toInt();
    }
    int noteRows() { return scalar(u"SELECT COUNT(*) FROM CarRepInfo_Change WHERE SFlag = 1"_s).toInt(); }

    // Opens the notes of the order as the order window does.
    void openNotes(int mode, ScriptedUi::Driver driver) {
        ui_.expectDialog(u"TFrmFixChangeEdit"_s, std::move(driver));
        documents::ShowFixChangeEdit(order_, u"ZL-1"_s, mode);
    }

    qint64 order_ = 0;
    ScriptedUi ui_;
};

} // namespace

// A note added by one operator and changed by another keeps its author and the time it was
// written; the change records the time and computer of the change, and the log names what
// each save did.
TEST_F(TrackingNotesDbTest, EditingKeepsTheAuthorAndLogsByMode) {
    addOperator(u"0001"_s, u"张三"_s);
    addOperator(u"0002"_s, u"王五"_s, 0, {documents::kRightEditTrackingNote});
    loginAs(u"0001"_s);
    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [](QDialog& d) {
        auto& t = notes(d);
        EXPECT_EQ(t.LabelCode->text(), u"单号：ZL-1"_s);
        EXPECT_FALSE(t.btnEdit->isEnabled()); // 0001 holds neither right
        EXPECT_FALSE(t.btnDel->isEnabled());
        writeNote(t, t.btnAdd, u"电话回访"_s, u"客户要求延期"_s);
        EXPECT_TRUE(t.browsing());
        EXPECT_EQ(t.NoteList->rowCount(), 1);
        EXPECT_EQ(t.StatusPaneNum->text(), u"合计：1"_s);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(logRows(u"添加信息跟踪单号：ZL-1"_s), 1);

    loginAs(u"0002"_s);
    db::Connection::setFixedClock(kEdited);
    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [](QDialog& d) {
        auto& t = notes(d);
        EXPECT_EQ(t.NoteList->rowCount(), 1);
        EXPECT_EQ(t.NoteList->value(0, u"ZdManName"_s).toString(), u"张三"_s);
        EXPECT_EQ(t.GenTite->currentText(), u"电话回访"_s); // the current row in the editors
        EXPECT_EQ(t.Notes->toPlainText(), u"客户要求延期"_s);
        EXPECT_TRUE(t.btnEdit->isEnabled());
        writeNote(t, t.btnEdit, u"客户投诉"_s, u"已延期两天"_s);
        EXPECT_TRUE(t.browsing());
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(logRows(u"修改信息跟踪单号：ZL-1"_s), 1);
    EXPECT_EQ(logRows(u"添加信息跟踪单号：ZL-1"_s), 1);

    ASSERT_EQ(noteRows(), 1);
    db::Query q(conn(), u"SELECT ZDman, ZDdate, GenTite, Notes, EndEditDate, PcName, FixNum FROM CarRepInfo_Change "
                        "WHERE SFlag = 1"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"0001"_s);
    EXPECT_EQ(q.dateTime(1), kAdded);
    EXPECT_EQ(q.text(2), u"客户投诉"_s);
    EXPECT_EQ(q.text(3), u"已延期两天"_s);
    EXPECT_EQ(q.dateTime(4), kEdited);
    EXPECT_EQ(q.text(5), platform::computerName());
    EXPECT_EQ(q.integer(6), order_);
    // The notes dialog logs its opening and closing only as the change log.
    EXPECT_EQ(logRows(u"进入信息跟踪"_s), 0);
}

// Without rights 200125 and 200126 the buttons are off and the commands refuse even when run;
// with them, and ADMIN, they work. "否" deletes nothing.
TEST_F(TrackingNotesDbTest, ChangingAndDeletingNeedTheirRights) {
    exec(u"INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag, GenTite) "
         "VALUES (?, '0009', '2026-11-30 09:00:00', '原内容', 'PC-9', 1, '电话回访')"_s,
         {order_});
    addOperator(u"0001"_s, u"张三"_s, 0, {200108, 200111});
    loginAs(u"0001"_s);
    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [this](QDialog& d) {
        auto& t = notes(d);
        EXPECT_FALSE(t.btnDel->isHidden());
        EXPECT_FALSE(t.btnEdit->isEnabled());
        EXPECT_FALSE(t.btnDel->isEnabled());
        ui_.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s).expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
        t.btnEditClick();
        EXPECT_TRUE(t.browsing());
        t.btnDelClick();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(noteRows(), 1);

    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 200126)"_s);
    loginAs(u"0001"_s);
    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [this](QDialog& d) {
        auto& t = notes(d);
        EXPECT_FALSE(t.btnEdit->isEnabled());
        EXPECT_TRUE(t.btnDel->isEnabled());
        ui_.expectBox(u"系统提示"_s, u"是否确定删除?删除后无法恢复.."_s, QMessageBox::No);
        t.btnDel->click();
        EXPECT_EQ(t.NoteList->rowCount(), 1);
        ui_.expectBox(u"系统提示"_s, u"是否确定删除?删除后无法恢复.."_s, QMessageBox::Yes);
        t.btnDel->click();
        EXPECT_EQ(t.NoteList->rowCount(), 0);
        EXPECT_EQ(t.StatusPaneNum->text(), u"合计：0"_s);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(noteRows(), 0);
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 1); // the change log stays
    EXPECT_EQ(logRows(u"删除信息跟踪单号：ZL-1"_s), 1);

    loginAs(u"ADMIN"_s);
    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [](QDialog& d) {
        auto& t = notes(d);
        t.btnAdd->click();
        EXPECT_FALSE(t.btnEdit->isEnabled()); // editing: only 保存 and 取消
        EXPECT_TRUE(t.btnSave->isEnabled());
        EXPECT_FALSE(t.DBGrid1->isEnabled());
        t.btnCancel->click();
        EXPECT_TRUE(t.btnEdit->isEnabled());
        EXPECT_TRUE(t.btnDel->isEnabled());
        return int(QDialog::Rejected);
    });
}

// A note needs a type, then a content; a refused save writes nothing and keeps editing.
TEST_F(TrackingNotesDbTest, SavingNeedsTypeAndContent) {
    loginAs(u"ADMIN"_s);
    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [this](QDialog& d) {
        auto& t = notes(d);
        ui_.expectBox(u"系统提示"_s, u"请选择跟踪类型！"_s);
        writeNote(t, t.btnAdd, {}, u"内容"_s);
        EXPECT_FALSE(t.browsing());
        ui_.expectBox(u"系统提示"_s, u"请选择跟踪类型！"_s).expectBox(u"系统提示"_s, u"请输入具体内容！"_s);
        t.GenTite->setCurrentIndex(0); // the list's empty first item
        t.btnSave->click();
        t.GenTite->setCurrentIndex(t.GenTite->findText(u"电话回访"_s));
        t.Notes->setPlainText(u"  \n "_s);
        t.btnSave->click();
        EXPECT_FALSE(t.browsing());
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(noteRows(), 0);
    EXPECT_EQ(logRows(u"添加信息跟踪单号：ZL-1"_s), 0);
}

// The change log shows only what the program wrote, read-only, and logs its opening and closing;
// the tracking notes never show a change-log row.
TEST_F(TrackingNotesDbTest, ChangeLogAndNotesNeverMix) {
    exec(u"INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag, GenTite) "
         "VALUES (?, 'ADMIN', '2026-11-30 09:00:00', '跟踪内容', 'PC-9', 1, '电话回访')"_s,
         {order_});
    loginAs(u"ADMIN"_s);
    openNotes(TFrmFixChangeEdit::ModeChangeLog, [](QDialog& d) {
        auto& t = notes(d);
        EXPECT_EQ(d.windowTitle(), u"改动日志"_s);
        for (QPushButton* b : {t.btnAdd, t.btnEdit, t.btnDel, t.btnCancel, t.btnSave, t.btnExit})
            EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
        EXPECT_TRUE(t.GenTite->isHidden());
        EXPECT_TRUE(t.Notes->isReadOnly());
        EXPECT_EQ(t.NoteList->rowCount(), 1);
        EXPECT_EQ(t.NoteList->value(0, u"Notes"_s).toString(), u"打印租赁单"_s);
        EXPECT_EQ(t.NoteList->value(0, u"ZdManName"_s).toString(), u"系统管理员"_s); // no staff row
        EXPECT_EQ(t.Notes->toPlainText(), u"打印租赁单"_s);
        t.btnAddClick(); // no commands in the change log
        EXPECT_TRUE(t.browsing());
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(logRows(u"进入信息跟踪"_s), 1);
    EXPECT_EQ(logRows(u"退出信息跟踪"_s), 1);

    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [](QDialog& d) {
        auto& t = notes(d);
        EXPECT_EQ(d.windowTitle(), u"信息跟踪"_s);
        EXPECT_EQ(t.NoteList->rowCount(), 1);
        EXPECT_EQ(t.NoteList->value(0, u"Notes"_s).toString(), u"跟踪内容"_s);
        return int(QDialog::Rejected);
    });
}

// The store of the notes: changes and deletions reach only tracking notes of the named
// document, and refuse or report when there was nothing to change.
TEST_F(TrackingNotesDbTest, NoteStoreTouchesOnlyTheDocumentsNotes) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode) VALUES (1, 'YY-1')"_s);
    const qint64 other = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = 'YY-1'"_s).toLongLong();
    const qint64 logRow = scalar(u"SELECT CjRecnum FROM CarRepInfo_Change WHERE SFlag = 0"_s).toLongLong();
    const documents::TrackingNoteText text{u"电话回访"_s, u"内容"_s};
    const qint64 note = documents::AddTrackingNote(conn(), order_, text, u"0001"_s, u"PC-1"_s, kAdded);
    ASSERT_GT(note, 0);

    struct Case {
        const char* name;
        qint64 fixNum;
        qint64 key;
    };
    for (const Case& c : {Case{"another document", other, note}, Case{"a change-log row", order_, logRow},
                          Case{"no such row", order_, note + 1000}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(documents::UpdateTrackingNote(conn(), c.fixNum, c.key, 0, text, u"PC-2"_s, kEdited), db::Refused);
        EXPECT_FALSE(documents::DeleteTrackingNote(conn(), c.fixNum, c.key));
    }
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 2);
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change WHERE CjRecnum = ?"_s, {logRow}).toString(), u"打印租赁单"_s);
    EXPECT_NO_THROW(documents::UpdateTrackingNote(conn(), order_, note, 0, text, u"PC-2"_s, kEdited));
    EXPECT_TRUE(documents::DeleteTrackingNote(conn(), order_, note));
    EXPECT_EQ(noteRows(), 0);
}

// A note deleted at another workstation while it is being changed is not reported as saved.
TEST_F(TrackingNotesDbTest, ChangingANoteDeletedMeanwhileSavesNothing) {
    exec(u"INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag, GenTite) "
         "VALUES (?, 'ADMIN', '2026-11-30 09:00:00', '跟踪内容', 'PC-9', 1, '电话回访')"_s,
         {order_});
    loginAs(u"ADMIN"_s);
    openNotes(TFrmFixChangeEdit::ModeTrackingNotes, [this](QDialog& d) {
        auto& t = notes(d);
        t.btnEdit->click();
        exec(u"DELETE FROM CarRepInfo_Change WHERE SFlag = 1"_s);
        t.Notes->setPlainText(u"新内容"_s);
        ui_.expectBox(u"系统提示"_s, u"该跟踪信息已被删除，不能保存！"_s);
        t.btnSave->click();
        EXPECT_FALSE(t.browsing()) << "the typed note stays";
        EXPECT_EQ(t.Notes->toPlainText(), u"新内容"_s);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(noteRows(), 0);
    EXPECT_EQ(logRows(u"修改信息跟踪单号：ZL-1"_s), 0);
}
