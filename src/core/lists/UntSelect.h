#pragma once

#include <QDialog>
#include <QVariantList>

class QTreeWidget;

namespace core {

// "选择": lists the rows of DM_data->SelectSQL as "name code" entries and returns the picked one:
// DM_data->SelectCode gets the code (SelectCodeField) and SelectName the name (SelectNameField).
// Values of the statement's placeholders are passed to the constructor.
class Tfrm_select : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_select(QWidget* parent = nullptr, const QVariantList& params = {});

    // False when the statement failed or returned no rows: the dialog is then not shown.
    bool hasRows() const { return hasRows_; }
    // Picks the selected entry (double-click, Enter); nothing without a selected entry.
    void pickCurrent();

    QTreeWidget* TreeView1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool hasRows_ = false;
};

// The caller's steps in one: empties SelectCode, shows the pick dialog when the statement has
// rows, and returns whether something was picked.
bool ShowSelect(const QVariantList& params = {});

} // namespace core
