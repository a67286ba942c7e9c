#pragma once

// What the tests of the money stage dialogs (settlement, refunds, a reservation's cancellation
// and transfer) share: amounts written as text, a staff member chosen by name, the amounts stored
// on a document, and the receipt dialog driven as the desk does.

#include "support/ScriptedUi.h"

#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "db/Money.h"
#include "finance/UntFinSyInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

namespace stagetest {

// An amount written as the tests write it ("-300", "0.01").
inline Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// Chooses the entry shown as `name` (none when the list has no such entry).
inline void choose(QComboBox* combo, const QString& name) {
    combo->setCurrentIndex(combo->findText(name));
}

// The amount `column` of the document `fixNum` as stored; none for NULL.
inline std::optional<Money> storedAmount(db::Connection& conn, qint64 fixNum, const char* column) {
    return Money::fromDb(conn.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                                         QStringLiteral(" FROM CarRepInfo WHERE FixNum = ?"),
                                     {fixNum}));
}

// The receipt dialog, when it opens next, paid in cash (the account `cashAccount`, shown as
// "1001-现金") at its fixed amount, after `check` has looked at it.
inline void payInCash(testsupport::ScriptedUi& ui, int cashAccount,
                      const std::function<void(finance::TFrmFinSyInfo&)>& check = {}) {
    ui.expectDialog(QStringLiteral("TFrmFinSyInfo"), [=](QDialog& d) {
        auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
        if (check)
            check(f);
        f.CashID->setText(QStringLiteral("1001-现金"));
        core::setTag(f.CashID, cashAccount);
        f.CashMoney->setText(f.SumMoneys->text());
        f.btnSave->click();
        return d.result();
    });
}

// The receipt dialog, when it opens next, closed without saving.
inline void closeReceipt(testsupport::ScriptedUi& ui) {
    ui.expectDialog(QStringLiteral("TFrmFinSyInfo"), [](QDialog& d) {
        static_cast<finance::TFrmFinSyInfo&>(d).btnClose->click();
        return d.result();
    });
}

} // namespace stagetest
