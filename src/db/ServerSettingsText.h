#pragma once

#include "db/Connection.h"

#include <QString>

namespace db {

// The PostgreSQL server the test and benchmark programs use, named in an environment text of
// libpq's form: "host=/tmp/sock port=5432 user=postgres [password=...] [dbname=...]".
class ServerSettingsText {
public:
    explicit ServerSettingsText(const QString& text);

    // The value of `key`, or `fallback` when the text names none.
    QString value(const QString& key, const QString& fallback = {}) const;
    // The settings for the database `name` on that server (localhost, port 5432 and the user
    // postgres unless named).
    ConnectionSettings forDatabase(const QString& name) const;

private:
    QHash<QString, QString> values_;
};

} // namespace db
