/*
 * A visit dialog for a rental order (mode 0) or for a customer (any other mode). It shows the
 * customer read-only, the visits so far and an entry area for this visit. LoadRecord is the hub.
 * It resets the customer fields, loads the order and/or customer, reruns the history query, then
 * clears the entry and reloads the checkable options. It runs at show time, after each save, and
 * when 上一条 or 下一条 moves through the caller's list via ListNavigator. SaveVisit reads the entry,
 * joins the checked options into three note texts, saves, logs and reloads.
 */
#include "customers/UntHuifangEdit.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/lists/ListNavigator.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kOrderCaption = QStringLiteral("租赁回访");
const QString kCustomerCaption = QStringLiteral("客户回访");

// The five fixed ratings, shared by both rating combos.
const QStringList& resultItems() {
    static const QStringList items{QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                                   QStringLiteral("不满意"), QStringLiteral("非常不满意")};
    return items;
}

// Editable, so free text up to 30 characters is also accepted. Index -1 leaves nothing
// preselected.
QComboBox* resultCombo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->addItems(resultItems());
    c->lineEdit()->setMaxLength(30);
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

TFrmHuifangEdit::TFrmHuifangEdit(qint64 id, int mode, core::DataGrid* list, QWidget* parent)
    : QDialog(parent), id_(id), mode_(mode == 0 ? VisitOfOrder : VisitOfCustomer),
      caption_(mode_ == VisitOfOrder ? kOrderCaption : kCustomerCaption) {
    setObjectName(QStringLiteral("TFrmHuifangEdit"));
    setWindowTitle(caption_);

    btnPrior = core::NewPushButton(this, "btnPrior", QStringLiteral("上一条"));
    btnNext = core::NewPushButton(this, "btnNext", QStringLiteral("下一条"));
    lblDanhao = new QLabel(this);
    lblDanhao->setObjectName(QStringLiteral("lblDanhao"));
    // The order number label is shown only in order mode.
    lblDanhao->setVisible(mode_ == VisitOfOrder);
    auto* top = new QHBoxLayout;
    top->addWidget(btnPrior);
    top->addWidget(btnNext);
    top->addSpacing(10);
    top->addWidget(lblDanhao);
    top->addStretch(1);

    // 客户信息: shown only.
    auto* customerBox = new QGroupBox(QStringLiteral("客户信息"), this);
    // Assigns through a reference to the member pointer, so each call both creates the edit and
    // stores it in its field.
    const auto shownEdit = [customerBox](QLineEdit*& e, const char* name) {
        e = new QLineEdit(customerBox);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
    };
    shownEdit(edtCustomCode, "edtCustomCode");
    shownEdit(edtCustomName, "edtCustomName");
    cbCustomType = new QComboBox(customerBox);
    cbCustomType->setObjectName(QStringLiteral("cbCustomType"));
    cbCustomType->setEnabled(false);
    shownEdit(edtCustomSex, "edtCustomSex");
    shownEdit(edtCustomTel, "edtCustomTel");
    shownEdit(edtCustomAdder, "edtCustomAdder");
    cbDepartID = new QComboBox(customerBox);
    cbDepartID->setObjectName(QStringLiteral("cbDepartID"));
    cbDepartID->setEnabled(false);
    shownEdit(edtBirthDate, "edtBirthDate");
    shownEdit(edtDanJifen, "edtDanJifen");
    shownEdit(edtDanMoneys, "edtDanMoneys");
    shownEdit(edtCustomNotes, "edtCustomNotes");
    auto* cl = new QGridLayout(customerBox);
    const std::pair<const char16_t*, QWidget*> customerFields[] = {
        {u"客户编号", edtCustomCode}, {u"客户名称", edtCustomName}, {u"客户类型", cbCustomType},
        {u"性    别", edtCustomSex},  {u"联系电话", edtCustomTel},  {u"所属门店", cbDepartID},
        {u"客户生日", edtBirthDate},  {u"客户积分", edtDanJifen},   {u"客户余额", edtDanMoneys},
    };
    int i = 0;
    for (const auto& [label, control] : customerFields) {
        // Nine fields in three rows of three. For example, i = 4 (联系电话) lands in row 1, with its
        // label in column 2 and its field in column 3.
        cl->addWidget(new QLabel(QString::fromUtf16(label), customerBox), i / 3, (i % 3) * 2, Qt::AlignRight);
        cl->addWidget(control, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    cl->addWidget(new QLabel(QStringLiteral("联系地址"), customerBox), 3, 0, Qt::AlignRight);
    // Address and notes take rows 3 and 4, spanning field columns 1 to 5.
    cl->addWidget(edtCustomAdder, 3, 1, 1, 5);
    cl->addWidget(new QLabel(QStringLiteral("备    注"), customerBox), 4, 0, Qt::AlignRight);
    cl->addWidget(edtCustomNotes, 4, 1, 1, 5);

    // 回访记录: the visits so far.
    HistoryList = new core::ListModel(this);
    HistoryList->setColumns({
        {QStringLiteral("HuifangDate"), QStringLiteral("回访日期"), 120},
        {QStringLiteral("HuifangManName"), QStringLiteral("回访人员"), 64},
        {QStringLiteral("HuifangEnd"), QStringLiteral("对驾驶员"), 70},
        {QStringLiteral("YewuHuifangResult"), QStringLiteral("对业务员"), 70},
        {QStringLiteral("HuifangNote1"), QStringLiteral("好评情况"), 120},
        {QStringLiteral("HuifangNote2"), QStringLiteral("差评情况"), 120},
        {QStringLiteral("HuifangNote3"), QStringLiteral("建议情况"), 120},
        {QStringLiteral("Dancode"), QStringLiteral("业务单号"), 120},
        {QStringLiteral("Notes"), QStringLiteral("回访说明"), 160},
    });
    DBGrid1 = core::NewListGrid(this, HistoryList, QAbstractItemView::SelectRows);
    DBGrid1->setMinimumHeight(120);

    // 本次回访
    auto* visitBox = new QGroupBox(QStringLiteral("本次回访"), this);
    cbHuifangEnd = resultCombo(visitBox, "cbHuifangEnd");
    cbYewuHuifangResult = resultCombo(visitBox, "cbYewuHuifangResult");
    lstOptions = new QListWidget(visitBox);
    lstOptions->setObjectName(QStringLiteral("lstOptions"));
    edtHuifangMan = new QLineEdit(visitBox);
    edtHuifangMan->setObjectName(QStringLiteral("edtHuifangMan"));
    edtHuifangMan->setReadOnly(true);
    edtHuifangDate = new core::TDateEdit(visitBox);
    edtHuifangDate->setObjectName(QStringLiteral("edtHuifangDate"));
    memNotes = new QPlainTextEdit(visitBox);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setTabChangesFocus(true);
    auto* vl = new QGridLayout(visitBox);
    vl->addWidget(new QLabel(QStringLiteral("对驾驶员"), visitBox), 0, 0, Qt::AlignRight);
    vl->addWidget(cbHuifangEnd, 0, 1);
    vl->addWidget(new QLabel(QStringLiteral("对业务员"), visitBox), 1, 0, Qt::AlignRight);
    vl->addWidget(cbYewuHuifangResult, 1, 1);
    vl->addWidget(new QLabel(QStringLiteral("回访人员"), visitBox), 2, 0, Qt::AlignRight);
    vl->addWidget(edtHuifangMan, 2, 1);
    vl->addWidget(new QLabel(QStringLiteral("回访日期"), visitBox), 3, 0, Qt::AlignRight);
    vl->addWidget(edtHuifangDate, 3, 1);
    vl->addWidget(new QLabel(QStringLiteral("回访说明"), visitBox), 4, 0, Qt::AlignRight | Qt::AlignTop);
    vl->addWidget(memNotes, 4, 1);
    vl->addWidget(new QLabel(QStringLiteral("回访选项"), visitBox), 0, 2, Qt::AlignRight | Qt::AlignTop);
    // The options list spans all five entry rows in column 3, which takes the spare width.
    vl->addWidget(lstOptions, 0, 3, 5, 1);
    vl->setColumnStretch(3, 1);

    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnClose = core::NewPushButton(this, "btnClose", QStringLiteral("关闭"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(customerBox);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(visitBox);
    layout->addLayout(core::RightButtonRow({btnSave, btnClose}));
    resize(760, 640);

    navigator_ = new core::ListNavigator(list, btnPrior, btnNext, this);
    connect(btnPrior, &QPushButton::clicked, this, &TFrmHuifangEdit::btnPriorClick);
    connect(btnNext, &QPushButton::clicked, this, &TFrmHuifangEdit::btnNextClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmHuifangEdit::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

TFrmHuifangEdit::~TFrmHuifangEdit() {
    // Pairs with the entry log in FormShow.
    if (entryLogged_)
        core::LogFormLeft(caption_);
}

void TFrmHuifangEdit::FormShow() {
    // The combos are filled before LoadRecord, so SelectStoredID can find the stored ids.
    core::FillCustomTypeCombo(cbCustomType);
    core::FillClientDepartCombo(cbDepartID, 2);
    LoadRecord(id_);
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(caption_);
    }
}

void TFrmHuifangEdit::clearCustomer() {
    for (QLineEdit* e : {edtCustomCode, edtCustomName, edtCustomSex, edtCustomTel, edtCustomAdder, edtBirthDate,
                         edtDanJifen, edtDanMoneys, edtCustomNotes})
        e->clear();
    cbCustomType->setCurrentIndex(-1);
    cbDepartID->setCurrentIndex(-1);
    // Cleared so the customer log text never names the previous record's customer.
    customCode_.clear();
}

void TFrmHuifangEdit::showCustomer(const VisitCustomer& c) {
    customCode_ = c.CustomCode;
    edtCustomCode->setText(c.CustomCode);
    edtCustomName->setText(c.CustomName);
    core::SelectStoredID(cbCustomType, c.CustomType);
    edtCustomSex->setText(c.CustomSex);
    edtCustomTel->setText(c.CustomTel);
    edtCustomAdder->setText(c.CustomAdder);
    core::SelectStoredID(cbDepartID, c.DepartID);
    edtBirthDate->setText(c.BirthDate.isValid() ? c.BirthDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    // Points and balance are optional and shown empty when absent.
    edtDanJifen->setText(c.DanJifen ? c.DanJifen->toPlainText() : QString());
    edtDanMoneys->setText(c.DanMoneys ? c.DanMoneys->toText2() : QString());
    edtCustomNotes->setText(c.Notes);
}

// Used when the order has no linked customer. The fields come from the order. Sex, birthday,
// points, balance and notes stay as clearCustomer left them, and the type is matched by text
// instead of id.
void TFrmHuifangEdit::showOrderCustomer(const VisitOrder& o) {
    customCode_ = o.CustomCode;
    edtCustomCode->setText(o.CustomCode);
    edtCustomName->setText(o.UserName);
    core::SelectStoredText(cbCustomType, o.UserType);
    edtCustomTel->setText(o.MobilePhone);
    edtCustomAdder->setText(o.UserAddress);
    core::SelectStoredID(cbDepartID, o.DepartID);
}

void TFrmHuifangEdit::LoadRecord(qint64 id) {
    id_ = id;
    clearCustomer();
    order_.reset();
    // In customer mode the id is the customer's. In order mode it starts at 0 and becomes the
    // order's CustomID once the order loads.
    qint64 customId = mode_ == VisitOfOrder ? 0 : id;
    try {
        db::Connection& conn = core::DM_data->conn();
        if (mode_ == VisitOfOrder) {
            order_ = VisitData::loadOrder(conn, id);
            // Set even when no order is found, leaving the number blank.
            lblDanhao->setText(QStringLiteral("租赁单号：") + (order_ ? order_->CarCode : QString()));
            if (order_) {
                customId = order_->CustomID;
                // A CustomID of 0 or below shows the order's own customer fields. A positive one
                // loads the customer record below.
                if (customId <= 0)
                    showOrderCustomer(*order_);
            }
        }
        if (customId > 0) {
            if (const auto customer = VisitData::loadCustomer(conn, customId))
                showCustomer(*customer);
        }
    } catch (const db::Error& e) {
        // On a load error the customer fields stay cleared, but history and entry are still reset
        // below.
        core::WriteErrorLog(e, QStringLiteral("UntHuifangEdit"), QStringLiteral("LoadRecord"), QString::number(id));
    }
    loadHistory();
    clearEntry();
    core::MarkInputSaved(this);
}

void TFrmHuifangEdit::loadHistory() {
    const auto h = VisitData::history(mode_, id_);
    // The history query is built from the mode and the new id_, so navigation shows the visits of
    // the current record.
    HistoryList->setWholeStatement(h.sql, h.params);
    try {
        HistoryList->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntHuifangEdit"), QStringLiteral("loadHistory"), QString::number(id_));
        return;
    }
    core::SetFieldFormats(HistoryList, false);
}

void TFrmHuifangEdit::loadOptions() {
    lstOptions->clear();
    VisitOptionList options;
    try {
        options = VisitData::loadOptions(core::DM_data->conn());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntHuifangEdit"), QStringLiteral("loadOptions"), caption_);
    }
    // If loading fails, the list stays empty and both headings come from a default
    // VisitOptionList.
    for (const QString& text : options.items) {
        auto* item = new QListWidgetItem(text, lstOptions);
        // Checkable but not selectable. Each reload starts with every option unchecked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    complaintHeading_ = options.complaintHeading;
    suggestionHeading_ = options.suggestionHeading;
}

void TFrmHuifangEdit::clearEntry() {
    cbHuifangEnd->setCurrentIndex(-1);
    cbHuifangEnd->setEditText({});
    cbYewuHuifangResult->setCurrentIndex(-1);
    cbYewuHuifangResult->setEditText({});
    memNotes->clear();
    // Options are reloaded from the database on every clear, so after a save they start unchecked
    // again.
    loadOptions();
    edtHuifangMan->setText(core::DM_data->LoginUserName);
    edtHuifangDate->setDate(core::GetServerDateTime().date());
}

VisitEntry TFrmHuifangEdit::ReadEntry() const {
    VisitEntry e;
    e.HuifangEnd = cbHuifangEnd->currentText().trimmed();
    e.YewuHuifangResult = cbYewuHuifangResult->currentText().trimmed();
    std::vector<VisitOption> items;
    for (int r = 0; r < lstOptions->count(); ++r)
        items.push_back({lstOptions->item(r)->text(), lstOptions->item(r)->checkState() == Qt::Checked});
    // The option texts are joined, with both headings passed in, into three texts that fill
    // HuifangNote1 to HuifangNote3.
    const auto notes = JoinVisitOptions(items, complaintHeading_, suggestionHeading_);
    e.HuifangNote1 = notes[0];
    e.HuifangNote2 = notes[1];
    e.HuifangNote3 = notes[2];
    e.Notes = memNotes->toPlainText().trimmed();
    // The visit date is stored at midnight. With no date entered, the field keeps VisitEntry's
    // default.
    if (edtHuifangDate->hasValue())
        e.HuifangDate = QDateTime(edtHuifangDate->date(), QTime(0, 0));
    return e;
}

bool TFrmHuifangEdit::SaveVisit() {
    const VisitEntry entry = ReadEntry();
    // Only 对驾驶员 is required. 对业务员 may be left empty.
    if (entry.HuifangEnd.isEmpty()) {
        core::ShowInfo(QStringLiteral("请选择回访结果!"));
        cbHuifangEnd->setFocus();
        return false;
    }
    bool saved = false;
    try {
        db::Connection& conn = core::DM_data->conn();
        // In order mode, saving needs a loaded order. Without one, saved stays false and the
        // failure message appears without any database call.
        if (mode_ != VisitOfOrder || order_) {
            VisitData::save(conn, mode_, id_, order_ ? &*order_ : nullptr, entry, core::DM_data->LoginUserID,
                            core::GetServerDateTime());
            saved = true;
        }
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, QStringLiteral("UntHuifangEdit"), QStringLiteral("SaveVisit"), QString::number(id_));
    }
    if (!saved) {
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // In order mode the log text is the label's text, including its 租赁单号 prefix.
    if (mode_ == VisitOfOrder)
        core::write_sys_log(core::DM_data->LoginUserID, kOrderCaption, lblDanhao->text());
    else
        core::write_sys_log(core::DM_data->LoginUserID, kCustomerCaption,
                            QStringLiteral("客户回访 客户编号：") + customCode_);
    core::ShowInfo(QStringLiteral("保存成功!"));
    // Reloading shows the new visit in the history and resets the entry area for the next visit.
    LoadRecord(id_);
    return true;
}

void TFrmHuifangEdit::btnSaveClick() {
    SaveVisit();
}

void TFrmHuifangEdit::btnPriorClick() {
    // The navigator moves the caller's list. The id comes from the FixNum column in order mode and
    // from CustomID in customer mode. At the first row, prior returns false and nothing reloads.
    if (navigator_->prior())
        LoadRecord(navigator_->value(mode_ == VisitOfOrder ? QStringLiteral("FixNum") : QStringLiteral("CustomID"))
                       .toLongLong());
}

void TFrmHuifangEdit::btnNextClick() {
    if (navigator_->next())
        LoadRecord(navigator_->value(mode_ == VisitOfOrder ? QStringLiteral("FixNum") : QStringLiteral("CustomID"))
                       .toLongLong());
}

void ShowHuifangEdit(qint64 id, int mode, core::DataGrid* list) {
    // No result is returned. The caller learns about saves only through its own list.
    TFrmHuifangEdit dialog(id, mode, list);
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace customers
