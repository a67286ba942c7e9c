/*
 * Inserts stores, cars and records for the report tests directly into the database. addStore
 * returns the new store's DepartID through RETURNING. addCar and addRecord copy the caller's extra
 * columns first and then set their own key columns, so those keys override same-named entries in
 * more. Both go through insert, which binds every value as a parameter.
 */
#pragma once

// Rows for the records' statistics and the vehicle analysis: stores, cars and records inserted
// directly.

#include "support/AppTest.h"

#include "db/DateTimeText.h"
#include "db/Money.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

class RecordReportDbTest : public AppDbTest {
protected:
    int addStore(const QString& name) {
        return scalar(QStringLiteral("INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"), {name})
            .toInt();
    }
    void addCar(const QString& plate, const QString& name, int store, const QVariantMap& more = {}) {
        QVariantMap values = more;
        values.insert(QStringLiteral("CarCPH"), plate);
        values.insert(QStringLiteral("CarName"), name);
        values.insert(QStringLiteral("DepartID"), store);
        insert(QStringLiteral("CarListInfo"), values);
    }
    // A record of a kind; dates through at().
    void addRecord(int kind, const QString& plate, int store, const QVariantMap& more = {}) {
        QVariantMap values = more;
        values.insert(QStringLiteral("DanjuType"), kind);
        values.insert(QStringLiteral("CarCPH"), plate);
        values.insert(QStringLiteral("DepartID"), store);
        insert(QStringLiteral("CarFuzhuInfo"), values);
    }
    static QVariant at(const QString& text) {
        return db::dateTimeToDb(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

private:
    void insert(const QString& table, const QVariantMap& values) {
        // QVariantMap keeps its keys sorted and values() follows the same order, so each column
        // name lines up with its bound value.
        QStringList marks(values.size(), QStringLiteral("?"));
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, values.keys().join(u','), marks.join(u',')),
             values.values());
    }
};
