#pragma once

#include <QString>

class QWidget;

namespace db {
class Refused;
}

namespace core {

// The column a control is named after: its name without one of the usual prefixes (edt, cb, mem,
// dt, chk) before a capital ("edtCarCode" edits CarCode).
QString ColumnOfControl(const QWidget* control);

// The control of `form` that edits `column`: named after it, bare or with one of the usual
// prefixes (edt, cb, mem, dt, chk), in any letter case. Null when the form has none.
QWidget* FieldForColumn(const QWidget* form, const QString& column);

// The caption the operator reads beside `field`: the label it is the buddy of, else the label
// left of it in its layout; without spacing and the marks "*" and ":". Empty when there is none.
QString FieldCaption(const QWidget* field);

// What a refusal of the database layer says on `form`: a text too long for its column names the
// field by its caption (the column's name when the form has no such field); any other refusal
// says its own text.
QString RefusalText(const QWidget* form, const db::Refused& refusal);

} // namespace core
