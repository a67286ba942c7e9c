// A query that fails leaves no figure of the earlier one on screen: every list, analysis and
// report clears its rows and its totals alike.

#include "ListFormsTestSupport.h"

#include "support/ListChecks.h"

#include "db/Query.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

bool holdsFigure(const QString& text) {
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// The status bar's labels by object name (or position), with their texts.
QList<std::pair<QString, QString>> statusTexts(const core::QueryListForm& form) {
    QList<std::pair<QString, QString>> texts;
    const auto labels = form.StatusBar1->findChildren<QLabel*>();
    for (int i = 0; i < labels.size(); ++i)
        texts.append({labels[i]->objectName().isEmpty() ? u"#%1"_s.arg(i) : labels[i]->objectName(), labels[i]->text()});
    return texts;
}

// Every table of the database.
QStringList everyTable(db::Connection& conn) {
    const QString list = conn.isSqlite()
        ? u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"_s
        : u"SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"_s;
    QStringList tables;
    db::Query q(conn, list);
    q.exec();
    while (q.next())
        tables << q.text(0);
    return tables;
}

// Takes every table away, so that any statement of any list fails, or brings them back.
// PostgreSQL renames them in one transaction. SQLite refuses every statement on a table instead:
// renaming there parses the whole schema again after each table.
void moveTables(db::Connection& conn, const QStringList& tables, bool away) {
    if (conn.isSqlite()) {
        testsupport::refuseTableAccess(conn, away);
        return;
    }
    db::Transaction tx(conn);
    for (const QString& table : tables)
        conn.execScript(away ? u"ALTER TABLE %1 RENAME TO %1_gone"_s.arg(table)
                             : u"ALTER TABLE %1_gone RENAME TO %1"_s.arg(table));
    tx.commit();
}

// Every list is queried once with its tables there, then once more with them taken away (all
// lists open side by side, so that the tables are moved once).
TEST_F(EveryListFormDbTest, AFailedQueryClearsTheTotalsOfTheQueryBefore) {
    const QStringList tables = everyTable(conn());
    OpenedLists all = openEveryList();
    std::vector<QList<std::pair<QString, QString>>> captions;
    for (const auto& list : all.lists) {
        // What the status bar shows before any query: its captions.
        captions.push_back(statusTexts(*list.second));
        list.second->BtnQuery->click();
        testsupport::SettleList(*list.second);
    }
    moveTables(conn(), tables, true);
    for (const auto& list : all.lists) {
        list.second->BtnQuery->click();
        testsupport::SettleList(*list.second);
    }
    moveTables(conn(), tables, false);
    QStringList kept;
    for (size_t i = 0; i < all.lists.size(); ++i) {
        const auto& [feature, form] = all.lists[i];
        for (const auto& label : statusTexts(*form)) {
            const bool caption = std::find(captions[i].begin(), captions[i].end(), label) != captions[i].end();
            if (holdsFigure(label.second) && !caption)
                kept << feature + u" "_s + label.first + u": "_s + label.second;
        }
    }
    const size_t lists = all.lists.size();
    closeEveryList(all);
    EXPECT_GT(lists, 40u);
    EXPECT_TRUE(kept.isEmpty()) << kept.join(u"\n"_s).toStdString();
}

} // namespace
