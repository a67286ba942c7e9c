#include "customers/UntRecordFileList.h"

#include "core/base/OperationLog.h"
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
    TbExit = core::AddToolButton(ToolBar1, "TbExit", QStringLiteral("退出"));

    Files = new QFileSystemModel(this);
    Files->setObjectName(QStringLiteral("Files"));
    Files->setReadOnly(true);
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

    connect(TbOpenFolder, &QToolButton::clicked, this, &TFrmRecordFileList::TbOpenFolderClick);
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
    if (shown_)
        return;
    shown_ = true;
    core::write_sys_log(core::DM_data->LoginUserID, kRecordFileListTitle, QStringLiteral("进入") + kRecordFileListTitle);
    folder_ = core::DM_data->RecordPath.trimmed();
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir()) {
        // No folder: an empty list.
        FileList->setModel(nullptr);
        return;
    }
    folder_ = QFileInfo(folder_).absoluteFilePath();
    FileList->setRootIndex(Files->setRootPath(folder_));
    FileList->sortByColumn(3, Qt::DescendingOrder); // newest recordings first
}

QString TFrmRecordFileList::currentFile() const {
    if (!FileList->model())
        return {};
    const QModelIndex index = FileList->currentIndex();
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
    const QString place = file.isEmpty() ? folder_ : QFileInfo(file).absolutePath();
    if (!place.isEmpty() && QFileInfo(place).isDir())
        platform::openDocument(place);
}

void TFrmRecordFileList::closeEvent(QCloseEvent* event) {
    if (!exitLogged_) {
        exitLogged_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kRecordFileListTitle, QStringLiteral("退出") + kRecordFileListTitle);
    }
    event->accept();
    core::CloseDockedForm(this);
}

} // namespace customers
