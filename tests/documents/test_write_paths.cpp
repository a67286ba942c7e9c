// Every write path of the rental-family documents, driven through the states of a document with
// every kind it accepts: void (cancelled for a reservation), sealed (taken up) without and with
// the operator's right, settled before the caller loaded the document, settled meanwhile, returned,
// picked up, and changed meanwhile on another workstation. What each path does in each state is
// written below from the documents (the descriptions of the dialogs and windows, docs/rental.md,
// docs/reservations.md, docs/longterm.md, docs/rental-stage-procedures.md), not read from the
// policy table the gate applies: the test compares the two, then drives each path and holds it to
// the documents. A policy row changed on its own fails here until its expectation changes too. A
// path without a driver fails, so a new path cannot miss its test.

#include "support/AppTest.h"

#include "WritePathDrivers.h"

#include "core/base/Refusal.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/WriteGate.h"

#include <QSqlRecord>
#include <algorithm>
#include <cctype>
#include <set>

using namespace Qt::StringLiterals;
using documents::server::DocState;
using documents::server::OnState;
using documents::server::PolicyOf;
using documents::server::Staleness;
using documents::server::WritePath;
using documents::server::WritePolicy;

namespace {

// What a state does to a path, as the documents say.
enum class Expect {
    Pass,       // written
    Refuse,     // refused, nothing written
    Right,      // refused, nothing written, unless the operator holds the kind's right for the state
    Keep,       // written, but the columns a settled document locks keep their stored values
    Own,        // refused, nothing written, by the path's own check (the gate lets it through)
    NotItsKind, // the path never meets the state (a state of a kind it does not accept)
};

// The money and state columns of a document: the paths that may write each are named by the
// documents. The other columns of a path's policy are its dialog's or window's own fields.
const QStringList kMoneyAndState = {u"SumMoneys"_s,   u"SumShoukMoney"_s,    u"LastShouMoney"_s, u"ZujinSJMoneys"_s,
                                    u"YajinMoneys"_s, u"SyYajinMoney"_s,     u"YTYajinMoney"_s,  u"DanjuFlags"_s,
                                    u"QucheDate"_s,   u"HuanCarDate"_s,      u"JiesuanDate"_s,   u"GuakaoFlag"_s,
                                    u"GuakaoCode"_s,  u"GuakaoInputMoney"_s, u"CustomCode"_s,    u"CarCode"_s,
                                    u"FixType"_s};

constexpr unsigned kRental = documents::server::RentalDocs, kReservation = documents::server::ReservationDocs,
                   kLongTerm = documents::server::LongTermDocs, kAffiliation = documents::server::AffiliationDocs;
constexpr unsigned kOrders = kRental | kLongTerm, kAll = kOrders | kReservation | kAffiliation;

struct Expectation {
    WritePath path;
    unsigned kinds;
    // void, sealed, settled, returned, picked up (orders and contracts); cancelled, taken up
    // (reservations).
    Expect onVoid, onSealed, onSettled, onReturned, onPickedUp, onCancelled, onTakenUp;
    QStringList moneyAndState; // of kMoneyAndState, the columns the path writes
    const char* source;

    Expect on(DocState s) const {
        const Expect all[] = {onVoid, onSealed, onSettled, onReturned, onPickedUp, onCancelled, onTakenUp};
        return all[int(s)];
    }
};

// The table's short names.
constexpr Expect EP = Expect::Pass, ER = Expect::Refuse, ES = Expect::Right, EK = Expect::Keep, EO = Expect::Own,
                 EN = Expect::NotItsKind;

// clang-format off
const Expectation kExpectations[] = {
    // The windows' saves: a void document is shown void and not saved again (docs/decisions.md
    // "Screens"); a sealed one is saved only with the family's sealed-edit right, a taken-up
    // reservation with 202112; a settled order keeps its car, price and period fields; a
    // cancelled reservation is not saved again.
    {WritePath::RentalSave, kRental, ER, ES, EK, EP, EP, EN, EN,
     {u"CustomCode"_s, u"YajinMoneys"_s, u"GuakaoFlag"_s, u"GuakaoCode"_s}, "the order window, the order save; docs/rental.md"},
    {WritePath::ReservationSave, kReservation, EN, EN, EP, EP, EP, ER, ES,
     {u"CustomCode"_s, u"YajinMoneys"_s}, "the reservation window, the reservation's actions, the reservation save; docs/reservations.md"},
    {WritePath::LongTermSave, kLongTerm, ER, ES, EK, EP, EP, EN, EN,
     {u"CustomCode"_s, u"YajinMoneys"_s, u"GuakaoFlag"_s, u"GuakaoCode"_s, u"QucheDate"_s, u"SumMoneys"_s},
     "the long-term order window; docs/longterm.md"},
    {WritePath::AffiliationSave, kAffiliation, ER, ES, EP, EP, EP, EN, EN,
     {u"GuakaoFlag"_s, u"QucheDate"_s, u"CarCode"_s}, "the affiliation contract window; docs/longterm.md"},
    // The stages: not on a void document, a sealed one only with the right; pickup, extension,
    // suspension and rescue not on a settled order (their amounts would be owed by nobody); the
    // rest may be saved again after the settlement.
    {WritePath::Pickup, kOrders, ER, ES, ER, EP, EP, EN, EN, {u"QucheDate"_s}, "the pickup dialog; docs/rental-stage-procedures.md"},
    {WritePath::Extension, kOrders, ER, ES, ER, EP, EP, EN, EN, {}, "the extension dialog; docs/rental-stage-procedures.md"},
    {WritePath::Suspension, kOrders, ER, ES, ER, EP, EP, EN, EN, {}, "the suspension dialog; docs/rental-stage-procedures.md"},
    // A long-term order's rescue raises its receivable (docs/decisions.md "Long-term receivable").
    {WritePath::Rescue, kOrders, ER, ES, ER, EP, EP, EN, EN, {u"SumMoneys"_s},
     "the rescue dialog, the long-term refund, rescue and cost dialogs; docs/rental-stage-procedures.md, docs/decisions.md"},
    {WritePath::Cost, kOrders, ER, ES, EP, EP, EP, EN, EN, {}, "the cost dialog, the long-term refund, rescue and cost dialogs"},
    {WritePath::ReturnSettlement, kOrders, ER, ES, EP, EP, EP, EN, EN,
     {u"HuanCarDate"_s, u"JiesuanDate"_s, u"SumMoneys"_s, u"SumShoukMoney"_s, u"LastShouMoney"_s, u"ZujinSJMoneys"_s,
      u"SyYajinMoney"_s, u"YTYajinMoney"_s}, "the return settlement dialog; docs/rental-stage-procedures.md"},
    {WritePath::DepositRefund, kOrders, ER, ES, EP, EP, EP, EN, EN,
     {u"SyYajinMoney"_s, u"YTYajinMoney"_s}, "the deposit refund dialog, the long-term refund, rescue and cost dialogs"},
    {WritePath::LongTermSettlement, kLongTerm, ER, ES, EK, EP, EP, EN, EN,
     {u"HuanCarDate"_s, u"JiesuanDate"_s, u"SumMoneys"_s, u"SumShoukMoney"_s, u"LastShouMoney"_s, u"ZujinSJMoneys"_s,
      u"SyYajinMoney"_s, u"YTYajinMoney"_s}, "the long-term settlement dialog"},
    // The reservation's steps: a taken-up reservation is never cancelled and refunds only with
    // 202112; a cancelled one is not cancelled again but may still be refunded or moved; the
    // deposit moves only out of a taken-up reservation, into an order neither void nor settled.
    {WritePath::ReservationCancel, kReservation, EN, EN, EP, EP, EP, ER, ER,
     {u"DanjuFlags"_s, u"SumMoneys"_s, u"SumShoukMoney"_s, u"LastShouMoney"_s, u"SyYajinMoney"_s, u"YTYajinMoney"_s},
     "the reservation's actions, the cancellation dialog; docs/reservations.md"},
    {WritePath::ReservationDepositRefund, kReservation, EN, EN, EP, EP, EP, EP, ES,
     {u"SyYajinMoney"_s, u"YTYajinMoney"_s}, "the reservation's actions, the reservation's refund dialog; docs/reservations.md"},
    {WritePath::DepositToRent, kReservation, EN, EN, EP, EP, EP, EP, EP,
     {u"SyYajinMoney"_s, u"YTYajinMoney"_s}, "the reservation's actions, the deposit transfer dialog; docs/reservations.md"},
    {WritePath::DepositToRentCredit, kRental, ER, ES, ER, EP, EP, EN, EN, {u"SumShoukMoney"_s}, "the deposit transfer dialog; docs/reservations.md"},
    // A cancelled reservation is not taken up: the order's save refuses it itself.
    {WritePath::ReservationTakeUp, kReservation, EN, EN, EP, EP, EP, EO, EP, {u"DanjuFlags"_s},
     "the document record, the order's money and actions; docs/rental.md"},
    // The affiliation contract's stop and the owner's payment.
    {WritePath::AffiliationStop, kAffiliation, ER, ES, EP, EP, EP, EN, EN,
     {u"HuanCarDate"_s, u"YajinMoneys"_s, u"SyYajinMoney"_s, u"YTYajinMoney"_s, u"GuakaoFlag"_s},
     "the termination dialog; docs/longterm.md"},
    {WritePath::OwnerPayment, kAffiliation, ER, ES, EP, EP, EP, EN, EN,
     {u"SumShoukMoney"_s, u"LastShouMoney"_s, u"JiesuanDate"_s, u"GuakaoInputMoney"_s}, "the owner settlement; docs/longterm.md"},
    {WritePath::OwnerPaymentMark, kOrders, ER, EP, EP, EP, EP, EN, EN,
     {u"GuakaoFlag"_s, u"GuakaoInputMoney"_s}, "the owner settlement; docs/longterm.md"},
    // Money through the receipt dialog: never on a void document, a sealed one only with the
    // right; a cancelled reservation takes no deposit, a taken-up one only with 202112.
    {WritePath::RentReceipt, kOrders, ER, ES, EP, EP, EP, EN, EN,
     {u"SumShoukMoney"_s, u"LastShouMoney"_s}, "the order window, the order's money and actions, the long-term order's actions; docs/rental.md"},
    {WritePath::DepositReceipt, kOrders | kReservation, ER, ES, EP, EP, EP, ER, ES,
     {u"DanjuFlags"_s, u"SyYajinMoney"_s}, "the order's money and actions, the reservation's actions, the long-term order's actions; docs/rental.md, docs/reservations.md"},
    {WritePath::ExcessRefund, kOrders, ER, ES, EP, EP, EP, EN, EN, {u"SumShoukMoney"_s}, "docs/rental.md 退多收款"},
    // The document actions: every one passes the gate (a sealed document needs the right); audit
    // needs a valid document; a taken-up reservation is neither cancelled nor deleted; a sealed
    // document is never deleted.
    {WritePath::Audit, kAll, ER, ES, EP, EP, EP, EP, ES, {u"DanjuFlags"_s}, "the order's money and actions, the reservation's actions; docs/rental.md"},
    {WritePath::Unaudit, kAll, ER, ES, EP, EP, EP, EP, ES, {u"DanjuFlags"_s}, "the order's money and actions, the reservation's actions; docs/rental.md"},
    {WritePath::Seal, kOrders | kAffiliation, EP, ES, EP, EP, EP, EN, EN, {u"DanjuFlags"_s}, "the order's money and actions; docs/rental.md"},
    {WritePath::Unseal, kOrders | kAffiliation, EP, ES, EP, EP, EP, EN, EN, {u"DanjuFlags"_s}, "the order's money and actions; docs/rental.md"},
    // A void document (cancelled reservation) is not voided again: the action finds its bit set.
    {WritePath::Void, kAll, EO, ES, EP, EP, EP, EO, ER, {u"DanjuFlags"_s}, "the order's money and actions, the rental query and its batch actions, the reservation's actions; docs/rental.md"},
    {WritePath::Unvoid, kAll, EP, ES, EP, EP, EP, EP, ES, {u"DanjuFlags"_s}, "the rental query and its batch actions; docs/rental.md"},
    {WritePath::Delete, kAll, EP, ER, EP, EP, EP, EP, ER, {}, "the order's money and actions, the reservation's actions; docs/rental.md"},
    // Marks that follow the document: a print and the owner's message in any state, the return
    // visit not on a void order, a customer's code on every document naming it.
    {WritePath::Print, kAll, EP, EP, EP, EP, EP, EP, EP, {u"DanjuFlags"_s}, "print bookkeeping, the order's money and actions"},
    {WritePath::ReturnVisit, kOrders, ER, EP, EP, EP, EP, EN, EN, {u"DanjuFlags"_s}, "the return-visit list, the customers' services"},
    {WritePath::OwnerMessage, kOrders | kAffiliation, EP, EP, EP, EP, EP, EN, EN, {u"GuakaoFlag"_s}, "the owner's message, the order save"},
    {WritePath::CustomerRename, kAll, EP, EP, EP, EP, EP, EP, EP, {u"CustomCode"_s}, "the customer record"},
    // The rental import writes the stages an earlier order reached onto the order it just made.
    {WritePath::Import, kRental, ER, ER, ER, EP, EP, EN, EN,
     {u"QucheDate"_s, u"HuanCarDate"_s, u"JiesuanDate"_s, u"SumMoneys"_s, u"SumShoukMoney"_s, u"GuakaoFlag"_s,
      u"GuakaoCode"_s}, "the rental query and its batch actions (the import); docs/rental.md"},
};
// clang-format on

// Every column each path may write, and of the bit-set columns the bits it may change, as the
// documents name them (the dialog's or window's fields, the stage's figures and marks). A whole-row
// save writes its window's own fields (the document record's written columns) and the extras named.
struct ColumnsExpectation {
    WritePath path;
    bool windowFields;
    const char* columns;
    int danjuBits, guakaoBits;
};

constexpr int kPrintedBit = 1, kAuditedBit = 2, kVoidBit = 4, kDepositBit = 8, kVisitedBit = 32, kSealedBit = 64;
constexpr int kAffiliatedBits = 1 | 2, kTerminatedBit = 4, kPaidInFullBit = 8, kOwnerMessageBit = 128;

#define SETTLEMENT_COLUMNS                                                                                            \
    "HuanCarDate HuanCarMan HuanCarNote HuanCarLichen HuanCarYoubiao HuanCarAddress CheshunInfo WeizhangNote "         \
    "CheshunMoney WeizhangMoney ShiguMoney ChaojiaMoney ChaoqiMoney QingjieMoney YoufeeMoney StopCarMoney GoLuMoney " \
    "ZhushuMoney OnterMoney ZhekouMoney DaijiaMoney DaijiaCqMoney DaijiaSJMoney ZujinSJMoneys YYTuiyajinDate "        \
    "JiesuanDate JiesuanMan JiesuanNote UsCarDay UsCarHour UsCarMinute SumMoneys SumShoukMoney LastShouMoney "        \
    "SumQKMoney YTYajinMoney SyYajinMoney LastYajinMoney"
#define DEPOSIT_REFUND_COLUMNS \
    "TuiyaDate TuiyaMan TuiyaNote YYTuiyajinDate BenciTuiyajin YTYajinMoney SyYajinMoney LastYajinMoney"
#define AFFILIATION_MARKS "GuakaoFlag GuakaoCode GuakaoBl GuakaoCxPrice"

// clang-format off
const ColumnsExpectation kColumnExpectations[] = {
    {WritePath::RentalSave, true, AFFILIATION_MARKS, 0, kAffiliatedBits},
    {WritePath::ReservationSave, true, "UsCarDay UsCarHour UsCarMinute", 0, 0},
    {WritePath::LongTermSave, true, AFFILIATION_MARKS " WeekFlag YancheMan YancheDate QucheDate SumMoneys SumQKMoney", 0,
     kAffiliatedBits},
    {WritePath::AffiliationSave, false,
     "CarCode CarDate UserName UserAddress MobilePhone ZhengjianType ZhengjianCode UserTele CarCPH CarPmtype CarName "
     "CarYanse RanyouType FadongCode ChejiaCode QixianType CarBeginDate CarEndDate SuicarFujian DayMaxLichen "
     "GuakaoCxPrice GuakaoBl CarDayPrice FacheLichen YancheMan YancheDate QucheDate JSMan Notes YdCarCode GuakaoFlag "
     "DepartID", 0, kOwnerMessageBit},
    {WritePath::Pickup, false, "YancheDate YancheMan QucheDate YuyueHuancheDate YancheXiangmu YancheNote YancheResult "
     "FacheLichen DqYouliang SuicarFujian QuCarAddress HuanCarAddress", 0, 0},
    {WritePath::Extension, false, "XuzuDate XuzuMan XuzuEndDate XuzuNote CarDayXZPrice ZujinXZMoneys DaijiaXZPrice "
     "DaijiaXZMoney", 0, 0},
    {WritePath::Suspension, false, "BaotingDate BaotingMan BaotingBeginDate BaotingEndDate BaotingNote BaotingJMMoneys", 0, 0},
    {WritePath::Rescue, false, "JiuyuanDate JiuyuanMan JiuyuanPensonList JiuyuanBeginDate JiuyuanEndDate JiuyuanYuanyin "
     "JiuyuanNote JiuyuanMoneys SumMoneys SumQKMoney", 0, 0},
    {WritePath::Cost, false, "CBDate CBMan CBNote CBGukaoMoney CBDaijiaMoney CBYewuMoney CBCheshunMoney CBWeizhangMoney "
     "CBGulufeiMoney CBYoufeiMoney CBStopcheMoney CBOntherMoney CBSumMoney", 0, 0},
    {WritePath::ReturnSettlement, false, SETTLEMENT_COLUMNS, 0, 0},
    {WritePath::DepositRefund, false, DEPOSIT_REFUND_COLUMNS, 0, 0},
    {WritePath::LongTermSettlement, false, SETTLEMENT_COLUMNS, 0, 0},
    {WritePath::ReservationCancel, false, "BaotingDate BaotingMan BaotingNote OnterMoney BenciSkMoney BenciTuiyajin "
     "YYTuiyajinDate DanjuFlags SumMoneys SumShoukMoney LastShouMoney SumQKMoney YTYajinMoney SyYajinMoney "
     "LastYajinMoney", kVoidBit, 0},
    {WritePath::ReservationDepositRefund, false, DEPOSIT_REFUND_COLUMNS, 0, 0},
    {WritePath::DepositToRent, false, "CBDate CBMan CBNote CBSumMoney YTYajinMoney SyYajinMoney", 0, 0},
    {WritePath::DepositToRentCredit, false, "SumShoukMoney SumQKMoney", 0, 0},
    {WritePath::ReservationTakeUp, false, "DanjuFlags", kSealedBit, 0},
    {WritePath::AffiliationStop, false, "HuanCarDate HuanCarMan HuanCarNote HuanCarLichen WeizhangNote CheshunInfo "
     "YajinMoneys TuiyaDate TuiyaMan TuiyaNote YTYajinMoney SyYajinMoney GuakaoFlag", 0, kTerminatedBit},
    {WritePath::OwnerPayment, false, "SumShoukMoney GuakaoInputMoney JiesuanMan JiesuanDate LastShouMoney", 0, 0},
    {WritePath::OwnerPaymentMark, false, "GuakaoInputMoney GuakaoJsMan GuakaoJsDate GuakaoFlag", 0, kPaidInFullBit},
    {WritePath::RentReceipt, false, "SumShoukMoney LastShouMoney SumQKMoney NextSKDate", 0, 0},
    {WritePath::DepositReceipt, false, "DanjuFlags SyYajinMoney", kDepositBit, 0},
    {WritePath::ExcessRefund, false, "SumShoukMoney SumQKMoney", 0, 0},
    {WritePath::Audit, false, "DanjuFlags CheckMan CheckDate", kAuditedBit, 0},
    {WritePath::Unaudit, false, "DanjuFlags CheckMan CheckDate", kAuditedBit, 0},
    {WritePath::Seal, false, "DanjuFlags", kSealedBit, 0},
    {WritePath::Unseal, false, "DanjuFlags", kSealedBit, 0},
    {WritePath::Void, false, "DanjuFlags BaotingMan BaotingNote", kVoidBit, 0},
    {WritePath::Unvoid, false, "DanjuFlags BaotingMan BaotingNote", kVoidBit, 0},
    {WritePath::Delete, false, "", 0, 0},
    {WritePath::Print, false, "PrintNum PrintMan PrintDate DanjuFlags", kPrintedBit, 0},
    {WritePath::ReturnVisit, false, "HuifangEnd YewuHuifangResult EndHuifangDate EndHuifangMan DanjuFlags", kVisitedBit, 0},
    {WritePath::OwnerMessage, false, "GuakaoFlag", 0, kOwnerMessageBit},
    {WritePath::CustomerRename, false, "CustomCode", 0, 0},
    {WritePath::Import, false, "QucheDate FacheLichen HuanCarDate HuanCarLichen JiesuanDate UsCarDay UsCarHour "
     "UsCarMinute SumMoneys SumShoukMoney SumQKMoney " AFFILIATION_MARKS, 0, kAffiliatedBits},
};
// clang-format on

// The window's own fields: of the money and state columns only the customer and the deposit
// agreed (the rest are the stages' and the server's).
const QStringList kWindowMoneyAndState = {u"CustomCode"_s, u"YajinMoneys"_s};

QStringList expectedColumns(const ColumnsExpectation& e) {
    QStringList columns = QString::fromLatin1(e.columns).split(u' ', Qt::SkipEmptyParts);
    if (e.windowFields)
        columns += documents::server::DocumentWindowColumns();
    columns.removeDuplicates();
    return columns;
}

const Expectation& expectationOf(WritePath path) {
    for (const Expectation& e : kExpectations)
        if (e.path == path)
            return e;
    throw std::logic_error("no expectation");
}

// What the policy's rule for a state means for the expectation: a path's own refusal behind a
// gate that lets the state through counts as the gate's Allow.
Expect fromPolicy(OnState on, Expect expected) {
    switch (on) {
    case OnState::Allow:
        return expected == Expect::Own ? Expect::Own : Expect::Pass;
    case OnState::Refuse:
        return Expect::Refuse;
    case OnState::NeedsRight:
        return Expect::Right;
    case OnState::KeepLocked:
        return Expect::Keep;
    }
    return Expect::NotItsKind;
}

const char* expectName(Expect e) {
    switch (e) {
    case Expect::Pass:
        return "passes";
    case Expect::Refuse:
        return "refused";
    case Expect::Right:
        return "refused without the right";
    case Expect::Keep:
        return "keeps its locked columns";
    case Expect::Own:
        return "refused by the path itself";
    case Expect::NotItsKind:
        return "not its kind";
    }
    return "";
}

// The states of the kinds a path accepts.
bool pathMeets(unsigned kinds, DocState s) {
    const bool reservation = s == DocState::Cancelled || s == DocState::TakenUp;
    return reservation ? (kinds & kReservation) != 0 : (kinds & ~kReservation) != 0;
}

// The operators: both may run every action; only the second holds the rights that let an
// operator act on a sealed document or a taken-up reservation.
const QString kPlainOperator = u"GATE0"_s;
const QString kEntitledOperator = u"GATE1"_s;
const std::set<int> kStateRights = {documents::server::kRentalSealEditRight, documents::server::kLongTermSealEditRight,
                                    documents::server::kAffiliationSealEditRight,
                                    documents::server::kReservationUsedEditRight};

enum class Case {
    Plain,
    Void,
    SealedWithoutRight,
    SealedWithRight,
    SettledBefore,
    SettledMeanwhile,
    Returned,
    PickedUp,
    ChangedMeanwhile
};
const Case kDrivenCases[] = {Case::Plain,           Case::Void,          Case::SealedWithoutRight,
                             Case::SealedWithRight, Case::SettledBefore, Case::SettledMeanwhile,
                             Case::Returned,        Case::PickedUp,      Case::ChangedMeanwhile};

const char* caseName(Case c) {
    switch (c) {
    case Case::Plain:
        return "plain";
    case Case::Void:
        return "void";
    case Case::SealedWithoutRight:
        return "sealed, no right";
    case Case::SealedWithRight:
        return "sealed, with the right";
    case Case::SettledBefore:
        return "settled before loading";
    case Case::SettledMeanwhile:
        return "settled meanwhile";
    case Case::Returned:
        return "returned";
    case Case::PickedUp:
        return "picked up";
    case Case::ChangedMeanwhile:
        return "changed meanwhile";
    }
    return "";
}

const char* kindName(unsigned kindBit) {
    switch (kindBit) {
    case kRental:
        return "rental order";
    case kReservation:
        return "reservation";
    case kLongTerm:
        return "long-term order";
    default:
        return "affiliation contract";
    }
}

int kindOf(unsigned kindBit) {
    switch (kindBit) {
    case kRental:
        return documents::server::kRentalKind;
    case kReservation:
        return documents::server::kReservationKind;
    case kLongTerm:
        return documents::server::kLongTermKind;
    default:
        return documents::server::kAffiliationKind;
    }
}

} // namespace

class WritePathsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        std::vector<int> rights;
        db::Query q(conn(), u"SELECT PowerId FROM PowerQX"_s);
        q.exec();
        while (q.next())
            if (!kStateRights.count(int(q.integer(0))))
                rights.push_back(int(q.integer(0)));
        addOperator(kPlainOperator, u"门店员"_s, 0, rights);
        for (int r : kStateRights)
            rights.push_back(r);
        addOperator(kEntitledOperator, u"店长"_s, 0, rights);
    }

    // Everything a refused write must leave as it was: every document, the ledger, the balances.
    QString snapshot() {
        QString text;
        for (const QString& sql : {u"SELECT * FROM CarRepInfo ORDER BY FixNum"_s,
                                   u"SELECT COUNT(*), COALESCE(SUM(SumMoneys), 0) FROM FinSyInfo"_s,
                                   u"SELECT COALESCE(SUM(DanMoneys), 0) FROM CustomInfo"_s}) {
            db::Query q(conn(), sql);
            q.exec();
            while (q.next()) {
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    if (r.fieldName(i).compare(u"RowVersion"_s, Qt::CaseInsensitive) != 0)
                        text += q.value(i).toString() + u'|';
                text += u'\n';
            }
        }
        return text;
    }

    QStringList lockedValues(const WritePolicy& policy, qint64 fixNum) {
        QStringList values;
        for (const QString& column : policy.locked)
            values << scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(column), {fixNum}).toString();
        return values;
    }

    // The state of a case, written as the other workstation would.
    void enterState(db::Connection& c, qint64 fixNum, Case which) {
        const auto set = [&](const QString& sets) {
            testsupport::seedExec(c, u"UPDATE CarRepInfo SET %1 WHERE FixNum = ?"_s.arg(sets), {fixNum});
        };
        switch (which) {
        case Case::Void:
            return set(u"DanjuFlags = DanjuFlags | 4"_s);
        case Case::SealedWithoutRight:
        case Case::SealedWithRight:
            return set(u"DanjuFlags = DanjuFlags | 64"_s);
        case Case::SettledBefore:
        case Case::SettledMeanwhile:
            return set(u"JiesuanDate = '2026-12-10 10:00:00', JiesuanMan = 'X'"_s);
        case Case::Returned:
            return set(u"HuanCarDate = '2026-12-04 09:00:00', HuanCarMan = 'X'"_s);
        case Case::PickedUp:
            return set(u"QucheDate = '2026-12-01 09:00:00', YancheMan = 'X'"_s);
        case Case::Plain:
        case Case::ChangedMeanwhile:
            return;
        }
    }

    // The write's refusal, empty when it went through.
    QString attempt(const testsupport::WritePathDriver& d, qint64 fixNum, const std::any& loaded) {
        try {
            return d.write(conn(), fixNum, loaded);
        } catch (const db::Refused& e) {
            return e.message();
        } catch (const core::Refusal& e) { // the money writers' own refusals
            return e.text();
        }
    }

    void drive(const testsupport::WritePathDriver& d, unsigned kindBit, Case which) {
        const WritePolicy& policy = PolicyOf(d.path);
        const Expectation& expected = expectationOf(d.path);
        const std::string where = std::string(policy.name) + ", " + kindName(kindBit) + ", " + caseName(which);
        if (which == Case::ChangedMeanwhile && !d.changeElsewhere)
            return;
        const bool reservation = kindBit == kReservation;
        DocState state = DocState::Count;
        switch (which) {
        case Case::Void:
            state = reservation ? DocState::Cancelled : DocState::Void;
            break;
        case Case::SealedWithoutRight:
        case Case::SealedWithRight:
            state = reservation ? DocState::TakenUp : DocState::Sealed;
            break;
        case Case::SettledBefore:
        case Case::SettledMeanwhile:
            state = DocState::Settled;
            break;
        case Case::Returned:
            state = DocState::Returned;
            break;
        case Case::PickedUp:
            state = DocState::PickedUp;
            break;
        case Case::Plain:
        case Case::ChangedMeanwhile:
            break;
        }
        const qint64 id = d.make(conn(), kindOf(kindBit));
        ASSERT_GT(id, 0) << where;
        ASSERT_EQ(scalar(u"SELECT COALESCE(FixType, 0) FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(),
                  kindOf(kindBit))
            << where << ": the driver made another kind";
        // Rights matter only where the case says so: a document its path finds sealed (unsealing)
        // is written by the entitled operator in every other case.
        loginAs(which == Case::SealedWithoutRight ? kPlainOperator : kEntitledOperator);

        const bool before = which != Case::SettledMeanwhile && which != Case::ChangedMeanwhile;
        if (before)
            enterState(conn(), id, which);
        const std::any loaded = d.load(conn(), id);
        if (which == Case::SettledMeanwhile)
            enterState(otherWorkstation(), id, which);
        if (which == Case::ChangedMeanwhile)
            d.changeElsewhere(otherWorkstation(), id);

        const QString was = snapshot();
        const QStringList lockedWere = lockedValues(policy, id);
        const QString refusal = attempt(d, id, loaded);
        const bool unchanged = snapshot() == was;
        if (!refusal.isEmpty())
            EXPECT_TRUE(unchanged) << where << ": refused (" << refusal.toStdString() << ") but wrote";

        if (which == Case::Plain) {
            EXPECT_EQ(refusal.toStdString(), "") << where;
            EXPECT_FALSE(unchanged) << where << ": the write wrote nothing";
            return;
        }
        if (which == Case::ChangedMeanwhile) {
            // What the caller loaded is out of date: refused, in the path's own words where it
            // names the figure (a deposit that differs), and nothing written.
            if (policy.staleness != Staleness::None)
                EXPECT_FALSE(refusal.isEmpty()) << where << ": wrote over a change made meanwhile";
            return;
        }
        const Expect on = expected.on(state);
        if (on == Expect::Refuse || on == Expect::Own || (on == Expect::Right && which != Case::SealedWithRight))
            EXPECT_FALSE(refusal.isEmpty()) << where << ": the documents refuse it";
        // A document settled meanwhile is also a document changed since the caller loaded it.
        const bool stale = which == Case::SettledMeanwhile && refusal == db::ChangedElsewhere::text();
        if ((on == Expect::Pass || (on == Expect::Right && which == Case::SealedWithRight)) && !stale)
            EXPECT_EQ(refusal.toStdString(), "") << where << ": the documents let it through";
        if (on == Expect::Keep && !stale) {
            EXPECT_EQ(refusal.toStdString(), "") << where << ": the documents let it through";
            EXPECT_EQ(lockedValues(policy, id), lockedWere) << where << ": the locked columns changed";
        }
    }
};

// Each path has its expectation and its driver, once.
TEST_F(WritePathsDbTest, EveryPathHasAnExpectationAndADriver) {
    std::map<int, int> drivers, expectations;
    for (const auto& d : testsupport::WritePathDrivers())
        ++drivers[int(d.path)];
    for (const Expectation& e : kExpectations)
        ++expectations[int(e.path)];
    for (int p = 0; p < int(WritePath::Count); ++p) {
        EXPECT_EQ(drivers[p], 1) << "write path " << p << " has " << drivers[p] << " drivers";
        EXPECT_EQ(expectations[p], 1) << "write path " << p << " has " << expectations[p] << " expectations";
    }
}

// The policy table says what the documents say: the kinds, each state's outcome, and which money
// and state columns the path writes.
TEST_F(WritePathsDbTest, ThePoliciesAreWhatTheDocumentsSay) {
    for (const Expectation& e : kExpectations) {
        const WritePolicy& policy = PolicyOf(e.path);
        SCOPED_TRACE(std::string(policy.name) + " (" + e.source + ")");
        EXPECT_EQ(policy.kinds, e.kinds) << "the kinds it accepts";
        for (int s = 0; s < int(DocState::Count); ++s) {
            const auto state = DocState(s);
            const Expect expected = e.on(state);
            if (expected == Expect::NotItsKind) {
                EXPECT_FALSE(pathMeets(e.kinds, state)) << "state " << s << " has no expectation";
                continue;
            }
            EXPECT_EQ(expectName(fromPolicy(policy.rule(state).on, expected)), std::string(expectName(expected)))
                << "state " << s;
        }
        QStringList written;
        for (const QString& column : kMoneyAndState)
            if (policy.writes(column))
                written << column;
        QStringList expected = e.moneyAndState;
        written.sort();
        expected.sort();
        EXPECT_EQ(written.join(u", "_s).toStdString(), expected.join(u", "_s).toStdString())
            << "the money and state columns it writes";
    }
}

// Every column a policy lets its path write, and every bit of DanjuFlags and GuakaoFlag, is one the
// documents name for that path; and a window's own fields hold no money or state column but the
// customer and the deposit.
TEST_F(WritePathsDbTest, EachPathWritesOnlyTheColumnsAndBitsTheDocumentsName) {
    std::map<int, int> seen;
    for (const ColumnsExpectation& e : kColumnExpectations) {
        ++seen[int(e.path)];
        const WritePolicy& policy = PolicyOf(e.path);
        SCOPED_TRACE(policy.name);
        QStringList written = policy.columns, expected = expectedColumns(e);
        written.removeDuplicates();
        written.sort(Qt::CaseInsensitive);
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(written.join(u' ').toStdString(), expected.join(u' ').toStdString()) << "the columns it writes";
        EXPECT_EQ(policy.mayChange(u"DanjuFlags"_s), e.danjuBits) << "the bits of DanjuFlags it changes";
        EXPECT_EQ(policy.mayChange(u"GuakaoFlag"_s), e.guakaoBits) << "the bits of GuakaoFlag it changes";
        for (const documents::server::ColumnBits& b : policy.bits)
            EXPECT_TRUE(documents::server::BitColumns().contains(QLatin1String(b.column))) << b.column;
    }
    for (int p = 0; p < int(WritePath::Count); ++p)
        EXPECT_EQ(seen[p], 1) << "write path " << p;
    for (const QString& column : kMoneyAndState)
        EXPECT_EQ(documents::server::DocumentWindowColumns().contains(column, Qt::CaseInsensitive),
                  kWindowMoneyAndState.contains(column))
            << column.toStdString();
}

// The gate lets a path set and clear only its own bits of a bit-set column, each bit tried both
// ways, and refuses the column written whole or from anything but its bound bits; nothing is
// written by a refused write.
TEST_F(WritePathsDbTest, AGateChangesOnlyThePathsOwnBits) {
    const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, GuakaoFlag) "
                             "VALUES (0, 'ZL-B', 0, 0) RETURNING FixNum"_s)
                          .toLongLong();
    for (const ColumnsExpectation& e : kColumnExpectations) {
        const WritePolicy& policy = PolicyOf(e.path);
        if (!(policy.kinds & kRental))
            continue;
        for (const auto& [column, mine] : {std::pair{u"DanjuFlags"_s, e.danjuBits}, std::pair{u"GuakaoFlag"_s, e.guakaoBits}}) {
            if (!policy.writes(column))
                continue;
            for (int bit = 1; bit <= 128; bit <<= 1) {
                for (const auto& [how, values] : {std::pair{u"%1 = %1 | ?"_s, QVariantList{QVariant(bit)}},
                                                  std::pair{u"%1 = %1 & ?"_s, QVariantList{QVariant(~bit)}},
                                                  std::pair{u"%1 = (%1 & ?) | ?"_s, QVariantList{-1, bit}}}) {
                    SCOPED_TRACE(std::string(policy.name) + ": " + how.arg(column).toStdString() + " bit "
                                 + std::to_string(bit));
                    db::Transaction tx(conn());
                    documents::server::WriteGate gate(conn(), {e.path, id, u"ADMIN"_s, {}, {}, std::nullopt});
                    if (mine & bit)
                        EXPECT_NO_THROW(gate.updateSet(how.arg(column), values));
                    else
                        EXPECT_THROW(gate.updateSet(how.arg(column), values), db::Error);
                    tx.rollback();
                }
            }
            const QString was = snapshot();
            for (const QString& whole : {u"%1 = ?"_s, u"%1 = %1 + ?"_s, u"%1 = %1 | (? + 0)"_s, u"%1 = DanjuFlags | ?"_s}) {
                if (whole == u"%1 = DanjuFlags | ?"_s && column == u"DanjuFlags"_s)
                    continue;
                SCOPED_TRACE(std::string(policy.name) + ": " + whole.arg(column).toStdString());
                db::Transaction tx(conn());
                documents::server::WriteGate gate(conn(), {e.path, id, u"ADMIN"_s, {}, {}, std::nullopt});
                EXPECT_THROW(gate.updateSet(whole.arg(column), {mine}), db::Error);
                tx.rollback();
            }
            EXPECT_EQ(snapshot(), was);
        }
    }
}

// A path's further condition narrows its write to the gated document and never widens it: text
// that is not one plain condition is refused before anything is written, and a condition with
// an OR of its own still writes the gated document only.
TEST_F(WritePathsDbTest, AGateConditionNeverWidensTheWrite) {
    const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, PrintNum) VALUES (0, 'ZL-W1', 0) RETURNING FixNum"_s)
                          .toLongLong();
    scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, PrintNum) VALUES (0, 'ZL-W2', 0) RETURNING FixNum"_s);
    const struct {
        const char* condition;
        QVariantList values;
        int written; // documents written; -1: refused
    } cases[] = {
        {"PrintNum = ?", {0}, 1},
        {"PrintNum = ? OR FixNum <> ?", {0, id}, 1},
        {"PrintNum > ?", {0}, 0},
        {"OR FixNum <> ?", {id}, -1},
        {"or 1 = 1", {}, -1},
        {"AND PrintNum = ?", {0}, -1},
        {"1 = 1) OR (1 = 1", {}, -1},
        {"(1 = 1)) OR ((1 = 1", {}, -1},
        {"1 = 1; UPDATE CarRepInfo SET PrintNum = 9", {}, -1},
        {"1 = 1 -- ", {}, -1},
        {"1 = 1 /* */", {}, -1},
        {"CarCode = 'a", {}, -1},
        {"PrintNum = ?", {}, -1}, // a placeholder without its value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const QString was = snapshot();
        db::Transaction tx(conn());
        documents::server::WriteGate gate(conn(), {WritePath::Print, id, u"ADMIN"_s, {}, {}, std::nullopt});
        if (c.written < 0) {
            EXPECT_THROW(gate.updateSet(u"PrintNum = COALESCE(PrintNum, 0) + 1"_s, {}, QString::fromLatin1(c.condition), c.values),
                         db::Error);
            EXPECT_EQ(snapshot(), was);
        } else {
            EXPECT_EQ(gate.updateSet(u"PrintNum = COALESCE(PrintNum, 0) + 1"_s, {}, QString::fromLatin1(c.condition), c.values),
                      c.written);
            EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum <> ? AND PrintNum <> 0"_s, {id}).toInt(), 0);
        }
        tx.rollback();
    }
}

// Every path with every kind it accepts, in every state: it does what the documents say, and
// writes nothing but its policy's columns (the gate refuses any other, so a path that writes
// another fails its plain case). A case per path, so the program's shards share them.
class WritePathStatesDbTest : public WritePathsDbTest, public ::testing::WithParamInterface<int> {};

TEST_P(WritePathStatesDbTest, DoesWhatTheDocumentsSayInEveryState) {
    const auto path = WritePath(GetParam());
    const auto& drivers = testsupport::WritePathDrivers();
    const auto d = std::find_if(drivers.begin(), drivers.end(), [path](const auto& x) { return x.path == path; });
    ASSERT_NE(d, drivers.end()) << "write path " << GetParam() << " has no driver";
    for (unsigned kindBit : {kRental, kReservation, kLongTerm, kAffiliation})
        if (expectationOf(path).kinds & kindBit)
            for (Case c : kDrivenCases)
                drive(*d, kindBit, c);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, WritePathStatesDbTest, ::testing::Range(0, int(WritePath::Count)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = PolicyOf(WritePath(info.param)).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::to_string(info.param);
                         });

// A path's gate refuses to write a column its policy does not name, the money a mark would zero
// among them, and writes nothing.
TEST_F(WritePathsDbTest, AGateRefusesTheColumnsItsPathDoesNotWrite) {
    const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, SumShoukMoney, YajinMoneys) "
                             "VALUES (0, 'ZL-C', 300, 500) RETURNING FixNum"_s)
                          .toLongLong();
    for (const Expectation& e : kExpectations) {
        const WritePolicy& policy = PolicyOf(e.path);
        if (!(policy.kinds & kRental))
            continue;
        for (const QString& column : kMoneyAndState) {
            if (policy.writes(column) || column == u"FixType"_s)
                continue;
            SCOPED_TRACE(std::string(policy.name) + " writing " + column.toStdString());
            const QString was = snapshot();
            db::Transaction tx(conn());
            documents::server::WriteGate gate(conn(), {e.path, id, u"ADMIN"_s, {}, {}, std::nullopt});
            EXPECT_THROW(gate.updateSet(column + u" = NULL"_s, {}), db::Error);
            EXPECT_THROW(gate.update({{column, QVariant()}}), db::Error);
            tx.rollback();
            EXPECT_EQ(snapshot(), was);
        }
    }
}

// The columns of a "SET …" text, however its values are written.
TEST(WriteGateColumns, TheColumnsOfASetText) {
    EXPECT_EQ(documents::server::SetColumns(u"PrintNum = COALESCE(PrintNum, 0) + 1, PrintMan = COALESCE(PrintMan, ?), "
                                         "DanjuFlags = DanjuFlags | ?"_s),
              (QStringList{u"PrintNum"_s, u"PrintMan"_s, u"DanjuFlags"_s}));
    EXPECT_EQ(documents::server::SetColumns(u"Notes = 'a, b = c', SumQKMoney = CASE WHEN (a, b) = (1, 2) THEN 0 END"_s),
              (QStringList{u"Notes"_s, u"SumQKMoney"_s}));
}
