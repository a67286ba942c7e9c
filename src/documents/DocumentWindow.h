#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;

namespace core {
class DataGrid;
class ListNavigator;
} // namespace core

namespace documents {

// The window shape every rental-family document shares (rental order, reservation, long-term
// order, affiliation contract): an independent top-level window with its own taskbar entry, any
// number open, each showing one document; it may follow the list it was opened from with
// 上一条/下一条, asks before edits are thrown away, and logs its opening and closing. A kind
// supplies its form: how it clears and loads (clearForm) and its key column in the list.
class DocumentWindow : public QDialog {
    Q_OBJECT
public:
    // `caption` is the window's title and the log's title ("租赁单").
    explicit DocumentWindow(const QString& caption);
    ~DocumentWindow() override;

    qint64 currentId() const { return currentId_; }
    bool followsList() const;

    // The window's steps, for its commands and for tests.
    void prior();
    void next();
    // 新建: 录入新单 (keepCustomer false) or 当前信息 (true); asks first when edits would be lost.
    void startNew(bool keepCustomer);
    // Shows the document again when it was written since it was shown (a dialog the window
    // opened, its own action or its refusal, a list's batch action, another workstation). While
    // the form holds unsaved input only the stored state is shown (showStoredState): the save
    // would refuse the stale row anyway, and the operator's typing is never thrown away. Runs
    // after the window's own dialogs and actions, refused or not, and whenever the window becomes
    // active again. `whenGone`: a document deleted meanwhile turns the window to a new one and
    // says so; after a refusal, which said so already, it is left as shown.
    enum class WhenGone { TurnToNew, Leave };
    void reloadIfChanged(WhenGone whenGone = WhenGone::TurnToNew);

protected:
    // Follows `list` (may be null) with the two buttons, which stay hidden without a list.
    void attachList(core::DataGrid* list, QAbstractButton* prior, QAbstractButton* next);
    void setCurrentId(qint64 id) { currentId_ = id; }
    // Empties the form (keeping the customer fields when asked) and loads the current document
    // when there is one; the present values then count as saved.
    virtual void clearForm(bool keepCustomer) = 0;
    // The document's state as stored (its status and money lines), shown without touching what
    // the operator may have typed.
    virtual void showStoredState() {}
    // Installs the question before edits are thrown away; the kind calls it once its form is built.
    void guardEdits();
    // Finishes a built and filled form: follows `list` with the two buttons (attachList), puts
    // the house style and Enter moving through the fields, guards the edits, clears the form
    // (loading the current document) and sizes the window to at least `least`, within the
    // smallest screen (scrolling a content taller than that).
    void finishForm(core::DataGrid* list, QAbstractButton* prior, QAbstractButton* next, const QSize& least);
    // Whether the operator may lose what he typed (asks when there are unsaved edits).
    bool mayDiscardEdits();
    void markSaved();

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    friend class DocumentForm; // turns the window to the document it saved, acted on or deleted

    void move(int step);

    QString caption_;
    qint64 currentId_ = -1;
    core::ListNavigator* navigator_ = nullptr;
    bool logged_ = false;
    qint64 shownVersion_ = -1; // RowVersion of the document shown (DocumentForm::settleForm)
};

} // namespace documents
