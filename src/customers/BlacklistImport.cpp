/*
 * Turns one worksheet row into a blacklist entry. It requires a name and a number, then looks for
 * an entry with the same number key and the same name. In Modify mode it loads that entry; in any
 * other mode a match refuses the row. It then copies the optional mapped columns and saves through
 * BlacklistData::save.
 */
#include "customers/BlacklistImport.h"

#include "customers/BlacklistData.h"
#include "customers/server/BlacklistKey.h"
#include "db/Connection.h"

namespace customers {

namespace {

using core::excelimport::ImportRow;
using core::excelimport::RowRefused;

const QString kTable = QStringLiteral("CustomInfo_Hmd");

} // namespace

void WriteImportedBlacklistEntry(db::Connection& conn, const ImportRow& row, const core::excelimport::Options& options) {
    BlacklistEntry e;
    e.CustomName = row.text(QStringLiteral("CustomName"));
    e.ZhengjianCode = row.text(QStringLiteral("ZhengjianCode"));
    if (e.CustomName.isEmpty())
        throw RowRefused(QStringLiteral("姓名单位不能为空!"));
    if (e.ZhengjianCode.isEmpty())
        throw RowRefused(QStringLiteral("证件号码不能为空!"));
    // ORDER BY CustomID takes the lowest id when several entries share the name and key, so
    // repeated imports modify the same entry.
    const QVariant existing =
        conn.scalar(QStringLiteral("SELECT CustomID FROM CustomInfo_Hmd WHERE ZhengjianKey = ? AND CustomName = ? "
                                   "ORDER BY CustomID LIMIT 1"),
                    {server::BlacklistKey(e.ZhengjianCode), e.CustomName});
    if (options.mode == core::excelimport::ImportMode::Modify) {
        if (!existing.isValid())
            throw RowRefused(QStringLiteral("无此黑名单：") + e.CustomName + QLatin1Char(' ') + e.ZhengjianCode);
        // The loaded entry replaces e, so its id and RowVersion make save update that row, and its
        // unmapped fields are kept.
        e = *BlacklistData::load(conn, existing.toInt());
    } else if (existing.isValid()) {
        throw RowRefused(QStringLiteral("信息重复，不能保存!") + e.CustomName + QLatin1Char(' ') + e.ZhengjianCode);
    }
    // Only columns present in the row are copied, so a column absent from the workbook never
    // blanks a stored field.
    if (row.has(QStringLiteral("FabuMan")))
        e.FabuMan = row.text(QStringLiteral("FabuMan"));
    if (row.has(QStringLiteral("FabuDate")))
        e.FabuDate = row.dateTime(QStringLiteral("FabuDate"));
    if (row.has(QStringLiteral("Notes")))
        e.Notes = row.text(QStringLiteral("Notes"));
    BlacklistData::save(conn, e, options.operatorId, options.now);
}

void RegisterBlacklistImport() {
    core::excelimport::registerRowWriter(kTable, &WriteImportedBlacklistEntry);
}

} // namespace customers
