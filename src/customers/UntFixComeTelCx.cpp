/*
 * Lists incoming call records (来电查询) on the QueryListForm frame, in two modes. Normally the query
 * panel's filter builds the list. In document mode, ShowDocument fixes a document's number and
 * phones, hides the panel, and BtnQueryClick queries that document's calls instead. detailTarget
 * maps a row to a registered document window and id; it drives both the 详情 button's enabled state,
 * which follows the current row, and the click. ShowFixComeTelCx embeds the form in a modal dialog
 * in document mode.
 */
#include "customers/UntFixComeTelCx.h"

#include "core/base/OperationLog.h"
#include "db/Error.h"
#include "core/base/UiHooks.h"
#include "core/lists/GridRoutines.h"
#include "core/shell/FeatureRegistry.h"

#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kFixComeTelCxTitle = QStringLiteral("来电查询");

core::ListDefinition callListDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmFixComeTelCx");
    d.title = kFixComeTelCxTitle;
    // The base SQL comes from the unfiltered call query. Every actual query is built in
    // BtnQueryClick.
    d.baseSql = callListQuery({}).sql;
    d.keyField = QStringLiteral("ComeID");
    d.codeField = QStringLiteral("FixCode");
    d.order = {{QStringLiteral("TelDate"), false}};
    d.gridSection = QStringLiteral("DBGrid1_FixComeTelCX");
    d.exportTitle = QStringLiteral("来电查询表");
    d.expandedHeight = 100;
    d.storeFilterAlias.clear();
    d.dateCheckCaption = QStringLiteral("来电日期");
    d.dateKinds = {{QStringLiteral("来电日期"), QStringLiteral("a.TelDate")}};
    d.personKinds = {{QStringLiteral("接听人员"), QStringLiteral(" and a.ZdMan = ?")}};
    d.textFilters = {
        core::TextFilter(QStringLiteral("EdtFixCode"), QStringLiteral("租赁单号"), {QStringLiteral("a.FixCode")}),
        core::TextFilter(QStringLiteral("EdtTelCode"), QStringLiteral("来电号码"), {QStringLiteral("a.TelCode")}),
    };
    d.columns = {
        {QStringLiteral("FixCode"), QStringLiteral("租赁单号"), 130},
        {QStringLiteral("ZdManName"), QStringLiteral("接听人员"), 80},
        {QStringLiteral("TelDate"), QStringLiteral("来电日期"), 130},
        {QStringLiteral("TelCode"), QStringLiteral("来电号码"), 110},
        {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 90},
    };
    // Set so the frame offers 详情; the form runs it itself (BtnDetailClick).
    d.openDetail = [](core::QueryListForm&, const QVariant&) {};
    return d;
}

} // namespace

TFrmFixComeTelCx::TFrmFixComeTelCx(QWidget* parent) : core::QueryListForm(callListDefinition(), parent) {
    BtnDetail->setText(QStringLiteral("详情"));
    // The list's own query and detail: no store filter, and the document's kind decides the window.
    SetQueryAction([this] { BtnQueryClick(); });
    // The frame's handlers are removed first, so 详情 and a double-click run only this form's
    // detail.
    disconnect(BtnDetail, nullptr, this, nullptr);
    connect(BtnDetail, &QPushButton::clicked, this, &TFrmFixComeTelCx::BtnDetailClick);
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmFixComeTelCx::BtnDetailClick);
}

TFrmFixComeTelCx::~TFrmFixComeTelCx() = default;

void TFrmFixComeTelCx::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmFixComeTelCx::ShowDocument(const DocumentCalls& document) {
    // This must run before FormShow: the first FormShow queries at once when document mode is set.
    // SelectFlag is set here.
    documentMode_ = true;
    document_ = document;
    SelectFlag = true;
    if (QWidget* panel = RzPanelShow->findChild<QWidget*>(QStringLiteral("PanelQuery")))
        panel->setVisible(false);
    // With the panel hidden, only the toolbar remains, plus 2 pixels.
    RzPanelShow->setFixedHeight(ToolBar1->sizeHint().height() + 2);
    if (auto* number = qobject_cast<QLineEdit*>(filterControl(QStringLiteral("EdtFixCode"))))
        number->setText(document.number.trimmed());
    // This stays disabled in document mode, because detailTarget returns nothing there.
    BtnDetail->setEnabled(false);
}

void TFrmFixComeTelCx::FormShow() {
    core::QueryListForm::FormShow();
    if (callsShown_)
        return;
    callsShown_ = true;
    // Current-row tracking is connected on the first show only; without a selection model the
    // button is not tracked.
    if (DBGrid1->selectionModel())
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmFixComeTelCx::updateDetail);
    if (documentMode_)
        BtnQueryClick();
    else
        updateDetail();
}

CallFilter TFrmFixComeTelCx::panelFilter() const {
    const core::ListFilterValues v = filterValues();
    CallFilter f;
    f.dateChecked = v.dateChecked;
    f.from = v.dateFrom;
    f.to = v.dateTo;
    // Missing texts become empty strings.
    f.number = v.texts.value(QStringLiteral("EdtFixCode"));
    f.phone = v.texts.value(QStringLiteral("EdtTelCode"));
    f.staffCode = v.personCode;
    return f;
}

void TFrmFixComeTelCx::BtnQueryClick() {
    // Document mode ignores the panel and queries the fixed document's calls.
    const CallQuery q = documentMode_ ? documentCallsQuery(document_) : callListQuery(panelFilter());
    GoodsInfo->setStatement(q.sql, q.params);
    try {
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntFixComeTelCx"), QStringLiteral("BtnQueryClick"), kFixComeTelCxTitle);
        // The button is still updated after a failure, so it reflects the list as it stands.
        updateDetail();
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    StatusPaneNum->setText(QStringLiteral("合计：%1").arg(GoodsInfo->totalRows()));
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
    updateDetail();
}

std::pair<QString, qint64> TFrmFixComeTelCx::detailTarget(int row) const {
    // An empty pair disables 详情. For example, a row whose FixNum is 0, whose FixType names no
    // window, or whose window is not registered opens nothing.
    if (documentMode_ || row < 0 || !GoodsInfo->isOpen() || row >= GoodsInfo->rowCount())
        return {};
    const qint64 id = GoodsInfo->value(row, QStringLiteral("FixNum")).toLongLong();
    if (id <= 0)
        return {};
    const QString window = DocumentWindowName(GoodsInfo->value(row, QStringLiteral("FixType")));
    if (window.isEmpty() || !core::FeatureRegistry::instance().hasDocument(window))
        return {};
    return {window, id};
}

void TFrmFixComeTelCx::updateDetail() {
    BtnDetail->setEnabled(!detailTarget(currentRow()).first.isEmpty());
}

void TFrmFixComeTelCx::BtnDetailClick() {
    const auto [window, id] = detailTarget(currentRow());
    if (!window.isEmpty())
        core::FeatureRegistry::instance().openDocument(window, id);
}

void ShowFixComeTelCx(const QString& number, const QString& mobile, const QString& otherPhone) {
    // The form fills the dialog edge to edge and is opened for the given number and phones.
    QDialog dialog;
    // Declared after the dialog, so the form goes first and the dialog never frees it.
    auto form = std::make_unique<TFrmFixComeTelCx>();
    dialog.setObjectName(form->objectName());
    dialog.setWindowTitle(form->windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    form->setParent(&dialog);
    layout->addWidget(form.get());
    form->ShowDocument({number, mobile, otherPhone});
    // The form's exit button closes the dialog instead of running the form's own exit.
    QObject::disconnect(form->TbExit, nullptr, form.get(), nullptr);
    QObject::connect(form->TbExit, &QToolButton::clicked, &dialog, &QDialog::reject);
    dialog.resize(900, 500);
    form->FormShow();
    ui::execDialog(dialog);
    form->close(); // logs "退出来电查询"; a form in document mode leaves the main window's tabs alone
}

} // namespace customers
