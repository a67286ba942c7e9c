/*
 * Adapts the shared LedgerEntryDialog to other receipts through a LedgerEntryKind that sets the
 * ledger direction, the number series, the print kind and the log texts. One entry point runs it
 * locked and detached from any document. The other runs it for a document with that document's
 * update and returns the amount.
 */
#include "finance/UntOntherSyInfo.h"

#include <QLineEdit>

namespace finance {

namespace {

const QString kOntherSyInfoCaption = QStringLiteral("其他收款");

LedgerEntryKind otherReceiptEntry() {
    LedgerEntryKind k;
    k.inout = SyReceipt;
    k.word = QStringLiteral("收银");
    k.numberSeries = 12;
    k.printKind = 14;
    k.freeEntryLog = QStringLiteral("进入其他收款");
    k.entryLog = QStringLiteral("其他收款单号：");
    k.freeExitLog = QStringLiteral("退出其他收款");
    k.exitLog = QStringLiteral("退出其他收款单号：");
    k.summaryName = "ComeNote";
    return k;
}

} // namespace

TFrmOntherSyInfo::TFrmOntherSyInfo(qint64 businessId, int kind, const QString& summary, bool lock,
                                   const Money& preset, bool fromDocument, DocumentUpdate update, QWidget* parent)
    : LedgerEntryDialog(otherReceiptEntry(), businessId, kind, summary, lock, preset, fromDocument,
                        std::move(update), parent) {
    setObjectName(QStringLiteral("TFrmOntherSyInfo"));
    setWindowTitle(kOntherSyInfoCaption);
    ComeNote = summaryEdit();
}

// A blank summary is saved as the dialog's caption instead of an empty note.
QString TFrmOntherSyInfo::comeNote() const {
    const QString text = ComeNote->text().trimmed();
    return text.isEmpty() ? kOntherSyInfoCaption : text;
}

void ShowOntherSyInfo(qint64 businessId, int kind, const QString& summary, const Money& preset) {
    // Always locked and never tied to a document, with no document update and no amount returned.
    TFrmOntherSyInfo dialog(businessId, kind, summary, true, preset, false);
    dialog.Run();
}

bool ShowOntherSyInfoDoc(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                         const Money& preset, const DocumentUpdate& update) {
    TFrmOntherSyInfo dialog(businessId, kind, summary, lock, preset, true, update);
    return dialog.Run(&amount);
}

} // namespace finance
