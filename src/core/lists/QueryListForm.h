#pragma once

#include "core/lists/DataGrid.h"
#include "core/lists/ListAction.h"
#include "core/lists/ListDefinition.h"
#include "core/lists/ListModel.h"
#include "core/lists/ListQuery.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace core {

// For windows with a grid of their own over a ListModel (not a QueryListForm): the highlighted
// row of `model` through ActOnRows on `table`, as QueryListForm::ActOnCurrentRow does: refused
// with a message when no row is highlighted, or when the row changed or went since it was shown.
bool ActOnCurrentListRow(ListModel& model, int currentRow, const ListRowsTable& table,
                         const std::function<std::optional<QString>(const ListRow&)>& act);
// A change of the highlighted row that the rules may refuse, made through ActOnCurrentListRow: a
// refusal is shown, a database failure written to the error file under unit, procedure and remark
// (ChangeUnlessRefused), once the row's transaction has ended. True when the change was made.
bool ChangeCurrentListRow(ListModel& model, int currentRow, const ListRowsTable& table,
                          const std::function<void(const ListRow&)>& change, const QString& unit,
                          const QString& procedure, const QString& remark);
// After `model` was read again: the highlight of `grid` on the row of `key`, none when the list
// no longer holds it.
void KeepCurrentListRow(ListModel& model, DataGrid* grid, const QVariant& key, int column);

// The docked query list every list of the system is: a query panel of filter controls under a
// tool bar, a read-only grid over the list's rows and a status bar of totals. A list hands over
// its ListDefinition; the frame builds the panel, the query (store filter first, every value
// bound), the totals, ticks, batch actions, column settings, sorting, quick locate, export,
// the detail window and the picker use.
//
// A list is a subclass with Q_OBJECT whose constructor hands over its definition, so DockForm<T>
// keeps one docked instance per list; its picker procedure is
// `return QueryListForm::ShowAsPicker(std::make_unique<TFrmXxx>(), mode).code;`. The detail
// window gets the form, whose GoodsInfo and currentRow() serve as its list for 上一条/下一条.
class QueryListForm : public QWidget {
    Q_OBJECT
public:
    explicit QueryListForm(ListDefinition definition, QWidget* parent = nullptr);
    ~QueryListForm() override;

    const ListDefinition& definition() const { return def_; }

    // Shown once per instance (the first show runs it; pickers run it before showing): the
    // saved grid layout, the entry log row, the filter lists, today's dates, the batch rights,
    // the picker presets, and for due lists the first query.
    void FormShow();

    // 查询's first step on every list: a drop-down of the panel whose entry the list reads (a
    // store, a person, a type, a state: by the id or code its entries carry, the condition or the
    // caption of each) takes only its entries. Typed text that names none is refused with
    // "<label>“<text>”不在列表中，请从列表中选择！" rather than filtered by the entry chosen
    // before or by none; lists whose text is searched take any text. False when refused.
    bool ChoicesAreListed();
    // What the 查询 button runs once ChoicesAreListed(): BtnQueryClick, or a list's own query.
    void SetQueryAction(std::function<void()> query);
    // 查询: builds the query from the panel and opens the list. A database error is written to
    // the error file and shown; the list then stays closed and the status bar shows its captions
    // without figures (see clearStatus).
    void BtnQueryClick();
    void BtnClearClick();     // 清除条件
    void BtnDetailClick();    // 单据详情
    void BtnSelectClick();    // 选中返回 (picker use)
    void TbSearchClick();     // 搜索
    void TbExportClick();     // 导出
    void TbFullClick();       // 全屏 / 隐藏查询
    void SelectAllClick();    // 全选
    void UnselectAllClick();  // 全反选
    void SetColumnsClick();   // 设置显示列
    void ResetColumnsClick(); // 恢复默认列
    // The batch routine of the batch menu: every ticked row through the mode's action, one log
    // row, a requery, and an honest report.
    void RunBatch(int mode, const QString& note);
    // Runs an action over rows the list shows (ActOnRows), then one log row and the list read
    // again keeping the current row; the caller shows the report.
    ListActionReport RunListAction(const std::vector<ListRow>& rows, const ListActionSpec& spec, const QString& note);
    // After an action on the list's rows (a batch, a dialog opened on the current row): the query
    // run again, so the list shows what the action changed, the highlight on the same row by its
    // key (none when the row left the list).
    void refreshAfterAction();
    // An action on the highlighted row, through ActOnRows: refused with a message when no row is
    // highlighted, or when the row changed or went since it was shown. True when done.
    bool ActOnCurrentRow(const std::function<std::optional<QString>(const ListRow&)>& act);
    // ChangeCurrentListRow of the list's own rows.
    bool ChangeCurrentRow(const std::function<void(const ListRow&)>& change, const QString& unit,
                          const QString& procedure, const QString& remark);
    // The highlighted row for an action that opens a dialog on it (a money dialog, an editor that
    // writes): nothing, with the message, when no row is highlighted or the row changed or went
    // since it was shown; the dialog then guards its own write.
    std::optional<ListRow> CurrentRowAsShown();
    // 刷新: the query of the panel run again, the highlight kept on the same row by its key.
    void RefreshClick();
    // After the list was read again: the highlight on the row of `key` (in `column`), none when
    // the list no longer holds it.
    void keepCurrentRow(const QVariant& key, int column);
    // True when the list has ticked rows; "请选择单据后批量操作！" when it has rows but none is ticked.
    bool HasTickedRows();

    // What a picker hands back: the chosen row's key and number, both empty when none was chosen.
    struct PickedRow {
        QVariant key;
        QString code;
    };
    // Shows a list as a modal picker in a mode. The picker owns the form it is given (a new
    // instance, never the docked one) and frees it before it returns; the caller keeps values.
    static PickedRow ShowAsPicker(std::unique_ptr<QueryListForm> form, int mode);

    // The panel's current state and the last query built from it.
    ListFilterValues filterValues() const;
    const BuiltListQuery& lastQuery() const { return lastQuery_; }
    int currentRow() const;
    QVariant currentKey() const;
    // A filter control by its objectName.
    QWidget* filterControl(const QString& name) const { return filterControls_.value(name); }
    QAction* batchAction(int mode) const;
    bool isPanelExpanded() const { return panelExpanded_; }

    // The parts under the names the lists use.
    ListModel* GoodsInfo = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QString BaseSql;
    bool SelectFlag = false;
    int ListMode = -1;

    QFrame* RzPanelShow = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbSelect = nullptr;
    QToolButton* TbSearch = nullptr;
    QToolButton* TbColumns = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbBatch = nullptr;
    QToolButton* TbFull = nullptr;
    QToolButton* TbExit = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actUnselectAll = nullptr;
    QAction* actSetColumns = nullptr;
    QAction* actResetColumns = nullptr;
    QMenu* PopupBatch = nullptr;

    QCheckBox* CBZhidan = nullptr;
    QComboBox* CBDate = nullptr;
    QDateEdit* DTPBegin = nullptr;
    QDateEdit* DTPEnd = nullptr;
    QComboBox* CBPenson = nullptr;
    QComboBox* ZDMan = nullptr;
    QComboBox* COMcheck = nullptr;
    QComboBox* CBDepart = nullptr;
    QComboBox* OntherList = nullptr;
    QLineEdit* EditOnther = nullptr;
    QPushButton* BtnQuery = nullptr;
    QPushButton* BtnClear = nullptr;
    QPushButton* BtnDetail = nullptr;
    QPushButton* BtnSelect = nullptr;
    QPushButton* BtnClose = nullptr;

    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPaneNum = nullptr;
    QVector<QLabel*> totalPanes;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Every label of the status bar back to what it showed when the form was first shown (its
    // caption, before any query): no figure of an earlier query stays under new conditions. Runs
    // whenever a list model of the form fails to open, whoever opened it.
    void clearStatus();
    // A count read in the background failed: the captions again, and "合计:统计失败" for the rows,
    // never the first page's rows as if they were all.
    void showTotalsFailed();

private:
    void buildToolBar();
    void buildPanel();
    void afterOpen();
    void updateStatus();
    std::optional<KeptListTotals> keptTotals(const ListFilterValues& values, const ListLogin& login) const;
    void runBatchItem(const BatchItem& item);
    void exitClick();
    void logExit();
    void onCellClicked(int row, int column);
    void onDoubleClicked();

    ListDefinition def_;
    BuiltListQuery lastQuery_;
    bool shown_ = false;
    bool exitLogged_ = false;
    bool panelExpanded_ = true;
    QDialog* pickerDialog_ = nullptr;
    PickedRow picked_;
    QHash<QString, QWidget*> filterControls_;
    QHash<QString, QCheckBox*> checkBoxes_;
    QVector<QPair<const BatchItem*, QAction*>> batchActions_;
    QVector<QLineEdit*> edits_;
    QVector<QComboBox*> combos_;
    QVector<QPair<QPointer<QLabel>, QString>> statusCaptions_;
};

} // namespace core
