#include "core/widgets/CheckList.h"

#include <QPainter>

namespace core {

TCheckList::TCheckList(QWidget* parent, const QString& dictionaryName)
    : QListWidget(parent), dictionaryName_(dictionaryName) {
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    // Laid out again whenever it is resized: a list filled before its window has its width would
    // otherwise keep one value per line.
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
}

QString TCheckList::emptyText() const {
    return QStringLiteral("无可选项，请在数据字典“%1”中添加").arg(dictionaryName_);
}

void TCheckList::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (count() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     emptyText());
}

} // namespace core
