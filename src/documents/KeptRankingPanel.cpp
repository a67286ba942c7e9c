#include "documents/KeptRankingPanel.h"

#include "documents/OrderConditions.h"

using namespace Qt::StringLiterals;

namespace documents {

namespace {

// The chosen state when it is 已作废 (on reservations 已取消, the same bit): the void documents
// instead of those that are not.
bool voidChosen(const core::ListDefinition& def, const core::ListFilterValues& values) {
    if (values.statusItem < 0 || values.statusItem >= def.statusItems.size())
        return false;
    const core::StatusItem& item = def.statusItems[values.statusItem];
    return (item.caption == u"已作废"_s || item.caption == u"已取消"_s) && item.lifts == kNotVoidCondition;
}

} // namespace

std::optional<KeptRankingPanel> KeptRankingPanelOf(const core::ListDefinition& def,
                                                   const core::ListFilterValues& values,
                                                   const core::ListLogin& login) {
    // The kept totals are of the documents that are or are not void, by their store and the month
    // (or day) of their document date.
    // A panel without the fixed condition takes the void documents as well.
    const bool withVoided = def.fixedConditions.isEmpty();
    if (login.departFilter.isEmpty() || !def.applyStoreFilter || def.storeFilterKeepsNone
        || (!withVoided && def.fixedConditions != QStringList{kNotVoidCondition}) || def.dateCondition || !values.dateChecked
        || !values.dateFrom.isValid() || !values.dateTo.isValid() || values.dateKind < 0
        || values.dateKind >= def.dateKinds.size() || def.dateKinds[values.dateKind].column != u"a.CarDate"_s)
        return std::nullopt;
    KeptRankingPanel panel;
    panel.from = values.dateFrom;
    panel.toExclusive = values.dateTo.addDays(1);
    panel.storeFilter = login.departFilter;
    if (def.storeCombo && values.storeId >= 0) {
        if (def.storeCondition != u" and a.DepartID = ?"_s)
            return std::nullopt;
        panel.storeId = values.storeId;
    }
    panel.voided = voidChosen(def, values);
    panel.withVoided = withVoided && !panel.voided;

    // The panel's values of the filters the totals keep: its conditions must be theirs alone.
    core::ListFilterValues kept;
    kept.dateChecked = true;
    kept.dateKind = values.dateKind;
    kept.dateFrom = values.dateFrom;
    kept.dateTo = values.dateTo;
    kept.storeId = values.storeId;
    if (panel.voided)
        kept.statusItem = values.statusItem;
    const QString longTerm = LongTermCheck().name;
    for (const core::CheckFilter& check : def.checkFilters) {
        const bool ticked = values.checks.value(check.name, check.checked);
        if (check.name == longTerm)
            panel.withLongTerm = ticked;
        else if (!(ticked ? check.checkedCondition : check.uncheckedCondition).isEmpty())
            return std::nullopt;
        kept.checks.insert(check.name, ticked);
    }
    if (!core::FiltersOnlyAs(def, core::BuildListConditions(def, values, login), kept, login))
        return std::nullopt;

    panel.conditionsOver = [def, values, login](const QDate& from, const QDate& toExclusive) {
        core::ListFilterValues part = values;
        part.dateFrom = from;
        part.dateTo = toExclusive.addDays(-1);
        const core::BuiltListQuery built = core::BuildListConditions(def, part, login);
        return SqlPart{built.conditions, built.params};
    };
    return panel;
}

} // namespace documents
