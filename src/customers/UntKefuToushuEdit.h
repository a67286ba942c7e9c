#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace customers {

// "投诉处理": one complaint. Id 0 records a new one (every field editable);
// mode 0 edits the complaint (the handling fields disabled); mode 1
// ("投诉处罚处理") handles it (only the handling fields editable).
class TFrmKefuToushuEdit : public QDialog {
  Q_OBJECT
public:
  TFrmKefuToushuEdit(qint64 recnum, int mode, QWidget *parent = nullptr);
  ~TFrmKefuToushuEdit() override;

  void FormShow();
  // Checks and saves; false (the dialog and its input kept) when refused or
  // failed.
  bool Save();
  void BtnSaveClick();
  void BtnSavePrintClick();

  qint64 recnum() const { return recnum_; }

  QLineEdit *Tscode = nullptr;
  core::TDateEdit *TsDate = nullptr;
  QLineEdit *TsMan = nullptr;
  QLineEdit *TsTel = nullptr;
  QLineEdit *FixCode = nullptr;
  QComboBox *BToushuMan = nullptr;
  QComboBox *ZDMan = nullptr;
  QComboBox *DepartID = nullptr;
  QPlainTextEdit *TsNote = nullptr;
  QComboBox *ChuliMan = nullptr;
  core::TDateEdit *ChuliDate = nullptr;
  QComboBox *ChuliFangan = nullptr;
  core::TMoneyEdit *ChuliMoney = nullptr;
  QPlainTextEdit *ChuliNote = nullptr;
  QPushButton *BtnSave = nullptr;
  QPushButton *BtnSavePrint = nullptr;
  QPushButton *BtnClose = nullptr;

private:
  // Shows the stored complaint (nothing for a new one).
  void LoadStored();
  bool refuse(const QString &text, QWidget *focus);

  qint64 recnum_;
  qint64 rowVersion_ = 0; // the complaint's RowVersion as loaded or last saved
  QString loadedHandler_;  // the handler stored when the complaint was loaded
  int mode_;
  QString caption_;
  bool shown_ = false;
};

// Shows the complaint dialog modally (recnum 0: a new complaint).
void ShowKefuToushuEdit(qint64 recnum, int mode);

// Prints the complaint sheet ("投诉处理单.rmf") of a complaint; only a print
// that was not cancelled is counted on the complaint and logged. True when
// printed.
bool PrintComplaintSheet(qint64 recnum);

} // namespace customers
