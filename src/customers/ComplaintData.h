#pragma once

#include "db/Money.h"
#include "platform/report/ReportRenderer.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace customers {

// Tscl.ChuliFangan: how a complaint was handled.
enum ComplaintHandling : int {
  HandlingPenalty = 0,
  HandlingReward = 1,
  HandlingOther = 2
};
// "处罚", "奖励", "其他"; empty for none.
QString ComplaintHandlingText(const std::optional<int> &way);

// One complaint (Tscl). It is unhandled while `chuliDate` is invalid (NULL).
struct Complaint {
  qint64 recnum = 0; // TsRecnum; 0 for a new one
  QString code;      // Tscode
  QString fixCode;
  QDateTime tsDate;
  QString tsMan, tsTel, tsNote;
  QString bToushuMan; // staff code
  QString zdMan;      // staff code of the recorder
  std::optional<int> departId;
  QString chuliMan; // staff code of the handler; empty: not handled
  QDateTime chuliDate;
  std::optional<int> chuliFangan;
  std::optional<Money> chuliMoney;
  QString chuliNote;
  qint64 rowVersion = 0; // as read; a save of a row changed or deleted since is refused
};

std::optional<Complaint> LoadComplaint(db::Connection &conn, qint64 recnum);

// Adds or updates the complaint in one transaction; a complaint without a
// number gets the next one of series 14 (its key as text when the series gives
// none). Returns the key; `c` then holds the key, the number and the stored
// version. Only an unhandled complaint as loaded is updated
// (db::updateLoadedRow): one handled or changed meanwhile is refused with
// db::ChangedElsewhere, one deleted meanwhile with db::RowGone
// ("投诉记录已被删除，不能保存！").
qint64 SaveComplaint(db::Connection &conn, Complaint &c);

// Deletes an unhandled complaint; core::Refusal for a handled one (the test and
// the delete are one statement, so a complaint handled meanwhile elsewhere is
// kept).
void DeleteComplaint(db::Connection &conn, qint64 recnum);

// Counts a print on the complaint: the last printer and time, the count raised
// by one.
void RecordComplaintPrint(db::Connection &conn, qint64 recnum,
                          const QString &operatorId);

// The complaint sheet's data: the complaint's columns and the header fields
// COMname, COMtel, ChuliFangshi, ChuliFlag, BToushuMan (the name), DepartName,
// TsDate ("yyyy-MM-dd"), ChuliManName, PrintMan (`printMan`), ZDName.
platform::report::ReportData ComplaintReportData(db::Connection &conn,
                                                 qint64 recnum,
                                                 const QString &printMan);

// Totals of the complaint list under its conditions.
struct ComplaintTotals {
  Money money; // sum of ChuliMoney
  qint64 handled = 0;
  qint64 unhandled = 0;
  qint64 rows = 0;
};
ComplaintTotals ComplaintListTotals(db::Connection &conn,
                                    const QString &conditions,
                                    const QVariantList &params);

} // namespace customers
