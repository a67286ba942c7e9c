#include "app/Features.h"
#include "app/Registration.h"
#include "app/ServerCatalog.h"
#include "core/base/UntDM_data.h"
#include "core/shell/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app::registerSubsystems();
    app::registerAllFeatures();
    core::SetDatabasePreparer(&app::prepareDatabase);
    return core::runProgram(app);
}
