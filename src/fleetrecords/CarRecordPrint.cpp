/*
 * Gathers the printed sheet of a record and registers one print layout per kind.
 * CarRecordPrintData reads the record and its looked-up names in one query, then turns each column
 * into sheet text. RegisterCarRecordPrintLayouts gives the print bookkeeping, for each kind, a
 * template name and a callback that runs this read at print time on the main data connection.
 */
#include "fleetrecords/CarRecordPrint.h"

#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Money.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "fleetrecords/CarRecords.h"

#include <QSqlRecord>

namespace fleet {

namespace {

// The template of each kind, named as the print kind names its sheet.
const char16_t* const kTemplates[] = {u"内部用车单", u"年检单", u"保险单", u"维保单", u"加油充电单", u"违章单", u"事故单"};

// Builds the staff-name subquery for a column of the record, which the query aliases as a.
QString staffName(const char* column) {
    return core::StaffNameSql(QStringLiteral("a.") + QLatin1String(column));
}

// The comparison ignores case, because the engine may report column names in a different case than
// the schema spells them.
bool isOneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

platform::report::ReportData CarRecordPrintData(db::Connection& conn, int kind, const QString& number) {
    platform::report::ReportData data;
    const CarRecordKindInfo& info = carRecordKind(kind);
    const QString sql =
        QStringLiteral("SELECT (SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName, ") +
        staffName("JsMan") + QStringLiteral(" AS JsManName, ") + staffName("InputMan") + QStringLiteral(" AS InputManName, ") +
        staffName("JiashiYuan") + QStringLiteral(" AS JiashiYuanName, ") + staffName("DanjuName6") +
        QStringLiteral(" AS DanjuName6Name, "
                       "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = ? AND x.ValueOrder = a.RanyouType) AS RanyouTypeName, "
                       "a.* FROM CarFuzhuInfo a WHERE a.Danhao = ? AND a.DanjuType = ?");
    db::Query q(conn, sql);
    // Binding follows the placeholder order: the kind's type list for the RanyouType lookup, then
    // the trimmed number, then the kind.
    q.bind(info.typeList).bind(number.trimmed()).bind(kind).exec();
    // Only the first matching row is printed. No row gives an empty sheet.
    if (!q.next())
        return data;
    const bool withTime = kind == CarRecordInternalUse || kind == CarRecordViolation;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        const QVariant v = q.value(i);
        QVariant shown = v;
        if (isOneOf(name, {"DanDate", "BeginDate", "EndDate", "NextDate", "CheckDate", "PrintDate", "InPutDate"})) {
            const QDateTime dt = db::mapping::dateTimeFromDb(v, db::OldDateAsNull);
            // Only BeginDate of internal use and violations, and NextDate of internal use, keep
            // their minutes. Every other date prints as the day alone, and a date that does not
            // read as valid prints as empty text.
            const bool timed = withTime && (isOneOf(name, {"BeginDate"}) || (kind == CarRecordInternalUse && isOneOf(name, {"NextDate"})));
            shown = dt.isValid() ? dt.toString(timed ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"))
                                 : QString();
        } else if (isOneOf(name, {"DanPrice", "DanPrice2", "DanPrice3", "DanPrice4", "DanMoney"})) {
            const auto m = Money::fromDb(v);
            // An amount that does not read as money prints empty.
            shown = m ? m->toText2() : QString();
        } else if (isOneOf(name, {"DanNumber", "DanNumber2"})) {
            const auto m = Money::fromDb(v);
            shown = m ? m->toPlainText() : QString();
        } else if (v.typeId() == QMetaType::QString) {
            // Text is trimmed; any other column goes to the sheet as read.
            shown = v.toString().trimmed();
        }
        data.setField(name, shown);
    }
    data.setField(QStringLiteral("KindCaption"), QString::fromUtf16(info.caption));
    return data;
}

void RegisterCarRecordPrintLayouts() {
    for (int kind = CarRecordInternalUse; kind <= CarRecordAccident; ++kind) {
        core::PrintLayout layout;
        layout.templateFile = QString::fromUtf16(kTemplates[kind]) + QStringLiteral(".rmf");
        layout.moduleText = QString::fromUtf16(carRecordKind(kind).caption);
        // Captures kind by value. The number reaches the callback as a QVariant and is read as
        // text.
        layout.data = [kind](const QVariant& number) {
            return CarRecordPrintData(core::DM_data->conn(), kind, number.toString());
        };
        core::RegisterDanjuLayout(carRecordKind(kind).printKind(), std::move(layout));
    }
}

} // namespace fleet
