#pragma once

#include <QString>
#include <QWidget>

class QFileSystemModel;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;

namespace customers {

// "录音列表": the ".wav" files the call capture leaves in the recordings folder (SYS.INI
// [Self_Set] RecordPath, read when the list opens), hidden ones too, refreshed when the folder
// changes. Opening a file plays it with the desktop's program for it; 打开文件位置 opens the
// folder in the desktop's file manager; 文件查找 finds a file by a part of its name. The list's
// context menu offers the same. Docked.
class TFrmRecordFileList : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRecordFileList(QWidget* parent = nullptr);
    ~TFrmRecordFileList() override;

    void FormShow();
    void OpenFileClick();       // double-click, Enter
    void TbOpenFolderClick();   // 打开文件位置
    void TbFindClick();         // 文件查找: asks for the text
    // Selects the next file (after the chosen one, then from the top) whose name holds `text`,
    // letter case ignored; tells the operator when none does. True when one was found.
    bool FindFile(const QString& text);

    // The folder listed (empty when none is set) and the file chosen (empty when none).
    QString folder() const { return folder_; }
    QString currentFile() const;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbOpenFolder = nullptr;
    QToolButton* TbFind = nullptr;
    QToolButton* TbExit = nullptr;
    QTableView* FileList = nullptr;
    QFileSystemModel* Files = nullptr;
    QMenu* PopupMenu1 = nullptr; // the list's context menu: 打开, 打开文件位置, 文件查找

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString folder_;
    bool shown_ = false;
    bool exitLogged_ = false;
};

} // namespace customers
