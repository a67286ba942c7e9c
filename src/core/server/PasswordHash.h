#pragma once

#include <QString>

namespace core::server {

// Operator passwords are kept only as Argon2id hashes (libsodium crypto_pwhash_str).
// Throws std::runtime_error when hashing fails (out of memory).
QString hashPassword(const QString& password);
// True when the password matches the stored hash; false for an empty or malformed hash.
bool verifyPassword(const QString& storedHash, const QString& password);

// The work factor of new hashes. The program always hashes at Interactive; the test programs
// choose Minimum so that making operators does not dominate their run time.
enum class HashCost { Interactive, Minimum };
void setPasswordHashCost(HashCost cost);

} // namespace core::server
