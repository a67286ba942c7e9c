// The long-term order window as the store staff drive it: entry, pricing, save with what belongs
// to it, reload, and the states that decide what may be saved.

#include "ChangzuTestSupport.h"
#include "support/DbTest.h"

#include "core/shell/FeatureRegistry.h"
#include "db/DateTimeText.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "longterm/Features.h"
#include "longterm/LongTermPrint.h"
#include "platform/report/ReportPrint.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

using namespace changzutest;
using longterm::TFrmChangZu;
using testsupport::ScriptedUi;

// The menu opens a new, independent window; a saved order gets its number, is reloaded and opens
// again by its FixNum through the registry (as the lists and the calls open it).
TEST_F(ChangzuWindowDbTest, EntersSavesAndReopensAnOrder) {
    longterm::registerWindowFeatures();
    ScriptedUi ui;
    ASSERT_TRUE(core::FeatureRegistry::instance().open(u"ShowChangZu"_s));
    QPointer<TFrmChangZu> w = testsupport::shownWindow<TFrmChangZu>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"长租单"_s);
    EXPECT_EQ(w->QixianType->count(), 2);
    EXPECT_EQ(w->QixianType->currentText(), u"包月"_s);
    fill(*w);
    EXPECT_EQ(w->FadongCode->text(), u"FD001"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"8000.00"_s);
    w->YdCarCode->setText(u"HT-01"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: LZ20261201-0001"_s);
    w->btnSave->click();
    EXPECT_EQ(w->CarCode->text(), u"LZ20261201-0001"_s);
    const qint64 id = w->currentId();
    EXPECT_EQ(column(id, "FixType").toInt(), 2);
    EXPECT_EQ(column(id, "WeekFlag").toInt(), 0);
    EXPECT_EQ(column(id, "YdCarCode").toString(), u"HT-01"_s);
    EXPECT_EQ(Money::fromDb(column(id, "SumMoneys")), m("9000"));
    EXPECT_EQ(w->LabelFlag->text(), u"已开单"_s);
    EXPECT_EQ(w->LabelMoneys->text(), u"押金未收、其他应收9000.00元<已收0.00元、欠款9000.00元>"_s);

    ASSERT_TRUE(core::FeatureRegistry::instance().openDocument(u"ShowChangZu"_s, id));
    TFrmChangZu* again = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TFrmChangZu*>(top); c && c != w && c->isVisible())
            again = c;
    ASSERT_TRUE(again);
    EXPECT_EQ(again->CarCode->text(), u"LZ20261201-0001"_s);
    EXPECT_EQ(again->CarEndDate->text(), u"2027-02-28"_s);
    EXPECT_EQ(again->ZujinMoneys->text(), u"3000.00"_s);
}

// What the save refuses, each with its message and nothing written; a clash in the car's
// schedule is refused under switch 21 = 2.
TEST_F(ChangzuWindowDbTest, SaveRefusesIncompleteOrdersAndClashes) {
    struct Case {
        std::function<void(TFrmChangZu&)> spoil;
        const char16_t* message;
    } cases[] = {
        {[](TFrmChangZu& w) { w.DepartID->setCurrentIndex(-1); }, u"请选择服务门店！"},
        {[](TFrmChangZu& w) { w.UserName->clear(); }, u"请输入客户名称！"},
        {[](TFrmChangZu& w) { w.MobilePhone->clear(); }, u"手机号码必须输入！"},
        {[](TFrmChangZu& w) { w.CarCPH->clear(); }, u"请选择车辆信息！"},
        {[](TFrmChangZu& w) { w.CarEndDate->clear(); }, u"请输入正确的租车期限！"},
        {[](TFrmChangZu& w) { w.CarEndDate->setText(u"2026-11-30"_s); }, u"租车期限的结束日期必须晚于开始日期！"},
        // The term is of whole days: a time typed into it is refused, not dropped.
        {[](TFrmChangZu& w) { w.CarEndDate->setText(u"2027-01-04 10:00"_s); Q_EMIT w.CarEndDate->editingFinished(); },
         u"请输入正确的租车期限！"},
        {[](TFrmChangZu& w) { w.CarBeginDate->setText(u"2026-12-01 09:30"_s); Q_EMIT w.CarBeginDate->editingFinished(); },
         u"请输入正确的租车期限！"},
    };
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    for (const auto& c : cases) {
        fill(*w);
        c.spoil(*w);
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.message));
        EXPECT_FALSE(w->Save()) << QString::fromUtf16(c.message).toStdString();
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 0);

    saveOrder(ui, *w);
    useSwitch(21, 2);
    w->startNew(false);
    fill(*w);
    w->CarBeginDate->setText(u"2027-01-01"_s);
    w->CarEndDate->setText(u"2027-03-31"_s);
    ui.expectBox(u"系统提示"_s,
                 u"车辆 粤A00001 2026-12-01 00:00 至 2027-02-28 00:00 已被长租单 LZ20261201-0001 占用"_s);
    EXPECT_FALSE(w->Save());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);

    // The order never clashes with itself.
    auto* saved = longterm::OpenChangZu(scalar(u"SELECT FixNum FROM CarRepInfo"_s).toLongLong());
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(saved->Save());
}

// The price follows the plate and the mode: the customer's discount under switch 19, the stored
// prices of a loaded order while neither changes, and never a deposit already taken.
TEST_F(ChangzuWindowDbTest, PricesFromTheRegister) {
    ScriptedUi ui;
    useSwitch(19, 1);
    auto* w = longterm::OpenChangZu(-1);
    fill(*w);
    EXPECT_EQ(w->ZujinMoneys->text(), u"3000.00"_s) << "no customer, no discount";
    w->CustomCode->setText(u"K001"_s);
    ASSERT_TRUE(w->LoadChangzuCustom(u"K001"_s));
    EXPECT_EQ(w->UserName->text(), u"李四"_s);
    EXPECT_EQ(w->ZujinMoneys->text(), u"2700.00"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"5000.00"_s);
    // 合同应收: the deposit and the rent of the whole term, 2026-12-01 to 2027-02-28 (three months).
    EXPECT_EQ(w->KDSumMoney->text(), u"13100.00"_s);
    w->QixianType->setCurrentIndex(1);
    w->FillChangzuPrice(w->CarCPH->text(), false);
    EXPECT_EQ(w->ZujinMoneys->text(), u"27000.00"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"8000.00"_s);
    for (auto* amount : {w->YajinMoneys, w->ZujinMoneys})
        amount->clear();
    EXPECT_TRUE(w->KDSumMoney->text().isEmpty());

    useSwitch(19, 0);
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes);
    w->startNew(false);
    fill(*w);
    EXPECT_EQ(w->ZujinMoneys->text(), u"3000.00"_s);

    // A loaded order with prices of its own keeps them when its plate is left unchanged.
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: LZ20261201-0001"_s);
    w->ZujinMoneys->setText(u"2500"_s);
    ASSERT_TRUE(w->Save());
    w->FillChangzuPrice(w->CarCPH->text(), true);
    EXPECT_EQ(w->ZujinMoneys->text(), u"2500.00"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"5000.00"_s);

    // Once the deposit is taken, another car reprices the rent only.
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 WHERE FixNum = ?"_s, {w->currentId()});
    auto* taken = longterm::OpenChangZu(w->currentId());
    EXPECT_TRUE(taken->YajinMoneys->isReadOnly());
    taken->CarCPH->setText(u"粤A00002"_s);
    taken->FillChangzuPrice(u"粤A00002"_s, true);
    EXPECT_EQ(taken->ZujinMoneys->text(), u"4000.00"_s);
    EXPECT_EQ(taken->YajinMoneys->text(), u"5000.00"_s);
}

// The usage days are saved back as loaded; the incoming call is linked once; the owner of an
// affiliated car is told once (switch 24).
TEST_F(ChangzuWindowDbTest, SaveKeepsWeekDaysLinksTheCallAndTellsTheOwnerOnce) {
    useSwitch(24, 1);
    exec(u"UPDATE SysSetInfo SET GuakaoYewuDx = '&车牌号&已租用' WHERE Infocode = 1"_s);
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, UserName, MobilePhone, CarCPH) "
         "VALUES (3, 'GK-1', '王车主', '13900000009', '粤A00001')"_s);
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1' WHERE CarCPH = '粤A00001'"_s);
    exec(u"INSERT INTO RepInfo_TelReced (ComeID, TelCode) VALUES (77, '13800000001')"_s);
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1, nullptr, u"13800000001"_s, QString(), 77);
    EXPECT_EQ(w->MobilePhone->text(), u"13800000001"_s);
    const qint64 id = saveOrder(ui, *w);
    EXPECT_EQ(scalar(u"SELECT FixCode FROM RepInfo_TelReced WHERE ComeID = 77"_s).toString(), u"LZ20261201-0001"_s);
    EXPECT_EQ(countRows(u"dx"_s), 1);

    exec(u"UPDATE RepInfo_TelReced SET FixCode = 'X' WHERE ComeID = 77"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(scalar(u"SELECT FixCode FROM RepInfo_TelReced WHERE ComeID = 77"_s).toString(), u"X"_s);
    EXPECT_EQ(countRows(u"dx"_s), 1);
    w->startNew(false);
    EXPECT_TRUE(w->MobilePhone->text().isEmpty()) << "the call's phone is used once";

    exec(u"UPDATE CarRepInfo SET WeekFlag = 65 WHERE FixNum = ?"_s, {id});
    auto* loaded = longterm::OpenChangZu(id);
    EXPECT_TRUE(loaded->WeekDays[0]->isChecked());
    EXPECT_TRUE(loaded->WeekDays[6]->isChecked());
    EXPECT_FALSE(loaded->WeekDays[0]->isVisible());
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ASSERT_TRUE(loaded->Save());
    EXPECT_EQ(column(id, "WeekFlag").toInt(), 65);
}

// Amounts typed with four decimals are shown again as typed after the save, so the rent collection
// compares and a second save writes back what is stored.
TEST_F(ChangzuWindowDbTest, KeepsEveryStoredDecimal) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    fill(*w);
    w->ZujinMoneys->setText(u"3000.3333"_s);
    w->DaijiaMoney->setText(u"0.125"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: "_s + nextNumber());
    ASSERT_TRUE(w->Save());
    const qint64 id = w->currentId();
    EXPECT_EQ(w->ZujinMoneys->text(), u"3000.3333"_s);
    EXPECT_EQ(w->DaijiaMoney->text(), u"0.1250"_s);
    EXPECT_EQ(w->YajinMoneys->text(), u"5000.00"_s);
    EXPECT_EQ(w->KDSumMoney->text(), u"14001.1249"_s); // three months of 3000.3333, the fee and the deposit
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(Money::fromDb(column(id, "ZujinMoneys")), m("3000.3333"));
    EXPECT_EQ(Money::fromDb(column(id, "DaijiaMoney")), m("0.125"));
    payInCash(ui, u"100"_s);
    w->btnShouyin->click();
    EXPECT_EQ(Money::fromDb(column(id, "SumShoukMoney")), m("100")) << "the rent shown is the rent stored";
}

// Saved again without a change, an order keeps what it holds that its window shows in part: the
// time of day of its term (shown as days), the seconds of its date, the blanks around a number.
TEST_F(ChangzuWindowDbTest, AnUnchangedSaveKeepsWhatTheWindowShowsInPart) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    fill(*w);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: "_s + nextNumber());
    ASSERT_TRUE(w->Save());
    const qint64 id = w->currentId();
    const QDateTime begin(db::dateTimeFromDb(column(id, "CarBeginDate")).date(), QTime(8, 30, 15));
    const QDateTime end(db::dateTimeFromDb(column(id, "CarEndDate")).date(), QTime(23, 59, 59));
    const QDateTime date = db::dateTimeFromDb(column(id, "CarDate")).addSecs(37);
    testsupport::seedExec(conn(), u"UPDATE CarRepInfo SET CarBeginDate = ?, CarEndDate = ?, CarDate = ?, "
                                  "YdCarCode = ' HT-01 ' WHERE FixNum = ?"_s,
                          {db::dateTimeToDb(begin), db::dateTimeToDb(end), db::dateTimeToDb(date), id});
    auto* again = longterm::OpenChangZu(id);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    ASSERT_TRUE(again->Save());
    EXPECT_EQ(db::dateTimeFromDb(column(id, "CarBeginDate")), begin);
    EXPECT_EQ(db::dateTimeFromDb(column(id, "CarEndDate")), end);
    EXPECT_EQ(db::dateTimeFromDb(column(id, "CarDate")), date);
    EXPECT_EQ(column(id, "YdCarCode").toString(), u" HT-01 "_s);
    EXPECT_TRUE(ui.allConsumed());
}

// An owner without a mobile is told so after the save has committed: no box waits while the
// numbering row and the new order are held. The order is saved all the same.
TEST_F(ChangzuWindowDbTest, OwnerWithoutPhoneIsToldAfterTheSave) {
    useSwitch(24, 1);
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, UserName, CarCPH) VALUES (3, 'GK-1', '王车主', '粤A00001')"_s);
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1' WHERE CarCPH = '粤A00001'"_s);
    std::vector<std::pair<QString, int>> boxes; // text, open transactions when shown
    ui::setMessageHook([&](const ui::MessageRequest& r) {
        boxes.emplace_back(r.text, conn().transactionDepth());
        return QMessageBox::Ok;
    });
    auto* w = longterm::OpenChangZu(-1);
    fill(*w);
    const bool saved = w->Save();
    ui::setMessageHook({});
    ASSERT_TRUE(saved);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], std::make_pair(u"没有电话号码不能发送.."_s, 0));
    EXPECT_EQ(boxes[1].first, u"保存成功！单号为: LZ20261201-0001"_s);
    EXPECT_EQ(countRows(u"dx"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixType = 2"_s).toInt(), 1);
}

// A sealed order cannot be saved by an operator without the seal-edit right, and its actions
// are refused; 录入新单 gives him a form he may save again.
TEST_F(ChangzuWindowDbTest, SealedOrderAndNewOrder) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 id = saveOrder(ui, *w);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 64 WHERE FixNum = ?"_s, {id});
    addOperator(u"0002"_s, u"王五"_s, store,
                testsupport::ids({core::QxChangzuFendan, core::QxChangzuShouyin, core::QxChangzuDel}));
    loginAs(u"0002"_s);
    w = longterm::OpenChangZu(id);
    EXPECT_TRUE(w->sealed());
    EXPECT_FALSE(w->btnSave->isEnabled());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    EXPECT_TRUE(w->N_Unseal->isEnabled());
    EXPECT_FALSE(w->N_Seal->isEnabled());
    ui.expectBox(u"系统提示"_s, u"已经封单不能在修改！"_s);
    w->N_Unseal->trigger();
    ui.expectBox(u"系统提示"_s, u"已经封单不能在修改！"_s);
    w->btnShouyin->click();
    ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    w->btnImage->click();
    EXPECT_EQ(column(id, "DanjuFlags").toInt(), 64);

    w->startNew(false);
    EXPECT_FALSE(w->sealed());
    EXPECT_TRUE(w->btnSave->isEnabled());
    EXPECT_TRUE(w->CarCode->text().isEmpty());
    w->btnShouyin->click(); // an unsaved order: nothing happens, nothing is said
}

// Audit and seal follow the menus; void and delete ask first; a delete leaves a new blank order;
// the settlement prints only once settled.
TEST_F(ChangzuWindowDbTest, DocumentActionsAndPrints) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 id = saveOrder(ui, *w);
    EXPECT_TRUE(w->N_Check->isEnabled());
    ui.expectBox(u"系统提示"_s, u"审核成功！"_s);
    w->N_Check->trigger();
    EXPECT_EQ(column(id, "DanjuFlags").toInt() & 2, 2);
    EXPECT_EQ(column(id, "CheckMan").toString(), u"ADMIN"_s);
    EXPECT_FALSE(w->N_Check->isEnabled());
    EXPECT_TRUE(w->N_Uncheck->isEnabled());

    ui.expectBox(u"系统提示"_s, u"未结算，不能打印！"_s);
    w->PrintSettlementClick();

    ui.expectBox(u"系统提示"_s, u"确定要作废长租单 LZ20261201-0001 吗？"_s, QMessageBox::No);
    w->DocumentActionClick(documents::DocumentAction::Void);
    EXPECT_EQ(column(id, "DanjuFlags").toInt() & 4, 0);
    ui.expectBox(u"系统提示"_s, u"确定要彻底删除长租单 LZ20261201-0001 吗？删除后不能恢复！"_s, QMessageBox::Yes);
    ui.expectBox(u"系统提示"_s, u"删除成功！"_s);
    w->DocumentActionClick(documents::DocumentAction::Delete);
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 0);
    EXPECT_EQ(w->currentId(), -1);
    EXPECT_TRUE(w->CarCode->text().isEmpty());
    EXPECT_TRUE(w->CarCPH->text().isEmpty());
}

// The contract prints from its template and is recorded; the settlement prints once the order is
// settled; every layout of the long-term order has its template.
TEST_F(ChangzuWindowDbTest, PrintsFromTheLongTermTemplates) {
    longterm::RegisterChangzuPrintLayouts();
    core::InstallShippedReports();
    QStringList printed;
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 id = saveOrder(ui, *w);
    w->PrintContractClick();
    for (const QString& text : {u"长租合同"_s, u"粤A00001"_s, u"李四"_s, u"3000.00"_s, u"包月"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    EXPECT_EQ(column(id, "PrintNum").toInt(), 1);

    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2027-03-01 10:00:00', SumMoneys = 9100.5 WHERE FixNum = ?"_s, {id});
    printed.clear();
    w->PrintSettlementClick();
    for (const QString& text : {u"长租结算单"_s, u"9100.50"_s, u"2027-03-01 10:00"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();
    for (int kind : {longterm::kPrintRescue, longterm::kPrintDepositRefund, longterm::kPrintCost}) {
        printed.clear();
        EXPECT_TRUE(core::PrintFixDanju(id, kind)) << kind;
        EXPECT_FALSE(printed.isEmpty()) << kind;
    }
    platform::report::setPrintHook({});
}

// Opened from a list, the window follows it with 上一条/下一条 and says so at either end; a settled
// order locks its car, mode, term, amounts and accessories.
TEST_F(ChangzuWindowDbTest, FollowsTheListAndLocksASettledOrder) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 first = saveOrder(ui, *w);
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: LZ20261201-0002"_s);
    w->startNew(false);
    fill(*w, u"粤A00002"_s);
    ASSERT_TRUE(w->Save());
    const qint64 second = w->currentId();
    exec(u"UPDATE CarRepInfo SET QucheDate = '2026-12-01 10:00:00', JiesuanDate = '2027-03-01 10:00:00' "
         "WHERE FixNum = ?"_s,
         {second});

    core::DataGrid grid;
    auto* model = new core::ListModel(&grid);
    model->setColumns({core::GridColumn(u"CarCode"_s, u"租赁单号"_s)});
    grid.setListModel(model);
    model->openRows({u"FixNum"_s, u"CarCode"_s}, {{first, u"LZ20261201-0001"_s}, {second, u"LZ20261201-0002"_s}});
    grid.setCurrentCell(0, 0);
    auto* nav = longterm::OpenChangZu(first, &grid);
    EXPECT_EQ(nav->CarCode->text(), u"LZ20261201-0001"_s);
    EXPECT_TRUE(nav->CarCPH->isEnabled());
    ui.expectBox(u"系统提示"_s, u"已到第一条记录!"_s);
    nav->prior();
    EXPECT_TRUE(nav->btnNext->isEnabled());
    nav->btnNext->click();
    EXPECT_EQ(nav->CarCode->text(), u"LZ20261201-0002"_s);
    EXPECT_EQ(nav->LabelFlag->text(), u"已结算"_s);
    for (QWidget* locked : std::initializer_list<QWidget*>{nav->CarCPH, nav->QixianType, nav->CarBeginDate,
                                                           nav->CarEndDate, nav->YajinMoneys, nav->ZujinMoneys,
                                                           nav->DaijiaMoney, nav->SuicarFujian})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_TRUE(nav->QucheDate->isEnabled()) << "the pickup fields stay editable";
    ui.expectBox(u"系统提示"_s, u"已到最后一条记录!"_s);
    nav->next();
    EXPECT_EQ(nav->CarCode->text(), u"LZ20261201-0002"_s);
    nav->close();
}
