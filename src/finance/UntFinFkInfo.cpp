/*
 * Turns the shared ledger entry dialog into a payment. paymentEntry supplies the payment
 * direction, its number series, print kind, summary field name and log texts. The two Show
 * functions build the dialog and run it, and the document form passes the caller's amount through
 * to Run for the result.
 */
#include "finance/UntFinFkInfo.h"

#include <QLineEdit>

namespace finance {

namespace {

// Receipts number from series 12, while this payment row numbers from series 13 and prints with
// kind 15. The free* log texts belong to a free payment and the others to a payment tied to a
// record.
LedgerEntryKind paymentEntry() {
    LedgerEntryKind k;
    k.inout = SyPayment;
    k.word = QStringLiteral("付款");
    k.numberSeries = 13;
    k.printKind = 15;
    k.freeEntryLog = QStringLiteral("进入其他付款");
    k.entryLog = QStringLiteral("进入付款 单号：");
    k.freeExitLog = QStringLiteral("退出其他付款");
    k.exitLog = QStringLiteral("退出付款单号：");
    k.summaryName = "ComeNotes";
    return k;
}

} // namespace

TFrmFinFkInfo::TFrmFinFkInfo(qint64 businessId, int kind, const QString& summary, bool lock, const Money& preset,
                             bool fromDocument, DocumentUpdate update, QWidget* parent)
    : LedgerEntryDialog(paymentEntry(), businessId, kind, summary, lock, preset, fromDocument, std::move(update),
                        parent) {
    setObjectName(QStringLiteral("TFrmFinFkInfo"));
    setWindowTitle(isFreeEntry() ? QStringLiteral("其他付款") : QStringLiteral("付款"));
    ComeNotes = summaryEdit();
}

// A non-empty caller summary is used as it stands. Otherwise a note "x" gives "付款(x)", and an
// empty or all-blank note gives plain "付款".
QString TFrmFinFkInfo::comeNote() const {
    if (!summary().isEmpty())
        return summary();
    const QString note = ComeNotes->text().trimmed();
    return QStringLiteral("付款") + (note.isEmpty() ? QString() : QStringLiteral("(") + note + QStringLiteral(")"));
}

void ShowFinFkInfo(qint64 businessId, int kind, const QString& summary, const Money& preset) {
    // fromDocument is false and lock is true. No amount is passed to Run, and its result is
    // dropped because this function returns nothing.
    TFrmFinFkInfo dialog(businessId, kind, summary, true, preset, false);
    dialog.Run();
}

bool ShowFinFkInfoDoc(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                      const Money& preset, const DocumentUpdate& update) {
    TFrmFinFkInfo dialog(businessId, kind, summary, lock, preset, true, update);
    return dialog.Run(&amount);
}

} // namespace finance
