// Every write path of the rental-family documents, driven through the states its policy names:
// void (cancelled for a reservation), sealed (taken up) without and with the operator's right,
// settled before the caller loaded the document, settled meanwhile, and changed meanwhile on
// another workstation. Each write either goes through, or refuses and writes nothing, or keeps
// the columns its policy locks, as the policy table says. A path without a driver fails here, so
// a new path cannot miss its policy's test.

#include "support/AppTest.h"

#include "WritePathDrivers.h"

#include "core/base/Refusal.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/server/DocumentKinds.h"

#include <QSqlRecord>
#include <set>

using namespace Qt::StringLiterals;
using rental::server::DocState;
using rental::server::OnState;
using rental::server::PolicyOf;
using rental::server::Staleness;
using rental::server::WritePath;
using rental::server::WritePolicy;

namespace {

// The operators: both may run every action; only the second holds the rights that let an
// operator act on a sealed document or a taken-up reservation.
const QString kPlainOperator = u"GATE0"_s;
const QString kEntitledOperator = u"GATE1"_s;
const std::set<int> kStateRights = {rental::server::kRentalSealEditRight, rental::server::kLongTermSealEditRight,
                                    rental::server::kAffiliationSealEditRight,
                                    rental::server::kReservationUsedEditRight};

enum class Case { Plain, Void, SealedWithoutRight, SealedWithRight, SettledBefore, SettledMeanwhile, ChangedMeanwhile };

const char* caseName(Case c) {
    switch (c) {
    case Case::Plain:
        return "plain";
    case Case::Void:
        return "void";
    case Case::SealedWithoutRight:
        return "sealed, no right";
    case Case::SealedWithRight:
        return "sealed, with the right";
    case Case::SettledBefore:
        return "settled before loading";
    case Case::SettledMeanwhile:
        return "settled meanwhile";
    case Case::ChangedMeanwhile:
        return "changed meanwhile";
    }
    return "";
}

} // namespace

class WritePathsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        std::vector<int> rights;
        db::Query q(conn(), u"SELECT PowerId FROM PowerQX"_s);
        q.exec();
        while (q.next())
            if (!kStateRights.count(int(q.integer(0))))
                rights.push_back(int(q.integer(0)));
        addOperator(kPlainOperator, u"门店员"_s, 0, rights);
        for (int r : kStateRights)
            rights.push_back(r);
        addOperator(kEntitledOperator, u"店长"_s, 0, rights);
    }

    // Everything a refused write must leave as it was: every document, the ledger, the balances.
    QString snapshot() {
        QString text;
        for (const QString& sql : {u"SELECT * FROM CarRepInfo ORDER BY FixNum"_s,
                                   u"SELECT COUNT(*), COALESCE(SUM(SumMoneys), 0) FROM FinSyInfo"_s,
                                   u"SELECT COALESCE(SUM(DanMoneys), 0) FROM CustomInfo"_s}) {
            db::Query q(conn(), sql);
            q.exec();
            while (q.next()) {
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    if (r.fieldName(i).compare(u"RowVersion"_s, Qt::CaseInsensitive) != 0)
                        text += q.value(i).toString() + u'|';
                text += u'\n';
            }
        }
        return text;
    }

    QStringList lockedValues(const WritePolicy& policy, qint64 fixNum) {
        QStringList values;
        for (const QString& column : policy.locked)
            values << scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(column), {fixNum}).toString();
        return values;
    }

    // The state of a case, written as the other workstation would.
    void enterState(db::Connection& c, qint64 fixNum, Case which) {
        switch (which) {
        case Case::Void:
            c.exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 4 WHERE FixNum = ?"_s, {fixNum});
            return;
        case Case::SealedWithoutRight:
        case Case::SealedWithRight:
            c.exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?"_s, {fixNum});
            return;
        case Case::SettledBefore:
        case Case::SettledMeanwhile:
            c.exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-12-10 10:00:00', JiesuanMan = 'X' WHERE FixNum = ?"_s,
                   {fixNum});
            return;
        case Case::Plain:
        case Case::ChangedMeanwhile:
            return;
        }
    }

    // The write's refusal, empty when it went through.
    QString attempt(const testsupport::WritePathDriver& d, qint64 fixNum, const std::any& loaded) {
        try {
            return d.write(conn(), fixNum, loaded);
        } catch (const db::Refused& e) {
            return e.message();
        } catch (const core::Refusal& e) { // the money writers' own refusals
            return e.text();
        }
    }

    void drive(const testsupport::WritePathDriver& d, Case which) {
        const WritePolicy& policy = PolicyOf(d.path);
        const std::string where = std::string(policy.name) + ", " + caseName(which);
        if (which == Case::ChangedMeanwhile && !d.changeElsewhere)
            return;
        const qint64 id = d.make(conn());
        ASSERT_GT(id, 0) << where;
        const int kind = scalar(u"SELECT COALESCE(FixType, 0) FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt();
        const bool reservation = kind == rental::server::kReservationKind;
        // Rights matter only where the case says so: a document its path finds sealed (unsealing)
        // is written by the entitled operator in every other case.
        loginAs(which == Case::SealedWithoutRight ? kPlainOperator : kEntitledOperator);

        const bool before = which != Case::SettledMeanwhile && which != Case::ChangedMeanwhile;
        if (before)
            enterState(conn(), id, which);
        const std::any loaded = d.load(conn(), id);
        if (which == Case::SettledMeanwhile)
            enterState(otherWorkstation(), id, which);
        if (which == Case::ChangedMeanwhile)
            d.changeElsewhere(otherWorkstation(), id);

        const QString was = snapshot();
        const QStringList lockedWere = lockedValues(policy, id);
        const QString refusal = attempt(d, id, loaded);
        const bool unchanged = snapshot() == was;
        if (!refusal.isEmpty())
            EXPECT_TRUE(unchanged) << where << ": refused (" << refusal.toStdString() << ") but wrote";

        DocState state = DocState::Count;
        switch (which) {
        case Case::Plain:
            EXPECT_EQ(refusal, QString()) << where;
            EXPECT_FALSE(unchanged) << where << ": the write wrote nothing";
            return;
        case Case::ChangedMeanwhile:
            // What the caller loaded is out of date: refused, in the path's own words where it
            // names the figure (a deposit that differs), and nothing written.
            if (policy.staleness != Staleness::None)
                EXPECT_FALSE(refusal.isEmpty()) << where << ": wrote over a change made meanwhile";
            return;
        case Case::Void:
            state = reservation ? DocState::Cancelled : DocState::Void;
            break;
        case Case::SealedWithoutRight:
        case Case::SealedWithRight:
            state = reservation ? DocState::TakenUp : DocState::Sealed;
            break;
        case Case::SettledBefore:
        case Case::SettledMeanwhile:
            state = DocState::Settled;
            break;
        }
        const OnState on = policy.rule(state).on;
        if (on == OnState::Refuse || (on == OnState::NeedsRight && which != Case::SealedWithRight))
            EXPECT_FALSE(refusal.isEmpty()) << where << ": the policy refuses";
        if (on == OnState::NeedsRight && which == Case::SealedWithRight)
            EXPECT_EQ(refusal, QString()) << where << ": the operator holds the right";
        if (on == OnState::KeepLocked && refusal.isEmpty())
            EXPECT_EQ(lockedValues(policy, id), lockedWere) << where << ": the locked columns changed";
    }
};

// Each path has its driver, once.
TEST_F(WritePathsDbTest, EveryPathHasADriver) {
    std::map<int, int> drivers;
    for (const auto& d : testsupport::WritePathDrivers())
        ++drivers[int(d.path)];
    for (int p = 0; p < int(WritePath::Count); ++p)
        EXPECT_EQ(drivers[p], 1) << "write path " << p << " has " << drivers[p] << " drivers";
}

TEST_F(WritePathsDbTest, EveryPathFollowsItsPolicyInEveryState) {
    for (const auto& d : testsupport::WritePathDrivers())
        for (Case c : {Case::Plain, Case::Void, Case::SealedWithoutRight, Case::SealedWithRight, Case::SettledBefore,
                       Case::SettledMeanwhile, Case::ChangedMeanwhile})
            drive(d, c);
}
