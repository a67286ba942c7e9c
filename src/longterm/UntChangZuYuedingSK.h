#pragma once

#include "core/lists/QueryListForm.h"

#include <QDateTime>

namespace longterm {

// "约定收款": the long-term orders whose agreed next collection (NextSKDate) is due within the
// lead days of switch 26 or overdue, so that staff collect; the filters of the long-term query
// narrow it further. Void orders and orders without a next collection are never listed. The list
// queries when it is first shown and then folds its panel away.
class TFrmChangZuYuedingSK : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmChangZuYuedingSK(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
};

// The list's declaration (columns, fixed conditions, due window, filters, totals).
core::ListDefinition ChangZuYuedingSKDefinition();

// A collection is due when its NextSKDate lies before this moment: the start of the day
// `leadDays` (switch 26) after `now`'s day, so "due within n days" takes whole days, overdue ones
// included.
QDateTime CollectionDueBefore(const QDateTime& now, int leadDays);

} // namespace longterm
