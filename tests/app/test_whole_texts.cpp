// Every list and form the menu opens shows its dates, amounts, numbers and titles whole at the
// fonts the program uses, and lines its amounts up on the right.

#include "app/Features.h"
#include "core/base/UiHooks.h"
#include "core/lists/DataGrid.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FieldKinds.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "customers/UntCustomListEdit.h"
#include "fleet/UntCarListEdit.h"
#include "support/AppTest.h"
#include "support/ScriptedUi.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> kNoWindowToMeasure = {u"ShowHelpFile"_s, u"StartCalculator"_s, u"StartNotepad"_s, u"SyncPcClock"_s};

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

class WholeTextsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        app::registerAllFeatures();
        testsupport::AnswerBoxesSafely();
        ui::setDialogHook([this](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            visit_(u"dialog "_s + current_, &d);
            d.hide();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        ui::setMessageHook({});
        ui::setDialogHook({});
        AppDbTest::TearDown();
    }

    // Opens every registered feature, every document window and vehicle record on a new record,
    // and the customer and car editors, and hands each window and modal dialog it shows to `visit`.
    void openEveryFeature(std::function<void(const QString& where, QWidget* window)> visit) {
        visit_ = std::move(visit);
        auto& registry = core::FeatureRegistry::instance();
        for (const QString& key : registry.keys())
            if (!kNoWindowToMeasure.contains(key))
                openAndVisit(key, [&] { registry.open(key); });
        for (const QString& key : registry.documentKeys())
            openAndVisit(key, [&] { registry.openDocument(key, -1); });
        for (const QString& key : registry.carActionKeys())
            openAndVisit(key, [&] { registry.openCarAction(key, QString()); });
        openAndVisit(u"TFrmCustomListEdit"_s, [] {
            customers::TFrmCustomListEdit editor(0, 0, nullptr);
            editor.FormShow();
            ui::execDialog(editor);
        });
        openAndVisit(u"TFrmCarListEdit"_s, [] {
            fleet::TFrmCarListEdit editor(0, 0, nullptr, false);
            editor.FormShow();
            ui::execDialog(editor);
        });
    }

    void openAndVisit(const QString& key, const std::function<void()>& open) {
        current_ = key;
        const QWidgetList before = QApplication::topLevelWidgets();
        open();
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible())
                opened << w;
        QCoreApplication::processEvents();
        for (const QPointer<QWidget>& w : opened)
            if (w)
                visit_(key, w);
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
    }

    static void expectEmpty(const QStringList& faults, const char* what) {
        for (const QString& s : faults)
            std::cout << what << ": " << s.toStdString() << '\n';
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << ' ' << what;
    }

    // Every window opened once per test program, looked at for every kind of fault the tests
    // below name: opening them all is most of these tests' time.
    const struct Findings& everyWindowOnce();

    QString current_;
    std::function<void(const QString&, QWidget*)> visit_;
};

// The width a drop-down list needs to show `text` beside its arrow, in its style.
int comboWidthFor(const QComboBox* combo, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QSize contents(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
}

// What the walk over every window found, by kind.
struct Findings {
    QStringList cutColumns;
    QStringList cutNumbers;
    QStringList leftAmounts;
    QStringList narrowLists;
};

void findCutColumns(const QString& where, QWidget* window, Findings& found) {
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
                found.cutColumns << where + u" "_s + window->windowTitle() + u" "_s + title + u" ("_s + value + u") "_s
                                        + QString::number(grid->columnWidth(c)) + u" < "_s + QString::number(need);
        }
    }
}

void findCutNumbersAndLeftAmounts(const QString& where, QWidget* window, Findings& found) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(window) || qobject_cast<QComboBox*>(edit->parentWidget())
            || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        const QString column = core::ColumnOfControl(edit);
        const QString name = where + u" "_s + window->windowTitle() + u" "_s + edit->objectName();
        const bool amount = qobject_cast<core::TMoneyEdit*>(edit) || core::schemaFieldKind(column) == core::FieldKind::Money;
        if (amount && (edit->alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignRight)
            found.leftAmounts << name;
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
            found.cutNumbers << name + u" "_s + QString::number(room) + u" < "_s
                                    + QString::number(edit->fontMetrics().horizontalAdvance(longest));
    }
}

void findNarrowLists(const QString& where, QWidget* window, Findings& found) {
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(window) || combo->count() == 0)
            continue;
        // A staff member's or a store's name: four characters at least.
        const QString text = u"欧阳明远"_s;
        if (combo->width() < comboWidthFor(combo, text))
            found.narrowLists << where + u" "_s + window->windowTitle() + u" "_s + combo->objectName() + u" "_s
                                     + QString::number(combo->width()) + u" < "_s
                                     + QString::number(comboWidthFor(combo, text));
    }
}

const Findings& WholeTextsDbTest::everyWindowOnce() {
    static std::optional<Findings> found;
    if (!found) {
        Findings walked;
        openEveryFeature([&](const QString& where, QWidget* window) {
            findCutColumns(where, window, walked);
            findCutNumbersAndLeftAmounts(where, window, walked);
            findNarrowLists(where, window, walked);
        });
        found = std::move(walked);
    }
    return *found;
}

TEST_F(WholeTextsDbTest, GridColumnsHoldTheirTitleAndTheirLongestDateAmountOrIdentityNumber) {
    expectEmpty(everyWindowOnce().cutColumns, "columns cut");
}

TEST_F(WholeTextsDbTest, FormFieldsShowWholeNumbersAndAmountsOnTheRight) {
    expectEmpty(everyWindowOnce().cutNumbers, "numbers cut");
    expectEmpty(everyWindowOnce().leftAmounts, "amounts on the left");
}

TEST_F(WholeTextsDbTest, DropDownListsShowFourCharactersOfTheirItems) {
    expectEmpty(everyWindowOnce().narrowLists, "drop-down lists too narrow");
}

// A block of a document window gives its fields the same width: the last field of a row (经手人)
// is no narrower than the others.
TEST_F(WholeTextsDbTest, DocumentWindowFieldsShareTheirBlocksWidthEvenly) {
    QStringList uneven;
    visit_ = [&](const QString& where, QWidget* window) {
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
    for (const QString& key : {u"OpenFixInfo"_s, u"ShowYuyueDan"_s, u"ShowChangZu"_s, u"ShowGuaKao"_s})
        openAndVisit(key, [&] { registry.openDocument(key, -1); });
    expectEmpty(uneven, "rows of uneven fields");
}

} // namespace
