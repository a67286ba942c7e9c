/*
 * Registers the fleet module with core in three groups. The first gives the car table and the
 * car-event table with the columns that hold staff, department, partner, car and dictionary
 * references, some of them only for one event kind. The second gives the print kinds for the car
 * sheet and the seven event sheets. The third gives three reminder counts over car due dates. Only
 * registerWithCore is visible outside; the helpers stay in an anonymous namespace.
 */
#include "fleet/Registration.h"

#include "core/base/RecordReferences.h"
#include "core/print/PrintBookkeeping.h"
#include "core/shell/ReminderCounts.h"
#include "fleet/CarRecord.h"

namespace fleet {

namespace {

using core::departmentColumn;
using core::dictionaryColumn;
using core::DictionaryStore;
using core::partnerColumn;
using core::staffColumn;

void registerReferences() {
    core::RecordReferences::registerTable(
        {"CarListInfo", QStringLiteral("车辆档案"),
         {staffColumn("InputMan"), staffColumn("JsyMan"), staffColumn("PrintMan"), staffColumn("ChuliMan"),
          staffColumn("HFMan"), departmentColumn("DepartID"), departmentColumn("ChuliDepartID"),
          partnerColumn("ClientID"), dictionaryColumn(kDictCarType, "CarType"),
          dictionaryColumn(kDictCarColour, "CarYanse", DictionaryStore::Text), dictionaryColumn(kDictFuel, "RanyouType"),
          dictionaryColumn(kDictDisposalWay, "ChuliFlag"),
          dictionaryColumn(kDictParking, "CarAdder", DictionaryStore::Text)}});
    // The generic columns of the event records mean different things per kind (DanjuType):
    // the user of an internal use (0) and the person held responsible for a violation (5) are
    // staff codes; RanyouType is the kind's type (insurance 2, maintenance 3, fuel 4).
    core::RecordReferences::registerTable(
        {"CarFuzhuInfo", QStringLiteral("车辆事务记录"),
         {staffColumn("JsMan"), staffColumn("InputMan"), staffColumn("PrintMan"), staffColumn("CheckMan"),
          staffColumn("JiashiYuan", "DanjuType = 0"), staffColumn("DanjuName6", "DanjuType = 5"),
          departmentColumn("DepartID"), core::carColumn("CarCPH"),
          dictionaryColumn(15, "RanyouType", DictionaryStore::Order, "DanjuType = 2"),
          dictionaryColumn(14, "RanyouType", DictionaryStore::Order, "DanjuType = 3"),
          dictionaryColumn(kDictFuel, "RanyouType", DictionaryStore::Order, "DanjuType = 4"),
          dictionaryColumn(29, "DanjuName", DictionaryStore::Text, "DanjuType = 5")}});
}

void registerPrintKinds() {
    core::RegisterDanjuKind(0, {QStringLiteral("车辆信息单"), QStringLiteral("CarListInfo"), QStringLiteral("CarCPH"), false,
                                {}, {}, 0, {}, {}});
    // Event print kinds 3 to 9 are all stored in CarFuzhuInfo under Danhao and are told apart by
    // DanjuType.
    const std::pair<int, const char16_t*> events[] = {
        {3, u"内部用车单"}, {4, u"年检单"}, {5, u"保险单"}, {6, u"维保单"},
        {7, u"加油充电单"}, {8, u"违章单"}, {9, u"事故单"},
    };
    // kind - 3 is the DanjuType value. So 3 gives 0 (internal use) and 8 gives 5 (violation),
    // matching the conditions in registerReferences.
    for (const auto& [kind, name] : events)
        core::RegisterDanjuKind(kind, {QString::fromUtf16(name), QStringLiteral("CarFuzhuInfo"), QStringLiteral("Danhao"),
                                       false, {}, QStringLiteral("DanjuFlag"), 1, {}, QStringLiteral("DanjuType"),
                                       kind - 3, {}, {}});
}

// A usable car whose due date lies before the start of the day `carDueDays` after today.
void registerDueDate(core::ReminderCount count, const char* condition, int dates) {
    // The condition always excludes cars with bit 1 of CarFlag set, so disposed cars never count.
    // `dates` must equal the number of ? in the condition, because one bound value is added per
    // placeholder.
    core::RegisterReminder({count, QStringLiteral("CarListInfo"), false,
                            [condition, dates](const core::ReminderOptions& o, QVariantList& params) {
                                // The cutoff is midnight at the start of the day carDueDays after
                                // today. With carDueDays 7, a date on the sixth day counts, but
                                // one at the start of the seventh does not.
                                const QDateTime due(o.now.date().addDays(o.carDueDays), QTime(0, 0));
                                for (int i = 0; i < dates; ++i)
                                    params << due;
                                return QStringLiteral("(COALESCE(a.CarFlag, 0) & 1) = 0 AND ")
                                     + QString::fromLatin1(condition);
                            }});
}

void registerReminders() {
    // Either insurance date can raise the reminder, so the same cutoff is bound twice, once for
    // each placeholder.
    registerDueDate(core::TishiBaoxian,
                    "(a.BaoxianDaoqiDate IS NOT NULL OR a.BaoxianDaoqiDate2 IS NOT NULL) "
                    "AND (a.BaoxianDaoqiDate < ? OR a.BaoxianDaoqiDate2 < ?)",
                    2);
    registerDueDate(core::TishiYearCheck, "a.YearCheckDaoqiDate IS NOT NULL AND a.YearCheckDaoqiDate < ?", 1);
    registerDueDate(core::TishiBaoyang, "a.NextBaoyangDate IS NOT NULL AND a.NextBaoyangDate < ?", 1);
}

} // namespace

// Runs the three registration groups in turn.
void registerWithCore() {
    registerReferences();
    registerPrintKinds();
    registerReminders();
}

} // namespace fleet
