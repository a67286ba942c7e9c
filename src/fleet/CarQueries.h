#pragma once

#include "core/lists/ListModel.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

// The statements of the register's lists and pickers. Each is a SELECT over CarListInfo a
// without ORDER BY (the list model reads it page by page in the order given beside it); every
// value the operator typed or chose is a bound parameter. The operator's store filter
// (DepartFilter, store ids only) is always the first condition.
namespace fleet {

struct CarQuery {
    QString sql;
    QVariantList params;
};

// The pickers: usable cars (rentable picker) or every car (all-vehicle picker) of the
// operator's stores, optionally those whose plate, name, colour and displacement joined
// together contain `text`.
CarQuery carPickerQuery(bool usableOnly, const QString& departFilter, const QString& text);
QVector<core::SortTerm> carPickerOrder(bool usableOnly);

// 车辆状态 of the register list: 全部, 正常 (usable), 已清理 (disposed).
enum class CarStatus { Any = 0, Usable = 1, Disposed = 2 };
// 挂靠状态: none chosen, 挂靠中 (affiliated, not ended), 挂靠已终止 (ended).
enum class GuakaoStatus { Any = 0, Running = 1, Ended = 2 };

struct CarListFilter {
    QString plate;
    QString name;
    QString colour; // exact colour text
    QString notes;
    QString parking;
    std::optional<int> carType;
    std::optional<int> departId;
    std::optional<int> fuel;
    CarStatus carStatus = CarStatus::Usable;
    GuakaoStatus guakaoStatus = GuakaoStatus::Any;
};

// The register list: the cars of one department of the tree (with the two status choices of
// the filter panel), or the filter panel's query.
CarQuery carListByDepartment(int departId, const QString& departFilter, CarStatus carStatus, GuakaoStatus guakaoStatus);
CarQuery carListByFilter(const CarListFilter& filter, const QString& departFilter);
QVector<core::SortTerm> carListOrder();

struct CarClearFilter {
    QString plate;
    QString name;
    QString colour; // exact colour text
    QString note;   // 清理说明: the disposal explanation
    std::optional<int> carType;
    std::optional<int> departId;
    std::optional<int> fuel;
    std::optional<int> way; // 清理方式
};

// The disposed cars of the operator's stores.
CarQuery carClearList(const CarClearFilter& filter, const QString& departFilter);

} // namespace fleet
