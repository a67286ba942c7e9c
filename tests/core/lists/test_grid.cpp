/*
 * Tests the grid helpers that keep a list's columns in the ini file. One section holds entries of
 * the form "position,visible,width," and a second, named with _sx, holds "field,caption,".
 * GridLayout deletes the default ini before and after each test, so every test starts with nothing
 * stored, and the first load writes the columns as the form defines them. Later tests drive the
 * column chooser TCheckCol and the reset prompt through ScriptedUi. Others check that column and
 * row-number widths follow the fonts and row counts, and that the quick-locate dialog TFrmDingwei
 * offers columns, filters them and moves the current cell, including against the database.
 */
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/base/SysIni.h"
#include "core/lists/UntCheckCol.h"
#include "core/lists/UntDingwei.h"
#include "platform/DataFolder.h"
#include "support/AppTest.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// Layout section; each layout test also reads or writes kFields, and ResetGridLayout, given this
// name alone, clears both.
const QString kSection = u"DBGrid1_Test"_s;
const QString kFields = u"DBGrid1_Test_sx"_s;

class GridLayout : public ::testing::Test {
protected:
    // With no ini left over, the first load has to write the defaults that the tests compare
    // against.
    void SetUp() override { QFile::remove(SysIni::defaultPath()); }
    void TearDown() override { QFile::remove(SysIni::defaultPath()); }

    // A grid as a list form defines it: selection column, three data columns (one 64 wide,
    // one hidden), one column with another title font size.
    std::unique_ptr<DataGrid> makeGrid() {
        auto grid = std::make_unique<DataGrid>();
        model_ = std::make_unique<ListModel>();
        // Fields per column: field, caption, width, visible, title font size, alignment. UserName
        // is hidden and Inner has title font size 8.
        model_->setColumns({
            {QString(), u"选择"_s, 32, true, 9, Qt::AlignLeft},
            {u"CarName"_s, u"车名"_s, 64, true, 9, Qt::AlignLeft},
            {u"UserName"_s, u"客户姓名"_s, 80, false, 9, Qt::AlignLeft},
            {u"ZujinMoneys"_s, u"应收租金"_s, 90, true, 9, Qt::AlignRight},
            {u"Inner"_s, u"内部"_s, 50, true, 8, Qt::AlignLeft},
        });
        // The grid keeps a pointer to model_, and each makeGrid call replaces model_. The tests
        // therefore destroy an earlier grid before calling makeGrid again.
        grid->setListModel(model_.get());
        return grid;
    }
    // Reads key FieldName<n>; positions count from 1, so position 1 is the selection column.
    static QString ini(const QString& section, int n) {
        return SysIni().value(section, u"FieldName%1"_s.arg(n));
    }
    std::unique_ptr<ListModel> model_;
};

// GridIniPart(text, n) returns the text between comma n and comma n+1. A last piece with no comma
// after it is not returned, so "3,1,120" gives nothing for part 2.
TEST(GridIniParts, TextsBeforeEachComma) {
    EXPECT_EQ(GridIniPart(u"3,1,120,"_s, 0), u"3"_s);
    EXPECT_EQ(GridIniPart(u"3,1,120,"_s, 1), u"1"_s);
    EXPECT_EQ(GridIniPart(u"3,1,120,"_s, 2), u"120"_s);
    EXPECT_EQ(GridIniPart(u"3,1,120"_s, 2), QString());     // no third comma
    EXPECT_EQ(GridIniPart(u"CarName,车名,备注,"_s, 1), u"车名"_s); // a caption is cut at a comma
    // The selection column has no field name, so part 0 is empty.
    EXPECT_EQ(GridIniPart(u",选择,"_s, 0), QString());
}

// The layout and the fields loaded one after the other, or together as a list form loads them.
TEST_F(GridLayout, FirstOpeningWritesTheFormsColumnsAndTheNextAppliesThem) {
    // Both ways of loading must write and apply the same entries; the ini is removed at the start
    // of each pass.
    const struct {
        const char* name;
        std::function<void(DataGrid*)> load;
    } loaders[] = {
        {"LoadGridLayout, LoadGridFields", [](DataGrid* grid) {
             LoadGridLayout(grid, kSection);
             LoadGridFields(grid, kFields);
         }},
        {"LoadGridSettings", [](DataGrid* grid) { LoadGridSettings(grid, kSection); }},
    };
    for (const auto& loader : loaders) {
        SCOPED_TRACE(loader.name);
        QFile::remove(SysIni::defaultPath());
        {
            auto grid = makeGrid();
            loader.load(grid.get());
            EXPECT_EQ(grid->columns()[1].width, 65); // 64 is never kept
        }
        EXPECT_EQ(ini(kSection, 1), u"1,1,32,"_s);
        EXPECT_EQ(ini(kSection, 2), u"2,1,65,"_s);
        // The second 0 is UserName's visible flag, kept from its definition.
        EXPECT_EQ(ini(kSection, 3), u"3,0,80,"_s);
        EXPECT_EQ(ini(kFields, 1), u",选择,"_s);
        EXPECT_EQ(ini(kFields, 4), u"ZujinMoneys,应收租金,"_s);

        // Stored by position: the next opening shows position 2 with the field stored there.
        SysIni().setValues(kSection, {{u"FieldName2"_s, u"2,1,140,"_s}, {u"FieldName3"_s, u"3,1,abc,"_s}});
        // Swaps the fields at positions 2 and 3. Position 3 also gets visible 1 and a width of
        // abc.
        SysIni().setValues(kFields, {{u"FieldName2"_s, u"UserName,客户姓名,"_s}, {u"FieldName3"_s, u"CarName,车名,"_s}});
        auto grid = makeGrid();
        loader.load(grid.get());
        const auto& c = grid->columns();
        EXPECT_EQ(c[1].fieldName, u"UserName"_s);
        // The width 140 comes from position 2, not from UserName's own 80.
        EXPECT_EQ(c[1].width, 140);
        EXPECT_TRUE(c[2].visible);
        EXPECT_EQ(c[2].fieldName, u"CarName"_s);
        // With abc ignored, position 3 keeps its defined width of 80 rather than CarName's 64. Its
        // stored 1 shows the column, although UserName had been defined hidden.
        EXPECT_EQ(c[2].width, 80); // a width that is no whole number is ignored
        EXPECT_EQ(c[3].alignment, Qt::AlignRight); // other properties stay with the position
        EXPECT_FALSE(grid->isColumnHidden(2));
        EXPECT_EQ(grid->columnWidth(1), 140);
    }
}

TEST_F(GridLayout, SavingStoresSixtyFourAsSixtyThreeAndCreatesNoKeys) {
    auto grid = makeGrid();
    LoadGridLayout(grid.get(), kSection);
    LoadGridFields(grid.get(), kFields);
    // A width of 64 is stored as 63, while 120 is stored as it is.
    grid->setColumnWidth(1, 64);
    grid->setColumnWidth(3, 120);
    SysIni ini;
    // Overwrites position 1's number with 7, to show that saving does not renumber it.
    ini.setValues(kSection, {{u"FieldName1"_s, u"7,1,32,"_s}});
    SaveGridLayout(grid.get(), kSection);
    EXPECT_EQ(GridLayout::ini(kSection, 1), u"7,1,32,"_s); // the stored position number stays
    EXPECT_EQ(GridLayout::ini(kSection, 2), u"2,1,63,"_s);
    EXPECT_EQ(GridLayout::ini(kSection, 4), u"4,1,120,"_s);

    // Saving stops at the first position without a key.
    QFile::remove(SysIni::defaultPath());
    // Only FieldName1 exists, so the save writes position 1 and then stops rather than adding
    // keys.
    SysIni().setValues(kSection, {{u"FieldName1"_s, u"1,1,32,"_s}});
    SaveGridLayout(grid.get(), kSection);
    EXPECT_FALSE(SysIni().contains(kSection, u"FieldName2"_s));
}

// The chooser offers four of the five columns: 内部, the column with title font size 8, is left out.
// Its tick box starts unticked for the hidden 客户姓名.
TEST_F(GridLayout, ColumnChooserShowsExactlyTheTickedOfferedColumns) {
    auto grid = makeGrid();
    LoadGridLayout(grid.get(), kSection);
    LoadGridFields(grid.get(), kFields);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TCheckCol"_s, [](QDialog& d) {
            auto& dlg = static_cast<TCheckCol&>(d);
            QStringList offered;
            for (int i = 0; i < dlg.CheckListBox1->count(); ++i)
                offered << dlg.CheckListBox1->item(i)->text();
            EXPECT_EQ(offered, (QStringList{u"选择"_s, u"车名"_s, u"客户姓名"_s, u"应收租金"_s}));
            EXPECT_EQ(dlg.CheckListBox1->item(2)->checkState(), Qt::Unchecked);
            dlg.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
            dlg.CheckListBox1->item(2)->setCheckState(Qt::Checked);
            // 保存 applies the ticks to the grid, and the following saves store them. Unticking 车名
            // turns its flag to 0, ticking 客户姓名 turns its flag to 1, and the unoffered 内部 becomes
            // hidden.
            dlg.TbSaveClick();
            return int(QDialog::Accepted);
        });
        ShowCheckCol(grid.get(), kSection);
    }
    SaveGridLayout(grid.get(), kSection);
    SaveGridFields(grid.get(), kFields);
    EXPECT_EQ(ini(kSection, 2), u"2,0,65,"_s);
    EXPECT_EQ(ini(kSection, 3), u"3,1,80,"_s);
    EXPECT_EQ(ini(kSection, 5), u"5,0,50,"_s); // not offered, so hidden by 保存
    EXPECT_TRUE(grid->isColumnHidden(4));

    // 关闭 applies nothing, but the caller still stores the widths of the grid.
    grid->setColumnWidth(3, 150);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TCheckCol"_s, [](QDialog& d) {
            // 关闭 changes no column, so the width 150 set on the grid is still what SaveGridLayout
            // stores.
            static_cast<TCheckCol&>(d).TbCloseClick();
            return int(QDialog::Rejected);
        });
        ShowCheckCol(grid.get(), kSection);
    }
    SaveGridLayout(grid.get(), kSection);
    EXPECT_EQ(ini(kSection, 4), u"4,1,150,"_s);
    EXPECT_EQ(ini(kSection, 2), u"2,0,65,"_s);
}

TEST_F(GridLayout, ResetAsksAndLeavesTheOpenGridAlone) {
    auto grid = makeGrid();
    LoadGridLayout(grid.get(), kSection);
    LoadGridFields(grid.get(), kFields);
    {
        ScriptedUi ui;
        // Answering No must leave both sections untouched.
        ui.expectBox(u"提示"_s, u"是否恢复默认显示列？"_s, QMessageBox::No);
        ResetGridLayout(kSection);
    }
    EXPECT_EQ(ini(kSection, 1), u"1,1,32,"_s);
    EXPECT_EQ(ini(kFields, 1), u",选择,"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"是否恢复默认显示列？"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"恢复成功，请重新打开界面后查看！"_s);
        // Yes removes the stored keys of both sections and reports success. The open grid keeps
        // its current widths until the list is opened again.
        ResetGridLayout(kSection);
    }
    EXPECT_FALSE(SysIni().contains(kSection, u"FieldName1"_s));
    EXPECT_FALSE(SysIni().contains(kFields, u"FieldName1"_s));
    EXPECT_EQ(grid->columns()[1].width, 65);
}

// A shown column holds its title and its sample value whole in the fonts the grid has now: a
// larger font of the cells or of the titles widens it at the next layout.
TEST_F(GridLayout, ColumnsWidenToTheirTextsInALargerFont) {
    auto grid = makeGrid();
    model_->setDisplayFormat(u"ZujinMoneys"_s, u"#0.00"_s);
    // Sets the same point size on the cells and the titles, lays out again, and checks two things:
    // each tested column is wider than its caption, and the rent column is also wider than the
    // model's longest sample text in the #0.00 format.
    const auto fitsAtSize = [&](int points) {
        QFont cells = grid->font();
        cells.setPointSize(points);
        grid->setFont(cells);
        QFont titles = grid->horizontalHeader()->font();
        titles.setPointSize(points);
        grid->horizontalHeader()->setFont(titles);
        grid->applyLayout();
        const QFontMetrics title(titles);
        const QFontMetrics cell(cells);
        return grid->columnWidth(1) > title.horizontalAdvance(u"车名"_s)
            && grid->columnWidth(3) > title.horizontalAdvance(u"应收租金"_s)
            && grid->columnWidth(3) > cell.horizontalAdvance(model_->typicalLongestText(3));
    };
    EXPECT_TRUE(fitsAtSize(9));
    EXPECT_TRUE(fitsAtSize(30));
    EXPECT_TRUE(fitsAtSize(60));
}

TEST(GridRowNumbers, TheHeaderFitsTheLargestRowNumberAsRowsComeAndGo) {
    DataGrid grid;
    QStandardItemModel model(5, 2);
    grid.setModel(&model);
    grid.resize(400, 300);
    grid.show();
    const auto fits = [&](int rows) {
        // Lets the header lay itself out again after rows are inserted or removed, before its
        // width is read.
        QApplication::processEvents();
        return grid.verticalHeader()->width()
               > grid.verticalHeader()->fontMetrics().horizontalAdvance(QString::number(rows));
    };
    EXPECT_TRUE(fits(5));
    model.insertRows(5, 12000 - 5);
    EXPECT_TRUE(fits(12000));
    const int wide = grid.verticalHeader()->width();
    // Removing rows must narrow the header again, not just leave it at the 12000-row width.
    model.removeRows(9, 12000 - 9);
    EXPECT_TRUE(fits(9));
    EXPECT_LT(grid.verticalHeader()->width(), wide);
}

TEST(QuickLocateDialog, EveryShownColumnIsOfferedReadablyAndATypedPartNarrowsTheList) {
    // Each model defines two extra hidden columns, so the list must offer exactly `columns`
    // entries. The widest caption offered is that of the last shown column.
    for (const int columns : {5, 55, 81}) {
        ListModel model;
        QVector<GridColumn> cols;
        for (int i = 0; i < columns + 2; ++i)
            cols.push_back({u"F%1"_s.arg(i), u"车辆年检到期日期%1"_s.arg(i), 60, i < columns, 9, Qt::AlignLeft});
        model.setColumns(cols);
        DataGrid grid;
        grid.setListModel(&model);
        TFrmDingwei dlg(&grid, 0);
        dlg.show();
        ASSERT_EQ(dlg.ListFields->count(), columns);
        EXPECT_EQ(dlg.ListFields->currentRow(), 0); // the current column, shown, is preselected
        const QString widest = u"车辆年检到期日期%1"_s.arg(columns - 1);
        EXPECT_GE(dlg.ListFields->viewport()->width(), dlg.ListFields->fontMetrics().horizontalAdvance(widest))
            << columns;

        // The filter 期4 matches the caption digits 4 and 40 to 49, so every item left visible
        // starts with 车辆年检到期日期4.
        dlg.EditFilter->setText(u"期4"_s);
        QStringList shown;
        for (int i = 0; i < dlg.ListFields->count(); ++i)
            if (!dlg.ListFields->item(i)->isHidden())
                shown << dlg.ListFields->item(i)->text();
        ASSERT_FALSE(shown.isEmpty());
        for (const QString& caption : shown)
            EXPECT_TRUE(caption.startsWith(u"车辆年检到期日期4"_s)) << caption.toStdString();
        // Column 0 was preselected and the filter hides it, so the current item moves to the first
        // visible one and stays there once the filter is cleared.
        EXPECT_EQ(dlg.ListFields->currentItem()->text(), shown.first()); // the hidden choice moved on
        dlg.EditFilter->clear();
        EXPECT_EQ(dlg.ListFields->currentItem()->text(), shown.first());
    }
}

class QuickLocateDbTest : public AppDbTest {};

TEST_F(QuickLocateDbTest, MovesToTheFirstMatchingRowOfTheChosenColumn) {
    loginAs(u"ADMIN"_s);
    // The list sorts by CarDate ascending, so ZL-1 to ZL-3 sit in rows 0 to 2. Rows 0 and 2 both
    // contain 三, and rows 0 and 2 share the rent 100.
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, UserName, ZujinMoneys) VALUES "
         "('ZL-1', 0, '2024-01-01 08:00:00', '张三丰', 100), ('ZL-2', 0, '2024-01-02 08:00:00', '李四', 250), "
         "('ZL-3', 0, '2024-01-03 08:00:00', '王三', 100)"_s);
    ListModel model;
    model.setColumns({{u"CarCode"_s, u"单号"_s}, {u"UserName"_s, u"客户"_s}, {u"ZujinMoneys"_s, u"租金"_s},
                      {u"Notes"_s, u"备注"_s, 64, false}});
    model.setKeyField(u"FixNum"_s);
    model.setDefaultOrder({{u"CarDate"_s, true}});
    model.setStatement(u"select a.* from CarRepInfo a where a.FixType = 0"_s, {});
    DataGrid grid;
    grid.setListModel(&model);
    {
        ScriptedUi ui; // a closed list: no dialog
        // The model is not open yet, so no dialog may appear.
        ShowQuickLocate(&grid, 0);
    }
    model.open();
    // The second argument presets the dialog's column by grid index; Notes is hidden and not
    // offered, so only indexes 0 to 2 are listed.
    auto locate = [&](int preset, const std::function<void(TFrmDingwei&)>& drive) {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmDingwei"_s, [&](QDialog& d) {
            auto& dlg = static_cast<TFrmDingwei&>(d);
            EXPECT_EQ(dlg.ListFields->count(), 3); // the hidden column is not offered
            drive(dlg);
            return dlg.result();
        });
        ShowQuickLocate(&grid, preset);
    };
    // Text columns default to the contains mode, numbers to the exact one.
    locate(1, [](TFrmDingwei& d) {
        EXPECT_TRUE(d.RBLike->isChecked());
        // The spaces around 三 are dropped before matching. Contains mode finds 张三丰 in row 0, the
        // first of the two rows that contain 三.
        d.Edit1->setText(u" 三 "_s);
        d.BtnQueryClick();
    });
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.currentColumn(), 1);
    locate(2, [](TFrmDingwei& d) {
        // Column 2 holds numbers, so exact mode is preset, and 250 matches only row 1.
        EXPECT_TRUE(d.RBExact->isChecked());
        d.Edit1->setText(u"250"_s);
        d.BtnQueryClick();
    });
    EXPECT_EQ(grid.currentRow(), 1);
    locate(1, [](TFrmDingwei& d) {
        // In exact mode 张三丰 no longer matches, so the cursor lands on 王三 in row 2.
        d.RBExact->setChecked(true);
        d.Edit1->setText(u"王三"_s);
        d.BtnQueryClick();
    });
    EXPECT_EQ(grid.currentRow(), 2);
    // No match leaves the row; the messages for a missing column or text keep the dialog open.
    locate(3, [](TFrmDingwei& d) {
        ScriptedUi inner;
        inner.expectBox(u"系统提示"_s, u"请选择快速定位查询的列！"_s);
        d.Edit1->setText(u"x"_s);
        d.BtnQueryClick();
        d.ListFields->setCurrentRow(0);
        d.Edit1->clear();
        inner.expectBox(u"系统提示"_s, u"请输入要查询的条件！"_s);
        d.BtnQueryClick();
        d.Edit1->setText(u"ZL-9"_s);
        d.BtnQueryClick();
    });
    EXPECT_EQ(grid.currentRow(), 2);
}

} // namespace
