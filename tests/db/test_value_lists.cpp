// A list of values with a single value in it is written QVariantList{QVariant(x)}. clang reads
// QVariantList{n} inside a template or a generic lambda as a list of n empty values (the size
// constructor), not as a list holding n: a statement then runs with the wrong values, or with
// too many of them, and nothing warns.

#include "support/ProjectSources.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The single-value lists of a text whose value is not written as a QVariant.
QStringList bareSingleValues(const QString& text) {
    static const QRegularExpression open(QStringLiteral(R"((?:QVariantList|QList<QVariant>|QVector<QVariant>)\{)"));
    QStringList found;
    for (auto it = open.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        int depth = 1;
        int nested = 0;
        bool several = false;
        qsizetype i = m.capturedEnd();
        for (; i < text.size() && depth > 0; ++i) {
            const QChar c = text[i];
            if (c == u'{')
                ++depth;
            else if (c == u'}')
                --depth;
            else if (c == u'(' || c == u'[')
                ++nested;
            else if (c == u')' || c == u']')
                --nested;
            else if (c == u',' && depth == 1 && nested == 0)
                several = true;
        }
        const QString inner = text.mid(m.capturedEnd(), i - 1 - m.capturedEnd()).trimmed();
        if (!several && !inner.isEmpty() && !inner.startsWith(u"QVariant("))
            found << m.captured(0) + inner + u'}';
    }
    return found;
}

} // namespace

TEST(ValueLists, ASingleValueIsWrittenAsAQVariant) {
    EXPECT_EQ(bareSingleValues(QStringLiteral("QVariantList{id} + QVariantList{QVariant(id)} + QVariantList{a, f(b, c)}")),
              QStringList{QStringLiteral("QVariantList{id}")});
    QStringList found;
    const int files = testsupport::forEachProjectFile(
        {QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("bench")},
        [&](const QString& relative, const QString& text) {
            if (relative.endsWith(u"test_value_lists.cpp"))
                return;
            for (const QString& bare : bareSingleValues(text))
                found << relative + QStringLiteral(": ") + bare;
        });
    EXPECT_GT(files, 500) << "the sources were not found under " << testsupport::projectFolder().toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
