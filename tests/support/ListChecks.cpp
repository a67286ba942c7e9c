/*
 * Drives a docked QueryListForm and reads its GoodsInfo rows, letting the background totals finish
 * first.
 */
#include "support/ListChecks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace testsupport {

void SettleList(core::QueryListForm& list) {
    list.GoodsInfo->waitForTotals();
    // After the totals, processEvents delivers the events they posted before any row is read.
    QCoreApplication::processEvents();
}

void QueryList(core::QueryListForm& list) {
    list.BtnQueryClick();
    SettleList(list);
}

QStringList ListCodes(const core::QueryListForm& list, const QString& field) {
    QStringList out;
    for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
        out << list.GoodsInfo->value(r, field).toString();
    // Sorted, so tests compare codes regardless of row order.
    out.sort();
    return out;
}

int ListRowOf(const core::QueryListForm& list, const QString& code, const QString& field) {
    for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
        if (list.GoodsInfo->value(r, field).toString() == code)
            return r;
    return -1;
}

void ChooseItem(QComboBox* combo, const QString& text) {
    ASSERT_NE(combo, nullptr);
    // findText gives -1 for missing text, which clears the combo, so the ASSERT catches it.
    combo->setCurrentIndex(combo->findText(text));
    ASSERT_EQ(combo->currentText(), text);
}

} // namespace testsupport
