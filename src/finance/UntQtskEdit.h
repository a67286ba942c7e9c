#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class TDateEdit;
class TMoneyEdit;
}

namespace finance {

struct QtskDocument;

// The edit dialog of an income or expense document, one for the four kinds (objectName the
// kind's form: TFrmShouRuEdit, TFrmFeiyongEdit, TFrmFyShenqingEdit, TFrmFyBaoxiaoEdit). The
// kind's table (QtskKinds) gives its words, lists, series and print right.
//
// 保存 checks the fields in their order, saves and closes; a failed check or save keeps the
// dialog open with what was typed. 保存打印 saves, then prints the saved document and records
// the print. A document approved meanwhile is not overwritten.
class TFrmQtskEdit : public QDialog {
    Q_OBJECT
public:
    // `id` the SkRecnum of the document to edit, 0 for a new one.
    TFrmQtskEdit(int kind, qint64 id, QWidget* parent = nullptr);
    ~TFrmQtskEdit() override;

    // Fills the lists, sets the defaults, loads the document, logs the entry.
    void FormShow();
    // The checks, then the save; true when the document was saved.
    bool SaveDocument();

    void btnSaveClick();  // 保存
    void BtnPrintClick(); // 保存打印

    int kind() const { return kind_; }
    qint64 documentId() const { return id_; }

    QLineEdit* Skcode = nullptr;
    QComboBox* SKtite = nullptr;
    core::TDateEdit* InOutDate = nullptr;
    QLineEdit* SkNote = nullptr;
    core::TMoneyEdit* SKMoneys = nullptr;
    core::TMoneyEdit* DikouMoneys = nullptr; // reimbursements
    core::TMoneyEdit* SjbxMoneys = nullptr;  // reimbursements, computed
    QComboBox* Danjutype = nullptr;          // other income and other expense
    QComboBox* SKtype = nullptr;
    QComboBox* ClientID = nullptr;           // kept hidden
    QComboBox* DepartID = nullptr;
    QComboBox* SellMan = nullptr;
    QComboBox* ZDMan = nullptr;
    QPlainTextEdit* Note = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* RzBitBtn2 = nullptr;        // 关闭

private:
    void loadDocument();
    void recomputePaid();
    bool checkFields();
    bool refuse(const QString& text, QWidget* field);
    QtskDocument readDocument() const;

    int kind_;
    qint64 id_;
    qint64 rowVersion_ = 0; // of the document as loaded or last saved here
    QString caption_;
    QString number_;
    std::optional<int> clientId_;
    bool entryLogged_ = false;
};

// The show procedures of the four kinds: the dialog, modal, freed when it closes.
void ShowShouRuEdit(qint64 id);
void ShowFeiyongEdit(qint64 id);
void ShowFyShenqingEdit(qint64 id);
void ShowFyBaoxiaoEdit(qint64 id);
// The dialog of a kind.
void ShowQtskEdit(int kind, qint64 id);

} // namespace finance
