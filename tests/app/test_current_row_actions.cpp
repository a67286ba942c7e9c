// The actions of a list on its highlighted row (a delete, an editor or a dialog opened on it, a
// print): without a highlighted row (a refresh lost it) they say so and change nothing; on a row
// changed (or deleted) at another workstation since the list showed it they name the row, open
// nothing and change nothing.

#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "customers/BlacklistData.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntHeimingdan.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordList.h"
#include "organisation/UntWorkPanl.h"
#include "rental/lists/UntQucheYancheCX.h"
#include "rental/lists/UntZulinHuifangList.h"
#include "db/Connection.h"
#include "organisation/PartnerData.h"
#include "organisation/UntBaseClient.h"
#include "organisation/UntPerson.h"
#include "support/AppTest.h"
#include "support/OtherDesk.h"
#include "support/ListChecks.h"
#include "support/ScriptedUi.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QWidget>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// One list open on the row of the case, with the grid and the rows it shows.
struct OpenList {
    std::unique_ptr<QWidget> form;
    core::ListModel* rows = nullptr;
    core::DataGrid* grid = nullptr;
    std::function<void()> act;
};

struct CurrentRowCase {
    const char* name;
    // Seeds the row and returns its key.
    std::function<QVariant(db::Connection&)> seed;
    std::function<OpenList()> open;
    QString question;    // what the action asks before it writes; empty: it asks nothing
    QString number;      // how the row is named
    QString change;      // an ordinary update (or a delete) at the other desk of the row whose key is bound
    QString readRow;     // what the action would change of the row whose key is bound
    // The other desk's change deletes the row rather than changing it (rows without a version).
    bool changeDeletes = false;
    // False: an editor opened on the row, which reads it as it is now and guards its own save; only
    // a missing highlight is refused.
    bool refusesChangedRow = true;
};

// A store of the case's own, for the rows the lists show by their store.
QVariant seededStore(db::Connection& c, const QString& name) {
    return testsupport::seedScalar(c, u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name});
}

// A rental order of today, not yet picked up, of a store and car of its own.
QVariant seededOrder(db::Connection& c, const QString& number) {
    const QVariant store = seededStore(c, u"店"_s + number);
    const QString plate = u"粤B"_s + number.right(5);
    testsupport::seedExec(c, u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID) VALUES (?, '秦EV', ?)"_s, {plate, store});
    const QDateTime at = testsupport::todayAt(QTime(9, 0));
    return testsupport::seedScalar(c, u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, CarCPH, CarBeginDate, CarEndDate, "
                    "UserName, MobilePhone) VALUES (0, ?, ?, ?, ?, ?, ?, '王五', '13900000001') RETURNING FixNum"_s,
                    {number, at, store, plate, at.addDays(-1), at.addDays(3)});
}

// A list form opened and queried, its date box off where it has one, with the action to run.
template <class Form>
OpenList queried(std::unique_ptr<Form> list, std::function<void(Form&)> act) {
    list->FormShow();
    if (list->CBZhidan && list->CBZhidan->isEnabled())
        list->CBZhidan->setChecked(false);
    list->BtnQueryClick();
    testsupport::SettleList(*list);
    OpenList o{nullptr, list->GoodsInfo, list->DBGrid1, [f = list.get(), act] { act(*f); }};
    o.form = std::move(list);
    return o;
}

const QString kOrderChange = u"UPDATE CarRepInfo SET UserName = '赵六' WHERE FixNum = ?"_s;
const QString kCarRecordChange = u"UPDATE CarFuzhuInfo SET Notes = '改过' WHERE Recnum = ?"_s;
const QString kCarRecordPrinted = u"SELECT COALESCE(PrintNum, 0) || '|' || COALESCE(Notes, '') FROM CarFuzhuInfo WHERE Recnum = ?"_s;
const QString kPlanChange = u"UPDATE Workplan SET Notes = '改过' WHERE Recnum = ?"_s;
const QString kPlanPrinted = u"SELECT COALESCE(PrintNum, 0) || '|' || COALESCE(Notes, '') FROM Workplan WHERE Recnum = ?"_s;

QVariant seededCarRecord(db::Connection& c) {
    const QVariant store = seededStore(c, u"车务店"_s);
    return testsupport::seedScalar(c, u"INSERT INTO CarFuzhuInfo (DanjuType, Danhao, DanDate, DepartID, InputMan, JsMan, CarCPH) "
                    "VALUES (?, 'BY-1', ?, ?, 'ADMIN', 'ADMIN', '浙A10001') RETURNING Recnum"_s,
                    {fleet::CarRecordAccident, testsupport::todayAt(QTime(10, 0)), store});
}

QVariant seededPlan(db::Connection& c) {
    const QVariant store = seededStore(c, u"计划店"_s);
    const QDateTime at = testsupport::todayAt(QTime(10, 0));
    return testsupport::seedScalar(c, u"INSERT INTO Workplan (JihuaCode, PlanDate, MailTile, BeginDate, EndDate, DepartID, InputMan) "
                    "VALUES ('JH-1', ?, '月度盘点', ?, ?, ?, 'ADMIN') RETURNING Recnum"_s,
                    {at, at, at.addDays(7), store});
}

template <class Form>
std::function<OpenList()> carRecordList(void (Form::*act)()) {
    return [act] {
        return queried<Form>(std::make_unique<Form>(fleet::CarRecordAccident), [act](Form& f) { (f.*act)(); });
    };
}

std::vector<CurrentRowCase> cases() {
    return {
        {"blacklist",
         [](db::Connection& c) -> QVariant {
             customers::BlacklistEntry e;
             e.CustomName = u"王五"_s;
             e.ZhengjianCode = u"44010119800101123X"_s;
             e.FabuMan = u"行业协会"_s;
             e.FabuDate = QDateTime(QDate(2024, 8, 1), QTime(0, 0));
             e.Notes = u"逾期不还车"_s;
             return customers::BlacklistData::save(c, e, u"ADMIN"_s, QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
         },
         [] {
             auto list = std::make_unique<customers::TFrmHeimingdan>();
             list->FormShow();
             OpenList o{nullptr, list->GoodsInfo, list->DBGrid1, [f = list.get()] { f->TbDeleteClick(); }};
             o.form = std::move(list);
             return o;
         },
         u"您是否确定要删除信息？"_s, u"王五"_s, u"UPDATE CustomInfo_Hmd SET Notes = '改过' WHERE CustomID = ?"_s,
         u"SELECT COUNT(*) FROM CustomInfo_Hmd WHERE CustomID = ?"_s},
        {"partner",
         [](db::Connection& c) -> QVariant {
             organisation::PartnerRecord r;
             r.TypeID = organisation::PartnerData::addCategory(c, u"保险公司"_s, 0);
             r.ClientCode = u"C01"_s;
             r.ClientName = u"平安保险"_s;
             r.LeixingFlag = 2;
             return organisation::PartnerData::save(c, r);
         },
         [] {
             auto list = std::make_unique<organisation::TFrmBaseClient>();
             list->FormShow();
             EXPECT_TRUE(list->TreeView1->topLevelItemCount() > 0);
             list->TreeView1->setCurrentItem(list->TreeView1->topLevelItem(0));
             list->OpenCategory();
             OpenList o{nullptr, list->ClientList, list->DBGrid1, [f = list.get()] { f->TbDeleteClick(); }};
             o.form = std::move(list);
             return o;
         },
         u"您是否确定要删除往来单位：平安保险？"_s, u"C01"_s, u"UPDATE ClientInfo SET Notes = '改过' WHERE ClientID = ?"_s,
         u"SELECT COUNT(*) FROM ClientInfo WHERE ClientID = ?"_s},
        {"person",
         [](db::Connection& c) -> QVariant {
             const int store = c.scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('东门店', 0) "
                                        "RETURNING DepartID"_s)
                                   .toInt();
             c.exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('1002', '李四', ?, 1, 0)"_s,
                    {store});
             return u"1002"_s;
         },
         [] {
             auto list = std::make_unique<organisation::TFrmperson>();
             list->FormShow();
             const int store = core::DM_data->conn().scalar(u"SELECT DepartID FROM Department WHERE DepartName = '东门店'"_s).toInt();
             EXPECT_TRUE(list->selectDepartment(store));
             list->TreeView1Click();
             OpenList o{nullptr, list->PensonList, list->DBGrid1, [f = list.get()] { f->TbDeleteClick(); }};
             o.form = std::move(list);
             return o;
         },
         u"您是否确定要删除人员：1002李四？"_s, u"1002"_s, u"UPDATE DepartPeson SET C_sremark = '改过' WHERE C_code = ?"_s,
         u"SELECT COUNT(*) FROM DepartPeson WHERE C_code = ?"_s},
        {"pickup (验车取车)", [](db::Connection& c) { return seededOrder(c, u"ZL-00001"_s); },
         [] {
             return queried<rental::TFrmQucheYancheCX>(std::make_unique<rental::TFrmQucheYancheCX>(),
                                                       [](auto& f) { f.TbYancheClick(); });
         },
         {}, u"ZL-00001"_s, kOrderChange, u"SELECT (CASE WHEN QucheDate IS NULL THEN 0 ELSE 1 END) || UserName FROM CarRepInfo WHERE FixNum = ?"_s},
        {"visit (租赁回访)", [](db::Connection& c) { return seededOrder(c, u"ZL-00002"_s); },
         [] {
             return queried<rental::TFrmZulinHuifangList>(std::make_unique<rental::TFrmZulinHuifangList>(),
                                                          [](auto& f) { f.TBHuifangClick(); });
         },
         {}, u"ZL-00002"_s, kOrderChange,
         u"SELECT (CASE WHEN EndHuifangDate IS NULL THEN 0 ELSE 1 END) || UserName || (SELECT COUNT(*) FROM CustomInfo_Hf) "
         "FROM CarRepInfo WHERE FixNum = ?"_s},
        {"car record edit", seededCarRecord, carRecordList(&fleet::TFrmCarRecordList::TbEditClick), {}, u"BY-1"_s,
         kCarRecordChange, kCarRecordPrinted, false, false},
        {"car record print", seededCarRecord, carRecordList(&fleet::TFrmCarRecordList::TbPrintClick), {}, u"BY-1"_s,
         kCarRecordChange, kCarRecordPrinted},
        {"work plan edit", seededPlan,
         [] {
             return queried<organisation::TFrmWorkPanl>(std::make_unique<organisation::TFrmWorkPanl>(),
                                                        [](auto& f) { f.TbEditClick(); });
         },
         {}, u"JH-1"_s, kPlanChange, kPlanPrinted, false, false},
        {"work plan print", seededPlan,
         [] {
             return queried<organisation::TFrmWorkPanl>(std::make_unique<organisation::TFrmWorkPanl>(),
                                                        [](auto& f) { f.TbPrintClick(); });
         },
         {}, u"JH-1"_s, kPlanChange, kPlanPrinted},
        {"privileged print (消费明细)",
         [](db::Connection& c) -> QVariant {
             const QVariant store = seededStore(c, u"会员店"_s);
             const QVariant customer = testsupport::seedScalar(c, u"INSERT INTO CustomInfo (CustomCode, CustomName, DepartID) "
                                                "VALUES ('K001', '王五', ?) RETURNING CustomID"_s,
                                                {store});
             return testsupport::seedScalar(c, u"INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate, CzMoneys, DepartID) "
                             "VALUES ('CZ-1', 1, ?, ?, 100, ?) RETURNING XFRecnum"_s,
                             {customer, testsupport::todayAt(QTime(10, 0)), store});
         },
         [] {
             return queried<customers::TFrmCustomListXiaofei>(std::make_unique<customers::TFrmCustomListXiaofei>(),
                                                              [](auto& f) { f.TbPrintClick(); });
         },
         {}, u"CZ-1"_s, u"DELETE FROM CustomInfo_Xf WHERE XFRecnum = ?"_s,
         u"SELECT COUNT(*) FROM CustomInfo_Xf WHERE XFRecnum = ? AND PrintNum IS NULL"_s, true},
    };
}

} // namespace

class CurrentRowActionsDbTest : public AppDbTest {};

// Each case: no highlighted row, then the row changed at another desk since it was shown.
TEST_F(CurrentRowActionsDbTest, AnActionTakesTheHighlightedRowAsShown) {
    const testsupport::FixedClocks clocks;
    for (const CurrentRowCase& c : cases()) {
        SCOPED_TRACE(c.name);
        loginAs(u"ADMIN"_s);
        const QVariant key = c.seed(conn());
        OpenList list = c.open();
        ASSERT_TRUE(list.rows->isOpen());
        const int row = list.rows->rowOfKey(key);
        ASSERT_GE(row, 0);

        const QString untouched = scalar(c.readRow, {key}).toString();
        list.grid->clearCurrentRow();
        {
            ScriptedUi ui;
            ui.expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
            list.act();
        }
        EXPECT_EQ(scalar(c.readRow, {key}).toString(), untouched);
        if (!c.refusesChangedRow) {
            list.form.reset();
            continue;
        }

        list.grid->setCurrentCell(row, 1);
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) { testsupport::seedExec(other, c.change, {key}); });
        const QString changed = scalar(c.readRow, {key}).toString();
        {
            ScriptedUi ui;
            if (!c.question.isEmpty())
                ui.expectBox(u"询问"_s, c.question, QMessageBox::Yes);
            ui.expectBox(u"系统提示"_s, c.number + u"："_s
                                         + (c.changeDeletes ? core::ListActionReport::goneText()
                                                            : core::ListActionReport::changedText()));
            list.act();
        }
        EXPECT_EQ(scalar(c.readRow, {key}).toString(), changed);
        // Read again: the highlight stays on the same row.
        EXPECT_EQ(list.rows->key(list.grid->currentRow()).toString(), key.toString());
        list.form.reset();
    }
}
