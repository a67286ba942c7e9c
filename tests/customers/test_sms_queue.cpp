#include "core/base/Scrambler.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "customers/SmsImport.h"
#include "customers/SmsQueue.h"
#include "customers/UntDuanXinEdit.h"
#include "customers/UntDuanxin.h"
#include "customers/UntMsgChuxiao.h"
#include "customers/UntMsgSet.h"
#include "customers/UntMsginfoSum.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/AppTest.h"
#include "support/ListChecks.h"
#include "support/OtherDesk.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

const QDateTime kNow(QDate(2026, 12, 10), QTime(12, 0));

} // namespace

// 张三 (0001) with the SMS rights, logged in, at a fixed server time.
class SmsQueueDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kNow);
        addOperator(u"0001"_s, u"张三"_s, 0, {201700, 201702, 201706, 300700, 303200, 102060});
        loginAs(u"0001"_s);
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // A message as another writer queues it: a kind, no number.
    qint64 queueRow(int kind, const QString& phone, const QString& sent = {}) {
        const QVariant fsrq = sent.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sent);
        return scalar(u"INSERT INTO dx (czy, tjrq, haoma, nr, dxlx, fsrq, FsFlag) VALUES ('0001', '2026-12-09 10:00:00', "
                      "?, '内容', ?, ?, ?) RETURNING Recnum"_s,
                      {phone, kind, fsrq, sent.isEmpty() ? 0 : 1})
            .toLongLong();
    }
    QStringList listedPhones(customers::TDuanxin& list) {
        list.BtnQueryClick();
        testsupport::SettleList(list);
        return testsupport::ListCodes(list, u"haoma"_s);
    }
    // Queries and makes the message to `phone` the current row.
    void selectPhone(customers::TDuanxin& list, const QString& phone) {
        listedPhones(list);
        const int row = testsupport::ListRowOf(list, phone, u"haoma"_s);
        ASSERT_GE(row, 0) << phone.toStdString();
        list.DBGrid1->setCurrentCell(row, 0);
    }
    QStringList queuedPhones() {
        QStringList out;
        db::Query q(conn(), u"SELECT haoma FROM dx ORDER BY haoma"_s);
        q.exec();
        while (q.next())
            out << q.text(0).trimmed();
        return out;
    }
};

// Manual messages are numbered in the same transaction as the row (1 on an empty queue); the
// edit changes the row it was opened on only, gives a number to a row that had none, and
// refuses a message sent meanwhile.
TEST_F(SmsQueueDbTest, ManualMessagesAreNumberedAndEditedByRow) {
    const qint64 first = customers::AddManualSms(conn(), u" 13800000001 "_s, u"你好"_s, u"0001"_s);
    const qint64 second = customers::AddManualSms(conn(), u"13800000002"_s, u"再见"_s, u"0001"_s);
    EXPECT_EQ(scalar(u"SELECT bh FROM dx WHERE Recnum = ?"_s, {first}).toLongLong(), 1);
    EXPECT_EQ(scalar(u"SELECT bh FROM dx WHERE Recnum = ?"_s, {second}).toLongLong(), 2);
    EXPECT_EQ(scalar(u"SELECT haoma FROM dx WHERE Recnum = ?"_s, {first}).toString(), u"13800000001"_s);
    EXPECT_TRUE(scalar(u"SELECT dxlx FROM dx WHERE Recnum = ?"_s, {first}).isNull());

    EXPECT_NO_THROW(customers::UpdateManualSms(conn(), second, 0, u"13800000003"_s, u"改过"_s));
    EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE Recnum = ?"_s, {first}).toString(), u"你好"_s);
    EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE Recnum = ?"_s, {second}).toString(), u"改过"_s);

    const qint64 automatic = queueRow(3, u"13800000004"_s);
    EXPECT_NO_THROW(customers::UpdateManualSms(conn(), automatic, 0, u"13800000004"_s, u"补"_s));
    EXPECT_EQ(scalar(u"SELECT bh FROM dx WHERE Recnum = ?"_s, {automatic}).toLongLong(), automatic);

    exec(u"UPDATE dx SET fsrq = '2026-12-10 08:00:00' WHERE Recnum = ?"_s, {first});
    try {
        customers::UpdateManualSms(conn(), first, 0, u"1"_s, u"x"_s);
        ADD_FAILURE() << "a sent message was changed";
    } catch (const db::Refused& refused) {
        EXPECT_EQ(refused.message(), u"已发送不能修改!"_s);
    }
    EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE Recnum = ?"_s, {first}).toString(), u"你好"_s);
}

// The editor: empty fields are refused, a new message is saved with its number shown.
TEST_F(SmsQueueDbTest, EditorSavesANewMessage) {
    customers::TDuanXinEdit e(u"N"_s, 0);
    e.FormShow();
    EXPECT_EQ(e.windowTitle(), u"短信--新增"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示信息"_s, u"手机号码不能为空！"_s);
        EXPECT_FALSE(e.btnSaveClick());
    }
    e.edtHaoma->setText(u"13800000001"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示信息"_s, u"发送内容不能为空！"_s);
        EXPECT_FALSE(e.btnSaveClick());
    }
    e.memNr->setPlainText(u"明天见"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示信息"_s, u"保存成功!"_s);
        EXPECT_TRUE(e.btnSaveClick());
    }
    EXPECT_EQ(e.edtBh->text(), u"1"_s);
    EXPECT_TRUE(e.edtHaoma->isReadOnly());
    EXPECT_EQ(scalar(u"SELECT czy FROM dx"_s).toString(), u"0001"_s);
}

// 手动添加 finds messages without a kind; marking touches every listed message (also those
// queued by other writers without a number), says how many, keeps a real delivery time, and
// unsent messages show under 未发送 again.
TEST_F(SmsQueueDbTest, KindFilterAndMarkingEveryListedRow) {
    customers::AddManualSms(conn(), u"13800000001"_s, u"手动"_s, u"0001"_s);
    exec(u"INSERT INTO dx (czy, tjrq, haoma, nr, dxlx) VALUES ('0001', '2026-12-09 10:00:00', '13800000002', '零', 0)"_s);
    queueRow(3, u"13800000003"_s);
    queueRow(10, u"13800000004"_s, u"2026-12-01 08:00:00"_s);

    customers::TDuanxin list;
    list.FormShow();
    auto* kind = qobject_cast<QComboBox*>(list.filterControl(u"CBDxlx"_s));
    testsupport::ChooseItem(kind, u"手动添加"_s);
    EXPECT_EQ(listedPhones(list), (QStringList{u"13800000001"_s, u"13800000002"_s}));
    kind->setCurrentIndex(0);
    EXPECT_EQ(listedPhones(list).size(), 4);
    // The delivery dates: from the first day to the end of the last.
    list.CBFsrq->setChecked(true);
    list.DTPFsBegin->setDate(QDate(2026, 11, 30));
    list.DTPFsEnd->setDate(QDate(2026, 12, 1));
    EXPECT_EQ(listedPhones(list), QStringList{u"13800000004"_s});
    list.CBFsrq->setChecked(false);
    EXPECT_EQ(listedPhones(list).size(), 4);

    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"全部处理为已发送 处理成功！\n共处理4条短信。"_s);
        list.TbMarkSentClick();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE fsrq IS NOT NULL AND FsFlag = 1"_s).toInt(), 4);
    db::Query kept(conn(), u"SELECT fsrq FROM dx WHERE haoma = '13800000004'"_s);
    kept.exec();
    ASSERT_TRUE(kept.next());
    EXPECT_EQ(kept.dateTime(0), QDateTime(QDate(2026, 12, 1), QTime(8, 0)));

    testsupport::ChooseItem(kind, u"租赁用户短信"_s);
    listedPhones(list);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"全部处理为未发送 处理成功！\n共处理1条短信。"_s);
        list.TbMarkUnsentClick();
    }
    kind->setCurrentIndex(0);
    testsupport::ChooseItem(list.COMcheck, u"未发送"_s);
    EXPECT_EQ(listedPhones(list), QStringList{u"13800000003"_s});
}

// Every batch action needs the batch right, the single ones and 导入 the right to add and
// correct messages; a refused action changes nothing.
TEST_F(SmsQueueDbTest, ActionsNeedTheirRights) {
    addOperator(u"0002"_s, u"李四"_s, 0, {201700});
    loginAs(u"0002"_s);
    queueRow(3, u"13800000003"_s);
    customers::TDuanxin list;
    list.FormShow();
    listedPhones(list);
    const struct {
        void (customers::TDuanxin::*action)();
        QString refusal;
    } cases[] = {
        {&customers::TDuanxin::TbMarkSentClick, u"没有短信批处理权限！"_s},
        {&customers::TDuanxin::TbBatchDeleteClick, u"没有短信批处理权限！"_s},
        {&customers::TDuanxin::TbBatchSendClick, u"没有短信批处理权限！"_s},
        {&customers::TDuanxin::TbDeleteClick, u"没有删除权限,不能操作！"_s},
        {&customers::TDuanxin::TbSendClick, u"没有发送权限,不能操作！"_s},
        {&customers::TDuanxin::TbImportClick, u"没有新增权限,不能操作！"_s},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, c.refusal);
        (list.*c.action)();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE fsrq IS NULL"_s).toInt(), 1);
}

// 批量删除 removes exactly the listed messages, sent ones too, after the operator confirmed the
// count; 删除 removes the current row only.
TEST_F(SmsQueueDbTest, DeletingTheCurrentAndEveryListedMessage) {
    customers::AddManualSms(conn(), u"13800000001"_s, u"手动"_s, u"0001"_s);
    queueRow(3, u"13800000003"_s);
    queueRow(3, u"13800000005"_s, u"2026-12-09 11:00:00"_s);
    queueRow(10, u"13800000004"_s);

    customers::TDuanxin list;
    list.FormShow();
    auto* kind = qobject_cast<QComboBox*>(list.filterControl(u"CBDxlx"_s));
    testsupport::ChooseItem(kind, u"租赁用户短信"_s);
    EXPECT_EQ(listedPhones(list).size(), 2);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定删除列表中的2条短信吗？删除后不能恢复。"_s, QMessageBox::No);
        list.TbBatchDeleteClick();
    }
    EXPECT_EQ(queuedPhones().size(), 4);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定删除列表中的2条短信吗？删除后不能恢复。"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"批量删除 处理成功！\n共删除2条短信。"_s);
        list.TbBatchDeleteClick();
    }
    EXPECT_EQ(queuedPhones(), (QStringList{u"13800000001"_s, u"13800000004"_s}));
    EXPECT_TRUE(list.GoodsInfo->rowCount() == 0);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"列表中没有短信！"_s);
        list.TbBatchDeleteClick();
    }

    kind->setCurrentIndex(0);
    selectPhone(list, u"13800000004"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定删除接收号码为13800000004的这1条短信吗？"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"删除成功！\n共删除1条短信。"_s);
        list.TbDeleteClick();
    }
    EXPECT_EQ(queuedPhones(), QStringList{u"13800000001"_s});
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks LIKE '%删除%'"_s).toInt(), 2);

    // Removed meanwhile at another workstation: nothing is reported as deleted.
    selectPhone(list, u"13800000001"_s);
    exec(u"DELETE FROM dx"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定删除接收号码为13800000001的这1条短信吗？"_s, QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, u"该短信已不存在，未删除！"_s);
        list.TbDeleteClick();
    }
}

// The marks and 批量删除 act on the messages the list shows: after the query another workstation
// queues a message, corrects one shown and deletes another; the new message is left alone, the
// corrected and the deleted one are named, the question counts the rows shown.
TEST_F(SmsQueueDbTest, BatchActionsTakeTheMessagesShown) {
    struct Case {
        const char* name;
        void (customers::TDuanxin::*action)();
        QString question;   // empty: none
        QString unsentAfter; // the shown, unchanged message afterwards: "unsent", "sent" or "gone"
    };
    const Case cases[] = {
        {"mark sent", &customers::TDuanxin::TbMarkSentClick, {}, u"sent"_s},
        {"mark unsent", &customers::TDuanxin::TbMarkUnsentClick, {}, u"unsent"_s},
        {"batch delete", &customers::TDuanxin::TbBatchDeleteClick, u"确定删除列表中的3条短信吗？删除后不能恢复。"_s,
         u"gone"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE FROM dx"_s);
        const qint64 kept = queueRow(3, u"13800000001"_s);
        const qint64 corrected = queueRow(3, u"13800000002"_s);
        const qint64 deleted = queueRow(3, u"13800000003"_s);
        // Listed newest first: in the order of their numbers.
        exec(u"UPDATE dx SET tjrq = '2026-12-09 11:00:00' WHERE Recnum = ?"_s, {kept});
        exec(u"UPDATE dx SET tjrq = '2026-12-09 09:00:00' WHERE Recnum = ?"_s, {deleted});
        customers::TDuanxin list;
        list.FormShow();
        ASSERT_EQ(listedPhones(list).size(), 3);

        qint64 added = 0;
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
            added = testsupport::seedScalar(other, u"INSERT INTO dx (czy, tjrq, haoma, nr, dxlx) VALUES ('0001', "
                                                   "'2026-12-09 10:00:00', '13800000009', '新', 3) RETURNING Recnum"_s)
                        .toLongLong();
            testsupport::seedExec(other, u"UPDATE dx SET nr = '改过' WHERE Recnum = ?"_s, {corrected});
            testsupport::seedExec(other, u"DELETE FROM dx WHERE Recnum = ?"_s, {deleted});
        });
        {
            ScriptedUi ui;
            if (!c.question.isEmpty())
                ui.expectBox(u"询问"_s, c.question, QMessageBox::Yes);
            ui.expectBox(u"系统提示"_s, u"批量处理完成，共 3 张单据，其中 2 张未处理：\n"
                                        "13800000002：已被其他用户修改，请重新查询后再处理\n"
                                        "13800000003：已被删除或已不符合查询条件"_s);
            (list.*c.action)();
        }
        const auto state = [&](qint64 id) -> QString {
            const QVariant sent = scalar(u"SELECT COUNT(fsrq) FROM dx WHERE Recnum = ?"_s, {id});
            if (scalar(u"SELECT COUNT(*) FROM dx WHERE Recnum = ?"_s, {id}).toInt() == 0)
                return u"gone"_s;
            return sent.toInt() == 1 ? u"sent"_s : u"unsent"_s;
        };
        EXPECT_EQ(state(kept), c.unsentAfter);
        EXPECT_EQ(state(added), u"unsent"_s);
        EXPECT_EQ(state(corrected), u"unsent"_s);
    }
}

// 发送 and 批量发送 write nothing: they say how many unsent messages delivery will send, refuse a
// message sent already, and warn when sending is switched off in the settings.
TEST_F(SmsQueueDbTest, SendingTellsWhatDeliveryWillSend) {
    queueRow(3, u"13800000001"_s);
    queueRow(3, u"13800000002"_s, u"2026-12-09 11:00:00"_s);
    customers::TDuanxin list;
    list.FormShow();
    const QString sent = u"已发送"_s;
    const struct {
        bool enabled;
        bool single;
        QString phone;  // the current row of a single send
        QString status; // the list's 发送状态
        QString text;
    } cases[] = {
        {true, true, u"13800000002"_s, {}, u"已发送不能再次发送!"_s},
        {true, true, u"13800000001"_s, {}, u"1条未发送的短信在发送队列中，由短信发送程序发送。"_s},
        {false, true, u"13800000001"_s, {},
         u"1条未发送的短信在发送队列中，但短信设置中未启用短信发送，启用后才会发送！"_s},
        {true, false, {}, {}, u"1条未发送的短信在发送队列中，由短信发送程序发送。\n已发送的1条不再发送。"_s},
        {true, false, {}, sent, u"列表中的短信都已发送，没有可发送的短信！"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        exec(u"UPDATE SysSetInfo SET Dxqiyong = ? WHERE Infocode = 1"_s, {c.enabled ? 1 : 0});
        testsupport::ChooseItem(list.COMcheck, c.status);
        if (c.single)
            selectPhone(list, c.phone);
        else
            listedPhones(list);
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, c.text);
        c.single ? list.TbSendClick() : list.TbBatchSendClick();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE fsrq IS NULL AND FsFlag = 0"_s).toInt(), 1);
}

// The workbook import queues each valid row as a numbered manual message and skips rows with an
// invalid number or without a text, saying why; 修改 mode queues nothing.
TEST_F(SmsQueueDbTest, ImportQueuesValidRowsAsManualMessages) {
    namespace xi = core::excelimport;
    customers::RegisterSmsImport();
    customers::SeedSmsImportMap(conn());
    customers::SeedSmsImportMap(conn());
    const auto map = xi::loadMap(conn(), u"dx"_s);
    ASSERT_EQ(map.size(), 2u);
    const QVector<QVector<QVariant>> cells = {
        {u"手机号码"_s, u"短信内容"_s},
        {u" 13800000001 "_s, u"你好"_s},
        {13800000002.0, u"数字单元格"_s},
        {u"1380000"_s, u"号码太短"_s},
        {u"13800000003"_s, {}},
        {{}, u"没有号码"_s},
        {{}, {}},
        {u"13800000004"_s, u"再见"_s},
    };
    xi::Options options;
    options.operatorId = u"0001"_s;
    options.now = kNow;
    options.mode = xi::ImportMode::Modify;
    const auto refusedAll = xi::ImportRun(conn(), u"dx"_s, map, options).run(cells, 2, int(cells.size()));
    EXPECT_EQ(refusedAll.imported, 0);
    EXPECT_TRUE(queuedPhones().isEmpty());

    options.mode = xi::ImportMode::Add;
    const auto report = xi::ImportRun(conn(), u"dx"_s, map, options).run(cells, 2, int(cells.size()));
    EXPECT_EQ(report.imported, 3);
    EXPECT_EQ(report.emptyRows, 1);
    ASSERT_EQ(report.refused.size(), 3u);
    EXPECT_EQ(report.refused[0].reason, u"手机号码无效：1380000"_s);
    EXPECT_EQ(report.refused[1].reason, u"发送内容不能为空！"_s);
    EXPECT_EQ(report.refused[2].reason, u"手机号码不能为空！"_s);
    EXPECT_EQ(queuedPhones(), (QStringList{u"13800000001"_s, u"13800000002"_s, u"13800000004"_s}));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE bh = Recnum AND czy = '0001' AND dxlx IS NULL AND fsrq IS NULL"_s)
                  .toInt(),
              3);
}

// The account password is stored scrambled, shown only in a masked field, and read back.
TEST_F(SmsQueueDbTest, SettingsKeepThePasswordScrambled) {
    {
        customers::TFrmMsgSet dialog;
        ASSERT_TRUE(dialog.FormShow());
        EXPECT_EQ(dialog.edtDxPwr->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.edtDxshengyu->text(), u"500"_s);
        dialog.edtDxCode->setText(u"acct"_s);
        dialog.edtDxPwr->setText(u"s3cret"_s);
        dialog.chkDxqiyong->setChecked(true);
        dialog.templates[0]->setPlainText(u"尊敬的&客户名称&"_s);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(dialog.btnOKClick());
    }
    const QString stored = scalar(u"SELECT DxPwr FROM SysSetInfo WHERE Infocode = 1"_s).toString();
    EXPECT_NE(stored, u"s3cret"_s);
    EXPECT_FALSE(stored.contains(u"s3cret"_s));
    EXPECT_EQ(core::ScrambleText(stored, 1), u"s3cret"_s);
    EXPECT_EQ(scalar(u"SELECT YuyueDx FROM SysSetInfo WHERE Infocode = 1"_s).toString(), u"尊敬的&客户名称&"_s);
    EXPECT_EQ(scalar(u"SELECT Dxqiyong FROM SysSetInfo WHERE Infocode = 1"_s).toInt(), 1);

    customers::TFrmMsgSet again;
    ASSERT_TRUE(again.FormShow());
    EXPECT_EQ(again.edtDxPwr->text(), u"s3cret"_s);
    EXPECT_EQ(again.edtDxCode->text(), u"acct"_s);

    // Inserting a placeholder appends it at the end, wherever the cursor is.
    QPlainTextEdit* box = again.templates[0];
    QTextCursor c = box->textCursor();
    c.setPosition(1);
    box->setTextCursor(c);
    QMenu* menu = again.insertMenu(box);
    ASSERT_NE(menu, nullptr);
    QAction* phone = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == u"插入 公司电话"_s)
            phone = a;
    ASSERT_NE(phone, nullptr);
    phone->trigger();
    EXPECT_EQ(box->toPlainText(), u"尊敬的&客户名称&&公司电话&"_s);
}

// The signature is saved as the dialog shows it: opened and saved without a change, a signature
// whose spaces set it off from the message keeps them.
TEST_F(SmsQueueDbTest, AnUnchangedSaveKeepsTheStoredSignature) {
    const QString prefix = u"【东城租车】 "_s;
    const QString suffix = u" 回T退订"_s;
    exec(u"UPDATE SysSetInfo SET DxQianzui = ?, DxHouzui = ? WHERE Infocode = 1"_s, {prefix, suffix});
    customers::TFrmMsgSet dialog;
    ASSERT_TRUE(dialog.FormShow());
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    ASSERT_TRUE(dialog.btnOKClick());
    EXPECT_EQ(scalar(u"SELECT DxQianzui FROM SysSetInfo WHERE Infocode = 1"_s).toString(), prefix);
    EXPECT_EQ(scalar(u"SELECT DxHouzui FROM SysSetInfo WHERE Infocode = 1"_s).toString(), suffix);
}

// A range of 1 to 12 behind a 7-digit prefix gives 12 numbers; invalid and repeated numbers
// are skipped and counted; "（尾号）" becomes the last four digits; only the first N variants
// are used.
TEST_F(SmsQueueDbTest, PromotionNumbersAndTexts) {
    const QStringList range = customers::NumberRange(u"1380013"_s, 1, 12);
    ASSERT_EQ(range.size(), 12);
    EXPECT_EQ(range.first(), u"13800130001"_s);
    EXPECT_EQ(range.last(), u"13800130012"_s);

    const customers::PromotionRecipients r =
        customers::SortOutRecipients({u"13800000001"_s, u" 13800000001"_s, u"12345"_s, u"2380000000a"_s, u"13900000002"_s});
    EXPECT_EQ(r.numbers, (QStringList{u"13800000001"_s, u"13900000002"_s}));
    EXPECT_EQ(r.invalid, 2);
    EXPECT_EQ(r.duplicates, 1);

    int next = 0;
    const int queued = customers::QueuePromotion(conn(), r.numbers, {u"A（尾号）"_s, u"B"_s}, u"0001"_s,
                                                 [&](int count) { return next++ % count; });
    EXPECT_EQ(queued, 2);
    EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE haoma = '13800000001'"_s).toString(), u"A0001"_s);
    EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE haoma = '13900000002'"_s).toString(), u"B"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE dxlx = 10 AND YewuCode IS NULL"_s).toInt(), 2);

    customers::TFrmMsgChuxiao dialog;
    dialog.FormShow();
    dialog.chkRandom->setChecked(true);
    dialog.spinCount->setValue(3);
    for (int i = 0; i < 10; ++i)
        dialog.memTexts[i]->setPlainText(u"T%1"_s.arg(i + 1));
    EXPECT_EQ(dialog.texts(), (QStringList{u"T1"_s, u"T2"_s, u"T3"_s}));
    EXPECT_TRUE(dialog.PageTexts->isTabVisible(2));
    EXPECT_FALSE(dialog.PageTexts->isTabVisible(3));
}

// More than 100 messages are queued only after the operator agrees.
TEST_F(SmsQueueDbTest, PromotionAsksBeforeALargeBatch) {
    customers::TFrmMsgChuxiao dialog;
    dialog.FormShow();
    dialog.PageNumbers->setCurrentIndex(1);
    dialog.edtQianzui->setText(u"1380013"_s);
    dialog.edtFrom->setText(u"1"_s);
    dialog.edtTo->setText(u"101"_s);
    dialog.memTexts[0]->setPlainText(u"促销"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要提交101条促销短信到发送队列吗？"_s, QMessageBox::No);
        dialog.btnSendClick();
    }
    EXPECT_EQ(countRows(u"dx"_s), 0);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要提交101条促销短信到发送队列吗？"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"已提交101条短信到发送队列！"_s);
        dialog.btnSendClick();
    }
    EXPECT_EQ(countRows(u"dx"_s), 101);
}

// The statistics count the queued messages per kind (manual ones under 手动添加) and per day.
TEST_F(SmsQueueDbTest, StatisticsPerKindAndDay) {
    exec(u"INSERT INTO dx (czy, tjrq, haoma, dxlx) VALUES ('0001', '2026-12-03 10:00:00', '1', NULL), "
         "('0001', '2026-12-03 11:00:00', '2', 0), ('0001', '2026-12-05 10:00:00', '3', 3), "
         "('0002', '2026-11-05 10:00:00', '4', 3)"_s);
    customers::SmsSumFilter f;
    f.grouping = customers::SmsGrouping::Kind;
    const customers::SmsSumQuery q = customers::SmsStatisticsQuery(f);
    db::Query rows(conn(), q.sql);
    rows.bindAll(q.params).exec();
    QStringList got;
    while (rows.next())
        got << u"%1:%2:%3"_s.arg(rows.text(u"hj"_s)).arg(rows.integer(u"SumDay"_s)).arg(rows.integer(u"day3"_s));
    EXPECT_EQ(got, (QStringList{u"手动添加:2:2"_s, u"租赁用户短信:2:0"_s, u"合计:4:2"_s}));

    f.grouping = customers::SmsGrouping::Month;
    f.senderCode = u"0001"_s;
    const customers::SmsSumQuery m = customers::SmsStatisticsQuery(f);
    db::Query months(conn(), m.sql);
    months.bindAll(m.params).exec();
    ASSERT_TRUE(months.next());
    EXPECT_EQ(months.text(u"hj"_s), u"2026年12月"_s);
    EXPECT_EQ(months.integer(u"SumDay"_s), 3);
}
