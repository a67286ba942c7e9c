// The reservation analysis: reservations counted per group and per day of the month, cancelled
// ones left out unless the cancelled ones are asked for, the states against the server's clock,
// the salesmen's shares largest first, and the lone total row of an empty result.

#include "documents/AnalysisTestSupport.h"
#include "support/AppTest.h"
#include "support/ListChecks.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "reservations/UntYuyueFx.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using reservations::TFrmYuyueFx;

namespace {

class YuyueFxDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store_ = testsupport::AddStore(conn(), u"一号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store_);
        exec(u"INSERT INTO DepartPeson (C_code, C_name, I_signed) VALUES ('S1', 'A张三', 1), ('S2', 'B李四', 1), ('S3', 'C王五', 1)"_s);
        loginAs(u"0001"_s);
    }

    // A reservation (FixType 1) of the store on `date`, its purpose its number; `columns` sets more.
    void addReservation(const QString& code, const QString& date, const QString& columns = {}, int kind = 1) {
        const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, DanjuFlags, Yongtu) "
                                 "VALUES (?, ?, ?, ?, 0, ?) RETURNING FixNum"_s,
                                 {kind, code, date, store_, code})
                              .toLongLong();
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
    }

    std::unique_ptr<TFrmYuyueFx> openForm(const QString& grouping) {
        auto form = std::make_unique<TFrmYuyueFx>();
        form->FormShow();
        form->CBZhidan->setChecked(false);
        testsupport::ChooseItem(form->CBBoxType, grouping);
        return form;
    }

    // The rows as "label: SumDay", as the grid shows them.
    static QStringList totals(TFrmYuyueFx& form) {
        QStringList out;
        for (int r = 0; r < form.GoodsInfo->rowCount(); ++r)
            out << form.GoodsInfo->displayText(r, u"hj"_s) + u": "_s + form.GoodsInfo->displayText(r, u"SumDay"_s);
        return out;
    }

    static QString stamp(const QDateTime& t) { return t.toString(u"yyyy-MM-dd HH:mm:ss"_s); }

    int logRows(const QString& remark) {
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '预约分析' AND c_remarks = ?"_s, {remark}).toInt();
    }

    int store_ = 0;
};

TEST_F(YuyueFxDbTest, PanelNoteAndLogRows) {
    {
        TFrmYuyueFx form;
        form.FormShow();
        EXPECT_EQ(form.windowTitle(), u"预约分析"_s);
        EXPECT_EQ(logRows(u"进入预约分析"_s), 1);
        EXPECT_FALSE(form.GoodsInfo->isOpen());
        EXPECT_EQ(form.PageControl1, nullptr);
        EXPECT_EQ(form.CBChangzu, nullptr);
        EXPECT_EQ(form.LabelNote->text(), u"说明：数量是预约有效笔数(不含取消预约单)"_s);
        EXPECT_EQ(form.CBBoxType->count(), 7);
        EXPECT_EQ(form.CBBoxType->itemText(6), u"业务员"_s);
        EXPECT_EQ(form.CBDate->currentText(), u"预约日期"_s);
        EXPECT_EQ(form.CBDate->count(), 6);
        EXPECT_EQ(form.CBPenson->currentText(), u"制单员"_s);
        EXPECT_EQ(form.CBPenson->count(), 7);
        EXPECT_EQ(form.COMcheck->count() - (form.COMcheck->itemText(0).isEmpty() ? 1 : 0), 11);
        EXPECT_EQ(form.OntherList->count(), 17);
        EXPECT_EQ(form.OntherList->currentText(), u"证件号码"_s);
        EXPECT_NE(form.filterControl(u"RanyouType"_s), nullptr);
        EXPECT_EQ(form.filterControl(u"YdCarCode"_s), nullptr);
        form.close();
    }
    EXPECT_EQ(logRows(u"退出预约分析"_s), 1);
}

// Each state selects among the same reservations; the cancelled ones, which meet every state,
// count only under "已取消", which counts nothing else. Rental orders never count.
TEST_F(YuyueFxDbTest, CancelledCountOnlyUnderTheirStateAndOverdueFollowsTheServerClock) {
    const testsupport::FixedClocks clocks;
    const QDateTime now = testsupport::now();
    const QString past = stamp(now.addSecs(-2 * 3600));
    const QString ahead = stamp(now.addSecs(2 * 3600));
    const QString day = u"2026-12-05 10:00:00"_s;
    addReservation(u"OPEN"_s, day, u"CarBeginDate = '%1'"_s.arg(ahead));
    addReservation(u"LATE"_s, day,
                   u"CarBeginDate = '%1', DanjuFlags = 8, YajinMoneys = 100, YTYajinMoney = 0, "
                   "PrintDate = '%2', CheckDate = '%2'"_s.arg(past, day));
    addReservation(u"TAKEN"_s, day, u"CarBeginDate = '%1', DanjuFlags = 72, YajinMoneys = 100, YTYajinMoney = 100"_s.arg(past));
    addReservation(u"CANCELLED"_s, day,
                   u"CarBeginDate = '%1', DanjuFlags = 12, YajinMoneys = 50, PrintDate = '%2', CheckDate = '%2'"_s.arg(past, day));
    addReservation(u"CANCELLED-TAKEN"_s, day, u"CarBeginDate = '%1', DanjuFlags = 68"_s.arg(past));
    addReservation(u"RENTAL"_s, day, u"CarBeginDate = '%1'"_s.arg(past), 0);

    auto form = openForm(u"租赁用途"_s);
    struct Case {
        const char16_t* state;
        QStringList counted; // by label, descending
    };
    const Case cases[] = {
        {u"", {u"TAKEN"_s, u"OPEN"_s, u"LATE"_s}},
        {u"未租赁", {u"OPEN"_s, u"LATE"_s}},
        {u"已租赁", {u"TAKEN"_s}},
        {u"超期未租", {u"LATE"_s}},
        {u"已收定金", {u"TAKEN"_s, u"LATE"_s}},
        {u"定金未退完", {u"LATE"_s}},
        {u"定金已退完", {u"TAKEN"_s, u"OPEN"_s}},
        {u"未打印", {u"TAKEN"_s, u"OPEN"_s}},
        {u"已打印", {u"LATE"_s}},
        {u"未确认", {u"TAKEN"_s, u"OPEN"_s}},
        {u"已确认", {u"LATE"_s}},
        {u"已取消", {u"CANCELLED-TAKEN"_s, u"CANCELLED"_s}},
    };
    for (const Case& c : cases) {
        const QString state = QString::fromUtf16(c.state);
        SCOPED_TRACE(state.toStdString());
        form->COMcheck->setCurrentIndex(state.isEmpty() ? -1 : form->COMcheck->findText(state));
        if (!state.isEmpty()) {
            ASSERT_EQ(form->COMcheck->currentText(), state);
        }
        form->BtnQuery->click();
        QStringList expected;
        for (const QString& code : c.counted)
            expected << code + u": 1"_s;
        expected << u"合计: %1"_s.arg(c.counted.size());
        EXPECT_EQ(totals(*form), expected);
    }

    // The cancelled ones by the date of their cancellation and the one who cancelled them.
    exec(u"UPDATE CarRepInfo SET BaotingDate = '2026-12-07 09:00:00', BaotingMan = 'S1' WHERE CarCode = 'CANCELLED'"_s);
    form->CBZhidan->setChecked(true);
    testsupport::ChooseItem(form->CBDate, u"取消日期"_s);
    form->DTPBegin->setDate(QDate(2026, 12, 7));
    form->DTPEnd->setDate(QDate(2026, 12, 7));
    testsupport::ChooseItem(form->CBPenson, u"取消员"_s);
    testsupport::ChooseItem(form->ZDMan, u"A张三"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form), (QStringList{u"CANCELLED: 1"_s, u"合计: 1"_s}));
}

// Under 业务员 two salesmen take one half each, cancelled reservations take nothing, the largest
// count comes first and the total row, one per reservation, last.
TEST_F(YuyueFxDbTest, SalesmenLargestCountFirstWithHalfShares) {
    const QString day = u"2026-12-05 10:00:00"_s;
    addReservation(u"R1"_s, day, u"YewuMan = 'S1', YewuMan2 = 'S2'"_s);
    addReservation(u"R2"_s, day, u"YewuMan = 'S2'"_s);
    addReservation(u"R3"_s, u"2026-12-06 10:00:00"_s, u"YewuMan2 = 'S2'"_s);
    addReservation(u"R4"_s, day, u"YewuMan = 'S3', YewuMan2 = 'S3'"_s);
    addReservation(u"R5"_s, day, u"YewuMan = 'S3', DanjuFlags = 4"_s);
    addReservation(u"R6"_s, day, u"YewuMan = 'S1', YewuMan2 = 'S3', DanjuFlags = 4"_s);
    addReservation(u"NOBODY"_s, day);

    auto form = openForm(u"业务员"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form), (QStringList{u"B李四: 2.50"_s, u"C王五: 1.00"_s, u"A张三: 0.50"_s, u"合计: 4.00"_s}));
    EXPECT_EQ(form->GoodsInfo->displayText(0, u"day5"_s), u"1.50"_s);
    EXPECT_EQ(form->GoodsInfo->displayText(0, u"day6"_s), u"1.00"_s);
    EXPECT_EQ(form->GoodsInfo->columns()[0].caption, u"业务员"_s);
    EXPECT_EQ(form->StatusPaneNum->text(), u"合计:4"_s);

    // By month: whole counts, the reservations naming nobody included.
    testsupport::ChooseItem(form->CBBoxType, u"年月"_s);
    form->BtnQuery->click();
    EXPECT_EQ(totals(*form), (QStringList{u"2026年12月: 5"_s, u"合计: 5"_s}));
    EXPECT_EQ(form->GoodsInfo->displayText(0, u"day5"_s), u"4"_s);
}

// Nothing matches: the grid holds the total row alone, its numbers zero (painted blank).
TEST_F(YuyueFxDbTest, EmptyResultShowsTheTotalRowAlone) {
    addReservation(u"GONE"_s, u"2026-12-05 10:00:00"_s, u"DanjuFlags = 4"_s);
    addReservation(u"RENTAL"_s, u"2026-12-05 10:00:00"_s, {}, 0);
    for (const QString& grouping : {u"年月"_s, u"门店"_s, u"业务员"_s}) {
        SCOPED_TRACE(grouping.toStdString());
        auto form = openForm(grouping);
        form->BtnQuery->click();
        ASSERT_EQ(form->GoodsInfo->rowCount(), 1);
        EXPECT_EQ(form->GoodsInfo->displayText(0, u"hj"_s), u"合计"_s);
        EXPECT_TRUE(form->GoodsInfo->value(0, u"SumDay"_s).toDouble() == 0);
        EXPECT_EQ(form->StatusPaneNum->text(), u"合计:1"_s);
    }
}

} // namespace
