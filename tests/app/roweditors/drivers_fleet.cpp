// The row editors of the fleet: the car, its disposal and every kind of vehicle event record.

#include "RowEditorDrivers.h"

#include "fleet/CarRecord.h"
#include "fleet/UntCarCarClearEdit.h"
#include "fleet/UntCarListEdit.h"
#include "fleetrecords/CarRecordEditor.h"
#include "fleetrecords/CarRecordEditorFields.h"
#include "fleetrecords/CarRecords.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using testsupport::LongestText;
using testsupport::OpenForm;
using testsupport::RowEditorDriver;
using testsupport::RowEditorWorld;
using testsupport::ShownAndSaved;

namespace {

// A record of the kind with every field of its editor awkward: the longest texts, four-decimal
// amounts with their total, staff who left, a partner, insurer and dictionary entry no list
// offers, a store no store list offers; the record's own remarks empty.
QVariant seedRecord(db::Connection& c, const RowEditorWorld& w, int kind) {
    // The seven fixed columns come first, with their values in the same order. The loop then
    // appends the editor fields of the kind.
    QStringList columns{u"DanjuType"_s, u"Danhao"_s,   u"DanDate"_s, u"CarCPH"_s,
                        u"JsMan"_s,     u"DepartID"_s, u"InputMan"_s};
    // Danhao is "RT-" followed by the kind's number, so kind 3 gives "RT-3". Internal-use records
    // take usedPlate, and every other kind takes plate.
    QVariantList values{kind,
                        u"RT-%1"_s.arg(kind),
                        u"2026-06-01 09:30:00"_s,
                        kind == fleet::CarRecordInternalUse ? w.usedPlate : w.plate,
                        w.left,
                        w.closedStore,
                        w.onDuty};
    // Both literals are parsed as Money and dereferenced directly, without checking the parse.
    const Money price = *Money::parse(u"123.4567"_s);
    const Money quantity = *Money::parse(u"12.5"_s);
    // total starts at the default Money, and each Amount field adds price to it. A Total field
    // therefore holds the sum of the Amount fields listed before it: two earlier amounts give
    // 246.9134, while amounts after it are left out.
    Money total;
    for (const auto& f : fleet::recordEditorInfo(kind).fields) {
        using T = fleet::RecordFieldType;
        const QString column = QString::fromLatin1(f.column);
        QVariant v;
        switch (f.type) {
        case T::Text:
            v = LongestText(c, u"CarFuzhuInfo"_s, column);
            break;
        case T::Partner:
        case T::Insurer:
            v = u"已停业修理厂"_s;
            break;
        case T::Staff:
            v = w.left;
            break;
        case T::DictOrder:
            v = w.retiredNumber;
            break;
        case T::DictText:
            v = w.retiredText;
            break;
        case T::Amount:
            v = price.toDb();
            total = total + price;
            break;
        case T::Quantity:
            v = quantity.toDb();
            break;
        case T::Total:
            v = total.toDb();
            break;
        case T::Product:
            // The value is 12.5 × 123.4567, which is 1543.20875 before any rounding Money applies.
            v = (quantity * price).toDb();
            break;
        case T::DatePicker:
        case T::MaskedDate:
            v = u"2026-06-02 00:00:00"_s;
            break;
        case T::MaskedDateTime:
            // A due time after the time it begins.
            v = column == u"NextDate" ? u"2026-06-03 08:00:00"_s : u"2026-06-01 08:00:00"_s;
            break;
        }
        // The column and its value are appended together, so the two lists stay the same length.
        columns << column;
        values << v;
    }
    // The statement gets one "?" per column. For example, the seven fixed columns plus three
    // editor fields give ten placeholders.
    return c.scalar(u"INSERT INTO CarFuzhuInfo (%1) VALUES (%2) RETURNING Recnum"_s.arg(
                        columns.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s)),
                    values);
}

// Every record kind shares the store file, the table, the key column, the shown Notes field, the
// btnSave press and the "Danhao" column. Only the kind and the editor class name differ, and the
// editor is opened with the kind, the key and an empty string.
RowEditorDriver recordDriver(int kind, const char* editor) {
    return {editor,
            "fleetrecords/CarRecordStore.cpp",
            "CarFuzhuInfo",
            "Recnum",
            [kind](db::Connection& c, const RowEditorWorld& w) { return seedRecord(c, w, kind); },
            testsupport::ShownAndSaved(&fleet::TFrmCarRecordEdit::Notes, "btnSave",
                                       [kind](const QVariant& key, const RowEditorWorld&) {
                                           // kind is captured by value in both lambdas, because
                                           // the driver they belong to is returned from this
                                           // function and outlives its parameters.
                                           return std::tuple(kind, key.toLongLong(), QString());
                                       }),
            "Danhao",
            u"他人"_s,
            // The save names the operator as its maker.
            {u"InputMan"_s}};
}

// The seven vehicle event editors come from recordDriver, and the car and its disposal are spelled
// out in full.
const testsupport::RegisterRowEditorDrivers kFleetDrivers({
    {"TFrmCarListEdit",
     "fleet/CarRecord.cpp",
     "CarListInfo",
     "Recnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // Every text column of the car passes through this helper and is capped at 30 characters.
         const auto text = [&c](const char* column) {
             return LongestText(c, u"CarListInfo"_s, QString::fromLatin1(column), 30);
         };
         // A type, colour and fuel the dictionary no longer holds, a store no list offers, a
         // driver who left; four-decimal prices; empty optional fields.
         return c.scalar(
             u"INSERT INTO CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, DepartID, CarPailiang, "
             "ZuoweiNumber, YunyingCode, FadongCode, CarPmtype, XingshiCode, Lichen, BaoxianCode, BaoxianGs, "
             "BuyPrice, BuyDate, InPutDate, CarAdder, YajinMoneys, DayMaxLichen, ChaoliPrice, DuanzuMoneys, "
             "ZCzuMoneys, CarHourPrice, HourBegin, CarMinPrice, CarNumPrice, BaoMonthZujin, BaoYearZujin, JsyMan, "
             "CarNotes, InputMan) VALUES ('浙A30001', ?, ?, ?, ?, ?, ?, 5, ?, ?, ?, ?, 12345, ?, ?, 123456.1255, "
             "'2025-01-02 00:00:00', '2025-01-03 00:00:00', ?, 3000.0001, 300, 1.2345, 288.1255, 266.0005, 35.5555, 2, "
             "0.8755, 99.9999, 6000.1255, 66000.0001, ?, NULL, ?) RETURNING Recnum"_s,
             {text("CarName"), w.retiredNumber, w.retiredText, w.retiredNumber, w.closedStore, text("CarPailiang"),
              text("YunyingCode"), text("FadongCode"), text("CarPmtype"), text("XingshiCode"), text("BaoxianCode"),
              text("BaoxianGs"), text("CarAdder"), w.left, w.onDuty});
     },
     ShownAndSaved(&fleet::TFrmCarListEdit::memCarNotes, "btnSave",
                   [](const QVariant& key, const RowEditorWorld& w) {
                       // The editor is opened with the world's store, the seeded key, nullptr and
                       // false.
                       return std::tuple(w.store, key.toLongLong(), nullptr, false);
                   }),
     "GpsHttp",
     u"http://他人"_s,
     {},
     fleet::CarGoneText()},
    {"TFrmCarCarClearEdit",
     "fleet/CarDisposal.cpp",
     "CarListInfo",
     "Recnum",
     [](db::Connection& c, const RowEditorWorld& w) {
         // Disposed: in a way the dictionary no longer holds, by a store no list offers and a
         // staff member who left.
         return c.scalar(
             u"INSERT INTO CarListInfo (CarCPH, CarName, CarType, RanyouType, DepartID, CarFlag, ChuliFlag, "
             "ChuliDepartID, ChuliMan, ChuliName, ChuliDate, ChuliMoneys, ChuliNote, HFMan, HFDate) "
             "VALUES ('浙A30002', '比亚迪秦', 1, 1, ?, 1, ?, ?, ?, ?, '2026-05-01 00:00:00', 8800.1255, NULL, ?, "
             "'2026-05-01 10:00:00') RETURNING Recnum"_s,
             {w.store, w.retiredNumber, w.closedStore, w.left, LongestText(c, u"CarListInfo"_s, u"ChuliName"_s, 30),
              w.left});
     },
     ShownAndSaved(&fleet::TFrmCarCarClearEdit::memChuliNote, "btnSave",
                   [](const QVariant& key, const RowEditorWorld&) { return std::tuple(key.toLongLong()); }),
     "CarName",
     u"他人"_s,
     // Who recorded the disposal last, and when.
     {u"HFMan"_s, u"HFDate"_s},
     fleet::CarGoneText()},
    recordDriver(fleet::CarRecordInternalUse, "TFrmSelfCarInfoEdit"),
    recordDriver(fleet::CarRecordInspection, "TFrmCarYearCheckEdit"),
    recordDriver(fleet::CarRecordInsurance, "TFrmCarBaoxianEdit"),
    recordDriver(fleet::CarRecordMaintenance, "TFrmCarBaoYangEdit"),
    recordDriver(fleet::CarRecordRefuel, "TFrmAddYouEdit"),
    recordDriver(fleet::CarRecordViolation, "TFrmCarWeizhangEdit"),
    recordDriver(fleet::CarRecordAccident, "TFrmCarShiguEdit"),
});

} // namespace
