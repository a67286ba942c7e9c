/*
 * Keeps three key-to-callback maps in one process-wide instance: plain features, windows opened on
 * one record by id, and windows opened for one car by plate. Subsystems register into it at
 * start-up, and menus, buttons and links test and open by key. Adding under a key already used
 * replaces the earlier callback. Each open call returns false for an unknown key or an empty
 * callback.
 */
#include "core/shell/FeatureRegistry.h"

#include "core/base/UntChangepwd.h"
#include "core/admin/UntXuhaoNo.h"

namespace core {

FeatureRegistry& FeatureRegistry::instance() {
    // Function-local static: built on first call, once, even across threads.
    static FeatureRegistry registry;
    return registry;
}

void FeatureRegistry::add(const QString& key, Opener open) {
    // Overwrites any earlier opener under the same key.
    features_[key] = std::move(open);
}

void FeatureRegistry::remove(const QString& key) {
    // Erases the key from all three maps; a key absent from a map is ignored.
    features_.erase(key);
    documents_.erase(key);
    carActions_.erase(key);
}

bool FeatureRegistry::has(const QString& key) const {
    // Counts an empty opener as registered, though open then returns false; hasDocument and
    // hasCarAction also test the callback.
    return features_.count(key) != 0;
}

bool FeatureRegistry::open(const QString& key) const {
    const auto it = features_.find(key);
    if (it == features_.end() || !it->second)
        return false;
    // Runs synchronously; anything the opener throws reaches the caller.
    it->second();
    return true;
}

QStringList FeatureRegistry::keys() const {
    QStringList out;
    // std::map keeps keys sorted by QString's operator<, so the list comes out in that order.
    for (const auto& [key, open] : features_)
        out << key;
    return out;
}

void FeatureRegistry::addDocument(const QString& key, DocumentOpener open) {
    documents_[key] = std::move(open);
}

bool FeatureRegistry::hasDocument(const QString& key) const {
    const auto it = documents_.find(key);
    return it != documents_.end() && it->second;
}

QStringList FeatureRegistry::documentKeys() const {
    QStringList out;
    for (const auto& [key, open] : documents_)
        out << key;
    return out;
}

bool FeatureRegistry::openDocument(const QString& key, qint64 id) const {
    const auto it = documents_.find(key);
    if (it == documents_.end() || !it->second)
        return false;
    it->second(id);
    return true;
}

void FeatureRegistry::addCarAction(const QString& key, CarOpener open) {
    carActions_[key] = std::move(open);
}

bool FeatureRegistry::hasCarAction(const QString& key) const {
    const auto it = carActions_.find(key);
    return it != carActions_.end() && it->second;
}

QStringList FeatureRegistry::carActionKeys() const {
    QStringList out;
    for (const auto& [key, open] : carActions_)
        out << key;
    return out;
}

bool FeatureRegistry::openCarAction(const QString& key, const QString& plate) const {
    const auto it = carActions_.find(key);
    if (it == carActions_.end() || !it->second)
        return false;
    it->second(plate);
    return true;
}

void registerCoreFeatures() {
    auto& r = FeatureRegistry::instance();
    r.add(QStringLiteral("ShowXuhaoNo"), [] { ShowXuhaoNo(); });
    r.add(QStringLiteral("Tfrm_changepwd"), [] { ShowChangePwd(); });
    // The two features above are registered before the subsystems; a subsystem adding the same key
    // would replace them.
    registerMainWindowFeatures();
    registerListFeatures();
    registerAdminFeatures();
}

} // namespace core
