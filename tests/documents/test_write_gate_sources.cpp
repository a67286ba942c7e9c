// Every write to a rental-family document passes the write gate: the gate is the only code that
// states a write to CarRepInfo, and every path that opens it has one policy.

#include "documents/server/WriteGate.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using rental::server::WritePath;

namespace {

// The program's sources: DORVANE_SOURCE_DIR as ctest sets it, else beside the build folder.
QString sourceFolder() {
    const QString set = qEnvironmentVariable("DORVANE_SOURCE_DIR");
    if (!set.isEmpty())
        return set + QStringLiteral("/src");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../src");
}

// The files allowed to state writes to a document's row: the gate, and the record map it writes
// whole records through.
bool isGateFile(const QString& relative) {
    return relative == u"documents/server/WriteGate.cpp" || relative == u"documents/server/DocumentRecord.cpp"
           || relative == u"documents/server/DocumentRecordMap.h";
}

// What in one file writes a document's row without the gate: a write statement naming CarRepInfo,
// a generic statement ("UPDATE %1") in a file that names CarRepInfo, or the record map written
// directly.
QStringList writesOutsideTheGate(const QString& text) {
    static const QRegularExpression named(
        QStringLiteral(R"re((UPDATE|DELETE\s+FROM|INSERT\s+INTO)\s+"?CarRepInfo\b(?!_))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression generic(QStringLiteral(R"re((UPDATE|DELETE\s+FROM|INSERT\s+INTO)\s+%\d)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableName(QStringLiteral(R"re("CarRepInfo")re"));
    static const QRegularExpression recordMap(QStringLiteral(R"re(documentMap\s*\(\s*\))re"));
    QStringList found;
    for (auto it = named.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    if (generic.match(text).hasMatch() && tableName.match(text).hasMatch())
        found << QStringLiteral("a generic write in a file naming \"CarRepInfo\"");
    if (recordMap.match(text).hasMatch())
        found << QStringLiteral("documentMap()");
    return found;
}

} // namespace

TEST(WriteGateSources, NoDocumentRowIsWrittenOutsideTheGate) {
    const QString root = sourceFolder();
    ASSERT_TRUE(QFile::exists(root + QStringLiteral("/documents/server/WriteGate.cpp"))) << root.toStdString();
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        if (isGateFile(relative))
            continue;
        const QStringList found = writesOutsideTheGate(QString::fromUtf8(file.readAll()));
        EXPECT_TRUE(found.isEmpty()) << relative.toStdString() << ": " << found.join(u"; ").toStdString();
    }
    EXPECT_GT(files, 100) << "the sources were not found under " << root.toStdString();
}

// The check itself finds each kind of write it guards against, and passes the reads.
TEST(WriteGateSources, TheCheckFindsEachKindOfWrite) {
    const char* writes[] = {
        "exec(\"UPDATE CarRepInfo SET Notes = ?\")",
        "exec(\"delete from CarRepInfo where FixNum = ?\")",
        "exec(\"INSERT INTO CarRepInfo (FixType) VALUES (1)\")",
        "t = \"CarRepInfo\"; exec(\"UPDATE %1 SET a = 1\").arg(t)",
        "documentMap().update(conn, r);",
    };
    for (const char* w : writes)
        EXPECT_FALSE(writesOutsideTheGate(QString::fromUtf8(w)).isEmpty()) << w;
    const char* reads[] = {
        "exec(\"INSERT INTO CarRepInfo_Change (FixNum) VALUES (?)\")",
        "scalar(\"SELECT Notes FROM CarRepInfo WHERE FixNum = ?\")",
    };
    for (const char* r : reads)
        EXPECT_TRUE(writesOutsideTheGate(QString::fromUtf8(r)).isEmpty()) << r;
}

// Every write path has exactly one policy, in the order of the paths, naming what it accepts:
// a path added without one fails here, and the gate refuses to open for it.
TEST(WriteGatePolicies, EveryPathHasOnePolicy) {
    const auto& policies = rental::server::WritePolicies();
    EXPECT_EQ(policies.size(), std::size_t(WritePath::Count));
    for (int p = 0; p < int(WritePath::Count); ++p) {
        const auto path = WritePath(p);
        ASSERT_NO_THROW(rental::server::PolicyOf(path)) << "path " << p << " has no policy";
        const auto& policy = rental::server::PolicyOf(path);
        EXPECT_NE(policy.kinds, 0u) << policy.name;
        EXPECT_TRUE(policy.name && *policy.name) << "path " << p;
        const bool keeps = policy.onVoid.on == rental::server::OnState::KeepLocked
                           || policy.onSealed.on == rental::server::OnState::KeepLocked
                           || policy.onSettled.on == rental::server::OnState::KeepLocked
                           || policy.onReturned.on == rental::server::OnState::KeepLocked
                           || policy.onPickedUp.on == rental::server::OnState::KeepLocked;
        EXPECT_EQ(keeps, !policy.locked.isEmpty()) << policy.name << ": a kept state names the columns it keeps";
    }
}
