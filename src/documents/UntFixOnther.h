#pragma once

#include "documents/server/DocumentRecord.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace documents {

// The further contacts of a document's customer and the guarantor ("更多信息"): the fields of
// the document record that its more-information dialog edits.
struct FixOntherInfo {
    QString Zhifubao, Email, WeixinCode, QQCode, BankInfo;
    QString DanbaoRen, DanbaoAdder, DanbaoGs, DanbaoZJ, DanbaoZJCode, DanbaoTel;

    static FixOntherInfo of(const server::DocumentRecord& record);
    void applyTo(server::DocumentRecord& record) const;
    // Every field trimmed, as the document saves them.
    FixOntherInfo trimmed() const;

    bool operator==(const FixOntherInfo&) const = default;
};

// "更多信息": the dialog of a document window over its further contacts and guarantor. The
// window creates one for itself and shows it modally from its "更多信息" button; "确认" keeps what
// was typed with the document until the window clears, loads or saves it, while "关闭", Escape or
// the close box give it up: a dialog closed without a choice changes nothing. No data access
// beyond its list of ID types.
class TFrmFixOnther : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFixOnther(QWidget* parent = nullptr);

    void SetInfo(const FixOntherInfo& info);
    FixOntherInfo Info() const;
    // Shows the record's fields modally; confirmed (确认), writes what the dialog then holds back
    // into it, otherwise shows the record's fields again and leaves it as it was.
    void EditRecord(server::DocumentRecord& record);

    QLineEdit* Zhifubao = nullptr;
    QLineEdit* Email = nullptr;
    QLineEdit* WeixinCode = nullptr;
    QLineEdit* QQCode = nullptr;
    QLineEdit* BankInfo = nullptr;
    QLineEdit* DanbaoRen = nullptr;
    QLineEdit* DanbaoAdder = nullptr;
    QLineEdit* DanbaoGs = nullptr;
    QComboBox* DanbaoZJ = nullptr;
    QLineEdit* DanbaoZJCode = nullptr;
    QLineEdit* DanbaoTel = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnClose = nullptr;
};

} // namespace documents
