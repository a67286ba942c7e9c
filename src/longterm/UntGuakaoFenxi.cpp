#include "longterm/UntGuakaoFenxi.h"

#include "db/MoneySql.h"
#include "documents/OrderAnalysisForm.h"
#include "documents/server/DocumentFlags.h"
#include "longterm/UntGuakaoChaXun.h"
#include "longterm/server/GuakaoStages.h"

using namespace Qt::StringLiterals;

namespace longterm {

namespace {

const QString kCarColumns = u"CarCPH, CarPmtype, CarName, CarYanse, RanyouType, FadongCode, ChejiaCode"_s;

QString carColumns(const QString& alias) {
    QStringList out;
    for (const auto& c : kCarColumns.split(u", "_s))
        out << alias + QLatin1Char('.') + c;
    return out.join(u", "_s);
}

// The rental days an over-mileage allowance counts for the rental row `alias`, as the owner
// settlement counts them: its settled days (UsCarDay), else its chargeable days from the term's
// begin (CarBeginDate) to return, else 0.
QString rentalDays(const QString& alias) {
    return u"COALESCE(%1.UsCarDay, ChargeableDays(%1.CarBeginDate, %1.HuanCarDate), 0)"_s.arg(alias);
}

// The rentals of a contract: time-share and long-term orders of an affiliated car (bit 1)
// naming the contract, returned and not void; summed per contract number. Each rental's share and
// over-mileage amount are the owner settlement's (four decimals, rounded once as Money rounds),
// computed in whole ten-thousandths so that both engines sum them exactly.
QString rentalSums() {
    namespace sql = db::moneysql;
    // The mileage driven beyond the allowance of the rental's days; none without an allowance or
    // either reading.
    // The owner's allowance is the contract's (server::OwnerAllowanceSql), not the renter's.
    const QString allowance = server::OwnerAllowanceSql(u"z"_s);
    const QString over = u"case when z.FacheLichen is not null and z.HuanCarLichen is not null "
                         "and COALESCE(%5, 0) <> 0 then %1 - %2 - %3 * %4 end"_s
                             .arg(sql::raw(u"z.HuanCarLichen"_s), sql::raw(u"z.FacheLichen"_s),
                                  sql::raw(allowance), rentalDays(u"z"_s), allowance);
    const QString rentals = u"select z.GuakaoCode, case when (z.GuakaoFlag & 2) = 2 then 1 else 0 end AS FixedShare, "
                            "%1 AS FixedRaw, %2 AS RentRaw, %3 AS RateRaw, %4 AS PriceRaw, %5 AS OverRaw "
                            "from CarRepInfo z where z.FixType in (%6, %7) and (z.GuakaoFlag & %8) = %8 "
                            "and z.HuanCarDate is not null and (z.DanjuFlags & %9) = 0 and z.GuakaoCode is not null"_s
                                .arg(sql::raw(u"z.CBGukaoMoney"_s), sql::raw(u"z.ZujinSJMoneys"_s),
                                     sql::raw(u"z.GuakaoBl"_s), sql::raw(u"z.GuakaoCxPrice"_s), over)
                                .arg(documents::server::KindRental)
                                .arg(documents::server::KindLongTerm)
                                .arg(documents::server::GuakaoAffiliatedCar)
                                .arg(documents::server::FlagVoid);
    // The owner's share: the fixed amount (bit 2), else the rent at the share in percent.
    const QString share = u"case when r.FixedShare = 1 then COALESCE(r.FixedRaw, 0) else COALESCE(%1, 0) end"_s.arg(
        sql::product(u"r.RentRaw"_s, u"r.RateRaw"_s, 6));
    const QString fee = sql::product(u"r.OverRaw"_s, u"COALESCE(r.PriceRaw, 0)"_s, 4);
    return u"select r.GuakaoCode, %1 AS ZujinMoney, %2 AS ChaoguoLichen, %3 AS CaojiaMoney from (%4) r "
           "group by r.GuakaoCode"_s.arg(sql::amount(u"sum(%1)"_s.arg(share)),
                                         sql::amount(u"sum(case when r.OverRaw > 0 then r.OverRaw end)"_s),
                                         sql::amount(u"sum(case when r.OverRaw > 0 then %1 end)"_s.arg(fee)), rentals);
}

QString statementTemplate() {
    // Per contract (inner), then per car (outer).
    const QString inner = u"select %1, a.CarDate, a.UsCarDay, a.YajinMoneys, a.YTYajinMoney, a.SyYajinMoney, "
                          "a.SumShoukMoney, r.ZujinMoney, r.ChaoguoLichen, r.CaojiaMoney "
                          "from CarRepInfo a left join (%2) r on r.GuakaoCode = a.CarCode "
                          "where a.FixType = %3 and (a.DanjuFlags & %4) = 0 %s"_s.arg(carColumns(u"a"_s), rentalSums())
                              .arg(documents::server::KindAffiliation)
                              .arg(documents::server::FlagVoid);
    const QString groups = carColumns(u"aa"_s);
    return u"select %1, min(aa.CarDate) AS MinCarDate, max(aa.CarDate) AS MaxCarDate, count(*) AS Cishu, "
           "sum(aa.UsCarDay) AS UsCarDay, sum(aa.ChaoguoLichen) AS ChaoguoLichen, sum(aa.CaojiaMoney) AS CaojiaMoney, "
           "sum(aa.ZujinMoney) AS ZujinMoney, "
           "sum(COALESCE(aa.CaojiaMoney, 0) + COALESCE(aa.ZujinMoney, 0)) AS SumZujinMoney, "
           "sum(aa.SumShoukMoney) AS SumShoukMoney, "
           "sum(COALESCE(aa.CaojiaMoney, 0) + COALESCE(aa.ZujinMoney, 0) - COALESCE(aa.SumShoukMoney, 0)) AS SyZujinMoney, "
           "sum(aa.YajinMoneys) AS YajinMoneys, sum(aa.YTYajinMoney) AS YTYajinMoney, sum(aa.SyYajinMoney) AS SyYajinMoney "
           "from (%2) aa group by %1 order by %1"_s.arg(groups, inner);
}

} // namespace

core::ListDefinition GuakaoFenxiDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmGuakaoFenxi"_s;
    d.title = u"挂靠分析"_s;
    d.kind = core::ListKind::Statistics;
    d.baseSql = statementTemplate();
    d.templateStyle = true;
    d.gridSection = u"DBGrid1_GaokaoFenxiCX"_s;
    d.exportTitle = u"挂靠分析表"_s;
    d.expandedHeight = 146;
    // The contract list's panel; void contracts never count (no 含作废数据).
    documents::SetOrderListFrame(d);
    d.order.clear();
    d.dateChecked = true;
    documents::ApplyOrderConditions(d, GuakaoConditionTable());
    d.statusLabel = u"单据情况"_s;

    using core::FieldKind;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    d.columns = {
        {u"CarCPH"_s, u"车牌号"_s, 80},
        {u"CarPmtype"_s, u"车辆类型"_s, 80},
        {u"CarName"_s, u"车辆名称"_s, 100},
        {u"CarYanse"_s, u"车辆颜色"_s, 60},
        {u"RanyouType"_s, u"油电类型"_s, 60},
        {u"FadongCode"_s, u"发动机号"_s, 100},
        {u"ChejiaCode"_s, u"车架号"_s, 120},
        {u"MinCarDate"_s, u"最早合同日期"_s, 110, FieldKind::DateTime},
        {u"MaxCarDate"_s, u"最后合同日期"_s, 110, FieldKind::DateTime},
        {u"Cishu"_s, u"挂靠次数"_s, 60, FieldKind::Integer, right},
        {u"UsCarDay"_s, u"租赁天数"_s, 60, FieldKind::Integer, right},
        {u"ChaoguoLichen"_s, u"超驾里程"_s, 80, FieldKind::Money, right},
        {u"CaojiaMoney"_s, u"超驾金额"_s, 80, FieldKind::Money, right},
        {u"ZujinMoney"_s, u"租赁金额"_s, 80, FieldKind::Money, right},
        {u"SumZujinMoney"_s, u"总结算金额"_s, 80, FieldKind::Money, right},
        {u"SumShoukMoney"_s, u"总已结算"_s, 80, FieldKind::Money, right},
        {u"SyZujinMoney"_s, u"总未结算"_s, 80, FieldKind::Money, right},
        {u"YajinMoneys"_s, u"其他应付"_s, 80, FieldKind::Money, right},
        {u"YTYajinMoney"_s, u"其他已付"_s, 80, FieldKind::Money, right},
        {u"SyYajinMoney"_s, u"其他未付"_s, 80, FieldKind::Money, right},
    };
    d.totals = {
        {u"其他付款/已付/剩余:"_s, {u"YajinMoneys"_s, u"YTYajinMoney"_s, u"SyYajinMoney"_s}},
        {u"总结算/已结算/未结算:"_s, {u"SumZujinMoney"_s, u"SumShoukMoney"_s, u"SyZujinMoney"_s}},
    };
    return d;
}

TFrmGuakaoFenxi::TFrmGuakaoFenxi(QWidget* parent) : core::QueryListForm(GuakaoFenxiDefinition(), parent) {
    core::PaintZerosBlank(DBGrid1);
}

} // namespace longterm
