/*
 * Adds combos to a query list form's condition panel and turns what is chosen in them into SQL
 * conditions with bound values. AddPanelControl finds the grid inside the panel's PanelQuery body,
 * puts a label and control pair in the next free pair slot (four per row) and lets the panel grow
 * to fit. ExtraFilters::build creates one combo per filter, in filter order, and keeps filters_
 * and combos_ index-aligned. fill then loads the dictionary and staff combos, and append reads
 * each combo's current index to add its condition. The state lists at the end supply the fixed
 * Choice entries, each a DanjuFlag or EndDate test.
 */
#include "fleetrecords/RecordStatConditions.h"

#include "core/base/Ucommon.h"
#include "core/lists/QueryListForm.h"
#include "core/widgets/ComboFillers.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

// Each grid row holds four label and control pairs across eight columns: pair p puts its label in
// column 2p and its control in column 2p+1.
constexpr int kPairsPerRow = 4;

// Sets *body to PanelQuery and returns the grid nested as the first item of its layout. Returns
// null when the body, its layout or that first item is missing, or when the item is not a
// QGridLayout.
QGridLayout* panelGrid(core::QueryListForm& form, QWidget** body) {
    *body = form.RzPanelShow->findChild<QWidget*>(u"PanelQuery"_s);
    if (!*body || !(*body)->layout() || (*body)->layout()->count() == 0)
        return nullptr;
    return qobject_cast<QGridLayout*>((*body)->layout()->itemAt(0)->layout());
}

} // namespace

void AddPanelControl(core::QueryListForm& form, const QString& labelText, QWidget* control) {
    QWidget* body = nullptr;
    QGridLayout* grid = panelGrid(form, &body);
    // Without the grid nothing is placed, and the control keeps the parent it was created with.
    if (!grid)
        return;
    control->setParent(body);
    // The first pair after the last one in use.
    int slot = 0;
    // slot ends one past the last occupied pair in row-major order, so gaps before it are never
    // reused. For example, an item at row 1, pair 2 gives slot 1*4+2+1 = 7, and the new pair lands
    // at row 1, columns 6 and 7.
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int pair = 0; pair < kPairsPerRow; ++pair)
            if (grid->itemAtPosition(row, pair * 2 + 1) || grid->itemAtPosition(row, pair * 2))
                slot = row * kPairsPerRow + pair + 1;
    auto* label = new QLabel(labelText, body);
    // The label's name is built from the control's objectName, so that name must be set before
    // this call, as build does.
    label->setObjectName(u"Label"_s + control->objectName());
    grid->addWidget(label, slot / kPairsPerRow, (slot % kPairsPerRow) * 2, Qt::AlignRight);
    grid->addWidget(control, slot / kPairsPerRow, (slot % kPairsPerRow) * 2 + 1);
    // Fixing the height at the larger of the current height and the hint lets the panel grow when
    // a row is added, but never shrinks it.
    form.RzPanelShow->setFixedHeight(std::max(form.RzPanelShow->height(), form.RzPanelShow->sizeHint().height()));
}

// fill and append pair filters_[i] with combos_[i]. That pairing holds after one build on a fresh
// object.
void ExtraFilters::build(core::QueryListForm& form, const QVector<ExtraFilter>& filters) {
    filters_ = filters;
    for (const ExtraFilter& f : filters_) {
        auto* combo = new QComboBox(&form);
        combo->setObjectName(f.name);
        combo->setEditable(false);
        combo->setMinimumWidth(110);
        // For Choice, index 0 is the empty entry, so items[k] sits at combo index k+1. Combos of
        // the other kinds stay empty until fill.
        if (f.kind == ExtraKind::Choice) {
            combo->addItem(QString());
            for (const ChoiceItem& item : f.items)
                combo->addItem(item.caption);
            combo->setCurrentIndex(0);
        }
        AddPanelControl(form, f.label, combo);
        combos_ << combo;
    }
}

// Choice combos keep the entries build gave them. Dictionary and staff combos are loaded here and
// reset to their first entry.
void ExtraFilters::fill() {
    for (int i = 0; i < filters_.size(); ++i) {
        QComboBox* combo = combos_[i];
        switch (filters_[i].kind) {
        case ExtraKind::Choice:
            break;
        case ExtraKind::Dictionary:
            // An empty first entry chooses nothing.
            core::FillSBCombo(combo, filters_[i].listId, false, u" "_s);
            combo->setCurrentIndex(0);
            break;
        case ExtraKind::Staff:
            core::FillPensonCombo(combo, -1, false, true);
            combo->setCurrentIndex(0);
            break;
        }
    }
}

void ExtraFilters::append(QString& conditions, QVariantList& params) const {
    for (int i = 0; i < filters_.size(); ++i) {
        const ExtraFilter& f = filters_[i];
        const QComboBox* combo = combos_[i];
        // Index 0 (the empty entry) and -1 (nothing selected) add nothing. For example, choosing
        // 已审核 from ApprovalStates gives index 2, which maps to items[1] and appends " and
        // a.DanjuFlag & 2 = 2 " with no parameter.
        const int index = combo->currentIndex();
        if (index <= 0)
            continue;
        switch (f.kind) {
        case ExtraKind::Choice:
            if (index - 1 < f.items.size())
                conditions += f.items[index - 1].condition;
            break;
        case ExtraKind::Dictionary: {
            // The chosen entry's number is read from kComboIdRole. An entry without that data adds
            // nothing.
            const QVariant order = combo->itemData(index, core::kComboIdRole);
            if (order.isValid()) {
                conditions += u" and "_s + f.column + u" = ?"_s;
                params << order.toInt();
            }
            break;
        }
        case ExtraKind::Staff: {
            // Staff are shown by name but compared by the code in kComboCodeRole. An empty code
            // adds nothing.
            const QString code = combo->itemData(index, core::kComboCodeRole).toString();
            if (!code.isEmpty()) {
                conditions += u" and "_s + f.column + u" = ?"_s;
                params << code;
            }
            break;
        }
        }
    }
}

// Returns the first combo whose objectName matches, or null when none does.
QComboBox* ExtraFilters::combo(const QString& name) const {
    for (QComboBox* c : combos_)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

namespace {

// Each condition begins with " and ", so it can be appended straight after the frame's conditions.
const ChoiceItem kRecordStatConditionsNotPrinted{u"未打印"_s, u" and a.DanjuFlag & 1 = 0 "_s};
const ChoiceItem kRecordStatConditionsPrinted{u"已打印"_s, u" and a.DanjuFlag & 1 = 1 "_s};
const ChoiceItem kRecordStatConditionsNotApproved{u"未审核"_s, u" and a.DanjuFlag & 2 = 0 "_s};
const ChoiceItem kRecordStatConditionsApproved{u"已审核"_s, u" and a.DanjuFlag & 2 = 2 "_s};

} // namespace

QVector<ChoiceItem> ApprovalStates() {
    return {kRecordStatConditionsNotApproved, kRecordStatConditionsApproved};
}

QVector<ChoiceItem> PrintStates() {
    return {kRecordStatConditionsNotPrinted, kRecordStatConditionsPrinted};
}

QVector<ChoiceItem> DocumentStatesRefuel() {
    // "& 3 = 1" keeps rows with bit 1 set and bit 2 clear, meaning printed but not approved. For
    // example, flag 1 passes, while flag 3 gives 3 & 3 = 3 and is left out.
    return {kRecordStatConditionsNotPrinted, kRecordStatConditionsPrinted, kRecordStatConditionsNotApproved, {u"未审核已打印"_s, u" and a.DanjuFlag & 3 = 1 "_s}, kRecordStatConditionsApproved};
}

QVector<ChoiceItem> DocumentStates() {
    // Holds the same five conditions as DocumentStatesRefuel, but the printed-and-unapproved entry
    // comes third, so the combo index of each entry differs between the two lists.
    return {kRecordStatConditionsNotPrinted, kRecordStatConditionsPrinted, {u"已打印未审核"_s, u" and a.DanjuFlag & 3 = 1 "_s}, kRecordStatConditionsNotApproved, kRecordStatConditionsApproved};
}

QVector<ChoiceItem> DocumentStatesInternalUse() {
    QVector<ChoiceItem> items = DocumentStates();
    // A combo has only one current entry, so an EndDate test is never combined with a DanjuFlag
    // entry of the same selector.
    items << ChoiceItem{u"未还车"_s, u" and a.EndDate IS NULL "_s} << ChoiceItem{u"已还车"_s, u" and a.EndDate IS NOT NULL "_s};
    return items;
}

} // namespace fleet
