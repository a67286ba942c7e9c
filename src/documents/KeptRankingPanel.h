#pragma once

#include "core/lists/ListQuery.h"
#include "documents/RankingQuery.h"

#include <optional>

namespace documents {

// An analysis panel (the rental ranking's, 租赁分析's, 预约分析's) as the kept totals can answer it: a
// period by the document date (租赁日期, ticked), the store, 含长租数据 and the state 已作废 (on
// reservations 已取消), each as the panel has it, and nothing else: no other date kind, person,
// state, text, other field or own-records limit. None
// when the panel asks anything more (its conditions are then not those of these filters alone),
// and none without the login's store filter, which leaves out the documents without a store.
// 毛利分析 shares the panel of the rental analyses and asks the same of it.
std::optional<KeptRankingPanel> KeptRankingPanelOf(const core::ListDefinition& def,
                                                   const core::ListFilterValues& values,
                                                   const core::ListLogin& login);

} // namespace documents
