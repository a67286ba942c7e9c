#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core {

class TDM_data;

// "登陆系统": the only way into the program. Checks that program and database are of one
// version, lets the operator pick an account and type the password, checks it and loads the
// operator's login state. Ends with Accepted after a successful login (also when the computer
// was refused: then LoginOK is cleared); Rejected means the program ends. An operator who
// logged in with the initial password must set his own before the main window opens
// (mustChangePassword; the start-up asks for it).
class TFrm_login : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_login(QWidget* parent = nullptr);

    // The opening steps, run before the dialog is shown. False when the program must end
    // (version mismatch, or a failed query, whose error is shown and written to the day's error
    // file); the dialog is then closed as cancelled.
    bool FormShow();
    // Confirmation (the picture button, Enter in the password).
    void btnLoginClick();
    // Leaving the operator box.
    void idExit();

    int failureCount() const { return failures_; }
    QString chosenId() const { return chosenId_; }
    QString chosenName() const { return chosenName_; }
    // The login was made with the operator's own password, which is still the initial one.
    bool mustChangePassword() const { return mustChangePassword_; }

    QComboBox* id = nullptr;
    QLineEdit* pwd = nullptr;
    QPushButton* btnLogin = nullptr;
    QToolButton* btnClose = nullptr;
    QLabel* lblHint = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void takeChosenFrom(const QString& text);
    void placeListUnderField();

    bool loadOperators();

    int failures_ = 0;
    bool mustChangePassword_ = false;
    QString chosenId_;
    QString chosenName_;
    QPoint dragOffset_;
};

} // namespace core
