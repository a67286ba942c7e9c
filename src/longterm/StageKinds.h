#pragma once

#include "documents/StageDialog.h"

namespace longterm {

// The stage dialog kind of a long-term order: documents of kind 2 only, looked up by number among
// the long-term orders of the operator's stores and picked in the long-term query with `pickerMode`.
documents::StageKind LongTermStageKind(const QString& caption, const QString& enterRemark, const QString& exitRemark,
                                    int printKind, std::optional<core::RightFlag> right, int pickerMode);

} // namespace longterm
