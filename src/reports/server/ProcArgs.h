#pragma once

#include "db/DateTimeText.h"
#include "db/ProcRegistry.h"

#include <QDate>
#include <initializer_list>
#include <vector>

namespace reports::server {

// The declared parameters of a report procedure, all inputs.
inline std::vector<db::ProcParam> params(std::initializer_list<const char*> names) {
    std::vector<db::ProcParam> out;
    for (const char* n : names)
        out.push_back({QString::fromLatin1(n), db::ParamDirection::In});
    return out;
}

// A date argument, given as a date or as date-time text.
inline QDate dateAt(const db::ProcCall& call, int position) {
    const QVariant v = call.in(position);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return db::parseDateTimeText(v.toString()).date();
}

inline int intAt(const db::ProcCall& call, int position) {
    return static_cast<int>(call.integer(position));
}

} // namespace reports::server
