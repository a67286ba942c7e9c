/*
 * Gives a kind, such as money, date or integer, to a column name or a Qt value type.
 * schemaFieldKind reads every subsystem's schema files once and keeps a lowercase column-to-kind
 * table for all later calls. kindFromMetaType maps a QMetaType id directly, with no file access.
 */
#include "core/FieldKinds.h"

#include "app/ServerCatalog.h"

#include <QFile>
#include <QHash>
#include <QMetaType>
#include <QRegularExpression>

namespace core {

namespace {

// Placeholder types in braces, such as {money} or {id}, are matched exactly after lowercasing. SQL
// types are matched by prefix, so "integer" counts as Integer and "numeric" as Float. Anything
// unmatched, such as "varchar", is Text.
FieldKind kindOfDeclaration(const QString& type) {
    const QString t = type.toLower();
    if (t == u"{money}")
        return FieldKind::Money;
    if (t == u"{datetime}")
        return FieldKind::DateTime;
    if (t == u"{date}")
        return FieldKind::Date;
    if (t == u"{id}" || t.startsWith(u"int") || t == u"bigint" || t == u"smallint")
        return FieldKind::Integer;
    if (t.startsWith(u"numeric") || t.startsWith(u"decimal") || t == u"real" || t.startsWith(u"double")
        || t == u"float")
        return FieldKind::Float;
    if (t == u"{blob}")
        return FieldKind::Blob;
    return FieldKind::Text;
}

// Scans the schema line by line. A CREATE TABLE line opens a table, a line starting with ')'
// closes it, and each line between that looks like "name type" is read as a column.
QHash<QString, FieldKind> buildCatalog() {
    QHash<QString, FieldKind> kinds;
    QHash<QString, bool> conflicting;
    static const QRegularExpression tableRe(QStringLiteral(R"(^\s*CREATE\s+TABLE\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The type capture is a braced word or a run of letters only. "numeric(18,2)" yields "numeric"
    // and "double precision" yields "double".
    static const QRegularExpression columnRe(QStringLiteral(R"(^\s*(\w+)\s+(\{\w+\}|[A-Za-z]+))"));
    // Constraint lines inside a table, and a CREATE line met before the closing parenthesis, start
    // with one of these words and are not taken as columns.
    static const QStringList notColumns = {
        QStringLiteral("primary"), QStringLiteral("unique"), QStringLiteral("constraint"),
        QStringLiteral("foreign"), QStringLiteral("check"), QStringLiteral("create"),
    };
    for (const auto& module : app::schemaModules()) {
        for (const auto& path : module.schemaFiles) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            bool inTable = false;
            const auto lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (const auto& line : lines) {
                // Any column written on the CREATE TABLE line itself is skipped with that line.
                if (tableRe.match(line).hasMatch()) {
                    inTable = true;
                    continue;
                }
                if (!inTable)
                    continue;
                if (line.trimmed().startsWith(QLatin1Char(')'))) {
                    inTable = false;
                    continue;
                }
                const auto m = columnRe.match(line);
                if (!m.hasMatch() || notColumns.contains(m.captured(1).toLower()))
                    continue;
                const QString name = m.captured(1).toLower();
                const FieldKind kind = kindOfDeclaration(m.captured(2));
                // The same column name appears in many tables. The first kind seen is kept, and a
                // later different kind only marks the name as conflicting.
                const auto it = kinds.constFind(name);
                if (it == kinds.constEnd())
                    kinds.insert(name, kind);
                else if (*it != kind)
                    conflicting.insert(name, true);
            }
        }
    }
    // A name declared with two kinds, for example money in one table and text in another, ends as
    // Unknown, so no table's kind is guessed for it.
    for (auto it = conflicting.constBegin(); it != conflicting.constEnd(); ++it)
        kinds.insert(it.key(), FieldKind::Unknown);
    return kinds;
}

} // namespace

FieldKind schemaFieldKind(const QString& column) {
    // The function-local static builds the catalog once, on first use and thread-safely. Later
    // schema changes within the process are not seen.
    static const QHash<QString, FieldKind> catalog = buildCatalog();
    // The lookup ignores case. A column found in no schema file, or marked conflicting, gives
    // Unknown.
    return catalog.value(column.toLower(), FieldKind::Unknown);
}

// Types with no case here, such as bool, give Unknown rather than Text.
FieldKind kindFromMetaType(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Float;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    case QMetaType::QString:
        return FieldKind::Text;
    default:
        return FieldKind::Unknown;
    }
}

} // namespace core
