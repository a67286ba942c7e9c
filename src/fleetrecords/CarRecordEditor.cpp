/*
 * Edits one car record of a given kind: the constructor lays out a two-column grid of label and
 * control pairs from the kind's field list, and keeps in `controls_` one control per field at the
 * same index as `info_.fields`. `FormShow` must run before editing: it fills the lists, sets the
 * defaults and, for an existing record, shows the stored row over them. Saving runs `checkFields`,
 * then `readValues`, then `CarRecordStore::save` with the row version read at load. Date pickers
 * that show only a day keep the time of day in the `kHeldTime` property, so a saved value keeps
 * the time it was loaded or defaulted with.
 */
#include "fleetrecords/CarRecordEditor.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/RecordMap.h"
#include "documents/ScheduleCheck.h"
#include "fleet/FixPmxhSelect.h"
#include "fleet/PlateText.h"
#include "fleetrecords/CarRecords.h"
#include "organisation/PartnerData.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fleet {

namespace {

using T = RecordFieldType;

// The time a date picker keeps while only its date is shown and edited.
const char* const kHeldTime = "heldTime";

// The unit name passed to the error logs of this editor.
const QString kUnit = QStringLiteral("CarRecordEditor");

// Captions are kept as UTF-16 literals; the label keeps their spacing as written.
QString labelText(const char16_t* caption) {
    return QString::fromUtf16(caption);
}

// The caption without the spacing of the labels ("车 管 所" → "车管所").
QString plainCaption(const char16_t* caption) {
    return QString::fromUtf16(caption).remove(QLatin1Char(' '));
}

// Where the entries of a partner list are made: partners of that type in 往来单位, which files
// each partner under a folder made first.
QString partnersWhere(const QString& what, int partnerKind) {
    // A partner kind without a name in `PartnerKindNames()` leaves the quoted type in the hint
    // empty.
    return core::WhereEntriesAreMade(QStringLiteral("企业管理-往来单位"), what,
                                     QStringLiteral("（单位类型选“%1”，往来单位须先建立目录）")
                                         .arg(organisation::PartnerKindNames().value(partnerKind)));
}

QString departmentsWhere() {
    return core::WhereEntriesAreMade(QStringLiteral("企业管理-部门设置"), QStringLiteral("部门"));
}

// A null value of string type, so an empty date binds as a typed NULL rather than an invalid
// variant.
QVariant nullValue() {
    return QVariant(QMetaType(QMetaType::QString));
}

// The amount of an amount field: as loaded, every decimal, until the operator types in it.
std::optional<Money> amountOf(const QWidget* control) {
    // Any control that is not a money edit yields nullopt, which callers treat as no amount.
    const auto* edit = qobject_cast<const core::TMoneyEdit*>(control);
    return edit ? edit->money() : std::nullopt;
}

// The index of the item showing exactly `text` (trimmed), -1 when none.
int itemOf(const QComboBox* combo, const QString& text) {
    // Empty or all-blank text never matches, even when the list holds an empty item.
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return -1;
    // The current item is tried first, so when two items show the same text the selected one wins
    // over the first in the list.
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current).trimmed() == shown)
        return current;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == shown)
            return i;
    return -1;
}

// The date of a picker at the time it keeps (midnight when it keeps none).
QDateTime pickedDateTime(const core::TDateEdit* date) {
    // An unset property converts to an invalid time, which is why midnight is the fallback.
    const QTime held = date->property(kHeldTime).toTime();
    return QDateTime(date->date(), held.isValid() ? held : QTime(0, 0));
}

// Seconds and milliseconds are dropped: 14:37:52.300 becomes 14:37:00.
QDateTime toMinute(const QDateTime& dt) {
    return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute()));
}

} // namespace

// The title is the kind's caption followed by 修改 when a record id is given, or by 添加 when it is 0
// and a new record is made.
TFrmCarRecordEdit::TFrmCarRecordEdit(int kind, qint64 recordId, const QString& plate, QWidget* parent)
    : QDialog(parent), kind_(kind), recordId_(recordId), info_(recordEditorInfo(kind)) {
    setObjectName(QString::fromLatin1(info_.formClass));
    caption_ = QString::fromUtf16(carRecordKind(kind).caption) +
               (recordId != 0 ? QStringLiteral("修改") : QStringLiteral("添加"));
    setWindowTitle(caption_);

    auto* grid = new QGridLayout;
    int slot = 0;
    // Two pairs per row: slot 0 goes to row 0, columns 0 and 1; slot 1 to row 0, columns 2 and 3;
    // slot 2 to row 1, columns 0 and 1.
    const auto place = [&](const QString& label, QWidget* control) {
        grid->addWidget(new QLabel(label, this), slot / 2, (slot % 2) * 2, Qt::AlignRight);
        grid->addWidget(control, slot / 2, (slot % 2) * 2 + 1);
        ++slot;
    };

    // The number is never typed: it comes from the stored row or from what the save returns.
    Danhao = core::NewLineEdit(this, "Danhao");
    Danhao->setReadOnly(true);
    CarCPH = core::NewLineEdit(this, "CarCPH");
    // A plate passed in pre-fills the field; a stored record's plate replaces it in `showRecord`.
    CarCPH->setText(plate.trimmed());
    DanDate = new core::TDateEdit(core::TDateEdit::Date, this);
    DanDate->setObjectName(QStringLiteral("DanDate"));
    place(QStringLiteral("单据编号"), Danhao);
    place(QStringLiteral("车 牌 号"), CarCPH);
    place(QStringLiteral("制单日期"), DanDate);

    // Controls are appended in field order, so `controls_[i]` belongs to `info_.fields[i]`;
    // `field`, `fillLists`, `showRecord`, `checkFields` and `readValues` all rely on this pairing.
    for (const RecordField& f : info_.fields) {
        QWidget* control = newControl(f);
        controls_.push_back(control);
        place(labelText(f.caption), control);
    }

    JsMan = new QComboBox(this);
    JsMan->setObjectName(QStringLiteral("JsMan"));
    JsMan->setEditable(true);
    // Typed text is never added as an item; `checkFields` accepts such text, and `readValues` then
    // stores the operator as the handler.
    JsMan->setInsertPolicy(QComboBox::NoInsert);
    CMBDepartID = new QComboBox(this);
    CMBDepartID->setObjectName(QStringLiteral("CMBDepartID"));
    place(QStringLiteral("经 办 人"), JsMan);
    place(labelText(info_.storeCaption), CMBDepartID);

    Notes = new QPlainTextEdit(this);
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setFixedHeight(60);
    // Rounding up puts the notes on the first row after the last pair: with 7 slots used (last at
    // row 3, left half) or 8 (row 3 full), (slot+1)/2 gives row 4.
    const int notesRow = (slot + 1) / 2;
    grid->addWidget(new QLabel(QStringLiteral("备    注"), this), notesRow, 0, Qt::AlignRight | Qt::AlignTop);
    // The notes span the remaining three columns of their row.
    grid->addWidget(Notes, notesRow, 1, 1, 3);

    const core::SavePrintCloseButtons saveButtons = core::NewSavePrintCloseButtons(this, "RzBitBtn2");
    btnSave = saveButtons.save;
    BtnPrint = saveButtons.print;
    RzBitBtn2 = saveButtons.close;
    QHBoxLayout* buttons = nullptr;
    // Only accident records get the image button, placed before the save, print and close buttons.
    if (kind_ == CarRecordAccident) {
        btnImage = core::NewPushButton(this, "btnImage", QStringLiteral("事故图片"));
        buttons = core::RightButtonRow({btnImage, btnSave, BtnPrint, RzBitBtn2});
        connect(btnImage, &QPushButton::clicked, this, &TFrmCarRecordEdit::btnImageClick);
    } else {
        buttons = core::RightButtonRow({btnSave, BtnPrint, RzBitBtn2});
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    InstallCarAddSelect(CarCPH, 395);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCarRecordEdit::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmCarRecordEdit::BtnPrintClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

// Leaving is logged only when `FormShow` logged an entry, so a dialog never shown logs nothing.
TFrmCarRecordEdit::~TFrmCarRecordEdit() {
    if (entryLogged_)
        core::LogFormLeft(caption_);
}

// Builds the control for one field type. Partner and insurer combos react to a chosen item by
// filling contact fields. For internal use and maintenance, each amount whose column starts with
// DanPrice recomputes the total; for refuelling, price and number recompute the product.
QWidget* TFrmCarRecordEdit::newControl(const RecordField& f) {
    QWidget* control = nullptr;
    switch (f.type) {
    case T::Text:
        control = new QLineEdit(this);
        break;
    case T::Partner:
    case T::Insurer:
    case T::Staff:
    case T::DictText: {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // `activated` fires only on a choice from the list, not on typed text, so typing a name
        // never triggers the lookup.
        if (f.type == T::Partner || f.type == T::Insurer)
            connect(combo, &QComboBox::activated, this, [this, combo] { partnerChosen(combo); });
        control = combo;
        break;
    }
    case T::DictOrder:
        control = new QComboBox(this); // holds only the list's values
        break;
    case T::Amount:
    case T::Quantity:
    case T::Product: {
        // Amounts, quantities and products all use the money edit, so `amountOf` can read any of
        // them.
        auto* edit = new core::TMoneyEdit(this);
        const QString column = QString::fromLatin1(f.column);
        if (kind_ == CarRecordInternalUse || kind_ == CarRecordMaintenance) {
            if (column.startsWith(QLatin1String("DanPrice")))
                connect(edit, &QLineEdit::textChanged, this, &TFrmCarRecordEdit::recomputeTotal);
        } else if (kind_ == CarRecordRefuel && (column == QLatin1String("DanPrice") || column == QLatin1String("DanNumber"))) {
            connect(edit, &QLineEdit::textChanged, this, &TFrmCarRecordEdit::recomputeProduct);
        }
        control = edit;
        break;
    }
    case T::Total: {
        auto* edit = new core::TMoneyEdit(this);
        // The operator cannot type a total; it is shown from the stored row or recomputed from the
        // prices.
        edit->setReadOnly(true);
        control = edit;
        break;
    }
    case T::DatePicker:
    case T::MaskedDate:
        control = new core::TDateEdit(core::TDateEdit::Date, this);
        break;
    case T::MaskedDateTime:
        control = new core::TDateEdit(core::TDateEdit::DateTime, this);
        break;
    }
    // The object name is the column name; `partnerChosen` tells the accident's workshop apart by
    // it.
    control->setObjectName(QString::fromLatin1(f.column));
    return control;
}

// Linear search over the field list; nullptr when this kind has no such column.
QWidget* TFrmCarRecordEdit::field(const QString& column) const {
    for (std::size_t i = 0; i < info_.fields.size(); ++i)
        if (column == QLatin1String(info_.fields[i].column))
            return controls_[i];
    return nullptr;
}

QComboBox* TFrmCarRecordEdit::comboField(const QString& column) const {
    return qobject_cast<QComboBox*>(field(column));
}

QLineEdit* TFrmCarRecordEdit::editField(const QString& column) const {
    return qobject_cast<QLineEdit*>(field(column));
}

core::TDateEdit* TFrmCarRecordEdit::dateField(const QString& column) const {
    return qobject_cast<core::TDateEdit*>(field(column));
}

// The order matters: lists are filled before any item can be selected, and the defaults come
// before the stored row so that a loaded record overrides them. What has been shown is marked as
// saved only after every value is in place.
void TFrmCarRecordEdit::FormShow() {
    fillLists();
    setDefaults();
    // A record that cannot be read stops the set-up: an empty editor must not save over it.
    if (recordId_ != 0)
        showRecord(recordId_, CarRecordStore::load(core::DM_data->conn(), recordId_));
    // The entry is logged once, however often the dialog is shown.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(caption_);
    }
    // Printing needs the kind's print right; the print click checks it again before saving.
    BtnPrint->setEnabled(core::HasRight(carRecordKind(kind_).right(kRecordPrint)));
    core::MarkInputSaved(this);
}

void TFrmCarRecordEdit::fillLists() {
    const CarRecordKindInfo& kindInfo = carRecordKind(kind_);
    // The partner lists are restricted by partner type, bound as a parameter.
    const QString partnerCondition = QStringLiteral(" and LeixingFlag = ?");
    for (std::size_t i = 0; i < info_.fields.size(); ++i) {
        const RecordField& f = info_.fields[i];
        auto* combo = qobject_cast<QComboBox*>(controls_[i]);
        if (f.type == T::Partner) {
            // The accident's workshop is a maintenance company.
            const int partnerKind = kind_ == CarRecordAccident ? 3 : kindInfo.partnerKind;
            core::FillClientDepartCombo(combo, 1, partnerCondition, {partnerKind});
        } else if (f.type == T::Insurer) {
            // The insurer list always offers partners of type 2.
            core::FillClientDepartCombo(combo, 1, partnerCondition, {2});
        } else if (f.type == T::DictOrder) {
            core::FillSBCombo(combo, f.list);
        } else if (f.type == T::DictText) {
            core::FillSBCombo(combo, f.list, true);
        }
    }
    core::FillClientDepartCombo(CMBDepartID, 2);
    core::FillPensonCombo(JsMan, -1);
    // The staff fields (user, person held responsible) offer the handler's list.
    for (std::size_t i = 0; i < info_.fields.size(); ++i) {
        // Staff fields copy the handler's list, text and code alike, so a stored staff code can be
        // selected in them.
        if (info_.fields[i].type != T::Staff)
            continue;
        auto* combo = static_cast<QComboBox*>(controls_[i]);
        // Clearing first makes item j of the copy the same as item j of `JsMan`, which the
        // `setItemData(j, …)` call depends on.
        combo->clear();
        for (int j = 0; j < JsMan->count(); ++j) {
            combo->addItem(JsMan->itemText(j));
            combo->setItemData(j, JsMan->itemData(j, core::kComboCodeRole), core::kComboCodeRole);
        }
        // Staff fields start with nothing selected; the handler alone defaults to the operator.
        combo->setCurrentIndex(-1);
    }
    // A list that offers nothing says where its entries are made.
    for (std::size_t i = 0; i < info_.fields.size(); ++i)
        if (auto* combo = qobject_cast<QComboBox*>(controls_[i]))
            combo->setToolTip(core::OffersNothing(combo) ? emptyListText(info_.fields[i], combo) : QString());
    JsMan->setToolTip(core::RequiredStaffText(JsMan, QStringLiteral("经办人"), QString()));
    CMBDepartID->setToolTip(core::OffersNothing(CMBDepartID) ? departmentsWhere() : QString());
}

QString TFrmCarRecordEdit::emptyListText(const RecordField& f, const QComboBox* combo) const {
    // Spaces are removed from the caption for the message (车 管 所 becomes 车管所).
    const QString caption = plainCaption(f.caption);
    switch (f.type) {
    case T::Partner:
        // The accident's workshop is a maintenance company.
        return partnersWhere(caption, kind_ == CarRecordAccident ? 3 : carRecordKind(kind_).partnerKind);
    case T::Insurer:
        return partnersWhere(caption, 2);
    case T::Staff:
        return core::RequiredStaffText(combo, caption, QString());
    default:
        return core::WhereEntriesAreMade(QStringLiteral("基础设置-数据字典"), caption);
    }
}

void TFrmCarRecordEdit::setDefaults() {
    // The server clock is read once, so the document date and the begin date of most kinds share
    // one instant.
    const QDateTime now = core::GetServerDateTime();
    DanDate->setDate(now.date());
    // The picker shows only the day, so the time of now is kept for the save.
    DanDate->setProperty(kHeldTime, now.time());
    for (std::size_t i = 0; i < info_.fields.size(); ++i) {
        const RecordField& f = info_.fields[i];
        const QString column = QString::fromLatin1(f.column);
        auto* date = qobject_cast<core::TDateEdit*>(controls_[i]);
        if (!date)
            continue;
        // Internal use defaults its due date to now as well; every other kind defaults only its
        // begin date.
        if (column == QLatin1String("BeginDate") || (kind_ == CarRecordInternalUse && column == QLatin1String("NextDate"))) {
            if (f.type == T::MaskedDateTime) {
                // Internal use reads the clock once for both times; a violation reads it again.
                date->setDateTime(toMinute(kind_ == CarRecordViolation ? core::GetServerDateTime() : now));
            } else {
                date->setDate(now.date());
                date->setProperty(kHeldTime, now.time());
            }
        } else if (column == QLatin1String("EndDate") && info_.endDateDays > 0) {
            // The end date lies `endDateDays` after now, keeping the time of day; with 30 days a
            // record made on the 1st ends on the 31st. Zero or fewer days leaves it unset.
            const QDateTime end = now.addDays(info_.endDateDays);
            date->setDate(end.date());
            date->setProperty(kHeldTime, end.time());
        }
    }
    // The handler defaults to the logged-in user; the store is preset to the user's department
    // only when the kind asks for it.
    core::SelectComboCode(JsMan, core::DM_data->LoginUserID);
    CMBDepartID->setCurrentIndex(info_.presetStore ? core::FindComboID(CMBDepartID, core::DM_data->LoginDepartID) : -1);
}

// Unlike `FormShow`, a read failure here is logged and the editor keeps what it shows.
void TFrmCarRecordEdit::loadRecord(qint64 id) {
    try {
        showRecord(id, CarRecordStore::load(core::DM_data->conn(), id));
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kUnit, QStringLiteral("loadRecord"), QString::number(id));
    }
}

void TFrmCarRecordEdit::showRecord(qint64 id, const std::optional<QVariantHash>& row) {
    // A record that is not found leaves the editor, its id and its row version unchanged.
    if (!row)
        return;
    const QVariantHash& r = *row;
    recordId_ = id;
    // The row version travels to the save, which refuses when the record changed since it was
    // read.
    rowVersion_ = r.value(QStringLiteral("RowVersion")).toLongLong();
    Danhao->setText(r.value(QStringLiteral("Danhao")).toString().trimmed());
    CarCPH->setText(r.value(QStringLiteral("CarCPH")).toString().trimmed());
    const QDateTime danDate = db::mapping::dateTimeFromDb(r.value(QStringLiteral("DanDate")), db::OldDateAsNull);
    DanDate->setDate(danDate.date());
    DanDate->setProperty(kHeldTime, danDate.time());
    // Each field's value is found by its column name in the row.
    for (std::size_t i = 0; i < info_.fields.size(); ++i)
        showValue(info_.fields[i], controls_[i], r.value(QString::fromLatin1(info_.fields[i].column)));
    const auto depart = db::mapping::integerFromDb(r.value(QStringLiteral("DepartID")));
    // A NULL department selects nothing.
    core::SelectStoredID(CMBDepartID, depart ? std::optional<int>(int(*depart)) : std::nullopt);
    core::SelectStoredCode(JsMan, r.value(QStringLiteral("JsMan")).toString());
    Notes->setPlainText(r.value(QStringLiteral("Notes")).toString().trimmed());
}

void TFrmCarRecordEdit::showValue(const RecordField& f, QWidget* control, const QVariant& stored) {
    switch (f.type) {
    case T::Text:
        static_cast<QLineEdit*>(control)->setText(stored.toString().trimmed());
        break;
    case T::Partner:
    case T::Insurer:
    case T::DictText:
        core::SelectStoredText(static_cast<QComboBox*>(control), stored.toString());
        break;
    case T::Staff:
        core::SelectStoredCode(static_cast<QComboBox*>(control), stored.toString());
        break;
    // Dictionary-order fields store the item's id, not its text.
    case T::DictOrder: {
        const auto order = db::mapping::integerFromDb(stored);
        core::SelectStoredID(static_cast<QComboBox*>(control), order ? std::optional<int>(int(*order)) : std::nullopt);
        break;
    }
    case T::Amount:
    case T::Total:
    case T::Product:
        static_cast<core::TMoneyEdit*>(control)->setMoney(Money::fromDb(stored));
        break;
    // Quantities are shown as plain text rather than through `setMoney`.
    case T::Quantity: {
        const auto m = Money::fromDb(stored);
        static_cast<QLineEdit*>(control)->setText(m ? m->toPlainText() : QString());
        break;
    }
    case T::DatePicker:
    case T::MaskedDate:
    case T::MaskedDateTime: {
        auto* date = static_cast<core::TDateEdit*>(control);
        const QDateTime dt = db::mapping::dateTimeFromDb(stored, db::OldDateAsNull);
        // Old dates read as null and clear the picker; the held time then falls back to midnight.
        if (!dt.isValid())
            date->clearValue();
        else if (f.type == T::DatePicker)
            date->setDate(dt.date());
        else
            date->setDateTime(dt); // a date field shows the day and keeps the time for the save
        // The held time is kept for every date type, so a date-only picker saves the time that was
        // loaded.
        date->setProperty(kHeldTime, dt.isValid() ? dt.time() : QTime(0, 0));
        break;
    }
    }
}

// Sums whichever of DanPrice to DanPrice4 this kind has; missing or empty amounts count as zero.
// For example, 120.50 and 30 give 150.50; all empty leaves the total blank.
void TFrmCarRecordEdit::recomputeTotal() {
    auto* total = qobject_cast<core::TMoneyEdit*>(field(QStringLiteral("DanMoney")));
    if (!total)
        return;
    Money sum;
    for (const char* column : {"DanPrice", "DanPrice2", "DanPrice3", "DanPrice4"})
        sum += amountOf(field(QString::fromLatin1(column))).value_or(Money());
    total->setText(sum.isZero() ? QString() : sum.toPlainText());
}

// Both price and number are needed: 7.5 × 8 shows 60. Either one empty, or a product of zero,
// leaves the amount blank.
void TFrmCarRecordEdit::recomputeProduct() {
    QLineEdit* amount = editField(QStringLiteral("DanMoney"));
    if (!amount)
        return;
    std::optional<Money> product;
    const auto p = amountOf(field(QStringLiteral("DanPrice")));
    const auto q = amountOf(field(QStringLiteral("DanNumber")));
    if (p && q)
        product = *p * *q;
    amount->setText(product && !product->isZero() ? product->toPlainText() : QString());
}

// Looks the chosen partner up in ClientInfo by name and copies the first match's address, and for
// maintenance its phones.
void TFrmCarRecordEdit::partnerChosen(QComboBox* combo) {
    const QString name = combo->currentText().trimmed();
    if (combo->currentIndex() < 0 || name.isEmpty())
        return;
    // Only the workshop of an accident fills the repair address; the insurer fills nothing.
    if (kind_ == CarRecordAccident && combo->objectName() != QLatin1String("DanLianxiName"))
        return;
    QLineEdit* address = editField(QStringLiteral("DanLianxiAdder"));
    // Only maintenance has a phone field filled here.
    QLineEdit* phones = kind_ == CarRecordMaintenance ? editField(QStringLiteral("DanLianxiTel")) : nullptr;
    if (!address && !phones)
        return;
    try {
        db::Query q = core::OpenSQL(
            QStringLiteral("SELECT Address, MobilePhone, TelePhone FROM ClientInfo WHERE ClientName = ?"), {name});
        if (!q.next())
            return;
        // The phones join mobile and landline with a space; the outer trim drops the space when
        // one of them is empty.
        if (address)
            address->setText(q.value(0).toString().trimmed());
        if (phones)
            phones->setText((q.value(1).toString().trimmed() + QLatin1Char(' ') + q.value(2).toString().trimmed()).trimmed());
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kUnit, QStringLiteral("partnerChosen"), name);
    }
}

// Returns false so that callers can end a check with `return refuse(…)`.
bool TFrmCarRecordEdit::refuse(const QString& text, QWidget* control) {
    core::ShowInfo(text);
    control->setFocus();
    return false;
}

// Checks in a fixed order and stops at the first failure: the plate, each field in list order, the
// handler, the store, a violation's date, and last the schedule of internal use, so the schedule
// question comes only once everything else is valid.
bool TFrmCarRecordEdit::checkFields() {
    if (NormalizePlate(CarCPH->text()).isEmpty())
        return refuse(QStringLiteral("车牌号不能为空!"), CarCPH);
    for (std::size_t i = 0; i < info_.fields.size(); ++i) {
        const RecordField& f = info_.fields[i];
        QWidget* control = controls_[i];
        auto* combo = qobject_cast<QComboBox*>(control);
        // Combos and line edits give their trimmed text; any other control gives empty text.
        const QString text = combo ? combo->currentText().trimmed()
                           : qobject_cast<QLineEdit*>(control) ? static_cast<QLineEdit*>(control)->text().trimmed()
                                                               : QString();
        // `required` doubles as the message: a non-null text makes the field required and is what
        // is shown when it is empty.
        if (f.required && text.isEmpty()) {
            const QString message = QString::fromUtf16(f.required);
            return refuse(combo && core::OffersNothing(combo) ? emptyListText(f, combo) : message, control);
        }
        // Names offered by a list must be one of its entries: typed text that names nobody is
        // refused rather than stored as nobody.
        if ((f.type == T::Staff || f.type == T::Partner || f.type == T::Insurer) && !text.isEmpty() &&
            itemOf(combo, text) < 0) {
            const QString tail = f.type == T::Staff ? QStringLiteral("”不在人员列表中，请从列表中选择！")
                                                    : QStringLiteral("”不在列表中，请从列表中选择！");
            return refuse(plainCaption(f.caption) + QStringLiteral("“") + text + tail, control);
        }
    }
    if (JsMan->currentText().trimmed().isEmpty())
        return refuse(core::RequiredStaffText(JsMan, QStringLiteral("经办人"), QStringLiteral("请选择经办人!")), JsMan);
    // Both an unselected store and an item without an id are refused.
    if (CMBDepartID->currentIndex() < 0 || core::GetComboID(CMBDepartID) < 0)
        return refuse(core::OffersNothing(CMBDepartID) ? departmentsWhere() : QString::fromUtf16(info_.storeRequired),
                      CMBDepartID);
    if (kind_ == CarRecordViolation && !dateField(QStringLiteral("BeginDate"))->hasValue()) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("请输入正确的违章日期！"), ui::Icon::Information);
        dateField(QStringLiteral("BeginDate"))->setFocus();
        return false;
    }
    // Only internal use is checked against the car's schedule.
    if (kind_ == CarRecordInternalUse)
        return checkSchedule();
    return true;
}

// Asks about overlapping bookings of the car in the period. An accepted clash is remembered in
// `clashAccepted_` and passed to the save; Stop refuses the save; a database error refuses it too,
// after being logged.
bool TFrmCarRecordEdit::checkSchedule() {
    core::TDateEdit* begin = dateField(QStringLiteral("BeginDate"));
    core::TDateEdit* due = dateField(QStringLiteral("NextDate"));
    if (!begin->hasValue())
        return refuse(QStringLiteral("请输入正确的用车日期！"), begin);
    if (!due->hasValue())
        return refuse(QStringLiteral("请输入正确的到期日期！"), due);
    // Times go to the check at minute precision.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    try {
        const documents::ScheduleAnswer answer =
            documents::AskCarSchedule(documents::kScheduleInternalUse, recordId_, NormalizePlate(CarCPH->text()),
                                   begin->dateTime().toString(format), due->dateTime().toString(format));
        clashAccepted_ = answer == documents::ScheduleAnswer::ClashAccepted;
        return answer != documents::ScheduleAnswer::Stop;
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, kUnit, QStringLiteral("checkSchedule"), CarCPH->text());
        return false;
    }
}

// Converts one field's control to the value to store.
QVariant TFrmCarRecordEdit::valueOf(const RecordField& f, const QWidget* control) const {
    switch (f.type) {
    case T::Text:
        return static_cast<const QLineEdit*>(control)->text().trimmed();
    case T::Partner:
    case T::Insurer:
    case T::DictText:
        return static_cast<const QComboBox*>(control)->currentText().trimmed();
    case T::Staff: {
        const auto* combo = static_cast<const QComboBox*>(control);
        // A staff field stores the code of the item its text matches; text that matches no item
        // stores NULL through the empty-as-null rule.
        const int i = itemOf(combo, combo->currentText());
        return db::mapping::textToDb(i >= 0 ? combo->itemData(i, core::kComboCodeRole).toString() : QString(),
                                     db::EmptyAsNull);
    }
    case T::DictOrder: {
        // A dictionary order without a selection stores NULL.
        const int id = core::GetComboID(static_cast<const QComboBox*>(control));
        return db::mapping::integerToDb(id >= 0 ? std::optional<qint64>(id) : std::nullopt, 0);
    }
    case T::Amount:
    case T::Quantity:
    case T::Total:
    case T::Product:
        return db::mapping::moneyToDb(amountOf(control), 0);
    case T::DatePicker: {
        const auto* date = static_cast<const core::TDateEdit*>(control);
        if (!date->hasValue())
            return nullValue();
        return db::mapping::dateTimeToDb(pickedDateTime(date), 0);
    }
    case T::MaskedDate:
    case T::MaskedDateTime:
        // Masked fields store the picker's own value, with no held time added.
        return db::mapping::dateTimeToDb(static_cast<const core::TDateEdit*>(control)->valueToStore(), 0);
    }
    return nullValue();
}

// The values go out in a fixed order: plate, document date, the kind's fields in list order, then
// store, handler and notes.
CarRecordStore::Values TFrmCarRecordEdit::readValues() const {
    CarRecordStore::Values values;
    values.emplace_back(QStringLiteral("CarCPH"), NormalizePlate(CarCPH->text()));
    // A document date left empty takes the server's.
    const QDateTime danDate = DanDate->hasValue() ? pickedDateTime(DanDate) : core::GetServerDateTime();
    values.emplace_back(QStringLiteral("DanDate"), db::mapping::dateTimeToDb(danDate, 0));
    for (std::size_t i = 0; i < info_.fields.size(); ++i)
        values.emplace_back(QString::fromLatin1(info_.fields[i].column), valueOf(info_.fields[i], controls_[i]));
    // Only a positive department id is stored; 0 or less stores NULL.
    const int depart = core::GetComboID(CMBDepartID);
    values.emplace_back(QStringLiteral("DepartID"),
                        db::mapping::integerToDb(depart > 0 ? std::optional<qint64>(depart) : std::nullopt, 0));
    // A handler typed but not chosen is the operator.
    const int handler = itemOf(JsMan, JsMan->currentText());
    const QString code = handler >= 0 ? JsMan->itemData(handler, core::kComboCodeRole).toString().trimmed()
                                      : core::DM_data->LoginUserID.trimmed();
    values.emplace_back(QStringLiteral("JsMan"), code);
    values.emplace_back(QStringLiteral("Notes"), Notes->toPlainText().trimmed());
    return values;
}

// Number edits are checked before the fields. On success the id, row version and number the store
// returns replace the editor's, so a second save updates the same record.
bool TFrmCarRecordEdit::SaveRecord() {
    if (!core::CheckNumberEdits(this) || !checkFields())
        return false;
    // A refusal keeps the input on screen; any other database error is written to the error file
    // and reported as a failed save.
    CarRecordStore::Saved saved;
    try {
        saved = CarRecordStore::save(core::DM_data->conn(), kind_, recordId_, readValues(), core::DM_data->LoginUserID,
                                     clashAccepted_, rowVersion_);
    } catch (const db::Refused& r) {
        // Approved, changed or deleted on another workstation meanwhile, or the car booked there:
        // what the operator typed stays on screen; he reopens the record to see it as it is now.
        core::ShowInfo(r.message());
        return false;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, kUnit, QStringLiteral("SaveRecord"), CarCPH->text());
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // A new record gets its id here, so the image button and later saves see it as existing.
    recordId_ = saved.id;
    rowVersion_ = saved.rowVersion;
    Danhao->setText(saved.number);
    if (itemOf(JsMan, JsMan->currentText()) < 0) {
        // The handler saved is the operator: show him.
        JsMan->setCurrentIndex(-1);
        core::SelectComboCode(JsMan, core::DM_data->LoginUserID);
        if (JsMan->currentIndex() < 0)
            JsMan->setEditText(core::DM_data->LoginUserName);
    }
    core::ShowInfo(QStringLiteral("保存成功!"));
    core::write_sys_log(core::DM_data->LoginUserID, caption_, QStringLiteral("保存 单据编号：") + saved.number);
    core::MarkInputSaved(this);
    return true;
}

// Kinds that stay open reload the saved row and show it as the saved state; the others close the
// dialog as accepted.
void TFrmCarRecordEdit::afterSave() {
    if (info_.staysOpen) {
        loadRecord(recordId_);
        core::MarkInputSaved(this);
    } else {
        accept();
    }
}

void TFrmCarRecordEdit::btnSaveClick() {
    if (SaveRecord())
        afterSave();
}

// The record is saved before printing, so the document printed under its number matches what is
// stored.
void TFrmCarRecordEdit::BtnPrintClick() {
    if (!core::MayRun({carRecordKind(kind_).right(kRecordPrint), u"没有数据打印权限.."}))
        return;
    // A refused or failed save prints nothing.
    if (!SaveRecord())
        return;
    core::InstallShippedReports();
    core::PrintDanju(Danhao->text().trimmed(), carRecordKind(kind_).printKind());
    afterSave();
}

// Images hang on the record id, so a record not yet saved cannot have any.
void TFrmCarRecordEdit::btnImageClick() {
    if (recordId_ == 0) {
        core::ShowInfo(QStringLiteral("请保存单据后，才添加图片.."));
        return;
    }
    core::ShowFixImageInfo(int(recordId_), Danhao->text().trimmed(), core::ImgOwnerAccident, 0);
}

} // namespace fleet
