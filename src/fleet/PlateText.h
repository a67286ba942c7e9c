#pragma once

#include <QString>

namespace fleet {

// A plate as the register keeps it (core::server::NormalizePlate, which the save procedures use
// too): without surrounding blanks, full-width letters and digits as ordinary ones, latin letters
// upper-case ("浙ａ12345 " → "浙A12345"), so two spellings of one plate name one car.
QString NormalizePlate(const QString& plate);

} // namespace fleet
