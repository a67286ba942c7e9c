#pragma once

// Helpers the tests of the analyses and rankings share: stores, order rows built column by column,
// amounts from their text, and 导出 through the save dialog.

#include "support/ScriptedUi.h"

#include "support/DbTest.h"
#include "db/Connection.h"
#include "db/Money.h"
#include "documents/OrderAnalysisForm.h"
#include "platform/ProgramLauncher.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace testsupport {

// An amount from its text ("100.50").
inline Money Amount(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// Inserts a CarRepInfo row: `row` with `fields` on top.
inline void InsertCarRep(db::Connection& conn, QVariantMap row, const QVariantMap& fields) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), it.value());
    const QStringList marks(row.size(), QStringLiteral("?"));
    testsupport::seedExec(conn,
                          QStringLiteral("INSERT INTO CarRepInfo (%1) VALUES (%2)")
                              .arg(row.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          row.values());
}

// A new store (门店) named `name`; its DepartID.
inline int AddStore(db::Connection& conn, const QString& name) {
    return conn
        .scalar(QStringLiteral("INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"), {name})
        .toInt();
}

// 导出 of the form's active tab into `path`, the spreadsheet program not started; the name the
// save dialog offers must contain `title`.
inline void ExportActiveTab(documents::OrderAnalysisForm& form, const QString& title, const QString& path) {
    platform::setStarterForTests([](const QString&, const QStringList&) { return true; });
    {
        ScriptedUi ui;
        ui.expectDialog(QStringLiteral("SaveDialog"), [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            EXPECT_TRUE(fd.selectedFiles().value(0).contains(title)) << fd.selectedFiles().value(0).toStdString();
            fd.selectFile(path);
            return int(QDialog::Accepted);
        });
        ui.expectBox(QStringLiteral("提示"), QStringLiteral("Excel 文件已导出到：\n") + QDir::toNativeSeparators(path));
        form.TbExportClick();
    }
    platform::setStarterForTests(nullptr);
}

} // namespace testsupport
