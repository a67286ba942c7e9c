/*
 * Assembles the definitions behind the document query lists and runs their batch actions.
 * SetDocumentBase and the Add helpers build the list's SQL, computed columns and left-joined
 * lookups. RentalStatusColumns and RentalStatusParams supply status columns together with the
 * server time they need. DocumentBatchMenu offers batch items according to the rights given, and
 * the gated ones call back into TFrmDocumentQuery::RunDocumentBatch, which applies the action to
 * each ticked document, writes its change or system log and reports the refusals. The filter
 * helpers give the common text filters and extra fields for order lists.
 */
#include "rental/DocumentQueryList.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "customers/UntPlmsg.h"
#include "db/DateTimeText.h"
#include "rental/DocumentActions.h"
#include "rental/DocumentStatus.h"

namespace rental {

// Gives "select a.*, computed columns from CarRepInfo a where a.FixType = kind". The kind is
// written into the SQL as a number, while the values for any placeholders in the computed columns
// come from computedParams, in the same order.
void SetDocumentBase(core::ListDefinition& d, int kind, const QStringList& computed,
                     std::function<QVariantList()> computedParams) {
    d.baseSql = QStringLiteral("select a.*");
    for (const auto& c : computed)
        d.baseSql += QStringLiteral(", ") + c;
    d.baseSql += QStringLiteral(" from CarRepInfo a where a.FixType = %1").arg(kind);
    d.baseParams = std::move(computedParams);
    d.keyField = QStringLiteral("FixNum");
    d.codeField = QStringLiteral("CarCode");
}

void AddStaffNames(core::ListDefinition& d, const QVector<std::pair<QString, QString>>& staffColumnToName) {
    // Staff codes are unique, so each join meets at most one row.
    for (const auto& [column, name] : staffColumnToName) {
        // The alias is built from the shown name, so ZDName gives ZDName_p, and each name must
        // differ to keep the joins apart. As a left join it keeps documents whose staff code
        // matches no one, with a null name.
        const QString alias = name + QStringLiteral("_p");
        d.lookups.push_back({QStringLiteral(" left join DepartPeson %1 on %1.C_code = b.%2").arg(alias, column),
                             {{name, alias + QStringLiteral(".C_name")}}});
    }
}

void AddStoreName(core::ListDefinition& d) {
    // A document with no matching department keeps its row and shows a null store name.
    d.lookups.push_back({QStringLiteral(" left join Department dep on dep.DepartID = b.DepartID"),
                         {{QStringLiteral("DepartName"), QStringLiteral("dep.DepartName")}}});
}

void AddReservationFields(core::ListDefinition& d, const QVector<std::pair<QString, QString>>& columnToName) {
    // Document numbers are unique (ix_CarRepInfo_CarCode).
    core::ListLookup lookup{QStringLiteral(" left join CarRepInfo yd on yd.CarCode = b.YdCarCode and yd.FixType = 1"), {}};
    for (const auto& [column, name] : columnToName)
        lookup.columns.push_back({name, QStringLiteral("yd.") + column});
    d.lookups.push_back(lookup);
}

namespace {

// The server's time; the list binds it into its status columns at every query.
QDateTime serverNow() {
    return core::GetServerDateTime();
}

} // namespace

QStringList RentalStatusColumns() {
    const QDateTime any; // only the text is taken here; the values come from RentalStatusParams
    // The columns are fixed in this order, and RentalStatusParams gives the values for
    // ZulinFlagName first and DanjuFlagInt second to match; reordering one means reordering the
    // other.
    return {statussql::ZulinFlagName(any).sql + QStringLiteral(" AS ZulinFlagName"),
            statussql::DanjuFlagName() + QStringLiteral(" AS DanjuFlagName"),
            statussql::SumLichen() + QStringLiteral(" AS SumLichen"),
            statussql::SumYouliang() + QStringLiteral(" AS SumYouliang"),
            statussql::DanjuFlagInt(any).sql + QStringLiteral(" AS DanjuFlagInt")};
}

QVariantList RentalStatusParams() {
    const QDateTime now = serverNow();
    // Both calls take the same moment, so both columns judge status at one server time.
    return statussql::ZulinFlagName(now).params + statussql::DanjuFlagInt(now).params;
}

namespace {

// One batch action offered only with its right: the member pointer picks that right's id out of
// DocumentBatchRights, and a zero id leaves the item out of the menu.
struct GatedMode {
    int mode;
    DocumentAction action;
    const char16_t* caption;
    int DocumentBatchRights::*right;
};

const GatedMode kGatedModes[] = {
    {BatchAudit, DocumentAction::Audit, u"批量审核", &DocumentBatchRights::audit},
    {BatchUnaudit, DocumentAction::Unaudit, u"批量反审核", &DocumentBatchRights::unaudit},
    {BatchSeal, DocumentAction::Seal, u"批量封单", &DocumentBatchRights::seal},
    {BatchUnseal, DocumentAction::Unseal, u"批量反封单", &DocumentBatchRights::unseal},
    {BatchVoid, DocumentAction::Void, u"批量作废", &DocumentBatchRights::voidDoc},
    {BatchUnvoid, DocumentAction::Unvoid, u"批量反作废", &DocumentBatchRights::unvoid},
    {BatchDelete, DocumentAction::Delete, u"批量删除", &DocumentBatchRights::remove},
};

// The change row a batch action leaves for each document it changed.
void writeChangeRow(const QVariant& fixNum, const QString& note) {
    // SFlag is always 0 and the time is the server's. The statement's outcome is not checked here,
    // so a failed insert does not stop the batch.
    core::ExecSQLQuiet(QStringLiteral("INSERT INTO FixRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                      "VALUES (?, ?, ?, ?, ?, 0)"),
                       {fixNum, core::DM_data->LoginUserID, db::dateTimeToDb(core::GetServerDateTime()), note,
                        core::GetPcName()});
}

} // namespace

// Items come in a fixed order: message, print, the gated actions in table order, then image
// removal, each only when its right id is non-zero.
QVector<core::BatchItem> DocumentBatchMenu(const DocumentBatchRights& rights, int smsKind, int printKind) {
    QVector<core::BatchItem> items;
    if (rights.sms) {
        core::BatchItem sms;
        sms.caption = QStringLiteral("群发短信");
        sms.rightId = rights.sms;
        // Sends the message to the list's own rows through GoodsInfo.
        sms.custom = [smsKind](core::QueryListForm& f) { customers::ShowPlmsg(*f.GoodsInfo, smsKind, QString()); };
        items << sms;
    }
    if (rights.print) {
        core::BatchItem print;
        print.caption = QStringLiteral("批量打印");
        print.rightId = rights.print;
        print.mode = BatchPrint;
        // Printing runs per row through the list's batch runner, and afterRow leaves a change row
        // noting the print.
        print.action = [printKind](const core::ListRow& row) { return core::PrintFixDanju(row.key.toLongLong(), printKind); };
        print.afterRow = [](const core::ListRow& row) { writeChangeRow(row.key, QStringLiteral("批量打印")); };
        items << print;
    }
    for (const auto& g : kGatedModes) {
        if (!(rights.*g.right))
            continue;
        core::BatchItem item;
        item.caption = QString::fromUtf16(g.caption);
        item.rightId = rights.*g.right;
        item.mode = g.mode;
        // Deleted documents drop out of the list, so their ticks are cleared afterwards; the image
        // removal does the same.
        item.untickAfter = g.mode == BatchDelete;
        const int mode = g.mode;
        const QString note = item.caption;
        // The item calls back only when the form is a TFrmDocumentQuery; on any other form it does
        // nothing.
        item.custom = [mode, note](core::QueryListForm& f) {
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
            // Only images whose Flag is null or 0 are deleted; flagged ones are kept.
            return core::ExecSQLQuiet(QStringLiteral("DELETE FROM FixRepInfo_Img WHERE COALESCE(Flag, 0) = 0 AND FixNum = ?"),
                                      {row.key});
        };
        images.afterRow = [](const core::ListRow& row) { writeChangeRow(row.key, QStringLiteral("批量删除图片")); };
        items << images;
    }
    return items;
}

TFrmDocumentQuery::TFrmDocumentQuery(core::ListDefinition definition, QWidget* parent)
    : core::QueryListForm(std::move(definition), parent) {}

void TFrmDocumentQuery::RunDocumentBatch(int mode, const QString& note) {
    const GatedMode* gated = nullptr;
    // The table has one entry per mode, so this finds at most one; an unknown mode or no ticked
    // row does nothing.
    for (const auto& g : kGatedModes)
        if (g.mode == mode)
            gated = &g;
    if (!gated || !HasTickedRows())
        return;
    std::vector<core::ListRow> rows;
    // Reading the ticked rows can throw a db::Error; it is logged and the batch stops before any
    // document is touched.
    try {
        rows = GoodsInfo->tickedRows();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, definition().formName, QStringLiteral("RunDocumentBatch"), note);
        return;
    }
    QStringList refused;
    for (const auto& row : rows) {
        const QString code = row.code.trimmed();
        // Each document passes or fails on its own: a refusal is noted by its document code, or by
        // its key when the code is blank, and the loop goes on.
        const QString refusal = ApplyDocumentAction(row.key.toLongLong(), gated->action);
        if (!refusal.isEmpty()) {
            refused << (code.isEmpty() ? row.key.toString() : code) + QStringLiteral("：") + refusal;
            continue;
        }
        // A deleted document gets a system log line with its code instead of a change row.
        if (mode == BatchDelete)
            core::write_sys_log(core::DM_data->LoginUserID, definition().title, QStringLiteral("批量删除单号：") + code);
        else
            writeChangeRow(row.key, note);
    }
    // Written once per run, even when every document was refused.
    core::write_sys_log(core::DM_data->LoginUserID, definition().title, note);
    // The list shows the documents as they are stored now; every tick is cleared.
    if (GoodsInfo->isOpen())
        BtnQueryClick();
    // With 5 ticked and 2 refused, the warning reads 5 documents of which 2 were not processed,
    // followed by one refusal per line.
    if (refused.isEmpty())
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("批量处理成功！"), ui::Icon::Information);
    else
        core::ShowBox(QStringLiteral("系统提示"),
                      QStringLiteral("批量处理完成，共 %1 张单据，其中 %2 张未处理：\n%3")
                          .arg(rows.size())
                          .arg(refused.size())
                          .arg(refused.join(QLatin1Char('\n'))),
                      ui::Icon::Warning);
}

// Filters are listed in display order, each with its key, caption and the columns it searches; the
// phone filter searches two columns at once.
QVector<core::TextFilter> OrderTextFilters() {
    using namespace Qt::StringLiterals;
    using core::FilterControl;
    using core::FilterMatch;
    using core::TextFilter;
    return {
        TextFilter(u"CarCode"_s, u"单 据 号"_s, {u"a.CarCode"_s}),
        TextFilter(u"YdCarCode"_s, u"预 约 号"_s, {u"a.YdCarCode"_s}),
        TextFilter(u"QixianType"_s, u"计费模式"_s, {u"a.QixianType"_s}, FilterMatch::Equals, FilterControl::FixedList, -1,
                   {QString(), u"按天短租"_s, u"按天中租"_s, u"按天长租"_s, u"按时"_s, u"按分"_s, u"按次"_s}),
        TextFilter(u"UserType"_s, u"客户类型"_s, {u"a.UserType"_s}, FilterMatch::Contains, FilterControl::CustomerType),
        TextFilter(u"UserName"_s, u"用户姓名"_s, {u"a.UserName"_s}),
        // Phone numbers are searched by their first digits (or whole), answered from an index.
        TextFilter(u"UserTele"_s, u"电话号码"_s, {u"a.UserTele"_s, u"a.MobilePhone"_s}, FilterMatch::Leading),
        TextFilter(u"UserAddress"_s, u"用户地址"_s, {u"a.UserAddress"_s}),
        TextFilter(u"ZhengjianType"_s, u"证件类型"_s, {u"a.ZhengjianType"_s}, FilterMatch::Equals, FilterControl::Dictionary, 1),
        TextFilter(u"CustomCode"_s, u"客户编号"_s, {u"a.CustomCode"_s}),
        TextFilter(u"InfoCome"_s, u"信息来源"_s, {u"a.InfoCome"_s}, FilterMatch::Contains, FilterControl::Dictionary, 13),
        TextFilter(u"Yongtu"_s, u"租赁用途"_s, {u"a.Yongtu"_s}, FilterMatch::Contains, FilterControl::Dictionary, 12),
        TextFilter(u"CarCPH"_s, u"车 牌 号"_s, {u"a.CarCPH"_s}),
        TextFilter(u"CarName"_s, u"车辆名称"_s, {u"a.CarName"_s}),
        TextFilter(u"FadongCode"_s, u"发动机号"_s, {u"a.FadongCode"_s}),
        TextFilter(u"ChejiaCode"_s, u"车 架 号"_s, {u"a.ChejiaCode"_s}),
        TextFilter(u"CarPmtype"_s, u"车辆类型"_s, {u"a.CarPmtype"_s}, FilterMatch::Contains, FilterControl::Dictionary, 4),
        TextFilter(u"CarYanse"_s, u"车辆颜色"_s, {u"a.CarYanse"_s}, FilterMatch::Equals, FilterControl::Dictionary, 5),
        TextFilter(u"RanyouType"_s, u"油电类型"_s, {u"a.RanyouType"_s}, FilterMatch::Equals, FilterControl::Dictionary, 6),
        TextFilter(u"JieshaoPenson"_s, u"介 绍 人"_s, {u"a.JieshaoPenson"_s}),
        TextFilter(u"Notes"_s, u"备    注"_s, {u"a.Notes"_s}),
        TextFilter(u"TeshuNote"_s, u"特殊要求"_s, {u"a.TeshuNote"_s}),
    };
}

// Replaces every filter with the same name in place, keeping its position; when none matches,
// nothing is added.
void ReplaceTextFilter(QVector<core::TextFilter>& filters, const core::TextFilter& filter) {
    for (core::TextFilter& f : filters)
        if (f.name == filter.name)
            f = filter;
}

QVector<core::OtherField> OrderOtherFields(const QStringList& leaveOut) {
    using namespace Qt::StringLiterals;
    // Built once on the first call and shared after that. Callers leave fields out by exact
    // caption, and the rest keep this order.
    static const QVector<core::OtherField> all = {
        {u"证件号码"_s, u"a.ZhengjianCode"_s}, {u"电子邮箱"_s, u"a.Email"_s},       {u"微信帐号"_s, u"a.WeixinCode"_s},
        {u"QQ帐号"_s, u"a.QQCode"_s},          {u"资金账户"_s, u"a.BankInfo"_s},    {u"支付宝"_s, u"a.Zhifubao"_s},
        {u"担保人"_s, u"a.DanbaoRen"_s},       {u"担保电话"_s, u"a.DanbaoTel"_s},   {u"担保地址"_s, u"a.DanbaoAdder"_s},
        {u"担保证件"_s, u"a.DanbaoZJ"_s},      {u"担保证件号"_s, u"a.DanbaoZJCode"_s}, {u"担保公司"_s, u"a.DanbaoGs"_s},
        {u"验车说明"_s, u"a.YancheNote"_s},    {u"续租说明"_s, u"a.XuzuNote"_s},    {u"报停原因"_s, u"a.BaotingNote"_s},
        {u"还车说明"_s, u"a.HuanCarNote"_s},   {u"结算说明"_s, u"a.JiesuanNote"_s}, {u"退押说明"_s, u"a.TuiyaNote"_s},
        {u"车损情况"_s, u"a.CheshunInfo"_s},   {u"违章情况"_s, u"a.WeizhangNote"_s}, {u"取车地址"_s, u"a.QuCarAddress"_s},
        {u"还车地址"_s, u"a.HuanCarAddress"_s},
    };
    QVector<core::OtherField> offered;
    for (const core::OtherField& f : all)
        if (!leaveOut.contains(f.caption))
            offered.push_back(f);
    return offered;
}

} // namespace rental
