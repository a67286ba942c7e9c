#pragma once

#include <QString>
#include <QStringList>

// SQLite's index of the documents by plate, then document date, with the columns the reports by
// car read (车辆统计, the rankings by car): each car's documents of a period are one range of it,
// summed as it gives them instead of sorting the period's documents by plate (SQLite groups by
// sorting; PostgreSQL sums the groups in a hash and has no use for it). It holds every document,
// those without a plate first, but only a statement that names the plate may read along it: its
// condition is always true, and only such a statement implies it.
namespace documents::server {

inline const QString kCarReportsIndex = QStringLiteral("ix_CarRepInfo_Car_Reports");

// CREATE INDEX IF NOT EXISTS for the index.
QString CarReportsIndexSql();

// Whether the index holds every column of the documents (alias a) that `sql` names, so that a
// statement read along it needs none of the documents' rows.
bool CarReportsIndexCovers(const QString& sql);

} // namespace documents::server
