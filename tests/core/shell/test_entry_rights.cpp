#include "core/shell/FeatureRegistry.h"
#include "core/shell/MainMenu.h"
#include "core/shell/UntMain.h"
#include "support/AppTest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// The entries of top menu `top` that carry a right.
std::vector<const MenuEntryDef*> guardedEntries(int top) {
    const QString caption = QString::fromUtf16(TopMenus()[top].caption);
    std::vector<const MenuEntryDef*> out;
    for (const MenuEntryDef& e : MenuEntries())
        if (e.right != 0 && entryTop(e) == caption)
            out.push_back(&e);
    return out;
}

std::vector<int> menusWithGuardedEntries() {
    std::vector<int> out;
    for (int top = 0; top < static_cast<int>(TopMenus().size()); ++top)
        if (!guardedEntries(top).empty())
            out.push_back(top);
    return out;
}

// Every menu entry that carries a right checks it when it runs, whichever menu entry, desktop
// button or tool button ran it: an operator without the right is refused and the feature does
// not open; with the right it opens. One case per top menu, over each of its entries.
class EntryRightsDbTest : public AppDbTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        registerCoreFeatures();
        auto& registry = FeatureRegistry::instance();
        for (const MenuEntryDef* e : guardedEntries(GetParam())) {
            const QString key = entryFeature(*e);
            if (!registry.has(key))
                standIns_ << key;
            registry.add(key, [this, key] { opened_ << key; });
        }
    }
    void TearDown() override {
        for (const QString& key : std::as_const(standIns_))
            FeatureRegistry::instance().remove(key);
        registerCoreFeatures();
        AppDbTest::TearDown();
    }

    QStringList standIns_; // keys registered only for the test
    QStringList opened_;
};

TEST_P(EntryRightsDbTest, RefusedWithoutTheRightAndOpenedWithIt) {
    const auto entries = guardedEntries(GetParam());
    std::vector<int> rights;
    for (const MenuEntryDef* e : entries)
        rights.push_back(e->right);
    addOperator(u"1001"_s, u"张三"_s);
    addOperator(u"1002"_s, u"李四"_s, 0, rights);

    loginAs(u"1001"_s);
    const auto window = CreateMainWindow();
    for (const MenuEntryDef* e : entries) {
        SCOPED_TRACE(entryCaption(*e).toStdString());
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"你没有权限查看数据！"_s);
        window->runEntry(*e);
    }
    EXPECT_TRUE(opened_.isEmpty()) << opened_.join(u' ').toStdString();

    loginAs(u"1002"_s);
    for (const MenuEntryDef* e : entries) {
        opened_.clear();
        window->runEntry(*e);
        EXPECT_EQ(opened_, QStringList({entryFeature(*e)})) << entryCaption(*e).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(TopMenus, EntryRightsDbTest, ::testing::ValuesIn(menusWithGuardedEntries()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Menu" + std::to_string(info.param); });

} // namespace
