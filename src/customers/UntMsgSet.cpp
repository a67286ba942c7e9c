/*
 * Builds and runs the SMS account and template settings dialog. The constructor lays out an
 * account page and eleven template boxes spread over two pages. Each box gets a context menu of 插入
 * items, built from the placeholders of the message kind its column maps to. FormShow must run
 * before the dialog is shown: it loads the settings row and remembers its row version. btnOKClick
 * sends that version back with the edited fields, so a row changed elsewhere is refused rather
 * than overwritten. Entry and exit are logged once per dialog, and only when the row was read.
 */
#include "customers/UntMsgSet.h"

#include "core/base/OperationLog.h"
#include "core/base/UiHooks.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "customers/SmsMessages.h"
#include "db/Error.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kMsgSetTitle = QStringLiteral("短信帐号及模版设置");
const QString kUnit = QStringLiteral("UntMsgSet");

// The labels of the template boxes, in the order of SmsTemplateColumns().
const std::array<const char16_t*, 11> kTemplateLabels = {
    u"预约短信", u"预约取消", u"租赁用户", u"租赁代驾", u"租赁结算", u"客户群发",
    u"积分兑换", u"充值提现", u"员工短信", u"挂靠业务", u"挂靠结算",
};
// Which boxes sit on 租赁模版 (the others on 其他模版).
bool onRentalPage(int index) {
    // Indices 0–4 and 9–10 go to 租赁模版, and 客户群发 through 员工短信 (5–8) go to 其他模版. A box's index must
    // match SmsTemplateColumns(), because the label, the page and the stored column all use the
    // same index.
    return index <= 4 || index >= 9;
}

// The message kind whose template a column holds.
int kindOfColumn(const char* column) {
    // Scans kinds 1 to 12 and returns the first whose template column matches by name. 0 means no
    // kind owns the column, and the box then offers only the two company items.
    for (int kind = 1; kind <= 12; ++kind)
        if (const SmsKindInfo* info = FindSmsKind(kind); info && info->templateColumn &&
                                                          QLatin1String(info->templateColumn) == QLatin1String(column))
            return kind;
    return 0;
}

} // namespace

TFrmMsgSet::TFrmMsgSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmMsgSet"));
    setWindowTitle(kMsgSetTitle);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* account = new QWidget(PageControl1);
    auto* form = new QFormLayout(account);
    edtDxCode = core::NewLineEdit(account, "edtDxCode");
    edtDxPwr = core::NewLineEdit(account, "edtDxPwr");
    edtDxPwr->setEchoMode(QLineEdit::Password);
    edtDxQianzui = core::NewLineEdit(account, "edtDxQianzui");
    edtDxHouzui = core::NewLineEdit(account, "edtDxHouzui");
    chkDxqiyong = new QCheckBox(QStringLiteral("启用短信(启用后才真正执行发送短信)。必须要能上网的情况下发送。"), account);
    chkDxqiyong->setObjectName(QStringLiteral("chkDxqiyong"));
    edtDxshengyu = core::NewLineEdit(account, "edtDxshengyu");
    edtDxshengyu->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtDxshengyu));
    form->addRow(QStringLiteral("短信帐号"), edtDxCode);
    form->addRow(QStringLiteral("帐号密码"), edtDxPwr);
    form->addRow(QStringLiteral("签名前缀"), edtDxQianzui);
    form->addRow(QStringLiteral("签名后缀"), edtDxHouzui);
    form->addRow(new QLabel(QStringLiteral("短信需要签名才能发送，一般加在短信后面(签名后缀)。"), account));
    form->addRow(chkDxqiyong);
    auto* low = new QHBoxLayout;
    low->addWidget(edtDxshengyu);
    low->addWidget(new QLabel(QStringLiteral("条时提醒我充值"), account));
    form->addRow(QStringLiteral("短信剩余"), low);
    PageControl1->addTab(account, QStringLiteral("帐号设置"));

    auto* rental = new QWidget(PageControl1);
    auto* rentalForm = new QFormLayout(rental);
    auto* other = new QWidget(PageControl1);
    auto* otherForm = new QFormLayout(other);
    // Each box is built with the dialog as parent and moved to its page here. templates[i],
    // menus_[i], kTemplateLabels[i] and s.templates[i] all share the index i.
    for (int i = 0; i < int(templates.size()); ++i) {
        templates[i] = newTemplateBox(i);
        QFormLayout* target = onRentalPage(i) ? rentalForm : otherForm;
        templates[i]->setParent(onRentalPage(i) ? rental : other);
        target->addRow(QString::fromUtf16(kTemplateLabels[i]), templates[i]);
    }
    PageControl1->addTab(rental, QStringLiteral("租赁模版"));
    PageControl1->addTab(other, QStringLiteral("其他模版"));

    btnOK = core::NewPushButton(this, "btnOK", QStringLiteral("确定"));
    btnCancel = core::NewPushButton(this, "btnCancel", QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(core::RightButtonRow({btnOK, btnCancel}));
    // The dialog closes only when the save succeeded; a refused or failed save leaves it open with
    // the input kept.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    core::SetFormStyle(this);
}

// Exit is logged only when FormShow logged the entry, so a dialog whose settings row could not be
// read logs neither.
TFrmMsgSet::~TFrmMsgSet() {
    if (entryLogged_)
        core::write_sys_log(core::DM_data->LoginUserID, kMsgSetTitle, QStringLiteral("退出短信帐号及模版设置"));
}

QPlainTextEdit* TFrmMsgSet::newTemplateBox(int index) {
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(QStringLiteral("mem") + QString::fromLatin1(SmsTemplateColumns()[index]));
    box->setFixedHeight(60);
    auto* menu = new QMenu(box);
    menu->setObjectName(QStringLiteral("PopupInsert"));
    const int kind = kindOfColumn(SmsTemplateColumns()[index]);
    QStringList names;
    // Lists each placeholder whose kinds mask has the bit of this kind set, once per name. For
    // kind 3 the test is p.kinds & 8; for kind 0 nothing matches.
    for (const SmsPlaceholder& p : SmsPlaceholders())
        if (kind > 0 && (p.kinds & (1u << kind)) && !names.contains(QString::fromUtf16(p.name)))
            names << QString::fromUtf16(p.name);
    // The two company items are appended to every box, whatever its kind.
    names << QStringLiteral("公司名称") << QStringLiteral("公司电话");
    for (const QString& name : names) {
        QAction* action = menu->addAction(QStringLiteral("插入 ") + name);
        // The caption is read when the item is triggered, and box as the context object
        // disconnects the lambda once the box is destroyed.
        connect(action, &QAction::triggered, box, [box, action] { InsertPlaceholder(box, action->text()); });
    }
    menus_[index] = menu;
    // The menu replaces the box's standard context menu and pops up at the click point, mapped to
    // global coordinates.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, box,
            [box, menu](const QPoint& at) { menu->popup(box->mapToGlobal(at)); });
    return box;
}

// Linear search over the eleven boxes; a box not built by this dialog gives nullptr.
QMenu* TFrmMsgSet::insertMenu(QPlainTextEdit* box) const {
    for (size_t i = 0; i < templates.size(); ++i)
        if (templates[i] == box)
            return menus_[i];
    return nullptr;
}

void TFrmMsgSet::InsertPlaceholder(QPlainTextEdit* box, const QString& caption) {
    // mid(3) drops "插入 " (two characters and a space), and text from the first '(' on is cut off.
    // So "插入 公司名称" inserts "&公司名称&". The text always goes to the end of the box, wherever the
    // cursor was, and the cursor is left after it.
    QString name = caption.mid(3);
    if (const int paren = name.indexOf(QLatin1Char('(')); paren >= 0)
        name = name.left(paren);
    QTextCursor cursor = box->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QLatin1Char('&') + name + QLatin1Char('&'));
    box->setTextCursor(cursor);
}

bool TFrmMsgSet::FormShow() {
    PageControl1->setCurrentIndex(0);
    std::optional<SmsSettings> s;
    try {
        // A read error is logged and gives false. An empty result also gives false, and ShowMsgSet
        // then shows nothing.
        s = ReadSmsSettings(core::DM_data->conn());
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, kUnit, QStringLiteral("FormShow"), kMsgSetTitle);
        return false;
    }
    if (!s)
        return false;
    // Kept for btnOKClick, which sends it with the save and takes the new version back.
    rowVersion_ = s->rowVersion;
    edtDxCode->setText(s->code);
    edtDxPwr->setText(s->password);
    edtDxQianzui->setText(s->prefix);
    edtDxHouzui->setText(s->suffix);
    chkDxqiyong->setChecked(s->enabled);
    // An empty threshold is shown as 500, so saving an untouched form stores 500.
    edtDxshengyu->setText(s->lowBalance.isEmpty() ? QStringLiteral("500") : s->lowBalance);
    for (size_t i = 0; i < templates.size(); ++i)
        templates[i]->setPlainText(s->templates[i]);
    if (!entryLogged_) {
        entryLogged_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kMsgSetTitle, QStringLiteral("进入短信帐号及模版设置"));
    }
    return true;
}

bool TFrmMsgSet::btnOKClick() {
    SmsSettings s;
    // Account, password and threshold are trimmed; template texts are saved exactly as typed.
    s.code = edtDxCode->text().trimmed();
    s.password = edtDxPwr->text().trimmed();
    // The signature as it reads and as delivery adds it, spaces and all: a save that changed
    // nothing keeps it as stored.
    s.prefix = edtDxQianzui->text();
    s.suffix = edtDxHouzui->text();
    s.enabled = chkDxqiyong->isChecked();
    s.lowBalance = edtDxshengyu->text().trimmed();
    for (size_t i = 0; i < templates.size(); ++i)
        s.templates[i] = templates[i]->toPlainText();
    s.rowVersion = rowVersion_;
    try {
        // On success rowVersion_ becomes the returned version, so a later save from this dialog is
        // checked against the row just written.
        rowVersion_ = WriteSmsSettings(core::DM_data->conn(), s);
    } catch (const db::Refused& refused) {
        // Changed elsewhere: nothing saved, the input stays.
        core::ShowInfo(core::RefusalText(this, refused));
        return false;
    } catch (const db::Error& e) {
        // Other database errors go to the error file, the operator is told, and the dialog stays
        // open.
        core::WriteErrorFile(e, kUnit, QStringLiteral("btnOKClick"), kMsgSetTitle);
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    core::ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void ShowMsgSet() {
    TFrmMsgSet dialog;
    // When the row cannot be read, the dialog is never shown and is destroyed without logging.
    if (!dialog.FormShow())
        return;
    ui::execDialog(dialog);
}

} // namespace customers
