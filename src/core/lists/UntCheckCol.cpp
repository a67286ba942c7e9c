/*
 * Builds the column-choice dialog for a DataGrid. The constructor lists the grid's columns whose
 * title font size equals kOfferedTitleSize as checkable items, ticked when the column is visible.
 * "全选" ticks every item and "全清" clears every item. "保存" first pulls the grid's state from its
 * view, then sets each column's visible flag from the ticks, re-applies the layout and accepts.
 */
#include "core/lists/UntCheckCol.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/FormControls.h"

#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

TCheckCol::TCheckCol(DataGrid* grid, QWidget* parent) : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("TCheckCol"));
    setWindowTitle(QStringLiteral("自定义列设置"));
    resize(300, 460);
    auto* bar = new QToolBar(this);
    TbAll = AddToolButton(bar, "TbAll", QStringLiteral("全选"));
    TbNone = AddToolButton(bar, "TbNone", QStringLiteral("全清"));
    TbSave = AddToolButton(bar, "TbSave", QStringLiteral("保存"));
    TbClose = AddToolButton(bar, "TbClose", QStringLiteral("关闭"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    Label1 = new QLabel(QStringLiteral("说明：列的宽度直接在数据显示列表拉宽或移动位置后点\n自定义列后保存。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(CheckListBox1, 1);
    layout->addWidget(Label1);

    // Only columns at the offered title size become items, so every other column is left out of
    // the list.
    for (const auto& c : grid_->columns()) {
        if (c.titleFontSize != kOfferedTitleSize)
            continue;
        auto* item = new QListWidgetItem(ColumnTitle(c), CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    connect(TbAll, &QToolButton::clicked, this, &TCheckCol::TbAllClick);
    connect(TbNone, &QToolButton::clicked, this, &TCheckCol::TbNoneClick);
    connect(TbSave, &QToolButton::clicked, this, &TCheckCol::TbSaveClick);
    connect(TbClose, &QToolButton::clicked, this, &TCheckCol::TbCloseClick);
}

void TCheckCol::TbAllClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Checked);
}

void TCheckCol::TbNoneClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
}

void TCheckCol::TbSaveClick() {
    // Pulls the view's state into columns() before the flags are changed. The label tells the
    // operator that widths and positions set in the grid are saved through this button.
    grid_->syncFromView();
    for (auto& c : grid_->columns()) {
        // Columns are matched to items by caption. A column that has no item, such as one titled
        // at another size, ends up hidden. When two columns share a caption, the first item with
        // that text decides both.
        const QString caption = ColumnTitle(c).trimmed();
        bool visible = false;
        for (int i = 0; i < CheckListBox1->count(); ++i) {
            if (CheckListBox1->item(i)->text() == caption) {
                visible = CheckListBox1->item(i)->checkState() == Qt::Checked;
                break;
            }
        }
        c.visible = visible;
    }
    grid_->applyLayout();
    accept();
}

void TCheckCol::TbCloseClick() {
    reject();
}

} // namespace core
