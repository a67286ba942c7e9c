#pragma once

// The four document windows the window tests walk: their kinds, a name for failure messages, and
// the window of a stored document opened as the lists open it.

#include "longterm/UntChangZu.h"
#include "longterm/UntGuaKao.h"
#include "rental/UntFixMain.h"
#include "reservations/UntYuyueDan.h"

#include <QString>
#include <QWidget>

namespace testsupport {

enum class Kind { Rental, Reservation, LongTerm, Affiliation };
inline constexpr Kind kKinds[] = {Kind::Rental, Kind::Reservation, Kind::LongTerm, Kind::Affiliation};

inline const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::Rental:
        return "rental order";
    case Kind::Reservation:
        return "reservation";
    case Kind::LongTerm:
        return "long-term order";
    case Kind::Affiliation:
        return "affiliation contract";
    }
    return "";
}

// The window of the stored document `id` of `kind`, shown.
inline QDialog* openDocumentWindow(Kind kind, qint64 id) {
    switch (kind) {
    case Kind::Rental:
        return rental::ShowFixInfo(id, nullptr, QString(), 0, QString());
    case Kind::Reservation: {
        auto* w = new reservations::TFrmYuyueDan(id, nullptr, QString(), 0, QString());
        w->show();
        return w;
    }
    case Kind::LongTerm:
        return longterm::OpenChangZu(id);
    case Kind::Affiliation:
        return longterm::OpenGuaKao(id);
    }
    return nullptr;
}

} // namespace testsupport
