#include "core/admin/UntTonggao.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "support/AppTest.h"
#include "support/ScriptedUi.h"

#include <QFile>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

class LostConnectionDbTest : public AppDbTest {
protected:
    // Ends the program's session from a second connection, as a server restart or an
    // administrator would; `serverGone` also turns away the connection opened again, as a server
    // that is gone does.
    void loseServer(bool serverGone) {
        if (!other_) {
            // Connections to the test's database are turned away from one outside it.
            db::ConnectionSettings settings = conn().settings();
            settings.name = u"postgres"_s;
            other_ = std::make_unique<db::Connection>(settings);
            other_->open();
        }
        if (serverGone)
            other_->execScript(u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(conn().settings().name));
        refusing_ = serverGone;
        const QVariant pid = scalar(u"SELECT pg_backend_pid()"_s);
        other_->scalar(u"SELECT pg_terminate_backend(?, 5000)"_s, {pid});
        if (serverGone) {
            // The driver finds the session ended at the next statement; the action after it
            // must open a new one and is turned away.
            EXPECT_THROW(scalar(u"SELECT 1"_s), db::ConnectionLost);
            db::takeUntoldConnectionLoss();
        }
    }
    void restoreServer() {
        if (refusing_)
            other_->execScript(u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(conn().settings().name));
        refusing_ = false;
    }
    void TearDown() override {
        restoreServer();
        other_.reset();
        AppDbTest::TearDown();
    }
    static QString errorFile() {
        QFile f(core::ErrorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    std::unique_ptr<db::Connection> other_;
    bool refusing_ = false;
};

struct LostCase {
    const char* name;
    QString title;
    // What the action shows when it went through on a connection opened again (none when empty).
    QString doneTitle;
    QString doneText;
    // Runs the action, calling `lose` where the server goes away.
    std::function<void(const std::function<void()>& lose)> run;
};

// Whatever the action and however it words its own failure (the engine's text with the
// statement, "保存出错", "获取系统时间错误！", "数据库操作错误"), a clerk whose database server is
// gone is told so in his words; the engine's text goes to the error file only. A session the
// server ended (a restart) costs the clerk nothing: the next action opens it again.
TEST_F(LostConnectionDbTest, EveryActionSaysTheServerCannotBeReached) {
    if (!isPostgres())
        GTEST_SKIP() << "a server connection is PostgreSQL's";
    const std::vector<LostCase> cases{
        {"a form's own wording of a failed save", u"系统提示"_s, u"提示"_s, u"保存成功！"_s,
         [](const std::function<void()>& lose) {
             core::TFrmTonggao dlg;
             dlg.memTonggao->setPlainText(u"通告"_s);
             lose();
             dlg.btnSaveClick();
         }},
        {"the server's clock", u"错误"_s, {}, {},
         [](const std::function<void()>& lose) {
             lose();
             try {
                 core::GetServerDateTime();
             } catch (const std::exception& e) {
                 core::ReportException(e, u"Test"_s, u"GetServerDateTime"_s);
             }
         }},
        {"a failed statement", u"错误"_s, {}, {},
         [](const std::function<void()>& lose) {
             lose();
             try {
                 core::DM_data->conn().scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ?"_s, {1});
             } catch (const db::Error& e) {
                 core::WriteErrorLog(e, u"Test"_s, u"query"_s, QString());
             }
         }},
    };
    for (const bool serverGone : {false, true}) {
        for (const LostCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (serverGone ? ", server gone" : ", session ended"));
            {
                // A session the server ended is opened again before the action's statement, which
                // then goes through; a server that is gone is said to be out of reach.
                ScriptedUi ui;
                if (serverGone)
                    ui.expectBox(c.title, db::ConnectionLost::text());
                else if (!c.doneTitle.isEmpty())
                    ui.expectBox(c.doneTitle, c.doneText);
                c.run([&] { loseServer(serverGone); });
            }
            restoreServer();
            EXPECT_EQ(scalar(u"SELECT 1"_s).toInt(), 1) << "the next action opens the connection again";
        }
    }
    const QString file = errorFile();
    EXPECT_TRUE(file.contains(u"not currently accepting connections"_s))
        << "the engine's text is kept for the administrator: " << file.toStdString();
}

} // namespace
