/*
 * Builds the "可租车辆" list on the generic query-list frame: okCarSearchDefinition gives the frame
 * its title, key, text filters and columns, and the constructor adds a 需租日期 row of two date-time
 * edits under the filters plus three tick boxes on the toolbar. FormShow fills the filter combos
 * once and sets the period to now through now + 30 days. BtnQueryClick turns the panel into an
 * OkCarSearch through panelSearch, builds the whole statement from it, the store filter and the
 * server's time, opens GoodsInfo and writes the count to the status pane. The end edit's
 * double-click is caught in eventFilter.
 */
#include "rental/status/UntOKCarSearch.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormControls.h"
#include "db/Clock.h"
#include "db/Error.h"
#include "fleet/CarListParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace rental {

namespace {

const QString kTitle = QStringLiteral("可租车辆");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// The filter names set here are looked up again by string in FormShow and panelSearch, so a
// renamed filter must be renamed there too, or its combo stays unfilled and its value is read from
// a control that is not found.
core::ListDefinition okCarSearchDefinition() {
    using core::FilterControl;
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmOKCarSearch");
    d.title = kTitle;
    d.keyField = QStringLiteral("Recnum");
    d.codeField = QStringLiteral("CarCPH");
    d.gridSection = QStringLiteral("DBGrid1_OKCarListSearch");
    d.exportTitle = QStringLiteral("可租车辆表()");
    d.expandedHeight = 110;
    // dictionary defaults to -1 for the filters that take none; only the colour filter passes a
    // dictionary number.
    const auto filter = [](const char* name, const char16_t* label, FilterControl control, int dictionary = -1) {
        core::TextFilter f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromUtf16(label);
        f.control = control;
        f.dictionaryId = dictionary;
        return f;
    };
    // This list reads the controls itself (dictionary numbers and store ids).
    d.textFilters = {
        filter("CBCarCPH", u"车 牌 号", FilterControl::FixedList),
        filter("EdtCarName", u"车辆名称", FilterControl::Edit),
        filter("CBCarType", u"车辆类型", FilterControl::FixedList),
        filter("CBCarYanse", u"车辆颜色", FilterControl::Dictionary, 5),
        filter("CBDepart", u"部    门", FilterControl::FixedList),
        filter("CBRanyouType", u"油电类型", FilterControl::FixedList),
    };
    // Each entry is a field name, its caption and its width.
    d.columns = fleet::CarListColumns({
        {"DepartName", u"部门", 70},       {"CarTypeName", u"车辆类型", 64}, {"CarCPH", u"车牌号", 70},
        {"CarName", u"车辆名称", 66},      {"CarYanse", u"颜色", 50},        {"CarPailiang", u"排量", 40},
        {"ZuoweiNumber", u"座位", 40},     {"RanyouTypeName", u"油电类型", 50}, {"FadongCode", u"发动机号", 66},
        {"ChejiaCode", u"车架号", 66},     {"XingshiCode", u"行驶证号", 70}, {"YunyingCode", u"运营编号", 72},
        {"BaoxianCode", u"保险单号", 72},  {"Lichen", u"里程", 50},          {"CarPmtype", u"厂家", 60},
        {"YajinMoneys", u"押金", 55},      {"DuanzuMoneys", u"短租单价", 55}, {"ZCzuMoneys", u"中租单价", 55},
        {"CangzuMoneys", u"长租单价", 55}, {"DayMaxLichen", u"日限里程", 55}, {"ChaoliPrice", u"超限单价", 55},
        {"CarNotes", u"备注", 100},
    });
    return d;
}

// The box starts ticked, so until the user changes it panelSearch sets its occupancy flag to true;
// placing it on the toolbar is left to the constructor.
QCheckBox* toolBarCheck(QToolBar* bar, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, bar);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

} // namespace

TFrmOKCarSearch::TFrmOKCarSearch(QWidget* parent) : core::QueryListForm(okCarSearchDefinition(), parent) {
    // 需租日期: two date-time edits on a row of their own under the filters.
    auto* panel = RzPanelShow->findChild<QWidget*>(QStringLiteral("PanelQuery"));
    // The grid is taken from the first item of PanelQuery's layout and only if that item is a
    // QGridLayout; otherwise grid stays null.
    auto* grid = panel && panel->layout() && panel->layout()->count() > 0
                   ? qobject_cast<QGridLayout*>(panel->layout()->itemAt(0)->layout())
                   : nullptr;
    // The edits are created whether or not the panel and grid were found, so DTPBeginTime and
    // DTPEndTime are never null for the rest of the form, but without a grid the row is not placed
    // in any layout.
    auto* dates = new QWidget(panel ? panel : this);
    auto* dl = new QHBoxLayout(dates);
    dl->setContentsMargins(0, 0, 0, 0);
    DTPBeginTime = new core::TDateEdit(core::TDateEdit::DateTime, dates);
    DTPBeginTime->setObjectName(QStringLiteral("DTPBeginTime"));
    DTPEndTime = new core::TDateEdit(core::TDateEdit::DateTime, dates);
    DTPEndTime->setObjectName(QStringLiteral("DTPEndTime"));
    // Only the end edit is watched; see eventFilter.
    DTPEndTime->installEventFilter(this);
    dl->addWidget(DTPBeginTime);
    dl->addWidget(new QLabel(QStringLiteral("至"), dates));
    dl->addWidget(DTPEndTime);
    if (grid) {
        // rowCount is the first free row: with filters in rows 0 to 2 it is 3, so the label goes
        // in row 3, column 0, and the edits span columns 1 to 3 of that row.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("需租日期"), panel), row, 0, Qt::AlignRight);
        grid->addWidget(dates, row, 1, 1, 3);
    }
    // The extra row raises the panel's size hint; taking the larger of the current height and the
    // hint keeps the fixed height from cutting it off or shrinking the panel.
    RzPanelShow->setFixedHeight(std::max(RzPanelShow->height(), RzPanelShow->sizeHint().height()));

    // After "过滤数据 → " the three occupancy boxes, then 退出; no 全屏.
    auto* note = new QLabel(QStringLiteral("过滤数据 → "), ToolBar1);
    CBYue = toolBarCheck(ToolBar1, "CBYue", QStringLiteral("含预约"));
    CBSelf = toolBarCheck(ToolBar1, "CBSelf", QStringLiteral("含内用"));
    CBBaoyang = toolBarCheck(ToolBar1, "CBBaoyang", QStringLiteral("含维修保养"));
    QAction* exitAction = core::ToolBarActionOf(ToolBar1, TbExit);
    // Each widget is inserted before the exit action, so they appear in this order just left of
    // 退出.
    for (QWidget* w : {static_cast<QWidget*>(note), static_cast<QWidget*>(CBYue), static_cast<QWidget*>(CBSelf),
                       static_cast<QWidget*>(CBBaoyang)})
        ToolBar1->insertWidget(exitAction, w);
    if (QAction* full = core::ToolBarActionOf(ToolBar1, TbFull))
        full->setVisible(false);

    fleet::UseOwnQuery(this, [this] { BtnQueryClick(); });
}

void TFrmOKCarSearch::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on every show; the base FormShow runs each time while the once-only part below is
    // guarded by searchShown_.
    FormShow();
}

void TFrmOKCarSearch::FormShow() {
    core::QueryListForm::FormShow();
    if (searchShown_)
        return;
    searchShown_ = true;
    // Yields null when the named filter is missing or is not a combo, and that fill is then
    // skipped.
    const auto combo = [this](const char* name) { return qobject_cast<QComboBox*>(filterControl(QString::fromLatin1(name))); };
    if (auto* c = combo("CBCarCPH"))
        core::FillCarCPHCombo(c);
    if (auto* c = combo("CBCarType"))
        core::FillSBCombo(c, 4);
    if (auto* c = combo("CBDepart"))
        core::FillClientDepartCombo(c, 2);
    if (auto* c = combo("CBRanyouType"))
        core::FillSBCombo(c, 6);
    for (const char* name : {"CBCarCPH", "CBCarType", "CBDepart", "CBRanyouType"})
        if (auto* c = combo(name)) {
            // After filling, selection and text are cleared so the combos start blank instead of
            // on their first entry.
            c->setCurrentIndex(-1);
            c->clearEditText();
        }
    // The period shown uses the local clock; the query is given the server's time separately.
    const QDateTime now = db::localNow();
    DTPBeginTime->setDateTime(now);
    DTPEndTime->setDateTime(now.addDays(30));
}

// A double-click on an empty to-edit fills the local time plus one day.
bool TFrmOKCarSearch::eventFilter(QObject* watched, QEvent* event) {
    // Acts only on an empty, enabled, writable end edit; returning true consumes the double-click
    // so the edit does not handle it too. At 10:15 local time it sets tomorrow at 10:15.
    if (watched == DTPEndTime && event->type() == QEvent::MouseButtonDblClick && !DTPEndTime->hasValue()
        && DTPEndTime->isEnabled() && !DTPEndTime->isReadOnly()) {
        DTPEndTime->setDateTime(db::localNow().addDays(1));
        return true;
    }
    return core::QueryListForm::eventFilter(watched, event);
}

OkCarSearch TFrmOKCarSearch::panelSearch() const {
    // Plate, name and colour are read as text, type, store and fuel as ids, matching how each
    // combo was filled.
    const fleet::FilterPanelValues panel(this);
    OkCarSearch s;
    s.from = DTPBeginTime->dateTime();
    s.to = DTPEndTime->dateTime();
    s.reservations = CBYue->isChecked();
    s.internalUse = CBSelf->isChecked();
    s.repair = CBBaoyang->isChecked();
    s.plate = panel.text("CBCarCPH");
    s.name = panel.text("EdtCarName");
    s.colour = panel.text("CBCarYanse");
    s.carType = panel.id("CBCarType");
    s.departId = panel.id("CBDepart");
    s.fuel = panel.id("CBRanyouType");
    return s;
}

void TFrmOKCarSearch::BtnQueryClick() {
    // Returns without a message or change to the list or the count.
    if (!DTPBeginTime->hasValue() || !DTPEndTime->hasValue())
        return;
    const OkCarSearchStatement q = okCarSearchStatement(panelSearch(), core::DM_data->DepartFilter, core::GetServerDateTime());
    GoodsInfo->setWholeStatement(q.sql, q.params);
    try {
        // On a database error the error is logged, the count reads "合计：" with no number, and field
        // formats and the current cell are left untouched.
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntOKCarSearch"), QStringLiteral("BtnQueryClick"), kTitle);
        StatusPaneNum->setText(QStringLiteral("合计："));
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    // The count comes from totalRows; the first cell is made current only when GoodsInfo holds
    // rows.
    StatusPaneNum->setText(QStringLiteral("合计：%1条").arg(GoodsInfo->totalRows()));
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

} // namespace rental
