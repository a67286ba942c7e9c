#pragma once

// The scripts of a document query opened as a picker, as the stage dialogs and windows open it:
// the picker's dialog holds the query form `Form`.

#include "support/ScriptedUi.h"

#include "core/lists/ListModel.h"
#include "core/lists/QueryListForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// The picker opened with the state item `preset` chosen and 选中返回 shown (`alsoCheck` looks
// at the form further): queried over every maker's documents, it must list one, which is chosen.
template <class Form>
ScriptedUi::Driver PickTheOnlyRow(const QString& preset, std::function<void(Form&)> alsoCheck = {}) {
    return [preset, alsoCheck](QDialog& d) {
        auto* form = d.findChild<Form*>();
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        EXPECT_EQ(form->COMcheck->currentText(), preset);
        EXPECT_TRUE(form->BtnSelect->isVisibleTo(form));
        if (alsoCheck)
            alsoCheck(*form);
        form->CBZhidan->setChecked(false);
        form->BtnQueryClick();
        form->GoodsInfo->waitForTotals();
        EXPECT_EQ(form->GoodsInfo->rowCount(), 1);
        form->BtnSelectClick();
        return d.result();
    };
}

// The picker opened with no state item chosen, closed after 选中返回 before any query: the hint
// "请选择一张单！" is shown and the picker stays open until closed.
template <class Form>
void ExpectPickerNeverQueried(ScriptedUi& ui, const QString& dialogName) {
    ui.expectDialog(dialogName, [](QDialog& d) {
        auto* form = d.findChild<Form*>();
        EXPECT_EQ(form->COMcheck->currentText(), QString());
        form->BtnSelectClick(); // never queried: the hint, and the picker stays
        return int(QDialog::Rejected);
    });
    ui.expectBox(QStringLiteral("系统提示"), QStringLiteral("请选择一张单！"));
}

} // namespace testsupport
