#pragma once

#include "documents/DocumentQueryList.h"
#include "documents/DocumentStatus.h"
#include "documents/OrderConditions.h"

#include <QDateTime>

namespace longterm {

// The right of the contract list's 批量审核 (its own, apart from the owner payments query's
// 批量反对账).
inline constexpr int kRightGuakaoBatchAudit = 800704;

// "挂靠查询": the affiliation contracts under the filters of the query panel, with their term and
// document states as text, the other-payment and settlement totals, the batch menu (state changes
// through the documents' gate), the contract window as detail, and the picker of the termination
// and owner settlement dialogs (ShowGuakaoChaXunSelect, Affiliation.h).
class TFrmGuakaoChaXun : public documents::TFrmDocumentQuery {
    Q_OBJECT
public:
    explicit TFrmGuakaoChaXun(QWidget* parent = nullptr);
};

// The list's declaration (columns, filters, totals, batch menu, picker mode).
core::ListDefinition GuakaoChaXunDefinition();

// The filter panel of the contract list, which the analysis shares: 合同日期 ... 终止日期,
// 制单员 ... 最后结算员, the contract states, the contract's texts and other fields.
documents::OrderConditionTable GuakaoConditionTable();

// The contract's term state as text ("已取车→超期未终止", "→合同已终止"), over the CarRepInfo
// row `alias`, "now" bound.
documents::SqlPart GuakaoZulinFlagName(const QDateTime& now, const QString& alias = QStringLiteral("a"));

} // namespace longterm
