#pragma once

#include "core/widgets/DockForm.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace core {

struct MenuEntryDef;
class TBtnImage;
class TMarquee;
class ReminderCountReader;

// The tab of a docked form; the form is owned by it and freed with it.
class TDockTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TDockTabSheet(QWidget* parent = nullptr);
    QPointer<QWidget> DockedForm;
    QMetaObject::Connection formGone;
};

// The main window: the menus, the top bar, and the page control whose first tab is the
// desktop and whose other tabs hold the docked list forms, one per class.
class TFrmMain : public QMainWindow, public DockHost {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Docking (DockForm.h).
    void addDockedTab(QWidget* form) override;
    void activateDockedTab(QWidget* form) override;
    void releaseDockedTab(QWidget* form) override;

    // The steps of showing the window; run once, when it is first shown.
    void FormShow();
    void ApplyMenuRights();
    void LayoutDesktopPages();
    void UpdateQuickButtons();
    // Counts the reminders again in the background (on a database only this connection sees,
    // at once); the ten counts show when they are in.
    void RefreshReminderCounts();
    // Waits for reminder counts still being read and shows them.
    void waitForReminderCounts();
    // Reminder counts are being read.
    bool reminderCountsPending() const;
    // A side button: shows its page.
    void ShowDesktopPage(int page);
    int currentDesktopPage() const;

    // Frees the tabs of docked forms that closed (TimerClose) and activates the page at the
    // freed one's place, or the one before it when it was the last.
    void CloseActiveTab();
    // The close button of a tab: frees the tabs left hidden, then closes the tab's form as its
    // own exit does (its close handling runs) and frees the tab at once. Tab 0 stays.
    void RzPageControl1Close(int index);
    void SetTabCaption(QWidget* sheet, const QString& text);

    // Runs what a menu entry does (its feature, the exit question, ...) when the operator holds
    // the entry's right; otherwise "你没有权限查看数据！". Menu entries, desktop, top, quick and
    // tool buttons all run their entries here.
    void runEntry(const MenuEntryDef& entry);
    // "[查看]" beside count `index` (0..9): checks the reminder's right, then opens its entry.
    void viewReminder(int index);

    void TimerTimer();
    void TimerTishiTimer();
    void TimerCloseTimer();
    void TimerYijianTimer();

    // The menu entry's action; nullptr when there is none.
    QAction* entryAction(const QString& top, const QString& caption) const;
    QMenu* topMenu(int index) const { return topMenus_[index]; }
    QAction* toolbarButton(int index) const { return toolbarActions_[index]; }
    // The desktop button of `page` labelled `label`.
    TBtnImage* desktopButton(int page, const QString& label) const;
    TBtnImage* sideButton(int page) const { return sideButtons_[page]; }

    // The parts of the window, named as the documents name them.
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QStackedWidget* PageMain = nullptr;
    QWidget* PanelRig = nullptr;
    QLabel* ImageRig = nullptr;
    QWidget* Memo1 = nullptr;
    QLabel* ke = nullptr;      // the operator pane
    QLabel* lblClock = nullptr;
    TMarquee* RzMarqueeStatus1 = nullptr;
    std::array<TBtnImage*, 13> BtnTop{}; // BtnTop1 .. BtnTop12 at their numbers (no 11)
    std::array<QLabel*, 13> LabTop{};
    std::array<QToolButton*, 9> TBPr{};  // TBPr1 .. TBPr8 at their numbers
    std::array<QLabel*, 10> Tishi{};     // Tishi1 .. Tishi10
    QTimer* Timer2 = nullptr;
    QTimer* TimerTishi = nullptr;
    QTimer* TimerClose = nullptr;
    QTimer* TimerYijian = nullptr;
    int BtnTopStep = 68;
    int LabTopStep = 68;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Closes every other window of the session before the main window goes (true), or keeps them
    // all when the operator keeps their unsaved input (false).
    bool closeSessionWindows();

    void buildMenus();
    QWidget* buildTopBar();
    QWidget* buildHomeTab();
    QWidget* buildSideColumn();
    QWidget* buildDesktopPage(int page);
    QWidget* buildReminderPage();
    QWidget* buildRightPanel();
    void buildStatusBar();
    void placeTopBar();
    void placeSideColumn();
    void useMenuPictures(bool on);
    bool entryAvailable(const MenuEntryDef& entry) const;
    void openEntry(const MenuEntryDef& entry);
    void guarded(const std::function<void()>& action);
    void freePage(TDockTabSheet* sheet);
    TDockTabSheet* sheetOf(QWidget* form) const;

    std::array<QMenu*, 12> topMenus_{};
    std::array<QAction*, 12> toolbarActions_{};
    QHash<QString, QAction*> entryActions_;
    QHash<QString, TBtnImage*> desktopButtons_;
    std::array<TBtnImage*, 9> sideButtons_{};
    std::array<const MenuEntryDef*, 9> quickTargets_{};
    QWidget* topBar_ = nullptr;
    QWidget* sideColumn_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    std::unique_ptr<ReminderCountReader> reminderReader_;
    QList<QPointer<TDockTabSheet>> pending_;
    int pendingIndex_ = -1;
    bool shown_ = false;
    bool announcementFailureReported_ = false;
    int topBarFirstX_ = 0;
};

// The main window of the program while it exists.
extern TFrmMain* FrmMain;

// Creates the main window for the operator logged in, with "操作员：" + id + " " + name in the
// status bar.
std::unique_ptr<TFrmMain> CreateMainWindow();

} // namespace core
