/*
 * Checks the program's message boxes and dialogs: the window flags, width and default button of a
 * box built by ui::newMessageBox, the caption a dialog shows when run through ui::execDialog, and
 * the icon a box ends up with. In each test a ScriptedUi answers the boxes and dialogs the test
 * queues with expectBox and expectDialog, in the order queued, and records what was shown so the
 * test can read it back through shown(). The last test checks the guard that fails a test when a
 * box or dialog opens while the program's connection is inside a transaction.
 */
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "support/AppTest.h"

#include "core/base/Ucommon.h"
#include "support/ScriptedUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MessageBoxes, DialogButtonsOnlyAndWideEnoughForTheTitle) {
    struct Case {
        const char16_t* title;
        const char16_t* text;
    };
    // The second caption is long, so the width check only passes if the box widens itself to fit
    // its title.
    for (const Case c : {Case{u"提示", u"保存成功!"}, Case{u"Kestrova新能源汽车分时长租租赁管理系统 - 连接", u"连接服务器失败!"}}) {
        const QString title = QString::fromUtf16(c.title);
        // Icon, caption, text, the buttons offered and the default button, here No.
        const auto box = ui::newMessageBox({ui::Icon::Information, title, QString::fromUtf16(c.text),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        // The box is shown before its flags and width are read, so its layout has settled its
        // size.
        box->show();
        const Qt::WindowFlags flags = box->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        // The caption is measured in the box's font made bold, and the box must be at least 100
        // pixels wider than that.
        QFont bold = box->font();
        bold.setBold(true);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << title.toStdString();
        // defaultButton() gives a QPushButton and button() a QAbstractButton, so one is cast to
        // compare the two.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        box->close();
    }
}

// A message that only tells (保存成功！) shows the information icon, also where its caller asks
// for the question mark; a question keeps it.
// Every dialog shows a caption: its own, else the caption of the window it was opened from, else
// the system's prompt caption.
TEST(MessageBoxes, EveryDialogHasACaption) {
    QWidget owner;
    owner.setWindowTitle(u"车辆资料"_s);
    QFileDialog files(&owner);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    // A file dialog may set its own caption; when it leaves it empty the owner's caption is
    // expected instead.
    const QString filesOwnTitle = files.windowTitle();
    struct Case {
        const char* what;
        QDialog* dialog;
        QString title;
    };
    // `alone` has no parent, so it has no window to take a caption from.
    QDialog own(&owner), fromOwner(&owner), alone;
    own.setWindowTitle(u"选择车辆"_s);
    const Case cases[] = {
        {"its own", &own, u"选择车辆"_s},
        {"the owner's", &fromOwner, u"车辆资料"_s},
        {"none to take", &alone, u"系统提示"_s},
        {"a file dialog's own", &files, filesOwnTitle.isEmpty() ? u"车辆资料"_s : filesOwnTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        testsupport::ScriptedUi ui;
        // Dialogs are matched by class name; the callback reads the caption while the dialog is up
        // and rejects it so execDialog returns.
        ui.expectDialog(QString::fromLatin1(c.dialog->metaObject()->className()), [&](QDialog& d) {
            shown = d.windowTitle();
            return int(QDialog::Rejected);
        });
        ui::execDialog(*c.dialog);
        EXPECT_EQ(shown, c.title);
    }
}

TEST(MessageBoxes, QuestionMarkOnlyOnQuestions) {
    struct Case {
        ui::Icon asked;
        QMessageBox::StandardButtons buttons;
        ui::Icon shown;
    };
    // A question with only Ok becomes information, a question with Yes and No stays one, and a
    // warning is left as it is.
    const Case cases[] = {
        {ui::Icon::Question, QMessageBox::Ok, ui::Icon::Information},
        {ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, ui::Icon::Question},
        {ui::Icon::Warning, QMessageBox::Ok, ui::Icon::Warning},
    };
    for (const Case& c : cases) {
        testsupport::ScriptedUi ui;
        // The scripted answer is Yes when the box offers Yes, else Ok, so it is always a button
        // the box has.
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s, c.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
        core::ShowBox(u"系统提示"_s, u"保存成功！"_s, c.asked, c.buttons);
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].icon, c.shown);
    }
    testsupport::ScriptedUi ui;
    // ShowInfo uses the caption 提示 and AskYesNo 询问; the question is answered No.
    ui.expectBox(u"提示"_s, u"保存成功！"_s).expectBox(u"询问"_s, u"是否继续？"_s, QMessageBox::No);
    core::ShowInfo(u"保存成功！"_s);
    core::AskYesNo(u"是否继续？"_s);
    EXPECT_EQ(ui.shown()[0].icon, ui::Icon::Information);
    EXPECT_EQ(ui.shown()[1].icon, ui::Icon::Question);
}

} // namespace

namespace {

// The test programs' guard: a box or dialog while the program's connection is inside a
// transaction fails the test; outside one, and on another connection, it does not.
class BoxGuardDbTest : public AppDbTest {};

// The transaction is never committed, so the box opens while it is still open.
void showInsideTransaction() {
    db::Transaction tx(core::DM_data->conn());
    core::ShowInfo(u"请稍候"_s);
}

void openDialogInsideTransaction() {
    db::Transaction tx(core::DM_data->conn());
    QDialog dialog;
    ui::execDialog(dialog);
}

TEST_F(BoxGuardDbTest, BoxesAndDialogsInsideATransactionFailTheTest) {
    testsupport::ScriptedUi script;
    // The third box is the one shown inside the second connection's transaction, which must not
    // trip the guard.
    script.expectBox(u"提示"_s, u"请稍候"_s).expectDialog(u"QDialog"_s, {}).expectBox(u"提示"_s, u"请稍候"_s);
    EXPECT_NONFATAL_FAILURE(showInsideTransaction(), "shown while a transaction is open: box [提示] 请稍候");
    EXPECT_NONFATAL_FAILURE(openDialogInsideTransaction(), "shown while a transaction is open: dialog QDialog");
    auto other = testsupport::openSecondConnection(conn());
    db::Transaction elsewhere(*other);
    core::ShowInfo(u"请稍候"_s);
}

} // namespace
