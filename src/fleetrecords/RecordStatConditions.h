#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

class QComboBox;

namespace core {
class QueryListForm;
}

// Filters of the records' statistics and the vehicle analysis that the list frame's panel has no
// control for: several state selectors side by side, dictionary values compared by their number,
// staff picked by name and compared by code. Each is a combo placed in the panel after the
// frame's own controls; its condition is appended after the frame's, every value bound.
namespace fleet {

// One entry of a state selector: its caption and condition (no values).
struct ChoiceItem {
    QString caption;
    QString condition; // " and a.DanjuFlag & 2 = 0 "
};

enum class ExtraKind {
    Choice,     // fixed entries, each with its own condition; the first entry is empty and adds nothing
    Dictionary, // a dictionary list; " and <column> = ?" with the chosen value's number
    Staff,      // all staff on duty by name; " and <column> = ?" with the chosen person's code
};

struct ExtraFilter {
    ExtraKind kind = ExtraKind::Choice;
    QString name;  // the combo's objectName
    QString label;
    QVector<ChoiceItem> items; // Choice
    int listId = 0;            // Dictionary
    QString column;            // Dictionary, Staff: "a.RanyouType"
};

// The extra combos of one form.
class ExtraFilters {
public:
    // Places the combos in the form's panel, after its last control.
    void build(core::QueryListForm& form, const QVector<ExtraFilter>& filters);
    // Fills the dictionary and staff combos (when the form is first shown); nothing chosen.
    void fill();
    // Appends the conditions of the chosen entries, in the filters' order.
    void append(QString& conditions, QVariantList& params) const;
    QComboBox* combo(const QString& name) const;

private:
    QVector<ExtraFilter> filters_;
    QVector<QComboBox*> combos_;
};

// Places a label and a control in the next free pair of the form's condition panel.
void AddPanelControl(core::QueryListForm& form, const QString& label, QWidget* control);

// The state selectors of the records (DanjuFlag bit 1 printed, bit 2 approved).
QVector<ChoiceItem> ApprovalStates();          // 审核状态: 未审核, 已审核
QVector<ChoiceItem> PrintStates();             // 打印状态: 未打印, 已打印
QVector<ChoiceItem> DocumentStatesRefuel();    // 单据状态 of refuelling and charging (5 entries)
QVector<ChoiceItem> DocumentStates();          // 单据状态 of accidents and insurance (5 entries)
QVector<ChoiceItem> DocumentStatesInternalUse(); // the five, then 未还车 and 已还车

} // namespace fleet
