/*
 * Builds the stage-dialog kind of the long-term order. The shared StageKind takes the caption,
 * remarks, print kind, right and picker mode as given; the long-term document kind, its number
 * lookup and its query picker are then attached.
 */
#include "longterm/StageKinds.h"

#include "longterm/LongTerm.h"

namespace longterm {

documents::StageKind LongTermStageKind(const QString& caption, const QString& enterRemark, const QString& exitRemark,
                                    int printKind, std::optional<core::RightFlag> right, int pickerMode) {
    documents::StageKind kind{caption, enterRemark, exitRemark, printKind, right, pickerMode};
    kind.document = documents::server::KindLongTerm;
    kind.finder = [](const QString& number) { return FindChangZuByCode(number); };
    kind.picker = [](int mode) { return ShowChangZuChaXunSelect(mode); };
    return kind;
}

} // namespace longterm
