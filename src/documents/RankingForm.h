#pragma once

#include "documents/OrderAnalysisForm.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

class QComboBox;

namespace documents {

// A ranking window: the analysis panel with the measure combo 排序方式 after the grouping, the
// groups numbered 1, 2, 3 in the list and counted in the status bar, the money columns totalled
// in panes the subclass adds. The export title names the grouping and the measure:
// "门店<title>(应收款)".
class RankingForm : public OrderAnalysisForm {
    Q_OBJECT
public:
    RankingForm(OrderAnalysisOptions options, const QStringList& measures, QWidget* parent = nullptr);
    ~RankingForm() override;

    // 清除条件: as every analysis, and the measure back to its first entry.
    void BtnClearClick();

    // The chosen measure: its position in the measures the window was built with.
    int measure() const;

    QComboBox* RzCBPX = nullptr; // 排序方式

    // The columns every ranking starts with: 排名 (mc) and the group's label (hj).
    static core::ListColumn rankColumn();
    static core::ListColumn labelColumn();
    // A count (shown as text: whole, or one decimal for shares) and an amount, right aligned.
    static core::ListColumn countColumn(const QString& field, const QString& caption, int width = 60);
    static core::ListColumn moneyColumn(const QString& field, const QString& caption);

protected:
    QString exportTitle(int tab) const override;

    // Opens the ranked rows (in the order of `fields`) on the first one, and counts them in the
    // status bar.
    void showRankedRows(const QStringList& fields, QVector<QVector<QVariant>> rows);
    // A shown count: NULL when empty, so that the cell stays blank.
    static QVariant countCell(const QString& text);
};

} // namespace documents
