#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Connection;
}

namespace core {

struct FeedbackValues {
    QString clientName;
    QString lianxiren;
    QString telePhone;
    QString qq;
    QString notes;
};

// Appends one UserFeedback row with the trimmed values. Database errors propagate.
void SaveFeedback(db::Connection& conn, const FeedbackValues& values);

// "意见反馈": one feedback row; once sent from a workstation it is not offered there again.
class TFrmUserFeedback : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUserFeedback(QWidget* parent = nullptr);

    void btnOKClick();

    QLineEdit* edtClientName = nullptr; // 公司名称
    QLineEdit* edtLianxiren = nullptr;  // 联 系 人
    QLineEdit* edtTelePhone = nullptr;  // 联系电话
    QLineEdit* edtQQ = nullptr;         // QQ或微信
    QPlainTextEdit* memNotes = nullptr; // 意见内容
    QPushButton* btnOK = nullptr;       // 确定
    QPushButton* btnClose = nullptr;    // 关闭

private:
    bool sent_ = false; // the row is stored
};

void ShowUserFeedback();

} // namespace core
