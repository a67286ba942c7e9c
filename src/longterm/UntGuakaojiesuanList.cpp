/*
 * Lists the rentals of one affiliation contract within a rental-date range, with what is owed for
 * each, and writes a settlement for the ticked rows together with an owner payment. BtnQueryClick
 * turns the typed number into the contract, keeps it in contract_, and fetches the rows into
 * rows_. showRows() turns rows_ into the grid model and empties benci_, the amount to settle per
 * rental id. Ticking a row puts that row's unsettled amount into benci_, typing in the BenciMoneys
 * cell goes through setBenci, and unticking removes the row's amount. BtnSaveClick checks and
 * writes the ticked rows, previews them, queries again, and keeps the rows just paid visible.
 */
#include "longterm/UntGuakaojiesuanList.h"

#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ExcelExport.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListAction.h"
#include "core/lists/ListModel.h"
#include "core/widgets/DockForm.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "documents/DocumentGate.h"
#include "documents/DocumentQueryList.h"
#include "longterm/Affiliation.h"
#include "longterm/GuakaoJiesuanPayment.h"
#include "longterm/GuakaoJiesuanPrint.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace longterm {

namespace {

const QString kTitle = u"挂靠结算"_s;
const QString kBoxTitle = u"系统提示"_s;
const QString kBenci = u"BenciMoneys"_s;
// This is the background colour of the one editable column, the amount to settle now.
const QColor kEditable(0xE6, 0xFF, 0xFF);

// The fields of a row, in the order rowValues() gives them.
const QStringList& rowFields() {
    // rowValues and BtnSaveClick pair these names with values by position. A new field must
    // therefore take the same place in both lists.
    static const QStringList fields{
        u"FixNum"_s,        u"msgflag"_s,      u"DepartID"_s,      u"FixType"_s,       u"CarDate"_s,       u"CarCode"_s,
        u"UserName"_s,      u"MobilePhone"_s,  u"UserAddress"_s,   u"DepartIDName"_s,  u"CarCPH"_s,        u"CarName"_s,
        u"CarYanse"_s,      u"QixianType"_s,   u"CarBeginDate"_s,  u"CarEndDate"_s,    u"XuzuEndDate"_s,   u"HuanCarDate"_s,
        u"UsCarDay"_s,      u"ZujinMoney"_s,   u"SumZujinMoney"_s, u"YjZujinMoney"_s,  u"SyZujinMoney"_s,  u"GuakaoBl"_s,
        u"GuakaoCxPrice"_s, u"Notes"_s,        u"JsFlagName"_s,    u"FacheLichen"_s,   u"HuanCarLichen"_s, u"DayMaxLichen"_s,
        u"ChaoguoLichen"_s, u"CaojiaMoney"_s,  u"BenciMoneys"_s};
    return fields;
}

// These fields get the Money kind on the model. BtnSaveClick turns them into two-decimal text for
// the printed lines, mileages and ratio included.
const QStringList& moneyFields() {
    static const QStringList fields{u"ZujinMoney"_s,    u"SumZujinMoney"_s, u"YjZujinMoney"_s,  u"SyZujinMoney"_s,
                                    u"GuakaoBl"_s,      u"GuakaoCxPrice"_s, u"FacheLichen"_s,   u"HuanCarLichen"_s,
                                    u"DayMaxLichen"_s,  u"ChaoguoLichen"_s, u"CaojiaMoney"_s,   u"BenciMoneys"_s};
    return fields;
}

// A missing amount becomes a null value, so its cell shows empty instead of zero.
QVariant amount(const std::optional<Money>& m) {
    return m ? m->toDb() : QVariant();
}

// An invalid time becomes a null value, so its cell shows empty.
QVariant when(const QDateTime& t) {
    return t.isValid() ? QVariant(t) : QVariant();
}

// Here msgflag is always 0, a missing store id is null, and the BenciMoneys cell starts null;
// showBenci writes the amount into it later.
QVector<QVariant> rowValues(const server::GuakaoJsRow& r) {
    return {r.FixNum,        0,
            r.DepartID ? QVariant(*r.DepartID) : QVariant(), r.FixType,
            when(r.CarDate),  r.CarCode,
            r.UserName,       r.MobilePhone,
            r.UserAddress,    r.DepartIDName,
            r.CarCPH,         r.CarName,
            r.CarYanse,       r.QixianType,
            when(r.CarBeginDate), when(r.CarEndDate),
            when(r.XuzuEndDate),  when(r.HuanCarDate),
            r.days,           amount(r.ZujinMoney),
            amount(r.SumZujinMoney), amount(r.YjZujinMoney),
            amount(r.SyZujinMoney),  amount(r.GuakaoBl),
            amount(r.GuakaoCxPrice), r.Notes,
            r.JsFlagName,     amount(r.FacheLichen),
            amount(r.HuanCarLichen), amount(r.DayMaxLichen),
            amount(r.ChaoguoLichen), amount(r.CaojiaMoney),
            QVariant()};
}

// Number columns are right-aligned and default to width 70. The column with an empty field name is
// the tick column, which the cellClicked handler toggles.
QVector<core::GridColumn> gridColumns() {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto text = [](const char16_t* field, const char16_t* caption, int width) {
        return core::GridColumn(QString::fromUtf16(field), QString::fromUtf16(caption), width);
    };
    const auto number = [right](const char16_t* field, const char16_t* caption, int width = 70) {
        return core::GridColumn(QString::fromUtf16(field), QString::fromUtf16(caption), width, true, 9, right);
    };
    return {text(u"CarDate", u"租赁日期", 110),        text(u"CarCode", u"租赁单号", 120),
            text(u"DepartIDName", u"门店", 80),         text(u"CarCPH", u"车牌号", 80),
            text(u"CarName", u"车辆名称", 90),          text(u"CarBeginDate", u"租赁开始时间", 110),
            text(u"CarEndDate", u"租赁结束日期", 110),  text(u"XuzuEndDate", u"续租日期", 110),
            text(u"HuanCarDate", u"还车日期", 110),     number(u"UsCarDay", u"用车天数", 60),
            text(u"JsFlagName", u"结算方式", 80),       number(u"SumZujinMoney", u"应结算"),
            number(u"YjZujinMoney", u"已结算"),         number(u"SyZujinMoney", u"未结算"),
            number(u"BenciMoneys", u"本次结算"),        core::GridColumn(QString(), u"结算"_s, 40),
            text(u"UserName", u"客户名称", 80),         text(u"MobilePhone", u"手机号", 100),
            text(u"UserAddress", u"地址", 140),         number(u"GuakaoBl", u"结算比例(%)"),
            number(u"FacheLichen", u"发车里程"),        number(u"HuanCarLichen", u"还车里程"),
            number(u"DayMaxLichen", u"日限里程"),       number(u"ChaoguoLichen", u"超驾里程"),
            number(u"GuakaoCxPrice", u"超限单价"),      number(u"CaojiaMoney", u"超驾金额"),
            number(u"ZujinMoney", u"租赁金额"),         text(u"Notes", u"备注", 160)};
}

// Only the first ten characters are read, so a date followed by a time still parses. Empty or
// unparsable text gives today's local date.
QDate dateOfText(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed().left(10), u"yyyy-MM-dd"_s);
    return d.isValid() ? d : db::localToday();
}

} // namespace

TFrmGuakaojiesuanList::TFrmGuakaojiesuanList(QWidget* parent) : QWidget(parent) {
    setObjectName(u"TFrmGuakaojiesuanList"_s);
    setWindowTitle(kTitle);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    TbSelect = core::AddToolButton(ToolBar1, "TbSelect", u"选择"_s);
    auto* selectMenu = new QMenu(TbSelect);
    actSelectAll = core::AddMenuAction(selectMenu, "actSelectAll", u"全选"_s, this, [this] { SelectAllClick(); });
    actUnselectAll = core::AddMenuAction(selectMenu, "actUnselectAll", u"全反选"_s, this, [this] { UnselectAllClick(); });
    TbSelect->setMenu(selectMenu);
    TbSelect->setPopupMode(QToolButton::InstantPopup);
    TbSearch = core::AddToolButton(ToolBar1, "TbSearch", u"搜索"_s);
    TbColumns = core::AddToolButton(ToolBar1, "TbColumns", u"列设置"_s);
    core::AttachColumnMenu(TbColumns, this, [this] { SetColumnsClick(); }, [this] { ResetColumnsClick(); });
    TbExport = core::AddToolButton(ToolBar1, "TbExport", u"导出"_s);
    TbExit = core::AddToolButton(ToolBar1, "TbExit", u"退出"_s);
    connect(TbSearch, &QToolButton::clicked, this, &TFrmGuakaojiesuanList::TbSearchClick);
    connect(TbExport, &QToolButton::clicked, this, &TFrmGuakaojiesuanList::TbExportClick);
    connect(TbExit, &QToolButton::clicked, this, &TFrmGuakaojiesuanList::exitClick);

    auto* panel = new QHBoxLayout;
    panel->addWidget(new QLabel(u"挂靠单号"_s, this));
    CarCode = core::NewLineEdit(this, "CarCode");
    CarCode->setMinimumWidth(150);
    panel->addWidget(CarCode);
    BtnCarCode = core::NewPushButton(this, "BtnCarCode", u"…"_s);
    BtnCarCode->setFixedWidth(36);
    panel->addWidget(BtnCarCode);
    panel->addWidget(new QLabel(u"租赁日期"_s, this));
    const auto dateEdit = [this](const char* name) {
        auto* edit = new QDateEdit(db::localToday(), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        return edit;
    };
    InOutDate1 = dateEdit("InOutDate1");
    InOutDate2 = dateEdit("InOutDate2");
    panel->addWidget(InOutDate1);
    panel->addWidget(new QLabel(u"至"_s, this));
    panel->addWidget(InOutDate2);
    BtnQuery = core::NewPushButton(this, "BtnQuery", u"查询"_s);
    BtnSave = core::NewPushButton(this, "BtnSave", u"保存结算"_s);
    BtnDetail = core::NewPushButton(this, "BtnDetail", u"单据详情"_s);
    panel->addWidget(BtnQuery);
    panel->addWidget(BtnSave);
    panel->addWidget(BtnDetail);
    panel->addStretch();
    connect(BtnCarCode, &QPushButton::clicked, this, &TFrmGuakaojiesuanList::BtnCarCodeClick);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmGuakaojiesuanList::BtnQueryClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmGuakaojiesuanList::BtnSaveClick);
    connect(BtnDetail, &QPushButton::clicked, this, &TFrmGuakaojiesuanList::BtnDetailClick);

    GoodsInfo = new core::ListModel(this);
    GoodsInfo->setObjectName(u"GoodsInfo"_s);
    GoodsInfo->setColumns(gridColumns());
    GoodsInfo->setKeyField(u"FixNum"_s);
    GoodsInfo->setCodeField(u"CarCode"_s);
    GoodsInfo->setTickable(true);
    for (const QString& field : moneyFields())
        GoodsInfo->setFieldKind(field, core::FieldKind::Money);
    GoodsInfo->setFieldKind(u"UsCarDay"_s, core::FieldKind::Integer);
    // Every edit of BenciMoneys passes this check. The form's own writes from showBenci pass
    // unchecked while pushing_ is set. Typed values go through setBenci, which validates them and
    // records them in benci_.
    GoodsInfo->setEditableFields({kBenci}, [this](int row, const QString&, const QVariant& value) {
        return pushing_ || setBenci(row, value);
    });
    DBGrid1 = new core::DataGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setListModel(GoodsInfo);
    // AnyKeyPressed lets typing a digit on the amount cell start an edit straight away.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->setFieldBackground(kBenci, kEditable);
    // A click on a column without a field name, the tick column, toggles the row; the bounds check
    // skips clicks outside the known columns.
    connect(DBGrid1, &core::DataGrid::cellClicked, this, [this](int row, int column) {
        if (column >= 0 && column < GoodsInfo->columns().size() && GoodsInfo->columns()[column].fieldName.isEmpty())
            toggleRow(row);
    });
    // A double click on the amount column is left to start editing, and anywhere else it opens the
    // rental.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != fieldColumn(kBenci))
            BtnDetailClick();
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    const auto pane = [this](const char* name) {
        auto* label = new QLabel(StatusBar1);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(140);
        StatusBar1->addWidget(label);
        return label;
    };
    StatusPaneNum = pane("StatusPaneNum");
    StatusPaneSum = pane("StatusPaneSum");
    StatusPanePaid = pane("StatusPanePaid");
    StatusPaneDue = pane("StatusPaneDue");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addLayout(panel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);
    // Called before any query, this shows zero totals.
    updateStatus();
    core::SetFormStyle(this);
}

TFrmGuakaojiesuanList::~TFrmGuakaojiesuanList() = default;

// Once a dialog is set, exiting rejects that dialog and closing no longer undocks the form.
void TFrmGuakaojiesuanList::setModalUse(QDialog* dialog) {
    modalDialog_ = dialog;
}

void TFrmGuakaojiesuanList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// showEvent calls this on every show, and ShowGuakaoJiesuanList calls it before the dialog
// appears. shown_ keeps the grid-settings load and the entry log to a single run.
void TFrmGuakaojiesuanList::FormShow() {
    if (shown_)
        return;
    shown_ = true;
    core::LoadGridSettings(DBGrid1, QString::fromLatin1(kGridSection));
    core::write_sys_log(core::DM_data->LoginUserID, kTitle, u"进入挂靠结算"_s);
}

void TFrmGuakaojiesuanList::exitClick() {
    if (modalDialog_)
        modalDialog_->reject();
    else
        close();
}

// exitLogged_ keeps the exit log to one entry when the form is closed more than once.
void TFrmGuakaojiesuanList::closeEvent(QCloseEvent* event) {
    if (!exitLogged_) {
        exitLogged_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, kTitle, u"退出挂靠结算"_s);
    }
    event->accept();
    if (!modalDialog_)
        core::CloseDockedForm(this);
}

// The match ignores case. The result is -1 when no column shows the field, and callers then do
// nothing.
int TFrmGuakaojiesuanList::fieldColumn(const QString& field) const {
    const auto& columns = GoodsInfo->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// An empty pick leaves the typed number as it was.
void TFrmGuakaojiesuanList::BtnCarCodeClick() {
    const QString number = ShowGuakaoChaXunSelect(GuakaoPickNotEnded);
    if (!number.trimmed().isEmpty())
        CarCode->setText(number.trimmed());
}

// With an empty number, only a message is shown. If the fetch throws, contract_ and rows_ keep the
// previous query's contents, because they are replaced only after it succeeds.
void TFrmGuakaojiesuanList::BtnQueryClick() {
    const QString number = CarCode->text().trimmed();
    if (number.isEmpty()) {
        core::ShowBox(kBoxTitle, u"请选择挂靠单号后查询.."_s, ui::Icon::Information);
        return;
    }
    try {
        db::Connection& conn = core::DM_data->conn();
        // The id and the number of one contract, from one look-up: what the settlement pays for.
        GuakaoContractRef contract;
        contract.fixNum = FindGuakaoByCode(number);
        // When a contract is found, its number is read back from CarRepInfo, so contract_.number
        // is the stored spelling; otherwise the typed number is kept.
        contract.number = contract.fixNum > 0
                              ? conn.scalar(u"SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"_s, {contract.fixNum}).toString().trimmed()
                              : number;
        std::vector<server::GuakaoJsRow> rows;
        if (contract.found())
            rows = server::P_GuakaoJsList(conn, contract.number, InOutDate1->date(), InOutDate2->date().addDays(1));
        contract_ = contract;
        rows_ = std::move(rows);
        showRows();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, objectName(), u"BtnQueryClick"_s, kTitle);
    }
}

// Every redisplay starts with no row ticked and no amount to settle, whatever was entered before.
void TFrmGuakaojiesuanList::showRows() {
    benci_.clear();
    QVector<QVector<QVariant>> values;
    values.reserve(int(rows_.size()));
    for (const auto& r : rows_)
        values.push_back(rowValues(r));
    GoodsInfo->openRows(rowFields(), std::move(values));
    core::SetFieldFormats(GoodsInfo, false);
    GoodsInfo->setAllTicked(false);
    updateStatus();
}

// The totals cover every listed row, not only the ticked ones. For example, rows with 300 and 200
// unsettled show 500 as unsettled.
void TFrmGuakaojiesuanList::updateStatus() {
    Money sum, paid, due;
    for (const auto& r : rows_) {
        sum += r.SumZujinMoney;
        paid += r.YjZujinMoney;
        due += r.SyZujinMoney;
    }
    StatusPaneNum->setText(u"合计:%1"_s.arg(rows_.size()));
    StatusPaneSum->setText(u"应结算:"_s + sum.toText2());
    StatusPanePaid->setText(u"已结算:"_s + paid.toText2());
    StatusPaneDue->setText(u"未结算:"_s + due.toText2());
}

// The result is nullopt for a row out of range or one without an entry. An entry can itself hold
// nullopt, when setBenci accepted empty text.
std::optional<Money> TFrmGuakaojiesuanList::benci(int row) const {
    if (row < 0 || row >= int(rows_.size()))
        return std::nullopt;
    return benci_.value(rows_[row].FixNum);
}

// pushing_ is set around the write so the editable-field check takes the form's own value without
// calling setBenci or showing messages.
void TFrmGuakaojiesuanList::showBenci(int row) {
    const int column = fieldColumn(kBenci);
    if (column < 0)
        return;
    pushing_ = true;
    GoodsInfo->setData(GoodsInfo->index(row, column), amount(benci(row)), Qt::EditRole);
    pushing_ = false;
}

// Ticking proposes the row's whole unsettled amount, for example 1200 for a row with 1200
// unsettled; unticking drops the amount and empties the cell.
void TFrmGuakaojiesuanList::toggleRow(int row) {
    if (!GoodsInfo->isOpen() || row < 0 || row >= int(rows_.size()))
        return;
    const bool tick = !GoodsInfo->isTicked(row);
    GoodsInfo->setTicked(row, tick);
    if (tick)
        benci_.insert(rows_[row].FixNum, rows_[row].SyZujinMoney);
    else
        benci_.remove(rows_[row].FixNum);
    showBenci(row);
}

// Ticking all rows replaces any typed amounts with each row's unsettled amount.
void TFrmGuakaojiesuanList::SelectAllClick() {
    if (!GoodsInfo->isOpen())
        return;
    GoodsInfo->setAllTicked(true);
    for (int row = 0; row < int(rows_.size()); ++row) {
        benci_.insert(rows_[row].FixNum, rows_[row].SyZujinMoney);
        showBenci(row);
    }
}

void TFrmGuakaojiesuanList::UnselectAllClick() {
    if (!GoodsInfo->isOpen())
        return;
    GoodsInfo->setAllTicked(false);
    benci_.clear();
    for (int row = 0; row < int(rows_.size()); ++row)
        showBenci(row);
}

// A typed amount is kept only if it parses and GuakaoJiesuanPayRefusal accepts it against the
// row's unsettled amount. Empty text is checked as no amount. This does not tick the row, and only
// ticked rows are saved.
bool TFrmGuakaojiesuanList::setBenci(int row, const QVariant& typed) {
    if (row < 0 || row >= int(rows_.size()))
        return false;
    const QString text = typed.toString().trimmed();
    std::optional<Money> value;
    if (!text.isEmpty()) {
        value = Money::parse(text);
        if (!value) {
            core::ShowBox(kBoxTitle, u"请输入正确的本次结算金额！"_s, ui::Icon::Information);
            return false;
        }
        value = GuakaoJiesuanPaid(value); // in cents, as the cell shows it and the payment books it
    }
    const QString refusal = GuakaoJiesuanPayRefusal(rows_[row].CarCode, value, rows_[row].SyZujinMoney);
    if (!refusal.isEmpty()) {
        core::ShowBox(kBoxTitle, refusal, ui::Icon::Information);
        return false;
    }
    benci_.insert(rows_[row].FixNum, value);
    return true;
}

// Nothing is written until every ticked row passes. Any refusal, a changed number or a gate
// refusal returns without a write.
void TFrmGuakaojiesuanList::BtnSaveClick() {
    if (!GoodsInfo->isOpen() || !GoodsInfo->hasTickedRows()) {
        core::ShowBox(kBoxTitle, u"请选择单据后操作！"_s, ui::Icon::Information);
        return;
    }
    // The rows shown are the queried contract's: a number typed since names another one.
    if (CarCode->text().trimmed().compare(contract_.number, Qt::CaseInsensitive) != 0) {
        core::ShowBox(kBoxTitle, u"挂靠单号与查询结果不符，请重新查询！"_s, ui::Icon::Information);
        return;
    }
    // The contract window's gate for 挂靠结算 holds here too: the right, a void or sealed contract.
    const QString gate = documents::DocumentGateRefusal(contract_.fixNum, core::QxGuakaoJiesuan, documents::GateNeed::NotVoid);
    if (!gate.isEmpty()) {
        core::ShowBox(kBoxTitle, gate, ui::Icon::Information);
        return;
    }
    std::vector<GuakaoJiesuanPay> pays;
    QVector<QHash<QString, QVariant>> printed;
    Money total;
    // Each ticked row is checked again, because ticking fills amounts without going through
    // setBenci. total adds the amounts as GuakaoJiesuanPaid gives them, and each printed line gets
    // its money as two-decimal text and its dates as date and minute.
    for (int row = 0; row < int(rows_.size()); ++row) {
        if (!GoodsInfo->isTicked(row))
            continue;
        const server::GuakaoJsRow& r = rows_[row];
        const std::optional<Money> value = benci(row);
        const QString refusal = GuakaoJiesuanPayRefusal(r.CarCode, value, r.SyZujinMoney);
        if (!refusal.isEmpty()) {
            core::ShowBox(kBoxTitle, refusal, ui::Icon::Information);
            return;
        }
        pays.push_back({r.FixNum, r.CarCode, value});
        total += GuakaoJiesuanPaid(value);
        QHash<QString, QVariant> line;
        const QVector<QVariant> values = rowValues(r);
        for (int i = 0; i < rowFields().size(); ++i)
            line.insert(rowFields()[i], values[i]);
        for (const QString& field : moneyFields())
            line.insert(field, Money::fromDb(line.value(field)) ? QVariant(Money::fromDb(line.value(field))->toText2()) : QVariant(QString()));
        line.insert(kBenci, value ? QVariant(value->toText2()) : QVariant(QString()));
        for (const char* dateField : {"CarDate", "CarBeginDate", "CarEndDate", "XuzuEndDate", "HuanCarDate"}) {
            const QDateTime t = line.value(QString::fromLatin1(dateField)).toDateTime();
            line.insert(QString::fromLatin1(dateField), t.isValid() ? t.toString(u"yyyy-MM-dd hh:mm"_s) : QString());
        }
        printed.push_back(line);
    }

    // This copy keeps the written contract for the log, the preview and the repeat query, since
    // BtnQueryClick replaces contract_.
    const GuakaoContractRef contract = contract_;
    GuakaoJiesuanWritten written;
    try {
        const bool saved = WriteWithOwnerPayment(contract.fixNum, total, u"挂靠结算付款"_s,
                                                 u"付款保存取消, 如需要操作，请重新保存！"_s,
                                                 [&](db::Connection& c) { written = WriteGuakaoJiesuan(c, contract, pays); });
        // A cancelled payment returns here, with no log, preview or repeat query.
        if (!saved)
            return;
    } catch (const db::Refused& refused) {
        core::ShowBox(kBoxTitle, refused.message(), ui::Icon::Information);
        return;
    } catch (const db::Error& error) {
        core::WriteErrorFile(error, objectName(), kTitle, contract.number);
        core::ShowBox(kBoxTitle, u"保存出错, 请检查原因！"_s, ui::Icon::Critical);
        return;
    }
    core::write_sys_log(core::DM_data->LoginUserID, kTitle, u"挂靠结算处理"_s);
    // After a successful save, the user is told when the owner has no phone number to send to.
    if (written.ownerWithoutPhone)
        core::ShowInfo(u"没有电话号码不能发送.."_s);
    PreviewGuakaoJiesuanDetail(contract.number, printed);
    core::ShowBox(kBoxTitle, u"挂靠结算处理成功！"_s, ui::Icon::Information);
    // The same contract again, whatever was typed meanwhile.
    CarCode->setText(contract.number);
    // The repeat query shows the stored amounts and clears all ticks and amounts; the rows just
    // paid are then kept in view through keepPaidRows.
    BtnQueryClick();
    std::vector<qint64> paid;
    for (const GuakaoJiesuanPay& pay : pays)
        paid.push_back(pay.rentalFixNum);
    keepPaidRows(paid);
}

// Each rental id just paid that the repeat query did not return is fetched with GuakaoJsPaidRowOf
// and appended. If an error occurs, it is logged and the rows fetched before it stay.
void TFrmGuakaojiesuanList::keepPaidRows(const std::vector<qint64>& paid) {
    if (!contract_.found())
        return;
    bool added = false;
    try {
        for (const qint64 fixNum : paid) {
            if (std::any_of(rows_.begin(), rows_.end(), [fixNum](const auto& r) { return r.FixNum == fixNum; }))
                continue;
            if (auto row = server::GuakaoJsPaidRowOf(core::DM_data->conn(), contract_.number, fixNum)) {
                rows_.push_back(std::move(*row));
                added = true;
            }
        }
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, objectName(), u"keepPaidRows"_s, kTitle);
    }
    // When no row was added, the grid is left as the query showed it.
    if (!added)
        return;
    // In the query's order: by the return, then the rental.
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) {
        return std::pair(a.HuanCarDate, a.FixNum) < std::pair(b.HuanCarDate, b.FixNum);
    });
    showRows();
}

// Nothing happens without a current row inside rows_. Otherwise the rental opens in its order
// window by id and type.
void TFrmGuakaojiesuanList::BtnDetailClick() {
    const int row = DBGrid1->currentRow();
    if (!GoodsInfo->isOpen() || !core::CurrentListRow(*GoodsInfo, row) || row >= int(rows_.size()))
        return;
    documents::OpenOrderWindow(rows_[row].FixNum, rows_[row].FixType);
}

void TFrmGuakaojiesuanList::TbSearchClick() {
    core::ShowQuickLocate(DBGrid1, DBGrid1->currentColumn());
}

// Export does nothing while the grid is closed or empty.
void TFrmGuakaojiesuanList::TbExportClick() {
    if (!GoodsInfo->isOpen() || GoodsInfo->rowCount() == 0)
        return;
    core::ExportGridToExcel(GoodsInfo, DBGrid1, u"挂靠结算信息表"_s, QString());
}

void TFrmGuakaojiesuanList::SetColumnsClick() {
    core::ChooseGridColumns(DBGrid1, QString::fromLatin1(kGridSection));
}

void TFrmGuakaojiesuanList::ResetColumnsClick() {
    core::ResetGridLayout(QString::fromLatin1(kGridSection));
}

// The number and dates are set and the query runs before the dialog executes, so it opens filled.
// Closing the dialog only hides the form, so form->close() afterwards runs its closeEvent and
// writes the exit log.
void ShowGuakaoJiesuanList(const QString& number, const QString& termBegin, const QString& termEnd) {
    QDialog dialog;
    dialog.setObjectName(u"TFrmGuakaojiesuanList"_s);
    dialog.setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new TFrmGuakaojiesuanList(&dialog);
    form->setModalUse(&dialog);
    layout->addWidget(form);
    dialog.resize(1100, 640);
    form->CarCode->setText(number.trimmed());
    form->InOutDate1->setDate(dateOfText(termBegin));
    form->InOutDate2->setDate(dateOfText(termEnd));
    form->FormShow();
    form->BtnQueryClick();
    ui::execDialog(dialog);
    form->close();
}

} // namespace longterm
