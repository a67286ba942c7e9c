#pragma once

#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormStyle.h"

#include <QDialog>
#include <QPushButton>

namespace core {

// The end of a record editor's constructor (a dialog with the row of NewRecordEditorButtons):
// 保存|关闭, 保存, 保存|新增, 上一条 and 下一条 run the editor's handlers of those names, 关闭
// rejects; then the form's style, Enter navigation and the question before typed input is
// discarded.
template <class Editor>
void FinishRecordEditor(Editor* editor) {
    QObject::connect(editor->btnSaveClose, &QPushButton::clicked, editor, &Editor::btnSaveCloseClick);
    QObject::connect(editor->btnSave, &QPushButton::clicked, editor, &Editor::btnSaveClick);
    QObject::connect(editor->btnSaveNew, &QPushButton::clicked, editor, &Editor::btnSaveNewClick);
    QObject::connect(editor->btnClose, &QPushButton::clicked, editor, &QDialog::reject);
    QObject::connect(editor->btnPrior, &QPushButton::clicked, editor, &Editor::btnPriorClick);
    QObject::connect(editor->btnNext, &QPushButton::clicked, editor, &Editor::btnNextClick);
    SetFormStyle(editor);
    InstallEnterNavigation(editor);
    AskBeforeDiscarding(editor);
}

} // namespace core
