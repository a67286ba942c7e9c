/*
 * Builds the invoice register as a QueryListForm driven by one ListDefinition. invoiceDefinition
 * supplies the SQL, filters, columns, totals, void row colour and the batch actions. The
 * constructor adds the toolbar buttons, the void and unvoid menu actions and a second date range
 * row. InvoiceSecondRange is shared between the definition's date condition and the form: the form
 * fills its control pointers when it builds them and blanks them in its destructor, so the
 * condition never reads a destroyed control. Each single-row action checks its right through
 * MayRun, calls InvoiceData, logs and requeries.
 */
#include "finance/UntFinInvoiceInOut.h"

#include "core/widgets/DateEdit.h"
#include "core/admin/UntExcelInsertList.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Clock.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "finance/InvoiceData.h"
#include "finance/UntInvoiceEdit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace finance {

// The panel's second date range, read by the list's date condition.
struct InvoiceSecondRange {
    // All four pointers are null until the form builds its controls, and null again after the form
    // is destroyed. The date condition tests only check before reading the other three.
    QCheckBox* check = nullptr;
    QComboBox* kind = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
};

namespace {

const QString kTitle = QStringLiteral("发票管理");
const QString kUnit = QStringLiteral("UntFinInvoiceInOut");
const QString kTable = QStringLiteral("FinInvoiceInOut");
// The print kind passed to PrintDanju for an invoice, used both by the toolbar print and by the
// batch print.
constexpr int kInvoiceKind = 17;
// Adding and importing share right 501601, each paired with its own refusal text. updateButtons
// reads only the right id.
constexpr core::ActionRight kAdd{501601, u"你没有权限添加！"};
constexpr core::ActionRight kImport{501601, u"你没有权限导入！"};
constexpr core::ActionRight kEdit{501602, u"你没有权限修改！"};
constexpr core::ActionRight kDelete{501603, u"你没有权限删除！"};
constexpr core::ActionRight kPrint{501604, u"你没有权限打印！"};
constexpr core::ActionRight kVoid{501609, u"你没有权限作废！"};
constexpr core::ActionRight kUnvoid{501610, u"你没有权限反作废！"};

// The colour given to rows whose ZuofeiDate is set, through rowColors.
const QColor kVoidColor(128, 0, 128);

// The order matches dateKinds, so a kind combo's index picks its column: 0 InvoiceDate, 1
// InputDate, 2 PrintDate, 3 DuizhangDate, 4 ZuofeiDate.
const QStringList& dateColumns() {
    static const QStringList columns = {QStringLiteral("a.InvoiceDate"), QStringLiteral("a.InputDate"), QStringLiteral("a.PrintDate"),
                                        QStringLiteral("a.DuizhangDate"), QStringLiteral("a.ZuofeiDate")};
    return columns;
}

// The column name is spliced into the text, and both bounds are bound as parameters. The range is
// half-open over whole days: from day D to day E gives column >= D 00:00 and column < (E+1) 00:00.
// Every time on E is therefore included, and equal ends select one whole day.
void appendRange(const QString& column, const QDate& from, const QDate& to, QString& c, QVariantList& p) {
    c += QStringLiteral(" and %1 >= ? and %1 < ?").arg(column);
    p << db::dateTimeToDb(QDateTime(from, QTime(0, 0))) << db::dateTimeToDb(QDateTime(to.addDays(1), QTime(0, 0)));
}

// A correlated subquery per row for a person code column. MIN keeps it to one value even if
// DepartPeson holds the code twice, and it gives NULL when no person matches.
QString personName(const char* column) {
    return QStringLiteral("(select MIN(x.C_name) from DepartPeson x where x.C_code = a.%1)").arg(QLatin1String(column));
}

void logInvoice(const QString& remark) {
    core::write_sys_log(core::DM_data->LoginUserID, kTitle, remark);
}

// One batch item: its action on one ticked invoice, its log text per row.
core::BatchItem batchItem(const QString& caption, int right, int mode, const QString& note,
                          std::function<bool(const core::ListRow&)> action) {
    core::BatchItem b;
    b.caption = caption;
    b.rightId = right;
    b.mode = mode;
    b.note = note;
    b.action = [action = std::move(action), note](const core::ListRow& row) {
        const bool ok = action(row);
        if (ok)
            logInvoice(note);
        return ok;
    };
    return b;
}

// range is captured by value in the date condition, so the struct lives as long as the definition.
// Only its pointers are blanked when the form goes.
core::ListDefinition invoiceDefinition(const std::shared_ptr<InvoiceSecondRange>& range) {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmFinInvoiceInOut");
    d.title = kTitle;
    // Names are looked up by subqueries rather than joins, so every invoice row stays in the list.
    // A missing department shows as '', and a missing client or person shows as NULL. An
    // InvoiceType outside 0 to 2 gives a NULL type name, and any InvoiceInout other than 0 shows
    // as 开出. The closing "where 1 = 1" lets every added condition start with " and".
    d.baseSql = QStringLiteral("select a.*, ") + personName("InputMan") + QStringLiteral(" as InputManName, ")
              + personName("PrintMan") + QStringLiteral(" as PrintManName, ") + personName("DuizhangMan")
              + QStringLiteral(" as DuizhangManName, ") + personName("ZuofeiMan")
              + QStringLiteral(" as ZuofeiManName, "
                               "COALESCE((select MIN(x.DepartName) from Department x where x.DepartID = a.DepartID), '') as DepartName, "
                               "(select MIN(x.ClientName) from ClientInfo x where x.ClientID = a.ClientID) as ClientName, "
                               "(case when a.InvoiceType = 0 then '普通发票' when a.InvoiceType = 1 then '增值发票' "
                               "when a.InvoiceType = 2 then '其他发票' else NULL end) as TypeName, "
                               "(case when a.InvoiceInout = 0 then '收到' else '开出' end) as InoutName "
                               "from FinInvoiceInOut a where 1 = 1");
    d.keyField = QStringLiteral("Recnum");
    d.codeField = QStringLiteral("InvoiceCode");
    d.rowsTable = {QStringLiteral("FinInvoiceInOut"), QStringLiteral("Recnum"), QStringLiteral("InvoiceCode")};
    d.order = {{QStringLiteral("InvoiceDate"), false}, {QStringLiteral("Recnum"), false}};
    d.gridSection = QStringLiteral("DBGrid1_FinInvoiceInOutCX");
    d.exportTitle = QStringLiteral("账务明细表");
    d.expandedHeight = 125;
    // Invoices without a department are every operator's.
    d.storeFilterKeepsNone = true;
    d.ownRecordsCondition = QStringLiteral(" and a.InputMan = ?");
    // Each condition leaves out its box's own direction: InvoiceInout <> 0 drops received invoices
    // (0), and InvoiceInout <> 1 drops issued ones (1).
    d.checkFilters = {
        {QStringLiteral("CBShoudao"), QStringLiteral("收到"), true, QStringLiteral(" and a.InvoiceInout <> 0"), QString()},
        {QStringLiteral("CBKaichu"), QStringLiteral("开出"), true, QStringLiteral(" and a.InvoiceInout <> 1"), QString()},
    };
    d.dateKinds = {{QStringLiteral("发票日期"), QStringLiteral("a.InvoiceDate")}, {QStringLiteral("制单日期"), QStringLiteral("a.InputDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")}, {QStringLiteral("对账日期"), QStringLiteral("a.DuizhangDate")},
                   {QStringLiteral("作废日期"), QStringLiteral("a.ZuofeiDate")}};
    // Up to two ranges are ANDed. The panel's own range applies only when checked and both ends
    // are valid. The second applies when its box is ticked. A negative kind index is clamped to 0
    // (InvoiceDate) for both. An index past the list falls back to InvoiceDate for the first range
    // and InputDate for the second. For example, kind 3 on the ticked second range adds a
    // DuizhangDate range.
    d.dateCondition = [range](const core::ListFilterValues& v, QString& c, QVariantList& p) {
        const QStringList& columns = dateColumns();
        if (v.dateChecked && v.dateFrom.isValid() && v.dateTo.isValid())
            appendRange(columns.value(std::max(0, v.dateKind), columns[0]), v.dateFrom, v.dateTo, c, p);
        // While the controls do not exist, or after the form's destruction, check is null and only
        // the panel's own range can apply.
        if (range->check && range->check->isChecked())
            appendRange(columns.value(std::max(0, range->kind->currentIndex()), columns[1]), range->from->date(), range->to->date(),
                        c, p);
    };
    d.personKinds = {{QStringLiteral("制单员"), QStringLiteral(" and a.InputMan = ?")},
                     {QStringLiteral("打印员"), QStringLiteral(" and a.PrintMan = ?")},
                     {QStringLiteral("对账员"), QStringLiteral(" and a.DuizhangMan = ?")},
                     {QStringLiteral("作废员"), QStringLiteral(" and a.ZuofeiMan = ?")}};
    // Each status is read from whether its date is set: printed, reconciled and void mean
    // PrintDate, DuizhangDate and ZuofeiDate are not null.
    d.statusItems = {
        {QStringLiteral("未打印"), QStringLiteral(" and a.PrintDate is null")},
        {QStringLiteral("已打印"), QStringLiteral(" and a.PrintDate is not null")},
        {QStringLiteral("未对账"), QStringLiteral(" and a.DuizhangDate is null")},
        {QStringLiteral("已对账"), QStringLiteral(" and a.DuizhangDate is not null")},
        {QStringLiteral("未作废"), QStringLiteral(" and a.ZuofeiDate is null")},
        {QStringLiteral("已作废"), QStringLiteral(" and a.ZuofeiDate is not null")},
    };
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("部门");
    d.storeCondition = QStringLiteral(" and a.DepartID = ?");
    // The client filter matches on the looked-up client name, and FillClientDepartCombo with 1
    // fills its list. The department combo is filled with 2 in showEvent.
    core::TextFilter client(QStringLiteral("ClientID"), QStringLiteral("往来单位"),
                            {QStringLiteral("(select MIN(x.ClientName) from ClientInfo x where x.ClientID = a.ClientID)")},
                            core::FilterMatch::Equals, core::FilterControl::FixedList);
    client.fill = [](QComboBox* combo) { core::FillClientDepartCombo(combo, 1); };
    // The blank first item pairs with an empty condition and so adds no type restriction. Items 1
    // to 3 map to InvoiceType 0 to 2.
    core::TextFilter type(QStringLiteral("InvoiceType"), QStringLiteral("发票类型"), {}, core::FilterMatch::Equals,
                          core::FilterControl::FixedList, -1,
                          {QString(), QStringLiteral("普通发票"), QStringLiteral("增值发票"), QStringLiteral("其他发票")});
    type.conditions = {QString(), QStringLiteral(" and a.InvoiceType = 0 "), QStringLiteral(" and a.InvoiceType = 1 "),
                       QStringLiteral(" and a.InvoiceType = 2 ")};
    d.textFilters = {
        client,
        core::TextFilter(QStringLiteral("InvoiceCode"), QStringLiteral("发票单号"), {QStringLiteral("a.InvoiceCode")}),
        core::TextFilter(QStringLiteral("YewuCode"), QStringLiteral("业务单号"), {QStringLiteral("a.YewuCode")}),
        core::TextFilter(QStringLiteral("Summary"), QStringLiteral("摘要"), {QStringLiteral("a.Summary")}),
        core::TextFilter(QStringLiteral("UserName"), QStringLiteral("客户名称"), {QStringLiteral("a.UserName")}),
        core::TextFilter(QStringLiteral("Notes"), QStringLiteral("备注"), {QStringLiteral("a.Notes")}),
        type,
    };
    // The first column has no field: it is the 选择 tick column whose ticked rows the batch items
    // act on.
    d.columns = {
        {QString(), QStringLiteral("选择"), 36},
        {QStringLiteral("InoutName"), QStringLiteral("收开票"), 50, core::FieldKind::Text},
        {QStringLiteral("TypeName"), QStringLiteral("发票类型"), 70, core::FieldKind::Text},
        {QStringLiteral("InvoiceDate"), QStringLiteral("发票日期"), 120},
        {QStringLiteral("InvoiceCode"), QStringLiteral("发票号"), 110},
        {QStringLiteral("YewuCode"), QStringLiteral("业务单号"), 110},
        {QStringLiteral("DepartName"), QStringLiteral("部门"), 90, core::FieldKind::Text},
        {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 110, core::FieldKind::Text},
        {QStringLiteral("UserName"), QStringLiteral("客户姓名"), 80},
        {QStringLiteral("SumMoneys"), QStringLiteral("发票金额"), 80},
        {QStringLiteral("InputManName"), QStringLiteral("操作员"), 70, core::FieldKind::Text},
        {QStringLiteral("PrintManName"), QStringLiteral("打印员"), 70, core::FieldKind::Text},
        {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
        {QStringLiteral("PrintNum"), QStringLiteral("打印次数"), 60},
        {QStringLiteral("DuizhangManName"), QStringLiteral("对账员"), 70, core::FieldKind::Text},
        {QStringLiteral("DuizhangDate"), QStringLiteral("对账日期"), 120},
        {QStringLiteral("ZuofeiManName"), QStringLiteral("作废人员"), 70, core::FieldKind::Text},
        {QStringLiteral("ZuofeiDate"), QStringLiteral("作废日期"), 120},
        {QStringLiteral("Notes"), QStringLiteral("备注"), 150},
    };
    d.totals = {{QStringLiteral("金额:"), {QStringLiteral("SumMoneys")}}};
    // A row whose ZuofeiDate is not null takes kVoidColor.
    d.rowColors = {{[](const core::RowRecord& r) { return !r.value(QStringLiteral("ZuofeiDate")).isNull(); }, kVoidColor}};

    // The key is Recnum as a number. user reads LoginUserID at call time, so each reconciled or
    // voided row is stamped with the current login.
    const auto key = [](const core::ListRow& row) { return row.key.toLongLong(); };
    const auto user = [] { return core::DM_data->LoginUserID; };
    // The batch rights run from 501605 for delete to 501610 for unvoid. Void and unvoid reuse the
    // toolbar's 501609 and 501610, while print, reconcile and delete have ids of their own.
    d.batch = {
        batchItem(QStringLiteral("批量打印"), 501606, TFrmFinInvoiceInOut::BatchPrint, QStringLiteral("批量打印"),
                  [key](const core::ListRow& row) { return core::PrintDanju(QString::number(key(row)), kInvoiceKind); }),
        batchItem(QStringLiteral("批量对账"), 501607, TFrmFinInvoiceInOut::BatchReconcile, QStringLiteral("批量过账"),
                  [key, user](const core::ListRow& row) { return InvoiceData::reconcile(core::DM_data->conn(), key(row), user()); }),
        batchItem(QStringLiteral("批量反对账"), 501608, TFrmFinInvoiceInOut::BatchUnreconcile, QStringLiteral("批量反过账"),
                  [key](const core::ListRow& row) { return InvoiceData::clearReconcile(core::DM_data->conn(), key(row)); }),
        // Invoices already void (or not void) are left as they are.
        batchItem(QStringLiteral("批量作废"), 501609, TFrmFinInvoiceInOut::BatchVoid, QStringLiteral("批量作废"),
                  [key, user](const core::ListRow& row) {
                      // Returning true even when the invoice was already void keeps the row
                      // counted as done, and the wrapper still logs the batch note. Only a real
                      // change writes the log that names the invoice.
                      if (InvoiceData::setVoid(core::DM_data->conn(), key(row), user()))
                          logInvoice(QStringLiteral("作废发票 编号：") + row.code);
                      return true;
                  }),
        batchItem(QStringLiteral("批量反作废"), 501610, TFrmFinInvoiceInOut::BatchUnvoid, QStringLiteral("批量反作废"),
                  [key](const core::ListRow& row) {
                      if (InvoiceData::clearVoid(core::DM_data->conn(), key(row)))
                          logInvoice(QStringLiteral("反作废发票 编号：") + row.code);
                      return true;
                  }),
        // A void or reconciled invoice is not deleted; it is named in the report.
        batchItem(QStringLiteral("批量删除"), 501605, TFrmFinInvoiceInOut::BatchDelete, QStringLiteral("批量删除"),
                  [key](const core::ListRow& row) {
                      // Any refusal reports the row as failed, so it is neither logged nor counted
                      // as done.
                      if (InvoiceData::remove(core::DM_data->conn(), key(row)) != InvoiceRefusal::None)
                          return false;
                      logInvoice(QStringLiteral("删除发票 编号：") + row.code);
                      return true;
                  }),
    };
    // The preview and the printer dialog wait for the operator: never inside the row's transaction.
    d.batch.front().asksWhileActing = true;
    // last() is 批量删除. Its prepare step asks once for all ticked rows: 3 ticked rows give "…删除选中的 3
    // 张发票？", and the answer is the step's result.
    d.batch.last().prepare = [](std::vector<core::ListRow>& rows) {
        return core::AskYes(QStringLiteral("您是否确定要删除选中的 %1 张发票？").arg(rows.size()));
    };
    return d;
}

} // namespace

// Creates the range here so that the private constructor can hand the same pointer to both the
// definition and range_.
TFrmFinInvoiceInOut::TFrmFinInvoiceInOut(QWidget* parent)
    : TFrmFinInvoiceInOut(std::make_shared<InvoiceSecondRange>(), parent) {}

TFrmFinInvoiceInOut::TFrmFinInvoiceInOut(std::shared_ptr<InvoiceSecondRange> range, QWidget* parent)
    : core::QueryListForm(invoiceDefinition(range), parent), range_(std::move(range)) {
    core::SetFormStyle(this);
    TbImport = core::NewToolButton(ToolBar1, "TbImport", QStringLiteral("导入"));
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
    TbDelete = core::NewToolButton(ToolBar1, "TbDelete", QStringLiteral("删除"));
    TbPrint = core::NewToolButton(ToolBar1, "TbPrint", QStringLiteral("打印"));
    // Inserting before the toolbar's first action puts the five buttons ahead of the base form's
    // own items, in this order. When the toolbar is empty, first is null and insertWidget appends.
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : {TbImport, TbAdd, TbEdit, TbDelete, TbPrint})
        ToolBar1->insertWidget(first, b);
    connect(TbImport, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::TbImportClick);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::TbEditClick);
    connect(TbDelete, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::TbDeleteClick);
    connect(TbPrint, &QToolButton::clicked, this, &TFrmFinInvoiceInOut::TbPrintClick);
    // With no batch menu, actVoid and actUnvoid stay null, and updateButtons skips them.
    if (PopupBatch) {
        QAction* firstBatch = PopupBatch->actions().isEmpty() ? nullptr : PopupBatch->actions().constFirst();
        actVoid = new QAction(QStringLiteral("作废"), PopupBatch);
        actVoid->setObjectName(QStringLiteral("actVoid"));
        actUnvoid = new QAction(QStringLiteral("反作废"), PopupBatch);
        actUnvoid->setObjectName(QStringLiteral("actUnvoid"));
        PopupBatch->insertAction(firstBatch, actVoid);
        PopupBatch->insertAction(firstBatch, actUnvoid);
        connect(actVoid, &QAction::triggered, this, &TFrmFinInvoiceInOut::VoidClick);
        connect(actUnvoid, &QAction::triggered, this, &TFrmFinInvoiceInOut::UnvoidClick);
    }

    // The second date range, on a row of its own under the panel's filters.
    if (auto* body = RzPanelShow->findChild<QWidget*>(QStringLiteral("PanelQuery"))) {
        CBZhidan2 = new QCheckBox(QStringLiteral("制单日期"), body);
        CBZhidan2->setObjectName(QStringLiteral("CBZhidan2"));
        CBDate2 = new QComboBox(body);
        CBDate2->setObjectName(QStringLiteral("CBDate2"));
        // Uses the same captions as the panel's first kind combo, so index i names
        // dateColumns()[i].
        for (const auto& k : definition().dateKinds)
            CBDate2->addItem(k.caption);
        DTPBegin2 = new core::TDateFilterEdit(body);
        DTPBegin2->setObjectName(QStringLiteral("DTPBegin2"));
        DTPEnd2 = new core::TDateFilterEdit(body);
        DTPEnd2->setObjectName(QStringLiteral("DTPEnd2"));
        for (QDateEdit* e : {DTPBegin2, DTPEnd2}) {
            e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            e->setCalendarPopup(true);
        }
        auto* dates = new QWidget(body);
        auto* dl = new QHBoxLayout(dates);
        dl->setContentsMargins(0, 0, 0, 0);
        dl->addWidget(CBDate2);
        dl->addWidget(DTPBegin2);
        dl->addWidget(new QLabel(QStringLiteral("至"), dates));
        dl->addWidget(DTPEnd2);
        // Only when the panel's first layout item is itself a grid are the controls placed on a
        // new bottom row spanning columns 1 to 3. Otherwise they stay children of body with no
        // layout position.
        auto* grid = body->layout() && body->layout()->count() > 0 ? qobject_cast<QGridLayout*>(body->layout()->itemAt(0)->layout())
                                                                   : nullptr;
        if (grid) {
            const int row = grid->rowCount();
            grid->addWidget(CBZhidan2, row, 0, Qt::AlignRight);
            grid->addWidget(dates, row, 1, 1, 3);
        }
        range_->check = CBZhidan2;
        range_->kind = CBDate2;
        range_->from = DTPBegin2;
        range_->to = DTPEnd2;
    }

    SetQueryAction([this] { BtnQueryClick(); });
    // Dropping the base form's connections first leaves one handler per signal, so clear and
    // double-click run only this form's versions. Double-click opens the edit.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmFinInvoiceInOut::BtnClearClick);
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmFinInvoiceInOut::TbEditClick);
    // Moving the current row can change the void state, and with it which of edit, void and unvoid
    // are enabled.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmFinInvoiceInOut::updateButtons);
    updateButtons();
}

TFrmFinInvoiceInOut::~TFrmFinInvoiceInOut() {
    // The list's definition keeps the range; the controls it names go with the form.
    *range_ = InvoiceSecondRange{};
}

// The combos and dates are set only on the first show, so later shows keep the operator's choices.
void TFrmFinInvoiceInOut::showEvent(QShowEvent* event) {
    core::QueryListForm::showEvent(event);
    if (filled_)
        return;
    filled_ = true;
    // Every department, not only the stores.
    if (CBDepart) {
        core::FillClientDepartCombo(CBDepart, 2);
        // Index -1 leaves no department selected after filling.
        CBDepart->setCurrentIndex(-1);
    }
    if (DTPBegin2) {
        DTPBegin2->setDate(db::localToday());
        DTPEnd2->setDate(db::localToday());
    }
    presetKinds();
    updateButtons();
}

// Puts the first range on 发票日期 (index 0), the second on 制单日期 (index 1) to match CBZhidan2's
// caption, and the person kind on 制单员.
void TFrmFinInvoiceInOut::presetKinds() {
    if (CBDate)
        CBDate->setCurrentIndex(0);
    if (CBPenson)
        CBPenson->setCurrentIndex(0);
    if (CBDate2)
        CBDate2->setCurrentIndex(1);
}

// Ticks are cleared after every requery, so a batch acts only on rows ticked in the current
// result.
void TFrmFinInvoiceInOut::BtnQueryClick() {
    core::QueryListForm::BtnQueryClick();
    if (GoodsInfo->isOpen())
        GoodsInfo->setAllTicked(false);
    updateButtons();
}

void TFrmFinInvoiceInOut::BtnClearClick() {
    core::QueryListForm::BtnClearClick();
    if (CBZhidan2)
        CBZhidan2->setChecked(false);
    presetKinds();
}

// Does nothing while the list has never been queried.
void TFrmFinInvoiceInOut::requeryIfOpen() {
    if (GoodsInfo->isOpen())
        BtnQueryClick();
}

// Reads the void state from the list as last queried, not from the database. TbEditClick checks
// the stored record again.
bool TFrmFinInvoiceInOut::currentIsVoid() const {
    const int row = currentRow();
    return row >= 0 && !GoodsInfo->value(row, QStringLiteral("ZuofeiDate")).isNull();
}

// rows needs an open, non-empty list with a current row. Edit also needs a non-void invoice, void
// is offered only for a non-void invoice and unvoid only for a void one. Add and import depend
// only on their rights.
void TFrmFinInvoiceInOut::updateButtons() {
    const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0 && currentRow() >= 0;
    const bool isVoid = rows && currentIsVoid();
    TbAdd->setEnabled(core::HasRight(kAdd.right));
    TbImport->setEnabled(core::HasRight(kImport.right));
    TbEdit->setEnabled(rows && !isVoid && core::HasRight(kEdit.right));
    TbDelete->setEnabled(rows && core::HasRight(kDelete.right));
    TbPrint->setEnabled(rows && core::HasRight(kPrint.right));
    if (actVoid) {
        actVoid->setEnabled(rows && !isVoid && core::HasRight(kVoid.right));
        actUnvoid->setEnabled(rows && isVoid && core::HasRight(kUnvoid.right));
    }
}

// Needs the right and a configured import format for FinInvoiceInOut. An exception from the import
// is logged rather than passed on, and the list is requeried either way.
void TFrmFinInvoiceInOut::TbImportClick() {
    if (!core::MayRun(kImport))
        return;
    if (!core::excelimport::importOffered(kTable)) {
        core::ShowInfo(QStringLiteral("没有设置发票的导入格式！"));
        return;
    }
    try {
        core::ShowExcelInsertList(kTable, QStringLiteral("发票导入"), 0, kImport);
    } catch (const std::exception& e) {
        core::WriteErrorLog(e, kUnit, QStringLiteral("TbImportClick"), kTitle);
    }
    requeryIfOpen();
}

void TFrmFinInvoiceInOut::TbAddClick() {
    if (!core::MayRun(kAdd))
        return;
    // Passes 0 rather than a key, where TbEditClick passes the current Recnum.
    ShowInvoiceEdit(0);
    requeryIfOpen();
}

// Reloads the record so the void check uses the stored state rather than the list's. A read error
// is logged, and a record that is gone returns silently. After the editor closes, the list is
// always requeried.
void TFrmFinInvoiceInOut::TbEditClick() {
    const QVariant key = currentKey();
    if (!key.isValid() || !core::MayRun(kEdit))
        return;
    std::optional<InvoiceRecord> r;
    try {
        r = InvoiceData::load(core::DM_data->conn(), key.toLongLong());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kUnit, QStringLiteral("TbEditClick"), kTitle);
        return;
    }
    if (!r)
        return;
    if (r->ZuofeiDate.isValid()) {
        core::ShowInfo(QStringLiteral("该发票已经作废,不能修改.."));
        return;
    }
    ShowInvoiceEdit(key.toLongLong());
    BtnQueryClick();
}

void TFrmFinInvoiceInOut::TbPrintClick() {
    const QVariant key = currentKey();
    if (!key.isValid() || !core::MayRun(kPrint))
        return;
    core::PrintDanju(key.toString(), kInvoiceKind);
}

// Asks with the invoice code from the list. A database error is logged and returns without a
// requery. A refusal shows its text, and the list is requeried in both remaining cases.
void TFrmFinInvoiceInOut::TbDeleteClick() {
    const int row = currentRow();
    const QVariant key = currentKey();
    if (row < 0 || !key.isValid() || !core::MayRun(kDelete))
        return;
    const QString code = GoodsInfo->value(row, QStringLiteral("InvoiceCode")).toString();
    if (!core::AskYes(QStringLiteral("您是否确定要删除发票 %1？").arg(code)))
        return;
    InvoiceRefusal refusal = InvoiceRefusal::None;
    try {
        refusal = InvoiceData::remove(core::DM_data->conn(), key.toLongLong());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kUnit, QStringLiteral("TbDeleteClick"), kTitle);
        return;
    }
    if (refusal != InvoiceRefusal::None) {
        core::ShowInfo(InvoiceDeleteRefusalText(refusal));
    } else {
        logInvoice(QStringLiteral("删除发票 编号：") + code);
        logInvoice(QStringLiteral("批量删除"));
    }
    BtnQueryClick();
}

void TFrmFinInvoiceInOut::VoidClick() {
    if (!core::MayRun(kVoid))
        return;
    setVoidOfCurrent(true);
}

void TFrmFinInvoiceInOut::UnvoidClick() {
    if (!core::MayRun(kUnvoid))
        return;
    setVoidOfCurrent(false);
}

// 作废 / 反作废 of the highlighted invoice, as the list showed it.
void TFrmFinInvoiceInOut::setVoidOfCurrent(bool voiding) {
    bool unchanged = false;
    QString code;
    try {
        const bool done = ActOnCurrentRow([&](const core::ListRow& row) -> std::optional<QString> {
            code = row.code;
            const bool changed = voiding ? InvoiceData::setVoid(core::DM_data->conn(), row.key.toLongLong(), core::DM_data->LoginUserID)
                                         : InvoiceData::clearVoid(core::DM_data->conn(), row.key.toLongLong());
            unchanged = !changed;
            return changed ? std::nullopt : std::optional<QString>(QString());
        });
        // Other cases where done is false leave unchanged false and return here without a message.
        if (!done) {
            if (unchanged)
                core::ShowInfo(voiding ? QStringLiteral("该发票已作废..") : QStringLiteral("该发票未作废,不需要反作废.."));
            return;
        }
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kUnit, voiding ? QStringLiteral("VoidClick") : QStringLiteral("UnvoidClick"), kTitle);
        return;
    }
    logInvoice((voiding ? QStringLiteral("作废发票 编号：") : QStringLiteral("反作废发票 编号：")) + code);
    core::ShowInfo(voiding ? QStringLiteral("作废成功!") : QStringLiteral("反作废成功!"));
    refreshAfterAction();
}

} // namespace finance
