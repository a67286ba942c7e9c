#include "customers/UntKefuToushuEdit.h"

#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/ComplaintData.h"
#include "db/Error.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kKefuToushuEditCaption = QStringLiteral("投诉处理");
const QString kTemplate = QStringLiteral("投诉处理单.rmf");
constexpr int kKefuToushuEditRightPrint = 300603;

QComboBox *staffCombo(QWidget *parent, const char *name) {
  auto *c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

QString chosenCode(const QComboBox *combo) {
  if (combo->currentIndex() < 0 || combo->currentText().trimmed().isEmpty())
    return {};
  return combo->itemData(combo->currentIndex(), core::kComboCodeRole)
      .toString()
      .trimmed();
}

QPlainTextEdit *memo(QWidget *parent, const char *name) {
  auto *m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setTabChangesFocus(true);
  m->setFixedHeight(60);
  return m;
}

// The page height rule of the document prints: a template taller than A4 is cut
// to the height kept for it, the difference added to its bottom margin.
void applyReportHeight(platform::report::ReportTemplate &tpl,
                       const QString &name) {
  const int height = core::GetReportGao(name);
  if (tpl.pageHeightUnits() > 296999 && height > 0)
    tpl.margins.setBottom(tpl.margins.bottom() +
                          (tpl.pageSize.height() - height / 1000.0));
}

} // namespace

TFrmKefuToushuEdit::TFrmKefuToushuEdit(qint64 recnum, int mode, QWidget *parent)
    : QDialog(parent), recnum_(recnum), mode_(mode) {
  setObjectName(QStringLiteral("TFrmKefuToushuEdit"));
  caption_ = recnum_ == 0 ? kKefuToushuEditCaption + QStringLiteral("添加")
             : mode_ == 1 ? QStringLiteral("投诉处罚处理")
                          : kKefuToushuEditCaption + QStringLiteral("修改");
  setWindowTitle(caption_);

  Tscode = core::NewLineEdit(this, "Tscode");
  Tscode->setReadOnly(true);
  TsDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
  TsDate->setObjectName(QStringLiteral("TsDate"));
  TsMan = core::NewLineEdit(this, "TsMan");
  TsTel = core::NewLineEdit(this, "TsTel");
  FixCode = core::NewLineEdit(this, "FixCode");
  BToushuMan = staffCombo(this, "BToushuMan");
  ZDMan = staffCombo(this, "ZDMan");
  DepartID = staffCombo(this, "DepartID");
  TsNote = memo(this, "TsNote");
  ChuliMan = staffCombo(this, "ChuliMan");
  ChuliDate = new core::TDateEdit(core::TDateEdit::DateTime, this);
  ChuliDate->setObjectName(QStringLiteral("ChuliDate"));
  ChuliFangan = staffCombo(this, "ChuliFangan");
  for (int way : {HandlingPenalty, HandlingReward, HandlingOther})
    ChuliFangan->addItem(ComplaintHandlingText(way));
  ChuliFangan->setCurrentIndex(-1);
  ChuliMoney = new core::TMoneyEdit(this);
  ChuliMoney->setObjectName(QStringLiteral("ChuliMoney"));
  ChuliNote = memo(this, "ChuliNote");

  auto *grid = new QGridLayout;
  int row = 0;
  const auto add = [&](const char16_t *label, QWidget *field, int column,
                       int span = 1) {
    grid->addWidget(new QLabel(QString::fromUtf16(label), this), row,
                    column * 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(field, row, column * 2 + 1, 1, span);
  };
  add(u"投诉单号", Tscode, 0);
  add(u"投诉日期", TsDate, 1);
  ++row;
  add(u"投诉人", TsMan, 0);
  add(u"投诉电话", TsTel, 1);
  ++row;
  add(u"业务单号", FixCode, 0);
  add(u"被投诉人", BToushuMan, 1);
  ++row;
  add(u"制单人", ZDMan, 0);
  add(u"门店", DepartID, 1);
  ++row;
  add(u"投诉内容", TsNote, 0, 3);
  ++row;
  add(u"处理人", ChuliMan, 0);
  add(u"处理时间", ChuliDate, 1);
  ++row;
  add(u"处理方式", ChuliFangan, 0);
  add(u"处罚金额", ChuliMoney, 1);
  ++row;
  add(u"处理说明", ChuliNote, 0, 3);

  BtnSave = core::NewPushButton(this, "BtnSave", QStringLiteral("保存"));
  BtnSavePrint =
      core::NewPushButton(this, "BtnSavePrint", QStringLiteral("保存打印"));
  BtnClose = core::NewPushButton(this, "BtnClose", QStringLiteral("关闭"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(core::RightButtonRow({BtnSave, BtnSavePrint, BtnClose}));

  if (recnum_ != 0) {
    const bool handling = mode_ == 1;
    for (QWidget *w :
         std::initializer_list<QWidget *>{TsDate, TsMan, TsTel, FixCode,
                                          BToushuMan, ZDMan, DepartID, TsNote})
      w->setEnabled(!handling);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ChuliMan, ChuliDate, ChuliFangan, ChuliMoney, ChuliNote})
      w->setEnabled(handling);
  }

  connect(BtnSave, &QPushButton::clicked, this,
          &TFrmKefuToushuEdit::BtnSaveClick);
  connect(BtnSavePrint, &QPushButton::clicked, this,
          &TFrmKefuToushuEdit::BtnSavePrintClick);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

  core::SetFormStyle(this);
  core::InstallEnterNavigation(this);
}

TFrmKefuToushuEdit::~TFrmKefuToushuEdit() {
  if (shown_)
    core::write_sys_log(core::DM_data->LoginUserID, caption_,
                        QStringLiteral("退出") + caption_);
}

void TFrmKefuToushuEdit::FormShow() {
  auto &dm = *core::DM_data;
  // Every staff member, leavers too: a complaint against someone who has left
  // must still be recorded and handled.
  for (QComboBox *c : {BToushuMan, ZDMan, ChuliMan}) {
    core::FillPensonCombo(c, -1, true, true);
    c->setCurrentIndex(-1);
  }
  core::FillClientDepartCombo(DepartID, 2);
  DepartID->setCurrentIndex(-1);
  TsDate->setDateTime(core::GetServerDateTime());
  BtnSavePrint->setEnabled(core::HasRight(kKefuToushuEditRightPrint));
  if (!shown_) {
    shown_ = true;
    core::write_sys_log(dm.LoginUserID, caption_,
                        QStringLiteral("进入") + caption_);
  }
  LoadStored();
}

void TFrmKefuToushuEdit::LoadStored() {
  auto &dm = *core::DM_data;
  if (recnum_ == 0)
    return;
  std::optional<Complaint> c;
  try {
    c = LoadComplaint(dm.conn(), recnum_);
  } catch (const db::Error &e) {
    core::WriteErrorLog(e, QStringLiteral("UntKefuToushuEdit"),
                        QStringLiteral("FormShow"), caption_);
  }
  if (!c)
    return;
  rowVersion_ = c->rowVersion;
  Tscode->setText(c->code);
  if (c->tsDate.isValid())
    TsDate->setDateTime(c->tsDate);
  else
    TsDate->clearValue();
  TsMan->setText(c->tsMan);
  TsTel->setText(c->tsTel);
  FixCode->setText(c->fixCode);
  core::SelectStoredCode(BToushuMan, c->bToushuMan);
  core::SelectStoredCode(ZDMan, c->zdMan);
  core::SelectStoredID(DepartID, c->departId);
  TsNote->setPlainText(c->tsNote);
  core::SelectStoredCode(ChuliMan, c->chuliMan);
  loadedHandler_ = c->chuliMan;
  if (c->chuliDate.isValid() &&
      c->chuliDate.date() >= core::TDateEdit::earliestDate())
    ChuliDate->setDateTime(c->chuliDate);
  else
    ChuliDate->clearValue();
  ChuliFangan->setCurrentIndex(c->chuliFangan && *c->chuliFangan >= 0 &&
                                       *c->chuliFangan <= 2
                                   ? *c->chuliFangan
                                   : -1);
  ChuliMoney->setMoney(c->chuliMoney);
  ChuliNote->setPlainText(c->chuliNote);
}

bool TFrmKefuToushuEdit::refuse(const QString &text, QWidget *focus) {
  core::ShowInfo(text);
  if (focus && focus->isEnabled())
    focus->setFocus();
  return false;
}

bool TFrmKefuToushuEdit::Save() {
  auto &dm = *core::DM_data;
  if (!core::CheckNumberEdits(this))
    return false;
  if (TsMan->text().trimmed().isEmpty())
    return refuse(QStringLiteral("请输入投诉人！"), TsMan);
  if (TsTel->text().trimmed().isEmpty())
    return refuse(QStringLiteral("请输入投诉电话！"), TsTel);
  if (chosenCode(BToushuMan).isEmpty())
    return refuse(QStringLiteral("被投诉人不能为空!"), BToushuMan);
  if (TsNote->toPlainText().trimmed().isEmpty())
    return refuse(QStringLiteral("投诉内容不能为空!"), TsNote);
  const QString handler = chosenCode(ChuliMan);
  if (!handler.isEmpty() && ChuliFangan->currentIndex() < 0)
    return refuse(QStringLiteral("处理方式不能为空!"), ChuliFangan);

  Complaint c;
  c.recnum = recnum_;
  c.code = Tscode->text().trimmed();
  c.fixCode = FixCode->text().trimmed();
  c.tsDate = TsDate->dateTime();
  c.tsMan = TsMan->text().trimmed();
  c.tsTel = TsTel->text().trimmed();
  c.tsNote = TsNote->toPlainText().trimmed();
  c.bToushuMan = chosenCode(BToushuMan);
  c.zdMan = chosenCode(ZDMan);
  if (c.zdMan.isEmpty()) {
    c.zdMan = dm.LoginUserID;
    core::SelectComboCode(ZDMan, dm.LoginUserID);
  }
  if (const int id = core::GetComboID(DepartID);
      id >= 0 && !DepartID->currentText().trimmed().isEmpty())
    c.departId = id;
  // The handling as the form shows it, also what an unhandled complaint holds of
  // it; the handling is dated now when the operator names its handler.
  c.chuliMan = handler;
  if (ChuliDate->hasValue())
    c.chuliDate = ChuliDate->dateTime();
  else if (!handler.isEmpty() && handler != loadedHandler_)
    c.chuliDate = core::GetServerDateTime();
  if (ChuliFangan->currentIndex() >= 0)
    c.chuliFangan = ChuliFangan->currentIndex();
  c.chuliMoney = ChuliMoney->money();
  c.chuliNote = ChuliNote->toPlainText().trimmed();
  c.rowVersion = rowVersion_;
  try {
    recnum_ = SaveComplaint(dm.conn(), c);
    rowVersion_ = c.rowVersion;
  } catch (const db::Refused &r) {
    // Handled, changed or deleted on another workstation meanwhile: nothing
    // saved, the input stays.
    core::ShowInfo(core::RefusalText(this, r));
    return false;
  } catch (const core::Refusal &r) {
    core::ShowInfo(r.text());
    return false;
  } catch (const db::Error &e) {
    core::WriteErrorFile(e, QStringLiteral("UntKefuToushuEdit"),
                         QStringLiteral("Save"), caption_);
    core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
    return false;
  }
  Tscode->setText(c.code);
  core::ShowInfo(QStringLiteral("保存成功!"));
  return true;
}

void TFrmKefuToushuEdit::BtnSaveClick() {
  if (Save())
    accept();
}

void TFrmKefuToushuEdit::BtnSavePrintClick() {
  if (!core::HasRight(kKefuToushuEditRightPrint))
    return;
  if (!Save())
    return;
  PrintComplaintSheet(recnum_);
  accept();
}

void ShowKefuToushuEdit(qint64 recnum, int mode) {
  TFrmKefuToushuEdit dialog(recnum, mode);
  dialog.FormShow();
  ui::execDialog(dialog);
}

bool PrintComplaintSheet(qint64 recnum) {
  auto &dm = *core::DM_data;
  platform::report::ReportData data;
  QString number;
  try {
    data = ComplaintReportData(dm.conn(), recnum, dm.LoginUserName);
    number = dm.conn()
                 .scalar(QStringLiteral(
                             "SELECT Tscode FROM Tscl WHERE TsRecnum = ?"),
                         {recnum})
                 .toString()
                 .trimmed();
  } catch (const db::Error &e) {
    core::WriteErrorFile(e, QStringLiteral("UntKefuToushuEdit"),
                         QStringLiteral("PrintComplaintSheet"), kKefuToushuEditCaption);
    core::ShowBox(QStringLiteral("系统提示"),
                  QStringLiteral("打印出现错误，请检查原因！"),
                  ui::Icon::Information);
    return false;
  }
  std::optional<platform::report::ReportTemplate> tpl;
  if (!QFile::exists(core::ReportPath(kTemplate)))
    core::InstallShippedReports();
  if (QFile::exists(core::ReportPath(kTemplate))) {
    tpl = core::LoadReportTemplate(kTemplate);
    if (!tpl)
      return false;
    applyReportHeight(*tpl, kTemplate);
  } else {
    tpl = core::DefaultRecordTemplate(QStringLiteral("投诉处理单 ") + number);
  }
  platform::report::PrintRequest request;
  request.tpl = *tpl;
  request.data = data;
  request.mode = platform::report::PrintMode::Printer;
  request.runModal = core::ReportModalRunner();
  request.notify = core::ReportNotifier();
  if (platform::report::printReport(request) ==
      platform::report::PrintOutcome::Cancelled)
    return false;
  try {
    RecordComplaintPrint(dm.conn(), recnum, dm.LoginUserID);
  } catch (const db::Error &e) {
    core::WriteErrorLog(e, QStringLiteral("UntKefuToushuEdit"),
                        QStringLiteral("PrintComplaintSheet"), kKefuToushuEditCaption);
    return true;
  }
  core::write_sys_log(dm.LoginUserID, kKefuToushuEditCaption,
                      QStringLiteral("打印投诉处理单号：") + number);
  return true;
}

} // namespace customers
