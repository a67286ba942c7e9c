// Every list and form the menu opens shows its dates, amounts, numbers and titles whole at the
// fonts the program uses, and lines its amounts up on the right.

#include "EveryWindowTestSupport.h"

#include "core/lists/DataGrid.h"
#include "core/lists/UntCheckCol.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FieldKinds.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// The longest value a column commonly holds, as the operator reads it; empty when the column
// holds free text.
QString commonLongest(const core::ListModel& model, const core::GridColumn& column) {
    const QString field = column.fieldName.toLower();
    if (field.isEmpty())
        return {};
    if (field == u"zhengjiancode"_s)
        return u"440301199012311234"_s;
    const core::FieldKind kind = model.fieldKind(field);
    const QString format = model.displayFormat(field);
    if (kind == core::FieldKind::Money || format == u"#0.00"_s)
        return u"1234567.89"_s;
    if (core::isDateKind(kind) || format.startsWith(u"yyyy"_s))
        return model.formatValue(field, QDateTime(QDate(2027, 12, 31), QTime(23, 59, 59)));
    return {};
}

class WholeTextsDbTest : public testsupport::EveryWindowDbTest {
protected:
    static void expectEmpty(const QStringList& faults, const char* what) {
        for (const QString& s : faults)
            std::cout << what << ": " << s.toStdString() << '\n';
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << ' ' << what;
    }
};

// Where a window stands in a fault's line: the key that opened it, and its title.
QString placeOf(const testsupport::WalkedWindow& shown) {
    return (shown.dialog ? u"dialog "_s : QString()) + shown.key + u" "_s + shown.window->windowTitle();
}

// The width a drop-down list needs to show `text` beside its arrow, in its style.
int comboWidthFor(const QComboBox* combo, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QSize contents(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
}

void findCutColumns(const testsupport::WalkedWindow& shown, QStringList& cutColumns) {
    QWidget* window = shown.window;
    for (core::DataGrid* grid : window->findChildren<core::DataGrid*>()) {
        const core::ListModel* model = grid->listModel();
        if (!model)
            continue;
        const QFontMetrics cells(grid->font());
        const QFontMetrics titles(grid->horizontalHeader()->font());
        // The header paints its title inside a margin on either side.
        const int margins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        for (int c = 0; c < model->columns().size() && c < grid->horizontalHeader()->count(); ++c) {
            if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
                continue;
            const core::GridColumn& column = model->columns()[c];
            const QString title = core::ColumnTitle(column);
            const QString value = commonLongest(*model, column);
            // The cell painter keeps 2 pixels free on either side.
            const int need = std::max(value.isEmpty() ? 0 : cells.horizontalAdvance(value) + 4,
                                      titles.horizontalAdvance(title) + margins);
            if (grid->columnWidth(c) < need)
                cutColumns << placeOf(shown) + u" "_s + title + u" ("_s + value + u") "_s
                                  + QString::number(grid->columnWidth(c)) + u" < "_s + QString::number(need);
        }
    }
}

// No grid shows a row's internal number ("科目ID"), which means nothing to the operator, nor offers
// it in 列设置 (which lists the columns titled at the common size, hidden ones too). The online
// terminals' "ID" is the server's number of a connection, which the administrator reads.
void findInternalIdColumns(const testsupport::WalkedWindow& shown, QStringList& idColumns) {
    for (core::DataGrid* grid : shown.window->findChildren<core::DataGrid*>()) {
        const core::ListModel* model = grid->listModel();
        if (!model)
            continue;
        for (int c = 0; c < model->columns().size(); ++c) {
            const core::GridColumn& column = model->columns()[c];
            const bool offered = column.titleFontSize == core::TCheckCol::kOfferedTitleSize;
            const bool visible = c < grid->horizontalHeader()->count() && !grid->isColumnHidden(c) && grid->columnWidth(c) > 0;
            const QString title = core::ColumnTitle(column);
            if ((offered || visible) && title.size() > 2 && title.endsWith(u"ID"_s, Qt::CaseInsensitive))
                idColumns << placeOf(shown) + u" "_s + title;
        }
    }
}

// Visible line edits of a window, but those inside drop-down lists and spin boxes.
QList<QLineEdit*> fieldEdits(QWidget* window) {
    QList<QLineEdit*> edits;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->isVisibleTo(window) && !qobject_cast<QComboBox*>(edit->parentWidget())
            && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            edits << edit;
    return edits;
}

void findLeftAmounts(const testsupport::WalkedWindow& shown, QStringList& leftAmounts) {
    for (QLineEdit* edit : fieldEdits(shown.window)) {
        const bool amount = qobject_cast<core::TMoneyEdit*>(edit)
            || core::schemaFieldKind(core::ColumnOfControl(edit)) == core::FieldKind::Money;
        if (amount && (edit->alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignRight)
            leftAmounts << placeOf(shown) + u" "_s + edit->objectName();
    }
}

void findCutNumbers(const testsupport::WalkedWindow& shown, QStringList& cutNumbers) {
    for (QLineEdit* edit : fieldEdits(shown.window)) {
        const QString column = core::ColumnOfControl(edit);
        QString longest;
        if (column.compare(u"ZhengjianCode"_s, Qt::CaseInsensitive) == 0)
            longest = u"440301199012311234"_s;
        else if (column.compare(u"CarCode"_s, Qt::CaseInsensitive) == 0
                 || column.compare(u"Danhao"_s, Qt::CaseInsensitive) == 0)
            longest = u"ZL20271231-0001"_s;
        if (longest.isEmpty())
            continue;
        const int room = edit->width() - core::LineEditOverhead(edit);
        if (room < edit->fontMetrics().horizontalAdvance(longest))
            cutNumbers << placeOf(shown) + u" "_s + edit->objectName() + u" "_s + QString::number(room) + u" < "_s
                              + QString::number(edit->fontMetrics().horizontalAdvance(longest));
    }
}

void findNarrowLists(const testsupport::WalkedWindow& shown, QStringList& narrowLists) {
    QWidget* window = shown.window;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(window) || combo->count() == 0)
            continue;
        // A staff member's or a store's name: four characters at least.
        const QString text = u"欧阳明远"_s;
        if (combo->width() < comboWidthFor(combo, text))
            narrowLists << placeOf(shown) + u" "_s + combo->objectName() + u" "_s + QString::number(combo->width())
                               + u" < "_s + QString::number(comboWidthFor(combo, text));
    }
}

[[maybe_unused]] const bool kWholeTextsInOneShard = testsupport::ReadsTheWalk(u"WholeTextsDbTest"_s);
[[maybe_unused]] const bool kWholeTextInspections = testsupport::AddWindowInspection(u"columns cut"_s, findCutColumns)
    && testsupport::AddWindowInspection(u"numbers cut"_s, findCutNumbers)
    && testsupport::AddWindowInspection(u"amounts on the left"_s, findLeftAmounts)
    && testsupport::AddWindowInspection(u"drop-down lists too narrow"_s, findNarrowLists)
    && testsupport::AddWindowInspection(u"internal ids offered"_s, findInternalIdColumns);

TEST_F(WholeTextsDbTest, GridColumnsHoldTheirTitleAndTheirLongestDateAmountOrIdentityNumber) {
    expectEmpty(faultsFound(u"columns cut"_s), "columns cut");
}

TEST_F(WholeTextsDbTest, FormFieldsShowWholeNumbersAndAmountsOnTheRight) {
    expectEmpty(faultsFound(u"numbers cut"_s), "numbers cut");
    expectEmpty(faultsFound(u"amounts on the left"_s), "amounts on the left");
}

TEST_F(WholeTextsDbTest, DropDownListsShowFourCharactersOfTheirItems) {
    expectEmpty(faultsFound(u"drop-down lists too narrow"_s), "drop-down lists too narrow");
}

TEST_F(WholeTextsDbTest, NoGridOffersARowsInternalNumberAmongItsColumns) {
    expectEmpty(faultsFound(u"internal ids offered"_s), "internal ids offered");
}

// A block of a document window gives its fields the same width: the last field of a row (经手人)
// is no narrower than the others.
TEST_F(WholeTextsDbTest, DocumentWindowFieldsShareTheirBlocksWidthEvenly) {
    QStringList uneven;
    QString current;
    const auto visit = [&](QWidget* window, bool dialog) {
        const QString where = (dialog ? u"dialog "_s : QString()) + current;
        for (QGroupBox* block : window->findChildren<QGroupBox*>()) {
            auto* grid = qobject_cast<QGridLayout*>(block->layout());
            if (!grid || grid->columnCount() < 4)
                continue;
            for (int r = 0; r < grid->rowCount(); ++r) {
                QList<int> widths;
                QStringList names;
                for (int c = 1; c < grid->columnCount(); c += 2) {
                    QLayoutItem* item = grid->itemAtPosition(r, c);
                    int row = 0, column = 0, rows = 0, columns = 0;
                    if (!item || !item->widget() || !item->widget()->isVisibleTo(window))
                        continue;
                    grid->getItemPosition(grid->indexOf(item->widget()), &row, &column, &rows, &columns);
                    if (columns != 1)
                        continue;
                    widths << item->widget()->width();
                    names << item->widget()->objectName();
                }
                if (!widths.isEmpty() && *std::max_element(widths.begin(), widths.end())
                                             > *std::min_element(widths.begin(), widths.end()) * 3 / 2)
                    uneven << where + u" "_s + block->title() + u" "_s + names.join(u","_s);
            }
        }
    };
    auto& registry = core::FeatureRegistry::instance();
    for (const QString& key : {u"OpenFixInfo"_s, u"ShowYuyueDan"_s, u"ShowChangZu"_s, u"ShowGuaKao"_s}) {
        current = key;
        openAndVisit([&] { registry.openDocument(key, -1); }, visit);
    }
    expectEmpty(uneven, "rows of uneven fields");
}

} // namespace
