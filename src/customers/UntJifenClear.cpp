/*
 * Clears a share of customer points: a ratio from 1, 0.5 or a typed value, optionally limited by
 * customer type and store. BtnClearClick checks the ratio, counts the matching customers, asks for
 * confirmation, then clears and logs. FormShow must run before use, since it fills the combos and
 * writes the entry log. The destructor writes the exit log only if FormShow ran.
 */
#include "customers/UntJifenClear.h"

#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/RechargeData.h"
#include "db/Error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kJifenClearTitle = QStringLiteral("积分清理");

// A blank selection or an id below 0 gives no value, so that field sets no limit in
// PointsClearing.
std::optional<int> chosenId(const QComboBox *combo) {
  if (combo->currentText().trimmed().isEmpty())
    return std::nullopt;
  const int id = core::GetComboID(combo);
  return id >= 0 ? std::optional<int>(id) : std::nullopt;
}

} // namespace

TFrmJifenClear::TFrmJifenClear(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFrmJifenClear"));
  setWindowTitle(kJifenClearTitle);

  RbClearAll = new QRadioButton(QStringLiteral("清零"), this);
  RbClearAll->setObjectName(QStringLiteral("RbClearAll"));
  RbClearHalf = new QRadioButton(QStringLiteral("5折清理"), this);
  RbClearHalf->setObjectName(QStringLiteral("RbClearHalf"));
  RbCustom = new QRadioButton(QStringLiteral("自定义比例"), this);
  RbCustom->setObjectName(QStringLiteral("RbCustom"));
  EdtRatio = new core::TMoneyEdit(this);
  EdtRatio->setObjectName(QStringLiteral("EdtRatio"));
  EdtNotes = core::NewLineEdit(this, "EdtNotes");
  CBCustomType = new QComboBox(this);
  CBCustomType->setObjectName(QStringLiteral("CBCustomType"));
  CBDepart = new QComboBox(this);
  CBDepart->setObjectName(QStringLiteral("CBDepart"));

  auto *how = new QGroupBox(QStringLiteral("清理方式"), this);
  auto *howLayout = new QGridLayout(how);
  howLayout->addWidget(RbClearAll, 0, 0);
  howLayout->addWidget(RbClearHalf, 0, 1);
  howLayout->addWidget(RbCustom, 0, 2);
  howLayout->addWidget(new QLabel(QStringLiteral("清理比例"), how), 1, 0,
                       Qt::AlignRight);
  howLayout->addWidget(EdtRatio, 1, 1);
  // The ratio is the share removed: 0.6 clears 60%, and 1 (清零) clears all of it.
  howLayout->addWidget(
      new QLabel(QStringLiteral("如6折输入0.6\r\n将清理掉60%\r\n"), how), 1, 2);
  howLayout->addWidget(new QLabel(QStringLiteral("清理说明"), how), 2, 0,
                       Qt::AlignRight);
  howLayout->addWidget(EdtNotes, 2, 1, 1, 2);

  auto *scope = new QGroupBox(
      QStringLiteral("清理范围(不选条件默认为全部客户数据)>> "), this);
  auto *scopeLayout = new QGridLayout(scope);
  scopeLayout->addWidget(new QLabel(QStringLiteral("客户类型"), scope), 0, 0,
                         Qt::AlignRight);
  scopeLayout->addWidget(CBCustomType, 0, 1);
  scopeLayout->addWidget(new QLabel(QStringLiteral("所属门店"), scope), 0, 2,
                         Qt::AlignRight);
  scopeLayout->addWidget(CBDepart, 0, 3);

  BtnClear = core::NewPushButton(this, "BtnClear", QStringLiteral("清理"));
  BtnClose = core::NewPushButton(this, "BtnClose", QStringLiteral("关闭"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(how);
  layout->addWidget(scope);
  layout->addLayout(core::RightButtonRow({BtnClear, BtnClose}));

  // Fixed choices fill the ratio and lock it. 自定义比例 only unlocks it and keeps the last value.
  connect(RbClearAll, &QRadioButton::toggled, this, [this](bool on) {
    if (on) {
      EdtRatio->setText(QStringLiteral("1"));
      EdtRatio->setReadOnly(true);
    }
  });
  connect(RbClearHalf, &QRadioButton::toggled, this, [this](bool on) {
    if (on) {
      EdtRatio->setText(QStringLiteral("0.5"));
      EdtRatio->setReadOnly(true);
    }
  });
  connect(RbCustom, &QRadioButton::toggled, this, [this](bool on) {
    if (on) {
      EdtRatio->setReadOnly(false);
      EdtRatio->setFocus();
    }
  });
  connect(BtnClear, &QPushButton::clicked, this, [this] { BtnClearClick(); });
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

  // This is checked after the handlers are connected, so the ratio starts as the locked value 1.
  RbClearAll->setChecked(true);
  core::SetFormStyle(this);
  core::InstallEnterNavigation(this);
}

TFrmJifenClear::~TFrmJifenClear() {
  if (shown_)
    core::write_sys_log(core::DM_data->LoginUserID, kJifenClearTitle,
                        QStringLiteral("退出积分清理"));
}

void TFrmJifenClear::FormShow() {
  core::FillCustomTypeCombo(CBCustomType);
  // An index of -1 leaves the combos blank, so the scope starts unrestricted each time the form is
  // shown.
  CBCustomType->setCurrentIndex(-1);
  core::FillClientDepartCombo(CBDepart, 2);
  CBDepart->setCurrentIndex(-1);
  if (!shown_) {
    shown_ = true;
    core::write_sys_log(core::DM_data->LoginUserID, kJifenClearTitle,
                        QStringLiteral("进入积分清理"));
  }
}

bool TFrmJifenClear::BtnClearClick() {
  auto &dm = *core::DM_data;
  const std::optional<Money> ratio = EdtRatio->money();
  // The ratio must parse and lie in (0, 1]. For example, 0.6 passes, while 0 or 1.2 shows the
  // message and returns focus to the field.
  if (!EdtRatio->isWellFormed() || !ratio || *ratio <= Money() ||
      *ratio > Money::fromUnits(1)) {
    core::ShowInfo(QStringLiteral("清理比例必须大于0且不大于1!"));
    EdtRatio->setFocus();
    return false;
  }
  PointsClearing c;
  c.ratio = *ratio;
  c.customType = chosenId(CBCustomType);
  c.departId = chosenId(CBDepart);
  c.notes = EdtNotes->text().trimmed();
  c.operatorId = dm.LoginUserID;
  try {
    // The count is taken before any change, so an empty scope or a declined question leaves the
    // points untouched.
    const int count = CountPointsClearing(dm.conn(), c);
    if (count == 0) {
      core::ShowInfo(QStringLiteral("没有需要清理积分的客户!"));
      return false;
    }
    if (!core::AskYes(
            QStringLiteral("将清理%1个客户的积分（清理比例 %2），是否继续？")
                .arg(count)
                .arg(ratio->toPlainText())))
      return false;
    // The log and the message report ClearPoints' own count, which may differ from the count that
    // was confirmed.
    const int cleared = ClearPoints(dm.conn(), c);
    core::write_sys_log(dm.LoginUserID, kJifenClearTitle,
                        QStringLiteral("积分清理 比例：%1 客户数：%2")
                            .arg(ratio->toPlainText())
                            .arg(cleared));
    core::ShowInfo(
        QStringLiteral("积分清理完成，共清理%1个客户!").arg(cleared));
  } catch (const core::Refusal &r) {
    core::ShowInfo(r.text());
    return false;
  } catch (const db::Error &e) {
    core::WriteErrorFile(e, QStringLiteral("UntJifenClear"),
                         QStringLiteral("BtnClearClick"), kJifenClearTitle);
    core::ShowInfo(QStringLiteral("清理失败,请重新操作!"));
    return false;
  }
  // The dialog stays open after a clear, so another clear can follow. The click handler ignores
  // this result.
  return true;
}

void ShowJifenClear() {
  // The dialog lives on the stack, so the exit log is written when exec returns and the dialog is
  // destroyed.
  TFrmJifenClear dialog;
  dialog.FormShow();
  ui::execDialog(dialog);
}

} // namespace customers
