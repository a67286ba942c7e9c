#pragma once

#include <QString>
#include <vector>

// What the editor of each kind of vehicle event record shows besides the fields every kind has
// (number, plate, document date, handler, store, remarks): one row per field, in the order the
// fields are laid out and checked.
namespace fleet {

enum class RecordFieldType {
    Text,         // a line of text
    Partner,      // partner names of ClientInfo of the kind's partner kind; the name is stored
    Insurer,      // partner names of the insurers (LeixingFlag 2); the name is stored
    Staff,        // staff on duty, every class; the staff code is stored
    DictOrder,    // values of a dictionary list; the value's order number is stored
    DictText,     // values of a dictionary list, or typed text; the text is stored
    Amount,       // an amount
    Quantity,     // a quantity, kept to four decimals like an amount
    Total,        // the sum of DanPrice to DanPrice4, not typed into
    Product,      // DanPrice x DanNumber, typed over when wanted
    DatePicker,   // a date; the time of the loaded or default value is kept
    MaskedDate,   // a date, empty allowed
    MaskedDateTime, // a date and time to the minute
};

struct RecordField {
    const char* column;           // CarFuzhuInfo column, also the control's objectName
    const char16_t* caption;
    RecordFieldType type;
    int list = 0;                 // dictionary list of DictOrder / DictText
    const char16_t* required = nullptr; // the message when left empty; nullptr: optional
};

// The fields of a kind (0 to 6) and what tells its editor apart.
struct RecordEditorInfo {
    const char* formClass;          // "TFrmCarYearCheckEdit"
    std::vector<RecordField> fields;
    const char16_t* storeCaption;   // "部    门" or "用车部门"
    const char16_t* storeRequired;  // "请选择部门!"
    int endDateDays = 0;            // EndDate defaults to DanDate + these days (0: no default)
    bool staysOpen = false;         // keeps the saved record after 保存 (pictures can be added)
    bool presetStore = true;        // a new record starts in the operator's store
};

const RecordEditorInfo& recordEditorInfo(int kind);

} // namespace fleet
