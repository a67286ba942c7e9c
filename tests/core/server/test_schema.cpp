// The application core's tables and the rows a new database starts with:
// settings, company header, switches, rights tree, numbering series,
// dictionary lists, account categories and Excel import maps.

#include "support/DbTest.h"

#include "core/admin/Dictionary.h"
#include "db/Query.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST_F(DbTest, CoreTablesHaveTheirColumns)
{
    struct Case {
        const char* table;
        std::vector<const char*> columns;
    };
    const Case cases[] = {
        {"SysSetInfo", {"Infocode", "SoftName", "SoftVision", "DatabaseDate", "Yjtsflag", "TonggaoInfo",
                        "GpsCode", "GpsType", "GpsuserName", "GpsPwr", "DayFlag", "Day1", "Day2"}},
        {"SysSetInfo", {"PenFen1", "PenFen2", "PenFen3", "PenFen4", "PenFen5", "HfFee1", "HfFee2", "HfFee3",
                        "HfFee4", "HfFee5"}},
        {"SysSetInfo", {"YuyueDx", "YuyueQxoDx", "ZulinUserDx", "ZulinSjDx", "ZulinJieSDx", "ZulinKehuDx",
                        "ZulinJifenDx", "ZulinTixianDx", "ZulinPensonDx", "GuakaoYewuDx", "GuakaoJiesuanDx",
                        "DxCode", "DxPwr", "DxQianzui", "DxHouzui", "Dxqiyong", "Dxshengyu"}},
        {"sysinfo", {"userID", "SoftName", "COMname", "LXpen", "tel", "adder", "CZnum", "YBnum", "Email",
                     "ZYinfo", "DxCode", "DxPwr", "DxQianzui", "DxHouzui", "Dxqiyong"}},
        {"Sysbase", {"SysID", "Name", "ValueInt", "Note"}},
        {"UserPower", {"UserID", "PowerID"}},
        {"PowerQX", {"PowerId", "PowerName", "ParentPowerID", "Paths", "PowerFlag"}},
        {"z_sys_log", {"i_id", "dt_date", "c_userid", "c_menu", "c_remarks", "c_yylb"}},
        {"SetXuhaoNo", {"XuNo", "XuName", "Flag", "CurrNo", "MinNo", "MaxNo", "Qianzui"}},
        {"UserSysOk", {"SyRecnum", "Zhongduan", "IP", "UserList", "Notes"}},
        {"UserFeedback", {"ClientName", "Lianxiren", "TelePhone", "QQ", "Notes"}},
        {"SBItem", {"ItemID", "ItemName"}},
        {"SBItemValue", {"ItemID", "SBValues", "ValueOrder", "ValueFlags"}},
        {"Diqu", {"AddID", "AddCode", "AddName", "ParentID", "Paths"}},
        {"CanshuMulu", {"TypeID", "TypeName", "ParentID", "TypeFlag"}},
        {"CanshuInit", {"KemuID", "TypeID", "KemuFlag", "KemuCode", "KemuName", "Notes", "InitMoney"}},
        {"ImgDataInfo", {"ImgRecNum", "FixNum", "Flag", "PrcImge"}},
        {"ExcelInsertList", {"LRecnum", "TableName", "LCaption", "LField", "LExcel", "msgflag", "LType",
                             "LNote", "PX", "ZDCodeFlag"}},
        {"ReportSet", {"ReportName", "ReportGao", "PxFlag", "EditDate"}},
    };
    for (const auto& c : cases)
        expectColumns(c.table, c.columns);
}

TEST_F(DbTest, CoreSeedHoldsTheRowsANewDatabaseNeeds)
{
    struct Case {
        const char* what;
        QString sql;
        QVariant expected;
    };
    const Case cases[] = {
        {"database version", u"SELECT SoftVision FROM SysSetInfo WHERE Infocode = 1"_s, u"2.0.200306"_s},
        {"feedback offer off", u"SELECT Yjtsflag FROM SysSetInfo WHERE Infocode = 1"_s, 0},
        {"company header row", u"SELECT COUNT(*) FROM sysinfo WHERE userID = '9999'"_s, 1},
        // The login caches switches by row position, so 1..30 must run without gaps.
        {"switch rows", u"SELECT COUNT(*) FROM Sysbase WHERE SysID BETWEEN 1 AND 30"_s, 30},
        {"highest switch", u"SELECT MAX(SysID) FROM Sysbase"_s, 30},
        {"marquee on", u"SELECT ValueInt FROM Sysbase WHERE SysID = 1"_s, 1},
        {"unread switches unnamed", u"SELECT COUNT(*) FROM Sysbase WHERE SysID IN (16, 17, 18, 27) AND Name IS NULL"_s, 4},
        {"numbering series", u"SELECT COUNT(*) FROM SetXuhaoNo WHERE XuNo BETWEEN 1 AND 23"_s, 23},
        {"rental series starts at 1", u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 1"_s, 1},
        {"dictionary lists", u"SELECT COUNT(*) FROM SBItem WHERE ItemID BETWEEN 0 AND 30"_s, 31},
        {"store attribute is value 0", u"SELECT SBValues FROM SBItemValue WHERE ItemID = 0 AND ValueOrder = 0"_s,
         u"门店"_s},
        {"fixed lists that required fields read have values",
         u"SELECT COUNT(DISTINCT ItemID) FROM SBItemValue WHERE ItemID IN (4, 6, 19)"_s, 3},
        {"cash category", u"SELECT TypeFlag FROM CanshuMulu WHERE TypeName = '现金' AND ParentID = 0"_s, 2},
        // A new store's money reaches the ledger from the first day: receipts and refunds go
        // through the money dialogs, into a cash account that exists from the start.
        {"settlement and refund money dialogs on", u"SELECT ValueInt FROM Sysbase WHERE SysID = 8"_s, 1},
        {"recharge money dialog on", u"SELECT ValueInt FROM Sysbase WHERE SysID = 9"_s, 1},
        {"starting cash account", u"SELECT COUNT(*) FROM CanshuInit a JOIN CanshuMulu m ON m.TypeID = a.TypeID "
                                  "WHERE a.KemuFlag = 2 AND m.TypeName = '现金'"_s, 1},
        {"rental import map", u"SELECT COUNT(*) FROM ExcelInsertList WHERE TableName = 'CarRepInfo' AND ZDCodeFlag > 0"_s,
         33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalar(c.sql).toString(), c.expected.toString()) << c.what;
}

TEST_F(DbTest, RightsTreeIsConsistentAndHoldsTheTestedRights)
{
    // Every node but a module hangs under an existing node, and its path is the
    // parent's path followed by its own id, so path length orders by depth.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PowerQX p WHERE p.ParentPowerID IS NOT NULL AND NOT EXISTS ("
                     "SELECT 1 FROM PowerQX q WHERE q.PowerId = p.ParentPowerID "
                     "AND p.Paths = q.Paths || CAST(p.PowerId AS TEXT) || ',')"_s)
                  .toInt(),
              0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PowerQX WHERE ParentPowerID IS NULL "
                     "AND (PowerId % 100000 <> 0 OR Paths <> ',' || CAST(PowerId AS TEXT) || ',')"_s)
                  .toInt(),
              0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PowerQX WHERE PowerFlag <> 0"_s).toInt(), 0);

    // Module, menu, action and cached-flag rights that the program tests.
    const int rights[] = {100000, 101030, 102030, 103085, 104020, 104070, 200102, 200126, 201211, 202000,
                          202112, 300703, 305000, 400305, 401008, 500306, 501610, 600100, 601000, 701100,
                          800117, 800703, 800811, 801000};
    for (int id : rights)
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PowerQX WHERE PowerId = ?"_s, {id}).toInt(), 1) << id;
    EXPECT_EQ(scalar(u"SELECT ParentPowerID FROM PowerQX WHERE PowerId = 200102"_s).toInt(), 200100);
    EXPECT_EQ(scalar(u"SELECT ParentPowerID FROM PowerQX WHERE PowerId = 200100"_s).toInt(), 200000);

    // The rights editor shows a right by its name: every right has one, and none is its number.
    db::Query q(conn(), u"SELECT PowerId, PowerName FROM PowerQX"_s);
    q.exec();
    while (q.next()) {
        const QString name = q.text(1).trimmed();
        EXPECT_FALSE(name.isEmpty() || name.contains(q.text(0))) << q.integer(0) << " " << name.toStdString();
    }
}

TEST_F(DbTest, ImportMapsNameExistingColumns)
{
    std::vector<std::pair<QString, QByteArray>> fields;
    {
        db::Query q(conn(), u"SELECT TableName, LField FROM ExcelInsertList ORDER BY TableName, PX"_s);
        q.exec();
        while (q.next())
            fields.emplace_back(q.text(0), q.text(1).toUtf8());
    }
    ASSERT_FALSE(fields.empty());
    for (const auto& [table, field] : fields)
        expectColumns(table, {field.constData()});
}

TEST_F(DbTest, SeededListsNeverReissueTheNumberOfADeletedSeededValue)
{
    // The seed records the largest number issued in each list: its largest seeded number.
    const std::pair<int, int> lastIssued[] = {{0, 1}, {15, 2}, {4, 5}, {30, 0}};
    for (const auto& [list, last] : lastIssued)
        EXPECT_EQ(scalar(u"SELECT LastValueOrder FROM SBItem WHERE ItemID = ?"_s, {list}).toInt(), last) << list;

    // Deleting the top seeded insurance type and adding one: the new type gets a new number,
    // so records that stored 2 do not become the new type.
    core::dictionary::deleteValue(conn(), 15, 2);
    const auto added = core::dictionary::addValue(conn(), 15, u"第三者责任险"_s);
    EXPECT_EQ(added.outcome, core::dictionary::Outcome::Done);
    EXPECT_EQ(added.order, 3);
    core::dictionary::deleteValue(conn(), 0, 1);
    EXPECT_EQ(core::dictionary::addValue(conn(), 0, u"仓库"_s).order, 2);
}

} // namespace
