#pragma once

#include "core/lists/GridRoutines.h"
#include "core/lists/ListDefinition.h"
#include "fleet/CarQueries.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QToolButton;

namespace core {
class QueryListForm;
}

namespace fleet {

// What the two car lists (the register and the disposed cars) share.

// Left-aligned columns of the given fields and widths.
QVector<core::ListColumn> CarListColumns(std::initializer_list<core::ColumnSpec> specs);

// The values of a list's filter panel, by control name.
class FilterPanelValues {
public:
    explicit FilterPanelValues(const core::QueryListForm* form) : form_(form) {}
    // The trimmed text of an edit or a drop-down list; empty for any other control.
    QString text(const char* name) const;
    // The id of the chosen item of a drop-down list; none when nothing is chosen.
    std::optional<int> id(const char* name) const;

private:
    const core::QueryListForm* form_;
};

// Runs a car query in the form's list, sets the display formats and "合计：". A database
// failure is written to the error file under unit and title; false then.
bool OpenCarQuery(core::QueryListForm* form, const CarQuery& query, const QString& unit, const QString& title);

// Puts a car list's own buttons on the frame's tool bar: `ahead` in front of the frame's
// buttons, `beforeExit` just before 退出; 全屏 is hidden.
void PlaceCarListButtons(core::QueryListForm* form, std::initializer_list<QToolButton*> ahead, QToolButton* beforeExit);
// The panel's 查询 runs the list's own query instead of the frame's; 清除条件 is not offered.
void UseOwnQuery(core::QueryListForm* form, const std::function<void()>& query);

} // namespace fleet
