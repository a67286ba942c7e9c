/*
 * Drives the car editor dialog TFrmCarListEdit as an operator would, then checks what reached the
 * database. ShowCarEditor and ShowCarViewer open the dialog modally, and ScriptedUi runs the
 * handler registered for the dialog's name and answers message boxes in the order they are
 * expected. The handler fills widgets, clicks buttons and returns the dialog's result. Other tests
 * build the editor directly, call FormShow and invoke its slots, which avoids the modal loop. The
 * fixture adds a department, the dictionary entries the combo boxes list, and logs in as ADMIN.
 */
#include "FleetTestData.h"
#include "core/lists/DataGrid.h"
#include "core/widgets/DateEdit.h"
#include "core/lists/ListModel.h"
#include "core/base/OperationLog.h"
#include "core/admin/UntFixImageInfo.h"
#include "fleet/CarRecord.h"
#include "fleet/UntCarListEdit.h"
#include "platform/Jpeg.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Valid only inside handlers registered under the name TFrmCarListEdit.
fleet::TFrmCarListEdit& editor(QDialog& d) {
    return static_cast<fleet::TFrmCarListEdit&>(d);
}

// A missing text means the dictionary entry did not reach the combo. The assertion ends only this
// helper, leaving the combo unchanged for the test.
void choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}

} // namespace

class CarEditorDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = fleettest::addDepartment(conn(), u"一号店"_s);
        // These entries feed the type, colour and fuel lists. Fuel gets two entries, so choosing
        // 纯电动 stores code 2.
        fleettest::addDictionary(conn(), 4, 1, u"轿车"_s);
        fleettest::addDictionary(conn(), 5, 1, u"白色"_s);
        fleettest::addDictionary(conn(), 6, 1, u"汽油"_s);
        fleettest::addDictionary(conn(), 6, 2, u"纯电动"_s);
        loginAs(u"ADMIN"_s);
    }

    // Fills the required fields of a new car.
    static void fillRequired(fleet::TFrmCarListEdit& e, const QString& plate) {
        e.edtCarCPH->setText(plate);
        e.edtCarName->setText(u"比亚迪秦"_s);
        choose(e.cbCarType, u"轿车"_s);
        // The colour is typed into the editable combo rather than chosen by index.
        e.cbCarYanse->setEditText(u"白色"_s);
        choose(e.cbRanyouType, u"纯电动"_s);
    }

    int store = 0;
};

// 新增: the store passed in is preselected; after the first 保存 the dialog holds the new car, so
// 保存 again updates it; empty prices and dates are stored as NULL.
TEST_F(CarEditorDbTest, NewCarSavedTwiceIsOneCar) {
    ScriptedUi ui;
    // btnSave keeps the dialog open and gives it the new key, so the later btnSaveClose updates
    // that row and closes, ending with the dialog's result.
    ui.expectDialog(u"TFrmCarListEdit"_s, [this](QDialog& d) {
        auto& e = editor(d);
        EXPECT_EQ(d.windowTitle(), u"车辆基础信息添加"_s);
        // The affiliation group is hidden when adding a car.
        EXPECT_FALSE(e.GroupGuakao->isVisibleTo(&d));
        EXPECT_EQ(e.cbDepartID->currentText(), u"一号店"_s);
        EXPECT_TRUE(e.edtBuyDate->text().isEmpty());
        fillRequired(e, u" 浙A12345"_s);
        e.edtDuanzuMoneys->setText(u"150"_s);
        e.edtYearCheckDaoqiDate->setDate(QDate(2025, 9, 30));
        e.btnSave->click();
        EXPECT_GT(e.recnum(), 0);
        e.edtCarName->setText(u"比亚迪秦Plus"_s);
        e.btnSaveClose->click();
        return d.result();
    });
    // One success box for each of the two saves.
    ui.expectBox(u"提示"_s, u"保存成功!"_s).expectBox(u"提示"_s, u"保存成功!"_s);
    // Recnum 0 opens the editor for a new car.
    fleet::ShowCarEditor(store, 0);

    EXPECT_EQ(countRows(u"CarListInfo"_s), 1);
    EXPECT_EQ(scalar(u"SELECT CarName FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A12345"_s}).toString(), u"比亚迪秦Plus"_s);
    EXPECT_EQ(scalar(u"SELECT InputMan FROM CarListInfo"_s).toString(), u"ADMIN"_s);
    EXPECT_EQ(scalar(u"SELECT DepartID FROM CarListInfo"_s).toInt(), store);
    EXPECT_EQ(scalar(u"SELECT CarType FROM CarListInfo"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT RanyouType FROM CarListInfo"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE DuanzuMoneys = 150"_s).toInt(), 1);
    for (const char* column : {"ZCzuMoneys", "BuyDate", "InPutDate", "BaoxianDaoqiDate", "Lichen", "JsyMan"})
        EXPECT_TRUE(scalar(u"SELECT %1 FROM CarListInfo"_s.arg(QLatin1String(column))).isNull()) << column;
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE YearCheckDaoqiDate = ?"_s,
                     {QDateTime(QDate(2025, 9, 30), QTime(0, 0))})
                  .toInt(),
              1);
    // Opening and closing the editor each write one log row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks IN ('进入车辆基础信息', '退出车辆基础信息')"_s).toInt(), 2);
}

// The picture's file dialog writes its files' times as the program writes times, not in the
// system's words ("14 Dec 2026").
TEST_F(CarEditorDbTest, ThePictureFileDialogShowsFileTimesAsTheProgramDoes) {
    QTemporaryDir dir;
    QFile file(dir.filePath(u"car.jpg"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    // A known modification time gives the dialog something fixed to show.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(15, 0)), QFileDevice::FileModificationTime));
    file.close();
    fleet::TFrmCarListEdit editor(store, 0, nullptr, false);
    ScriptedUi ui;
    QString shown;
    // The file dialog lists its folder asynchronously, so the handler waits up to five seconds for
    // a row. Column 3 of the file system model is the modification time. Rejecting leaves no
    // picture loaded.
    ui.expectDialog(u"OpenPictureDialog1"_s, [&](QDialog& d) {
        auto& files = static_cast<QFileDialog&>(d);
        files.setDirectory(dir.path());
        files.show();
        auto* view = files.findChild<QTreeView*>(u"treeView"_s);
        const auto listed = [view] { return view && view->model()->rowCount(view->rootIndex()) > 0; };
        if (QTest::qWaitFor(listed, 5000))
            shown = view->model()->index(0, 3, view->rootIndex()).data().toString();
        return int(QDialog::Rejected);
    });
    editor.ImgAddClick();
    // The expected text is in the program's own yyyy-MM-dd HH:mm form.
    EXPECT_EQ(shown, u"2026-12-14 15:00"_s);
}

// Plates that differ only in letter case (or in full-width characters) name one car: the
// editor stores them in one spelling and refuses a second car under another spelling.
TEST_F(CarEditorDbTest, PlatesAreStoredInOneSpellingAndCaseVariantsAreRefused) {
    fleettest::addCar(conn(), u"浙A12345"_s, store);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        // A lower-case copy of the existing plate is refused, so the dialog stays on a new car.
        fillRequired(e, u"浙a12345"_s);
        e.btnSave->click();
        EXPECT_EQ(e.recnum(), 0);
        // Full-width and lower-case input are saved, and the edit box shows the normalised plate.
        fillRequired(e, u" 浙ｂ６６６ｘ"_s);
        e.btnSave->click();
        EXPECT_EQ(e.edtCarCPH->text(), u"浙B666X"_s);
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"车牌号重复!"_s).expectBox(u"提示"_s, u"保存成功!"_s);
    fleet::ShowCarEditor(store, 0);
    EXPECT_EQ(countRows(u"CarListInfo"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE CarCPH = '浙B666X'"_s).toInt(), 1);
}

// Documents and records name a car by its plate: the plate of a car they name cannot be changed
// (its documents would name no car), the plate of a car nothing names can.
TEST_F(CarEditorDbTest, ThePlateOfACarDocumentsNameStays) {
    const qint64 rented = fleettest::addCar(conn(), u"浙D00001"_s, store);
    const qint64 fresh = fleettest::addCar(conn(), u"浙D00002"_s, store);
    // A rental document names only 浙D00001.
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH) VALUES (0, 'ZL-1', '浙D00001')"_s);
    const auto renameTo = [&](qint64 car, const QString& plate) {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCarListEdit"_s, [&](QDialog& d) {
            auto& e = editor(d);
            // Showing the dialog makes focusWidget meaningful for the check below.
            d.show();
            e.edtCarCPH->setText(plate);
            e.btnSave->click();
            if (car == rented)
                EXPECT_EQ(d.focusWidget(), e.edtCarCPH);
            // After a refused save the fields differ from the stored car, so closing asks. The
            // scripted Yes discards the changes.
            e.btnClose->click();
            return d.result();
        });
        if (car == rented) {
            ui.expectBox(u"提示"_s, u"该车辆已有租赁、预约、长租或挂靠单据，不能修改车牌号!"_s);
            ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes);
        } else {
            ui.expectBox(u"提示"_s, u"保存成功!"_s);
        }
        fleet::ShowCarEditor(store, car);
    };
    renameTo(rented, u"浙D99999"_s);
    EXPECT_EQ(scalar(u"SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"_s, {rented}).toString(), u"浙D00001"_s);
    renameTo(fresh, u"浙D99998"_s);
    EXPECT_EQ(scalar(u"SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"_s, {fresh}).toString(), u"浙D99998"_s);
    // The save holds the rule too, whoever calls it.
    auto car = *fleet::CarData::load(conn(), rented);
    car.CarCPH = u"浙D99997"_s;
    EXPECT_EQ(int(fleet::CarData::save(conn(), car, u"ADMIN"_s)), int(fleet::CarSaveResult::PlateInUse));
    EXPECT_EQ(scalar(u"SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"_s, {rented}).toString(), u"浙D00001"_s);
}

// A fixed list that has no values cannot be chosen from: the message says where to add them.
TEST_F(CarEditorDbTest, AnEmptyFixedListSaysWhereToAddValues) {
    // Empties the car type list that fillRequired would choose from.
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 4"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        e.edtCarCPH->setText(u"浙A12345"_s);
        e.edtCarName->setText(u"比亚迪秦"_s);
        // The save stops at the empty type list, so no row is written.
        e.btnSave->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"请在 基础设置-数据字典 中添加车辆类型"_s);
    fleet::ShowCarEditor(store, 0);
    EXPECT_EQ(countRows(u"CarListInfo"_s), 0);
}

// The checks in their order, each with the focus on its field; another car's plate is refused,
// the car's own plate is not.
TEST_F(CarEditorDbTest, ChecksPointAtTheirField) {
    fleettest::addCar(conn(), u"浙B00001"_s, store);
    const qint64 own = fleettest::addCar(conn(), u"浙B00002"_s, store);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        d.show();
        EXPECT_EQ(d.windowTitle(), u"车辆基础信息修改"_s);
        EXPECT_EQ(e.edtCarCPH->text(), u"浙B00002"_s);
        // Another car's plate: refused, with focus on the plate field.
        e.edtCarCPH->setText(u"浙B00001"_s);
        e.btnSave->click();
        EXPECT_EQ(d.focusWidget(), e.edtCarCPH);
        // The car's own plate passes, so the next check reached is the cleared fuel type.
        e.edtCarCPH->setText(u"浙B00002"_s);
        e.cbRanyouType->setCurrentIndex(-1);
        e.btnSave->click();
        EXPECT_EQ(d.focusWidget(), e.cbRanyouType);
        e.btnClose->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"车牌号重复!"_s).expectBox(u"提示"_s, u"燃油类型不能为空!"_s);
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes); // the cleared fuel type
    fleet::ShowCarEditor(store, own);
    // The discarded change leaves the stored fuel type at 1.
    EXPECT_EQ(scalar(u"SELECT RanyouType FROM CarListInfo WHERE Recnum = ?"_s, {own}).toInt(), 1);
}

// Without QxEdit nothing can be saved, a new car included; the viewer saves nothing either.
TEST_F(CarEditorDbTest, SavingNeedsTheEditRight) {
    const qint64 car = fleettest::addCar(conn(), u"浙C00001"_s, store);
    // This operator lacks the edit right, unlike ADMIN.
    addOperator(u"0002"_s, u"李四"_s, store);
    loginAs(u"0002"_s);
    // Both a new car (0) and an existing one open read-only, and SaveCar returns false even when
    // called directly.
    for (const qint64 recnum : {qint64(0), car}) {
        fleet::TFrmCarListEdit e(store, recnum, nullptr, false);
        e.FormShow();
        EXPECT_EQ(e.windowTitle(), u"车辆基础信息(无权限修改)"_s);
        EXPECT_FALSE(e.btnSave->isEnabled());
        EXPECT_FALSE(e.btnSaveClose->isEnabled());
        EXPECT_FALSE(e.btnSaveNew->isEnabled());
        EXPECT_FALSE(e.actImgDel->isEnabled());
        EXPECT_FALSE(e.SaveCar());
    }
    loginAs(u"ADMIN"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCarListEdit"_s, [](QDialog& d) {
        auto& e = editor(d);
        EXPECT_EQ(d.windowTitle(), u"车辆基础信息(查看)"_s);
        // The viewer hides its button panel altogether.
        EXPECT_FALSE(e.PanelButtons->isVisibleTo(&d));
        EXPECT_FALSE(e.btnSave->isEnabled());
        EXPECT_EQ(e.edtCarName->text(), u"比亚迪秦"_s);
        return int(QDialog::Rejected);
    });
    fleet::ShowCarViewer(car);
}

// The dialog follows the register list: 上一条 / 下一条 move the list and load its rows.
TEST_F(CarEditorDbTest, FollowsTheList) {
    const qint64 first = fleettest::addCar(conn(), u"浙D00001"_s, store);
    fleettest::addCar(conn(), u"浙D00002"_s, store, 0, u"第二辆"_s);
    core::ListModel model;
    model.setColumns({{u"CarCPH"_s, u"车牌号"_s}});
    model.setKeyField(u"Recnum"_s);
    // Ordering by plate puts the first car in row 0, the row the grid starts on.
    model.setDefaultOrder({{u"CarCPH"_s, true}});
    model.setStatement(u"SELECT Recnum, CarCPH FROM CarListInfo"_s, {});
    model.open();
    core::DataGrid grid;
    grid.setListModel(&model);
    grid.setCurrentCell(0, 0);

    ScriptedUi ui;
    // The first box comes from 上一条 on the first row, the second from 下一条 on the last row.
    ui.expectBox(u"系统提示"_s, u"已到第一条记录!"_s).expectBox(u"系统提示"_s, u"已到最后一条记录!"_s);
    fleet::TFrmCarListEdit e(store, first, &grid, false);
    e.FormShow();
    EXPECT_FALSE(e.btnPrior->isEnabled());
    EXPECT_TRUE(e.btnNext->isEnabled());
    // On the first row this shows a box and does not move.
    e.btnPriorClick();
    // Moving the grid loads that row's car into the editor.
    e.btnNextClick();
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(e.edtCarName->text(), u"第二辆"_s);
    EXPECT_TRUE(e.btnPrior->isEnabled());
    EXPECT_FALSE(e.btnNext->isEnabled());
    // On the last row the box is shown and the editor stays on 浙D00002.
    e.btnNextClick();
    EXPECT_EQ(e.edtCarCPH->text(), u"浙D00002"_s);
}

// A photo over 204800 bytes is recompressed under switch 4, stored with the next save under
// the vehicle's own owner kind, and deleted at once by 删除, leaving a document's picture with
// the same number alone.
TEST_F(CarEditorDbTest, PhotoIsRecompressedStoredAndDeleted) {
    setSwitch(4, 1);
    loginAs(u"ADMIN"_s);
    // Random pixels compress poorly, so quality 95 goes past 204800 bytes. The assertion guards
    // that premise.
    QImage noise(640, 480, QImage::Format_RGB32);
    auto* rng = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng->generate());
    const QByteArray big = platform::encodeJpeg(noise, 95);
    ASSERT_GT(big.size(), 204800);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"car.jpg"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    const qint64 car = fleettest::addCar(conn(), u"浙E00001"_s, store);
    // A document picture with the car's number, which the photo must not touch.
    exec(u"INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (?, 0, ?)"_s, {car, QByteArray("document")});

    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s).expectBox(u"系统提示"_s, u"删除成功!"_s);
    {
        fleet::TFrmCarListEdit e(store, car, nullptr, false);
        e.FormShow();
        EXPECT_FALSE(e.hasPhoto());
        // Loading recompresses the oversized file, so the held bytes are smaller than the file and
        // still JPEG.
        ASSERT_TRUE(e.LoadPictureFile(path));
        EXPECT_LT(e.photoBytes().size(), big.size());
        EXPECT_TRUE(platform::isJpeg(e.photoBytes()));
        // The photo reaches the table only with this save.
        EXPECT_TRUE(e.SaveCar());
    }
    const QVariant params[] = {car, int(core::ImgOwnerVehicle)};
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"_s, {params[0], params[1]}).toInt(), 1);
    {
        fleet::TFrmCarListEdit e(store, car, nullptr, false);
        e.FormShow();
        EXPECT_TRUE(e.hasPhoto());
        // Delete removes the stored photo at once, with no save. The count below is taken after
        // this editor is gone.
        e.ImgDelClick();
        EXPECT_FALSE(e.hasPhoto());
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"_s, {params[0], params[1]}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT PrcImge FROM ImgDataInfo WHERE FixNum = ? AND Flag = 0"_s, {car}).toByteArray(),
              QByteArray("document"));
}

TEST_F(CarEditorDbTest, UnreadablePictureIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bad.jpg"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with a .jpg name but no image data.
        f.write("not a picture");
    }
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"不能打开此图片文件!"_s);
    fleet::TFrmCarListEdit e(store, 0, nullptr, false);
    e.FormShow();
    // Loading fails with a message box and leaves the editor without a photo.
    EXPECT_FALSE(e.LoadPictureFile(path));
    EXPECT_FALSE(e.hasPhoto());
}
