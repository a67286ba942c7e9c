/*
 * Declares once how a DocumentRecord maps onto a CarRepInfo row keyed by FixNum, and serves both
 * loading and the document window's column list from that one map. documentMap builds the map on
 * first use as a function-local static. DocumentWindowColumns and LoadDocument both read it, so a
 * column added to the chain reaches both. Besides the plain fields, the map carries one value
 * computed on insert (SumQKMoney) and a row version.
 */
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/DocumentRecordMap.h"

#include "db/RecordMap.h"

namespace documents::server {

namespace {
// Per-column option sets. kText goes on the free-text columns, kDate on the three date-times, and
// kKept on DanjuFlags, GuakaoFlag and GuakaoCode. InsertOnly is joined in for CarCode, FixType and
// InputMan.
constexpr unsigned kText = db::EmptyAsNull;
constexpr unsigned kDate = db::OldDateAsNull;
constexpr unsigned kKept = db::ReadOnly;
} // namespace

const db::RecordMap<DocumentRecord>& documentMap() {
    using D = DocumentRecord;
    static const db::RecordMap<D> map = db::RecordMap<D>("CarRepInfo", "FixNum")
        .integer("FixNum", &D::FixNum)
        .text("CarCode", &D::CarCode, kText | db::InsertOnly)
        .integer("FixType", &D::FixType, db::InsertOnly)
        .dateTime("CarDate", &D::CarDate, kDate)
        .text("InputMan", &D::InputMan, kText | db::InsertOnly)
        .text("YdCarCode", &D::YdCarCode, kText)
        .integer("DepartID", &D::DepartID)
        .text("UserType", &D::UserType, kText)
        .text("CustomCode", &D::CustomCode, kText)
        .text("UserName", &D::UserName, kText)
        .text("UserAddress", &D::UserAddress, kText)
        .text("MobilePhone", &D::MobilePhone, kText)
        .text("ZhengjianType", &D::ZhengjianType, kText)
        .text("ZhengjianCode", &D::ZhengjianCode, kText)
        .text("UserTele", &D::UserTele, kText)
        .text("InfoCome", &D::InfoCome, kText)
        .text("Yongtu", &D::Yongtu, kText)
        .text("JieshaoPenson", &D::JieshaoPenson, kText)
        .text("Email", &D::Email, kText)
        .text("QQCode", &D::QQCode, kText)
        .text("WeixinCode", &D::WeixinCode, kText)
        .text("BankInfo", &D::BankInfo, kText)
        .text("Zhifubao", &D::Zhifubao, kText)
        .text("DanbaoRen", &D::DanbaoRen, kText)
        .text("DanbaoTel", &D::DanbaoTel, kText)
        .text("DanbaoAdder", &D::DanbaoAdder, kText)
        .text("DanbaoZJ", &D::DanbaoZJ, kText)
        .text("DanbaoGs", &D::DanbaoGs, kText)
        .text("DanbaoZJCode", &D::DanbaoZJCode, kText)
        .text("CarCPH", &D::CarCPH, kText)
        .text("CarPmtype", &D::CarPmtype, kText)
        .text("CarName", &D::CarName, kText)
        .text("CarYanse", &D::CarYanse, kText)
        .text("RanyouType", &D::RanyouType, kText)
        .text("FadongCode", &D::FadongCode, kText)
        .text("ChejiaCode", &D::ChejiaCode, kText)
        .text("SuicarFujian", &D::SuicarFujian, kText)
        .text("QixianType", &D::QixianType, kText)
        .dateTime("CarBeginDate", &D::CarBeginDate, kDate)
        .dateTime("CarEndDate", &D::CarEndDate, kDate)
        .integer("UsHourBegin", &D::UsHourBegin)
        .money("UsHourCaoPrice", &D::UsHourCaoPrice)
        .integer("UsMinBegin", &D::UsMinBegin)
        .money("UsMinCaoPrice", &D::UsMinCaoPrice)
        .integer("UsCarNumber", &D::UsCarNumber)
        .money("DayMaxLichen", &D::DayMaxLichen)
        .money("LichenPrice", &D::LichenPrice)
        .money("CarDayPrice", &D::CarDayPrice)
        .money("ZujinMoneys", &D::ZujinMoneys)
        .money("DaijiaPrice", &D::DaijiaPrice)
        .money("DaijiaMoney", &D::DaijiaMoney)
        .money("YajinMoneys", &D::YajinMoneys)
        .money("YjYajinMoneys", &D::YjYajinMoneys)
        .money("KDSumMoney", &D::KDSumMoney)
        .text("YewuMan", &D::YewuMan, kText)
        .text("YewuMan2", &D::YewuMan2, kText)
        .text("JSMan", &D::JSMan, kText)
        .text("DaijiaMan", &D::DaijiaMan, kText)
        .text("DaijiaMan2", &D::DaijiaMan2, kText)
        .text("TeshuNote", &D::TeshuNote, kText)
        .text("Notes", &D::Notes, kText)
        .text("QuCarAddress", &D::QuCarAddress, kText)
        .text("HuanCarAddress", &D::HuanCarAddress, kText)
        .integer("DanjuFlags", &D::DanjuFlags, kKept)
        .integer("GuakaoFlag", &D::GuakaoFlag, kKept)
        .text("GuakaoCode", &D::GuakaoCode, kKept)
        // What a new order owes by the rule every write of it follows (WriteGate): the record writes
        // none of the total, the extensions or the money collected, so its rent and driver fee. The
        // rule's own statement after the insert then has nothing to write: the row is written once.
        .insertedValue("SumQKMoney", db::ColumnKind::Money,
                       [](const D& r) {
                           // Only rental and long-term orders get a total; reservations and
                           // affiliation contracts pass nullopt. A missing rent or driver fee
                           // counts as zero: rent 300 with no driver fee gives 300, and rent 300
                           // with a driver fee of 50 gives 350.
                           const bool order = r.FixType == kRentalKind || r.FixType == kLongTermKind;
                           return moneyToDb(order ? std::optional<Money>(r.ZujinMoneys.value_or(Money())
                                                                         + r.DaijiaMoney.value_or(Money()))
                                                  : std::nullopt);
                       })
        .rowVersion("RowVersion", &D::RowVersion);
    // Built once, on the first call; the language guarantees this initialisation runs only once,
    // even with concurrent callers.
    return map;
}

QStringList DocumentWindowColumns() {
    // Cached on the first call, as the map itself is. The list is whatever the map reports as its
    // updated columns, so it changes only with the chain above.
    static const QStringList columns = documentMap().updatedColumns();
    return columns;
}

std::optional<DocumentRecord> LoadDocument(db::Connection& conn, qint64 fixNum) {
    // Callers such as applyVoidToMarks take an empty result as no document to act on.
    return documentMap().load(conn, fixNum);
}

} // namespace documents::server
