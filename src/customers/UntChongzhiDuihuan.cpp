/*
 * Dialog for one customer that either recharges or withdraws money and points, or exchanges points
 * for a gift, depending on the mode. FormShow must run before the dialog is shown: it fills the
 * combos, sets the date from the server and loads a customer given by id. The search field, or a
 * customer already loaded, sets customId_ and lookedUp_. validate checks them, refreshes the
 * stored points and balance, and applies the mode's rules. Save then builds a RechargeRequest and
 * writes it, either directly or inside a receipt taker's transaction, then logs it and prints it
 * if asked. shown_ makes sure the entry and exit log lines are each written once.
 */
#include "customers/UntChongzhiDuihuan.h"

#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kUnit = QStringLiteral("UntChongzhiDuihuan");

QLineEdit *readOnlyLine(QWidget *parent, const char *name) {
  QLineEdit *e = core::NewLineEdit(parent, name);
  e->setReadOnly(true);
  return e;
}

QComboBox *combo(QWidget *parent, const char *name, bool editable = false) {
  auto *c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(editable);
  return c;
}

} // namespace

// Any mode other than RechargeExchange is treated as RechargeMoney.
TFrmChongzhiDuihuan::TFrmChongzhiDuihuan(qint64 customId, int mode,
                                         QWidget *parent)
    : QDialog(parent), customId_(customId),
      mode_(mode == RechargeExchange ? RechargeExchange : RechargeMoney) {
  setObjectName(QStringLiteral("TFrmChongzhiDuihuan"));
  caption_ = mode_ == RechargeExchange ? QStringLiteral("积分兑换")
                                       : QStringLiteral("充值提现");
  setWindowTitle(caption_);

  EdtSearch = core::NewLineEdit(this, "EdtSearch");
  EdtSearch->setPlaceholderText(QStringLiteral("客户编号|电话号码"));
  BtnSearch = core::NewPushButton(this, "BtnSearch", QStringLiteral("查询"));
  CustomCode = readOnlyLine(this, "CustomCode");
  CustomName = readOnlyLine(this, "CustomName");
  CustomType = combo(this, "CustomType");
  CustomType->setEnabled(false);
  CustomSex = readOnlyLine(this, "CustomSex");
  CustomTel = readOnlyLine(this, "CustomTel");
  CustomAdder = readOnlyLine(this, "CustomAdder");
  DepartID = combo(this, "DepartID");
  DepartID->setEnabled(false);
  BirthDate = new core::TDateEdit(core::TDateEdit::Date, this);
  BirthDate->setObjectName(QStringLiteral("BirthDate"));
  BirthDate->setReadOnly(true);
  DanJifen = new core::TMoneyEdit(this, true);
  DanJifen->setObjectName(QStringLiteral("DanJifen"));
  DanJifen->setReadOnly(true);
  DanMoneys = new core::TMoneyEdit(this, true);
  DanMoneys->setObjectName(QStringLiteral("DanMoneys"));
  DanMoneys->setReadOnly(true);
  CustomNotes = readOnlyLine(this, "CustomNotes");

  ClDepartID = combo(this, "ClDepartID");
  JsrMan = combo(this, "JsrMan", true);
  XFDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
  XFDate->setObjectName(QStringLiteral("XFDate"));
  DhGoodsName = combo(this, "DhGoodsName");
  // A minus sign makes a withdrawal; an exchange takes whole positive numbers
  // only.
  Jifen = new core::TMoneyEdit(this, mode_ == RechargeMoney);
  Jifen->setObjectName(QStringLiteral("Jifen"));
  CzMoneys = new core::TMoneyEdit(this, true);
  CzMoneys->setObjectName(QStringLiteral("CzMoneys"));
  DhNumber = new core::TCountEdit(this);
  DhNumber->setObjectName(QStringLiteral("DhNumber"));
  Notes = core::NewLineEdit(this, "Notes");

  auto *grid = new QGridLayout;
  int row = 0;
  // `row` is captured by reference, so the callers move on to the next row with ++row. Field
  // `column` c goes into grid column 2c+1, with its label to the left of it.
  const auto add = [&](const char16_t *label, QWidget *field, int column,
                       QLabel **labelOut = nullptr) {
    auto *l = new QLabel(QString::fromUtf16(label), this);
    grid->addWidget(l, row, column * 2, Qt::AlignRight);
    grid->addWidget(field, row, column * 2 + 1);
    if (labelOut)
      *labelOut = l;
  };
  grid->addWidget(new QLabel(QStringLiteral("客户编号|电话号码"), this), row, 0,
                  Qt::AlignRight);
  grid->addWidget(EdtSearch, row, 1, 1, 2);
  grid->addWidget(BtnSearch, row++, 3);
  add(u"客户编号", CustomCode, 0);
  add(u"客户名称", CustomName, 1);
  ++row;
  add(u"客户类型", CustomType, 0);
  add(u"性别", CustomSex, 1);
  ++row;
  add(u"联系电话", CustomTel, 0);
  add(u"所属门店", DepartID, 1);
  ++row;
  add(u"联系地址", CustomAdder, 0);
  add(u"客户生日", BirthDate, 1);
  ++row;
  add(u"当前积分", DanJifen, 0);
  add(u"当前余额", DanMoneys, 1);
  ++row;
  add(u"备注", CustomNotes, 0);
  ++row;
  add(u"处理部门", ClDepartID, 0);
  add(u"经办人员", JsrMan, 1);
  ++row;
  add(u"业务日期", XFDate, 0);
  add(u"兑换商品", DhGoodsName, 1, &LblGoods);
  ++row;
  add(u"充值积分", Jifen, 0, &LblJifen);
  add(u"充值金额", CzMoneys, 1, &LblCzMoneys);
  // DhNumber takes the same cell as CzMoneys. Only one of the two is visible, and in exchange mode
  // LblCzMoneys is relabelled to name the quantity.
  grid->addWidget(DhNumber, row++, 3);
  add(u"说明", Notes, 0);
  ++row;
  LblNote =
      new QLabel(QStringLiteral("说明：充值金额为负数就是代表提现"), this);
  LblNote->setObjectName(QStringLiteral("LblNote"));
  grid->addWidget(LblNote, row++, 0, 1, 4);

  BtnSave = core::NewPushButton(this, "BtnSave", QStringLiteral("保存"));
  BtnSavePrint =
      core::NewPushButton(this, "BtnSavePrint", QStringLiteral("保存|打印"));
  BtnClose = core::NewPushButton(this, "BtnClose", QStringLiteral("关闭"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(core::RightButtonRow({BtnSave, BtnSavePrint, BtnClose}));

  const bool exchange = mode_ == RechargeExchange;
  LblNote->setVisible(!exchange);
  LblGoods->setVisible(exchange);
  DhGoodsName->setVisible(exchange);
  CzMoneys->setVisible(!exchange);
  DhNumber->setVisible(exchange);
  // In exchange mode Jifen shows the points the gift costs and is computed by RecomputePoints,
  // never typed.
  if (exchange) {
    LblJifen->setText(QStringLiteral("需要积分"));
    LblCzMoneys->setText(QStringLiteral("兑换数量"));
    Jifen->setReadOnly(true);
  }

  connect(BtnSearch, &QPushButton::clicked, this,
          &TFrmChongzhiDuihuan::BtnSearchClick);
  connect(EdtSearch, &QLineEdit::returnPressed, this, [this] {
    // Enter in an empty search field does nothing, so no "not found" box appears.
    if (!EdtSearch->text().trimmed().isEmpty())
      BtnSearchClick();
  });
  connect(BtnSave, &QPushButton::clicked, this,
          &TFrmChongzhiDuihuan::BtnSaveClick);
  connect(BtnSavePrint, &QPushButton::clicked, this,
          &TFrmChongzhiDuihuan::BtnSavePrintClick);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
  // Only a user's edit of the quantity triggers a recompute. Programmatic setText does not emit
  // textEdited.
  connect(DhGoodsName, &QComboBox::currentIndexChanged, this,
          [this] { RecomputePoints(); });
  connect(DhNumber, &QLineEdit::textEdited, this,
          [this] { RecomputePoints(); });

  core::SetFormStyle(this);
  core::InstallEnterNavigation(this);
}

TFrmChongzhiDuihuan::~TFrmChongzhiDuihuan() {
  // Logs the exit only if FormShow ran, which pairs it with the entry log.
  if (shown_)
    core::write_sys_log(core::DM_data->LoginUserID, caption_,
                        QStringLiteral("退出") + caption_);
}

void TFrmChongzhiDuihuan::FormShow() {
  auto &dm = *core::DM_data;
  core::FillClientDepartCombo(DepartID, 2);
  core::FillClientDepartCombo(ClDepartID, 2);
  // The handling department and the handler start as the logged-in user's department and the user.
  ClDepartID->setCurrentIndex(core::FindComboID(ClDepartID, dm.LoginDepartID));
  core::FillPensonCombo(JsrMan, 2);
  core::SelectComboCode(JsrMan, dm.LoginUserID);
  core::FillCustomTypeCombo(CustomType);
  XFDate->setDateTime(core::GetServerDateTime());
  // A positive id preloads that customer, and the search field then shows the customer's code.
  if (customId_ > 0)
    loadCustomer(customId_);
  // The entry is logged only once, even if FormShow is called again.
  if (!shown_) {
    shown_ = true;
    core::write_sys_log(dm.LoginUserID, caption_,
                        QStringLiteral("进入") + caption_);
  }
  if (mode_ == RechargeExchange) {
    {
      // No points are looked up while the list is being filled.
      const QSignalBlocker block(DhGoodsName);
      core::FillGiftCombo(DhGoodsName);
      // No gift is selected at first, so Jifen stays empty until the operator picks one.
      DhGoodsName->setCurrentIndex(-1);
    }
    DhNumber->setText(QStringLiteral("1"));
  }
}

bool TFrmChongzhiDuihuan::loadCustomer(qint64 customId) {
  std::optional<RechargeCustomer> c;
  try {
    // A database error is logged and reported as false, just like a customer that is not found.
    c = LoadRechargeCustomer(core::DM_data->conn(), customId);
  } catch (const db::Error &e) {
    core::WriteErrorLog(e, kUnit, QStringLiteral("loadCustomer"), caption_);
    return false;
  }
  if (!c)
    return false;
  customId_ = c->customId;
  // A phone number typed by the operator stays in the field. Only an empty field is filled with
  // the code.
  if (EdtSearch->text().trimmed().isEmpty())
    EdtSearch->setText(c->code);
  // validate compares the search field against this text to notice that the operator typed another
  // customer after the lookup.
  lookedUp_ = EdtSearch->text().trimmed();
  CustomCode->setText(c->code);
  CustomName->setText(c->name);
  core::SelectStoredID(CustomType, c->customType);
  CustomSex->setText(c->sex);
  CustomTel->setText(c->tel);
  CustomAdder->setText(c->address);
  core::SelectStoredID(DepartID, c->departId);
  // A missing birth date clears the field, so the previous customer's date does not stay visible.
  if (c->birthDate.isValid())
    BirthDate->setDate(c->birthDate);
  else
    BirthDate->clearValue();
  DanJifen->setMoney(c->points);
  DanMoneys->setMoney(c->balance);
  CustomNotes->setText(c->notes);
  return true;
}

// The customer the search field names, shown; none (with the refusal shown)
// when it names nobody or several.
std::optional<qint64> TFrmChongzhiDuihuan::findTyped() {
  std::optional<qint64> id;
  try {
    id = FindRechargeCustomer(core::DM_data->conn(), EdtSearch->text());
  } catch (const core::Refusal &r) {
    // The refusal text is shown as is, for example when the search names several customers.
    core::ShowInfo(r.text());
    EdtSearch->setFocus();
    return std::nullopt;
  } catch (const db::Error &e) {
    core::WriteErrorLog(e, kUnit, QStringLiteral("BtnSearchClick"), caption_);
    return std::nullopt;
  }
  if (!id) {
    core::ShowInfo(QStringLiteral("请重新输入，你输入的信息不存在.."));
    EdtSearch->setFocus();
    return std::nullopt;
  }
  // Load failures were already logged by loadCustomer, so no further message is shown.
  if (!loadCustomer(*id))
    return std::nullopt;
  return id;
}

void TFrmChongzhiDuihuan::BtnSearchClick() { findTyped(); }

void TFrmChongzhiDuihuan::RecomputePoints() {
  if (mode_ != RechargeExchange)
    return;
  const QString gift = DhGoodsName->currentText().trimmed();
  if (gift.isEmpty())
    return;
  // An empty quantity is reset to 1 before the points are computed.
  if (!DhNumber->count())
    DhNumber->setText(QStringLiteral("1"));
  std::optional<Money> each;
  try {
    each = GiftPoints(core::DM_data->conn(), gift);
  } catch (const db::Error &e) {
    core::WriteErrorLog(e, kUnit, QStringLiteral("RecomputePoints"), caption_);
    return;
  }
  // The points are the gift's points per unit × the quantity; 50 points and quantity 3 give 150. A
  // gift with no points gives 0. After a database error, Jifen keeps its previous value.
  Jifen->setMoney(each.value_or(Money()) * DhNumber->count().value_or(1));
}

bool TFrmChongzhiDuihuan::refuse(const QString &text, QWidget *focus) {
  core::ShowInfo(text);
  if (focus)
    focus->setFocus();
  // Always returns false, so the validators can write `return refuse(...)`.
  return false;
}

bool TFrmChongzhiDuihuan::validate() {
  // Malformed number edits stop the check before any other rule is applied.
  if (!core::CheckNumberEdits(this))
    return false;
  if (EdtSearch->text().trimmed().isEmpty())
    return refuse(QStringLiteral("客户编号|会员编号不能为空!"), EdtSearch);
  // A code typed but not looked up names no customer yet.
  if (customId_ <= 0)
    return refuse(QStringLiteral("请先查询客户后再保存!"), EdtSearch);
  // Another code or phone typed over the customer shown: the money goes to
  // the customer the field names, looked up now.
  if (EdtSearch->text().trimmed() != lookedUp_ && !findTyped())
    return false;
  if (ClDepartID->currentText().trimmed().isEmpty())
    return refuse(QStringLiteral("处理部门不能为空!"), ClDepartID);
  if (JsrMan->currentText().trimmed().isEmpty())
    return refuse(QStringLiteral("经办人员不能为空!"), JsrMan);
  // The movement starts from the stored values.
  try {
    std::optional<Money> points, balance;
    {
      db::Query q = core::OpenSQL(
          QStringLiteral(
              "SELECT DanJifen, DanMoneys FROM CustomInfo WHERE CustomID = ?"),
          {customId_});
      if (q.next()) {
        points = q.money(0);
        balance = q.money(1);
      }
    }
    // The limits below are checked against the database values, not against those shown at lookup.
    // A customer row that has disappeared leaves both fields empty, which counts as 0.
    DanJifen->setMoney(points);
    DanMoneys->setMoney(balance);
  } catch (const db::Error &e) {
    core::WriteErrorLog(e, kUnit, QStringLiteral("validate"), caption_);
    return false;
  }
  const Money points = DanJifen->money().value_or(Money());
  const Money balance = DanMoneys->money().value_or(Money());
  if (mode_ == RechargeExchange) {
    if (DhGoodsName->currentText().trimmed().isEmpty())
      return refuse(QStringLiteral("请选择要兑换的商品!"), DhGoodsName);
    if (DhNumber->count().value_or(0) <= 0)
      return refuse(QStringLiteral("请输入要兑换的数量!"), DhNumber);
    // The cost is recomputed so that Jifen matches the current gift and quantity before it is
    // compared with the customer's points.
    RecomputePoints();
    if (Jifen->money().value_or(Money()) > points)
      return refuse(QStringLiteral("当前积分余额不足，不能兑换!"), DhNumber);
  } else {
    // At least one of the two edits must hold a value; an edit holding 0 still counts as filled.
    if (!Jifen->money() && !CzMoneys->money())
      return refuse(QStringLiteral("充值积分或金额必须充值一个!"), Jifen);
    // Only a negative amount, which is a withdrawal, is limited by the balance. With a balance of
    // 100, -150 is refused and -100 passes.
    if (const auto amount = CzMoneys->money();
        amount && *amount < Money() && -*amount > balance)
      return refuse(QStringLiteral("客户余额不足！"), CzMoneys);
  }
  return true;
}

QString TFrmChongzhiDuihuan::handlerCode() {
  auto &dm = *core::DM_data;
  // The typed or picked name is looked up among the items. If it matches none, or the item has no
  // code, the handler falls back to the logged-in user, whose name is then shown in the field.
  const int index = JsrMan->findText(JsrMan->currentText().trimmed());
  const QString code =
      index >= 0
          ? JsrMan->itemData(index, core::kComboCodeRole).toString().trimmed()
          : QString();
  if (!code.isEmpty())
    return code;
  JsrMan->setEditText(dm.LoginUserName);
  return dm.LoginUserID;
}

// The request only carries the fields of its mode. departId is set only when a department is
// selected, and quantity only when the count edit holds a number.
RechargeRequest TFrmChongzhiDuihuan::request() {
  auto &dm = *core::DM_data;
  RechargeRequest r;
  r.mode = mode_;
  r.customId = customId_;
  r.points = Jifen->money();
  if (mode_ == RechargeExchange) {
    r.giftName = DhGoodsName->currentText().trimmed();
    if (const auto n = DhNumber->count())
      r.quantity = int(*n);
  } else {
    r.amount = CzMoneys->money();
  }
  if (const int id = core::GetComboID(ClDepartID); id >= 0)
    r.departId = id;
  r.handler = handlerCode();
  r.notes = Notes->text().trimmed();
  r.date = XFDate->dateTime();
  r.operatorId = dm.LoginUserID;
  r.smsSwitch = core::GetSysbaseValue(kRechargeSmsSwitch);
  return r;
}

bool TFrmChongzhiDuihuan::Save(bool print) {
  if (!validate())
    return false;
  auto &dm = *core::DM_data;
  const RechargeRequest r = request();
  RechargeResult result;
  try {
    // When a receipt is due, the taker runs `write` on its own connection with the receipt's
    // record number. The recharge and its link to the receipt are written there, and `result` is
    // set inside the callback.
    if (RechargeTakesReceipt(r,
                             core::GetSysbaseValue(kRechargeReceiptSwitch))) {
      const RechargeReceiptTaker &take = GetRechargeReceiptTaker();
      RechargeReceipt receipt;
      receipt.customCode = CustomCode->text().trimmed();
      receipt.customName = CustomName->text().trimmed();
      receipt.departId = r.departId;
      receipt.amount = *r.amount;
      receipt.summary = QStringLiteral("客户充值提现");
      receipt.write = [&](db::Connection &conn, qint64 syRecnum) {
        result = WriteRecharge(conn, r);
        LinkRechargeReceipt(conn, syRecnum, result.movement);
      };
      // A missing taker counts the same as a cancelled one, and in both cases the recharge is not
      // saved.
      if (!take || !take(receipt)) {
        core::ShowBox(QStringLiteral("系统提示"),
                      QStringLiteral("收银取消，请重新保存后操作！"),
                      ui::Icon::Critical);
        return false;
      }
    } else {
      result = WriteRecharge(dm.conn(), r);
    }
  } catch (const core::Refusal &refusal) {
    // A refusal raised while writing moves the focus to the field the operator most likely has to
    // change in this mode.
    return refuse(refusal.text(), mode_ == RechargeExchange
                                      ? static_cast<QWidget *>(DhNumber)
                                      : CzMoneys);
  } catch (const db::Error &e) {
    // Database errors go to the error file, and the operator only sees a generic failure message.
    core::WriteErrorFile(e, kUnit, QStringLiteral("Save"), caption_);
    core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
    return false;
  }
  // saved_ keeps the movement that was written; its code is the document that gets printed.
  saved_ = result.movement;
  core::ShowInfo(QStringLiteral("保存成功!"));
  if (mode_ == RechargeExchange)
    core::write_sys_log(dm.LoginUserID, caption_,
                        QStringLiteral("积分兑换 客户编号：") +
                            CustomCode->text().trimmed() +
                            QStringLiteral(" 兑换商品：") + r.giftName +
                            QStringLiteral(" 消耗积分：") +
                            r.points.value_or(Money()).toPlainText());
  else
    core::write_sys_log(dm.LoginUserID, caption_,
                        QStringLiteral("充值提现 客户编号：") +
                            CustomCode->text().trimmed());
  if (print) {
    core::InstallShippedReports();
    core::PrintDanju(saved_.code, mode_ + 9);
  }
  return true;
}

void TFrmChongzhiDuihuan::BtnSaveClick() {
  // The dialog closes only after a successful save; on failure it stays open with the input kept.
  if (Save(false))
    accept();
}

void TFrmChongzhiDuihuan::BtnSavePrintClick() {
  if (Save(true))
    accept();
}

// FormShow runs before the dialog is executed, so the combos and the customer are ready when it
// appears.
void ShowChongzhiDuihuan(qint64 customId, int mode) {
  TFrmChongzhiDuihuan dialog(customId, mode);
  dialog.FormShow();
  ui::execDialog(dialog);
}

} // namespace customers
