#pragma once

#include "core/lists/ListDefinition.h"

namespace finance {

// The docked list of a kind of income and expense document (0 to 3): form name ("TFrmShouRu"
// ...), caption, the kind's documents newest first with their state texts and names, the
// panel's dates, lists, texts, states and people, the kind's totals, reversed rows in red. The
// lists belong to no store: no store filter applies.
core::ListDefinition QtskListDefinition(int kind);

} // namespace finance
