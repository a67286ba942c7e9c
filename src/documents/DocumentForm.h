#pragma once

#include "core/base/Rights.h"
#include "documents/DocumentActions.h"
#include "documents/DocumentGate.h"
#include "documents/server/DocumentRecord.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace core {
class TCountEdit;
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace documents {

class DocumentWindow;
class TFrmFixOnther;

namespace server {
struct SavedDocument;
}

// The fields and buttons every rental-family document window shows (rental order, reservation,
// long-term order, affiliation contract): number, store and date, the customer, the car, billing
// mode and period, the usage allowances, deposit, staff, notes and addresses, the window's own
// buttons and its "更多信息" dialog. A window inherits it next to DocumentWindow, creates the
// fields in the order its form tabs through them, lays them out in its own blocks and adds what
// only its kind has. The form fills, shows and collects these fields on the document record and
// keeps the record last shown (its further contacts and guarantor among them).
class DocumentForm {
public:
    // Controls (named as the columns they show).
    QLineEdit* CarCode = nullptr;
    QComboBox* DepartID = nullptr;
    core::TDateEdit* CarDate = nullptr;
    QLabel* LabelFlag = nullptr; // the document's state
    QLineEdit* CustomCode = nullptr;
    QLineEdit* UserName = nullptr;
    QComboBox* UserType = nullptr;
    QLineEdit* MobilePhone = nullptr;
    QLineEdit* UserTele = nullptr;
    QLineEdit* UserAddress = nullptr;
    QComboBox* ZhengjianType = nullptr;
    QLineEdit* ZhengjianCode = nullptr;
    QComboBox* InfoCome = nullptr;
    QComboBox* Yongtu = nullptr;
    QLineEdit* JieshaoPenson = nullptr;
    QLineEdit* CarCPH = nullptr;
    QLineEdit* CarPmtype = nullptr;
    QLineEdit* CarName = nullptr;
    QLineEdit* CarYanse = nullptr;
    QLineEdit* RanyouType = nullptr;
    QComboBox* QixianType = nullptr;
    core::TDateEdit* CarBeginDate = nullptr;
    core::TDateEdit* CarEndDate = nullptr;
    core::TMoneyEdit* CarDayPrice = nullptr;
    core::TCountEdit* UsHourBegin = nullptr;
    core::TMoneyEdit* UsHourCaoPrice = nullptr;
    core::TCountEdit* UsMinBegin = nullptr;
    core::TMoneyEdit* UsMinCaoPrice = nullptr;
    core::TCountEdit* UsCarNumber = nullptr;
    core::TMoneyEdit* YajinMoneys = nullptr;
    QComboBox* YewuMan = nullptr;
    QComboBox* YewuMan2 = nullptr;
    QComboBox* JSMan = nullptr;
    QLineEdit* TeshuNote = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QLineEdit* QuCarAddress = nullptr;
    QLineEdit* HuanCarAddress = nullptr;

    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QToolButton* btnNew = nullptr;
    QPushButton* btnOnther = nullptr; // 更多信息
    QPushButton* btnGen = nullptr;    // 信息跟踪
    QPushButton* btnGai = nullptr;    // 改动日志
    TFrmFixOnther* Onther = nullptr;

protected:
    // The billing modes in the order of QixianType's list.
    static const QStringList kModes;
    static constexpr int kModeHour = 3;
    static constexpr int kModeMinute = 4;
    static constexpr int kModeUse = 5;

    // phone and callId: the incoming call the document is taken for (none: empty and 0); plate:
    // the car every fresh form is priced for (none: empty).
    explicit DocumentForm(DocumentWindow* window, const QString& phone = QString(), qint64 callId = 0,
                          const QString& plate = QString());
    ~DocumentForm() = default;

    // Creating the fields on the window, each named as its column.
    void line(QLineEdit*& edit, const char* name, bool readOnly = false);
    void combo(QComboBox*& box, const char* name);
    void money(core::TMoneyEdit*& edit, const char* name);
    void count(core::TCountEdit*& edit, const char* name);
    void date(core::TDateEdit*& edit, const char* name);
    void stateLabel();   // LabelFlag
    // QixianType with the billing modes of the window (the rental family's six by default).
    void modeList(const QStringList& modes = kModes);
    void notesField();   // Notes
    // A tool button that drops down its (returned) menu.
    QMenu* menuButton(QToolButton*& button, const char* name, const QString& text);

    // A labelled field of a block: the label's text, or a label the window keeps.
    struct FormRow {
        FormRow(const QString& text, QWidget* field) : text(text), field(field) {}
        FormRow(QLabel* label, QWidget* field) : label(label), field(field) {}
        QString text;
        QLabel* label = nullptr;
        QWidget* field = nullptr;
    };
    // A titled block of labelled fields, `columns` fields a row.
    QGroupBox* group(const QString& title, const QList<FormRow>& rows, int columns) const;
    // The car block (车辆信息): plate, type, name, colour, fuel (labelled `fuelLabel`), then `more`.
    QGroupBox* carGroup(const QString& fuelLabel, const QList<FormRow>& more = {}) const;
    // The rows every billing block starts with (mode and period) and every staff block starts
    // with (the two salesmen and the handler).
    QList<FormRow> modeAndPeriodRows() const;
    QList<FormRow> staffRows() const;
    // The header row; its fields are wide enough for a whole number, store name and date.
    QHBoxLayout* headerRow(const QList<FormRow>& rows) const;
    // 保存, 关闭, 上一条, 下一条 and 新建 (录入新单 / 当前信息); `save` runs the window's save.
    void buildWindowButtons(const std::function<void()>& save);
    // The "更多信息" dialog and the 更多信息, 信息跟踪 and 改动日志 buttons running these commands.
    void buildInfoButtons(const std::function<void()>& onther, const std::function<void()>& gen,
                          const std::function<void()>& gai);
    // A modal picker behind a button at the end of `edit` (also opened by a double-click on it):
    // `pick` runs it and gives the code chosen, nothing when it was closed without a choice. A
    // choice is written into the edit and handed to `chosen`; a picker closed without a choice
    // changes nothing, as if it had not been opened: the picker taking the focus is no leaving of
    // the edit, so what was typed into it is looked up only when the clerk leaves it.
    void addPicker(QLineEdit* edit, const std::function<std::optional<QString>()>& pick,
                   const std::function<void(const QString&)>& chosen);
    // The pickers on the customer code, the address and the plate and the customer's leaving
    // handlers: a picked or typed customer code fills the customer (fillCustomer), a left ID
    // number is checked against the blacklist, and a car chosen under the plate is priced (carPicked).
    void connectPickers(const std::function<void(const QString&)>& fillCustomer,
                        const std::function<void()>& carPicked);
    // The pickers every document window offers, the affiliation contract's too: the region picker
    // on the address and the rentable-car picker under the plate (carPicked when a car was chosen;
    // closed without a choice it changes nothing).
    void connectAddressAndCarPickers(const std::function<void()>& carPicked);
    // The customer types, ID types, sources, purposes, stores (departments with DepartFlag 0,
    // under `storeCondition`) and staff.
    void fillSharedLists(const QString& storeCondition = {});

    // Empties the fields (the customer's kept when asked, with its further contacts and
    // guarantor but not its WeChat account) and puts a fresh document's defaults: today, the
    // operator as handler, the operator's store, the first mode, `phone` as the mobile number,
    // an editable deposit and no state.
    void resetFields(bool keepCustomer, const QString& phone);
    // The customer with this code into the customer fields and the further contacts and
    // guarantor of the record kept; an unknown code empties them and says so (false).
    bool fillCustomerFields(const QString& code);
    // The shared fields of a record: identity, store, date, customer, car, mode, period and the
    // usage allowances of the mode...
    void showIdentityCustomerCar(const server::DocumentRecord& r);
    // ...and staff, notes and addresses.
    void showStaffAndNotes(const server::DocumentRecord& r);
    // The usage allowances of the mode shown (the others empty).
    void showUsage(const std::optional<int>& hours, const std::optional<Money>& hourPrice,
                   const std::optional<int>& minutes, const std::optional<Money>& minutePrice,
                   const std::optional<int>& uses);
    // The shared fields as typed into `r` (the usage allowances of the chosen mode only; at
    // least one use under 按次). A window without the usage allowances (UsHourBegin null) or the
    // addresses leaves those of `r` as they are.
    void collectShared(server::DocumentRecord& r) const;
    int modeIndex() const;
    // The checks every save starts with, each refusal told: a store, the customer's name and
    // mobile number, a car (when `needCar`) and both ends of the period.
    bool checkSharedInput(bool needCar) const;
    // Runs the window's save (`write`: its checks and the save; false when a check refused) and
    // tells the outcome: a refusal, a database failure (logged under `unit`), or success with the
    // number of a new document. True when saved. A new document needs `newRight`, the right of
    // the kind's entry that opens a new one (租赁开单...), asked when the save runs: an operator
    // whose right was revoked, or whose account was deleted, since the window opened is told
    // "你没有权限操作此功能！" and nothing is written. A save refused because another writer changed a
    // field this window changed too keeps the input on screen and offers to open the document
    // again as stored.
    bool writeDocument(const QString& unit, bool isNew, int newRight, const std::function<bool()>& write);
    // "更多信息": the further contacts and guarantor of the document shown, edited in place.
    void editMoreInfo();
    // A fresh form's car: the plate the window was opened for, priced with `price` (nothing
    // without one).
    void presetPlate(const std::function<void(const QString&)>& price);
    // The end of every reset: the "更多信息" dialog holds the further contacts and guarantor of the
    // document shown, and the values shown count as saved.
    void settleForm();
    // The values shown count as saved, and as the document's row version loaded_ was read with.
    void markShown();
    // A document that cannot be loaded (deleted meanwhile, or not of the window's kind): the
    // window turns to a new document and says so.
    void documentMissing();
    // After a save: the saved document becomes the one shown (its FixNum and number), and the
    // incoming call, linked once, is forgotten.
    void takeSaved(const server::SavedDocument& written);

    // The gate before an action on the document shown (CheckDocumentAction): refused without a
    // message while the document has no number yet; a refusal shows the document again when it
    // changed (voided or sealed elsewhere).
    bool checkAction(core::RightFlag right, GateNeed need);
    // The launchers every document window has, each behind checkAction with its right:
    // 信息跟踪 (the tracking notes), 改动日志 (the change log), 来电记录 (the calls of the
    // document and of its customer's phones), 图片管理 (the pictures) and 回访处理 (the visit).
    void openTrackingNotes(core::RightFlag right, GateNeed need = GateNeed::AnyState);
    void openChangeLog(core::RightFlag right, GateNeed need = GateNeed::AnyState);
    void openCalls(core::RightFlag right, GateNeed need = GateNeed::AnyState);
    void openImages(core::RightFlag right, GateNeed need = GateNeed::AnyState);
    void openVisit(core::RightFlag right, GateNeed need = GateNeed::AnyState);
    // The document's bits (DanjuFlags) as stored now.
    int storedFlags() const;
    // 押金收银 (定金收银 on a reservation) behind checkAction with `right` and `need`: the deposit
    // shown (CollectDeposit of the document `kind`), read-only once taken. True when taken.
    bool collectShownDeposit(core::RightFlag right, GateNeed need, int kind);

    // Applies the action to the document shown (nothing while it is not saved) and tells its
    // failure or success (DocumentActionDoneText of the kind); then a delete turns the window to
    // a new document, any other action reloads the document (`reload` with its FixNum), and a
    // failure shows the document again when it changed (DocumentWindow::reloadIfChanged).
    // True when the action was applied.
    bool applyShownAction(DocumentAction action, int kind, const std::function<void(qint64)>& reload);

    // An amount or unit price as stored: with two decimals, or with every stored decimal (up to
    // four) where it has more; empty when zero.
    static void showAmount(core::TMoneyEdit* edit, const std::optional<Money>& value);
    // The staff code of the staff chosen, empty when none.
    static QString staffCode(const QComboBox* combo);
    // Chooses the entry with this text (an editable list shows an unknown text as typed).
    static void selectText(QComboBox* combo, const QString& text);
    // The information box of the document windows; false for `return tell(...)`.
    static bool tell(const QString& text);

    server::DocumentRecord loaded_; // the more-information fields and state of the document shown
    // The document as the window loaded it, or as its last save stored it (then loaded again):
    // the save sends it as what was loaded, and the server merges the edit with what other
    // writers stored since. Never edited in the window.
    server::DocumentRecord asLoaded_;

    // A stored document becomes the one shown: loaded_ and asLoaded_.
    void takeLoaded(const server::DocumentRecord& r);
    // What the window loaded of the document it saves; none for a new document.
    const server::DocumentRecord* loadedForSave() const;
    QStringList modes_ = kModes;    // the billing modes in QixianType's order
    QString phone_;                 // the incoming call the document is taken for
    qint64 callId_ = 0;
    QString plate_;                 // the car every fresh form is priced for

    DocumentWindow* formWindow() const { return window_; }

private:
    // Asks whether to open the document again as stored, after another writer changed it; Yes
    // loads it (what was typed is given up), No keeps the input on screen.
    void offerReload();

    DocumentWindow* window_;
};

} // namespace documents
