#include "core/base/OperationLog.h"
#include "db/Error.h"
#include "support/ScriptedUi.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Points the data folder at a path below a plain file for the life of the object: nothing can
// be written there.
class UnwritableDataFolder {
public:
    UnwritableDataFolder() : saved_(qgetenv("DORVANE_HOME")) {
        QFile blocker(dir_.filePath(u"blocker"_s));
        blocker.open(QIODevice::WriteOnly);
        qputenv("DORVANE_HOME", dir_.filePath(u"blocker/home"_s).toUtf8());
    }
    ~UnwritableDataFolder() { qputenv("DORVANE_HOME", saved_); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

// Error handling cannot fail in turn: when the error file cannot be written the operator is
// still told, and the caller goes on.
TEST(ErrorLog, WritingIntoAnUnwritableDataFolderDoesNotThrow) {
    const UnwritableDataFolder folder;
    EXPECT_FALSE(core::AppendErrorBlock(u"x"_s, u"db::Error"_s, u"Unit"_s, u"Proc"_s, u"remark"_s));
    ScriptedUi ui;
    ui.expectBox(u"错误"_s, u"数据库操作错误"_s).expectBox(u"错误"_s, u"数据库操作错误"_s);
    EXPECT_NO_THROW(core::WriteErrorLog(db::Error(u"save"_s, u"disk full"_s), u"Unit"_s, u"Proc"_s, u"remark"_s));
    EXPECT_NO_THROW(core::WriteErrorLog(std::runtime_error("bad"), u"Unit"_s, u"Proc"_s, u"remark"_s));
}

} // namespace
