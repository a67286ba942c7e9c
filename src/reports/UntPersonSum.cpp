/*
 * Runs the 人员统计 report: for each staff member, how many records he took each role in over a
 * period. personSumReportOptions sets a department picker, a staff filter, a status note and the
 * summary columns, and the constructor enables export under the export right. On the first show
 * the period becomes the last thirty days. runReport sends the period, department and person to
 * P_RepSearch_Penson, and showTotals shows only the row count.
 */
#include "reports/UntPersonSum.h"

#include "core/base/UntDM_data.h"
#include "db/Clock.h"
#include "reports/PeriodSummaryReport.h"

#include <QDateEdit>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

ReportFrameOptions personSumReportOptions() {
    ReportFrameOptions o;
    o.formName = u"TFrmPersonSum"_s;
    o.title = u"人员统计"_s;
    o.gridSection = u"DBGrid1_PersonListSum"_s;
    o.exportTitle = u"人员统计"_s;
    // False lets the picker list every department; the label reads 部门 instead of the store
    // caption.
    o.storesOnly = false;
    o.storeLabel = u"部门"_s;
    o.textFilters = {core::TextFilter(u"CBPenson"_s, u"人员"_s, {}, core::FilterMatch::Equals, core::FilterControl::Staff)};
    o.staffClass = -1;
    o.statusNote = u"统计范围：预约、租赁、合同、车辆、充值兑换、账务等选择的人员信息"_s;
    o.columns = SummaryColumns({
        {"DepartName", u"部门"},     {"C_code", u"人员编号"},     {"C_name", u"人员姓名"},   {"PensonSx", u"人员属性"},
        {"ZDNumber", u"制单员数"},   {"JSNumber", u"经手人数"},   {"DJNumber", u"代驾员数"}, {"YWNumber", u"业务员数"},
        {"YCNumber", u"验车员数"},   {"JYNumber", u"救援员数"},   {"BTNumber", u"报停员数"}, {"HCNumber", u"还车员数"},
        {"JSYNumber", u"结算员数"},  {"QXNumber", u"取消员数"},   {"TYNumber", u"退押员数"}, {"ZZNumber", u"终止员数"},
        {"DYNumber", u"打印员数"},   {"SHNumber", u"审核员数"},   {"HFNumber", u"回访员数"}, {"DZNumber4", u"对账员数"},
        {"SQNumber5", u"申请员数"},  {"BXNumber5", u"报销员数"},  {"SumNumber", u"总数量"},
    });
    return o;
}

} // namespace

TFrmPersonSum::TFrmPersonSum(QWidget* parent) : ReportFrame(personSumReportOptions(), parent) {
    ExportWithRight(*this, options().exportTitle);
}

void TFrmPersonSum::showEvent(QShowEvent* event) {
    ReportFrame::showEvent(event);
    // showEvent fires on every show; the flag keeps a re-show from resetting dates the user
    // changed.
    if (!datesSet_) {
        // The last thirty days.
        datesSet_ = true;
        DTPBegin->setDate(db::localToday().addDays(-30));
        DTPEnd->setDate(db::localToday());
    }
}

ReportTable TFrmPersonSum::runReport() {
    // There is no date kind or measure here: only the period, with the day after as its upper
    // bound, the department and the person.
    return server::P_RepSearch_Penson(core::DM_data->conn(), periodFrom(), dayAfterPeriod(), storeId(),
                                      text(u"CBPenson"_s));
}

void TFrmPersonSum::showTotals(const ReportTable& table) {
    // Only the number of staff rows is shown; no column is summed.
    StatusPaneNum->setText(u"合计:%1"_s.arg(table.rows.size()));
}

} // namespace reports
