#pragma once

#include "db/Money.h"

#include <QString>

// An amount written as the tests write it: m("100.125").
inline Money m(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}
