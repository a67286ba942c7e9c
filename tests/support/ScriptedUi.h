#pragma once

#include "core/base/UiHooks.h"

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

// Answers every message box from now on with its safest button: No, else Cancel, else OK (for
// tests that open every window and must neither save nor wait).
void AnswerBoxesSafely();

// Scripts the message boxes and modal dialogs of one test, in the order they must appear.
// Anything unexpected, or an expectation left over when the script is destroyed, fails the test.
//
//   ScriptedUi ui;
//   ui.expectBox(u"提示"_s, u"密码不能为空！"_s);
//   ui.expectDialog(u"TFrm_login"_s, [](QDialog& d) { ...; return int(QDialog::Accepted); });
class ScriptedUi {
public:
    using Driver = std::function<int(QDialog&)>;

    ScriptedUi();
    ~ScriptedUi();
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    ScriptedUi& expectBox(const QString& title, const QString& text,
                          QMessageBox::StandardButton answer = QMessageBox::Ok);
    // A box of that title whatever its text (an engine's own error text differs by engine).
    ScriptedUi& expectBoxTitled(const QString& title);
    // `name` matches the dialog's objectName or its class name.
    ScriptedUi& expectDialog(const QString& name, Driver driver);

    // Every box shown so far (expected or not), for assertions on order.
    const std::vector<ui::MessageRequest>& shown() const { return shown_; }
    bool allConsumed() const { return steps_.empty(); }

private:
    struct Step {
        bool isBox = true;
        QString title;
        QString text;
        bool anyText = false;
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        QString dialogName;
        Driver driver;
    };

    QMessageBox::StandardButton onMessage(const ui::MessageRequest& request);
    int onDialog(QDialog& dialog);

    std::deque<Step> steps_;
    std::vector<ui::MessageRequest> shown_;
};

// From now on every box or dialog shown while the program's connection (DM_data's) has a
// transaction open fails the test: the operator would keep the database locked while he reads.
void FailBoxesInsideTransactions();

} // namespace testsupport
