/*
 * Lists the cash coupons in CashCouponInfo with filters, money totals and row colours, and lets
 * the operator add, edit, delete, void and unvoid one coupon or every listed one.
 * couponListDefinition supplies the SQL, filters, columns and totals to the shared query form. The
 * constructor adds the tool buttons and wires them, and each action checks the run right (MayRun),
 * asks for confirmation, checks the write right (MayWrite), writes through CouponData and then
 * refreshes. Button states follow the current row's DjFlag: in the SQL, bit 1 means used and bit 2
 * means voided. The status panes read the model's sums by the position of each column in the
 * totals definition.
 */
#include "finance/UntCashCouponInfo.h"

#include "core/lists/ListAction.h"

#include "core/admin/UntExcelInsertList.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/FormControls.h"
#include "db/Error.h"
#include "finance/CouponData.h"
#include "finance/CouponRights.h"
#include "finance/UntCashCouponInfoEdit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace finance {

namespace {

const QString kTitle = QStringLiteral("代金券");
const QString kUnit = QStringLiteral("UntCashCouponInfo");
const QString kTable = QStringLiteral("CashCouponInfo");

const QColor kUsedColor(Qt::blue);
const QColor kVoidedColor(128, 0, 128);
const QColor kExpiredColor(Qt::red);

// A null or missing DjFlag reads as 0 through QVariant::toInt, so such a row counts as neither
// used nor voided.
int flagsOf(const core::RowRecord& r) {
    return r.value(QStringLiteral("DjFlag")).toInt();
}

// The column name is pasted into the SQL, so only the fixed names below are passed. MIN keeps the
// subquery to one value when a staff code is shared by several rows.
QString personName(const char* column) {
    return QStringLiteral("(SELECT MIN(p.C_name) FROM DepartPeson p WHERE p.C_code = b.%1)").arg(QLatin1String(column));
}

core::ListDefinition couponListDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmCashCouponInfo");
    d.title = kTitle;
    // Worked cases: DjFlag 0 with EndDate yesterday gives EndInt 1, ExpiredMoneys equal to Moneys
    // and a null UnusedRest. DjFlag 3 fills both UsedMoneys (from SyMoneys, the amount used) and
    // VoidedMoneys (from Moneys), so that coupon counts in both totals.
    d.baseSql = QStringLiteral("select a.*, ") + CouponStateSql()
              + QStringLiteral(" as DjFlagName, "
                               "(CASE WHEN a.BeginDate >= ? THEN 1 ELSE 0 END) as BeginInt, "
                               "(CASE WHEN a.EndDate < ? THEN 1 ELSE 0 END) as EndInt, "
                               "(CASE WHEN (COALESCE(a.DjFlag, 0) & 1) = 1 THEN a.SyMoneys END) as UsedMoneys, "
                               // Coupons still to be used: neither used, voided nor expired.
                               "(CASE WHEN (COALESCE(a.DjFlag, 0) & 3) = 0 AND (a.EndDate IS NULL OR a.EndDate >= ?) "
                               "THEN a.Moneys END) as UnusedRest, "
                               "(CASE WHEN (COALESCE(a.DjFlag, 0) & 2) = 2 THEN a.Moneys END) as VoidedMoneys, "
                               "(CASE WHEN (COALESCE(a.DjFlag, 0) & 3) = 0 AND a.EndDate < ? THEN a.Moneys END) as ExpiredMoneys "
                               "from CashCouponInfo a where 1 = 1");
    // Evaluated at each query from the server's date, not the client's. The order has to follow
    // the placeholders: CouponStateParams for the state column first, then one value for each of
    // BeginInt, EndInt, UnusedRest and ExpiredMoneys.
    d.baseParams = [] {
        const QDate today = core::GetServerDateTime().date();
        return CouponStateParams(today)
             + QVariantList{CouponDayAfter(today), CouponDayStart(today), CouponDayStart(today), CouponDayStart(today)};
    };
    // Adds the name columns through subqueries rather than joins; each uses MIN so a repeated key
    // still yields one value per row.
    d.lookups = {
        {QString(), {{QStringLiteral("DepartName"), QStringLiteral("(SELECT MIN(x.DepartName) FROM Department x WHERE x.DepartID = b.DepartID)")}}},
        {QString(), {{QStringLiteral("SyDepartName"), QStringLiteral("(SELECT MIN(x.DepartName) FROM Department x WHERE x.DepartID = b.SyDepartID)")}}},
        {QString(), {{QStringLiteral("JsrManName"), personName("JsrMan")}}},
        {QString(), {{QStringLiteral("SyJsrManName"), personName("SyJsrMan")}}},
    };
    d.keyField = QStringLiteral("DjRecnum");
    d.codeField = QStringLiteral("DjCode");
    // These are the table, key and code columns that ActOnCurrentRow and runBatch (through
    // spec.rows) use to write to the coupons exactly as the list showed them.
    d.rowsTable = {QStringLiteral("CashCouponInfo"), QStringLiteral("DjRecnum"), QStringLiteral("DjCode")};
    // The object names match the tool buttons the constructor creates under the same names.
    d.rowButtons = {{QStringLiteral("全部作废"), QStringLiteral("TbVoidAll")},
                    {QStringLiteral("全反作废"), QStringLiteral("TbUnvoidAll")},
                    {QStringLiteral("全部删除"), QStringLiteral("TbDeleteAll")}};
    d.order = {{QStringLiteral("FabuDate"), false}, {QStringLiteral("DjCode"), true}};
    d.gridSection = QStringLiteral("DBGrid1_CashCoupon");
    d.exportTitle = QStringLiteral("代金券信息表");
    d.dateChecked = false;
    d.dateKinds = {{QStringLiteral("发布日期"), QStringLiteral("a.FabuDate")}, {QStringLiteral("使用日期"), QStringLiteral("a.SyDate")}};
    d.statusLabel = QStringLiteral("状态");
    // "未使用" only tests the flags, so it includes expired coupons and coupons not yet started.
    // "已过期" and "未开始" add a date test whose parameter is taken from the server date each time the
    // list is queried.
    d.statusItems = {
        {QStringLiteral("全部"), QString()},
        {QStringLiteral("未使用"), QStringLiteral(" and (COALESCE(a.DjFlag, 0) & 3) = 0 ")},
        {QStringLiteral("已使用"), QStringLiteral(" and (COALESCE(a.DjFlag, 0) & 1) = 1 ")},
        {QStringLiteral("已作废"), QStringLiteral(" and (COALESCE(a.DjFlag, 0) & 2) = 2 ")},
        {QStringLiteral("已过期"), QStringLiteral(" and (COALESCE(a.DjFlag, 0) & 3) = 0 and a.EndDate < ? "),
         [] { return QVariantList{QVariant(CouponDayStart(core::GetServerDateTime().date()))}; }},
        {QStringLiteral("未开始"), QStringLiteral(" and (COALESCE(a.DjFlag, 0) & 3) = 0 and a.BeginDate >= ? "),
         [] { return QVariantList{QVariant(CouponDayAfter(core::GetServerDateTime().date()))}; }},
    };
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("发布部门");
    d.storeCondition = QStringLiteral(" and a.DepartID = ?");
    // CBSyDepart is an exact-match fixed list, and showEvent fills it on first show from the texts
    // of CBDepart.
    d.textFilters = {
        core::TextFilter(QStringLiteral("CBSyDepart"), QStringLiteral("使用部门"),
                         {QStringLiteral("(SELECT MIN(x.DepartName) FROM Department x WHERE x.DepartID = a.SyDepartID)")},
                         core::FilterMatch::Equals, core::FilterControl::FixedList),
        core::TextFilter(QStringLiteral("EdtDjCode"), QStringLiteral("代金券号"), {QStringLiteral("a.DjCode")}),
        core::TextFilter(QStringLiteral("EdtSyDanCode"), QStringLiteral("业务单号"), {QStringLiteral("a.SyDanCode")}),
        core::TextFilter(QStringLiteral("EdtNotes"), QStringLiteral("备注"), {QStringLiteral("a.Notes")}),
    };
    d.personKinds = {{QStringLiteral("经手人"), QStringLiteral(" and a.JsrMan = ?")}};
    d.columns = {
        {QStringLiteral("FabuDate"), QStringLiteral("发布日期"), 80},
        {QStringLiteral("DepartName"), QStringLiteral("发布部门"), 90, core::FieldKind::Text},
        {QStringLiteral("JsrManName"), QStringLiteral("经手人"), 70, core::FieldKind::Text},
        {QStringLiteral("DjCode"), QStringLiteral("代金券号"), 100},
        {QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 80},
        {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 80},
        {QStringLiteral("Moneys"), QStringLiteral("金额"), 70},
        {QStringLiteral("DjFlagName"), QStringLiteral("状态"), 70, core::FieldKind::Text},
        {QStringLiteral("Notes"), QStringLiteral("备注"), 150},
        {QStringLiteral("SyDepartName"), QStringLiteral("使用部门"), 90, core::FieldKind::Text},
        {QStringLiteral("SyJsrManName"), QStringLiteral("操作人"), 70, core::FieldKind::Text},
        {QStringLiteral("SyDanCode"), QStringLiteral("业务单号"), 110},
        {QStringLiteral("SyDate"), QStringLiteral("使用日期"), 120},
        {QStringLiteral("SyMoneys"), QStringLiteral("使用金额"), 70},
        {QStringLiteral("SyNotes"), QStringLiteral("使用备注"), 150},
    };
    // updateTotals reads the sums by index: 0 is Moneys, 1 is UsedMoneys, 2 is UnusedRest, 3 is
    // VoidedMoneys and 4 is ExpiredMoneys. Reordering or adding columns here shifts what each
    // status pane shows.
    d.totals = {
        {QStringLiteral("发布金额："), {QStringLiteral("Moneys")}},
        {QStringLiteral("已用金额："), {QStringLiteral("UsedMoneys"), QStringLiteral("UnusedRest")}},
        {QStringLiteral("作废金额："), {QStringLiteral("VoidedMoneys")}},
        {QStringLiteral("过期金额："), {QStringLiteral("ExpiredMoneys")}},
    };
    // A coupon used and voided shows as voided.
    d.rowColors = {
        {[](const core::RowRecord& r) { return (flagsOf(r) & kCouponVoided) != 0; }, kVoidedColor},
        {[](const core::RowRecord& r) { return (flagsOf(r) & kCouponUsed) != 0; }, kUsedColor},
        {[](const core::RowRecord& r) { return r.value(QStringLiteral("EndInt")).toInt() == 1; }, kExpiredColor},
    };
    return d;
}

} // namespace

// Each button is inserted before the toolbar's first existing action, so the buttons keep their
// listed order ahead of the frame's own actions. With an empty toolbar, first is null and
// insertWidget appends them.
TFrmCashCouponInfo::TFrmCashCouponInfo(QWidget* parent) : core::QueryListForm(couponListDefinition(), parent) {
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
    TbDelete = core::NewToolButton(ToolBar1, "TbDelete", QStringLiteral("删除"));
    TbVoid = core::NewToolButton(ToolBar1, "TbVoid", QStringLiteral("作废"));
    TbUnvoid = core::NewToolButton(ToolBar1, "TbUnvoid", QStringLiteral("反作废"));
    TbVoidAll = core::NewToolButton(ToolBar1, "TbVoidAll", QStringLiteral("全部作废"));
    TbUnvoidAll = core::NewToolButton(ToolBar1, "TbUnvoidAll", QStringLiteral("全反作废"));
    TbDeleteAll = core::NewToolButton(ToolBar1, "TbDeleteAll", QStringLiteral("全部删除"));
    TbImport = core::NewToolButton(ToolBar1, "TbImport", QStringLiteral("导入"));
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : {TbAdd, TbEdit, TbDelete, TbVoid, TbUnvoid, TbVoidAll, TbUnvoidAll, TbDeleteAll, TbImport})
        ToolBar1->insertWidget(first, b);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmCashCouponInfo::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmCashCouponInfo::TbEditClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmCashCouponInfo::TbDeleteClick);
    connect(TbVoid, &QToolButton::clicked, this, &TFrmCashCouponInfo::TbVoidClick);
    connect(TbUnvoid, &QToolButton::clicked, this, &TFrmCashCouponInfo::TbUnvoidClick);
    connect(TbVoidAll, &QToolButton::clicked, this, &TFrmCashCouponInfo::VoidAllClick);
    connect(TbUnvoidAll, &QToolButton::clicked, this, &TFrmCashCouponInfo::UnvoidAllClick);
    connect(TbDeleteAll, &QToolButton::clicked, this, &TFrmCashCouponInfo::DeleteAllClick);
    connect(TbImport, &QToolButton::clicked, this, &TFrmCashCouponInfo::TbImportClick);

    SetQueryAction([this] { BtnQueryClick(); });
    // Removes the frame's own double-click handling so that a double click only opens the editor,
    // with the same checks as the edit button.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmCashCouponInfo::TbEditClick);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmCashCouponInfo::updateButtons);
    // Totals can arrive after the rows (totalsPending); this signal fills the panes once they are
    // ready.
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TFrmCashCouponInfo::updateTotals);

    // The panes are taken by position in the same order as the totals definition. QList::value
    // returns null for a pane that does not exist.
    PaneIssued = totalPanes.value(0);
    PaneUsed = totalPanes.value(1);
    PaneVoided = totalPanes.value(2);
    PaneExpired = totalPanes.value(3);
    // Import stays off until showEvent has checked both the import right and whether import is
    // offered for the table.
    TbImport->setEnabled(false);
    auto* legend = new QLabel(QStringLiteral("颜色提示：紫色已作废、蓝色为已使用、红色已过期"), StatusBar1);
    legend->setObjectName(QStringLiteral("LabelLegend"));
    StatusBar1->addWidget(legend);
    updateButtons();
}

TFrmCashCouponInfo::~TFrmCashCouponInfo() = default;

// The queried_ flag makes the store list and the import check run only on the first show, not each
// time the form is shown again.
void TFrmCashCouponInfo::showEvent(QShowEvent* event) {
    core::QueryListForm::showEvent(event);
    if (queried_)
        return;
    queried_ = true;
    // The list of use stores: every store by name.
    if (auto* combo = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBSyDepart")))) {
        QStringList names;
        // If CBDepart is null the loop does not run and the use-store list stays empty.
        // setCurrentIndex(-1) leaves no store chosen.
        for (int i = 0; CBDepart && i < CBDepart->count(); ++i)
            names << CBDepart->itemText(i);
        combo->clear();
        combo->addItems(names);
        combo->setCurrentIndex(-1);
    }
    TbImport->setEnabled(core::HasRight(kCouponImport.right) && core::excelimport::importOffered(kTable));
    updateButtons();
}

// SetQueryAction sends the frame's query through this method, so the totals and buttons are
// refreshed after every query.
void TFrmCashCouponInfo::BtnQueryClick() {
    core::QueryListForm::BtnQueryClick();
    updateTotals();
    updateButtons();
}

void TFrmCashCouponInfo::updateTotals() {
    // A failed query leaves the captions alone (the frame emptied them).
    if (!GoodsInfo->isOpen())
        return;
    // While totals are pending, the count is left blank and shows as "合计：条"; the money panes keep
    // their old text until totalsReady arrives.
    StatusPaneNum->setText(QStringLiteral("合计：") + (GoodsInfo->totalsPending() ? QString() : QString::number(GoodsInfo->totalRows()))
                           + QStringLiteral("条"));
    if (GoodsInfo->totalsPending())
        return;
    const auto& sums = GoodsInfo->sums();
    // An index beyond the sums the model returned reads as a zero Money instead of going out of
    // range.
    const auto sum = [&](int i) { return (i < sums.size() ? sums[i] : Money()).toText2(); };
    PaneIssued->setText(QStringLiteral("发布金额：") + sum(0));
    PaneUsed->setText(QStringLiteral("已用金额：") + sum(1) + QStringLiteral("(剩余未用%1)").arg(sum(2)));
    PaneVoided->setText(QStringLiteral("作废金额：") + sum(3));
    PaneExpired->setText(QStringLiteral("过期金额：") + sum(4));
}

// With no current row the flags are 0, but current is false, so the single-row buttons are off
// anyway. A voided but unused coupon can be edited, deleted and unvoided, but not voided again.
// The batch buttons only need rows and the right, whatever the flags are.
void TFrmCashCouponInfo::updateButtons() {
    const int row = currentRow();
    const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0;
    const int flags = row >= 0 && rows ? GoodsInfo->value(row, QStringLiteral("DjFlag")).toInt() : 0;
    const bool current = row >= 0 && rows;
    TbAdd->setEnabled(core::HasRight(kCouponAdd.right));
    TbEdit->setEnabled(current && !(flags & kCouponUsed) && core::HasRight(kCouponEdit.right));
    TbDelete->setEnabled(current && !(flags & kCouponUsed) && core::HasRight(kCouponDelete.right));
    TbVoid->setEnabled(current && !(flags & (kCouponUsed | kCouponVoided)) && core::HasRight(kCouponVoid.right));
    TbUnvoid->setEnabled(current && (flags & kCouponVoided) && core::HasRight(kCouponVoid.right));
    TbVoidAll->setEnabled(rows && core::HasRight(kCouponVoid.right));
    TbUnvoidAll->setEnabled(rows && core::HasRight(kCouponVoid.right));
    TbDeleteAll->setEnabled(rows && core::HasRight(kCouponDeleteAll.right));
}

// Reads DjFlag from the database rather than from the list, so a coupon used or voided since the
// query is caught. A deleted coupon yields an invalid QVariant and returns false without a
// message; a database error is logged and also returns false.
bool TFrmCashCouponInfo::currentUnusedAndValid(int id) {
    QVariant flags;
    try {
        flags = core::DM_data->conn().scalar(QStringLiteral("SELECT DjFlag FROM CashCouponInfo WHERE DjRecnum = ?"), {id});
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kUnit, QStringLiteral("currentUnusedAndValid"), kTitle);
        return false;
    }
    if (!flags.isValid())
        return false;
    if (flags.toInt() & kCouponUsed) {
        core::ShowInfo(QStringLiteral("该代金券已经使用.."));
        return false;
    }
    if (flags.toInt() & kCouponVoided) {
        core::ShowInfo(QStringLiteral("该代金券已经作废.."));
        return false;
    }
    return true;
}

void TFrmCashCouponInfo::TbAddClick() {
    if (!core::MayRun(kCouponAdd))
        return;
    // Passes 0, which is not any coupon's key, and requeries after the editor returns.
    ShowCashCouponEdit(0);
    BtnQueryClick();
}

void TFrmCashCouponInfo::TbImportClick() {
    if (!core::MayRun(kCouponImport) || !core::excelimport::importOffered(kTable))
        return;
    try {
        // A std::exception thrown by the import is written to the error log and not passed on. The
        // list is requeried whether the import succeeded or failed.
        core::ShowExcelInsertList(kTable, QStringLiteral("代金券导入"), 0, kCouponImport);
    } catch (const std::exception& e) {
        core::AppendErrorBlock(QString::fromUtf8(e.what()), QStringLiteral("std::exception"), kUnit, QStringLiteral("TbImportClick"),
                               QStringLiteral("代金券导入"));
    }
    BtnQueryClick();
}

void TFrmCashCouponInfo::TbEditClick() {
    const QVariant key = currentKey();
    // The run right is checked before the database state, and the list is requeried after the
    // editor closes.
    if (!key.isValid() || !core::MayRun(kCouponEdit))
        return;
    if (!currentUnusedAndValid(key.toInt()))
        return;
    ShowCashCouponEdit(key.toInt());
    BtnQueryClick();
}

void TFrmCashCouponInfo::TbDeleteClick() {
    if (!core::CurrentListRow(*GoodsInfo, currentRow()) || !core::MayRun(kCouponDelete))
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要删除代金券信息？")) || !core::MayWrite(kCouponDelete))
        return;
    bool used = false;
    QString code;
    // The action returns nullopt when the coupon was removed and an empty string when remove
    // reports nothing removed. The used flag separates that case from a failure where remove was
    // never reached, which shows nothing here.
    const bool done = ActOnCurrentRow([&](const core::ListRow& row) -> std::optional<QString> {
        code = row.code;
        if (CouponData::remove(core::DM_data->conn(), row.key.toInt()))
            return std::nullopt;
        used = true;
        return QString();
    });
    if (!done) {
        if (used) {
            core::ShowInfo(QStringLiteral("该代金券已经使用.."));
            refreshAfterAction();
        }
        return;
    }
    core::write_sys_log(core::DM_data->LoginUserID, kTitle, QStringLiteral("删除代金券 编号：") + code);
    core::ShowInfo(QStringLiteral("删除成功!"));
    refreshAfterAction();
}

// The coupon is checked against the database only after confirmation and the write right, right
// before voiding. Unvoiding does no such check.
void TFrmCashCouponInfo::TbVoidClick() {
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !core::MayRun(kCouponVoid))
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要作废代金券信息？")) || !core::MayWrite(kCouponVoid))
        return;
    if (!currentUnusedAndValid(row->key.toInt()))
        return;
    setVoidedOfCurrent(true);
}

void TFrmCashCouponInfo::TbUnvoidClick() {
    if (!core::CurrentListRow(*GoodsInfo, currentRow()) || !core::MayRun(kCouponVoid))
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要反作废代金券信息？")) || !core::MayWrite(kCouponVoid))
        return;
    setVoidedOfCurrent(false);
}

// 作废 / 反作废 of the highlighted coupon, as the list showed it.
void TFrmCashCouponInfo::setVoidedOfCurrent(bool voiding) {
    QString code;
    const bool done = ActOnCurrentRow([&](const core::ListRow& row) -> std::optional<QString> {
        code = row.code;
        const bool changed = voiding ? CouponData::setVoided(core::DM_data->conn(), row.key.toInt())
                                     : CouponData::clearVoided(core::DM_data->conn(), row.key.toInt());
        // A coupon whose flag did not change returns an empty refusal, so done is false and
        // nothing is shown or logged here.
        return changed ? std::nullopt : std::optional<QString>(QString());
    });
    if (!done)
        return;
    core::ShowInfo(voiding ? QStringLiteral("作废成功!") : QStringLiteral("反作废成功!"));
    core::write_sys_log(core::DM_data->LoginUserID, kTitle,
                        (voiding ? QStringLiteral("作废代金券 编号：") : QStringLiteral("反作废代金券 编号：")) + code);
    refreshAfterAction();
}

// All three batch handlers refuse when the list is closed or empty, before any right is checked.
void TFrmCashCouponInfo::VoidAllClick() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0 || !core::MayRun(kCouponVoid))
        return;
    runBatch(Batch::Void);
}

void TFrmCashCouponInfo::UnvoidAllClick() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0 || !core::MayRun(kCouponVoid))
        return;
    runBatch(Batch::Unvoid);
}

void TFrmCashCouponInfo::DeleteAllClick() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0 || !core::MayRun(kCouponDeleteAll))
        return;
    runBatch(Batch::Delete);
}

// Every coupon the list shows, each as it was shown, in one transaction: a coupon issued since the
// query is left alone; one changed or deleted meanwhile (or, for 全部删除, used) writes nothing and
// is named. Coupons with nothing to do (作废 of a used or voided one) are passed over.
void TFrmCashCouponInfo::runBatch(Batch batch) {
    const std::vector<core::ListRow> rows = GoodsInfo->allRows();
    if (rows.empty())
        return;
    // Only voiding and deleting ask for confirmation, naming the count of listed rows (for
    // example, "全部 25 张" for 25 rows). Unvoiding every row asks nothing.
    if (batch == Batch::Void
        && !core::AskYes(QStringLiteral("您是否确定要作废列表中的全部 %1 张代金券？").arg(rows.size())))
        return;
    if (batch == Batch::Delete
        && !core::AskYes(QStringLiteral("您是否确定要删除列表中的全部 %1 张代金券信息？").arg(rows.size())))
        return;
    // Deleting needs the delete-all right; voiding and unvoiding both need the void right.
    if (!core::MayWrite(batch == Batch::Delete ? kCouponDeleteAll : kCouponVoid))
        return;
    // The same string is returned by act and compared against report.notDone below, so the two
    // must stay identical.
    const QString used = QStringLiteral("已经使用，不能删除!");
    db::Connection& conn = core::DM_data->conn();
    QStringList changed;
    core::ListActionSpec spec;
    spec.rows = definition().rowsTable;
    // With allOrNone, one refused row rolls back every row. changed may then hold codes from rows
    // that were rolled back, so it is read only after every row succeeded.
    spec.allOrNone = true;
    spec.act = [&](const core::ListRow& row) -> std::optional<QString> {
        const int id = row.key.toInt();
        switch (batch) {
        case Batch::Void:
            // setVoided and clearVoided return false when there is nothing to change. That row is
            // passed over without a refusal and is neither counted nor logged.
            if (CouponData::setVoided(conn, id))
                changed << row.code;
            break;
        case Batch::Unvoid:
            if (CouponData::clearVoided(conn, id))
                changed << row.code;
            break;
        case Batch::Delete:
            // The row is locked and there: not removed means used.
            if (!CouponData::remove(conn, id))
                return used;
            changed << row.code;
            break;
        }
        return std::nullopt;
    };
    const QString caption = batch == Batch::Void     ? QStringLiteral("全部作废")
                            : batch == Batch::Unvoid ? QStringLiteral("全反作废")
                                                     : QStringLiteral("全部删除");
    const core::ListActionReport report = RunListAction(rows, spec, caption);
    // The totals and buttons are refreshed before any message is shown, whether or not the batch
    // succeeded.
    updateTotals();
    updateButtons();
    if (!report.allDone()) {
        // Only the first row refused as used is named, with its own message. Any other failure
        // shows the report's full message instead.
        for (const auto& n : report.notDone)
            if (n.why == used) {
                core::ShowInfo(QStringLiteral("代金券") + n.number + used);
                return;
            }
        core::ShowBox(QStringLiteral("系统提示"), report.message(), ui::Icon::Warning);
        return;
    }
    const QString title = batch == Batch::Void     ? QStringLiteral("作废代金券 编号：")
                          : batch == Batch::Unvoid ? QStringLiteral("反作废代金券 编号：")
                                                   : QStringLiteral("删除代金券 编号：");
    // One log entry is written for each coupon that actually changed, not for every listed row.
    for (const QString& code : changed)
        core::write_sys_log(core::DM_data->LoginUserID, kTitle, title + code);
    core::ShowInfo(QStringLiteral("批量操作成功!"));
}

} // namespace finance
