/*
 * Opens the editor of a vehicle event record, with one entry point per kind; each one only passes
 * its kind on to ShowCarRecordEdit.
 */
#include "fleetrecords/CarRecordEditor.h"
#include "fleetrecords/CarRecords.h"

#include "core/base/UiHooks.h"

namespace fleet {

void ShowCarRecordEdit(int kind, qint64 id, const QString& plate) {
    // The plate is passed on only for a new record (id 0), because an existing record shows its
    // own plate once FormShow loads it. FormShow runs before the dialog opens.
    TFrmCarRecordEdit editor(kind, id, id != 0 ? QString() : plate);
    editor.FormShow();
    ui::execDialog(editor);
}

void ShowSelfCarInfoEdit(qint64 id, const QString& plate) { ShowCarRecordEdit(CarRecordInternalUse, id, plate); }
void ShowCarYearCheckEdit(qint64 id, const QString& plate) { ShowCarRecordEdit(CarRecordInspection, id, plate); }
void ShowCarBaoxianEdit(qint64 id, const QString& plate) { ShowCarRecordEdit(CarRecordInsurance, id, plate); }
void ShowCarBaoYangEdit(qint64 id, const QString& plate) { ShowCarRecordEdit(CarRecordMaintenance, id, plate); }
void ShowAddYouEdit(qint64 id, const QString& plate) { ShowCarRecordEdit(CarRecordRefuel, id, plate); }
void ShowCarWeizhangEdit(qint64 id, const QString& plate) { ShowCarRecordEdit(CarRecordViolation, id, plate); }
void ShowCarShiguEdit(qint64 id, const QString& plate) { ShowCarRecordEdit(CarRecordAccident, id, plate); }

} // namespace fleet
