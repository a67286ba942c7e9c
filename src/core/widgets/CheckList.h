#pragma once

#include <QListWidget>

namespace core {

// A list of values to tick (the items of one dictionary list), laid out left to right and
// wrapped. While the list has no values it says so and where they are added, so it is never
// taken for a text field.
class TCheckList : public QListWidget {
    Q_OBJECT
public:
    // `dictionaryName`: the dictionary list the values come from ("随车物品").
    TCheckList(QWidget* parent, const QString& dictionaryName);

    // The text shown while the list has no values.
    QString emptyText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString dictionaryName_;
};

} // namespace core
