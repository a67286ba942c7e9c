#pragma once

#include "finance/LedgerEntryDialog.h"

namespace finance {

// "付款" ("其他付款" as a free entry): one payment row of the ledger, for an expense document,
// an affiliation contract or nothing (a free payment from the main menu).
class TFrmFinFkInfo : public LedgerEntryDialog {
    Q_OBJECT
public:
    TFrmFinFkInfo(qint64 businessId, int kind, const QString& summary, bool lock, const Money& preset,
                  bool fromDocument, DocumentUpdate update = {}, QWidget* parent = nullptr);

    // "摘要": the caller's summary (read-only), or the operator's note of a free payment.
    QLineEdit* ComeNotes = nullptr;

protected:
    // The caller's summary, else "付款" followed by the operator's note in parentheses.
    QString comeNote() const override;
};

// The free payment of the main menu ("其他付款": -1, 100, no summary, no preset). A save shows
// "保存成功！". A preset of magnitude 0.0001 or more is fixed, and then only a save ends the
// dialog.
void ShowFinFkInfo(qint64 businessId, int kind, const QString& summary, const Money& preset);

// The payment of a business record: FixNum of CarRepInfo for kind -3, SkRecnum of qtsk for kinds
// 2 to 4, with the summary stored in ComeNote. A preset of magnitude 0.0001 or more is fixed;
// `lock` (with such a preset) lets the dialog end only by saving. `update` is the caller's own
// change, written in the same transaction as the ledger row. True when the row was saved;
// `amount` then holds the amount paid.
bool ShowFinFkInfoDoc(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                      const Money& preset, const DocumentUpdate& update = {});

} // namespace finance
