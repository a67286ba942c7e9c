/*
 * Builds the ranking window on top of the analysis form. It adds the 排序方式 combo, makes 清除条件 reset
 * that combo as well, and supplies the column factories, the export title and the display of
 * ranked rows with their count.
 */
#include "documents/RankingForm.h"

#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace documents {

namespace {
const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
}

RankingForm::RankingForm(OrderAnalysisOptions options, const QStringList& measures, QWidget* parent)
    : OrderAnalysisForm(std::move(options), parent) {
    // 排序方式 in the panel's slot after the grouping; the label column keeps the grouping's
    // caption whichever combo changes.
    RzCBPX = addComboAfterGrouping(u"RzCBPX"_s, u"排序方式→"_s, measures);
    StatusPaneNum->setText(u"合计："_s);
    // Drops every connection from BtnClear to this form, so the clear runs once, through the
    // override. The override calls the base clear and then resets the measure.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &RankingForm::BtnClearClick);
}

RankingForm::~RankingForm() = default;

int RankingForm::measure() const {
    // With no entry chosen, currentIndex is -1, which is read as the first measure.
    return std::max(0, RzCBPX->currentIndex());
}

void RankingForm::BtnClearClick() {
    OrderAnalysisForm::BtnClearClick();
    RzCBPX->setCurrentIndex(0);
}

QString RankingForm::exportTitle(int) const {
    // Grouping caption, title, then the measure in parentheses: 门店, <title> and 应收款 give
    // "门店<title>(应收款)".
    return CBBoxType->currentText().trimmed() + options().title + u'(' + RzCBPX->currentText() + u')';
}

core::ListColumn RankingForm::rankColumn() {
    return core::ListColumn(u"mc"_s, u"排名"_s, 40, core::FieldKind::Integer, kRight);
}

core::ListColumn RankingForm::labelColumn() {
    return core::ListColumn(u"hj"_s, u"年月"_s, 120, core::FieldKind::Text);
}

core::ListColumn RankingForm::countColumn(const QString& field, const QString& caption, int width) {
    return core::ListColumn(field, caption, width, core::FieldKind::Text, kRight);
}

core::ListColumn RankingForm::moneyColumn(const QString& field, const QString& caption) {
    return core::ListColumn(field, caption, 80, core::FieldKind::Money, kRight);
}

void RankingForm::showRankedRows(const QStringList& fields, QVector<QVector<QVariant>> rows) {
    // Counted before the rows are moved into the model.
    const auto count = rows.size();
    GoodsInfo->openRows(fields, std::move(rows));
    core::SetFieldFormats(GoodsInfo, false);
    StatusPaneNum->setText(u"合计: %1"_s.arg(count));
    // Selects the first cell only when there are rows.
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

QVariant RankingForm::countCell(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace documents
