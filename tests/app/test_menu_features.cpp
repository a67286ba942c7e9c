// Every entry of the main menu that opens a feature finds it in the registry once the program
// has registered all of them.

#include "app/Features.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/MainMenu.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(MenuFeatures, EveryEntryOpensARegisteredFeature) {
    app::registerAllFeatures();
    const core::FeatureRegistry& registry = core::FeatureRegistry::instance();
    QStringList missing;
    for (const core::MenuEntryDef& e : core::MenuEntries()) {
        if (e.kind != core::EntryKind::Feature && e.kind != core::EntryKind::UnvisitedReturns)
            continue;
        const QString feature = core::entryFeature(e);
        if (!registry.has(feature))
            missing << core::entryTop(e) + QLatin1Char('/') + core::entryCaption(e) + QStringLiteral(" (") + feature
                           + QLatin1Char(')');
    }
    for (const QString& m : missing)
        std::cout << "not registered: " << m.toStdString() << '\n';
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " menu entries have no feature";
}

} // namespace
