/*
 * Tests the recordings list form, which lists the ".wav" files of the folder set as RecordPath and
 * opens a file or its folder through the platform starter. SetUp swaps that starter for
 * recordStart, which only appends the program and its arguments to the static list from started(),
 * so the tests check what would be opened without launching anything. The file model fills in the
 * background, so the tests poll the helper listed() with QTest::qWaitFor instead of reading rows
 * at once.
 */
#include "core/base/SysIni.h"
#include "core/lists/UntInsert.h"
#include "customers/UntRecordFileList.h"
#include "platform/ProgramLauncher.h"
#include "support/AppTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// A function-local static, so the list outlives each call and each test; SetUp clears it before
// every test.
std::vector<std::pair<QString, QStringList>>& started() {
    static std::vector<std::pair<QString, QStringList>> list;
    return list;
}

// Returns true so the form treats every start as having succeeded.
bool recordStart(const QString& program, const QStringList& arguments) {
    started().emplace_back(program, arguments);
    return true;
}

// Writes four bytes so the file is not empty; a failed ASSERT_TRUE here only leaves this helper,
// and the test goes on.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
}

// Reads only the rows under the view's root index, i.e. the folder shown, and sorts them so the
// comparison does not depend on model order.
QStringList listed(customers::TFrmRecordFileList& list) {
    QStringList out;
    const QModelIndex root = list.FileList->rootIndex();
    for (int r = 0; r < list.Files->rowCount(root); ++r)
        out << list.Files->fileName(list.Files->index(r, 0, root));
    out.sort();
    return out;
}

} // namespace

class RecordingsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        // Cleared before the hook is set, so counts start at zero in each test.
        started().clear();
        platform::setStarterForTests(&recordStart);
    }
    void TearDown() override {
        // Removed before the base teardown so no later test records into the list.
        platform::setStarterForTests(nullptr);
        AppDbTest::TearDown();
    }
};

// The ".wav" files of the folder, hidden ones too, and new ones as they arrive; opening a file
// and its folder goes to the desktop as paths.
TEST_F(RecordingsDbTest, ListsTheRecordingsAndOpensTheirFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Made absolute so it compares equal to folder() and to the paths the form starts.
    const QString folder = QDir(dir.path()).absolutePath();
    touch(folder + u"/13800000001 20240301.wav"_s);
    // Hidden, with an upper-case extension, yet expected in the list.
    touch(folder + u"/.13800000002.WAV"_s);
    touch(folder + u"/notes.txt"_s);
    // Neither notes.txt nor this directory may be listed, although the directory's name ends in
    // ".wav".
    QDir(folder).mkdir(u"old.wav"_s);
    // The folder is a workstation setting of SYS.INI.
    core::SysIni().setValue(u"Self_Set"_s, u"RecordPath"_s, folder);
    dm().readSettings(core::SysIni());
    EXPECT_EQ(dm().RecordPath, folder);

    customers::TFrmRecordFileList list;
    list.FormShow();
    EXPECT_EQ(list.folder(), folder);
    const QStringList expected = {u".13800000002.WAV"_s, u"13800000001 20240301.wav"_s};
    // The streamed message prints what was listed if the five seconds run out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(list) == expected; }, 5000)) << listed(list).join(u", "_s).toStdString();

    // Added after the form is shown; it must appear without reopening the form.
    touch(folder + u"/13800000003.wav"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(list).size() == 3; }, 5000));

    // Nothing chosen: the folder itself.
    list.FileList->setCurrentIndex({});
    list.TbOpenFolder->click();
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started().back().first, folder);
    EXPECT_TRUE(started().back().second.isEmpty());

    const QModelIndex file = list.Files->index(folder + u"/13800000001 20240301.wav"_s);
    list.FileList->setCurrentIndex(file);
    list.OpenFileClick();
    EXPECT_EQ(started().back().first, folder + u"/13800000001 20240301.wav"_s);
    // Three starts in all: the folder, the file, then the folder of the chosen file.
    list.TbOpenFolder->click();
    EXPECT_EQ(started().back().first, folder);
    EXPECT_EQ(started().size(), 3u);

    list.close();
    // Opening and closing the form each leave one log row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks IN ('进入录音列表', '退出录音列表')"_s).toInt(), 2);
}

// Without a folder set (or one that is gone) the list is empty and nothing is started.
TEST_F(RecordingsDbTest, NoFolderShowsAnEmptyList) {
    // Both an empty path and a missing folder leave the view without a model, and neither button
    // starts anything.
    for (const QString& path : {QString(), u"/no/such/recordings"_s}) {
        dm().RecordPath = path;
        customers::TFrmRecordFileList list;
        list.FormShow();
        EXPECT_EQ(list.FileList->model(), nullptr);
        list.TbOpenFolder->click();
        list.OpenFileClick();
        EXPECT_TRUE(started().empty());
    }
}

// 文件查找 asks for a part of a name and moves on from the chosen file to the next that has it,
// round to the top; the context menu offers it with the file's and the folder's opening.
TEST_F(RecordingsDbTest, FindMovesToTheNextFileWithTheText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    for (const char* name : {"a 13800000001.wav", "b 13900000002.wav", "c 13800000003.WAV"})
        touch(folder + u'/' + QString::fromLatin1(name));
    dm().RecordPath = folder;
    customers::TFrmRecordFileList list;
    list.FormShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(list).size() == 3; }, 5000));
    // Sorted so that a, b and c follow each other for the find steps below.
    list.FileList->sortByColumn(0, Qt::AscendingOrder);
    const auto chosen = [&] { return QFileInfo(list.currentFile()).fileName(); };

    QStringList actions;
    for (QAction* a : list.PopupMenu1->actions())
        if (!a->isSeparator())
            actions << a->text();
    EXPECT_EQ(actions, (QStringList{u"打开"_s, u"打开文件位置"_s, u"文件查找"_s}));

    testsupport::ScriptedUi ui;
    // Queues a handler for the next TFrmInsert dialog; an empty text rejects it.
    const auto answer = [&ui](const QString& text) {
        ui.expectDialog(u"TFrmInsert"_s, [text](QDialog& d) {
            auto& input = static_cast<core::TFrmInsert&>(d);
            EXPECT_EQ(d.windowTitle(), u"文件查找"_s);
            if (text.isEmpty())
                return int(QDialog::Rejected);
            input.Edit1->setText(text);
            input.BtnOkClick();
            return d.result();
        });
    };
    // Nothing is chosen yet, so "1380" lands on a; the next search skips b, which has "1390", and
    // stops at c.
    answer(u"1380"_s);
    list.TbFind->click();
    EXPECT_EQ(chosen(), u"a 13800000001.wav"_s);
    answer(u"1380"_s);
    list.TbFind->click();
    EXPECT_EQ(chosen(), u"c 13800000003.WAV"_s);
    answer(u".wav"_s); // letter case ignored, round to the top
    list.PopupMenu1->actions().last()->trigger();
    EXPECT_EQ(chosen(), u"a 13800000001.wav"_s);
    answer(QString()); // cancelled: nothing moves
    list.TbFind->click();
    EXPECT_EQ(chosen(), u"a 13800000001.wav"_s);
    answer(u"137"_s);
    // "137" matches no file: the box is expected and the chosen file stays.
    ui.expectBox(u"系统提示"_s, u"“137”无此文件！"_s);
    list.TbFind->click();
    EXPECT_EQ(chosen(), u"a 13800000001.wav"_s);

    list.PopupMenu1->actions().first()->trigger(); // 打开
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started().back().first, folder + u"/a 13800000001.wav"_s);
}
