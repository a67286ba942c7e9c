/*
 * Wraps Qt's event delivery so that an exception thrown while any event is handled is reported and
 * swallowed, instead of leaving the event loop.
 */
#include "core/shell/Application.h"

#include "core/base/OperationLog.h"

#include <stdexcept>

namespace core {

namespace {

void report(const std::exception& error, const char* receiverClass) noexcept {
    // report is noexcept; an exception from ReportException itself is dropped here, because
    // letting it out would end the program.
    try {
        ReportException(error, QStringLiteral("Application"), QString::fromLatin1(receiverClass));
    } catch (...) {
    }
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // Taken before delivery: the handler that throws may have freed the receiver.
    const char* receiverClass = receiver ? receiver->metaObject()->className() : "";
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(e, receiverClass);
    } catch (...) {
        // Exceptions not derived from std::exception get a generic message.
        report(std::runtime_error("unknown exception"), receiverClass);
    }
    // False tells Qt the event went unhandled.
    return false;
}

} // namespace core
