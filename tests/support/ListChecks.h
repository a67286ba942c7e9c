#pragma once

#include "core/lists/QueryListForm.h"

#include <QString>
#include <QStringList>

class QComboBox;

// What the list tests read from a docked list: its rows by document number, after the query
// and the totals that follow it in the background.
namespace testsupport {

// Waits for the list's totals and the events they post.
void SettleList(core::QueryListForm& list);
// 查询, then SettleList.
void QueryList(core::QueryListForm& list);
// The values of a column over every row, sorted ("CarCode" by default).
QStringList ListCodes(const core::QueryListForm& list, const QString& field = QStringLiteral("CarCode"));
// The row whose column holds `code`, or -1.
int ListRowOf(const core::QueryListForm& list, const QString& code, const QString& field = QStringLiteral("CarCode"));
// Chooses the item of a combo by its text; fails the test when there is none.
void ChooseItem(QComboBox* combo, const QString& text);

} // namespace testsupport
