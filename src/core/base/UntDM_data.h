#pragma once

#include "core/base/Rights.h"
#include "core/base/SysIni.h"
#include "db/Connection.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace core {

// The one data module: the program's database connection and the operator's login state.
// Created before the login, alive until the program ends. The login state is written only by
// the login; afterwards it is read (the colours and WeiHuifangFlag aside).
// What a newly opened program connection needs before use (schema, upgrades, server
// procedures). The program hands it over at start-up, so core knows no subsystem's tables.
void SetDatabasePreparer(std::function<void(db::Connection&)> prepare);

class TDM_data {
public:
    // Reads SYS.INI and opens the connection; on failure shows
    // "连接数据库不成功,请检查sys.ini配置文件!是否安装SQL server2000数据库?" and sets ConnState 1.
    TDM_data();
    // Works on a connection opened elsewhere (tests), which must outlive the module.
    explicit TDM_data(db::Connection& connection);
    ~TDM_data();

    db::Connection* ADOConnection1 = nullptr;

    QString ProgVersion = QStringLiteral("2.0.200306");
    QString GpsUrl;
    QString FeedbackFlag;
    QString LoginUserID;
    QString LoginUserName;
    QString ServerName;
    QString SelectCode, SelectName;
    QString SelectSQL, SelectCodeField, SelectNameField;
    QString LoginDepartName;
    QString ImeName;
    QString RecordPath;
    QString DatabaseName;
    int ConnState = 0;
    int LoginDepartID = -1;
    int LoginDepartFlag = -1;
    int LoginUserClass = 0;
    // The display flags of the operator's rights, read at login (Rights.h); switches and the
    // rights of actions are read when used (GetSysbaseValue, HasRight).
    RightFlagSet RightFlags{};
    bool LoginOK = false;
    std::array<QColor, kUiColorCount> Colors{};
    // The operator's store filter, appended to list queries.
    QString DepartFilter;

    // 1 while 未回访 opens the return-visit list.
    int& WeiHuifangFlag() { return weiHuifangFlag_; }
    QColor color(UiColor c) const { return Colors[static_cast<int>(c)]; }
    db::Connection& conn() { return *ADOConnection1; }

    // Reads [SrfNameSet], [Self_Set] and [ColorSetup] as the data module does at creation.
    void readSettings(const SysIni& ini);

private:
    std::unique_ptr<db::Connection> ownedConnection_;
    int weiHuifangFlag_ = 0;
};

// The program's data module; set by the start-up (and by tests).
extern TDM_data* DM_data;

} // namespace core
