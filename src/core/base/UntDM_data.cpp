/*
 * Builds the program's data module. The default constructor reads the settings from SYS.INI,
 * passes the initial password to the server part and opens a connection that the module owns. It
 * then runs the preparer registered through SetDatabasePreparer. If the open or the preparation
 * fails, the error is logged and shown, and ConnState is set to 1 instead of throwing. The second
 * constructor only borrows a connection and reads its names.
 */
#include "core/base/UntDM_data.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/server/CoreServer.h"

namespace core {

TDM_data* DM_data = nullptr;

namespace {
// Stays empty until SetDatabasePreparer is called, and the constructor then skips preparation, so
// it must be set before the module is created.
std::function<void(db::Connection&)> g_prepareDatabase;
}

void SetDatabasePreparer(std::function<void(db::Connection&)> prepare) {
    g_prepareDatabase = std::move(prepare);
}

TDM_data::TDM_data() {
    const SysIni ini;
    readSettings(ini);
    server::setInitialPassword(ini.defaultPassword());
    // ADOConnection1 points into this owned object, so the pointer is valid exactly as long as the
    // module lives.
    ownedConnection_ = std::make_unique<db::Connection>(ini.databaseSettings());
    ADOConnection1 = ownedConnection_.get();
    ServerName = ADOConnection1->serverName();
    DatabaseName = ADOConnection1->databaseName();
    ConnState = 0;
    try {
        ADOConnection1->open();
        if (g_prepareDatabase)
            g_prepareDatabase(*ADOConnection1);
    } catch (const std::exception& e) {
        // The engine's own words go to the day's error file; the operator sees the fixed box.
        try {
            // Any error while logging is swallowed by the inner try, so the operator's box and
            // ConnState 1 still follow.
            AppendErrorBlock(QString::fromUtf8(e.what()), ErrorKind(e),
                             QStringLiteral("UntDM_data"),
                             QStringLiteral("TDM_data"),
                             QStringLiteral("打开或准备数据库 %1 失败！").arg(ServerName));
        } catch (const std::exception&) {
        }
        ShowInfo(QStringLiteral("连接数据库不成功,请检查sys.ini配置文件!是否安装SQL server2000数据库?"));
        // The connection object stays in place even though it may be unopened or unprepared;
        // callers must test ConnState.
        ConnState = 1;
    }
}

// This constructor calls neither readSettings nor the preparer, so Colors keep their
// default-constructed values until readSettings is called.
TDM_data::TDM_data(db::Connection& connection) : ADOConnection1(&connection) {
    ServerName = ADOConnection1->serverName();
    DatabaseName = ADOConnection1->databaseName();
}

TDM_data::~TDM_data() = default;

void TDM_data::readSettings(const SysIni& ini) {
    ImeName = ini.imeName();
    FeedbackFlag = ini.feedbackFlag();
    RecordPath = ini.recordPath();
    // Every index from 0 to kUiColorCount-1 is filled, so each UiColor has an entry, either valid
    // or the fallback.
    for (int i = 0; i < kUiColorCount; ++i) {
        const auto which = static_cast<UiColor>(i);
        QColor c = colorFromIni(ini.colorText(which));
        if (!c.isValid()) // a damaged value falls back to the default colour
            c = colorFromIni(SysIni(QString()).colorText(which));
        Colors[i] = c;
    }
}

} // namespace core
