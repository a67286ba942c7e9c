#include "app/Features.h"
#include "core/Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app::registerAllFeatures();
    return core::runProgram(app);
}
