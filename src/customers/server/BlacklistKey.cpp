/*
 * Normalises an identity number for blacklist lookup: trimmed, upper-cased.
 */
#include "customers/server/BlacklistKey.h"

namespace customers::server {

QString BlacklistKey(const QString& number) {
    return number.trimmed().toUpper();
}

} // namespace customers::server
