#pragma once

#include "fleetrecords/RecordStatConditions.h"
#include "fleetrecords/RecordStatisticsTabs.h"

#include <QDate>

namespace fleet {

// The figures of the vehicle analysis: the vehicle conditions V (store filter first, every value
// bound) and the date range, whose last day is included.
struct CarAnalysisFilter {
    QString conditions; // " and a...." over CarListInfo a
    QVariantList params;
    QDate from;
    QDate to;
};

struct CarAnalysisStatement {
    QString sql;
    QVariantList params;
};

// 车辆汇总: one row per vehicle under the conditions, with the count and cost of each record kind
// in the range (empty where it has none), then the total row "合计". Inspections and insurance are
// placed by DanDate, the other kinds by BeginDate. One statement: the records are grouped once
// per vehicle and joined to the vehicles.
CarAnalysisStatement CarAnalysisByVehicle(const CarAnalysisFilter& filter);
// 年月汇总: one row per year and month of the placing date, months in calendar order, then
// "合计".
CarAnalysisStatement CarAnalysisByMonth(const CarAnalysisFilter& filter);

// "车辆分析": the records of all seven kinds side by side, per vehicle and per month.
class TFrmCarSearch : public RecordTabsForm {
    Q_OBJECT
public:
    explicit TFrmCarSearch(QWidget* parent = nullptr);
    ~TFrmCarSearch() override;

    CarAnalysisFilter panelFilter() const;
    QComboBox* extraCombo(const QString& name) const { return extras_.combo(name); }

protected:
    void firstShown() override;
    void runQuery() override;

private:
    ExtraFilters extras_;
};

} // namespace fleet
