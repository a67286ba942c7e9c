// Drivers of the whole-row saves, the money taken on documents (receipts, the deposit moved into
// rent, the owner's payment) and the rental import's stages.

#include "WritePathDrivers.h"

#include "finance/ReceiptTestData.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentSave.h"
#include "finance/ReceiptWriter.h"
#include "longterm/GuakaoJiesuanSave.h"
#include "longterm/server/OrderSave.h"
#include "reservations/server/ReservationSave.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using documents::server::DocumentRecord;
using documents::server::WritePath;
using testsupport::RegisterWritePathDriver;
using testsupport::WritePathDriver;

namespace {

// Shared serial for both the YY- and the GK- numbers, raised before use. A reservation made first
// and a contract made next get YY-1 and GK-2.
int moneySerial = 0;

// Passes the optional extra column assignments to AddDriverDocument; the default is an empty
// string.
qint64 addMoneyDocument(db::Connection& c, int kind, int flags, const QString& columns = {}) {
    return testsupport::AddDriverDocument(c, kind, flags, columns);
}

// The login user, who is the operator on every save, receipt and deposit move in this file.
QString operatorId() {
    return core::DM_data->LoginUserID;
}

// ---- whole-row saves: the window's edit of a note and a price, merged with what is stored ----

std::any loadRecord(db::Connection& c, qint64 id) {
    // Dereferences LoadDocument's result, so the document must exist. The std::any then holds a
    // DocumentRecord copy, which the save lambdas cast back.
    return *documents::server::LoadDocument(c, id);
}

// The window's edit: from the loaded record, only the note, the day price (222) and the rent total
// (666) change. Every other field stays as loaded.
DocumentRecord edited(const std::any& loaded) {
    DocumentRecord r = std::any_cast<DocumentRecord>(loaded);
    r.Notes = u"窗口改的备注"_s;
    r.CarDayPrice = Money::parse(u"222"_s);
    r.ZujinMoneys = Money::parse(u"666"_s);
    return r;
}

// Fourth part for the whole-row saves. It changes only the stored Notes, the same column the
// window's edit sets, and leaves the price and rent columns alone.
void noteElsewhere(db::Connection& c, qint64 id) {
    testsupport::seedExec(c, u"UPDATE CarRepInfo SET Notes = '另一台的备注' WHERE FixNum = ?"_s, {id});
}

const RegisterWritePathDriver rentalSaveDriver(
    {WritePath::RentalSave, [](db::Connection& c, int kind) { return addMoneyDocument(c, kind, 0); }, loadRecord,
     [](db::Connection& c, qint64, const std::any& loaded) {
         // The edited record is passed together with the record as loaded (`was`), and both come
         // from the same loaded value.
         DocumentRecord r = edited(loaded);
         const DocumentRecord was = std::any_cast<DocumentRecord>(loaded);
         documents::server::P_RepZulinInfoSave(c, r, operatorId(), true, &was);
         return QString();
     },
     noteElsewhere});

const RegisterWritePathDriver reservationSaveDriver(
    {WritePath::ReservationSave, [](db::Connection& c, int kind) { return addMoneyDocument(c, kind, 0); }, loadRecord,
     [](db::Connection& c, qint64, const std::any& loaded) {
         DocumentRecord r = edited(loaded);
         const DocumentRecord was = std::any_cast<DocumentRecord>(loaded);
         // Same shape as the rental save, but through the reservation's save procedure.
         reservations::server::P_RepZulinInfoSave_Yuyue(c, r, operatorId(), true, &was);
         return QString();
     },
     noteElsewhere});

const RegisterWritePathDriver longTermSaveDriver(
    {WritePath::LongTermSave, [](db::Connection& c, int kind) { return addMoneyDocument(c, kind, 0); }, loadRecord,
     [](db::Connection& c, qint64, const std::any& loaded) {
         DocumentRecord r = edited(loaded);
         const DocumentRecord was = std::any_cast<DocumentRecord>(loaded);
         // The long-term save takes one more argument, which is passed empty here.
         longterm::server::P_RepChangzuInfoSave(c, r, {}, operatorId(), true, &was);
         return QString();
     },
     noteElsewhere});

// The affiliation contract is saved by position: every position named after a column carries the
// column as loaded, the note as edited, and the row version loaded.
const RegisterWritePathDriver affiliationSaveDriver(
    {WritePath::AffiliationSave, [](db::Connection& c, int kind) { return addMoneyDocument(c, kind, 0); },
     [](db::Connection& c, qint64 id) -> std::any {
         // Reads the whole row with SELECT *. The first row is taken, so the document is expected
         // to exist.
         db::Query q(c, u"SELECT * FROM CarRepInfo WHERE FixNum = ?"_s);
         q.bind(id).exec();
         q.next();
         QMap<QString, QVariant> row;
         const QSqlRecord r = q.record();
         for (int i = 0; i < r.count(); ++i)
             row[r.fieldName(i).toLower()] = q.value(i);
         return row;
     },
     [](db::Connection& c, qint64 id, const std::any& loaded) {
         const auto row = std::any_cast<QMap<QString, QVariant>>(loaded);
         db::StoredProc proc(c, u"P_RepGuakaoInfoSave"_s);
         // The parameter list is read from the database. The loop starts at position 1, as
         // loadStage's does.
         proc.refreshParameters();
         for (int p = 1; p < proc.parameterCount(); ++p) {
             // mid(1) drops the first character of each parameter name, the prefix before the
             // column name.
             const QString name = proc.parameterName(p).mid(1);
             // FixNum, InputMan and Notes are set explicitly. Any position whose name starts with
             // Loaded, or that has no column of its name, is set to null. Every other position
             // carries its column's value as loaded.
             if (name == u"FixNum"_s)
                 proc.setValue(p, id);
             else if (name == u"InputMan"_s)
                 proc.setValue(p, operatorId());
             else if (name == u"Notes"_s)
                 proc.setValue(p, u"窗口改的备注"_s);
             else if (row.contains(name.toLower()) && !name.startsWith(u"Loaded"_s))
                 proc.setValue(p, row.value(name.toLower()));
             else
                 proc.setNull(p);
         }
         // Any error the procedure raises goes to the caller; on success the driver returns an
         // empty string.
         proc.exec();
         return QString();
     },
     noteElsewhere});

// ---- money taken through the receipt dialog ----

std::any loadOwed(db::Connection& c, qint64 id) {
    // Dereferences the owed figures, so the document must exist. The rent and refund actions cast
    // them back to OwedFigures.
    return *documents::LoadOwedFigures(c, id);
}

void collectedElsewhere(db::Connection& c, qint64 id) {
    // Fourth part for the receipt drivers. It adds 50 to the collected sum and counts null as 0,
    // so null becomes 50 and 700 becomes 750.
    testsupport::seedExec(
        c, u"UPDATE CarRepInfo SET SumShoukMoney = COALESCE(SumShoukMoney, 0) + 50 WHERE FixNum = ?"_s, {id});
}

// The ledger kind of a document's rent and deposit: -2 for a long-term order, -1 for a
// reservation, 0 for a rental order.
int ledgerKindOf(db::Connection& c, qint64 id) {
    const int kind = c.scalar(u"SELECT FixType FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt();
    // FixType 2 gives -2 and 1 gives -1. Any other kind, including 0 and the contract kind 3,
    // gives 0.
    return kind == 2 ? -2 : kind == 1 ? -1 : 0;
}

int documentKindOf(db::Connection& c, qint64 id) {
    return c.scalar(u"SELECT FixType FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt();
}

// Writes the receipt together with the document update it carries. The driver's result is always
// an empty string.
QString book(db::Connection& c, const finance::Receipt& receipt, const finance::DocumentUpdate& update) {
    finance::WriteReceipt(c, receipt, update);
    return {};
}

const RegisterWritePathDriver rentReceiptDriver(
    {WritePath::RentReceipt, [](db::Connection& c, int kind) { return addMoneyDocument(c, kind, 0); }, loadOwed,
     [](db::Connection& c, qint64 id, const std::any& loaded) {
         // A receipt of 100 in the document's ledger kind, paired with a rent collection built
         // from the figures as loaded, the operator and the source "PC".
         return book(c, receipttest::documentReceipt(ledgerKindOf(c, id), id, *Money::parse(u"100"_s), u"租赁收款"_s),
                     documents::RentCollection({id, std::any_cast<documents::OwedFigures>(loaded), operatorId(), u"PC"_s}));
     },
     collectedElsewhere});

const RegisterWritePathDriver depositReceiptDriver(
    {WritePath::DepositReceipt, [](db::Connection& c, int kind) { return addMoneyDocument(c, kind, 0); },
     [](db::Connection& c, qint64 id) -> std::any {
         // The deposit as the dialog shows it: a null YajinMoneys becomes a default-constructed
         // Money.
         return Money::fromDb(c.scalar(u"SELECT YajinMoneys FROM CarRepInfo WHERE FixNum = ?"_s, {id})).value_or(Money());
     },
     [](db::Connection& c, qint64 id, const std::any& loaded) {
         // The amount booked is the deposit as loaded, not re-read. After the fourth part sets the
         // stored deposit to 800, the receipt still carries the loaded figure.
         const Money shown = std::any_cast<Money>(loaded);
         // The document kind is read fresh for the deposit collection, while the ledger kind comes
         // from ledgerKindOf.
         return book(c, receipttest::documentReceipt(ledgerKindOf(c, id), id, shown, u"租赁收押金"_s),
                     documents::DepositCollection(id, shown, documentKindOf(c, id), operatorId()));
     },
     [](db::Connection& c, qint64 id) {
         testsupport::seedExec(c, u"UPDATE CarRepInfo SET YajinMoneys = 800 WHERE FixNum = ?"_s, {id});
     }});

// An order that collected 700 of the 600 it is due pays 100 back: a long-term order at any time, a
// rental order once settled.
const RegisterWritePathDriver excessRefundDriver(
    {WritePath::ExcessRefund,
     [](db::Connection& c, int kind) {
         // Both variants collect 700 against 600 due. Only the non-long-term kinds also get a
         // settlement date, which makes them settled.
         return addMoneyDocument(c, kind, 0,
                                 kind == 2
                                     ? u"SumMoneys = 600, SumShoukMoney = 700"_s
                                     : u"SumMoneys = 600, SumShoukMoney = 700, JiesuanDate = '2026-12-04 10:00:00'"_s);
     },
     loadOwed,
     [](db::Connection& c, qint64 id, const std::any& loaded) {
         // The refund is booked as a receipt of -100, the excess of 700 over 600, with
         // ExcessRefund built from the loaded figures.
         return book(c, receipttest::documentReceipt(ledgerKindOf(c, id), id, *Money::parse(u"-100"_s), u"退多收款"_s),
                     documents::ExcessRefund({id, std::any_cast<documents::OwedFigures>(loaded), operatorId(), u"PC"_s}));
     },
     collectedElsewhere});

// ---- the reservation's deposit moved into the rent of the order that took it up ----

// A reservation whose 500 deposit was taken and which the live rental order `number` took up.
struct TakenReservation {
    // FixNums of the reservation and of the order, plus the order's own car code.
    qint64 reservation = 0, order = 0;
    QString orderNumber;
};

TakenReservation addTakenReservation(db::Connection& c) {
    const QString number = u"YY-%1"_s.arg(++moneySerial);
    TakenReservation t;
    // Reservation of kind 1 and flags 72, holding a 500 deposit with 500 left. Its CarCode is then
    // replaced by the YY- number.
    t.reservation = addMoneyDocument(c, 1, 72, u"YajinMoneys = 500, SyYajinMoney = 500"_s);
    testsupport::seedExec(c, u"UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"_s, {number, t.reservation});
    t.order = addMoneyDocument(c, 0, 0);
    // Setting the order's YdCarCode to the reservation's number is the link that orderOf and the
    // credit loader join on.
    testsupport::seedExec(c, u"UPDATE CarRepInfo SET YdCarCode = ? WHERE FixNum = ?"_s, {number, t.order});
    // The order's number is read back, because AddDriverDocument assigns it.
    t.orderNumber = c.scalar(u"SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"_s, {t.order}).toString();
    return t;
}

QString moveDeposit(db::Connection& c, qint64 reservation, const QString& orderNumber) {
    // Calls the deposit-move procedure by parameter name, moving 200 from the reservation into the
    // order numbered orderNumber at a fixed time by staff 0001.
    testsupport::CallByName(c, u"P_RepZulinInfoSave_DingjinZy"_s,
                            {{u"FixNum"_s, reservation}, {u"CBDate"_s, u"2026-12-02 10:00"_s}, {u"CBMan"_s, u"0001"_s},
                             {u"CBSumMoney"_s, u"200"_s}, {u"UserID"_s, operatorId()}, {u"ZulinCode"_s, orderNumber}});
    return {};
}

QString orderOf(db::Connection& c, qint64 reservation) {
    // Finds the order, restricted to FixType 0, whose YdCarCode equals the reservation's CarCode.
    return c.scalar(u"SELECT o.CarCode FROM CarRepInfo o JOIN CarRepInfo r ON r.CarCode = o.YdCarCode WHERE r.FixNum = ? "
                    "AND o.FixType = 0"_s,
                    {reservation})
        .toString();
}

// Reservation-side driver: the document under test is the reservation, and the loaded value is the
// order's number.
const RegisterWritePathDriver
    depositToRentDriver({WritePath::DepositToRent,
                         [](db::Connection& c, int) { return addTakenReservation(c).reservation; },
                         [](db::Connection& c, qint64 id) -> std::any { return orderOf(c, id); },
                         [](db::Connection& c, qint64 id, const std::any& order) {
                             return moveDeposit(c, id, std::any_cast<QString>(order));
                         },
                         {}});

const RegisterWritePathDriver depositToRentCreditDriver(
    {WritePath::DepositToRentCredit,
     [](db::Connection& c, int) { return addTakenReservation(c).order; },
     [](db::Connection& c, qint64 id) -> std::any {
         // Order-side driver: from the order, the loader finds the kind-1 reservation through the
         // same CarCode and YdCarCode link.
         return c.scalar(u"SELECT r.FixNum FROM CarRepInfo r JOIN CarRepInfo o ON r.CarCode = o.YdCarCode WHERE "
                         "o.FixNum = ? AND r.FixType = 1"_s,
                         {id})
             .toLongLong();
     },
     [](db::Connection& c, qint64 id, const std::any& reservation) {
         // The order's number is read at action time rather than loaded, and the loaded
         // reservation FixNum is cast back to qint64.
         const QString number = c.scalar(u"SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString();
         return moveDeposit(c, std::any_cast<qint64>(reservation), number);
     },
     {}});

// ---- the owner's payment for a returned rental of the affiliated car ----

struct OwnerRental {
    // FixNums and numbers of an affiliation contract (kind 3) and of one returned order of its
    // car.
    qint64 contract = 0, rental = 0;
    QString contractNumber, rentalNumber;
};

// An affiliation contract and a returned order of its car, of the kind `rentalKind` (0 or 2).
OwnerRental addOwnerRental(db::Connection& c, int rentalKind = 0) {
    OwnerRental o;
    // Contract number GK-n, which is written into the contract's CarCode.
    o.contractNumber = u"GK-%1"_s.arg(++moneySerial);
    o.contract = addMoneyDocument(c, 3, 0);
    testsupport::seedExec(c, u"UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"_s, {o.contractNumber, o.contract});
    // The order is returned with rent 1000, share 60, flag 1 and 3 days used. Its GuakaoCode is
    // set to the contract number, which links it to the contract.
    o.rental = addMoneyDocument(c, rentalKind, 0,
                                u"HuanCarDate = '2026-12-04 09:00:00', ZujinSJMoneys = 1000, GuakaoBl = 60, "
                                "GuakaoFlag = 1, UsCarDay = 3"_s);
    testsupport::seedExec(c, u"UPDATE CarRepInfo SET GuakaoCode = ? WHERE FixNum = ?"_s, {o.contractNumber, o.rental});
    o.rentalNumber = c.scalar(u"SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"_s, {o.rental}).toString();
    return o;
}

OwnerRental ownerRentalOf(db::Connection& c, qint64 id) {
    db::Query q(
        c, u"SELECT k.FixNum, k.CarCode, r.FixNum, r.CarCode FROM CarRepInfo r JOIN CarRepInfo k ON "
           "k.CarCode = r.GuakaoCode AND k.FixType = 3 WHERE r.FixType IN (0, 2) AND (r.FixNum = ? OR k.FixNum = ?)"_s);
    // Bound twice, once for each placeholder.
    q.bind(id).bind(id).exec();
    q.next();
    OwnerRental o;
    o.contract = q.integer(0);
    o.contractNumber = q.text(1);
    o.rental = q.integer(2);
    o.rentalNumber = q.text(3);
    return o;
}

QString payOwner(db::Connection& c, const OwnerRental& o) {
    db::Transaction tx(c);
    // Writes an owner payment of 100 for the one order against the contract, inside a single
    // transaction.
    longterm::WriteGuakaoJiesuan(c, {o.contract, o.contractNumber}, {{o.rental, o.rentalNumber, Money::parse(u"100"_s)}});
    tx.commit();
    return {};
}

const RegisterWritePathDriver ownerPaymentDriver(
    {WritePath::OwnerPayment,
     [](db::Connection& c, int) { return addOwnerRental(c).contract; },
     [](db::Connection& c, qint64 id) -> std::any { return ownerRentalOf(c, id); },
     [](db::Connection& c, qint64, const std::any& o) { return payOwner(c, std::any_cast<OwnerRental>(o)); },
     {}});

const RegisterWritePathDriver ownerPaymentMarkDriver(
    {WritePath::OwnerPaymentMark, [](db::Connection& c, int kind) { return addOwnerRental(c, kind).rental; },
     [](db::Connection& c, qint64 id) -> std::any { return ownerRentalOf(c, id); },
     [](db::Connection& c, qint64, const std::any& o) { return payOwner(c, std::any_cast<OwnerRental>(o)); },
     [](db::Connection& c, qint64 id) {
         // Sets the order's stored GuakaoInputMoney to 550.
         testsupport::seedExec(c, u"UPDATE CarRepInfo SET GuakaoInputMoney = 550 WHERE FixNum = ?"_s, {id});
     }});

// ---- the rental import writes the later stages a row tells of through its own gate ----

const RegisterWritePathDriver
    importDriver({WritePath::Import,
                  [](db::Connection& c, int kind) { return addMoneyDocument(c, kind, 0); },
                  [](db::Connection&, qint64) -> std::any { return {}; },
                  [](db::Connection& c, qint64 id, const std::any&) {
                      db::Transaction tx(c);
                      // Opens a write gate on the Import path for this document and operator,
                      // leaving the remaining fields empty. The update writes the mileage 1200 and
                      // the pickup date through it.
                      documents::server::WriteGate gate(c, {WritePath::Import, id, operatorId(), {}, {}, std::nullopt});
                      gate.update({{u"FacheLichen"_s, 1200}, {u"QucheDate"_s, u"2026-12-01 09:00:00"_s}});
                      tx.commit();
                      return QString();
                  },
                  {}});

} // namespace
