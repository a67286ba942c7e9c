// Every action a list declares over its rows, run on the rows the list shows while another
// workstation saves: after the query the other desk adds a row the query would now find, changes a
// shown row and deletes one; the action, over 全选 and over one ticked row, leaves the added row
// alone, names the changed and the deleted row instead of acting on them, counts what the list
// showed in its question and its report, and leaves the highlight on the row it was on (or none).
//
// The walk takes every action of every docked list the menu opens; an action this file has no
// driver for fails it.

#include "ListFormsTestSupport.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "support/ListChecks.h"
#include "support/TestClock.h"

#include "platform/report/ReportPrint.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QRegularExpression>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// How the rows of one kind of list are made, changed and deleted by plain SQL (a seeding write on
// the test's connection, or the other workstation's write). `insert` gets the number and the
// row's minute of today, later minutes listed first; it returns the key.
struct RowKind {
    QString table;
    QString keyColumn;
    std::function<QVariant(db::Connection&, const QString& number, int minute)> insert;
    QString change; // an ordinary update of the row whose key is bound
};

QDateTime minuteOfToday(int minute) {
    return testsupport::todayAt(QTime(9, 0)).addSecs(60 * minute);
}

// Numbers of the seeded rows; every kind makes each on a car or store of its own where it needs one.
RowKind documents(int kind) {
    return {u"CarRepInfo"_s, u"FixNum"_s,
            [kind](db::Connection& c, const QString& number, int minute) {
                static int cars = 0;
                const QString plate = u"粤B%1"_s.arg(++cars, 5, 10, QLatin1Char('0'));
                testsupport::seedExec(c, u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID) "
                                         "VALUES (?, '秦EV', (SELECT MIN(DepartID) FROM Department WHERE DepartName = '甲店'))"_s,
                                      {plate});
                const QDateTime at = minuteOfToday(minute);
                return testsupport::seedScalar(
                    c,
                    u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, CarCPH, CarBeginDate, CarEndDate, "
                    "UserName, MobilePhone) VALUES (?, ?, ?, (SELECT MIN(DepartID) FROM Department WHERE DepartName = '甲店'), "
                    "?, ?, ?, '王五', ?) RETURNING FixNum"_s,
                    {kind, number, at, plate, at.addDays(30 + minute), at.addDays(31 + minute), u"1390000%1"_s.arg(minute, 4, 10, QLatin1Char('0'))});
            },
            u"UPDATE CarRepInfo SET UserName = '赵六' WHERE FixNum = ?"_s};
}

RowKind ledger(int syType) {
    return {u"FinSyInfo"_s, u"SyRecnum"_s,
            [syType](db::Connection& c, const QString& number, int minute) {
                return testsupport::seedScalar(
                    c,
                    u"INSERT INTO FinSyInfo (SyType, SyInout, DanJucode, CarCode, SyDate, ComeNote, SumMoneys, CashMoney, "
                    "DepartID, UserName) VALUES (?, 0, ?, ?, ?, '收款', 100, 100, "
                    "(SELECT MIN(DepartID) FROM Department WHERE DepartName = '甲店'), '王五') RETURNING SyRecnum"_s,
                    {syType, number, number, minuteOfToday(minute)});
            },
            u"UPDATE FinSyInfo SET Notes = '另一台改过' WHERE SyRecnum = ?"_s};
}

const RowKind kInvoices{u"FinInvoiceInOut"_s, u"Recnum"_s,
                        [](db::Connection& c, const QString& number, int minute) {
                            return testsupport::seedScalar(
                                c,
                                u"INSERT INTO FinInvoiceInOut (InvoiceCode, InvoiceDate, InputDate, InvoiceType, InvoiceInout, "
                                "SumMoneys, UserName, DepartID, InputMan) VALUES (?, ?, ?, 0, 0, 100, '王五', "
                                "(SELECT MIN(DepartID) FROM Department WHERE DepartName = '甲店'), 'ADMIN') RETURNING Recnum"_s,
                                {number, minuteOfToday(minute), minuteOfToday(minute)});
                        },
                        u"UPDATE FinInvoiceInOut SET Notes = '另一台改过' WHERE Recnum = ?"_s};

const RowKind kCoupons{u"CashCouponInfo"_s, u"DjRecnum"_s,
                       [](db::Connection& c, const QString& number, int minute) {
                           const QDateTime at = minuteOfToday(minute);
                           return testsupport::seedScalar(
                               c,
                               u"INSERT INTO CashCouponInfo (DjCode, FabuDate, Moneys, BeginDate, EndDate, InputMan, DepartID) "
                               "VALUES (?, ?, 50, ?, ?, 'ADMIN', (SELECT MIN(DepartID) FROM Department WHERE DepartName = '甲店')) "
                               "RETURNING DjRecnum"_s,
                               {number, at, at.addDays(-1), at.addDays(60)});
                       },
                       u"UPDATE CashCouponInfo SET Notes = '另一台改过' WHERE DjRecnum = ?"_s};

const RowKind kSmsQueue{u"dx"_s, u"Recnum"_s,
                        [](db::Connection& c, const QString& number, int minute) {
                            return testsupport::seedScalar(
                                c,
                                u"INSERT INTO dx (czy, tjrq, haoma, nr, dxlx, YewuCode) VALUES ('ADMIN', ?, ?, '您好', 0, ?) "
                                "RETURNING Recnum"_s,
                                // The queue names a message by its number: the row's number here.
                                {minuteOfToday(minute), number, number});
                        },
                        u"UPDATE dx SET nr = '另一台改过' WHERE Recnum = ?"_s};

const RowKind kReimbursements{u"qtsk"_s, u"SkRecnum"_s,
                            [](db::Connection& c, const QString& number, int minute) {
                                return testsupport::seedScalar(
                                    c,
                                    u"INSERT INTO qtsk (SKcode, InOutType, InOutDate, SKtite, SKMoneys, SjbxMoneys, ZDMan, DepartID, "
                                    "PrintDate) VALUES (?, 3, ?, '差旅', 100, 100, 'ADMIN', "
                                    "(SELECT MIN(DepartID) FROM Department WHERE DepartName = '甲店'), ?) RETURNING SkRecnum"_s,
                                    {number, minuteOfToday(minute), minuteOfToday(minute)});
                            },
                            u"UPDATE qtsk SET Note = '另一台改过' WHERE SkRecnum = ?"_s};

const RowKind kStaff{u"DepartPeson"_s, u"C_code"_s,
                     [](db::Connection& c, const QString& number, int) {
                         testsupport::seedExec(c,
                                               u"INSERT INTO DepartPeson (C_code, C_name, DepartID) VALUES (?, ?, "
                                               "(SELECT MIN(DepartID) FROM Department WHERE DepartName = '甲店'))"_s,
                                               {number, u"员工"_s + number});
                         return QVariant(number);
                     },
                     u"UPDATE DepartPeson SET C_name = '另一台改过' WHERE C_code = ?"_s};

// One action's driver: the list (class name) and the action (caption), the rows it shows, the
// state the seeded rows are brought to first (a statement on each seeded key) so that the action
// has something to do, the question that counts the rows (its number captured), and how a dialog
// the action opens is answered. `awaited`: an action still to be declared by its list.
struct Driver {
    const char* list;
    const char16_t* caption;
    const RowKind* rows;
    const char16_t* before = nullptr;
    const char16_t* question = nullptr;
    std::function<int(QDialog&)> dialog = {};
    bool awaited = false;
    // The action shows its own result rather than the report of the piece every action passes.
    bool ownResult = false;
    // What the action changes of a row, when not the row itself: a statement on the row's key.
    const char16_t* effect = nullptr;
};

// The print preview's 打印, the printer writing a file.
int printIt(QDialog& d) {
    if (auto* printer = qobject_cast<QPrintDialog*>(&d)) {
        static QTemporaryDir folder;
        printer->printer()->setOutputFormat(QPrinter::PdfFormat);
        printer->printer()->setOutputFileName(folder.filePath(u"printed.pdf"_s));
        return int(QDialog::Accepted);
    }
    if (auto* print = d.findChild<QToolButton*>(u"TbPrint"_s))
        print->click();
    return d.result();
}

const RowKind kRentals = documents(0), kReservations = documents(1), kLongTerm = documents(2), kAffiliations = documents(3);
const RowKind kRentalLedger = ledger(0), kDepositLedger = ledger(-1), kLongTermLedger = ledger(-2),
              kAffiliationLedger = ledger(-3), kDetailLedger = ledger(0);

constexpr const char16_t* kAudited = u"UPDATE CarRepInfo SET DanjuFlags = COALESCE(DanjuFlags, 0) | 2, CheckMan = 'ADMIN', "
                                     u"CheckDate = CarDate WHERE FixNum = ?";
constexpr const char16_t* kSealed = u"UPDATE CarRepInfo SET DanjuFlags = COALESCE(DanjuFlags, 0) | 64 WHERE FixNum = ?";
constexpr const char16_t* kVoided = u"UPDATE CarRepInfo SET DanjuFlags = COALESCE(DanjuFlags, 0) | 4 WHERE FixNum = ?";
constexpr const char16_t* kReconciled = u"UPDATE FinSyInfo SET DuizhangMan = 'ADMIN', DuizhangDate = SyDate WHERE SyRecnum = ?";
constexpr const char16_t* kInvoiceReconciled =
    u"UPDATE FinInvoiceInOut SET DuizhangMan = 'ADMIN', DuizhangDate = InvoiceDate WHERE Recnum = ?";
constexpr const char16_t* kInvoiceVoided =
    u"UPDATE FinInvoiceInOut SET ZuofeiMan = 'ADMIN', ZuofeiDate = InvoiceDate WHERE Recnum = ?";
constexpr const char16_t* kCouponVoided = u"UPDATE CashCouponInfo SET DjFlag = DjFlag | 2 WHERE DjRecnum = ?";
constexpr const char16_t* kDeleteQuestion = u"删除选中的 (\\d+) 张";
constexpr const char16_t* kRecipients = u"已选择(\\d+)位接收人";

// The group message dialog: its count of recipients, then 提交.
int sendGroupMessage(QDialog& d);

std::vector<Driver> documentDrivers(const char* list, const RowKind* rows, bool reservation, bool sms, bool images) {
    std::vector<Driver> d = {
        {list, u"批量打印", rows, nullptr, nullptr, printIt},
        {list, reservation ? u"批量确认" : u"批量审核", rows},
        {list, reservation ? u"批量反确认" : u"批量反审核", rows, kAudited},
        {list, reservation ? u"批量取消" : u"批量作废", rows},
        {list, reservation ? u"批量反取消" : u"批量反作废", rows, kVoided},
        {list, u"批量删除", rows, nullptr, kDeleteQuestion},
    };
    if (!reservation) {
        d.push_back({list, u"批量封单", rows});
        d.push_back({list, u"批量反封单", rows, kSealed});
    }
    if (sms)
        d.push_back({list, u"群发短信", rows, nullptr, kRecipients, sendGroupMessage, false, true,
                     u"SELECT COUNT(*) FROM dx WHERE haoma = (SELECT MobilePhone FROM CarRepInfo WHERE FixNum = ?)"});
    if (images)
        d.push_back({list, u"批量删除图片", rows, u"INSERT INTO FixRepInfo_Img (FixNum, Flag) VALUES (?, 0)", nullptr, {}, false,
                     false, u"SELECT COUNT(*) FROM FixRepInfo_Img WHERE FixNum = ?"});
    return d;
}

std::vector<Driver> ledgerDrivers(const char* list, const RowKind* rows) {
    return {{list, u"批量打印", rows, nullptr, nullptr, printIt},
            {list, u"批量对账", rows},
            {list, u"批量反对账", rows, kReconciled}};
}

const std::vector<Driver>& drivers() {
    static const std::vector<Driver> all = [] {
        std::vector<Driver> d;
        const auto add = [&d](std::vector<Driver> more) { d.insert(d.end(), more.begin(), more.end()); };
        add(documentDrivers("rental::TFrmZulinChaXun", &kRentals, false, true, true));
        add(documentDrivers("reservations::TFrmYuyueChaXun", &kReservations, true, true, false));
        add(documentDrivers("longterm::TFrmChangZuChaXun", &kLongTerm, false, true, true));
        add(documentDrivers("longterm::TFrmGuakaoChaXun", &kAffiliations, false, false, true));
        add(ledgerDrivers("finance::TFrmShouFuChaXun", &kDetailLedger));
        add(ledgerDrivers("documents::TFrmShouyinChaXun", &kRentalLedger));
        add(ledgerDrivers("reservations::TFrmDingjinChaXun", &kDepositLedger));
        add(ledgerDrivers("longterm::TFrmShouyinCzChaXun", &kLongTermLedger));
        add(ledgerDrivers("longterm::TFrmGuaKaoFkChaXun", &kAffiliationLedger));
        add({{"finance::TFrmFinInvoiceInOut", u"批量打印", &kInvoices, nullptr, nullptr, printIt},
             {"finance::TFrmFinInvoiceInOut", u"批量对账", &kInvoices},
             {"finance::TFrmFinInvoiceInOut", u"批量反对账", &kInvoices, kInvoiceReconciled},
             {"finance::TFrmFinInvoiceInOut", u"批量作废", &kInvoices},
             {"finance::TFrmFinInvoiceInOut", u"批量反作废", &kInvoices, kInvoiceVoided},
             {"finance::TFrmFinInvoiceInOut", u"批量删除", &kInvoices, nullptr, u"删除选中的 (\\d+) 张发票"}});
        // The buttons of their own: the SMS queue and the coupons act on every message or coupon
        // listed (no ticks); the coupons all or none.
        add({{"customers::TDuanxin", u"全部处理为已发送", &kSmsQueue},
             {"customers::TDuanxin", u"全部处理为未发送", &kSmsQueue, u"UPDATE dx SET FsFlag = 1, fsrq = tjrq WHERE Recnum = ?"},
             {"customers::TDuanxin", u"批量删除", &kSmsQueue, nullptr, u"列表中的(\\d+)条"},
             {"finance::TFrmCashCouponInfo", u"全部作废", &kCoupons, nullptr, u"全部 (\\d+) 张", {}, false, true},
             {"finance::TFrmCashCouponInfo", u"全反作废", &kCoupons, kCouponVoided, nullptr, {}, false, true},
             {"finance::TFrmCashCouponInfo", u"全部删除", &kCoupons, nullptr, u"全部 (\\d+) 张", {}, false, true},
             {"finance::TFrmQtskList", u"批量打印", &kReimbursements, nullptr, nullptr, printIt},
             {"rental::TFrmZulinHuifangList", u"批量短信", &kRentals, nullptr, kRecipients, sendGroupMessage, false, true,
              u"SELECT COUNT(*) FROM dx WHERE haoma = (SELECT MobilePhone FROM CarRepInfo WHERE FixNum = ?)"}});
        return d;
    }();
    return all;
}

const Driver* driverOf(const QString& list, const QString& caption) {
    for (const Driver& d : drivers())
        if (QString::fromLatin1(d.list) == list && QString::fromUtf16(d.caption) == caption)
            return &d;
    return nullptr;
}

// What the operator was asked and told during one action.
struct Seen {
    QStringList questions;
    QStringList told;
};
Seen* seen = nullptr;

int sendGroupMessage(QDialog& d) {
    if (auto* count = d.findChild<QLabel*>(u"lblCount"_s); count && seen)
        seen->questions << count->text();
    if (auto* submit = d.findChild<QPushButton*>(u"btnSubmit"_s))
        submit->click();
    return d.result();
}

// The whole stored row as text (or what the driver's effect reads of it), to tell whether an
// action touched it; empty when it is gone.
QString storedRow(db::Connection& conn, const Driver& driver, const QVariant& key) {
    db::Query q(conn, driver.effect ? QString::fromUtf16(driver.effect)
                                    : u"SELECT * FROM %1 WHERE %2 = ?"_s.arg(driver.rows->table, driver.rows->keyColumn));
    q.bind(key).exec();
    if (!q.next())
        return {};
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
        values << q.value(i).toString();
    return values.join(u'|');
}

enum class Chosen { All, OneTicked };

class ListActionsDbTest : public EveryListFormDbTest {
protected:
    void SetUp() override {
        EveryListFormDbTest::SetUp();
        exec(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('甲店', 0)"_s);
        // Every print is taken as printed, straight to the printer or from its preview; one made
        // while a transaction is open (the row's lock held while the operator would wait) is noted.
        platform::report::setPrintHook([this](const platform::report::ReportDocument&, platform::report::PrintMode) {
            if (conn().transactionDepth() > 0)
                printedInsideATransaction_ = true;
            return platform::report::PrintOutcome::Printed;
        });
    }
    void TearDown() override {
        platform::report::setPrintHook({});
        EveryListFormDbTest::TearDown();
    }
    bool printedInsideATransaction_ = false;

    // Runs the action over the rows chosen while the other desk saves; every fault as a line.
    QStringList run(core::QueryListForm& list, const std::function<void()>& trigger, const Driver& driver, Chosen chosen) {
        const RowKind& kind = *driver.rows;
        // Four rows, the latest first in the list: 0 stays, 1 is changed, 2 is highlighted, 3 is deleted.
        static int runs = 0;
        const QString stem = u"%1%2"_s.arg(chosen == Chosen::All ? u"A"_s : u"T"_s).arg(++runs);
        // Each run starts from none of the list's rows.
        exec(u"DELETE FROM %1"_s.arg(kind.table));
        QVector<QVariant> keys;
        QStringList numbers;
        for (int i = 0; i < 4; ++i) {
            numbers << stem + u"-%1"_s.arg(i);
            keys << kind.insert(conn(), numbers.last(), 40 - i);
            if (driver.before)
                exec(QString::fromUtf16(driver.before), {keys.last()});
        }
        if (list.CBZhidan)
            list.CBZhidan->setChecked(false);
        for (QCheckBox* box : list.findChildren<QCheckBox*>())
            if (box != list.CBZhidan && box->objectName() == u"CBZuofei"_s)
                box->setChecked(true);
        // As the operator queries: the button runs the list's own query where it has one.
        list.BtnQuery->click();
        testsupport::SettleList(list);
        QStringList faults;
        const qint64 shown = list.GoodsInfo->totalRows();
        for (int i = 0; i < 4; ++i)
            if (list.GoodsInfo->rowOfKey(keys[i]) < 0)
                return {u"the list does not show %1 after 查询"_s.arg(numbers[i])};
        const int highlighted = list.GoodsInfo->rowOfKey(keys[2]);
        list.DBGrid1->setCurrentCell(highlighted, std::max(0, list.DBGrid1->currentColumn()));
        if (chosen == Chosen::All)
            list.SelectAllClick();
        else
            list.GoodsInfo->setTicked(list.GoodsInfo->rowOfKey(keys[1]), true);

        // The other desk.
        db::Connection& other = otherWorkstation();
        const QVariant added = kind.insert(other, stem + u"-9"_s, 50);
        if (driver.before)
            testsupport::seedExec(other, QString::fromUtf16(driver.before), {added});
        testsupport::seedExec(other, kind.change, {keys[1]});
        testsupport::seedExec(other, u"DELETE FROM %1 WHERE %2 = ?"_s.arg(kind.table, kind.keyColumn), {keys[3]});
        QStringList before;
        for (const QVariant& key : {added, keys[0], keys[1], keys[2]})
            before << storedRow(conn(), driver, key);

        Seen asked;
        seen = &asked;
        ui::setMessageHook([&asked](const ui::MessageRequest& r) {
            const bool question = r.buttons & (QMessageBox::Yes | QMessageBox::No);
            (question ? asked.questions : asked.told) << r.text;
            return question ? QMessageBox::Yes : QMessageBox::Ok;
        });
        ui::setDialogHook(driver.dialog ? driver.dialog : [](QDialog&) { return int(QDialog::Rejected); });
        printedInsideATransaction_ = false;
        trigger();
        testsupport::SettleList(list);
        seen = nullptr;
        testsupport::AnswerBoxesSafely();
        ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });

        const qint64 counted = chosen == Chosen::All ? shown : 1;
        // The question counts the rows shown.
        if (driver.question) {
            const QRegularExpression count(QString::fromUtf16(driver.question));
            bool asked_ = false;
            for (const QString& q : asked.questions)
                if (const auto m = count.match(q); m.hasMatch()) {
                    asked_ = true;
                    if (m.captured(1).toLongLong() != counted)
                        faults << u"asked about %1 rows, %2 chosen: %3"_s.arg(m.captured(1)).arg(counted).arg(q);
                }
            if (!asked_)
                faults << u"no question counting the rows: "_s + asked.questions.join(u" / "_s);
        }
        // The report: every row chosen counted, the changed and the deleted one named.
        const QString changedLine = numbers[1] + u"："_s + core::ListActionReport::changedText();
        const QString goneLine = numbers[3] + u"："_s + core::ListActionReport::goneText();
        const QString told = asked.told.join(u"\n"_s);
        if (!driver.ownResult) {
            const QString expected = chosen == Chosen::All
                                         ? u"批量处理完成，共 %1 张单据，其中 2 张未处理：\n%2\n%3"_s.arg(shown).arg(changedLine, goneLine)
                                         : u"批量处理完成，共 1 张单据，其中 1 张未处理：\n%1"_s.arg(changedLine);
            if (!asked.told.contains(expected))
                faults << u"reported \"%1\", expected \"%2\""_s.arg(told, expected);
        } else {
            if (!told.contains(numbers[1]) || (chosen == Chosen::All && !told.contains(numbers[3])))
                faults << u"the changed or deleted row is not named: "_s + told;
        }
        // The rows: the added one and the changed one untouched, the rest done when chosen and
        // untouched when not.
        const QStringList after{storedRow(conn(), driver, added), storedRow(conn(), driver, keys[0]),
                                storedRow(conn(), driver, keys[1]), storedRow(conn(), driver, keys[2])};
        if (after[0] != before[0])
            faults << u"acted on the row added at the other desk after the query"_s;
        if (after[2] != before[2])
            faults << u"acted on the row changed at the other desk after the query"_s;
        if (!driver.ownResult) {
            for (int i : {1, 3}) {
                const bool done = after[i] != before[i];
                if (done != (chosen == Chosen::All))
                    faults << u"%1 %2"_s.arg(numbers[i == 1 ? 0 : 2], done ? u"acted on, not chosen"_s : u"chosen, not acted on"_s);
            }
        }
        if (printedInsideATransaction_)
            faults << u"printed while the row's transaction was open"_s;
        // The highlight: on the same row, or on none when it left the list.
        const int row = list.GoodsInfo->rowOfKey(keys[2]);
        const int current = list.currentRow();
        if (row >= 0 ? current != row : current != -1)
            faults << u"the highlight moved from %1 to row %2 (%3)"_s.arg(numbers[2]).arg(current).arg(
                current >= 0 ? list.GoodsInfo->code(current) : QString());
        return faults;
    }
};

// Every action of every list has a driver; each runs over 全选 and over one ticked row.
TEST_F(ListActionsDbTest, EveryActionActsOnTheRowsShown) {
    const testsupport::FixedClocks clocks;
    QStringList faults;
    QSet<QString> met;
    forEachList([&](const QString& feature, core::QueryListForm& list) {
        const QString name = QString::fromLatin1(list.metaObject()->className());
        for (const core::BatchItem& item : list.definition().batch) {
            const QString caption = item.caption;
            const QString where = u"%1 (%2) %3"_s.arg(name, feature, caption);
            QAction* action = nullptr;
            for (QAction* a : list.PopupBatch ? list.PopupBatch->actions() : QList<QAction*>())
                if (a->text() == caption && a->isVisible())
                    action = a;
            if (!action) {
                faults << where + u": not in the batch menu"_s;
                continue;
            }
            const Driver* driver = driverOf(name, caption);
            if (!driver) {
                faults << where + u": no driver"_s;
                continue;
            }
            met.insert(name + u' ' + caption);
            for (Chosen chosen : {Chosen::All, Chosen::OneTicked})
                for (const QString& fault : run(list, [action] { action->trigger(); }, *driver, chosen))
                    faults << where + (chosen == Chosen::All ? u" 全选: "_s : u" one ticked: "_s) + fault;
        }
        // The actions of buttons of their own: over every row the list shows (and over one ticked
        // row where the list ticks rows).
        for (const auto& button : list.definition().rowButtons) {
            const QString where = u"%1 (%2) %3"_s.arg(name, feature, button.caption);
            auto* control = list.findChild<QAbstractButton*>(button.control);
            if (!control) {
                faults << where + u": no button "_s + button.control;
                continue;
            }
            const Driver* driver = driverOf(name, button.caption);
            if (!driver) {
                faults << where + u": no driver"_s;
                continue;
            }
            met.insert(name + u' ' + button.caption);
            const auto chosen = list.definition().hasTicks() ? std::vector<Chosen>{Chosen::All, Chosen::OneTicked}
                                                             : std::vector<Chosen>{Chosen::All};
            for (Chosen c : chosen)
                for (const QString& fault : run(list, [control] { control->click(); }, *driver, c))
                    faults << where + (c == Chosen::All ? u" 全选: "_s : u" one ticked: "_s) + fault;
        }
    });
    QStringList awaited;
    for (const Driver& d : drivers()) {
        const QString id = QString::fromLatin1(d.list) + u' ' + QString::fromUtf16(d.caption);
        if (met.contains(id))
            continue;
        if (d.awaited)
            awaited << id;
        else
            faults << id + u": the driver's action is not declared by its list"_s;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"\n"_s).toStdString();
    if (!awaited.isEmpty() && faults.isEmpty())
        GTEST_SKIP() << "actions not declared yet: " << awaited.join(u", "_s).toStdString();
}

} // namespace
