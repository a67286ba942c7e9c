/*
 * The vehicle summary report on ReportFrame. reportOptions gives it every department, a plate
 * list, a name edit and three dictionary lists. runReport hands the period, store, texts and
 * chosen numbers to P_RepSearch_CarSum. Its first show sets the period, and every show rechecks
 * the export right. showTotals counts the rows without the closing total row.
 */
#include "reports/UntCarInfoSum.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/ComboFillers.h"
#include "db/Clock.h"
#include "reports/PeriodSummaryReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

const QString kCaption = u"车辆统计"_s;

ReportFrameOptions reportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmCarInfoSum"_s;
    o.title = kCaption;
    o.gridSection = u"DBGrid1_CarListSum"_s;
    o.exportTitle = u"车辆统计表"_s;
    o.storesOnly = false;
    // The plate list is filled with FillCarCPHCombo and matched by containment.
    core::TextFilter plate(u"CBCarCPH"_s, u"车牌号"_s, {}, core::FilterMatch::Contains, core::FilterControl::FixedList);
    plate.fill = [](QComboBox* combo) { core::FillCarCPHCombo(combo); };
    // The vehicle register keeps the type and the fuel as the dictionary value's number: their
    // lists carry the numbers, and the procedure is given the chosen one.
    core::TextFilter type(u"CBCarType"_s, u"车辆类型"_s, {}, core::FilterMatch::Equals, core::FilterControl::Dictionary, 4);
    type.idCondition = u" and a.CarType = ?"_s;
    core::TextFilter fuel(u"CBRanyouType"_s, u"油电类型"_s, {}, core::FilterMatch::Equals, core::FilterControl::Dictionary, 6);
    fuel.idCondition = u" and a.RanyouType = ?"_s;
    // The colour list has no idCondition, so its text rather than a number is passed to the
    // procedure.
    o.textFilters = {
        plate,
        core::TextFilter(u"edtCarName"_s, u"车辆名称"_s, {}),
        type,
        core::TextFilter(u"CBCarYanse"_s, u"颜色"_s, {}, core::FilterMatch::Equals, core::FilterControl::Dictionary, 5),
        fuel,
    };
    o.columns = SummaryColumns({
        {"DepartName", u"部门"},     {"CarTypeName", u"车辆类型"}, {"CarCPH", u"车牌号"},      {"CarName", u"车辆名称"},
        {"CarYanse", u"颜色"},       {"YuyueCs", u"预约次数"},     {"ZulinCs", u"租赁次数"},   {"UsCarDay", u"用车天数"},
        {"UsCarHour", u"用车小时"},  {"UsCarMinute", u"用车分钟"}, {"UsCarNumber", u"用车次数"}, {"SumMoneys", u"租赁费"},
        {"CBSumMoney", u"租赁成本"}, {"MaoliMoney", u"毛利"},      {"MaoliLv", u"毛利率(%)"},  {"SelfCs", u"内用次数"},
        {"SelfFee", u"内用费用"},    {"YearCs", u"年检次数"},      {"YearFee", u"年检费用"},   {"BaoxianCs", u"保险次数"},
        {"BaoxianFee", u"保险费用"}, {"WBCs", u"维保次数"},        {"WBFee", u"维保费用"},     {"AddCs", u"油电次数"},
        {"AddNumber", u"加油充电量"}, {"AddYouFee", u"加油充电费"}, {"WzCs", u"违章次数"},      {"WzFee", u"违章费用"},
        {"SgCs", u"事故次数"},       {"ChesunFee", u"车损金额"},   {"PeichanFee", u"赔偿金额"},
    });
    return o;
}

} // namespace

// Replacing the delegate undoes the PaintZerosBlank set by the ReportFrame constructor.
TFrmCarInfoSum::TFrmCarInfoSum(QWidget* parent) : ReportFrame(reportOptions(), parent) {
    // Zeros are shown here: the cells are drawn as every grid draws them.
    DBGrid1->setItemDelegate(new core::GridCellDelegate(DBGrid1));
    ExportWithRight(*this, options().exportTitle);
}

void TFrmCarInfoSum::showEvent(QShowEvent* event) {
    ReportFrame::showEvent(event);
    // datesSet_ keeps the period from being reset on later shows, so a period the user chose
    // survives hiding and showing again.
    if (!datesSet_) {
        // The last thirty days.
        datesSet_ = true;
        // Thirty days back through today. dayAfterPeriod() then makes today inclusive.
        DTPBegin->setDate(db::localToday().addDays(-30));
        DTPEnd->setDate(db::localToday());
    }
    // Rechecked on every show, so the export button follows the current export right.
    TbExport->setEnabled(core::DM_data->RightFlags[core::QxExport]);
}

ReportTable TFrmCarInfoSum::runReport() {
    // The arguments follow the procedure's order: period start, exclusive end, store (-1 for
    // none), plate, name and colour texts, then the type and fuel numbers (-1 for none).
    return server::P_RepSearch_CarSum(core::DM_data->conn(), periodFrom(), dayAfterPeriod(), storeId(),
                                      text(u"CBCarCPH"_s), text(u"edtCarName"_s), text(u"CBCarYanse"_s),
                                      chosenId(u"CBCarType"_s), chosenId(u"CBRanyouType"_s), operatorId());
}

void TFrmCarInfoSum::showTotals(const ReportTable& table) {
    // Overwrites the count BtnQueryClick wrote, leaving out the total row. For example, 11 rows
    // give 合计：10条, and an empty result gives 0.
    StatusPaneNum->setText(u"合计：%1条"_s.arg(std::max(0, static_cast<int>(table.rows.size()) - 1)));
}

} // namespace reports
