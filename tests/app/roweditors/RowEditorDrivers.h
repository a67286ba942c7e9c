#pragma once

// Drivers of the editors that save an existing row: each seeds a row with awkward values, opens
// it in its real form and saves it as the operator does. test_row_editors.cpp drives every one
// through the round trip, a delete and a change made at another workstation; a save written in
// src/ that no driver names fails there.

#include "core/base/UiHooks.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QAbstractButton>
#include <QTreeWidget>
#include <QMessageBox>
#include <string_view>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace testsupport {

// What every driver may rely on: rows the fixture writes before each case.
struct RowEditorWorld {
    int store = 0;       // a store (DepartFlag 0)
    int otherStore = 0;  // a second store
    int closedStore = 0; // a department no store list offers (an office)
    QString onDuty;      // a signed-on staff member of every class
    QString left;        // a staff member of every class who left (I_signed 0)
    int partner = 0;     // a business partner (ClientInfo)
    QString plate;       // a car of the store
    qint64 car = 0;      // its Recnum
    QString usedPlate;   // a second car, free for internal use
    qint64 document = 0; // a rental order (CarRepInfo) with its number
    QString documentNumber;
    // A dictionary number that no entry of its list holds any more (retired), and a text that
    // is not one of a list's entries.
    int retiredNumber = 99;
    QString retiredText;
};

struct RowEditorDriver {
    const char* editor; // the form that saves the row, as the code names it
    const char* source; // the file under src/ whose save writes the row
    const char* table;
    const char* key; // the key column; several joined by ", "
    // Seeds a row with awkward values: four-decimal amounts and rates, a person who left, a
    // retired dictionary entry, the longest texts its columns take, empty optional fields.
    // Returns its key (a QVariantList for a key of several columns).
    std::function<QVariant(db::Connection&, const RowEditorWorld&)> seed;
    // Opens the row in its form as the operator does and returns the save: it presses the form's
    // save button, first typing `typed` into one of the form's text fields when not empty.
    using Save = std::function<void(const QString& typed)>;
    std::function<Save(const QVariant& key, const RowEditorWorld&)> open;
    // What another workstation writes meanwhile: a column the typed field is not, and its value.
    const char* otherColumn;
    QVariant otherValue;
    // Columns every save writes whatever was loaded (who changed it, when): not compared.
    QStringList audit = {};
    // What the form says of a row deleted meanwhile.
    QString goneText = db::RowGone::text();
    // False for an editor whose save writes only what was changed (a list's edited cells, a name
    // retyped): saved untouched it writes nothing.
    bool untouchedSaveWrites = true;
    // Columns the round trip leaves at the default the seed gives them (it gives every other
    // column a value that is not its default), each for a reason its driver states.
    QStringList keptAtDefault = {};
};

inline std::vector<RowEditorDriver>& RowEditorDrivers() {
    static std::vector<RowEditorDriver> drivers;
    return drivers;
}

struct RegisterRowEditorDrivers {
    explicit RegisterRowEditorDrivers(std::vector<RowEditorDriver> drivers) {
        for (auto& d : drivers)
            RowEditorDrivers().push_back(std::move(d));
    }
};

// The driver of the editor of this class name; null when none is registered.
inline const RowEditorDriver* RowEditorDriverNamed(std::string_view editor) {
    for (const auto& d : RowEditorDrivers())
        if (editor == d.editor)
            return &d;
    return nullptr;
}

// Every box the forms show, answered as the operator who goes on would: Yes, else OK.
class BoxRecorder {
public:
    BoxRecorder() {
        ui::setMessageHook([this](const ui::MessageRequest& r) {
            shown.push_back(r.text);
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }
    ~BoxRecorder() { ui::setMessageHook({}); }
    bool told(const QString& text) const { return shown.contains(text); }
    // A box that says something was saved (保存成功, 信息保存成功, 设置成功...).
    bool toldSaved() const {
        for (const QString& t : shown)
            if (t.contains(QStringLiteral("成功")))
                return true;
        return false;
    }
    QStringList shown;
};

// A text as long as the column takes (its declared width, else `undeclared` characters), of
// Chinese characters and a digit at each end.
inline QString LongestText(db::Connection& conn, const QString& table, const QString& column, int undeclared = 100) {
    const int width = conn.columnWidth(table, column).value_or(undeclared);
    return QStringLiteral("1") + QString(width - 2, QChar(u'长')) + QStringLiteral("9");
}

// Keeps a form alive for the save the driver returns.
template <class Form, class... Args> std::shared_ptr<Form> OpenForm(Args&&... args) {
    return std::make_shared<Form>(std::forward<Args>(args)...);
}

inline void TypeInto(QLineEdit* field, const QString& text) {
    field->setText(text);
}

inline void TypeInto(QPlainTextEdit* field, const QString& text) {
    field->setPlainText(text);
}

// How many times a driver acted as the operator does (Press, CommitInPlace): a save that acted
// no time went by a path of its own.
inline int& OperatorActions() {
    static int actions = 0;
    return actions;
}

// Presses the form's button `name` (its object name) as the operator does: what runs is what the
// form connected to the button, so a driver saves by no other path than the operator's. A button
// the form lacks or keeps disabled fails the case.
inline void Press(QWidget& form, const char* name) {
    auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!button) {
        ADD_FAILURE() << form.objectName().toStdString() << " has no button " << name;
        return;
    }
    EXPECT_TRUE(button->isEnabled()) << name << " is disabled";
    ++OperatorActions();
    button->click();
}

// The in-place editor of a tree's item commits what it shows: the tree tells whoever listens that
// the item changed.
inline void CommitInPlace(QTreeWidget& tree, QTreeWidgetItem* item) {
    ++OperatorActions();
    emit tree.itemChanged(item, 0);
}

// The open of the usual editor: made with the arguments `arguments` gives for the row (a tuple),
// shown (its FormShow), and saved by pressing its button `button`, the typed text going into
// `field` first.
template <class Form, class Field, class Arguments>
auto ShownAndSaved(Field* Form::*field, const char* button, Arguments arguments) {
    return [field, button, arguments](const QVariant& key, const RowEditorWorld& world) -> RowEditorDriver::Save {
        auto form = std::apply([](auto&&... a) { return std::make_shared<Form>(a...); }, arguments(key, world));
        form->FormShow();
        return [form, field, button](const QString& typed) {
            if (!typed.isEmpty())
                TypeInto(form.get()->*field, typed);
            Press(*form, button);
        };
    };
}

} // namespace testsupport
