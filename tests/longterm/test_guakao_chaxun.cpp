// The affiliation contract query: which contracts it lists under its filters, the contract's own
// state texts and totals, the batch menu with 批量审核 on a right of its own, the picker of the
// termination and owner settlement dialogs, and the upgrade that splits the right.

#include "support/ListChecks.h"
#include "support/PickerScripts.h"

#include "app/ServerCatalog.h"
#include "core/lists/ListModel.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/Affiliation.h"
#include "longterm/UntGuakaoChaXun.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// The list and its batch items, and the contract's rights to delete (and void), audit and seal;
// not the right to change sealed contracts.
const std::vector<int> kGuakaoChaxunRights = {800700, 800703, longterm::kRightGuakaoBatchAudit, 800805, 800806, 800807, 800808,
                                  800809, 800810, 800811, 800402, 800404, 800405};

// A rental or long-term order, for the documents a contract list must leave out.
const testsupport::DocumentDraft kOrderDraft{u"2026-12-01 10:00:00"_s, u"2026-12-03 10:00:00"_s, u"按天短租"_s, {}};

class GuakaoChaXunDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan(kGuakaoChaxunRights, {{u"0002"_s, u"赵终止"_s}});
    }

    // A contract of the first store dated 2026-12-01 for the year 2026, made by 张三; `columns`
    // sets more.
    qint64 addContract(const QString& code, const QString& columns = {}, int store = -1) {
        static const testsupport::DocumentDraft draft{u"2026-01-01 00:00:00"_s, u"2027-01-01 00:00:00"_s,
                                                      u"租赁费比列"_s, {}};
        return addDocument(draft, documents::server::KindAffiliation, code, store, columns);
    }

    static std::unique_ptr<longterm::TFrmGuakaoChaXun> openList() {
        return openEveryDate<longterm::TFrmGuakaoChaXun>();
    }

    // The batch menu's item of this caption (none: the test fails).
    static QAction* batchItem(const core::QueryListForm& list, const QString& caption) {
        for (QAction* a : list.PopupBatch->actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << "no batch item " << caption.toStdString();
        static QAction none;
        return &none;
    }

    static QString valueOf(const core::QueryListForm& list, const QString& code, const QString& field) {
        return list.GoodsInfo->value(rowOf(list, code), field).toString();
    }
};

// Contracts of the operator's stores only, with the contract's own state texts and the totals.
TEST_F(GuakaoChaXunDbTest, ListsContractsWithTheirStatesAndTotals) {
    addContract(u"GK-RUNNING"_s, u"QucheDate = '2026-01-01 10:00:00', YajinMoneys = 500, YTYajinMoney = 200, "
                                 "SyYajinMoney = 300, SumShoukMoney = 1000"_s);
    addContract(u"GK-OVERDUE"_s, u"QucheDate = '2026-01-01 10:00:00', CarEndDate = '2026-12-05 00:00:00', "
                                 "PrintDate = '2026-12-02 10:00:00', PrintMan = '0001', DanjuFlags = 1"_s);
    addContract(u"GK-ENDED"_s, u"QucheDate = '2026-01-01 10:00:00', HuanCarDate = '2026-12-08 10:00:00', GuakaoFlag = 4, "
                               "TuiyaDate = '2026-12-08 10:00:00', SumShoukMoney = 500, DanjuFlags = 66, "
                               "CheckDate = '2026-12-02 10:00:00'"_s);
    // Terminated before the car was ever taken.
    addContract(u"GK-NEVER-TAKEN"_s, u"GuakaoFlag = 4, TuiyaDate = '2026-12-08 10:00:00'"_s);
    addContract(u"GK-VOID"_s, u"DanjuFlags = 4, YajinMoneys = 900, QucheDate = '2026-01-01 10:00:00'"_s);
    addContract(u"GK-OTHER-STORE"_s, {}, store2_);
    addDocument(kOrderDraft, documents::server::KindRental, u"ZL-RENTAL"_s);

    auto list = openList();
    EXPECT_EQ(list->GoodsInfo->columns().size(), 54);
    query(*list);
    ASSERT_EQ(codes(*list), (QStringList{u"GK-ENDED"_s, u"GK-NEVER-TAKEN"_s, u"GK-OVERDUE"_s, u"GK-RUNNING"_s}));
    EXPECT_EQ(valueOf(*list, u"GK-RUNNING"_s, u"ZulinFlagName"_s), u"已取车"_s);
    EXPECT_EQ(valueOf(*list, u"GK-RUNNING"_s, u"DanjuFlagName"_s), QString());
    EXPECT_EQ(valueOf(*list, u"GK-RUNNING"_s, u"InputManName"_s), u"张三"_s);
    EXPECT_EQ(valueOf(*list, u"GK-RUNNING"_s, u"DepartName"_s), u"一号店"_s);
    EXPECT_EQ(valueOf(*list, u"GK-OVERDUE"_s, u"ZulinFlagName"_s), u"已取车→超期未终止"_s);
    // Printed, not audited: only "已打印".
    EXPECT_EQ(valueOf(*list, u"GK-OVERDUE"_s, u"DanjuFlagName"_s), u"已打印"_s);
    EXPECT_EQ(valueOf(*list, u"GK-ENDED"_s, u"ZulinFlagName"_s), u"已取车→已还车→合同已终止"_s);
    EXPECT_EQ(valueOf(*list, u"GK-ENDED"_s, u"DanjuFlagName"_s), u"已审核已封单"_s);
    EXPECT_EQ(valueOf(*list, u"GK-NEVER-TAKEN"_s, u"ZulinFlagName"_s), u"→合同已终止"_s);
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:4"_s);
    EXPECT_EQ(list->totalPanes.value(0)->text(), u"其他付款/已付/剩余:500.00/200.00/300.00"_s);
    EXPECT_EQ(list->totalPanes.value(1)->text(), u"总已结算:1500.00"_s);

    list->close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '挂靠查询' AND c_remarks IN "
                     "('进入挂靠查询', '退出挂靠查询')"_s)
                  .toInt(),
              2);
}

// The filters that decide which contracts an operator works on.
TEST_F(GuakaoChaXunDbTest, FiltersSelectTheRightContracts) {
    addContract(u"GK-RUNNING"_s, u"QucheDate = '2026-01-01 10:00:00', YajinMoneys = 500, YTYajinMoney = 200, "
                                 "UserName = '李车主', MobilePhone = '13900001111'"_s);
    addContract(u"GK-FIXED"_s, u"QixianType = '固定结算价', JiesuanMan = '0002', JiesuanDate = '2026-12-09 10:00:00'"_s);
    addContract(u"GK-ENDED"_s, u"GuakaoFlag = 4, TuiyaMan = '0002', TuiyaDate = '2026-12-08 10:00:00', "
                               "TuiyaNote = '车主收回车辆', YajinMoneys = 300, YTYajinMoney = 300"_s);
    addContract(u"GK-VOID"_s, u"DanjuFlags = 4"_s);

    auto list = openList();
    struct Case {
        const char* name;
        std::function<void(longterm::TFrmGuakaoChaXun&)> set;
        QStringList expected;
    };
    const auto status = [](const char16_t* item) {
        return [item](longterm::TFrmGuakaoChaXun& l) { choose(l.COMcheck, QString::fromUtf16(item)); };
    };
    const auto person = [](const char16_t* kind) {
        return [kind](longterm::TFrmGuakaoChaXun& l) {
            choose(l.CBPenson, QString::fromUtf16(kind));
            choose(l.ZDMan, u"赵终止"_s);
        };
    };
    const auto text = [](const char16_t* name, const char16_t* value) {
        return [name, value](longterm::TFrmGuakaoChaXun& l) {
            qobject_cast<QLineEdit*>(l.filterControl(QString::fromUtf16(name)))->setText(QString::fromUtf16(value));
        };
    };
    const QStringList notVoid{u"GK-ENDED"_s, u"GK-FIXED"_s, u"GK-RUNNING"_s};
    const Case cases[] = {
        {"every contract but the void one", [](auto&) {}, notVoid},
        {"not terminated", status(u"未终止"), {u"GK-FIXED"_s, u"GK-RUNNING"_s}},
        {"terminated", status(u"已终止"), {u"GK-ENDED"_s}},
        {"other payments open", status(u"其他付款未付"), {u"GK-RUNNING"_s}},
        {"other payments paid (none asked counts as paid)", status(u"其他付款已付"), {u"GK-ENDED"_s, u"GK-FIXED"_s}},
        {"void without 含作废数据 lists nothing", status(u"已作废"), {}},
        {"void with 含作废数据",
         [](longterm::TFrmGuakaoChaXun& l) {
             choose(l.COMcheck, u"已作废"_s);
             l.findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(true);
         },
         {u"GK-VOID"_s}},
        {"terminator", person(u"终止员"), {u"GK-ENDED"_s}},
        {"last to settle", person(u"最后结算员"), {u"GK-FIXED"_s}},
        {"termination date",
         [](longterm::TFrmGuakaoChaXun& l) {
             l.CBZhidan->setChecked(true);
             choose(l.CBDate, u"终止日期"_s);
             l.DTPBegin->setDate(QDate(2026, 12, 8));
             l.DTPEnd->setDate(QDate(2026, 12, 8));
         },
         {u"GK-ENDED"_s}},
        {"settlement mode",
         [](longterm::TFrmGuakaoChaXun& l) {
             choose(qobject_cast<QComboBox*>(l.filterControl(u"QixianType"_s)), u"固定结算价"_s);
         },
         {u"GK-FIXED"_s}},
        {"owner's name", text(u"UserName", u"车主"), {u"GK-RUNNING"_s}},
        {"owner's phone, its first digits", text(u"UserTele", u"139000"), {u"GK-RUNNING"_s}},
        {"termination note",
         [](longterm::TFrmGuakaoChaXun& l) {
             choose(l.OntherList, u"终止说明"_s);
             l.EditOnther->setText(u"收回"_s);
         },
         {u"GK-ENDED"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->BtnClearClick();
        list->CBZhidan->setChecked(false);
        list->findChild<QCheckBox*>(u"CBZuofei"_s)->setChecked(false);
        c.set(*list);
        query(*list);
        EXPECT_EQ(codes(*list), c.expected);
    }

    // 清除条件 clears the status too: the next query lists contracts in every state.
    choose(list->COMcheck, u"已终止"_s);
    list->BtnClearClick();
    EXPECT_EQ(list->COMcheck->currentText(), QString());
    EXPECT_EQ(list->CBDate->currentText(), u"合同日期"_s);
    EXPECT_EQ(list->CBPenson->currentText(), u"制单员"_s);
    EXPECT_EQ(list->OntherList->currentText(), u"车架号"_s);
    list->CBZhidan->setChecked(false);
    query(*list);
    EXPECT_EQ(codes(*list), notVoid);

    auto* mode = qobject_cast<QComboBox*>(list->filterControl(u"QixianType"_s));
    QStringList items;
    for (int i = 0; i < mode->count(); ++i)
        items << mode->itemText(i);
    EXPECT_EQ(items, (QStringList{QString(), u"租赁费比列"_s, u"固定结算价"_s}));
}

// 批量审核 has a right of its own: the payments query's 800804 no longer shows it. Batch actions
// pass the documents' gate (a sealed contract is refused without the right to change sealed
// contracts); 批量删除 asks first and leaves no change row.
TEST_F(GuakaoChaXunDbTest, BatchAuditHasItsOwnRightAndActionsPassTheGate) {
    const qint64 open = addContract(u"GK-OPEN"_s);
    const qint64 sealed = addContract(u"GK-SEALED"_s, u"DanjuFlags = 64"_s);
    const qint64 spare = addContract(u"GK-SPARE"_s);

    {
        // 800804 with the contract's audit right, but not 800704.
        addOperator(u"0003"_s, u"王对账"_s, store1_, {800700, 800804, 800404});
        loginAs(u"0003"_s);
        auto list = openList();
        EXPECT_FALSE(batchItem(*list, u"批量审核"_s)->isVisible());
        EXPECT_FALSE(batchItem(*list, u"批量反审核"_s)->isVisible());
        loginAs(u"0001"_s);
    }

    auto list = openList();
    EXPECT_TRUE(batchItem(*list, u"批量审核"_s)->isVisible());
    query(*list);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请选择单据后批量操作！"_s);
        batchItem(*list, u"批量审核"_s)->trigger();
    }
    tick(*list, {u"GK-OPEN"_s, u"GK-SEALED"_s});
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"批量处理完成，共 2 张单据，其中 1 张未处理：\nGK-SEALED：已经封单不能在修改！"_s);
        batchItem(*list, u"批量审核"_s)->trigger();
    }
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {open}).toInt(), documents::server::FlagAudited);
    EXPECT_EQ(scalar(u"SELECT CheckMan FROM CarRepInfo WHERE FixNum = ?"_s, {open}).toString(), u"0001"_s);
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {sealed}).toInt(), documents::server::FlagSealed);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Change WHERE FixNum = ? AND Notes = '批量审核'"_s, {open}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '挂靠查询' AND c_remarks = '批量审核'"_s).toInt(), 1);
    EXPECT_FALSE(list->GoodsInfo->hasTickedRows());

    tick(*list, {u"GK-SPARE"_s});
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要删除选中的 1 张单据吗？删除后不能恢复！"_s, QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, u"批量处理成功！"_s);
        batchItem(*list, u"批量删除"_s)->trigger();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ?"_s, {spare}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepInfo_Change WHERE FixNum = ?"_s, {spare}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '挂靠查询' AND c_remarks = '批量删除单号：GK-SPARE'"_s)
                  .toInt(),
              1);
    EXPECT_EQ(codes(*list), (QStringList{u"GK-OPEN"_s, u"GK-SEALED"_s}));
}

// The picker of the termination and owner settlement dialogs: "未终止" chosen, nothing listed
// before 查询, and the number of the contract chosen.
TEST_F(GuakaoChaXunDbTest, PickerListsContractsNotTerminated) {
    addContract(u"GK-RUNNING"_s, u"QucheDate = '2026-01-01 10:00:00'"_s);
    addContract(u"GK-ENDED"_s, u"GuakaoFlag = 4, TuiyaMan = '0002', TuiyaDate = '2026-12-08 10:00:00'"_s);
    addDocument(kOrderDraft, documents::server::KindLongTerm, u"CZ-1"_s);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmGuakaoChaXun"_s, [](QDialog& d) {
            auto* form = d.findChild<longterm::TFrmGuakaoChaXun*>();
            EXPECT_EQ(form->COMcheck->currentText(), u"未终止"_s);
            EXPECT_FALSE(form->GoodsInfo->isOpen());
            EXPECT_TRUE(form->BtnSelect->isVisibleTo(form));
            EXPECT_FALSE(form->BtnClose->isVisibleTo(form));
            form->BtnSelectClick(); // never queried: the hint, and the picker stays
            return int(QDialog::Rejected);
        });
        ui.expectBox(u"系统提示"_s, u"请选择一张单！"_s);
        EXPECT_EQ(longterm::ShowGuakaoChaXunSelect(longterm::GuakaoPickNotEnded), QString());
    }
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmGuakaoChaXun"_s, testsupport::PickTheOnlyRow<longterm::TFrmGuakaoChaXun>(u"未终止"_s));
        EXPECT_EQ(longterm::ShowGuakaoChaXunSelect(longterm::GuakaoPickNotEnded), u"GK-RUNNING"_s);
    }
}

// A database of version 7 gets the right of 批量审核; whoever held 800804 keeps both actions, and
// from then on the two are granted apart.
TEST_F(GuakaoChaXunDbTest, UpgradeSplitsTheBatchAuditRight) {
    const auto count = [this](const QString& sql) { return scalar(sql).toInt(); };
    EXPECT_EQ(scalar(u"SELECT PowerName FROM PowerQX WHERE PowerId = 800704"_s).toString(), u"挂靠批量审核"_s);
    EXPECT_EQ(scalar(u"SELECT PowerName FROM PowerQX WHERE PowerId = 800804"_s).toString(), u"批量反对账"_s);

    // As version 7 had it.
    exec(u"DELETE FROM UserPower WHERE PowerID = 800704"_s);
    exec(u"DELETE FROM PowerQX WHERE PowerId = 800704"_s);
    exec(u"UPDATE PowerQX SET PowerName = '批量反对账及挂靠批量审核' WHERE PowerId = 800804"_s);
    addOperator(u"0003"_s, u"王对账"_s, store1_, {800800, 800804});
    addOperator(u"0004"_s, u"钱出纳"_s, store1_, {800800, 800803});
    exec(u"UPDATE SchemaVersion SET Version = 7"_s);

    app::prepareDatabase(conn());
    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PowerQX WHERE PowerId = 800704 AND ParentPowerID = 800700 "
                    "AND Paths = ',800000,800700,800704,'"_s),
              1);
    EXPECT_EQ(scalar(u"SELECT PowerName FROM PowerQX WHERE PowerId = 800804"_s).toString(), u"批量反对账"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM UserPower WHERE UserID = '0003' AND PowerID = 800704"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM UserPower WHERE UserID = '0004' AND PowerID = 800704"_s), 0);
    // 张三 never held 800804: the upgrade gives him nothing.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM UserPower WHERE UserID = '0001' AND PowerID = 800704"_s), 0);
}

// A number typed in a dialog finds only an affiliation contract of the operator's stores.
TEST_F(GuakaoChaXunDbTest, LookupByNumberKeepsToContractsOfTheOperatorsStores) {
    const qint64 own = addContract(u"GK-1"_s);
    addContract(u"GK-2"_s, {}, store2_);
    addDocument(kOrderDraft, documents::server::KindLongTerm, u"CZ-1"_s);
    EXPECT_EQ(longterm::FindGuakaoByCode(u" GK-1 "_s), own);
    EXPECT_EQ(longterm::FindGuakaoByCode(u"GK-2"_s), -1);
    EXPECT_EQ(longterm::FindGuakaoByCode(u"CZ-1"_s), -1);
}

} // namespace
