#pragma once

#include "finance/CouponData.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace core {
class TDateEdit;
class TMoneyEdit;
}

namespace finance {

// "代金券": issues coupons (id 0: one number, a list of numbers one a line, or a range of numbers
// behind a prefix) or edits one coupon (its id), with the stores it may be used in.
class TFrmCashCouponInfoEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCashCouponInfoEdit(int id, QWidget* parent = nullptr);
    ~TFrmCashCouponInfoEdit() override;

    void FormShow();
    // Checks and saves; false (the dialog and its input kept) when refused or failed.
    bool SaveCoupons();
    void BtnSaveClick();

    // The numbers the current tab names, trimmed; nothing when a range bound is not a number.
    std::optional<QStringList> numbers() const;
    QVector<int> tickedStores() const;
    bool savedAny() const { return savedAny_; }

    QTabWidget* PageControl1 = nullptr;
    QLineEdit* EdtDjCode = nullptr;          // 单个号码
    QPlainTextEdit* MemoCodes = nullptr;     // 批量(一行一个)
    QLineEdit* HaomaQianzui = nullptr;       // 批量(号码段): prefix
    QLineEdit* BeginHao = nullptr;
    QLineEdit* EndHao = nullptr;
    core::TDateEdit* EdtFabuDate = nullptr;  // 发布日期
    core::TMoneyEdit* EdtMoneys = nullptr;   // 发行金额
    QComboBox* CBJsrMan = nullptr;           // 经手人
    QComboBox* CBDepart = nullptr;           // 发布部门
    core::TDateEdit* EdtBeginDate = nullptr; // 开始日期
    core::TDateEdit* EdtEndDate = nullptr;   // 结束日期
    QPlainTextEdit* MemoNotes = nullptr;     // 备注
    QListWidget* ListDepart = nullptr;       // 使用范围
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    void fillLists();
    void loadCoupon();
    void tickScope(const QVector<int>& stores);
    QString handlerCode() const;

    int id_;
    qint64 rowVersion_ = 0; // the coupon's RowVersion as loaded
    bool shown_ = false;
    bool savedAny_ = false;
    QString caption_;
};

// Shows the coupon dialog modally (0 issues new coupons); true when something was saved.
bool ShowCashCouponEdit(int id);

} // namespace finance
