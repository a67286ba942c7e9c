#pragma once

#include "core/lists/ListModel.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

// The statement of the customer list (docked and picker): a SELECT over CustomInfo a without
// ORDER BY (the list model reads it page by page in customerListOrder()); every value the
// operator typed or chose is bound. The operator's store filter is always the first condition.
namespace customers {

struct CustomerQuery {
    QString sql;
    QVariantList params;
};

// 客户状态: 正常 (not stopped), 停用, 全部.
enum class CustomerStatus { Normal, Stopped, Any };
// 消费情况: none chosen, 有消费, 无消费.
enum class Consumption { Any, Some, None };

struct CustomerListFilter {
    // 制单日期: the creation day range, both days included; unset: no range.
    std::optional<QDate> inputFrom;
    std::optional<QDate> inputTo;
    QString code;
    QString name;
    QString phone;
    QString address;
    QString sex;
    QString introducer;
    QString guarantor;
    QString notes;
    std::optional<int> customType;
    std::optional<int> departId;
    CustomerStatus status = CustomerStatus::Normal;
    int birthdayDays = -1; // 近期生日: 0 today, n the next n days; -1 none
    Consumption consumption = Consumption::Any;
};

// `today` dates the days-to-birthday column and the birthday filter.
CustomerQuery customerListQuery(const CustomerListFilter& filter, const QString& departFilter, const QDate& today);
QVector<core::SortTerm> customerListOrder();

} // namespace customers
