/*
 * Answers the test program's message boxes and modal dialogs in code through the ui hooks, so no
 * window waits for an operator. ScriptedUi keeps a queue of expected steps: its constructor points
 * both hooks at onMessage and onDialog, each of which takes the front step, checks that it matches
 * and returns that step's answer or driver result. The destructor unhooks both and fails the test
 * once for each step left over. AnswerBoxesSafely and FailBoxesInsideTransactions install their
 * own hooks, which do not depend on any script.
 */
#include "support/ScriptedUi.h"

#include "core/base/UntDM_data.h"
#include "core/widgets/DiscardGuard.h"

#include <gtest/gtest.h>

namespace testsupport {

// The list is tried in order. A Yes/No/Cancel box gets No, an OK-only box gets Ok, and a box
// offering none of the three gets NoButton.
void AnswerBoxesSafely() {
    ui::setMessageHook([](const ui::MessageRequest& r) {
        for (auto b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
            if (r.buttons & b)
                return b;
        return QMessageBox::NoButton;
    });
}


ScriptedUi::ScriptedUi() {
    ui::setMessageHook([this](const ui::MessageRequest& r) { return onMessage(r); });
    ui::setDialogHook([this](QDialog& d) { return onDialog(d); });
}

// Both hooks are emptied before reporting, so a box shown later cannot call into this destroyed
// object. This also removes any hook AnswerBoxesSafely had set.
ScriptedUi::~ScriptedUi() {
    ui::setMessageHook({});
    ui::setDialogHook({});
    for (const auto& step : steps_) {
        if (step.isBox)
            ADD_FAILURE() << "expected box never shown: [" << step.title.toStdString() << "] "
                          << step.text.toStdString();
        else
            ADD_FAILURE() << "expected dialog never opened: " << step.dialogName.toStdString();
    }
}

ScriptedUi& ScriptedUi::expectBox(const QString& title, const QString& text, QMessageBox::StandardButton answer) {
    Step s;
    s.isBox = true;
    s.title = title;
    s.text = text;
    s.answer = answer;
    steps_.push_back(std::move(s));
    return *this;
}

// The text is left empty and anyText is set on the step just pushed, so onMessage compares only
// the title.
ScriptedUi& ScriptedUi::expectBoxTitled(const QString& title) {
    expectBox(title, QString());
    steps_.back().anyText = true;
    return *this;
}

ScriptedUi& ScriptedUi::expectDialog(const QString& name, Driver driver) {
    Step s;
    s.isBox = false;
    s.dialogName = name;
    s.driver = std::move(driver);
    steps_.push_back(std::move(s));
    return *this;
}

// Every request lands in shown_ first. When no box step is next, it fails and answers No if
// offered, else Ok, and consumes no step. A box whose title or text mismatches still consumes its
// step and returns that step's answer.
QMessageBox::StandardButton ScriptedUi::onMessage(const ui::MessageRequest& request) {
    shown_.push_back(request);
    if (steps_.empty() || !steps_.front().isBox) {
        ADD_FAILURE() << "unexpected box: [" << request.title.toStdString() << "] " << request.text.toStdString();
        return request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    EXPECT_EQ(step.title.toStdString(), request.title.toStdString()) << "box text: " << request.text.toStdString();
    if (!step.anyText)
        EXPECT_EQ(step.text.toStdString(), request.text.toStdString());
    return step.answer;
}

// A step named "TFrm_login" matches the objectName "TFrm_login" or the class "TFrm_login" or
// "ns::TFrm_login", but not the class "XTFrm_login". A step without a driver rejects the dialog.
int ScriptedUi::onDialog(QDialog& dialog) {
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    if (steps_.empty() || steps_.front().isBox) {
        ADD_FAILURE() << "unexpected dialog: " << className.toStdString() << " "
                      << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    const bool matches = step.dialogName == dialog.objectName() || step.dialogName == className
                      || className.endsWith(QStringLiteral("::") + step.dialogName);
    EXPECT_TRUE(matches) << "expected dialog " << step.dialogName.toStdString() << ", got "
                         << className.toStdString();
    // The dialog is not shown here; what it holds now is what the operator would first see.
    core::MarkInputSaved(&dialog);
    return step.driver ? step.driver(dialog) : QDialog::Rejected;
}

// The depth is read at every show. While DM_data is null, nothing is checked.
void FailBoxesInsideTransactions() {
    ui::setShowObserver([](const QString& what) {
        if (core::DM_data && core::DM_data->conn().transactionDepth() > 0)
            ADD_FAILURE() << "shown while a transaction is open: " << what.toStdString();
    });
}

} // namespace testsupport
