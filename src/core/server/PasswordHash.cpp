/*
 * Hashes and checks operator passwords with libsodium's crypto_pwhash string format. libsodium is
 * started lazily on first use, and a shared setting picks the work factor of new hashes.
 * Verification needs no setting, because each stored string carries its own parameters.
 */
#include "core/server/PasswordHash.h"

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

namespace core::server {

namespace {
// Read by every later hashPassword call only; hashes already stored keep the cost they were made
// with.
HashCost g_cost = HashCost::Interactive;

void initSodium() {
    // The function-local static runs sodium_init once per process; a failure is remembered, so
    // every later call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

void setPasswordHashCost(HashCost cost) {
    g_cost = cost;
}

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_str writes an ASCII string ending in NUL into this buffer, so fromLatin1 below
    // takes it over unchanged.
    char out[crypto_pwhash_STRBYTES];
    const bool minimum = g_cost == HashCost::Minimum;
    const unsigned long long ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem) != 0)
        throw std::runtime_error("password hashing failed");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& password) {
    initSodium();
    // Surrounding blanks are dropped before checking. A string of STRBYTES characters or more
    // cannot hold the terminating NUL that libsodium expects, so it is refused here without
    // calling it.
    const QByteArray hash = storedHash.trimmed().toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace core::server
