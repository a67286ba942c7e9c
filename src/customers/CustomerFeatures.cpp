/*
 * Thin wrappers over the shared core::FeatureRegistry: features are added as document openers that
 * take a customer, and both the lookup and the opening try that document entry first and fall back
 * to a plain registry entry under the same key.
 */
#include "customers/CustomerFeatures.h"

#include "core/shell/FeatureRegistry.h"

namespace customers {

void CustomerFeatures::add(const QString& key, Opener open) {
    core::FeatureRegistry::instance().addDocument(key, std::move(open));
}

void CustomerFeatures::remove(const QString& key) {
    core::FeatureRegistry::instance().remove(key);
}

bool CustomerFeatures::has(const QString& key) {
    const auto& registry = core::FeatureRegistry::instance();
    return registry.hasDocument(key) || registry.has(key);
}

bool CustomerFeatures::open(const QString& key, qint64 customId) {
    const auto& registry = core::FeatureRegistry::instance();
    return registry.openDocument(key, customId) || registry.open(key);
}

} // namespace customers
