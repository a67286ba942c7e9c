#include "fleet/UntCarCarClear.h"

#include "core/ComboFillers.h"
#include "core/GridRoutines.h"
#include "core/OperationLog.h"
#include "core/PrintBookkeeping.h"
#include "core/Rights.h"
#include "core/Ucommon.h"
#include "core/UntDM_data.h"
#include "fleet/CarDisposal.h"
#include "fleet/CarRecord.h"
#include "fleet/UntCarCarClearEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace fleet {

namespace {

const QString kTitle = QStringLiteral("车辆清理");

core::ListDefinition carClearDefinition() {
    using core::FilterControl;
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmCarCarClear");
    d.title = kTitle;
    d.baseSql = carClearList({}, {}).sql;
    d.keyField = QStringLiteral("Recnum");
    d.codeField = QStringLiteral("CarCPH");
    d.order = carListOrder();
    d.gridSection = QStringLiteral("DBGrid1_CarListClear");
    d.exportTitle = QStringLiteral("车辆信息表");
    d.expandedHeight = 100;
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
    struct Col {
        const char* field;
        const char16_t* caption;
        int width;
    };
    static const Col cols[] = {
        {"DepartName", u"部门", 80},         {"CarTypeName", u"车辆类型", 64},     {"CarCPH", u"车牌号", 76},
        {"CarName", u"车辆名称", 90},         {"CarYanse", u"颜色", 44},            {"CarPailiang", u"排量", 44},
        {"RanyouTypeName", u"油电类型", 64},  {"Lichen", u"里程", 56},              {"CarPmtype", u"厂家", 80},
        {"BuyDate", u"购买日期", 80},         {"ChuliDate", u"处理日期", 80},       {"ChuliName", u"单位个人", 100},
        {"ChuliDepartIDName", u"处理部门", 80}, {"ChuliManName", u"处理人", 64},   {"ChuliMoneys", u"处理金额", 70},
        {"ChuliFlagName", u"清理方式", 64},   {"ChuliNote", u"清理说明", 160},
    };
    for (const auto& c : cols) {
        core::ListColumn column;
        column.field = QString::fromLatin1(c.field);
        column.caption = QString::fromUtf16(c.caption);
        column.width = c.width;
        d.columns.push_back(column);
    }
    d.totals.push_back({QStringLiteral("清理金额："), {QStringLiteral("ChuliMoneys")}});
    return d;
}

QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QAction* actionOf(QToolBar* bar, QWidget* widget) {
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == widget)
            return a;
    return nullptr;
}

void refuse(const QString& text) {
    core::ShowBox(QStringLiteral("系统提示"), text, ui::Icon::Information);
}

} // namespace

TFrmCarCarClear::TFrmCarCarClear(QWidget* parent) : core::QueryListForm(carClearDefinition(), parent) {
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    TbAdd = toolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbView = toolButton(ToolBar1, "TbView", QStringLiteral("查看"));
    TbRestore = toolButton(ToolBar1, "TbRestore", QStringLiteral("恢复"));
    for (QToolButton* b : {TbAdd, TbView, TbRestore})
        ToolBar1->insertWidget(first, b);
    TbPrint = toolButton(ToolBar1, "TbPrint", QStringLiteral("打印"));
    ToolBar1->insertWidget(actionOf(ToolBar1, TbExit), TbPrint);
    if (QAction* full = actionOf(ToolBar1, TbFull))
        full->setVisible(false);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmCarCarClear::TbAddClick);
    connect(TbView, &QToolButton::clicked, this, &TFrmCarCarClear::TbViewClick);
    connect(TbRestore, &QToolButton::clicked, this, &TFrmCarCarClear::TbRestoreClick);
    connect(TbPrint, &QToolButton::clicked, this, &TFrmCarCarClear::TbPrintClick);

    disconnect(BtnQuery, nullptr, this, nullptr);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmCarCarClear::BtnQueryClick);
    BtnClear->setVisible(false);
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { TbViewClick(); });
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
}

TFrmCarCarClear::~TFrmCarCarClear() = default;

void TFrmCarCarClear::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmCarCarClear::FormShow() {
    core::QueryListForm::FormShow();
    if (clearShown_)
        return;
    clearShown_ = true;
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
    TbPrint->setEnabled(core::HasRight(400204));
}

CarClearFilter TFrmCarCarClear::panelFilter() const {
    const auto text = [this](const char* name) {
        QWidget* w = filterControl(QString::fromLatin1(name));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text().trimmed();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText().trimmed();
        return QString();
    };
    const auto id = [this](const char* name) -> std::optional<int> {
        auto* c = qobject_cast<QComboBox*>(filterControl(QString::fromLatin1(name)));
        const int v = c ? core::GetComboID(c) : -1;
        return v >= 0 ? std::optional<int>(v) : std::nullopt;
    };
    CarClearFilter f;
    f.plate = text("EdtCarCPH");
    f.name = text("EdtCarName");
    f.colour = text("CBCarYanse");
    f.note = text("EdtChuliNote");
    f.carType = id("CBCarType");
    f.departId = id("CBDepart");
    f.fuel = id("CBRanyouType");
    f.way = id("CBChuliFlag");
    return f;
}

void TFrmCarCarClear::runQuery(const CarQuery& query) {
    lastCarQuery_ = query;
    GoodsInfo->setStatement(query.sql, query.params);
    try {
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarCarClear"), QStringLiteral("Query"), kTitle);
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    StatusPaneNum->setText(QStringLiteral("合计：%1").arg(GoodsInfo->totalRows()));
    const Money total = GoodsInfo->sums().isEmpty() ? Money() : GoodsInfo->sums().constFirst();
    if (!totalPanes.isEmpty())
        totalPanes.constFirst()->setText(QStringLiteral("清理金额：") + total.toText2());
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

void TFrmCarCarClear::requery() {
    if (GoodsInfo->isOpen())
        runQuery(lastCarQuery_);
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
    requery();
}

void TFrmCarCarClear::TbViewClick() {
    if (!core::HasRight(400202)) {
        refuse(QStringLiteral("你没有权限查看及修改！"));
        return;
    }
    const int row = currentRow();
    if (row < 0)
        return;
    ShowCarCarClearEdit(GoodsInfo->key(row).toLongLong());
    requery();
}

void TFrmCarCarClear::TbRestoreClick() {
    if (!core::HasRight(400203)) {
        refuse(QStringLiteral("你没有权限恢复！"));
        return;
    }
    const int row = currentRow();
    if (row < 0)
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要恢复车辆信息？")))
        return;
    const QString plate = GoodsInfo->code(row).trimmed();
    bool restored = false;
    try {
        restored = CarDisposalData::restore(core::DM_data->conn(), plate, core::DM_data->LoginUserID, core::GetServerDateTime());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCarCarClear"), QStringLiteral("TbRestoreClick"), plate);
        return;
    }
    if (!restored) {
        refuse(QStringLiteral("恢复失败,请重新操作!"));
        return;
    }
    core::ShowInfo(QStringLiteral("恢复成功!"));
    core::write_sys_log(core::DM_data->LoginUserID, kTitle, QStringLiteral("恢复车辆档案 车牌号：") + plate);
    requery();
}

void TFrmCarCarClear::TbPrintClick() {
    const int row = currentRow();
    if (row < 0 || !core::HasRight(400204))
        return;
    core::InstallShippedReports();
    core::PrintDanju(GoodsInfo->code(row).trimmed(), 0);
}

} // namespace fleet
