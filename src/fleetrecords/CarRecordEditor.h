#pragma once

#include "fleetrecords/CarRecordEditorFields.h"
#include "fleetrecords/CarRecordStore.h"

#include <QDialog>
#include <QVariantHash>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
}

namespace fleet {

// The editor of a vehicle event record, one for every kind: the fields every kind has (number,
// plate, document date, handler, store, remarks) and the kind's own fields from its table
// (CarRecordEditorFields). Its objectName is the kind's form class ("TFrmCarYearCheckEdit").
//
// 保存 checks the fields, saves and numbers the record in one transaction and closes; the
// accident editor stays open on the saved record so that pictures can be added. A failed check
// or save keeps the editor open with what was typed. 保存打印 (the kind's print right) prints
// the saved record as well.
class TFrmCarRecordEdit : public QDialog {
    Q_OBJECT
public:
    TFrmCarRecordEdit(int kind, qint64 recordId, const QString& plate, QWidget* parent = nullptr);
    ~TFrmCarRecordEdit() override;

    // Fills the lists, sets the defaults, loads the record, logs the entry.
    void FormShow();
    // The checks, then the save; true when the record was saved.
    bool SaveRecord();

    void btnSaveClick();  // 保存
    void BtnPrintClick(); // 保存打印
    void btnImageClick(); // 事故图片

    int kind() const { return kind_; }
    qint64 recordId() const { return recordId_; }
    // The control of one of the kind's fields by its column ("DanLianxiName"), nullptr when the
    // kind has no such field.
    QWidget* field(const QString& column) const;
    QComboBox* comboField(const QString& column) const;
    QLineEdit* editField(const QString& column) const;
    core::TDateEdit* dateField(const QString& column) const;

    QLineEdit* Danhao = nullptr;
    QLineEdit* CarCPH = nullptr;
    core::TDateEdit* DanDate = nullptr;
    QComboBox* JsMan = nullptr;
    QComboBox* CMBDepartID = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* RzBitBtn2 = nullptr; // 关闭
    QPushButton* btnImage = nullptr;  // accidents only

private:
    QWidget* newControl(const RecordField& f);
    void fillLists();
    // Where the entries of a field's list are made, for a list that offers nothing.
    QString emptyListText(const RecordField& f, const QComboBox* combo) const;
    void setDefaults();
    void loadRecord(qint64 id); // reports a failure
    void showRecord(qint64 id, const std::optional<QVariantHash>& row);
    void showValue(const RecordField& f, QWidget* control, const QVariant& stored);
    bool checkFields();
    bool checkSchedule();
    CarRecordStore::Values readValues() const;
    QVariant valueOf(const RecordField& f, const QWidget* control) const;
    void recomputeTotal();
    void recomputeProduct();
    void partnerChosen(QComboBox* combo);
    bool refuse(const QString& text, QWidget* field);
    void afterSave();

    int kind_;
    qint64 recordId_;
    qint64 rowVersion_ = 0; // of the record shown, as loaded or saved
    const RecordEditorInfo& info_;
    std::vector<QWidget*> controls_; // parallel to info_.fields
    QString caption_;
    bool entryLogged_ = false;
    bool clashAccepted_ = false; // the operator chose to go on despite a schedule clash
};

} // namespace fleet
