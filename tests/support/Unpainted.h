#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace testsupport {

// While it lives, no window is painted: each is shown, laid out, sized, activated and focused as
// ever, but its expose never reaches it, and a widget paints only into a window once exposed.
// For tests that open many windows and read their widgets, sizes and rows, never their pixels.
class Unpainted : public QObject {
public:
    Unpainted() { QCoreApplication::instance()->installEventFilter(this); }
    ~Unpainted() override { QCoreApplication::instance()->removeEventFilter(this); }
    Unpainted(const Unpainted&) = delete;
    Unpainted& operator=(const Unpainted&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::Expose && watched->isWindowType();
    }
};

} // namespace testsupport
