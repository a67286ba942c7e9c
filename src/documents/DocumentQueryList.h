#pragma once

#include "core/lists/ListDefinition.h"
#include "core/lists/QueryListForm.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <utility>

// The pieces every query list of rental-family documents is declared from (the rental query, the
// reservation and long-term queries): the base query over CarRepInfo with the staff and store
// names and the status columns, the batch menu whose state-changing items pass the documents'
// gate, and the form that runs them. A list declares its ListDefinition from these pieces plus
// its own columns, filters, totals and colours; see docs/rental.md.
namespace documents {

// Base query "select a.*, <computed> from CarRepInfo a where a.FixType = <kind>". FixType is
// NOT NULL DEFAULT 0 here, so the kind test needs no COALESCE and reads the kind's indexes.
// `computed` are further "expr AS Name" items; `computedParams` the values of their "?" in order
// (called at each query, e.g. for the server's time).
// The list's count and sums and its quick locate in date order read the totals the database keeps
// of the documents (CarRepInfoMonth, documents/totals/DocumentTotals.h) while its panel filters
// nothing but the store filter and 含作废数据 (VoidCheck, which lets the void documents in); a list
// with fixed conditions, a date step of its own, another check box that adds a condition or a sum
// the totals do not keep counts its rows.
void SetDocumentBase(core::ListDefinition& d, int kind, const QStringList& computed,
                     std::function<QVariantList()> computedParams = {});
// The same over several kinds ("a.FixType in (0, 2)": time-share and long-term orders).
void SetDocumentBase(core::ListDefinition& d, const QList<int>& kinds, const QStringList& computed,
                     std::function<QVariantList()> computedParams = {});

// Lookups of the staff names ("InputMan" shown as "InputManName") and of the store name
// (DepartName), joined only where a statement reads them.
void AddStaffNames(core::ListDefinition& d, const QVector<std::pair<QString, QString>>& staffColumnToName);
void AddStoreName(core::ListDefinition& d);
// The names of every staff column of an order (InputMan as InputManName ... YewuMan2 as
// YewuManName2, EndHuifangMan as EndHuifangManName), for the lists that show or sort by them.
void AddOrderStaffNames(core::ListDefinition& d);
// The names of a reservation's staff columns (InputMan as InputManName, JSMan, YewuMan, YewuMan2,
// BaotingMan, TuiyaMan, PrintMan, CheckMan).
void AddReservationStaffNames(core::ListDefinition& d);
// Fields of the reservation this document took up (FixType 1, CarCode = YdCarCode):
// {reservation column, name shown}.
void AddReservationFields(core::ListDefinition& d, const QVector<std::pair<QString, QString>>& columnToName);

// The frame every order list shares: newest first (CarDate), the operator's own records by their
// maker (InputMan), the date check captioned 制单日期, and the store combo 服务门店 on the
// document's store.
void SetOrderListFrame(core::ListDefinition& d);

// The totals, row colours and colour legend of the order queries: the deposit, rent and driver
// totals; rows void (green), not picked up (purple), overdue and not returned (red, DanjuFlagInt
// 1) and with deposit still held (blue), the first rule that applies colouring the row. The list
// reads the state flags (StateColumns::TextsAndFlags).
void SetOrderListTotalsAndColours(core::ListDefinition& d);

// The state columns a list reads. Texts: ZulinFlagName and DanjuFlagName. TextsAndFlags: those
// and DanjuFlagInt (plus SumLichen and SumYouliang for rental orders), for lists that colour rows
// by them.
enum class StateColumns { Texts, TextsAndFlags };

// The base of a query list over `kinds`: SetDocumentBase with the state columns (a reservation's
// wording when the list holds reservations only) and then `computed`, the staff names of the
// kind (AddReservationStaffNames or AddOrderStaffNames) and the store name. The server's time is
// read once at each query; `computedParams` gives the values of `computed`'s "?" at that time.
void SetDocumentListBase(core::ListDefinition& d, const QList<int>& kinds, StateColumns states,
                         const QStringList& computed = {},
                         std::function<QVariantList(const QDateTime&)> computedParams = {});

// Appends an order list's default column: its width by the kind of field (dates, notes and
// addresses, looked-up names, the rest), names looked up shown as text, the computed sums and the
// reservation's prices (SumLichen, SumYouliang, YueYue...) as money.
void AddOrderColumn(core::ListDefinition& d, const char* field, const char* caption);
// The list's default columns, {field, caption} left to right.
template <std::size_t N>
void AddOrderColumns(core::ListDefinition& d, const char* const (&columns)[N][2]) {
    for (const auto& c : columns)
        AddOrderColumn(d, c[0], c[1]);
}

// The rights of a document query's batch menu (PowerIds); 0 leaves an item out.
struct DocumentBatchRights {
    int sms = 0;
    int print = 0;
    int audit = 0;
    int unaudit = 0;
    int seal = 0;
    int unseal = 0;
    int voidDoc = 0;
    int unvoid = 0;
    int remove = 0;
    int removeImages = 0;
};

// The batch modes (the frame's mode numbers).
enum DocumentBatchMode : int {
    BatchPrint = 1,
    BatchAudit = 2,
    BatchUnaudit = 3,
    BatchSeal = 4,
    BatchUnseal = 5,
    BatchVoid = 6,
    BatchUnvoid = 7,
    BatchDelete = 8,
    BatchDeleteImages = 9,
};

// The batch menu: 群发短信 (SMS kind `smsKind`), 批量打印 (print kind `printKind`), 批量审核 ...
// 批量删除图片. Audit, seal, void, delete and their reverses go through the documents' gate one
// document at a time and report refusals together (see TFrmDocumentQuery::RunDocumentBatch).
// The captions (and so the notes) are those of the document kind `kind`: a reservation's are
// 批量确认, 批量反确认, 批量取消, 批量反取消.
QVector<core::BatchItem> DocumentBatchMenu(const DocumentBatchRights& rights, int smsKind, int printKind,
                                           int kind = 0);

// Opens an order of a list that holds several kinds in the window of its own kind, on its own
// (without the list, so 上一条/下一条 never carry a window onto an order of another kind): a
// long-term order (FixType 2) in the long-term window registered as "ShowChangZu", a reservation
// (FixType 1) in the reservation window, every other order in the rental order window. When no long-term window is registered the operator is told
// so and nothing opens: a long-term order is never opened in the rental window, whose save
// would store it as a time-share order.
void OpenOrderWindow(qint64 fixNum, const QVariant& fixType);
// The detail of a list that holds several kinds: the current row's order through OpenOrderWindow.
void OpenRowOrderWindow(core::QueryListForm& f, const QVariant& key);

// The document of kind `kind` numbered `code` (trimmed) that the operator may see (his stores),
// for a number typed or picked in a stage dialog; -1 when there is none.
qint64 FindDocumentByCode(const QString& code, int kind);

// A query list of rental-family documents: the frame plus the gated batch routine and the
// document window as its detail.
class TFrmDocumentQuery : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmDocumentQuery(core::ListDefinition definition, QWidget* parent = nullptr);

    // The batch routine of the state-changing modes (audit ... delete): 批量删除 asks first; every
    // ticked document through the documents' gate and statement, a change row for each one changed (not after a
    // delete; a deletion logs its number instead), one log row with the note, a requery, then
    // "批量处理成功！" or one message naming every document refused and why.
    void RunDocumentBatch(int mode, const QString& note);
};

} // namespace documents
