// Every entry of the main menu that opens a feature finds it in the registry once the program
// has registered all of them, and every button and link of the main window names such an entry.

#include "app/Features.h"
#include "core/shell/Desktop.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/MainMenu.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// Whether the entry opens something: a registered feature, or one of the window's own actions.
bool opens(const core::MenuEntryDef& e) {
    // Only Feature and UnvisitedReturns entries are looked up in the registry; an entry of any
    // other kind passes.
    if (e.kind != core::EntryKind::Feature && e.kind != core::EntryKind::UnvisitedReturns)
        return true;
    return core::FeatureRegistry::instance().has(core::entryFeature(e));
}

// Prints each name to stdout under the label, so a failure lists every offender and not only the
// count.
void report(const QStringList& missing, const char* what) {
    for (const QString& m : missing)
        std::cout << what << ": " << m.toStdString() << '\n';
}

TEST(MenuFeatures, EveryEntryOpensARegisteredFeature) {
    // Both tests register every feature first, since opens() reads the process-wide registry
    // instance.
    app::registerAllFeatures();
    QStringList missing;
    // Each failing entry is named as top/caption (feature).
    for (const core::MenuEntryDef& e : core::MenuEntries()) {
        if (!opens(e))
            missing << core::entryTop(e) + QLatin1Char('/') + core::entryCaption(e) + QStringLiteral(" (")
                           + core::entryFeature(e) + QLatin1Char(')');
    }
    report(missing, "not registered");
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " menu entries have no feature";
}

TEST(MenuFeatures, EveryButtonAndReminderLinkOpensAnEntryWithItsFeature) {
    app::registerAllFeatures();
    QStringList broken;
    // Looks the pair up by its texts and tells a missing entry apart from an entry whose feature
    // is not registered.
    const auto check = [&](const char* where, const char16_t* top, const char16_t* entry) {
        const QString name = QString::fromLatin1(where) + QLatin1Char(' ') + QString::fromUtf16(top) + QLatin1Char('/')
                             + QString::fromUtf16(entry);
        const core::MenuEntryDef* e = core::FindMenuEntry(QString::fromUtf16(top), QString::fromUtf16(entry));
        if (!e)
            broken << name + QStringLiteral(" (no such menu entry)");
        else if (!opens(*e))
            broken << name + QStringLiteral(" (feature not registered)");
    };
    for (const core::DesktopButtonDef& b : core::DesktopButtons())
        check("desktop button", b.top, b.entry);
    for (const core::TopButtonDef& b : core::TopButtons())
        check("top button", b.top, b.entry);
    for (const core::FixedToolDef& b : core::FixedTools())
        check("tool button", b.top, b.entry);
    // Quick buttons are probed at positions 1 to 8 of each desktop page; an empty position gives
    // null and is skipped.
    for (int page = 0; page < core::DesktopPageCount; ++page) {
        for (int button = 1; button <= 8; ++button) {
            if (const core::QuickButtonDef* q = core::quickButton(page, button))
                check("quick button", q->top, q->entry);
        }
    }
    for (const core::ReminderLinkDef& link : core::ReminderLinks())
        check("reminder link", link.top, link.entry);
    report(broken, "broken");
    EXPECT_TRUE(broken.isEmpty()) << broken.size() << " buttons or links open nothing";
}

} // namespace
