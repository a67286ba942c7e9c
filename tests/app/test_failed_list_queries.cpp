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

// Renames every table in one transaction: `away` takes them away so that any statement of any
// list fails, else brings them back.
void moveTables(db::Connection& conn, const QStringList& tables, bool away) {
    db::Transaction tx(conn);
    for (const QString& table : tables)
        conn.execScript(away ? u"ALTER TABLE %1 RENAME TO %1_gone"_s.arg(table)
                             : u"ALTER TABLE %1_gone RENAME TO %1"_s.arg(table));
    tx.commit();
}

TEST_F(EveryListFormDbTest, AFailedQueryClearsTheTotalsOfTheQueryBefore) {
    const QStringList tables = everyTable(conn());
    QStringList kept;
    const int lists = forEachList([&](const QString& feature, core::QueryListForm& form) {
        // What the status bar shows before any query: its captions.
        const auto captions = statusTexts(form);
        form.BtnQuery->click();
        testsupport::SettleList(form);
        moveTables(conn(), tables, true);
        form.BtnQuery->click();
        testsupport::SettleList(form);
        moveTables(conn(), tables, false);
        for (const auto& [name, text] : statusTexts(form)) {
            const bool caption = std::any_of(captions.begin(), captions.end(),
                                             [&](const auto& c) { return c.first == name && c.second == text; });
            if (holdsFigure(text) && !caption)
                kept << feature + u" "_s + name + u": "_s + text;
        }
    });
    EXPECT_GT(lists, 40);
    EXPECT_TRUE(kept.isEmpty()) << kept.join(u"\n"_s).toStdString();
}

} // namespace
