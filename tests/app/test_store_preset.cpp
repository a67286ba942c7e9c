// A new document of every rental-family kind starts at the operator's store.

#include "longterm/Affiliation.h"
#include "longterm/LongTerm.h"
#include "rental/UntFixMain.h"
#include "reservations/Reservations.h"
#include "support/AppTest.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A document kind: the name used in the trace, and a call that opens a new window of that kind.
struct KindWindow {
    const char* name;
    std::function<void()> open;
};

// Built once and shared by every test that walks the kinds.
const std::vector<KindWindow>& kindWindows() {
    static const std::vector<KindWindow> kinds{
        {"rental", [] { rental::ShowFixInfo(-1, nullptr, QString(), 0, QString()); }},
        {"reservation", [] { reservations::ShowYuyueDan(-1); }},
        {"long-term", [] { longterm::ShowChangZu(-1); }},
        {"affiliation", [] { longterm::ShowGuaKao(-1); }},
    };
    return kinds;
}

class StorePresetDbTest : public AppDbTest {
protected:
    // The name is used as both code and name; without a parent, ParentID is an Int-typed null.
    int addDepartment(const QString& name, int flag, std::optional<int> parent = std::nullopt) {
        return scalar(u"INSERT INTO Department (DepartCode, DepartName, DepartFlag, ParentID) VALUES (?, ?, ?, ?) "
                      "RETURNING DepartID"_s,
                      {name, name, flag, parent ? QVariant(*parent) : QVariant(QMetaType(QMetaType::Int))})
            .toInt();
    }
    // The store the new document of this kind starts at ("" when none).
    static QString storeShown(const KindWindow& kind) {
        // Any top-level widget absent from this list is taken as opened by the kind.
        const QWidgetList before = QApplication::topLevelWidgets();
        kind.open();
        // Returned when no new visible window has a DepartID list.
        QString store = u"(no window)"_s;
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before.contains(w))
                continue;
            opened << w;
            if (auto* combo = w->findChild<QComboBox*>(u"DepartID"_s); combo && w->isVisible())
                store = combo->currentText();
        }
        // Every new top-level widget is deleted, so the next kind starts from the same windows.
        qDeleteAll(opened);
        return store;
    }
};

TEST_F(StorePresetDbTest, ANewDocumentStartsAtTheOperatorsStore) {
    // Only the departments added below exist in these cases.
    exec(u"DELETE FROM Department"_s);
    // Office (flag 1), store (flag 0, under the office) and team (flag 2, under the store); the
    // clerk is placed in the team.
    const int office = addDepartment(u"总部"_s, 1);
    const int store = addDepartment(u"东门店"_s, 0, office);
    const int team = addDepartment(u"东门店车队"_s, 2, store);
    addOperator(u"C01"_s, u"店员"_s, team);

    struct Case {
        const char* who;
        QString user;
        bool secondStore;
        QString expected;
    };
    const std::vector<Case> cases{
        {"ADMIN, one store", u"ADMIN"_s, false, u"东门店"_s},
        {"a clerk of a team under his store", u"C01"_s, true, u"东门店"_s},
    };
    for (const Case& c : cases) {
        // 西门店 is added before the clerk's case and stays, so that case has a second store to
        // choose.
        if (c.secondStore)
            addDepartment(u"西门店"_s, 0, office);
        loginAs(c.user);
        for (const KindWindow& kind : kindWindows()) {
            SCOPED_TRACE(std::string(c.who) + ", " + kind.name);
            // Both cases expect 东门店: the one store, and the store above the clerk's team.
            EXPECT_EQ(storeShown(kind), c.expected);
        }
    }
}

} // namespace
