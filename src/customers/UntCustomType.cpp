/*
 * A dialog that lists, adds, edits and deletes the CustomInfo_Type rows of one TypeFlag, either
 * the customer types or the gifts, with its labels, layout and defaults switched by the flag. A
 * small state machine drives it. StateBrowse reloads the list, and a double click loads a row into
 * StateChosen. 新增 and 修改 enter StateNew and StateEdit, and saving, deleting or cancelling returns
 * to StateBrowse. current_ carries the record being shown or edited, and FormShow writes the entry
 * log row that the destructor matches with the exit row.
 */
#include "customers/UntCustomType.h"

#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

// True only for kTypeFlagGift; every other flag is handled as customer types.
bool isGift(int flag) {
    return flag == kTypeFlagGift;
}

} // namespace

// The caption follows the flag and serves as the window title, the log's form name and the error
// log's context.
TFrmCustomType::TFrmCustomType(int typeFlag, QWidget* parent)
    : QDialog(parent), typeFlag_(typeFlag),
      caption_(isGift(typeFlag) ? QStringLiteral("赠品管理") : QStringLiteral("客户类型")) {
    setObjectName(QStringLiteral("TFrmCustomType"));
    setWindowTitle(caption_);
    const bool gift = isGift(typeFlag);

    // The same three fields hold a gift's name, value and needed points, or a type's name, default
    // discount and points per 1 yuan spent.
    LabelName = new QLabel(gift ? QStringLiteral("赠品名称") : QStringLiteral("类型名称"), this);
    LabelDis = new QLabel(gift ? QStringLiteral("价值(元)") : QStringLiteral("默认折扣"), this);
    LabelJifen = new QLabel(gift ? QStringLiteral("需要积分") : QStringLiteral("积分/消费1元"), this);
    edtTypeName = core::NewLineEdit(this, "edtTypeName");
    edtTypeDis = new core::TMoneyEdit(this);
    edtTypeDis->setObjectName(QStringLiteral("edtTypeDis"));
    edtTypeJifen = new core::TMoneyEdit(this);
    edtTypeJifen->setObjectName(QStringLiteral("edtTypeJifen"));
    edtTypeNote = core::NewLineEdit(this, "edtTypeNote");

    auto* fields = new QGridLayout;
    fields->addWidget(LabelName, 0, 0, Qt::AlignRight);
    if (gift) {
        // The points stand beside the name and take its width; the value comes below.
        fields->addWidget(edtTypeName, 0, 1);
        fields->addWidget(LabelJifen, 0, 2, Qt::AlignRight);
        fields->addWidget(edtTypeJifen, 0, 3);
        fields->addWidget(LabelDis, 1, 0, Qt::AlignRight);
        fields->addWidget(edtTypeDis, 1, 1);
    } else {
        // For a customer type the discount takes the right half of the first row and the points go
        // below the name.
        fields->addWidget(edtTypeName, 0, 1);
        fields->addWidget(LabelDis, 0, 2, Qt::AlignRight);
        fields->addWidget(edtTypeDis, 0, 3);
        fields->addWidget(LabelJifen, 1, 0, Qt::AlignRight);
        fields->addWidget(edtTypeJifen, 1, 1);
    }
    // 说明 sits in the right half of the second row in both layouts.
    fields->addWidget(new QLabel(QStringLiteral("说明"), this), 1, 2, Qt::AlignRight);
    fields->addWidget(edtTypeNote, 1, 3);

    btnAdd = core::NewPushButton(this, "btnAdd", QStringLiteral("新增"));
    btnEdit = core::NewPushButton(this, "btnEdit", QStringLiteral("修改"));
    btnDel = core::NewPushButton(this, "btnDel", QStringLiteral("删除"));
    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnCancel = core::NewPushButton(this, "btnCancel", QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnSave, btnCancel})
        buttons->addWidget(b);

    // Rows are keyed by CustomType, so TypeList->key(row) gives the id that ChooseRow loads.
    TypeList = new core::ListModel(this);
    TypeList->setObjectName(QStringLiteral("TypeList"));
    TypeList->setKeyField(QStringLiteral("CustomType"));
    TypeList->setColumns({
        {QStringLiteral("TypeName"), gift ? QStringLiteral("赠品名称") : QStringLiteral("类型名称"), 120},
        {QStringLiteral("TypeDis"), gift ? QStringLiteral("价值(元)") : QStringLiteral("默认折扣"), 70},
        {QStringLiteral("TypeJifen"), gift ? QStringLiteral("需要积分") : QStringLiteral("每消费1元积分"), 90},
        {QStringLiteral("TypeNote"), QStringLiteral("说明"), 180},
    });
    DBGrid1 = new core::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Editing happens only in the fields above the grid, never in the grid itself.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setListModel(TypeList);
    connect(DBGrid1, &core::DataGrid::titleClicked, this, [this](int column) { core::SortColumnByTitle(DBGrid1, column); });
    // A double click is the only way to choose a row; ChooseRow ignores it while adding or
    // editing.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { ChooseRow(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);
    resize(560, 420);

    connect(btnAdd, &QPushButton::clicked, this, &TFrmCustomType::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmCustomType::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TFrmCustomType::btnDelClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCustomType::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCustomType::btnCancelClick);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
}

TFrmCustomType::~TFrmCustomType() {
    // The exit row is written only when FormShow has written the entry row.
    if (entryLogged_)
        core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("退出") + caption_);
}

void TFrmCustomType::FormShow() {
    // The entry row is logged once, however often FormShow runs. Each call also resets to
    // browsing, which reloads the list.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("进入") + caption_);
    }
    SetState(StateBrowse);
}

void TFrmCustomType::requery() {
    // The query keeps to this dialog's flag, so the gift list and the type list never mix.
    TypeList->setWholeStatement(
        QStringLiteral("SELECT * FROM CustomInfo_Type WHERE TypeFlag = ? ORDER BY CustomType"), {typeFlag_});
    // On a database error the failure is logged and the field formats are not applied.
    try {
        TypeList->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCustomType"), QStringLiteral("requery"), caption_);
        return;
    }
    core::SetFieldFormats(TypeList, false);
}

void TFrmCustomType::clearFields() {
    edtTypeName->clear();
    edtTypeDis->clear();
    edtTypeJifen->clear();
    edtTypeNote->clear();
}

void TFrmCustomType::showRecord(const CustomTypeRecord& r) {
    edtTypeName->setText(r.TypeName);
    edtTypeDis->setMoney(r.TypeDis);
    edtTypeJifen->setMoney(r.TypeJifen);
    edtTypeNote->setText(r.TypeNote);
}

void TFrmCustomType::SetState(State state) {
    state_ = state;
    const bool editing = state == StateNew || state == StateEdit;
    // 新增 stays enabled while adding, so pressing it again clears the fields. 修改 and 删除 need a
    // chosen row.
    btnAdd->setEnabled(state != StateEdit);
    btnEdit->setEnabled(state == StateChosen);
    btnDel->setEnabled(state == StateChosen);
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
    // The grid is disabled while editing, so the chosen row can't change under unsaved fields.
    DBGrid1->setEnabled(!editing);
    for (QLineEdit* e : {edtTypeName, static_cast<QLineEdit*>(edtTypeDis), static_cast<QLineEdit*>(edtTypeJifen), edtTypeNote})
        e->setReadOnly(!editing);
    switch (state) {
    case StateNew:
        // A fresh record has CustomType 0, which btnEditClick and btnDelClick refuse, and it
        // carries this dialog's flag.
        current_ = CustomTypeRecord();
        current_.TypeFlag = typeFlag_;
        clearFields();
        // A new customer type starts with discount 1; a gift's value starts empty.
        if (!isGift(typeFlag_))
            edtTypeDis->setText(QStringLiteral("1"));
        edtTypeName->setFocus();
        break;
    case StateEdit:
        edtTypeName->setFocus();
        break;
    case StateBrowse:
        // Browsing forgets the chosen record and reloads the list, so a save or a delete shows at
        // once.
        current_ = CustomTypeRecord();
        clearFields();
        requery();
        break;
    // ChooseRow has already filled the fields and current_.
    case StateChosen:
        break;
    }
}

void TFrmCustomType::ChooseRow(int row) {
    // Ignored while adding or editing, when the list is not open, or for a row outside it.
    if (state_ == StateNew || state_ == StateEdit || !TypeList->isOpen() || row < 0 || row >= TypeList->rowCount())
        return;
    std::optional<CustomTypeRecord> r;
    try {
        // The row is read again by its key rather than taken from the grid, so the fields show
        // what is stored. When no record comes back, nothing changes.
        r = CustomTypeData::load(core::DM_data->conn(), TypeList->key(row).toLongLong());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCustomType"), QStringLiteral("ChooseRow"), caption_);
        return;
    }
    if (!r)
        return;
    current_ = *r;
    showRecord(current_);
    SetState(StateChosen);
}

void TFrmCustomType::btnAddClick() {
    SetState(StateNew);
}

void TFrmCustomType::btnEditClick() {
    // Only a stored type, one whose CustomType is not 0, can be edited.
    if (state_ == StateChosen && current_.CustomType != 0)
        SetState(StateEdit);
}

void TFrmCustomType::btnDelClick() {
    if (state_ != StateChosen || current_.CustomType == 0)
        return;
    if (!core::AskYes(QStringLiteral("您是否确定要删除 %1 吗？").arg(current_.TypeName)))
        return;
    const qint64 id = current_.CustomType;
    // When ChangeUnlessRefused reports a refusal, the dialog stays on the chosen row and nothing
    // is logged.
    if (!core::ChangeUnlessRefused([&] { CustomTypeData::remove(core::DM_data->conn(), id); },
                                   QStringLiteral("UntCustomType"), QStringLiteral("btnDelClick"), current_.TypeName))
        return;
    core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("删除") + caption_ + QStringLiteral("：")
                                                                  + current_.TypeName);
    core::ShowInfo(QStringLiteral("删除成功!"));
    SetState(StateBrowse);
}

void TFrmCustomType::btnSaveClick() {
    if (state_ != StateNew && state_ != StateEdit)
        return;
    // The number fields are checked before anything else, so a malformed number stops the save
    // first.
    if (!core::CheckNumberEdits(this))
        return;
    // Starting from current_ keeps the CustomType of an edited record; a new record carries 0.
    CustomTypeRecord r = current_;
    r.TypeFlag = typeFlag_;
    r.TypeName = edtTypeName->text().trimmed();
    if (r.TypeName.isEmpty()) {
        core::ShowInfo(LabelName->text() + QStringLiteral("不能为空!"));
        edtTypeName->setFocus();
        return;
    }
    // A gift needs its points typed; a type's points may stay empty.
    if (isGift(typeFlag_) && edtTypeJifen->text().trimmed().isEmpty()) {
        core::ShowInfo(LabelJifen->text() + QStringLiteral("不能为空!"));
        edtTypeJifen->setFocus();
        return;
    }
    r.TypeDis = edtTypeDis->money();
    // An empty discount on a customer type is saved as 1 unit, so a blank field saves 1. A gift's
    // empty value stays empty.
    if (!r.TypeDis && !isGift(typeFlag_))
        r.TypeDis = Money::fromUnits(1);
    // Empty points are saved as a default-constructed Money.
    r.TypeJifen = edtTypeJifen->money().value_or(Money());
    r.TypeNote = edtTypeNote->text().trimmed();
    try {
        // On a duplicate, a message is shown and the dialog stays in editing with the fields kept.
        // After a database error is logged, it also stays in editing.
        if (CustomTypeData::save(core::DM_data->conn(), r) == CustomTypeSaveResult::Duplicate) {
            core::ShowInfo(QStringLiteral("信息重复，不能保存!"));
            edtTypeName->setFocus();
            return;
        }
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntCustomType"), QStringLiteral("btnSaveClick"), r.TypeName);
        return;
    }
    core::ShowInfo(QStringLiteral("信息保存成功!"));
    // Only a successful save returns to browsing and reloads the list.
    SetState(StateBrowse);
}

void TFrmCustomType::btnCancelClick() {
    // Cancelling drops the typed fields, resets current_ and reloads the list.
    SetState(StateBrowse);
}

void ShowCustomType(int typeFlag) {
    // Any flag other than the gift flag opens the customer types.
    TFrmCustomType dialog(typeFlag == kTypeFlagGift ? kTypeFlagGift : kTypeFlagCustomerType);
    // FormShow runs before the modal loop, so the entry is logged and the list loaded. The
    // destructor logs the exit when the dialog leaves scope.
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace customers
