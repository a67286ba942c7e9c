/*
 * Shows the company blacklist as a docked list and runs add, edit, delete and import on it. The
 * definition supplies the base SQL, the key CustomID, the sort and the four text filters. The
 * constructor puts four tool buttons ahead of the toolbar's existing actions and sends 查询 and
 * double-click to this form's handlers. Each action first passes a right check through MayRun,
 * then calls requery, which reruns the panel's query and restores the highlighted row by key.
 * After every query, updateButtons enables the buttons from the user's rights and from whether
 * rows exist.
 */
#include "customers/UntHeimingdan.h"

#include "core/admin/UntExcelInsertList.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/FormControls.h"
#include "customers/UntHeimingdanEdit.h"
#include "db/Clock.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace customers {

namespace {

const QString kTitle = QStringLiteral("黑名单");
const QString kTable = QStringLiteral("CustomInfo_Hmd");
// Adding and importing share right 300701. Only the refusal message differs.
constexpr core::ActionRight kAdd{300701, u"你没有权限添加！"};
constexpr core::ActionRight kImport{300701, u"你没有权限导入！"};
constexpr core::ActionRight kEdit{300702, u"你没有权限修改！"};
constexpr core::ActionRight kDelete{300703, u"你没有权限删除！"};

core::ListDefinition blacklistDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmHeimingdan");
    d.title = kTitle;
    d.baseSql = BlacklistData::listQuery({}).sql;
    d.keyField = QStringLiteral("CustomID");
    d.codeField = QStringLiteral("CustomName");
    d.rowsTable = {kTable, d.keyField, d.codeField};
    // Two sort keys: publication date first, then customer name.
    d.order = {{QStringLiteral("FabuDate"), false}, {QStringLiteral("CustomName"), true}};
    d.gridSection = QStringLiteral("DBGrid1_HeimingdanList");
    d.exportTitle = QStringLiteral("黑名单信息表");
    d.expandedHeight = 100;
    d.storeFilterAlias.clear();
    d.dateCheckCaption = QStringLiteral("发布日期");
    // The date filter starts unchecked, so the first query is not limited by the one-year range
    // that FormShow puts in the date boxes.
    d.dateChecked = false;
    d.dateKinds = {{QStringLiteral("发布日期"), QStringLiteral("a.FabuDate")}};
    d.textFilters = {
        core::TextFilter(QStringLiteral("EdtName"), QStringLiteral("姓名单位"), {QStringLiteral("a.CustomName")}),
        core::TextFilter(QStringLiteral("EdtCode"), QStringLiteral("证件号码"), {QStringLiteral("a.ZhengjianCode")}),
        core::TextFilter(QStringLiteral("EdtFabuMan"), QStringLiteral("发布机构"), {QStringLiteral("a.FabuMan")}),
        core::TextFilter(QStringLiteral("EdtNotes"), QStringLiteral("黑名事由"), {QStringLiteral("a.Notes")}),
    };
    d.columns = {
        {QStringLiteral("CustomName"), QStringLiteral("客户名称"), 120},
        {QStringLiteral("ZhengjianCode"), QStringLiteral("证件号码"), 150},
        {QStringLiteral("FabuDate"), QStringLiteral("发布日期"), 80},
        {QStringLiteral("Notes"), QStringLiteral("黑名事由"), 200},
        {QStringLiteral("FabuMan"), QStringLiteral("发布机构"), 120},
        {QStringLiteral("InputManName"), QStringLiteral("登记人员"), 70},
        {QStringLiteral("InputDate"), QStringLiteral("系统生成日期"), 120},
    };
    return d;
}

// A filter name missing from the panel gives an empty string. Every text filter value is trimmed
// before it reaches the query.
QString panelText(const core::ListFilterValues& v, const char* name) {
    return v.texts.value(QString::fromLatin1(name)).trimmed();
}

} // namespace

TFrmHeimingdan::TFrmHeimingdan(QWidget* parent) : core::QueryListForm(blacklistDefinition(), parent) {
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
    TbDelete = core::NewToolButton(ToolBar1, "TbDelete", QStringLiteral("删除"));
    TbImport = core::NewToolButton(ToolBar1, "TbImport", QStringLiteral("导入"));
    // Inserting each button before the toolbar's first existing action puts the four at the front,
    // in the order 新增, 修改, 删除, 导入. On an empty toolbar, first is null and insertWidget appends.
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : {TbAdd, TbEdit, TbDelete, TbImport})
        ToolBar1->insertWidget(first, b);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmHeimingdan::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmHeimingdan::TbEditClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmHeimingdan::TbDeleteClick);
    connect(TbImport, &QToolButton::clicked, this, &TFrmHeimingdan::TbImportClick);

    // The list's own query: the frame's would add the store filter.
    SetQueryAction([this] { BtnQueryClick(); });
    // Removes only this form's double-click connections from the grid, then replaces them with
    // OpenCurrent.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmHeimingdan::OpenCurrent);
}

TFrmHeimingdan::~TFrmHeimingdan() = default;

void TFrmHeimingdan::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmHeimingdan::FormShow() {
    core::QueryListForm::FormShow();
    if (listShown_)
        return;
    listShown_ = true;
    // Prefills a range from a year ago to today. The range applies only when the date box is
    // checked.
    DTPBegin->setDate(db::localToday().addYears(-1));
    DTPEnd->setDate(db::localToday());
    // Only the first show queries. Later shows leave the list as it was.
    BtnQueryClick();
}

BlacklistFilter TFrmHeimingdan::panelFilter() const {
    const core::ListFilterValues v = filterValues();
    BlacklistFilter f;
    f.name = panelText(v, "EdtName");
    f.number = panelText(v, "EdtCode");
    f.body = panelText(v, "EdtFabuMan");
    f.reason = panelText(v, "EdtNotes");
    f.dateChecked = v.dateChecked;
    f.from = v.dateFrom;
    f.to = v.dateTo;
    return f;
}

void TFrmHeimingdan::BtnQueryClick() {
    const BlacklistQuery q = BlacklistData::listQuery(panelFilter());
    GoodsInfo->setStatement(q.sql, q.params);
    try {
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntHeimingdan"), QStringLiteral("BtnQueryClick"), kTitle);
        // The buttons are updated on failure too, so 修改 and 删除 are disabled while the list is not
        // open.
        updateButtons();
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    StatusPaneNum->setText(QStringLiteral("合计：%1").arg(GoodsInfo->totalRows()));
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    updateButtons();
}

// The panel's query again, the highlight kept on the same row by its key.
void TFrmHeimingdan::requery() {
    // Key and column are read before the query, because BtnQueryClick moves the current cell to
    // the first row.
    const QVariant key = currentKey();
    const int column = DBGrid1->currentColumn();
    BtnQueryClick();
    if (GoodsInfo->isOpen())
        keepCurrentRow(key, column);
}

void TFrmHeimingdan::updateButtons() {
    const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0;
    TbAdd->setEnabled(core::HasRight(kAdd.right));
    // Import needs both the right and importOffered for CustomInfo_Hmd.
    TbImport->setEnabled(core::HasRight(kImport.right) && core::excelimport::importOffered(kTable));
    TbEdit->setEnabled(rows && core::HasRight(kEdit.right));
    TbDelete->setEnabled(rows && core::HasRight(kDelete.right));
}

void TFrmHeimingdan::TbAddClick() {
    if (!core::MayRun(kAdd))
        return;
    // The list is requeried whatever the dialog returns.
    ShowHeimingdanEdit(0);
    requery();
}

void TFrmHeimingdan::TbEditClick() {
    // 修改 needs a current row and right 300702. A double-click calls OpenCurrent directly with no
    // right check, and the dialog itself disables saving without that right.
    if (!core::CurrentListRow(*GoodsInfo, currentRow()) || !core::MayRun(kEdit))
        return;
    OpenCurrent();
}

void TFrmHeimingdan::OpenCurrent() {
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row)
        return;
    // The row key CustomID goes to the dialog as an int. A non-zero id opens the dialog in edit
    // mode.
    ShowHeimingdanEdit(row->key.toInt());
    requery();
}

void TFrmHeimingdan::TbDeleteClick() {
    const int row = currentRow();
    if (!core::CurrentListRow(*GoodsInfo, row) || !core::MayRun(kDelete))
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要删除信息？")))
        return;
    // The name is read before deleting, because the row is gone afterwards and the log needs it.
    const QString name = GoodsInfo->value(row, QStringLiteral("CustomName")).toString().trimmed();
    // The entry as the list showed it: one changed or deleted elsewhere since is named.
    const bool deleted = ActOnCurrentRow([&](const core::ListRow& r) -> std::optional<QString> {
        try {
            if (!BlacklistData::remove(core::DM_data->conn(), r.key.toInt()))
                return QString();
        } catch (const db::Error& e) {
            core::WriteErrorFile(e, QStringLiteral("UntHeimingdan"), QStringLiteral("TbDeleteClick"), kTitle);
            return QString();
        }
        return std::nullopt;
    });
    if (deleted) {
        core::ShowInfo(QStringLiteral("删除成功!"));
        // Logged only after a successful delete, with the name as it was shown.
        core::write_sys_log(core::DM_data->LoginUserID, kTitle, QStringLiteral("删除黑名单 姓名单位：") + name);
    }
    // Requeries after any confirmed attempt, so the list shows the deletion or any change made
    // elsewhere.
    requery();
}

void TFrmHeimingdan::TbImportClick() {
    // Both checks run again at click time, since rights or the import offer may differ from when
    // the button was enabled.
    if (!core::MayRun(kImport) || !core::excelimport::importOffered(kTable))
        return;
    try {
        // Errors from the import dialog are recorded as an error block. The list is requeried
        // either way.
        core::ShowExcelInsertList(kTable, QStringLiteral("黑名单导入"), 0, kImport);
    } catch (const std::exception& e) {
        core::AppendErrorBlock(QString::fromUtf8(e.what()), QStringLiteral("std::exception"), QStringLiteral("UntHeimingdan"),
                               QStringLiteral("TbImportClick"), QStringLiteral("黑名单导入"));
    }
    requery();
}

} // namespace customers
