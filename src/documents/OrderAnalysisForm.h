#pragma once

#include "core/lists/QueryListForm.h"
#include "documents/DocumentStatus.h"
#include "documents/OrderAnalysis.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLabel;
class QTabWidget;

namespace documents {

// What distinguishes one analysis from another; the condition panel is the same for all analyses
// of one kind of document.
struct OrderAnalysisOptions {
    QString formName;      // "TFrmZulinYingyeFx"
    QString title;         // caption, "租赁分析"
    QString logMenu;       // operation-log menu name, "营业分析"
    QString groupingLabel; // "统计方式→", "汇总方式→", "排名内容→"
    QVector<OrderGrouping> groupings;
    // Rental orders: the rental panel; reservations: the reservation panel (no long-term check).
    AnalysedDocuments documents = AnalysedDocuments::RentalOrders;
    // Reservations: cancelled ones take part (the ranking counts them apart) rather than being
    // left out unless "已取消" is chosen.
    bool withCancelled = false;
    bool reservationFilter = true;  // rental orders: the YdCarCode edit (the ranking has none)
    QStringList texts;              // text filters by name; empty: the set of the documents' analyses
    QStringList otherFields;        // captions of the other-field list, in order
    QString longTermLabel = QStringLiteral("过滤数据 → ");
    QStringList tabs;               // captions of the result tabs ({} = one grid, no tabs)

    // Columns of the first grid; further tabs start with the same columns.
    QVector<core::ListColumn> columns;
    // Export titles by tab (导出 uses the active tab's; see exportTitle()).
    QStringList exportTitles;
    // The first grid's layout section in SYS.INI; empty: the layout is not kept.
    QString gridSection;
    // 列设置 on the tool bar.
    bool columnSettings = false;
    // A fixed note in the status bar after the row count; empty: none.
    QString statusNote;
};

// The docked analysis: the shared condition panel of its documents (date kinds, roles, states,
// store, text filters, other field; for rental orders "含长租数据" on the tool bar after its
// label), the grouping combo CBBoxType, and one result grid or several tabs of grids. The
// condition suffix is the frame's: the store filter first, void orders (cancelled reservations)
// left out unless "已作废" ("已取消") is chosen, which analyses the void (cancelled) ones, every
// value bound. A subclass builds and opens its results in runQuery(); nothing is queried before
// 查询. Title clicks do not sort; zero numbers show blank.
class OrderAnalysisForm : public core::QueryListForm {
    Q_OBJECT
public:
    explicit OrderAnalysisForm(OrderAnalysisOptions options, QWidget* parent = nullptr);
    ~OrderAnalysisForm() override;

    const OrderAnalysisOptions& options() const { return options_; }

    OrderGrouping grouping() const;               // the chosen grouping
    SqlPart conditionSuffix() const;              // the condition suffix with its values
    core::ListLogin login() const;                // who queries: the store filter, the operator, own records only
    core::ListModel* tabModel(int tab) const;     // tab 0 is GoodsInfo/DBGrid1
    core::DataGrid* tabGrid(int tab) const;
    int tabCount() const { return static_cast<int>(models_.size()); }
    int currentTab() const;
    void setCurrentTab(int tab);

    // 查询: runQuery(); a database error is written to the error file and shown, and every
    // result grid and total of the earlier query is cleared.
    void BtnQueryClick();
    // 清除条件: texts and combos emptied; date kind, role, other field and grouping back to
    // their first entries; check boxes and dates keep their values.
    void BtnClearClick();
    // 搜索 and 导出 on the active tab's grid.
    void TbSearchClick();
    void TbExportClick();

    QComboBox* CBBoxType = nullptr;               // the grouping
    QCheckBox* CBChangzu = nullptr;               // 含长租数据, on the tool bar
    QTabWidget* PageControl1 = nullptr;           // the result tabs (none without options.tabs)
    QLabel* LabelNote = nullptr;                  // options.statusNote

protected:
    virtual void runQuery() = 0;                  // 查询 (errors: written to the error file and shown, the list stays closed)
    virtual void groupingChanged();               // default: first column of every tab takes the grouping's caption
    // The export title of a tab: options.exportTitles[tab], else the first one.
    virtual QString exportTitle(int tab) const;
    // A combo with its label in the panel's slot after the grouping (a ranking's measure); a
    // change of it retitles the label column as a change of the grouping does.
    QComboBox* addComboAfterGrouping(const QString& name, const QString& label, const QStringList& items);
    // A pane in the status bar after the row count.
    QLabel* addStatusPane(const QString& name, const QString& text, int width);

private:
    void buildGroupingCombo();
    void moveLongTermCheckToToolBar();
    void buildTabs();
    void clearResults();

    OrderAnalysisOptions options_;
    QVector<std::pair<QLabel*, QString>> panes_; // added panes with their empty text
    QVector<core::ListModel*> models_;
    QVector<core::DataGrid*> grids_;
};

// The condition panel of the analyses of options.documents as a list definition.
core::ListDefinition OrderAnalysisDefinition(const OrderAnalysisOptions& options);

// The other-field list of the analyses (27 kinds: the rental lists' 20, then 特殊要求 ... 还车地址);
// with the reservation number, the ranking's 28 ("预约号" between 燃油类型 and 取车地址).
QStringList AnalysisOtherFields(bool withReservationNumber = false);

} // namespace documents
