#pragma once

#include "core/lists/QueryListForm.h"
#include "reports/server/ReportTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLabel;

namespace reports {

// What distinguishes one docked report from another.
struct ReportFrameOptions {
    QString formName;    // objectName, "TFrmDepartIDSum"
    QString title;       // caption and log title, "门店统计"
    QString gridSection; // "DBGrid1_DepartIDListSum" (and + "_sx")
    QString exportTitle; // "门店统计"
    QVector<core::ListColumn> columns;

    // The date-kind combo CBDate; with none the panel still offers the period, without a kind.
    QStringList dateKinds;
    int defaultDateKind = 0;
    // The store combo CBDepart: stores only (DepartFlag 0), or every department.
    bool storeCombo = true;
    bool storesOnly = true;
    QString storeLabel = QStringLiteral("门店");
    // Edits and drop-down lists by name (their columns are not used: the procedure is given the
    // texts). A Staff filter lists the persons of `staffClass`. A Dictionary filter with an
    // idCondition lists the values with their numbers: the procedure is given the chosen number
    // (chosenId), the condition names what it compares.
    QVector<core::TextFilter> textFilters;
    int staffClass = -1;
    QVector<core::CheckFilter> checkFilters;
    // The sort measure combo CBPX ("排名方式"); none when empty.
    QStringList measures;
    int defaultMeasure = 0;
    // A fixed note in the status bar after the panes; none when empty.
    QString statusNote;
    int expandedHeight = 100;
};

// The frame every docked report shares: a filter panel, one call of the report's procedure with
// typed values, its rows in a grid (zeros blank, saved layout, column items, quick locate, title
// sorting, export with the export right), the row count and the report's totals in the status
// bar, the docked-form close rule with the log rows "进入"/"退出" + title.
//
// A report supplies runReport() (the procedure call; db::Error on failure) and, where it totals
// more than the row count, showTotals().
class ReportFrame : public core::QueryListForm {
    Q_OBJECT
public:
    explicit ReportFrame(ReportFrameOptions options, QWidget* parent = nullptr);
    ~ReportFrame() override;

    const ReportFrameOptions& options() const { return options_; }

    // 查询: runs the report and shows its rows; a database error is written to the error file and
    // shown, the grid then keeps what it showed.
    void BtnQueryClick();
    // 清除条件: texts and lists emptied; date kind and measure back to their defaults.
    void BtnClearClick();
    // 导出: the grid to Excel under exportTitle(), when it has rows.
    void TbExportClick();

    // The panel's values.
    int dateKind() const;
    QDate periodFrom() const;
    QDate periodEnd() const;      // the last day chosen
    QDate dayAfterPeriod() const; // periodEnd() + 1: the exclusive end most procedures take
    int storeId() const;          // -1 when none is chosen
    QString text(const QString& filter) const; // trimmed; a Staff filter gives the staff code
    // The number of the value chosen in a Dictionary filter with an idCondition; -1 for none.
    int chosenId(const QString& filter) const;
    bool isChecked(const QString& check) const;
    int measure() const;          // the chosen measure, the default when none
    QString operatorId() const;

    // The rows shown last (the client's copy: row numbers may be filled in).
    const ReportTable& table() const { return table_; }

    QComboBox* CBPX = nullptr; // 排名方式
    QLabel* LabelNote = nullptr;

protected:
    // Runs the report's procedure with the panel's values. Throws db::Error.
    virtual ReportTable runReport() = 0;
    // Changes of the rows on the client before they are shown (row numbers).
    virtual void prepareRows(ReportTable& table);
    // The status bar after the rows are shown; the row count is already there.
    virtual void showTotals(const ReportTable& table);
    virtual QString exportTitle() const;
    // A status pane after the row count (and the panes added before it).
    QLabel* addStatusPane(const QString& name, int minimumWidth = 160);
    void showEvent(QShowEvent* event) override;

private:
    void addMeasureCombo();

    ReportFrameOptions options_;
    ReportTable table_;
    bool filled_ = false;
};

// The row numbers of a ranking: "mc" set to 1, 2, 3 ... in the order returned.
void NumberRows(ReportTable& table);
// Amounts as "%0.2f" joined by "/": "1.00/2.00/3.00".
QString AmountsText(const QVector<Money>& amounts);
// "毛利率：" + margin * 100 / receivable as "%0.2f" + "%"; "毛利率：" alone without receivable.
QString MarginText(Money margin, Money receivable);

} // namespace reports
