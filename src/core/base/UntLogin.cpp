/*
 * Runs the login dialog. The constructor builds a frameless form of fixed size with absolutely
 * placed widgets and fills in the default password. FormShow, through loadOperators, compares the
 * version stored in the database with ProgVersion, builds GpsUrl, and fills the operator combo
 * with "id|name" items, restoring the last name used. btnLoginClick checks the input, verifies the
 * password, counts failures up to three, loads the login state, remembers the choice and records
 * whether the initial password was used. The event filter handles Enter, loss of focus and the
 * list's pop-up, while the paint and mouse handlers draw the background and let the window be
 * dragged.
 */
#include "core/base/UntLogin.h"

#include "core/base/LoginState.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

namespace core {

TFrm_login::TFrm_login(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrm_login"));
    setWindowTitle(QStringLiteral("登陆系统"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The painted background and panel, and the close button at x 724, assume exactly this 760 by
    // 409 size.
    setFixedSize(760, 409);
    // A frameless window that the window manager places itself leaves Qt believing it stands at
    // the screen's corner, and the operator list would drop down there: place it ourselves.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* title = new QLabel(QStringLiteral("Kestrova新能源汽车分时长租租赁管理系统"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setGeometry(40, 36, 680, 44);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 26px; font-weight: bold;"));

    auto* caption = new QLabel(QStringLiteral("登陆系统"), this);
    caption->setGeometry(430, 130, 280, 30);
    caption->setStyleSheet(QStringLiteral("color: #1f4e79; font-size: 20px; font-weight: bold;"));

    auto* lblId = new QLabel(QStringLiteral("操作员："), this);
    lblId->setGeometry(430, 180, 70, 30);
    // The combo is editable with NoInsert, so typed text never becomes an item; idExit takes only
    // text that matches an item exactly.
    id = new QComboBox(this);
    id->setObjectName(QStringLiteral("id"));
    id->setEditable(true);
    id->setGeometry(500, 180, 210, 30);
    id->setInsertPolicy(QComboBox::NoInsert);

    auto* lblPwd = new QLabel(QStringLiteral("密  码："), this);
    lblPwd->setGeometry(430, 225, 70, 30);
    pwd = new QLineEdit(this);
    pwd->setObjectName(QStringLiteral("pwd"));
    pwd->setEchoMode(QLineEdit::Password);
    // Passwords are kept as hashes: any length is taken whole (QLineEdit's own limit).
    pwd->setGeometry(500, 225, 210, 30);

    lblHint = new QLabel(QStringLiteral("初始密码已自动填入，未修改过密码的操作员可直接登录"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setGeometry(430, 262, 300, 22);
    lblHint->setStyleSheet(QStringLiteral("color: #5a6b7b; font-size: 11px;"));

    btnLogin = new QPushButton(QStringLiteral("登  录"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setGeometry(500, 300, 210, 40);
    btnLogin->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-size: 16px; border-radius: 6px; background: #2e75b6; }"
        "QPushButton:hover { background: #3b86c8; } QPushButton:pressed { background: #245d91; }"));

    btnClose = new QToolButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("×"));
    btnClose->setGeometry(724, 8, 28, 28);
    btnClose->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 18px; border: none; }"
                                           "QToolButton:hover { background: rgba(255,255,255,60); }"));

    // The default password of new operator accounts is already typed in.
    pwd->setText(SysIni().defaultPassword());

    connect(btnLogin, &QPushButton::clicked, this, &TFrm_login::btnLoginClick);
    connect(btnClose, &QToolButton::clicked, this, &QDialog::reject);
    // All four filters go to the same eventFilter, which tells them apart by the watched object.
    id->installEventFilter(this);
    id->lineEdit()->installEventFilter(this);
    id->view()->window()->installEventFilter(this); // the drop-down list's own window
    pwd->installEventFilter(this);
}

bool TFrm_login::FormShow() {
    try {
        return loadOperators();
    } catch (const std::exception& e) {
        // The start-up queries: the error is shown instead of ending the program unexplained.
        ResetCursor();
        AppendErrorBlock(QString::fromUtf8(e.what()), QStringLiteral("std::exception"), QStringLiteral("UntLogin"),
                         QStringLiteral("FormShow"), QStringLiteral("读取登录信息出错！"));
        ShowBox(QStringLiteral("错误"), QString::fromUtf8(e.what()), ui::Icon::Critical);
        return false;
    }
}

bool TFrm_login::loadOperators() {
    TDM_data& dm = *DM_data;
    {
        db::Query q(dm.conn(), QStringLiteral(
            "SELECT SoftVision, GpsCode, GpsType, GpsuserName, GpsPwr FROM SysSetInfo ORDER BY Infocode LIMIT 1"));
        q.exec();
        QString version;
        if (q.next()) {
            version = q.text(0).trimmed();
            // Columns 1 to 4 and the tracking address from SYS.INI make the URL; when there is no
            // row, GpsUrl keeps its earlier value.
            dm.GpsUrl = BuildGpsUrl(q.text(1), static_cast<int>(q.integer(2)), q.text(3), q.text(4),
                                    SysIni().trackingServiceAddress());
        }
        if (version != dm.ProgVersion) {
            ShowInfo(QStringLiteral("程序和数据库不匹配，请联系管理员更换程序！"));
            return false;
        }
    }
    // The failure count restarts each time the operators are loaded.
    failures_ = 0;
    // The cursor is restored on both return paths below; if a query throws, the catch in FormShow
    // calls ResetCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    id->clear();
    {
        db::Query q(dm.conn(), QStringLiteral("SELECT C_userid, C_username FROM Z_sys_user ORDER BY C_userid"));
        q.exec();
        while (q.next()) {
            const QString uid = q.text(0).trimmed();
            // The shown text is id|name and the item data is the bare id, for example text
            // "A01|Clerk" with data "A01".
            id->addItem(uid + QLatin1Char('|') + q.text(1).trimmed(), uid);
        }
    }
    // An empty operator table still opens the dialog, with no remembered name restored.
    if (id->count() == 0) {
        QApplication::restoreOverrideCursor();
        return true;
    }
    const QString last = SysIni().logname();
    // Clearing the index first shows the remembered text without selecting an item; takeChosenFrom
    // parses it even if no item matches it any longer.
    id->setCurrentIndex(-1);
    id->setEditText(last);
    if (!last.isEmpty()) {
        takeChosenFrom(last);
        pwd->setFocus();
    } else {
        id->setFocus();
    }
    QApplication::restoreOverrideCursor();
    return true;
}

// Splits at the first bar. For " A01 |Clerk", chosenId_ becomes "A01" and chosenName_ becomes
// "Clerk". Text without a bar clears both fields.
void TFrm_login::takeChosenFrom(const QString& text) {
    const int bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        chosenId_.clear();
        chosenName_.clear();
        return;
    }
    chosenId_ = text.left(bar).trimmed();
    // The name is limited to 10 characters after the bar before trimming.
    chosenName_ = text.mid(bar + 1, 10).trimmed();
}

// Text that is empty or matches no item leaves the earlier chosenId_ and chosenName_ unchanged.
void TFrm_login::idExit() {
    const QString text = id->currentText();
    if (text.isEmpty() || id->findText(text) < 0)
        return;
    takeChosenFrom(text);
}

void TFrm_login::btnLoginClick() {
    if (id->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("用户名不能为空！"));
        id->setFocus();
        return;
    }
    if (pwd->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("密码不能为空！"));
        pwd->setFocus();
        return;
    }
    // Takes the combo's text as the choice, provided it matches an item, before the password is
    // checked.
    idExit();
    TDM_data& dm = *DM_data;
    PasswordCheck check;
    LoginAccount account;
    try {
        // The password is passed exactly as typed; only the emptiness test above trims it.
        check = CheckLoginPassword(dm, SysIni(), chosenId_, pwd->text(), &account);
    } catch (const std::exception&) {
        ShowBox(QStringLiteral("错误"), QStringLiteral("系统出现异常，请联系管理员！"), ui::Icon::Critical);
        return;
    }
    if (check == PasswordCheck::Rejected) {
        ShowBox(QStringLiteral("错误"), QStringLiteral("用户名或密码错误，请重新输入！"), ui::Icon::Critical);
        // On the third rejection the dialog is rejected, which ends the program.
        if (++failures_ >= 3) {
            ShowInfo(QStringLiteral("你输入的密码错误次数已达三次，请退出！"));
            reject();
        }
        return;
    }
    try {
        // Everything is loaded for the account as stored, whatever letters were typed.
        if (!LoadLoginState(dm, account.userId, chosenName_)) {
            accept(); // refused computer: LoginOK is cleared and the program ends
            return;
        }
        // The id part is replaced with the stored LoginUserID, so "a01|Clerk" is saved as
        // "A01|Clerk" when the account is stored as A01; text without a bar is saved as typed.
        QString remembered = id->currentText().trimmed();
        const int bar = remembered.indexOf(QLatin1Char('|'));
        if (bar >= 0)
            remembered = dm.LoginUserID + remembered.mid(bar);
        SysIni().setLogname(remembered);
    } catch (const std::exception& e) {
        // Errors of the loads reach the operator with their message; the dialog stays open.
        ResetCursor();
        ShowBox(QStringLiteral("错误"), QString::fromUtf8(e.what()), ui::Icon::Critical);
        return;
    }
    // This is set only after every load has succeeded, just before accepting.
    mustChangePassword_ = account.initialPassword;
    accept();
}

// Enter in the password field logs in. Enter anywhere else takes the choice and moves focus to the
// password. In both cases the key is consumed. Losing focus from the combo or its line edit takes
// the choice, and showing the list window repositions it.
bool TFrm_login::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == pwd) {
                btnLoginClick();
            } else {
                idExit();
                pwd->setFocus();
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == id || watched == id->lineEdit())) {
        idExit();
    } else if (event->type() == QEvent::Show && watched == id->view()->window()) {
        placeListUnderField();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_login::placeListUnderField() {
    // The list drops down from the field's lower edge, in the coordinates of the screen the field
    // is on (where there is room below; otherwise Qt's own placement above the field stays).
    QWidget* list = id->view()->window();
    // This is the global position of the field's lower-left corner.
    const QPoint under = id->mapToGlobal(QPoint(0, id->height()));
    const QScreen* screen = id->screen();
    // bottom() is inclusive, so adding 1 gives the edge. With a bottom of 1079, a list of height
    // 80 at y 1000 ends at 1080, still fits and is moved.
    if (screen && under.y() + list->height() > screen->availableGeometry().bottom() + 1)
        return;
    list->move(under);
}

void TFrm_login::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from the top-left corner to the bottom-right corner.
    QLinearGradient sky(0, 0, width(), height());
    sky.setColorAt(0.0, QColor(0x1f, 0x4e, 0x79));
    sky.setColorAt(0.55, QColor(0x2e, 0x75, 0xb6));
    sky.setColorAt(1.0, QColor(0x4f, 0xb0, 0x8c));
    p.fillRect(rect(), sky);
    // A stylised road and car silhouette on the left.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    QPainterPath car;
    car.moveTo(60, 300);
    car.cubicTo(90, 240, 160, 225, 230, 225);
    car.cubicTo(290, 225, 330, 250, 360, 280);
    car.lineTo(380, 300);
    car.lineTo(380, 320);
    car.lineTo(60, 320);
    car.closeSubpath();
    p.drawPath(car);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QPointF(120, 322), 24, 24);
    p.drawEllipse(QPointF(310, 322), 24, 24);
    p.setBrush(QColor(255, 255, 255, 235));
    // This white panel, from 410,110 to 730,370, lies behind the caption, fields, hint and button
    // placed within it.
    p.drawRoundedRect(QRectF(410, 110, 320, 260), 10, 10);
}

void TFrm_login::mousePressEvent(QMouseEvent* event) {
    // Stores where inside the window the press happened; mouseMoveEvent subtracts it so that point
    // stays under the pointer.
    dragOffset_ = event->position().toPoint();
    QDialog::mousePressEvent(event);
}

void TFrm_login::mouseMoveEvent(QMouseEvent* event) {
    // The window moves only while the left button is held down.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragOffset_);
    QDialog::mouseMoveEvent(event);
}

} // namespace core
