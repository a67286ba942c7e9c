#include "documents/DocumentWindow.h"

#include "core/base/OperationLog.h"
#include "core/base/ScreenFit.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListNavigator.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormStyle.h"

#include "db/Connection.h"

#include <QCloseEvent>
#include <QTimer>

namespace documents {

DocumentWindow::DocumentWindow(const QString& caption) : QDialog(nullptr), caption_(caption) {
    // A top-level window of its own (its own taskbar entry), not a dialog over the main window.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(caption);
}

DocumentWindow::~DocumentWindow() = default;

bool DocumentWindow::followsList() const {
    return navigator_ && navigator_->attached();
}

void DocumentWindow::attachList(core::DataGrid* list, QAbstractButton* prior, QAbstractButton* next) {
    navigator_ = new core::ListNavigator(list, prior, next, this);
}

void DocumentWindow::guardEdits() {
    core::AskBeforeDiscarding(this);
}

void DocumentWindow::finishForm(core::DataGrid* list, QAbstractButton* prior, QAbstractButton* next,
                                const QSize& least) {
    attachList(list, prior, next);
    core::SetFormStyle(this);
    if (core::DM_data)
        core::LimitToColumns(this, core::DM_data->conn(), QStringLiteral("CarRepInfo"));
    core::InstallEnterNavigation(this);
    guardEdits();
    clearForm(false);
    resize(sizeHint().expandedTo(least));
    core::FitToScreen(this);
}

bool DocumentWindow::mayDiscardEdits() {
    return core::MayDiscardInput(this);
}

void DocumentWindow::markSaved() {
    core::MarkInputSaved(this);
}

void DocumentWindow::prior() {
    move(-1);
}

void DocumentWindow::next() {
    move(1);
}

void DocumentWindow::move(int step) {
    if (!followsList() || !mayDiscardEdits())
        return;
    if (!(step < 0 ? navigator_->prior() : navigator_->next()))
        return;
    currentId_ = navigator_->value(QStringLiteral("FixNum")).toLongLong();
    clearForm(false);
}

void DocumentWindow::startNew(bool keepCustomer) {
    if (!mayDiscardEdits())
        return;
    currentId_ = -1;
    clearForm(keepCustomer);
}

void DocumentWindow::reloadIfChanged(WhenGone whenGone) {
    if (currentId_ < 1 || !core::DM_data)
        return;
    QVariant stored;
    try {
        stored = core::DM_data->conn().scalar(QStringLiteral("SELECT RowVersion FROM CarRepInfo WHERE FixNum = ?"),
                                              {currentId_});
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, caption_, QStringLiteral("reloadIfChanged"), QString::number(currentId_));
        return;
    }
    if (stored.isValid() && stored.toLongLong() == shownVersion_)
        return;
    if (!stored.isValid() && whenGone == WhenGone::Leave)
        return;
    if (core::HasUnsavedInput(this)) {
        if (stored.isValid())
            showStoredState();
        return;
    }
    clearForm(false); // loads the document as stored, or says it is gone
}

void DocumentWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Back from another window (a list's batch action on this document): show what is stored.
    // Queued, so an action of this window that showed a box finishes first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { reloadIfChanged(); });
}

void DocumentWindow::showEvent(QShowEvent* event) {
    if (!logged_) {
        logged_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("进入") + caption_);
    }
    QDialog::showEvent(event);
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    // Unsaved edits were asked about before the close got here (AskBeforeDiscarding).
    if (logged_)
        core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("退出") + caption_);
    logged_ = false;
    // Not QDialog's: it would reject(), which closes again, and then ignore the close.
    QWidget::closeEvent(event);
}

void DocumentWindow::reject() {
    // Escape and 关闭 close the window the same way as its close box.
    close();
}

} // namespace documents
