#include "core/admin/UntSysInfoSet.h"
#include "core/admin/Untsyslog.h"
#include "core/base/SysIni.h"
#include "core/base/UntChangepwd.h"
#include "core/base/UntDM_data.h"
#include "core/base/UntLogin.h"
#include "core/lists/ListModel.h"
#include "core/shell/Startup.h"
#include "core/shell/MainMenu.h"
#include "core/shell/UntMain.h"
#include "core/widgets/DiscardGuard.h"
#include "db/Query.h"
#include "platform/IniFile.h"
#include "support/AppTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// A new installation, started as an operator would: log in, look around, quit.
class StartupLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(SysIni::defaultPath());
        file_ = QDir(QDir::tempPath()).filePath(u"dorvane-startup-log-%1.db"_s.arg(QCoreApplication::applicationPid()));
        QFile::remove(file_);
        platform::IniFile(SysIni::defaultPath()).setValue(u"Database"_s, u"File"_s, file_);
    }
    void TearDown() override {
        setMessageLoop({});
        QFile::remove(SysIni::defaultPath());
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(file_ + suffix);
    }
    // Runs the program, logging in as ADMIN with the initial password and setting his own.
    int run() {
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_login"_s, [](QDialog& d) {
            auto& login = static_cast<TFrm_login&>(d);
            login.id->setEditText(login.id->itemText(0));
            login.btnLoginClick();
            return login.result();
        });
        // The initial password is replaced by his own before the main window opens.
        ui.expectDialog(u"Tfrm_changepwd"_s, [](QDialog& d) {
            auto& change = static_cast<Tfrm_changepwd&>(d);
            change.edtNewPwd->setText(u"own-password"_s);
            change.edtConfirmPwd->setText(u"own-password"_s);
            change.btnOKClick();
            return change.result();
        });
        ui.expectBox(u"提示"_s, u"密码修改成功！"_s);
        return runProgram(*qApp);
    }
    static QStringList listedRemarks(const ListModel& model) {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.value(row, u"c_remarks"_s).toString();
        return out;
    }

    QString file_;
};

TEST_F(StartupLogTest, LoginFormsAndQuitAreLoggedAndTheViewerFindsTodaysRowsWithItsDefaultDates) {
    QStringList listed;
    setMessageLoop([&](QApplication&, TFrmMain& window) {
        // One name in the caption, nothing appended by the application.
        EXPECT_EQ(window.windowTitle(), u"Kestrova新能源汽车分时长租租车管理系统2020.1"_s);
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        {
            TFrmSysInfoSet settings;
            settings.btnClose->click();
        }
        Tfrm_syslog viewer;
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_syslog_query"_s, [](QDialog& d) {
            static_cast<TFrm_syslog_query&>(d).BtnOKClick(); // the dates as the dialog opens
            return d.result();
        });
        viewer.TbQueryClick();
        listed = listedRemarks(*viewer.ADOQuery1);
        return 0;
    });
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(listed.contains(u"登录系统"_s)) << listed.join(u", "_s).toStdString();
    EXPECT_TRUE(listed.contains(u"进入系统设置"_s));
    EXPECT_TRUE(listed.contains(u"退出系统设置"_s));

    // Quitting leaves its row too.
    TDM_data dm;
    EXPECT_EQ(dm.conn()
                  .scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_userid = 'ADMIN' AND c_menu = '登陆系统' "
                          "AND c_remarks = '退出系统'"_s)
                  .toInt(),
              1);
}

// 退出系统 ends the whole session: the windows the operator opened outside the main window close
// with it (one question for all their unsaved input), the quit is logged and the program ends;
// nobody carries on in an order window under the operator who left.
TEST_F(StartupLogTest, ExitClosesEveryWindowOfTheSessionAndEndsTheProgram) {
    QPointer<QDialog> order;
    bool stuck = false;
    setMessageLoop([&](QApplication& app, TFrmMain& window) {
        window.show();
        // A document window: top-level, freed when closed, with input not saved.
        order = new QDialog(nullptr);
        order->setAttribute(Qt::WA_DeleteOnClose);
        auto* field = new QLineEdit(order);
        AskBeforeDiscarding(order);
        order->show();
        field->setText(u"未保存"_s);
        QTimer::singleShot(0, &window, [&window] {
            ScriptedUi ui;
            ui.expectBox(u"询问"_s, u"您是否确定要退出系统？"_s, QMessageBox::Yes);
            ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes);
            window.runEntry(*FindMenuEntry(u"系统管理"_s, u"退出系统"_s));
        });
        // Stopped with this loop: a time-out left on the application would fire in a later test
        // and write into this test's dead frame.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &app, [&] {
            stuck = true;
            app.exit(1);
        });
        watchdog.start(5000);
        return app.exec();
    });
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(stuck) << "the program ran on after 退出系统";
    EXPECT_TRUE(!order || !order->isVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    delete order.data();
    TDM_data dm;
    EXPECT_EQ(dm.conn()
                  .scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_userid = 'ADMIN' AND c_remarks = '退出系统'"_s)
                  .toInt(),
              1);
}

// Answering No to the question about unsaved input keeps the whole session: the main window and
// the order window stay open.
TEST_F(StartupLogTest, ExitKeepsTheSessionWhenUnsavedInputIsKept) {
    bool bothOpen = false;
    setMessageLoop([&](QApplication&, TFrmMain& window) {
        window.show();
        QDialog order;
        auto* field = new QLineEdit(&order);
        AskBeforeDiscarding(&order);
        order.show();
        field->setText(u"未保存"_s);
        {
            ScriptedUi ui;
            ui.expectBox(u"询问"_s, u"您是否确定要退出系统？"_s, QMessageBox::Yes);
            ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::No);
            EXPECT_FALSE(window.close());
        }
        bothOpen = window.isVisible() && order.isVisible();
        return 0;
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(bothOpen);
}

TEST(QtTranslation, StandardButtonsSpeakChinese) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s))
        GTEST_SKIP() << "Qt's Chinese translation is not installed (qt6-translations-l10n)";
    QTranslator* translator = core::InstallQtTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(cancel, u"取消"_s);
}

} // namespace

namespace {

// The input method of SYS.INI is named to Qt when one of that name is installed for it.
TEST(InputMethod, TheSettingNamesAnInstalledInputMethod) {
    const QStringList installed = {u"ibus"_s, u"compose"_s, u"fcitx5"_s, u"fcitx"_s};
    struct Case { const char16_t* ime; const char16_t* module; };
    for (const Case& c : {Case{u"ibus", u"ibus"}, Case{u" IBus ", u"ibus"}, Case{u"fcitx", u"fcitx"},
                          Case{u"中文(简体) - 搜狗拼音输入法", u""}, Case{u"", u""}})
        EXPECT_EQ(core::InputMethodModule(QString::fromUtf16(c.ime), installed), QString::fromUtf16(c.module))
            << QString::fromUtf16(c.ime).toStdString();

    const bool had = qEnvironmentVariableIsSet("QT_IM_MODULE");
    const QByteArray before = qgetenv("QT_IM_MODULE");
    QFile::remove(core::SysIni::defaultPath());
    qunsetenv("QT_IM_MODULE");
    core::SysIni().setValue(u"SrfNameSet"_s, u"qiyong"_s, u"1"_s); // an input method chosen
    core::SysIni().setValue(u"SrfNameSet"_s, u"ImeName"_s, u"搜狗拼音输入法"_s);
    core::ApplyInputMethodSetting(installed);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_IM_MODULE")); // unknown here: the desktop's own
    core::SysIni().setValue(u"SrfNameSet"_s, u"ImeName"_s, u"IBus"_s);
    core::ApplyInputMethodSetting(installed);
    EXPECT_EQ(qgetenv("QT_IM_MODULE"), QByteArray("ibus"));
    if (had)
        qputenv("QT_IM_MODULE", before);
    else
        qunsetenv("QT_IM_MODULE");
    QFile::remove(core::SysIni::defaultPath());
}

} // namespace
