#include "app/Registration.h"
#include "app/ServerCatalog.h"
#include "core/base/UntDM_data.h"
#include "core/server/PasswordHash.h"
#include "core/shell/Application.h"
#include "db/Error.h"
#include "support/DbTest.h"
#include "support/ScriptedUi.h"
#include "support/Shards.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every test starts as the program does: a loss of the database connection that an earlier test
// caused and never showed (its error caught) is not told in this test's first box.
class StartLikeTheProgram : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { db::takeUntoldConnectionLoss(); }
};

} // namespace

// Every test executable runs headless, with its data folder in a temporary directory, under the
// program's application object; no box or dialog may be shown inside a transaction.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    core::server::setPasswordHashCost(core::server::HashCost::Minimum);
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    core::TApplication app(argc, argv);
    app::registerSubsystems();
    core::SetDatabasePreparer(&app::prepareDatabase);
    testsupport::FailBoxesInsideTransactions();
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::ChooseShardTests();
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartLikeTheProgram);
    const int result = RUN_ALL_TESTS();
    testsupport::finishDatabases();
    return result;
}
