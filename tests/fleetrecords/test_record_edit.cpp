#include "fleet/FleetTestData.h"
#include "core/admin/UntFixImageInfo.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "db/DateTimeText.h"
#include "db/Money.h"
#include "documents/server/ScheduleCheck.h"
#include "fleetrecords/CarRecordEditor.h"
#include "fleetrecords/CarRecordStore.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordFeatures.h"
#include "platform/report/ReportPrint.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using fleet::TFrmCarRecordEdit;
using testsupport::ScriptedUi;

namespace {

const QString kPlate = u"浙A10001"_s;

void clearControl(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(QString());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->clear();
    }
}

void choose(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text));
    ASSERT_GE(combo->currentIndex(), 0) << text.toStdString();
}

} // namespace

class RecordEditDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = fleettest::addDepartment(conn(), u"一号店"_s);
        fleettest::addCar(conn(), kPlate, store);
        std::vector<int> rights;
        for (int kind = 0; kind <= 6; ++kind)
            for (int action = 1; action <= 5; ++action)
                rights.push_back(fleet::carRecordKind(kind).right(action));
        addOperator(u"0001"_s, u"张三"_s, store, rights);
        addOperator(u"0002"_s, u"李四"_s, store);
        const std::tuple<const char16_t*, int, const char16_t*> partners[] = {
            {u"市车管所", 5, u"车管路1号"}, {u"平安保险", 2, u"保险路2号"}, {u"快修店", 3, u"修车路3号"},
            {u"城东充电站", 4, u"充电路4号"}};
        for (const auto& [name, kind, address] : partners)
            exec(u"INSERT INTO ClientInfo (ClientName, LeixingFlag, Address, MobilePhone, TelePhone) VALUES (?, ?, ?, '138', '0571')"_s,
                 {QString::fromUtf16(name), kind, QString::fromUtf16(address)});
        fleettest::addDictionary(conn(), 15, 1, u"交强险"_s);
        fleettest::addDictionary(conn(), 14, 1, u"小保养"_s);
        fleettest::addDictionary(conn(), 6, 1, u"汽油"_s);
        fleettest::addDictionary(conn(), 29, 1, u"闯红灯"_s);
        db::Connection::setFixedClock(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        platform::report::setPrintHook({});
        AppDbTest::TearDown();
    }

    // Fills every required field of the kind with a valid entry.
    static void fillRequired(TFrmCarRecordEdit& e) {
        e.CarCPH->setText(kPlate);
        for (const auto& f : fleet::recordEditorInfo(e.kind()).fields) {
            if (!f.required)
                continue;
            QWidget* w = e.field(QString::fromLatin1(f.column));
            if (auto* combo = qobject_cast<QComboBox*>(w))
                combo->setCurrentIndex(f.type == fleet::RecordFieldType::Staff ? combo->findText(u"李四"_s) : 0);
            else
                static_cast<QLineEdit*>(w)->setText(u"10"_s);
        }
        if (e.kind() == fleet::CarRecordInternalUse)
            choose(e.CMBDepartID, u"一号店"_s);
    }

    QVariant column(const QString& name, const QString& where = u"1 = 1"_s) {
        return scalar(u"SELECT "_s + name + u" FROM CarFuzhuInfo WHERE "_s + where);
    }

    int store = 0;
};

// A new inspection starts from the server's clock: expiry 365 days on, handler and store of the
// operator; saved, it keeps the times of its dates, is numbered from series 4 and closes.
TEST_F(RecordEditDbTest, InspectionDefaultsAndSave) {
    loginAs(u"0001"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarYearCheckEdit"_s, [](QDialog& d) {
          auto& e = static_cast<TFrmCarRecordEdit&>(d);
          EXPECT_EQ(e.windowTitle(), u"车辆年检添加"_s);
          EXPECT_EQ(e.CarCPH->text(), kPlate);
          EXPECT_EQ(e.dateField(u"EndDate"_s)->date(), QDate(2025, 3, 1));
          EXPECT_EQ(e.JsMan->currentText(), u"张三"_s);
          EXPECT_EQ(e.CMBDepartID->currentText(), u"一号店"_s);
          choose(e.comboField(u"DanLianxiName"_s), u"市车管所"_s);
          e.editField(u"DanMoney"_s)->setText(u"300"_s);
          e.btnSave->click();
          return d.result();
      }).expectBox(u"提示"_s, u"保存成功!"_s);
    fleet::ShowCarYearCheckEdit(0, kPlate);

    EXPECT_EQ(column(u"Danhao"_s).toString(), u"NJ20240301-0001"_s);
    EXPECT_EQ(db::dateTimeFromDb(column(u"EndDate"_s)), QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
    EXPECT_EQ(db::dateTimeFromDb(column(u"BeginDate"_s)), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    EXPECT_EQ(column(u"JsMan"_s).toString(), u"0001"_s);
    EXPECT_EQ(column(u"DepartID"_s).toInt(), store);
    EXPECT_EQ(column(u"DanjuFlag"_s).toInt(), 0);
    EXPECT_EQ(column(u"InputMan"_s).toString(), u"0001"_s);

    // Opened again it shows the record; the caption says it is changed.
    const qint64 id = column(u"Recnum"_s).toLongLong();
    TFrmCarRecordEdit again(fleet::CarRecordInspection, id, QString());
    again.FormShow();
    EXPECT_EQ(again.windowTitle(), u"车辆年检修改"_s);
    EXPECT_EQ(again.Danhao->text(), u"NJ20240301-0001"_s);
    EXPECT_EQ(again.comboField(u"DanLianxiName"_s)->currentText(), u"市车管所"_s);
    EXPECT_EQ(again.editField(u"DanMoney"_s)->text(), u"300.00"_s);
}

// Each kind refuses an empty required field with its own message, first the plate, the kind's
// own fields, then handler and store; nothing is saved and the editor stays open.
TEST_F(RecordEditDbTest, ChecksRequiredFieldsPerKind) {
    loginAs(u"0001"_s);
    struct Case { int kind; const char* column; const char16_t* message; };
    const Case cases[] = {
        {1, "CarCPH", u"车牌号不能为空!"},         {1, "DanLianxiName", u"车管所不能为空!"},
        {2, "DanLianxiName", u"保险公司不能为空!"}, {2, "RanyouType", u"保险类型不能为空!"},
        {2, "InfoCode", u"保险单号不能为空!"},      {3, "DanLianxiName", u"维保公司不能为空!"},
        {3, "RanyouType", u"保养类型不能为空!"},    {3, "DanjuName", u"维保内容不能为空!"},
        {4, "DanLianxiName", u"加油公司不能为空!"}, {4, "RanyouType", u"油电类型不能为空!"},
        {4, "DanNumber", u"加油充电量不能为空!"},   {4, "DanPrice", u"单价不能为空!"},
        {0, "JiashiYuan", u"用车人员不能为空!"},    {0, "InfoAdder", u"目的地不能为空!"},
        {0, "DanjuName", u"用车事由不能为空!"},     {0, "CMBDepartID", u"请选择用车部门!"},
        {5, "JiashiYuan", u"驾驶员不能为空!"},      {5, "InfoAdder", u"违章地点不能为空!"},
        {5, "JsMan", u"请选择经办人!"},             {6, "JiashiYuan", u"驾驶员不能为空!"},
        {6, "InfoAdder", u"发生地点不能为空!"},     {6, "DanjuName", u"事故说明不能为空!"},
        {6, "CMBDepartID", u"请选择部门!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of kind " + std::to_string(c.kind));
        TFrmCarRecordEdit e(c.kind, 0, QString());
        e.FormShow();
        fillRequired(e);
        QWidget* w = e.findChild<QWidget*>(QString::fromLatin1(c.column));
        ASSERT_NE(w, nullptr);
        clearControl(w);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, QString::fromUtf16(c.message));
        EXPECT_FALSE(e.SaveRecord());
    }
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);
}

// Names offered by a list must be picked from it: a typed user, person held responsible or
// partner that names nobody is refused instead of being stored as nobody.
TEST_F(RecordEditDbTest, TypedNamesMustBeOnTheirList) {
    loginAs(u"0001"_s);
    struct Case { int kind; const char* column; const char16_t* message; };
    const Case cases[] = {
        {0, "JiashiYuan", u"用车人员“王五”不在人员列表中，请从列表中选择！"},
        {5, "DanjuName6", u"责任人“王五”不在人员列表中，请从列表中选择！"},
        {2, "DanLianxiName", u"保险公司“王五”不在列表中，请从列表中选择！"},
        {6, "DanjuName6", u"保险公司“王五”不在列表中，请从列表中选择！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        TFrmCarRecordEdit e(c.kind, 0, QString());
        e.FormShow();
        fillRequired(e);
        e.comboField(QString::fromLatin1(c.column))->setEditText(u"王五"_s);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, QString::fromUtf16(c.message));
        EXPECT_FALSE(e.SaveRecord());
    }
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);

    // The staff member picked is stored by code; a typed handler nobody is stores the operator.
    TFrmCarRecordEdit e(fleet::CarRecordViolation, 0, QString());
    e.FormShow();
    fillRequired(e);
    choose(e.comboField(u"DanjuName6"_s), u"李四"_s);
    e.comboField(u"DanjuName"_s)->setEditText(u"超速50%"_s);
    e.JsMan->setEditText(u"某人"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    EXPECT_TRUE(e.SaveRecord());
    EXPECT_EQ(column(u"DanjuName6"_s).toString(), u"0002"_s);
    EXPECT_EQ(column(u"DanjuName"_s).toString(), u"超速50%"_s);
    EXPECT_EQ(column(u"JsMan"_s).toString(), u"0001"_s);
    EXPECT_EQ(e.JsMan->currentText(), u"张三"_s);
}

// Maintenance totals its four parts (clearing them empties the total, saved as NULL); refuelling
// multiplies price by quantity, and a typed amount is kept until price or quantity change.
// Choosing the workshop fills its address and phones.
TEST_F(RecordEditDbTest, ComputedAmountsAndPartnerDetails) {
    loginAs(u"0001"_s);
    TFrmCarRecordEdit m(fleet::CarRecordMaintenance, 0, kPlate);
    m.FormShow();
    fillRequired(m);
    QComboBox* workshop = m.comboField(u"DanLianxiName"_s);
    workshop->setCurrentIndex(workshop->findText(u"快修店"_s));
    emit workshop->activated(workshop->currentIndex());
    EXPECT_EQ(m.editField(u"DanLianxiAdder"_s)->text(), u"修车路3号"_s);
    EXPECT_EQ(m.editField(u"DanLianxiTel"_s)->text(), u"138 0571"_s);
    m.editField(u"DanPrice2"_s)->setText(u"300"_s);
    m.editField(u"DanPrice3"_s)->setText(u"120.5"_s);
    EXPECT_EQ(m.editField(u"DanMoney"_s)->text(), u"420.5"_s);
    EXPECT_TRUE(m.editField(u"DanMoney"_s)->isReadOnly());
    m.editField(u"DanPrice2"_s)->clear();
    m.editField(u"DanPrice3"_s)->clear();
    EXPECT_EQ(m.editField(u"DanMoney"_s)->text(), QString());
    // A masked date left at its typing template is no date.
    m.dateField(u"NextDate"_s)->setText(u"0000-00-00"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(m.SaveRecord());
    }
    EXPECT_TRUE(column(u"DanMoney"_s).isNull());
    EXPECT_TRUE(column(u"NextDate"_s).isNull());
    EXPECT_EQ(column(u"DanjuType"_s).toInt(), 3);

    TFrmCarRecordEdit r(fleet::CarRecordRefuel, 0, kPlate);
    r.FormShow();
    r.editField(u"DanPrice"_s)->setText(u"7.85"_s);
    r.editField(u"DanNumber"_s)->setText(u"40"_s);
    EXPECT_EQ(r.editField(u"DanMoney"_s)->text(), u"314"_s);
    r.editField(u"DanMoney"_s)->setText(u"300"_s);
    fillRequired(r);
    r.editField(u"DanNumber"_s)->setText(u"40"_s);
    r.editField(u"DanPrice"_s)->setText(u"7.85"_s);
    EXPECT_EQ(r.editField(u"DanMoney"_s)->text(), u"314"_s);
    r.editField(u"DanMoney"_s)->setText(u"300"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    EXPECT_TRUE(r.SaveRecord());
    EXPECT_EQ(Money::fromDb(column(u"DanMoney"_s, u"DanjuType = 4"_s)), Money::fromUnits(300));
    EXPECT_EQ(Money::fromDb(column(u"DanNumber"_s, u"DanjuType = 4"_s)), Money::fromUnits(40));
}

// The violation's time starts at the opening minute; without a valid time the save stops after
// its message, and a failed save keeps the editor open with what was typed.
TEST_F(RecordEditDbTest, ViolationTimeAndFailedSaveKeepTheEditor) {
    db::Connection::setFixedClock(QDateTime(QDate(2024, 3, 1), QTime(10, 7, 42)));
    loginAs(u"0001"_s);
    TFrmCarRecordEdit e(fleet::CarRecordViolation, 0, kPlate);
    e.FormShow();
    EXPECT_EQ(e.dateField(u"BeginDate"_s)->dateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 7)));
    fillRequired(e);
    e.dateField(u"BeginDate"_s)->clearValue();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请输入正确的违章日期！"_s);
        EXPECT_FALSE(e.SaveRecord());
    }
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);

    e.dateField(u"BeginDate"_s)->setDateTime(QDateTime(QDate(2024, 2, 28), QTime(8, 15)));
    refuseWrites(u"CarFuzhuInfo"_s, u"disk full"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
        e.btnSave->click();
    }
    EXPECT_EQ(e.result(), 0);
    EXPECT_EQ(e.recordId(), 0);
    EXPECT_EQ(e.Danhao->text(), QString());
    EXPECT_EQ(e.editField(u"InfoAdder"_s)->text(), u"10"_s);
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 0);
}

// Internal use checks the car's schedule as its last check: a clash under switch 21 = 2 stops
// the save; editing the booking does not clash with itself; a returned booking frees the car.
TEST_F(RecordEditDbTest, InternalUseRunsTheScheduleCheck) {
    setSwitch(21, 2);
    loginAs(u"0001"_s);
    const auto book = [&](qint64 id) {
        TFrmCarRecordEdit e(fleet::CarRecordInternalUse, id, id ? QString() : kPlate);
        e.FormShow();
        if (id == 0) {
            fillRequired(e);
            EXPECT_EQ(e.dateField(u"BeginDate"_s)->dateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
            e.dateField(u"NextDate"_s)->setDateTime(QDateTime(QDate(2024, 3, 3), QTime(18, 0)));
        }
        return e.SaveRecord();
    };
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(book(0));
    }
    const qint64 first = column(u"Recnum"_s).toLongLong();
    EXPECT_EQ(column(u"JiashiYuan"_s).toString(), u"0002"_s);
    EXPECT_EQ(db::dateTimeFromDb(column(u"NextDate"_s)), QDateTime(QDate(2024, 3, 3), QTime(18, 0)));
    {
        const QString clash = documents::server::fn_CheckCarRecord(conn(), documents::server::kScheduleInternalUse, 0, kPlate,
                                                                u"2024-03-01 10:00"_s, u"2024-03-03 18:00"_s);
        ASSERT_FALSE(clash.isEmpty());
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, clash);
        EXPECT_FALSE(book(0));
    }
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(book(first));
    }
    exec(u"UPDATE CarFuzhuInfo SET EndDate = ? WHERE Recnum = ?"_s, {db::dateTimeToDb(QDateTime(QDate(2024, 3, 1), QTime(0, 0))), first});
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(book(0));
    }
    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 2);
}

// The accident editor stays open on its saved record: a second 保存 changes the same record,
// pictures are refused before the first save and open for the record after it; 保存打印
// prints the sheet of print kind 9 and records the print.
TEST_F(RecordEditDbTest, AccidentStaysOpenForPictures) {
    loginAs(u"0001"_s);
    fleet::registerRecordEditorFeatures();
    QStringList printed;
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarShiguEdit"_s, [](QDialog& d) {
          auto& e = static_cast<TFrmCarRecordEdit&>(d);
          e.btnImage->click();
          fillRequired(e);
          choose(e.comboField(u"DanjuName6"_s), u"平安保险"_s);
          e.editField(u"DanPrice"_s)->setText(u"5000"_s);
          e.btnSave->click();
          EXPECT_NE(e.recordId(), 0);
          EXPECT_EQ(e.Danhao->text(), u"SG20240301-0001"_s);
          e.editField(u"DanPrice2"_s)->setText(u"800"_s);
          e.BtnPrint->click();
          e.btnImage->click();
          EXPECT_EQ(e.result(), 0);
          return int(QDialog::Rejected);
      })
        .expectBox(u"提示"_s, u"请保存单据后，才添加图片.."_s)
        .expectBox(u"提示"_s, u"保存成功!"_s)
        .expectBox(u"提示"_s, u"保存成功!"_s)
        .expectDialog(u"TFrmFixImageInfo"_s, [](QDialog&) { return int(QDialog::Rejected); });
    fleet::ShowCarShiguEdit(0, kPlate);

    EXPECT_EQ(countRows(u"CarFuzhuInfo"_s), 1);
    EXPECT_EQ(Money::fromDb(column(u"DanPrice2"_s)), Money::fromUnits(800));
    EXPECT_EQ(column(u"DanjuName6"_s).toString(), u"平安保险"_s);
    EXPECT_TRUE(column(u"DanMoney"_s).isNull());
    EXPECT_EQ(column(u"PrintNum"_s).toInt(), 1);
    EXPECT_EQ(column(u"DanjuFlag"_s).toInt() & 1, 1);
    EXPECT_TRUE(printed.contains(u"事故单"_s));
    EXPECT_TRUE(printed.join(u'|').contains(u"SG20240301-0001"_s));
}

// The status chart finds the seven editors by their show procedures; opening one for a car
// needs the kind's add right.
TEST_F(RecordEditDbTest, CarActionsOpenTheEditorsWithTheAddRight) {
    fleet::registerRecordEditorFeatures();
    auto& registry = core::FeatureRegistry::instance();
    for (const char* key : {"ShowSelfCarInfoEdit", "ShowCarYearCheckEdit", "ShowCarBaoxianEdit", "ShowCarBaoYangEdit",
                            "ShowAddYouEdit", "ShowCarWeizhangEdit", "ShowCarShiguEdit"})
        EXPECT_TRUE(registry.hasCarAction(QString::fromLatin1(key))) << key;

    addOperator(u"0003"_s, u"王五"_s, store, {400800});
    loginAs(u"0003"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"没有数据新增权限.."_s);
        EXPECT_TRUE(registry.openCarAction(u"ShowCarWeizhangEdit"_s, kPlate));
    }
    loginAs(u"0001"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarBaoYangEdit"_s, [](QDialog& d) {
        EXPECT_EQ(static_cast<TFrmCarRecordEdit&>(d).CarCPH->text(), kPlate);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(registry.openCarAction(u"ShowCarBaoYangEdit"_s, kPlate));
}

// Another workstation writes the record while its editor is open: the save is refused, nothing of
// it is written and what was typed stays on screen; reopened, the editor saves.
TEST_F(RecordEditDbTest, AStaleSaveKeepsWhatWasTyped) {
    loginAs(u"0001"_s);
    const qint64 id = fleet::CarRecordStore::save(conn(), fleet::CarRecordInspection, 0,
                                                  {{u"CarCPH"_s, kPlate}, {u"JsMan"_s, u"0001"_s}, {u"DepartID"_s, store},
                                                   {u"DanLianxiName"_s, u"市车管所"_s},
                                                   {u"DanMoney"_s, Money::fromUnits(300).toDb()}},
                                                  u"0001"_s)
                          .id;
    ScriptedUi ui;

    TFrmCarRecordEdit stale(fleet::CarRecordInspection, id, QString());
    stale.FormShow();
    auto desk = isPostgres() ? testsupport::openSecondConnection(conn()) : nullptr;
    (desk ? *desk : conn()).exec(u"UPDATE CarFuzhuInfo SET Notes = '另一台' WHERE Recnum = ?"_s, {id});
    stale.editField(u"DanMoney"_s)->setText(u"450"_s);
    ui.expectBox(u"提示"_s, u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_FALSE(stale.SaveRecord());
    EXPECT_EQ(stale.editField(u"DanMoney"_s)->text(), u"450"_s);
    EXPECT_EQ(Money::fromDb(column(u"DanMoney"_s)), Money::fromUnits(300));

    TFrmCarRecordEdit reopened(fleet::CarRecordInspection, id, QString());
    reopened.FormShow();
    reopened.editField(u"DanMoney"_s)->setText(u"450"_s);
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    EXPECT_TRUE(reopened.SaveRecord());
    EXPECT_EQ(Money::fromDb(column(u"DanMoney"_s)), Money::fromUnits(450));
    EXPECT_EQ(column(u"Notes"_s).toString(), u"另一台"_s);
    EXPECT_TRUE(ui.allConsumed());
}

namespace {

// A database with no partners, no dictionary values, no staff and no departments.
class RecordEditEmptyListsDbTest : public AppDbTest {};

// Every list of every record editor that offers nothing says where its entries are made, and a
// required one left empty refuses with those words instead of only "不能为空".
TEST_F(RecordEditEmptyListsDbTest, EmptyListsSayWhereTheirEntriesAreMade) {
    exec(u"DELETE FROM ClientInfo"_s);
    exec(u"DELETE FROM SBItemValue"_s);
    exec(u"DELETE FROM DepartPeson WHERE C_code <> 'ADMIN'"_s);
    exec(u"DELETE FROM Department"_s);
    loginAs(u"ADMIN"_s);
    for (int kind = fleet::CarRecordInternalUse; kind <= fleet::CarRecordAccident; ++kind) {
        TFrmCarRecordEdit e(kind, 0, QString());
        e.FormShow();
        for (QComboBox* combo : e.findChildren<QComboBox*>()) {
            SCOPED_TRACE(combo->objectName().toStdString() + " of kind " + std::to_string(kind));
            if (combo->count() > 0)
                continue;
            EXPECT_TRUE(combo->toolTip().startsWith(u"请在 "_s)) << combo->toolTip().toStdString();
        }
    }
    TFrmCarRecordEdit inspection(fleet::CarRecordInspection, 0, QString());
    inspection.FormShow();
    inspection.CarCPH->setText(kPlate);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"请在 企业管理-往来单位 中添加车管所（单位类型选“车管所”，往来单位须先建立目录）"_s);
    EXPECT_FALSE(inspection.SaveRecord());
}

} // namespace
