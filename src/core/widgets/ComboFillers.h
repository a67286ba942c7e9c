#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QComboBox;
class QListWidget;

// The routines that fill drop-down lists and check lists from the database. Each clears the
// list first and leaves nothing selected. Attached values: kComboIdRole (the integer a record
// stores: dictionary number, partner, store, customer type) and kComboCodeRole (staff code),
// read back with GetComboID (Ucommon.h). SelectComboCode chooses a default (the operator);
// a record's stored value is shown with the SelectStored routines below.
//
// A failing statement is written to the error file and shown as "数据库操作错误"; the list
// keeps what was added before it, and the filler returns false.
//
// Extra conditions are SQL text of the caller starting with " and ", with "?" placeholders for
// every value; the values go in `params`, in order.
namespace core {

// One list of the data dictionary (SBItemValue, ItemID = itemId) in its order.
// Coded (plain false): when the list has values, first `firstItem` when given (no attached
// value), then each trimmed value with its ValueOrder attached. Plain: first `firstItem`, or
// an empty item when none is given, then each trimmed value without attached value.
bool FillSBCombo(QComboBox* combo, int itemId, bool plain = false, const QString& firstItem = {});

// The message for a required dictionary field left empty: while the list offers no value it
// tells where values are added ("请在 基础设置-数据字典 中添加" + the list's name), else
// `emptyText`.
QString RequiredDictionaryText(const QComboBox* combo, const QString& listName, const QString& emptyText);

// A refusal for a required choice whose list offers nothing tells where its entries are made:
// "请在 " + place + " 中添加" + what (+ a note on which entries the list offers).
QString WhereEntriesAreMade(const QString& place, const QString& what, const QString& note = {});
// Whether a drop-down list offers no entry to choose.
bool OffersNothing(const QComboBox* combo);
// The message for a required staff field left empty: while the list offers nobody, where staff
// are added and, when the list shows one class only, which class ("财务人员"); else `emptyText`.
QString RequiredStaffText(const QComboBox* combo, const QString& what, const QString& emptyText);

// Chooses the operator's store in a list of stores (FillClientDepartCombo kind 2): his own
// department when the list offers it, else the nearest department above his that it offers, else
// the one store when the list offers just one; nothing chosen otherwise.
void SelectOperatorStore(QComboBox* combo);

// A check list of one dictionary list; the values named in `ticked` (a "," list) are ticked, and
// those the list no longer offers are added after its values, ticked, marked as no longer offered.
bool FillSBCheckList(QListWidget* list, const QString& ticked, int itemId);

// kind 0: partners of the store kind (LeixingFlag 1); kind 1: partners under the extra
// condition; kind 2: departments under the extra condition that are the operator's stores (his
// store jurisdiction; an operator without one has every store), by DepartID. Names trimmed, ids
// attached; `firstItem`, when given, comes first with the id 0.
bool FillClientDepartCombo(QComboBox* combo, int kind, const QString& extraCondition = {},
                           const QVariantList& params = {}, const QString& firstItem = {});

// Staff names by name, each with its staff code attached. Only staff on duty unless
// `allStaff`; class 0..4 (driver, salesman, finance, information, other) restricts to staff
// of that class unless switch 3 is set; any other class (-1) means all classes.
bool FillPensonCombo(QComboBox* combo, int staffClass, bool allStaff = false, bool blankFirst = false,
                     const QString& extraCondition = {}, const QVariantList& params = {});

// A stored pick shown in a filled list. The item of the stored value is selected; a value the
// list no longer offers (a person who left or changed class, a retired dictionary entry, a store,
// partner or type removed) is added as an item of its own, marked as no longer offered, and
// selected, so the next save keeps it unless the operator picks another. Such an item goes when
// the next stored value is shown, when the list is emptied or refilled and when nothing is
// selected any more. No value (an empty text or code) selects nothing.
// A staff code (kComboCodeRole); a code no longer offered shows the person's name (the operator's
// for an operator without a staff record), else the code.
void SelectStoredCode(QComboBox* combo, const QString& code);
// An attached id (kComboIdRole); one no longer offered shows its name when the filler of the list
// can look it up (dictionary, partner, store, customer type), else the number (0 included). An id
// below 0 that the list does not offer selects nothing.
void SelectStoredID(QComboBox* combo, std::optional<int> id);
// Whether the entry shown is a stored value the list does not offer, as the SelectStored routines
// add it: a required choice it fills is the row's own value, kept as it was.
bool ShowsStoredValue(const QComboBox* combo);
// A value stored as the item's text (plain dictionary lists, gifts, fixed texts).
void SelectStoredText(QComboBox* combo, const QString& text);

// Fixed items whose stored value is their position (0, 1, ...): each carries it as its id, so a
// stored position is shown with SelectStoredID and read back with GetComboID as in a filled list.
void AddPositionItems(QComboBox* combo, const QStringList& items);

// Plates of the usable vehicles, in plate order.
bool FillCarCPHCombo(QComboBox* combo);
// Customer types (TypeFlag 0) with their CustomType attached.
bool FillCustomTypeCombo(QComboBox* combo);
// Gift names (TypeFlag 1).
bool FillGiftCombo(QComboBox* combo);

} // namespace core
