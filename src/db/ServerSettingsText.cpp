/*
 * Splits a space-separated text of key=value parts into a map once, on construction, and reads a
 * PostgreSQL server's connection settings from it, with defaults for host, port and user.
 */
#include "db/ServerSettingsText.h"

namespace db {

ServerSettingsText::ServerSettingsText(const QString& text) {
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // A part with no '=' or starting with one is dropped; a repeated key keeps its last value,
        // and only the first '=' splits, so "password=a=b" gives "a=b".
        if (eq > 0)
            values_.insert(part.left(eq), part.mid(eq + 1));
    }
}

QString ServerSettingsText::value(const QString& key, const QString& fallback) const {
    return values_.value(key, fallback);
}

ConnectionSettings ServerSettingsText::forDatabase(const QString& name) const {
    ConnectionSettings s;
    s.dialect = Dialect::Postgres;
    s.host = value(QStringLiteral("host"), QStringLiteral("localhost"));
    s.port = value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    s.user = value(QStringLiteral("user"), QStringLiteral("postgres"));
    s.password = value(QStringLiteral("password"));
    s.name = name;
    return s;
}

} // namespace db
