/*
 * Exercises the picture window TFrmFixImageInfo against a test database. Each test logs in with
 * switch 4 set on or off, drives the open, save and message dialogs through ScriptedUi, and calls
 * the window's click handlers directly. It then reads ImgDataInfo to see what was stored. Picture
 * files are built in memory from two generators and written into a per-test temporary directory:
 * seeded noise that compresses badly, and a red/blue split whose halves can still be told apart
 * after a turn. The expectations pin down when bytes are kept as loaded and when they become JPEG,
 * and how deletes, browsing, zoom, read-only mode and logging behave.
 */
#include "core/admin/UntFixImageInfo.h"
#include "platform/Jpeg.h"
#include "support/AppTest.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// Fills each of the w*3 RGB888 bytes of every row with noise from a fixed seed, so a given size
// always yields the same image and its JPEG stays large; the 640x480 one at quality 95 is checked
// to exceed 204800 bytes. Any scanline padding past w*3 is not written.
QImage noisy(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            image.scanLine(y)[x] = static_cast<uchar>(rng.bounded(256));
    return image;
}

// Left half red, right half blue.
QImage halves(int w, int h) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(Qt::red);
    // Columns from w/2 on turn blue, so for an odd width the blue part is one column wider: w = 21
    // gives columns 0..9 red and 10..20 blue.
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

// Adds a temporary directory for picture files; QTemporaryDir removes it with the fixture, so each
// test starts with an empty one.
class PicturesDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    // Sets switch 4 from the argument before logging in as ADMIN; the tests pass 1 where they
    // expect large files to be recompressed and 0 where they expect the bytes stored as loaded.
    void login(int autoCompress) {
        setSwitch(4, autoCompress);
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function returning
    // a value; the path is returned even if the write failed. The QFile closes at the end of the
    // function, so the bytes are on disk before a dialog picks the path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The driver casts the dialog to QFileDialog, so it suits only the file dialogs.
    static ScriptedUi::Driver choose(const QString& path) {
        return [path](QDialog& d) {
            static_cast<QFileDialog&>(d).selectFile(path);
            return int(QDialog::Accepted);
        };
    }
    // 新增 with a file, then 保存; returns the stored bytes.
    QByteArray addAndSave(TFrmFixImageInfo& dlg, const QString& path) {
        ScriptedUi ui;
        ui.expectDialog(u"OpenPictureDialog"_s, choose(path)).expectBox(u"系统提示"_s, u"保存成功!"_s);
        dlg.BtnAddClick();
        dlg.BtnSaveClick();
        // Takes the row with the highest ImgRecNum as the one just saved; if nothing was saved the
        // query gives no value and the result is an empty array.
        return scalar(u"SELECT PrcImge FROM ImgDataInfo ORDER BY ImgRecNum DESC LIMIT 1"_s).toByteArray();
    }
    // Flag holds the owner kind, as the direct inserts below show: Flag 0, 1 and 2 rows appear in
    // the document, accident and customer windows.
    int pictures(int owner, int kind) {
        return scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"_s, {owner, kind}).toInt();
    }

    QTemporaryDir dir_;
};

// The open dialog offers the pictures by a Chinese name, PNG among them, and a PNG is shown and
// stored as it was loaded.
TEST_F(PicturesDbTest, APngIsOfferedAndAdded) {
    // Compression is off, so the PNG's bytes must come back unchanged.
    login(0);
    QByteArray png;
    {
        // The buffer writes into png and is closed at the end of the block, before png is used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(halves(60, 40).save(&buffer, "PNG"));
    }
    const QString path = writeFile(u"photo.png"_s, png);
    TFrmFixImageInfo dlg(5, u"ZL20240101-0001"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    ScriptedUi ui;
    ui.expectDialog(u"OpenPictureDialog"_s, [path](QDialog& d) {
          auto& files = static_cast<QFileDialog&>(d);
          // The first name filter is checked by its exact text, extensions included.
          EXPECT_EQ(files.nameFilters().value(0), u"图片文件 (*.jpg *.jpeg *.png *.bmp)"_s);
          files.selectFile(path);
          return int(QDialog::Accepted);
      }).expectBox(u"系统提示"_s, u"保存成功!"_s);
    dlg.BtnAddClick();
    dlg.BtnSaveClick();
    const QByteArray stored = scalar(u"SELECT PrcImge FROM ImgDataInfo ORDER BY ImgRecNum DESC LIMIT 1"_s).toByteArray();
    EXPECT_EQ(stored, png);
    // Decoding the stored bytes gives back the 60x40 image, so the PNG is readable as well as
    // identical.
    EXPECT_EQ(platform::decodePicture(stored).size(), QSize(60, 40));
}

TEST_F(PicturesDbTest, ALargeJpegIsRecompressedWhenAutomaticCompressionIsOn) {
    login(1);
    // Quality 95 on noise keeps the file large.
    const QByteArray original = platform::encodeJpeg(noisy(640, 480), 95);
    // Checks the premise: without a file over 204800 bytes the test would never reach
    // recompression.
    ASSERT_GT(original.size(), 204800);
    const QString path = writeFile(u"big.jpg"_s, original);
    TFrmFixImageInfo dlg(5, u"ZL20240101-0001"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    const QByteArray stored = addAndSave(dlg, path);
    // The recompressed bytes must be smaller, still JPEG and still 640x480; the count and the
    // status label both show the one new picture.
    EXPECT_LT(stored.size(), original.size());
    EXPECT_TRUE(platform::isJpeg(stored));
    EXPECT_EQ(platform::decodePicture(stored).size(), QSize(640, 480));
    EXPECT_EQ(dlg.pictureCount(), 1);
    EXPECT_EQ(dlg.StatusCount->text(), u"1张"_s);
}

TEST_F(PicturesDbTest, FilesAreStoredAsLoadedUnlessCompressionApplies) {
    const QByteArray bigJpeg = platform::encodeJpeg(noisy(640, 480), 95);
    // A JPEG of exactly 204800 bytes: a smaller one padded after its end marker.
    QByteArray exact = platform::encodeJpeg(noisy(400, 300), 90);
    ASSERT_LT(exact.size(), 204800);
    // Zero bytes after the end marker bring the size to exactly 204800 while the file still
    // decodes as JPEG.
    exact.append(QByteArray(204800 - exact.size(), '\0'));
    const QByteArray bitmap = platform::encodeBitmap(halves(300, 240)); // 216 054 bytes
    ASSERT_GT(bitmap.size(), 204800);
    struct Case {
        const char* name;
        int autoCompress;
        QByteArray file;
        bool storedAsLoaded;
    };
    // Together the cases show that recompression needs both the switch on and a file over 204800
    // bytes, and that it turns a bitmap into JPEG as well; a file of exactly 204800 bytes is kept.
    const Case cases[] = {
        {"large jpeg, compression off", 0, bigJpeg, true},
        {"jpeg of exactly 204800 bytes", 1, exact, true},
        {"large bitmap, compression on", 1, bitmap, false},
        {"large bitmap, compression off", 0, bitmap, true},
    };
    // Each case gets a fresh owner (101 to 104) and file name, so the newest row read by
    // addAndSave belongs to that case; the .bin names carry no picture type.
    int owner = 100;
    for (const auto& c : cases) {
        // Logging in again each round sets the switch for that case.
        login(c.autoCompress);
        TFrmFixImageInfo dlg(++owner, u"N"_s, ImgOwnerCustomer, false);
        dlg.FormShow();
        const QByteArray stored = addAndSave(dlg, writeFile(QString::number(owner) + u".bin"_s, c.file));
        // Comparing the equality with the expectation lets one line check both kept and changed
        // bytes.
        EXPECT_EQ(stored == c.file, c.storedAsLoaded) << c.name;
        if (!c.storedAsLoaded) {
            EXPECT_TRUE(platform::isJpeg(stored)) << c.name;
        }
    }
}

TEST_F(PicturesDbTest, ACancelledFileDialogAddsNothing) {
    login(0);
    TFrmFixImageInfo dlg(5, u"N"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    ScriptedUi ui;
    // Rejecting the file dialog leaves Add enabled and Save disabled; the save click that follows
    // is given no box and must write nothing.
    ui.expectDialog(u"OpenPictureDialog"_s, [](QDialog&) { return int(QDialog::Rejected); });
    dlg.BtnAddClick();
    EXPECT_TRUE(dlg.BtnAdd->isEnabled());
    EXPECT_FALSE(dlg.BtnSave->isEnabled());
    dlg.BtnSaveClick();
    EXPECT_EQ(countRows(u"ImgDataInfo"_s), 0);
}

TEST_F(PicturesDbTest, AnUnreadableFileIsReportedAndChangesNothing) {
    login(0);
    TFrmFixImageInfo dlg(5, u"N"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    // A .jpg name with plain text inside: the load fails with the error box, no picture is held
    // and Save stays off.
    ScriptedUi ui;
    ui.expectDialog(u"OpenPictureDialog"_s, choose(writeFile(u"x.jpg"_s, "no picture here")))
        .expectBox(u"系统提示"_s, u"打开图片文件异常.."_s);
    dlg.BtnAddClick();
    EXPECT_FALSE(dlg.hasPicture());
    EXPECT_FALSE(dlg.BtnSave->isEnabled());
}

TEST_F(PicturesDbTest, TurningAPictureStoresATurnedJpeg) {
    login(0);
    const QString path = writeFile(u"h.bmp"_s, platform::encodeBitmap(halves(80, 40)));
    TFrmFixImageInfo dlg(5, u"N"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    const QByteArray before = addAndSave(dlg, path);
    // With compression off the bitmap is kept as loaded, so any later JPEG can only come from the
    // turn.
    ASSERT_TRUE(platform::isBitmap(before));
    // The record id is taken before turning, so the same row can be read back after the save.
    const int id = dlg.currentId();
    dlg.ImgXuanClick();
    EXPECT_TRUE(dlg.BtnSave->isEnabled());
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"保存成功!"_s);
        dlg.BtnSaveClick();
    }
    const QByteArray stored = scalar(u"SELECT PrcImge FROM ImgDataInfo WHERE ImgRecNum = ?"_s, {id}).toByteArray();
    ASSERT_TRUE(platform::isJpeg(stored));
    const QImage turned = platform::decodePicture(stored);
    // One quarter turn swaps 80x40 to 40x80.
    ASSERT_EQ(turned.size(), QSize(40, 80));
    // A quarter turn clockwise: the red left half is now the top half.
    EXPECT_GT(turned.pixelColor(20, 10).red(), 200);
    // (20, 70) lies in the lower half, where the blue right half has turned to.
    EXPECT_GT(turned.pixelColor(20, 70).blue(), 200);
    // The turned picture replaces its row rather than adding one.
    EXPECT_EQ(countRows(u"ImgDataInfo"_s), 1);
}

// A picture deleted at another desk while shown here: turning and saving it is refused with a
// word of it, not told as saved, and nothing is stored in its place.
TEST_F(PicturesDbTest, APictureDeletedElsewhereIsNotSaved) {
    login(0);
    TFrmFixImageInfo dlg(5, u"N"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    addAndSave(dlg, writeFile(u"h.bmp"_s, platform::encodeBitmap(halves(80, 40))));
    dlg.ImgXuanClick();
    // The shown row is removed through a second connection after the turn and before the save.
    otherWorkstation().exec(u"DELETE FROM ImgDataInfo WHERE ImgRecNum = ?"_s, {dlg.currentId()});
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"图片不存在，可能已被删除！"_s);
    dlg.BtnSaveClick();
    // The save inserts no replacement row, and the window's count drops to zero.
    EXPECT_EQ(countRows(u"ImgDataInfo"_s), 0);
    EXPECT_EQ(dlg.pictureCount(), 0);
}

TEST_F(PicturesDbTest, CompressingOnScreenIsStoredOnlyBySave) {
    login(0);
    // With compression off, the first save keeps these bytes as they are.
    const QByteArray original = platform::encodeJpeg(noisy(320, 240), 95);
    TFrmFixImageInfo dlg(5, u"N"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    addAndSave(dlg, writeFile(u"a.jpg"_s, original));
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"压缩图片成功.."_s);
        // Compressing on screen reports success but writes nothing; the stored bytes equal the
        // original until the next save stores the smaller version.
        dlg.ImgYasuoClick();
    }
    EXPECT_EQ(scalar(u"SELECT PrcImge FROM ImgDataInfo"_s).toByteArray(), original);
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"保存成功!"_s);
    dlg.BtnSaveClick();
    EXPECT_LT(scalar(u"SELECT PrcImge FROM ImgDataInfo"_s).toByteArray().size(), original.size());
}

TEST_F(PicturesDbTest, DeleteAsksFirstAndClearThenSaveRemovesToo) {
    login(0);
    TFrmFixImageInfo dlg(5, u"N"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    // Three bitmaps of widths 20, 21 and 22, each saved as its own row.
    for (int i = 0; i < 3; ++i)
        addAndSave(dlg, writeFile(QString::number(i) + u".bmp"_s, platform::encodeBitmap(halves(20 + i, 10))));
    ASSERT_EQ(dlg.pictureCount(), 3);
    {
        ScriptedUi ui;
        // Answering No keeps all three rows; answering Yes deletes the current one and confirms.
        ui.expectBox(u"询问"_s, u"您是否确定要删除当前图片？"_s, QMessageBox::No);
        dlg.BtnDelClick();
    }
    EXPECT_EQ(countRows(u"ImgDataInfo"_s), 3);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除当前图片？"_s, QMessageBox::Yes)
            .expectBox(u"系统提示"_s, u"删除成功!"_s);
        dlg.BtnDelClick();
    }
    EXPECT_EQ(dlg.pictureCount(), 2);
    // ImgDelClick clears the shown picture without asking; only the save that follows removes the
    // row, leaving one.
    dlg.ImgDelClick();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"保存成功!"_s);
        dlg.BtnSaveClick();
    }
    EXPECT_EQ(dlg.pictureCount(), 1);
    EXPECT_EQ(dlg.StatusCount->text(), u"1张"_s);
}

TEST_F(PicturesDbTest, OwnerKindsKeepTheirPicturesApart) {
    login(0);
    const QString path = writeFile(u"p.bmp"_s, platform::encodeBitmap(halves(20, 10)));
    // Owner 42 gets one picture as a document and one as a vehicle.
    for (int kind : {ImgOwnerDocument, ImgOwnerVehicle}) {
        TFrmFixImageInfo dlg(42, u"N"_s, kind, false);
        dlg.FormShow();
        addAndSave(dlg, path);
    }
    // Another workstation's row without a picture is left alone by a list load.
    exec(u"INSERT INTO ImgDataInfo (FixNum, Flag) VALUES (42, 0)"_s);
    TFrmFixImageInfo car(42, u"粤A12345"_s, ImgOwnerVehicle, false);
    car.FormShow();
    // The vehicle window lists only its own kind, so just one picture.
    EXPECT_EQ(car.pictureCount(), 1);
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您是否确定要删除当前图片？"_s, QMessageBox::Yes).expectBox(u"系统提示"_s, u"删除成功!"_s);
    car.BtnDelClick();
    EXPECT_EQ(pictures(42, ImgOwnerVehicle), 0);
    // Deleting the vehicle picture leaves the document kind's two rows: its saved picture and the
    // pictureless Flag 0 row.
    EXPECT_EQ(pictures(42, ImgOwnerDocument), 2);
}

TEST_F(PicturesDbTest, BrowsingStopsAtBothEnds) {
    login(0);
    TFrmFixImageInfo dlg(5, u"N"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    addAndSave(dlg, writeFile(u"1.bmp"_s, platform::encodeBitmap(halves(20, 10))));
    addAndSave(dlg, writeFile(u"2.bmp"_s, platform::encodeBitmap(halves(30, 10))));
    // Reloading the list shows the first picture saved, the one 20 pixels wide.
    dlg.LoadList();
    EXPECT_EQ(dlg.picture().width(), 20);
    ScriptedUi ui;
    // The two boxes must come in this order: first Up at the first picture, then Down past the
    // last.
    ui.expectBox(u"系统提示"_s, u"已到第一条记录.."_s).expectBox(u"系统提示"_s, u"已到最后一条记录.."_s);
    // At the first record Up reports it and disables itself; moving down enables it again.
    dlg.BtnUPClick();
    EXPECT_FALSE(dlg.BtnUP->isEnabled());
    dlg.BtnDownClick();
    EXPECT_EQ(dlg.picture().width(), 30);
    EXPECT_TRUE(dlg.BtnUP->isEnabled());
    // At the last record Down reports it and disables itself.
    dlg.BtnDownClick();
    EXPECT_FALSE(dlg.BtnDown->isEnabled());
}

TEST_F(PicturesDbTest, ReadOnlyAllowsViewingButNoChange) {
    login(0);
    // Flag 1 puts the row under the accident kind the window opens with.
    exec(u"INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (9, 1, ?)"_s,
         {platform::encodeBitmap(halves(40, 20))});
    TFrmFixImageInfo dlg(9, u"SG001"_s, ImgOwnerAccident, true);
    dlg.FormShow();
    EXPECT_TRUE(dlg.hasPicture());
    // Every button that could change the stored pictures is off in read-only mode.
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.BtnAdd, dlg.BtnEdit, dlg.BtnDel, dlg.BtnCancel, dlg.BtnSave,
                                                      dlg.ImgAdd, dlg.ImgDel})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Turning still works for viewing, but Save stays off; save-as and browsing stay on.
    dlg.ImgXuanClick();
    EXPECT_FALSE(dlg.BtnSave->isEnabled());
    EXPECT_TRUE(dlg.ImgLinwai->isEnabled());
    EXPECT_TRUE(dlg.BtnDown->isEnabled());
}

TEST_F(PicturesDbTest, ZoomingInAndOut) {
    login(0);
    exec(u"INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (9, 2, ?)"_s, {platform::encodeBitmap(halves(40, 20))});
    TFrmFixImageInfo dlg(9, u"N"_s, ImgOwnerCustomer, false);
    dlg.FormShow();
    // The fitted size is the base for the zoom steps.
    const QSize fitted = dlg.shownSize();
    dlg.ImgMaxClick();
    EXPECT_FALSE(dlg.isFitting());
    // Each enlarge multiplies both sides by 1.1 and truncates, so a fitted 300x150 would become
    // 330x165.
    EXPECT_EQ(dlg.shownSize(), QSize(int(fitted.width() * 1.1), int(fitted.height() * 1.1)));
    // Shrinks until width plus height is at most 100; the next shrink is refused with a box and
    // leaves the size as it was.
    while (dlg.shownSize().width() + dlg.shownSize().height() > 100)
        dlg.ImgMinClick();
    const QSize small = dlg.shownSize();
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"已经非常小了，不能再继续缩小！"_s);
    dlg.ImgMinClick();
    EXPECT_EQ(dlg.shownSize(), small);
    // ImgQuanClick goes back to fitting after manual zoom.
    dlg.ImgQuanClick();
    EXPECT_TRUE(dlg.isFitting());
}

TEST_F(PicturesDbTest, SaveAsWritesAJpegWithTheOwnerNumberAsDefaultName) {
    login(0);
    // The picture is stored as a bitmap, yet save-as must write JPEG.
    exec(u"INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (9, 0, ?)"_s, {platform::encodeBitmap(halves(40, 20))});
    TFrmFixImageInfo dlg(9, u"ZL0001"_s, ImgOwnerDocument, false);
    dlg.FormShow();
    const QString target = dir_.filePath(u"copy"_s);
    ScriptedUi ui;
    ui.expectDialog(u"SavePictureDialog"_s, [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        // The preselected file name is the owner's number with .jpg.
        EXPECT_TRUE(fd.selectedFiles().value(0).endsWith(u"ZL0001.jpg"_s));
        fd.selectFile(target);
        return int(QDialog::Accepted);
    });
    dlg.ImgLinwaiClick();
    // The chosen name had no suffix, so .jpg is added to it.
    QFile f(target + u".jpg"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(platform::isJpeg(f.readAll()));
}

TEST_F(PicturesDbTest, OpeningAndClosingAreLogged) {
    login(0);
    {
        // The window lives only inside the block, so its exit is logged before the count.
        TFrmFixImageInfo dlg(9, u"N"_s, ImgOwnerDocument, false);
        dlg.FormShow();
    }
    // One entry row and one exit row under the menu name.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks IN (?, ?)"_s,
                     {u"图片管理"_s, u"进入图片管理"_s, u"退出图片管理"_s})
                  .toInt(),
              2);
}

} // namespace
