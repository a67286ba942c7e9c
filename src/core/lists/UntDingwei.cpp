#include "core/lists/UntDingwei.h"

#include "core/lists/DataGrid.h"
#include "core/base/Ucommon.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace core {

namespace {
constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;
constexpr int kExtraPerColumn = 74;
constexpr int kButtonShift = 37;
} // namespace

TFrmDingwei::TFrmDingwei(DataGrid* grid, int column, QWidget* parent) : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("TFrmDingwei"));
    setWindowTitle(QStringLiteral("快速定位查询"));

    const auto& cols = grid_->columns();
    QStringList captions;
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols[c].visible)
            continue;
        itemColumns_ << c;
        captions << ColumnTitle(cols[c]);
    }
    const int n = captions.size();
    radioColumns_ = std::max(1, (n + kItemsPerColumn - 1) / kItemsPerColumn);
    const int extra = std::max(0, radioColumns_ - 6);

    const int groupWidth = kBaseWidth - 20 + extra * kExtraPerColumn;
    const int groupHeight = kItemsPerColumn * kRowHeight + 30;
    setFixedSize(kBaseWidth + extra * kExtraPerColumn, groupHeight + 130);

    Label1 = new QLabel(QStringLiteral("输入查询条件："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 14, 100, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(110, 12, 260, 24);

    RadioGroup1 = new QGroupBox(QStringLiteral("请选择一个列进行快速查询"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(10, 46, groupWidth, groupHeight);
    group_ = new QButtonGroup(this);
    const int colWidth = radioColumns_ > 6 ? kColumnWidth : std::max(kColumnWidth, (groupWidth - 10) / radioColumns_);
    for (int i = 0; i < n; ++i) {
        auto* rb = new QRadioButton(captions[i], RadioGroup1);
        rb->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        rb->setGeometry(8 + (i / kItemsPerColumn) * colWidth, 22 + (i % kItemsPerColumn) * kRowHeight, colWidth - 4,
                        kRowHeight);
        group_->addButton(rb, i);
        items << rb;
    }
    connect(group_, &QButtonGroup::idClicked, this, &TFrmDingwei::chooseItem);

    const int modeTop = 56 + groupHeight;
    RBExact = new QRadioButton(QStringLiteral("精确定位"), this);
    RBExact->setObjectName(QStringLiteral("RBExact"));
    RBExact->setGeometry(20, modeTop, 90, 22);
    RBLike = new QRadioButton(QStringLiteral("模糊定位"), this);
    RBLike->setObjectName(QStringLiteral("RBLike"));
    RBLike->setGeometry(120, modeTop, 90, 22);
    RBExact->setChecked(true);

    BtnQuery = new QPushButton(QStringLiteral("查询"), this);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    BtnQuery->setGeometry(300 + extra * kButtonShift, modeTop + 30, 80, 28);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setGeometry(400 + extra * kButtonShift, modeTop + 30, 80, 28);
    BtnQuery->setAutoDefault(false);
    BtnClose->setAutoDefault(false);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmDingwei::BtnQueryClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    // The grid's current column, when it is shown.
    const int preset = itemColumns_.indexOf(column);
    if (preset >= 0) {
        items[preset]->setChecked(true);
        chooseItem(preset);
    }
    Edit1->setFocus();
}

void TFrmDingwei::chooseItem(int item) {
    if (item < 0 || item >= itemColumns_.size())
        return;
    const QString field = grid_->columns()[itemColumns_[item]].fieldName;
    bool exact = true;
    if (!field.isEmpty() && grid_->listModel()->hasField(field)) {
        const FieldKind kind = grid_->listModel()->fieldKind(field);
        exact = isNumericKind(kind) || isDateKind(kind) || kind == FieldKind::Unknown;
    }
    (exact ? RBExact : RBLike)->setChecked(true);
}

void TFrmDingwei::BtnQueryClick() {
    const int item = group_->checkedId();
    if (item < 0) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请选择快速定位查询的列！"), ui::Icon::Information);
        return;
    }
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请输入要查询的条件！"), ui::Icon::Information);
        return;
    }
    // The first grid column whose caption equals the chosen item.
    const QString chosen = items[item]->text();
    const auto& cols = grid_->columns();
    int column = -1;
    for (int c = 0; c < cols.size(); ++c) {
        if (ColumnTitle(cols[c]) == chosen) {
            column = c;
            break;
        }
    }
    if (column >= 0 && !cols[column].fieldName.isEmpty()) {
        const int row = grid_->listModel()->locate(cols[column].fieldName, text, RBExact->isChecked());
        if (row >= 0)
            grid_->setCurrentCell(row, column);
    }
    accept();
}

} // namespace core
