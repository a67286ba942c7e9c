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

// What tells the kinds apart, one row per kind.
struct CarRecordKindInfo {
    int kind;
    const char16_t* caption;   // of the editor and the list: "车辆年检"
    int rightBase;             // the kind's rights are rightBase + 1 add, 2 edit, 3 delete, 4 print, 5 approve
    int partnerKind;           // ClientInfo.LeixingFlag of its partner combo, 0: none
    int typeList;              // dictionary list of RanyouType, 0: none
    int series() const { return kind + 3; }    // numbering series (NewDanCode)
    int printKind() const { return kind + 3; } // PrintDanju kind
    int right(int action) const { return rightBase + action; }
};
inline constexpr int kRecordAdd = 1, kRecordEdit = 2, kRecordDelete = 3, kRecordPrint = 4, kRecordApprove = 5;
// The row of a kind (0 to 6).
const CarRecordKindInfo& carRecordKind(int kind);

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
