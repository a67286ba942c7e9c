#pragma once

#include "finance/LedgerEntryDialog.h"

namespace finance {

// "其他收款": one receipt row of the ledger for money that comes through no rental-family
// document: an other-income document, or nothing (a free receipt from the main menu).
class TFrmOntherSyInfo : public LedgerEntryDialog {
    Q_OBJECT
public:
    TFrmOntherSyInfo(qint64 businessId, int kind, const QString& summary, bool lock, const Money& preset,
                     bool fromDocument, DocumentUpdate update = {}, QWidget* parent = nullptr);

    // "摘要": the caller's summary (read-only), or what the operator types in a free receipt.
    QLineEdit* ComeNote = nullptr;

protected:
    // The summary shown, or "其他收款" when it is empty.
    QString comeNote() const override;
};

// The free receipt of the main menu ("其他收款": -1, 100, no summary, no preset). A save shows
// "保存成功！". A preset of magnitude 0.0001 or more is fixed, and then only a save ends the
// dialog.
void ShowOntherSyInfo(qint64 businessId, int kind, const QString& summary, const Money& preset);

// The receipt of an income document (SkRecnum of qtsk, kind 2), with the summary stored in
// ComeNote. A preset of magnitude 0.0001 or more is fixed; `lock` (with such a preset) lets the
// dialog end only by saving. `update` is the caller's own change, written in the same
// transaction as the ledger row. True when the row was saved; `amount` then holds the amount.
bool ShowOntherSyInfoDoc(qint64 businessId, int kind, Money& amount, const QString& summary, bool lock,
                         const Money& preset, const DocumentUpdate& update = {});

} // namespace finance
