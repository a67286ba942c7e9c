/*
 * Builds the docked list definition of one income and expense kind from its row in the kind table.
 * It covers the select over qtsk with state texts computed from InOutFlags, the per-kind columns,
 * the filter panel, name lookups by left joins, totals, and reversed rows in red. Small helpers
 * build columns and filters: edit matches text on one qtsk column, dictionary and staff change its
 * control and match, and states offers blank, no and yes choices, each with its SQL.
 */
#include "finance/QtskLists.h"

#include "finance/QtskKinds.h"

using namespace Qt::StringLiterals;

namespace finance {

namespace {

core::ListColumn column(const char* field, const QString& caption, int width = 80) {
    return core::ListColumn(QString::fromLatin1(field), caption, width);
}

// Matches against a.<column>, a being qtsk's alias in baseSql; for example, "Note" searches
// a.Note.
core::TextFilter edit(const char* name, const QString& label, const char* columnName) {
    return core::TextFilter(QString::fromLatin1(name), label, {u"a."_s + QString::fromLatin1(columnName)});
}

// Picks from dictionary list `list`. With idCondition it filters by the picked id; with columnName
// it also matches text on that column, as the title filter does with no id condition.
core::TextFilter dictionary(const char* name, const QString& label, int list, const QString& idCondition,
                            const char* columnName = nullptr) {
    core::TextFilter f(QString::fromLatin1(name), label,
                       columnName ? QStringList{u"a."_s + QString::fromLatin1(columnName)} : QStringList{},
                       core::FilterMatch::Contains, core::FilterControl::Dictionary, list);
    f.idCondition = idCondition;
    return f;
}

// Staff filters compare the picked staff code exactly with the code column, not the name.
core::TextFilter staff(const char* name, const QString& label, const char* columnName) {
    core::TextFilter f = edit(name, label, columnName);
    f.control = core::FilterControl::Staff;
    f.match = core::FilterMatch::Equals;
    return f;
}

// Index 0 is a blank item with an empty condition, so no filtering applies. Items and conditions
// stay parallel: index 1 applies noCondition and index 2 applies yesCondition.
core::TextFilter states(const char* name, const QString& label, const QString& no, const QString& noCondition,
                        const QString& yes, const QString& yesCondition) {
    core::TextFilter f(QString::fromLatin1(name), label, {});
    f.control = core::FilterControl::FixedList;
    f.items = {QString(), no, yes};
    f.conditions = {QString(), noCondition, yesCondition};
    return f;
}

// The alias fills %1 in both join and expression, so the selected name reads from the joined
// table; for example, "dep" gives "left join Department dep on dep.DepartID = b.DepartID" and
// "dep.DepartName".
void lookupName(core::ListDefinition& d, const char* alias, const QString& join, const char* name,
                const QString& expression) {
    d.lookups.push_back({join.arg(QLatin1String(alias)), {{QString::fromLatin1(name), expression.arg(QLatin1String(alias))}}});
}

// Other income and other expense share one layout that differs only in the kind row's words, with
// SellMan shown as 经办人. Application and reimbursement show SellMan as 申请人 and ZDMan as 经办人, and
// reimbursement adds the deduction and paid-out columns. All four end with the same checker,
// printer and note columns.
void columns(core::ListDefinition& d, const QtskKindInfo& info) {
    const QString word = info.isReceipt() ? u"收款"_s : u"付款"_s;
    auto& c = d.columns;
    switch (info.kind) {
    case QtskOtherIncome:
    case QtskOtherExpense:
        c = {column("InOutDate", u"制单日期"_s, 120), column("Skcode", word + u"单号"_s, 120),
             column("SKtite", QString::fromUtf16(info.titleWord), 100), column("SkNote", QString::fromUtf16(info.contentWord), 120),
             column("SKMoneys", QString::fromUtf16(info.amountWord)), column("DepartName", u"部门"_s),
             column("DanjutypeName", u"单据类型"_s), column("SKtypeName", QString::fromUtf16(info.wayWord)),
             column("InoutName", u"单据状态"_s, 100), column("HongChong", u"红冲"_s, 60),
             column("ZDManName", info.isReceipt() ? u"收款人"_s : u"付款人"_s), column("SellManName", u"经办人"_s)};
        break;
    case QtskApplication:
        c = {column("InOutDate", u"申请日期"_s, 120), column("Skcode", u"申请单号"_s, 120), column("SKtite", u"申请名称"_s, 100),
             column("SkNote", u"申请内容"_s, 120), column("SKMoneys", u"申请金额"_s), column("DepartName", u"部门"_s),
             column("SKtypeName", u"付款方式"_s), column("InoutName", u"单据状态"_s, 100), column("HongChong", u"红冲"_s, 60),
             column("SellManName", u"申请人"_s), column("ZDManName", u"经办人"_s)};
        break;
    // Only reimbursement reaches here, since qtskKind clamps every kind to 0 to 3.
    default:
        c = {column("InOutDate", u"报销日期"_s, 120), column("Skcode", u"报销单号"_s, 120), column("SKtite", u"报销名称"_s, 100),
             column("SkNote", u"报销内容"_s, 120), column("SKMoneys", u"报销金额"_s), column("DikouMoneys", u"抵扣申请"_s),
             column("SjbxMoneys", u"实报金额"_s), column("DepartName", u"部门"_s), column("SKtypeName", u"付款方式"_s),
             column("InoutName", u"单据状态"_s, 100), column("HongChong", u"红冲"_s, 60), column("SellManName", u"申请人"_s),
             column("ZDManName", u"经办人"_s)};
        break;
    }
    c += QVector<core::ListColumn>{column("CheckManName", u"审核人"_s), column("CheckDate", u"审核日期"_s, 120),
                                   column("PrintManName", u"打印人"_s), column("PrintDate", u"打印日期"_s, 120),
                                   column("PrintNum", u"打印次数"_s, 60), column("Note", u"备注"_s, 150)};
}

} // namespace

core::ListDefinition QtskListDefinition(int kind) {
    const QtskKindInfo& info = qtskKind(kind);
    core::ListDefinition d;
    d.formName = QString::fromLatin1(info.listForm);
    d.title = info.captionText();
    // InoutName joins two texts from bits 1 and 2; for example, flags 3 give 已打印已审核. HongChong is
    // 红冲单 only with bit 4. %1 is the clamped kind, so the list holds only that kind's rows.
    d.baseSql = QStringLiteral("select a.*, (case when (a.InOutFlags & 1) = 0 then '未打印' else '已打印' end) || "
                               "(case when (a.InOutFlags & 2) = 0 then '未审核' else '已审核' end) AS InoutName, "
                               "(case when (a.InOutFlags & 4) = 4 then '红冲单' else NULL end) AS HongChong "
                               "from qtsk a where a.InOutType = %1")
                    .arg(info.kind);
    d.keyField = u"SkRecnum"_s;
    d.codeField = u"Skcode"_s;
    d.rowsTable = {u"qtsk"_s, d.keyField, d.codeField};
    if (info.hasDeduction)
        d.rowButtons = {{u"批量打印"_s, u"TbBatchPrint"_s}};
    d.order = {{u"InOutDate"_s, false}};
    d.gridSection = QString::fromLatin1(info.gridSection);
    d.exportTitle = info.captionText() + u"表"_s;
    d.applyStoreFilter = false;

    d.dateCheckCaption = u"制单日期"_s;
    d.dateChecked = true;
    // The first date kind is named per kind, but it always filters InOutDate.
    d.dateKinds = {{QString::fromUtf16(info.firstDateKind), u"a.InOutDate"_s},
                   {u"打印日期"_s, u"a.PrintDate"_s},
                   {u"审核日期"_s, u"a.CheckDate"_s}};
    d.storeCombo = true;
    d.storeLabel = u"部门"_s;
    d.storeCondition = u" and a.DepartID = ?"_s;
    d.statusLabel = u"审核状态"_s;
    d.statusItems = {{QString(), QString()},
                     {u"未审核"_s, u" and (a.InOutFlags & 2) = 0 "_s},
                     {u"已审核"_s, u" and (a.InOutFlags & 2) = 2 "_s}};
    auto& f = d.textFilters;
    if (info.hasDocumentType)
        f << dictionary("CBDanjutype", u"单据类型"_s, 10, u" and a.Danjutype = ?"_s);
    // The way and type filters use lists 11 and 10, the same numbers as the ItemIDs their name
    // joins read. The title filter has no id condition and matches a.SKtite as text.
    f << dictionary("CBSKtype", QString::fromUtf16(info.wayWord), 11, u" and a.SKtype = ?"_s)
      << dictionary("CBSKtite", QString::fromUtf16(info.titleWord), info.titleList, QString(), "SKtite")
      << edit("EdtNote", u"备注"_s, "Note") << edit("EdtSkNote", QString::fromUtf16(info.contentWord), "SkNote")
      << edit("EdtSkcode", u"单号"_s, "Skcode")
      << states("CBHongChong", u"红冲状态"_s, u"未红冲"_s, u" and (a.InOutFlags & 4) = 0 "_s, u"已红冲"_s,
                u" and (a.InOutFlags & 4) = 4 "_s)
      << states("CBPrintState", u"打印状态"_s, u"未打印"_s, u" and (a.InOutFlags & 1) = 0 "_s, u"已打印"_s,
                u" and (a.InOutFlags & 1) = 1 "_s)
      << staff("CBSellMan", QString::fromUtf16(info.sellManLabel), "SellMan")
      << staff("CBZDMan", QString::fromUtf16(info.zdManLabel), "ZDMan") << staff("CBCheckMan", u"审 核 人"_s, "CheckMan");

    // Staff codes, dictionary values and ids are unique, so each join meets at most one row.
    for (const char* man : {"ZDMan", "SellMan", "CheckMan", "PrintMan"})
        d.lookups.push_back(core::StaffNameLookup(QLatin1String(man), QLatin1String(man) + u"Name"_s));
    // The name is the SBValues of the item row whose ValueOrder equals the stored value. A value
    // without such a row leaves the name NULL through the left join.
    lookupName(d, "way", u" left join SBItemValue %1 on %1.ItemID = 11 and %1.ValueOrder = b.SKtype"_s, "SKtypeName",
               u"%1.SBValues"_s);
    if (info.hasDocumentType)
        lookupName(d, "dtype", u" left join SBItemValue %1 on %1.ItemID = 10 and %1.ValueOrder = b.Danjutype"_s,
                   "DanjutypeName", u"%1.SBValues"_s);
    lookupName(d, "cl", u" left join ClientInfo %1 on %1.ClientID = b.ClientID"_s, "ClientName", u"%1.ClientName"_s);
    lookupName(d, "dep", u" left join Department %1 on %1.DepartID = b.DepartID"_s, "DepartName", u"%1.DepartName"_s);

    columns(d, info);
    // Reimbursements total the claimed, deducted and paid-out amounts; the other kinds total
    // SKMoneys alone.
    if (info.hasDeduction)
        d.totals = {{u"报销金额："_s, {u"SKMoneys"_s}}, {u"抵扣申请："_s, {u"DikouMoneys"_s}}, {u"实报金额："_s, {u"SjbxMoneys"_s}}};
    else
        d.totals = {{u"金额："_s, {u"SKMoneys"_s}}};
    // Reads the raw reversed bit 4 of InOutFlags, not the HongChong text.
    d.rowColors = {{[](const core::RowRecord& r) { return (r.value(u"InOutFlags"_s).toInt() & QtskReversed) != 0; },
                    QColor(Qt::red)}};
    return d;
}

} // namespace finance
