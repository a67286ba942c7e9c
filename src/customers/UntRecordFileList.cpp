/*
 * Lists the .wav files of the configured recordings folder in a sortable, drag-only table over a
 * read-only QFileSystemModel. The constructor only builds and wires the widgets; the folder is
 * read and set as the view's root on the first show. Every action goes through currentFile(),
 * which stays empty until then, when no folder exists or when no file is chosen. Entry and exit
 * are each logged once per window.
 */
#include "customers/UntRecordFileList.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/lists/UntInsert.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/DockForm.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "platform/ProgramLauncher.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace customers {

namespace {
const QString kRecordFileListTitle = QStringLiteral("录音列表");
}

TFrmRecordFileList::TFrmRecordFileList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrmRecordFileList"));
    setWindowTitle(kRecordFileListTitle);
    resize(900, 600);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    TbOpenFolder = core::AddToolButton(ToolBar1, "TbOpenFolder", QStringLiteral("打开文件位置"));
    TbFind = core::AddToolButton(ToolBar1, "TbFind", QStringLiteral("文件查找"));
    TbExit = core::AddToolButton(ToolBar1, "TbExit", QStringLiteral("退出"));

    Files = new QFileSystemModel(this);
    Files->setObjectName(QStringLiteral("Files"));
    Files->setReadOnly(true);
    // Only files, hidden ones included; with NameFilterDisables off, names that do not match *.wav
    // are hidden rather than shown greyed.
    Files->setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    Files->setNameFilters({QStringLiteral("*.wav")});
    Files->setNameFilterDisables(false);

    FileList = new QTableView(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setModel(Files);
    FileList->setShowGrid(true);
    FileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows can be dragged out of the list but nothing can be dropped onto it, and cells are never
    // edited.
    FileList->setDragEnabled(true);
    FileList->setDragDropMode(QAbstractItemView::DragOnly);
    FileList->setSortingEnabled(true);
    FileList->verticalHeader()->setVisible(false);
    FileList->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(FileList, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* openFile = PopupMenu1->addAction(QStringLiteral("打开"));
    QAction* openFolder = PopupMenu1->addAction(QStringLiteral("打开文件位置"));
    PopupMenu1->addSeparator();
    QAction* find = PopupMenu1->addAction(QStringLiteral("文件查找"));
    connect(openFile, &QAction::triggered, this, &TFrmRecordFileList::OpenFileClick);
    connect(openFolder, &QAction::triggered, this, &TFrmRecordFileList::TbOpenFolderClick);
    connect(find, &QAction::triggered, this, &TFrmRecordFileList::TbFindClick);
    FileList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking a row first makes it current, so the menu acts on the row under the cursor;
    // on empty space the current row stays. Only 打开 depends on a file being chosen.
    connect(FileList, &QWidget::customContextMenuRequested, this, [this, openFile](const QPoint& at) {
        const QModelIndex index = FileList->indexAt(at);
        if (index.isValid())
            FileList->setCurrentIndex(index);
        openFile->setEnabled(!currentFile().isEmpty());
        PopupMenu1->popup(FileList->viewport()->mapToGlobal(at));
    });

    connect(TbOpenFolder, &QToolButton::clicked, this, &TFrmRecordFileList::TbOpenFolderClick);
    connect(TbFind, &QToolButton::clicked, this, &TFrmRecordFileList::TbFindClick);
    connect(TbExit, &QToolButton::clicked, this, &QWidget::close);
    connect(FileList, &QAbstractItemView::activated, this, &TFrmRecordFileList::OpenFileClick);
    core::SetFormStyle(this);
}

TFrmRecordFileList::~TFrmRecordFileList() = default;

void TFrmRecordFileList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmRecordFileList::FormShow() {
    // showEvent reaches here each time the window is shown again; the guard keeps a single entry
    // log and a single root setup per window.
    if (shown_)
        return;
    shown_ = true;
    core::write_sys_log(core::DM_data->LoginUserID, kRecordFileListTitle, QStringLiteral("进入") + kRecordFileListTitle);
    // Read once, so a changed RecordPath is picked up only by a newly opened window.
    folder_ = core::DM_data->RecordPath.trimmed();
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) {
        // No folder: an empty list.
        FileList->setModel(nullptr);
        return;
    }
    folder_ = QFileInfo(folder_).absoluteFilePath();
    // setRootPath starts watching the folder and returns its index, which becomes the view's root
    // so that the folder's files are listed rather than the whole drive tree.
    FileList->setRootIndex(Files->setRootPath(folder_));
    // Column 3 of QFileSystemModel is the date modified.
    FileList->sortByColumn(3, Qt::DescendingOrder); // newest recordings first
}

QString TFrmRecordFileList::currentFile() const {
    if (!FileList->model())
        return {};
    const QModelIndex index = FileList->currentIndex();
    // No current row, or a directory row, yields an empty path, which callers treat as nothing
    // chosen.
    if (!index.isValid() || Files->isDir(index))
        return {};
    return Files->filePath(index);
}

void TFrmRecordFileList::OpenFileClick() {
    const QString file = currentFile();
    if (!file.isEmpty())
        platform::openDocument(file);
}

// The folder itself, handed to the desktop as a path, never as a command line.
void TFrmRecordFileList::TbOpenFolderClick() {
    const QString file = currentFile();
    // With no file chosen the listed folder itself is opened, otherwise the folder holding the
    // file; folder_ may hold a path that is not a folder, which the isDir test rejects.
    const QString place = file.isEmpty() ? folder_ : QFileInfo(file).absolutePath();
    if (!place.isEmpty() && QFileInfo(place).isDir())
        platform::openDocument(place);
}

void TFrmRecordFileList::TbFindClick() {
    QString text;
    core::ShowInsertMsg(QStringLiteral("文件查找"), QStringLiteral("文件查找：请输入查找内容..."), QString(), text);
    if (!text.isEmpty())
        FindFile(text);
}

bool TFrmRecordFileList::FindFile(const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return false;
    if (FileList->model()) {
        // In the order shown, from the file after the chosen one round to the chosen one itself.
        const QModelIndex root = FileList->rootIndex();
        const int rows = Files->rowCount(root);
        const QModelIndex current = FileList->currentIndex();
        // Example: 10 rows with row 7 current gives the order 8, 9, 0 … 7, so repeating a search
        // steps to the next match and wraps round; with no current row the search starts at row 0.
        const int start = current.isValid() ? current.row() + 1 : 0;
        for (int i = 0; i < rows; ++i) {
            const QModelIndex index = Files->index((start + i) % rows, 0, root);
            if (!Files->isDir(index) && Files->fileName(index).contains(wanted, Qt::CaseInsensitive)) {
                FileList->setCurrentIndex(index);
                FileList->scrollTo(index);
                return true;
            }
        }
    }
    // Reached both when nothing matches and when no folder is listed.
    core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("“") + wanted + QStringLiteral("”无此文件！"),
                  ui::Icon::Information);
    return false;
}

void TFrmRecordFileList::closeEvent(QCloseEvent* event) {
    // closeEvent can run more than once; the flag keeps a single exit log.
    if (!exitLogged_) {
        exitLogged_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kRecordFileListTitle, QStringLiteral("退出") + kRecordFileListTitle);
    }
    event->accept();
    core::CloseDockedForm(this);
}

} // namespace customers
