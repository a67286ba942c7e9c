/*
 * Backs up the connected database to a file and reports the result to the operator. For SQLite,
 * backupSqlite refuses a target that resolves to the live database file. It then takes the raw
 * sqlite3 handle from the Qt driver, creates the target as an owner-only file and copies it page
 * by page with SQLite's online backup API. For PostgreSQL, BackupDatabase passes the connection
 * settings and the SYS.INI program path to runPgDump. ShowDataBackup suggests a name from
 * DefaultBackupFile and runs the backup under a wait cursor; either path removes the target file
 * when the backup fails.
 */
#include "core/admin/DatabaseBackup.h"

#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Clock.h"
#include "platform/DataFolder.h"
#include "platform/PgDump.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

namespace core {

namespace {

BackupResult backupSqlite(db::Connection& conn, const QString& file) {
    BackupResult result;
    const QString source = conn.settings().sqliteFile;
    // canonicalFilePath resolves links and relative parts, so two spellings of the live file are
    // both caught; a target that does not exist yet gives an empty path and does not match an
    // existing source.
    if (!source.isEmpty() && source != QStringLiteral(":memory:")
        && QFileInfo(source).canonicalFilePath() == QFileInfo(file).canonicalFilePath()) {
        result.message = QStringLiteral("不能备份到数据库文件本身！");
        return result;
    }
    const QVariant handle = conn.database().driver()->handle();
    // The type-name check guards the cast that follows, since the handle is a sqlite3* only for
    // the SQLite driver; a null pointer inside it means the connection is not open.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(handle.data())) {
        result.message = QStringLiteral("数据库连接不可用！");
        return result;
    }
    sqlite3* from = *static_cast<sqlite3* const*>(handle.data());
    // The copy holds the whole database: its file is its owner's before it is written.
    if (!platform::createOwnerOnlyFile(file, result.message))
        return result;
    sqlite3* to = nullptr;
    // The target is opened even if it was only just created empty; `to` may be set even when the
    // open fails, so it is closed further down in every case.
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            rc = sqlite3_errcode(to);
        } else {
            int step = SQLITE_OK;
            do {
                // Copies 256 pages per step. SQLITE_OK continues the loop, BUSY or LOCKED waits 50
                // ms and retries, DONE ends it, and any other code ends it as an error.
                step = sqlite3_backup_step(backup, 256);
                if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
            const int finish = sqlite3_backup_finish(backup);
            // A completed copy takes finish's code; otherwise the step's error wins even if finish
            // returns OK. For example, a step returning SQLITE_NOMEM gives rc = SQLITE_NOMEM.
            rc = step == SQLITE_DONE ? finish : step;
        }
    }
    if (rc != SQLITE_OK) {
        // The target connection's message is tried first; when it is empty or only "not an error"
        // (the failure was not recorded there), the generic text for rc is used instead.
        result.message = to ? QString::fromUtf8(sqlite3_errmsg(to)) : QString();
        if (result.message.isEmpty() || result.message == QStringLiteral("not an error"))
            result.message = QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close(to);
    // Success is judged by the message alone, so an error from createOwnerOnlyFile or from SQLite
    // both count as failure and delete the file.
    result.ok = result.message.isEmpty();
    if (!result.ok)
        QFile::remove(file);
    return result;
}

} // namespace

BackupResult BackupDatabase(db::Connection& conn, const QString& file) {
    // SQLite is copied in-process; every other connection goes through pg_dump.
    if (conn.isSqlite())
        return backupSqlite(conn, file);
    const db::ConnectionSettings& s = conn.settings();
    platform::PgDumpTarget target{s.host, s.port, s.name, s.user, s.password, s.sslMode};
    const platform::PgDumpResult dump =
        platform::runPgDump(SysIni().value(QStringLiteral("Programs"), QStringLiteral("PgDump")), target, file);
    // A partial dump is removed so a failed backup leaves no file.
    if (!dump.ok)
        QFile::remove(file);
    return BackupResult{dump.ok, dump.message};
}

QString DefaultBackupFile(const db::Connection& conn, const QDateTime& now) {
    // The stamp has minute resolution, so two backups taken in the same minute suggest the same
    // name; the extension follows the backend.
    return platform::dataFile(QStringLiteral("dorvane_") + now.toString(QStringLiteral("yyyyMMdd_HHmm"))
                              + (conn.isSqlite() ? QStringLiteral(".db") : QStringLiteral(".dump")));
}

void ShowDataBackup() {
    db::Connection& conn = DM_data->conn();
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("数据备份"));
    dialog.setObjectName(QStringLiteral("dlgDataBackup"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    platform::PrepareFileDialog(dialog);
    dialog.setNameFilter(conn.isSqlite() ? QStringLiteral("数据库备份 (*.db)") : QStringLiteral("数据库备份 (*.dump)"));
    const QString suggested = DefaultBackupFile(conn, db::localNow());
    // The directory and the bare name are set separately so the dialog opens in the data folder
    // with the name prefilled.
    dialog.setDirectory(QFileInfo(suggested).absolutePath());
    dialog.selectFile(QFileInfo(suggested).fileName());
    // A cancelled dialog or an empty selection ends here with nothing written.
    if (ui::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BackupResult result = BackupDatabase(conn, file);
    // The cursor is reset before either message box is shown.
    ResetCursor();
    if (result.ok)
        ShowInfo(QStringLiteral("数据备份成功！\n") + QDir::toNativeSeparators(file));
    else
        ShowBox(QStringLiteral("错误"), QStringLiteral("数据备份失败！\n") + result.message, ui::Icon::Critical);
}

} // namespace core
