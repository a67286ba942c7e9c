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

// Takes every table away, so that any statement of any list fails.
void takeTablesAway(db::Connection& conn) {
    const QString list = conn.isSqlite()
        ? u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"_s
        : u"SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"_s;
    QStringList tables;
    db::Query q(conn, list);
    q.exec();
    while (q.next())
        tables << q.text(0);
    for (const QString& table : tables)
        conn.execScript(u"ALTER TABLE %1 RENAME TO %1_gone"_s.arg(table));
}

TEST_F(EveryListFormDbTest, AFailedQueryClearsTheTotalsOfTheQueryBefore) {
    std::vector<OpenedList> lists = openEveryList();
    ASSERT_GT(lists.size(), 40u);
    // What each status bar shows before any query: its captions.
    std::vector<QList<std::pair<QString, QString>>> captions;
    for (const OpenedList& l : lists) {
        captions.push_back(statusTexts(*l.form));
        l.form->BtnQuery->click();
        testsupport::SettleList(*l.form);
    }

    takeTablesAway(conn());
    QStringList kept;
    for (size_t i = 0; i < lists.size(); ++i) {
        core::QueryListForm& form = *lists[i].form;
        form.BtnQuery->click();
        testsupport::SettleList(form);
        for (const auto& [name, text] : statusTexts(form)) {
            const bool caption = std::any_of(captions[i].begin(), captions[i].end(),
                                             [&](const auto& c) { return c.first == name && c.second == text; });
            if (holdsFigure(text) && !caption)
                kept << lists[i].feature + u" "_s + name + u": "_s + text;
        }
    }
    EXPECT_TRUE(kept.isEmpty()) << kept.join(u"\n"_s).toStdString();
}

} // namespace
