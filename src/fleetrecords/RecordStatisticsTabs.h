#pragma once

#include "core/lists/QueryListForm.h"

#include <QStringList>
#include <QVector>

class QTabWidget;

namespace fleet {

// One result tab: its caption, its grid's layout section in SYS.INI and its export title.
struct ResultTab {
    QString caption;
    QString section;     // "DBGrid1_YearCheckSum"
    QString exportTitle; // "年检统计表"
    QVector<core::GridColumn> columns;
    // Kinds of computed fields (sums are amounts, latest dates date-times).
    QVector<QPair<QString, core::FieldKind>> kinds;
};

// The frame of the records' statistics and the vehicle analysis: the list frame's panel over one
// grid or a tab of grids. Every grid loads its saved layout when the form opens; 列设置, 搜索 and
// 导出 act on the active tab's grid with that tab's section and title; a title click sorts the
// grid it belongs to. 清除条件 is not offered. A subclass runs its statements in runQuery().
class RecordTabsForm : public core::QueryListForm {
    Q_OBJECT
public:
    RecordTabsForm(core::ListDefinition definition, QVector<ResultTab> tabs, QWidget* parent = nullptr);
    ~RecordTabsForm() override;

    void FormShow();
    // 查询: runQuery(); a database error is written to the error file and shown.
    void BtnQueryClick();
    void TbSearchClick();
    void TbExportClick();
    void SetColumnsClick();
    void ResetColumnsClick();

    int tabCount() const { return static_cast<int>(models_.size()); }
    core::ListModel* tabModel(int tab) const { return models_.value(tab); }
    core::DataGrid* tabGrid(int tab) const { return grids_.value(tab); }
    int currentTab() const;
    void setCurrentTab(int tab);
    // The conditions of the panel (store filter first), every value bound.
    core::BuiltListQuery panelConditions() const;

    QTabWidget* PageControl1 = nullptr; // none with a single tab

protected:
    void showEvent(QShowEvent* event) override;
    virtual void runQuery() = 0;
    // Fills the subclass's own lists when the form is first shown.
    virtual void firstShown() {}
    // Whether 导出 follows the operator's export right (the statistics export without it).
    void setExportNeedsRight(bool needs) { exportNeedsRight_ = needs; }
    // Opens a tab's statement (read whole) and formats its fields.
    void openTab(int tab, const QString& sql, const QVariantList& params);
    QLabel* addStatusPane(const QString& name);

private:
    QVector<ResultTab> tabs_;
    QVector<core::ListModel*> models_;
    QVector<core::DataGrid*> grids_;
    bool exportNeedsRight_ = true;
    bool tabsShown_ = false;
};

} // namespace fleet
