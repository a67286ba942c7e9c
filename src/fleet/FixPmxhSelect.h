#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTimer;

namespace core {
class DataGrid;
class ListModel;
} // namespace core

namespace fleet {

// A vehicle picker: a borderless drop-down under the caller's plate edit with a search edit, a
// grid of cars and a count. A click on a row, or Enter in the grid, writes the row's plate into
// the caller's edit and closes; Esc, or a click elsewhere, closes without a choice. It frees
// itself when it closes. The search runs once per pause in typing, with bound values.
class TCarPicker : public QWidget {
    Q_OBJECT
public:
    // The pause after the last key before the list is searched again.
    static constexpr int kSearchDelayMs = 300;

    ~TCarPicker() override;

    // Places the picker under the edit (its own width when `width` is negative) and opens the
    // list filtered by the edit's text.
    void Popup(int width);

    // Runs the list's query for a search text (the store filter alone when it is empty).
    void OpenList(const QString& text);
    // Writes the current row's plate into the caller's edit (nothing when the list is empty)
    // and closes.
    void ChooseCurrent();

    int nameColumn() const;

    QLineEdit* EdtFilter = nullptr; // 过滤
    QLabel* LabHint = nullptr;
    core::DataGrid* DBGrid1 = nullptr;
    core::ListModel* CarList = nullptr;
    QLabel* LabCount = nullptr;
    QTimer* SearchTimer = nullptr;

signals:
    // A car was chosen and its plate written into the caller's edit.
    void chosen(const QString& plate);

protected:
    TCarPicker(QLineEdit* edit, bool usableOnly, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void EdtFilterKeyUp();
    void showLeftEdge();

    QPointer<QLineEdit> edit_;
    bool usableOnly_;
    int designWidth_;
    int designFilterWidth_;
};

// The rentable-car picker: usable cars of the operator's stores (design size 568 x 226).
class TFixPmxhSelect : public TCarPicker {
    Q_OBJECT
public:
    explicit TFixPmxhSelect(QLineEdit* edit, QWidget* parent = nullptr);
};

// The all-vehicle picker: every car of the operator's stores, disposed ones too (390 x 226).
class TFixCarAddSelect : public TCarPicker {
    Q_OBJECT
public:
    explicit TFixCarAddSelect(QLineEdit* edit, QWidget* parent = nullptr);
};

// Open the picker under `edit` (a negative width: the edit's own) without waiting; the chosen
// plate arrives in the edit later. The picker is returned for callers that watch it.
TFixPmxhSelect* ShowFixPmxhSelect(QLineEdit* edit, int width);
TFixCarAddSelect* ShowCarAddSelect(QLineEdit* edit, int width);

// Gives a plate edit its picker: a button at its right end and a double click open it.
// `onChosen`, when given, runs after a car was chosen (the caller loads it at once).
void InstallFixPmxhSelect(QLineEdit* edit, int width, std::function<void(const QString&)> onChosen = {});
void InstallCarAddSelect(QLineEdit* edit, int width, std::function<void(const QString&)> onChosen = {});

} // namespace fleet
