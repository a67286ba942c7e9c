// The stage dialogs of a rental order (pickup, extension, suspension, rescue) as the desk drives
// them: opened on an order or from the menu with a look-up by number, filled in, refused or
// saved, printed, and stepped through a list.

#include "support/AppTest.h"
#include "support/ProcedureCalls.h"
#include "documents/StageTestSupport.h"

#include "app/Registration.h"
#include "core/base/Rights.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/CheckList.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/DateTimeText.h"
#include "documents/OrderPrint.h"
#include "documents/UntJiuyuan.h"
#include "documents/server/ScheduleCheck.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"
#include "platform/report/ReportPrint.h"
#include "rental/Features.h"
#include "rental/lists/UntZulinChaXun.h"
#include "rental/stages/UntBaoting.h"
#include "rental/stages/UntXuzu.h"
#include "rental/stages/UntYanche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

const QDateTime kStageDialogsNow(QDate(2026, 12, 10), QTime(12, 0));
const QString kStageDialogsTitle = u"系统提示"_s;
const QString kPlate = u"粤A00001"_s;

// Types into a field as the operator does (digits and points only; Chinese is set with setText).
void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// A date-time typed and left.
void enterDate(core::TDateEdit* edit, const QString& text) {
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

} // namespace

class StageDialogsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kStageDialogsNow);
        store1_ = addStore(u"一号店"_s);
        store2_ = addStore(u"二号店"_s);
        std::vector<int> rights = {201200, 201202, 201203, 201204, 201205, 201206,
                                   201207, 201208, 201209, 201210, 201211};
        for (core::RightFlag flag : {core::QxZulinYanche, core::QxZulinXuzu, core::QxZulinBaoting,
                                     core::QxZulinJiuyuan, core::QxZulinPrint})
            rights.push_back(core::rightFlagId(flag));
        addOperator(u"0001"_s, u"张三"_s, store1_, rights);
        addOperator(u"0002"_s, u"李四"_s, store1_);
        // 张三 sees the first store only.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DuanzuMoneys, ZCzuMoneys, CangzuMoneys) "
             "VALUES (?, '秦EV', 150, 120, 100)"_s,
             {kPlate});
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, CustomFlag, DisCount) "
             "VALUES ('K001', '王五', '13800000001', 0, 0, 0.9)"_s);
        loginAs(u"0001"_s);
    }
    void TearDown() override {
        platform::report::setPrintHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    int addStore(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }

    // A rental order of the first store: the car 粤A00001 from 12-01 10:00 to 12-06 10:00 (5
    // chargeable days) billed 按天短租 at a rent of 750; `columns` sets more ("FixType = 1").
    qint64 addOrder(const QString& code, const QString& columns = {}) {
        const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, InputMan, CustomCode, "
                                 "UserName, MobilePhone, CarCPH, CarName, CarBeginDate, CarEndDate, QixianType, "
                                 "CarDayPrice, ZujinMoneys, YajinMoneys) VALUES (0, ?, '2026-12-01 09:00:00', ?, "
                                 "'0001', 'K001', '王五', '13800000001', ?, '秦EV', '2026-12-01 10:00:00', "
                                 "'2026-12-06 10:00:00', '按天短租', 150, 750, 2000) RETURNING FixNum"_s,
                                 {code, store1_, kPlate})
                              .toLongLong();
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
        return id;
    }

    // A column of the order as the forms show it.
    QString when(qint64 id, const QString& column) {
        const QDateTime t = db::dateTimeFromDb(scalar(u"SELECT "_s + column + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id}));
        return t.isValid() ? t.toString(u"yyyy-MM-dd hh:mm"_s) : QString();
    }
    QString amount(qint64 id, const QString& column) {
        const auto m = Money::fromDb(scalar(u"SELECT "_s + column + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id}));
        return m ? m->toText2() : u"NULL"_s;
    }
    QString text(qint64 id, const QString& column) {
        return scalar(u"SELECT "_s + column + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString();
    }
    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {remark}).toInt();
    }

    // Opens a dialog through its show procedure and runs `steps` on it while it is shown.
    template <typename Dialog>
    void drive(ScriptedUi& ui, void (*show)(qint64, core::DataGrid*), qint64 id, const std::function<void(Dialog&)>& steps,
               core::DataGrid* list = nullptr) {
        const QString name = QString::fromLatin1(Dialog::staticMetaObject.className()).section(u"::"_s, -1);
        ui.expectDialog(name, [&](QDialog& d) {
            steps(static_cast<Dialog&>(d));
            return int(QDialog::Accepted);
        });
        show(id, list);
        EXPECT_TRUE(ui.allConsumed());
    }

    int store1_ = 0;
    int store2_ = 0;
};

// ---- pickup --------------------------------------------------------------------------------

// An order never inspected opens with the server's time, the operator and the order's period as
// pickup and planned return; a mileage of 0 shows empty and stays NULL; a free-text verdict is
// saved and shown again; every load logs one row.
TEST_F(StageDialogsDbTest, PickupOpensSavesAndReloads) {
    const qint64 id = addOrder(u"ZL-1"_s, u"FacheLichen = 0"_s);
    ScriptedUi ui;
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, id, [&](rental::TFrmYanche& w) {
        EXPECT_EQ(w.YancheDate->text(), u"2026-12-10 12:00"_s);
        EXPECT_EQ(w.YancheMan->currentText(), u"张三"_s);
        EXPECT_EQ(w.QucheDate->text(), u"2026-12-01 10:00"_s);
        EXPECT_EQ(w.YuyueHuancheDate->text(), u"2026-12-06 10:00"_s);
        EXPECT_TRUE(w.FacheLichen->text().isEmpty());
        EXPECT_TRUE(w.DqYouliang->text().isEmpty());
        EXPECT_FALSE(w.btnNext->isVisible());
        EXPECT_EQ(logRows(u"进入验车取车单号：ZL-1"_s), 1);

        w.QucheDate->setText(u"2026-12-01 10:30"_s);
        w.YancheResult->setEditText(u"车况还行"_s);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
        EXPECT_EQ(when(id, u"YancheDate"_s), u"2026-12-10 12:00"_s);
        EXPECT_EQ(text(id, u"YancheMan"_s), u"0001"_s);
        EXPECT_EQ(when(id, u"QucheDate"_s), u"2026-12-01 10:30"_s);
        EXPECT_EQ(amount(id, u"FacheLichen"_s), u"NULL"_s);
        EXPECT_EQ(text(id, u"YancheResult"_s), u"车况还行"_s);

        w.reload();
        EXPECT_EQ(w.YancheResult->currentText(), u"车况还行"_s);
        EXPECT_EQ(w.QucheDate->text(), u"2026-12-01 10:30"_s);
        EXPECT_EQ(logRows(u"进入验车取车单号：ZL-1"_s), 2);
    });
}

// Another workstation picked the car up (1000 km) while this pickup dialog was open: the dialog's
// save (2000 km) is refused and the first pickup stays. Loaded again, it saves, and saves again.
TEST_F(StageDialogsDbTest, PickupFromAStaleDialogIsRefused) {
    const qint64 id = addOrder(u"ZL-1"_s);
    const QString pickup = u"P_RepZulinInfoSave_Yanche"_s;
    ScriptedUi ui;
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, id, [&](rental::TFrmYanche& w) {
        QVariantList elsewhere(17);
        elsewhere[0] = id;
        elsewhere[2] = u"2026-12-01 09:00"_s;
        elsewhere[3] = u"0002"_s;
        elsewhere[4] = u"2026-12-01 09:30"_s;
        elsewhere[5] = u"2026-12-06 10:00"_s;
        elsewhere[9] = u"1000"_s;
        elsewhere[16] = documents::server::ColumnsFingerprint(otherWorkstation(), id, documents::server::StageKeptColumns(pickup));
        testsupport::callByPosition(otherWorkstation(), pickup, elsewhere);

        type(w.FacheLichen, u"2000"_s);
        ui.expectBox(kStageDialogsTitle, u"单据已被其他用户修改，请重新打开"_s);
        EXPECT_FALSE(w.save());
        EXPECT_EQ(amount(id, u"FacheLichen"_s), u"1000.00"_s);
        EXPECT_EQ(text(id, u"YancheMan"_s), u"0002"_s);

        w.reload();
        type(w.FacheLichen, u"2000"_s);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
        type(w.FacheLichen, u"2100"_s);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save()) << "its own save does not make the next one stale";
        EXPECT_EQ(amount(id, u"FacheLichen"_s), u"2100.00"_s);
    });
}

// A pickup, extension, suspension or rescue opened on a settled order says at once that it is
// refused, and its save stores nothing.
TEST_F(StageDialogsDbTest, StagesOnASettledOrderSayItOnOpening) {
    const qint64 id = addOrder(u"ZL-1"_s, u"HuanCarDate = '2026-12-06 09:00:00', JiesuanDate = '2026-12-06 09:30:00'"_s);
    const QString refused = u"单据已结算，不能操作！"_s;
    const auto opensRefused = [&](auto show, auto* dialog) {
        using Dialog = std::remove_pointer_t<decltype(dialog)>;
        ScriptedUi ui;
        ui.expectBox(kStageDialogsTitle, refused);
        drive<Dialog>(ui, show, id, [&](Dialog& w) {
            ui.expectBox(kStageDialogsTitle, refused);
            EXPECT_FALSE(w.save());
        });
    };
    opensRefused(rental::ShowYanche, static_cast<rental::TFrmYanche*>(nullptr));
    opensRefused(rental::ShowXuzu, static_cast<rental::TFrmXuzu*>(nullptr));
    opensRefused(rental::ShowBaoting, static_cast<rental::TFrmBaoting*>(nullptr));
    opensRefused(documents::ShowJiuyuan, static_cast<documents::TFrmJiuyuan*>(nullptr));
    for (const QString column : {u"YancheDate"_s, u"XuzuDate"_s, u"BaotingDate"_s, u"JiuyuanDate"_s})
        EXPECT_TRUE(when(id, column).isEmpty()) << column.toStdString();
}

// A new installation's pickup offers the inspection items and accessories to tick, and saves
// the ticked ones; a list whose dictionary holds no values says where they are added.
TEST_F(StageDialogsDbTest, PickupOffersItsInspectionItemsAndAccessoriesToTick) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, id, [&](rental::TFrmYanche& w) {
        for (QListWidget* list : {w.YancheXiangmu, w.SuicarFujian}) {
            ASSERT_GT(list->count(), 1) << list->objectName().toStdString();
            for (int i = 0; i < list->count(); ++i)
                EXPECT_TRUE(list->item(i)->flags() & Qt::ItemIsUserCheckable);
        }
        w.YancheXiangmu->item(0)->setCheckState(Qt::Checked);
        w.SuicarFujian->item(0)->setCheckState(Qt::Checked);
        w.SuicarFujian->item(1)->setCheckState(Qt::Checked);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
        EXPECT_EQ(text(id, u"YancheXiangmu"_s), w.YancheXiangmu->item(0)->text());
        EXPECT_EQ(text(id, u"SuicarFujian"_s), w.SuicarFujian->item(0)->text() + u","_s + w.SuicarFujian->item(1)->text());
    });
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 26"_s);
    // The accessories ticked stay ticked when the dictionary no longer offers them; a list with
    // nothing to offer says where its values are added.
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, id, [&](rental::TFrmYanche& w) {
        ASSERT_EQ(w.SuicarFujian->count(), 2);
        EXPECT_EQ(w.SuicarFujian->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(w.SuicarFujian->item(1)->checkState(), Qt::Checked);
    });
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, addOrder(u"ZL-2"_s), [&](rental::TFrmYanche& w) {
        auto* list = qobject_cast<core::TCheckList*>(w.SuicarFujian);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0);
        EXPECT_EQ(list->emptyText(), u"无可选项，请在数据字典“随车物品”中添加"_s);
    });
}

// An extended order is due back at the extension's end. A pickup without its time or its planned
// return is refused and stores nothing.
TEST_F(StageDialogsDbTest, PickupNeedsItsTimes) {
    const qint64 id = addOrder(u"ZL-1"_s, u"XuzuEndDate = '2026-12-08 10:00:00'"_s);
    ScriptedUi ui;
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, id, [&](rental::TFrmYanche& w) {
        EXPECT_EQ(w.YuyueHuancheDate->text(), u"2026-12-08 10:00"_s);
        for (core::TDateEdit* emptied : {w.QucheDate, w.YuyueHuancheDate}) {
            const QString shown = emptied->text();
            emptied->clear();
            ui.expectBox(kStageDialogsTitle,
                         emptied == w.QucheDate ? u"请输入取车时间！"_s : u"请输入预还时间！"_s);
            EXPECT_FALSE(w.save());
            emptied->setText(shown);
        }
        EXPECT_TRUE(when(id, u"YancheDate"_s).isEmpty());
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
    });
    EXPECT_EQ(when(id, u"QucheDate"_s), u"2026-12-01 10:00"_s);
    EXPECT_EQ(when(id, u"YuyueHuancheDate"_s), u"2026-12-08 10:00"_s);
}

// A name typed into the inspector that is nobody on the staff list is refused, not replaced by
// the operator.
TEST_F(StageDialogsDbTest, PickupRefusesAnInspectorNotOnTheList) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, id, [&](rental::TFrmYanche& w) {
        w.YancheMan->setEditText(u"路人甲"_s);
        ui.expectBox(kStageDialogsTitle, u"陪验人员“路人甲”不在人员列表中，请从列表中选择！"_s);
        EXPECT_FALSE(w.save());
        w.YancheMan->setEditText(u"李四"_s);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
    });
    EXPECT_EQ(text(id, u"YancheMan"_s), u"0002"_s);
}

// ---- extension -----------------------------------------------------------------------------

// The look-up by number takes day-billed rentals of the operator's stores only; a number it does
// not find is named.
TEST_F(StageDialogsDbTest, ExtensionLookUpTakesDayModesOfOwnStores) {
    const qint64 day = addOrder(u"ZL-DAY"_s, u"QixianType = '按天长租'"_s);
    addOrder(u"ZL-HOUR"_s, u"QixianType = '按时'"_s);
    addOrder(u"ZL-OTHER"_s, u"DepartID = "_s + QString::number(store2_));
    addOrder(u"YD-1"_s, u"FixType = 1"_s);
    const struct {
        const char16_t* number;
        qint64 loaded;
        const char16_t* message;
    } cases[] = {
        {u"ZL-HOUR", -1, u"只有计费方式按天计算的才能续租处理，其他计费方式直接新开单据即可！"},
        {u"ZL-OTHER", -1, u"租赁单号“ZL-OTHER”不存在！"},
        {u"YD-1", -1, u"租赁单号“YD-1”不存在！"},
        {u"ZL-NONE", -1, u"租赁单号“ZL-NONE”不存在！"},
        {u"ZL-DAY", day, nullptr},
    };
    ScriptedUi ui;
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, -1, [&](rental::TFrmXuzu& w) {
        EXPECT_TRUE(w.CarCode->isEnabled());
        EXPECT_TRUE(w.BtnCX->isEnabled());
        for (const auto& c : cases) {
            const QString number = QString::fromUtf16(c.number);
            if (c.message)
                ui.expectBox(kStageDialogsTitle, QString::fromUtf16(c.message));
            w.CarCode->setText(number);
            w.BtnCX->click();
            EXPECT_EQ(w.fixNum(), c.loaded) << number.toStdString();
        }
        EXPECT_EQ(w.CarCPH->text(), kPlate);
        EXPECT_EQ(w.QixianType->currentText(), u"按天长租"_s);
        EXPECT_EQ(w.CarEndDate->text(), u"2026-12-06 10:00"_s);
        EXPECT_EQ(w.CarDayXZPrice->text(), u"100.00"_s) << "the list price of 按天长租";
    });
    EXPECT_EQ(logRows(u"进入续租 单号："_s), 1) << "the empty opening";
    EXPECT_EQ(logRows(u"进入续租 单号：ZL-DAY"_s), 1);
}

// An order billed by the hour, opened from its window, is not extended: the dialog says so on
// opening and at saving, and the server refuses the call all the same.
TEST_F(StageDialogsDbTest, ExtensionRefusesAnOrderNotBilledByTheDay) {
    const qint64 id = addOrder(u"ZL-HOUR"_s, u"QixianType = '按时'"_s);
    const QString dayModesOnly = u"只有计费方式按天计算的才能续租处理，其他计费方式直接新开单据即可！"_s;
    ScriptedUi ui;
    ui.expectBox(kStageDialogsTitle, dayModesOnly);
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
        enterDate(w.XuzuEndDate, u"2026-12-09 10:00"_s);
        ui.expectBox(kStageDialogsTitle, dayModesOnly);
        EXPECT_FALSE(w.save());
    });

    const QString extension = u"P_RepZulinInfoSave_Xuzu"_s;
    QVariantList call(15);
    call[0] = id;
    call[1] = u"ZL-HOUR"_s;
    call[2] = u"2026-12-10 12:00"_s;
    call[3] = u"0001"_s;
    call[4] = u"2026-12-09 10:00"_s;
    call[6] = u"0"_s;
    call[7] = u"0"_s;
    call[10] = u"0001"_s;
    call[11] = u"PC1"_s;
    call[13] = 1;
    call[14] = documents::server::ColumnsFingerprint(conn(), id, documents::server::StageKeptColumns(extension));
    EXPECT_EQ(testsupport::refusalOf(conn(), extension, call), dayModesOnly);
    EXPECT_TRUE(when(id, u"XuzuDate"_s).isEmpty());
    EXPECT_TRUE(when(id, u"XuzuEndDate"_s).isEmpty());
}

// Prices drive amounts (switch 28 off): 5 chargeable days to the contract end, 8 to the new end,
// 3 extra days at 150.00; a new end on the contract end gives 0.00. The list price carries the
// customer's discount under switch 19.
TEST_F(StageDialogsDbTest, ExtensionPricesTheExtraDays) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
        EXPECT_FALSE(w.CarCode->isEnabled()) << "opened for an order";
        EXPECT_EQ(w.CarDayXZPrice->text(), u"150.00"_s);
        EXPECT_TRUE(w.ZujinXZMoneys->isReadOnly());
        EXPECT_TRUE(w.ZujinXZMoneys->text().isEmpty()) << "no new end yet";
        enterDate(w.XuzuEndDate, u"2026-12-09 10:00"_s);
        EXPECT_EQ(w.extraDays(), 3);
        EXPECT_EQ(w.ZujinXZMoneys->text(), u"450.00"_s);
        type(w.DaijiaXZPrice, u"20"_s);
        EXPECT_EQ(w.DaijiaXZMoney->text(), u"60.00"_s);
        type(w.CarDayXZPrice, u"160"_s);
        EXPECT_EQ(w.ZujinXZMoneys->text(), u"480.00"_s);
        enterDate(w.XuzuEndDate, u"2026-12-06 10:00"_s);
        EXPECT_EQ(w.ZujinXZMoneys->text(), u"0.00"_s);
    });

    setSwitch(19, 1);
    loginAs(u"0001"_s);
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
        EXPECT_EQ(w.CarDayXZPrice->text(), u"135.00"_s) << "150 × 0.9";
    });
}

// Amounts drive prices (switch 28 = 1): 100.00 over 3 extra days is 33.3333 a day; no extra day
// empties the price.
TEST_F(StageDialogsDbTest, ExtensionAmountsDrivePricesUnderSwitch28) {
    setSwitch(28, 1);
    loginAs(u"0001"_s);
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
        EXPECT_TRUE(w.CarDayXZPrice->isReadOnly());
        EXPECT_FALSE(w.ZujinXZMoneys->isReadOnly());
        EXPECT_TRUE(w.CarDayXZPrice->text().isEmpty()) << "no list price under switch 28";
        enterDate(w.XuzuEndDate, u"2026-12-09 10:00"_s);
        type(w.ZujinXZMoneys, u"100"_s);
        EXPECT_EQ(w.CarDayXZPrice->text(), u"33.3333"_s);
        enterDate(w.XuzuEndDate, u"2026-12-06 10:00"_s);
        EXPECT_TRUE(w.CarDayXZPrice->text().isEmpty());
    });
}

// A saved extension opens again with its own price, whatever the list price became.
TEST_F(StageDialogsDbTest, ExtensionSavesAndKeepsItsPrice) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
        enterDate(w.XuzuEndDate, u"2026-12-09 10:00"_s);
        w.XuzuNote->setText(u" 客户出差延期 "_s);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
    });
    EXPECT_EQ(when(id, u"XuzuDate"_s), u"2026-12-10 12:00"_s);
    EXPECT_EQ(text(id, u"XuzuMan"_s), u"0001"_s);
    EXPECT_EQ(when(id, u"XuzuEndDate"_s), u"2026-12-09 10:00"_s);
    EXPECT_EQ(amount(id, u"CarDayXZPrice"_s), u"150.00"_s);
    EXPECT_EQ(amount(id, u"ZujinXZMoneys"_s), u"450.00"_s);
    EXPECT_EQ(amount(id, u"DaijiaXZPrice"_s), u"NULL"_s);
    EXPECT_EQ(text(id, u"XuzuNote"_s), u"客户出差延期"_s);

    exec(u"UPDATE CarListInfo SET DuanzuMoneys = 200"_s);
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
        EXPECT_EQ(w.CarDayXZPrice->text(), u"150"_s);
        EXPECT_EQ(w.ZujinXZMoneys->text(), u"450.00"_s);
        EXPECT_EQ(w.XuzuEndDate->text(), u"2026-12-09 10:00"_s);
    });
}

// What the extension refuses before it saves, each with its message and nothing written.
TEST_F(StageDialogsDbTest, ExtensionRefusals) {
    const qint64 id = addOrder(u"ZL-1"_s);
    const struct {
        std::function<void(rental::TFrmXuzu&)> spoil;
        const char16_t* message;
    } cases[] = {
        {[](rental::TFrmXuzu& w) { w.XuzuDate->clear(); }, u"请输入续租日期！"},
        {[](rental::TFrmXuzu& w) { w.XuzuEndDate->clear(); }, u"请输入续租到期日期！"},
        {[](rental::TFrmXuzu& w) { w.XuzuEndDate->setText(u"2026-12-05 10:00"_s); }, u"续租到期日期不能早于原到期日期！"},
        {[](rental::TFrmXuzu& w) { w.XuzuMan->setEditText(QString()); }, u"请选择续租办理人！"},
        {[](rental::TFrmXuzu& w) { w.XuzuMan->setEditText(u"路人甲"_s); }, u"续租办理人“路人甲”不在人员列表中，请从列表中选择！"},
    };
    ScriptedUi ui;
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
        for (const auto& c : cases) {
            w.reload();
            enterDate(w.XuzuEndDate, u"2026-12-09 10:00"_s);
            c.spoil(w);
            ui.expectBox(kStageDialogsTitle, QString::fromUtf16(c.message));
            EXPECT_FALSE(w.save()) << QString::fromUtf16(c.message).toStdString();
        }
    });
    EXPECT_TRUE(when(id, u"XuzuDate"_s).isEmpty());
}

// The new end must leave the car free (switch 21): in answer mode the operator decides, in
// refusal mode the save stops after the message.
TEST_F(StageDialogsDbTest, ExtensionChecksTheCarsSchedule) {
    const qint64 id = addOrder(u"ZL-1"_s);
    addOrder(u"ZL-NEXT"_s, u"CarBeginDate = '2026-12-08 10:00:00', CarEndDate = '2026-12-12 10:00:00'"_s);
    const QString clash = documents::server::fn_CheckCarRecord(conn(), 0, id, kPlate, u"2026-12-01 10:00"_s,
                                                            u"2026-12-09 10:00"_s);
    ASSERT_TRUE(clash.contains(u"ZL-NEXT"_s)) << clash.toStdString();
    const auto extend = [&](ScriptedUi& ui, const std::function<void(rental::TFrmXuzu&)>& expect) {
        drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, id, [&](rental::TFrmXuzu& w) {
            enterDate(w.XuzuEndDate, u"2026-12-09 10:00"_s);
            expect(w);
        });
    };
    ScriptedUi ui;
    setSwitch(21, 2);
    loginAs(u"0001"_s);
    extend(ui, [&](rental::TFrmXuzu& w) {
        ui.expectBox(kStageDialogsTitle, clash);
        EXPECT_FALSE(w.save());
    });
    setSwitch(21, 1);
    loginAs(u"0001"_s);
    extend(ui, [&](rental::TFrmXuzu& w) {
        ui.expectBox(u"提示"_s, clash + u"，是否继续？"_s, QMessageBox::No);
        EXPECT_FALSE(w.save());
        EXPECT_TRUE(when(id, u"XuzuDate"_s).isEmpty());
        ui.expectBox(u"提示"_s, clash + u"，是否继续？"_s, QMessageBox::Yes);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
    });
    EXPECT_EQ(when(id, u"XuzuEndDate"_s), u"2026-12-09 10:00"_s);
}

// ---- suspension ----------------------------------------------------------------------------

// From the menu: nothing to save until an order is looked up; the period must run forwards and
// the relief cannot exceed the rent (with the extension's); then it saves, an empty relief as
// NULL. Any billing mode is accepted.
TEST_F(StageDialogsDbTest, SuspensionSavesAndRefuses) {
    const qint64 id = addOrder(u"ZL-1"_s, u"QixianType = '按时', ZujinXZMoneys = 150"_s);
    ScriptedUi ui;
    drive<rental::TFrmBaoting>(ui, rental::ShowBaoting, -1, [&](rental::TFrmBaoting& w) {
        ui.expectBox(kStageDialogsTitle, u"请选择租赁单后，才保存！"_s);
        EXPECT_FALSE(w.save());
        w.CarCode->setText(u"ZL-1"_s);
        ui.expectBox(kStageDialogsTitle, u"请选择租赁单后，才保存！"_s);
        EXPECT_FALSE(w.save()) << "typed but not looked up";
        w.BtnCX->click();
        ASSERT_EQ(w.fixNum(), id);
        EXPECT_EQ(w.QixianType->currentText(), u"按时"_s);
        EXPECT_EQ(w.ZujinMoneys->text(), u"750.00"_s);
        EXPECT_EQ(w.BaotingDate->text(), u"2026-12-10 12:00"_s);

        const struct {
            const char16_t* begin;
            const char16_t* end;
            const char16_t* relief;
            const char16_t* message;
        } refusals[] = {
            {u"2026-12-03 10:00", u"", u"", u"请输入报停时间范围！"},
            {u"2026-12-03 10:00", u"2026-12-02 10:00", u"", u"报停结束时间不能早于开始时间！"},
            {u"2026-12-02 10:00", u"2026-12-03 10:00", u"900.01", u"减免费用不能大于应收租金！"},
        };
        for (const auto& r : refusals) {
            w.BaotingBeginDate->setText(QString::fromUtf16(r.begin));
            w.BaotingEndDate->setText(QString::fromUtf16(r.end));
            type(w.BaotingJMMoneys, QString::fromUtf16(r.relief));
            ui.expectBox(kStageDialogsTitle, QString::fromUtf16(r.message));
            EXPECT_FALSE(w.save()) << QString::fromUtf16(r.message).toStdString();
        }
        EXPECT_TRUE(when(id, u"BaotingDate"_s).isEmpty());

        type(w.BaotingJMMoneys, u"900"_s);
        w.BaotingNote->setText(u"车辆故障"_s);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
        EXPECT_EQ(when(id, u"BaotingDate"_s), u"2026-12-10 12:00"_s);
        EXPECT_EQ(text(id, u"BaotingMan"_s), u"0001"_s);
        EXPECT_EQ(when(id, u"BaotingBeginDate"_s), u"2026-12-02 10:00"_s);
        EXPECT_EQ(when(id, u"BaotingEndDate"_s), u"2026-12-03 10:00"_s);
        EXPECT_EQ(text(id, u"BaotingNote"_s), u"车辆故障"_s);
        EXPECT_EQ(amount(id, u"BaotingJMMoneys"_s), u"900.00"_s);

        w.BaotingJMMoneys->clear();
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
        EXPECT_EQ(amount(id, u"BaotingJMMoneys"_s), u"NULL"_s);
    });
}

// ---- rescue --------------------------------------------------------------------------------

// The rescue shows the extension end as the rental's end and the order's driver and accessories
// without letting them change; it needs a reason; the fee may stay empty.
TEST_F(StageDialogsDbTest, RescueNeedsAReasonAndSavesItsColumnsOnly) {
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 26"_s);
    exec(u"INSERT INTO SBItemValue (ItemID, ValueOrder, SBValues) VALUES (26, 91, '千斤顶'), (26, 92, '备胎')"_s);
    exec(u"UPDATE DepartPeson SET UserClass = 1 WHERE C_code = '0002'"_s); // a driver
    const qint64 id = addOrder(u"ZL-1"_s, u"XuzuEndDate = '2026-12-08 10:00:00', DaijiaMan = '0002', "
                                          "SuicarFujian = '备胎', FacheLichen = 12000"_s);
    ScriptedUi ui;
    drive<documents::TFrmJiuyuan>(ui, documents::ShowJiuyuan, id, [&](documents::TFrmJiuyuan& w) {
        EXPECT_EQ(w.CarEndDate->text(), u"2026-12-08 10:00"_s);
        EXPECT_EQ(w.FacheLichen->text(), u"12000"_s);
        EXPECT_EQ(w.DaijiaMan->currentText(), u"李四"_s);
        EXPECT_FALSE(w.DaijiaMan->isEnabled());
        EXPECT_FALSE(w.SuicarFujian->isEnabled());
        const auto ticked = w.SuicarFujian->findItems(u"备胎"_s, Qt::MatchExactly);
        ASSERT_EQ(ticked.size(), 1);
        EXPECT_EQ(ticked.front()->checkState(), Qt::Checked);

        w.JiuyuanBeginDate->setText(u"2026-12-04 08:00"_s);
        w.JiuyuanEndDate->setText(u"2026-12-04 11:00"_s);
        w.JiuyuanPensonList->setText(u"李四"_s);
        w.JiuyuanNote->setText(u"拖车回店"_s);
        ui.expectBox(kStageDialogsTitle, u"请输入救援原因！"_s);
        EXPECT_FALSE(w.save());
        EXPECT_TRUE(when(id, u"JiuyuanDate"_s).isEmpty());

        w.JiuyuanYuanyin->setText(u"电池亏电"_s);
        ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
        EXPECT_TRUE(w.save());
    });
    EXPECT_EQ(when(id, u"JiuyuanDate"_s), u"2026-12-10 12:00"_s);
    EXPECT_EQ(text(id, u"JiuyuanMan"_s), u"0001"_s);
    EXPECT_EQ(when(id, u"JiuyuanBeginDate"_s), u"2026-12-04 08:00"_s);
    EXPECT_EQ(when(id, u"JiuyuanEndDate"_s), u"2026-12-04 11:00"_s);
    EXPECT_EQ(text(id, u"JiuyuanYuanyin"_s), u"电池亏电"_s);
    EXPECT_EQ(text(id, u"JiuyuanPensonList"_s), u"李四"_s);
    EXPECT_EQ(amount(id, u"JiuyuanMoneys"_s), u"NULL"_s);
    EXPECT_EQ(text(id, u"DaijiaMan"_s), u"0002"_s);
    EXPECT_EQ(text(id, u"SuicarFujian"_s), u"备胎"_s);
}

// ---- all stages ----------------------------------------------------------------------------

// Typed input is not thrown away without a question, whichever stage it was typed in.
TEST_F(StageDialogsDbTest, StagesAskBeforeDiscardingInput) {
    const qint64 id = addOrder(u"ZL-1"_s);
    ScriptedUi ui;
    const auto saved = [&](documents::StageDialog& w) {
        return [&] {
            ui.expectBox(kStageDialogsTitle, u"保存成功！"_s);
            EXPECT_TRUE(w.save());
        };
    };
    drive<rental::TFrmYanche>(ui, rental::ShowYanche, id, [&](rental::TFrmYanche& w) {
        stagetest::expectStageAsksBeforeDiscarding(ui, w, [&] { type(w.FacheLichen, u"12000"_s); }, saved(w));
    });
    drive<rental::TFrmBaoting>(ui, rental::ShowBaoting, id, [&](rental::TFrmBaoting& w) {
        stagetest::expectStageAsksBeforeDiscarding(ui, w, [&] {
            w.BaotingBeginDate->setText(u"2026-12-02 10:00"_s);
            w.BaotingEndDate->setText(u"2026-12-03 10:00"_s);
        }, saved(w));
    });
    drive<documents::TFrmJiuyuan>(ui, documents::ShowJiuyuan, id, [&](documents::TFrmJiuyuan& w) {
        stagetest::expectStageAsksBeforeDiscarding(ui, w, [&] {
            w.JiuyuanBeginDate->setText(u"2026-12-04 08:00"_s);
            w.JiuyuanEndDate->setText(u"2026-12-04 11:00"_s);
            w.JiuyuanYuanyin->setText(u"电池亏电"_s);
        }, saved(w));
    });
    // A number typed into the look-up is no input of the order.
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, -1, [&](rental::TFrmXuzu& w) {
        w.show();
        w.CarCode->setText(u"ZL-1"_s);
        w.btnClose->click();
        EXPECT_FALSE(w.isVisible());
    });
}

// A void or sealed order found by its number is refused at the save, whichever stage looks it up.
TEST_F(StageDialogsDbTest, LookedUpOrdersPassTheStateGate) {
    addOrder(u"ZL-VOID"_s, u"DanjuFlags = 4"_s);
    addOrder(u"ZL-SEALED"_s, u"DanjuFlags = 64"_s);
    const struct {
        const char16_t* number;
        const char16_t* message;
    } orders[] = {{u"ZL-VOID", u"单据已作废，不能操作！"}, {u"ZL-SEALED", u"已经封单不能在修改！"}};
    const auto refuse = [&](ScriptedUi& ui, documents::StageDialog& w) {
        for (const auto& o : orders) {
            w.CarCode->setText(QString::fromUtf16(o.number));
            w.BtnCX->click();
            ASSERT_GT(w.fixNum(), 0);
            ui.expectBox(kStageDialogsTitle, QString::fromUtf16(o.message));
            EXPECT_FALSE(w.save()) << QString::fromUtf16(o.number).toStdString();
        }
    };
    ScriptedUi ui;
    drive<rental::TFrmXuzu>(ui, rental::ShowXuzu, -1, [&](rental::TFrmXuzu& w) {
        enterDate(w.XuzuEndDate, u"2026-12-09 10:00"_s);
        refuse(ui, w);
    });
    drive<rental::TFrmBaoting>(ui, rental::ShowBaoting, -1, [&](rental::TFrmBaoting& w) { refuse(ui, w); });
    drive<documents::TFrmJiuyuan>(ui, documents::ShowJiuyuan, -1, [&](documents::TFrmJiuyuan& w) { refuse(ui, w); });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE XuzuDate IS NOT NULL OR BaotingDate IS NOT NULL "
                     "OR JiuyuanDate IS NOT NULL"_s)
                  .toInt(),
              0);
}

// Opened from the rental list, a stage follows it; at the last row 下一条 says so and keeps the
// order loaded; each load logs a row.
TEST_F(StageDialogsDbTest, StageFollowsTheList) {
    addOrder(u"ZL-1"_s);
    addOrder(u"ZL-2"_s);
    rental::TFrmZulinChaXun list;
    list.FormShow();
    list.CBZhidan->setChecked(false);
    list.BtnQueryClick();
    list.GoodsInfo->waitForTotals();
    QCoreApplication::processEvents();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    list.DBGrid1->setCurrentCell(0, 2);
    const QString first = list.GoodsInfo->value(0, u"CarCode"_s).toString();
    const QString second = list.GoodsInfo->value(1, u"CarCode"_s).toString();
    ScriptedUi ui;
    drive<rental::TFrmBaoting>(
        ui, rental::ShowBaoting, list.GoodsInfo->value(0, u"FixNum"_s).toLongLong(),
        [&](rental::TFrmBaoting& w) {
            EXPECT_FALSE(w.btnNext->isHidden());
            EXPECT_EQ(w.carCode(), first);
            w.btnNext->click();
            EXPECT_EQ(w.carCode(), second);
            EXPECT_FALSE(w.btnNext->isEnabled());
            ui.expectBox(kStageDialogsTitle, u"已到最后一条记录!"_s);
            w.next();
            EXPECT_EQ(w.carCode(), second);
            w.btnClose->click();
        },
        list.DBGrid1);
    EXPECT_EQ(logRows(u"进入报停 单号："_s + first), 1);
    EXPECT_EQ(logRows(u"进入报停 单号："_s + second), 1);
    EXPECT_EQ(logRows(u"退出报停单号："_s + second), 1);
}

// The order window opens a stage on its order by the document key; the menu opens it empty.
TEST_F(StageDialogsDbTest, FeaturesOpenTheStages) {
    rental::registerStageFeatures();
    const qint64 id = addOrder(u"ZL-1"_s);
    auto& registry = core::FeatureRegistry::instance();
    ScriptedUi ui;
    const struct {
        const char16_t* key;
        const char16_t* dialog;
    } stages[] = {{u"ShowXuzu", u"TFrmXuzu"}, {u"ShowBaoting", u"TFrmBaoting"}, {u"ShowJiuyuan", u"TFrmJiuyuan"}};
    for (const auto& stage : stages) {
        const QString key = QString::fromUtf16(stage.key);
        const QString dialog = QString::fromUtf16(stage.dialog);
        ui.expectDialog(dialog, [&](QDialog& d) {
            auto& w = dynamic_cast<documents::StageDialog&>(d);
            EXPECT_EQ(w.fixNum(), id) << key.toStdString();
            EXPECT_FALSE(w.CarCode->isEnabled());
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(registry.openDocument(key, id));
        ui.expectDialog(dialog, [&](QDialog& d) {
            auto& w = dynamic_cast<documents::StageDialog&>(d);
            EXPECT_EQ(w.fixNum(), -1) << key.toStdString();
            EXPECT_TRUE(w.CarCode->isEnabled());
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(registry.open(key));
    }
}

// Each stage sheet prints the order's header and the stage's own data, staff by name.
TEST_F(StageDialogsDbTest, StageSheetsPrint) {
    app::registerRental();
    documents::RegisterRentalPrintLayouts();
    core::InstallShippedReports();
    const qint64 id = addOrder(
        u"ZL-1"_s,
        u"YancheDate = '2026-12-01 09:30:00', YancheMan = '0002', XuzuEndDate = '2026-12-09 10:00:00', "
        "XuzuMan = '0002', CarDayXZPrice = 150, BaotingDate = '2026-12-03 09:00:00', BaotingMan = '0002', "
        "BaotingJMMoneys = 80, JiuyuanDate = '2026-12-04 09:00:00', JiuyuanMan = '0002', JiuyuanYuanyin = '爆胎', "
        "YYTuiyajinDate = '2026-12-20', TuiyaMan = '0002', YTYajinMoney = 500, CBMan = '0002', CBDate = "
        "'2026-12-11 09:00:00', CBSumMoney = 321.5"_s);
    QStringList printed;
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    const struct {
        int kind;
        std::vector<const char16_t*> texts;
    } sheets[] = {
        {documents::kPrintPickup, {u"验车取车单", u"2026-12-01 09:30"}},
        {documents::kPrintExtension, {u"续租单", u"2026-12-09 10:00", u"150.00"}},
        {documents::kPrintSuspension, {u"报停单", u"2026-12-03 09:00", u"80.00"}},
        {documents::kPrintRescue, {u"救援单", u"2026-12-04 09:00", u"爆胎"}},
        {documents::kPrintDepositRefund, {u"租赁退押金单", u"2026-12-20", u"500.00"}},
        {documents::kPrintCost, {u"租赁成本单", u"2026-12-11 09:00", u"321.50"}},
    };
    ScriptedUi ui;
    for (const auto& s : sheets) {
        printed.clear();
        EXPECT_TRUE(core::PrintFixDanju(id, s.kind)) << s.kind;
        for (const QString& expected : {u"单号：ZL-1"_s, u"门店：一号店"_s, u"王五"_s, kPlate, u"李四"_s})
            EXPECT_TRUE(printed.contains(expected)) << s.kind << " " << expected.toStdString();
        for (const char16_t* t : s.texts)
            EXPECT_TRUE(printed.contains(QString::fromUtf16(t))) << s.kind << " " << QString::fromUtf16(t).toStdString();
    }
    // 打印 of a stage dialog prints its own sheet.
    drive<documents::TFrmJiuyuan>(ui, documents::ShowJiuyuan, id, [&](documents::TFrmJiuyuan& w) {
        printed.clear();
        w.BtnPrint->click();
        EXPECT_TRUE(printed.contains(u"救援单"_s));
    });
}
