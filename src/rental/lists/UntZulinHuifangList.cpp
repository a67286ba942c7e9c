#include "rental/lists/UntZulinHuifangList.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "customers/UntHuifangEdit.h"
#include "customers/UntPlmsg.h"
#include "documents/DocumentQueryList.h"
#include "documents/OrderConditions.h"
#include "documents/server/DocumentFlags.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace rental {

using documents::AddOrderColumns;
using documents::ApplyOrderConditions;
using documents::LongTermCheck;
using documents::OpenRowOrderWindow;
using documents::OrderConditionTable;
using documents::SetDocumentListBase;
using documents::SetOrderListFrame;
using documents::StateColumns;
using documents::kNotVoidCondition;
using documents::server::KindLongTerm;
using documents::server::KindRental;

namespace {

// The log module and remarks; the tab reads "租赁回访".
const QString kZulinHuifangListTitle = u"租赁回访查询"_s;
const QString kVisitCaption = u"租赁回访"_s;
const QString kUnvisited = u"未回访"_s;

constexpr int kRightVisit = 201901;   // 执行回访
constexpr int kRightSms = 201902;     // 批量短信
constexpr int kSwitchVisitSettledOnly = 23;

// The default grid after the selection column, left to right.
const char* const kZulinHuifangListColumns[][2] = {
    {"CarDate", "租赁日期"},         {"CarCode", "租赁单号"},        {"DepartName", "门店"},
    {"InputManName", "制单员"},      {"YdCarCode", "预定单号"},      {"UserType", "客户类型"},
    {"CustomCode", "客户编号"},      {"UserName", "客户姓名"},       {"MobilePhone", "手机号"},
    {"UserTele", "备用电话"},        {"UserAddress", "地址"},        {"ZhengjianType", "证件类型"},
    {"ZhengjianCode", "证件号码"},   {"InfoCome", "信息来源"},       {"Yongtu", "租赁用途"},
    {"JieshaoPenson", "介绍人"},     {"CarCPH", "车牌号"},           {"CarPmtype", "车辆类型"},
    {"CarName", "车辆名称"},         {"CarYanse", "车辆颜色"},       {"RanyouType", "油电类型"},
    {"FadongCode", "发动机号"},      {"ChejiaCode", "车架号"},       {"DaijiaManName", "代驾员"},
    {"DaijiaManName2", "代驾员2"},   {"QixianType", "计费模式"},     {"UsHourBegin", "可用小时"},
    {"UsMinBegin", "可用分钟"},      {"UsCarNumber", "用车次数"},    {"CarBeginDate", "期限开始"},
    {"CarEndDate", "期限结束"},      {"YewuManName", "业务员"},      {"YewuManName2", "业务员2"},
    {"JSManName", "经手人"},         {"TeshuNote", "特殊要求"},      {"Notes", "备注"},
    {"HuanCarDate", "还车日期"},     {"JiesuanDate", "结算日期"},    {"TuiyaDate", "最后退押日期"},
    {"HuifangEnd", "回访结果"},      {"EndHuifangManName", "回访员"}, {"EndHuifangDate", "回访日期"},
    {"ZulinFlagName", "租赁状态"},   {"DanjuFlagName", "单据状态"},
};

} // namespace

core::ListDefinition ZulinHuifangListDefinition() {
    core::ListDefinition d;
    d.formName = u"TFrmZulinHuifangList"_s;
    d.title = kZulinHuifangListTitle;
    SetDocumentListBase(d, {KindRental, KindLongTerm}, StateColumns::Texts);
    SetOrderListFrame(d);
    d.gridSection = u"DBGrid1_ZulinHuifangCX"_s;
    d.exportTitle = u"租赁回访表"_s;
    d.expandedHeight = 191;
    // Void orders stay out unless the state "已作废" asks for them (it lifts this condition).
    d.fixedConditions = {kNotVoidCondition};
    d.checkFilters = {LongTermCheck()};
    d.dateChecked = true;

    OrderConditionTable table;
    table.dates = documents::conditions::RentalDates();
    table.persons = documents::conditions::RentalPersons();
    table.states = documents::conditions::RentalStates();
    table.texts = documents::conditions::RentalTexts();
    table.textsWorded = {core::TextFilter(u"YdCarCode"_s, u"预 定 号"_s, {u"a.YdCarCode"_s})};
    table.otherFields = documents::conditions::RentalOtherFields();
    ApplyOrderConditions(d, table);
    // With switch 23 only settled orders are due for a visit; the switch is read at each query.
    for (core::StatusItem& s : d.statusItems) {
        if (s.caption != kUnvisited)
            continue;
        s.condition += u" and (? = 0 or a.JiesuanDate is not null)"_s;
        s.params = [] { return QVariantList{QVariant(core::GetSysbaseValue(kSwitchVisitSettledOnly) == 1 ? 1 : 0)}; };
    }
    d.statusLabel = u"单据情况"_s;

    d.columns.push_back({QString(), u"选择"_s, 32});
    // 批量短信 to the customers of the ticked orders, by a button of its own.
    d.rowButtons = {{u"批量短信"_s, u"TBquanfa"_s}};
    AddOrderColumns(d, kZulinHuifangListColumns);
    // A long-term order opens in the long-term window.
    d.openDetail = OpenRowOrderWindow;
    return d;
}

TFrmZulinHuifangList::TFrmZulinHuifangList(QWidget* parent) : core::QueryListForm(ZulinHuifangListDefinition(), parent) {
    setWindowTitle(kVisitCaption);

    QAction* fullAction = nullptr;
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == TbFull)
            fullAction = a;
    const auto addButton = [&](const QString& name, const QString& text) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return std::pair{b, ToolBar1->insertWidget(fullAction, b)};
    };
    std::tie(TBHuifang, actHuifang) = addButton(u"TBHuifang"_s, u"执行回访"_s);
    std::tie(TBquanfa, actQuanfa) = addButton(u"TBquanfa"_s, u"批量短信"_s);
    connect(TBHuifang, &QToolButton::clicked, this, &TFrmZulinHuifangList::TBHuifangClick);
    connect(TBquanfa, &QToolButton::clicked, this, &TFrmZulinHuifangList::TBquanfaClick);

    // 含长租数据 sits on the tool bar, so it stays at hand while the panel is folded.
    auto* filterLabel = new QLabel(u" 过滤数据 → "_s, ToolBar1);
    filterLabel->setObjectName(u"LabelFilter"_s);
    ToolBar1->insertWidget(fullAction, filterLabel);
    CBChangzu = findChild<QCheckBox*>(u"CBChangzu"_s);
    if (CBChangzu)
        ToolBar1->insertWidget(fullAction, CBChangzu);

    // 清除条件 also puts the state back on "未回访".
    disconnect(BtnClear, &QPushButton::clicked, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmZulinHuifangList::BtnClearClick);

    COMcheck->setCurrentIndex(COMcheck->findText(kUnvisited));
}

void TFrmZulinHuifangList::showEvent(QShowEvent* event) {
    core::QueryListForm::showEvent(event);
    FormShow();
}

void TFrmZulinHuifangList::FormShow() {
    core::QueryListForm::FormShow();
    if (ownShowDone_)
        return;
    ownShowDone_ = true;
    actHuifang->setVisible(core::HasRight(kRightVisit));
    actQuanfa->setVisible(core::HasRight(kRightSms));
    // Opened through 未回访: every unvisited order, whatever its date, at once.
    ShowUnvisited();
}

void TFrmZulinHuifangList::ShowUnvisited() {
    // The request is taken as it is served: 租赁回访 on the list opened so shows it as it stands.
    if (std::exchange(core::DM_data->WeiHuifangFlag(), 0) == 1)
        queryUnvisited();
}

void TFrmZulinHuifangList::queryUnvisited() {
    if (isPanelExpanded())
        TbFullClick();
    CBZhidan->setChecked(false);
    COMcheck->setCurrentIndex(COMcheck->findText(kUnvisited));
    BtnQueryClick();
}

void TFrmZulinHuifangList::BtnClearClick() {
    core::QueryListForm::BtnClearClick();
    COMcheck->setCurrentIndex(COMcheck->findText(kUnvisited));
}

void TFrmZulinHuifangList::TBHuifangClick() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    // The highlighted order as the list showed it; none highlighted, or changed since: refused.
    const auto row = CurrentRowAsShown();
    if (!row)
        return;
    customers::ShowHuifangEdit(row->key.toLongLong(), 0, DBGrid1);
    refreshAfterAction();
}

void TFrmZulinHuifangList::TBquanfaClick() {
    if (!HasTickedRows())
        return;
    customers::ShowPlmsg(*GoodsInfo, customers::SmsRentalCustomer, QString(), customers::SmsTicks::Operator);
}

void TFrmZulinHuifangList::closeEvent(QCloseEvent* event) {
    core::QueryListForm::closeEvent(event);
    core::DM_data->WeiHuifangFlag() = 0;
}

} // namespace rental
