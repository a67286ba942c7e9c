#include "customers/CustomerFeatures.h"

#include "core/shell/FeatureRegistry.h"

#include <map>

namespace customers {

namespace {

std::map<QString, CustomerFeatures::Opener>& openers() {
    static std::map<QString, CustomerFeatures::Opener> map;
    return map;
}

} // namespace

void CustomerFeatures::add(const QString& key, Opener open) {
    openers()[key] = std::move(open);
}

void CustomerFeatures::remove(const QString& key) {
    openers().erase(key);
}

bool CustomerFeatures::has(const QString& key) {
    return openers().count(key) != 0 || core::FeatureRegistry::instance().has(key);
}

bool CustomerFeatures::open(const QString& key, qint64 customId) {
    const auto it = openers().find(key);
    if (it != openers().end() && it->second) {
        it->second(customId);
        return true;
    }
    return core::FeatureRegistry::instance().open(key);
}

} // namespace customers
