/*
 * Builds the quick-locate dialog for a DataGrid. The constructor lists the grid's visible columns
 * by caption and records each item's grid column in itemColumns_. It sizes the list and preselects
 * the caller's column when that column is shown. Typing a filter hides the non-matching captions.
 * Changing the current row calls chooseItem, which picks the exact or fuzzy mode from the field's
 * kind. The query button turns the chosen caption back into a grid column, asks the list model for
 * a matching row and moves the grid's current cell there.
 */
#include "core/lists/UntDingwei.h"

#include "core/lists/DataGrid.h"
#include "core/base/Ucommon.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace core {

namespace {
// Upper bound, in rows, on the list's minimum height.
constexpr int kVisibleRows = 14;
} // namespace

TFrmDingwei::TFrmDingwei(DataGrid* grid, int column, QWidget* parent) : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("TFrmDingwei"));
    setWindowTitle(QStringLiteral("快速定位查询"));

    Label1 = new QLabel(QStringLiteral("输入查询条件："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));

    RadioGroup1 = new QGroupBox(QStringLiteral("请选择一个列进行快速查询"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    EditFilter = new QLineEdit(RadioGroup1);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    EditFilter->setPlaceholderText(QStringLiteral("输入列名的一部分筛选"));
    EditFilter->setClearButtonEnabled(true);
    ListFields = new QListWidget(RadioGroup1);
    ListFields->setObjectName(QStringLiteral("ListFields"));
    const auto& cols = grid_->columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols[c].visible)
            continue;
        // Items are only ever hidden, never removed, so a row of ListFields always indexes the
        // same entry here.
        itemColumns_ << c;
        ListFields->addItem(ColumnTitle(cols[c]));
    }
    // Wide enough for the longest caption, high enough for a good part of the list.
    const int frame = 2 * ListFields->frameWidth();
    // Minimum width is the widest caption plus the vertical scroll bar's width, both frame edges
    // and 8 pixels of slack.
    ListFields->setMinimumWidth(ListFields->sizeHintForColumn(0) + ListFields->verticalScrollBar()->sizeHint().width()
                                + frame + 8);
    const int rowHeight = std::max(ListFields->sizeHintForRow(0), ListFields->fontMetrics().height());
    // Shows between 4 and 14 rows. With 2 columns the list is still 4 rows high; with 30 columns
    // it is 14 rows. With 20-pixel rows and a 1-pixel frame, 4 rows give 4*20+2 = 82 pixels.
    ListFields->setMinimumHeight(std::min<int>(std::max<int>(static_cast<int>(itemColumns_.size()), 4), kVisibleRows) * rowHeight + frame);
    auto* groupLayout = new QVBoxLayout(RadioGroup1);
    groupLayout->addWidget(EditFilter);
    groupLayout->addWidget(ListFields, 1);

    RBExact = new QRadioButton(QStringLiteral("精确定位"), this);
    RBExact->setObjectName(QStringLiteral("RBExact"));
    RBLike = new QRadioButton(QStringLiteral("模糊定位"), this);
    RBLike->setObjectName(QStringLiteral("RBLike"));
    RBExact->setChecked(true);

    BtnQuery = new QPushButton(QStringLiteral("查询"), this);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    BtnQuery->setDefault(true); // Enter in the condition runs the query
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);

    auto* condition = new QHBoxLayout;
    condition->addWidget(Label1);
    condition->addWidget(Edit1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(RBExact);
    bottom->addWidget(RBLike);
    bottom->addStretch(1);
    bottom->addWidget(BtnQuery);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(condition);
    layout->addWidget(RadioGroup1, 1);
    layout->addLayout(bottom);

    // Any change of current row goes through chooseItem, including the preset below and the
    // fallback in filterFields, so the mode always follows the chosen column.
    connect(ListFields, &QListWidget::currentRowChanged, this, &TFrmDingwei::chooseItem);
    connect(EditFilter, &QLineEdit::textChanged, this, &TFrmDingwei::filterFields);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmDingwei::BtnQueryClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    // The grid's current column, when it is shown.
    const int preset = itemColumns_.indexOf(column);
    if (preset >= 0)
        ListFields->setCurrentRow(preset);
    Edit1->setFocus();
}

void TFrmDingwei::filterFields(const QString& text) {
    // An empty or blank filter matches every caption, because every string contains the empty
    // string.
    const QString part = text.trimmed();
    int firstShown = -1;
    for (int i = 0; i < ListFields->count(); ++i) {
        QListWidgetItem* item = ListFields->item(i);
        item->setHidden(!item->text().contains(part, Qt::CaseInsensitive));
        if (!item->isHidden() && firstShown < 0)
            firstShown = i;
    }
    // The chosen column stays chosen while it is shown; else the first one shown is.
    const QListWidgetItem* current = ListFields->currentItem();
    // When nothing matches, firstShown stays -1 and the current row is cleared. chooseItem then
    // ignores that row.
    if (!current || current->isHidden())
        ListFields->setCurrentRow(firstShown);
}

void TFrmDingwei::chooseItem(int item) {
    // Ignores -1 (no row) and rows beyond the list.
    if (item < 0 || item >= itemColumns_.size())
        return;
    // When called from the signal, the row is already current, so the re-emitted signal does not
    // recurse. A direct call makes the row current, which calls back once with an equal row.
    if (ListFields->currentRow() != item)
        ListFields->setCurrentRow(item);
    const QString field = grid_->columns()[itemColumns_[item]].fieldName;
    bool exact = true;
    // Numeric, date and unknown kinds use exact matching. So does a column without a field or with
    // a field the model lacks. Any other kind uses fuzzy matching.
    if (!field.isEmpty() && grid_->listModel()->hasField(field)) {
        const FieldKind kind = grid_->listModel()->fieldKind(field);
        exact = isNumericKind(kind) || isDateKind(kind) || kind == FieldKind::Unknown;
    }
    (exact ? RBExact : RBLike)->setChecked(true);
}

void TFrmDingwei::BtnQueryClick() {
    const QListWidgetItem* chosenItem = ListFields->currentItem();
    // filterFields normally moves the current row off hidden items; this guard also covers the
    // case where no row is chosen at all.
    if (!chosenItem || chosenItem->isHidden()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请选择快速定位查询的列！"), ui::Icon::Information);
        return;
    }
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请输入要查询的条件！"), ui::Icon::Information);
        return;
    }
    // The first grid column whose caption equals the chosen item.
    const QString chosen = chosenItem->text();
    const auto& cols = grid_->columns();
    int column = -1;
    // Resolves the caption against every grid column in order, shown or hidden. With duplicate
    // captions, the first such column is used.
    for (int c = 0; c < cols.size(); ++c) {
        if (ColumnTitle(cols[c]) == chosen) {
            column = c;
            break;
        }
    }
    // When no column matches, the column has no field, or locate finds no row (-1), the grid stays
    // where it was, yet the dialog still closes.
    if (column >= 0 && !cols[column].fieldName.isEmpty()) {
        const int row = grid_->listModel()->locate(cols[column].fieldName, text, RBExact->isChecked());
        if (row >= 0)
            grid_->setCurrentCell(row, column);
    }
    accept();
}

} // namespace core
