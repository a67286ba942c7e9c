/*
 * Builds the docked list of disposed cars and its actions. The list definition supplies the base
 * SQL, the filters and the columns. FormShow fills the filter combos once and queries, and
 * runQuery remembers each query so requery can repeat it whenever CarEvents reports changed cars.
 * Add and view open the disposal editor; restore takes a car back after checking that the shown
 * disposal still holds; print issues print kind 0 for the current plate. Add, view and restore
 * each check their own right code first.
 */
#include "fleet/UntCarCarClear.h"

#include "core/widgets/ComboFillers.h"
#include "core/widgets/FormControls.h"
#include "core/lists/GridRoutines.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/print/PrintBookkeeping.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "fleet/CarDisposal.h"
#include "fleet/CarEvents.h"
#include "fleet/CarListParts.h"
#include "fleet/CarRecord.h"
#include "fleet/UntCarCarClearEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace fleet {

namespace {

const QString kTitle = QStringLiteral("车辆清理");

// The list's fixed description. Recnum identifies a row and CarCPH is the code used for printing
// and logging; baseSql comes from carClearList with empty arguments.
core::ListDefinition carClearDefinition() {
    using core::FilterControl;
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmCarCarClear");
    d.title = kTitle;
    d.baseSql = carClearList({}, {}).sql;
    d.keyField = QStringLiteral("Recnum");
    d.codeField = QStringLiteral("CarCPH");
    d.rowsTable = {QStringLiteral("CarListInfo"), d.keyField, d.codeField};
    d.order = carListOrder();
    d.gridSection = QStringLiteral("DBGrid1_CarListClear");
    d.exportTitle = QStringLiteral("车辆信息表");
    d.expandedHeight = 100;
    // Builds one filter panel entry. dictionary stays -1 unless given, and only the colour filter
    // passes one.
    const auto filter = [](const char* name, const char16_t* label, FilterControl control, int dictionary = -1) {
        core::TextFilter f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromUtf16(label);
        f.control = control;
        f.dictionaryId = dictionary;
        return f;
    };
    d.textFilters = {
        filter("EdtCarCPH", u"车牌号", FilterControl::Edit),
        filter("EdtCarName", u"车辆名称", FilterControl::Edit),
        filter("CBCarType", u"车辆类型", FilterControl::FixedList),
        filter("CBCarYanse", u"车辆颜色", FilterControl::Dictionary, kDictCarColour),
        filter("CBDepart", u"部  门", FilterControl::FixedList),
        filter("CBRanyouType", u"油电类型", FilterControl::FixedList),
        filter("CBChuliFlag", u"清理方式", FilterControl::FixedList),
        filter("EdtChuliNote", u"清理说明", FilterControl::Edit),
    };
    d.columns += CarListColumns({
        {"DepartName", u"部门", 80},         {"CarTypeName", u"车辆类型", 64},     {"CarCPH", u"车牌号", 76},
        {"CarName", u"车辆名称", 90},         {"CarYanse", u"颜色", 44},            {"CarPailiang", u"排量", 44},
        {"RanyouTypeName", u"油电类型", 64},  {"Lichen", u"里程", 56},              {"CarPmtype", u"厂家", 80},
        {"BuyDate", u"购买日期", 80},         {"ChuliDate", u"处理日期", 80},       {"ChuliName", u"单位个人", 100},
        {"ChuliDepartIDName", u"处理部门", 80}, {"ChuliManName", u"处理人", 64},   {"ChuliMoneys", u"处理金额", 70},
        {"ChuliFlagName", u"清理方式", 64},   {"ChuliNote", u"清理说明", 160},
    });
    // One total pane, summing ChuliMoneys; runQuery rewrites its text after each query.
    d.totals.push_back({QStringLiteral("清理金额："), {QStringLiteral("ChuliMoneys")}});
    return d;
}

void refuse(const QString& text) {
    core::ShowBox(QStringLiteral("系统提示"), text, ui::Icon::Information);
}

} // namespace

TFrmCarCarClear::TFrmCarCarClear(QWidget* parent) : core::QueryListForm(carClearDefinition(), parent) {
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbView = core::NewToolButton(ToolBar1, "TbView", QStringLiteral("查看"));
    TbRestore = core::NewToolButton(ToolBar1, "TbRestore", QStringLiteral("恢复"));
    TbPrint = core::NewToolButton(ToolBar1, "TbPrint", QStringLiteral("打印"));
    PlaceCarListButtons(this, {TbAdd, TbView, TbRestore}, TbPrint);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmCarCarClear::TbAddClick);
    connect(TbView, &QToolButton::clicked, this, &TFrmCarCarClear::TbViewClick);
    connect(TbRestore, &QToolButton::clicked, this, &TFrmCarCarClear::TbRestoreClick);
    connect(TbPrint, &QToolButton::clicked, this, &TFrmCarCarClear::TbPrintClick);

    // The form's own query action goes to BtnQueryClick, which adds the operator's store filter to
    // the panel values.
    UseOwnQuery(this, [this] { BtnQueryClick(); });
    // Every existing double-click connection to this form is dropped first, so a double click runs
    // only TbViewClick.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TbViewClick(); });
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A disposal saved or a car taken back (here or in another window) shows at once.
    connect(&CarEvents::instance(), &CarEvents::carsChanged, this, &TFrmCarCarClear::requery);
}

TFrmCarCarClear::~TFrmCarCarClear() = default;

// FormShow runs on every show; its clearShown_ guard limits the combo filling and the first query
// to the first show.
void TFrmCarCarClear::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmCarCarClear::FormShow() {
    core::QueryListForm::FormShow();
    if (clearShown_)
        return;
    clearShown_ = true;
    // Fills a filter combo found by name and leaves it unselected, so the first query is not
    // narrowed. A name that is not a combo is skipped.
    const auto fill = [this](const char* name, const std::function<void(QComboBox*)>& filler) {
        if (auto* c = qobject_cast<QComboBox*>(filterControl(QString::fromLatin1(name)))) {
            filler(c);
            c->setCurrentIndex(-1);
        }
    };
    fill("CBCarType", [](QComboBox* c) { core::FillSBCombo(c, kDictCarType); });
    fill("CBRanyouType", [](QComboBox* c) { core::FillSBCombo(c, kDictFuel); });
    fill("CBChuliFlag", [](QComboBox* c) { core::FillSBCombo(c, kDictDisposalWay); });
    fill("CBDepart", [](QComboBox* c) { core::FillClientDepartCombo(c, 2); });
    // Printing is enabled only with right 400204, the same right TbPrintClick checks.
    TbPrint->setEnabled(core::HasRight(400204));
    BtnQueryClick(); // the disposed cars show at once
}

CarClearFilter TFrmCarCarClear::panelFilter() const {
    const FilterPanelValues panel(this);
    CarClearFilter f;
    f.plate = panel.text("EdtCarCPH");
    f.name = panel.text("EdtCarName");
    f.colour = panel.text("CBCarYanse");
    f.note = panel.text("EdtChuliNote");
    f.carType = panel.id("CBCarType");
    f.departId = panel.id("CBDepart");
    f.fuel = panel.id("CBRanyouType");
    f.way = panel.id("CBChuliFlag");
    return f;
}

// The query is stored before it is opened, so requery repeats it even after a failed open. On
// failure the total and the highlight stay as they were.
void TFrmCarCarClear::runQuery(const CarQuery& query, bool keepRow) {
    lastCarQuery_ = query;
    if (!OpenCarQuery(this, query, QStringLiteral("UntCarCarClear"), kTitle))
        return;
    // The first sum is ChuliMoneys, the only registered total; an empty sums list shows a default
    // Money.
    const Money total = GoodsInfo->sums().isEmpty() ? Money() : GoodsInfo->sums().constFirst();
    if (!totalPanes.isEmpty())
        totalPanes.constFirst()->setText(QStringLiteral("清理金额：") + total.toText2());
    // Read again after an action: the highlight OpenCarQuery kept on the same car, or none.
    if (!keepRow && GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

// When the list is open, repeats the last query and keeps the current car. Otherwise it queries
// from the panel, as 查询 would.
void TFrmCarCarClear::requery() {
    if (GoodsInfo->isOpen())
        runQuery(lastCarQuery_, true);
    else
        BtnQueryClick();
}

void TFrmCarCarClear::BtnQueryClick() {
    runQuery(carClearList(panelFilter(), core::DM_data->DepartFilter));
}

void TFrmCarCarClear::TbAddClick() {
    if (!core::HasRight(400201)) {
        refuse(QStringLiteral("你没有权限添加！"));
        return;
    }
    ShowCarCarClearEdit(0);
}

void TFrmCarCarClear::TbViewClick() {
    if (!core::HasRight(400202)) {
        refuse(QStringLiteral("你没有权限查看及修改！"));
        return;
    }
    // CurrentListRow yields nothing when no row is current, so the editor opens only for a listed
    // car, by its Recnum.
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row)
        return;
    ShowCarCarClearEdit(row->key.toLongLong());
}

void TFrmCarCarClear::TbRestoreClick() {
    if (!core::HasRight(400203)) {
        refuse(QStringLiteral("你没有权限恢复！"));
        return;
    }
    // The row index is read once, so the plate, key and shown state below all come from the same
    // row.
    const int row = currentRow();
    if (!core::CurrentListRow(*GoodsInfo, row))
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要恢复车辆信息？")))
        return;
    const QString plate = GoodsInfo->code(row).trimmed();
    const qint64 recnum = GoodsInfo->key(row).toLongLong();
    // The car's disposal as this list shows it: a restore never undoes what another workstation
    // saved since (a print of the sheet elsewhere changes nothing it undoes).
    const DisposalState shown = CarDisposalData::shownState([&](const QString& field) { return GoodsInfo->value(row, field); });
    // restored stays false unless restore returns true; a false return gets the generic failure
    // message.
    bool restored = false;
    try {
        restored = CarDisposalData::restore(core::DM_data->conn(), recnum, shown, core::DM_data->LoginUserID,
                                            core::GetServerDateTime());
    } catch (const core::ChangedElsewhere& r) {
        // The car's disposal no longer matches what this list showed; the refusal text is shown
        // and nothing is restored.
        core::ShowInfo(r.text());
        requery(); // shows the car as it is now
        return;
    } catch (const db::Error& e) {
        // Database errors are written to the error log with the plate, and no success message
        // follows.
        core::WriteErrorLog(e, QStringLiteral("UntCarCarClear"), QStringLiteral("TbRestoreClick"), plate);
        return;
    }
    if (!restored) {
        refuse(QStringLiteral("恢复失败,请重新操作!"));
        return;
    }
    core::ShowInfo(QStringLiteral("恢复成功!"));
    core::write_sys_log(core::DM_data->LoginUserID, kTitle, QStringLiteral("恢复车辆档案 车牌号：") + plate);
    // Every listener re-reads, this list included through its constructor connection; this is how
    // the restored car leaves the list.
    emit CarEvents::instance().carsChanged();
}

// Returns silently without a current row or without right 400204. The sheet is print kind 0, keyed
// by the row's plate in CarListInfo.
void TFrmCarCarClear::TbPrintClick() {
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !core::HasRight(400204))
        return;
    core::InstallShippedReports();
    core::PrintDanju(GoodsInfo->code(currentRow()).trimmed(), 0);
}

} // namespace fleet
