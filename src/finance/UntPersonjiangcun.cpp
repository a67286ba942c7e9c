/*
 * Lists the reward and penalty items stored in FixRepGs_Detail, each with its person, department
 * and a readable item type. The items can be filtered by document date, department, person and
 * type. Because the SQL is a template, the frame inserts the chosen conditions at %s, ahead of the
 * fixed order by. The row count caption is set right after each query and again when the model
 * reports its totals.
 */
#include "finance/UntPersonjiangcun.h"

#include "core/lists/DataGrid.h"

#include <QLabel>
#include <QPushButton>

namespace finance {

namespace {

core::ListDefinition jiangcunDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmPersonjiangcun");
    d.title = QStringLiteral("奖惩查询");
    d.kind = core::ListKind::Statistics;
    // The items have no key of their own: the list is read whole, in the store, staff and date order.
    d.baseSql = QStringLiteral(
        "select a.*, b.C_name, b.DepartID, "
        "(select MIN(x.DepartName) from Department x where x.DepartID = b.DepartID) as DepartName, "
        "(case when a.JCtype = 1 then '投诉' when a.JCtype = 2 then '回访满意' when a.JCtype = 3 then '回访不满意' "
        "else NULL end) as JCtypeName, "
        "(select MIN(x.C_name) from DepartPeson x where x.C_code = a.InputMan) as InputManName "
        "from FixRepGs_Detail a, DepartPeson b where a.C_code = b.C_code %s "
        "order by b.DepartID, b.C_code, b.C_name, a.DanjuDate");
    d.templateStyle = true;
    d.gridSection = QStringLiteral("DBGrid1_PersonJiangcun");
    d.exportTitle = QStringLiteral("提成信息表");
    d.applyStoreFilter = false;
    d.dateKinds = {{QStringLiteral("单据日期"), QStringLiteral("a.DanjuDate")}};
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("部门");
    d.storeCondition = QStringLiteral(" and b.DepartID = ?");
    d.personKinds = {{QStringLiteral("人员"), QStringLiteral(" and b.C_code = ?")}};
    d.statusLabel = QStringLiteral("类型");
    // 全部 adds no condition; each other item restricts JCtype to the value that the case above
    // names the same way.
    d.statusItems = {
        {QStringLiteral("全部"), QString()},
        {QStringLiteral("投诉"), QStringLiteral(" and a.JCtype = 1")},
        {QStringLiteral("回访满意"), QStringLiteral(" and a.JCtype = 2")},
        {QStringLiteral("回访不满意"), QStringLiteral(" and a.JCtype = 3")},
    };
    d.columns = {
        {QStringLiteral("DepartName"), QStringLiteral("部门"), 90, core::FieldKind::Text},
        {QStringLiteral("C_code"), QStringLiteral("人员编号"), 70},
        {QStringLiteral("C_name"), QStringLiteral("姓名"), 70},
        {QStringLiteral("FixCode"), QStringLiteral("单号"), 110},
        {QStringLiteral("DanjuDate"), QStringLiteral("单据日期"), 120},
        {QStringLiteral("JCtypeName"), QStringLiteral("类型"), 80, core::FieldKind::Text},
        {QStringLiteral("JCFee"), QStringLiteral("金额"), 70, core::FieldKind::Money, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("InputManName"), QStringLiteral("核算人员"), 70, core::FieldKind::Text},
        {QStringLiteral("Inputdate"), QStringLiteral("核算日期"), 120},
        {QStringLiteral("Note"), QStringLiteral("说明"), 160},
    };
    // One total, the sum of JCFee.
    d.totals = {{QStringLiteral("金额："), {QStringLiteral("JCFee")}}};
    return d;
}

} // namespace

TFrmPersonjiangcun::TFrmPersonjiangcun(QWidget* parent) : core::QueryListForm(jiangcunDefinition(), parent) {
    SetQueryAction([this] { BtnQueryClick(); });
    // Totals can arrive after the query returns, so the count caption is refreshed then as well.
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TFrmPersonjiangcun::updateTotals);
    core::PaintZerosBlank(DBGrid1);
}

TFrmPersonjiangcun::~TFrmPersonjiangcun() = default;

void TFrmPersonjiangcun::BtnQueryClick() {
    core::QueryListForm::BtnQueryClick();
    updateTotals();
}

void TFrmPersonjiangcun::updateTotals() {
    // While totals are pending or the model is closed after a failed query, the caption is left
    // untouched.
    if (GoodsInfo->totalsPending() || !GoodsInfo->isOpen())
        return;
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(GoodsInfo->totalRows()));
}

} // namespace finance
