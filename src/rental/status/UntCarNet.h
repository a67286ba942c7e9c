#pragma once

#include "rental/status/CarStatusQuery.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QVector>
#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace core {
class DataGrid;
class ListModel;
}

namespace rental {

// "车辆状态": every usable car's state today and on the next fourteen days (free, rented, reserved,
// internal use, repair), a list of cars per day and the grid of all days. A docked tab that
// reads the chart again every five minutes while it is open. Its menus start documents for the
// chosen car: a rental order, and - once they are registered - a reservation and the vehicle
// records; an entry whose window is not registered stays disabled.
class TFrmCarNet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDays = CarDayStates::kDays;
    static constexpr int kRefreshMs = 300000;

    explicit TFrmCarNet(QWidget* parent = nullptr);
    ~TFrmCarNet() override;

    // Shown once: the day captions, the filter lists, the menus' rights, the first query.
    void FormShow();
    // Reads the chart under the filter bar and refills the day lists and the grid.
    void QueryCarStatus();
    // Refills the list of day `day` (0 = today) under the state filter.
    void FillDayView(int day);
    // The day lists show the chart as last read: the one on screen is filled at once, each other
    // when its tab is first shown (fifteen lists of every car took longer than the chart).
    void refillDayViews();

    // A right-click on an item of a day's list: remembers its car and enables the menu's items by
    // the car's state that day. False when there is no item.
    bool PrepareListMenu(int day, QListWidgetItem* item);
    // The grid's menu on its current cell: remembers the cell's car; on a day column the items
    // follow that day's state, on any other column they stay as they were. False when no row is
    // current.
    bool PrepareGridMenu();

    // The menus' commands on the car remembered when the menu was prepared.
    enum class Command { Rent, Reserve, InternalUse, Fuel, Violation, Maintenance, Accident, YearCheck, Insurance, CarInfo };
    void RunListCommand(Command command);
    void RunGridCommand(Command command);
    void ExportClick();      // 导出EXCEL
    void QuickLocateClick(); // 快速定位

    const QVector<CarStatusRow>& rows() const { return rows_; }
    const QString& chosenPlate() const { return chosenPlate_; }
    qint64 chosenRecnum() const { return chosenRecnum_; }
    QAction* listAction(Command command) const { return listMenu_.actions[static_cast<int>(command)]; }
    QAction* gridAction(Command command) const { return gridMenu_.actions[static_cast<int>(command)]; }
    // The picture of a state in the legend, the lists and the grid.
    static QPixmap statePicture(CarDayState state, int size);
    // The same, drawn once per form.
    const QPixmap& picture(CarDayState state, int size) const;
    static QString stateName(CarDayState state);

    QComboBox* CBDepart = nullptr;
    QComboBox* CBCarType = nullptr;
    QComboBox* CBColor = nullptr;
    QComboBox* CBState = nullptr;
    QPushButton* BtnView = nullptr;
    QPushButton* BtnCancel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    std::array<QListWidget*, kDays> ListView{};
    core::DataGrid* DBGrid1 = nullptr;
    core::ListModel* CarStatus = nullptr;
    QMenu* PopupList = nullptr;
    QMenu* PopupGrid = nullptr;
    QAction* actExport = nullptr;
    QAction* actLocate = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct CommandMenu {
        QMenu* menu = nullptr;
        std::array<QAction*, 10> actions{};
    };
    void buildFilterBar(QWidget* bar);
    QWidget* buildLegend();
    void buildMenu(CommandMenu& m, bool grid);
    void setDayCaptions();
    void fillGrid();
    // Enables the menu's items by a day's state, as far as their windows are registered.
    void enableByState(CommandMenu& m, CarDayState state);
    void runCommand(Command command, const QString& plate, qint64 recnum);
    CarStatusFilter filter() const;

    CommandMenu listMenu_;
    CommandMenu gridMenu_;
    QVector<CarStatusRow> rows_;
    std::array<bool, CarDayStates::kDays> dayViewStale_{};
    QString chosenPlate_;
    qint64 chosenRecnum_ = 0;
    bool shown_ = false;
    bool exitLogged_ = false;
    mutable QHash<quint64, QPixmap> pictures_;
    QHash<int, QIcon> icons_;
};

} // namespace rental
