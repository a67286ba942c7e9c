// 数据导入 of the rental menu: earlier rental orders brought in from a workbook, each row by the
// order's rules and through the write gate, refused rows reported with their reasons.

#include "support/AppTest.h"

#include "core/admin/UntExcelInsertList.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/MainMenu.h"
#include "db/DateTimeText.h"
#include "documents/server/DocumentSave.h"
#include "platform/XlsxWriter.h"
#include "rental/Features.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;
namespace xi = core::excelimport;

namespace {

const QDateTime kImportNow(QDate(2026, 3, 6), QTime(9, 30));

QDateTime importDay(int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// One worksheet row by the captions of the map; a QDateTime is written as an Excel date, a
// double as a number, anything else as text.
using SheetRow = QHash<QString, QVariant>;

} // namespace

class OrderImportDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        db::Connection::setFixedClock(kImportNow);
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
        store_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        exec(u"INSERT INTO DepartPeson (C_code, C_name, I_signed) VALUES ('P01', '陈业务', 1)"_s);
        // An affiliated car (a 轿车 of the seeded types) of the store, with its hourly terms.
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, CarType, DepartID, HourBegin, HourCaoPrice, "
             "GuakaoFlag, GuakaoCode, GuakaoBl) VALUES ('粤A12345', '秦EV', '白色', 1, ?, 4, 30, 1, 'GK-1', 60)"_s,
             {store_});
        // A car disposed since: its earlier orders may come in, a new booking of it may not.
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID, CarFlag) VALUES ('粤A00009', '旧车', ?, 1)"_s, {store_});
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, CustomAdder) "
             "VALUES ('KH001', '张三', '13800000001', '广州天河')"_s);
        rental::registerOrderFeatures();
        core::registerAdminFeatures();
    }

    // A workbook with a title row, the captions in row 2 and the rows from row 3.
    QString workbook(const std::vector<SheetRow>& rows) {
        const QString path = dir_.filePath(u"orders.xlsx"_s);
        const auto map = xi::loadMap(conn(), u"CarRepInfo"_s);
        platform::XlsxWriter x(path);
        x.writeText(0, 0, u"历史租赁单"_s);
        for (int c = 0; c < int(map.size()); ++c)
            x.writeText(1, c, map[std::size_t(c)].caption);
        for (int r = 0; r < int(rows.size()); ++r) {
            for (int c = 0; c < int(map.size()); ++c) {
                const QVariant v = rows[std::size_t(r)].value(map[std::size_t(c)].caption);
                if (v.typeId() == QMetaType::QDateTime)
                    x.writeDateTime(r + 2, c, v.toDateTime());
                else if (v.typeId() == QMetaType::Double)
                    x.writeNumber(r + 2, c, v.toDouble());
                else if (v.isValid())
                    x.writeText(r + 2, c, v.toString());
            }
        }
        EXPECT_TRUE(x.close());
        return path;
    }

    // Runs 数据导入 from the rental menu on the workbook: columns mapped by 初始化列 from the
    // captions, every field ticked, rows from 3; `prepare` sets the options.
    void importThroughTheMenu(const QString& path, const QString& expectedSummary,
                              const std::function<void(core::TFrmExcelInsertList&)>& prepare = {}) {
        const core::MenuEntryDef* entry = core::FindMenuEntry(u"分时租赁"_s, u"数据导入"_s);
        ASSERT_NE(entry, nullptr);
        ScriptedUi ui;
        ui.expectDialog(u"TFrmExcelInsertList"_s, [&](QDialog& d) {
            auto& dlg = static_cast<core::TFrmExcelInsertList&>(d);
            EXPECT_EQ(dlg.windowTitle(), u"租赁数据导入"_s);
            dlg.EdtPath->setText(path);
            EXPECT_TRUE(dlg.OpenWorkbook());
            dlg.EdtBeginRow->setText(u"3"_s);
            dlg.BtnInitColClick();
            dlg.BtnSelectAllClick();
            if (prepare)
                prepare(dlg);
            dlg.BtnImportClick();
            return int(QDialog::Rejected);
        });
        ui.expectBox(u"提示"_s, expectedSummary);
        ASSERT_TRUE(core::FeatureRegistry::instance().open(QString::fromLatin1(entry->feature)));
    }

    QVariant column(const QString& number, const QString& name) {
        return scalar(u"SELECT "_s + name + u" FROM CarRepInfo WHERE CarCode = ?"_s, {number});
    }

    QTemporaryDir dir_;
    int store_ = 0;
};

// A settled order keeps its number and tells its stages; an open one is numbered from the rental
// series and marked as on an affiliated car; the rows that break the order's rules are refused
// with their reasons and leave nothing behind.
TEST_F(OrderImportDbTest, ImportsAWorkbookOfOrdersThroughTheMenusDialog) {
    const SheetRow settled = {
        {u"单号"_s, u"LS-0001"_s},
        {u"租赁日期"_s, importDay(1, 5, 9)},
        {u"客户编号"_s, u"KH001"_s},
        {u"车牌号"_s, u" 粤a12345 "_s},
        {u"租赁期限"_s, u"按天"_s},
        {u"开始时间"_s, importDay(1, 5, 10)},
        {u"结束时间"_s, u"2026-01-08 10:00"_s},
        {u"租赁单价"_s, 200.0},
        {u"应收租金"_s, 600.0},
        {u"应收押金"_s, u"3000.5"_s},
        {u"业务员"_s, u"陈业务"_s},
        {u"发车里程"_s, 1200.0},
        {u"还车时间"_s, importDay(1, 8, 9)},
        {u"还车里程"_s, 1500.0},
        {u"结算日期"_s, importDay(1, 8, 9, 30)},
        {u"总应收"_s, 600.0},
        {u"总已收金额"_s, 450.0},
        {u"备注"_s, u"旧系统导入"_s},
    };
    const SheetRow open = {
        {u"客户名称"_s, u"王五"_s},
        {u"手机号码"_s, u"13900000002"_s},
        {u"车牌号"_s, u"粤A12345"_s},
        {u"租赁期限"_s, u"按时"_s},
        {u"开始时间"_s, importDay(3, 10, 10)},
        {u"结束时间"_s, importDay(3, 10, 14)},
        {u"应收租金"_s, u"400.5"_s},
    };
    const auto with = [](SheetRow row, const QString& caption, const QVariant& value) {
        row.insert(caption, value);
        return row;
    };
    SheetRow backwards = with(open, u"结束时间"_s, importDay(3, 9, 10));
    backwards.insert(u"开始时间"_s, importDay(3, 20, 10));
    const QString path = workbook({
        settled,
        open,
        settled,                                         // its number is taken now
        with(open, u"车牌号"_s, u"粤Z99999"_s),           // not in the register
        with(settled, u"客户编号"_s, u"KH999"_s),         // no such customer
        with(open, u"开始时间"_s, importDay(3, 10, 12)),         // the car is out then
        backwards,
        with(open, u"应收租金"_s, u"123456789012345"_s),
        with(open, u"手机号码"_s, QVariant()),
        with(with(settled, u"单号"_s, u"LS-0002"_s), u"还车时间"_s, QVariant()),
        with(with(settled, u"单号"_s, u"LS-0003"_s), u"还车时间"_s, importDay(1, 4, 9)),
        with(open, u"车牌号"_s, u"粤A00009"_s),                                 // disposed since
        with(with(settled, u"单号"_s, u"LS-0004"_s), u"车牌号"_s, u"粤A00009"_s), // returned before
    });
    setSwitch(21, 1); // a clash with another booking of the car is refused unless the operator goes on
    const QString series = u"ZL20260306-0001"_s;
    importThroughTheMenu(path, u"导入完成，共导入 3 条记录。\n未导入 10 条："
                               "\n第 5 行：单号重复!LS-0001"
                               "\n第 6 行：车辆 粤Z99999 不在车辆档案中！"
                               "\n第 7 行：客户编号 KH999 不存在！"
                               "\n第 8 行：车辆 粤A12345 2026-03-10 10:00 至 2026-03-10 14:00 已被租赁单 ZL20260306-0001 占用"
                               "\n第 9 行：还车时间必须晚于取车时间！"
                               "\n第 10 行：“应收租金”超出金额范围（须在 ±99,999,999,999.9999 之内）：123456789012345"
                               "\n第 11 行：手机号码必须输入！"
                               "\n第 12 行：已结算的租赁单必须有“还车时间”！"
                               "\n第 13 行：“还车时间”不能早于“开始时间”！"
                               "\n第 14 行：车辆 粤A00009 已清理，不能租赁！"_s);

    EXPECT_EQ(countRows(u"CarRepInfo"_s), 3);
    EXPECT_EQ(column(u"LS-0004"_s, u"CarName"_s).toString(), u"旧车"_s);
    // The settled order: its number, the customer's record filling the customer, the register
    // the car, the stages it had reached with the time counted from its pickup to its return.
    struct Expect {
        const char* column;
        QVariant value;
    };
    const Expect settledColumns[] = {
        {"FixType", 0},
        {"InputMan", u"ADMIN"_s},
        {"JSMan", u"ADMIN"_s},
        {"DepartID", store_},
        {"CustomCode", u"KH001"_s},
        {"UserName", u"张三"_s},
        {"MobilePhone", u"13800000001"_s},
        {"UserAddress", u"广州天河"_s},
        {"CarCPH", u"粤A12345"_s},
        {"CarName", u"秦EV"_s},
        {"CarPmtype", u"轿车"_s},
        {"QixianType", u"按天短租"_s},
        {"YewuMan", u"P01"_s},
        {"Notes", u"旧系统导入"_s},
        // The used time from the term's begin to the return: 71 hours.
        {"UsCarDay", 3},
        {"UsCarHour", 71},
        {"UsCarMinute", 4260},
        {"GuakaoFlag", 0},
    };
    for (const auto& e : settledColumns) {
        const QVariant stored = column(u"LS-0001"_s, QString::fromLatin1(e.column));
        if (e.value.isValid())
            EXPECT_EQ(stored.toString(), e.value.toString()) << e.column;
        else
            EXPECT_TRUE(stored.isNull()) << e.column;
    }
    const std::pair<const char*, const char*> settledAmounts[] = {
        {"CarDayPrice", "200"}, {"ZujinMoneys", "600"},   {"YajinMoneys", "3000.5"}, {"KDSumMoney", "3600.5"},
        {"FacheLichen", "1200"}, {"HuanCarLichen", "1500"}, {"SumMoneys", "600"},     {"SumShoukMoney", "450"},
        {"SumQKMoney", "150"},
    };
    for (const auto& [name, amount] : settledAmounts)
        EXPECT_EQ(Money::fromDb(column(u"LS-0001"_s, QString::fromLatin1(name))), Money::parse(QString::fromLatin1(amount)))
            << name;
    const std::pair<const char*, QDateTime> settledDates[] = {
        {"CarDate", importDay(1, 5, 9)},     {"CarBeginDate", importDay(1, 5, 10)},      {"CarEndDate", importDay(1, 8, 10)},
        {"QucheDate", importDay(1, 5, 10)},  {"HuanCarDate", importDay(1, 8, 9)},        {"JiesuanDate", importDay(1, 8, 9, 30)},
    };
    for (const auto& [name, when] : settledDates)
        EXPECT_EQ(db::dateTimeFromDb(column(u"LS-0001"_s, QString::fromLatin1(name))), when) << name;

    // The open order: numbered from the series, dated today, with the car's hourly terms and the
    // affiliation marks; no stage reached.
    EXPECT_EQ(column(series, u"UserName"_s).toString(), u"王五"_s);
    EXPECT_TRUE(column(series, u"CustomCode"_s).isNull());
    EXPECT_EQ(column(series, u"QixianType"_s).toString(), u"按时"_s);
    EXPECT_EQ(column(series, u"UsHourBegin"_s).toInt(), 4);
    EXPECT_EQ(Money::fromDb(column(series, u"UsHourCaoPrice"_s)), Money::fromUnits(30));
    EXPECT_EQ(Money::fromDb(column(series, u"KDSumMoney"_s)), Money::parse(u"400.5"));
    EXPECT_EQ(db::dateTimeFromDb(column(series, u"CarDate"_s)), kImportNow);
    EXPECT_EQ(column(series, u"GuakaoFlag"_s).toInt(), 1);
    EXPECT_EQ(column(series, u"GuakaoCode"_s).toString(), u"GK-1"_s);
    EXPECT_TRUE(column(series, u"QucheDate"_s).isNull());
    // It owes its rent and driver fee, nothing collected yet.
    EXPECT_EQ(Money::fromDb(column(series, u"SumQKMoney"_s)),
              Money::fromDb(column(series, u"ZujinMoneys"_s)).value_or(Money())
                  + Money::fromDb(column(series, u"DaijiaMoney"_s)).value_or(Money()));
    // Refused rows took no number: the series goes on after the one order it numbered.
    EXPECT_EQ(scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 1"_s).toInt(), 2);
}

// The figures of a row pass the checks the order window and the settlement make: no negative
// price, rent, deposit, total or collection, no settlement dated before the return, nothing
// collected beyond what is due (it would be owed back); a number differing only in letter case
// from one in use is that number.
TEST_F(OrderImportDbTest, RowsPassTheChecksOfTheWindowAndTheSettlement) {
    const SheetRow settled = {
        {u"单号"_s, u"LS-0001"_s},
        {u"客户编号"_s, u"KH001"_s},
        {u"车牌号"_s, u"粤A12345"_s},
        {u"开始时间"_s, importDay(1, 5, 10)},
        {u"结束时间"_s, importDay(1, 8, 10)},
        {u"应收租金"_s, 600.0},
        {u"应收押金"_s, 3000.0},
        {u"还车时间"_s, importDay(1, 8, 9)},
        {u"结算日期"_s, importDay(1, 8, 9, 30)},
        {u"总应收"_s, 600.0},
        {u"总已收金额"_s, 600.0},
    };
    const auto with = [&](const QString& number, const QString& caption, const QVariant& value) {
        SheetRow row = settled;
        row.insert(u"单号"_s, number);
        row.insert(caption, value);
        return row;
    };
    importThroughTheMenu(workbook({
                             settled,
                             with(u"LS-0002"_s, u"应收租金"_s, -600.0),
                             with(u"LS-0003"_s, u"应收押金"_s, -3000.0),
                             with(u"LS-0004"_s, u"总应收"_s, -600.0),
                             with(u"LS-0005"_s, u"总已收金额"_s, -600.0),
                             with(u"LS-0006"_s, u"结算日期"_s, importDay(1, 8, 8)),
                             with(u"LS-0007"_s, u"总已收金额"_s, 5000.0),
                             with(u"ls-0001"_s, u"备注"_s, u"同号"_s),
                         }),
                         u"导入完成，共导入 1 条记录。\n未导入 7 条："
                         "\n第 4 行：应收租金不能为负数！"
                         "\n第 5 行：应收押金不能为负数！"
                         "\n第 6 行：“总应收”不能为负数！"
                         "\n第 7 行：“总已收金额”不能为负数！"
                         "\n第 8 行：结算日期不能早于还车日期！"
                         "\n第 9 行：“总已收金额”不能大于“总应收”！"
                         "\n第 10 行：单号重复!ls-0001"_s);
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);

    importThroughTheMenu(workbook({with(u"ls-0001"_s, u"备注"_s, u"同号"_s)}), u"导入完成，共导入 1 条记录。"_s,
                         [](core::TFrmExcelInsertList& dlg) { dlg.RBNewCode->setChecked(true); });
    EXPECT_EQ(scalar(u"SELECT CarCode FROM CarRepInfo WHERE Notes = '同号'"_s).toString(), u"ZL20260306-0001"_s);
}

// Each row is counted under the store it names, by name or by id, and numbered by its own date;
// a row naming no store is the operator's (else its car's), a store that does not exist is refused.
TEST_F(OrderImportDbTest, RowsKeepTheirStoreAndDate) {
    const int west = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('西城店', 0) RETURNING DepartID"_s).toInt();
    const SheetRow base = {
        {u"租赁日期"_s, importDay(1, 5, 9)},
        {u"客户名称"_s, u"王五"_s},
        {u"手机号码"_s, u"13900000002"_s},
        {u"车牌号"_s, u"粤A12345"_s},
        {u"开始时间"_s, importDay(1, 5, 10)},
        {u"结束时间"_s, importDay(1, 6, 10)},
        {u"还车时间"_s, importDay(1, 6, 10)},
    };
    const auto at = [&](const QVariant& store) {
        SheetRow row = base;
        row.insert(u"服务门店"_s, store);
        return row;
    };
    importThroughTheMenu(workbook({at(u"西城店"_s), at(double(west)), at(QVariant()), at(u"南城店"_s)}),
                         u"导入完成，共导入 3 条记录。\n未导入 1 条：\n第 6 行：“服务门店”无此部门：南城店"_s);
    struct Expect {
        const char16_t* number;
        int store;
    };
    for (const Expect& e : {Expect{u"ZL20260105-0001", west}, Expect{u"ZL20260105-0002", west},
                            Expect{u"ZL20260105-0003", store_}}) {
        const QString number = QString::fromUtf16(e.number);
        EXPECT_EQ(column(number, u"DepartID"_s).toInt(), e.store) << number.toStdString();
        EXPECT_EQ(db::dateTimeFromDb(column(number, u"CarDate"_s)), importDay(1, 5, 9)) << number.toStdString();
    }
}

// An operator limited to some stores imports orders of those stores only: a row naming another
// store, or changing an order of another store, is refused and leaves nothing behind.
TEST_F(OrderImportDbTest, RowsStayInTheOperatorsStores) {
    const int west = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('西城店', 0) RETURNING DepartID"_s).toInt();
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('ADMIN', ?, 0)"_s, {store_});
    const auto at = [&](const QVariant& store, const QString& number) {
        return SheetRow{{u"单号"_s, number},
                        {u"租赁日期"_s, importDay(1, 5, 9)},
                        {u"客户名称"_s, u"王五"_s},
                        {u"手机号码"_s, u"13900000002"_s},
                        {u"车牌号"_s, u"粤A12345"_s},
                        {u"开始时间"_s, importDay(1, 5, 10)},
                        {u"结束时间"_s, importDay(1, 6, 10)},
                        {u"还车时间"_s, importDay(1, 6, 10)},
                        {u"服务门店"_s, store}};
    };
    importThroughTheMenu(workbook({at(u"西城店"_s, u"ZL-W1"_s), at(double(west), u"ZL-W2"_s), at(u"一号店"_s, u"ZL-E1"_s),
                                   at(QVariant(), u"ZL-E2"_s)}),
                         u"导入完成，共导入 2 条记录。\n未导入 2 条：\n第 3 行：“服务门店”不在操作员的门店权限内：西城店\n"
                         "第 4 行：“服务门店”不在操作员的门店权限内：%1"_s.arg(west));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE DepartID = ?"_s, {west}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE DepartID = ?"_s, {store_}).toInt(), 2);
}

// The number: the workbook's when it is free; drawn from the series when the cell is empty or,
// with 按新单号导入, when the number is taken; a taken number is refused otherwise.
TEST_F(OrderImportDbTest, NumbersComeFromTheWorkbookOrTheRentalSeries) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode) VALUES (1, 'YY-7')"_s);
    const SheetRow base = {
        {u"客户名称"_s, u"王五"_s}, {u"手机号码"_s, u"13900000002"_s}, {u"车牌号"_s, u"粤A12345"_s},
        {u"开始时间"_s, importDay(1, 10, 10)}, {u"结束时间"_s, importDay(1, 11, 10)}, {u"还车时间"_s, importDay(1, 11, 10)},
    };
    struct Case {
        const char* name;
        QString number;
        bool newNumber;
        QString stored; // empty: refused
    };
    const Case cases[] = {
        {"free number", u"LS-0009"_s, false, u"LS-0009"_s},
        {"empty number", QString(), false, u"ZL20260306-0001"_s},
        {"taken by a reservation", u"YY-7"_s, false, QString()},
        {"taken, new number asked", u"YY-7"_s, true, u"ZL20260306-0002"_s},
    };
    for (const auto& c : cases) {
        SheetRow row = base;
        row.insert(u"单号"_s, c.number);
        const QString summary = c.stored.isEmpty() ? u"导入完成，共导入 0 条记录。\n未导入 1 条：\n第 3 行：单号重复!YY-7"_s
                                                   : u"导入完成，共导入 1 条记录。"_s;
        importThroughTheMenu(workbook({row}), summary, [&](core::TFrmExcelInsertList& dlg) {
            dlg.RBNewCode->setChecked(c.newNumber);
            dlg.RBSkip->setChecked(!c.newNumber);
        });
        if (!c.stored.isEmpty())
            EXPECT_EQ(column(c.stored, u"UserName"_s).toString(), u"王五"_s) << c.name;
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 4);
}

// 修改 changes the opening the row gives of the rental order with that number, through the
// order's save and its gate; it changes no later stage and finds only rental orders.
TEST_F(OrderImportDbTest, ModifyChangesTheOpeningOfTheOrderWithThatNumber) {
    documents::server::DocumentRecord order;
    order.DepartID = store_;
    order.UserName = u"王五"_s;
    order.MobilePhone = u"13900000002"_s;
    order.CarCPH = u"粤A12345"_s;
    order.QixianType = u"按天短租"_s;
    order.CarBeginDate = importDay(1, 10, 10);
    order.CarEndDate = importDay(1, 11, 10);
    documents::server::DocumentRecord voided = order;
    documents::server::P_RepZulinInfoSave(conn(), order, u"ADMIN"_s);
    voided.CarBeginDate = importDay(2, 10, 10);
    voided.CarEndDate = importDay(2, 11, 10);
    documents::server::P_RepZulinInfoSave(conn(), voided, u"ADMIN"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {voided.FixNum});
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode) VALUES (1, 'YY-7')"_s);

    const SheetRow change = {{u"单号"_s, order.CarCode}, {u"应收租金"_s, 300.0}, {u"备注"_s, u"改过"_s}};
    const QString path = workbook({
        change,
        {{u"单号"_s, order.CarCode}, {u"还车时间"_s, importDay(1, 11, 9)}},
        {{u"单号"_s, u"YY-7"_s}, {u"备注"_s, u"改过"_s}},
        {{u"单号"_s, voided.CarCode}, {u"备注"_s, u"改过"_s}},
    });
    importThroughTheMenu(path,
                         u"导入完成，共导入 1 条记录。\n未导入 3 条："
                         "\n第 4 行：修改导入不能更改取车、还车、结算和收款，请在租赁单中办理！"
                         "\n第 5 行：无此租赁单：YY-7"
                         "\n第 6 行：单据已作废，不能操作！"_s,
                         [](core::TFrmExcelInsertList& dlg) { dlg.RBModify->setChecked(true); });
    EXPECT_EQ(Money::fromDb(column(order.CarCode, u"ZujinMoneys"_s)), Money::fromUnits(300));
    EXPECT_EQ(Money::fromDb(column(order.CarCode, u"KDSumMoney"_s)), Money::fromUnits(300));
    EXPECT_EQ(column(order.CarCode, u"Notes"_s).toString(), u"改过"_s);
    EXPECT_EQ(column(order.CarCode, u"UserName"_s).toString(), u"王五"_s);
    EXPECT_TRUE(column(order.CarCode, u"HuanCarDate"_s).isNull());
    EXPECT_TRUE(column(u"YY-7"_s, u"Notes"_s).isNull());
}
