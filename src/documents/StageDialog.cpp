/*
 * Supplies the base dialog of a document stage, its row reader, its form grid, its field helpers
 * and the wrapper of the stage's stored procedure. open() installs style, Enter navigation and the
 * list navigator before load(). load() reads the document row and the procedure's kept columns in
 * one SELECT, keeps a fingerprint of those columns, and passes a StageRow to the subclass's
 * fillFields. save() checks the number, the right, the gate and the settled state, then calls the
 * subclass's checkInput, commit and afterSave. StageProcedure binds parameters by position and,
 * when it has a fingerprint, sends it as @LoadedColumns and renews it from the stored row after
 * exec.
 */
#include "documents/StageDialog.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UiHooks.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListNavigator.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "db/Connection.h"
#include "documents/DocumentGate.h"
#include "documents/KindWindows.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace documents {

using server::KindAffiliation;
using server::KindReservation;

namespace {

// Title of every StageTell box and of the save's error and success boxes.
const QString kTitle = QStringLiteral("系统提示");
// Minute precision for date edits that are not of the Date kind: seconds are not sent.
const QString kDateTimeText = QStringLiteral("yyyy-MM-dd hh:mm");

bool servesReservations(const StageKind& kind) {
    return kind.document == KindReservation;
}

// What the dialog calls its document: 预约单, 挂靠单 (an affiliation contract) or 租赁单.
QString documentWord(const StageKind& kind) {
    switch (kind.document) {
    case KindReservation: return QStringLiteral("预约单");
    case KindAffiliation: return QStringLiteral("挂靠单");
    // Every kind other than reservation and affiliation is worded 租赁单.
    default: return QStringLiteral("租赁单");
    }
}

// A reservation of the operator's stores by its number, -1 when none.
qint64 FindYuyueByCode(const QString& code) {
    const QString number = code.trimmed();
    // A blank number gives -1 without a query.
    if (number.isEmpty())
        return -1;
    // Only reservation rows match, and the number is bound, not pasted into the SQL.
    QString sql = QStringLiteral("SELECT a.FixNum FROM CarRepInfo a WHERE a.CarCode = ? AND a.FixType = %1").arg(KindReservation);
    // The store filter holds store ids only (see the login state).
    if (!core::DM_data->DepartFilter.isEmpty())
        sql += QStringLiteral(" AND a.") + core::DM_data->DepartFilter;
    db::Query q(core::DM_data->conn(), sql);
    q.bind(number).exec();
    // The first matching row wins, and none gives -1.
    return q.next() ? q.integer(0) : -1;
}

// The procedure a stage saves through: its path's policy names it.
QString procedureOf(const StageKind& kind) {
    if (!kind.path)
        throw db::Error(kind.caption, QStringLiteral("the stage names no write path"));
    return QString::fromUtf8(server::PolicyOf(*kind.path).name);
}

// The refusal of a stage on a settled document, when the stage's policy refuses one.
QString settledRefusal(const StageKind& kind) {
    if (!kind.path)
        return {};
    const server::StateRule& rule = server::PolicyOf(*kind.path).rule(server::DocState::Settled);
    if (rule.on != server::OnState::Refuse)
        return {};
    // The rule's own message if it has one, else the generic message for the settled state.
    return rule.message ? QString::fromUtf8(rule.message) : server::StateMessage(server::DocState::Settled);
}

} // namespace

StageKind OnPath(StageKind kind, server::WritePath path) {
    // The kind is taken by value, so the caller's copy keeps its path.
    kind.path = path;
    return kind;
}

void StageTell(const QString& text) {
    core::ShowBox(kTitle, text, ui::Icon::Information);
}

// ---- StageRow ------------------------------------------------------------------------------

StageRow::StageRow(const db::Query& query) : found_(true) {
    // Copies every column of the query's current row, with its name, in select order; a row built
    // this way reports found.
    const QSqlRecord record = query.record();
    values_.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        values_.emplace_back(record.fieldName(i), query.value(i));
}

QVariant StageRow::value(const QString& column) const {
    // A case-insensitive linear search in which the first of two same-named columns wins; a
    // missing column gives a null QVariant.
    for (const auto& [name, v] : values_)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QString StageRow::text(const QString& column) const {
    // A missing column gives an empty string.
    return value(column).toString().trimmed();
}

std::optional<Money> StageRow::money(const QString& column) const {
    return Money::fromDb(value(column));
}

QDateTime StageRow::dateTime(const QString& column) const {
    const QDateTime dt = db::dateTimeFromDb(value(column));
    // A date earlier than the edit can show becomes an invalid QDateTime, so the edit stays empty
    // instead of showing that date.
    return dt.isValid() && dt.date() >= core::TDateEdit::earliestDate() ? dt : QDateTime();
}

QVariant StageRow::storedDateTime(const QString& column) const {
    // The same round trip load() applies to the loaded settlement date, so both are in one form.
    return db::dateTimeToDb(db::dateTimeFromDb(value(column)));
}

qint64 StageRow::integer(const QString& column) const {
    // A missing or non-numeric column gives 0.
    return value(column).toLongLong();
}

// ---- StageDialog ---------------------------------------------------------------------------

StageDialog::StageDialog(StageKind kind, QWidget* parent) : QDialog(parent), kind_(std::move(kind)) {
    setWindowTitle(kind_.caption);
    auto* layout = new QVBoxLayout(this);

    // Without a picker mode there is no number row: CarCode, BtnPick and BtnCX stay null, and
    // every number path checks CarCode first.
    if (kind_.pickerMode != 0) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(documentWord(kind_) + QStringLiteral("号 →"), this));
        CarCode = core::NewLineEdit(this, "CarCode");
        core::NotInput(CarCode); // the number looked up, not an input of the order
        row->addWidget(CarCode, 1);
        BtnPick = core::NewPushButton(this, "BtnPick", QStringLiteral("…"));
        BtnPick->setToolTip(QStringLiteral("选择") + documentWord(kind_));
        // The button is at least 36 pixels wide, even when its hint is narrower.
        BtnPick->setFixedWidth(std::max(36, BtnPick->sizeHint().width()));
        row->addWidget(BtnPick);
        BtnCX = core::NewPushButton(this, "BtnCX", QStringLiteral("查询"));
        row->addWidget(BtnCX);
        row->addStretch();
        layout->addLayout(row);
        connect(BtnCX, &QPushButton::clicked, this, &StageDialog::lookUp);
        connect(BtnPick, &QPushButton::clicked, this, &StageDialog::pickOrder);
    }

    // The stretching area between the number row and the buttons, where the form's fields go.
    body_ = new QVBoxLayout;
    layout->addLayout(body_, 1);

    btnLeft = core::NewPushButton(this, "btnLeft", QStringLiteral("上一条"));
    btnNext = core::NewPushButton(this, "btnNext", QStringLiteral("下一条"));
    BtnPrint = core::NewPushButton(this, "BtnPrint", QStringLiteral("打印"));
    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnClose = core::NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    // Hidden here; open() hands both buttons to the list navigator.
    btnLeft->hide();
    btnNext->hide();
    // In a QDialog an auto-default button becomes the default on focus, so Enter in a field could
    // press Save or Close; this stops that.
    for (QPushButton* b : {btnLeft, btnNext, BtnPrint, btnSave, btnClose})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnLeft);
    buttons->addWidget(btnNext);
    buttons->addStretch();
    buttons->addWidget(BtnPrint);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(btnLeft, &QPushButton::clicked, this, &StageDialog::prior);
    connect(btnNext, &QPushButton::clicked, this, &StageDialog::next);
    connect(BtnPrint, &QPushButton::clicked, this, &StageDialog::print);
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnClose, &QPushButton::clicked, this, &StageDialog::closeByButton);
}

StageDialog::~StageDialog() = default;

void StageDialog::open(qint64 id, core::DataGrid* list) {
    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    if (CarCode) {
        // Enter in the number looks it up instead of moving on, a double-click opens the picker:
        // installed last, the number's own filter sees the keys first.
        CarCode->removeEventFilter(this);
        // Removing the filter first keeps a second open() from installing it twice.
        CarCode->installEventFilter(this);
        // Only a dialog opened without an order looks one up.
        CarCode->setEnabled(id < 1);
        BtnPick->setEnabled(id < 1);
        BtnCX->setEnabled(id < 1);
    }
    // The list may be absent; step() checks that the navigator is attached before it moves.
    navigator_ = new core::ListNavigator(list, btnLeft, btnNext, this);
    load(id);
    // Closing, stepping or looking up another order asks before the operator's input is lost.
    core::AskBeforeDiscarding(this);
}

bool StageDialog::eventFilter(QObject* watched, QEvent* event) {
    if (CarCode && watched == CarCode) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                lookUp();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            pickOrder();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void StageDialog::load(qint64 id) {
    // The columns the procedure keeps are read in the same statement as the fields: the
    // fingerprint is of what the dialog shows.
    const QStringList kept = kind_.path ? server::StageKeptColumns(procedureOf(kind_)) : QStringList();
    QString keptSelect;
    for (int i = 0; i < kept.size(); ++i)
        keptSelect += QStringLiteral("%1 AS StageKept%2, ").arg(kept[i]).arg(i); // declared columns, never input
    db::Query q(core::DM_data->conn(),
                QStringLiteral("SELECT CarCode, JiesuanDate AS StageLoadedSettlement, %1%2 FROM CarRepInfo WHERE FixNum = ?")
                    .arg(keptSelect, loadColumns()));
    q.bind(id).exec();
    // The query runs for any id, but an id of 0 or less never counts as found.
    const bool found = id > 0 && q.next();
    // -1 makes save() and print refuse until an order is loaded.
    fixNum_ = found ? id : -1;
    carCode_ = found ? q.text(QStringLiteral("CarCode")).trimmed() : QString();
    // Null when nothing was found or no settlement date is stored; save and the settled check go
    // by this.
    loadedSettlement_ = db::dateTimeToDb(found ? db::dateTimeFromDb(q.value(QStringLiteral("StageLoadedSettlement")))
                                               : QDateTime());
    QVariantList keptValues;
    for (int i = 0; found && i < kept.size(); ++i)
        keptValues << q.value(2 + i);
    // An empty fingerprint, when nothing was found or nothing is kept, is sent as NULL. The
    // pending value is emptied on every load.
    loadedColumns_ = {found && !kept.isEmpty() ? server::ValuesFingerprint(keptValues) : QString(), std::nullopt};
    if (CarCode && found)
        CarCode->setText(carCode_);
    // Logged on every load, with the number empty when the order was not found.
    core::write_sys_log(core::DM_data->LoginUserID, kind_.caption, kind_.enterRemark + carCode_);
    // Fields registered by clearOnLoad are emptied before fillFields, so amounts typed for the
    // previous order do not stay.
    for (QLineEdit* field : thisTime_)
        field->clear();
    // A missing order still goes through fillFields, with a default row.
    fillFields(found ? StageRow(q) : StageRow());
    if (found) {
        QDateTime now;
        for (core::TDateEdit* field : ownDates_)
            if (!field->hasValue()) {
                // The server time is fetched at most once, and only when a registered date is
                // empty, so every such field gets the same time.
                if (!now.isValid())
                    now = core::GetServerDateTime();
                field->setDateTime(now);
            }
    }
    // The loaded values and the filled-in dates become the baseline of the discard guard, so only
    // the operator's own changes ask before being lost.
    core::MarkInputSaved(this);
    // A stage the settled order refuses: said now, before anything is typed.
    if (found && !loadedSettlement_.isNull())
        if (const QString refusal = settledRefusal(kind_); !refusal.isEmpty())
            StageTell(refusal);
}

StageProcedure StageDialog::stageProcedure() {
    // Uses the default connection.
    return stageProcedure(core::DM_data->conn());
}

StageProcedure StageDialog::stageProcedure(db::Connection& conn) {
    // Throws db::Error when the stage names no path; the fingerprint is attached only if the
    // procedure takes @LoadedColumns.
    StageProcedure procedure(conn, procedureOf(kind_));
    procedure.loadedColumns(&loadedColumns_);
    return procedure;
}

void StageDialog::clearOnLoad(QLineEdit* field) {
    // load() empties each registered field before it fills the form.
    thisTime_.push_back(field);
}

void StageDialog::startsNow(core::TDateEdit* field) {
    // load() sets each registered field that is still empty to the server time, for found orders
    // only.
    ownDates_.push_back(field);
}

QString StageDialog::savedText() const {
    return QStringLiteral("保存成功！");
}

QString StageDialog::typedNumber() const {
    // Without a number row this is the loaded number, so save()'s comparison always passes.
    return CarCode ? CarCode->text().trimmed() : carCode_;
}

QString StageDialog::chooseFirstText(const QString& action) const {
    // For a reservation, "保存" gives "请选择预约单后，才保存！".
    return QStringLiteral("请选择") + documentWord(kind_) + QStringLiteral("后，才") + action + QStringLiteral("！");
}

qint64 StageDialog::findByNumber(const QString& number) const {
    // A finder of the kind's own comes first, then the reservation search, then the rental finder
    // registered for the kind windows; with none, -1.
    if (kind_.finder)
        return kind_.finder(number);
    if (servesReservations(kind_))
        return FindYuyueByCode(number);
    const auto& find = kindWindows().findRental;
    return find ? find(number) : -1;
}

bool StageDialog::acceptLookedUp(qint64) {
    // By default every found order is accepted; a subclass may refuse one before it is loaded.
    return true;
}

void StageDialog::lookUp() {
    // The number field is disabled when the dialog was opened with an order, so lookups do nothing
    // then.
    if (!CarCode || !CarCode->isEnabled())
        return;
    const QString number = CarCode->text().trimmed();
    if (number.isEmpty())
        return;
    const qint64 id = findByNumber(number);
    // Both -1 from the finders and 0 are "not found".
    if (id < 1) {
        StageTell(documentWord(kind_) + QStringLiteral("号“") + number + QStringLiteral("”不存在！"));
        return;
    }
    // Input typed before any order was loaded belongs to none: nothing to lose.
    if (!acceptLookedUp(id) || (fixNum_ > 0 && !core::MayDiscardInput(this)))
        return;
    load(id);
}

void StageDialog::pickOrder() {
    if (!CarCode || !CarCode->isEnabled())
        return;
    // The kind's own picker, else the one of reservations or of rentals.
    const auto& pick = kind_.picker                ? kind_.picker
                       : servesReservations(kind_) ? kindWindows().pickReservation
                                                   : kindWindows().pickRental;
    // Without a picker the text is empty: the number field is cleared and nothing is looked up.
    const QString number = pick ? pick(kind_.pickerMode) : QString();
    CarCode->setText(number);
    if (!number.trimmed().isEmpty())
        lookUp();
}

bool StageDialog::save() {
    // Also when a number was typed but matches no order or was not looked up.
    if (fixNum_ < 1) {
        StageTell(chooseFirstText(QStringLiteral("保存")));
        return false;
    }
    // A number typed over the loaded one (not looked up, not found or refused) names another
    // document: saving would book onto the one still shown.
    if (typedNumber() != carCode_) {
        StageTell(documentWord(kind_) + QStringLiteral("号“") + typedNumber() + QStringLiteral("”不是当前显示的") +
                  documentWord(kind_) + QStringLiteral("，请查询后再保存！"));
        return false;
    }
    // A right id of 0 means the stage needs no right.
    if (kind_.rightId != 0 && !core::HasRight(kind_.rightId)) {
        StageTell(QStringLiteral("你没有权限操作此功能！"));
        return false;
    }
    const QString refusal = DocumentGateRefusal(fixNum_, kind_.right, kind_.need);
    if (!refusal.isEmpty()) {
        StageTell(refusal);
        return false;
    }
    // Settled meanwhile or before: said before the stage's own checks (the server refuses it too).
    if (const QString settled = settledRefusal(kind_); !settled.isEmpty()
        && !core::DM_data->conn()
                .scalar(QStringLiteral("SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"), {fixNum_})
                .isNull()) {
        StageTell(settled);
        return false;
    }
    // The subclass's checks run only after all the common refusals.
    if (!checkInput())
        return false;
    bool committed = false;
    // A refusal shows its text; any other database error is written to the error file and a
    // generic box is shown. Both leave committed false, and other exceptions propagate.
    try {
        committed = commit();
    } catch (const db::Refused& refused) {
        StageTell(core::RefusalText(this, refused));
    } catch (const db::Error& error) {
        core::WriteErrorFile(error, QStringLiteral("StageDialog"), kind_.caption, carCode_);
        core::ShowBox(kTitle, QStringLiteral("保存出错, 请检查原因！"), ui::Icon::Critical);
    }
    // exec() leaves the new fingerprint pending when it ran inside a caller's transaction; settle
    // is told here whether the commit succeeded, whatever the outcome.
    loadedColumns_.settle(committed);
    if (!committed)
        return false;
    // Subclasses change the wording through savedText().
    core::ShowBox(kTitle, savedText(), ui::Icon::Question);
    core::MarkInputSaved(this);
    // Runs after the baseline is marked, so fields emptied or reloaded by afterSave are the new
    // baseline only if it marks them itself.
    afterSave();
    return true;
}

bool StageDialog::mayPrint() {
    if (fixNum_ < 1) {
        StageTell(chooseFirstText(QStringLiteral("打印")));
        return false;
    }
    return true;
}

void StageDialog::print() {
    // Subclasses may add conditions by overriding mayPrint.
    if (mayPrint())
        core::PrintFixDanju(fixNum_, kind_.printKind);
}

void StageDialog::closeByButton() {
    if (!core::MayDiscardInput(this))
        return;
    core::MarkInputSaved(this); // asked once: the close that follows does not ask again
    // Logged with the exit remark and the loaded number.
    core::write_sys_log(core::DM_data->LoginUserID, kind_.caption, kind_.exitRemark + carCode_);
    accept();
}

void StageDialog::prior() {
    step(-1);
}

void StageDialog::next() {
    step(1);
}

void StageDialog::step(int direction) {
    // No list, a detached navigator, or an operator who keeps the input: nothing moves.
    if (!navigator_ || !navigator_->attached() || !core::MayDiscardInput(this))
        return;
    // At either end of the list the navigator refuses, and the shown order stays.
    if (!(direction < 0 ? navigator_->prior() : navigator_->next()))
        return;
    // The next id is the list row's FixNum.
    load(navigator_->value(QStringLiteral("FixNum")).toLongLong());
}

// ---- StageFormGrid -------------------------------------------------------------------------

StageFormGrid::StageFormGrid(QWidget* owner, QVBoxLayout* into, int columns)
    : owner_(owner), grid_(new QGridLayout), columns_(columns) {
    into->addLayout(grid_);
    // Each form column uses two grid columns, the caption at the even one and the field at the odd
    // one; with 3 columns, grid columns 1, 3 and 5 stretch.
    for (int c = 0; c < columns_; ++c)
        grid_->setColumnStretch(2 * c + 1, 1);
}

void StageFormGrid::add(const QString& label, QWidget* field, int span) {
    // A span outside 1 to columns_ is clamped, so a field never asks for more than a row.
    span = std::clamp(span, 1, columns_);
    // A field that does not fit starts a new row: with 3 columns, at column 2, a span of 2 moves
    // to column 0 of the next row.
    if (column_ + span > columns_) {
        ++row_;
        column_ = 0;
    }
    auto* caption = new QLabel(label, owner_);
    caption->setBuddy(field);
    grid_->addWidget(caption, row_, 2 * column_, Qt::AlignRight | Qt::AlignVCenter);
    // A span of 2 covers 3 grid columns, the field's own and the next pair's two.
    grid_->addWidget(field, row_, 2 * column_ + 1, 1, 2 * span - 1);
    column_ += span;
    // A full row moves on at once, so the next field starts at column 0.
    if (column_ >= columns_) {
        ++row_;
        column_ = 0;
    }
}

void StageFormGrid::addRow(const QString& label, QWidget* field) {
    // A partly filled row is ended first; the full-width field then fills its own row, and add()
    // moves on past it.
    if (column_ != 0) {
        ++row_;
        column_ = 0;
    }
    add(label, field, columns_);
}

// ---- field helpers -------------------------------------------------------------------------

void ShowHandlingDate(core::TDateEdit* edit, const QDateTime& stored) {
    // An invalid or too early stored date shows the server's current time instead.
    edit->setDateTime(stored.isValid() && stored.date() >= core::TDateEdit::earliestDate() ? stored
                                                                                            : core::GetServerDateTime());
}

void ShowAmount(core::TMoneyEdit* edit, const std::optional<Money>& amount) {
    // Every stored decimal: the stage sends what it shows back.
    if (amount && !amount->isZero())
        edit->setExactMoney(amount);
    else
        edit->clear();
}

void ShowStaff(QComboBox* combo, const QString& storedCode) {
    // A stored code is selected as it is, even when its staff member is not the operator.
    if (!storedCode.trimmed().isEmpty())
        return core::SelectStoredCode(combo, storedCode);
    // None stored yet: the operator, when the list offers him.
    core::SelectComboCode(combo, core::DM_data->LoginUserID);
    // When the operator is not in the list, an editable combo is left empty rather than showing
    // leftover text.
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
}

std::optional<QString> ChosenStaffCode(const QComboBox* combo) {
    const QString shown = combo->currentText().trimmed();
    // Empty text means no choice.
    if (shown.isEmpty())
        return std::nullopt;
    // The selected entry first: two staff members may share a name.
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current).trimmed() == shown)
        return combo->itemData(current, core::kComboCodeRole).toString();
    // Otherwise the first entry with the shown name; text that matches no entry gives no code.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == shown)
            return combo->itemData(i, core::kComboCodeRole).toString();
    return std::nullopt;
}

bool CheckStaffChoice(QComboBox* combo, const QString& label, const QString& emptyMessage) {
    if (combo->currentText().trimmed().isEmpty()) {
        // The message comes from RequiredStaffText for this combo, label and default message.
        StageTell(core::RequiredStaffText(combo, label, emptyMessage));
        combo->setFocus();
        return false;
    }
    // Typed text that names no list entry is refused, so only listed staff codes are saved.
    if (!ChosenStaffCode(combo)) {
        StageTell(label + QStringLiteral("“") + combo->currentText().trimmed() +
                  QStringLiteral("”不在人员列表中，请从列表中选择！"));
        combo->setFocus();
        return false;
    }
    return true;
}

QVariant DateFieldValue(const core::TDateEdit* edit) {
    if (edit->kind() == core::TDateEdit::Date) {
        // The day shown; a day loaded with its time of day, left alone, gives that time back.
        const QDateTime value = edit->valueToStore();
        // A typed null string, so StageProcedure::dateTime sends NULL.
        if (!value.isValid())
            return QVariant(QMetaType::fromType<QString>());
        // A time of exactly midnight sends the day only ("yyyy-MM-dd"); any other time is sent
        // with seconds.
        return value.time() == QTime(0, 0) ? value.toString(QStringLiteral("yyyy-MM-dd"))
                                           : value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // Kinds other than Date send the shown date and time to the minute.
    const QDateTime value = edit->dateTime();
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return value.toString(kDateTimeText);
}

// ---- StageProcedure ------------------------------------------------------------------------

struct StageProcedure::Impl {
    // Binds the stored procedure to the connection exec() later checks for an open transaction.
    Impl(db::Connection& c, const QString& n) : conn(c), name(n), proc(c, n) {}
    db::Connection& conn;
    QString name;
    db::StoredProc proc;
    KeptFingerprint* fingerprint = nullptr; // the caller's, renewed by exec()
};

// Uses the default connection.
StageProcedure::StageProcedure(const QString& name) : StageProcedure(core::DM_data->conn(), name) {}

StageProcedure::StageProcedure(db::Connection& conn, const QString& name) : impl_(new Impl(conn, name)) {
    // The parameters are read at construction, so loadedColumns() can look up their names before
    // anything is bound.
    impl_->proc.refreshParameters();
}

// The moved-from object keeps a null impl_, which its destructor deletes harmlessly.
StageProcedure::StageProcedure(StageProcedure&& other) noexcept : impl_(std::exchange(other.impl_, nullptr)) {}

StageProcedure::~StageProcedure() {
    delete impl_;
}

StageProcedure& StageProcedure::loadedColumns(KeptFingerprint* fingerprint) {
    // Every parameter named @LoadedColumns, from position 1 on, gets the fingerprint, with an
    // empty one sent as NULL; without such a parameter the fingerprint stays unattached and exec()
    // runs plainly.
    for (int position = 1; position < impl_->proc.parameterCount(); ++position) {
        if (impl_->proc.parameterName(position) != QStringLiteral("@LoadedColumns"))
            continue;
        value(position, fingerprint->loaded.isEmpty() ? QVariant() : QVariant(fingerprint->loaded));
        impl_->fingerprint = fingerprint;
    }
    return *this;
}

StageProcedure& StageProcedure::id(int position, qint64 value) {
    impl_->proc.setValue(position, value);
    return *this;
}

StageProcedure& StageProcedure::text(int position, const QString& value) {
    // Text is always trimmed before it is bound.
    impl_->proc.setValue(position, value.trimmed());
    return *this;
}

StageProcedure& StageProcedure::dateTime(int position, const core::TDateEdit* edit) {
    const QVariant v = DateFieldValue(edit);
    // An empty date edit is sent as NULL.
    if (v.isNull())
        impl_->proc.setNull(position);
    else
        impl_->proc.setValue(position, v);
    return *this;
}

StageProcedure& StageProcedure::amount(int position, const std::optional<Money>& value) {
    // No amount is sent as NULL, and zero is sent as zero.
    if (value)
        impl_->proc.setValue(position, value->toDb());
    else
        impl_->proc.setNull(position);
    return *this;
}

StageProcedure& StageProcedure::value(int position, const QVariant& value) {
    if (value.isNull())
        impl_->proc.setNull(position);
    else
        impl_->proc.setValue(position, value);
    return *this;
}

StageProcedure& StageProcedure::operatorAndComputer(int operatorPosition, int computerPosition) {
    // The login user and this computer's name.
    impl_->proc.setValue(operatorPosition, core::DM_data->LoginUserID);
    impl_->proc.setValue(computerPosition, core::GetPcName());
    return *this;
}

void StageProcedure::exec() {
    // Without a fingerprint there is no transaction of its own and no read back.
    if (!impl_->fingerprint) {
        impl_->proc.exec();
        return;
    }
    // The fingerprint of what this call stored, read before its row lock is let go: another
    // workstation's save after it is still found by the next save. Inside a caller's transaction
    // it waits for that transaction's outcome.
    const bool ownTransaction = impl_->conn.transactionDepth() == 0;
    db::Transaction tx(impl_->conn);
    impl_->proc.exec();
    const QString stored =
        server::ColumnsFingerprint(impl_->conn, impl_->proc.value(1).toLongLong(), server::StageKeptColumns(impl_->name));
    tx.commit();
    // Its own commit is final, so the fingerprint becomes the loaded one at once. Inside the
    // caller's transaction it stays pending until settle hears the outcome.
    if (ownTransaction)
        impl_->fingerprint->loaded = stored;
    else
        impl_->fingerprint->pending = stored;
}

} // namespace documents
