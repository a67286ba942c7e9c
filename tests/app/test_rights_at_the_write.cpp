// Every write a right guards asks the right when it writes, not when its window opened: an operator
// opens the window holding the right, the right is revoked (or his account deleted) at another
// workstation, and his next save is refused with the system's message and writes nothing. The
// actions and their rights are written here from the menu and the rights tables as the system's
// documents give them, not read from the program's own tables, which are compared with them.

#include "roweditors/RowEditorDrivers.h"
#include "finance/ReceiptTestData.h"
#include "fleet/FleetTestData.h"
#include "support/AppTest.h"
#include "support/DocumentWindows.h"

#include "core/base/UiHooks.h"
#include "core/shell/MainMenu.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntCustomListEdit.h"
#include "db/Query.h"
#include "longterm/UntChangZu.h"
#include "longterm/UntGuaKao.h"
#include "rental/UntFixMain.h"
#include "reservations/UntYuyueDan.h"

#include <QComboBox>
#include <QLineEdit>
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
// customer editor's save needs 300102.
const GuardedAction kEditors[] = {
    {"TFrmCanshuInitEdit", u"基础设置", u"现金银行", 102080, 104040, kNoBaseEdit},
    {"TFrmBaseEditClient", u"企业管理", u"往来单位", 103060, 104040, kNoBaseEdit},
    {"TFrmCarListEdit", u"车辆管理", u"车辆档案", 400100, 104040, kNoBaseEdit},
    {"TFrmPensonInfo", u"企业管理", u"人员信息", 103030, 104040, kNoBaseEdit},
    {"TFrmDepartmentSX", u"企业管理", u"部门设置", 103020, 104040, kNoBaseEdit},
    {"TFrmDiquSX", u"基础设置", u"地区设置", 102050, 104040, kNoBaseEdit},
    {"TFrmZhongduanQx", u"系统管理", u"可用终端", 101060, 104040, kNoBaseEdit},
    {"TFrmCustomListEdit", u"客户管理", u"客户档案", 300100, 300102, kNoAction},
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
            w->UserName->setText(u"王车主"_s);
            w->MobilePhone->setText(u"13900000000"_s);
            w->UserTele->setText(u"020-1234"_s);
            w->CarCPH->setText(u"粤A00001"_s);
            w->FillGuakaoCar(u"粤A00001"_s);
            w->CarBeginDate->setText(u"2026-12-01"_s);
            w->CarEndDate->setText(u"2027-11-30"_s);
            w->GuakaoBl->setText(u"30"_s);
            w->GuakaoCxPrice->setText(u"1.5"_s);
            w->FacheLichen->setText(u"12000"_s);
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

    testsupport::RowEditorWorld world_;
};

// The menu opens each window under the right the documents give its entry.
TEST_F(RightsAtTheWriteDbTest, TheMenuGuardsEachWindowWithTheDocumentsRight) {
    std::vector<GuardedAction> actions(std::begin(kEditors), std::end(kEditors));
    actions.insert(actions.end(), std::begin(kDocumentWindows), std::end(kDocumentWindows));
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
