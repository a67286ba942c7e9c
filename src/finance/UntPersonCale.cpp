/*
 * Shows the stored per-person pay results of a chosen pay year and month (FixRepGs joined to
 * DepartPeson) and runs that month's calculation through the stored procedure
 * server::kZulinRepCalGs. The QueryListForm frame does the querying from personCaleDefinition.
 * This form adds a 核算 button at the front of the toolbar and presets the pay month once on first
 * show and again on 清空. It also fills the row count and the 总工资 caption when the model's totals
 * are ready. A query that finds no rows offers the calculation, while the query after a
 * calculation does not offer it, so the two never call each other in a loop.
 */
#include "finance/UntPersonCale.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/FormControls.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "finance/PayMonthFilter.h"
#include "finance/server/Commission.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace finance {

namespace {

const QString kPersonCaleTitle = QStringLiteral("提成核算");

// A right-aligned integer column 60 wide; the field name is read as Latin-1, so it must be plain
// ASCII.
core::ListColumn count(const char* field, const QString& caption) {
    return core::ListColumn(QString::fromLatin1(field), caption, 60, core::FieldKind::Integer, Qt::AlignRight | Qt::AlignVCenter);
}

// Rows are keyed by RepGsNum and sorted by department, person code and name; the department and
// person choices add parameterized conditions on DepartPeson (b), not on FixRepGs (a).
core::ListDefinition personCaleDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmPersonCale");
    d.title = kPersonCaleTitle;
    d.kind = core::ListKind::Statistics;
    d.baseSql = QStringLiteral(
        "select a.*, b.C_name, b.DepartID, "
        "(select MIN(x.DepartName) from Department x where x.DepartID = b.DepartID) as DepartName, "
        "(select MIN(x.C_name) from DepartPeson x where x.C_code = a.InputMan) as InputManName "
        "from FixRepGs a, DepartPeson b where a.C_code = b.C_code");
    d.keyField = QStringLiteral("RepGsNum");
    d.order = {{QStringLiteral("DepartID"), true}, {QStringLiteral("C_code"), true}, {QStringLiteral("C_name"), true}};
    d.gridSection = QStringLiteral("DBGrid1_PersonCale");
    d.exportTitle = QStringLiteral("提成信息表");
    d.applyStoreFilter = false;
    d.textFilters = {PayYearFilter(true), PayMonthFilter(true)};
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("部门");
    d.storeCondition = QStringLiteral(" and b.DepartID = ?");
    d.personKinds = {{QStringLiteral("人员"), QStringLiteral(" and b.C_code = ?")}};
    d.columns = {
        {QStringLiteral("DepartName"), QStringLiteral("部门"), 90, core::FieldKind::Text},
        {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
        {QStringLiteral("C_name"), QStringLiteral("姓名"), 70},
        count("DjNumber", QStringLiteral("代驾数")),
        count("YeNumber", QStringLiteral("业务数")),
        count("HfOKNumber", QStringLiteral("回访满意数")),
        count("HfNoNumber", QStringLiteral("回访不满意数")),
        count("TsNumber", QStringLiteral("投诉数")),
        core::ListColumn::money("DaijiaTc", QStringLiteral("代驾提成"), 70),
        core::ListColumn::money("YewuTc", QStringLiteral("业务提成"), 70),
        core::ListColumn::money("HfOKTc", QStringLiteral("回访奖励"), 70),
        core::ListColumn::money("HfNoKk", QStringLiteral("回访扣款"), 70),
        core::ListColumn::money("TousuKk", QStringLiteral("投诉扣款"), 70),
        core::ListColumn::money("SumTc", QStringLiteral("总提成"), 70),
        core::ListColumn::money("InitGz", QStringLiteral("基本工资"), 70),
        core::ListColumn::money("OntherGz", QStringLiteral("其他补贴"), 70),
        core::ListColumn::money("SumGs", QStringLiteral("总工资"), 70),
        {QStringLiteral("InputManName"), QStringLiteral("核算人员"), 70, core::FieldKind::Text},
        {QStringLiteral("Inputdate"), QStringLiteral("核算日期"), 120},
        {QStringLiteral("Notes"), QStringLiteral("说明"), 150},
    };
    // One total, the sum of SumGs; updateTotals reads it as sums[0].
    d.totals = {{QStringLiteral("总工资："), {QStringLiteral("SumGs")}}};
    return d;
}

} // namespace

TFrmPersonCale::TFrmPersonCale(QWidget* parent) : core::QueryListForm(personCaleDefinition(), parent) {
    BtnCale = core::NewToolButton(ToolBar1, "BtnCale", QStringLiteral("核算"));
    // Inserting before the first action puts 核算 at the front; on a toolbar with no actions the
    // null "before" appends it instead.
    ToolBar1->insertWidget(ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst(), BtnCale);
    connect(BtnCale, &QToolButton::clicked, this, &TFrmPersonCale::BtnCaleClick);
    // The frame's query action goes through this form's BtnQueryClick, so every query path can
    // offer the calculation.
    SetQueryAction([this] { BtnQueryClick(); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { PresetPayMonth(*this); });
    // Totals can arrive after the query has returned, so the captions are refreshed again when the
    // model reports them.
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TFrmPersonCale::updateTotals);
    core::PaintZerosBlank(DBGrid1);
}

TFrmPersonCale::~TFrmPersonCale() = default;

void TFrmPersonCale::showEvent(QShowEvent* event) {
    core::QueryListForm::showEvent(event);
    // Only the first show presets the month, so hiding and re-showing the form keeps the
    // operator's choice.
    if (preset_)
        return;
    preset_ = true;
    PresetPayMonth(*this);
}

void TFrmPersonCale::BtnQueryClick() {
    query(true);
}

void TFrmPersonCale::query(bool offerCalculation) {
    core::QueryListForm::BtnQueryClick();
    // Waiting here makes totalRows final before it decides whether to offer the calculation.
    GoodsInfo->waitForTotals();
    updateTotals();
    // The offer needs an open model with zero rows: a failed query leaves the model closed and
    // offers nothing.
    if (offerCalculation && GoodsInfo->isOpen() && GoodsInfo->totalRows() == 0
        && core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("本月未核算，是否马上核算?"), ui::Icon::Question,
                         QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes)
        BtnCaleClick();
}

// Called right after a query and again from totalsReady; the guard turns the early call into a
// no-op while totals are still pending.
void TFrmPersonCale::updateTotals() {
    // A failed query leaves the captions alone (the frame emptied them).
    if (GoodsInfo->totalsPending() || !GoodsInfo->isOpen())
        return;
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(GoodsInfo->totalRows()));
    const auto& sums = GoodsInfo->sums();
    if (!totalPanes.isEmpty())
        totalPanes[0]->setText(QStringLiteral("总工资：") + (sums.isEmpty() ? Money() : sums[0]).toText2());
}

void TFrmPersonCale::BtnCaleClick() {
    const int year = ChosenPayYear(*this);
    const int month = ChosenPayMonth(*this);
    // An unset year or an out-of-range month (0, 13) makes the button do nothing, without a
    // message.
    if (year <= 0 || month < 1 || month > 12)
        return;
    db::Connection& conn = core::DM_data->conn();
    server::PayPeriod period;
    try {
        // The pay period is read before anything is asked or changed, so a failure here stops the
        // calculation; its first and last dates become the procedure's range.
        period = server::ReadPayPeriod(conn, year, month);
        // Any single FixRepGs row of the year and month counts as already calculated; LIMIT 1 only
        // tests existence.
        const bool done = conn.scalar(QStringLiteral("SELECT RepGsNum FROM FixRepGs WHERE GzYear = ? AND GzMonth = ? LIMIT 1"),
                                      {year, month})
                              .isValid();
        if (done && core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("本月已经核算，是否需要重新核算?"), ui::Icon::Question,
                                  QMessageBox::Yes | QMessageBox::No)
                        != QMessageBox::Yes)
            return;
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntPersonCale"), QStringLiteral("BtnCaleClick"), kPersonCaleTitle);
        return;
    }
    // The wait cursor is restored on both the failure and the success path below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::StoredProc proc(conn, server::kZulinRepCalGs);
        // Parameters are fetched before being set by position: 1 and 2 are the period bounds as
        // yyyy-MM-dd, 3 the login user, 4 the year, 5 the month.
        proc.refreshParameters();
        proc.setValue(1, period.first.toString(QStringLiteral("yyyy-MM-dd")));
        proc.setValue(2, period.last.toString(QStringLiteral("yyyy-MM-dd")));
        proc.setValue(3, core::DM_data->LoginUserID);
        proc.setValue(4, year);
        proc.setValue(5, month);
        proc.exec();
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        // A procedure failure is shown to the operator with the database message instead of being
        // written to the error log as the check above is.
        core::ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
    core::write_sys_log(core::DM_data->LoginUserID, kPersonCaleTitle,
                        QStringLiteral("核算") + QString::number(year) + QStringLiteral("年") + QString::number(month)
                            + QStringLiteral("月") + QStringLiteral(" 提成"));
    core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("核算成功！"), ui::Icon::Information);
    // Requerying with the offer turned off means an empty result after a calculation cannot prompt
    // for another one.
    query(false);
}

} // namespace finance
