/*
 * Tells shared code about rental documents: the columns of CarRepInfo and its change logs that
 * point at staff, stores, cars and dictionaries; how a rental document is printed and logged; the
 * SQL conditions of four reminders; and which windows the shared document pieces open for rentals
 * and reservations. registerRental() sets the windows first, then the references, the printing and
 * the reminders.
 */
#include "app/Registration.h"

#include "core/base/RecordReferences.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/shell/ReminderCounts.h"
#include "documents/KindWindows.h"
#include "documents/server/DocumentMarks.h"
#include "rental/UntFixMain.h"
#include "rental/lists/UntZulinChaXun.h"
#include "reservations/Reservations.h"

namespace app {

namespace {

using core::DictionaryStore;
using core::dictionaryColumn;
using core::staffColumn;

// One display name covers CarRepInfo and both change logs.
const QString kDocuments = QStringLiteral("租赁、预约、长租或挂靠单据");

void registerRentalReferences() {
    // The car's own data copied into a document (colour, fuel) are copies, not choices of the
    // document; the dictionary columns below are.
    core::RecordReferences::registerTable(
        {"CarRepInfo", kDocuments,
         {staffColumn("InputMan"), staffColumn("CheckMan"), staffColumn("PrintMan"), staffColumn("YewuMan"),
          staffColumn("YewuMan2"), staffColumn("JSMan"), staffColumn("DaijiaMan"), staffColumn("DaijiaMan2"),
          staffColumn("YancheMan"), staffColumn("XuzuMan"), staffColumn("BaotingMan"), staffColumn("JiuyuanMan"),
          staffColumn("HuanCarMan"), staffColumn("JiesuanMan"), staffColumn("TuiyaMan"), staffColumn("CBMan"),
          staffColumn("EndHuifangMan"), staffColumn("GuakaoJsMan"), core::departmentColumn("DepartID"),
          core::carColumn("CarCPH"), dictionaryColumn(1, "ZhengjianType", DictionaryStore::Text),
          dictionaryColumn(12, "Yongtu", DictionaryStore::Text), dictionaryColumn(13, "InfoCome", DictionaryStore::Text),
          dictionaryColumn(26, "SuicarFujian", DictionaryStore::TextList),
          dictionaryColumn(28, "YancheXiangmu", DictionaryStore::TextList)}});
    core::RecordReferences::registerTable({"CarRepInfo_Change", kDocuments, {staffColumn("ZDman")}});
    core::RecordReferences::registerTable({"FixRepInfo_Change", kDocuments, {staffColumn("ZDman")}});
}

void registerRentalPrinting() {
    // The kind records on CarRepInfo by FixNum, and names CarCode and, like the invoice kind, a
    // flags column with value 1 (DanjuFlags here).
    core::PrintKind document{QStringLiteral("租赁单据"), QStringLiteral("CarRepInfo"), QStringLiteral("FixNum"), true,
                             QStringLiteral("CarCode"), QStringLiteral("DanjuFlags"), 1, {}, {}};
    // record stores the print against the document through the documents server code, with the
    // logged-in user and the print time.
    document.record = [](const QVariant& fixNum, const QDateTime& now) {
        documents::server::RecordDocumentPrint(core::DM_data->conn(), fixNum.toLongLong(), core::DM_data->LoginUserID, now);
    };
    // afterPrint adds a row to CarRepInfo_Change with the user, the time, 打印 followed by the
    // module name, and the PC name, with SFlag 0.
    document.afterPrint = [](const QVariant& fixNum, const QString& module, const QDateTime& now) {
        core::ExecSQLQuiet(QStringLiteral("INSERT INTO CarRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                          "VALUES (?, ?, ?, ?, ?, 0)"),
                           {fixNum, core::DM_data->LoginUserID, now, QStringLiteral("打印") + module, core::GetPcName()});
    };
    core::RegisterFixDanjuDocument(std::move(document));
}

void registerRentalReminders() {
    using core::ReminderOptions;
    core::RegisterReminder({core::TishiZulinChaoqi, QStringLiteral("CarRepInfo"), true,
                            [](const ReminderOptions& o, QVariantList& params) {
                                // Counts FixType 0 or 2 documents with bit 4 of DanjuFlags clear
                                // and HuanCarDate null whose end (XuzuEndDate once XuzuDate is
                                // set, else CarEndDate) is before now.
                                params << o.now;
                                return QStringLiteral(
                                    "a.FixType IN (0, 2) AND (a.DanjuFlags & 4) = 0 AND a.HuanCarDate IS NULL "
                                    "AND (CASE WHEN a.XuzuDate IS NOT NULL THEN a.XuzuEndDate ELSE a.CarEndDate END) < ?");
                            }});
    core::RegisterReminder({core::TishiYuyueDaoqi, QStringLiteral("CarRepInfo"), true,
                            [](const ReminderOptions& o, QVariantList& params) {
                                // FixType 1 documents with neither bit 4 nor bit 64 of DanjuFlags
                                // set (68 = 4 + 64) that begin after now minus reservationDays;
                                // with reservationDays 3 the cutoff is three days before now.
                                params << o.now.addDays(-o.reservationDays);
                                return QStringLiteral(
                                    "a.FixType = 1 AND (a.DanjuFlags & 68) = 0 AND a.CarBeginDate > ?");
                            }});
    core::RegisterReminder({core::TishiWeiHuifang, QStringLiteral("CarRepInfo"), true,
                            [](const ReminderOptions& o, QVariantList&) {
                                // Counts documents without EndHuifangDate; with visitSettledOnly
                                // only those with JiesuanDate set remain. No parameters are added.
                                return QStringLiteral("a.FixType IN (0, 2) AND (a.DanjuFlags & 4) = 0 "
                                                      "AND a.EndHuifangDate IS NULL")
                                     + (o.visitSettledOnly ? QStringLiteral(" AND a.JiesuanDate IS NOT NULL") : QString());
                            }});
    core::RegisterReminder({core::TishiYuedingSK, QStringLiteral("CarRepInfo"), true,
                            [](const ReminderOptions& o, QVariantList& params) {
                                // The bound is midnight of the day after the window, so with
                                // collectionDays 2 on the 10th NextSKDate must fall before the
                                // 13th at 00:00, which takes in all of the 12th.
                                params << QDateTime(o.now.date().addDays(o.collectionDays + 1), QTime(0, 0));
                                return QStringLiteral("a.FixType = 2 AND a.NextSKDate IS NOT NULL "
                                                      "AND (a.DanjuFlags & 4) = 0 AND a.NextSKDate < ?");
                            }});
}

// The windows of the rental orders and the reservations that the shared document pieces open.
void registerKindWindows() {
    auto& windows = documents::kindWindows();
    // Each field holds a callback that forwards to the matching rental or reservations window.
    windows.pickRental = [](int mode) { return rental::ShowZulinChaXunSelect(mode); };
    windows.findRental = [](const QString& number) { return rental::FindZulinByCode(number); };
    windows.pickReservation = [](int mode) { return reservations::ShowYuyueChaXunSelect(mode); };
    // Only the document number varies; the other arguments are always null, empty or 0.
    windows.openRental = [](qint64 fixNum) { rental::OpenFixInfo(fixNum, nullptr, QString(), 0, QString()); };
    windows.openReservation = [](qint64 fixNum) { reservations::ShowYuyueDan(fixNum); };
}

} // namespace

void registerRental() {
    registerKindWindows();
    registerRentalReferences();
    registerRentalPrinting();
    registerRentalReminders();
}

} // namespace app
