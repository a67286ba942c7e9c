/*
 * Implements the pick dialog fed by DM_data->SelectSQL. The constructor binds the given values,
 * runs the statement and adds one flat entry per row. Each entry shows "name code" and keeps the
 * trimmed code and name in item roles. pickCurrent, reached by double-click or Enter in the tree,
 * copies these into DM_data->SelectCode and SelectName and accepts. ShowSelect clears SelectCode
 * first, so a non-empty code after the dialog closes means something was picked.
 */
#include "core/lists/UntSelect.h"

#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace core {

namespace {
// The code and name are kept apart from the display text, so a name containing spaces can never be
// split wrongly.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
} // namespace

Tfrm_select::Tfrm_select(QWidget* parent, const QVariantList& params) : QDialog(parent) {
    setObjectName(QStringLiteral("Tfrm_select"));
    setWindowTitle(QStringLiteral("选择"));
    resize(300, 420);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setItemsExpandable(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { pickCurrent(); });

    TreeView1->clear();
    try {
        db::Query q(DM_data->conn(), DM_data->SelectSQL);
        q.bindAll(params).exec();
        while (q.next()) {
            const QString code = q.text(DM_data->SelectCodeField).trimmed();
            const QString name = q.text(DM_data->SelectNameField).trimmed();
            auto* item = new QTreeWidgetItem(TreeView1, {name + QLatin1Char(' ') + code});
            item->setData(0, kCodeRole, code);
            item->setData(0, kNameRole, name);
        }
        // An empty result counts like a failure: ShowSelect then returns false without showing the
        // dialog.
        hasRows_ = TreeView1->topLevelItemCount() > 0;
    } catch (const db::Error& e) {
        // A database error is logged instead of shown, and the dialog is left empty.
        WriteErrorLog(e, QStringLiteral("ufrm_select"), QStringLiteral("Refresh"), QStringLiteral("显示！"));
        hasRows_ = false;
    }
    SetFormStyle(this);
}

void Tfrm_select::pickCurrent() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    // A tree can have a current item without a selection; only a selected entry is taken.
    if (!item || !item->isSelected())
        return;
    DM_data->SelectCode = item->data(0, kCodeRole).toString();
    DM_data->SelectName = item->data(0, kNameRole).toString();
    accept();
}

void Tfrm_select::keyPressEvent(QKeyEvent* event) {
    // Enter picks only while the tree has focus. Every other key, Escape included, keeps QDialog's
    // handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && TreeView1->hasFocus()) {
        pickCurrent();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ShowSelect(const QVariantList& params) {
    // Cleared first so that a code left by an earlier pick does not count. SelectName is not
    // cleared and keeps its earlier value when nothing is picked.
    DM_data->SelectCode.clear();
    Tfrm_select dialog(nullptr, params);
    if (!dialog.hasRows())
        return false;
    ui::execDialog(dialog);
    // The result comes from SelectCode, not from the dialog's return code. A picked row whose code
    // is empty therefore counts as no pick.
    return !DM_data->SelectCode.isEmpty();
}

} // namespace core
