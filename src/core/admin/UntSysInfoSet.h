#pragma once

#include "core/base/SysIni.h"
#include "db/Money.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <optional>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QComboBox;
class QTabWidget;
class QToolButton;

namespace db {
class Connection;
}

namespace core {

class TMoneyEdit;

// The settings row SysSetInfo as the settings dialog edits it. The tracking password is held
// unscrambled here and stored scrambled.
struct SysSetValues {
    int infocode = 1;
    int dayFlag = 0;   // bit 1: the commission period runs across two months (跨月)
    int day1 = 0;      // from this day of the previous month
    int day2 = 0;      // to this day of the current month
    std::array<std::optional<Money>, 5> penFen{}; // PenFen1 .. PenFen5 (salesmen)
    std::array<std::optional<Money>, 5> hfFee{};  // HfFee1 .. HfFee5 (drivers)
    QString softName;     // the edition name after the program's name in the main window's caption
    QString databaseDate; // 数据版本: DatabaseDate, else the database's version SoftVision
    QString gpsCode;
    QString gpsUserName;
    QString gpsPassword;
    int gpsType = 0;
    qint64 rowVersion = 0; // the row's RowVersion as read

    bool crossMonth() const { return (dayFlag & 1) != 0; }
    void setCrossMonth(bool on) { dayFlag = on ? (dayFlag | 1) : (dayFlag & ~1); }
};

// Reads the first settings row. Database errors propagate.
SysSetValues LoadSysSetValues(db::Connection& conn);
// Writes the editable columns back into the row as read (db::updateLoadedRow: a row changed since
// is refused, nothing written); returns its version now. Database errors propagate.
qint64 SaveSysSetValues(db::Connection& conn, const SysSetValues& values);

// "系统设置": the settings row and this workstation's interface colours.
class TFrmSysInfoSet : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSysInfoSet(QWidget* parent = nullptr);

    void FormShow();
    void btnColorClick(int colorIndex);
    void btnDefaultClick();
    void btnSaveClick();
    void done(int result) override;

    QColor panelColor(UiColor which) const { return colors_[static_cast<int>(which)]; }

    QTabWidget* pages = nullptr;
    QRadioButton* rbBenyue = nullptr;   // 本月(本月第一天到最后一天)
    QRadioButton* rbKuayue = nullptr;   // 跨月
    QSpinBox* edtDay1 = nullptr;
    QSpinBox* edtDay2 = nullptr;
    std::array<TMoneyEdit*, 5> edtPenFen{};
    std::array<TMoneyEdit*, 5> edtHfFee{};
    QLineEdit* edtSoftName = nullptr;
    QLineEdit* edtDatabaseDate = nullptr;
    QLineEdit* edtGpsCode = nullptr;
    QLineEdit* edtGpsuserName = nullptr;
    QLineEdit* edtGpsPwr = nullptr;
    QComboBox* cbGpsType = nullptr;
    std::array<QFrame*, kUiColorCount> pnlColor{};
    std::array<QToolButton*, kUiColorCount> btnColor{};
    QPushButton* btnDefault = nullptr;  // 恢复默认
    QPushButton* btnSave = nullptr;     // 保存
    QPushButton* btnClose = nullptr;    // 关闭

private:
    QWidget* buildCommissionPage();
    QWidget* buildOtherPage();
    QWidget* buildColorPage();
    void paintPanels();

    SysSetValues values_;
    std::array<QColor, kUiColorCount> colors_{};
    bool closed_ = false;
};

void ShowSysInfoSet();

} // namespace core
