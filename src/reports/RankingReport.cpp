/*
 * RankingReport adds status panes for the totals asked for in a bit mask and fills them from
 * column sums of the finished table. The free helpers build the filters and columns these reports
 * share, with fixed widths and right alignment for figures; RankingColumns picks a helper from a
 * one-letter kind per column.
 */
#include "reports/RankingReport.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace reports {

namespace {
const Qt::Alignment kRankingReportRight = Qt::AlignRight | Qt::AlignVCenter;
}

RankingReport::RankingReport(ReportFrameOptions options, int totals, QWidget* parent)
    : ReportFrame(std::move(options), parent), totals_(totals) {
    // The receivable and deposit panes are always added; the others only for their flag, so a pane
    // not asked for stays null and showTotals tests it before use.
    PaneReceivable = addStatusPane(u"PaneReceivable"_s, 220);
    PaneDeposit = addStatusPane(u"PaneDeposit"_s, 200);
    // With TotalCostAndMargin | TotalCash the cost, margin, margin-rate and cash panes are added,
    // in that order after the two fixed ones, and expenses, reservations and balances are skipped.
    if (totals_ & TotalCostAndMargin) {
        PaneCost = addStatusPane(u"PaneCost"_s, 120);
        PaneMargin = addStatusPane(u"PaneMargin"_s, 120);
        PaneMarginRate = addStatusPane(u"PaneMarginRate"_s, 100);
    }
    if (totals_ & TotalExpenses)
        PaneExpenses = addStatusPane(u"PaneExpenses"_s, 240);
    if (totals_ & TotalReservations)
        PaneReservations = addStatusPane(u"PaneReservations"_s, 260);
    if (totals_ & TotalBalances)
        PaneBalances = addStatusPane(u"PaneBalances"_s, 220);
    if (totals_ & TotalCash)
        PaneCash = addStatusPane(u"PaneCash"_s, 200);
}

void RankingReport::prepareRows(ReportTable& table) {
    NumberRows(table);
}

void RankingReport::showTotals(const ReportTable& t) {
    // Sums each named field over the table in the listed order and joins the amounts with
    // AmountsText.
    auto sums = [&](std::initializer_list<const char16_t*> fields) {
        QVector<Money> out;
        for (const char16_t* f : fields)
            out << t.sum(QString::fromUtf16(f));
        return AmountsText(out);
    };
    PaneReceivable->setText(u"应收款/已收/欠款："_s + sums({u"SumMoneys", u"SumShoukMoney", u"SumQKMoney"}));
    PaneDeposit->setText(u"押金/已退/剩余:"_s + sums({u"YajinMoneys", u"YTYajinMoney", u"SyYajinMoney"}));
    // PaneCost, PaneMargin and PaneMarginRate are created together, so checking PaneCost covers
    // all three; the rate is MarginText of the margin against the SumMoneys total.
    if (PaneCost) {
        const Money cost = t.sum(u"CBSumMoney"_s);
        const Money margin = t.sum(u"MaoliMoney"_s);
        PaneCost->setText(u"租赁成本："_s + cost.toText2());
        PaneMargin->setText(u"毛利："_s + margin.toText2());
        PaneMarginRate->setText(MarginText(margin, t.sum(u"SumMoneys"_s)));
    }
    if (PaneExpenses)
        PaneExpenses->setText(u"上期/申请/报销/余额:"_s + sums({u"InitMoney", u"YwMoney", u"SkMoney", u"EndMoney"}));
    if (PaneReservations)
        PaneReservations->setText(u"定金/已退/剩余/预约欠款:"_s
                                  + sums({u"YYYajinMoneys", u"YYYTYajinMoney", u"YYSyYajinMoney", u"YYSumQKMoney"}));
    if (PaneBalances)
        PaneBalances->setText(u"当前余额:"_s + t.sum(u"DanMoneys"_s).toText2() + u" 抵扣余额:"_s
                              + t.sum(u"DKMoneys"_s).toText2());
    if (PaneCash)
        PaneCash->setText(u"收款:"_s + t.sum(u"SkMoneys"_s).toText2() + u" 付款:"_s + t.sum(u"FKMoneys"_s).toText2());
}

core::TextFilter PlateFilter() {
    return core::TextFilter(u"CarCPH"_s, u"车牌号"_s, {});
}

core::TextFilter VehicleFilter(const QString& name, const QString& label, int dictionaryId) {
    // A negative dictionary id gives a plain text filter; otherwise the filter matches exactly
    // through a dictionary control.
    if (dictionaryId < 0)
        return core::TextFilter(name, label, {});
    return core::TextFilter(name, label, {}, core::FilterMatch::Equals, core::FilterControl::Dictionary, dictionaryId);
}

core::CheckFilter LongTermFilter() {
    return {u"CBChangzu"_s, u"含长租数据"_s, true, {}, {}};
}

core::ListColumn AmountColumn(const QString& field, const QString& caption, int width) {
    return core::ListColumn(field, caption, width, core::FieldKind::Money, kRankingReportRight);
}

core::ListColumn CountColumn(const QString& field, const QString& caption, int width) {
    return core::ListColumn(field, caption, width, core::FieldKind::Integer, kRankingReportRight);
}

core::ListColumn RateColumn(const QString& field, const QString& caption) {
    return core::ListColumn(field, caption, 70, core::FieldKind::Float, kRankingReportRight);
}

core::ListColumn DateColumn(const QString& field, const QString& caption) {
    return core::ListColumn(field, caption, 110, core::FieldKind::DateTime);
}

// The rank column reads field mc and is 40 wide.
core::ListColumn RankColumn() {
    return core::ListColumn(u"mc"_s, u"排名"_s, 40, core::FieldKind::Integer, kRankingReportRight);
}

QVector<core::ListColumn> RankingColumns(std::initializer_list<RankingColumn> columns) {
    QVector<core::ListColumn> out;
    for (const RankingColumn& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        const QString caption = QString::fromUtf16(c.caption);
        // 'I' gives a count column, 'S' a 60-wide float, 'M' money, 'R' a rate, 'D' a date-time,
        // and any other letter a 100-wide text column. An 'I' entry with field mc becomes
        // RankColumn, whose caption is always 排名 whatever caption was given.
        switch (c.kind) {
        case 'I':
            out << (field == u"mc"_s ? RankColumn() : CountColumn(field, caption));
            break;
        case 'S':
            out << core::ListColumn(field, caption, 60, core::FieldKind::Float, kRankingReportRight);
            break;
        case 'M':
            out << AmountColumn(field, caption);
            break;
        case 'R':
            out << RateColumn(field, caption);
            break;
        case 'D':
            out << DateColumn(field, caption);
            break;
        default:
            out << core::ListColumn(field, caption, 100, core::FieldKind::Text);
            break;
        }
    }
    return out;
}

} // namespace reports
