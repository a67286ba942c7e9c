/*
 * Turns one worksheet row into a car in CarListInfo for the core Excel import. WriteImportedCar
 * normalizes and checks the plate, then looks the car up by plate. It starts from the stored
 * record in Modify mode and from an empty one otherwise, and fills the mapped fields through
 * RecordFiller. It then checks the store scope and the record's own checks, saves through
 * CarData::save, and turns each outcome that is not Saved into a RowRefused with its message.
 * RegisterCarImport ties that writer to the table name, and ImportCars registers it on first use
 * before it opens the import list.
 */
#include "fleet/CarImport.h"

#include "core/base/Rights.h"
#include "core/server/StoreScope.h"
#include "db/Connection.h"
#include "fleet/CarRecord.h"
#include "fleet/PlateText.h"
#include "db/Error.h"


namespace fleet {

namespace {

using core::excelimport::ImportRow;
using core::excelimport::RowRefused;

// The table name is the key for both the registered row writer and the import list.
const QString kTable = QStringLiteral("CarListInfo");

// A dictionary entry by its name (or its number).
int dictionaryOrder(db::Connection& conn, int itemId, const ImportRow& row, const QString& field) {
    // The cell is matched first against the trimmed dictionary names, and the lowest ValueOrder
    // wins among duplicates. Only when no name matches and the text parses as an integer is it
    // tried as a ValueOrder. So "2" matches an entry named "2" before ValueOrder 2.
    const QString text = row.text(field);
    QVariant v = conn.scalar(QStringLiteral("SELECT ValueOrder FROM SBItemValue WHERE ItemID = ? AND TRIM(SBValues) = ? "
                                            "ORDER BY ValueOrder LIMIT 1"),
                             {itemId, text});
    bool number = false;
    const int order = text.toInt(&number);
    if (!v.isValid() && number)
        v = conn.scalar(QStringLiteral("SELECT ValueOrder FROM SBItemValue WHERE ItemID = ? AND ValueOrder = ?"), {itemId, order});
    // Neither match found: the row is refused with the field's label and the text as typed.
    if (!v.isValid())
        throw RowRefused(row.label(field) + QStringLiteral("不在数据字典中：") + text);
    return v.toInt();
}

} // namespace

void WriteImportedCar(db::Connection& conn, const ImportRow& row, const core::excelimport::Options& options) {
    // The plate is normalized before every check and lookup, so the duplicate and existence checks
    // use the same form that is saved.
    const QString plate = NormalizePlate(row.text(QStringLiteral("CarCPH")));
    if (plate.isEmpty())
        throw RowRefused(QStringLiteral("车牌号不能为空!"));
    if (!PlateHasProvince(plate))
        throw RowRefused(QStringLiteral("车牌号须以省份简称开头!") + plate);
    const auto existing = CarData::findByPlate(conn, plate, false);
    CarRecord r;
    // Modify needs a registered car and starts from its full stored record, so the columns the
    // sheet does not map keep their values. Any other mode refuses a plate that is already
    // registered.
    if (options.mode == core::excelimport::ImportMode::Modify) {
        if (!existing)
            throw RowRefused(QStringLiteral("无此车辆：") + plate);
        r = *CarData::load(conn, *existing);
    } else if (existing) {
        throw RowRefused(QStringLiteral("车牌号重复!") + plate);
    }
    // Keeps the store the car had before this row, so the scope check below covers both the old
    // store and the new one; for a new car there is none.
    const std::optional<int> storedStore = existing ? r.DepartID : std::nullopt;
    // The plate is written back in its normalized form.
    r.CarCPH = plate;

    const core::excelimport::RecordFiller<CarRecord> set(row);
    const auto text = [&](auto m) { return set.text(m); };
    const auto money = [&](auto m) { return set.money(m); };
    const auto number = [&](auto m) { return set.count(m); };
    const auto day = [&](auto m) { return set.date(m); };
    set.fill(r, {
        {"CarName", text(&CarRecord::CarName)},
        {"CarType",
         [&](CarRecord& c, const QString& f) {
             // An empty cell gives no type without a dictionary lookup; any other text must
             // resolve or the row is refused.
             c.CarType = row.text(f).isEmpty() ? std::nullopt : std::optional<int>(dictionaryOrder(conn, kDictCarType, row, f));
         }},
        {"CarYanse", text(&CarRecord::CarYanse)},
        {"RanyouType",
         [&](CarRecord& c, const QString& f) {
             c.RanyouType = row.text(f).isEmpty() ? std::nullopt : std::optional<int>(dictionaryOrder(conn, kDictFuel, row, f));
         }},
        {"DepartID",
         [&](CarRecord& c, const QString& f) {
             // The store is a department name or id; an empty cell leaves the car without a store.
             c.DepartID = row.text(f).isEmpty() ? std::nullopt : std::optional<int>(core::excelimport::departmentId(conn, row, f));
         }},
        {"CarPailiang", text(&CarRecord::CarPailiang)},
        {"ZuoweiNumber", number(&CarRecord::ZuoweiNumber)},
        {"XingshiCode", text(&CarRecord::XingshiCode)},
        {"YunyingCode", text(&CarRecord::YunyingCode)},
        {"FadongCode", text(&CarRecord::FadongCode)},
        {"DipanCode", text(&CarRecord::DipanCode)},
        {"ChejiaCode", text(&CarRecord::ChejiaCode)},
        {"CarPmtype", text(&CarRecord::CarPmtype)},
        {"Lichen", number(&CarRecord::Lichen)},
        {"BuyPrice", money(&CarRecord::BuyPrice)},
        {"BuyDate", day(&CarRecord::BuyDate)},
        {"InPutDate", day(&CarRecord::InPutDate)},
        {"JsyMan", text(&CarRecord::JsyMan)},
        {"CarAdder", text(&CarRecord::CarAdder)},
        {"YajinMoneys", money(&CarRecord::YajinMoneys)},
        {"DuanzuMoneys", money(&CarRecord::DuanzuMoneys)},
        {"ZCzuMoneys", money(&CarRecord::ZCzuMoneys)},
        {"CangzuMoneys", money(&CarRecord::CangzuMoneys)},
        {"CarHourPrice", money(&CarRecord::CarHourPrice)},
        {"HourBegin", number(&CarRecord::HourBegin)},
        {"HourCaoPrice", money(&CarRecord::HourCaoPrice)},
        {"CarMinPrice", money(&CarRecord::CarMinPrice)},
        {"MinBegin", number(&CarRecord::MinBegin)},
        {"MinCaoPrice", money(&CarRecord::MinCaoPrice)},
        {"CarNumPrice", money(&CarRecord::CarNumPrice)},
        {"BaoMonthYajin", money(&CarRecord::BaoMonthYajin)},
        {"BaoMonthZujin", money(&CarRecord::BaoMonthZujin)},
        {"BaoYearYajin", money(&CarRecord::BaoYearYajin)},
        {"BaoYearZujin", money(&CarRecord::BaoYearZujin)},
        {"DayMaxLichen", number(&CarRecord::DayMaxLichen)},
        {"ChaoliPrice", money(&CarRecord::ChaoliPrice)},
        {"NextBaoyangDate", day(&CarRecord::NextBaoyangDate)},
        {"YearCheckDaoqiDate", day(&CarRecord::YearCheckDaoqiDate)},
        {"BaoxianGs", text(&CarRecord::BaoxianGs)},
        {"BaoxianCode", text(&CarRecord::BaoxianCode)},
        {"BaoxianDaoqiDate", day(&CarRecord::BaoxianDaoqiDate)},
        {"BaoxianGs2", text(&CarRecord::BaoxianGs2)},
        {"BaoxianCode2", text(&CarRecord::BaoxianCode2)},
        {"BaoxianDaoqiDate2", day(&CarRecord::BaoxianDaoqiDate2)},
        {"GpsHttp", text(&CarRecord::GpsHttp)},
        {"CarNotes", text(&CarRecord::CarNotes)},
    });
    // Only in the operator's own stores: neither a car of another store nor a change of one.
    const QString storeField = QStringLiteral("DepartID");
    // The new store must lie among the operator's stores, so a row cannot put a car into another
    // store.
    core::excelimport::refuseStoreOutside(conn, row, storeField, options, r.DepartID);
    // The stored store is checked as well, so a row cannot move a car out of a store outside the
    // operator's scope.
    core::excelimport::refuseStoreOutside(conn, row, storeField, options, storedStore);
    // The first problem the record checks report refuses the row with its text, and nothing is
    // saved.
    if (const auto problem = CarData::check(conn, r))
        throw RowRefused(problem->text);
    // Each outcome other than Saved becomes a RowRefused, so the import reports this row with its
    // reason.
    switch (CarData::save(conn, r, options.operatorId)) {
    case CarSaveResult::Saved:
        return;
    case CarSaveResult::DuplicatePlate:
        throw RowRefused(QStringLiteral("车牌号重复!") + plate);
    case CarSaveResult::PlateInUse:
        throw RowRefused(QStringLiteral("该车辆已有单据或记录，不能修改车牌号!"));
    case CarSaveResult::ChangedElsewhere:
        throw RowRefused(db::ChangedElsewhere::text());
    case CarSaveResult::Gone:
        throw RowRefused(CarGoneText());
    case CarSaveResult::Failed:
        throw RowRefused(QStringLiteral("保存失败,请重新操作!"));
    case CarSaveResult::StoreOutside:
        // A car with no store is named with id 0 in the message.
        throw RowRefused(core::server::storeOutsideText(conn, QStringLiteral("部门"), r.DepartID.value_or(0)));
    }
}

void RegisterCarImport() {
    core::excelimport::registerRowWriter(kTable, &WriteImportedCar);
}

void ImportCars(QWidget*) {
    // Operators without the right to change base data get nothing.
    if (!core::MayEditBaseData())
        return;
    // Registers on first use only; the hasRowWriter check keeps it from being registered twice.
    if (!core::excelimport::hasRowWriter(kTable))
        RegisterCarImport();
    core::ShowExcelInsertList(kTable, QStringLiteral("车辆档案导入"), 0, core::kEditBaseData);
}

} // namespace fleet
