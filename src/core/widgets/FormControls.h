#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractScrollArea;
class QAction;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace core {

// The small pieces every form builds its controls from. `name` is the control's objectName.

// The widget, given its objectName: `auto* e = named(new QLineEdit(this), "edtCarCPH");`.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A tool button that shows only its text; NewToolButton leaves placing it to the caller,
// AddToolButton appends it to the bar.
QToolButton* NewToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint = {});
QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint = {});
// The bar's action that holds a widget, nullptr when the widget is not on the bar.
QAction* ToolBarActionOf(QToolBar* bar, QWidget* widget);
// Text buttons for a view's right-click commands, so they can be seen and clicked too. Each
// button triggers its action (and follows its enabled state); separators are kept; a named
// action's button is named "Tb" + the action's name. The buttons show the captions without the
// menu's shortcut marks ("修改(&X)" becomes "修改"), and the bar stays wide enough for all.
void AddCommandButtons(QToolBar* bar, const QList<QAction*>& actions);
QToolBar* NewCommandBar(QWidget* parent, const char* name, const QList<QAction*>& actions);
// The bar over the view, as one pane.
QWidget* BarAboveView(QWidget* parent, QToolBar* bar, QWidget* view);

// A push button that does not take Enter as the dialog's default.
QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& text);

// The button row of a record editor: 上一条 and 下一条 (then `extras`) on the left, 保存|关闭, 保存,
// 保存|新增 and 关闭 on the right, in a panel named "PanelButtons" of `owner`.
struct RecordEditorButtons {
    QWidget* panel = nullptr;
    QPushButton* prior = nullptr;
    QPushButton* next = nullptr;
    QPushButton* saveClose = nullptr;
    QPushButton* save = nullptr;
    QPushButton* saveNew = nullptr;
    QPushButton* close = nullptr;
};
RecordEditorButtons NewRecordEditorButtons(QWidget* owner, const QList<QWidget*>& extras = {});
QLineEdit* NewLineEdit(QWidget* parent, const char* name);
// A double click in the edit triggers its picker's action (the button at its end), as the
// button does.
void TriggerOnDoubleClick(QLineEdit* edit, QAction* picker);
// A row of buttons pushed to the right.
QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons);
// The 保存, 保存打印 and 关闭 buttons of a dialog that saves one record (btnSave, BtnPrint and the
// close button under the name its form gives it).
struct SavePrintCloseButtons {
    QPushButton* save = nullptr;
    QPushButton* print = nullptr;
    QPushButton* close = nullptr;
};
SavePrintCloseButtons NewSavePrintCloseButtons(QWidget* owner, const char* closeName = "btnClose");
// The owner's layout: its fields above, the buttons in a row at the bottom right.
void LayOutFieldsAndButtons(QWidget* owner, QLayout* fields, std::initializer_list<QWidget*> buttons);

// A named menu entry that runs `triggered` in the receiver's thread while the receiver lives.
QAction* AddMenuAction(QMenu* menu, const char* name, const QString& text, QObject* receiver,
                       const std::function<void()>& triggered);

// Shows the menu where the view is right-clicked.
void PopupMenuOn(QAbstractScrollArea* view, QMenu* menu);

// The drop-down of a tool button with 设置显示列 and 恢复默认列; returns the two actions.
std::pair<QAction*, QAction*> AttachColumnMenu(QToolButton* button, QObject* receiver,
                                               const std::function<void()>& setColumns,
                                               const std::function<void()>& resetColumns);

// The tree left of the list, the list taking the spare width.
QSplitter* TreeBesideList(QWidget* parent, QWidget* tree, QWidget* list, int treeWidth, int listWidth);
// The form's parts one under the other, edge to edge without spacing; `stretched` takes the
// spare height.
void StackEdgeToEdge(QWidget* form, std::initializer_list<QWidget*> parts, QWidget* stretched);

// "TreeView1": one column without a header, captions not edited in place.
QTreeWidget* NewTreeView(QWidget* parent);

} // namespace core
