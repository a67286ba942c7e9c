/*
 * Ranks groups of reservations on RankingForm. The options, column list and measures all depend on
 * switch 28 and are handed to the base when the window is built. runQuery loads a
 * ReservationRanking for the current grouping, measure and condition suffix. showRanking turns
 * each row into cells in kFields order and puts the deposit and other-amount totals into the two
 * status panes the constructor adds.
 */
#include "reservations/UntYuyuePaiming.h"

#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "documents/KeptRankingPanel.h"
#include "documents/ReservationConditions.h"
#include "reservations/UntYuyueFx.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace reservations {

using documents::KeptRankingPanelOf;

using documents::AnalysedDocuments;
using documents::LoadReservationRanking;
using documents::OrderAnalysisOptions;
using documents::RankingForm;
using documents::ReservationRanking;
using documents::ReservationRankingMeasures;
using documents::ReservationRankingRow;

namespace {

const QString kTitle = u"预约排行榜"_s;

// Switch 28: reservations carry a rental amount.
bool withRentalAmount() {
    // Called by both rankingOptions and the measures while the window is built, so a window keeps
    // the columns and measures it was built with.
    return core::GetSysbaseValue(28) == 1;
}

// The list's fields, in the order of its rows.
const QStringList kFields{u"mc"_s,          u"hj"_s,           u"NewSumDan"_s,    u"NewQuxiaoDan"_s, u"NewSumday"_s,
                          u"NewSumHour"_s,  u"NewSumMin"_s,    u"NewSummxNum"_s,  u"ZujinMoneys"_s,  u"YajinMoneys"_s,
                          u"YTYajinMoney"_s, u"SyYajinMoney"_s, u"SumMoneys"_s,   u"SumShoukMoney"_s, u"SumQKMoney"_s};

// The rental amount column is always present, so the positions stay the same with or without
// switch 28; with the switch off it is only hidden.
QVector<core::ListColumn> rankingColumns(bool showRentalAmount) {
    core::ListColumn rentalAmount = RankingForm::moneyColumn(u"ZujinMoneys"_s, u"租赁金额"_s);
    rentalAmount.width = 70;
    rentalAmount.visible = showRentalAmount;
    return {
        RankingForm::rankColumn(),
        RankingForm::labelColumn(),
        RankingForm::countColumn(u"NewSumDan"_s, u"有效笔数"_s),
        RankingForm::countColumn(u"NewQuxiaoDan"_s, u"取消笔数"_s),
        RankingForm::countColumn(u"NewSumday"_s, u"有效天数"_s),
        RankingForm::countColumn(u"NewSumHour"_s, u"有效小时"_s),
        RankingForm::countColumn(u"NewSumMin"_s, u"有效分钟"_s),
        RankingForm::countColumn(u"NewSummxNum"_s, u"有效车次数"_s),
        rentalAmount,
        RankingForm::moneyColumn(u"YajinMoneys"_s, u"定金"_s),
        RankingForm::moneyColumn(u"YTYajinMoney"_s, u"已退定金"_s),
        RankingForm::moneyColumn(u"SyYajinMoney"_s, u"剩余定金"_s),
        RankingForm::moneyColumn(u"SumMoneys"_s, u"其他应收"_s),
        RankingForm::moneyColumn(u"SumShoukMoney"_s, u"其他已收"_s),
        RankingForm::moneyColumn(u"SumQKMoney"_s, u"其他欠款"_s),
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
    // With cancelled reservations included, 取消笔数 has something to count and the amounts cover
    // cancelled ones too.
    o.withCancelled = true;
    o.texts = documents::conditions::ReservationAnalysisTexts(false);
    o.otherFields = documents::conditions::ReservationAnalysisOtherFields(true);
    o.columns = rankingColumns(withRentalAmount());
    o.exportTitles = {kTitle};
    return o;
}

} // namespace

TFrmYuyuePaiming::TFrmYuyuePaiming(QWidget* parent)
    : RankingForm(rankingOptions(), ReservationRankingMeasures(withRentalAmount()), parent) {
    StatusPaneYajin = addStatusPane(u"StatusPaneYajin"_s, u"定金："_s, 260);
    StatusPaneOther = addStatusPane(u"StatusPaneOther"_s, u"其他应收："_s, 260);
}

TFrmYuyuePaiming::~TFrmYuyuePaiming() = default;

void TFrmYuyuePaiming::runQuery() {
    // The whole months of a period the kept totals can answer are added up from them (by every
    // grouping).
    showRanking(LoadReservationRanking(core::DM_data->conn(), grouping(), measure(), conditionSuffix(),
                                       KeptRankingPanelOf(definition(), filterValues(), login())));
}

// Count cells go through countCell from the row's text values, while amounts go in as their toDb
// values. The ranking's totals fill the status panes, not a grid row.
void TFrmYuyuePaiming::showRanking(const ReservationRanking& ranking) {
    QVector<QVector<QVariant>> rows;
    rows.reserve(ranking.rows.size());
    for (const ReservationRankingRow& r : ranking.rows)
        rows.push_back({r.rank, r.label, countCell(r.validText), countCell(r.cancelledText), countCell(r.daysText),
                        countCell(r.hoursText), countCell(r.minutesText), countCell(r.usesText),
                        r.rentalAmount.toDb(), r.deposit.toDb(), r.depositRefunded.toDb(), r.depositRemaining.toDb(),
                        r.receivable.toDb(), r.received.toDb(), r.owed.toDb()});
    showRankedRows(kFields, std::move(rows));
    StatusPaneYajin->setText(ranking.totals.depositText());
    StatusPaneOther->setText(ranking.totals.otherText());
}

} // namespace reservations
