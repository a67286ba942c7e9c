#pragma once

namespace core {

// The programs of the help menu, named in SYS.INI [Programs]: the help document (HelpFile, a
// path; relative paths are in the data folder), the calculator (Calculator) and the text
// editor (Editor). A program or file that cannot be found is named in a message.
void ShowHelpFile();
void StartCalculator();
void StartNotepad();

} // namespace core
