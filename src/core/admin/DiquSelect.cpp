/*
 * Drops a region picker in Picker mode directly below an address edit and returns it without
 * waiting for a choice; a null edit gives null and nothing is shown.
 */
#include "core/admin/DiquSelect.h"

#include "core/admin/UntDiqu.h"

#include <QLineEdit>

namespace core {

TFrmDiqu* ShowDiquSelect(QLineEdit* edit, int width) {
    if (!edit)
        return nullptr;
    auto* picker = new TFrmDiqu(TFrmDiqu::Mode::Picker, edit->window());
    picker->setTargetEdit(edit);
    // The edit's bottom-left corner in screen coordinates, so the picker's top edge meets the
    // edit's bottom edge.
    const QPoint corner = edit->mapToGlobal(QPoint(0, edit->height()));
    picker->setGeometry(corner.x(), corner.y(), width < 0 ? edit->width() : width, 300);
    picker->FormShow();
    picker->show();
    picker->activateWindow();
    return picker;
}

} // namespace core
