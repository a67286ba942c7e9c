#pragma once

#include <QString>
#include <QtGlobal>

// The vehicle event records (CarFuzhuInfo): the seven kinds, their editors and the tracking page.
namespace fleet {

// CarFuzhuInfo.DanjuType. A kind's numbering series and print kind are the kind + 3.
enum CarFuzhuKind : int {
    CarRecordInternalUse = 0, // 内部用车
    CarRecordInspection = 1,  // 车辆年检
    CarRecordInsurance = 2,   // 车辆保险
    CarRecordMaintenance = 3, // 维修保养
    CarRecordRefuel = 4,      // 加油充电记录
    CarRecordViolation = 5,   // 违章登记
    CarRecordAccident = 6,    // 事故记录
};

// The editors, modal: recordId 0 for a new record on `plate` (empty when an id is given).
void ShowSelfCarInfoEdit(qint64 recordId, const QString& plate);
void ShowCarYearCheckEdit(qint64 recordId, const QString& plate);
void ShowCarBaoxianEdit(qint64 recordId, const QString& plate);
void ShowCarBaoYangEdit(qint64 recordId, const QString& plate);
void ShowAddYouEdit(qint64 recordId, const QString& plate);
void ShowCarWeizhangEdit(qint64 recordId, const QString& plate);
void ShowCarShiguEdit(qint64 recordId, const QString& plate);
// The editor of a kind.
void ShowCarRecordEdit(int kind, qint64 recordId, const QString& plate);

// "车辆定位" / "行驶轨迹": the tracking service's page at `address` in a modal window.
void ShowTrackingPage(const QString& caption, const QString& address);

} // namespace fleet
