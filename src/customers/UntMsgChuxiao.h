#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace customers {

// "短信促销": one advertising text queued to a typed list of numbers (page 发送号码) or to a
// range of numbers (page 号码范围: a prefix and the tails from … to …). With 随机 ticked the
// text of each number is one of the first N variants, chosen at random; "（尾号）" in a text
// becomes the number's last four digits. Invalid and repeated numbers are skipped and counted;
// more than 100 messages are queued only after the operator confirms.
class TFrmMsgChuxiao : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMsgChuxiao(QWidget* parent = nullptr);
    ~TFrmMsgChuxiao() override;

    void FormShow();
    void btnSendClick();  // 发送
    void btnClearClick(); // 清空
    void randomChanged(); // 随机 or the number of variants changed

    // The numbers of the page shown, as typed (nothing when the range is not valid: the
    // operator has been told).
    std::optional<QStringList> candidateNumbers();
    // The texts in use: 发送内容, or the first N variants.
    QStringList texts() const;

    QTabWidget* PageNumbers = nullptr;
    QPlainTextEdit* memHaoma = nullptr;
    QLineEdit* edtQianzui = nullptr;
    QLineEdit* edtFrom = nullptr;
    QLineEdit* edtTo = nullptr;
    QCheckBox* chkRandom = nullptr;
    QSpinBox* spinCount = nullptr;
    QTabWidget* PageTexts = nullptr;
    std::array<QPlainTextEdit*, 10> memTexts{};
    QPushButton* btnSend = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnClose = nullptr;

private:
    bool entryLogged_ = false;
};

// Opens the promotion dialog modally.
void ShowMsgChuxiao();

} // namespace customers
