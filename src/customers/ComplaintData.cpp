/*
 * Stores complaints in Tscl. It loads complaints, saves them with a row-version check and a
 * generated number, deletes only unhandled ones, counts prints, and gathers the complaint sheet's
 * fields and the list totals. A complaint is handled once ChuliDate is set. Both update and delete
 * test that in the same statement as the write, so a handling done elsewhere is never overwritten.
 * The helpers at the top turn blank texts, empty optionals and invalid times into typed null
 * QVariants for binding.
 */
#include "customers/ComplaintData.h"

#include "core/base/Numbering.h"
#include "core/base/Refusal.h"
#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QSqlRecord>

namespace customers {

namespace {

// A blank text after trimming becomes a null QVariant of type QString, so the column gets NULL
// rather than an empty string.
QVariant textOrNull(const QString &text) {
  return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                  : QVariant(text.trimmed());
}

QVariant intOrNull(const std::optional<int> &v) {
  return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

// An invalid time stores NULL. ChuliDate NULL is what keeps a complaint unhandled.
QVariant dateTimeOrNull(const QDateTime &dt) {
  return dt.isValid() ? db::dateTimeToDb(dt)
                      : QVariant(QMetaType(QMetaType::QString));
}

// A blank code skips the query. An unknown code gives an empty name, because an invalid QVariant
// converts to an empty string.
QString staffName(db::Connection &conn, const QString &code) {
  if (code.trimmed().isEmpty())
    return {};
  return conn
      .scalar(QStringLiteral(
                  "SELECT C_name FROM DepartPeson WHERE C_code = ? LIMIT 1"),
              {code.trimmed()})
      .toString()
      .trimmed();
}

} // namespace

QString ComplaintHandlingText(const std::optional<int> &way) {
  if (!way)
    return {};
  switch (*way) {
  case HandlingPenalty:
    return QStringLiteral("处罚");
  case HandlingReward:
    return QStringLiteral("奖励");
  case HandlingOther:
    return QStringLiteral("其他");
  default:
    // Codes other than 0, 1 and 2 give an empty text rather than a wrong label.
    return {};
  }
}

std::optional<Complaint> LoadComplaint(db::Connection &conn, qint64 recnum) {
  db::Query q(conn,
              QStringLiteral("SELECT TsRecnum, Tscode, FixCode, TsDate, TsMan, "
                             "TsTel, TsNote, BToushuMan, ZDMan, "
                             "DepartID, ChuliMan, ChuliDate, ChuliFangan, "
                             "ChuliMoney, ChuliNote, RowVersion FROM Tscl "
                             "WHERE TsRecnum = ?"));
  q.bind(recnum).exec();
  if (!q.next())
    return std::nullopt;
  Complaint c;
  c.recnum = q.integer(0);
  c.code = q.text(1).trimmed();
  c.fixCode = q.text(2).trimmed();
  c.tsDate = q.dateTime(3);
  c.tsMan = q.text(4).trimmed();
  c.tsTel = q.text(5).trimmed();
  c.tsNote = q.text(6);
  c.bToushuMan = q.text(7).trimmed();
  c.zdMan = q.text(8).trimmed();
  // DepartID and ChuliFangan stay nullopt for NULL, so 0 remains a real value; for ChuliFangan, 0
  // is HandlingPenalty.
  if (!q.isNull(9))
    c.departId = int(q.integer(9));
  c.chuliMan = q.text(10).trimmed();
  c.chuliDate = q.dateTime(11);
  if (!q.isNull(12))
    c.chuliFangan = int(q.integer(12));
  c.chuliMoney = q.money(13);
  c.chuliNote = q.text(14);
  c.rowVersion = q.integer(15);
  return c;
}

qint64 SaveComplaint(db::Connection &conn, Complaint &c) {
  db::Transaction tx(conn);
  // This one list, in column order, feeds both the UPDATE's SET list and the INSERT's columns.
  // Both column lists must keep this order.
  const QVariantList values{
      c.fixCode.trimmed(),      dateTimeOrNull(c.tsDate),
      c.tsMan.trimmed(),        c.tsTel.trimmed(),
      c.tsNote.trimmed(),       c.bToushuMan.trimmed(),
      c.zdMan.trimmed(),        intOrNull(c.departId),
      textOrNull(c.chuliMan),   dateTimeOrNull(c.chuliDate),
      intOrNull(c.chuliFangan), moneyToDb(c.chuliMoney),
      c.chuliNote.trimmed()};
  // A positive recnum updates an existing row; 0 or below inserts.
  if (c.recnum > 0) {
    // Only an unhandled complaint is edited or handled: a handling made on
    // another workstation since the dialog loaded it is never overwritten.
    try {
      // The update requires ChuliDate IS NULL on top of the version match, so only a row that is
      // unhandled and unchanged since load is written. The new version goes back into c for the
      // next save.
      c.rowVersion = db::updateLoadedRow(
          conn, {QStringLiteral("Tscl"), QStringLiteral("TsRecnum"), c.recnum,
                 c.rowVersion},
          QStringLiteral("FixCode = ?, TsDate = ?, TsMan = ?, TsTel = ?, "
                         "TsNote = ?, BToushuMan = ?, ZDMan = ?, DepartID = ?, "
                         "ChuliMan = ?, ChuliDate = ?, ChuliFangan = ?, "
                         "ChuliMoney = ?, ChuliNote = ?"),
          values, {QStringLiteral("ChuliDate IS NULL"), {}, {}});
    } catch (const db::RowGone &gone) {
      // The error is rethrown with the dialog's message, keeping the original operation.
      throw db::RowGone(gone.operation(),
                        QStringLiteral("投诉记录已被删除，不能保存！"));
    }
  } else {
    // RETURNING hands back the generated TsRecnum from the same statement.
    c.recnum =
        conn.scalar(QStringLiteral("INSERT INTO Tscl (FixCode, TsDate, TsMan, "
                                   "TsTel, TsNote, BToushuMan, ZDMan, "
                                   "DepartID, ChuliMan, ChuliDate, "
                                   "ChuliFangan, ChuliMoney, ChuliNote) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?) RETURNING TsRecnum"),
                    values)
            .toLongLong();
  }
  // Numbering happens after the row exists and before commit, so the number and the row are
  // committed together. If the series gives an empty number, the key is used instead: TsRecnum 57
  // becomes Tscode "57".
  if (c.code.trimmed().isEmpty()) {
    QString code = core::server::fn_GetDanCode(conn, conn.serverNow(),
                                               core::XuhaoComplaint);
    if (code.trimmed().isEmpty())
      code = QString::number(c.recnum);
    conn.exec(QStringLiteral("UPDATE Tscl SET Tscode = ? WHERE TsRecnum = ?"),
              {code, c.recnum});
    c.code = code;
  }
  tx.commit();
  return c.recnum;
}

void DeleteComplaint(db::Connection &conn, qint64 recnum) {
  db::Transaction tx(conn);
  // The handled test is part of the DELETE itself. A missing complaint and a handled one both
  // delete 0 rows and get the same refusal.
  if (conn.exec(
          QStringLiteral(
              "DELETE FROM Tscl WHERE TsRecnum = ? AND ChuliDate IS NULL"),
          {recnum}) == 0)
    throw core::Refusal(QStringLiteral("投诉已处理，不能删除！"));
  tx.commit();
}

void RecordComplaintPrint(db::Connection &conn, qint64 recnum,
                          const QString &operatorId) {
  // COALESCE treats a NULL PrintNum as 0, so the first print stores 1. The time comes from the
  // server, not the workstation.
  conn.exec(QStringLiteral("UPDATE Tscl SET PrintMan = ?, PrintNum = "
                           "COALESCE(PrintNum, 0) + 1, PrintDate = ? "
                           "WHERE TsRecnum = ?"),
            {operatorId, db::dateTimeToDb(conn.serverNow()), recnum});
}

platform::report::ReportData ComplaintReportData(db::Connection &conn,
                                                 qint64 recnum,
                                                 const QString &printMan) {
  platform::report::ReportData data;
  db::Query row(conn, QStringLiteral("SELECT * FROM Tscl WHERE TsRecnum = ?"));
  row.bind(recnum).exec();
  // A missing complaint yields an empty data set.
  if (!row.next())
    return data;
  const QSqlRecord record = row.record();
  // Every column becomes a field under its own name. BToushuMan and TsDate are then set again
  // below, as a staff name and a date text.
  for (int i = 0; i < record.count(); ++i)
    data.setField(record.fieldName(i), row.value(i));
  // The row was just found above, so the complaint is dereferenced without a check.
  const auto c = LoadComplaint(conn, recnum);
  db::Query company(
      conn, QStringLiteral(
                "SELECT COMname, tel FROM sysinfo ORDER BY userID LIMIT 1"));
  // The company name and phone come from the first sysinfo row by userID; with no row, both are
  // blank.
  company.exec();
  const bool hasCompany = company.next();
  data.setField(QStringLiteral("COMname"),
                hasCompany ? company.text(0).trimmed() : QString());
  data.setField(QStringLiteral("COMtel"),
                hasCompany ? company.text(1).trimmed() : QString());
  data.setField(QStringLiteral("ChuliFangshi"),
                ComplaintHandlingText(c->chuliFangan));
  // The flag depends on whether a handler code is stored, not on ChuliDate.
  data.setField(QStringLiteral("ChuliFlag"), c->chuliMan.isEmpty()
                                                 ? QStringLiteral("未处理")
                                                 : QStringLiteral("已处理"));
  data.setField(QStringLiteral("BToushuMan"), staffName(conn, c->bToushuMan));
  data.setField(
      QStringLiteral("DepartName"),
      c->departId
          ? conn.scalar(
                    QStringLiteral(
                        "SELECT DepartName FROM Department WHERE DepartID = ?"),
                    {*c->departId})
                .toString()
                .trimmed()
          : QString());
  data.setField(QStringLiteral("TsDate"),
                c->tsDate.isValid()
                    ? c->tsDate.toString(QStringLiteral("yyyy-MM-dd"))
                    : QString());
  data.setField(QStringLiteral("ChuliManName"), staffName(conn, c->chuliMan));
  data.setField(QStringLiteral("PrintMan"), printMan);
  data.setField(QStringLiteral("ZDName"), staffName(conn, c->zdMan));
  return data;
}

ComplaintTotals ComplaintListTotals(db::Connection &conn,
                                    const QString &conditions,
                                    const QVariantList &params) {
  // conditions is appended after WHERE 1 = 1, so it must start with " and", and params must follow
  // its placeholder order. The CASE sums count handled and unhandled rows by ChuliDate. COALESCE
  // turns the NULL sums of an empty result into 0.
  db::Query q(conn, QStringLiteral("SELECT COALESCE(SUM(a.ChuliMoney), 0), "
                                   "COALESCE(SUM(CASE WHEN a.ChuliDate IS NOT "
                                   "NULL THEN 1 ELSE 0 END), 0), "
                                   "COALESCE(SUM(CASE WHEN a.ChuliDate IS NULL "
                                   "THEN 1 ELSE 0 END), 0), COUNT(*) "
                                   "FROM Tscl a WHERE 1 = 1") +
                        conditions);
  q.bindAll(params).exec();
  ComplaintTotals t;
  if (q.next()) {
    // value_or leaves a zero Money when the sum comes back null.
    t.money = q.money(0).value_or(Money());
    t.handled = q.integer(1);
    t.unhandled = q.integer(2);
    t.rows = q.integer(3);
  }
  return t;
}

} // namespace customers
