/*
 * Reads and writes a grid's column layout (visibility, width) and column fields (field name,
 * caption) as comma-separated "FieldName"+n entries of SYS.INI sections, and adds title sorting,
 * display formats and dialog launchers. Loading goes through applyStoredLayout and
 * applyStoredFields. Each pulls the grid's columns from the view, overlays every stored position
 * and collects the positions the section lacks into Seeds, which writeSeeds then writes in one
 * call. Saving rewrites entries from the grid's current columns. Only min(column count,
 * kMaxGridPositions) positions are ever read or written.
 */
#include "core/lists/GridRoutines.h"

#include "core/lists/DataGrid.h"
#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "core/lists/UntCheckCol.h"
#include "core/lists/UntDingwei.h"

#include <functional>
#include <optional>
#include <utility>

namespace core {

namespace {

// Keys are 1-based: position index 0 maps to "FieldName1".
QString positionKey(int n) {
    return QStringLiteral("FieldName") + QString::number(n);
}

// A grid with 200 columns reads and writes only 151 positions; the remaining columns keep their
// in-memory values.
int positions(const DataGrid* grid) {
    return std::min<int>(grid->columns().size(), kMaxGridPositions);
}

QString fieldSectionOf(const QString& section) {
    return section + QStringLiteral("_sx");
}

// The positions a grid's first opening adds to SYS.INI, by section: written at once.
using Seeds = QList<std::pair<QString, QList<QPair<QString, QString>>>>;

// The stored value of each of the grid's positions in a section; a position the section lacks
// reads as unset and is seeded with the value `fresh` gives for it.
std::vector<std::optional<QString>> readOrSeedPositions(const SysIni& ini, const DataGrid* grid, const QString& section,
                                                        const std::function<QString(int)>& fresh, Seeds& seeds) {
    // The result has exactly n entries, index i for key "FieldName"+(i+1); only keys present in
    // the section get a value.
    const int n = positions(grid);
    std::vector<std::optional<QString>> stored(n);
    QList<QPair<QString, QString>> missing;
    for (int i = 0; i < n; ++i) {
        const QString key = positionKey(i + 1);
        if (ini.contains(section, key))
            stored[i] = ini.value(section, key);
        else
            missing.append({key, fresh(i)});
    }
    // A section that already holds every position adds no seed, so it causes no write.
    if (!missing.isEmpty())
        seeds.append({section, missing});
    return stored;
}

void writeSeeds(SysIni& ini, const Seeds& seeds) {
    if (!seeds.isEmpty())
        ini.setValues(seeds);
}

void applyStoredLayout(DataGrid* grid, const SysIni& ini, const QString& section, Seeds& seeds) {
    // The columns are refreshed from the view before any are seeded or overwritten.
    grid->syncFromView();
    auto& cols = grid->columns();
    // A width of exactly 64 becomes 65 before seeding, so a freshly seeded entry never holds 64;
    // SaveGridLayout writes 63 in its place.
    for (auto& c : cols)
        if (c.width == 64)
            c.width = 65;
    // A missing position is seeded from the current column: the third column, visible and 80 wide,
    // becomes "3,1,80,".
    const auto stored = readOrSeedPositions(ini, grid, section, [&cols](int i) {
        return QStringLiteral("%1,%2,%3,").arg(i + 1).arg(cols[i].visible ? 1 : 0).arg(cols[i].width);
    }, seeds);
    for (int i = 0; i < int(stored.size()); ++i) {
        if (!stored[i])
            continue;
        // Only a part 1 equal to "1" shows the column; any other or missing part hides it.
        cols[i].visible = GridIniPart(*stored[i], 1) == u"1";
        bool ok = false;
        const int width = GridIniPart(*stored[i], 2).trimmed().toInt(&ok);
        // An unparsable or non-positive width keeps the column's current width.
        if (ok && width > 0)
            cols[i].width = width;
    }
    grid->applyLayout();
}

void applyStoredFields(DataGrid* grid, const SysIni& ini, const QString& fieldSection, Seeds& seeds) {
    grid->syncFromView();
    auto& cols = grid->columns();
    // Missing positions are seeded as "field,caption," from the current column.
    const auto stored = readOrSeedPositions(ini, grid, fieldSection, [&cols](int i) {
        return cols[i].fieldName + QLatin1Char(',') + cols[i].caption + QLatin1Char(',');
    }, seeds);
    for (int i = 0; i < int(stored.size()); ++i) {
        if (!stored[i])
            continue;
        // A stored value with too few commas yields an empty field name or caption, which
        // overwrites the column's own.
        cols[i].fieldName = GridIniPart(*stored[i], 0);
        cols[i].caption = GridIniPart(*stored[i], 1);
    }
    // columnsChanged is called after every overlay, even when nothing was stored.
    grid->columnsChanged();
}

} // namespace

// Skips n commas and returns the text up to the next one: for "3,1,80," n=2 gives "80", but for
// "3,1,80" the last part has no closing comma and comes back empty.
QString GridIniPart(const QString& value, int n) {
    int start = 0;
    for (int k = 0; k < n; ++k) {
        const int comma = value.indexOf(QLatin1Char(','), start);
        if (comma < 0)
            return {};
        start = comma + 1;
    }
    const int comma = value.indexOf(QLatin1Char(','), start);
    return comma < 0 ? QString() : value.mid(start, comma - start);
}

bool SortColumnByTitle(DataGrid* grid, int column) {
    try {
        ListModel* model = grid ? grid->listModel() : nullptr;
        // A null grid, an unopened list or an out-of-range column is rejected before the model is
        // touched.
        if (!model || !model->isOpen() || column < 0 || column >= grid->columns().size())
            return false;
        const QString field = grid->columns()[column].fieldName;
        if (field.trimmed().isEmpty() || !model->hasField(field))
            return false;
        // A sort text containing "ASC" yields descending, and any other text, including an empty
        // one, yields ascending.
        const bool ascending = !model->sortText().contains(QStringLiteral("ASC"));
        const int row = grid->currentRow();
        model->sortByField(field, ascending);
        // After sorting, the current cell moves to row 0 of the clicked column, but only if a row
        // was current before.
        if (row >= 0)
            grid->setCurrentCell(0, column);
        return true;
    } catch (...) {
        return false;
    }
}

bool SortGridByTitle(DataGrid* grid, int column) {
    return SortColumnByTitle(grid, column);
}

void SetFieldFormats(ListModel* model, bool dateOnly) {
    if (!model || !model->isOpen())
        return;
    QHash<QString, QString> formats;
    for (const auto& field : model->fieldNames()) {
        const FieldKind kind = model->fieldKind(field);
        const QString upper = field.toUpper();
        // The name test goes through toUpper, so a money field named "TotalAmount" gets no
        // "#0.00".
        if ((kind == FieldKind::Float || kind == FieldKind::Money) && !upper.contains(QStringLiteral("AMOUNT"))
            && !upper.contains(QStringLiteral("NUM")))
            formats.insert(field, QStringLiteral("#0.00"));
        else if (isDateKind(kind))
            formats.insert(field, dateOnly ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd hh:nn"));
    }
    // Only the fields matched above get an entry in the map handed over.
    model->setDisplayFormats(formats);
}

void LoadGridLayout(DataGrid* grid, const QString& section) {
    SysIni ini;
    Seeds seeds;
    applyStoredLayout(grid, ini, section, seeds);
    writeSeeds(ini, seeds);
}

void LoadGridFields(DataGrid* grid, const QString& fieldSection) {
    SysIni ini;
    Seeds seeds;
    applyStoredFields(grid, ini, fieldSection, seeds);
    writeSeeds(ini, seeds);
}

void SaveGridLayout(DataGrid* grid, const QString& section) {
    grid->syncFromView();
    const auto& cols = grid->columns();
    SysIni ini;
    QList<QPair<QString, QString>> values;
    // Only positions already stored are rewritten; the loop stops at the first missing key, so
    // positions after a gap are not saved.
    for (int i = 0; i < positions(grid); ++i) {
        const QString key = positionKey(i + 1);
        if (!ini.contains(section, key))
            break;
        // The stored position part is kept and visibility and width are replaced: "5,1,80," for a
        // hidden column 100 wide becomes "5,0,100,".
        const QString first = GridIniPart(ini.value(section, key), 0);
        const int width = cols[i].width == 64 ? 63 : cols[i].width;
        values.append({key, QStringLiteral("%1,%2,%3,").arg(first).arg(cols[i].visible ? 1 : 0).arg(width)});
    }
    if (!values.isEmpty())
        ini.setValues(section, values);
}

void SaveGridFields(DataGrid* grid, const QString& fieldSection) {
    const auto& cols = grid->columns();
    QList<QPair<QString, QString>> values;
    // Every position is written from the current columns, whether or not the section had it,
    // without first refreshing from the view.
    for (int i = 0; i < positions(grid); ++i)
        values.append({positionKey(i + 1), cols[i].fieldName + QLatin1Char(',') + cols[i].caption + QLatin1Char(',')});
    if (!values.isEmpty())
        SysIni().setValues(fieldSection, values);
}

void DeleteGridLayout(const QString& section) {
    SysIni ini;
    ini.removeSection(section);
    // The field section's name is the layout section's name followed by "_sx".
    ini.removeSection(fieldSectionOf(section));
}

void ResetGridLayout(const QString& section) {
    // Only a Yes answer deletes; No leaves both sections as they are.
    if (ShowBox(QStringLiteral("提示"), QStringLiteral("是否恢复默认显示列？"), ui::Icon::Question,
                QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    DeleteGridLayout(section);
    ShowInfo(QStringLiteral("恢复成功，请重新打开界面后查看！"));
}

void ShowCheckCol(DataGrid* grid, const QString&) {
    TCheckCol dialog(grid);
    ui::execDialog(dialog);
}

void LoadGridSettings(DataGrid* grid, const QString& section) {
    // A first opening seeds both sections and writes the file once.
    SysIni ini;
    Seeds seeds;
    // Layout and fields share one Seeds list, so the missing positions of both sections are
    // gathered before the single write.
    applyStoredLayout(grid, ini, section, seeds);
    applyStoredFields(grid, ini, fieldSectionOf(section), seeds);
    writeSeeds(ini, seeds);
}

void ChooseGridColumns(DataGrid* grid, const QString& section) {
    ShowCheckCol(grid, section);
    // Layout and fields are saved after the chooser closes, whatever the dialog returned.
    SaveGridLayout(grid, section);
    SaveGridFields(grid, fieldSectionOf(section));
}

QVector<GridColumn> TextColumns(std::initializer_list<ColumnSpec> specs) {
    QVector<GridColumn> out;
    for (const ColumnSpec& c : specs)
        out.push_back({QString::fromLatin1(c.field), QString::fromUtf16(c.caption), c.width});
    return out;
}

void ShowQuickLocate(DataGrid* grid, int column) {
    // The quick-locate dialog opens only for a grid whose list is open.
    if (!grid || !grid->listModel() || !grid->listModel()->isOpen())
        return;
    TFrmDingwei dialog(grid, column);
    ui::execDialog(dialog);
}

} // namespace core
