#pragma once

class QFileDialog;

namespace platform {

// Makes a file dialog the program's own: Qt's dialog rather than the desktop's, with the file
// list's sizes and modification times written in the program's locale ("2026-12-14 15:00")
// instead of the system's, which may be English, and its folders called 文件夹, not "Folder".
void PrepareFileDialog(QFileDialog& dialog);

} // namespace platform
