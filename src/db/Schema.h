#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {

// One subsystem's share of the database: its schema and seed files (SQL with type tokens)
// and the seed rows that need C++ (password hashes and the like).
struct SchemaModule {
    QString name;
    QStringList schemaFiles;                    // CREATE TABLE / CREATE INDEX
    QStringList seedFiles;                      // INSERT INTO, run after every schema file
    std::function<void(Connection&)> seed;      // runs after every seed file
};

// The version this program's schema files describe. An older database is upgraded step by step.
inline constexpr int kSchemaVersion = 1;

// Translates the type tokens {id} {money} {datetime} {date} {text} {blob} for a dialect.
QString translateTypeTokens(const QString& sql, Dialect dialect);
// Splits a file into statements at ";" ending a line; drops "--" comment lines.
QStringList splitStatements(const QString& text);

class SchemaRunner {
public:
    explicit SchemaRunner(std::vector<SchemaModule> modules) : modules_(std::move(modules)) {}

    // Creates every table and seeds a new database in one transaction; on an existing database
    // of the current version it changes nothing. PostgreSQL also gets the portable functions.
    void ensure(Connection& conn) const;

    static int storedVersion(Connection& conn); // 0 for a new database
    static bool tableExists(Connection& conn, const QString& table);

private:
    void createAll(Connection& conn) const;
    static QString readFile(const QString& path);

    std::vector<SchemaModule> modules_;
};

} // namespace db
