/*
 * Checks a document record in a fixed order and returns the first problem's message, or empty text
 * when there is none; the order decides which message the operator sees.
 */
#include "documents/DocumentChecks.h"

namespace documents {

QString DocumentInputProblem(const server::DocumentRecord& r, bool needCar) {
    if (!r.DepartID)
        return QStringLiteral("请选择服务门店！");
    if (r.UserName.trimmed().isEmpty())
        return QStringLiteral("请输入客户名称！");
    if (r.MobilePhone.trimmed().isEmpty())
        return QStringLiteral("手机号码必须输入！");
    if (needCar && r.CarCPH.trimmed().isEmpty())
        return QStringLiteral("请选择车辆信息！");
    // Both term dates must be valid; their order is not checked here.
    if (!r.CarBeginDate.isValid() || !r.CarEndDate.isValid())
        return QStringLiteral("请输入正确的租车期限！");
    return {};
}

QString NegativeAmountProblem(const QString& caption, const std::optional<Money>& amount) {
    // A missing amount or zero passes; only a negative amount is refused.
    return amount && *amount < Money() ? caption + QStringLiteral("不能为负数！") : QString();
}

} // namespace documents
