// The actions of a list on its highlighted row: without a highlighted row (a refresh lost it) they
// say so and change nothing; on a row changed at another workstation since the list showed it
// they name the row and change nothing.

#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "customers/BlacklistData.h"
#include "customers/UntHeimingdan.h"
#include "db/Connection.h"
#include "organisation/PartnerData.h"
#include "organisation/UntBaseClient.h"
#include "organisation/UntPerson.h"
#include "support/AppTest.h"
#include "support/OtherDesk.h"
#include "support/ScriptedUi.h"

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
    QString question;    // what the action asks before it writes
    QString number;      // how the row is named
    QString change;      // an ordinary update at the other desk of the row whose key is bound
    QString countRow;    // counts the row whose key is bound
};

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
    };
}

} // namespace

class CurrentRowActionsDbTest : public AppDbTest {};

// Each case: no highlighted row, then the row changed at another desk since it was shown.
TEST_F(CurrentRowActionsDbTest, AnActionTakesTheHighlightedRowAsShown) {
    for (const CurrentRowCase& c : cases()) {
        SCOPED_TRACE(c.name);
        loginAs(u"ADMIN"_s);
        const QVariant key = c.seed(conn());
        OpenList list = c.open();
        ASSERT_TRUE(list.rows->isOpen());
        const int row = list.rows->rowOfKey(key);
        ASSERT_GE(row, 0);

        list.grid->clearCurrentRow();
        {
            ScriptedUi ui;
            ui.expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
            list.act();
        }
        EXPECT_EQ(scalar(c.countRow, {key}).toInt(), 1);

        list.grid->setCurrentCell(row, 1);
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) { testsupport::seedExec(other, c.change, {key}); });
        {
            ScriptedUi ui;
            ui.expectBox(u"询问"_s, c.question, QMessageBox::Yes)
                .expectBox(u"系统提示"_s, c.number + u"：已被其他用户修改，请重新查询后再处理"_s);
            list.act();
        }
        EXPECT_EQ(scalar(c.countRow, {key}).toInt(), 1);
        // Read again: the highlight stays on the same row.
        EXPECT_EQ(list.rows->key(list.grid->currentRow()).toString(), key.toString());
        list.form.reset();
    }
}
