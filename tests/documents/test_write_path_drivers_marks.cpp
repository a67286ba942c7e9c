// Drivers of the document actions (audit, seal, void and their reversals, delete) and of the
// marks other parts of the program set on a document (print, return visit, owner's message,
// customer code, the reservation taken up).

#include "WritePathDrivers.h"

#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "documents/DocumentActions.h"
#include "documents/server/DocumentMarks.h"
#include "documents/server/DocumentSave.h"

using namespace Qt::StringLiterals;
using documents::DocumentAction;
using documents::server::WritePath;
using testsupport::RegisterWritePathDriver;
using testsupport::WritePathDriver;

namespace {

// Counter that gives each made document its own car code and plate. It is raised before use, so
// the third document gets car code WP-3 and plate 粤B10003, because the width is 4 and the fill is
// '0'.
int markSerial = 0;

// A document of the kind with the bits, open (not settled), for a car of its own.
qint64 addMarkDocument(db::Connection& c, int kind, int flags) {
    ++markSerial;
    // Inserts an open row of the given kind and flags with customer code GC-1 and fixed begin and
    // end dates. It returns the FixNum from the RETURNING clause as qint64.
    return testsupport::seedScalar(
               c,
               u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, CustomCode, CarCPH, CarBeginDate, CarEndDate) "
               "VALUES (?, ?, ?, 'GC-1', ?, '2026-12-01 09:00:00', '2026-12-04 09:00:00') RETURNING FixNum"_s,
               {kind, u"WP-%1"_s.arg(markSerial), flags, u"粤B1%1"_s.arg(markSerial, 4, 10, QChar(u'0'))})
        .toLongLong();
}

// Loader for the action drivers: reads DanjuFlags as an int inside std::any. The action lambda
// casts it back with std::any_cast<int>, which throws bad_any_cast if the held type differs.
std::any loadFlags(db::Connection& c, qint64 id) {
    return c.scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt();
}

// An action on the bits the caller loaded, as the window and the lists' batches run it.
WritePathDriver actionDriver(WritePath path, DocumentAction action, int madeFlags, int otherBit) {
    // Assembles the driver in four parts. The maker creates a document that already carries
    // madeFlags, the state the action starts from: 2 before unaudit, 64 before unseal and 4 before
    // unvoid. The loader reads the flags. The action runs on the flags as loaded. The last part
    // ORs otherBit into the stored flags.
    return {path, [madeFlags](db::Connection& c, int kind) { return addMarkDocument(c, kind, madeFlags); }, loadFlags,
            [action](db::Connection&, qint64 id, const std::any& loaded) {
                // The action gets the flags the loader returned, not the stored ones, so a bit set
                // in the row after loading is not among them. ApplyDocumentAction's string is the
                // driver's result.
                return documents::ApplyDocumentAction(id, action, std::any_cast<int>(loaded));
            },
            [otherBit](db::Connection& c, qint64 id) {
                // OR keeps every bit already stored and adds otherBit. For the audit driver, made
                // with 0 and otherBit 1, the stored flags become 1; for unseal, made with 64 and
                // otherBit 2, they become 66.
                testsupport::seedExec(c, u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | ? WHERE FixNum = ?"_s,
                                      {otherBit, id});
            }};
}

// Loader for drivers whose action reads nothing from the document beforehand; the std::any it
// returns is empty.
std::any loadNothing(db::Connection&, qint64) {
    return {};
}

// Each line pairs a write path with its action, the flags the document is made with, and the bit
// the fourth part ORs in afterwards.
const RegisterWritePathDriver auditDriver(actionDriver(WritePath::Audit, DocumentAction::Audit, 0, 1));
const RegisterWritePathDriver unauditDriver(actionDriver(WritePath::Unaudit, DocumentAction::Unaudit, 2, 1));
const RegisterWritePathDriver sealDriver(actionDriver(WritePath::Seal, DocumentAction::Seal, 0, 2));
const RegisterWritePathDriver unsealDriver(actionDriver(WritePath::Unseal, DocumentAction::Unseal, 64, 2));
const RegisterWritePathDriver voidDriver(actionDriver(WritePath::Void, DocumentAction::Void, 0, 2));
const RegisterWritePathDriver unvoidDriver(actionDriver(WritePath::Unvoid, DocumentAction::Unvoid, 4, 2));
const RegisterWritePathDriver deleteDriver(actionDriver(WritePath::Delete, DocumentAction::Delete, 0, 2));

// The mark drivers below pass {} as the fourth part, so they set none.
const RegisterWritePathDriver printDriver({WritePath::Print,
                                           [](db::Connection& c, int kind) { return addMarkDocument(c, kind, 0); },
                                           loadNothing,
                                           [](db::Connection& c, qint64 id, const std::any&) {
                                               // Records a print of the document by the login user
                                               // at the connection's server time. The empty string
                                               // returned is the driver's result.
                                               documents::server::RecordDocumentPrint(c, id, core::DM_data->LoginUserID,
                                                                                   c.serverNow());
                                               return QString();
                                           },
                                           {}});

const RegisterWritePathDriver visitDriver({WritePath::ReturnVisit,
                                           [](db::Connection& c, int kind) { return addMarkDocument(c, kind, 0); },
                                           loadNothing,
                                           [](db::Connection& c, qint64 id, const std::any&) {
                                               // Marks the return visit with two fixed answer
                                               // texts, the server time and the login user.
                                               documents::server::MarkOrderVisited(c, id, u"满意"_s, u"好"_s, c.serverNow(),
                                                                                core::DM_data->LoginUserID);
                                               return QString();
                                           },
                                           {}});

const RegisterWritePathDriver ownerDriver({WritePath::OwnerMessage,
                                           [](db::Connection& c, int kind) { return addMarkDocument(c, kind, 0); },
                                           loadNothing,
                                           [](db::Connection& c, qint64 id, const std::any&) {
                                               // Marks the owner's message by the login user with
                                               // the number 128; the action returns an empty
                                               // string.
                                               documents::server::MarkOwnerMessage(c, id, core::DM_data->LoginUserID, 128);
                                               return QString();
                                           },
                                           {}});

const RegisterWritePathDriver renameDriver({WritePath::CustomerRename,
                                            [](db::Connection& c, int kind) { return addMarkDocument(c, kind, 0); },
                                            loadNothing,
                                            [](db::Connection& c, qint64, const std::any&) {
                                                // The action ignores the document id. The rename is
                                                // given customer codes, and GC-1 is the code
                                                // addMarkDocument puts on every document it makes.
                                                db::Transaction tx(c);
                                                documents::server::RenameCustomerOnDocuments(c, u"GC-1"_s, u"GC-2"_s);
                                                tx.commit();
                                                return QString();
                                            },
                                            {}});

// A reservation taken up by an order saved with its number (the order itself is not needed here).
const RegisterWritePathDriver
    takeUpDriver({WritePath::ReservationTakeUp,
                  [](db::Connection& c, int kind) { return addMarkDocument(c, kind, 8); },
                  [](db::Connection& c, qint64 id) -> std::any {
                      // Loader returns the document's car code as a QString. The action casts it
                      // back and passes it as the reservation number that is taken up.
                      return c.scalar(u"SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString();
                  },
                  [](db::Connection& c, qint64, const std::any& number) {
                      db::Transaction tx(c);
                      // The document was made with flags 8. The take-up call gets the save
                      // procedure's name, the login user, that number and 999999, all inside the
                      // transaction opened just above.
                      documents::server::TakeUpReservation(c, u"P_RepZulinInfoSave"_s, core::DM_data->LoginUserID,
                                                        std::any_cast<QString>(number), 999999);
                      tx.commit();
                      return QString();
                  },
                  {}});

} // namespace
