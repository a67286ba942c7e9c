/*
 * Builds the reservation analysis on OrderAnalysisForm. One fixed set of options goes to the base
 * at construction: title, log menu, groupings, condition texts, columns, export title and status
 * note. runQuery then reads the counts for the chosen grouping and condition suffix and puts them
 * in the grid. The grouping list is shared with the ranking through ReservationGroupings.
 */
#include "reservations/UntYuyueFx.h"

#include "core/lists/ListModel.h"
#include "documents/KeptRankingPanel.h"
#include "documents/ReservationConditions.h"
#include "documents/UntZulinYingyeFx.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace reservations {

using documents::AnalysedDocuments;
using documents::BusinessAnalysisColumns;
using documents::BusinessAnalysisResult;
using documents::KeptRankingPanelOf;
using documents::OrderAnalysisForm;
using documents::OrderAnalysisOptions;
using documents::OrderGrouping;
using documents::PersonOrder;
using documents::ReadBusinessAnalysis;
using documents::ShowBusinessCounts;

namespace {

// Built anew on each call and handed to the base constructor, so every window starts from the same
// settings. Texts are asked with true and other fields with false; the ranking asks the opposite
// way round.
OrderAnalysisOptions reservationAnalysisOptions() {
    OrderAnalysisOptions o;
    o.formName = u"TFrmYuyueFx"_s;
    o.title = u"预约分析"_s;
    o.logMenu = u"预约分析"_s;
    o.groupingLabel = u"统计方式→"_s;
    o.groupings = ReservationGroupings();
    o.documents = AnalysedDocuments::Reservations;
    o.texts = documents::conditions::ReservationAnalysisTexts(true);
    o.otherFields = documents::conditions::ReservationAnalysisOtherFields(false);
    o.columns = BusinessAnalysisColumns();
    o.exportTitles = {u"预约信息表(数量)"_s};
    o.statusNote = u"说明：数量是预约有效笔数(不含取消预约单)"_s;
    return o;
}

} // namespace

QVector<OrderGrouping> ReservationGroupings() {
    return {OrderGrouping::YearMonth,  OrderGrouping::Store,      OrderGrouping::Car,     OrderGrouping::Purpose,
            OrderGrouping::InfoSource, OrderGrouping::Introducer, OrderGrouping::Salesman};
}

TFrmYuyueFx::TFrmYuyueFx(QWidget* parent) : OrderAnalysisForm(reservationAnalysisOptions(), parent) {}

TFrmYuyueFx::~TFrmYuyueFx() = default;

// The result set is closed before the read so ShowBusinessCounts fills it anew. The 合计 pane then
// shows the row count after that fill.
void TFrmYuyueFx::runQuery() {
    GoodsInfo->close();
    const BusinessAnalysisResult result =
        ReadBusinessAnalysis(GoodsInfo->connection(), grouping(), conditionSuffix(), AnalysedDocuments::Reservations,
                             PersonOrder::ByCount, KeptRankingPanelOf(definition(), filterValues(), login()));
    ShowBusinessCounts(GoodsInfo, DBGrid1, result);
    StatusPaneNum->setText(u"合计:"_s + QString::number(GoodsInfo->totalRows()));
}

} // namespace reservations
