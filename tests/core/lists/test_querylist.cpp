/*
 * Tests drive a QueryListForm built from one rental list definition against a seeded database,
 * checking query conditions, text matching, date ranges, ticks, batch items, rights, picker mode,
 * docking and logging. The fixture seeds two stores, an operator with rights and a login; addDoc
 * inserts documents and openList shows a form with its date box off so every date is listed. Tests
 * call the form's click handlers directly, and ScriptedUi states in advance each message box or
 * dialog a step must show. Row order is newest first throughout, from the definition's CarDate
 * order.
 */
#include "core/base/OperationLog.h"
#include "core/lists/QueryListForm.h"
#include "core/widgets/DockForm.h"
#include "core/base/Ucommon.h"
#include "db/DateTimeText.h"
#include "support/AppTest.h"
#include "support/TestClock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// These right ids are given to operator 1001 in SetUp and set on the two batch items;
// BatchItemsNeedTheirRights logs in with kAudit alone, so the delete item is hidden.
constexpr int kAudit = 201204;
constexpr int kDelete = 201210;

// A rental list as a list's own code would declare it.
ListDefinition rentalList() {
    ListDefinition d;
    // The picker dialog is expected under this name, and DockForm docks the form under it.
    d.formName = u"TFrmTestChaXun"_s;
    d.title = u"租赁查询"_s;
    // addDoc always writes FixType 0, so every seeded document passes the base filter; the
    // subselects supply the DepartName column shown in the grid.
    d.baseSql = u"select a.*, (select x.C_name from DepartPeson x where x.C_code = a.InputMan) AS InputManName, "
                "(select x.DepartName from Department x where x.DepartID = a.DepartID) AS DepartName "
                "from CarRepInfo a where a.FixType = 0"_s;
    // Rows carry FixNum as their key and CarCode as their code: the batch actions bind row.key,
    // and picked.key comes back as the FixNum addDoc returned.
    d.keyField = u"FixNum"_s;
    d.rowsTable = {u"CarRepInfo"_s, u"FixNum"_s, u"CarCode"_s};
    d.codeField = u"CarCode"_s;
    // false gives newest first, which is why ZL-003 (7 March) is listed before ZL-001 (5 March).
    d.order = {{u"CarDate"_s, false}};
    d.gridSection = u"DBGrid1_TestChaXun"_s;
    d.exportTitle = u"租赁信息表"_s;
    d.ownRecordsCondition = u" and a.InputMan = ?"_s;
    // While CBZuofei is unchecked this condition applies and hides documents with flag 4: ZL-V in
    // ConditionsFollowThePanelAndClearDropsThem shows only once the box is checked.
    d.checkFilters = {{u"CBZuofei"_s, u"含作废数据"_s, false, u" and a.DanjuFlags & 4 = 0"_s, QString()}};
    // CBDate picks the date column by index: 0 filters on CarDate, 1 on YYTuiyajinDate.
    d.dateKinds = {{u"租赁日期"_s, u"a.CarDate"_s}, {u"预退押金日期"_s, u"a.YYTuiyajinDate"_s}};
    // The second kind has two placeholders; the test finds ZL-1 through DaijiaMan2 alone, so the
    // chosen person is bound to both.
    d.personKinds = {{u"制单员"_s, u" and a.InputMan = ?"_s},
                     {u"代驾员"_s, u" and (a.DaijiaMan = ? or a.DaijiaMan2 = ?) "_s}};
    // The second item's parameter comes from a function, so the server time is read each time the
    // query runs.
    d.statusItems = {{u"未取车"_s, u" and a.QucheDate is null"_s, {}},
                     {u"超期未还"_s,
                      u" and a.HuanCarDate is null and (case when a.XuzuDate is not null then a.XuzuEndDate else "
                      "a.CarEndDate end) < ?"_s,
                      [] { return QVariantList{QVariant(db::dateTimeToDb(GetServerDateTime()))}; }}};
    // With the store combo on, the conditions begin with the operator's stores; 1001 is given only
    // store 1 in DataGuanxia, hence " and a.DepartID IN (1)" and ZL-002 in store 2 never listed.
    d.storeCombo = true;
    // Filters without a match kind search by "contains"; Phone tests both of its columns by
    // leading text, and QixianType offers a fixed list whose first item is empty.
    d.textFilters = {
        {u"CarCode"_s, u"单 据 号"_s, {u"a.CarCode"_s}},
        {u"UserName"_s, u"用户姓名"_s, {u"a.UserName"_s}},
        {u"Phone"_s, u"电话号码"_s, {u"a.UserTele"_s, u"a.MobilePhone"_s}, FilterMatch::Leading},
        {u"QixianType"_s, u"计费模式"_s, {u"a.QixianType"_s}, FilterMatch::Equals, FilterControl::FixedList, -1,
         {QString(), u"按天短租"_s, u"按时"_s}},
        {u"ZhengjianType"_s, u"证件类型"_s, {u"a.ZhengjianType"_s}, FilterMatch::Equals, FilterControl::Dictionary, 1},
        {u"CarCPH"_s, u"车牌号"_s, {u"a.CarCPH"_s}},
    };
    // This marks the last filter, CarCPH, whose plates can be looked up in CarRepInfo first;
    // APlateIsSearchedAmongTheFewPlatesThatHoldIt checks when the lookup appears.
    d.textFilters.back().valuesIndexedIn = u"CarRepInfo"_s;
    // OntherList chooses one of these fields and EditOnther holds the text; index 0 searches
    // a.ZhengjianCode, so "778" finds ID-778.
    d.otherFields = {{u"证件号码"_s, u"a.ZhengjianCode"_s}, {u"担保人"_s, u"a.DanbaoRen"_s}};
    // The first column has no field: it is the selection column, where a cell click toggles a tick
    // and a title click sorts nothing. Column 2 is CarCode, which titleClicked(2) sorts as
    // "CarCode ASC".
    d.columns = {{QString(), u"选择"_s, 32},
                 {u"CarDate"_s, u"租赁日期"_s, 120},
                 {u"CarCode"_s, u"租赁单号"_s, 110},
                 {u"DepartName"_s, u"门店"_s, 80},
                 {u"UserName"_s, u"客户姓名"_s, 80},
                 {u"ZujinMoneys"_s, u"应收租金"_s, 80},
                 {u"YajinMoneys"_s, u"应收押金"_s, 80}};
    // A total over two fields shows both values joined by "/": two store-1 documents with rent 100
    // and deposit 50 each give "租金/押金:200.00/100.00" and "押金:100.00".
    d.totals = {{u"押金:"_s, {u"YajinMoneys"_s}}, {u"租金/押金:"_s, {u"ZujinMoneys"_s, u"YajinMoneys"_s}}};
    BatchItem audit;
    audit.caption = u"批量审核"_s;
    audit.rightId = kAudit;
    // RunBatch selects an item by this mode number, and batchAction(2) returns its menu action.
    audit.mode = 2;
    audit.action = [](const ListRow& row) {
        // A fixed failure for one code lets the batch test check that the report names the row
        // that failed.
        if (row.code == u"ZL-FAIL"_s)
            return false;
        // The list's machinery is under test, not the documents' writers: a seeding write.
        return testsupport::seedExec(DM_data->conn(),
                                     u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 2, CheckMan = ? "
                                     "WHERE FixNum = ?"_s,
                                     {DM_data->LoginUserID, row.key})
               > 0;
    };
    audit.afterRow = [](const ListRow& row) {
        // One change row is written per row it runs for; the first ticked run in the batch test,
        // over ZL-A and ZL-C, leaves two.
        ExecSQLQuiet(u"INSERT INTO FixRepInfo_Change (FixNum, ZDman, Notes, SFlag) VALUES (?, ?, ?, 0)"_s,
                     {row.key, DM_data->LoginUserID, u"批量审核"_s});
    };
    BatchItem remove;
    remove.caption = u"批量删除"_s;
    remove.rightId = kDelete;
    // Mode 8 is what RunBatch(8, ...) and batchAction(8) select.
    remove.mode = 8;
    remove.untickAfter = true;
    remove.action = [](const ListRow& row) {
        return testsupport::seedExec(DM_data->conn(), u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {row.key}) > 0;
    };
    d.batch = {audit, remove};
    // Picker mode 22 adds a condition that keeps only day billing, dropping ZL-HOUR billed 按时;
    // mode 3 presets the status list to 未取车.
    d.pickerModes = {{22, u" and a.QixianType in ('按天短租','按天中租','按天长租')"_s, QString()},
                     {3, QString(), u"未取车"_s}};
    return d;
}

class QueryListDbTest : public AppDbTest {
protected:
    // Operator 1001 gets both batch rights plus 104020, and DataGuanxia gives it store 1 alone,
    // which the store filter then applies.
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (1, '一号店', 0), (2, '二号店', 0)"_s);
        addOperator(u"1001"_s, u"张三"_s, 1, {kAudit, kDelete, 104020});
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('1001', 1, 0)"_s);
        loginAs(u"1001"_s, u"张三"_s);
        // The test connection is kept in the fixture before any form is built.
        Connection_ = &conn();
    }

    // Each document has FixType 0, InputMan 1001 and deposit 50; the new FixNum is read back by
    // CarCode, so codes must be unique within a test.
    qint64 addDoc(const QString& code, const QDateTime& date, int depart = 1, const QString& user = u"客户"_s,
                  const QVariant& rent = 100, int flags = 0, const QString& qixian = u"按天短租"_s) {
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, InputMan, UserName, ZujinMoneys, "
             "YajinMoneys, DanjuFlags, QixianType) VALUES (?, 0, ?, ?, '1001', ?, ?, 50, ?, ?)"_s,
             {code, date, depart, user, rent, flags, qixian});
        return scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {code}).toLongLong();
    }

    // Codes are read in grid order, so comparisons check both which rows are listed and their
    // order.
    static QStringList codes(const QueryListForm& form) {
        QStringList out;
        for (int r = 0; r < form.GoodsInfo->rowCount(); ++r)
            out << form.GoodsInfo->code(r);
        return out;
    }

    // A list form as the main window shows it, with the date box off (all dates).
    std::unique_ptr<QueryListForm> openList() {
        auto form = std::make_unique<QueryListForm>(rentalList());
        // FormShow sets the date box to today, as OneDayRangeListsTheWholeDay checks; unchecking
        // it afterwards lifts the date range.
        form->FormShow();
        form->CBZhidan->setChecked(false);
        return form;
    }

    db::Connection* Connection_ = nullptr;
};

TEST_F(QueryListDbTest, StoreFilterComesFirstAndTypedValuesAreBound) {
    addDoc(u"ZL-001"_s, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 1, u"O'Brien 100%"_s);
    addDoc(u"ZL-002"_s, QDateTime(QDate(2024, 3, 6), QTime(9, 0)), 2);
    addDoc(u"ZL-003"_s, QDateTime(QDate(2024, 3, 7), QTime(9, 0)), 1, u"O'Brien 1000"_s);
    auto form = openList();
    // Widths and hidden columns are changed before the query so the test can see that it keeps
    // them.
    const int numberWidth = form->DBGrid1->columnWidth(2);
    form->DBGrid1->setColumnWidth(4, 150);
    form->DBGrid1->setColumnHidden(3, true);
    form->BtnQueryClick();
    // A query keeps the grid's columns as they are.
    EXPECT_EQ(form->DBGrid1->columnWidth(2), numberWidth);
    EXPECT_EQ(form->DBGrid1->columnWidth(4), 150);
    EXPECT_TRUE(form->DBGrid1->isColumnHidden(3));
    // The column is shown again so the hidden state does not carry into the rest of the test.
    form->DBGrid1->setColumnHidden(3, false);
    // The store condition must come first; the message prints the whole condition text when it
    // does not.
    EXPECT_TRUE(form->lastQuery().conditions.startsWith(u" and a.DepartID IN (1)"_s))
        << form->lastQuery().conditions.toStdString();
    EXPECT_EQ(codes(*form), (QStringList{u"ZL-003"_s, u"ZL-001"_s}));
    EXPECT_EQ(form->StatusPaneNum->text(), u"合计:2"_s);
    EXPECT_EQ(form->totalPanes[0]->text(), u"押金:100.00"_s);
    EXPECT_EQ(form->totalPanes[1]->text(), u"租金/押金:200.00/100.00"_s);

    // A quote and a percent sign are data, never statement text.
    static_cast<QLineEdit*>(form->filterControl(u"UserName"_s))->setText(u"  o'brien 100%  "_s);
    form->BtnQueryClick();
    EXPECT_FALSE(form->lastQuery().conditions.contains(u"brien"_s));
    EXPECT_TRUE(form->lastQuery().conditions.startsWith(u" and a.DepartID IN (1)"_s));
    EXPECT_EQ(codes(*form), QStringList{u"ZL-001"_s});
}

// "Contains" compares letters without case beyond A-Z: full-width letters as Chinese input
// methods type them, accented and Greek letters, alike on both engines; text that mixes letters
// with Chinese characters and digits (a plate) too.
TEST_F(QueryListDbTest, ContainsSearchFoldsEveryLetter) {
    addDoc(u"ZL-001"_s, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), 1, u"ＡＢＣ租车"_s);
    addDoc(u"ZL-002"_s, QDateTime(QDate(2024, 3, 6), QTime(9, 0)), 1, u"Ärzte Übung"_s);
    addDoc(u"ZL-003"_s, QDateTime(QDate(2024, 3, 7), QTime(9, 0)), 1, u"Ωμέγα"_s);
    addDoc(u"ZL-004"_s, QDateTime(QDate(2024, 3, 8), QTime(9, 0)), 1, u"abc"_s);
    addDoc(u"ZL-005"_s, QDateTime(QDate(2024, 3, 9), QTime(9, 0)), 1, u"粤Ｂ35900Ｄ"_s);
    addDoc(u"ZL-006"_s, QDateTime(QDate(2024, 3, 10), QTime(9, 0)), 1, u"粤B35900D"_s);
    addDoc(u"ZL-007"_s, QDateTime(QDate(2024, 3, 11), QTime(9, 0)), 1, u"粤B 35900D"_s);
    addDoc(u"ZL-008"_s, QDateTime(QDate(2024, 3, 12), QTime(9, 0)), 1, u"王芳芳"_s);
    addDoc(u"ZL-009"_s, QDateTime(QDate(2024, 3, 13), QTime(9, 0)), 1, u"王_芳%"_s);
    auto form = openList();
    struct Case {
        QString typed;
        QStringList expected;
    };
    // Full-width letters match full-width letters of either case, and ASCII letters match ASCII:
    // "ａｂｃ" finds ZL-001 but not ZL-004. "粤b" finds ZL-006 and ZL-007, not ZL-005 with its
    // full-width Ｂ; "_芳" finds only 王_芳%, since the underscore stands for itself.
    const Case cases[] = {
        {u"ａｂｃ"_s, {u"ZL-001"_s}},
        {u"ＡＢＣ"_s, {u"ZL-001"_s}},
        {u"äRZTE"_s, {u"ZL-002"_s}},
        {u"üBUNG"_s, {u"ZL-002"_s}},
        {u"ΩΜΈΓΑ"_s, {u"ZL-003"_s}},
        {u"ABC"_s, {u"ZL-004"_s}},
        {u"粤b35900d"_s, {u"ZL-006"_s}},
        {u"b35900D"_s, {u"ZL-006"_s}},
        {u"粤ｂ35900"_s, {u"ZL-005"_s}},
        {u"Ｂ35900ｄ"_s, {u"ZL-005"_s}},
        {u"粤b"_s, {u"ZL-007"_s, u"ZL-006"_s}},
        {u"粤Ｂ3"_s, {u"ZL-005"_s}},
        // Short text without case, wildcards typed as themselves.
        {u"王芳"_s, {u"ZL-008"_s}},
        {u"芳"_s, {u"ZL-009"_s, u"ZL-008"_s}},
        {u"_芳"_s, {u"ZL-009"_s}},
        {u"%"_s, {u"ZL-009"_s}},
    };
    // The plate filter looks up the plates that hold the text first (SQLite): the same rows.
    exec(u"UPDATE CarRepInfo SET CarCPH = UserName"_s);
    for (const QString& filter : {u"UserName"_s, u"CarCPH"_s}) {
        for (const auto& c : cases) {
            static_cast<QLineEdit*>(form->filterControl(filter))->setText(c.typed);
            form->BtnQueryClick();
            EXPECT_EQ(codes(*form), c.expected) << filter.toStdString() << " " << c.typed.toStdString();
        }
        // Clearing the box keeps the first filter from narrowing the second filter's cases.
        static_cast<QLineEdit*>(form->filterControl(filter))->clear();
    }
}

// A plate held by few plates is searched for among those plates alone on SQLite; one that many
// plates hold, and every search on PostgreSQL, tests the rows themselves. Both find every row.
TEST_F(QueryListDbTest, APlateIsSearchedAmongTheFewPlatesThatHoldIt) {
    // ZL-001 to ZL-033 are dated a minute apart; SUBSTR(CarCode, 4) takes "001" from "ZL-001",
    // giving plates 京A001X to 京A033X.
    for (int i = 1; i <= 33; ++i)
        addDoc(u"ZL-%1"_s.arg(i, 3, 10, QLatin1Char('0')), QDateTime(QDate(2024, 3, 1), QTime(8, 0)).addSecs(60 * i));
    exec(u"UPDATE CarRepInfo SET CarCPH = '京A' || SUBSTR(CarCode, 4) || 'X'"_s);
    // ZL-100 is added after the plate update, so it gets its own plate on the next line, written
    // in lower case.
    addDoc(u"ZL-100"_s, QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
    exec(u"UPDATE CarRepInfo SET CarCPH = '京a0101x' WHERE CarCode = 'ZL-100'"_s);
    auto form = openList();
    auto* plate = static_cast<QLineEdit*>(form->filterControl(u"CarCPH"_s));
    struct Case {
        QString typed;
        int rows;
        bool lookedUp; // on SQLite
    };
    // "a01" finds 京A010X to 京A019X (ten) plus 京a0101x, eleven rows; "京A" is in all 34 plates, too
    // many for the lookup; "沪" is in none, so the lookup ends in "1 = 0".
    const Case cases[] = {
        {u"a01"_s, 11, true},     // 京A010X .. 京A019X, 京a0101x
        {u"A033x"_s, 1, true},
        {u"京A"_s, 34, false},    // more plates than are few
        {u"沪"_s, 0, true},
    };
    for (const Case& c : cases) {
        plate->setText(c.typed);
        form->BtnQueryClick();
        EXPECT_EQ(form->GoodsInfo->rowCount(), c.rows) << c.typed.toStdString();
        // The conditions carry a looked-up plate list (or "1 = 0" when none matched) exactly when
        // the case expects a lookup and the engine is not PostgreSQL.
        EXPECT_EQ(form->lastQuery().conditions.contains(u"a.CarCPH IN ("_s) || form->lastQuery().conditions.contains(u"1 = 0"_s),
                  c.lookedUp && !isPostgres())
            << c.typed.toStdString() << " " << form->lastQuery().conditions.toStdString();
    }
}

// A phone search finds the numbers that begin with the typed text, in either phone column, alike
// on both engines: letters without case, wildcards as themselves, digits inside a number not.
TEST_F(QueryListDbTest, PhoneSearchMatchesTheLeadingDigits) {
    // Each pair is a MobilePhone then a UserTele value; the comments give the code each document
    // gets.
    const std::pair<QString, QVariant> phones[] = {
        {u"13912345678"_s, u"0755-26001234"_s}, // ZL-1
        {u"13800001234"_s, QVariant()},           // ZL-2
        {u"139_0000"_s, QVariant()},              // ZL-3
        {u"EXT139"_s, u"0755%88"_s},              // ZL-4
    };
    // n gives both the code number and the day of March, so a later pair is a newer document.
    int n = 0;
    for (const auto& [mobile, tele] : phones) {
        const QString code = u"ZL-%1"_s.arg(++n);
        addDoc(code, QDateTime(QDate(2024, 3, n), QTime(9, 0)));
        exec(u"UPDATE CarRepInfo SET MobilePhone = ?, UserTele = ? WHERE CarCode = ?"_s, {mobile, tele, code});
    }
    auto form = openList();
    struct Case {
        QString typed;
        QStringList expected;   // newest first
    };
    // "139" finds ZL-1 and ZL-3 but not EXT139, where the digits are not at the start; "139_"
    // finds only 139_0000, and "0755%" only 0755%88, as wildcards match themselves; "12345678"
    // sits inside ZL-1's number and finds nothing.
    const Case cases[] = {
        {u"13912345678"_s, {u"ZL-1"_s}},
        {u"139"_s, {u"ZL-3"_s, u"ZL-1"_s}},
        {u"1391"_s, {u"ZL-1"_s}},
        {u"139_"_s, {u"ZL-3"_s}},
        {u"0755-"_s, {u"ZL-1"_s}},
        {u"0755%"_s, {u"ZL-4"_s}},
        {u"12345678"_s, {}},
        {u"ext1"_s, {u"ZL-4"_s}},
        {u"Ext139"_s, {u"ZL-4"_s}},
    };
    for (const auto& c : cases) {
        static_cast<QLineEdit*>(form->filterControl(u"Phone"_s))->setText(c.typed);
        form->BtnQueryClick();
        EXPECT_EQ(codes(*form), c.expected) << c.typed.toStdString();
    }
}

// The four documents stand on each side of both midnights around 5 March.
TEST_F(QueryListDbTest, OneDayRangeListsTheWholeDay) {
    addDoc(u"ZL-A"_s, QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)));
    addDoc(u"ZL-B"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    addDoc(u"ZL-C"_s, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)));
    addDoc(u"ZL-D"_s, QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    auto form = openList();
    EXPECT_EQ(form->DTPBegin->date(), testsupport::today());
    form->CBZhidan->setChecked(true);
    // Begin and end on the same day list 00:00 through 23:59:59 of that day, so ZL-B and ZL-C are
    // listed but not ZL-A (4 March 23:59:59) or ZL-D (6 March 00:00).
    form->DTPBegin->setDate(QDate(2024, 3, 5));
    form->DTPEnd->setDate(QDate(2024, 3, 5));
    form->BtnQueryClick();
    EXPECT_EQ(codes(*form), (QStringList{u"ZL-C"_s, u"ZL-B"_s}));

    // A date kind on a date column compares whole days as well.
    exec(u"UPDATE CarRepInfo SET YYTuiyajinDate = ? WHERE CarCode = 'ZL-A'"_s, {QDate(2024, 3, 5)});
    form->CBDate->setCurrentIndex(1);
    form->BtnQueryClick();
    EXPECT_EQ(codes(*form), QStringList{u"ZL-A"_s});
}

TEST_F(QueryListDbTest, ConditionsFollowThePanelAndClearDropsThem) {
    // 李四 (2001) belongs to store 1 and is the person the combo is set to below.
    exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed) VALUES ('2001', '李四', 1, 1)"_s);
    const qint64 a = addDoc(u"ZL-1"_s, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    addDoc(u"ZL-2"_s, QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    addDoc(u"ZL-V"_s, QDateTime(QDate(2024, 1, 3), QTime(8, 0)), 1, u"客户"_s, 100, 4);
    // ZL-1 gets 李四 as second driver, an ID number holding "778" and a pick-up time, each of which
    // a later step relies on.
    exec(u"UPDATE CarRepInfo SET DaijiaMan2 = '2001', ZhengjianCode = 'ID-778', QucheDate = ? WHERE FixNum = ?"_s,
         {QDateTime(QDate(2024, 1, 1), QTime(9, 0)), a});
    auto form = openList();
    form->BtnQueryClick();
    EXPECT_EQ(codes(*form), (QStringList{u"ZL-2"_s, u"ZL-1"_s})); // void documents are left out
    form->findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(true);
    form->BtnQueryClick();
    EXPECT_EQ(form->GoodsInfo->rowCount(), 3);

    // A person kind covering two columns tests either.
    form->CBPenson->setCurrentIndex(1);
    // The person combo lists names; the item is found by its text.
    form->ZDMan->setCurrentIndex(form->ZDMan->findText(u"李四"_s));
    form->BtnQueryClick();
    EXPECT_EQ(codes(*form), QStringList{u"ZL-1"_s});
    // Kind 0 matches InputMan, which addDoc always sets to 1001, so 李四 finds no rows.
    form->CBPenson->setCurrentIndex(0);
    form->BtnQueryClick();
    EXPECT_EQ(form->GoodsInfo->rowCount(), 0);

    form->ZDMan->setCurrentIndex(-1);
    form->COMcheck->setCurrentIndex(0); // 未取车
    form->CBDepart->setCurrentIndex(form->CBDepart->findText(u"一号店"_s));
    form->EditOnther->setText(u"778"_s);
    form->CBDate->setCurrentIndex(1);
    form->BtnQueryClick();
    // 未取车 requires QucheDate to be null, and ZL-1 has one.
    EXPECT_EQ(form->GoodsInfo->rowCount(), 0); // ZL-1 was picked up
    form->COMcheck->setCurrentIndex(-1);
    form->BtnQueryClick();
    EXPECT_EQ(codes(*form), QStringList{u"ZL-1"_s});

    // Clearing resets the status, store, other-field text and date kind, but check boxes keep
    // their state, so the void document still shows and the requery lists three rows.
    form->BtnClearClick();
    EXPECT_EQ(form->COMcheck->currentIndex(), -1);
    EXPECT_TRUE(form->CBDepart->currentText().isEmpty());
    EXPECT_TRUE(form->EditOnther->text().isEmpty());
    EXPECT_EQ(form->CBDate->currentIndex(), 0);
    EXPECT_EQ(form->OntherList->currentIndex(), 0);
    EXPECT_TRUE(form->findChild<QCheckBox*>(u"CBZuofei"_s)->isChecked()); // check boxes keep their state
    form->BtnQueryClick();
    const QString c = form->lastQuery().conditions;
    EXPECT_FALSE(c.contains(u"QucheDate"_s));
    EXPECT_FALSE(c.contains(u"a.DepartID = ?"_s));
    EXPECT_FALSE(c.contains(u"LIKE"_s));
    EXPECT_EQ(form->GoodsInfo->rowCount(), 3);
}

TEST_F(QueryListDbTest, TicksStayInTheListAndAreNeverWritten) {
    for (int i = 0; i < 3; ++i)
        addDoc(u"ZL-%1"_s.arg(i), QDateTime(QDate(2024, 2, 1 + i), QTime(8, 0)));
    auto form = openList();
    form->BtnQueryClick();
    // A click outside column 0 leaves ticks alone.
    emit form->DBGrid1->cellClicked(1, 2); // not the selection column
    EXPECT_FALSE(form->GoodsInfo->hasTickedRows());
    emit form->DBGrid1->cellClicked(1, 0);
    EXPECT_TRUE(form->GoodsInfo->isTicked(1));
    EXPECT_FALSE(form->GoodsInfo->isTicked(0));
    emit form->DBGrid1->cellClicked(1, 0);
    EXPECT_FALSE(form->GoodsInfo->isTicked(1));
    form->SelectAllClick();
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(form->GoodsInfo->isTicked(r));
    emit form->DBGrid1->cellClicked(2, 0);
    EXPECT_FALSE(form->GoodsInfo->isTicked(2));
    // No row's msgflag is set, so ticks stay in the list and are never written to the table.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE msgflag <> 0"_s).toInt(), 0);
    // A title click sorts again on the database and keeps the ticks.
    form->DBGrid1->titleClicked(2);
    EXPECT_EQ(form->GoodsInfo->sortText(), u"CarCode ASC"_s);
    EXPECT_EQ(codes(*form), (QStringList{u"ZL-0"_s, u"ZL-1"_s, u"ZL-2"_s}));
    EXPECT_FALSE(form->GoodsInfo->isTicked(0));
    EXPECT_TRUE(form->GoodsInfo->isTicked(2));
    form->DBGrid1->titleClicked(2);
    EXPECT_EQ(form->GoodsInfo->sortText(), u"CarCode DESC"_s);
    EXPECT_EQ(codes(*form), (QStringList{u"ZL-2"_s, u"ZL-1"_s, u"ZL-0"_s}));
    form->DBGrid1->titleClicked(0); // the selection column sorts nothing
    EXPECT_EQ(form->GoodsInfo->sortText(), u"CarCode DESC"_s);
    // A new query drops all ticks.
    form->BtnQueryClick();
    EXPECT_FALSE(form->GoodsInfo->hasTickedRows());
    form->UnselectAllClick();
    EXPECT_FALSE(form->GoodsInfo->hasTickedRows());
}

TEST_F(QueryListDbTest, BatchRunsEveryTickedRowAndReportsHonestly) {
    const qint64 a = addDoc(u"ZL-A"_s, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    const qint64 b = addDoc(u"ZL-FAIL"_s, QDateTime(QDate(2024, 2, 2), QTime(8, 0)));
    const qint64 c = addDoc(u"ZL-C"_s, QDateTime(QDate(2024, 2, 3), QTime(8, 0)));
    auto form = openList();
    ASSERT_NE(form->batchAction(2), nullptr);
    EXPECT_TRUE(form->batchAction(2)->isVisible());
    {
        // No box is expected: before any query the batch does nothing at all.
        ScriptedUi ui; // never queried: nothing at all
        form->RunBatch(2, u"批量审核"_s);
    }
    form->BtnQueryClick();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请选择单据后批量操作！"_s);
        form->RunBatch(2, u"批量审核"_s);
    }
    // The refused run wrote nothing.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE DanjuFlags & 2 = 2"_s).toInt(), 0);

    // Ticked rows: C and A succeed.
    form->GoodsInfo->setTicked(0, true);
    form->GoodsInfo->setTicked(2, true);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        form->RunBatch(2, u"批量审核"_s);
    }
    EXPECT_EQ(scalar(u"SELECT DanjuFlags & 2 FROM CarRepInfo WHERE FixNum = ?"_s, {a}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT DanjuFlags & 2 FROM CarRepInfo WHERE FixNum = ?"_s, {c}).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT DanjuFlags & 2 FROM CarRepInfo WHERE FixNum = ?"_s, {b}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Change WHERE Notes = '批量审核'"_s).toInt(), 2);
    // The whole run is logged once under the list's title, not once per row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '租赁查询' AND c_remarks = '批量审核'"_s).toInt(), 1);
    // The ticks are cleared after the run.
    EXPECT_FALSE(form->GoodsInfo->hasTickedRows());

    // Every row, one of which fails: the report names it.
    form->SelectAllClick();
    {
        ScriptedUi ui;
        // The report counts every ticked row and names each that failed.
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 3 张单据，其中 1 张处理失败：ZL-FAIL"_s);
        form->RunBatch(2, u"批量审核"_s);
    }
    EXPECT_FALSE(form->GoodsInfo->hasTickedRows());

    // Delete: the rows are gone after the requery.
    form->GoodsInfo->setTicked(1, true);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        form->RunBatch(8, u"批量删除"_s);
    }
    EXPECT_EQ(codes(*form), (QStringList{u"ZL-C"_s, u"ZL-A"_s}));
}

TEST_F(QueryListDbTest, GroupSmsNeedsTickedRows) {
    addDoc(u"ZL-1"_s, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    ListDefinition def = rentalList();
    int opened = 0;
    BatchItem sms;
    sms.caption = u"群发短信"_s;
    sms.rightId = 201202;
    // A custom item gets the whole form instead of one call per row; the counter shows it ran
    // once.
    sms.custom = [&](QueryListForm& f) {
        ++opened;
        EXPECT_TRUE(f.GoodsInfo->isTicked(0));
    };
    // Prepended, the SMS item is the first action in PopupBatch.
    def.batch.prepend(sms);
    // Operator 1003 holds only the SMS right.
    addOperator(u"1003"_s, u"赵六"_s, 1, {201202});
    loginAs(u"1003"_s, u"赵六"_s);
    QueryListForm form(def);
    form.FormShow();
    form.CBZhidan->setChecked(false);
    QAction* item = form.PopupBatch->actions().value(0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    // Not queried: nothing opens and no box is shown.
    item->trigger(); // not queried: nothing
    form.BtnQueryClick();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请选择单据后批量操作！"_s);
        item->trigger();
    }
    form.GoodsInfo->setTicked(0, true);
    // With a ticked row the item runs without a box.
    item->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(QueryListDbTest, DueListsQueryWhenTheyOpenAndHideTheirPanel) {
    addDoc(u"ZL-1"_s, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    ListDefinition def = rentalList();
    def.kind = ListKind::Due;
    def.dateChecked = false;
    // Dropping the selection column and the batch items means the form builds neither the select
    // nor the batch button.
    def.columns.removeFirst();
    def.batch.clear();
    QueryListForm form(def);
    EXPECT_EQ(form.TbSelect, nullptr);
    EXPECT_EQ(form.TbBatch, nullptr);
    // A due list queries as soon as it is shown, with its panel collapsed.
    form.FormShow();
    EXPECT_EQ(form.GoodsInfo->rowCount(), 1);
    EXPECT_FALSE(form.isPanelExpanded());
    EXPECT_EQ(form.TbFull->text(), u"查询"_s);
    EXPECT_EQ(form.TbFull->width(), 53);
    form.TbFullClick();
    EXPECT_EQ(form.TbFull->text(), u"隐藏查询"_s);
    EXPECT_TRUE(form.isPanelExpanded());
    // 清除条件 puts the status list of a due list back on its first item.
    form.COMcheck->setCurrentIndex(1);
    form.BtnClearClick();
    // A due list's status list clears to its first item, where the ordinary list clears to -1.
    EXPECT_EQ(form.COMcheck->currentIndex(), 0);
}

TEST_F(QueryListDbTest, BatchItemsNeedTheirRights) {
    addOperator(u"1002"_s, u"王五"_s, 1, {kAudit});
    loginAs(u"1002"_s, u"王五"_s);
    auto form = openList();
    // 王五 holds only kAudit: the audit item shows, the delete item is hidden and export is
    // disabled.
    EXPECT_TRUE(form->batchAction(2)->isVisible());
    EXPECT_FALSE(form->batchAction(8)->isVisible());
    EXPECT_FALSE(form->TbExport->isEnabled());
}

TEST_F(QueryListDbTest, PickerReturnsTheChosenNumberOrNothing) {
    addDoc(u"ZL-DAY"_s, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    addDoc(u"ZL-HOUR"_s, QDateTime(QDate(2024, 2, 2), QTime(8, 0)), 1, u"客户"_s, 100, 0, u"按时"_s);
    // The lambda expects the picker dialog, checks that the form inside is in select mode with
    // 选中返回 shown and 关闭 hidden, lets drive work it and return the dialog's result, then gives back
    // the code ShowAsPicker returned.
    auto pick = [](const std::function<int(QueryListForm&)>& drive, int mode) {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmTestChaXun"_s, [&](QDialog& d) {
            auto* form = d.findChild<QueryListForm*>();
            EXPECT_NE(form, nullptr);
            EXPECT_TRUE(form->SelectFlag);
            EXPECT_FALSE(form->BtnClose->isVisibleTo(&d));
            EXPECT_TRUE(form->BtnSelect->isVisibleTo(&d));
            return drive(*form);
        });
        // Each call hands the picker a new form of its own.
        return QueryListForm::ShowAsPicker(std::make_unique<QueryListForm>(rentalList()), mode).code;
    };
    // 退出 returns nothing.
    EXPECT_EQ(pick([](QueryListForm& f) {
                  f.TbExit->click();
                  return int(QDialog::Rejected);
              }, 2),
              QString());
    // 选中返回 before any query asks for a document.
    EXPECT_EQ(pick([](QueryListForm& f) {
                  // The inner ScriptedUi expects the box shown when no row can be chosen.
                  ScriptedUi inner;
                  inner.expectBox(u"系统提示"_s, u"请选择一张单！"_s);
                  f.BtnSelectClick();
                  return int(QDialog::Rejected);
              }, 2),
              QString());
    // Mode 22 keeps only day billing; the chosen row's number comes back.
    EXPECT_EQ(pick([](QueryListForm& f) {
                  f.CBZhidan->setChecked(false);
                  f.BtnQueryClick();
                  EXPECT_EQ(f.GoodsInfo->rowCount(), 1);
                  f.BtnSelectClick();
                  return int(QDialog::Accepted);
              }, 22),
              u"ZL-DAY"_s);
    // Mode 3 presets the status item; an empty list returns nothing.
    EXPECT_EQ(pick([](QueryListForm& f) {
                  EXPECT_EQ(f.COMcheck->currentText(), u"未取车"_s);
                  // Mode 3 leaves the date box on today, and no document is dated today.
                  f.BtnQueryClick(); // today only: nothing
                  f.BtnSelectClick();
                  return int(QDialog::Accepted);
              }, 3),
              QString());
    // Each of the four picker sessions logs one exit.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出租赁查询'"_s).toInt(), 4);
}

// Open the docked list, pick from the same list, read what was picked, open the docked list again.
TEST_F(QueryListDbTest, PickerHandsBackValuesAndLeavesTheDockedListAlone) {
    const qint64 fix = addDoc(u"ZL-DAY"_s, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    // DockForm is given the name and a factory; the test expects it to hand back the same form
    // while one stays docked.
    const auto dock = [] {
        return static_cast<QueryListForm*>(DockForm(u"TFrmTestChaXun"_s, [] { return new QueryListForm(rentalList()); }));
    };
    const QPointer<QueryListForm> docked = dock();
    QPointer<QueryListForm> shownInPicker;
    ScriptedUi ui;
    ui.expectDialog(u"TFrmTestChaXun"_s, [&](QDialog& d) {
        shownInPicker = d.findChild<QueryListForm*>();
        // The picker shows its own form, not the docked one.
        EXPECT_NE(shownInPicker.data(), docked.data());
        shownInPicker->CBZhidan->setChecked(false);
        shownInPicker->BtnQueryClick();
        shownInPicker->BtnSelectClick();
        return int(QDialog::Accepted);
    });
    const QueryListForm::PickedRow picked = QueryListForm::ShowAsPicker(std::make_unique<QueryListForm>(rentalList()), 22);
    // The values are copied into PickedRow, so they stay readable after the picker's form is
    // freed.
    EXPECT_TRUE(shownInPicker.isNull()); // freed before the caller reads its values
    EXPECT_EQ(picked.code, u"ZL-DAY"_s);
    EXPECT_EQ(picked.key.toLongLong(), fix);

    ASSERT_FALSE(docked.isNull());
    // The docked form is still the one DockForm returns, and it still queries.
    EXPECT_EQ(dock(), docked.data());
    docked->CBZhidan->setChecked(false);
    docked->BtnQueryClick();
    EXPECT_EQ(docked->GoodsInfo->code(0), u"ZL-DAY"_s);
    CloseDockedForm(docked);
    // Posted deferred deletes are run so the closed docked form is freed before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(docked.isNull());
}

// A form a test leaves docked (the menu opened it, nothing closed it) is not the one the next test
// finds, and a window it closed does not outlive it: between two tests both are freed, and the
// next opening of the docked form's class makes a new form.
TEST_F(QueryListDbTest, FormsLeftDockedOrClosedAreFreedBeforeTheNextTest) {
    // Left docked on purpose, as a menu would leave it.
    const QPointer<QWidget> left = DockForm(u"TFrmTestChaXun"_s, [] { return new QueryListForm(rentalList()); });
    ASSERT_FALSE(left.isNull());
    auto* window = new QueryListForm(rentalList());
    // With WA_DeleteOnClose, closing queues the window for deletion.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->close();
    const QPointer<QWidget> closed = window;
    // Running TearDown and SetUp by hand stands in for the gap between two tests; both forms must
    // be gone after it, and the dock list empty.
    TearDown();
    SetUp();
    EXPECT_TRUE(left.isNull());
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(FindDockedForm(u"TFrmTestChaXun"_s), nullptr);
    EXPECT_TRUE(DockedForms().isEmpty());
}

TEST_F(QueryListDbTest, OpeningAndClosingAreLoggedAndDetailOpensTheCurrentRow) {
    addDoc(u"ZL-1"_s, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    const qint64 second = addDoc(u"ZL-2"_s, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    ListDefinition def = rentalList();
    QVariant opened;
    // openDetail receives the key of the current row; recording it lets the test check which row
    // opened.
    def.openDetail = [&](QueryListForm&, const QVariant& key) { opened = key; };
    auto* form = new QueryListForm(def);
    form->FormShow();
    // FormShow logs entering the list under its title.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '租赁查询' AND c_remarks = '进入租赁查询'"_s).toInt(), 1);
    form->BtnDetailClick(); // not queried: nothing
    EXPECT_FALSE(opened.isValid());
    form->CBZhidan->setChecked(false);
    form->BtnQueryClick();
    // Row 1 is ZL-2, the older document, so its FixNum is what should open.
    form->DBGrid1->setCurrentCell(1, 2);
    form->BtnDetailClick();
    EXPECT_EQ(opened.toLongLong(), second);
    // No row highlighted (a refresh lost it): nothing opens, the operator is told.
    opened.clear();
    // With no current row a box is shown instead.
    form->DBGrid1->clearCurrentRow();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
        form->BtnDetailClick();
    }
    EXPECT_FALSE(opened.isValid());
    form->close();
    delete form;
    // Deleting the form logs the exit once.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出租赁查询'"_s).toInt(), 1);
}

TEST_F(QueryListDbTest, FullScreenTogglesThePanel) {
    auto form = openList();
    EXPECT_EQ(form->TbFull->text(), u"全屏"_s);
    // The expanded height is read first so the collapsed height can be compared with it and
    // restored to it exactly.
    const int expanded = form->RzPanelShow->maximumHeight();
    EXPECT_GE(expanded, 191);
    form->TbFullClick();
    EXPECT_EQ(form->TbFull->text(), u"查询"_s);
    EXPECT_LT(form->RzPanelShow->maximumHeight(), expanded);
    form->TbFullClick();
    EXPECT_EQ(form->TbFull->text(), u"全屏"_s);
    EXPECT_EQ(form->RzPanelShow->maximumHeight(), expanded);
}

TEST_F(QueryListDbTest, FailingQueryLeavesTheListClosedAndPanesAsTheyWere) {
    addDoc(u"ZL-1"_s, QDateTime(QDate(2024, 2, 1), QTime(8, 0)));
    ListDefinition def = rentalList();
    // An unknown column makes the query fail in the database.
    def.baseSql += u" and a.NoSuchColumn = 1"_s;
    QueryListForm form(def);
    form.FormShow();
    form.CBZhidan->setChecked(false);
    {
        ScriptedUi ui;
        // The failure shows the database error box.
        ui.expectBox(u"错误"_s, u"数据库操作错误"_s);
        form.BtnQueryClick();
    }
    // The list stays closed and the count pane keeps its empty "合计:".
    EXPECT_FALSE(form.GoodsInfo->isOpen());
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计:"_s);
}

} // namespace
