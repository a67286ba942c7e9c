#pragma once

#include "core/lists/ListDefinition.h"

#include <QString>
#include <QVector>

namespace finance {

// The pieces every list of the ledger (FinSyInfo, row alias "a") is built from: the detail list,
// the ledger statistics and the receipts and payments lists of the rental, reservation,
// long-term and affiliation subsystems.

// The names the lists show: InputManName, SyManName, PrintManName, DuizhangManName (staff),
// DepartName (store), CashIDName (cash account of CashID), BankIDName, BankIDName2, BankIDName3
// (bank accounts of the three bank slots).
void AddLedgerNames(core::ListDefinition& d);

// A double-click on a row opens the document it was taken or paid for (a rental order,
// reservation, long-term order or affiliation contract, by the row's FixNum); other rows open
// nothing. The window does not follow the list, whose rows are ledger rows.
void SetLedgerDocumentOpener(core::ListDefinition& d);

// A grid column of a ledger field or of a name the list shows, with its usual width.
core::ListColumn LedgerColumn(const QString& field, const QString& caption);

// The type name of a row's kind and direction ("租金收款", "账务转出" ...), as an SQL expression
// over the row alias; NULL for a combination that has none.
QString LedgerTypeNameSql(const QString& alias);

// The words of the panel that differ between lists.
struct LedgerPanelWords {
    QString dateKind = QStringLiteral("账务日期"); // the first date kind (SyDate)
    QString cashier = QStringLiteral("收银员");    // the first person kind (SyMan)
};

// The panel every ledger list shares: own records (entered or taken by the operator), the date
// kinds (SyDate, 制单日期, 打印日期, 对账日期; ticked), the person kinds (cashier, 制单员,
// 打印员, 对账员), the print and reconciliation states and the store.
void SetLedgerPanel(core::ListDefinition& d, const LedgerPanelWords& words = {});

// The cash account picker ("CashID") and the bank account picker ("BankID", any of the three bank
// slots).
QVector<core::TextFilter> LedgerAccountFilters();

// The ticks 收款 ("CBShouKuan") and 付款 ("CBFuKuan") of a list over both directions, both ticked.
void SetDirectionChecks(core::ListDefinition& d);

// The summaries the 摘要 filter offers after its empty first item.
QStringList LedgerSummaryItems();
// The 摘要 filter ("ComeNote"): one of the summaries.
core::TextFilter LedgerSummaryFilter();

// The document types of the 单据类型 filter after its empty first item, each with its condition.
QVector<std::pair<QString, QString>> LedgerDocumentTypes();
// The 单据类型 filter ("SyType").
core::TextFilter LedgerDocumentTypeFilter();

} // namespace finance
