/*
 * Builds and runs the main window. It holds a banner of picture buttons, a toolbar whose buttons
 * open the menus of a hidden menu bar, and a tab control. The control's fixed first tab is the
 * home desktop, with a side column, stacked desktop pages and a quick panel; later tabs hold
 * docked forms. Menu actions and banner, desktop and tool buttons each resolve to a MenuEntryDef
 * and go through runEntry to openEntry. Rights are applied once, on the first show, by FormShow
 * and ApplyMenuRights. A closing docked form hides its tab and queues it in pending_, and
 * TimerClose frees queued tabs later.
 */
#include "core/shell/UntMain.h"

#include "core/widgets/BtnImage.h"
#include "core/shell/Desktop.h"
#include "core/widgets/DesktopArt.h"
#include "core/widgets/DiscardGuard.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/FormStyle.h"
#include "core/shell/MainMenu.h"
#include "core/widgets/Marquee.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/ProductTitle.h"
#include "core/shell/ReminderCounts.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/admin/UntTonggao.h"
#include "core/admin/UntUserFeedback.h"
#include "db/Clock.h"
#include "db/Query.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QCursor>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace core {

// Global handle to the live main window: the constructor sets it, and the destructor clears it
// only while it still points at that window.
TFrmMain* FrmMain = nullptr;

namespace {

// Side length in pixels of each banner button and of the picture drawn for it.
constexpr int kTopButtonSize = 44;
constexpr int kSideButtonWidth = 160;
constexpr int kSideButtonHeight = 46;
// Offset of the first side button from the column's top; buildSideColumn also uses it as the
// bottom margin in the column's minimum height.
constexpr int kSideFirstTop = 16;
constexpr int kDesktopButtonSize = 64;

// Key of entryActions_: top "A" with caption "B" gives "A/B".
QString entryKey(const QString& top, const QString& caption) {
    return top + QLatin1Char('/') + caption;
}

// Null when no menu entry has this top and caption; each caller then decides whether the button is
// disabled or just does nothing.
const MenuEntryDef* entryOf(const char16_t* top, const char16_t* caption) {
    return FindMenuEntry(QString::fromUtf16(top), QString::fromUtf16(caption));
}

// The look an image button's picture is drawn in; `disabled` for its disabled picture.
art::Look lookOf(TBtnImage::Picture picture, art::Look disabled) {
    // Leave and any value outside the switch give Normal; the disabled look is passed in because
    // side buttons draw Selected where the others draw Disabled.
    switch (picture) {
    case TBtnImage::Picture::Enter:
        return art::Look::Hover;
    case TBtnImage::Picture::Disable:
        return disabled;
    case TBtnImage::Picture::Leave:
        break;
    }
    return art::Look::Normal;
}

// Banner strip; its background is painted by art::paintBanner at whatever size the layout gives
// it.
class TopBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        art::paintBanner(p, rect());
    }
};

// Background of the reminder page and of every desktop page.
class DesktopPageWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        art::paintDesktopBackground(p, rect());
    }
};


// Set on the main window; its selectors reach widgets by object name or by the dynamic properties
// (heading, quick, pageTitle, deskLabel, tishi) set while building, so renaming either changes the
// look.
const char* const kMainStyle = R"(
QToolBar#ToolBar2 { background: #f7f9fc; border: none; border-bottom: 1px solid #d5dde8; spacing: 0px; padding: 1px 6px; }
QToolBar#ToolBar2 QToolButton { padding: 5px 9px; color: #1f3b57; border: none; border-radius: 3px; }
QToolBar#ToolBar2 QToolButton:hover, QToolBar#ToolBar2 QToolButton:pressed { background: #dceaf7; color: #1f6fb2; }
QToolBar#ToolBar2 QToolButton::menu-indicator { image: none; width: 0px; }
QTabWidget#RzPageControl1::pane { border: none; border-top: 1px solid #c9d6e3; }
QTabWidget#RzPageControl1 > QTabBar::tab { background: #e8eef5; color: #2b3a4a; padding: 6px 16px; border: 1px solid #c9d6e3;
    border-bottom: none; margin-right: 2px; border-top-left-radius: 4px; border-top-right-radius: 4px; }
QTabWidget#RzPageControl1 > QTabBar::tab:selected { background: #ffffff; color: #1f6fb2; font-weight: bold; }
QTabWidget#RzPageControl1 > QTabBar::tab:hover:!selected { background: #f3f7fb; }
QFrame#PanelLeft { background: #ffffff; border: none; border-right: 1px solid #dbe3ec; }
QFrame#PanelRight { background: #ffffff; border: none; border-left: 1px solid #dbe3ec; }
QLabel[heading="true"] { color: #5a6b7b; font-weight: bold; padding: 10px 12px 4px 12px; }
QToolButton[quick="true"] { text-align: left; padding: 6px 14px; border: none; border-radius: 4px; color: #1f3b57; }
QToolButton[quick="true"]:hover { background: #eaf3fc; color: #1f6fb2; }
QToolButton[quick="true"]:disabled { color: #a7b0b9; }
QLabel[pageTitle="true"] { color: #1f3b57; font-size: 20px; font-weight: bold; }
QLabel[deskLabel="true"] { color: #2b3a4a; }
QFrame#PanelTishi { background: rgba(255, 255, 255, 235); border: 1px solid #dbe3ec; border-radius: 10px; }
QLabel[tishi="true"] { color: #e02020; font-weight: bold; }
QStatusBar#StatusBar1 { background: #eef3f8; border-top: 1px solid #d5dde8; }
QStatusBar#StatusBar1 QLabel { color: #2b3a4a; padding: 0 8px; }
)";

} // namespace

// Tab page for one docked form; zero margins make the form fill the page, and addDockedTab puts
// the form into this layout.
TDockTabSheet::TDockTabSheet(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// FrmMain is set before anything is built, so code reaching the window through it during
// construction finds it.
TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    FrmMain = this;
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(ProductName());
    setWindowIcon(art::applicationIcon());
    setStyleSheet(QString::fromUtf8(kMainStyle));
    resize(1366, 768);

    buildMenus();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = buildTopBar();
    column->addWidget(topBar_);

    RzPageControl1 = new QTabWidget(central);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->setTabsClosable(true);
    RzPageControl1->setUsesScrollButtons(true);
    RzPageControl1->setElideMode(Qt::ElideNone);
    TabSheet1 = buildHomeTab();
    RzPageControl1->addTab(TabSheet1, QStringLiteral("首页导航"));
    // The home tab is index 0 and loses both close buttons; the closing code elsewhere treats
    // index 0 as never freed.
    RzPageControl1->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
    RzPageControl1->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);
    auto* tabList = new QToolButton(RzPageControl1);
    tabList->setObjectName(QStringLiteral("btnTabList"));
    tabList->setAutoRaise(true);
    tabList->setIcon(QIcon(art::pictogram(QStringLiteral("view-list"), QColor(0x1f, 0x3b, 0x57), 16)));
    tabList->setToolTip(QStringLiteral("全部页面"));
    tabList->setPopupMode(QToolButton::InstantPopup);
    auto* tabMenu = new QMenu(tabList);
    tabList->setMenu(tabMenu);
    // Rebuilt at each opening, so it lists current captions and leaves out hidden tabs, including
    // those queued for freeing. Each action captures its page widget rather than an index, so it
    // still selects the right page after other tabs are removed.
    connect(tabMenu, &QMenu::aboutToShow, this, [this, tabMenu] {
        tabMenu->clear();
        for (int i = 0; i < RzPageControl1->count(); ++i) {
            if (!RzPageControl1->isTabVisible(i))
                continue;
            QAction* a = tabMenu->addAction(RzPageControl1->tabText(i));
            a->setCheckable(true);
            a->setChecked(i == RzPageControl1->currentIndex());
            QWidget* page = RzPageControl1->widget(i);
            connect(a, &QAction::triggered, this, [this, page] { RzPageControl1->setCurrentWidget(page); });
        }
    });
    RzPageControl1->setCornerWidget(tabList, Qt::TopRightCorner);
    connect(RzPageControl1, &QTabWidget::tabCloseRequested, this, &TFrmMain::RzPageControl1Close);
    column->addWidget(RzPageControl1, 1);
    setCentralWidget(central);

    buildStatusBar();

    // Announcement reads start after 10 seconds; TimerTimer raises the interval to 5 minutes after
    // a success.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(10000);
    connect(Timer2, &QTimer::timeout, this, &TFrmMain::TimerTimer);
    Timer2->start();
    // Fires once after half a second and stops itself, so the first reminder counts are read after
    // the window is up.
    TimerTishi = new QTimer(this);
    TimerTishi->setObjectName(QStringLiteral("TimerTishi"));
    TimerTishi->setInterval(500);
    connect(TimerTishi, &QTimer::timeout, this, &TFrmMain::TimerTishiTimer);
    TimerTishi->start();
    // Not started here: it runs only while tabs wait in pending_, and it stops itself on the first
    // timeout, so queued tabs are freed 100 ms later.
    TimerClose = new QTimer(this);
    TimerClose->setObjectName(QStringLiteral("TimerClose"));
    TimerClose->setInterval(100);
    connect(TimerClose, &QTimer::timeout, this, &TFrmMain::TimerCloseTimer);
    // Started by FormShow only when feedback prompts are enabled; it fires once, after 3.5
    // seconds.
    TimerYijian = new QTimer(this);
    TimerYijian->setObjectName(QStringLiteral("TimerYijian"));
    TimerYijian->setInterval(3500);
    connect(TimerYijian, &QTimer::timeout, this, &TFrmMain::TimerYijianTimer);

    // Registers this window as the docking host; the destructor unregisters it before touching the
    // tabs.
    setDockHost(this);
}

TFrmMain::~TFrmMain() {
    setDockHost(nullptr);
    // The docked forms die with their tabs; none of them may call back into this window.
    for (int i = 0; i < RzPageControl1->count(); ++i)
        if (auto* sheet = qobject_cast<TDockTabSheet*>(RzPageControl1->widget(i)))
            disconnect(sheet->formGone);
    // Another window may since have replaced the global, so it is cleared only when it still names
    // this one.
    if (FrmMain == this)
        FrmMain = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TFrmMain::buildMenus() {
    // The real menus live on this hidden menu bar; ApplyMenuRights walks its actions, while the
    // operator reaches them through ToolBar2's buttons.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    MainMenu1->hide(); // shown through ToolBar2, one caption button per menu

    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar2);

    const auto tops = TopMenus();
    QHash<QString, QMenu*> subMenus;
    // topMenus_ and toolbarActions_ follow the order of TopMenus(), so index i names the same top
    // menu everywhere, including the index 8 that ApplyMenuRights passes to StartPage.
    for (int i = 0; i < static_cast<int>(tops.size()); ++i) {
        const QString caption = QString::fromUtf16(tops[i].caption);
        QMenu* menu = MainMenu1->addMenu(caption);
        menu->setObjectName(QStringLiteral("Menu_") + caption);
        setTag(menu->menuAction(), tops[i].right);
        topMenus_[i] = menu;
        auto* button = new QToolButton(ToolBar2);
        button->setObjectName(QStringLiteral("ToolButton%1").arg(i));
        button->setText(QStringLiteral("【") + caption + QStringLiteral("】"));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        // The pointer leaves the title through its menu, so the title never hears that it left:
        // once the menu is gone, it is drawn highlighted only while the pointer is on it.
        connect(menu, &QMenu::aboutToHide, button, [button] {
            // Deferred by one turn of the event loop, so the pointer check runs after the menu has
            // closed.
            QTimer::singleShot(0, button, [button] {
                if (!button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
                    button->setAttribute(Qt::WA_UnderMouse, false);
                    button->update();
                }
            });
        });
        toolbarActions_[i] = ToolBar2->addWidget(button);
    }
    for (const MenuEntryDef& e : MenuEntries()) {
        const QString top = entryTop(e);
        // Finds the top menu whose caption equals the entry's top, searching the first 12
        // captions.
        int topIndex = 0;
        while (topIndex < 12 && QString::fromUtf16(tops[topIndex].caption) != top)
            ++topIndex;
        QMenu* menu = topMenus_[topIndex];
        // A submenu is created on first use and then reused through subMenus, keyed by top and
        // submenu caption, so a submenu's entries stay in listing order.
        if (e.sub) {
            const QString subKey = entryKey(top, QString::fromUtf16(e.sub));
            if (!subMenus.contains(subKey))
                subMenus.insert(subKey, menu->addMenu(QString::fromUtf16(e.sub)));
            menu = subMenus.value(subKey);
        }
        QAction* action = menu->addAction(entryCaption(e));
        setTag(action, e.right);
        // An entry whose feature is not registered stays visible but disabled; rights applied
        // later hide entries instead.
        action->setEnabled(entryAvailable(e));
        if (e.icon)
            action->setProperty("dvIcon", QString::fromLatin1(e.icon));
        // The slot captures a pointer to the entry in MenuEntries(), not a copy.
        const MenuEntryDef* def = &e;
        connect(action, &QAction::triggered, this, [this, def] { runEntry(*def); });
        entryActions_.insert(entryKey(top, entryCaption(e)), action);
    }
}

QWidget* TFrmMain::buildTopBar() {
    auto* bar = new TopBar(this);
    bar->setObjectName(QStringLiteral("PanelTop"));
    bar->setFixedHeight(92);

    // Invisible 1×1 widget that accepts focus; FormShow gives it the focus, so no visible control
    // starts focused.
    Memo1 = new QWidget(bar);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, 1, 1);
    Memo1->setFocusPolicy(Qt::StrongFocus);

    auto* logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    const QPixmap logoPicture = art::logo(56);
    logo->setPixmap(logoPicture);
    logo->setGeometry(16, 18, logoPicture.width(), logoPicture.height());
    // Left edge of the first slot: a 16-pixel margin, the logo width and a 16-pixel gap; for a
    // logo 56 pixels wide it is 88.
    topBarFirstX_ = 16 + logoPicture.width() + 16;

    for (const TopButtonDef& t : TopButtons()) {
        auto* button = new TBtnImage(bar);
        button->setObjectName(QStringLiteral("BtnTop%1").arg(t.number));
        const QString icon = QString::fromLatin1(t.icon);
        button->setXPictures(QSize(kTopButtonSize, kTopButtonSize), [icon](TBtnImage::Picture picture) {
            return art::topButton(icon, kTopButtonSize, lookOf(picture, art::Look::Disabled));
        });
        button->setXActive(true);
        button->setToolTip(QString::fromUtf16(t.label));
        setTag(button, t.right);
        // An entry that exists but whose feature is missing disables the button; a missing entry
        // leaves it enabled, and a click then does nothing.
        const MenuEntryDef* target = entryOf(t.top, t.entry);
        if (target && !entryAvailable(*target))
            button->SetPEnable(false);
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (target)
                runEntry(*target);
        });
        auto* label = new QLabel(QString::fromUtf16(t.label), bar);
        label->setObjectName(QStringLiteral("LabTop%1").arg(t.number));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white; font-size: 12px; background: transparent;"));
        // Stored by number, not list order; placeTopBar expects numbers 1 to 10 and 12.
        BtnTop[t.number] = button;
        LabTop[t.number] = label;
    }

    PanelRig = new QWidget(bar);
    PanelRig->setObjectName(QStringLiteral("PanelRig"));
    ImageRig = new QLabel(PanelRig);
    ImageRig->setObjectName(QStringLiteral("ImageRig"));
    const QPixmap rig = art::bannerPicture(QSize(220, 92));
    ImageRig->setPixmap(rig);
    PanelRig->resize(rig.size());
    ImageRig->resize(rig.size());
    // topBar_ is still null here, so placeTopBar only positions the buttons; the right-hand
    // picture is placed on a later call from resizeEvent or FormShow.
    placeTopBar();
    return bar;
}

QWidget* TFrmMain::buildHomeTab() {
    auto* home = new QWidget(this);
    home->setObjectName(QStringLiteral("TabSheet1"));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sideColumn_ = buildSideColumn();
    row->addWidget(sideColumn_);
    PageMain = new QStackedWidget(content);
    PageMain->setObjectName(QStringLiteral("PageMain"));
    // Page 0 is the reminder page and pages 1 to DesktopPageCount-1 are desktop pages, so the
    // stack index equals the page number that ShowDesktopPage takes.
    PageMain->addWidget(buildReminderPage());
    for (int page = 1; page < DesktopPageCount; ++page)
        PageMain->addWidget(buildDesktopPage(page));
    row->addWidget(PageMain, 1);
    row->addWidget(buildRightPanel());
    // On a short screen, or with a large font, the page scrolls instead of making the window
    // taller than the screen.
    auto* scroll = new QScrollArea(home);
    scroll->setObjectName(QStringLiteral("HomeScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* fill = new QVBoxLayout(home);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);
    return home;
}

QWidget* TFrmMain::buildSideColumn() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelLeft"));
    panel->setFixedWidth(kSideButtonWidth + 20);
    // Room for eight buttons with 20-pixel gaps and the first-top margin above and below: 16*2 +
    // 8*46 + 7*20 = 540.
    panel->setMinimumHeight(kSideFirstTop * 2 + 8 * kSideButtonHeight + 7 * 20);
    for (const SideButtonDef& s : SideButtons()) {
        auto* button = new TBtnImage(panel);
        button->setObjectName(QString::fromLatin1(s.objectName));
        const QString icon = QString::fromLatin1(s.icon);
        const QString caption = QString::fromUtf16(s.caption);
        const QColor accent = desktopPageColor(s.page);
        const QSize size(kSideButtonWidth, kSideButtonHeight);
        // Side buttons use the Selected look for their disabled picture; UpdateQuickButtons
        // disables the button of the page shown, which marks that page.
        button->setXPictures(size, [icon, caption, accent, size](TBtnImage::Picture picture) {
            return art::sideButton(icon, caption, accent, size, lookOf(picture, art::Look::Selected));
        });
        button->setXActive(true);
        button->setToolTip(caption);
        button->resize(size);
        setTag(button, s.right);
        const int page = s.page;
        connect(button, &QAbstractButton::clicked, this, [this, page] { ShowDesktopPage(page); });
        // Indexed by page; placeSideColumn, ApplyMenuRights and UpdateQuickButtons walk
        // SideButtons() and reach each button through its page.
        sideButtons_[page] = button;
    }
    return panel;
}

QWidget* TFrmMain::buildDesktopPage(int page) {
    auto* widget = new DesktopPageWidget(this);
    widget->setObjectName(QStringLiteral("PageMain%1").arg(page));
    auto* outer = new QVBoxLayout(widget);
    outer->addStretch(2);
    auto* title = new QLabel(desktopPageCaption(page), widget);
    title->setProperty("pageTitle", true);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    outer->addSpacing(24);

    auto* panel = new QWidget(widget);
    panel->setObjectName(QStringLiteral("PanelButtons%1").arg(page));
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(22);
    int n = 0;
    // Buttons fill the grid row by row: with 4 columns the sixth button (n = 5) lands in row 1,
    // column 1.
    const int columns = desktopColumns(page);
    for (const DesktopButtonDef& d : DesktopButtons()) {
        if (d.page != page)
            continue;
        const QString label = QString::fromUtf16(d.label);
        const QString icon = QString::fromLatin1(d.icon);
        const QColor color = desktopPageColor(page);
        auto* cell = new QWidget(panel);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(6);
        auto* button = new TBtnImage(cell);
        button->setObjectName(QStringLiteral("BtnDesk%1_%2").arg(page).arg(n + 1));
        button->setFixedSize(kDesktopButtonSize + 8, kDesktopButtonSize + 8);
        const int side = kDesktopButtonSize + 8;
        button->setXPictures(QSize(side, side), [icon, color, side, label](TBtnImage::Picture picture) {
            return art::tile(icon, color, side, lookOf(picture, art::Look::Disabled), label);
        });
        button->setXActive(true);
        button->setToolTip(label);
        setTag(button, d.right);
        const MenuEntryDef* target = entryOf(d.top, d.entry);
        // Unlike the banner, a desktop button whose entry is missing is disabled as well.
        if (!target || !entryAvailable(*target))
            button->SetPEnable(false);
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (target)
                runEntry(*target);
        });
        auto* caption = new QLabel(label, cell);
        caption->setProperty("deskLabel", true);
        caption->setAlignment(Qt::AlignCenter);
        // Left clicks on the caption reach the button through eventFilter, which finds the button
        // in the clickTarget property.
        if (d.labelClickable) {
            caption->setCursor(Qt::PointingHandCursor);
            caption->setProperty("clickTarget", QVariant::fromValue<QObject*>(button));
            caption->installEventFilter(this);
        }
        cellLayout->addWidget(button, 0, Qt::AlignHCenter);
        cellLayout->addWidget(caption, 0, Qt::AlignHCenter);
        grid->addWidget(cell, n / columns, n % columns, Qt::AlignCenter);
        // Key for desktopButton(): page and label; a second button with the same label on one page
        // replaces the first in the hash.
        desktopButtons_.insert(QString::number(page) + QLatin1Char('/') + label, button);
        ++n;
    }
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(panel);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(3);
    return widget;
}

QWidget* TFrmMain::buildReminderPage() {
    auto* widget = new DesktopPageWidget(this);
    widget->setObjectName(QStringLiteral("PageMain0"));
    auto* outer = new QVBoxLayout(widget);
    outer->addStretch(2);
    auto* title = new QLabel(desktopPageCaption(PageTishi), widget);
    title->setProperty("pageTitle", true);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    outer->addSpacing(18);

    auto* card = new QFrame(widget);
    card->setObjectName(QStringLiteral("PanelTishi"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(28, 18, 28, 18);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    const QPixmap bullet = art::pictogram(QStringLiteral("alarm"), QColor(0xe6, 0x7e, 0x22), 18);
    // One row per reminder count: icon, a fixed word, the count label Tishi[i] starting at 0, the
    // subject, a view link and a refresh link.
    for (int i = 0; i < ReminderCountSize; ++i) {
        auto* icon = new QLabel(card);
        icon->setPixmap(bullet);
        grid->addWidget(icon, i, 0);
        grid->addWidget(new QLabel(QStringLiteral("有"), card), i, 1);
        Tishi[i] = new QLabel(QStringLiteral("0"), card);
        Tishi[i]->setObjectName(QStringLiteral("Tishi%1").arg(i + 1));
        Tishi[i]->setProperty("tishi", true);
        Tishi[i]->setMinimumWidth(36);
        Tishi[i]->setAlignment(Qt::AlignCenter);
        grid->addWidget(Tishi[i], i, 2);
        grid->addWidget(new QLabel(QString::fromUtf16(ReminderLinks()[i].subject), card), i, 3);
        auto* view = new QLabel(QStringLiteral("<a href=\"view\" style=\"color:#1f6fb2;text-decoration:none\">[查看]</a>"), card);
        view->setObjectName(QStringLiteral("LinkView%1").arg(i + 1));
        const MenuEntryDef* target = entryOf(ReminderLinks()[i].top, ReminderLinks()[i].entry);
        // Disabled when the entry is missing or its feature is not registered; viewReminder checks
        // the cached right as well.
        view->setEnabled(target && entryAvailable(*target));
        connect(view, &QLabel::linkActivated, this, [this, i] { viewReminder(i); });
        grid->addWidget(view, i, 4);
        auto* refresh = new QLabel(QStringLiteral("<a href=\"refresh\" style=\"color:#1f6fb2;text-decoration:none\">[刷新]</a>"), card);
        refresh->setObjectName(QStringLiteral("LinkRefresh%1").arg(i + 1));
        // Each row's refresh link reloads all counts; exceptions while starting the read are
        // reported through guarded.
        connect(refresh, &QLabel::linkActivated, this, [this] { guarded([this] { RefreshReminderCounts(); }); });
        grid->addWidget(refresh, i, 5);
    }
    grid->setColumnStretch(3, 1);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(card);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(3);
    return widget;
}

QWidget* TFrmMain::buildRightPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelRight"));
    panel->setFixedWidth(176);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 4, 8, 12);
    column->setSpacing(2);
    auto* quickHeading = new QLabel(QStringLiteral("快捷查询"), panel);
    quickHeading->setProperty("heading", true);
    column->addWidget(quickHeading);
    // Eight quick buttons indexed 1 to 8; their captions and targets depend on the desktop page
    // and are filled by UpdateQuickButtons.
    for (int b = 1; b <= 8; ++b) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("TBPr%1").arg(b));
        button->setProperty("quick", true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        // quickTargets_ is read at click time, so a click runs the target of the page currently
        // shown.
        connect(button, &QToolButton::clicked, this, [this, b] {
            if (quickTargets_[b])
                runEntry(*quickTargets_[b]);
        });
        TBPr[b] = button;
        column->addWidget(button);
    }
    column->addStretch(1);
    auto* toolHeading = new QLabel(QStringLiteral("常用工具"), panel);
    toolHeading->setProperty("heading", true);
    column->addWidget(toolHeading);
    for (const FixedToolDef& f : FixedTools()) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(f.objectName));
        button->setProperty("quick", true);
        button->setText(QString::fromUtf16(f.caption));
        button->setIcon(QIcon(art::pictogram(QString::fromLatin1(f.icon), QColor(0x2e, 0x86, 0xde), 20)));
        button->setIconSize(QSize(20, 20));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCursor(Qt::PointingHandCursor);
        setTag(button, f.right);
        const MenuEntryDef* target = entryOf(f.top, f.entry);
        button->setEnabled(target && entryAvailable(*target));
        connect(button, &QToolButton::clicked, this, [this, target] {
            if (target)
                runEntry(*target);
        });
        column->addWidget(button);
    }
    return panel;
}

void TFrmMain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    lblClock = new QLabel(bar);
    lblClock->setObjectName(QStringLiteral("lblClock"));
    ke = new QLabel(bar);
    ke->setObjectName(QStringLiteral("ke"));
    RzMarqueeStatus1 = new TMarquee(bar);
    RzMarqueeStatus1->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    bar->addWidget(lblClock);
    bar->addWidget(ke);
    bar->addWidget(RzMarqueeStatus1, 1);
    // The clock comes from db::localNow; tick runs once at once, so the label is filled before the
    // first second passes.
    const auto tick = [this] {
        lblClock->setText(db::localNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    };
    tick();
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, tick);
    clockTimer_->start();
}

void TFrmMain::placeTopBar() {
    std::vector<bool> shown;
    for (int n = 1; n <= 10; ++n)
        shown.push_back(!BtnTop[n]->isHidden());
    shown.push_back(true); // BtnTop12 takes the place after BtnTop10
    // Visible buttons close up from the left, with the eleventh slot always taken by button 12. A
    // button sits centred in its BtnTopStep-wide slot: with a step of 68 and 44-pixel buttons, it
    // starts 12 pixels into the slot. Labels span the whole LabTopStep-wide slot.
    const std::vector<int> buttons = PackPlaces(shown, topBarFirstX_ + (BtnTopStep - kTopButtonSize) / 2, BtnTopStep);
    const std::vector<int> labels = PackPlaces(shown, topBarFirstX_, LabTopStep);
    for (int i = 0; i < 11; ++i) {
        const int n = i < 10 ? i + 1 : 12;
        BtnTop[n]->setGeometry(buttons[i], 12, kTopButtonSize, kTopButtonSize);
        LabTop[n]->setGeometry(labels[i], 12 + kTopButtonSize + 4, LabTopStep, 20);
    }
    if (!topBar_)
        return;
    // The picture stands at the right edge, unless the buttons need the room.
    PanelRig->move(topBar_->width() - PanelRig->width(), 0);
    // Hidden when its left edge would come within 12 pixels of the end of label 12.
    PanelRig->setVisible(PanelRig->x() > LabTop[12]->geometry().right() + 12);
}

void TFrmMain::placeSideColumn() {
    const QScreen* scr = screen();
    const int screenHeight = scr ? scr->geometry().height() : height();
    // The gap between side buttons comes from the screen height (the window's own height when it
    // has no screen), the window height and the column height.
    const int gap = SideColumnGap(screenHeight, height(), sideColumn_->height(), kSideButtonHeight, kSideFirstTop);
    std::vector<bool> shown;
    for (const SideButtonDef& s : SideButtons())
        shown.push_back(!sideButtons_[s.page]->isHidden());
    // Hidden buttons take no slot, so the visible ones close up from the top.
    const std::vector<int> places = PackPlaces(shown, kSideFirstTop, kSideButtonHeight + gap);
    int i = 0;
    for (const SideButtonDef& s : SideButtons())
        sideButtons_[s.page]->move(10, places[i++]);
}

// ---------------------------------------------------------------------------------------------
// Showing, rights and the desktop

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only; FormShow also sets shown_, so calling it directly
    // keeps showEvent from repeating it.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (topBar_)
        placeTopBar();
    // The desktop is laid out only after the first show, once rights have hidden what they hide.
    if (shown_)
        LayoutDesktopPages();
}

void TFrmMain::FormShow() {
    shown_ = true;
    placeTopBar();
    int yjtsFlag = 0;
    QString softName;
    try {
        // Reads the first settings row by Infocode; on a database error the error is logged and an
        // empty name and a feedback flag of 0 are used.
        db::Query q(DM_data->conn(), QStringLiteral("SELECT SoftName, Yjtsflag FROM SysSetInfo ORDER BY Infocode LIMIT 1"));
        q.exec();
        if (q.next()) {
            softName = q.text(0).trimmed();
            yjtsFlag = static_cast<int>(q.integer(1));
        }
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("UntMain"), QStringLiteral("FormShow"), QStringLiteral("读取系统设置"));
    }
    setWindowTitle(ProductTitle(softName));
    // The feedback prompt starts only when the data module's FeedbackFlag is not "1" and the
    // settings row enables it.
    if (DM_data->FeedbackFlag != QStringLiteral("1") && yjtsFlag == 1)
        TimerYijian->start();
    // A zero from GetSysbaseValue(1) stops the announcement timer before its first read.
    if (GetSysbaseValue(1) == 0)
        Timer2->stop();
    useMenuPictures(GetSysbaseValue(5) == 1);
    // Rights come last, after title and timers, and end by choosing the start page.
    ApplyMenuRights();
    Memo1->setFocus();
}

void TFrmMain::useMenuPictures(bool on) {
    for (QAction* action : std::as_const(entryActions_)) {
        const QString icon = action->property("dvIcon").toString();
        // Icons are cleared when pictures are off, so the same call switches them off again.
        if (!on || icon.isEmpty()) {
            action->setIcon(QIcon());
            continue;
        }
        QIcon picture;
        // Two sizes, 16 and 32 pixels, let Qt pick the one nearer to the size needed.
        picture.addPixmap(art::pictogram(icon, QColor(0x2e, 0x6f, 0xb0), 16));
        picture.addPixmap(art::pictogram(icon, QColor(0x2e, 0x6f, 0xb0), 32));
        action->setIcon(picture);
    }
}

void TFrmMain::ApplyMenuRights() {
    // Slot widths that placeTopBar packs the banner with.
    BtnTopStep = 68;
    LabTopStep = 68;
    // Everything that carries a right: menu entries are hidden, picture buttons disabled,
    // tool buttons disabled.
    const auto denied = [](const QObject* o) {
        // Tags of 99 and below carry no right and are never denied; tag 120, for example, is
        // denied when HasRight(120) is false.
        const int tag = tagOf(o);
        return tag > 99 && !HasRight(tag);
    };
    for (QAction* action : MainMenu1->findChildren<QAction*>())
        if (denied(action))
            action->setVisible(false);
    // A submenu heading carries no right; it goes when none of its entries is left.
    for (QMenu* top : topMenus_)
        for (QMenu* sub : top->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
            const auto actions = sub->actions();
            sub->menuAction()->setVisible(std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); }));
        }
    // Every TBtnImage and QToolButton below the window, wherever it sits, including the desktop,
    // side and quick buttons.
    for (TBtnImage* button : findChildren<TBtnImage*>())
        if (denied(button))
            button->SetPEnable(false);
    for (QToolButton* button : findChildren<QToolButton*>())
        if (denied(button))
            button->setEnabled(false);
    // Top bar: the buttons the operator may use, side by side.
    for (const TopButtonDef& t : TopButtons()) {
        // Only buttons 1 to 10 follow a right; button 12 keeps the slot that placeTopBar always
        // gives it.
        if (t.number > 10)
            continue;
        const bool show = HasRight(t.right);
        BtnTop[t.number]->setVisible(show);
        LabTop[t.number]->setVisible(show);
    }
    placeTopBar();
    // Toolbar: the menus the operator may open.
    const auto tops = TopMenus();
    // Toolbar buttons 1 to 10 follow their top menu's right; index 0 and any index above 10 stay
    // as they are.
    for (int i = 1; i <= 10; ++i)
        toolbarActions_[i]->setVisible(HasRight(tops[i].right));
    // Side column.
    for (const SideButtonDef& s : SideButtons())
        sideButtons_[s.page]->setVisible(s.right == 0 || HasRight(s.right));
    placeSideColumn();
    // Start page.
    ShowDesktopPage(StartPage(topMenus_[8]->menuAction()->isVisible(), [](int right) { return HasRight(right); }));
}

void TFrmMain::LayoutDesktopPages() {
    UpdateQuickButtons();
    if (sideColumn_)
        placeSideColumn();
}

// Pages outside the stack are ignored; the quick buttons follow the new page.
void TFrmMain::ShowDesktopPage(int page) {
    if (page < 0 || page >= DesktopPageCount)
        return;
    PageMain->setCurrentIndex(page);
    UpdateQuickButtons();
}

int TFrmMain::currentDesktopPage() const {
    return PageMain->currentIndex();
}

// For each of the eight slots, quickButton gives the page's definition or null, and null hides the
// slot. A shown slot is enabled only with the right, an existing entry and a registered feature.
// Last, the current page's side button is disabled and the others enabled, so it is drawn
// Selected.
void TFrmMain::UpdateQuickButtons() {
    const int page = PageMain->currentIndex();
    for (int b = 1; b <= 8; ++b) {
        const QuickButtonDef* q = quickButton(page, b);
        quickTargets_[b] = nullptr;
        if (!q) {
            TBPr[b]->hide();
            continue;
        }
        const MenuEntryDef* target = entryOf(q->top, q->entry);
        quickTargets_[b] = target;
        TBPr[b]->setText(QString::fromUtf16(q->caption));
        TBPr[b]->setEnabled(HasRight(q->right) && target && entryAvailable(*target));
        TBPr[b]->show();
    }
    for (const SideButtonDef& s : SideButtons())
        sideButtons_[s.page]->SetPEnable(s.page != page);
}

void TFrmMain::RefreshReminderCounts() {
    // Nothing is read without the reminder right cached in RightFlags. The reader is created once
    // and reused; its first callback fills the Tishi labels and its second reports a failure.
    if (!DM_data->RightFlags[QxTishi])
        return;
    if (!reminderReader_)
        reminderReader_ = std::make_unique<ReminderCountReader>();
    reminderReader_->start(
        DM_data->conn(), CurrentReminderOptions(),
        [this](const ReminderCounts& counts) {
            for (int i = 0; i < ReminderCountSize; ++i)
                Tishi[i]->setText(QString::number(counts[i]));
        },
        [](const QString& message) {
            ReportException(db::Error(QStringLiteral("reminder counts"), message), QStringLiteral("UntMain"),
                            QStringLiteral("RefreshReminderCounts"));
        });
}

// Blocks until the reader's current run ends; does nothing before the first refresh.
void TFrmMain::waitForReminderCounts() {
    if (reminderReader_)
        reminderReader_->wait();
}

bool TFrmMain::reminderCountsPending() const {
    return reminderReader_ && reminderReader_->isBusy();
}

void TFrmMain::viewReminder(int index) {
    if (index < 0 || index >= ReminderCountSize)
        return;
    // The link opens its list under the reminder's right, as cached at login.
    if (!CheckRightFlag(ReminderLinks()[index].flag))
        return;
    // openEntry, not runEntry: the cached reminder flag takes the place of the entry's own right
    // check.
    if (const MenuEntryDef* target = entryOf(ReminderLinks()[index].top, ReminderLinks()[index].entry))
        openEntry(*target);
}

// ---------------------------------------------------------------------------------------------
// Entries

bool TFrmMain::entryAvailable(const MenuEntryDef& entry) const {
    // Exit and reminders need nothing registered; the other kinds exist only when FeatureRegistry
    // has the entry's feature, and a kind outside the switch gives false.
    switch (entry.kind) {
    case EntryKind::Exit:
    case EntryKind::ShowReminders:
        return true;
    case EntryKind::Feature:
    case EntryKind::UnvisitedReturns:
        return FeatureRegistry::instance().has(entryFeature(entry));
    }
    return false;
}

// Only std::exception is caught; it is reported under this file and method, and the window goes
// on.
void TFrmMain::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        ReportException(e, QStringLiteral("UntMain"), QStringLiteral("guarded"));
    }
}

void TFrmMain::runEntry(const MenuEntryDef& entry) {
    // MayRun decides on the entry's view right; when it refuses, nothing opens.
    if (MayRun(viewRight(entry.right)))
        openEntry(entry);
}

void TFrmMain::openEntry(const MenuEntryDef& entry) {
    switch (entry.kind) {
    case EntryKind::Exit:
        close();
        return;
    case EntryKind::ShowReminders:
        RzPageControl1->setCurrentIndex(0);
        ShowDesktopPage(PageTishi);
        return;
    case EntryKind::UnvisitedReturns:
        if (!entryAvailable(entry))
            return;
        // Set before the feature opens, whether or not the opening succeeds.
        DM_data->WeiHuifangFlag() = 1;
        guarded([&] { FeatureRegistry::instance().open(entryFeature(entry)); });
        return;
    case EntryKind::Feature:
        guarded([&] { FeatureRegistry::instance().open(entryFeature(entry)); });
        return;
    }
}

QAction* TFrmMain::entryAction(const QString& top, const QString& caption) const {
    return entryActions_.value(entryKey(top, caption));
}

TBtnImage* TFrmMain::desktopButton(int page, const QString& label) const {
    return desktopButtons_.value(QString::number(page) + QLatin1Char('/') + label);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* target = qobject_cast<QAbstractButton*>(watched->property("clickTarget").value<QObject*>());
        // Only clickable desktop captions carry clickTarget, so other objects fall through. A
        // left-button release on an enabled button clicks it and is consumed.
        if (target && mouse->button() == Qt::LeftButton && target->isEnabled()) {
            target->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Docked forms

TDockTabSheet* TFrmMain::sheetOf(QWidget* form) const {
    // Walks up the parents, so it finds the page even when the form sits inside another widget on
    // it.
    for (QWidget* w = form; w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<TDockTabSheet*>(w))
            return sheet;
    return nullptr;
}

void TFrmMain::addDockedTab(QWidget* form) {
    // Tabs left hidden by forms that closed go first; their place is taken by the new tab.
    for (const auto& sheet : std::as_const(pending_))
        if (sheet)
            freePage(sheet);
    pending_.clear();
    // With the queue emptied, the timer has nothing left to free.
    TimerClose->stop();

    auto* sheet = new TDockTabSheet(RzPageControl1);
    const int index = RzPageControl1->addTab(sheet, form->windowTitle());
    RzPageControl1->setCurrentIndex(index);
    // Repaints are held off while the form is reparented and shown, and turned back on at the end.
    RzPageControl1->setUpdatesEnabled(false);
    // From here the page owns the form: the form must not delete itself on close, and it goes with
    // the page in freePage.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->setParent(sheet, Qt::Widget);
    sheet->layout()->addWidget(form);
    sheet->DockedForm = form;
    // Becomes null when the page itself is deleted first, so the destroyed slot then does nothing.
    QPointer<TDockTabSheet> guard(sheet);
    sheet->formGone = connect(form, &QObject::destroyed, this, [this, guard] {
        // A form that freed itself without the close rule leaves its tab to be freed.
        if (guard && RzPageControl1->indexOf(guard) > 0 && !pending_.contains(guard)) {
            RzPageControl1->setTabVisible(RzPageControl1->indexOf(guard), false);
            pending_.append(guard);
            TimerClose->start();
        }
    });
    connect(form, &QWidget::windowTitleChanged, sheet, [this, sheet](const QString& title) { SetTabCaption(sheet, title); });
    form->show();
    RzPageControl1->setUpdatesEnabled(true);
}

void TFrmMain::activateDockedTab(QWidget* form) {
    TDockTabSheet* sheet = sheetOf(form);
    // Does nothing for a form that is not docked in a tab page.
    if (!sheet)
        return;
    if (form->isHidden())
        form->show();
    SetTabCaption(sheet, form->windowTitle());
    RzPageControl1->setCurrentWidget(sheet);
    form->setFocus();
}

void TFrmMain::releaseDockedTab(QWidget* form) {
    TDockTabSheet* sheet = sheetOf(form);
    if (!sheet)
        return;
    const int index = RzPageControl1->indexOf(sheet);
    // The home tab (index 0) and pages not in the control are never released.
    if (index <= 0)
        return;
    // pendingIndex_ remembers where the tab stood, so CloseActiveTab can select its neighbour. The
    // page is hidden and queued rather than deleted while the form's call is still running;
    // TimerClose frees it 100 ms later.
    pendingIndex_ = index;
    RzPageControl1->setTabVisible(index, false);
    if (!pending_.contains(sheet))
        pending_.append(sheet);
    TimerClose->start();
}

void TFrmMain::freePage(TDockTabSheet* sheet) {
    const int index = RzPageControl1->indexOf(sheet);
    if (index <= 0)
        return;
    // The destroyed connection is cut first, so deleting the page, which deletes the form, does
    // not queue it again.
    disconnect(sheet->formGone);
    RzPageControl1->removeTab(index);
    delete sheet;
}

void TFrmMain::CloseActiveTab() {
    bool freed = false;
    // The queue is copied and cleared before freeing, so anything queued meanwhile goes to a fresh
    // queue. Afterwards the tab at pendingIndex_ is selected, clamped to the last: with tabs 0 to
    // 2 left and pendingIndex_ 4, tab 2 is selected.
    const QList<QPointer<TDockTabSheet>> pages = pending_;
    pending_.clear();
    for (const auto& sheet : pages) {
        if (sheet) {
            freePage(sheet);
            freed = true;
        }
    }
    if (!freed || RzPageControl1->count() == 0)
        return;
    int index = pendingIndex_;
    if (index >= RzPageControl1->count())
        index = RzPageControl1->count() - 1;
    if (index >= 0)
        RzPageControl1->setCurrentIndex(index);
}

void TFrmMain::TimerCloseTimer() {
    TimerClose->stop();
    CloseActiveTab();
}

void TFrmMain::RzPageControl1Close(int index) {
    auto* sheet = qobject_cast<TDockTabSheet*>(RzPageControl1->widget(index));
    // Taken before anything is freed, because freeing shifts the indexes.
    const bool wasActive = index == RzPageControl1->currentIndex();
    // 1. Tabs left hidden by forms that closed go first.
    const QList<QPointer<TDockTabSheet>> hidden = pending_;
    pending_.clear();
    for (const auto& h : hidden)
        if (h && h != sheet)
            freePage(h);
    // 2. The home tab cannot be closed.
    if (!sheet || RzPageControl1->indexOf(sheet) <= 0)
        return;
    // 3. The form's own close handling runs, as when it exits by itself; a form that refuses
    //    to close keeps its tab.
    if (QWidget* form = sheet->DockedForm) {
        // A form that refuses to close keeps its tab and any queued state.
        if (!form->close())
            return;
        if (!pending_.contains(sheet)) // a form that does not release its tab is released here
            CloseDockedForm(form);
    }
    // Index after the earlier frees; it picks the tab that takes the place.
    const int place = RzPageControl1->indexOf(sheet);
    // The page is freed now, so it leaves the queue, and the timer stops when nothing else waits.
    pending_.removeAll(sheet);
    if (pending_.isEmpty())
        TimerClose->stop();
    freePage(sheet);
    if (wasActive && place > 0)
        RzPageControl1->setCurrentIndex(place < RzPageControl1->count() ? place : RzPageControl1->count() - 1);
}

void TFrmMain::SetTabCaption(QWidget* sheet, const QString& text) {
    const int index = RzPageControl1->indexOf(sheet);
    if (index >= 0)
        RzPageControl1->setTabText(index, text);
}

// ---------------------------------------------------------------------------------------------
// Timers and exit

void TFrmMain::TimerTimer() {
    try {
        RzMarqueeStatus1->setText(LoadTonggao(DM_data->conn()));
        // A success resets the report flag, so the next outage is logged again, and sets the
        // interval to 5 minutes.
        announcementFailureReported_ = false;
        Timer2->setInterval(300000);
    } catch (const db::Error& e) {
        // Tried again in 10 seconds; one report per outage, and none on the screen.
        if (!announcementFailureReported_) {
            announcementFailureReported_ = true;
            AppendErrorBlock(e.logText(), ErrorKind(e), QStringLiteral("UntMain"),
                             QStringLiteral("TimerTimer"), QStringLiteral("读取通告"));
        }
    }
}

void TFrmMain::TimerTishiTimer() {
    // Stopped first, so this timer gives only the first read.
    TimerTishi->stop();
    guarded([this] { RefreshReminderCounts(); });
}

void TFrmMain::TimerYijianTimer() {
    TimerYijian->stop();
    // FeedbackFlag is checked again when the timer fires.
    if (DM_data->FeedbackFlag != QStringLiteral("1"))
        ShowUserFeedback();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // Closing needs both a yes and the other windows closing; either refusal keeps the window
    // open.
    if (!AskYes(QStringLiteral("您是否确定要退出系统？")) || !closeSessionWindows()) {
        event->ignore();
        return;
    }
    event->accept();
    // The session ends with the main window: the program's loop ends, whatever else was open.
    QCoreApplication::quit();
}

bool TFrmMain::closeSessionWindows() {
    // Visible top-level windows are collected first as QPointer, because closing one may delete
    // others; only dialogs count as editors for the shared unsaved-input question.
    QList<QPointer<QWidget>> others;
    QList<QDialog*> editors;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible())
            continue;
        others << w;
        if (auto* editor = qobject_cast<QDialog*>(w))
            editors << editor;
    }
    // One question for the unsaved input of every window, not one per window.
    if (!MayDiscardInputOf(editors))
        return false;
    for (const QPointer<QWidget>& w : others) {
        if (!w)
            continue;
        // Marked after the shared question was answered yes, before close() runs on the dialog.
        if (auto* editor = qobject_cast<QDialog*>(w.data()))
            MarkInputSaved(editor);
        // A window that keeps itself open is hidden all the same: its operator is leaving.
        if (!w->close() && w)
            w->hide();
    }
    return true;
}

std::unique_ptr<TFrmMain> CreateMainWindow() {
    auto window = std::make_unique<TFrmMain>();
    // Needs DM_data set; the operator's id and name go into the status-bar label.
    window->ke->setText(QStringLiteral("操作员：") + DM_data->LoginUserID + QLatin1Char(' ') + DM_data->LoginUserName);
    return window;
}

} // namespace core
