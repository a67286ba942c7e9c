/*
 * Builds a statistics list of expense balances per staff member from a fixed list definition, then
 * runs its query on demand. The query button turns the chosen date kind, the period, the
 * department and the person code into one SQL statement through BuildExpenseBalanceQuery, hands it
 * to the GoodsInfo dataset and opens it. Once the dataset reports its totals, the row count and
 * each total are written to the status panes. The department combo is filled on the first show
 * only, and the date kind stays checked so that a period is always applied.
 */
#include "finance/UntFyYuE.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"
#include "finance/ExpenseBalance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace finance {

namespace {

const QString kFyYuETitle = QStringLiteral("费用余额");

// Describes the whole form: the filters it offers, the grid columns and the status-bar totals.
// Each totals entry pairs a label with the field it sums, and updateTotals reads the sums in that
// same position order.
core::ListDefinition fyYuEDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmFyYuE");
    d.title = kFyYuETitle;
    d.kind = core::ListKind::Statistics;
    d.gridSection = QStringLiteral("DBGrid1_FeeYueSum");
    d.exportTitle = QStringLiteral("费用余额表");
    d.applyStoreFilter = false;
    d.dateCheckCaption = QStringLiteral("日期类型");
    d.dateKinds = {{QStringLiteral("发生日期"), QStringLiteral("x.InOutDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("x.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("x.CheckDate")}};
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("部门");
    d.personKinds = {{QStringLiteral("人员姓名"), QString()}};
    d.columns = {
        {QStringLiteral("DepartName"), QStringLiteral("部门"), 90, core::FieldKind::Text},
        {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
        {QStringLiteral("C_name"), QStringLiteral("人员姓名"), 70},
        {QStringLiteral("C_addtel"), QStringLiteral("人员电话"), 100},
        core::ListColumn::money("InitMoney", QStringLiteral("上期期初")),
        core::ListColumn::money("YwMoney", QStringLiteral("申请金额")),
        core::ListColumn::money("SkMoney", QStringLiteral("抵扣金额")),
        core::ListColumn::money("Yue", QStringLiteral("申请余额")),
        core::ListColumn::money("InitBxMoney", QStringLiteral("上期报销")),
        core::ListColumn::money("InitSjbxMoneys", QStringLiteral("上期实报")),
        core::ListColumn::money("BxMoney", QStringLiteral("报销金额")),
        core::ListColumn::money("SjbxMoneys", QStringLiteral("实报金额")),
        core::ListColumn::money("LJBxMoney", QStringLiteral("累计报销")),
        core::ListColumn::money("LJSjbxMoneys", QStringLiteral("累计实报")),
    };
    d.totals = {{QStringLiteral("上期期初："), {QStringLiteral("InitMoney")}}, {QStringLiteral("申请金额："), {QStringLiteral("YwMoney")}},
                {QStringLiteral("抵扣金额："), {QStringLiteral("SkMoney")}},   {QStringLiteral("余额："), {QStringLiteral("Yue")}},
                {QStringLiteral("报销金额："), {QStringLiteral("BxMoney")}},   {QStringLiteral("实报金额："), {QStringLiteral("SjbxMoneys")}},
                {QStringLiteral("累计报销："), {QStringLiteral("LJBxMoney")}}, {QStringLiteral("累计实报："), {QStringLiteral("LJSjbxMoneys")}}};
    return d;
}

} // namespace

TFrmFyYuE::TFrmFyYuE(QWidget* parent) : core::QueryListForm(fyYuEDefinition(), parent) {
    core::SetFormStyle(this);
    // The period is always taken by one date kind: without one the amounts before and in the
    // period would both cover all time and be counted twice.
    CBZhidan->setChecked(true);
    // Disabled as well as checked, so the user cannot switch off the date filter that the comment
    // above requires.
    CBZhidan->setEnabled(false);
    SetQueryAction([this] { BtnQueryClick(); });
    auto* note = new QLabel(QStringLiteral("说明：只统计已审核的单据"), StatusBar1);
    note->setObjectName(QStringLiteral("LabelNote"));
    StatusBar1->addWidget(note);
    core::PaintZerosBlank(DBGrid1);
}

TFrmFyYuE::~TFrmFyYuE() = default;

// Fills the department list only on the first show (filled_), so hiding and showing the form again
// keeps the user's choices.
void TFrmFyYuE::showEvent(QShowEvent* event) {
    core::QueryListForm::showEvent(event);
    if (filled_)
        return;
    filled_ = true;
    // Every department, not only the stores.
    if (CBDepart) {
        core::FillClientDepartCombo(CBDepart, 2);
        // Starts with no department chosen, so a first query is not narrowed to the login
        // department.
        CBDepart->setCurrentIndex(-1);
    }
    // Preselects the first date kind so that BtnQueryClick's index check passes without the user
    // choosing one.
    CBDate->setCurrentIndex(0);
}

void TFrmFyYuE::BtnQueryClick() {
    if (CBDate->currentIndex() < 0) {
        core::ShowInfo(QStringLiteral("请选择日期类型！"));
        CBDate->setFocus();
        return;
    }
    const core::ListFilterValues v = filterValues();
    // The combo index is cast straight to ExpenseDateKind, so the entries in dateKinds must stay
    // in that enum's order. A store id of 0 or less means no department and is passed as -1, so 0
    // and -5 both give -1.
    const ExpenseBalanceQuery q = BuildExpenseBalanceQuery(static_cast<ExpenseDateKind>(CBDate->currentIndex()), v.dateFrom,
                                                           v.dateTo, v.storeId > 0 ? v.storeId : -1, v.personCode);
    GoodsInfo->setWholeStatement(q.sql, q.params);
    // A failed open is logged and the method returns before the totals are touched, so the panes
    // keep the previous query's figures.
    try {
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntFyYuE"), QStringLiteral("BtnQueryClick"), kFyYuETitle);
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    // Waits for the totals before updateTotals reads them; otherwise the panes could show sums
    // that are not yet computed.
    GoodsInfo->waitForTotals();
    updateTotals();
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

// The loop stops at the shorter of the totals and the panes, and a missing sum prints as an empty
// Money. With 8 totals and 6 panes, only the first 6 are shown.
void TFrmFyYuE::updateTotals() {
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(GoodsInfo->totalRows()) + QStringLiteral("条"));
    const auto& sums = GoodsInfo->sums();
    const auto& totals = definition().totals;
    for (int i = 0; i < totals.size() && i < totalPanes.size(); ++i)
        totalPanes[i]->setText(totals[i].label + (i < sums.size() ? sums[i] : Money()).toText2());
}

} // namespace finance
