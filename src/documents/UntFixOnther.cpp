/*
 * Carries a document's further customer contacts and guarantor fields between the document record
 * and a modal dialog. FixOntherInfo is a plain copy of those eleven fields: of reads them from a
 * record, applyTo writes them back, trimmed strips them, and the defaulted equality compares all
 * of them. The dialog shows an info through SetInfo and reads one back through Info. EditRecord
 * joins the two around one modal run, so the record changes only when the run is accepted.
 */
#include "documents/UntFixOnther.h"

#include "core/base/UiHooks.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documents {

namespace {

// The ID types of the guarantor: the same list as the document's own ID type.
constexpr int kDictIdentityType = 1;

} // namespace

// of and applyTo copy the same eleven fields. A field added to the struct must also be added here,
// in applyTo, trimmed, SetInfo and Info, or a round trip silently drops it.
FixOntherInfo FixOntherInfo::of(const server::DocumentRecord& r) {
    FixOntherInfo i;
    i.Zhifubao = r.Zhifubao;
    i.Email = r.Email;
    i.WeixinCode = r.WeixinCode;
    i.QQCode = r.QQCode;
    i.BankInfo = r.BankInfo;
    i.DanbaoRen = r.DanbaoRen;
    i.DanbaoAdder = r.DanbaoAdder;
    i.DanbaoGs = r.DanbaoGs;
    i.DanbaoZJ = r.DanbaoZJ;
    i.DanbaoZJCode = r.DanbaoZJCode;
    i.DanbaoTel = r.DanbaoTel;
    return i;
}

void FixOntherInfo::applyTo(server::DocumentRecord& r) const {
    r.Zhifubao = Zhifubao;
    r.Email = Email;
    r.WeixinCode = WeixinCode;
    r.QQCode = QQCode;
    r.BankInfo = BankInfo;
    r.DanbaoRen = DanbaoRen;
    r.DanbaoAdder = DanbaoAdder;
    r.DanbaoGs = DanbaoGs;
    r.DanbaoZJ = DanbaoZJ;
    r.DanbaoZJCode = DanbaoZJCode;
    r.DanbaoTel = DanbaoTel;
}

// Works on a copy, so the caller's info keeps what was typed. QString::trimmed strips only leading
// and trailing whitespace, not inner spaces.
FixOntherInfo FixOntherInfo::trimmed() const {
    FixOntherInfo i = *this;
    for (QString* s : {&i.Zhifubao, &i.Email, &i.WeixinCode, &i.QQCode, &i.BankInfo, &i.DanbaoRen, &i.DanbaoAdder,
                       &i.DanbaoGs, &i.DanbaoZJ, &i.DanbaoZJCode, &i.DanbaoTel})
        *s = s->trimmed();
    return i;
}

TFrmFixOnther::TFrmFixOnther(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmFixOnther"));
    setWindowTitle(QStringLiteral("更多信息"));
    // A fixed-size dialog with a title bar and close box only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Zhifubao = core::NewLineEdit(this, "Zhifubao");
    Email = core::NewLineEdit(this, "Email");
    WeixinCode = core::NewLineEdit(this, "WeixinCode");
    QQCode = core::NewLineEdit(this, "QQCode");
    BankInfo = core::NewLineEdit(this, "BankInfo");
    DanbaoRen = core::NewLineEdit(this, "DanbaoRen");
    DanbaoAdder = core::NewLineEdit(this, "DanbaoAdder");
    DanbaoGs = core::NewLineEdit(this, "DanbaoGs");
    DanbaoZJ = new QComboBox(this);
    DanbaoZJ->setObjectName(QStringLiteral("DanbaoZJ"));
    // Typed like the list's items, so a stored type that the list no longer offers is kept.
    DanbaoZJ->setEditable(true);
    core::FillSBCombo(DanbaoZJ, kDictIdentityType, true);
    DanbaoZJCode = core::NewLineEdit(this, "DanbaoZJCode");
    DanbaoTel = core::NewLineEdit(this, "DanbaoTel");

    auto* fields = new QGridLayout;
    // Captions and fields in display order. The loop below puts each pair on its own grid row,
    // with the caption right-aligned in column 0 and the field in column 1.
    const QList<std::pair<QString, QWidget*>> rows{
        {QStringLiteral("支 付 宝"), Zhifubao},     {QStringLiteral("电子邮箱"), Email},
        {QStringLiteral("微信帐号"), WeixinCode},   {QStringLiteral("QQ  帐号"), QQCode},
        {QStringLiteral("资金账户"), BankInfo},     {QStringLiteral("担 保 人"), DanbaoRen},
        {QStringLiteral("担保地址"), DanbaoAdder},  {QStringLiteral("担保公司"), DanbaoGs},
        {QStringLiteral("担保证件"), DanbaoZJ},     {QStringLiteral("证件号码"), DanbaoZJCode},
        {QStringLiteral("担保电话"), DanbaoTel},
    };
    int row = 0;
    for (const auto& [caption, field] : rows) {
        fields->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight);
        fields->addWidget(field, row, 1);
        ++row;
    }
    // Column 1 is kept at least 260 pixels wide, since the fixed-size layout below sizes the
    // dialog to its contents.
    fields->setColumnMinimumWidth(1, 260);

    btnOk = core::NewPushButton(this, "btnOk", QStringLiteral("确认"));
    btnClose = core::NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    // 确认 accepts and 关闭 rejects. EditRecord writes the record only for the accepted result.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(core::RightButtonRow({btnOk, btnClose}));
    // SetFixedSize holds the dialog at its layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
}

void TFrmFixOnther::SetInfo(const FixOntherInfo& i) {
    Zhifubao->setText(i.Zhifubao);
    Email->setText(i.Email);
    WeixinCode->setText(i.WeixinCode);
    QQCode->setText(i.QQCode);
    BankInfo->setText(i.BankInfo);
    DanbaoRen->setText(i.DanbaoRen);
    DanbaoAdder->setText(i.DanbaoAdder);
    DanbaoGs->setText(i.DanbaoGs);
    core::SelectStoredText(DanbaoZJ, i.DanbaoZJ);
    DanbaoZJCode->setText(i.DanbaoZJCode);
    DanbaoTel->setText(i.DanbaoTel);
}

FixOntherInfo TFrmFixOnther::Info() const {
    FixOntherInfo i;
    i.Zhifubao = Zhifubao->text();
    i.Email = Email->text();
    i.WeixinCode = WeixinCode->text();
    i.QQCode = QQCode->text();
    i.BankInfo = BankInfo->text();
    i.DanbaoRen = DanbaoRen->text();
    i.DanbaoAdder = DanbaoAdder->text();
    i.DanbaoGs = DanbaoGs->text();
    // currentText rather than the selected item, so a type typed into the editable combo comes
    // back too.
    i.DanbaoZJ = DanbaoZJ->currentText();
    i.DanbaoZJCode = DanbaoZJCode->text();
    i.DanbaoTel = DanbaoTel->text();
    return i;
}

void TFrmFixOnther::EditRecord(server::DocumentRecord& record) {
    // Taken before the dialog runs, so a rejected run can put the record's own values back into
    // the fields. Info() then matches the record again.
    const FixOntherInfo shown = FixOntherInfo::of(record);
    SetInfo(shown);
    if (ui::execDialog(*this) == QDialog::Accepted)
        Info().applyTo(record);
    else
        SetInfo(shown); // closed without 确认: what was typed is given up, the record stays as it was
}

} // namespace documents
