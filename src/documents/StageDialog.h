#pragma once

#include "core/base/Rights.h"
#include "db/Money.h"
#include "documents/DocumentGate.h"
#include "documents/server/DocumentFlags.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace core {
class DataGrid;
class ListNavigator;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace db {
class Connection;
class Query;
}

namespace documents::server {
enum class WritePath : int;
} // namespace documents::server

namespace documents {

class StageProcedure;

// What distinguishes one stage dialog from another: its caption (window title and log menu),
// the remarks of its log rows (followed by the document number), its print kind, the right its
// gate asks for (none: the dialog is opened from the menu only, whose entry carries the right),
// the picker mode of its look-up by number (0: always opened for a known document, no look-up),
// and the kind of document it serves: a rental order, or a reservation (looked up among the
// reservations, with the reservation picker), or a document of another module, which supplies
// its own finder and picker.
struct StageKind {
    QString caption;
    QString enterRemark; // "进入续租 单号："
    QString exitRemark;  // "退出续租单号："
    int printKind = -1;
    std::optional<core::RightFlag> right = core::QxZulinYanche;
    int pickerMode = 0;
    server::CarRepKind document = server::KindRental;
    // What the gate asks of the document's state.
    GateNeed need = GateNeed::NotVoid;
    // A right that has no cached flag (its PowerId), asked for besides `right`; 0 for none.
    int rightId = 0;
    // How a number is found among the documents served (the operator's stores only; -1 when
    // none) and how the operator picks one (the number chosen, empty when none) with the picker
    // mode. Unset: the rental orders' or the reservations' own.
    std::function<qint64(const QString&)> finder = {};
    std::function<QString(int)> picker = {};
    // The write path the stage saves by: its policy names the procedure (stageProcedure()) and
    // what the document's state does to it (a settled order refusing the stage is said on
    // loading, before the operator types).
    std::optional<server::WritePath> path = {};
};

// The stage kind `kind` saving by `path`.
StageKind OnPath(StageKind kind, server::WritePath path);

// One row of the order as a stage dialog reads it; every value reads as empty when the order
// was not found (a dialog opened without an order, a number that matches nothing).
class StageRow {
public:
    StageRow() = default;
    explicit StageRow(const db::Query& query);

    bool found() const { return found_; }
    QString text(const QString& column) const;
    std::optional<Money> money(const QString& column) const;
    QDateTime dateTime(const QString& column) const;
    qint64 integer(const QString& column) const;
    // The column's value as the database returned it (no date counted as empty).
    QVariant stored(const QString& column) const { return value(column); }
    // A date-time column as loaded, bound as the procedures compare it (NULL for none).
    QVariant storedDateTime(const QString& column) const;

private:
    QVariant value(const QString& column) const;

    bool found_ = false;
    std::vector<std::pair<QString, QVariant>> values_;
};

// The fingerprint of the columns a stage's procedure keeps, as the dialog loaded them, and as its
// last call stored them while that call's transaction may still be undone: a call inside a
// receipt's transaction is rolled back with a receipt refused after it (客户余额不足, a coupon used
// elsewhere), and the receipt corrected and saved again must still compare what the dialog
// loaded. The stored fingerprint counts once the save committed (settle()).
struct KeptFingerprint {
    QString loaded;
    std::optional<QString> pending;

    void settle(bool committed) {
        if (committed && pending)
            loaded = *pending;
        pending.reset();
    }
};

// The shape every stage of a rental order shares (pickup, extension, suspension, rescue, return
// and settlement, deposit refund, cost), and the money steps of a reservation (cancellation,
// deposit refund, deposit transfer): a modal dialog on one document that
// - loads the document's stage columns (on opening, after a look-up, after a step through the
//   list), writing one log row per load with the document number;
// - looks a document up by its number when opened without one (typed, or chosen in the picker
//   of its kind), accepting only documents of its kind in the operator's stores;
// - follows the caller's list with 上一条/下一条 while it is open;
// - saves through its procedure after the state gate (void and sealed orders are refused
//   whatever way the dialog was opened) and its own checks, naming the columns the procedure
//   keeps as it loaded them (a fingerprint), so a save never overwrites what another
//   workstation saved there meanwhile; a stage that a settled order refuses says so on loading;
// - prints its layout and logs its closing by 关闭;
// - asks before input typed since the last load or save is thrown away (closing, stepping, a
//   look-up of another document).
// A stage adds its fields to body(), and supplies the columns it reads, how it fills its fields,
// its checks and its save.
class StageDialog : public QDialog {
    Q_OBJECT
public:
    StageDialog(StageKind kind, QWidget* parent = nullptr);
    ~StageDialog() override;

    qint64 fixNum() const { return fixNum_; }
    const QString& carCode() const { return carCode_; }
    const StageKind& kind() const { return kind_; }

    // Loads the order `id` (-1: none) and follows `list` when one is given.
    void open(qint64 id, core::DataGrid* list);
    // Reads the order again from the database.
    void reload() { load(fixNum_); }

    // The commands, for the buttons and for tests.
    void lookUp();           // 查询 (or Enter in the number)
    void pickOrder();        // the number's button: the picker of the dialog's document kind
    bool save();             // 保存; true when saved
    void print();            // 打印
    void closeByButton();    // 关闭
    void prior();            // 上一条
    void next();             // 下一条

    // Present with a look-up only.
    QLineEdit* CarCode = nullptr;
    QPushButton* BtnPick = nullptr;
    QPushButton* BtnCX = nullptr;

    QPushButton* btnLeft = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    // The stage's own fields go here.
    QVBoxLayout* body() const { return body_; }

    // The columns the stage reads (CarCode is always read as well).
    virtual QString loadColumns() const = 0;
    // Shows the row (an empty row when no order is loaded).
    virtual void fillFields(const StageRow& row) = 0;
    // Whether a looked-up order may be loaded here (the extension takes day modes only); shows
    // its own message when not.
    virtual bool acceptLookedUp(qint64 id);
    // The stage's input checks, after the order and the gate were checked; shows its message.
    virtual bool checkInput() = 0;
    // Writes the stage; false when the operator cancelled (with its own message). Database
    // errors propagate as db::Error.
    virtual bool commit() = 0;
    // After a successful save (the settlement and the refund read the order again).
    virtual void afterSave() {}
    // Whether the loaded order may be printed; shows its own message when not.
    virtual bool mayPrint();
    // How a number typed or picked is found: a document of the dialog's kind in the operator's
    // stores, -1 when none.
    virtual qint64 findByNumber(const QString& number) const;

    // A field of this time's input (an amount to collect or refund now): emptied whenever an
    // order is loaded, so what was typed for one order is never saved on the next.
    void clearOnLoad(QLineEdit* field);
    // A date of this stage (when the refund or the settlement is done): an order loaded without
    // one shows the server's time in it, so the operator only changes it when it differs.
    void startsNow(core::TDateEdit* field);
    // What a successful save says ("保存成功！").
    virtual QString savedText() const;

    // The settlement date of the order as loaded (NULL when none), for the save to name the
    // state its amounts rest on.
    QVariant loadedSettlementDate() const { return loadedSettlement_; }

    // The call of the stage's procedure (its path's), on the program's connection or on `conn`
    // (inside a receipt's transaction), carrying the fingerprint of the columns the procedure
    // keeps as this dialog loaded them; once it ran, the dialog holds the fingerprint of what it
    // stored, so its next save is compared with that.
    StageProcedure stageProcedure();
    StageProcedure stageProcedure(db::Connection& conn);

    // The order's number shown in the look-up edit (the loaded one, or what was typed).
    QString typedNumber() const;
    // "请选择租赁单后，才<action>！" (预约单, 挂靠单) as the dialog's kind reads.
    QString chooseFirstText(const QString& action) const;
    void load(qint64 id);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int direction);

    StageKind kind_;
    qint64 fixNum_ = -1;
    QString carCode_;
    QVariant loadedSettlement_;
    KeptFingerprint loadedColumns_; // of the columns the stage's procedure keeps
    QVBoxLayout* body_ = nullptr;
    core::ListNavigator* navigator_ = nullptr;
    std::vector<QLineEdit*> thisTime_;
    std::vector<core::TDateEdit*> ownDates_;
};

// The stage forms' fields: label and field pairs, `columns` pairs to a row, in reading order.
class StageFormGrid {
public:
    StageFormGrid(QWidget* owner, QVBoxLayout* into, int columns = 2);
    // The next pair; `span` pairs wide (a whole row at most).
    void add(const QString& label, QWidget* field, int span = 1);
    // A pair on a row of its own.
    void addRow(const QString& label, QWidget* field);

private:
    QWidget* owner_;
    QGridLayout* grid_;
    int columns_;
    int row_ = 0;
    int column_ = 0;
};

// The information box of the stage dialogs (title "系统提示").
void StageTell(const QString& text);

// Field helpers of the stage dialogs.
// A handling date: the stored one, or the database server's time when none is stored.
void ShowHandlingDate(core::TDateEdit* edit, const QDateTime& stored);
// An amount with every stored decimal; zero or none empties the field.
void ShowAmount(core::TMoneyEdit* edit, const std::optional<Money>& amount);
// Selects the staff member of the stored code, the operator when none is stored, nothing when
// the code is not in the list.
void ShowStaff(QComboBox* combo, const QString& storedCode);

// The staff code a staff combo stands for: the entry whose name is shown (the operator may have
// typed it); none when the shown name is no entry of the list.
std::optional<QString> ChosenStaffCode(const QComboBox* combo);
// The check of a required staff combo: empty → `emptyMessage`; a typed name that is nobody on
// the list → "<label>“name”不在人员列表中，请从列表中选择！". True when a member is chosen.
bool CheckStaffChoice(QComboBox* combo, const QString& label, const QString& emptyMessage);

// The positional call of a stage procedure (values by position from 1, as the server declares
// them), on the program's connection.
class StageProcedure {
public:
    explicit StageProcedure(const QString& name);
    // The same on `conn`: inside a transaction of the caller (a receipt's document update).
    StageProcedure(db::Connection& conn, const QString& name);
    StageProcedure(StageProcedure&& other) noexcept;
    StageProcedure(const StageProcedure&) = delete;
    StageProcedure& operator=(const StageProcedure&) = delete;
    ~StageProcedure();

    // The fingerprint of the columns the procedure keeps, as the caller loaded them, into its
    // LoadedColumns position (none: the procedure declares no such position). After the call the
    // fingerprint is that of the columns as the call stored them, read under the call's row lock.
    StageProcedure& loadedColumns(KeptFingerprint* fingerprint);

    StageProcedure& id(int position, qint64 value);
    StageProcedure& text(int position, const QString& value); // trimmed
    StageProcedure& dateTime(int position, const core::TDateEdit* edit); // as shown, NULL when none
    StageProcedure& amount(int position, const std::optional<Money>& value); // NULL when none
    StageProcedure& value(int position, const QVariant& value);
    // The operator (LoginUserID) and this computer's name.
    StageProcedure& operatorAndComputer(int operatorPosition, int computerPosition);
    void exec();

private:
    struct Impl;
    Impl* impl_;
};

// The text a date or date-time field passes to a procedure: as shown when it holds a valid
// value (a date field loaded with a time of day and left alone: that time too), else NULL.
QVariant DateFieldValue(const core::TDateEdit* edit);

} // namespace documents
