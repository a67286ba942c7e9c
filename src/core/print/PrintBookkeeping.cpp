/*
 * Prints documents and records the print on their records. Registries held in function-local
 * statics describe what can be printed: one fixed-document PrintKind with layouts by kind number,
 * and other document kinds with their own layouts. PrintFixDanju and PrintDanju look up a kind and
 * check that the record exists. They get the data from the layout's callback or a SELECT * of the
 * record, and choose a template. They print through platform::report and, unless the print was
 * cancelled, update the record's print count. Registration has to happen before printing; an
 * unregistered kind prints nothing and returns false.
 */
#include "core/print/PrintBookkeeping.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSqlRecord>

namespace core {

using platform::report::PrintMode;
using platform::report::PrintOutcome;
using platform::report::ReportData;
using platform::report::ReportTemplate;

namespace {

// Function-local statics are built on first use, so registration from other translation units does
// not depend on static initialisation order.
QMap<int, PrintLayout>& fixLayouts() {
    static QMap<int, PrintLayout> layouts;
    return layouts;
}

QMap<int, PrintLayout>& danjuLayouts() {
    static QMap<int, PrintLayout> layouts;
    return layouts;
}

// Used as the module name when a layout gives none. An unknown kind yields an empty name, and the
// print title is then just the document code.
QString fixKindName(int kind) {
    switch (kind) {
    case 0: return QStringLiteral("租赁合同");
    case 1: return QStringLiteral("租赁结算单");
    case 2: return QStringLiteral("验车取车单");
    case 3: return QStringLiteral("续租单");
    case 4: return QStringLiteral("报停单");
    case 5: return QStringLiteral("救援单");
    case 6: return QStringLiteral("租赁退押金单");
    case 7: return QStringLiteral("租赁成本单");
    case 20: return QStringLiteral("预约单");
    case 21: return QStringLiteral("取消单");
    case 22: return QStringLiteral("退定金单");
    case 23: return QStringLiteral("长租合同");
    case 24: return QStringLiteral("长租结算单");
    case 25: return QStringLiteral("长租救援单");
    case 26: return QStringLiteral("长租退押金单");
    case 27: return QStringLiteral("长租成本单");
    case 28: return QStringLiteral("挂靠合同");
    case 29: return QStringLiteral("挂靠结算单");
    case 30: return QStringLiteral("挂靠终止单");
    case 31: return QStringLiteral("定金转租金单");
    default: return {};
    }
}

QMap<int, PrintKind>& danjuKinds() {
    static QMap<int, PrintKind> kinds;
    return kinds;
}

// Stays empty until RegisterFixDanjuDocument is called, and PrintFixDanju refuses until then.
std::optional<PrintKind>& fixDocument() {
    static std::optional<PrintKind> document;
    return document;
}

// Counts the print on the record (and the rows printed with it), keeping the first printer.
void recordPrint(const PrintKind& k, const QVariant& key, const QDateTime& now) {
    // A record callback replaces the SQL update entirely.
    if (k.record) {
        k.record(key, now);
        return;
    }
    // COALESCE counts from zero and keeps the first values: a NULL PrintNum becomes 1 and then 2,
    // while PrintMan and PrintDate are set only by the first print.
    QString sql = QStringLiteral("UPDATE %1 SET PrintNum = COALESCE(PrintNum, 0) + 1, "
                                 "PrintMan = COALESCE(PrintMan, ?), PrintDate = COALESCE(PrintDate, ?)")
                      .arg(k.table);
    QVariantList params{DM_data->LoginUserID, now};
    if (!k.printedBitsColumn.isEmpty()) {
        // Bits are ORed in, so a repeated print changes nothing. For example, a stored 1 with
        // printedBit 4 becomes 5.
        sql += QStringLiteral(", %1 = COALESCE(%1, 0) | ?").arg(k.printedBitsColumn);
        params << k.printedBit;
    }
    // With a group column, every row sharing the keyed row's group value is updated. The
    // parameters are appended in placeholder order: user, time, the optional bit, the key, then
    // the optional kind.
    if (k.groupColumn.isEmpty())
        sql += QStringLiteral(" WHERE %1 = ?").arg(k.keyColumn);
    else
        sql += QStringLiteral(" WHERE %1 = (SELECT x.%1 FROM %2 x WHERE x.%3 = ?)").arg(k.groupColumn, k.table, k.keyColumn);
    params << key;
    // The kind filter applies only to the outer WHERE; the group subquery looks up the key without
    // it.
    if (!k.kindColumn.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(k.kindColumn);
        params << k.kindValue;
    }
    DM_data->conn().exec(sql, params);
}

// The template of a layout: its file in the Report folder, the shipped copy installed there
// when the file is missing (a fresh data folder); the built-in layout of the record's fields for
// a kind without a template of its own. Nothing, after telling the operator, when a named
// template exists nowhere or cannot be loaded.
std::optional<ReportTemplate> templateFor(const PrintLayout* layout, const QString& title) {
    // No layout, or a layout without a file, uses the built-in field list.
    if (!layout || layout->templateFile.isEmpty())
        return DefaultRecordTemplate(title);
    // Installs every missing shipped template, not only the one asked for, and then checks again.
    if (!QFile::exists(ReportPath(layout->templateFile)))
        InstallShippedReports();
    if (!QFile::exists(ReportPath(layout->templateFile))) {
        ShowBox(QStringLiteral("系统提示"),
                QStringLiteral("报表模板“%1”不存在，请在 基础设置-报表设计 中设计或把模板放入报表文件夹：%2")
                    .arg(layout->templateFile.trimmed(), QDir::toNativeSeparators(ReportFolder())),
                ui::Icon::Information);
        return std::nullopt;
    }
    auto tpl = LoadReportTemplate(layout->templateFile);
    // When the layout asks for it, the page height comes from ReportSet through GetReportGao.
    if (tpl && layout->heightFromReportSet)
        tpl->setPageHeightUnits(GetReportGao(layout->templateFile));
    return tpl;
}

// The built-in layout lists the record's fields as its detail rows.
void listFieldsAsRows(ReportData& data) {
    // Only fills an empty row set. Names are sorted alphabetically, and null or blank values are
    // skipped.
    if (data.rowCount() > 0)
        return;
    QStringList names = data.fieldNames();
    names.sort();
    for (const QString& name : names) {
        const QVariant v = data.field(name);
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            data.addRow({{QStringLiteral("FieldName"), name}, {QStringLiteral("FieldValue"), v}});
    }
}

PrintOutcome runPrint(const PrintLayout* layout, const QString& title, ReportData data, PrintMode mode,
                      const QString& pdfPath) {
    const auto tpl = templateFor(layout, title);
    // A missing template counts as Cancelled, so callers skip the bookkeeping.
    if (!tpl)
        return PrintOutcome::Cancelled;
    // Same condition as the built-in template in templateFor, so fields become rows only for that
    // layout.
    if (!layout || layout->templateFile.isEmpty())
        listFieldsAsRows(data);
    platform::report::PrintRequest request;
    request.tpl = *tpl;
    request.data = std::move(data);
    request.nothingPrintedMessage =
        QStringLiteral("报表“%1”没有打印出单据的任何内容，请在 基础设置-报表设计 中检查它的字段！").arg(tpl->name);
    request.mode = mode;
    request.pdfPath = pdfPath;
    request.runModal = ReportModalRunner();
    request.notify = ReportNotifier();
    return platform::report::printReport(request);
}

} // namespace

void RegisterFixDanjuDocument(PrintKind document) {
    fixDocument() = std::move(document);
}

void RegisterDanjuKind(int kind, PrintKind printKind) {
    danjuKinds().insert(kind, std::move(printKind));
}

void RegisterFixDanjuLayout(int kind, PrintLayout layout) {
    fixLayouts().insert(kind, std::move(layout));
}

void RegisterDanjuLayout(int kind, PrintLayout layout) {
    danjuLayouts().insert(kind, std::move(layout));
}

QMap<int, QString> RegisteredFixDanjuTemplates() {
    QMap<int, QString> out;
    // Lists only kinds that have a fixed layout.
    for (auto it = fixLayouts().cbegin(); it != fixLayouts().cend(); ++it)
        out.insert(it.key(), it->templateFile);
    return out;
}

QMap<int, QString> RegisteredDanjuTemplates() {
    QMap<int, QString> out;
    // Walks the registered kinds, not the layouts. A kind without a layout gets an empty file name
    // from a default PrintLayout.
    for (auto it = danjuKinds().cbegin(); it != danjuKinds().cend(); ++it)
        out.insert(it.key(), danjuLayouts().value(it.key()).templateFile);
    return out;
}

platform::report::ModalRunner ReportModalRunner() {
    return [](QDialog& d) { return ui::execDialog(d); };
}

platform::report::Notifier ReportNotifier() {
    return [](const QString& text) { ShowInfo(text); };
}

QString ReportFolder() {
    const QString dir = platform::dataFile(QStringLiteral("Report"));
    // Created on every call, so callers can always write into the folder.
    QDir().mkpath(dir);
    return dir;
}

QString ReportPath(const QString& fileName) {
    // The file name is trimmed, so stray spaces from stored names still find the file.
    return QDir(ReportFolder()).filePath(fileName.trimmed());
}

void InstallShippedReports() {
    QDirIterator it(QStringLiteral(":/reports"), {QStringLiteral("*.rmf")}, QDir::Files);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = ReportPath(it.fileName());
        // Existing files are never overwritten. Copies get owner read and write plus read for
        // others, so an installed template can be edited in place.
        if (!QFile::exists(target) && QFile::copy(source, target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

std::optional<ReportTemplate> LoadReportTemplate(const QString& fileName) {
    QString error;
    auto tpl = ReportTemplate::load(ReportPath(fileName), &error);
    if (!tpl) {
        ShowBox(QStringLiteral("错误"), error, ui::Icon::Critical);
        return std::nullopt;
    }
    // An unnamed template takes its file's base name; "a.b.rmf" becomes "a.b".
    if (tpl->name.isEmpty())
        tpl->name = QFileInfo(fileName).completeBaseName();
    return tpl;
}

ReportData RecordReportData(const QString& sql, const QVariantList& params) {
    ReportData data;
    // Only the first row is used. With no row, the data has no fields.
    db::Query q = OpenSQL(sql, params);
    const QSqlRecord rec = q.record();
    if (!q.next())
        return data;
    for (int i = 0; i < rec.count(); ++i)
        data.setField(rec.fieldName(i), q.value(i));
    return data;
}

ReportTemplate DefaultRecordTemplate(const QString& title) {
    using platform::report::ReportBand;
    using platform::report::ReportItem;
    ReportTemplate t;
    t.name = title;
    t.pageSize = QSizeF(210, 297);
    t.margins = QMarginsF(15, 12, 15, 12);
    // Printable width is 210 - 15 - 15 = 180, so the value column is 180 - 45 = 135 wide.
    const double width = t.pageSize.width() - t.margins.left() - t.margins.right();
    ReportBand head;
    head.type = ReportBand::Type::Title;
    head.height = 16;
    ReportItem caption;
    caption.rect = QRectF(0, 0, width, 10);
    caption.text = title;
    caption.align = Qt::AlignHCenter | Qt::AlignVCenter;
    caption.font.size = 16;
    caption.font.bold = true;
    head.items << caption;
    ReportItem rule;
    rule.kind = ReportItem::Kind::Line;
    rule.rect = QRectF(0, 13, width, 0);
    head.items << rule;
    ReportBand detail;
    detail.type = ReportBand::Type::Detail;
    detail.height = 6;
    ReportItem name;
    name.rect = QRectF(0, 0, 45, 6);
    name.text = QStringLiteral("[FieldName]");
    ReportItem value;
    value.rect = QRectF(45, 0, width - 45, 6);
    value.text = QStringLiteral("[FieldValue]");
    detail.items << name << value;
    ReportBand footer;
    footer.type = ReportBand::Type::PageFooter;
    footer.height = 8;
    ReportItem page;
    page.rect = QRectF(0, 2, width, 6);
    page.align = Qt::AlignRight | Qt::AlignVCenter;
    page.text = QStringLiteral("打印日期：[#Date]    第 [#Page] 页 / 共 [#Pages] 页");
    footer.items << page;
    t.bands << head << detail << footer;
    return t;
}

bool PrintFixDanju(qint64 fixNum, int kind, PrintMode mode, const QString& pdfPath) {
    // Nothing prints until the fixed document is registered.
    if (!fixDocument())
        return false;
    const PrintKind& doc = *fixDocument();
    // contains() is checked first so that operator[] on the non-const map never inserts an empty
    // layout.
    const PrintLayout* layout = fixLayouts().contains(kind) ? &fixLayouts()[kind] : nullptr;
    const QString module = layout && !layout->moduleText.isEmpty() ? layout->moduleText : fixKindName(kind);
    QString code;
    QDateTime now;
    try {
        db::Query q = OpenSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(doc.numberColumn, doc.table, doc.keyColumn),
                              {fixNum});
        // A missing record returns false before anything prints.
        if (!q.next())
            return false;
        code = q.text(0).trimmed();
        const ReportData data = layout && layout->data
                                    ? layout->data(fixNum)
                                    : RecordReportData(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(doc.table, doc.keyColumn),
                                                       {fixNum});
        // The title is "module code", for example "租赁合同 A1" for kind 0 and code "A1". An empty
        // module leaves just the code.
        if (runPrint(layout, module.isEmpty() ? code : module + QStringLiteral(" ") + code, data, mode, pdfPath)
            == PrintOutcome::Cancelled)
            return false;
        // Server time is taken after printing and is shared by the record update and afterPrint.
        now = GetServerDateTime();
        recordPrint(doc, fixNum, now);
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("PrintBookkeeping"), QStringLiteral("PrintFixDanju"), QString::number(fixNum));
        return false;
    }
    // The log entry and afterPrint run only after the print and its bookkeeping succeeded.
    write_sys_log(DM_data->LoginUserID, module, QStringLiteral("打印单号:") + code);
    if (doc.afterPrint)
        doc.afterPrint(fixNum, module, now);
    return true;
}

bool PrintDanju(const QString& key, int kind, PrintMode mode, const QString& pdfPath) {
    if (!danjuKinds().contains(kind))
        return false;
    const PrintKind& k = danjuKinds()[kind];
    // An integer key is trimmed and parsed, so " 42 " becomes 42 and non-numeric text becomes 0.
    const QVariant keyValue = k.integerKey ? QVariant(key.trimmed().toLongLong()) : QVariant(key);
    const PrintLayout* layout = danjuLayouts().contains(kind) ? &danjuLayouts()[kind] : nullptr;
    try {
        // The record must exist; then the print, then its bookkeeping.
        QString where = QStringLiteral(" WHERE %1 = ?").arg(k.keyColumn);
        QVariantList params{keyValue};
        if (!k.kindColumn.isEmpty()) {
            where += QStringLiteral(" AND %1 = ?").arg(k.kindColumn);
            params << k.kindValue;
        }
        // The same WHERE clause and parameters also select the data below, so the count and the
        // printed record agree.
        db::Query q = OpenSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.table) + where, params);
        if (!q.next() || q.integer(0) == 0)
            return false;
        const ReportData data = layout && layout->data
                                    ? layout->data(keyValue)
                                    : RecordReportData(QStringLiteral("SELECT * FROM %1").arg(k.table) + where, params);
        // The title uses the kind's own name, not a layout module text.
        const QString title = k.name + QStringLiteral(" ") + key.trimmed();
        if (runPrint(layout, title, data, mode, pdfPath) == PrintOutcome::Cancelled)
            return false;
        recordPrint(k, keyValue, GetServerDateTime());
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("PrintBookkeeping"), QStringLiteral("PrintDanju"), key);
        return false;
    }
    return true;
}

int GetReportGao(const QString& reportName) {
    const QVariant v = DM_data->conn().scalar(QStringLiteral("SELECT ReportGao FROM ReportSet WHERE ReportName = ?"),
                                              {reportName.trimmed()});
    const auto height = Money::fromDb(v);
    // Integer division drops the fraction before scaling: a stored 9.32 gives 9 * 10000 = 90000. A
    // NULL or missing value, or a zero height, falls back to 93200.
    const qint64 units = height ? (height->raw() / Money::Scale) * 10000 : 0;
    return units == 0 ? 93200 : static_cast<int>(units);
}

} // namespace core
