#pragma once

#include <QString>

namespace customers::server {

// An identity document number as the blacklist compares it: without the spaces around it and
// with its letters in upper case, so "44010119800101123x " finds "44010119800101123X".
// Stored in CustomInfo_Hmd.ZhengjianKey beside the number as typed.
QString BlacklistKey(const QString& number);

} // namespace customers::server
