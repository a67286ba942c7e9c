#pragma once

#include <QString>

namespace core::server {

// A plate as the register keeps it: without surrounding blanks, full-width letters and digits
// as ordinary ones, latin letters upper-case ("浙ａ12345 " → "浙A12345"). Every place where a
// plate is typed or saved passes it through here, so two spellings of one plate name one car.
QString NormalizePlate(const QString& plate);

} // namespace core::server
