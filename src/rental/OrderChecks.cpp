/*
 * Runs the opening checks in a fixed order and returns the first failure, so the window and the
 * import refuse an order in the same words.
 */
#include "rental/OrderChecks.h"

#include "documents/DocumentChecks.h"
#include "rental/stages/SettlementCalculation.h"

namespace rental {

using documents::DocumentInputProblem;
using documents::NegativeAmountProblem;

QString OrderOpeningProblem(const documents::server::DocumentRecord& r) {
    if (const QString missing = DocumentInputProblem(r, true); !missing.isEmpty())
        return missing;
    // indexOf gives -1 for an unknown mode text, which matches neither mode, so neither
    // included-time check applies.
    const qsizetype mode = SettlementCalculation::modeTexts().indexOf(r.QixianType.trimmed());
    // The test fails only when no count was given, so a count of zero passes.
    if (mode == SettlementCalculation::ModeHour && !r.UsHourBegin)
        return QStringLiteral("请输入可用小时！");
    if (mode == SettlementCalculation::ModeMinute && !r.UsMinBegin)
        return QStringLiteral("请输入可用分钟！");
    // Equal pickup and return times are refused as well.
    if (r.CarEndDate <= r.CarBeginDate)
        return QStringLiteral("还车时间必须晚于取车时间！");
    // The captions the window and the import's column map give these amounts.
    const std::pair<const char16_t*, std::optional<Money>> amounts[] = {
        {u"租赁单价", r.CarDayPrice}, {u"应收租金", r.ZujinMoneys}, {u"应收押金", r.YajinMoneys},
        {u"代驾单价", r.DaijiaPrice}, {u"应收代驾", r.DaijiaMoney},
    };
    // The order of the array decides which negative amount is reported when several are negative.
    for (const auto& [caption, amount] : amounts)
        if (const QString negative = NegativeAmountProblem(QString::fromUtf16(caption), amount); !negative.isEmpty())
            return negative;
    return {};
}

} // namespace rental
