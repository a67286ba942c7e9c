/*
 * Lists customers on a 客户 page and their recorded visits on a 明细 page, with both pages filled from
 * one filter panel. The list definition describes the customer query, and QueryBoth derives a
 * second query over CustomInfo_Hf from the same panel values. The constructor places the base grid
 * on a tab, adds the detail grid, and points search, export and column commands at whichever page
 * is shown. 执行回访 opens the visit dialog for the current customer and queries again when it closes.
 */
#include "customers/UntHuifangList.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/FormControls.h"
#include "customers/UntHuifangEdit.h"
#include "customers/VisitData.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace customers {

namespace {

const QString kHuifangListTitle = QStringLiteral("客户回访");
const QString kCustomerSection = QStringLiteral("DBGrid1_CustomHuifang1");
const QString kDetailSection = QStringLiteral("DBGrid2_CustomHuifang1");

const QString kCustomerSql = QStringLiteral(
    "SELECT (SELECT x.TypeName FROM CustomInfo_Type x WHERE x.CustomType = a.CustomType AND x.TypeFlag = 0 LIMIT 1) "
    "AS TypeName, (SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID LIMIT 1) AS DepartName, "
    "a.CustomID, a.CustomCode, a.CustomName, a.CustomSex, a.CustomTel, a.CustomByTel, a.CustomAdder, a.BirthDate, "
    "a.DanJifen, a.DanMoneys, a.Notes FROM CustomInfo a WHERE 1 = 1");

const QString kDetailSql = QStringLiteral(
    "SELECT b.Recnum AS HfRecnum, "
    "(SELECT x.TypeName FROM CustomInfo_Type x WHERE x.CustomType = a.CustomType AND x.TypeFlag = 0 LIMIT 1) "
    "AS TypeName, (SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID LIMIT 1) AS DepartName, "
    "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = b.HuifangMan LIMIT 1) AS HuifangManName, "
    "a.CustomCode, a.CustomName, a.CustomID, a.CustomSex, a.CustomTel, a.CustomAdder, b.HuifangDate, b.HuifangEnd, "
    "b.HuifangNote1, b.HuifangNote2, b.HuifangNote3, b.Notes, b.YewuHuifangResult "
    "FROM CustomInfo a JOIN CustomInfo_Hf b ON a.CustomID = b.CustomID WHERE b.HuifangFlag = 1");

// Filters the visits only; the 客户 page leaves them out.
bool visitFilter(const core::TextFilter& f) {
    // These two filters read b.* columns, which exist only in the detail query, so QueryBoth drops
    // them from the customer query.
    return f.name == u"CBHuifangResult" || f.name == u"EdtHuifangNote";
}

core::ListDefinition visitListDefinition() {
    using core::FilterControl;
    using core::FilterMatch;
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmHuifangList");
    d.title = kHuifangListTitle;
    d.baseSql = kCustomerSql;
    d.keyField = QStringLiteral("CustomID");
    d.codeField = QStringLiteral("CustomCode");
    d.order = {{QStringLiteral("CustomCode"), true}};
    d.gridSection = kCustomerSection;
    d.exportTitle = QStringLiteral("客户回访信息表");
    d.dateCheckCaption = QStringLiteral("回访日期");
    d.dateKinds = {{QStringLiteral("回访日期"), QStringLiteral("b.HuifangDate")}};
    d.statusLabel = QStringLiteral("客户状态");
    // Status tests bit 0 of CustomFlag: 正常 keeps customers with the bit clear, 停用 those with it
    // set. Each condition begins with " and " so it can follow the base SQL's WHERE clause.
    d.statusItems = {{QStringLiteral("正常"), QStringLiteral(" and a.CustomFlag & 1 = 0 ")},
                     {QStringLiteral("停用"), QStringLiteral(" and a.CustomFlag & 1 = 1 ")}};
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("所属门店");
    // Shorthand for a filter built with the constructor's remaining defaults; the telephone, sex,
    // type and result filters need other settings and are built in full.
    const auto text = [](const char* name, const char16_t* label, QStringList columns) {
        return core::TextFilter(QString::fromLatin1(name), QString::fromUtf16(label), std::move(columns));
    };
    const QStringList results{QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                              QStringLiteral("不满意"), QStringLiteral("非常不满意")};
    d.textFilters = {
        text("EdtCustomCode", u"客户编号", {QStringLiteral("a.CustomCode")}),
        text("EdtCustomName", u"客户名称", {QStringLiteral("a.CustomName")}),
        core::TextFilter(QStringLiteral("EdtCustomTel"), QStringLiteral("联系电话"),
                         {QStringLiteral("a.CustomTel"), QStringLiteral("a.CustomByTel")}, FilterMatch::Leading),
        text("EdtCustomAdder", u"联系地址", {QStringLiteral("a.CustomAdder")}),
        core::TextFilter(QStringLiteral("CBCustomSex"), QStringLiteral("性    别"), {QStringLiteral("a.CustomSex")},
                         FilterMatch::Contains, FilterControl::FixedList, -1,
                         {QStringLiteral("男"), QStringLiteral("女")}),
        // The type is tested by its number (see typeCondition), not by the shown name.
        core::TextFilter(QStringLiteral("CBCustomType"), QStringLiteral("客户类型"), {}, FilterMatch::Equals,
                         FilterControl::CustomerType),
        core::TextFilter(QStringLiteral("CBHuifangResult"), QStringLiteral("回访结果"),
                         {QStringLiteral("b.HuifangEnd"), QStringLiteral("b.YewuHuifangResult")}, FilterMatch::Equals,
                         FilterControl::FixedList, -1, results),
        text("EdtHuifangNote", u"回访说明", {QStringLiteral("b.Notes")}),
    };
    const auto col = [](const char* field, const char16_t* caption, int width) {
        return core::ListColumn(QString::fromLatin1(field), QString::fromUtf16(caption), width);
    };
    d.columns = {
        col("CustomCode", u"客户编号", 80), col("CustomName", u"客户名称", 80), col("TypeName", u"客户类型", 70),
        col("CustomSex", u"性别", 40),      col("CustomTel", u"联系电话", 100), col("CustomByTel", u"备用电话", 100),
        col("CustomAdder", u"联系地址", 160), col("DepartName", u"所属门店", 80), col("BirthDate", u"客户生日", 80),
        col("DanJifen", u"积分", 60),       col("DanMoneys", u"余额", 70),      col("Notes", u"备注", 160),
    };
    return d;
}

} // namespace

TFrmHuifangList::TFrmHuifangList(QWidget* parent) : core::QueryListForm(visitListDefinition(), parent) {
    setObjectName(QStringLiteral("TFrmHuifangList"));
    TbHuifang = core::NewToolButton(ToolBar1, "TbHuifang", QStringLiteral("执行回访"));
    // The button goes before the first toolbar action; on an empty toolbar a null position appends
    // it.
    ToolBar1->insertWidget(ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst(), TbHuifang);
    // The button stays disabled until updateCounts sees at least one customer row.
    TbHuifang->setEnabled(false);
    connect(TbHuifang, &QToolButton::clicked, this, &TFrmHuifangList::TbHuifangClick);

    DetailList = new core::ListModel(this);
    // HfRecnum is the aliased b.Recnum, one per visit; CustomID would repeat, since a customer has
    // a row for each visit.
    DetailList->setKeyField(QStringLiteral("HfRecnum"));
    // Visits sort by date with the opposite flag to the code and name that break ties.
    DetailList->setDefaultOrder({{QStringLiteral("HuifangDate"), false},
                                 {QStringLiteral("CustomCode"), true},
                                 {QStringLiteral("CustomName"), true}});
    DetailList->setColumns(core::TextColumns({
        {"HuifangDate", u"回访日期", 120},   {"CustomCode", u"客户编号", 80},     {"CustomName", u"客户名称", 80},
        {"TypeName", u"客户类型", 70},       {"CustomSex", u"性别", 40},          {"CustomTel", u"联系电话", 100},
        {"HuifangManName", u"回访人员", 64}, {"HuifangEnd", u"对驾驶员", 70},     {"YewuHuifangResult", u"对业务员", 70},
        {"HuifangNote1", u"好评情况", 120},  {"HuifangNote2", u"差评情况", 120}, {"HuifangNote3", u"建议情况", 120},
        {"Notes", u"回访说明", 160},         {"DepartName", u"所属门店", 80},     {"CustomAdder", u"联系地址", 160},
    }));
    DBGrid2 = core::NewListGrid(this, DetailList, QAbstractItemView::SelectRows);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    connect(DBGrid2, &core::DataGrid::titleClicked, this, [this](int column) { core::SortColumnByTitle(DBGrid2, column); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // replaceWidget hands back the layout item that held DBGrid1, and the caller must free it.
    // DBGrid1 itself survives and is reparented by addTab below.
    delete layout()->replaceWidget(DBGrid1, PageControl1);
    PageControl1->addTab(DBGrid1, QStringLiteral("客户"));
    PageControl1->addTab(DBGrid2, QStringLiteral("明细"));

    // The frame's 查询, search, export and column commands work on the page shown.
    SetQueryAction([this] { QueryBoth(); });
    // The base form's double-click handler is removed first, so a double-click on a customer only
    // opens the visit dialog. The 明细 grid gets no double-click action.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TbHuifangClick(); });
    // Each of these base commands is disconnected and rewired, so it acts on activeGrid() and
    // activeSection() rather than always on the customer grid.
    disconnect(TbSearch, nullptr, this, nullptr);
    connect(TbSearch, &QToolButton::clicked, this,
            [this] { core::ShowQuickLocate(activeGrid(), activeGrid()->currentColumn()); });
    disconnect(TbExport, nullptr, this, nullptr);
    connect(TbExport, &QToolButton::clicked, this, [this] {
        core::DataGrid* grid = activeGrid();
        // Nothing is exported when the shown page is closed or empty.
        if (!grid->listModel()->isOpen() || grid->listModel()->rowCount() == 0)
            return;
        core::ExportGridToExcel(grid->listModel(), grid,
                                detailActive() ? QStringLiteral("客户回访明细表") : QStringLiteral("客户回访信息表"),
                                QString());
    });
    disconnect(actSetColumns, nullptr, this, nullptr);
    connect(actSetColumns, &QAction::triggered, this, [this] { core::ChooseGridColumns(activeGrid(), activeSection()); });
    disconnect(actResetColumns, nullptr, this, nullptr);
    connect(actResetColumns, &QAction::triggered, this, [this] { core::ResetGridLayout(activeSection()); });
    // Totals may arrive after open returns, so the counts are refreshed again whenever either
    // model reports them.
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TFrmHuifangList::updateCounts);
    connect(DetailList, &core::ListModel::totalsReady, this, &TFrmHuifangList::updateCounts);
}

TFrmHuifangList::~TFrmHuifangList() = default;

void TFrmHuifangList::showEvent(QShowEvent* event) {
    // Runs on every show; FormShow repeats the base setup, and visitShown_ keeps its own part to
    // the first show.
    QWidget::showEvent(event);
    FormShow();
}

void TFrmHuifangList::FormShow() {
    core::QueryListForm::FormShow();
    if (visitShown_)
        return;
    visitShown_ = true;
    // The detail grid keeps its layout under its own section, apart from the customer grid's.
    core::LoadGridSettings(DBGrid2, kDetailSection);
    if (COMcheck)
        COMcheck->setCurrentIndex(0); // 正常
    // The visits are always within the dates; the tick cannot be taken off.
    if (CBZhidan) {
        CBZhidan->setChecked(true);
        CBZhidan->setEnabled(false);
    }
}

bool TFrmHuifangList::detailActive() const {
    return PageControl1->currentWidget() == DBGrid2;
}

core::DataGrid* TFrmHuifangList::activeGrid() const {
    return detailActive() ? DBGrid2 : DBGrid1;
}

QString TFrmHuifangList::activeSection() const {
    return detailActive() ? kDetailSection : kCustomerSection;
}

void TFrmHuifangList::QueryBoth() {
    const core::ListFilterValues values = filterValues();
    const core::ListLogin login{core::DM_data->DepartFilter, core::DM_data->LoginUserID, false};

    // The customer type by its number.
    QString typeCondition;
    QVariantList typeParams;
    // The type combo has no columns in its filter definition, so its id is applied here as a
    // parameter. A blank combo or an id below 0 adds no condition.
    if (auto* type = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBCustomType")))) {
        const int id = core::GetComboID(type);
        if (id >= 0 && !type->currentText().trimmed().isEmpty()) {
            typeCondition = QStringLiteral(" and a.CustomType = ?");
            typeParams << id;
        }
    }

    core::ListDefinition customers = definition();
    // kCustomerSql has only alias a, so the b.HuifangDate date kind and the visit filters would
    // name a missing table. Both are removed before the customer query is built.
    customers.dateKinds.clear();
    customers.textFilters.erase(std::remove_if(customers.textFilters.begin(), customers.textFilters.end(), visitFilter),
                                customers.textFilters.end());
    const core::BuiltListQuery c = core::BuildListQuery(customers, values, login);

    // The visits: always within the visit dates.
    core::ListFilterValues detailValues = values;
    // The visit dates always apply to the 明细 page, whatever the tick shows.
    detailValues.dateChecked = true;
    core::ListDefinition details = definition();
    details.baseSql = kDetailSql;
    const core::BuiltListQuery v = core::BuildListQuery(details, detailValues, login);

    // The base SQL ends in a WHERE clause, so the built conditions are appended after it.
    // typeCondition comes last, so its ? takes typeParams, which also go last. For example, type 3
    // adds " and a.CustomType = ?" with 3 as the final parameter of both statements.
    GoodsInfo->setStatement(kCustomerSql + c.conditions + typeCondition, c.params + typeParams);
    DetailList->setStatement(kDetailSql + v.conditions + typeCondition, v.params + typeParams);
    // An error from either open is logged and ends the query before formats and current cells are
    // set. If only the detail open fails, the customer list already holds its new rows.
    try {
        GoodsInfo->open();
        DetailList->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntHuifangList"), QStringLiteral("QueryBoth"), kHuifangListTitle);
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    core::SetFieldFormats(DetailList, false);
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    if (DetailList->rowCount() > 0)
        DBGrid2->setCurrentCell(0, 0);
    updateCounts();
}

void TFrmHuifangList::updateCounts() {
    const bool pending = GoodsInfo->totalsPending() || DetailList->totalsPending();
    // While either total is pending only "合计：" shows. Otherwise, with 12 customers and 30 visits,
    // it reads "合计：12, 30条".
    StatusPaneNum->setText(QStringLiteral("合计：")
                           + (pending ? QString()
                                      : QStringLiteral("%1, %2条").arg(GoodsInfo->totalRows()).arg(DetailList->totalRows())));
    TbHuifang->setEnabled(GoodsInfo->isOpen() && GoodsInfo->totalRows() > 0);
}

void TFrmHuifangList::TbHuifangClick() {
    // The row always comes from the customer grid, even when the 明细 page is shown.
    const int row = DBGrid1->currentRow();
    if (!GoodsInfo->isOpen() || row < 0)
        return;
    // The dialog follows DBGrid1 with 上一条/下一条, so that page is brought forward first.
    PageControl1->setCurrentWidget(DBGrid1);
    ShowHuifangEdit(GoodsInfo->value(row, QStringLiteral("CustomID")).toLongLong(), VisitOfCustomer, DBGrid1);
    // The dialog is modal, so this runs after it closes and picks up the visits just recorded.
    QueryBoth();
}

} // namespace customers
