#include "test_record_list_fixture.h"

#include "core/print/PrintBookkeeping.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "fleetrecords/RecordConditions.h"
#include "fleetrecords/RecordFeatures.h"
#include "platform/report/ReportPrint.h"

#include "core/base/OperationLog.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using fleet::TFrmCarRecordList;

namespace {

QComboBox* combo(TFrmCarRecordList& list, const QString& name) {
    return qobject_cast<QComboBox*>(list.filterControl(name));
}

QStringList paneTexts(const TFrmCarRecordList& list) {
    QStringList out{list.StatusPaneNum->text()};
    for (const QLabel* pane : list.totalPanes)
        out << pane->text();
    return out;
}

} // namespace

// An empty result leaves the row buttons off and shows 0 rows and every total at 0.00.
TEST_F(RecordListDbTest, EmptyListShowsZeroAndDisablesTheRowButtons) {
    openAsZhangsan(kindRights(fleet::CarRecordInternalUse), {});
    auto list = openList(fleet::CarRecordInternalUse);
    EXPECT_EQ(list->windowTitle(), u"内部用车"_s);
    EXPECT_EQ(list->CBDate->currentText(), u"用车日期"_s);
    runQuery(*list);
    EXPECT_EQ(paneTexts(*list), QStringList({u"合计：0条"_s, u"油费：0.00"_s, u"过路费：0.00"_s, u"停车：0.00"_s,
                                             u"其他费用：0.00"_s, u"总费用：0.00"_s}));
    EXPECT_TRUE(list->TbAdd->isEnabled());
    for (QToolButton* b : {list->TbEdit, list->TbDel, list->TbPrint, list->TbCheck})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// The row buttons follow the current row: edit and delete before approval, approval only once
// printed, each behind its right.
TEST_F(RecordListDbTest, RowButtonsFollowTheRecordsState) {
    const int kind = fleet::CarRecordInspection;
    auto rights = kindRights(kind);
    rights.erase(std::remove(rights.begin(), rights.end(), fleet::carRecordKind(kind).right(fleet::kRecordDelete)),
                 rights.end());
    openAsZhangsan(rights, {});
    addRecord(kind, u"NJ-NEW"_s);
    addRecord(kind, u"NJ-PRINTED"_s, u"2026-12-05 10:00:00"_s, u"DanjuFlag = 1, PrintDate = '2026-12-05 11:00:00'"_s);
    addRecord(kind, u"NJ-APPROVED"_s, u"2026-12-05 10:00:00"_s,
              u"DanjuFlag = 3, PrintDate = '2026-12-05 11:00:00', CheckDate = '2026-12-05 12:00:00'"_s);
    auto list = openList(kind);
    runQuery(*list);

    struct Case {
        const char16_t* number;
        bool edit, print, approve;
    };
    for (const Case& c : {Case{u"NJ-NEW", true, true, false}, Case{u"NJ-PRINTED", true, true, true},
                          Case{u"NJ-APPROVED", false, true, false}}) {
        selectRow(*list, QString::fromUtf16(c.number));
        const std::string at = QString::fromUtf16(c.number).toStdString();
        EXPECT_EQ(list->TbEdit->isEnabled(), c.edit) << at;
        EXPECT_FALSE(list->TbDel->isEnabled()) << at; // no delete right
        EXPECT_EQ(list->TbPrint->isEnabled(), c.print) << at;
        EXPECT_EQ(list->TbCheck->isEnabled(), c.approve) << at;
        // A grey 审核 says why.
        EXPECT_EQ(list->TbCheck->toolTip(), u"打印后才能审核"_s) << at;
    }
    const int approved = testsupport::ListRowOf(*list, u"NJ-APPROVED"_s, u"Danhao"_s);
    EXPECT_EQ(list->GoodsInfo->value(approved, u"InoutName"_s).toString(), u"已打印已审核"_s);
    EXPECT_EQ(list->GoodsInfo->value(approved, u"CarName"_s).toString(), u"比亚迪秦"_s);
    EXPECT_EQ(list->GoodsInfo->value(approved, u"InputManName"_s).toString(), u"张三"_s);
}

// Each kind numbers its records on its own: printing the inspection numbered X-1 counts the
// print on that record only, not on the violation that happens to share its number.
TEST_F(RecordListDbTest, PrintCountsOnTheRecordOfItsKindOnly) {
    loginAs(u"ADMIN"_s);
    platform::report::setPrintHook(
        [](const platform::report::ReportDocument&, platform::report::PrintMode) { return platform::report::PrintOutcome::Printed; });
    testsupport::ScriptedUi ui; // no box expected
    const qint64 inspection = addRecord(fleet::CarRecordInspection, u"X-1"_s);
    const qint64 violation = addRecord(fleet::CarRecordViolation, u"X-1"_s);
    EXPECT_TRUE(core::PrintDanju(u"X-1"_s, fleet::carRecordKind(fleet::CarRecordInspection).printKind()));
    platform::report::setPrintHook({});
    const auto printed = [this](qint64 id) {
        return std::pair(scalar(u"SELECT COALESCE(PrintNum, 0) FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).toInt(),
                         scalar(u"SELECT COALESCE(DanjuFlag, 0) FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).toInt());
    };
    EXPECT_EQ(printed(inspection), std::pair(1, 1));
    EXPECT_EQ(printed(violation), std::pair(0, 0));
    // A number the kind does not have prints nothing.
    EXPECT_FALSE(core::PrintDanju(u"X-1"_s, fleet::carRecordKind(fleet::CarRecordAccident).printKind()));
}

// A range of one day takes the whole of that day and nothing of the next, on the chosen date
// kind; the operator's stores only.
TEST_F(RecordListDbTest, DateRangeTakesTheWholeLastDay) {
    const int kind = fleet::CarRecordRefuel;
    openAsZhangsan(kindRights(kind), {});
    addRecord(kind, u"JY-1"_s, u"2024-05-01 00:00:00"_s);
    addRecord(kind, u"JY-2"_s, u"2024-05-01 23:59:59"_s, u"BeginDate = '2024-05-09 08:00:00'"_s);
    addRecord(kind, u"JY-3"_s, u"2024-05-02 00:00:00"_s);
    addRecord(kind, u"JY-OTHER-STORE"_s, u"2024-05-01 12:00:00"_s, {}, {}, store2_);
    auto list = openList(kind);
    list->CBZhidan->setChecked(true);
    EXPECT_EQ(list->CBDate->currentText(), u"业务日期"_s);
    list->CBDate->setCurrentIndex(0); // 制单日期
    list->DTPBegin->setDate(QDate(2024, 5, 1));
    list->DTPEnd->setDate(QDate(2024, 5, 1));
    runQuery(*list);
    EXPECT_EQ(numbers(*list), QStringList({u"JY-1"_s, u"JY-2"_s}));

    list->CBDate->setCurrentIndex(1); // 业务日期
    list->DTPBegin->setDate(QDate(2024, 5, 9));
    list->DTPEnd->setDate(QDate(2024, 5, 9));
    runQuery(*list);
    EXPECT_EQ(numbers(*list), QStringList({u"JY-2"_s}));
}

// The status selectors: "已打印未审核" is what waits for approval, "未审核" every unapproved
// record; the second selector of the other lists adds its own condition.
TEST_F(RecordListDbTest, StatusSelectors) {
    openAsZhangsan(kindRights(fleet::CarRecordInternalUse), {});
    for (int kind : {fleet::CarRecordInternalUse, fleet::CarRecordViolation}) {
        addRecord(kind, u"NEW-%1"_s.arg(kind));
        addRecord(kind, u"PRINTED-%1"_s.arg(kind), u"2026-12-05 10:00:00"_s,
                  u"DanjuFlag = 1, PrintDate = '2026-12-05 11:00:00', EndDate = '2026-12-06 11:00:00'"_s);
        addRecord(kind, u"DONE-%1"_s.arg(kind), u"2026-12-05 10:00:00"_s,
                  u"DanjuFlag = 3, PrintDate = '2026-12-05 11:00:00', CheckDate = '2026-12-05 12:00:00'"_s);
    }
    auto use = openList(fleet::CarRecordInternalUse);
    struct Case {
        const char16_t* item;
        QStringList expected;
    };
    const Case cases[] = {{u"已打印未审核", {u"PRINTED-0"_s}},
                          {u"未审核", {u"NEW-0"_s, u"PRINTED-0"_s}},
                          {u"已审核", {u"DONE-0"_s}},
                          {u"未打印", {u"NEW-0"_s}},
                          {u"已还车", {u"PRINTED-0"_s}}};
    for (const Case& c : cases) {
        testsupport::ChooseItem(use->COMcheck, QString::fromUtf16(c.item));
        runQuery(*use);
        EXPECT_EQ(numbers(*use), c.expected) << QString::fromUtf16(c.item).toStdString();
    }

    auto violations = openList(fleet::CarRecordViolation);
    testsupport::ChooseItem(violations->COMcheck, u"未审核"_s);
    testsupport::ChooseItem(combo(*violations, u"CBPrintState"_s), u"已打印"_s);
    runQuery(*violations);
    EXPECT_EQ(numbers(*violations), QStringList({u"PRINTED-5"_s}));
}

// Typed text is bound (a quote changes nothing), staff filters compare the chosen member's code,
// the type filter the dictionary value's number; names are shown for codes.
TEST_F(RecordListDbTest, FiltersCompareTextsCodesAndTypes) {
    const int kind = fleet::CarRecordInsurance;
    openAsZhangsan(kindRights(kind), {{u"0002"_s, u"李四"_s}});
    addRecord(kind, u"BX-1"_s, u"2026-12-05 10:00:00"_s, u"RanyouType = 1, DanLianxiName = ?, Notes = ?"_s,
              {u"平安保险"_s, u"it's fine"_s});
    addRecord(kind, u"BX-2"_s, u"2026-12-05 10:00:00"_s, u"RanyouType = 2, DanLianxiName = '人保', JsMan = '0002'"_s);
    auto list = openList(kind);

    qobject_cast<QLineEdit*>(list->filterControl(u"EdtNotes"_s))->setText(u"it's"_s);
    runQuery(*list);
    EXPECT_EQ(numbers(*list), QStringList({u"BX-1"_s}));
    list->BtnClearClick();

    testsupport::ChooseItem(combo(*list, u"CBRanyouType"_s), u"商业险"_s);
    runQuery(*list);
    EXPECT_EQ(numbers(*list), QStringList({u"BX-2"_s}));
    EXPECT_EQ(list->GoodsInfo->value(0, u"RanyouTypeName"_s).toString(), u"商业险"_s);
    EXPECT_EQ(list->GoodsInfo->value(0, u"JsManName"_s).toString(), u"李四"_s);
    list->BtnClearClick();

    // The plate combo and the partner combo filter by their text, typed or chosen.
    combo(*list, u"CBDanLianxiName"_s)->setEditText(u"平安"_s);
    combo(*list, u"CBCarCPH"_s)->setEditText(u"A100"_s);
    runQuery(*list);
    EXPECT_EQ(numbers(*list), QStringList({u"BX-1"_s}));
    list->BtnClearClick();

    // 经办人 李四 (by code); a name typed that names nobody adds no condition.
    testsupport::ChooseItem(list->CBPenson, u"经办人"_s);
    testsupport::ChooseItem(list->ZDMan, u"李四"_s);
    runQuery(*list);
    EXPECT_EQ(numbers(*list), QStringList({u"BX-2"_s}));

    // Internal use: 用车人员 compares JiashiYuan with the chosen member's code.
    addRecord(fleet::CarRecordInternalUse, u"NB-1"_s, u"2026-12-05 10:00:00"_s, u"JiashiYuan = '0002'"_s);
    addRecord(fleet::CarRecordInternalUse, u"NB-2"_s, u"2026-12-05 10:00:00"_s, u"JiashiYuan = '0001'"_s);
    auto use = openList(fleet::CarRecordInternalUse);
    testsupport::ChooseItem(combo(*use, u"CBJiashiYuan"_s), u"李四"_s);
    runQuery(*use);
    EXPECT_EQ(numbers(*use), QStringList({u"NB-1"_s}));
    EXPECT_EQ(use->GoodsInfo->value(0, u"JiashiYuanName"_s).toString(), u"李四"_s);
}

// The totals are the kind's columns summed over every row, NULL counting 0.
TEST_F(RecordListDbTest, TotalsSumTheKindsColumns) {
    const int kind = fleet::CarRecordMaintenance;
    openAsZhangsan(kindRights(kind), {});
    addRecord(kind, u"WB-1"_s, u"2026-12-05 10:00:00"_s, u"DanPrice = 10.5, DanPrice2 = 20, DanMoney = 30.5"_s);
    addRecord(kind, u"WB-2"_s, u"2026-12-05 10:00:00"_s, u"DanPrice3 = 0.25, DanMoney = 0.25"_s);
    auto list = openList(kind);
    runQuery(*list);
    EXPECT_EQ(paneTexts(*list), QStringList({u"合计：2条"_s, u"上门费：10.50"_s, u"人工费：20.00"_s, u"材料费：0.25"_s,
                                             u"其他费：0.00"_s, u"总费用：30.75"_s}));
}

// Every list is a feature of the registry: the menu entries and desktop buttons open it docked.
TEST_F(RecordListDbTest, ListsAreFeatures) {
    openAsZhangsan({}, {});
    fleet::registerRecordListFeatures();
    const char16_t* captions[] = {u"内部用车", u"车辆年检", u"车辆保险", u"维修保养", u"加油充电记录", u"违章登记", u"事故记录"};
    for (int kind = 0; kind < 7; ++kind) {
        const QString key = fleet::CarRecordListName(kind);
        ASSERT_TRUE(core::FeatureRegistry::instance().open(key)) << key.toStdString();
        auto* form = qobject_cast<TFrmCarRecordList*>(core::FindDockedForm(key));
        ASSERT_NE(form, nullptr) << key.toStdString();
        EXPECT_EQ(form->objectName(), key);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf16(captions[kind]));
        EXPECT_EQ(form->TbPicture != nullptr, kind == fleet::CarRecordAccident);
        form->close();
        QApplication::processEvents();
    }
}

// An editor that cannot be set up (its record cannot be read) does not open empty over the
// record: the list tells the operator and the day's error file keeps it.
TEST_F(RecordListDbTest, AnEditorThatCannotBeSetUpIsShownAndLogged) {
    const int kind = fleet::CarRecordInspection;
    openAsZhangsan(kindRights(kind), {});
    addRecord(kind, u"NJ-1"_s);
    auto list = openList(kind);
    runQuery(*list);
    selectRow(*list, u"NJ-1"_s);
    ASSERT_TRUE(list->TbEdit->isEnabled());
    conn().execScript(u"ALTER TABLE CarFuzhuInfo RENAME TO CarFuzhuInfo_gone"_s);
    {
        testsupport::ScriptedUi ui; // an editor opened after all fails as an unexpected dialog
        ui.expectBoxTitled(u"错误"_s);
        list->TbEditClick();
    }
    QFile log(core::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"TbEditClick"_s));
}
