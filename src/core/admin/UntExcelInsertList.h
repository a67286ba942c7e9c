#pragma once

#include "core/base/ActionRight.h"
#include "db/Money.h"
#include "platform/XlsxReader.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <optional>
#include <memory>
#include <stdexcept>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace db {
class Connection;
}
namespace core {

// The Excel import: the column maps of ExcelInsertList and the import run. No widgets.
namespace excelimport {

// LType: how a worksheet cell is read.
enum FieldType { TypeText = 0, TypeNumber = 1, TypeMoney = 2, TypeDate = 3, TypeStaff = 4, TypeServiceStaff = 5 };
// Any other type is a document number.
QString typeName(int type);

struct MapRow {
    int recnum = 0;
    QString tableName;
    QString caption;  // 导入内容
    QString field;    // the target column
    QString column;   // 对应列: a column letter, empty when not mapped
    bool selected = false;
    int type = TypeText;
    QString note;
    int zdCodeFlag = 0;
    bool changed = false;
    qint64 rowVersion = 0; // as loaded or last saved
};

// The map of a table in display order.
std::vector<MapRow> loadMap(db::Connection& conn, const QString& tableName);
// Writes back the column and the tick of every changed row, at once, each into its row as loaded
// (db::updateLoadedRow: a row changed or deleted since refuses the whole save, nothing written).
void saveMap(db::Connection& conn, std::vector<MapRow>& rows);

// "A" -> 0, "AD" -> 29; -1 for anything else.
int columnIndex(const QString& letters);

enum class ImportMode { Add, Modify };
enum class DuplicateNumber { Skip, NewNumber };

struct Options {
    ImportMode mode = ImportMode::Add;
    DuplicateNumber duplicate = DuplicateNumber::Skip;
    QString operatorId;
    QDateTime now; // the server's time
    // The operator's store filter (the login's DepartFilter, made of store ids; empty: every
    // store): 修改 finds only documents of these stores.
    QString departFilter;
};

// One worksheet row converted: the target columns with their values (a NULL QVariant for an
// empty cell), plus the captions for messages.
struct ImportRow {
    int sheetRow = 0; // as Excel numbers it
    QHash<QString, QVariant> values;   // by target column, lower case
    QHash<QString, QString> captions;  // by target column, lower case
    bool has(const QString& field) const { return values.contains(field.toLower()); }
    QVariant value(const QString& field) const { return values.value(field.toLower()); }
    QString text(const QString& field) const { return values.value(field.toLower()).toString().trimmed(); }
    // The column's caption in quotes, for refusals.
    QString label(const QString& field) const;
    // Typed values; an empty cell has none. A cell that is not a number is refused (RowRefused).
    QDate date(const QString& field) const;
    QDateTime dateTime(const QString& field) const;
    std::optional<qint64> count(const QString& field) const;
    // An amount of any numeric cell; one outside the range of amounts is refused (RowRefused).
    std::optional<Money> amount(const QString& field) const;
};

// Why a cell's text is no amount: out of the range of amounts (Money::min() to Money::max()) when
// it is a number, else not an amount at all. `label` is the column's caption in quotes.
QString notAnAmount(const QString& label, const QString& text);

// A row the writer will not import; the reason is shown to the operator.
class RowRefused : public std::runtime_error {
public:
    explicit RowRefused(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// The id of a row the cell names: found by its name (`byName`, one bound value) or, when no
// name matches and the cell holds a whole number, by that id (`byId`); a cell that names nothing
// is refused with the column's label, `missing` and the text.
int lookUpId(db::Connection& conn, const ImportRow& row, const QString& field, const QString& byName,
             const QString& byId, const QString& missing);
// A store (Department) by its name or id.
int departmentId(db::Connection& conn, const ImportRow& row, const QString& field);
// Refuses a store outside the operator's stores (core::server::mayUseStore) with
// "“<column>”不在操作员的门店权限内：<store>": the row's text when it names the store, else the
// store's name. No store passes.
void refuseStoreOutside(db::Connection& conn, const ImportRow& row, const QString& field, const Options& options,
                        std::optional<int> departId);

// Fills the members of a record from the columns present in a row, by a table of column names and
// setters: `text`, `money`, `count` and `date` make the setter of a member of that kind.
template <class Record>
class RecordFiller {
public:
    using Setter = std::function<void(Record&, const QString&)>;

    explicit RecordFiller(const ImportRow& row) : row_(row) {}

    Setter text(QString Record::*member) const {
        return [&row = row_, member](Record& r, const QString& f) { r.*member = row.text(f); };
    }
    template <class MoneyValue>
    Setter money(std::optional<MoneyValue> Record::*member) const {
        return [&row = row_, member](Record& r, const QString& f) { r.*member = MoneyValue::fromDb(row.value(f)); };
    }
    Setter count(std::optional<qint64> Record::*member) const {
        return [&row = row_, member](Record& r, const QString& f) { r.*member = row.count(f); };
    }
    Setter date(QDate Record::*member) const {
        return [&row = row_, member](Record& r, const QString& f) { r.*member = row.date(f); };
    }
    Setter dateTime(QDateTime Record::*member) const {
        return [&row = row_, member](Record& r, const QString& f) { r.*member = row.dateTime(f); };
    }

    // Runs the setter of every listed column the row holds.
    void fill(Record& record, std::initializer_list<std::pair<const char*, Setter>> setters) const {
        for (const auto& [field, set] : setters) {
            const QString f = QString::fromLatin1(field);
            if (row_.has(f))
                set(record, f);
        }
    }

private:
    const ImportRow& row_;
};

// Writes one converted row into its table (throws RowRefused or db::Error). Each target table
// that can be imported has one; rental records are written through the rental order's save.
using RowWriter = std::function<void(db::Connection&, const ImportRow&, const Options&)>;
void registerRowWriter(const QString& tableName, RowWriter writer);
bool hasRowWriter(const QString& tableName);
// Whether a form offers the import of a table: a row writer exists and the column settings of
// the table are stored (ExcelInsertList); false when the database cannot tell.
bool importOffered(const QString& tableName);

struct Refusal {
    int sheetRow = 0;
    QString reason;
};

struct Report {
    int imported = 0;
    int emptyRows = 0;
    std::vector<Refusal> refused;
    // "导入完成，共导入 n 条记录。" and the refused rows with their reasons.
    QString summary(int maxLines = 20) const;
};

// Imports rows firstRow..lastRow (Excel's numbering) of a worksheet's cells through the table's
// writer, converting each selected and mapped field by its type. Every row is tried on its
// own (a refused row leaves nothing behind); the imported rows are committed together.
class ImportRun {
public:
    ImportRun(db::Connection& conn, QString tableName, std::vector<MapRow> map, Options options);

    // Converts one cell by type; false (with the reason) when it cannot be read as that type.
    bool convert(const MapRow& field, const QVariant& cell, QVariant& out, QString& reason);

    Report run(const platform::XlsxSheet& cells, int firstRow, int lastRow,
               const std::function<void(int done, int total)>& progress = {});

private:
    QString staffCode(const QString& nameOrCode);

    db::Connection& conn_;
    QString table_;
    std::vector<MapRow> map_;
    Options options_;
    QHash<QString, QString> staffCache_;
};

} // namespace excelimport

// "信息导入": relates worksheet columns to the fields of a table and imports the rows.
class TFrmExcelInsertList : public QDialog {
    Q_OBJECT
public:
    TFrmExcelInsertList(const QString& tableName, const QString& caption, int flag, QWidget* parent = nullptr);
    ~TFrmExcelInsertList() override;

    void FormShow();
    void BtnBrowseClick();      // the path's button and a double-click on it
    // Opens the workbook of the path unless it is open already; false when it cannot be read.
    bool OpenWorkbook();
    void SheetChanged(int index);
    void BtnImportClick();      // 执行导入
    // The right the opener asked for the import, asked again as 执行导入 writes (none: every
    // operator).
    void setWriteRight(const ActionRight& right) { writeRight_ = right; }
    void BtnSaveSetClick();     // 保存设置
    void BtnSelectAllClick();   // 全选
    void BtnClearAllClick();    // 全清
    void BtnInitColClick();     // 初始化列
    void ToggleSelected(int row);
    void SetColumn(int row, const QString& letters);

    const std::vector<excelimport::MapRow>& map() const { return map_; }
    QStringList columnChoices() const { return letters_; }
    const excelimport::Report& lastReport() const { return report_; }

    QLineEdit* EdtPath = nullptr;
    QPushButton* BtnBrowse = nullptr;
    QComboBox* CBSheet = nullptr;
    QLineEdit* EdtBeginRow = nullptr;
    QLineEdit* EdtEndRow = nullptr;
    QGroupBox* GroupMode = nullptr;
    QRadioButton* RBAdd = nullptr;
    QRadioButton* RBModify = nullptr;
    QGroupBox* GroupCode = nullptr;
    QRadioButton* RBSkip = nullptr;
    QRadioButton* RBNewCode = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* BtnSaveSet = nullptr;
    QPushButton* BtnSelectAll = nullptr;
    QPushButton* BtnClearAll = nullptr;
    QPushButton* BtnInitCol = nullptr;
    QPushButton* BtnClose = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    void showRow(int row);

    QString table_;
    QString caption_;
    std::vector<excelimport::MapRow> map_;
    std::unique_ptr<platform::XlsxReader> book_;
    bool bookOpen_ = false;
    platform::XlsxSheet cells_;
    QString sheetProblem_; // why the chosen worksheet could not be read; empty when it was
    QStringList letters_;
    excelimport::Report report_;
    bool entryLogged_ = false;
    ActionRight writeRight_{0, kNoActionRight};
};

// Opens the import dialog for a table modally (callers pass flag 0); `right`, the one its opener
// asked, is asked again when 执行导入 writes.
void ShowExcelInsertList(const QString& tableName, const QString& caption, int flag,
                         const ActionRight& right = {0, kNoActionRight});

} // namespace core
