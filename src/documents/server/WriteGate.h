#pragma once

#include "db/Money.h"
#include "documents/server/DocumentRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace documents::server {

// Every path that writes a rental-family document (a CarRepInfo row of any kind), together with
// the ledger rows, the reservation, the car's affiliation block and the customer balance it
// changes with it. Each path has one policy in WritePolicies(); a write passes WriteGate, which
// applies it, and only WriteGate issues statements that change a document's row.
enum class WritePath : int {
    // Whole-row saves of the document windows.
    RentalSave,
    ReservationSave,
    LongTermSave,
    AffiliationSave,
    // The order stages.
    Pickup,
    Extension,
    Suspension,
    Rescue,
    Cost,
    ReturnSettlement,
    DepositRefund,
    LongTermSettlement,
    // The reservation stages; the deposit moved into rent also credits the rental order.
    ReservationCancel,
    ReservationDepositRefund,
    DepositToRent,
    DepositToRentCredit,
    // The reservation a rental order takes up or lets go of.
    ReservationTakeUp,
    // The affiliation contract's stop, and the owner's payment with the rentals it settles.
    AffiliationStop,
    OwnerPayment,
    OwnerPaymentMark,
    // Money taken or paid back through the receipt dialog.
    RentReceipt,
    DepositReceipt,
    ExcessRefund,
    // The document actions of the windows and the lists' batches.
    Audit,
    Unaudit,
    Seal,
    Unseal,
    Void,
    Unvoid,
    Delete,
    // Marks that follow the document: print, return visit, the owner told by SMS, a customer's
    // code renamed.
    Print,
    ReturnVisit,
    OwnerMessage,
    CustomerRename,
    // Earlier orders imported from a workbook: the stages they had reached, written with the new
    // order.
    Import,
    Count
};

// The kinds a path accepts, as bits of CarRepInfo.FixType.
enum KindBit : unsigned {
    RentalDocs = 1u << 0,
    ReservationDocs = 1u << 1,
    LongTermDocs = 1u << 2,
    AffiliationDocs = 1u << 3,
    OrderDocs = RentalDocs | LongTermDocs,
    AllDocs = RentalDocs | ReservationDocs | LongTermDocs | AffiliationDocs,
};

// What one state of the document does to a path.
enum class OnState : unsigned char {
    Allow,      // no matter
    Refuse,     // refused with the state's message, nothing written
    NeedsRight, // refused unless the operator holds the kind's right for the state (sealed, taken up)
    KeepLocked, // written, except the policy's locked columns, which keep their stored values
};

// How a path finds that what its caller loaded is no longer stored.
enum class Staleness : unsigned char {
    None,          // the path appends (a ledger row, a log) or sets a mark nobody else writes
    LoadedFigures, // the caller sends what it loaded of the columns it writes or rests on
    MergedRow,     // a whole-row save: a column both the caller and another writer changed refuses;
                   // one only another writer changed keeps its stored value
    LoadedFlags,   // the actions: DanjuFlags as the caller loaded them
};

// The states a document can be in, as the policies name them.
enum class DocState : unsigned char {
    Void,      // DanjuFlags bit 4 of an order or contract
    Sealed,    // DanjuFlags bit 64 of an order or contract
    Settled,   // JiesuanDate set
    Returned,  // HuanCarDate set
    PickedUp,  // QucheDate set
    Cancelled, // DanjuFlags bit 4 of a reservation
    TakenUp,   // DanjuFlags bit 64 of a reservation
    Count
};

// One state's rule in a policy, with the path's own refusal when it has one (else the state's).
struct StateRule {
    OnState on = OnState::Allow;
    const char* message = nullptr;
};

// The bits of a bit-set column (DanjuFlags, GuakaoFlag) a path may set or clear.
struct ColumnBits {
    const char* column;
    int bits;
};

// A write path's declared policy: the kinds it accepts, what each state does to it, how it finds
// a stale caller, the columns KeepLocked keeps, the columns the path may write at all (the gate
// refuses a write of any other with db::Error, a fault of the path; the owed figure it keeps by
// its one rule after every write is its own), and of its bit-set columns the bits it may change.
struct WritePolicy {
    WritePath path;
    const char* name; // the procedure or the action
    unsigned kinds;
    StateRule onVoid, onSealed, onSettled, onReturned, onPickedUp, onCancelled, onTakenUp;
    Staleness staleness;
    QStringList locked;
    QStringList columns;
    std::vector<ColumnBits> bits = {};

    const StateRule& rule(DocState state) const;
    bool writes(const QString& column) const { return columns.contains(column, Qt::CaseInsensitive); }
    // The bits of `column` the path may change (none when it names no bits of it).
    int mayChange(const QString& column) const;
};

// The bit-set columns of a document: a path changes only the bits its policy names, by OR-ing
// them in or AND-ing them out, never by writing the column whole.
const QStringList& BitColumns();

// The one table of policies, one per path in WritePath order (WritePolicies.cpp).
const std::vector<WritePolicy>& WritePolicies();
// The policy of a path; throws when the table has none, so a path without one cannot write.
const WritePolicy& PolicyOf(WritePath path);
// The state's refusal when the path has none of its own.
QString StateMessage(DocState state);
// The columns a "SET …" text of WriteGate::updateSet writes, in its order.
QStringList SetColumns(const QString& sets);

// A column's value as the caller loaded it, compared with the stored value under the lock.
struct LoadedValue {
    enum class Kind { Text, Amount, DateTime, Integer, Fingerprint };
    QString column;
    Kind kind;
    QVariant value; // as read from the database or typed; NULL for none

    static LoadedValue text(const QString& column, const QString& value);
    static LoadedValue amount(const QString& column, const std::optional<Money>& value);
    static LoadedValue dateTime(const QString& column, const QDateTime& value);
    static LoadedValue integer(const QString& column, std::optional<qint64> value);
    // The fingerprint (ColumnsFingerprint) of the columns as loaded.
    static LoadedValue fingerprint(const QStringList& columns, const QString& value);
};

// One text that changes whenever one of the document's `columns` changes (amounts, date-times and
// texts compared as the gate compares them): a dialog keeps it from when it loaded, and the gate
// compares it with the stored columns' under the lock. Empty when there is no such document.
QString ColumnsFingerprint(db::Connection& conn, qint64 fixNum, const QStringList& columns);
// The same fingerprint of the columns' values as a caller read them from the database, in the
// columns' order: a dialog fingerprints the row it shows, read in the same statement.
QString ValuesFingerprint(const QVariantList& values);

// One column and the value bound to it.
struct ColumnValue {
    QString column;
    QVariant value;
};

// What a path asks of the gate.
struct GateRequest {
    WritePath path = WritePath::Count;
    qint64 fixNum = 0;
    QString operatorId;  // whose rights count; the server looks them up itself
    QString operation;   // what a refusal names (db::Refused); empty: the policy's name
    std::vector<LoadedValue> loaded;  // Staleness::LoadedFigures
    std::optional<int> loadedFlags;   // Staleness::LoadedFlags
    QStringList reads = {};           // further columns the path reads under the lock (WriteGate::read)
};

// The document's state as read under the lock.
struct GatedState {
    qint64 fixNum = 0;
    int kind = 0;
    int flags = 0;
    QString number; // CarCode
    bool settled = false, returned = false, pickedUp = false;

    bool holds(DocState state) const;
};

// The one gate of every write to a document. Opening it locks the document's row for the rest of
// the caller's transaction, then refuses (db::Refused, nothing written) a
// document that is gone, of a kind the path does not accept, in a state the policy refuses, or
// changed since the caller loaded it (db::ChangedElsewhere). Writes then go through it.
//
// Rows are locked in one order (docs/decisions.md "Lock order"): the document a path acts on,
// then a second document it marks (a rental order before the reservation it took up), then the
// car's register row, then the ledger, then the customer's row.
//
// The gate and the document inserts below are the documents' sanctioned writers (db/WriteGuard.h):
// they mark the caller's transaction, and the database refuses a document row written without it.
class WriteGate {
public:
    WriteGate(db::Connection& conn, GateRequest request);

    const GatedState& state() const { return state_; }
    const WritePolicy& policy() const { return policy_; }
    db::Connection& conn() { return conn_; }
    qint64 fixNum() const { return state_.fixNum; }
    [[noreturn]] void refuse(const QString& text) const;
    // A column of the request's `reads`, as stored when the gate opened (read with the lock).
    QVariant read(const QString& column) const;

    // Every write leaves what an order owes (SumQKMoney) by its one rule: its total less what
    // was collected once it has a total, else its rent and driver fee with their extensions less
    // what was collected.
    // Writes the columns in one statement; under a KeepLocked state the policy's locked columns
    // are left out, so they keep their stored values.
    void update(std::vector<ColumnValue> values);
    // A statement of the path's own: "SET …" with its bound values, and a further condition when
    // it writes only while a value still holds: one plain condition with its own placeholders
    // ("MobilePhone IS NOT NULL"), which the gate puts in parentheses beside the document's key,
    // so it can narrow the write but never widen it past the document (db::Error for text that
    // is not one plain condition). A bit-set column is written only as "C = C | ?",
    // "C = C & ?" or "C = (C & ?) | ?", changing only the path's bits. Returns the rows changed.
    int updateSet(const QString& sets, const QVariantList& values, const QString& condition = {},
                  const QVariantList& conditionValues = {});
    // Money taken on an order (a negative amount paid back): `amount` added to what it collected,
    // the owed figure by its rule and the path's own `sets` with their `values`, in one statement,
    // so the row is written once. Returns the rows changed.
    int addCollected(const Money& amount, const QString& sets = {}, const QVariantList& values = {});
    // The document as stored, read under the lock when first asked (and again after a write
    // through the gate): what a whole-row save starts from.
    const DocumentRecord& stored();
    // A whole-row save: `edited` is merged with what is stored (MergedRow) and written; after it the
    // record holds what was stored. The columns a KeepLocked state keeps are kept.
    void saveRecord(DocumentRecord& edited, const DocumentRecord& loaded);
    // Removes the document's row (the path's own rows elsewhere are its business).
    void remove();

    // Whether the gate's operator holds the right `powerId` (ADMIN holds every right).
    bool operatorHolds(int powerId) const;

private:
    void applyPolicy(std::initializer_list<DocState> states);
    // The columns of what the caller loaded (LoadedFigures), read with the state under the lock.
    QStringList loadedColumns() const;
    // Refuses a caller whose loaded values differ from `stored`, those columns as stored now.
    void refuseStale(const QVariantList& stored);
    // The one UPDATE of the order's row by SET text: each text's width, then the path's columns.
    int writeSet(const QString& sets, const QVariantList& values, const QString& condition,
                 const QVariantList& conditionValues);
    // Throws db::Error for a column the path's policy does not let it write: a fault of the path.
    void checkColumns(const QStringList& columns) const;
    // Throws db::Error for a bit-set column written whole or in bits the policy does not name.
    void checkBits(const QString& sets, const QVariantList& values) const;

    db::Connection& conn_;
    GateRequest request_;
    const WritePolicy& policy_;
    GatedState state_;
    std::optional<DocumentRecord> stored_;
    QVariantList reads_; // the values of request_.reads
};

// A new document of a whole-row save, inserted through the one declared record map; without a
// number from its series it is numbered by its key. The record then carries its key, number and
// row version.
void InsertDocument(db::Connection& conn, DocumentRecord& record);

// A new document row of the kind with its number (NULL when empty) and maker, to be written
// through a gate; its key.
qint64 InsertDocumentRow(db::Connection& conn, int kind, const QString& number, const QString& maker);

// The row version stored now for the document (0 when it is gone).
qint64 DocumentRowVersion(db::Connection& conn, qint64 fixNum);

// Writes that change many documents at once: a customer's code on every document naming it.
int RenameCustomerOnDocuments(db::Connection& conn, const QString& from, const QString& to);

} // namespace documents::server
