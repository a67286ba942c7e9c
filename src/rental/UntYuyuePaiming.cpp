/*
 * Builds the reservation ranking form on top of OrderAnalysisForm. rankingOptions() fixes the
 * title, groupings, inclusion of cancelled reservations, condition texts and columns before the
 * base constructor runs. The constructor then adds the 排序方式 combo and two total panes. runQuery()
 * passes the grouping, the combo's index as the measure and the condition suffix to
 * LoadReservationRanking. showRanking() turns each result row into a grid row in kFields order and
 * fills the panes from the ranking's totals.
 */
#include "rental/UntYuyuePaiming.h"

#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "core/lists/GridRoutines.h"
#include "rental/ReservationConditions.h"
#include "rental/UntYuyueFx.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace rental {

namespace {

const QString kTitle = u"预约排行榜"_s;

// Switch 28: reservations carry a rental amount.
bool withRentalAmount() {
    // Read on each call: once for the columns and once for the measure list when a form is built.
    return core::GetSysbaseValue(28) == 1;
}

// The list's fields, in the order of its rows.
const QStringList kFields{u"mc"_s,          u"hj"_s,           u"NewSumDan"_s,    u"NewQuxiaoDan"_s, u"NewSumday"_s,
                          u"NewSumHour"_s,  u"NewSumMin"_s,    u"NewSummxNum"_s,  u"ZujinMoneys"_s,  u"YajinMoneys"_s,
                          u"YTYajinMoney"_s, u"SyYajinMoney"_s, u"SumMoneys"_s,   u"SumShoukMoney"_s, u"SumQKMoney"_s};

// The columns follow kFields one to one. ZujinMoneys is always present and only hidden when the
// switch is off, so the value positions in showRanking never shift.
QVector<core::ListColumn> rankingColumns(bool showRentalAmount) {
    using core::FieldKind;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Money columns are 80 wide. Count columns are Text kind because showRanking fills them with
    // the ranking's ready-made texts, not numbers.
    auto money = [&](const QString& field, const QString& caption) {
        return core::ListColumn(field, caption, 80, FieldKind::Money, right);
    };
    auto count = [&](const QString& field, const QString& caption) {
        return core::ListColumn(field, caption, 60, FieldKind::Text, right);
    };
    core::ListColumn rentalAmount(u"ZujinMoneys"_s, u"租赁金额"_s, 70, FieldKind::Money, right);
    rentalAmount.visible = showRentalAmount;
    return {
        core::ListColumn(u"mc"_s, u"排名"_s, 40, FieldKind::Integer, right),
        core::ListColumn(u"hj"_s, u"年月"_s, 120, FieldKind::Text),
        count(u"NewSumDan"_s, u"有效笔数"_s),
        count(u"NewQuxiaoDan"_s, u"取消笔数"_s),
        count(u"NewSumday"_s, u"有效天数"_s),
        count(u"NewSumHour"_s, u"有效小时"_s),
        count(u"NewSumMin"_s, u"有效分钟"_s),
        count(u"NewSummxNum"_s, u"有效车次数"_s),
        rentalAmount,
        money(u"YajinMoneys"_s, u"定金"_s),
        money(u"YTYajinMoney"_s, u"已退定金"_s),
        money(u"SyYajinMoney"_s, u"剩余定金"_s),
        money(u"SumMoneys"_s, u"其他应收"_s),
        money(u"SumShoukMoney"_s, u"其他已收"_s),
        money(u"SumQKMoney"_s, u"其他欠款"_s),
    };
}

OrderAnalysisOptions rankingOptions() {
    OrderAnalysisOptions o;
    o.formName = u"TFrmYuyuePaiming"_s;
    o.title = kTitle;
    o.logMenu = kTitle;
    o.groupingLabel = u"排名内容→"_s;
    o.groupings = ReservationGroupings();
    o.documents = AnalysedDocuments::Reservations;
    // Cancelled reservations are read as well, which the 取消笔数 column relies on.
    o.withCancelled = true;
    o.texts = conditions::ReservationAnalysisTexts(false);
    o.otherFields = conditions::ReservationAnalysisOtherFields(true);
    o.columns = rankingColumns(withRentalAmount());
    o.exportTitles = {kTitle};
    return o;
}

QVariant textOrNull(const QString& text) {
    // An empty text becomes a null QVariant, so the cell holds NULL rather than an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// The options are built before the base constructor runs, so it already has the columns and
// groupings. StatusPaneNum and BtnClear exist once it returns.
TFrmYuyuePaiming::TFrmYuyuePaiming(QWidget* parent) : OrderAnalysisForm(rankingOptions(), parent) {
    RzCBPX = addComboAfterGrouping(u"RzCBPX"_s, u"排序方式→"_s, ReservationRankingMeasures(withRentalAmount()));
    StatusPaneNum->setText(u"合计："_s);
    StatusPaneYajin = addStatusPane(u"StatusPaneYajin"_s, u"定金："_s, 260);
    StatusPaneOther = addStatusPane(u"StatusPaneOther"_s, u"其他应收："_s, 260);
    // Every connection from BtnClear to this form, including the base's own handler, is dropped
    // first. This is needed because BtnClearClick is not virtual, so a click runs only this
    // version, and that version calls the base itself.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmYuyuePaiming::BtnClearClick);
}

TFrmYuyuePaiming::~TFrmYuyuePaiming() = default;

int TFrmYuyuePaiming::measure() const {
    // currentIndex() is -1 when the combo has no current item. That case falls back to 0, the
    // first measure.
    return std::max(0, RzCBPX->currentIndex());
}

void TFrmYuyuePaiming::BtnClearClick() {
    OrderAnalysisForm::BtnClearClick();
    RzCBPX->setCurrentIndex(0);
}

QString TFrmYuyuePaiming::exportTitle(int) const {
    // The tab number is ignored. For example, a trimmed CBBoxType text "门店" and the measure "有效笔数"
    // give "门店预约排行榜(有效笔数)".
    return CBBoxType->currentText().trimmed() + kTitle + u'(' + RzCBPX->currentText() + u')';
}

void TFrmYuyuePaiming::runQuery() {
    showRanking(LoadReservationRanking(core::DM_data->conn(), grouping(), measure(), conditionSuffix()));
}

void TFrmYuyuePaiming::showRanking(const ReservationRanking& ranking) {
    QVector<QVector<QVariant>> rows;
    rows.reserve(ranking.rows.size());
    for (const ReservationRankingRow& r : ranking.rows)
        rows.push_back({r.rank, r.label, textOrNull(r.validText), textOrNull(r.cancelledText), textOrNull(r.daysText),
                        textOrNull(r.hoursText), textOrNull(r.minutesText), textOrNull(r.usesText),
                        r.rentalAmount.toDb(), r.deposit.toDb(), r.depositRefunded.toDb(), r.depositRemaining.toDb(),
                        r.receivable.toDb(), r.received.toDb(), r.owed.toDb()});
    // openRows pairs each value with the field at the same position. Adding a column means
    // changing kFields, rankingColumns and the row above together.
    GoodsInfo->openRows(kFields, std::move(rows));
    core::SetFieldFormats(GoodsInfo, false);
    // Counts ranked rows, e.g. 12 groups give "合计: 12".
    StatusPaneNum->setText(u"合计: %1"_s.arg(ranking.rows.size()));
    StatusPaneYajin->setText(ranking.totals.depositText());
    StatusPaneOther->setText(ranking.totals.otherText());
    // The first cell is selected only when there is at least one row.
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

} // namespace rental
