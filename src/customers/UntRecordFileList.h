#pragma once

#include <QString>
#include <QWidget>

class QFileSystemModel;
class QTableView;
class QToolBar;
class QToolButton;

namespace customers {

// "录音列表": the ".wav" files the call capture leaves in the recordings folder (SYS.INI
// [Self_Set] RecordPath, read when the list opens), hidden ones too, refreshed when the folder
// changes. Opening a file plays it with the desktop's program for it; 打开文件位置 opens the
// folder in the desktop's file manager. Docked.
class TFrmRecordFileList : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRecordFileList(QWidget* parent = nullptr);
    ~TFrmRecordFileList() override;

    void FormShow();
    void OpenFileClick();       // double-click, Enter
    void TbOpenFolderClick();   // 打开文件位置

    // The folder listed (empty when none is set) and the file chosen (empty when none).
    QString folder() const { return folder_; }
    QString currentFile() const;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbOpenFolder = nullptr;
    QToolButton* TbExit = nullptr;
    QTableView* FileList = nullptr;
    QFileSystemModel* Files = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString folder_;
    bool shown_ = false;
    bool exitLogged_ = false;
};

} // namespace customers
