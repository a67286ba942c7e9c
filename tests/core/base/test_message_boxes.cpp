#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "support/AppTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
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
    for (const Case c : {Case{u"提示", u"保存成功!"}, Case{u"Kestrova新能源汽车分时长租租赁管理系统 - 连接", u"连接服务器失败!"}}) {
        const QString title = QString::fromUtf16(c.title);
        const auto box = ui::newMessageBox({ui::Icon::Information, title, QString::fromUtf16(c.text),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        box->show();
        const Qt::WindowFlags flags = box->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        QFont bold = box->font();
        bold.setBold(true);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << title.toStdString();
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        box->close();
    }
}

} // namespace

namespace {

// The test programs' guard: a box or dialog while the program's connection is inside a
// transaction fails the test; outside one, and on another connection, it does not.
class BoxGuardDbTest : public AppDbTest {};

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
    script.expectBox(u"提示"_s, u"请稍候"_s).expectDialog(u"QDialog"_s, {}).expectBox(u"提示"_s, u"请稍候"_s);
    EXPECT_NONFATAL_FAILURE(showInsideTransaction(), "shown while a transaction is open: box [提示] 请稍候");
    EXPECT_NONFATAL_FAILURE(openDialogInsideTransaction(), "shown while a transaction is open: dialog QDialog");
    auto other = testsupport::openSecondConnection(conn());
    db::Transaction elsewhere(*other);
    core::ShowInfo(u"请稍候"_s);
}

} // namespace
