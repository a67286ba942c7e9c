#include "app/Features.h"
#include "app/Registration.h"
#include "app/ServerCatalog.h"
#include "core/base/UntDM_data.h"
#include "core/shell/Application.h"
#include "core/shell/Startup.h"

int main(int argc, char** argv) {
    // Qt takes its input method as the application object is made.
    core::ApplyInputMethodSetting();
    core::TApplication app(argc, argv);
    app::registerSubsystems();
    app::registerAllFeatures();
    core::SetDatabasePreparer(&app::prepareDatabase);
    return core::runProgram(app);
}
