#pragma once

#include <QString>

namespace core {

// The program's name as the main window's caption shows it.
QString ProductName();

// The main window's caption: the program's name, followed by the edition name the settings
// row keeps (SysSetInfo.SoftName) when one is set.
QString ProductTitle(const QString& softName);

} // namespace core
