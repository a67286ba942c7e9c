#pragma once

#include "fleet/CarDisposal.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class TDateEdit;
}

namespace fleet {

// "车辆清理信息": records the disposal of a car (way, store, staff, receiver, date, amount,
// explanation) and marks it disposed. The car is chosen by plate among usable cars, or given
// by the disposed list's 查看; its own data is shown only.
class TFrmCarCarClearEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCarCarClearEdit(qint64 recnum, QWidget* parent = nullptr);
    ~TFrmCarCarClearEdit() override;

    // Fills the lists and the defaults, loads the car, writes the entry row of the log.
    void FormShow();

    // Looks the typed plate up among usable cars and loads it; false after
    // "请重新输入，你输入的信息不存在.." (an empty plate does nothing and gives false).
    bool LookupPlate();
    void LoadVehicle(qint64 recnum);
    // The checks, then the save; true when the disposal was saved.
    bool SaveDisposal();

    void btnSaveClick();      // 保存
    void btnSavePrintClick(); // 保存|打印

    qint64 recnum() const { return recnum_; }
    // True once a disposal was saved.
    bool saved() const { return saved_; }
    CarDisposal ReadDisposal() const;

    QLineEdit* edtCarCPH = nullptr;
    QPushButton* btnQuery = nullptr;

    QLineEdit* edtCarName = nullptr;
    QComboBox* cbCarType = nullptr;
    QComboBox* cbCarYanse = nullptr;
    QComboBox* cbRanyouType = nullptr;
    QComboBox* cbDepartID = nullptr;
    QLineEdit* edtCarPailiang = nullptr;
    QLineEdit* edtXingshiCode = nullptr;
    QLineEdit* edtYunyingCode = nullptr;
    QLineEdit* edtFadongCode = nullptr;
    QLineEdit* edtDipanCode = nullptr;
    QLineEdit* edtChejiaCode = nullptr;
    QLineEdit* edtCarPmtype = nullptr;
    QLineEdit* edtLichen = nullptr;
    QLineEdit* edtBaoxianCode = nullptr;
    QLineEdit* edtBaoxianGs = nullptr;
    QLineEdit* edtBuyPrice = nullptr;
    core::TDateEdit* edtBuyDate = nullptr;
    core::TDateEdit* edtInPutDate = nullptr;
    core::TDateEdit* edtNextBaoyangDate = nullptr;
    core::TDateEdit* edtYearCheckDaoqiDate = nullptr;
    core::TDateEdit* edtBaoxianDaoqiDate = nullptr;

    QLineEdit* edtChuliName = nullptr;
    QComboBox* cbChuliFlag = nullptr;
    QComboBox* cbChuliDepartID = nullptr;
    QComboBox* cbChuliMan = nullptr;
    core::TDateEdit* edtChuliDate = nullptr;
    QLineEdit* edtChuliMoneys = nullptr;
    QPlainTextEdit* memChuliNote = nullptr;

    QPushButton* btnSave = nullptr;
    QPushButton* btnSavePrint = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void plateLeft();
    void clearVehicle();
    void fillStaff();
    void showDisposal(const CarDisposal& disposal);

    qint64 recnum_;
    QString loadedPlate_;
    qint64 loadedVersion_ = 0; // the car's RowVersion as loaded or last saved
    bool entryLogged_ = false;
    bool saved_ = false;
};

// Opens the disposal editor modally for a car (its Recnum), or 0 to start from an empty plate;
// true when a disposal was saved.
bool ShowCarCarClearEdit(qint64 recnum);

} // namespace fleet
