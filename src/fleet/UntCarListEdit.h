#pragma once

#include "fleet/CarRecord.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace core {
class DataGrid;
class ListNavigator;
class TDateEdit;
} // namespace core


namespace fleet {

// "车辆基础信息": adds, edits or shows one car of the register with its photo. Saving checks the
// required fields and the plate, writes the row, then stores a newly chosen photo. After the
// first save of a new car the dialog holds the stored car, so a second save updates it.
class TFrmCarListEdit : public QDialog {
    Q_OBJECT
public:
    // `departId`: the store preselected for a new car; `recnum`: the car, 0 for a new one;
    // `list`: the register list's grid the dialog follows with 上一条 / 下一条 (or none);
    // `viewOnly`: the viewer (nothing can be saved).
    TFrmCarListEdit(int departId, qint64 recnum, core::DataGrid* list, bool viewOnly, QWidget* parent = nullptr);
    ~TFrmCarListEdit() override;

    // Fills the lists, loads the car, writes the entry row of the log. Run once before exec.
    void FormShow();

    void LoadCar(qint64 recnum);
    // Empties every field for a new car (after 保存|新增).
    void ClearForNew();
    // The checks, then the save and the photo; true when the car was saved.
    bool SaveCar();

    void btnSaveCloseClick(); // 保存|关闭
    void btnSaveClick();      // 保存
    void btnSaveNewClick();   // 保存|新增
    void btnPriorClick();     // 上一条
    void btnNextClick();      // 下一条

    void ImgAddClick(); // 添加: asks for a file
    // Loads a picture file into the photo area (recompressed under switch 4 when larger than
    // 204800 bytes); false after "不能打开此图片文件!" when it cannot be read.
    bool LoadPictureFile(const QString& path);
    void ImgDelClick(); // 删除

    // The car as the fields hold it.
    CarRecord ReadFields() const;
    qint64 recnum() const { return recnum_; }
    const QByteArray& photoBytes() const { return photoBytes_; }
    bool hasPhoto() const { return !photo_.isNull(); }

    QLineEdit* edtCarCPH = nullptr;
    QLineEdit* edtCarName = nullptr;
    QComboBox* cbCarType = nullptr;
    QComboBox* cbCarYanse = nullptr;
    QComboBox* cbRanyouType = nullptr;
    QComboBox* cbDepartID = nullptr;
    QLineEdit* edtCarPailiang = nullptr;
    QLineEdit* edtZuoweiNumber = nullptr;
    QLineEdit* edtYunyingCode = nullptr;
    QLineEdit* edtFadongCode = nullptr;
    QLineEdit* edtDipanCode = nullptr;
    QLineEdit* edtChejiaCode = nullptr;
    QComboBox* cbCarPmtype = nullptr;
    QLineEdit* edtXingshiCode = nullptr;
    QLineEdit* edtLichen = nullptr;
    QLineEdit* edtBaoxianCode = nullptr;
    QComboBox* cbBaoxianGs = nullptr;
    QLineEdit* edtBaoxianCode2 = nullptr;
    QComboBox* cbBaoxianGs2 = nullptr;
    QLineEdit* edtBuyPrice = nullptr;
    core::TDateEdit* edtBuyDate = nullptr;
    core::TDateEdit* edtInPutDate = nullptr;
    core::TDateEdit* edtNextBaoyangDate = nullptr;
    core::TDateEdit* edtYearCheckDaoqiDate = nullptr;
    core::TDateEdit* edtBaoxianDaoqiDate = nullptr;
    core::TDateEdit* edtBaoxianDaoqiDate2 = nullptr;
    QComboBox* cbCarAdder = nullptr;
    QLineEdit* edtGpsHttp = nullptr;
    QLineEdit* edtYajinMoneys = nullptr;
    QLineEdit* edtDayMaxLichen = nullptr;
    QLineEdit* edtChaoliPrice = nullptr;
    QLineEdit* edtDuanzuMoneys = nullptr;
    QLineEdit* edtZCzuMoneys = nullptr;
    QLineEdit* edtCangzuMoneys = nullptr;
    QLineEdit* edtCarHourPrice = nullptr;
    QLineEdit* edtHourBegin = nullptr;
    QLineEdit* edtHourCaoPrice = nullptr;
    QLineEdit* edtCarMinPrice = nullptr;
    QLineEdit* edtMinBegin = nullptr;
    QLineEdit* edtMinCaoPrice = nullptr;
    QLineEdit* edtCarNumPrice = nullptr;
    QLineEdit* edtBaoMonthYajin = nullptr;
    QLineEdit* edtBaoMonthZujin = nullptr;
    QLineEdit* edtBaoYearYajin = nullptr;
    QLineEdit* edtBaoYearZujin = nullptr;
    QComboBox* cbJsyMan = nullptr;
    QPlainTextEdit* memCarNotes = nullptr;

    QGroupBox* GroupGuakao = nullptr;
    QLineEdit* edtGuakaoCode = nullptr;
    QLineEdit* edtGuakaBeginDate = nullptr;
    QLineEdit* edtGuakaEndDate = nullptr;
    QComboBox* cbGuakaoState = nullptr;
    QComboBox* cbGuakaoJsFlag = nullptr;
    QLineEdit* edtGuakaoBl = nullptr;
    QLineEdit* edtGuakaoFee = nullptr;
    QLineEdit* edtGuakaoCxPrice = nullptr;

    QLabel* ImgCar = nullptr;
    QMenu* PopupImg = nullptr;
    QAction* actImgAdd = nullptr;
    QAction* actImgDel = nullptr;

    QWidget* PanelButtons = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnSaveClose = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveNew = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setCaption();
    void showPhoto();
    void setPhoto(const QByteArray& bytes, const QImage& image);
    void clearPhoto();
    QWidget* controlOf(CarField field) const;
    // What an editor check failure tells the operator.
    QString problemText(const CarProblem& problem) const;

    int departId_;
    qint64 recnum_;
    qint64 rowVersion_ = 0; // of the car shown, as loaded or saved
    core::ListNavigator* navigator_ = nullptr;
    bool viewOnly_;
    bool canSave_ = false;
    bool entryLogged_ = false;
    QByteArray photoBytes_;
    QImage photo_;
    bool photoChanged_ = false;
};

// Opens the editor modally for a new car (recnum 0, preselecting the store) or an existing one,
// optionally following the register list's grid; the caller queries its list again afterwards.
void ShowCarEditor(int departId, qint64 recnum, core::DataGrid* list = nullptr);
// Shows a car read-only ("(查看)"); changes nothing.
void ShowCarViewer(qint64 recnum);

} // namespace fleet
