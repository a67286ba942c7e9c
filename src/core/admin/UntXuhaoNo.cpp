/*
 * Lists the rows of SetXuhaoNo (series number, name, prefix, current and maximum value) in a
 * read-only table. kColumns gives the headers and widths in the same order as the SELECT, so table
 * column c is query field c. The constructor fills the grid through FormShow, and the destructor
 * logs leaving the form.
 */
#include "core/admin/UntXuhaoNo.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace core {

namespace {
struct Column {
    const char* field;
    const char16_t* title;
    int width;
};
// The order must match the SELECT in FormShow, since cells are filled by position.
const Column kColumns[] = {
    {"XuNo", u"序号", 40}, {"XuName", u"序号名称", 159}, {"Qianzui", u"前缀", 40},
    {"CurrNo", u"当前值", 70}, {"MaxNo", u"最大值", 90},
};
// Background for column 3, the CurrNo (当前值) column.
const QColor kCounterColor(0xFF, 0xFF, 0xE6); // $00E6FFFF
} // namespace

TfrmXuhaoNo::TfrmXuhaoNo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmXuhaoNo"));
    setWindowTitle(QStringLiteral("序号管理"));
    resize(460, 520);
    grid = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    for (int c = 0; c < grid->columnCount(); ++c) {
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf16(kColumns[c].title)));
        grid->setColumnWidth(c, kColumns[c].width);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    FormShow();
}

TfrmXuhaoNo::~TfrmXuhaoNo() {
    LogFormLeft(QStringLiteral("序号设置"));
}

void TfrmXuhaoNo::FormShow() {
    // Clears old rows first so that a repeated FormShow does not append duplicates.
    grid->setRowCount(0);
    db::Query q = OpenSQL(QStringLiteral("SELECT XuNo, XuName, Qianzui, CurrNo, MaxNo FROM SetXuhaoNo ORDER BY XuNo"));
    while (q.next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int c = 0; c < grid->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(q.text(c).trimmed());
            if (c == 3)
                item->setBackground(kCounterColor);
            grid->setItem(row, c, item);
        }
    }
    // Logged on every fill, including the one from the constructor.
    LogFormEntered(QStringLiteral("序号设置"));
}

void ShowXuhaoNo() {
    TfrmXuhaoNo dlg;
    ui::execDialog(dlg);
}

} // namespace core
