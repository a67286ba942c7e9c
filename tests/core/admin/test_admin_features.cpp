/*
 * Checks that registerAdminFeatures puts each administration key into the FeatureRegistry and that
 * some menu entry resolves to that key through entryFeature. Each listed screen must both exist
 * and be reachable from the menu, and a failing key is printed.
 */
#include "core/shell/FeatureRegistry.h"
#include "core/shell/MainMenu.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AdminFeatures, MenuEntriesOfTheAdministrationFormsFindTheirFeatures) {
    core::registerAdminFeatures();
    const auto& registry = core::FeatureRegistry::instance();
    for (const QString& key : {u"ShowDiqu"_s, u"TFrmCanshuInit"_s, u"TfrmOperPower"_s, u"Tfrm_syslog"_s,
                               u"ShowZhongduan"_s, u"ShowZhongduanQx"_s, u"ShowExcelInsertList(CarRepInfo)"_s}) {
        EXPECT_TRUE(registry.has(key)) << key.toStdString();
        bool inMenu = false;
        for (const auto& entry : core::MenuEntries())
            inMenu = inMenu || core::entryFeature(entry) == key;
        EXPECT_TRUE(inMenu) << key.toStdString();
    }
}

} // namespace
