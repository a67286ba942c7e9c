#pragma once

#include <QString>

namespace fleet {

// A plate as the register keeps it (core::server::NormalizePlate, which the save procedures use
// too): without surrounding blanks, full-width letters and digits as ordinary ones, latin letters
// upper-case ("浙ａ12345 " → "浙A12345"), so two spellings of one plate name one car.
QString NormalizePlate(const QString& plate);

// Whether a plate begins with the character of the province that issued it (浙, 粤, 京 ...), as
// every mainland plate does; "A12345" is a plate typed without it.
bool PlateHasProvince(const QString& plate);

} // namespace fleet
