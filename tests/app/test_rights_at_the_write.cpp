// Every write a right guards asks the right when it writes, not when its window opened: an operator
// opens the window holding the right, the right is revoked (or his account deleted) at another
// workstation, and his next save is refused with the system's message and writes nothing. The
// actions and their rights are written here from the menu and the rights tables as the system's
// documents give them, not read from the program's own tables, which are compared with them.

#include "roweditors/RowEditorDrivers.h"
#include "finance/ReceiptTestData.h"
#include "fleet/FleetTestData.h"
#include "support/AffiliationFields.h"
#include "support/AppTest.h"
#include "support/DocumentWindows.h"

#include "core/base/UiHooks.h"
#include "core/shell/MainMenu.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntCustomListEdit.h"
#include "customers/UntDuanxin.h"
#include "finance/UntCashCouponInfo.h"
#include "fleet/UntCarList.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordList.h"
#include "organisation/PartnerData.h"
#include "organisation/UntBaseClient.h"
#include "organisation/UntPerson.h"
#include "organisation/UntWorkPanl.h"
#include "support/ListChecks.h"
#include "db/Query.h"
#include "longterm/UntChangZu.h"
#include "longterm/UntGuaKao.h"
#include "rental/UntFixMain.h"
#include "reservations/UntYuyueDan.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QSqlRecord>
#include <algorithm>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using testsupport::RowEditorDriver;
using testsupport::RowEditorDrivers;
using testsupport::BoxRecorder;
using testsupport::RowEditorDriverNamed;

namespace {

const QDateTime kRightsNow(QDate(2026, 12, 1), QTime(9, 45));
const QString kOperator = u"0101"_s;
const QString kNoBaseEdit = u"没有修改基础资料权限！"_s;
const QString kNoAction = u"你没有权限操作此功能！"_s;

// A right-guarded action: the menu entry that opens its window and that entry's right, and the
// right the action itself needs with what an operator without it is told.
struct GuardedAction {
    const char* name; // the form that writes (an editor, or a document window)
    const char16_t* menuTop;
    const char16_t* menuEntry;
    int menuRight;
    int right;
    QString refusal;
};

// Saving a change to an existing base record needs 104040 (the account, partner, vehicle and
// staff editors, the store and region trees' edit items, the permitted-computers list); the
// customer editor's save needs 300102, a coupon's change 500802, a queued message's 201702, a work
// plan's 103072 and an overtime or leave record's 103082.
const GuardedAction kEditors[] = {
    {"TFrmCanshuInitEdit", u"基础设置", u"现金银行", 102080, 104040, kNoBaseEdit},
    {"TFrmBaseEditClient", u"企业管理", u"往来单位", 103060, 104040, kNoBaseEdit},
    {"TFrmCarListEdit", u"车辆管理", u"车辆档案", 400100, 104040, kNoBaseEdit},
    {"TFrmPensonInfo", u"企业管理", u"人员信息", 103030, 104040, kNoBaseEdit},
    {"TFrmDepartmentSX", u"企业管理", u"部门设置", 103020, 104040, kNoBaseEdit},
    {"TFrmDiquSX", u"基础设置", u"地区设置", 102050, 104040, kNoBaseEdit},
    {"TFrmZhongduanQx", u"系统管理", u"可用终端", 101060, 104040, kNoBaseEdit},
    {"TFrmCustomListEdit", u"客户管理", u"客户档案", 300100, 300102, kNoAction},
    {"TFrmCashCouponInfoEdit", u"账务管理", u"代金券", 500800, 500802, u"你没有权限修改！"_s},
    {"TDuanXinEdit", u"客户管理", u"短信记录", 201700, 201702, u"没有修改权限,不能操作！"_s},
    {"TFrmWorkPanlEdit", u"企业管理", u"工作计划", 103070, 103072, kNoAction},
    {"TFrmWorkKaoheEdit", u"企业管理", u"加班请假", 103080, 103082, kNoAction},
};

// Saving a new document needs the right of the entry that opens one.
const GuardedAction kDocumentWindows[] = {
    {"TFrmFixInfo", u"分时租赁", u"租赁开单", 200100, 200100, kNoAction},
    {"TFrmYuyueDan", u"预约管理", u"预约开单", 202100, 202100, kNoAction},
    {"TFrmChangZu", u"长租挂靠", u"长租单", 800100, 800100, kNoAction},
    {"TFrmGuaKao", u"长租挂靠", u"挂靠合同", 800400, 800400, kNoAction},
};

// What happens at another workstation between the window's opening and the save.
enum class Meanwhile { Nothing, RightRevoked, AccountDeleted };

const char* nameOf(Meanwhile m) {
    switch (m) {
    case Meanwhile::Nothing:
        return "right kept";
    case Meanwhile::RightRevoked:
        return "right revoked";
    case Meanwhile::AccountDeleted:
        return "account deleted";
    }
    return "";
}

constexpr Meanwhile kMeanwhile[] = {Meanwhile::Nothing, Meanwhile::RightRevoked, Meanwhile::AccountDeleted};

// A list's action that writes the rows it shows (moves, deletes, voids, marks, approvals), with the
// right the documents give it. `asks`: it asks before it writes, and what happens at the other
// workstation happens while that question is open; otherwise between the window's opening and the
// action. `state` reads what the action writes.
struct ListAction {
    const char* name;
    const char16_t* menuTop;
    const char16_t* menuEntry;
    int menuRight;
    int right;
    QString refusal;
    bool asks;
    const char16_t* state;
};

const QString kNoDocumentDelete = u"你没有权限删除此单据！"_s;
const QString kNoSmsBatch = u"没有短信批处理权限！"_s;

// Moving staff, partners and cars changes base records (104040); the coupons' 删除 needs 500803,
// 作废 and 全部作废 500804, 全部删除 500805; the SMS queue's 删除 201702, its marks and 批量删除
// 201706; a vehicle record's 删除 and 审核 the kind's rights ending in 03 and 05 (车辆年检:
// 400303, 400305), a work plan's 103073 and 103075.
const ListAction kListActions[] = {
    {"MoveStaff", u"企业管理", u"人员信息", 103030, 104040, kNoBaseEdit, true,
     u"SELECT COUNT(*) FROM DepartPeson WHERE DepartID = (SELECT DepartID FROM Department WHERE DepartName = '二号店')"},
    {"MovePartners", u"企业管理", u"往来单位", 103060, 104040, kNoBaseEdit, true,
     u"SELECT TypeID FROM ClientInfo WHERE ClientCode = 'C1'"},
    {"MoveCars", u"车辆管理", u"车辆档案", 400100, 104040, kNoBaseEdit, true,
     u"SELECT COUNT(*) FROM CarListInfo WHERE DepartID = (SELECT DepartID FROM Department WHERE DepartName = '二号店')"},
    {"DeleteCoupon", u"账务管理", u"代金券", 500800, 500803, u"你没有权限删除！"_s, true,
     u"SELECT COUNT(*) FROM CashCouponInfo"},
    {"VoidCoupon", u"账务管理", u"代金券", 500800, 500804, u"你没有权限作废！"_s, true,
     u"SELECT SUM(COALESCE(DjFlag, 0)) FROM CashCouponInfo"},
    {"VoidAllCoupons", u"账务管理", u"代金券", 500800, 500804, u"你没有权限作废！"_s, true,
     u"SELECT SUM(COALESCE(DjFlag, 0)) FROM CashCouponInfo"},
    {"DeleteAllCoupons", u"账务管理", u"代金券", 500800, 500805, u"你没有权限删除！"_s, true,
     u"SELECT COUNT(*) FROM CashCouponInfo"},
    {"DeleteSms", u"客户管理", u"短信记录", 201700, 201702, u"没有删除权限,不能操作！"_s, true, u"SELECT COUNT(*) FROM dx"},
    {"DeleteAllSms", u"客户管理", u"短信记录", 201700, 201706, kNoSmsBatch, true, u"SELECT COUNT(*) FROM dx"},
    {"MarkSmsSent", u"客户管理", u"短信记录", 201700, 201706, kNoSmsBatch, false,
     u"SELECT COUNT(*) FROM dx WHERE fsrq IS NOT NULL"},
    {"DeleteInspection", u"车辆管理", u"车辆年检", 400300, 400303, kNoDocumentDelete, true,
     u"SELECT COUNT(*) FROM CarFuzhuInfo"},
    {"ApproveInspection", u"车辆管理", u"车辆年检", 400300, 400305, kNoAction, false,
     u"SELECT COUNT(*) FROM CarFuzhuInfo WHERE CheckDate IS NOT NULL"},
    {"DeleteWorkPlan", u"企业管理", u"工作计划", 103070, 103073, kNoDocumentDelete, true, u"SELECT COUNT(*) FROM Workplan"},
    {"ApproveWorkPlan", u"企业管理", u"工作计划", 103070, 103075, kNoAction, false,
     u"SELECT COUNT(*) FROM Workplan WHERE CheckDate IS NOT NULL"},
};

// Records the boxes shown, answers every question Yes, and runs `whileAsked` while the first
// question is open (the operator hesitating at it while the other workstation acts).
class QuestionRecorder {
public:
    explicit QuestionRecorder(std::function<void()> whileAsked) : whileAsked_(std::move(whileAsked)) {
        ui::setMessageHook([this](const ui::MessageRequest& r) {
            shown.push_back(r.text);
            if (!r.buttons.testFlag(QMessageBox::Yes))
                return QMessageBox::Ok;
            if (whileAsked_)
                std::exchange(whileAsked_, {})();
            return QMessageBox::Yes;
        });
    }
    ~QuestionRecorder() { ui::setMessageHook({}); }
    QStringList shown;

private:
    std::function<void()> whileAsked_;
};



void choose(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text));
}

} // namespace

class RightsAtTheWriteDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kRightsNow);
        world_.store = receipttest::addStore(conn(), u"一号店"_s);
        world_.otherStore = fleettest::addDepartment(conn(), u"二号店"_s);
        world_.closedStore =
            scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('财务部', 1) RETURNING DepartID"_s).toInt();
        world_.onDuty = u"0001"_s;
        world_.left = u"P9"_s;
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) VALUES "
             "('0001', '张三', ?, 31, 1), ('P9', '赵九', ?, 31, 0)"_s,
             {world_.store, world_.store});
        world_.partner = scalar(u"INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag, TypeID) "
                                "VALUES ('C1', '快修店', 3, 0) RETURNING ClientID"_s)
                             .toInt();
        world_.plate = u"浙A20001"_s;
        world_.car = fleettest::addCar(conn(), world_.plate, world_.store);
        world_.usedPlate = u"浙A20002"_s;
        fleettest::addCar(conn(), world_.usedPlate, world_.store);
        world_.documentNumber = u"ZL-RT-1"_s;
        world_.document = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH) VALUES (0, ?, ?) RETURNING FixNum"_s,
                                 {world_.documentNumber, world_.plate})
                              .toLongLong();
        world_.retiredText = u"已停用项"_s;
        ui::setDialogHook([](QDialog&) { return int(QDialog::Rejected); });
    }
    void TearDown() override {
        testsupport::deleteWindows<rental::TFrmFixInfo>();
        testsupport::deleteWindows<reservations::TFrmYuyueDan>();
        testsupport::deleteWindows<longterm::TFrmChangZu>();
        testsupport::deleteWindows<longterm::TFrmGuaKao>();
        ui::setDialogHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // The operator, holding the window's entry and the action's right, logged in with every store.
    void loginHolding(const GuardedAction& action) {
        std::vector<int> rights{action.menuRight};
        if (action.right != action.menuRight)
            rights.push_back(action.right);
        addOperator(kOperator, u"王五"_s, world_.store, rights);
        for (int store : {world_.store, world_.otherStore, world_.closedStore})
            exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, 0)"_s, {kOperator, store});
        loginAs(kOperator, u"王五"_s);
    }
    void atAnotherWorkstation(Meanwhile m, const GuardedAction& action) {
        if (m == Meanwhile::RightRevoked)
            testsupport::seedExec(otherWorkstation(), u"DELETE FROM UserPower WHERE UserID = ? AND PowerID = ?"_s,
                                  {kOperator, action.right});
        else if (m == Meanwhile::AccountDeleted)
            testsupport::seedExec(otherWorkstation(), u"DELETE FROM Z_sys_user WHERE C_userid = ?"_s, {kOperator});
    }
    // Every column of the row, by lower-case name.
    QVariantHash row(const RowEditorDriver& d, const QVariant& key) {
        const QString where = QString::fromLatin1(d.key).split(u", "_s).join(u" = ? AND "_s) + u" = ?"_s;
        db::Query q(conn(), u"SELECT * FROM %1 WHERE %2"_s.arg(QLatin1String(d.table), where));
        q.bindAll(key.typeId() == QMetaType::QVariantList ? key.toList() : QVariantList{QVariant(key)}).exec();
        QVariantHash out;
        if (!q.next())
            return out;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i).toLower(), q.value(i));
        return out;
    }

    // A new document of the window, filled as a valid one; null for an unknown name.
    QWidget* newDocument(const QString& name) {
        if (name == u"TFrmFixInfo"_s) {
            auto* w = new rental::TFrmFixInfo(-1, nullptr, {}, 0, {});
            choose(w->DepartID, u"一号店"_s);
            w->UserName->setText(u"李四"_s);
            w->MobilePhone->setText(u"13800000001"_s);
            w->CarCPH->setText(u"粤A00001"_s);
            w->CarBeginDate->setText(u"2026-12-02 10:00"_s);
            w->CarEndDate->setText(u"2026-12-04 10:00"_s);
            return w;
        }
        if (name == u"TFrmYuyueDan"_s) {
            auto* w = new reservations::TFrmYuyueDan(-1, nullptr, {}, 0, u"粤A00001"_s);
            choose(w->DepartID, u"一号店"_s);
            w->UserName->setText(u"李四"_s);
            w->MobilePhone->setText(u"13800000001"_s);
            w->CarBeginDate->setText(u"2026-12-02 10:00"_s);
            w->CarEndDate->setText(u"2026-12-04 10:00"_s);
            return w;
        }
        if (name == u"TFrmChangZu"_s) {
            auto* w = longterm::OpenChangZu(-1);
            choose(w->DepartID, u"一号店"_s);
            w->UserName->setText(u"李四"_s);
            w->MobilePhone->setText(u"13800000001"_s);
            w->CarCPH->setText(u"粤A00001"_s);
            w->FillChangzuPrice(u"粤A00001"_s, true);
            w->CarBeginDate->setText(u"2026-12-01"_s);
            w->CarEndDate->setText(u"2027-02-28"_s);
            return w;
        }
        if (name == u"TFrmGuaKao"_s) {
            auto* w = longterm::OpenGuaKao(-1);
            choose(w->DepartID, u"一号店"_s);
            testsupport::FillValidContract(*w);
            return w;
        }
        return nullptr;
    }
    static void save(QWidget* window) {
        if (auto* w = qobject_cast<rental::TFrmFixInfo*>(window))
            w->Save();
        else if (auto* w = qobject_cast<reservations::TFrmYuyueDan*>(window))
            w->Save();
        else if (auto* w = qobject_cast<longterm::TFrmChangZu*>(window))
            w->Save();
        else if (auto* w = qobject_cast<longterm::TFrmGuaKao*>(window))
            w->Save();
    }

    // Seeds the rows of the list action `name`, opens its list on them and returns the action as
    // the operator runs it (its picks, then the button); null for an unknown name.
    std::function<void()> openListAction(const QString& name) {
        const QString made = u"2026-12-01 09:00:00"_s;
        if (name == u"MoveStaff"_s) {
            auto list = std::make_shared<organisation::TFrmperson>();
            list->FormShow();
            EXPECT_TRUE(list->selectDepartment(world_.store));
            list->TreeView1Click();
            list->DBGrid1->setCurrentCell(0, 0);
            return [list, to = world_.otherStore] {
                list->N_ChangeDepartClick();
                EXPECT_TRUE(list->selectDepartment(to));
                list->N_MoveClick();
            };
        }
        if (name == u"MovePartners"_s) {
            const int from = organisation::PartnerData::addCategory(conn(), u"保险公司"_s, 0);
            const int to = organisation::PartnerData::addCategory(conn(), u"车管所"_s, 0);
            exec(u"UPDATE ClientInfo SET TypeID = ? WHERE ClientID = ?"_s, {from, world_.partner});
            auto list = std::make_shared<organisation::TFrmBaseClient>();
            list->FormShow();
            EXPECT_TRUE(list->selectCategory(from));
            list->OpenCategory();
            list->DBGrid1->setCurrentCell(0, 0);
            return [list, to] {
                list->N_ChangeCategoryClick();
                EXPECT_TRUE(list->selectCategory(to));
                list->N_MoveClick();
            };
        }
        if (name == u"MoveCars"_s) {
            auto list = std::make_shared<fleet::TFrmCarList>();
            list->FormShow();
            list->TreeView1->setCurrentItem(list->treeItemOf(world_.store));
            return [list, to = world_.otherStore] {
                list->DBGrid1->setCurrentCell(0, 2);
                list->ChangeDepartClick();
                list->TreeView1->setCurrentItem(list->treeItemOf(to));
                list->DepartChangeClick();
            };
        }
        if (name.endsWith(u"Coupon"_s) || name.endsWith(u"Coupons"_s)) {
            for (const QString& code : {u"Q1"_s, u"Q2"_s})
                exec(u"INSERT INTO CashCouponInfo (DjCode, FabuDate, Moneys, BeginDate, EndDate, InputMan, DepartID) "
                     "VALUES (?, ?, 50, '2026-11-30 00:00:00', '2027-01-31 00:00:00', ?, ?)"_s,
                     {code, made, kOperator, world_.store});
            auto list = std::make_shared<finance::TFrmCashCouponInfo>();
            list->FormShow();
            testsupport::QueryList(*list);
            list->DBGrid1->setCurrentCell(0, 0);
            void (finance::TFrmCashCouponInfo::*click)() = name == u"DeleteCoupon"_s ? &finance::TFrmCashCouponInfo::TbDeleteClick
                                                          : name == u"VoidCoupon"_s  ? &finance::TFrmCashCouponInfo::TbVoidClick
                                                          : name == u"VoidAllCoupons"_s
                                                              ? &finance::TFrmCashCouponInfo::VoidAllClick
                                                              : &finance::TFrmCashCouponInfo::DeleteAllClick;
            return [list, click] { (list.get()->*click)(); };
        }
        if (name.endsWith(u"Sms"_s) || name.endsWith(u"SmsSent"_s)) {
            for (const QString& phone : {u"13800000001"_s, u"13800000002"_s})
                exec(u"INSERT INTO dx (czy, tjrq, haoma, nr, dxlx) VALUES (?, ?, ?, '您好', 0)"_s, {kOperator, made, phone});
            auto list = std::make_shared<customers::TDuanxin>();
            list->FormShow();
            list->BtnQueryClick();
            testsupport::SettleList(*list);
            list->DBGrid1->setCurrentCell(0, 0);
            void (customers::TDuanxin::*click)() = name == u"DeleteSms"_s      ? &customers::TDuanxin::TbDeleteClick
                                                   : name == u"DeleteAllSms"_s ? &customers::TDuanxin::TbBatchDeleteClick
                                                                               : &customers::TDuanxin::TbMarkSentClick;
            return [list, click] { (list.get()->*click)(); };
        }
        if (name.endsWith(u"Inspection"_s)) {
            exec(u"INSERT INTO CarFuzhuInfo (DanjuType, Danhao, DanDate, DepartID, InputMan, JsMan, CarCPH, DanjuFlag, "
                 "PrintDate) VALUES (?, 'NJ-1', ?, ?, ?, '0001', ?, 1, ?)"_s,
                 {int(fleet::CarRecordInspection), made, world_.store, kOperator, world_.plate, made});
            auto list = std::make_shared<fleet::TFrmCarRecordList>(int(fleet::CarRecordInspection));
            return openedRecordList(list, name.startsWith(u"Delete"_s));
        }
        if (name.endsWith(u"WorkPlan"_s)) {
            exec(u"INSERT INTO Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, DepartID, "
                 "ZherenMan, InputMan, DanjuFlag, PrintDate) VALUES ('P-1', ?, 1, '盘点', ?, '2026-12-20 00:00:00', ?, "
                 "'0001', ?, 1, ?)"_s,
                 {made, made, world_.store, kOperator, made});
            auto list = std::make_shared<organisation::TFrmWorkPanl>();
            return openedRecordList(list, name.startsWith(u"Delete"_s));
        }
        return {};
    }
    // An approval list queried over every date with its one record current: its 删除 or 审核.
    template <class List>
    static std::function<void()> openedRecordList(const std::shared_ptr<List>& list, bool deletes) {
        list->FormShow();
        list->CBZhidan->setChecked(false);
        testsupport::QueryList(*list);
        list->DBGrid1->setCurrentCell(0, 1);
        return [list, deletes] {
            if (deletes)
                list->TbDelClick();
            else
                list->TbCheckClick();
        };
    }

    testsupport::RowEditorWorld world_;
};

// The menu opens each window under the right the documents give its entry.
TEST_F(RightsAtTheWriteDbTest, TheMenuGuardsEachWindowWithTheDocumentsRight) {
    std::vector<GuardedAction> actions(std::begin(kEditors), std::end(kEditors));
    actions.insert(actions.end(), std::begin(kDocumentWindows), std::end(kDocumentWindows));
    for (const ListAction& a : kListActions)
        actions.push_back({a.name, a.menuTop, a.menuEntry, a.menuRight, a.right, a.refusal});
    for (const GuardedAction& a : actions) {
            const core::MenuEntryDef* entry =
                core::FindMenuEntry(QString::fromUtf16(a.menuTop), QString::fromUtf16(a.menuEntry));
            ASSERT_NE(entry, nullptr) << a.name;
            EXPECT_EQ(entry->right, a.menuRight) << a.name;
    }
}

// The customer editor opened by an operator who may change balances: the balance right revoked
// meanwhile, a balance he typed is refused at the save, and no movement is booked.
TEST_F(RightsAtTheWriteDbTest, ACustomersBalanceMovementAsksTheBalanceRightWhenItWrites) {
    const QVariant type = scalar(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) "
                                 "VALUES (0, '普通', 1, 1) RETURNING CustomType"_s);
    const qint64 customer = scalar(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType, CustomTel, DepartID, "
                                   "CustomFlag, DanMoneys, InitMoneys) VALUES ('K001', '李四', ?, '13800000001', ?, 0, "
                                   "100, 100) RETURNING CustomID"_s,
                                   {type, world_.store})
                                .toLongLong();
    GuardedAction balance{"TFrmCustomListEdit", u"客户管理", u"客户档案", 300100, 300102, kNoAction};
    loginHolding(balance);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES (?, 300104)"_s, {kOperator});
    customers::TFrmCustomListEdit editor(customer, 0, nullptr);
    editor.FormShow();
    ASSERT_FALSE(editor.edtDanMoneys->isReadOnly());
    testsupport::seedExec(otherWorkstation(), u"DELETE FROM UserPower WHERE UserID = ? AND PowerID = 300104"_s,
                          {kOperator});
    editor.edtDanMoneys->setText(u"600"_s);
    BoxRecorder boxes;
    editor.btnSaveClick();
    EXPECT_EQ(boxes.shown, QStringList{u"没有修改客户折扣、积分和金额的权限！"_s});
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})),
              Money::parse(u"100"_s));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo_Xf"_s).toInt(), 0);
}

// A case: the action (an index into kEditors, then kDocumentWindows) and what happens meanwhile.
using Case = std::tuple<int, Meanwhile>;

class RightsAtTheWriteCaseDbTest : public RightsAtTheWriteDbTest, public ::testing::WithParamInterface<Case> {
protected:
    static const GuardedAction& actionOf(int index) {
        const int editors = int(std::size(kEditors));
        return index < editors ? kEditors[index] : kDocumentWindows[index - editors];
    }
    const GuardedAction& action() const { return actionOf(std::get<0>(GetParam())); }
    Meanwhile meanwhile() const { return std::get<1>(GetParam()); }

public:
    static std::string name(const ::testing::TestParamInfo<Case>& info) {
        std::string m = nameOf(std::get<1>(info.param));
        std::replace(m.begin(), m.end(), ' ', '_');
        return std::string(actionOf(std::get<0>(info.param)).name) + "_" + m;
    }
};

// Saved while the operator holds the right, the record or document is written; after the right was
// revoked, or his account deleted, at another workstation since the window opened, the save tells
// the right's refusal and writes nothing. An editor saves an existing record (a change needs the
// right); a document window a new document (needing its entry's right).
TEST_P(RightsAtTheWriteCaseDbTest, TheSaveAsksTheRightWhenItWrites) {
    const GuardedAction& a = action();
    const bool refused = meanwhile() != Meanwhile::Nothing;
    if (const RowEditorDriver* d = RowEditorDriverNamed(a.name)) {
        const QVariant key = d->seed(conn(), world_);
        const QVariantHash before = row(*d, key);
        loginHolding(a);
        const RowEditorDriver::Save saveTyped = d->open(key, world_);
        atAnotherWorkstation(meanwhile(), a);
        BoxRecorder boxes;
        saveTyped(u"改"_s);
        if (refused) {
            EXPECT_EQ(boxes.shown, QStringList{a.refusal});
            EXPECT_EQ(row(*d, key), before);
        } else {
            EXPECT_TRUE(boxes.toldSaved()) << boxes.shown.join(u" | "_s).toStdString();
            EXPECT_NE(row(*d, key), before);
        }
        return;
    }
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, FadongCode, ChejiaCode, BaoMonthYajin, BaoMonthZujin) "
         "VALUES ('粤A00001', '秦EV', 'FD001', 'CJ001', 5000, 3000)"_s);
    loginHolding(a);
    std::unique_ptr<QWidget> window(newDocument(QString::fromLatin1(a.name)));
    ASSERT_NE(window, nullptr) << a.name;
    atAnotherWorkstation(meanwhile(), a);
    BoxRecorder boxes;
    save(window.get());
    const int written = scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum <> ?"_s, {world_.document}).toInt();
    if (refused) {
        EXPECT_EQ(boxes.shown, QStringList{a.refusal});
        EXPECT_EQ(written, 0);
    } else {
        EXPECT_TRUE(boxes.toldSaved()) << boxes.shown.join(u" | "_s).toStdString();
        EXPECT_EQ(written, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, RightsAtTheWriteCaseDbTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kEditors) + std::size(kDocumentWindows))),
                                            ::testing::ValuesIn(kMeanwhile)),
                         RightsAtTheWriteCaseDbTest::name);

// A case: the list action (an index into kListActions) and what happens meanwhile.
class ListActionsAtTheWriteDbTest : public RightsAtTheWriteDbTest, public ::testing::WithParamInterface<Case> {
protected:
    const ListAction& action() const { return kListActions[std::get<0>(GetParam())]; }
    Meanwhile meanwhile() const { return std::get<1>(GetParam()); }

public:
    static std::string name(const ::testing::TestParamInfo<Case>& info) {
        std::string m = nameOf(std::get<1>(info.param));
        std::replace(m.begin(), m.end(), ' ', '_');
        return std::string(kListActions[std::get<0>(info.param)].name) + "_" + m;
    }
};

// The list opened by an operator holding the action's right: the action writes while he still
// holds it; after the right was revoked, or his account deleted, at another workstation (while
// its question was open, for an action that asks one) it tells the right's refusal and writes
// nothing.
TEST_P(ListActionsAtTheWriteDbTest, TheActionAsksTheRightWhenItWrites) {
    const ListAction& a = action();
    const GuardedAction guarded{a.name, a.menuTop, a.menuEntry, a.menuRight, a.right, a.refusal};
    loginHolding(guarded);
    const std::function<void()> act = openListAction(QString::fromLatin1(a.name));
    ASSERT_TRUE(act) << a.name;
    const QString state = QString::fromUtf16(a.state);
    const QString before = scalar(state).toString();
    const auto change = [this, guarded] { atAnotherWorkstation(meanwhile(), guarded); };
    if (!a.asks)
        change();
    QuestionRecorder boxes(a.asks ? std::function<void()>(change) : std::function<void()>());
    act();
    const QString after = scalar(state).toString();
    const std::string shown = boxes.shown.join(u" | "_s).toStdString();
    if (meanwhile() == Meanwhile::Nothing) {
        EXPECT_NE(after, before) << shown;
        return;
    }
    EXPECT_EQ(boxes.shown.value(boxes.shown.size() - 1), a.refusal) << shown;
    EXPECT_EQ(boxes.shown.count(a.refusal), 1) << shown;
    EXPECT_EQ(after, before) << shown;
}

INSTANTIATE_TEST_SUITE_P(Lists, ListActionsAtTheWriteDbTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kListActions))),
                                            ::testing::ValuesIn(kMeanwhile)),
                         ListActionsAtTheWriteDbTest::name);
