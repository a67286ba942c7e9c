/*
 * Builds the list definitions for rental-family documents kept in CarRepInfo: the base statement
 * with its computed state columns, the staff, store and reservation lookups, the totals, the row
 * colours and the batch menu. SetDocumentListBase calls SetDocumentBase, which also installs
 * setKeptTotals. The parameters of the computed columns are produced again at each query, from the
 * server time, in the same order as the columns. DocumentBatchMenu builds items whose gated
 * entries call RunDocumentBatch on a TFrmDocumentQuery. That method applies ApplyDocumentAction to
 * each ticked row through RunListAction, then reports the outcome and clears every tick.
 */
#include "documents/DocumentQueryList.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/shell/FeatureRegistry.h"
#include "customers/UntPlmsg.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "documents/DocumentActions.h"
#include "documents/DocumentStatus.h"
#include "documents/KindWindows.h"
#include "documents/OrderDue.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"
#include "documents/totals/DocumentTotals.h"
#include "core/lists/ListQuery.h"

namespace documents {

using server::FlagDepositTaken;
using server::FlagVoid;
using server::KindLongTerm;
using server::KindReservation;

namespace {

// Joins the kinds into the text of an IN list, e.g. {1, 2} gives "1, 2". The kinds are integers,
// so no quoting is needed.
QString kindList(const QList<int>& kinds) {
    QStringList texts;
    for (const int kind : kinds)
        texts << QString::number(kind);
    return texts.join(u", ");
}

// The kept totals of a list over `kinds` (see SetDocumentBase).
void setKeptTotals(core::ListDefinition& d, const QList<int>& kinds) {
    // The kind text is built once and captured by the lambda. Totals are kept from CarRepInfoMonth
    // only when the list's current filter can be expressed there by kind, store and the void flag.
    // Otherwise the lambda returns nullopt and no kept totals are offered.
    d.keptTotals = [kindTexts = kindList(kinds)](const core::ListDefinition& def, const core::ListFilterValues& values,
                               const core::ListLogin& login, const QStringList& sumFields) -> std::optional<core::KeptListTotals> {
        // A fixed condition, a date condition or a template style narrows rows in a way the
        // monthly table cannot reproduce.
        if (!def.fixedConditions.isEmpty() || def.dateCondition || def.templateStyle)
            return std::nullopt;
        // The void check is found by its name alone; VoidCheck is called with empty text just to
        // get that name.
        const QString voidCheck = VoidCheck(QString()).name;
        bool withVoid = false;
        for (const auto& cf : def.checkFilters) {
            // A check with no value in the filter values keeps its default ticked state.
            const bool ticked = values.checks.value(cf.name, cf.checked);
            if (cf.name == voidCheck)
                withVoid = ticked;
            else if (!(ticked ? cf.checkedCondition : cf.uncheckedCondition).isEmpty())
                return std::nullopt;
        }
        // Every summed field must be one of the document total columns, or the monthly table has
        // nothing to add up.
        for (const QString& field : sumFields)
            if (!totals::DocumentTotalColumns().contains(field))
                return std::nullopt;
        // The store filter holds store ids only (see the login state).
        QString condition = QStringLiteral("FixType IN (%1) AND %2").arg(kindTexts, login.departFilter);
        if (!withVoid)
            condition += QStringLiteral(" AND Voided = 0");
        return core::KeptListTotals{QStringLiteral("CarRepInfoMonth"), condition, {}, QStringLiteral("Docs"), sumFields};
    };
}

} // namespace

// The single-kind form forwards to the list form with a one-element list.
void SetDocumentBase(core::ListDefinition& d, int kind, const QStringList& computed,
                     std::function<QVariantList()> computedParams) {
    SetDocumentBase(d, QList<int>{kind}, computed, std::move(computedParams));
}

void SetDocumentBase(core::ListDefinition& d, const QList<int>& kinds, const QStringList& computed,
                     std::function<QVariantList()> computedParams) {
    // Computed expressions follow a.* in the order given. Their placeholders are bound by
    // computedParams in that same order, so the two must match.
    d.baseSql = QStringLiteral("select a.*");
    for (const auto& c : computed)
        d.baseSql += QStringLiteral(", ") + c;
    // One kind gives "where a.FixType = 3"; several give "where a.FixType in (1, 2)".
    d.baseSql += kinds.size() == 1 ? QStringLiteral(" from CarRepInfo a where a.FixType = %1").arg(kinds.front())
                                   : QStringLiteral(" from CarRepInfo a where a.FixType in (%1)").arg(kindList(kinds));
    d.baseParams = std::move(computedParams);
    // Rows are keyed by FixNum and named by CarCode; batch actions read these as row.key and
    // row.code.
    d.keyField = QStringLiteral("FixNum");
    d.codeField = QStringLiteral("CarCode");
    d.rowsTable = {QStringLiteral("CarRepInfo"), QStringLiteral("FixNum"), QStringLiteral("CarCode")};
    setKeptTotals(d, kinds);
}

// Each pair names a staff id column and the column under which the staff member's name is shown;
// each pair adds one lookup.
void AddStaffNames(core::ListDefinition& d, const QVector<std::pair<QString, QString>>& staffColumnToName) {
    for (const auto& [column, name] : staffColumnToName)
        d.lookups.push_back(core::StaffNameLookup(column, name));
}

// Order lists resolve sixteen staff columns; reservation lists resolve a shorter set of eight.
void AddOrderStaffNames(core::ListDefinition& d) {
    using namespace Qt::StringLiterals;
    AddStaffNames(d, {
        {u"InputMan"_s, u"InputManName"_s},     {u"JSMan"_s, u"JSManName"_s},
        {u"DaijiaMan"_s, u"DaijiaManName"_s},   {u"DaijiaMan2"_s, u"DaijiaManName2"_s},
        {u"YewuMan"_s, u"YewuManName"_s},       {u"YewuMan2"_s, u"YewuManName2"_s},
        {u"YancheMan"_s, u"YancheManName"_s},   {u"XuzuMan"_s, u"XuzuManName"_s},
        {u"BaotingMan"_s, u"BaotingManName"_s}, {u"JiuyuanMan"_s, u"JiuyuanManName"_s},
        {u"HuanCarMan"_s, u"HuanCarManName"_s}, {u"JiesuanMan"_s, u"JiesuanManName"_s},
        {u"TuiyaMan"_s, u"TuiyaManName"_s},     {u"PrintMan"_s, u"PrintManName"_s},
        {u"CheckMan"_s, u"CheckManName"_s},     {u"EndHuifangMan"_s, u"EndHuifangManName"_s},
    });
}

void AddReservationStaffNames(core::ListDefinition& d) {
    using namespace Qt::StringLiterals;
    AddStaffNames(d, {
        {u"InputMan"_s, u"InputManName"_s},     {u"JSMan"_s, u"JSManName"_s},
        {u"YewuMan"_s, u"YewuManName"_s},       {u"YewuMan2"_s, u"YewuManName2"_s},
        {u"BaotingMan"_s, u"BaotingManName"_s}, {u"TuiyaMan"_s, u"TuiyaManName"_s},
        {u"PrintMan"_s, u"PrintManName"_s},     {u"CheckMan"_s, u"CheckManName"_s},
    });
}

void AddStoreName(core::ListDefinition& d) {
    // Adds DepartName by joining Department on the row's DepartID.
    d.lookups.push_back({QStringLiteral(" left join Department dep on dep.DepartID = b.DepartID"),
                         {{QStringLiteral("DepartName"), QStringLiteral("dep.DepartName")}},
                         QStringLiteral("DepartID"),
                         {{QStringLiteral("Department"), QStringLiteral("DepartID"), QStringLiteral("DepartName")}}});
}

// Each pair maps a column of the reservation whose CarCode equals the row's YdCarCode to the name
// it is shown under. Because codes are unique, the join matches at most one reservation, so list
// rows are never duplicated.
void AddReservationFields(core::ListDefinition& d, const QVector<std::pair<QString, QString>>& columnToName) {
    // Document numbers are unique (ix_CarRepInfo_CarCode).
    core::ListLookup lookup{QStringLiteral(" left join CarRepInfo yd on yd.CarCode = b.YdCarCode and yd.FixType = 1"), {}};
    for (const auto& [column, name] : columnToName)
        lookup.columns.push_back({name, QStringLiteral("yd.") + column});
    d.lookups.push_back(lookup);
}

// Sorts on CarDate. The own-records and store conditions each bind one value, InputMan and
// DepartID respectively.
void SetOrderListFrame(core::ListDefinition& d) {
    d.order = {{QStringLiteral("CarDate"), false}};
    d.ownRecordsCondition = QStringLiteral(" and a.InputMan = ?");
    d.dateCheckCaption = QStringLiteral("制单日期");
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("服务门店");
    d.storeCondition = QStringLiteral(" and a.DepartID = ?");
}

namespace {

const QColor kVoidColor(0, 128, 0);
const QColor kNotPickedUpColor(128, 0, 128);
const QColor kOverdueColor(255, 0, 0);
const QColor kDepositColor(0, 0, 255);

// The deposit still held, as the status item "押金未退完" has it.
bool depositOutstanding(const core::RowRecord& r) {
    // A deposit is outstanding only once it was taken and less has been refunded than was held; a
    // missing amount counts as zero. E.g. held 2000, refunded 500 is outstanding; held 2000,
    // refunded 2000 is not.
    return (r.value(QStringLiteral("DanjuFlags")).toInt() & FlagDepositTaken) != 0
        && r.money(QStringLiteral("YTYajinMoney")).value_or(Money())
               < r.money(QStringLiteral("YajinMoneys")).value_or(Money());
}

} // namespace

// Each total caption groups up to three columns summed over the listed rows.
void SetOrderListTotalsAndColours(core::ListDefinition& d) {
    const auto col = [](const char* name) { return QString::fromLatin1(name); };
    d.totals = {
        {QStringLiteral("押金/已退/剩余:"), {col("YajinHeld"), col("YTYajinMoney"), col("SyYajinMoney")}},
        {QStringLiteral("租金/续租/实际:"), {col("ZujinMoneys"), col("ZujinXZMoneys"), col("ZujinSJMoneys")}},
        {QStringLiteral("代驾/续租/实际:"), {col("DaijiaMoney"), col("DaijiaXZMoney"), col("DaijiaSJMoney")}},
        {QStringLiteral("总应收:"), {col("OrderDue")}},
        {QStringLiteral("总已收:"), {col("SumShoukMoney")}},
        {QStringLiteral("总欠款:"), {col("SumQKMoney")}},
    };
    // The first rule that applies colours the row.
    d.rowColors = {
        {[](const core::RowRecord& r) { return (r.value(QStringLiteral("DanjuFlags")).toInt() & FlagVoid) != 0; },
         kVoidColor},
        {[](const core::RowRecord& r) {
             // Not picked up means neither a pickup date nor a settlement date is set.
             return r.isNull(QStringLiteral("QucheDate")) && r.isNull(QStringLiteral("JiesuanDate"));
         },
         kNotPickedUpColor},
        {[](const core::RowRecord& r) { return r.value(QStringLiteral("DanjuFlagInt")).toInt() == 1; }, kOverdueColor},
        {depositOutstanding, kDepositColor},
    };
    // The legend lists the colours in its own order, not in the order the rules are tried.
    d.legend = {{QStringLiteral("未取车"), kNotPickedUpColor},
                {QStringLiteral(" 超期未还车"), kOverdueColor},
                {QStringLiteral(" 押金未退完"), kDepositColor},
                {QStringLiteral(" 已作废"), kVoidColor}};
}

namespace {

// The state columns' text; only the text of a status statement is taken here, its values come
// from stateParams at each query.
QStringList stateColumns(bool reservations, StateColumns states) {
    // A null time is passed only to get the SQL text; the parameters it would produce are ignored
    // here and come from stateParams.
    const QDateTime any;
    QStringList columns;
    if (reservations) {
        // Reservations use the alias ZulinFlagName too, so the status column has the same name on
        // both kinds of list.
        columns << statussql::YuyueFlagName(any).sql + QStringLiteral(" AS ZulinFlagName")
                << statussql::YuyueDanjuFlagName() + QStringLiteral(" AS DanjuFlagName");
        if (states == StateColumns::TextsAndFlags)
            columns << statussql::YuyueDanjuFlagInt(any).sql + QStringLiteral(" AS DanjuFlagInt");
        return columns;
    }
    columns << statussql::ZulinFlagName(any).sql + QStringLiteral(" AS ZulinFlagName")
            << statussql::DanjuFlagName() + QStringLiteral(" AS DanjuFlagName");
    // Only TextsAndFlags adds the mileage, fuel and flag columns; DanjuFlagInt is last, matching
    // the order of its parameters in stateParams.
    if (states == StateColumns::TextsAndFlags)
        columns << statussql::SumLichen() + QStringLiteral(" AS SumLichen")
                << statussql::SumYouliang() + QStringLiteral(" AS SumYouliang")
                << statussql::DanjuFlagInt(any).sql + QStringLiteral(" AS DanjuFlagInt");
    return columns;
}

// Returns the flag-name parameters, then the flag-int parameters when flags are asked for,
// mirroring the column order of stateColumns. The other state columns bind nothing.
QVariantList stateParams(bool reservations, StateColumns states, const QDateTime& now) {
    const bool flags = states == StateColumns::TextsAndFlags;
    if (reservations)
        return statussql::YuyueFlagName(now).params + (flags ? statussql::YuyueDanjuFlagInt(now).params : QVariantList());
    return statussql::ZulinFlagName(now).params + (flags ? statussql::DanjuFlagInt(now).params : QVariantList());
}

} // namespace

void SetDocumentListBase(core::ListDefinition& d, const QList<int>& kinds, StateColumns states,
                         const QStringList& computed, std::function<QVariantList(const QDateTime&)> computedParams) {
    // The reservation layout is used only when the list holds exactly the reservation kind; a
    // mixed list gets the order columns.
    const bool reservations = kinds == QList<int>{KindReservation};
    // The deposit held: a deposit is counted once it was taken, never while it is only due. What
    // an order is due, settled or not (总应收).
    const QStringList held =
        reservations ? QStringList()
                     : QStringList{QStringLiteral("CASE WHEN (a.DanjuFlags & 8) <> 0 THEN a.YajinMoneys END AS YajinHeld"),
                                   OrderDueSql(QStringLiteral("a")) + QStringLiteral(" AS OrderDue")};
    // Columns run state, held, then computed. The parameter lambda follows the same order: state
    // parameters first, then computedParams.
    SetDocumentBase(d, kinds, stateColumns(reservations, states) + held + computed,
                    [reservations, states, computedParams = std::move(computedParams)] {
                        // The server time is read on each query, so time-based states such as
                        // overdue reflect the moment of the query rather than the moment the list
                        // was built.
                        const QDateTime now = core::GetServerDateTime();
                        QVariantList params = stateParams(reservations, states, now);
                        if (computedParams)
                            params += computedParams(now);
                        return params;
                    });
    if (reservations)
        AddReservationStaffNames(d);
    else
        AddOrderStaffNames(d);
    AddStoreName(d);
}

// Picks a width and kind from the field name. E.g. "JiesuanDate" gets 110; "InputManName" gets 70
// and Text; "Notes" is matched explicitly because it does not end in "Note"; anything else gets 80
// and Unknown.
void AddOrderColumn(core::ListDefinition& d, const char* fieldName, const char* caption) {
    // Computed in the statement or read from the reservation, so the schema cannot tell their kind.
    static const QStringList computedMoney = {QStringLiteral("SumLichen"), QStringLiteral("SumYouliang"),
                                              QStringLiteral("YueYuePrice"), QStringLiteral("YueYueMoney"),
                                              QStringLiteral("YueYueYajinMoneys")};
    const QString field = QString::fromUtf8(fieldName);
    const bool lookedUpName = field.endsWith(u"Name") || field.endsWith(u"Name2");
    int width = 80;
    if (field.endsWith(u"Date"))
        width = 110;
    else if (field == u"ZulinFlagName" || field.endsWith(u"Note") || field.endsWith(u"Address") || field == u"Notes")
        width = 150;
    else if (lookedUpName)
        width = 70;
    core::FieldKind kind = core::FieldKind::Unknown;
    if (computedMoney.contains(field))
        kind = core::FieldKind::Money;
    else if (lookedUpName)
        kind = core::FieldKind::Text;
    d.columns.push_back({field, QString::fromUtf8(caption), width, kind});
}

namespace {

// One gated batch mode. right points to a member of DocumentBatchRights whose value is used as the
// item's right id; zero means the item is left out.
struct GatedMode {
    int mode;
    DocumentAction action;
    const char16_t* caption;
    const char16_t* reservationCaption; // a reservation is confirmed and cancelled
    int DocumentBatchRights::*right;
};

// Shared by DocumentBatchMenu, which builds one item per granted entry, and RunDocumentBatch,
// which looks up the entry by mode.
const GatedMode kGatedModes[] = {
    {BatchAudit, DocumentAction::Audit, u"批量审核", u"批量确认", &DocumentBatchRights::audit},
    {BatchUnaudit, DocumentAction::Unaudit, u"批量反审核", u"批量反确认", &DocumentBatchRights::unaudit},
    {BatchSeal, DocumentAction::Seal, u"批量封单", u"批量封单", &DocumentBatchRights::seal},
    {BatchUnseal, DocumentAction::Unseal, u"批量反封单", u"批量反封单", &DocumentBatchRights::unseal},
    {BatchVoid, DocumentAction::Void, u"批量作废", u"批量取消", &DocumentBatchRights::voidDoc},
    {BatchUnvoid, DocumentAction::Unvoid, u"批量反作废", u"批量反取消", &DocumentBatchRights::unvoid},
    {BatchDelete, DocumentAction::Delete, u"批量删除", u"批量删除", &DocumentBatchRights::remove},
};

// The change row a batch action leaves for each document it changed.
void writeChangeRow(const QVariant& fixNum, const QString& note) {
    WriteActionChangeRow(fixNum.toLongLong(), note);
}

} // namespace

// Items appear in a fixed order: SMS, print, the gated modes in table order, then image deletion.
// Each one is added only when its right id is non-zero.
QVector<core::BatchItem> DocumentBatchMenu(const DocumentBatchRights& rights, int smsKind, int printKind, int kind) {
    QVector<core::BatchItem> items;
    if (rights.sms) {
        core::BatchItem sms;
        sms.caption = QStringLiteral("群发短信");
        sms.rightId = rights.sms;
        sms.custom = [smsKind](core::QueryListForm& f) {
            customers::ShowPlmsg(*f.GoodsInfo, smsKind, QString(), customers::SmsTicks::Operator);
        };
        items << sms;
    }
    if (rights.print) {
        core::BatchItem print;
        print.caption = QStringLiteral("批量打印");
        print.rightId = rights.print;
        print.mode = BatchPrint;
        // A row is printed only when the print gate lets it through. A refused or failed row
        // returns false, and afterRow then records nothing for it.
        print.action = [printKind](const core::ListRow& row) {
            return DocumentBatchRefusal(row.key.toLongLong(), BatchGate::Print).isEmpty()
                && core::PrintFixDanju(row.key.toLongLong(), printKind);
        };
        print.afterRow = [](const core::ListRow& row) { writeChangeRow(row.key, QStringLiteral("批量打印")); };
        // The preview and the printer dialog wait for the operator: never inside the row's transaction.
        print.asksWhileActing = true;
        items << print;
    }
    for (const auto& g : kGatedModes) {
        if (!(rights.*g.right))
            continue;
        core::BatchItem item;
        // Reservations take the confirm and cancel wording where it differs.
        item.caption = QString::fromUtf16(kind == KindReservation ? g.reservationCaption : g.caption);
        item.rightId = rights.*g.right;
        item.mode = g.mode;
        // Only deletion unticks rows afterwards among the gated modes.
        item.untickAfter = g.mode == BatchDelete;
        // Mode and caption are copied into the lambda because g and item go out of scope. The
        // caption is also the note written on each changed document.
        const int mode = g.mode;
        const QString note = item.caption;
        item.custom = [mode, note](core::QueryListForm& f) {
            // Forms other than TFrmDocumentQuery ignore the item.
            if (auto* list = qobject_cast<TFrmDocumentQuery*>(&f))
                list->RunDocumentBatch(mode, note);
        };
        items << item;
    }
    if (rights.removeImages) {
        core::BatchItem images;
        images.caption = QStringLiteral("批量删除图片");
        images.rightId = rights.removeImages;
        images.mode = BatchDeleteImages;
        images.untickAfter = true;
        images.action = [](const core::ListRow& row) {
            if (!DocumentBatchRefusal(row.key.toLongLong(), BatchGate::Images).isEmpty())
                return false;
            // Removes only images whose Flag is NULL or 0; other images stay.
            return core::ExecSQLQuiet(QStringLiteral("DELETE FROM FixRepInfo_Img WHERE COALESCE(Flag, 0) = 0 AND FixNum = ?"),
                                      {row.key});
        };
        images.afterRow = [](const core::ListRow& row) { writeChangeRow(row.key, QStringLiteral("批量删除图片")); };
        items << images;
    }
    return items;
}

// Reservations go to the registered reservation opener, long-term orders to the ShowChangZu
// feature (with a warning if it is unavailable), and everything else, NULL included, to the rental
// opener. An unregistered opener means nothing opens.
void OpenOrderWindow(qint64 fixNum, const QVariant& fixType) {
    // A NULL kind counts as a rental order.
    if (!fixType.isNull() && fixType.toInt() == KindReservation) {
        if (kindWindows().openReservation)
            kindWindows().openReservation(fixNum);
        return;
    }
    if (!fixType.isNull() && fixType.toInt() == KindLongTerm) {
        if (!core::FeatureRegistry::instance().openDocument(QStringLiteral("ShowChangZu"), fixNum))
            core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("长租单窗口不可用，不能打开长租单！"), ui::Icon::Warning);
        return;
    }
    if (kindWindows().openRental)
        kindWindows().openRental(fixNum);
}

void OpenRowOrderWindow(core::QueryListForm& f, const QVariant& key) {
    // The kind is read from the form's current row, not looked up from the key.
    OpenOrderWindow(key.toLongLong(), f.GoodsInfo->value(f.currentRow(), QStringLiteral("FixType")));
}

// The number is trimmed first, e.g. " A001 " becomes "A001". Returns -1 for a blank number, no
// match, or a document outside the store filter.
qint64 FindDocumentByCode(const QString& code, int kind) {
    const QString number = code.trimmed();
    if (number.isEmpty())
        return -1;
    QString sql = QStringLiteral("SELECT a.FixNum FROM CarRepInfo a WHERE a.CarCode = ? AND a.FixType = ?");
    // The store filter holds store ids only (see the login state).
    if (!core::DM_data->DepartFilter.isEmpty())
        sql += QStringLiteral(" AND a.") + core::DM_data->DepartFilter;
    db::Query q(core::DM_data->conn(), sql);
    q.bind(number).bind(kind).exec();
    return q.next() ? q.integer(0) : -1;
}

TFrmDocumentQuery::TFrmDocumentQuery(core::ListDefinition definition, QWidget* parent)
    : core::QueryListForm(std::move(definition), parent) {}

void TFrmDocumentQuery::RunDocumentBatch(int mode, const QString& note) {
    const GatedMode* gated = nullptr;
    for (const auto& g : kGatedModes)
        if (g.mode == mode)
            gated = &g;
    // An unknown mode, or no ticked rows, does nothing.
    if (!gated || !HasTickedRows())
        return;
    const std::vector<core::ListRow> rows = GoodsInfo->tickedRows();
    // Deleting cannot be undone: the operator confirms it for the documents ticked.
    if (mode == BatchDelete
        && !core::AskYes(QStringLiteral("确定要删除选中的 %1 张单据吗？删除后不能恢复！").arg(rows.size())))
        return;
    core::ListActionSpec spec;
    spec.rows = definition().rowsTable;
    spec.redoable = true;
    const QString title = definition().title;
    // A refusal from ApplyDocumentAction is returned as the row's outcome and nothing is logged
    // for it. A deleted document gets a system log entry naming its code instead of a change row.
    spec.act = [&](const core::ListRow& row) -> std::optional<QString> {
        const QString refusal =
            ApplyDocumentAction(row.key.toLongLong(), gated->action, std::nullopt, AlreadyInState::Named);
        if (!refusal.isEmpty())
            return refusal;
        if (mode == BatchDelete)
            core::write_sys_log(core::DM_data->LoginUserID, title, QStringLiteral("批量删除单号：") + row.code);
        else
            writeChangeRow(row.key, note);
        return std::nullopt;
    };
    // The note serves both as the action's caption in the report and as the change-row text.
    const core::ListActionReport report = RunListAction(rows, spec, note);
    // Every tick is cleared.
    GoodsInfo->setAllTicked(false);
    // The warning icon is used whenever any row was not done.
    core::ShowBox(QStringLiteral("系统提示"), report.message(),
                  report.allDone() ? ui::Icon::Information : ui::Icon::Warning);
}

} // namespace documents
