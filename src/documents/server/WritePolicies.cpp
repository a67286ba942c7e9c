// The policy of every path that writes a rental-family document: one row a path, in WritePath
// order. A reader checks here which kinds a path accepts and what each state of the document does
// to it; WriteGate applies the row before the path writes anything.
//
// States: void and sealed are bits 4 and 64 of an order or contract (on a reservation the same
// bits mean cancelled and taken up); settled, returned and picked up are JiesuanDate, HuanCarDate
// and QucheDate set. "right" lets the operator through when he holds the kind's right for the
// state, looked up on the server (sealed: 200106 rental, 800106 long-term, 800406 affiliation;
// taken up: 202112). "keep" writes the path but keeps the row's locked columns as stored.
//
// Columns: what the path may write at all; the gate refuses a write of any other column
// (tests/documents/test_write_paths.cpp holds the columns to what the documents say each path
// writes). Bits: of the bit-set columns it writes, the bits the path may set or clear; the gate
// refuses any other bit, and a bit-set column written whole.

#include "documents/server/AffiliationBlock.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/WriteGate.h"

namespace documents::server {

namespace {

constexpr StateRule allow{};
constexpr StateRule refuse{OnState::Refuse};
constexpr StateRule right{OnState::NeedsRight};
constexpr StateRule keep{OnState::KeepLocked};

constexpr StateRule refuseWith(const char* message) {
    return {OnState::Refuse, message};
}

// A list of column names written with spaces between them.
QStringList cols(const char* names) {
    return QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
}

// The marks an order's save takes from its car's affiliation block.
QStringList affiliationMarks() {
    return cols("GuakaoFlag GuakaoCode GuakaoBl GuakaoCxPrice");
}

// The return and settlement of an order: the return, its charges and the settlement, and the
// running totals the server adds this time's collection and refund to.
QStringList settlementColumns() {
    return cols("HuanCarDate HuanCarMan HuanCarNote HuanCarLichen HuanCarYoubiao HuanCarAddress CheshunInfo "
                "WeizhangNote CheshunMoney WeizhangMoney ShiguMoney ChaojiaMoney ChaoqiMoney QingjieMoney YoufeeMoney "
                "StopCarMoney GoLuMoney ZhushuMoney OnterMoney ZhekouMoney DaijiaMoney DaijiaCqMoney DaijiaSJMoney "
                "ZujinSJMoneys YYTuiyajinDate JiesuanDate JiesuanMan JiesuanNote UsCarDay UsCarHour UsCarMinute "
                "SumMoneys SumShoukMoney LastShouMoney SumQKMoney YTYajinMoney SyYajinMoney LastYajinMoney");
}

// A deposit paid back in steps.
QStringList depositRefundColumns() {
    return cols("TuiyaDate TuiyaMan TuiyaNote YYTuiyajinDate BenciTuiyajin YTYajinMoney SyYajinMoney "
              "LastYajinMoney");
}

// What a settled rental order keeps, whatever its window sends: its car, period, billing and the
// prices and amounts agreed at opening.
QStringList settledRentalColumns() {
    return {QStringLiteral("CarCPH"), QStringLiteral("CarPmtype"), QStringLiteral("CarName"),
            QStringLiteral("CarYanse"), QStringLiteral("RanyouType"), QStringLiteral("FadongCode"),
            QStringLiteral("ChejiaCode"), QStringLiteral("SuicarFujian"), QStringLiteral("QixianType"),
            QStringLiteral("CarBeginDate"), QStringLiteral("CarEndDate"), QStringLiteral("UsHourBegin"),
            QStringLiteral("UsHourCaoPrice"), QStringLiteral("UsMinBegin"), QStringLiteral("UsMinCaoPrice"),
            QStringLiteral("UsCarNumber"), QStringLiteral("DayMaxLichen"), QStringLiteral("LichenPrice"),
            QStringLiteral("CarDayPrice"), QStringLiteral("ZujinMoneys"), QStringLiteral("DaijiaPrice"),
            QStringLiteral("DaijiaMoney"), QStringLiteral("YajinMoneys"), QStringLiteral("KDSumMoney")};
}

// What a settled long-term order keeps: its car, mode, term, deposit, rent, driver fee and
// accessories.
QStringList settledLongTermColumns() {
    return {QStringLiteral("CarCPH"), QStringLiteral("CarPmtype"), QStringLiteral("CarName"),
            QStringLiteral("CarYanse"), QStringLiteral("RanyouType"), QStringLiteral("FadongCode"),
            QStringLiteral("ChejiaCode"), QStringLiteral("QixianType"), QStringLiteral("CarBeginDate"),
            QStringLiteral("CarEndDate"), QStringLiteral("YajinMoneys"), QStringLiteral("ZujinMoneys"),
            QStringLiteral("DaijiaMoney"), QStringLiteral("SuicarFujian")};
}

// What a settled long-term order keeps when its settlement is saved again: the charges and the
// discount its receivable was settled on. This time's collection and refund, the notes and the
// dates still go through.
QStringList settledChargeColumns() {
    return cols("DaijiaMoney CheshunMoney WeizhangMoney ShiguMoney QingjieMoney YoufeeMoney StopCarMoney GoLuMoney "
                "ZhushuMoney OnterMoney ZhekouMoney");
}

// The bits of DanjuFlags and GuakaoFlag a path may change.
std::vector<ColumnBits> flagBits(int bits) {
    return {{"DanjuFlags", bits}};
}
std::vector<ColumnBits> guakaoBits(int bits) {
    return {{"GuakaoFlag", bits}};
}
// An order's marks of its car's affiliation: affiliated, paid a fixed price.
constexpr int kOrderAffiliationBits = CarAffiliated | CarFixedPrice;
// A contract's mark that its owner has no mobile, and an order's that its owner was told: the
// owner's messages.
constexpr int kOwnerMessageBit = GuakaoOwnerMessaged;
// A rental order the owner was paid in full for.
constexpr int kOwnerPaidInFull = 8;

std::vector<WritePolicy> table() {
    using P = WritePath;
    using S = Staleness;
    const char* cancelTakenUp = "已经租赁不能取消！";
    const char* deleteTakenUp = "已经租赁不能删除！";
    // clang-format off
    //   path                         name                                kinds            void    sealed  settled returned picked  cancel  taken   staleness
    return {
        {P::RentalSave,               "P_RepZulinInfoSave",               RentalDocs,      refuse, right,  keep,   allow,   allow,   allow,  allow,  S::MergedRow, settledRentalColumns(),
         DocumentWindowColumns() + affiliationMarks(), guakaoBits(kOrderAffiliationBits)},
        {P::ReservationSave,          "P_RepZulinInfoSave_Yuyue",         ReservationDocs, allow,  allow,  allow,  allow,   allow,   refuse, right,  S::MergedRow, {},
         DocumentWindowColumns() + cols("UsCarDay UsCarHour UsCarMinute")},
        {P::LongTermSave,             "P_RepChangzuInfoSave",             LongTermDocs,    refuse, right,  keep,   allow,   allow,   allow,  allow,  S::MergedRow, settledLongTermColumns(),
         DocumentWindowColumns() + affiliationMarks() + cols("WeekFlag YancheMan YancheDate QucheDate SumMoneys SumQKMoney"),
         guakaoBits(kOrderAffiliationBits)},
        {P::AffiliationSave,          "P_RepGuakaoInfoSave",              AffiliationDocs, refuse, right,  allow,  allow,   allow,   allow,  allow,  S::MergedRow, {},
         cols("CarCode CarDate UserName UserAddress MobilePhone ZhengjianType ZhengjianCode UserTele CarCPH CarPmtype CarName "
              "CarYanse RanyouType FadongCode ChejiaCode QixianType CarBeginDate CarEndDate SuicarFujian DayMaxLichen "
              "GuakaoCxPrice GuakaoBl CarDayPrice FacheLichen YancheMan YancheDate QucheDate JSMan Notes YdCarCode "
              "GuakaoFlag DepartID"), guakaoBits(kOwnerMessageBit)},
        {P::Pickup,                   "P_RepZulinInfoSave_Yanche",        OrderDocs,       refuse, right,  refuse, allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("YancheDate YancheMan QucheDate YuyueHuancheDate YancheXiangmu YancheNote YancheResult "
              "FacheLichen DqYouliang SuicarFujian QuCarAddress HuanCarAddress")},
        {P::Extension,                "P_RepZulinInfoSave_Xuzu",          OrderDocs,       refuse, right,  refuse, allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("XuzuDate XuzuMan XuzuEndDate XuzuNote CarDayXZPrice ZujinXZMoneys DaijiaXZPrice DaijiaXZMoney")},
        {P::Suspension,               "P_RepZulinInfoSave_Baoting",       OrderDocs,       refuse, right,  refuse, allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("BaotingDate BaotingMan BaotingBeginDate BaotingEndDate BaotingNote BaotingJMMoneys")},
        {P::Rescue,                   "P_RepZulinInfoSave_Jiuyuan",       OrderDocs,       refuse, right,  refuse, allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("JiuyuanDate JiuyuanMan JiuyuanPensonList JiuyuanBeginDate JiuyuanEndDate JiuyuanYuanyin "
              "JiuyuanNote JiuyuanMoneys SumMoneys SumQKMoney")},
        {P::Cost,                     "P_RepZulinInfoSave_Chengben",      OrderDocs,       refuse, right,  allow,  allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("CBDate CBMan CBNote CBGukaoMoney CBDaijiaMoney CBYewuMoney CBCheshunMoney CBWeizhangMoney "
              "CBGulufeiMoney CBYoufeiMoney CBStopcheMoney CBOntherMoney CBSumMoney")},
        {P::ReturnSettlement,         "P_RepZulinInfoSave_HCJiesuan",     OrderDocs,       refuse, right,  allow,  allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         settlementColumns()},
        {P::DepositRefund,            "P_RepZulinInfoSave_Tuiya",         OrderDocs,       refuse, right,  allow,  allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         depositRefundColumns()},
        {P::LongTermSettlement,       "P_RepChangzuInfoSave_Jiesuan",     LongTermDocs,    refuse, right,  keep,   allow,   allow,   allow,  allow,  S::LoadedFigures, settledChargeColumns(),
         settlementColumns()},
        {P::ReservationCancel,        "P_RepZulinInfoSave_Quxiao",        ReservationDocs, allow,  allow,  allow,  allow,   allow,   refuseWith("预约单已取消，不能重复取消！"), refuseWith(cancelTakenUp), S::LoadedFigures, {},
         cols("BaotingDate BaotingMan BaotingNote OnterMoney BenciSkMoney BenciTuiyajin YYTuiyajinDate "
              "DanjuFlags SumMoneys SumShoukMoney LastShouMoney SumQKMoney YTYajinMoney SyYajinMoney "
              "LastYajinMoney"), flagBits(FlagVoid)},
        {P::ReservationDepositRefund, "P_RepZulinInfoSave_TuiDingJin",    ReservationDocs, allow,  allow,  allow,  allow,   allow,   allow,  right,  S::LoadedFigures, {},
         depositRefundColumns()},
        {P::DepositToRent,            "P_RepZulinInfoSave_DingjinZy",     ReservationDocs, allow,  allow,  allow,  allow,   allow,   allow,  allow,  S::None, {},
         cols("CBDate CBMan CBNote CBSumMoney YTYajinMoney SyYajinMoney")},
        {P::DepositToRentCredit,      "P_RepZulinInfoSave_DingjinZy",     RentalDocs,      refuseWith("租赁单已作废，不能转移！"), right, refuse, allow, allow, allow, allow, S::None, {},
         cols("SumShoukMoney SumQKMoney")},
        {P::ReservationTakeUp,        "P_RepZulinInfoSave",               ReservationDocs, allow,  allow,  allow,  allow,   allow,   allow,  allow,  S::None, {},
         cols("DanjuFlags"), flagBits(FlagSealed)},
        {P::AffiliationStop,          "P_RepGuakaoInfoSave_Stopend",      AffiliationDocs, refuse, right,  allow,  allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("HuanCarDate HuanCarMan HuanCarNote HuanCarLichen WeizhangNote CheshunInfo YajinMoneys TuiyaDate "
              "TuiyaMan TuiyaNote YTYajinMoney SyYajinMoney GuakaoFlag"), guakaoBits(kContractTerminated)},
        {P::OwnerPayment,             "挂靠结算",                          AffiliationDocs, refuse, right,  allow,  allow,   allow,   allow,  allow,  S::None, {},
         cols("SumShoukMoney GuakaoInputMoney JiesuanMan JiesuanDate LastShouMoney")},
        {P::OwnerPaymentMark,         "挂靠结算",                          OrderDocs,       refuse, allow,  allow,  allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("GuakaoInputMoney GuakaoJsMan GuakaoJsDate GuakaoFlag"), guakaoBits(kOwnerPaidInFull)},
        {P::RentReceipt,              "租金收银",                          OrderDocs,       refuse, right,  allow,  allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("SumShoukMoney LastShouMoney SumQKMoney NextSKDate")},
        {P::DepositReceipt,           "押金收银",                          OrderDocs | ReservationDocs, refuse, right, allow, allow, allow, refuse, right, S::LoadedFigures, {},
         cols("DanjuFlags SyYajinMoney"), flagBits(FlagDepositTaken)},
        {P::ExcessRefund,             "退多收款",                          OrderDocs,       refuse, right,  allow,  allow,   allow,   allow,  allow,  S::LoadedFigures, {},
         cols("SumShoukMoney SumQKMoney")},
        {P::Audit,                    "审核",                              AllDocs,         refuse, right,  allow,  allow,   allow,   allow,  right,  S::LoadedFlags, {},
         cols("DanjuFlags CheckMan CheckDate"), flagBits(FlagAudited)},
        {P::Unaudit,                  "反审核",                            AllDocs,         refuse, right,  allow,  allow,   allow,   allow,  right,  S::LoadedFlags, {},
         cols("DanjuFlags CheckMan CheckDate"), flagBits(FlagAudited)},
        {P::Seal,                     "封单",                              OrderDocs | AffiliationDocs, allow, right, allow, allow, allow, allow, allow, S::LoadedFlags, {},
         cols("DanjuFlags"), flagBits(FlagSealed)},
        {P::Unseal,                   "反封单",                            OrderDocs | AffiliationDocs, allow, right, allow, allow, allow, allow, allow, S::LoadedFlags, {},
         cols("DanjuFlags"), flagBits(FlagSealed)},
        {P::Void,                     "作废",                              AllDocs,         allow,  right,  allow,  allow,   allow,   allow,  refuseWith(cancelTakenUp), S::LoadedFlags, {},
         cols("DanjuFlags BaotingMan BaotingNote"), flagBits(FlagVoid)},
        {P::Unvoid,                   "反作废",                            AllDocs,         allow,  right,  allow,  allow,   allow,   allow,  right,  S::LoadedFlags, {},
         cols("DanjuFlags BaotingMan BaotingNote"), flagBits(FlagVoid)},
        {P::Delete,                   "P_RepZulinInfoDel",                AllDocs,         allow,  refuseWith("已经封单不能删除！"), allow,  allow,   allow,   allow,  refuseWith(deleteTakenUp), S::LoadedFlags, {},
         {}},
        {P::Print,                    "打印",                              AllDocs,         allow,  allow,  allow,  allow,   allow,   allow,  allow,  S::None, {},
         cols("PrintNum PrintMan PrintDate DanjuFlags"), flagBits(FlagPrinted)},
        {P::ReturnVisit,              "回访",                              OrderDocs,       refuse, allow,  allow,  allow,   allow,   allow,  allow,  S::None, {},
         cols("HuifangEnd YewuHuifangResult EndHuifangDate EndHuifangMan DanjuFlags"), flagBits(FlagVisited)},
        {P::OwnerMessage,             "挂靠短信",                          OrderDocs | AffiliationDocs,    allow,  allow,  allow,  allow,   allow,   allow,  allow,  S::None, {},
         cols("GuakaoFlag"), guakaoBits(kOwnerMessageBit)},
        {P::CustomerRename,           "客户编号修改",                      AllDocs,         allow,  allow,  allow,  allow,   allow,   allow,  allow,  S::None, {},
         cols("CustomCode")},
        // The import writes the stages an earlier order had reached onto the order it has just
        // inserted, in the same savepoint: nothing else can have loaded it.
        {P::Import,                   "租赁数据导入",                      RentalDocs,      refuse, refuse, refuse, allow,   allow,   allow,  allow,  S::None, {},
         cols("QucheDate FacheLichen HuanCarDate HuanCarLichen JiesuanDate UsCarDay UsCarHour UsCarMinute "
              "SumMoneys SumShoukMoney SumQKMoney") + affiliationMarks(), guakaoBits(kOrderAffiliationBits)},
    };
    // clang-format on
}

} // namespace

const std::vector<WritePolicy>& WritePolicies() {
    static const std::vector<WritePolicy> policies = table();
    return policies;
}

} // namespace documents::server
