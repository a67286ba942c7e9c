/*
 * Helpers that build the named Qt controls and layouts forms are made of: tool buttons, command
 * bars that mirror a view's context-menu actions, push buttons, the record editor's button row,
 * menu entries, a tree and list splitter and edge-to-edge stacks. Every control gets its
 * objectName from the plain `name` argument, and most are created with a parent, so the caller
 * keeps only raw pointers and Qt's parent ownership frees them. AddCommandButtons installs at most
 * one AllButtonsShown filter per bar, so calling it again on the same bar is harmless.
 * BarAboveView relies on StackEdgeToEdge for its layout.
 */
#include "core/widgets/FormControls.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace core {

// The button is parented to the bar but not added to the bar's layout, so it stays hidden until
// the caller places it, for example with addWidget.
QToolButton* NewToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    // An empty hint leaves the tooltip unset rather than setting an empty one.
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint) {
    QToolButton* b = NewToolButton(bar, name, text, hint);
    bar->addWidget(b);
    return b;
}

// A linear scan over the bar's actions; addWidget wraps each widget in an action, and
// widgetForAction maps it back.
QAction* ToolBarActionOf(QToolBar* bar, QWidget* widget) {
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == widget)
            return a;
    return nullptr;
}

namespace {

// Keeps a bar as wide as all its buttons (none pushed into its overflow menu), also after the
// form's style sheet changed their size.
class AllButtonsShown : public QObject {
public:
    using QObject::QObject;

protected:
    // Setting the minimum width to the size hint keeps the bar from shrinking below its buttons,
    // so none is moved into the extension menu. The cast assumes the filter is installed only on
    // tool bars, as AddCommandButtons does. Returning false lets every event continue to the bar.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::Show || t == QEvent::StyleChange || t == QEvent::LayoutRequest) {
            auto* bar = static_cast<QToolBar*>(watched);
            bar->setMinimumWidth(bar->sizeHint().width());
        }
        return false;
    }
};

} // namespace

void AddCommandButtons(QToolBar* bar, const QList<QAction*>& actions) {
    // Removes a parenthesised mark such as "(&X)" first, then any remaining single ampersand, so
    // "修改(&X)" becomes "修改" and "&Save" becomes "Save". It is static, so the pattern is compiled
    // once.
    static const QRegularExpression shortcutMark(QStringLiteral("\\(&.\\)|&"));
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            bar->addSeparator();
            continue;
        }
        auto* b = new QToolButton(bar);
        if (!action->objectName().isEmpty())
            b->setObjectName(QStringLiteral("Tb") + action->objectName());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // text() returns a copy, so remove does not alter the action's text; only the icon text,
        // which a text-only tool button shows, loses the marks.
        action->setIconText(action->text().remove(shortcutMark)); // the menu keeps its text
        // As the default action, the action drives the button's click, enabled state and caption.
        b->setDefaultAction(action);
        bar->addWidget(b);
    }
    // Checking the bar's children keeps repeated calls from stacking filters; dynamic_cast is used
    // because the filter class has no Q_OBJECT.
    const QObjectList& children = bar->children();
    if (std::none_of(children.begin(), children.end(), [](QObject* c) { return dynamic_cast<AllButtonsShown*>(c); }))
        bar->installEventFilter(new AllButtonsShown(bar));
}

QToolBar* NewCommandBar(QWidget* parent, const char* name, const QList<QAction*>& actions) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    AddCommandButtons(bar, actions);
    return bar;
}

QWidget* BarAboveView(QWidget* parent, QToolBar* bar, QWidget* view) {
    auto* pane = new QWidget(parent);
    StackEdgeToEdge(pane, {bar, view}, view);
    return pane;
}

QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without autoDefault, a focused button does not become the dialog's default, so Enter does
    // not click it.
    b->setAutoDefault(false);
    return b;
}

RecordEditorButtons NewRecordEditorButtons(QWidget* owner, const QList<QWidget*>& extras) {
    RecordEditorButtons b;
    b.panel = new QWidget(owner);
    b.panel->setObjectName(QStringLiteral("PanelButtons"));
    b.prior = NewPushButton(b.panel, "btnPrior", QStringLiteral("上一条"));
    b.next = NewPushButton(b.panel, "btnNext", QStringLiteral("下一条"));
    b.saveClose = NewPushButton(b.panel, "btnSaveClose", QStringLiteral("保存|关闭"));
    b.save = NewPushButton(b.panel, "btnSave", QStringLiteral("保存"));
    b.saveNew = NewPushButton(b.panel, "btnSaveNew", QStringLiteral("保存|新增"));
    b.close = NewPushButton(b.panel, "btnClose", QStringLiteral("关闭"));
    auto* row = new QHBoxLayout(b.panel);
    row->addWidget(b.prior);
    row->addWidget(b.next);
    // Adding the extras to the panel's layout reparents them to the panel.
    for (QWidget* extra : extras)
        row->addWidget(extra);
    row->addStretch();
    for (QWidget* w : {b.saveClose, b.save, b.saveNew, b.close})
        row->addWidget(w);
    return b;
}

namespace {

class DoubleClickTrigger : public QObject {
public:
    // The filter is parented to the edit and is deleted with it; QPointer turns into null if the
    // action is deleted first.
    DoubleClickTrigger(QLineEdit* edit, QAction* action) : QObject(edit), action_(action) {}

protected:
    // Swallows a double click only when the action exists and is enabled; in every other case the
    // edit handles the event as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick || !action_ || !action_->isEnabled())
            return false;
        action_->trigger();
        return true;
    }

private:
    QPointer<QAction> action_;
};

} // namespace

void TriggerOnDoubleClick(QLineEdit* edit, QAction* picker) {
    edit->installEventFilter(new DoubleClickTrigger(edit, picker));
}

QLineEdit* NewLineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The row has no parent, so it must be added to another layout, as LayOutFieldsAndButtons does.
QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

SavePrintCloseButtons NewSavePrintCloseButtons(QWidget* owner, const char* closeName) {
    return {NewPushButton(owner, "btnSave", QStringLiteral("保存")),
            NewPushButton(owner, "BtnPrint", QStringLiteral("保存打印")),
            NewPushButton(owner, closeName, QStringLiteral("关闭"))};
}

void LayOutFieldsAndButtons(QWidget* owner, QLayout* fields, std::initializer_list<QWidget*> buttons) {
    // Constructing the layout with `owner` makes it the owner's top-level layout, so call this
    // once per owner.
    auto* layout = new QVBoxLayout(owner);
    layout->addLayout(fields);
    layout->addLayout(RightButtonRow(buttons));
}

QAction* AddMenuAction(QMenu* menu, const char* name, const QString& text, QObject* receiver,
                       const std::function<void()>& triggered) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    // With the receiver as context, the connection ends when the receiver is destroyed, and the
    // call is queued when the receiver lives in another thread.
    QObject::connect(action, &QAction::triggered, receiver, triggered);
    return action;
}

void PopupMenuOn(QAbstractScrollArea* view, QMenu* menu) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the request position in viewport coordinates, hence the mapping
    // through the viewport. The menu is the context, so the connection ends with the menu.
    QObject::connect(view, &QWidget::customContextMenuRequested, menu,
                     [view, menu](const QPoint& at) { menu->popup(view->viewport()->mapToGlobal(at)); });
}

std::pair<QAction*, QAction*> AttachColumnMenu(QToolButton* button, QObject* receiver,
                                               const std::function<void()>& setColumns,
                                               const std::function<void()>& resetColumns) {
    auto* menu = new QMenu(button);
    QAction* set = menu->addAction(QStringLiteral("设置显示列"), receiver, setColumns);
    QAction* reset = menu->addAction(QStringLiteral("恢复默认列"), receiver, resetColumns);
    button->setMenu(menu);
    // InstantPopup opens the menu on any click, since the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    return {set, reset};
}

QSplitter* TreeBesideList(QWidget* parent, QWidget* tree, QWidget* list, int treeWidth, int listWidth) {
    auto* splitter = new QSplitter(parent);
    splitter->addWidget(tree);
    splitter->addWidget(list);
    // Index 1 is the list, so only the list grows when the splitter widens. The widths passed to
    // setSizes are initial widths, scaled to the real space available.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({treeWidth, listWidth});
    return splitter;
}

void StackEdgeToEdge(QWidget* form, std::initializer_list<QWidget*> parts, QWidget* stretched) {
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* part : parts)
        layout->addWidget(part, part == stretched ? 1 : 0);
}

QTreeWidget* NewTreeView(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    // Every tree made here carries the same objectName.
    tree->setObjectName(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

} // namespace core
