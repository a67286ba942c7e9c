#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class QAbstractButton;

namespace core {
class DataGrid;
}

namespace core {

// Lets a record dialog follow the list it was opened from: 上一条 and 下一条 move the list's
// current row and the dialog loads the record of the new row. The buttons are shown only with a
// list; each is enabled unless the list stands at its first (last) row. The dialog lets go of
// the list when it closes (the navigator dies with it).
class ListNavigator : public QObject {
    Q_OBJECT
public:
    ListNavigator(core::DataGrid* grid, QAbstractButton* prior, QAbstractButton* next, QObject* parent);

    bool attached() const { return !grid_.isNull(); }
    // One row back or forward; at the end shows "已到第一条记录!" / "已到最后一条记录!" (title
    // "系统提示") and returns false.
    bool prior();
    bool next();
    // A field of the list's current row.
    QVariant value(const QString& field) const;
    void updateButtons();

private:
    bool move(int step);

    QPointer<core::DataGrid> grid_;
    QAbstractButton* prior_;
    QAbstractButton* next_;
};

} // namespace core
