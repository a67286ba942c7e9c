// The reservation lists: the reservation query (status texts, colours, filters, the picker and
// its locked state, the batch actions through the documents' gate), the overdue and due list
// (switch 25 read at each query) and the deposit receipts query beside the rental one.

#include "support/ListChecks.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "documents/UntShouyinChaXun.h"
#include "rental/ReservationImport.h"
#include "reservations/Reservations.h"
#include "reservations/UntDingjinChaXun.h"
#include "reservations/UntYuyueChaXun.h"
#include "reservations/UntYuyueChaoqi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// The batch menu's items, and the reservation's rights to delete, cancel and confirm; not the
// right to change reservations taken up.
const std::vector<int> kBatchRights = {202200, 202202, 202203, 202204, 202205, 202206, 202207, 202208,
                                       202102, 202104, 202105};

// A default QColor is invalid; colourOf reads it back from rows that have no foreground colour,
// and the comparison relies on that.
const QColor kNormal;
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Logs in as 张三 with kBatchRights, with 李四 as operator 0002; store1_ and store2_ come from the
// base fixture.
class YuyueListsDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        openAsZhangsan(kBatchRights, {{u"0002"_s, u"李四"_s}});
    }

    // A reservation of the first store made 2026-12-01 09:00 by 张三 for 12-12 10:00 to 12-14
    // 10:00 (still ahead); `columns` sets more.
    qint64 addReservation(const QString& code, const QString& columns = {}, int kind = 1, int store = -1) {
        // The draft is shared by every call; kind 1 is a reservation, and rows saved with kind 0
        // (ZL-1, ZL-LATE) must never show in these lists.
        static const testsupport::DocumentDraft draft{u"2026-12-12 10:00:00"_s, u"2026-12-14 10:00:00"_s, u"按天短租"_s,
                                                      {{u"MobilePhone"_s, u"'13800000000'"_s}}};
        return addDocument(draft, kind, code, store, columns);
    }

    // Reads the foreground role of column 2 in the row that holds the code.
    static QColor colourOf(const core::QueryListForm& list, const QString& code) {
        const int r = rowOf(list, code);
        return list.GoodsInfo->data(list.GoodsInfo->index(r, 2), Qt::ForegroundRole).value<QColor>();
    }

    // The 含取消数据 box, found by its object name.
    static QCheckBox* withCancelled(const core::QueryListForm& list) { return list.findChild<QCheckBox*>(u"CBZuofei"_s); }

    // The query as docked, every date, cancelled reservations included.
    static std::unique_ptr<reservations::TFrmYuyueChaXun> openQuery() {
        // Opened on every date with cancelled rows ticked, so each test starts from all of its
        // store's reservations.
        auto list = openEveryDate<reservations::TFrmYuyueChaXun>();
        withCancelled(*list)->setChecked(true);
        return list;
    }

    // Reads one column of a reservation; the column name goes into the SQL text, and the id is
    // bound.
    QVariant column(qint64 id, const QString& name) {
        return scalar(u"SELECT "_s + name + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id});
    }

    // Counts z_sys_log rows by menu and remark.
    int logRows(const QString& menu, const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks = ?"_s, {menu, remark}).toInt();
    }
};

// Reservations of the operator's stores only, each with its state texts and colour, and the
// deposit and money totals.
TEST_F(YuyueListsDbTest, QueryShowsStatesColoursAndTotals) {
    // Each case gives a reservation's extra columns, the expected 预约状态 and 单据状态 texts, and the
    // colour of the row.
    struct Case {
        const char* code;
        const char* columns;
        const char* state;    // 预约状态
        const char* document; // 单据状态
        QColor colour;
    };
    // Traced colours: open and still ahead is blue, start passed is red, taken up is plain;
    // cancelled with a BaotingDate is green, but cancelled without one is plain even after its
    // start passed.
    const Case cases[] = {
        {"WAITING", "", "未租赁", "", kBlue},
        {"START-PASSED", "CarBeginDate = '2026-12-08 10:00:00'", "超期未租赁", "", kRed},
        // Taken up by a rental order: normal colour, whatever the start.
        {"TAKEN-UP", "DanjuFlags = 64, CarBeginDate = '2026-12-08 10:00:00'", "已租赁", "", kNormal},
        {"DEPOSIT-HELD", "DanjuFlags = 8, YajinMoneys = 500, YTYajinMoney = 100, SyYajinMoney = 400",
         "未租赁→定金未退完", "", kBlue},
        {"DEPOSIT-BACK", "DanjuFlags = 72, YajinMoneys = 300, YTYajinMoney = 300, SyYajinMoney = 0",
         "已租赁→定金已退完", "", kNormal},
        // A deposit asked for but never taken tells nothing of it.
        {"NOT-COLLECTED", "YajinMoneys = 200", "未租赁", "", kBlue},
        {"CANCELLED", "DanjuFlags = 4, BaotingDate = '2026-12-05 10:00:00', BaotingMan = '0001', SumMoneys = 50, "
                      "SumShoukMoney = 30, SumQKMoney = 20",
         "未租赁", "已取消", kGreen},
        {"BATCH-CANCELLED", "DanjuFlags = 4, BaotingMan = '0001', BaotingNote = '批量取消', "
                            "CarBeginDate = '2026-12-08 10:00:00'",
         "超期未租赁", "已取消", kNormal},
        {"PRINTED-CONFIRMED", "PrintDate = '2026-12-02 10:00:00', CheckDate = '2026-12-02 11:00:00'", "未租赁",
         "已打印已确认", kBlue},
    };
    for (const auto& c : cases)
        addReservation(QString::fromUtf8(c.code), QString::fromUtf8(c.columns));
    addReservation(u"ZL-1"_s, {}, 0);
    addReservation(u"OTHER-STORE"_s, {}, 1, store2_);

    auto list = openQuery();
    query(*list);
    QStringList expected;
    for (const auto& c : cases)
        expected << QString::fromUtf8(c.code);
    expected.sort();
    // The list's order must match the codes in sorted order.
    ASSERT_EQ(codes(*list), expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int r = rowOf(*list, QString::fromUtf8(c.code));
        EXPECT_EQ(list->GoodsInfo->value(r, u"ZulinFlagName"_s).toString(), QString::fromUtf8(c.state));
        EXPECT_EQ(list->GoodsInfo->value(r, u"DanjuFlagName"_s).toString(), QString::fromUtf8(c.document));
        EXPECT_EQ(colourOf(*list, QString::fromUtf8(c.code)), c.colour);
        EXPECT_EQ(list->GoodsInfo->value(r, u"DepartName"_s).toString(), u"一号店"_s);
    }
    EXPECT_EQ(list->GoodsInfo->value(rowOf(*list, u"CANCELLED"_s), u"BaotingManName"_s).toString(), u"张三"_s);
    // Nine rows: the cases without ZL-1 and OTHER-STORE.
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:9"_s);
    // Traced: deposits 500 + 300 + 200 = 1000 (NOT-COLLECTED counts too), refunded 100 + 300 =
    // 400, remaining 400 + 0 = 400; the other three totals come only from CANCELLED.
    EXPECT_EQ(list->totalPanes.value(0)->text(), u"定金/已退/剩余:1000.00/400.00/400.00"_s);
    EXPECT_EQ(list->totalPanes.value(1)->text(), u"其他应收:50.00"_s);
    EXPECT_EQ(list->totalPanes.value(2)->text(), u"其他已收:30.00"_s);
    EXPECT_EQ(list->totalPanes.value(3)->text(), u"其他欠款:20.00"_s);

    // Unticked 含取消数据 leaves the cancelled ones out.
    withCancelled(*list)->setChecked(false);
    // With cancelled rows left out, two of the nine go, leaving seven.
    query(*list);
    EXPECT_FALSE(codes(*list).contains(u"CANCELLED"_s));
    EXPECT_FALSE(codes(*list).contains(u"BATCH-CANCELLED"_s));
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:7"_s);
}

// The states, dates, persons and filters that pick the reservations an operator works on.
TEST_F(YuyueListsDbTest, QueryFiltersSelectTheRightReservations) {
    addReservation(u"WAITING"_s, u"RanyouType = '汽油'"_s);
    addReservation(u"START-PASSED"_s, u"CarBeginDate = '2026-12-08 10:00:00'"_s);
    addReservation(u"TAKEN-UP"_s, u"DanjuFlags = 64, CarBeginDate = '2026-12-08 10:00:00'"_s);
    addReservation(u"DEPOSIT-HELD"_s, u"DanjuFlags = 8, YajinMoneys = 500, YTYajinMoney = 100"_s);
    addReservation(u"NOT-COLLECTED"_s, u"YajinMoneys = 200"_s);
    addReservation(u"TRANSFERRED"_s, u"DanjuFlags = 72, YajinMoneys = 500, YTYajinMoney = 500, "
                                     "CBDate = '2026-12-09 10:00:00'"_s);
    addReservation(u"CANCELLED"_s, u"DanjuFlags = 4, BaotingDate = '2026-12-05 10:00:00', BaotingMan = '0002'"_s);
    addReservation(u"BATCH-CANCELLED"_s, u"DanjuFlags = 4, BaotingMan = '0002', BaotingNote = '批量取消'"_s);

    using List = reservations::TFrmYuyueChaXun;
    // Each case names a filter, sets it on the list, and gives the codes it must return in sorted
    // order.
    struct Case {
        const char* name;
        std::function<void(List&)> set;
        QStringList expected;
    };
    // Picks one item of the 预约状态 combo.
    const auto status = [](const char16_t* item) { return [item](List& l) { choose(l.COMcheck, QString::fromUtf16(item)); }; };
    // Turns the date filter on with the chosen kind of date, from 12-01 to 12-10.
    const auto dates = [](const char16_t* kind) {
        return [kind](List& l) {
            l.CBZhidan->setChecked(true);
            choose(l.CBDate, QString::fromUtf16(kind));
            l.DTPBegin->setDate(QDate(2026, 12, 1));
            l.DTPEnd->setDate(QDate(2026, 12, 10));
        };
    };
    // Traced: 未租赁 keeps the cancelled ones, because they were never taken up; 已租赁 takes value 72
    // as well as 64; 已取消 and 取消员 take both cancelled rows (operator 0002 is 李四); the cancellation
    // date keeps only CANCELLED, the one with a BaotingDate.
    const Case cases[] = {
        {"未租赁", status(u"未租赁"),
         {u"BATCH-CANCELLED"_s, u"CANCELLED"_s, u"DEPOSIT-HELD"_s, u"NOT-COLLECTED"_s, u"START-PASSED"_s, u"WAITING"_s}},
        {"已租赁", status(u"已租赁"), {u"TAKEN-UP"_s, u"TRANSFERRED"_s}},
        {"超期未租: the start passed, not taken up", status(u"超期未租"), {u"START-PASSED"_s}},
        {"定金未退完: taken and not all refunded", status(u"定金未退完"), {u"DEPOSIT-HELD"_s}},
        {"未定金转租金", status(u"未定金转租金"), {u"DEPOSIT-HELD"_s}},
        {"已定金转租金", status(u"已定金转租金"), {u"TRANSFERRED"_s}},
        {"已取消", status(u"已取消"), {u"BATCH-CANCELLED"_s, u"CANCELLED"_s}},
        {"取消日期: a batch cancel has none", dates(u"取消日期"), {u"CANCELLED"_s}},
        {"取消员",
         [](List& l) {
             choose(l.CBPenson, u"取消员"_s);
             choose(l.ZDMan, u"李四"_s);
         },
         {u"BATCH-CANCELLED"_s, u"CANCELLED"_s}},
        {"燃油充电", [](List& l) { qobject_cast<QComboBox*>(l.filterControl(u"RanyouType"_s))->setEditText(u"汽油"_s); },
         {u"WAITING"_s}},
        {"a typed wildcard is only text",
         [](List& l) { qobject_cast<QLineEdit*>(l.filterControl(u"CarCode"_s))->setText(u"%' or 1=1 --"_s); }, {}},
    };
    auto list = openQuery();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing and unticking the date filter before each case keeps one case's filters out of
        // the next.
        list->BtnClearClick();
        list->CBZhidan->setChecked(false);
        c.set(*list);
        query(*list);
        EXPECT_EQ(codes(*list), c.expected);
    }
}

// The picker: the mode's state is fixed and locked (清除条件 leaves it), the other filters still
// narrow the list, and the chosen number comes back; 未租赁 never offers a cancelled reservation.
TEST_F(YuyueListsDbTest, PickerModesLockTheirState) {
    addReservation(u"WAITING"_s);
    addReservation(u"DEPOSIT-HELD"_s, u"DanjuFlags = 8, YajinMoneys = 500, YTYajinMoney = 100"_s);
    addReservation(u"DEPOSIT-HELD-2"_s, u"DanjuFlags = 8, YajinMoneys = 500, CarCPH = '粤B00001'"_s);
    addReservation(u"TAKEN-UP"_s, u"DanjuFlags = 72, YajinMoneys = 500, YTYajinMoney = 500, CBDate = '2026-12-09 10:00:00'"_s);
    addReservation(u"CANCELLED"_s, u"DanjuFlags = 4"_s);
    // Cancelled with its deposit still held: the refund's and the transfer's pickers offer it.
    addReservation(u"CANCELLED-HELD"_s, u"DanjuFlags = 12, YajinMoneys = 300"_s);

    // For each pick mode: the state it fixes, whether cancelled rows are ticked at opening, and
    // what it lists with them ticked.
    struct Case {
        int mode;
        const char16_t* state;
        bool cancelledAtStart; // 含取消数据 ticked when the picker opens
        QStringList listed;    // with 含取消数据 ticked
    };
    // 未租赁 leaves out both cancelled rows even with them ticked; the refund and transfer modes
    // offer CANCELLED-HELD, whose value 12 holds both 8 and 4 with 300 held.
    const Case cases[] = {
        {reservations::YuyuePickNotTakenUp, u"未租赁", false, {u"DEPOSIT-HELD"_s, u"DEPOSIT-HELD-2"_s, u"WAITING"_s}},
        {reservations::YuyuePickDepositOpen, u"定金未退完", true,
         {u"CANCELLED-HELD"_s, u"DEPOSIT-HELD"_s, u"DEPOSIT-HELD-2"_s}},
        {reservations::YuyuePickNotTransferred, u"未定金转租金", true,
         {u"CANCELLED-HELD"_s, u"DEPOSIT-HELD"_s, u"DEPOSIT-HELD-2"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScriptedUi ui;
        // In the dialog the state is fixed and disabled, survives 清除条件, and plate prefix 粤B
        // narrows the list to DEPOSIT-HELD-2, which the select button returns.
        ui.expectDialog(u"TFrmYuyueChaXun"_s, [&](QDialog& d) {
            auto* form = d.findChild<reservations::TFrmYuyueChaXun*>();
            EXPECT_NE(form, nullptr);
            if (!form)
                return int(QDialog::Rejected);
            EXPECT_EQ(form->COMcheck->currentText(), QString::fromUtf16(c.state));
            EXPECT_FALSE(form->COMcheck->isEnabled());
            EXPECT_EQ(withCancelled(*form)->isChecked(), c.cancelledAtStart);
            form->BtnClearClick();
            EXPECT_EQ(form->COMcheck->currentText(), QString::fromUtf16(c.state));
            form->CBZhidan->setChecked(false);
            withCancelled(*form)->setChecked(true);
            query(*form);
            EXPECT_EQ(codes(*form), c.listed);
            qobject_cast<QLineEdit*>(form->filterControl(u"CarCPH"_s))->setText(u"粤B"_s);
            query(*form);
            EXPECT_EQ(codes(*form), QStringList{u"DEPOSIT-HELD-2"_s});
            form->BtnSelectClick();
            return d.result();
        });
        // The picker returns the chosen reservation's number.
        EXPECT_EQ(reservations::ShowYuyueChaXunSelect(c.mode), u"DEPOSIT-HELD-2"_s);
    }

    // The rental order's picker is mode 3; closed without a query it returns nothing.
    ScriptedUi ui;
    // The rental picker opens the same form on 未租赁; selecting before any query shows the hint, and
    // the rejected dialog yields an empty string.
    ui.expectDialog(u"TFrmYuyueChaXun"_s, [](QDialog& d) {
        auto* form = d.findChild<reservations::TFrmYuyueChaXun*>();
        EXPECT_EQ(form->COMcheck->currentText(), u"未租赁"_s);
        form->BtnSelectClick(); // never queried: the hint, and the picker stays
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"系统提示"_s, u"请选择一张单！"_s);
    EXPECT_EQ(rental::PickOpenReservation(), QString());
}

// The batch menu of the reservation query, each item passing the documents' gate: confirm,
// cancel (named canceller and reason, no date), un-cancel (the dialog's date stays), delete (a log
// row per reservation, no change row); refusals are named, the rest done.
TEST_F(YuyueListsDbTest, BatchActionsChangeEachReservation) {
    const qint64 open = addReservation(u"OPEN"_s, u"CarBeginDate = '2026-12-08 10:00:00'"_s);
    const qint64 taken = addReservation(u"TAKEN-UP"_s, u"DanjuFlags = 64"_s);
    const qint64 cancelled = addReservation(u"CANCELLED"_s, u"DanjuFlags = 4, BaotingDate = '2026-12-05 10:00:00', "
                                                            "BaotingMan = '0002', BaotingNote = '客户改期'"_s);
    const qint64 spare = addReservation(u"SPARE"_s);

    auto list = openQuery();
    list->show();
    // Collects the captions of the visible batch menu items in menu order.
    QStringList captions;
    for (QAction* a : list->PopupBatch->actions())
        if (a->isVisible())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{u"群发短信"_s, u"批量打印"_s, u"批量确认"_s, u"批量反确认"_s, u"批量取消"_s,
                                     u"批量反取消"_s, u"批量删除"_s}));

    // Each run queries again, ticks the given codes, scripts the delete question with the count of
    // ticked rows when deleting, then scripts the result box and runs the batch.
    const auto run = [&](int mode, const QString& note, const QStringList& ticked, const QString& message) {
        query(*list);
        tick(*list, ticked);
        ScriptedUi ui;
        if (mode == documents::BatchDelete)
            ui.expectBox(u"询问"_s, u"确定要删除选中的 %1 张单据吗？删除后不能恢复！"_s.arg(ticked.size()),
                         QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, message);
        list->RunDocumentBatch(mode, note);
    };

    // The batch confirm records 0001 as CheckMan, and the requeried row reads 已确认.
    run(documents::BatchAudit, u"批量确认"_s, {u"OPEN"_s}, u"批量处理成功！"_s);
    EXPECT_EQ(column(open, u"CheckMan"_s).toString(), u"0001"_s);
    EXPECT_EQ(list->GoodsInfo->value(rowOf(*list, u"OPEN"_s), u"DanjuFlagName"_s).toString(), u"已确认"_s);

    // TAKEN-UP is refused by the gate's message; OPEN becomes 6, the confirm's 2 plus 4, with
    // canceller 0001, the batch note and no date.
    run(documents::BatchVoid, u"批量取消"_s, {u"OPEN"_s, u"TAKEN-UP"_s},
        u"批量处理完成，共 2 张单据，其中 1 张未处理：\nTAKEN-UP：已经租赁使用不能在修改！"_s);
    EXPECT_EQ(column(open, u"DanjuFlags"_s).toInt(), 6);
    EXPECT_EQ(column(open, u"BaotingMan"_s).toString(), u"0001"_s);
    EXPECT_EQ(column(open, u"BaotingNote"_s).toString(), u"批量取消"_s);
    EXPECT_TRUE(column(open, u"BaotingDate"_s).isNull());
    EXPECT_EQ(column(taken, u"DanjuFlags"_s).toInt(), 64);
    // Requeried: cancelled, but neither green nor red.
    EXPECT_EQ(list->GoodsInfo->value(rowOf(*list, u"OPEN"_s), u"DanjuFlagName"_s).toString(), u"已取消"_s);
    // With no BaotingDate it is not green, and though its start passed it is not red either.
    EXPECT_EQ(colourOf(*list, u"OPEN"_s), kNormal);

    // Un-cancelling CANCELLED clears the flags to 0, the canceller and the note; the date stays,
    // so the row still shows green.
    run(documents::BatchUnvoid, u"批量反取消"_s, {u"CANCELLED"_s}, u"批量处理成功！"_s);
    EXPECT_EQ(column(cancelled, u"DanjuFlags"_s).toInt(), 0);
    EXPECT_TRUE(column(cancelled, u"BaotingMan"_s).isNull());
    EXPECT_TRUE(column(cancelled, u"BaotingNote"_s).isNull());
    EXPECT_FALSE(column(cancelled, u"BaotingDate"_s).isNull());
    EXPECT_EQ(colourOf(*list, u"CANCELLED"_s), kGreen);

    // OPEN has two change rows (confirm and cancel) and CANCELLED has one (un-cancel).
    const int changeRows = countRows(u"FixRepInfo_Change"_s);
    EXPECT_EQ(changeRows, 3); // 批量确认, 批量取消 and 批量反取消, one each
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Change WHERE FixNum = ? AND Notes = '批量取消' AND ZDman = '0001'"_s,
                     {open})
                  .toInt(),
              1);
    EXPECT_EQ(logRows(u"预约查询"_s, u"批量取消"_s), 1);

    // Of the three ticked rows, TAKEN-UP is refused; SPARE and CANCELLED are deleted, each with a
    // log row, and CANCELLED's one change row goes too.
    run(documents::BatchDelete, u"批量删除"_s, {u"SPARE"_s, u"CANCELLED"_s, u"TAKEN-UP"_s},
        u"批量处理完成，共 3 张单据，其中 1 张未处理：\nTAKEN-UP：已经租赁使用不能在修改！"_s);
    EXPECT_EQ(codes(*list), (QStringList{u"OPEN"_s, u"TAKEN-UP"_s}));
    // After the batch no row stays ticked.
    EXPECT_FALSE(list->GoodsInfo->hasTickedRows());
    EXPECT_EQ(countRows(u"FixRepInfo_Change"_s), changeRows - 1); // the deleted one's rows went with it
    EXPECT_EQ(logRows(u"预约查询"_s, u"批量删除单号：SPARE"_s), 1);
    EXPECT_EQ(logRows(u"预约查询"_s, u"批量删除单号：CANCELLED"_s), 1);
    EXPECT_EQ(logRows(u"预约查询"_s, u"批量删除单号：TAKEN-UP"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum IN (?, ?)"_s, {spare, cancelled}).toInt(), 0);
    list->close();
}

// The overdue and due list: open reservations only, 超期未租 on opening, 即将到期 by switch 25
// read at each query.
TEST_F(YuyueListsDbTest, DueListFollowsSwitch25) {
    // Among these rows, only the kind-1 reservations that are neither taken up nor cancelled are
    // candidates for the due list.
    addReservation(u"AHEAD"_s, u"CheckDate = '2026-12-02 10:00:00', CheckMan = '0001'"_s);
    addReservation(u"STARTED-2-DAYS"_s, u"CarBeginDate = '2026-12-08 12:00:00'"_s);
    addReservation(u"STARTED-4-DAYS"_s, u"CarBeginDate = '2026-12-06 12:00:00', PrintDate = '2026-12-02 10:00:00'"_s);
    addReservation(u"TAKEN-UP"_s, u"DanjuFlags = 64, CarBeginDate = '2026-12-08 12:00:00'"_s);
    addReservation(u"TAKEN-UP-AHEAD"_s, u"DanjuFlags = 64"_s);
    addReservation(u"CANCELLED"_s, u"DanjuFlags = 4, CarBeginDate = '2026-12-08 12:00:00'"_s);
    addReservation(u"CANCELLED-AHEAD"_s, u"DanjuFlags = 4"_s);
    addReservation(u"ZL-LATE"_s, u"CarBeginDate = '2026-12-08 12:00:00'"_s, 0);
    // The switches as the settings hold them; with 28 the price column shows the rent.
    setSwitch(25, 3);
    // Value 3 on switch 25 admits STARTED-2-DAYS to 即将到期.
    setSwitch(28, 1);

    // On opening, the list shows 超期未租 out of two states, with the panel folded, no batch button
    // and an entry log row.
    reservations::TFrmYuyueChaoqi list;
    list.FormShow();
    testsupport::SettleList(list);
    EXPECT_EQ(list.windowTitle(), u"预约超期"_s);
    EXPECT_EQ(list.COMcheck->currentText(), u"超期未租"_s);
    EXPECT_EQ(list.COMcheck->count(), 2);
    EXPECT_FALSE(list.isPanelExpanded());
    EXPECT_EQ(list.TbBatch, nullptr);
    // Taken-up, cancelled and kind-0 rows are left out even when their start passed.
    EXPECT_EQ(codes(list), (QStringList{u"STARTED-2-DAYS"_s, u"STARTED-4-DAYS"_s}));
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计:2"_s);
    EXPECT_EQ(list.GoodsInfo->value(rowOf(list, u"STARTED-4-DAYS"_s), u"ZulinFlagName"_s).toString(), u"超期未租赁"_s);
    EXPECT_EQ(list.GoodsInfo->value(rowOf(list, u"STARTED-4-DAYS"_s), u"DanjuFlagName"_s).toString(), u"已打印"_s);
    // Row 0 has no foreground colour in this list.
    EXPECT_FALSE(list.GoodsInfo->data(list.GoodsInfo->index(0, 1), Qt::ForegroundRole).isValid());
    EXPECT_EQ(logRows(u"预约超期"_s, u"进入预约超期"_s), 1);
    // With switch 28 at 1, the columns include ZujinMoneys as 租赁金额 and leave out CarDayPrice.
    QStringList fields;
    for (const auto& c : list.GoodsInfo->columns())
        fields << c.fieldName + u":"_s + c.caption;
    EXPECT_TRUE(fields.contains(u"ZujinMoneys:租赁金额"_s));
    EXPECT_FALSE(fields.contains(u"CarDayPrice:租赁单价"_s));

    choose(list.COMcheck, u"即将到期"_s);
    query(list);
    // With 25 at 3, AHEAD and STARTED-2-DAYS are due; STARTED-4-DAYS is not.
    EXPECT_EQ(codes(list), (QStringList{u"AHEAD"_s, u"STARTED-2-DAYS"_s}));
    EXPECT_EQ(list.GoodsInfo->value(rowOf(list, u"AHEAD"_s), u"DanjuFlagName"_s).toString(), u"已确认"_s);
    EXPECT_EQ(list.GoodsInfo->value(rowOf(list, u"STARTED-2-DAYS"_s), u"DanjuFlagName"_s).toString(), QString());

    // The switch is read again at the next query.
    setSwitch(25, 0);
    // With 25 at 0 only AHEAD remains, so the switch is read at this query and not at opening.
    query(list);
    EXPECT_EQ(codes(list), QStringList{u"AHEAD"_s});

    // 清除条件 returns the state to 超期未租; closing writes the exit log row.
    list.BtnClearClick();
    EXPECT_EQ(list.COMcheck->currentText(), u"超期未租"_s);
    list.close();
    EXPECT_EQ(logRows(u"预约超期"_s, u"退出预约超期"_s), 1);
}

// The deposit receipts query lists the reservations' ledger rows only, the rental one never
// does; a deposit taken and refunded in part nets in 金额.
TEST_F(YuyueListsDbTest, DepositReceiptsKeepToReservations) {
    // Writes a ledger row for reservation YY-1 in the first store on 12-09, with the amount as
    // both SumMoneys and CashMoney.
    const auto addReceipt = [&](const QString& number, int syType, const QString& amount, const QString& note) {
        exec(u"INSERT INTO FinSyInfo (SyInout, SyType, DanJucode, CarCode, DepartID, InputMan, SyMan, InputDate, SyDate, "
             "SumMoneys, CashMoney, ComeNote) VALUES (0, ?, ?, 'YY-1', ?, '0001', '0001', '2026-12-09 10:00:00', "
             "'2026-12-09 10:00:00', ?, ?, ?)"_s,
             {syType, number, store1_, amount, amount, note});
    };
    // Type -1 is what the deposit collection writes; 0 and -2 are the other types here.
    addReceipt(u"SK-1"_s, -1, u"500"_s, u"预约收定金"_s);
    addReceipt(u"SK-2"_s, -1, u"-200"_s, u"预约退定金"_s);
    addReceipt(u"SK-3"_s, 0, u"800"_s, u"租赁收款"_s);
    addReceipt(u"SK-4"_s, -2, u"900"_s, u"长租收款"_s);

    // With the date filter off, only the two type -1 rows show, netting 500 - 200 = 300.
    reservations::TFrmDingjinChaXun deposits;
    deposits.FormShow();
    deposits.CBZhidan->setChecked(false);
    query(deposits);
    EXPECT_EQ(deposits.windowTitle(), u"收定金查询"_s);
    EXPECT_EQ(testsupport::ListCodes(deposits, u"DanJucode"_s), (QStringList{u"SK-1"_s, u"SK-2"_s}));
    EXPECT_EQ(deposits.totalPanes.value(0)->text(), u"金额:300.00"_s);
    // 摘要 stands before 收款金额, and the number is the reservation's.
    QStringList captions;
    for (const auto& c : deposits.GoodsInfo->columns())
        captions << c.caption;
    // 摘要 stands right before 收款金额.
    EXPECT_EQ(captions.indexOf(u"摘要"_s) + 1, captions.indexOf(u"收款金额"_s));
    EXPECT_TRUE(captions.contains(u"预约单号"_s));
    auto* summary = qobject_cast<QComboBox*>(deposits.filterControl(u"ComeNote"_s));
    ASSERT_NE(summary, nullptr);
    // 预约退定金 is the fourth item of the summary combo, at index 3.
    EXPECT_EQ(summary->findText(u"预约退定金"_s), 3);
    choose(summary, u"预约退定金"_s);
    query(deposits);
    EXPECT_EQ(testsupport::ListCodes(deposits, u"DanJucode"_s), QStringList{u"SK-2"_s});

    // The rental query lists only SK-3, neither the deposit rows nor the type -2 row.
    documents::TFrmShouyinChaXun rentals;
    rentals.FormShow();
    rentals.CBZhidan->setChecked(false);
    query(rentals);
    EXPECT_EQ(testsupport::ListCodes(rentals, u"DanJucode"_s), QStringList{u"SK-3"_s});
}

} // namespace
