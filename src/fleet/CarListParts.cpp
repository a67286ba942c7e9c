/*
 * Helpers the car list forms share on top of core::QueryListForm: building columns, reading filter
 * controls by name, running a CarQuery while keeping the current row, and arranging the tool bar.
 * OpenCarQuery and the tool bar helpers reach directly into the form's grid, dataset, status pane
 * and buttons.
 */
#include "fleet/CarListParts.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/FormControls.h"
#include "core/lists/ListModel.h"
#include "core/base/OperationLog.h"
#include "core/lists/QueryListForm.h"
#include "core/base/Ucommon.h"
#include "db/Error.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace fleet {

// Field names are read as Latin-1 and captions as UTF-16; only field, caption and width are set.
QVector<core::ListColumn> CarListColumns(std::initializer_list<core::ColumnSpec> specs) {
    QVector<core::ListColumn> out;
    for (const core::ColumnSpec& c : specs) {
        core::ListColumn column;
        column.field = QString::fromLatin1(c.field);
        column.caption = QString::fromUtf16(c.caption);
        column.width = c.width;
        out.push_back(column);
    }
    return out;
}

QString FilterPanelValues::text(const char* name) const {
    QWidget* w = form_->filterControl(QString::fromLatin1(name));
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().trimmed();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText().trimmed();
    return QString();
}

std::optional<int> FilterPanelValues::id(const char* name) const {
    auto* c = qobject_cast<QComboBox*>(form_->filterControl(QString::fromLatin1(name)));
    // A missing control, a control that is not a drop-down list, or a negative id all give none.
    const int v = c ? core::GetComboID(c) : -1;
    return v >= 0 ? std::optional<int>(v) : std::nullopt;
}

bool OpenCarQuery(core::QueryListForm* form, const CarQuery& query, const QString& unit, const QString& title) {
    // Read again after an action, the highlight stays on the same row by its key, or none.
    const QVariant key = form->currentKey();
    const int column = form->DBGrid1->currentColumn();
    form->GoodsInfo->setStatement(query.sql, query.params);
    try {
        form->GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, unit, QStringLiteral("Query"), title);
        // A database failure is logged and reported as false; the formats and the count below are
        // then not updated.
        return false;
    }
    if (key.isValid())
        form->keepCurrentRow(key, column);
    core::SetFieldFormats(form->GoodsInfo, false);
    // The total is the row count after this open.
    form->StatusPaneNum->setText(QStringLiteral("合计：%1").arg(form->GoodsInfo->totalRows()));
    return true;
}

void PlaceCarListButtons(core::QueryListForm* form, std::initializer_list<QToolButton*> ahead, QToolButton* beforeExit) {
    QToolBar* bar = form->ToolBar1;
    // Each button goes in front of the bar's first action, so the `ahead` buttons end up before
    // the frame's buttons in the order given.
    QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().constFirst();
    for (QToolButton* b : ahead)
        bar->insertWidget(first, b);
    bar->insertWidget(core::ToolBarActionOf(bar, form->TbExit), beforeExit);
    if (QAction* full = core::ToolBarActionOf(bar, form->TbFull))
        full->setVisible(false);
}

void UseOwnQuery(core::QueryListForm* form, const std::function<void()>& query) {
    form->SetQueryAction(query);
    form->BtnClear->setVisible(false);
}

} // namespace fleet
