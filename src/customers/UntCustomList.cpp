/*
 * Shows and manages the customer list on top of the shared query-list frame. customListDefinition
 * gives the frame its columns, filters and row colours; the constructor adds eight toolbar buttons
 * and takes over the frame's query and double-click. Each query reads the filter panel through
 * panelFilter, builds its SQL with customerListQuery and is remembered, so each toolbar action
 * that changes data ends by re-running that same query through requery, which also refreshes the
 * buttons. Button states follow the rows shown, the operator's rights and CustomerFeatures.
 * PickCustomerCode runs a separate instance as a picker that returns a code.
 */
#include "customers/UntCustomList.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/FormControls.h"
#include "customers/CustomerFeatures.h"
#include "customers/CustomerImport.h"
#include "customers/CustomerPicker.h"
#include "customers/CustomerRecord.h"
#include "customers/UntCustomListEdit.h"
#include "customers/UntPlmsg.h"
#include "db/Clock.h"
#include "fleet/CarListParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <exception>

namespace customers {

namespace {

const QString kTitle = QStringLiteral("客户档案");

constexpr core::ActionRight kAdd{kRightCustomerAdd, u"你没有新增客户档案的权限！"};
constexpr core::ActionRight kDelete{kRightCustomerDelete, u"你没有删除客户档案的权限！"};
// Each of these rights is used twice: in an ActionRight that MayRun checks when the button is
// pressed, and bare in updateButtons, which only enables the button.
constexpr int kRightPointsClearing = 300500;
constexpr int kRightRecharge = 300300;
constexpr int kRightExchange = 300400;
constexpr core::ActionRight kRecharge{kRightRecharge, core::kNoViewRight};
constexpr core::ActionRight kExchange{kRightExchange, core::kNoViewRight};
constexpr core::ActionRight kPointsClearing{kRightPointsClearing, core::kNoViewRight};
constexpr core::ActionRight kSms{kRightCustomerSms, core::kNoViewRight};

// baseSql is the unfiltered query built on the local date. The queries actually run come from
// BtnQueryClick, which passes the panel filter, the department filter and the server date.
core::ListDefinition customListDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmCustomList");
    d.title = kTitle;
    d.baseSql = customerListQuery({}, {}, db::localToday()).sql;
    d.keyField = QStringLiteral("CustomID");
    d.codeField = QStringLiteral("CustomCode");
    d.rowsTable = {QStringLiteral("CustomInfo"), d.keyField, d.codeField};
    d.order = customerListOrder();
    d.gridSection = QStringLiteral("DBGrid1_CustomList");
    d.exportTitle = QStringLiteral("客户信息表");
    // The creation date range is offered, not imposed: the picker must find old customers too.
    d.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InPutDate")}};
    d.dateChecked = false;
    // edit builds a free-text filter with the frame's default control. list builds a combo filter,
    // which is a fixed item list unless another control is named, as the customer-type filter
    // does.
    const auto edit = [](const char* name, const char16_t* label) {
        core::TextFilter f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromUtf16(label);
        return f;
    };
    const auto list = [](const char* name, const char16_t* label, QStringList items = {},
                         core::FilterControl control = core::FilterControl::FixedList) {
        core::TextFilter f;
        f.name = QString::fromLatin1(name);
        f.label = QString::fromUtf16(label);
        f.control = control;
        f.items = std::move(items);
        return f;
    };
    // Index 0 is blank, 1 is 今日 and n+1 is 最近n天. panelFilter turns index i into i-1 days, so 今日
    // gives 0 and 最近3天 (index 4) gives 3.
    QStringList birthdays{QString(), QStringLiteral("今日")};
    for (int n = 1; n <= 10; ++n)
        birthdays << QStringLiteral("最近%1天").arg(n);
    d.textFilters = {
        edit("EdtCustomCode", u"客户编号"),
        edit("EdtCustomName", u"客户名称"),
        edit("EdtCustomTel", u"电    话"),
        list("CBCustomType", u"客户类型", {}, core::FilterControl::CustomerType),
        list("CBDepart", u"部    门"),
        edit("EdtCustomAdder", u"客户地址"),
        edit("EdtCustomSex", u"性    别"),
        edit("EdtJszCode", u"介绍人员"),
        edit("EdtDanbaoRen", u"担 保 人"),
        edit("EdtNotes", u"备    注"),
        list("CBCustomFlag", u"客户状态", {QStringLiteral("正常"), QStringLiteral("停用"), QStringLiteral("全部")}),
        list("CBBirthday", u"近期生日", birthdays),
        list("CBXiaofei", u"消费情况", {QString(), QStringLiteral("有消费"), QStringLiteral("无消费")}),
    };
    // Each entry names a field, its caption and a width, in the order the grid shows them.
    d.columns = fleet::CarListColumns({
        {"DepartName", u"部门", 80},       {"TypeName", u"客户类型", 70},   {"CustomCode", u"客户编号", 80},
        {"CustomName", u"客户名称", 90},   {"CustomSex", u"性别", 40},      {"CustomTel", u"电话", 90},
        {"CustomByTel", u"备用电话", 90},  {"CustomAdder", u"客户地址", 120}, {"Zhengjian", u"证件名称", 70},
        {"ZhengjianCode", u"证件号码", 120}, {"BirthDate", u"生日", 80},     {"BirthDay", u"距生日天数", 70},
        {"DisCount", u"折扣", 50},         {"InitMoneys", u"初始金额", 70}, {"DanMoneys", u"当前金额", 70},
        {"InitJifen", u"初始积分", 70},    {"DanJifen", u"当前积分", 70},   {"CustomGs", u"公司名称", 100},
        {"GSBankInfo", u"公司账户", 100},  {"DanbaoRen", u"担保人", 64},    {"JszCode", u"介绍人员", 64},
        {"CustomFlagName", u"状态", 50},   {"Notes", u"备注", 120},
    });
    for (auto& c : d.columns)
        if (c.field == u"BirthDay")
            c.kind = core::FieldKind::Integer;
    // A birthday within seven days shows blue, over the red of a stopped customer.
    d.rowColors.push_back({[](const core::RowRecord& r) {
                               const QVariant days = r.value(QStringLiteral("BirthDay"));
                               // A customer whose BirthDay is NULL never turns blue; any value up
                               // to 7 does.
                               return !days.isNull() && days.toInt() <= 7;
                           },
                           QColor(Qt::blue)});
    // Only the stopped bit is tested, so other CustomFlag bits do not colour the row.
    d.rowColors.push_back(
        {[](const core::RowRecord& r) { return (r.value(QStringLiteral("CustomFlag")).toInt() & kCustomStopped) != 0; },
         QColor(Qt::red)});
    return d;
}

} // namespace

TFrmCustomList::TFrmCustomList(QWidget* parent) : core::QueryListForm(customListDefinition(), parent) {
    // The SMS dialog ticks the rows it sends to; the ticks live in the list model only.
    GoodsInfo->setTickable(true);

    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
    TbDel = core::NewToolButton(ToolBar1, "TbDel", QStringLiteral("删除"));
    TbImport = core::NewToolButton(ToolBar1, "TbImport", QStringLiteral("导入"));
    TbChongzhi = core::NewToolButton(ToolBar1, "TbChongzhi", QStringLiteral("充值提现"));
    TbDuihuan = core::NewToolButton(ToolBar1, "TbDuihuan", QStringLiteral("积分兑换"));
    TbJifenClear = core::NewToolButton(ToolBar1, "TbJifenClear", QStringLiteral("积分清理"));
    TbSms = core::NewToolButton(ToolBar1, "TbSms", QStringLiteral("短信"));
    // Inserting each button before the frame's first action keeps them in the order listed and
    // ahead of the frame's own actions. On an empty toolbar the null action appends them instead.
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : {TbAdd, TbEdit, TbDel, TbImport, TbChongzhi, TbDuihuan, TbJifenClear, TbSms})
        ToolBar1->insertWidget(first, b);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmCustomList::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmCustomList::TbEditClick);
    connect(TbDel, &QToolButton::clicked, this, &TFrmCustomList::TbDelClick);
    connect(TbImport, &QToolButton::clicked, this, &TFrmCustomList::TbImportClick);
    connect(TbChongzhi, &QToolButton::clicked, this, &TFrmCustomList::TbChongzhiClick);
    connect(TbDuihuan, &QToolButton::clicked, this, &TFrmCustomList::TbDuihuanClick);
    connect(TbJifenClear, &QToolButton::clicked, this, &TFrmCustomList::TbJifenClearClick);
    connect(TbSms, &QToolButton::clicked, this, &TFrmCustomList::TbSmsClick);

    // The frame's query runs BtnQueryClick, so every query goes through panelFilter and
    // customerListQuery rather than through baseSql.
    fleet::UseOwnQuery(this, [this] { BtnQueryClick(); });
    BtnSelect->setText(QStringLiteral("选择"));

    // The frame's own double-click handler is removed first so that only this one runs. In a
    // picker (SelectFlag set, or 选择 shown) a double-click returns the row; in the docked list it
    // opens the editor.
    disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (SelectFlag || BtnSelect->isVisible())
            BtnSelectClick();
        else
            TbEditClick();
    });

    StatusColors = new QLabel(QStringLiteral("颜色提示：红色停用、蓝色为7天内生日客户"), StatusBar1);
    StatusColors->setObjectName(QStringLiteral("StatusColors"));
    StatusBar1->addWidget(StatusColors);
}

TFrmCustomList::~TFrmCustomList() = default;

// This runs on every show. The base part of FormShow repeats each time, while this class's setup
// and first query happen once. That is also why PickCustomerCode's early FormShow does not lead to
// a second query.
void TFrmCustomList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmCustomList::FormShow() {
    core::QueryListForm::FormShow();
    if (customListShown_)
        return;
    customListShown_ = true;
    // The creation range defaults to the past year, but panelFilter uses it only while CBZhidan is
    // ticked.
    DTPBegin->setDate(db::localToday().addDays(-365));
    DTPEnd->setDate(db::localToday());
    // The combo is filled only with departments where DepartFlag = 0, and it is left with no
    // selection.
    if (auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBDepart")))) {
        core::FillClientDepartCombo(c, 2, QStringLiteral(" and DepartFlag = 0"));
        c->setCurrentIndex(-1);
    }
    if (auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBCustomFlag"))))
        c->setCurrentIndex(0); // 正常
    // Adding and importing do not need a row, so they are set here once rather than in
    // updateButtons.
    const bool mayAdd = core::HasRight(kRightCustomerAdd);
    TbAdd->setEnabled(mayAdd);
    TbImport->setEnabled(mayAdd);
    BtnQueryClick();
}

CustomerListFilter TFrmCustomList::panelFilter() const {
    const fleet::FilterPanelValues panel(this);
    CustomerListFilter f;
    if (CBZhidan->isChecked()) {
        f.inputFrom = DTPBegin->date();
        f.inputTo = DTPEnd->date();
    }
    f.code = panel.text("EdtCustomCode");
    f.name = panel.text("EdtCustomName");
    f.phone = panel.text("EdtCustomTel");
    f.address = panel.text("EdtCustomAdder");
    f.sex = panel.text("EdtCustomSex");
    f.introducer = panel.text("EdtJszCode");
    f.guarantor = panel.text("EdtDanbaoRen");
    f.notes = panel.text("EdtNotes");
    f.customType = panel.id("CBCustomType");
    f.departId = panel.id("CBDepart");
    const QString status = panel.text("CBCustomFlag");
    // A blank status also falls through to Normal, so only 停用 and 全部 widen or change the list.
    f.status = status == u"停用" ? CustomerStatus::Stopped : status == u"全部" ? CustomerStatus::Any : CustomerStatus::Normal;
    if (auto* c = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBBirthday"))))
        f.birthdayDays = c->currentIndex() >= 1 && !c->currentText().isEmpty() ? c->currentIndex() - 1 : -1;
    const QString xiaofei = panel.text("CBXiaofei");
    f.consumption = xiaofei == u"有消费" ? Consumption::Some : xiaofei == u"无消费" ? Consumption::None : Consumption::Any;
    return f;
}

void TFrmCustomList::BtnQueryClick() {
    // The birthday and other date-based parts use the server's date, not the workstation's.
    runQuery(customerListQuery(panelFilter(), core::DM_data->DepartFilter, core::GetServerDateTime().date()));
}

void TFrmCustomList::runQuery(const CustomerQuery& query) {
    // The query is kept so that requery repeats it with the filters it ran with, even if the panel
    // has changed since.
    lastCustomerQuery_ = query;
    fleet::OpenCarQuery(this, fleet::CarQuery{query.sql, query.params}, QStringLiteral("UntCustomList"), kTitle);
    updateButtons();
}

void TFrmCustomList::requery() {
    // Nothing is re-run while no result is open, so an action taken before the first query does
    // not start one.
    if (GoodsInfo->isOpen())
        runQuery(lastCustomerQuery_);
}

void TFrmCustomList::updateButtons() {
    // Every button here needs at least one row shown. Recharge, exchange and points clearing also
    // need CustomerFeatures::has to report their feature.
    const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0;
    TbEdit->setEnabled(rows && core::HasRight(kRightCustomerEdit));
    TbDel->setEnabled(rows && core::HasRight(kRightCustomerDelete));
    TbJifenClear->setEnabled(rows && core::HasRight(kRightPointsClearing) && CustomerFeatures::has(kFeaturePointsClearing));
    TbChongzhi->setEnabled(rows && core::HasRight(kRightRecharge) && CustomerFeatures::has(kFeatureRecharge));
    TbDuihuan->setEnabled(rows && core::HasRight(kRightExchange) && CustomerFeatures::has(kFeatureExchange));
    TbSms->setEnabled(rows && core::HasRight(kRightCustomerSms));
}

QString TFrmCustomList::currentText(const char* field) const {
    const int row = currentRow();
    return row >= 0 ? GoodsInfo->value(row, QString::fromLatin1(field)).toString().trimmed() : QString();
}

void TFrmCustomList::TbAddClick() {
    if (!core::MayRun(kAdd))
        return;
    // Opens the editor on a new customer (id 0, mode 0, no list to walk) and re-runs the query
    // however the editor closed.
    ShowCustomListEdit(0, 0, nullptr);
    requery();
}

// The editor guards its own save against a change made elsewhere since it loaded the record.
void TFrmCustomList::TbEditClick() {
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row)
        return;
    // The grid goes to the editor so that its prior and next buttons can walk these rows.
    ShowCustomListEdit(row->key.toLongLong(), 0, DBGrid1);
    requery();
}

void TFrmCustomList::TbDelClick() {
    // The row check comes before the rights check, so no refusal is shown when no row is current.
    if (!core::CurrentListRow(*GoodsInfo, currentRow()) || !core::MayRun(kDelete))
        return;
    const QString code = currentText("CustomCode");
    const QString name = currentText("CustomName");
    if (!core::AskYes(QStringLiteral("您是否确定要删除客户档案 %1 %2 吗？").arg(code, name)))
        return;
    // The customer as the list showed him: one changed or deleted elsewhere since is named. A
    // refusal is told once the transaction has ended.
    const bool deleted = ChangeCurrentRow(
        [](const core::ListRow& row) { CustomerData::remove(core::DM_data->conn(), row.key.toLongLong()); },
        QStringLiteral("UntCustomList"), QStringLiteral("TbDelClick"), code);
    if (!deleted) {
        // After a refusal the list is re-run to show the stored state, with no log entry and no
        // success message.
        requery();
        return;
    }
    core::write_sys_log(core::DM_data->LoginUserID, kTitle, QStringLiteral("删除客户档案 客户编号：") + code);
    core::ShowInfo(QStringLiteral("删除成功!"));
    requery();
}

void TFrmCustomList::TbImportClick() {
    if (!core::MayRun(kAdd))
        return;
    ImportCustomers(kAdd);
    requery();
}

void TFrmCustomList::TbChongzhiClick() {
    // The grid needs a current row, and CurrentRowAsShown must also give one. The list is re-run
    // only when the feature window reports true; exchange and points clearing below follow the
    // same steps.
    if (!core::CurrentListRow(*GoodsInfo, currentRow()) || !core::MayRun(kRecharge))
        return;
    const auto row = CurrentRowAsShown();
    if (row && CustomerFeatures::open(kFeatureRecharge, row->key.toLongLong()))
        requery();
}

void TFrmCustomList::TbDuihuanClick() {
    if (!core::CurrentListRow(*GoodsInfo, currentRow()) || !core::MayRun(kExchange))
        return;
    const auto row = CurrentRowAsShown();
    if (row && CustomerFeatures::open(kFeatureExchange, row->key.toLongLong()))
        requery();
}

void TFrmCustomList::TbJifenClearClick() {
    if (!core::CurrentListRow(*GoodsInfo, currentRow()) || !core::MayRun(kPointsClearing))
        return;
    const auto row = CurrentRowAsShown();
    if (row && CustomerFeatures::open(kFeaturePointsClearing, row->key.toLongLong()))
        requery();
}

void TFrmCustomList::TbSmsClick() {
    // This needs rows but not a current one: the whole list model goes to the SMS dialog.
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0 || !core::MayRun(kSms))
        return;
    ShowPlmsg(*GoodsInfo, SmsCustomers, QString());
}

std::optional<QString> PickCustomerCode() {
    auto form = std::make_unique<TFrmCustomList>();
    // Its own filters and first query, before the picker shows it.
    form->FormShow();
    const QString code = core::QueryListForm::ShowAsPicker(std::move(form), 0).code.trimmed();
    // A blank or all-space code from the picker yields nullopt.
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

} // namespace customers
