#pragma once

#include <QTimer>
#include <QWidget>

namespace core {

// A line of text that scrolls from right to left (the announcement in the status bar).
class TMarquee : public QWidget {
    Q_OBJECT
public:
    explicit TMarquee(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step();

    QString text_;
    QTimer timer_;
    int offset_ = 0;
};

} // namespace core
