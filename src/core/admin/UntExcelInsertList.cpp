/*
 * Imports rows of an xlsx worksheet into a table. The ExcelInsertList table holds, for each target
 * table, mapping rows with a caption, target field, column letter, tick and type. The dialog loads
 * them, lets the operator choose letters and ticks, and saveMap writes back the changed rows. On
 * import, ImportRun converts each ticked cell by the mapping's type into an ImportRow and passes
 * it to the RowWriter registered under the table's name. Each row runs in its own transaction
 * inside one outer transaction, and refused rows are collected in a Report. Writers are keyed by
 * trimmed, lower-cased table name.
 */
#include "core/admin/UntExcelInsertList.h"

#include "core/server/StoreScope.h"

#include "core/widgets/EnterNavigation.h"
#include "core/lists/ExcelExport.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/DateTimeText.h"
#include "db/Money.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "platform/XlsxReader.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <map>

namespace core {

namespace excelimport {

namespace {

// A function-local static, so a writer registered during static initialization of any translation
// unit finds the map already constructed.
std::map<QString, RowWriter>& writers() {
    static std::map<QString, RowWriter> w;
    return w;
}

// Example: " CustomInfo_Hmd " and "custominfo_hmd" give the same key.
QString key(const QString& table) {
    return table.trimmed().toLower();
}

// Whole numbers below 1e15 print without a fraction: 12.0 gives "12". Other numbers use up to 15
// significant digits: 1.5 gives "1.5". The bound keeps the cast inside the qint64 range.
QString numberText(double d) {
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

// A date-time cell at exactly 00:00 is written with the date format only. Booleans become "1" or
// "0", and anything else is trimmed text.
QString cellText(const QVariant& cell) {
    switch (cell.typeId()) {
    case QMetaType::Double: return numberText(cell.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = cell.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(db::kDateFormat) : dt.toString(db::kDateTimeFormat);
    }
    case QMetaType::Bool: return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return cell.toString().trimmed();
    }
}

// A cell as an amount: a number cell as it stands, text as typed; nothing when it is none or lies
// outside the range of amounts.
std::optional<Money> parseAmount(const QVariant& cell, const QString& text) {
    // A number cell is formatted with four decimals and no exponent before parsing, so 12.5 is
    // read as "12.5000".
    return Money::parse(cell.typeId() == QMetaType::Double ? QString::number(cell.toDouble(), 'f', 4) : text);
}

// The blacklist: a name and identity number pair, entered once.
void writeBlacklist(db::Connection& conn, const ImportRow& row, const Options& options) {
    // A row with the same name and identity number already in CustomInfo_Hmd is refused. An empty
    // FabuDate takes the run's time, and an empty FabuMan or Notes is stored as NULL rather than
    // as an empty string.
    const QString name = row.text(QStringLiteral("CustomName"));
    const QString number = row.text(QStringLiteral("ZhengjianCode"));
    if (name.isEmpty())
        throw RowRefused(QStringLiteral("姓名单位不能为空!"));
    if (number.isEmpty())
        throw RowRefused(QStringLiteral("证件号码不能为空!"));
    if (conn.scalar(QStringLiteral("SELECT CustomID FROM CustomInfo_Hmd WHERE CustomName = ? AND ZhengjianCode = ? LIMIT 1"),
                    {name, number})
            .isValid())
        throw RowRefused(QStringLiteral("信息重复，不能保存!"));
    QVariant published = row.value(QStringLiteral("FabuDate"));
    if (published.isNull())
        published = options.now;
    const auto textOrNull = [&](const char* field) {
        const QString t = row.text(QString::fromLatin1(field));
        return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
    };
    conn.exec(QStringLiteral("INSERT INTO CustomInfo_Hmd (CustomName, ZhengjianCode, FabuMan, FabuDate, Notes, InputMan, "
                             "InputDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {name, number, textOrNull("FabuMan"), published, textOrNull("Notes"), options.operatorId.trimmed(),
               options.now});
}

// Registers the blacklist writer when this file's statics are initialized. hasRowWriter names the
// flag so that the variable is referenced.
const bool g_builtInWriters = [] {
    writers()[key(QStringLiteral("CustomInfo_Hmd"))] = writeBlacklist;
    return true;
}();

} // namespace

// Any type outside the six named cases, including unknown values, reads as 单号.
QString typeName(int type) {
    switch (type) {
    case TypeText: return QStringLiteral("字符类型");
    case TypeNumber: return QStringLiteral("数字类型");
    case TypeMoney: return QStringLiteral("金额类型");
    case TypeDate: return QStringLiteral("日期类型");
    case TypeStaff: return QStringLiteral("人员类型");
    case TypeServiceStaff: return QStringLiteral("服务人员类型");
    default: return QStringLiteral("单号");
    }
}

// Rows come in PX order, with LRecnum breaking ties. Column letters are upper-cased, msgflag 1
// means ticked, and a NULL LType or ZDCodeFlag reads as 0.
std::vector<MapRow> loadMap(db::Connection& conn, const QString& tableName) {
    db::Query q(conn, QStringLiteral("SELECT LRecnum, TableName, LCaption, LField, LExcel, msgflag, COALESCE(LType, 0), "
                                     "LNote, COALESCE(ZDCodeFlag, 0), RowVersion FROM ExcelInsertList WHERE TableName = ? "
                                     "ORDER BY PX, LRecnum"));
    q.bind(tableName).exec();
    std::vector<MapRow> out;
    while (q.next()) {
        MapRow r;
        r.recnum = static_cast<int>(q.integer(0));
        r.tableName = q.text(1).trimmed();
        r.caption = q.text(2).trimmed();
        r.field = q.text(3).trimmed();
        r.column = q.text(4).trimmed().toUpper();
        r.selected = q.integer(5) == 1;
        r.type = static_cast<int>(q.integer(6));
        r.note = q.text(7).trimmed();
        r.zdCodeFlag = static_cast<int>(q.integer(8));
        r.rowVersion = q.integer(9);
        out.push_back(r);
    }
    return out;
}

// Only rows marked changed are written, each checked against its loaded RowVersion, all in one
// transaction. The in-memory rows get their new versions and lose their changed marks only after
// the commit. A refused or failing row therefore leaves every row as it was, and the save can be
// repeated.
void saveMap(db::Connection& conn, std::vector<MapRow>& rows) {
    db::Transaction tx(conn);
    std::vector<qint64> versions;
    for (const auto& r : rows)
        versions.push_back(!r.changed ? r.rowVersion
                                      : db::updateLoadedRow(conn,
                                                            {QStringLiteral("ExcelInsertList"), QStringLiteral("LRecnum"),
                                                             r.recnum, r.rowVersion},
                                                            QStringLiteral("LExcel = ?, msgflag = ?"),
                                                            {r.column, r.selected ? 1 : 0}));
    tx.commit();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].changed = false;
        rows[i].rowVersion = versions[i];
    }
}

// Turns letters into a 0-based column: "A" gives 0, "Z" 25, "AA" 26 (1·26+1−1), and "XFD" 16383.
// Empty text, more than three letters or any character outside A–Z gives -1.
int columnIndex(const QString& letters) {
    const QString t = letters.trimmed().toUpper();
    if (t.isEmpty() || t.size() > 3)
        return -1;
    int n = 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return -1;
        n = n * 26 + (c.unicode() - u'A' + 1);
    }
    return n - 1;
}

// Quotes the mapping's caption, or the field name when there is none. Captions are stored under
// lower-cased field names.
QString ImportRow::label(const QString& field) const {
    const QString caption = captions.value(field.toLower());
    return QStringLiteral("“") + (caption.isEmpty() ? field : caption) + QStringLiteral("”");
}

// Returns an invalid QDateTime for an empty cell. A value that is not already a date-time goes
// through db::dateTimeFromDb.
QDateTime ImportRow::dateTime(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : db::dateTimeFromDb(v);
}

QDate ImportRow::date(const QString& field) const {
    return dateTime(field).date();
}

// An empty cell gives nullopt. Text that does not parse throws RowRefused, so a writer that calls
// this refuses the whole row.
std::optional<Money> ImportRow::amount(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return std::nullopt;
    const QString text = cellText(v);
    const auto m = parseAmount(v, text);
    if (!m)
        throw RowRefused(notAnAmount(label(field), text));
    return m;
}

// Text that is not a finite number is reported as not an amount. A number that is too large, such
// as "1e20", gets the range message with the bound.
QString notAnAmount(const QString& label, const QString& text) {
    bool number = false;
    const double d = text.toDouble(&number);
    if (!number || !std::isfinite(d))
        return label + QStringLiteral("不是金额：") + text;
    // The bound as the operator reads amounts: "±99,999,999,999.9999".
    const QString max = Money::max().toText(4);
    const qsizetype point = max.indexOf(QLatin1Char('.'));
    // Groups the integer part of Money::max with English thousands separators and keeps its
    // four-decimal fraction.
    const QString bound = QLocale(QLocale::English).toString(max.left(point).toLongLong()) + max.mid(point);
    return label + QStringLiteral("超出金额范围（须在 ±%1 之内）：").arg(bound) + text;
}

// Rounds to the nearest integer, with halves rounded away from zero: 2.5 gives 3 and -2.5 gives
// -3. A value that is not numeric throws RowRefused.
std::optional<qint64> ImportRow::count(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw RowRefused(label(field) + QStringLiteral("不是数字：") + v.toString());
    return static_cast<qint64>(std::llround(d));
}

// Looks up by name first. Only when no name matches and the text is an integer is it tried as an
// id. Example: "12" with no record named "12" is looked up as id 12. Finding neither throws
// RowRefused with the label, the `missing` text and the cell text.
int lookUpId(db::Connection& conn, const ImportRow& row, const QString& field, const QString& byName,
             const QString& byId, const QString& missing) {
    const QString text = row.text(field);
    QVariant v = conn.scalar(byName, {text});
    bool number = false;
    const int id = text.toInt(&number);
    if (!v.isValid() && number)
        v = conn.scalar(byId, {id});
    if (!v.isValid())
        throw RowRefused(row.label(field) + missing + text);
    return v.toInt();
}

// Names are compared after TRIM. When several departments share a name, the one with the lowest
// DepartID is used.
int departmentId(db::Connection& conn, const ImportRow& row, const QString& field) {
    return lookUpId(conn, row, field,
                    QStringLiteral("SELECT DepartID FROM Department WHERE TRIM(DepartName) = ? ORDER BY DepartID LIMIT 1"),
                    QStringLiteral("SELECT DepartID FROM Department WHERE DepartID = ?"), QStringLiteral("无此部门："));
}

// Returns when mayUseStore allows the department. Otherwise the row is refused: the message quotes
// the cell's own text when that text names the same department, and otherwise describes the
// department by its id.
void refuseStoreOutside(db::Connection& conn, const ImportRow& row, const QString& field, const Options& options,
                        std::optional<int> departId) {
    if (core::server::mayUseStore(conn, options.operatorId, departId))
        return;
    const QString caption = row.captions.value(field.toLower());
    const QString label = caption.isEmpty() ? field : caption;
    if (!row.text(field).isEmpty() && departmentId(conn, row, field) == *departId)
        throw RowRefused(core::server::storeOutsideText(label, row.text(field)));
    throw RowRefused(core::server::storeOutsideText(conn, label, *departId));
}

// A later registration under the same key replaces the earlier writer.
void registerRowWriter(const QString& tableName, RowWriter writer) {
    writers()[key(tableName)] = std::move(writer);
}

bool hasRowWriter(const QString& tableName) {
    (void)g_builtInWriters;
    return writers().count(key(tableName)) != 0;
}

// Offered only when a writer is registered and ExcelInsertList has at least one mapping row for
// the table. A database error counts as not offered.
bool importOffered(const QString& tableName) {
    if (!hasRowWriter(tableName))
        return false;
    try {
        return DM_data->conn()
            .scalar(QStringLiteral("SELECT 1 FROM ExcelInsertList WHERE TableName = ? LIMIT 1"), {tableName})
            .isValid();
    } catch (const db::Error&) {
        return false;
    }
}

// Example with maxLines 2 and three refused rows: two reasons are listed, then "……". The
// post-increment compares the count of lines already shown.
QString Report::summary(int maxLines) const {
    QString text = QStringLiteral("导入完成，共导入 %1 条记录。").arg(imported);
    if (!refused.empty()) {
        text += QStringLiteral("\n未导入 %1 条：").arg(refused.size());
        int shown = 0;
        for (const auto& r : refused) {
            if (shown++ == maxLines) {
                text += QStringLiteral("\n……");
                break;
            }
            text += QStringLiteral("\n第 %1 行：").arg(r.sheetRow) + r.reason;
        }
    }
    return text;
}

ImportRun::ImportRun(db::Connection& conn, QString tableName, std::vector<MapRow> map, Options options)
    : conn_(conn), table_(std::move(tableName)), map_(std::move(map)), options_(std::move(options)) {}

// A name match is preferred over a code match, then a higher I_signed, then the lower code. Misses
// are cached as empty codes too, so each distinct text is queried at most once per run.
QString ImportRun::staffCode(const QString& nameOrCode) {
    const auto it = staffCache_.constFind(nameOrCode);
    if (it != staffCache_.constEnd())
        return *it;
    db::Query q(conn_, QStringLiteral("SELECT C_code FROM DepartPeson WHERE C_name = ? OR C_code = ? "
                                      "ORDER BY CASE WHEN C_name = ? THEN 0 ELSE 1 END, I_signed DESC, C_code"));
    q.bind(nameOrCode).bind(nameOrCode).bind(nameOrCode).exec();
    const QString code = q.next() ? q.text(0).trimmed() : QString();
    staffCache_.insert(nameOrCode, code);
    return code;
}

// Returns false and sets reason when the cell cannot be converted. An empty cell leaves out null
// and counts as converted.
bool ImportRun::convert(const MapRow& field, const QVariant& cell, QVariant& out, QString& reason) {
    const QString text = cellText(cell);
    out = QVariant();
    if (!cell.isValid() || text.isEmpty())
        return true; // an empty cell stores nothing
    const QString label = QStringLiteral("“") + field.caption + QStringLiteral("”");
    switch (field.type) {
    case TypeNumber: {
        // A number cell is kept as it stands. Text must parse to a finite double.
        if (cell.typeId() == QMetaType::Double) {
            out = cell.toDouble();
            return true;
        }
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            reason = label + QStringLiteral("不是数字：") + text;
            return false;
        }
        out = d;
        return true;
    }
    case TypeMoney: {
        const auto m = parseAmount(cell, text);
        if (!m) {
            reason = notAnAmount(label, text);
            return false;
        }
        // The amount is stored in its database form from Money::toDb, not as the cell's double.
        out = m->toDb();
        return true;
    }
    case TypeDate: {
        QDateTime dt;
        // A date-time cell is taken as is, and a number cell as a spreadsheet date serial. Text
        // has its slashes turned into dashes before parsing.
        if (cell.typeId() == QMetaType::QDateTime)
            dt = cell.toDateTime();
        else if (cell.typeId() == QMetaType::Double)
            dt = platform::XlsxReader::fromSerial(cell.toDouble());
        else
            dt = db::parseDateTimeText(QString(text).replace(QLatin1Char('/'), QLatin1Char('-')));
        if (!dt.isValid()) {
            reason = label + QStringLiteral("不是有效日期：") + text;
            return false;
        }
        out = dt;
        return true;
    }
    case TypeStaff:
    case TypeServiceStaff: {
        // The cell may hold a staff name or code; the stored value is the code that staffCode
        // finds.
        const QString code = staffCode(text);
        if (code.isEmpty()) {
            reason = label + QStringLiteral("无此员工：") + text;
            return false;
        }
        out = code;
        return true;
    }
    default:
        out = text;
        return true;
    }
}

// Throws db::Error before any transaction when no writer is registered. Sheet rows are 1-based,
// cells are read 0-based (r = sheetRow - 1), and firstRow is raised to at least 1.
Report ImportRun::run(const platform::XlsxSheet& cells, int firstRow, int lastRow,
                      const std::function<void(int, int)>& progress) {
    Report report;
    const auto it = writers().find(key(table_));
    if (it == writers().end())
        throw db::Error(QStringLiteral("import"), QStringLiteral("no writer for ") + table_);
    const RowWriter& writer = it->second;

    struct Field {
        const MapRow* row;
        int column;
    };
    std::vector<Field> fields;
    // Only mappings that are ticked and have both a valid column letter and a field take part.
    for (const auto& m : map_) {
        const int column = columnIndex(m.column);
        if (m.selected && column >= 0 && !m.field.isEmpty())
            fields.push_back({&m, column});
    }
    firstRow = std::max(firstRow, 1);
    const int total = std::max(0, lastRow - firstRow + 1);
    db::Transaction tx(conn_);
    for (int sheetRow = firstRow; sheetRow <= lastRow; ++sheetRow) {
        // Reports the number of rows done before each row, then (total, total) at the end.
        if (progress)
            progress(sheetRow - firstRow, total);
        const int r = sheetRow - 1;
        ImportRow row;
        row.sheetRow = sheetRow;
        bool anyValue = false;
        QString reason;
        for (const Field& f : fields) {
            const QVariant cell = cells.cell(r, f.column);
            QVariant value;
            // Once a row has a reason, its later cells are not converted and stay null, so only
            // the first failure is reported. A failed conversion counts as a value, so the row is
            // reported as refused rather than counted as empty.
            if (reason.isEmpty() && !convert(*f.row, cell, value, reason))
                anyValue = true;
            if (!value.isNull())
                anyValue = true;
            row.values.insert(f.row->field.toLower(), value);
            row.captions.insert(f.row->field.toLower(), f.row->caption);
        }
        // A row in which every mapped cell is empty counts in emptyRows and is neither written nor
        // reported.
        if (!anyValue) {
            ++report.emptyRows;
            continue;
        }
        if (!reason.isEmpty()) {
            report.refused.push_back({sheetRow, reason});
            continue;
        }
        // Each row on its own: a refused row leaves nothing behind.
        db::Transaction rowTx(conn_);
        try {
            writer(conn_, row, options_);
            rowTx.commit();
            ++report.imported;
        } catch (const RowRefused& e) {
            rowTx.rollback();
            report.refused.push_back({sheetRow, e.reason()});
        } catch (const db::Error& e) {
            rowTx.rollback();
            report.refused.push_back({sheetRow, e.message()});
        }
    }
    // The outer transaction commits the rows that were written. If a db::Error escapes the loop,
    // the outer transaction is left uncommitted.
    tx.commit();
    if (progress)
        progress(total, total);
    return report;
}

} // namespace excelimport

// ---------------------------------------------------------------------------------------------

namespace {

// The five grid columns, in the order of the header labels set in the constructor.
enum ImportGridColumn { ColCaption, ColColumn, ColSelected, ColType, ColNote };
const QColor kTickBackground(255, 255, 230);

// The reader's text as the operator may read it. The reader words its texts in Chinese, but some
// end, after "：", in the reason of the library below it (libzip's, the XML parser's), which is
// English: that tail is left out, and so is a text without any Chinese. The error file keeps the
// whole text.
QString readerTextShown(const QString& readerText) {
    static const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
    QString text = readerText.trimmed();
    // Example: "无法读取：zip error" gives "无法读取", since the tail after the last full-width colon has
    // no Han character. Text with no Han character at all gives an empty string, and
    // tellUnreadable then shows its fallback.
    const qsizetype colon = text.lastIndexOf(QStringLiteral("："));
    if (colon >= 0 && !text.mid(colon + 1).contains(chinese))
        text.truncate(colon);
    return text.contains(chinese) ? text : QString();
}

// Tells a workbook or worksheet the reader could not read: `what` in Chinese, then the reader's
// own words where they are Chinese, else `fallback`; the reader's whole text goes to the error
// file, under the dialog's `procedure`.
void tellUnreadable(const QString& procedure, const QString& what, const QString& readerText, const QString& fallback) {
    AppendErrorBlock(readerText, QStringLiteral("XlsxReader"), QStringLiteral("UntExcelInsertList"), procedure,
                     QString());
    const QString shown = readerTextShown(readerText);
    ShowBox(QStringLiteral("错误"), what + QLatin1Char('\n') + (shown.isEmpty() ? fallback : shown), ui::Icon::Critical);
}

// The column of each caption in a worksheet's heading row, by the caption's text (blanks around
// and letter case do not count).
QHash<QString, int> headingColumns(const platform::XlsxSheet& sheet, int row) {
    QHash<QString, int> columns;
    for (int c = 0; c < sheet.columnCount(); ++c) {
        const QString caption = sheet.cell(row, c).toString().trimmed().toLower();
        if (!caption.isEmpty() && !columns.contains(caption))
            columns.insert(caption, c);
    }
    return columns;
}

// The 对应列 cells choose a column letter of the worksheet.
class ColumnDelegate : public QStyledItemDelegate {
public:
    // The form is the delegate's QObject parent and owns it.
    ColumnDelegate(TFrmExcelInsertList* form) : QStyledItemDelegate(form), form_(form) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        // The first item is empty, so the operator can clear a mapping's column.
        combo->addItem(QString());
        combo->addItems(form_->columnChoices());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const int i = combo->findText(index.data().toString());
        // A letter that is not among the choices selects the empty item.
        combo->setCurrentIndex(std::max(0, i));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // The value goes to SetColumn rather than into the model, so map_ and its changed mark are
        // updated and showRow rewrites the cell.
        form_->SetColumn(index.row(), static_cast<QComboBox*>(editor)->currentText());
    }

private:
    TFrmExcelInsertList* form_;
};

} // namespace

// The flag argument is not used. An empty caption gives the title "信息导入".
TFrmExcelInsertList::TFrmExcelInsertList(const QString& tableName, const QString& caption, int /*flag*/, QWidget* parent)
    : QDialog(parent), table_(tableName), caption_(caption.isEmpty() ? QStringLiteral("信息导入") : caption) {
    setObjectName(QStringLiteral("TFrmExcelInsertList"));
    setWindowTitle(caption_);
    resize(760, 560);

    EdtPath = new QLineEdit(this);
    EdtPath->setObjectName(QStringLiteral("EdtPath"));
    // The filter lets a double-click in the path edit open the file chooser.
    EdtPath->installEventFilter(this);
    BtnBrowse = new QPushButton(QStringLiteral("..."), this);
    BtnBrowse->setObjectName(QStringLiteral("BtnBrowse"));
    CBSheet = new QComboBox(this);
    CBSheet->setObjectName(QStringLiteral("CBSheet"));
    EdtBeginRow = new QLineEdit(QStringLiteral("2"), this);
    EdtBeginRow->setObjectName(QStringLiteral("EdtBeginRow"));
    EdtEndRow = new QLineEdit(this);
    EdtEndRow->setObjectName(QStringLiteral("EdtEndRow"));
    for (QLineEdit* e : {EdtBeginRow, EdtEndRow})
        e->setValidator(new QIntValidator(0, 1048576, e));

    GroupMode = new QGroupBox(QStringLiteral("导入模式"), this);
    GroupMode->setObjectName(QStringLiteral("GroupMode"));
    RBAdd = new QRadioButton(QStringLiteral("新增"), GroupMode);
    RBAdd->setObjectName(QStringLiteral("RBAdd"));
    RBModify = new QRadioButton(QStringLiteral("修改"), GroupMode);
    RBModify->setObjectName(QStringLiteral("RBModify"));
    RBAdd->setChecked(true);
    auto* modeLayout = new QHBoxLayout(GroupMode);
    modeLayout->addWidget(RBAdd);
    modeLayout->addWidget(RBModify);
    GroupCode = new QGroupBox(QStringLiteral("单号重复"), this);
    GroupCode->setObjectName(QStringLiteral("GroupCode"));
    RBSkip = new QRadioButton(QStringLiteral("不导入"), GroupCode);
    RBSkip->setObjectName(QStringLiteral("RBSkip"));
    RBNewCode = new QRadioButton(QStringLiteral("按新单号导入"), GroupCode);
    RBNewCode->setObjectName(QStringLiteral("RBNewCode"));
    RBSkip->setChecked(true);
    auto* codeLayout = new QHBoxLayout(GroupCode);
    codeLayout->addWidget(RBSkip);
    codeLayout->addWidget(RBNewCode);

    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("导入内容"), QStringLiteral("对应列"), QStringLiteral("选择"),
                                        QStringLiteral("数据类型"), QStringLiteral("说明")});
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every trigger starts editing, but showRow makes only the 对应列 cells editable.
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid1->setItemDelegateForColumn(ColColumn, new ColumnDelegate(this));
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(ColCaption, 120);
    DBGrid1->setColumnWidth(ColColumn, 70);
    DBGrid1->setColumnWidth(ColSelected, 50);
    DBGrid1->setColumnWidth(ColType, 100);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    BtnImport = NewPushButton(this, "BtnImport", QStringLiteral("执行导入"));
    BtnSaveSet = NewPushButton(this, "BtnSaveSet", QStringLiteral("保存设置"));
    BtnSelectAll = NewPushButton(this, "BtnSelectAll", QStringLiteral("全选"));
    BtnClearAll = NewPushButton(this, "BtnClearAll", QStringLiteral("全清"));
    BtnInitCol = NewPushButton(this, "BtnInitCol", QStringLiteral("初始化列"));
    BtnClose = NewPushButton(this, "BtnClose", QStringLiteral("关闭"));
    // BtnBrowse does not become the default button when it has the focus.
    BtnBrowse->setAutoDefault(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(EdtPath, 1);
    pathRow->addWidget(BtnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文件路径"), pathRow);
    form->addRow(QStringLiteral("工作表名"), CBSheet);
    auto* rows = new QHBoxLayout;
    rows->addWidget(new QLabel(QStringLiteral("导入起始行"), this));
    rows->addWidget(EdtBeginRow);
    rows->addWidget(new QLabel(QStringLiteral("导入终止行"), this));
    rows->addWidget(EdtEndRow);
    rows->addStretch();
    form->addRow(rows);
    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupMode);
    groups->addWidget(GroupCode);
    groups->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnImport, BtnSaveSet, BtnSelectAll, BtnClearAll, BtnInitCol})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(groups);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(BtnBrowse, &QPushButton::clicked, this, &TFrmExcelInsertList::BtnBrowseClick);
    // Typing a new path marks the workbook as not open, so the next OpenWorkbook reads the file
    // again.
    connect(EdtPath, &QLineEdit::textEdited, this, [this] { bookOpen_ = false; });
    connect(EdtPath, &QLineEdit::returnPressed, this, [this] {
        if (OpenWorkbook())
            CBSheet->setFocus();
    });
    // Return and leaving the edit can both fire; the bookOpen_ test in OpenWorkbook keeps the
    // second from reopening.
    connect(EdtPath, &QLineEdit::editingFinished, this, [this] { OpenWorkbook(); });
    connect(CBSheet, &QComboBox::currentIndexChanged, this, &TFrmExcelInsertList::SheetChanged);
    connect(BtnImport, &QPushButton::clicked, this, &TFrmExcelInsertList::BtnImportClick);
    connect(BtnSaveSet, &QPushButton::clicked, this, &TFrmExcelInsertList::BtnSaveSetClick);
    connect(BtnSelectAll, &QPushButton::clicked, this, &TFrmExcelInsertList::BtnSelectAllClick);
    connect(BtnClearAll, &QPushButton::clicked, this, &TFrmExcelInsertList::BtnClearAllClick);
    connect(BtnInitCol, &QPushButton::clicked, this, &TFrmExcelInsertList::BtnInitColClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A single click on the 选择 column flips the tick. That column is not editable.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == ColSelected)
            ToggleSelected(row);
    });
    SetFormStyle(this);
}

TFrmExcelInsertList::~TFrmExcelInsertList() {
    if (entryLogged_)
        LogFormLeft(caption_);
}

bool TFrmExcelInsertList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EdtPath && event->type() == QEvent::MouseButtonDblClick) {
        BtnBrowseClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A mapping load error is shown, and the grid is then filled with whatever map_ holds. GroupCode
// appears when the first mapping row has ZDCodeFlag above 0. GroupMode is hidden for
// CustomInfo_Hmd.
void TFrmExcelInsertList::FormShow() {
    if (!entryLogged_) {
        entryLogged_ = true;
        LogFormEntered(caption_);
    }
    try {
        map_ = excelimport::loadMap(DM_data->conn(), table_);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
    }
    GroupCode->setVisible(!map_.empty() && map_.front().zdCodeFlag > 0);
    GroupMode->setVisible(table_.compare(QStringLiteral("CustomInfo_Hmd"), Qt::CaseInsensitive) != 0);
    fillGrid();
}

// Creates each cell's item once, then rewrites every row's text and flags from map_.
void TFrmExcelInsertList::fillGrid() {
    DBGrid1->setRowCount(static_cast<int>(map_.size()));
    for (int r = 0; r < static_cast<int>(map_.size()); ++r) {
        for (int c = 0; c < 5; ++c)
            if (!DBGrid1->item(r, c))
                DBGrid1->setItem(r, c, new QTableWidgetItem);
        showRow(r);
    }
    if (!map_.empty())
        DBGrid1->setCurrentCell(0, ColCaption);
}

// Only the column letter is editable. A ticked row shows √ on the pale background.
void TFrmExcelInsertList::showRow(int r) {
    const auto& m = map_[static_cast<std::size_t>(r)];
    const auto set = [&](int c, const QString& text, bool editable) {
        QTableWidgetItem* item = DBGrid1->item(r, c);
        item->setText(text);
        item->setFlags(editable ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                                : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    };
    set(ColCaption, m.caption, false);
    set(ColColumn, m.column, true);
    set(ColSelected, m.selected ? QStringLiteral("√") : QString(), false);
    DBGrid1->item(r, ColSelected)->setTextAlignment(Qt::AlignCenter);
    DBGrid1->item(r, ColSelected)->setBackground(m.selected ? QBrush(kTickBackground) : QBrush());
    set(ColType, excelimport::typeName(m.type), false);
    set(ColNote, m.note, false);
}

// A row outside map_ is ignored.
void TFrmExcelInsertList::ToggleSelected(int row) {
    if (row < 0 || row >= static_cast<int>(map_.size()))
        return;
    auto& m = map_[static_cast<std::size_t>(row)];
    m.selected = !m.selected;
    m.changed = true;
    showRow(row);
}

// Normalizes input such as "b " to "B". The row is marked changed only when the letters differ.
void TFrmExcelInsertList::SetColumn(int row, const QString& letters) {
    if (row < 0 || row >= static_cast<int>(map_.size()))
        return;
    auto& m = map_[static_cast<std::size_t>(row)];
    const QString value = letters.trimmed().toUpper();
    if (m.column != value) {
        m.column = value;
        m.changed = true;
    }
    showRow(row);
}

// Marks only the rows whose tick actually changes, so the next saveMap writes just those rows.
void TFrmExcelInsertList::BtnSelectAllClick() {
    for (auto& m : map_)
        if (!m.selected) {
            m.selected = true;
            m.changed = true;
        }
    fillGrid();
}

void TFrmExcelInsertList::BtnClearAllClick() {
    for (auto& m : map_)
        if (m.selected) {
            m.selected = false;
            m.changed = true;
        }
    fillGrid();
}

// Example: begin row 3 gives heading row 2, sheet index 1; begin row 1 or 2 gives heading row 1. A
// mapping whose caption matches no heading gets an empty letter. With no sheet read, every letter
// is cleared.
void TFrmExcelInsertList::BtnInitColClick() {
    // The heading is the row above the first row imported (the first row when that is row 1).
    const int headingRow = std::max(1, EdtBeginRow->text().toInt() - 1);
    const QHash<QString, int> columns =
        headingRow <= cells_.rowCount() ? headingColumns(cells_, headingRow - 1) : QHash<QString, int>();
    for (auto& m : map_) {
        const int c = columns.value(m.caption.trimmed().toLower(), -1);
        const QString letters = c >= 0 ? ExcelColName(c + 1) : QString();
        if (m.column != letters) {
            m.column = letters;
            m.changed = true;
        }
    }
    fillGrid();
}

// On failure map_ keeps its changed marks, because saveMap updates them only after its commit, so
// the save can be repeated.
void TFrmExcelInsertList::BtnSaveSetClick() {
    try {
        excelimport::saveMap(DM_data->conn(), map_);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    ShowInfo(QStringLiteral("保存成功"));
}

// Cancelling the chooser clears the path. bookOpen_ is reset here because setText, unlike typing,
// does not emit textEdited.
void TFrmExcelInsertList::BtnBrowseClick() {
    QFileDialog dialog(this, QStringLiteral("选择Excel文件"));
    dialog.setObjectName(QStringLiteral("OpenExcelDialog"));
    platform::PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("EXCEL文件(*.xlsx *.XLSX)"), QStringLiteral("所有文件(*.*)")});
    QString path;
    if (ui::execDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().constFirst();
    EdtPath->setText(path);
    EdtPath->setFocus();
    bookOpen_ = false;
}

// Returns the current state when the path is empty or the workbook is already open. A failed open
// leaves book_ as it was and bookOpen_ false.
bool TFrmExcelInsertList::OpenWorkbook() {
    const QString path = EdtPath->text().trimmed();
    if (path.isEmpty() || bookOpen_)
        return bookOpen_;
    auto book = std::make_unique<platform::XlsxReader>();
    if (!book->open(path)) {
        tellUnreadable(QStringLiteral("OpenWorkbook"), QStringLiteral("Excel 文件打开失败!"), book->errorText(),
                       QStringLiteral("%1 不是 xlsx 工作簿或文件已损坏").arg(path));
        return false;
    }
    book_ = std::move(book);
    bookOpen_ = true;
    cells_ = {};
    sheetProblem_.clear();
    letters_.clear();
    {
        // The sheet list is filled with signals blocked and no current index, so the
        // setCurrentIndex(0) below emits exactly one SheetChanged(0).
        const QSignalBlocker block(CBSheet);
        CBSheet->clear();
        CBSheet->addItems(book_->sheetNames());
        CBSheet->setCurrentIndex(-1);
    }
    if (CBSheet->count() > 0)
        CBSheet->setCurrentIndex(0);
    return true;
}

// An empty sheet with reader error text records sheetProblem_, which blocks the import. An empty
// sheet without error text counts as a plain empty sheet. Otherwise the end row is set to the
// sheet's row count, and letters_ gets one letter per column.
void TFrmExcelInsertList::SheetChanged(int index) {
    if (!book_ || index < 0)
        return;
    cells_ = book_->readSheet(index);
    sheetProblem_.clear();
    if (cells_.isEmpty() && !book_->errorText().isEmpty()) {
        const QString fallback = QStringLiteral("工作表“%1”已损坏").arg(CBSheet->itemText(index));
        sheetProblem_ = readerTextShown(book_->errorText());
        if (sheetProblem_.isEmpty())
            sheetProblem_ = fallback;
        letters_.clear();
        tellUnreadable(QStringLiteral("SheetChanged"), QStringLiteral("Excel 工作表读取失败!"), book_->errorText(),
                       fallback);
        return;
    }
    EdtEndRow->setText(QString::number(cells_.rowCount()));
    letters_.clear();
    for (int c = 1; c <= cells_.columnCount(); ++c)
        letters_ << ExcelColName(c);
}

// The checks run in this order: workbook and sheet chosen, sheet readable, sane row range, at
// least one ticked mapping with a valid letter, a writer registered, then the write right when one
// is set. Each check stops with a message.
void TFrmExcelInsertList::BtnImportClick() {
    if (!bookOpen_ || CBSheet->currentIndex() < 0) {
        ShowInfo(QStringLiteral("请先选择要导入的Excel文件和工作表!"));
        return;
    }
    if (!sheetProblem_.isEmpty()) {
        ShowBox(QStringLiteral("错误"), QStringLiteral("Excel 文件无法读取，没有导入任何数据!\n") + sheetProblem_,
                ui::Icon::Critical);
        return;
    }
    const int first = EdtBeginRow->text().toInt();
    const int last = EdtEndRow->text().toInt();
    // first must be at least 1 and last at least first. An end row past the sheet's last row is
    // not refused here.
    if (first < 1 || last < first) {
        ShowInfo(QStringLiteral("导入起始行和终止行不正确!"));
        return;
    }
    bool anyField = false;
    for (const auto& m : map_)
        anyField = anyField || (m.selected && excelimport::columnIndex(m.column) >= 0);
    if (!anyField) {
        ShowInfo(QStringLiteral("请选择要导入的内容和对应列!"));
        return;
    }
    if (!excelimport::hasRowWriter(table_)) {
        ShowInfo(QStringLiteral("“") + caption_ + QStringLiteral("”暂不能导入!"));
        return;
    }
    if (writeRight_.right != 0 && !MayWrite(writeRight_))
        return;
    excelimport::Options options;
    // The groups the table offers (FormShow hides the others), whether or not the window is on
    // screen yet.
    options.mode = !GroupMode->isHidden() && RBModify->isChecked() ? excelimport::ImportMode::Modify
                                                                   : excelimport::ImportMode::Add;
    options.duplicate = !GroupCode->isHidden() && RBNewCode->isChecked() ? excelimport::DuplicateNumber::NewNumber
                                                                         : excelimport::DuplicateNumber::Skip;
    options.operatorId = DM_data->LoginUserID;
    options.now = GetServerDateTime();
    options.departFilter = DM_data->DepartFilter;
    excelimport::ImportRun run(DM_data->conn(), table_, map_, options);
    // The range is set here and reset on each progress call, so the bar always has a maximum of at
    // least 1.
    ProgressBar1->setRange(0, std::max(1, last - first + 1));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        report_ = run.run(cells_, first, last, [this](int done, int total) {
            ProgressBar1->setMaximum(std::max(1, total));
            ProgressBar1->setValue(done);
        });
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        ShowBox(QStringLiteral("错误"), QStringLiteral("导入失败，没有导入任何数据!\n") + e.message(), ui::Icon::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
    // The system log records how many rows were imported; refused rows appear only in the summary
    // box.
    write_sys_log(DM_data->LoginUserID, caption_, QStringLiteral("导入数据 %1 条").arg(report_.imported));
    ShowInfo(report_.summary());
}

// The write right is set before FormShow, and it is checked when the operator starts an import.
void ShowExcelInsertList(const QString& tableName, const QString& caption, int flag, const ActionRight& right) {
    TFrmExcelInsertList dlg(tableName, caption, flag);
    dlg.setWriteRight(right);
    dlg.FormShow();
    ui::execDialog(dlg);
}

} // namespace core
