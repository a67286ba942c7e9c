#pragma once

#include "db/Error.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace core {

// An action the rules forbid (the ADMIN account removed, a record still in use). Carries the
// text the operator is shown; nothing has been changed when it is thrown.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A save whose record another workstation changed since it was loaded: nothing was written.
class ChangedElsewhere : public Refusal {
public:
    ChangedElsewhere() : Refusal(db::ChangedElsewhere::text()) {}
};

// The refusal of a save whose record another workstation changed since it was loaded, naming the
// record as its editor does ("客户档案"): the database layer's text names a document ("单据").
inline QString ChangedElsewhereText(const QString& record) {
    return record + QStringLiteral("已被其他用户修改，请重新打开");
}

// Makes a change the rules may refuse: a refusal is shown, a database failure written to the
// error file under unit, procedure and remark. True when the change was made.
bool ChangeUnlessRefused(const std::function<void()>& change, const QString& unit, const QString& procedure,
                         const QString& remark);

} // namespace core
