/*
 * A dialog that edits a ReportTemplate in three linked views: page-size fields with band and item
 * tables, the template's JSON source text, and a preview rendered from sample data. Every edit
 * path writes into tpl_ first, then refreshes the other views. The updating_ flag and
 * QSignalBlocker keep those refreshes from coming back as new edits. modified_ tracks unsaved
 * changes. Saving writes tpl_ to path_, and closing with changes asks whether to save first.
 */
#include "platform/report/ReportDesigner.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace platform::report {

namespace {

// Parallel arrays: caption i names band type i. The band-type combo box index and bandIndexOf both
// rely on this order.
const char16_t* const kBandCaptions[] = {u"页眉", u"标题", u"列头", u"明细", u"汇总", u"页脚"};
const ReportBand::Type kBandTypes[] = {ReportBand::Type::PageHeader, ReportBand::Type::Title, ReportBand::Type::ColumnHeader,
                                       ReportBand::Type::Detail, ReportBand::Type::Summary, ReportBand::Type::PageFooter};

// A type missing from the table falls back to index 3, the Detail caption.
int bandIndexOf(ReportBand::Type t) {
    for (int i = 0; i < 6; ++i)
        if (kBandTypes[i] == t)
            return i;
    return 3;
}

// Text gets the same caption as the fallback. kindFromCaption maps any unknown caption back to
// Text, so all three kinds survive a round trip through the table.
QString kindCaption(ReportItem::Kind k) {
    switch (k) {
    case ReportItem::Kind::Line: return QStringLiteral("线");
    case ReportItem::Kind::Rect: return QStringLiteral("框");
    case ReportItem::Kind::Text: break;
    }
    return QStringLiteral("文字");
}

ReportItem::Kind kindFromCaption(const QString& c) {
    if (c == u"线")
        return ReportItem::Kind::Line;
    if (c == u"框")
        return ReportItem::Kind::Rect;
    return ReportItem::Kind::Text;
}

// Only the horizontal flags pick the caption, with HCenter checked before Right. alignFromCaption
// always adds AlignVCenter back.
QString alignCaption(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return QStringLiteral("居中");
    if (a & Qt::AlignRight)
        return QStringLiteral("右");
    return QStringLiteral("左");
}

Qt::Alignment alignFromCaption(const QString& c) {
    if (c == u"居中")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (c == u"右")
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A millimetre field from 0 to 2000 with one decimal; QDoubleSpinBox clamps values outside that
// range.
QDoubleSpinBox* millimetres(QWidget* parent, const QString& name) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, 2000);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

} // namespace

// saved_ copies tpl_ after tpl_ has taken the argument, which requires tpl_ to be declared before
// saved_ in the class.
ReportDesignerDialog::ReportDesignerDialog(ReportTemplate tpl, QString path, ReportData sample, ModalRunner runModal,
                                           QWidget* parent)
    : QDialog(parent), tpl_(std::move(tpl)), saved_(tpl_), path_(std::move(path)), sample_(std::move(sample)),
      runModal_(std::move(runModal)) {
    setObjectName(QStringLiteral("ReportDesignerDialog"));
    // The title shows the template's name, or the file path when the name is empty.
    setWindowTitle(QStringLiteral("报表设计器 - ") + (tpl_.name.isEmpty() ? path_ : tpl_.name));
    resize(1100, 720);

    auto* tabs = new QTabWidget(this);
    auto* layoutTab = new QWidget(tabs);
    auto* form = new QFormLayout;
    EdtWidth = millimetres(layoutTab, QStringLiteral("EdtWidth"));
    EdtHeight = millimetres(layoutTab, QStringLiteral("EdtHeight"));
    form->addRow(QStringLiteral("页宽"), EdtWidth);
    form->addRow(QStringLiteral("页高"), EdtHeight);
    GridBands = new QTableWidget(0, 2, layoutTab);
    GridBands->setObjectName(QStringLiteral("GridBands"));
    GridBands->setHorizontalHeaderLabels({QStringLiteral("区域"), QStringLiteral("高度(mm)")});
    GridBands->horizontalHeader()->setStretchLastSection(true);
    GridBands->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The nine column positions must match the cells list in refreshItems and the cell indices
    // read back in fromItemTable.
    GridItems = new QTableWidget(0, 9, layoutTab);
    GridItems->setObjectName(QStringLiteral("GridItems"));
    GridItems->setHorizontalHeaderLabels({QStringLiteral("类型"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("宽"),
                                          QStringLiteral("高"), QStringLiteral("内容"), QStringLiteral("字号"),
                                          QStringLiteral("粗体"), QStringLiteral("对齐")});
    GridItems->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    auto* bandButtons = new QHBoxLayout;
    auto* addBand = new QPushButton(QStringLiteral("增加区域"), layoutTab);
    auto* bandType = new QComboBox(layoutTab);
    for (const auto* c : kBandCaptions)
        bandType->addItem(QString::fromUtf16(c));
    // The band type starts at index 3, Detail.
    bandType->setCurrentIndex(3);
    auto* delBand = new QPushButton(QStringLiteral("删除区域"), layoutTab);
    bandButtons->addWidget(bandType);
    bandButtons->addWidget(addBand);
    bandButtons->addWidget(delBand);
    bandButtons->addStretch(1);
    auto* itemButtons = new QHBoxLayout;
    auto* addText = new QPushButton(QStringLiteral("增加文字"), layoutTab);
    auto* addLine = new QPushButton(QStringLiteral("增加线"), layoutTab);
    auto* delItem = new QPushButton(QStringLiteral("删除项目"), layoutTab);
    itemButtons->addWidget(addText);
    itemButtons->addWidget(addLine);
    itemButtons->addWidget(delItem);
    itemButtons->addStretch(1);
    auto* lv = new QVBoxLayout(layoutTab);
    lv->addLayout(form);
    lv->addWidget(GridBands, 1);
    lv->addLayout(bandButtons);
    lv->addWidget(GridItems, 2);
    lv->addLayout(itemButtons);
    tabs->addTab(layoutTab, QStringLiteral("版面"));

    MemoSource = new QPlainTextEdit(tabs);
    MemoSource->setObjectName(QStringLiteral("MemoSource"));
    MemoSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    tabs->addTab(MemoSource, QStringLiteral("源文本"));

    Preview = new PagePreview(this);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(Preview);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    LabelState = new QLabel(this);
    LabelState->setObjectName(QStringLiteral("LabelState"));
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelState, 1);
    bottom->addWidget(BtnSave);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    // Source edits are debounced: each text change restarts a 300 ms single-shot timer, so the
    // JSON is parsed once typing pauses.
    sourceTimer_ = new QTimer(this);
    sourceTimer_->setSingleShot(true);
    sourceTimer_->setInterval(300);
    connect(sourceTimer_, &QTimer::timeout, this, [this] { setSourceText(MemoSource->toPlainText()); });
    // refreshSource sets updating_ around its own setPlainText, so rewriting the text from tpl_
    // never starts a re-parse.
    connect(MemoSource, &QPlainTextEdit::textChanged, this, [this] {
        if (!updating_)
            sourceTimer_->start();
    });
    connect(EdtWidth, &QDoubleSpinBox::valueChanged, this, [this] { fromPageFields(); });
    connect(EdtHeight, &QDoubleSpinBox::valueChanged, this, [this] { fromPageFields(); });
    connect(GridBands, &QTableWidget::itemChanged, this, [this] { fromBandTable(); });
    // Selecting another band refills the item table with that band's items.
    connect(GridBands, &QTableWidget::currentCellChanged, this, [this] { refreshItems(); });
    connect(GridItems, &QTableWidget::itemChanged, this, [this] { fromItemTable(); });
    // A new band is 10 mm high, goes at the end and becomes the current row, which in turn shows
    // its (empty) item list.
    connect(addBand, &QPushButton::clicked, this, [this, bandType] {
        ReportBand b;
        b.type = kBandTypes[bandType->currentIndex()];
        b.height = 10;
        tpl_.bands.push_back(b);
        changed();
        refreshAll();
        GridBands->setCurrentCell(tpl_.bands.size() - 1, 0);
    });
    connect(delBand, &QPushButton::clicked, this, [this] {
        const int r = GridBands->currentRow();
        // Removing a band also removes every item it holds.
        if (r < 0 || r >= tpl_.bands.size())
            return;
        tpl_.bands.remove(r);
        changed();
        refreshAll();
    });
    connect(addText, &QPushButton::clicked, this, [this] { addTextItem(QStringLiteral("文字")); });
    connect(addLine, &QPushButton::clicked, this, [this] {
        const int b = GridBands->currentRow();
        if (b < 0 || b >= tpl_.bands.size())
            return;
        ReportItem item;
        item.kind = ReportItem::Kind::Line;
        // A new line spans the printable width at zero height: a 210 mm page with 15 mm left and
        // right margins gives 180 mm.
        item.rect = QRectF(0, 0, tpl_.pageSize.width() - tpl_.margins.left() - tpl_.margins.right(), 0);
        tpl_.bands[b].items.push_back(item);
        changed();
        refreshItems();
        refreshSource();
        refreshPreview();
    });
    connect(delItem, &QPushButton::clicked, this, [this] {
        const int b = GridBands->currentRow();
        const int i = GridItems->currentRow();
        if (b < 0 || b >= tpl_.bands.size() || i < 0 || i >= tpl_.bands[b].items.size())
            return;
        tpl_.bands[b].items.remove(i);
        changed();
        refreshItems();
        refreshSource();
        refreshPreview();
    });
    connect(BtnSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &ReportDesignerDialog::reject);

    // After the initial fill, band 0 is selected so its items show. modified_ is then reset so the
    // dialog starts unmodified, whatever fired while filling.
    refreshAll();
    if (!tpl_.bands.isEmpty())
        GridBands->setCurrentCell(0, 0);
    modified_ = false;
}

void ReportDesignerDialog::changed() {
    modified_ = true;
    LabelState->setText(QStringLiteral("已修改"));
}

// The spin boxes are set with signals blocked, so fromPageFields does not fire. updating_ is
// cleared before refreshSource, which sets and clears it on its own.
void ReportDesignerDialog::refreshAll() {
    updating_ = true;
    {
        QSignalBlocker a(EdtWidth), b(EdtHeight);
        EdtWidth->setValue(tpl_.pageSize.width());
        EdtHeight->setValue(tpl_.pageSize.height());
    }
    refreshBands();
    updating_ = false;
    refreshSource();
    refreshItems();
    refreshPreview();
}

void ReportDesignerDialog::refreshSource() {
    updating_ = true;
    MemoSource->setPlainText(QString::fromUtf8(tpl_.toJson()));
    updating_ = false;
}

// Signals are blocked so filling cells does not fire itemChanged into fromBandTable. The selected
// row is restored only if it still exists after a band was removed.
void ReportDesignerDialog::refreshBands() {
    QSignalBlocker block(GridBands);
    const int current = GridBands->currentRow();
    GridBands->setRowCount(tpl_.bands.size());
    for (int r = 0; r < tpl_.bands.size(); ++r) {
        auto* type = new QTableWidgetItem(QString::fromUtf16(kBandCaptions[bandIndexOf(tpl_.bands[r].type)]));
        // The type cell is read-only; a band's type changes only through the source text.
        type->setFlags(type->flags() & ~Qt::ItemIsEditable);
        GridBands->setItem(r, 0, type);
        GridBands->setItem(r, 1, new QTableWidgetItem(QString::number(tpl_.bands[r].height)));
    }
    if (current >= 0 && current < tpl_.bands.size())
        GridBands->setCurrentCell(current, 0);
}

// Shows the current band's items, or nothing when no band is selected. A font size of 0 or less
// shows as an empty cell, and bold shows as a mark or an empty cell.
void ReportDesignerDialog::refreshItems() {
    QSignalBlocker block(GridItems);
    const int b = GridBands->currentRow();
    if (b < 0 || b >= tpl_.bands.size()) {
        GridItems->setRowCount(0);
        return;
    }
    const auto& items = tpl_.bands[b].items;
    GridItems->setRowCount(items.size());
    for (int r = 0; r < items.size(); ++r) {
        const auto& i = items[r];
        const QStringList cells = {kindCaption(i.kind),
                                   QString::number(i.rect.x()),
                                   QString::number(i.rect.y()),
                                   QString::number(i.rect.width()),
                                   QString::number(i.rect.height()),
                                   i.text,
                                   i.font.size > 0 ? QString::number(i.font.size) : QString(),
                                   i.font.bold ? QStringLiteral("是") : QString(),
                                   alignCaption(i.align)};
        for (int c = 0; c < cells.size(); ++c)
            GridItems->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void ReportDesignerDialog::refreshPreview() {
    Preview->setDocument(renderReport(tpl_, sample_));
}

void ReportDesignerDialog::fromPageFields() {
    // Skips changes made while the views are being refilled from tpl_.
    if (updating_)
        return;
    tpl_.pageSize = QSizeF(EdtWidth->value(), EdtHeight->value());
    changed();
    refreshSource();
    refreshPreview();
}

// Goes through the spin box, so the value is clamped to 0–2000 and valueChanged applies it through
// fromPageFields like a user edit.
void ReportDesignerDialog::setPageHeightMm(double mm) {
    EdtHeight->setValue(mm);
}

// Reads every row's height back. A height that does not parse or is negative keeps its old value,
// yet the template is still marked modified.
void ReportDesignerDialog::fromBandTable() {
    for (int r = 0; r < GridBands->rowCount() && r < tpl_.bands.size(); ++r) {
        bool ok = false;
        const double h = GridBands->item(r, 1) ? GridBands->item(r, 1)->text().toDouble(&ok) : 0;
        if (ok && h >= 0)
            tpl_.bands[r].height = h;
    }
    changed();
    refreshSource();
    refreshPreview();
}

// Rewrites every item of the current band from its row. Empty or non-numeric numbers become 0, any
// non-blank bold cell means bold, and an unknown kind caption becomes Text.
void ReportDesignerDialog::fromItemTable() {
    const int b = GridBands->currentRow();
    if (b < 0 || b >= tpl_.bands.size())
        return;
    auto& items = tpl_.bands[b].items;
    auto cell = [&](int r, int c) { return GridItems->item(r, c) ? GridItems->item(r, c)->text() : QString(); };
    for (int r = 0; r < GridItems->rowCount() && r < items.size(); ++r) {
        auto& i = items[r];
        i.kind = kindFromCaption(cell(r, 0));
        i.rect = QRectF(cell(r, 1).toDouble(), cell(r, 2).toDouble(), cell(r, 3).toDouble(), cell(r, 4).toDouble());
        i.text = cell(r, 5);
        i.font.size = cell(r, 6).toDouble();
        i.font.bold = !cell(r, 7).trimmed().isEmpty();
        i.align = alignFromCaption(cell(r, 8));
    }
    changed();
    refreshSource();
    refreshPreview();
}

void ReportDesignerDialog::addTextItem(const QString& text) {
    const int b = GridBands->currentRow();
    if (b < 0 || b >= tpl_.bands.size())
        return;
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    // The height follows the band's height, kept within 4–8 mm: a 6 mm band gives 6, a 2 mm band
    // gives 4 and a 20 mm band gives 8.
    item.rect = QRectF(0, 0, 40, std::min(8.0, std::max(4.0, tpl_.bands[b].height)));
    item.text = text;
    tpl_.bands[b].items.push_back(item);
    changed();
    refreshItems();
    refreshSource();
    refreshPreview();
}

// Invalid JSON leaves tpl_ unchanged and shows the parse error. The tables and preview keep the
// last valid state, and the typed text stays as it is.
bool ReportDesignerDialog::setSourceText(const QString& text) {
    QString error;
    auto parsed = ReportTemplate::fromJson(text.toUtf8(), &error);
    if (!parsed) {
        LabelState->setText(error);
        return false;
    }
    tpl_ = *parsed;
    modified_ = true;
    // The selected band is remembered before the tables are rebuilt and selected again if the new
    // template still has that many bands.
    const int band = GridBands->currentRow();
    updating_ = true;
    {
        QSignalBlocker a(EdtWidth), b(EdtHeight);
        EdtWidth->setValue(tpl_.pageSize.width());
        EdtHeight->setValue(tpl_.pageSize.height());
    }
    refreshBands();
    updating_ = false;
    if (band >= 0 && band < tpl_.bands.size())
        GridBands->setCurrentCell(band, 0);
    refreshItems();
    refreshPreview();
    LabelState->setText(QStringLiteral("已修改"));
    return true;
}

// saved_ and modified_ change only when the file was written; on failure the error stays in the
// status label.
bool ReportDesignerDialog::saveClick() {
    QString error;
    if (!tpl_.save(path_, &error)) {
        LabelState->setText(error);
        return false;
    }
    saved_ = tpl_;
    modified_ = false;
    LabelState->setText(QStringLiteral("已保存"));
    return true;
}

// Cancel keeps the dialog open, and so does Yes when saving fails. No discards the changes. When
// runModal_ is set, it shows the question in place of exec().
void ReportDesignerDialog::reject() {
    if (modified_) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("报表设计器"), QStringLiteral("报表已修改，是否保存？"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("AskSave"));
        const int answer = runModal_ ? runModal_(box) : box.exec();
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Yes && !saveClick())
            return;
    }
    QDialog::reject();
}

} // namespace platform::report
