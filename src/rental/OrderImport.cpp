#include "rental/OrderImport.h"

#include "core/server/StoreScope.h"

#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/DocumentChecks.h"
#include "documents/server/ChargeableTime.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/SettlementSaves.h"
#include "fleet/CarRecord.h"
#include "rental/OrderChecks.h"
#include "rental/stages/SettlementCalculation.h"

namespace rental {

using documents::NegativeAmountProblem;

namespace {

using core::excelimport::ImportMode;
using core::excelimport::ImportRow;
using core::excelimport::Options;
using core::excelimport::RowRefused;
using documents::server::DocumentRecord;

const QString kImportedOrders = QStringLiteral("CarRepInfo");
const QString kImportOperation = QStringLiteral("租赁数据导入");
constexpr int kImportSeries = 1;

QString orderField(const char* name) {
    return QString::fromLatin1(name);
}

// The columns of the opening that the map offers, as the order window fills them.
void fillOpening(DocumentRecord& order, const ImportRow& row) {
    const core::excelimport::RecordFiller<DocumentRecord> set(row);
    const auto text = [&](QString DocumentRecord::*m) { return set.text(m); };
    const auto money = [&](std::optional<Money> DocumentRecord::*m) {
        return [&row, m](DocumentRecord& r, const QString& f) { r.*m = row.amount(f); };
    };
    set.fill(order, {
        {"CarCode", text(&DocumentRecord::CarCode)},
        {"CarDate", set.dateTime(&DocumentRecord::CarDate)},
        {"CustomCode", text(&DocumentRecord::CustomCode)},
        {"UserName", text(&DocumentRecord::UserName)},
        {"MobilePhone", text(&DocumentRecord::MobilePhone)},
        {"UserTele", text(&DocumentRecord::UserTele)},
        {"UserAddress", text(&DocumentRecord::UserAddress)},
        {"ZhengjianType", text(&DocumentRecord::ZhengjianType)},
        {"ZhengjianCode", text(&DocumentRecord::ZhengjianCode)},
        {"InfoCome", text(&DocumentRecord::InfoCome)},
        {"Yongtu", text(&DocumentRecord::Yongtu)},
        {"CarCPH", text(&DocumentRecord::CarCPH)},
        {"CarName", text(&DocumentRecord::CarName)},
        {"CarYanse", text(&DocumentRecord::CarYanse)},
        {"QixianType", text(&DocumentRecord::QixianType)},
        {"CarBeginDate", set.dateTime(&DocumentRecord::CarBeginDate)},
        {"CarEndDate", set.dateTime(&DocumentRecord::CarEndDate)},
        {"CarDayPrice", money(&DocumentRecord::CarDayPrice)},
        {"ZujinMoneys", money(&DocumentRecord::ZujinMoneys)},
        {"YajinMoneys", money(&DocumentRecord::YajinMoneys)},
        {"DaijiaPrice", money(&DocumentRecord::DaijiaPrice)},
        {"DaijiaMoney", money(&DocumentRecord::DaijiaMoney)},
        {"YewuMan", text(&DocumentRecord::YewuMan)},
        {"DaijiaMan", text(&DocumentRecord::DaijiaMan)},
        {"TeshuNote", text(&DocumentRecord::TeshuNote)},
        {"Notes", text(&DocumentRecord::Notes)},
    });
}

// What the row tells of the stages after the opening; none of it is part of the order's record.
struct LaterStages {
    std::optional<Money> FacheLichen, HuanCarLichen, SumMoneys, SumShoukMoney;
    QDateTime HuanCarDate, JiesuanDate;

    explicit LaterStages(const ImportRow& row) {
        const auto amount = [&row](const char* name) { return row.amount(orderField(name)); };
        FacheLichen = amount("FacheLichen");
        HuanCarLichen = amount("HuanCarLichen");
        SumMoneys = amount("SumMoneys");
        SumShoukMoney = amount("SumShoukMoney");
        HuanCarDate = row.dateTime(orderField("HuanCarDate"));
        JiesuanDate = row.dateTime(orderField("JiesuanDate"));
    }

    bool returned() const { return HuanCarDate.isValid(); }
    // The pickup mileage or a return tells that the car left.
    bool pickedUp() const { return FacheLichen.has_value() || returned(); }
    bool settled() const { return JiesuanDate.isValid(); }
    bool totals() const { return SumMoneys.has_value() || SumShoukMoney.has_value(); }
    bool any() const { return pickedUp() || HuanCarLichen.has_value() || settled() || totals(); }

    // The order's rules for them: a return not before the rental's begin, a settlement only
    // after a return and not dated before it (the settlement's own check), totals that are not
    // negative, and no more collected than is due: the settlement never collects a negative
    // amount, so the rest would be owed back to a customer who never paid it.
    void check(const DocumentRecord& order, const ImportRow& row) const {
        const auto label = [&row](const char* name) { return row.label(orderField(name)); };
        if (returned() && HuanCarDate < order.CarBeginDate)
            throw RowRefused(label("HuanCarDate") + QStringLiteral("不能早于") + label("CarBeginDate")
                             + QStringLiteral("！"));
        if (settled() && !returned())
            throw RowRefused(QStringLiteral("已结算的租赁单必须有") + label("HuanCarDate") + QStringLiteral("！"));
        if (const QString early = documents::server::SettlementDateProblem(HuanCarDate, JiesuanDate); !early.isEmpty())
            throw RowRefused(early);
        for (const auto& [name, amount] : {std::pair{"SumMoneys", SumMoneys}, std::pair{"SumShoukMoney", SumShoukMoney}})
            if (const QString negative = NegativeAmountProblem(label(name), amount); !negative.isEmpty())
                throw RowRefused(negative);
        if (SumShoukMoney && *SumShoukMoney > SumMoneys.value_or(Money()))
            throw RowRefused(label("SumShoukMoney") + QStringLiteral("不能大于") + label("SumMoneys")
                             + QStringLiteral("！"));
    }

    // The columns written, as the stage procedures leave them: picked up at the rental's begin,
    // the used time as a settlement stores it, the amount still owed from the totals.
    std::vector<documents::server::ColumnValue> columns(const DocumentRecord& order) const {
        using documents::server::ColumnValue;
        std::vector<ColumnValue> values;
        const QDateTime pickup = order.CarBeginDate;
        if (pickedUp())
            values.push_back({QStringLiteral("QucheDate"), db::dateTimeToDb(pickup)});
        if (FacheLichen)
            values.push_back({QStringLiteral("FacheLichen"), moneyToDb(FacheLichen)});
        if (returned())
            values.push_back({QStringLiteral("HuanCarDate"), db::dateTimeToDb(HuanCarDate)});
        if (HuanCarLichen)
            values.push_back({QStringLiteral("HuanCarLichen"), moneyToDb(HuanCarLichen)});
        if (settled()) {
            values.push_back({QStringLiteral("JiesuanDate"), db::dateTimeToDb(JiesuanDate)});
            const documents::server::UsedTime used = documents::server::PeriodUsedTime(order.CarBeginDate, HuanCarDate);
            values.push_back({QStringLiteral("UsCarDay"), documents::server::countToDb(used.days)});
            values.push_back({QStringLiteral("UsCarHour"), documents::server::countToDb(used.hours)});
            values.push_back({QStringLiteral("UsCarMinute"), documents::server::countToDb(used.minutes)});
        }
        if (SumMoneys)
            values.push_back({QStringLiteral("SumMoneys"), moneyToDb(SumMoneys)});
        if (SumShoukMoney)
            values.push_back({QStringLiteral("SumShoukMoney"), moneyToDb(SumShoukMoney)});
        if (totals()) {
            const Money owed = SumMoneys.value_or(Money()) - SumShoukMoney.value_or(Money());
            values.push_back({QStringLiteral("SumQKMoney"), owed.toDb()});
        }
        return values;
    }
};

// The customer of the order from the customer records: by its code, which must name one, or
// without a code the customer of that name and mobile phone when there is one. The record fills
// the customer fields the row leaves empty.
void lookUpCustomer(db::Connection& conn, DocumentRecord& order, const ImportRow& row) {
    const bool byCode = !order.CustomCode.isEmpty();
    if (!byCode && (order.UserName.isEmpty() || order.MobilePhone.isEmpty()))
        return;
    db::Query q(conn, QStringLiteral("SELECT c.CustomCode, c.CustomName, c.CustomTel, c.CustomByTel, c.CustomAdder, "
                                     "c.Zhengjian, c.ZhengjianCode, t.TypeName FROM CustomInfo c "
                                     "LEFT JOIN CustomInfo_Type t ON t.CustomType = c.CustomType AND t.TypeFlag = 0 WHERE ")
                          + (byCode ? QStringLiteral("c.CustomCode = ?")
                                    : QStringLiteral("c.CustomName = ? AND c.CustomTel = ?"))
                          + QStringLiteral(" ORDER BY c.CustomID LIMIT 1"));
    if (byCode)
        q.bind(order.CustomCode);
    else
        q.bind(order.UserName).bind(order.MobilePhone);
    q.exec();
    if (!q.next()) {
        if (byCode)
            throw RowRefused(QStringLiteral("客户编号 %1 不存在！").arg(order.CustomCode));
        return;
    }
    const auto fill = [&](const char* name, QString& value, int column) {
        if (!row.has(orderField(name)) || value.isEmpty())
            value = q.text(column).trimmed();
    };
    order.CustomCode = q.text(0).trimmed();
    fill("UserName", order.UserName, 1);
    fill("MobilePhone", order.MobilePhone, 2);
    fill("UserTele", order.UserTele, 3);
    fill("UserAddress", order.UserAddress, 4);
    fill("ZhengjianType", order.ZhengjianType, 5);
    fill("ZhengjianCode", order.ZhengjianCode, 6);
    order.UserType = q.text(7).trimmed();
}

// The car of the register the order books: its data fills what the row leaves empty, with its
// mileage allowance and, for 按时 and 按分, the hours or minutes included and the price over them.
// A disposed car is refused to an order that would hold it. Returns the car's store.
std::optional<int> lookUpCar(db::Connection& conn, DocumentRecord& order, const ImportRow& row, int mode,
                             bool holdsCar) {
    db::Query car(conn, QStringLiteral(
        "SELECT (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = ? AND x.ValueOrder = a.CarType), "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = ? AND x.ValueOrder = a.RanyouType), a.CarName, "
        "a.CarYanse, a.FadongCode, a.ChejiaCode, a.DayMaxLichen, a.ChaoliPrice, a.HourBegin, a.HourCaoPrice, "
        "a.MinBegin, a.MinCaoPrice, a.DepartID, a.CarFlag FROM CarListInfo a WHERE a.CarCPH = ?"));
    car.bind(fleet::kDictCarType).bind(fleet::kDictFuel).bind(order.CarCPH).exec();
    if (!car.next())
        throw RowRefused(QStringLiteral("车辆 %1 不在车辆档案中！").arg(order.CarCPH));
    if (holdsCar && (car.integer(13) & fleet::kCarDisposed))
        throw RowRefused(QStringLiteral("车辆 %1 已清理，不能租赁！").arg(order.CarCPH));
    const auto fill = [&](const char* name, QString& value, int column) {
        if (!row.has(orderField(name)) || value.isEmpty())
            value = car.text(column).trimmed();
    };
    order.CarPmtype = car.text(0).trimmed();
    order.RanyouType = car.text(1).trimmed();
    fill("CarName", order.CarName, 2);
    fill("CarYanse", order.CarYanse, 3);
    order.FadongCode = car.text(4).trimmed();
    order.ChejiaCode = car.text(5).trimmed();
    order.DayMaxLichen = car.money(6);
    order.LichenPrice = car.money(7);
    const auto count = [&car](int column) {
        return car.isNull(column) ? std::nullopt : std::optional<int>(int(car.integer(column)));
    };
    order.UsHourBegin = mode == SettlementCalculation::ModeHour ? count(8) : std::nullopt;
    order.UsHourCaoPrice = mode == SettlementCalculation::ModeHour ? car.money(9) : std::nullopt;
    order.UsMinBegin = mode == SettlementCalculation::ModeMinute ? count(10) : std::nullopt;
    order.UsMinCaoPrice = mode == SettlementCalculation::ModeMinute ? car.money(11) : std::nullopt;
    order.UsCarNumber = mode == SettlementCalculation::ModeUse ? std::optional<int>(1) : std::nullopt;
    return car.isNull(12) ? std::nullopt : std::optional<int>(int(car.integer(12)));
}

// The billing mode the row names: one of the six, or the first that begins with the text ("按天"
// is 按天短租); an empty cell is 按天短租, as a new order starts.
int billingMode(DocumentRecord& order, const ImportRow& row) {
    const QStringList& modes = SettlementCalculation::modeTexts();
    if (order.QixianType.isEmpty())
        order.QixianType = modes.front();
    int mode = int(modes.indexOf(order.QixianType));
    for (int m = 0; mode < 0 && m < modes.size(); ++m)
        if (modes[m].startsWith(order.QixianType))
            mode = m;
    if (mode < 0)
        throw RowRefused(row.label(orderField("QixianType")) + QStringLiteral("不是计费模式：") + order.QixianType);
    order.QixianType = modes[mode];
    return mode;
}

// The operator's store, as a new order in the window starts with.
std::optional<int> operatorStore(db::Connection& conn, const QString& operatorId) {
    const QVariant v =
        conn.scalar(QStringLiteral("SELECT DepartID FROM DepartPeson WHERE C_code = ? AND DepartID IS NOT NULL LIMIT 1"),
                    {operatorId.trimmed()});
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

// The order's own checks, as the order window makes them.
void checkOrder(const DocumentRecord& order) {
    if (const QString problem = OrderOpeningProblem(order); !problem.isEmpty())
        throw RowRefused(problem);
}

// The order as the row gives it, on top of `order` (empty for a new one): plate, customer, car,
// mode, store, amounts, then the order's checks. The customer and the car are looked up again
// only when they are new or changed; `holdsCar` when the order is not returned.
void completeOrder(db::Connection& conn, DocumentRecord& order, const DocumentRecord& before, const ImportRow& row,
                   const Options& options, bool holdsCar) {
    const bool isNew = order.FixNum < 1;
    order.CarCPH = core::server::NormalizePlate(order.CarCPH);
    if (order.CarCPH.isEmpty())
        throw RowRefused(QStringLiteral("请选择车辆信息！"));
    if (isNew || order.CustomCode != before.CustomCode)
        lookUpCustomer(conn, order, row);
    const int mode = billingMode(order, row);
    std::optional<int> carStore;
    if (isNew || order.CarCPH != before.CarCPH || order.QixianType != before.QixianType)
        carStore = lookUpCar(conn, order, row, mode, holdsCar);
    // The store the row names (an order of another store counts under that store); a new order
    // without one is the operator's, else the car's, as the window starts it.
    const QString storeField = orderField("DepartID");
    if (!row.text(storeField).isEmpty())
        order.DepartID = core::excelimport::departmentId(conn, row, storeField);
    if (isNew && !order.DepartID)
        order.DepartID = operatorStore(conn, options.operatorId);
    if (isNew && !order.DepartID)
        order.DepartID = carStore;
    // Only in the operator's own stores: neither an order of another store nor a change of one.
    for (const std::optional<int>& store : {order.DepartID, isNew ? std::optional<int>() : before.DepartID})
        if (!core::server::mayUseStore(conn, options.operatorId, store)) {
            const QString shown = row.text(storeField).isEmpty() ? QString::number(store.value_or(0)) : row.text(storeField);
            throw RowRefused(row.label(storeField) + QStringLiteral("不在操作员的门店权限内：") + shown);
        }
    if (isNew) {
        order.JSMan = options.operatorId.trimmed();
        if (!order.CarDate.isValid())
            order.CarDate = options.now;
    }
    const Money total = order.ZujinMoneys.value_or(Money()) + order.DaijiaMoney.value_or(Money())
                        + order.YajinMoneys.value_or(Money());
    order.KDSumMoney = total.isZero() ? std::nullopt : std::optional<Money>(total.roundedTo2());
    checkOrder(order);
}

// A number differing only in letter case is the same number (as the lists find it).
bool numberTaken(db::Connection& conn, const QString& number) {
    return conn.scalar(QStringLiteral("SELECT 1 FROM CarRepInfo WHERE LOWER(CarCode) = ?"), {number.toLower()}).isValid();
}

// 新增: the order with its number, the car's schedule, the affiliation marks of an order not yet
// out, and what the row tells of its later stages, through the gate of the import.
void addOrder(db::Connection& conn, const ImportRow& row, const Options& options) {
    DocumentRecord order;
    order.FixType = documents::server::kRentalKind;
    fillOpening(order, row);
    const LaterStages stages(row);
    completeOrder(conn, order, DocumentRecord(), row, options, !stages.returned());
    stages.check(order, row);

    if (!order.CarCode.isEmpty() && numberTaken(conn, order.CarCode)) {
        if (options.duplicate == core::excelimport::DuplicateNumber::Skip)
            throw RowRefused(QStringLiteral("单号重复!") + order.CarCode);
        order.CarCode.clear();
    }
    // Numbered by the order's own date, as it was numbered the day it was taken.
    if (order.CarCode.isEmpty())
        order.CarCode = core::server::fn_GetDanCode(conn, order.CarDate, kImportSeries);
    // A returned order no longer holds its car.
    if (!stages.returned())
        documents::server::RefuseScheduleClash(conn, kImportOperation, documents::server::BookingOf(order, documents::server::kScheduleRental), false);
    order.InputMan = options.operatorId.trimmed();
    documents::server::InsertDocument(conn, order);
    // The owner's share of an order already out was fixed when the car left: not known here.
    if (!stages.pickedUp())
        documents::server::markAffiliation(conn, documents::server::WritePath::Import, options.operatorId, order.FixNum, order.CarCPH, true);
    if (stages.any()) {
        documents::server::WriteGate gate(conn, {documents::server::WritePath::Import, order.FixNum, options.operatorId, kImportOperation, {},
                                      std::nullopt});
        gate.update(stages.columns(order));
    }
}

// 修改: the opening columns the row gives, through the order's save (its gate keeps what a void,
// sealed or settled order keeps).
void modifyOrder(db::Connection& conn, const ImportRow& row, const Options& options) {
    const QString number = row.text(orderField("CarCode"));
    if (number.isEmpty())
        throw RowRefused(row.label(orderField("CarCode")) + QStringLiteral("不能为空!"));
    const LaterStages stages(row);
    if (stages.any())
        throw RowRefused(QStringLiteral("修改导入不能更改取车、还车、结算和收款，请在租赁单中办理！"));
    // The store filter is the login's own condition, made of store ids only.
    const QString stores =
        options.departFilter.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + options.departFilter;
    const QVariant id = conn.scalar(
        QStringLiteral("SELECT FixNum FROM CarRepInfo WHERE CarCode = ? AND COALESCE(FixType, 0) = ?") + stores,
        {number, documents::server::kRentalKind});
    const auto stored = id.isValid() ? documents::server::LoadDocument(conn, id.toLongLong()) : std::nullopt;
    if (!stored)
        throw RowRefused(QStringLiteral("无此租赁单：") + number);
    // Only the cells that hold a value change the order; an empty cell keeps what is stored.
    ImportRow given = row;
    given.values.removeIf([](const auto& cell) { return cell.value().isNull(); });
    DocumentRecord order = *stored;
    fillOpening(order, given);
    order.CarCode = stored->CarCode;
    const bool returned =
        conn.scalar(QStringLiteral("SELECT 1 FROM CarRepInfo WHERE FixNum = ? AND HuanCarDate IS NOT NULL"),
                    {stored->FixNum})
            .isValid();
    completeOrder(conn, order, *stored, given, options, !returned);
    documents::server::P_RepZulinInfoSave(conn, order, options.operatorId, false, &*stored);
}

} // namespace

void WriteImportedOrder(db::Connection& conn, const ImportRow& row, const Options& options) {
    try {
        if (options.mode == ImportMode::Modify)
            modifyOrder(conn, row, options);
        else
            addOrder(conn, row, options);
    } catch (const db::TooLong& e) {
        // Named by the caption the operator mapped.
        throw RowRefused(e.messageNaming(row.label(e.column())));
    }
}

void RegisterOrderImport() {
    core::excelimport::registerRowWriter(kImportedOrders, &WriteImportedOrder);
}

} // namespace rental
