#pragma once

#include "fleetrecords/RecordStatConditions.h"
#include "fleetrecords/RecordStatisticsTabs.h"

#include <QString>
#include <QVector>

class QLabel;

namespace fleet {

// A partner filter of the panel: a drop-down of the partners of one kind whose text is searched
// in a column ("车管所" in a.DanLianxiName).
struct PartnerFilter {
    QString name;
    QString label;
    int leixingFlag = 0;
    QString column;
};

// A status-bar figure summed over the by-vehicle result.
struct StatTotal {
    QString label; // "总年检金额："
    QString field;
    bool count = false; // an integer count, else an amount shown with two decimals
};

// What tells one statistics form from another: the kind it summarises, its tabs (by vehicle,
// then by the other party) with the statement of each, and its panel.
struct RecordStatMember {
    QString formName;           // "TFrmSumYearCheck"
    QString caption;            // "年检统计"
    int kind = 0;               // CarFuzhuInfo.DanjuType
    QVector<ResultTab> tabs;
    QStringList statements;     // per tab; "%s" takes the conditions
    QStringList dateKinds;      // captions; columns by caption
    int dateKind = 0;           // chosen at opening
    QVector<PartnerFilter> partners;
    QVector<core::TextFilter> edits; // further text filters after the partners (单据编号 ...)
    QVector<ExtraFilter> extras;     // state selectors, dictionary and staff filters
    QVector<StatTotal> totals;
};

// The member of a record kind (0 to 6).
const RecordStatMember& recordStatMember(int kind);

// The statistics of one record kind: the panel, the by-vehicle grid and the second tab, the
// totals of the by-vehicle result in the status bar. Nothing is queried before 查询.
class RecordStatisticsForm : public RecordTabsForm {
    Q_OBJECT
public:
    explicit RecordStatisticsForm(int kind, QWidget* parent = nullptr);
    ~RecordStatisticsForm() override;

    const RecordStatMember& member() const { return member_; }
    // The conditions of the panel, extras included, every value bound.
    core::BuiltListQuery conditions() const;
    // The statement of a tab with the conditions.
    QString statement(int tab, const QString& conditions) const;
    QComboBox* extraCombo(const QString& name) const { return extras_.combo(name); }
    QVector<QLabel*> totalLabels; // in member().totals order

protected:
    void firstShown() override;
    void runQuery() override;

private:
    void showTotals();

    const RecordStatMember& member_;
    ExtraFilters extras_;
};

// The seven forms, one docked instance each.
class TFrmSumYearCheck : public RecordStatisticsForm {
    Q_OBJECT
public:
    explicit TFrmSumYearCheck(QWidget* parent = nullptr);
};
class TFrmSumWeizhang : public RecordStatisticsForm {
    Q_OBJECT
public:
    explicit TFrmSumWeizhang(QWidget* parent = nullptr);
};
class TFrmSumShigu : public RecordStatisticsForm {
    Q_OBJECT
public:
    explicit TFrmSumShigu(QWidget* parent = nullptr);
};
class TFrmSelfCarSum : public RecordStatisticsForm {
    Q_OBJECT
public:
    explicit TFrmSelfCarSum(QWidget* parent = nullptr);
};
class TFrmSumBaoYang : public RecordStatisticsForm {
    Q_OBJECT
public:
    explicit TFrmSumBaoYang(QWidget* parent = nullptr);
};
class TFrmAddYouSum : public RecordStatisticsForm {
    Q_OBJECT
public:
    explicit TFrmAddYouSum(QWidget* parent = nullptr);
};
class TFrmSumBaoxian : public RecordStatisticsForm {
    Q_OBJECT
public:
    explicit TFrmSumBaoxian(QWidget* parent = nullptr);
};

} // namespace fleet
