#pragma once

#include <QApplication>

namespace core {

// The program's application object. No exception leaves the event loop: one thrown by a slot,
// a timer or an event handler is written to the day's error file and shown in the box "错误"
// (ReportException), and the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace core
