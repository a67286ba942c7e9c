#include "core/base/SysIni.h"
#include "customers/UntRecordFileList.h"
#include "platform/ProgramLauncher.h"
#include "support/AppTest.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<std::pair<QString, QStringList>>& started() {
    static std::vector<std::pair<QString, QStringList>> list;
    return list;
}

bool recordStart(const QString& program, const QStringList& arguments) {
    started().emplace_back(program, arguments);
    return true;
}

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
}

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
        started().clear();
        platform::setStarterForTests(&recordStart);
    }
    void TearDown() override {
        platform::setStarterForTests(nullptr);
        AppDbTest::TearDown();
    }
};

// The ".wav" files of the folder, hidden ones too, and new ones as they arrive; opening a file
// and its folder goes to the desktop as paths.
TEST_F(RecordingsDbTest, ListsTheRecordingsAndOpensTheirFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    touch(folder + u"/13800000001 20240301.wav"_s);
    touch(folder + u"/.13800000002.WAV"_s);
    touch(folder + u"/notes.txt"_s);
    QDir(folder).mkdir(u"old.wav"_s);
    // The folder is a workstation setting of SYS.INI.
    core::SysIni().setValue(u"Self_Set"_s, u"RecordPath"_s, folder);
    dm().readSettings(core::SysIni());
    EXPECT_EQ(dm().RecordPath, folder);

    customers::TFrmRecordFileList list;
    list.FormShow();
    EXPECT_EQ(list.folder(), folder);
    const QStringList expected = {u".13800000002.WAV"_s, u"13800000001 20240301.wav"_s};
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(list) == expected; }, 5000)) << listed(list).join(u", "_s).toStdString();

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
    list.TbOpenFolder->click();
    EXPECT_EQ(started().back().first, folder);
    EXPECT_EQ(started().size(), 3u);

    list.close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks IN ('进入录音列表', '退出录音列表')"_s).toInt(), 2);
}

// Without a folder set (or one that is gone) the list is empty and nothing is started.
TEST_F(RecordingsDbTest, NoFolderShowsAnEmptyList) {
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
