#include "core/widgets/ComboFillers.h"
#include "core/widgets/FormStyle.h"
#include "core/base/Ucommon.h"
#include "support/AppTest.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

QStringList texts(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

QVariantList ids(const QComboBox& combo, int role = kComboIdRole) {
    QVariantList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemData(i, role);
    return out;
}

class FillersDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
    }
    void addValue(int item, int order, const QString& text) {
        exec(u"INSERT INTO SBItemValue (ItemID, ValueOrder, SBValues) VALUES (?, ?, ?)"_s, {item, order, text});
    }
    void addStaff(const char* code, const char* name, int userClass, int signedOn = 1) {
        exec(u"INSERT INTO DepartPeson (C_code, C_name, UserClass, I_signed) VALUES (?, ?, ?, ?)"_s,
             {QString::fromUtf8(code), QString::fromUtf8(name), userClass, signedOn});
    }
};

TEST_F(FillersDbTest, DictionaryListsCodedAndPlain) {
    exec(u"DELETE FROM SBItemValue WHERE ItemID IN (25, 26)"_s);
    addValue(25, 2, u" 蓝 "_s);
    addValue(25, 1, u"红"_s);
    addValue(25, 3, u"白"_s);
    QComboBox combo;
    ASSERT_TRUE(FillSBCombo(&combo, 25, false, u"全部"_s));
    EXPECT_EQ(texts(combo), QStringList({u"全部"_s, u"红"_s, u"蓝"_s, u"白"_s}));
    EXPECT_EQ(ids(combo), QVariantList({QVariant(), 1, 2, 3}));
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentIndex(2);
    EXPECT_EQ(GetComboID(&combo), 2);

    ASSERT_TRUE(FillSBCombo(&combo, 25, true));
    EXPECT_EQ(texts(combo), QStringList({QString(), u"红"_s, u"蓝"_s, u"白"_s}));
    EXPECT_EQ(ids(combo), QVariantList({QVariant(), QVariant(), QVariant(), QVariant()}));
    // An empty list: no first item in coded mode, an empty one in plain mode.
    ASSERT_TRUE(FillSBCombo(&combo, 26, false, u"全部"_s));
    EXPECT_EQ(combo.count(), 0);
    ASSERT_TRUE(FillSBCombo(&combo, 26, true));
    EXPECT_EQ(texts(combo), QStringList({QString()}));

    QListWidget list;
    ASSERT_TRUE(FillSBCheckList(&list, u"红,蓝"_s, 25));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list.item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(GetCheckListText(&list), u"红,蓝"_s);
    // A ticked value is matched whole: "深红" does not tick "红".
    ASSERT_TRUE(FillSBCheckList(&list, u"深红,白"_s, 25));
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
    ASSERT_TRUE(FillSBCheckList(&list, QString(), 25));
    EXPECT_EQ(GetCheckListText(&list), QString());
}

// A stored tick the dictionary no longer offers (its entry renamed or removed) stays ticked after
// the list's values, and ticks left alone give back the stored text as it was; the operator's
// changes give the ticks joined in the list's order.
TEST_F(FillersDbTest, ACheckListKeepsTheStoredTicks) {
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 25"_s);
    addValue(25, 1, u"备胎"_s);
    addValue(25, 2, u"千斤顶（新）"_s);
    addValue(25, 3, u"灭火器"_s);
    struct Case {
        const char* stored;
        std::vector<const char*> toggled; // the items the operator clicks, by their text
        const char* saved;
    };
    const Case cases[] = {
        {"备胎,千斤顶", {}, "备胎,千斤顶"},
        {"千斤顶, 备胎 ", {}, "千斤顶, 备胎 "},
        {"备胎,千斤顶", {"千斤顶"}, "备胎"},
        {"备胎,千斤顶", {"灭火器"}, "备胎,灭火器,千斤顶"},
        {"备胎,千斤顶", {"灭火器", "灭火器"}, "备胎,千斤顶"},
        {"", {"备胎"}, "备胎"},
    };
    for (const Case& c : cases) {
        QListWidget list;
        ASSERT_TRUE(FillSBCheckList(&list, QString::fromUtf8(c.stored), 25));
        for (const char* text : c.toggled) {
            const auto found = list.findItems(QString::fromUtf8(text), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << text;
            found[0]->setCheckState(found[0]->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        EXPECT_EQ(GetCheckListText(&list), QString::fromUtf8(c.saved)) << c.stored;
    }
}

TEST_F(FillersDbTest, StaffByClassUnlessSwitch3) {
    addStaff("P1", "王五", 4);
    addStaff("P2", "李四", 2 | 4);
    addStaff("P3", "赵六", 1);
    addStaff("P4", "钱七", 4, 0); // off duty
    QComboBox combo;
    ASSERT_TRUE(FillPensonCombo(&combo, 2, false, false));
    EXPECT_EQ(texts(combo), QStringList({u"李四"_s, u"王五"_s}));
    EXPECT_EQ(ids(combo, kComboCodeRole), QVariantList({u"P2"_s, u"P1"_s}));
    SelectComboCode(&combo, u"P1"_s);
    EXPECT_EQ(combo.currentText(), u"王五"_s);

    ASSERT_TRUE(FillPensonCombo(&combo, 2, true, true));
    EXPECT_EQ(texts(combo), QStringList({QString(), u"李四"_s, u"王五"_s, u"钱七"_s}));
    ASSERT_TRUE(FillPensonCombo(&combo, -1, false, false, u" AND C_code <> ?"_s, {u"P3"_s}));
    EXPECT_EQ(texts(combo), QStringList({u"李四"_s, u"王五"_s}));

    setSwitch(3, 1);
    loginAs(u"ADMIN"_s);
    ASSERT_TRUE(FillPensonCombo(&combo, 2, false, false));
    EXPECT_EQ(texts(combo), QStringList({u"李四"_s, u"王五"_s, u"赵六"_s}));
}

TEST_F(FillersDbTest, PartnersStoresCarsTypesAndGifts) {
    exec(u"INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag) VALUES ('C1', ' 乙店 ', 1), ('C2', '甲店', 1), "
         "('C3', '保险公司', 2)"_s);
    QComboBox combo;
    ASSERT_TRUE(FillClientDepartCombo(&combo, 0));
    EXPECT_EQ(texts(combo), QStringList({u"乙店"_s, u"甲店"_s})); // by the stored name, shown trimmed
    ASSERT_TRUE(FillClientDepartCombo(&combo, 1, u" AND LeixingFlag = ?"_s, {2}, u"全部"_s));
    EXPECT_EQ(texts(combo), QStringList({u"全部"_s, u"保险公司"_s}));
    EXPECT_EQ(ids(combo).value(0), QVariant(0));

    const int before = scalar(u"SELECT COUNT(*) FROM Department"_s).toInt();
    ASSERT_TRUE(FillClientDepartCombo(&combo, 2));
    EXPECT_EQ(combo.count(), before);

    exec(u"INSERT INTO CarListInfo (CarCPH, CarFlag) VALUES ('粤B2', 0), ('粤B1', 0), ('粤B3', 1)"_s);
    ASSERT_TRUE(FillCarCPHCombo(&combo));
    EXPECT_EQ(texts(combo), QStringList({u"粤B1"_s, u"粤B2"_s}));

    // 普通客户 is seeded.
    exec(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName) VALUES (1, '雨伞'), (0, 'VIP')"_s);
    ASSERT_TRUE(FillCustomTypeCombo(&combo));
    EXPECT_EQ(texts(combo), QStringList({u"普通客户"_s, u"VIP"_s}));
    combo.setCurrentIndex(1);
    EXPECT_EQ(GetComboID(&combo),
              scalar(u"SELECT CustomType FROM CustomInfo_Type WHERE TypeName = 'VIP'"_s).toInt());
    ASSERT_TRUE(FillGiftCombo(&combo));
    EXPECT_EQ(texts(combo), QStringList({u"雨伞"_s}));
}

// A stored pick the list no longer offers (a person who left or changed class, a retired entry, a
// store or partner no longer listed) shows, reads back as stored and goes only when another is
// picked or the next record is shown.
TEST_F(FillersDbTest, StoredPicksTheListNoLongerOffersAreKept) {
    addStaff("P1", "王五", 1);
    addStaff("P2", "李四", 2);
    addStaff("P9", "赵九", 1, 0); // left
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 25"_s);
    addValue(25, 1, u"红"_s);
    exec(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('乙店', 0)"_s);
    const int closed = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('甲店', 1) RETURNING DepartID"_s).toInt();
    const int insurer = scalar(u"INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag) VALUES ('C1', '保险公司', 2) "
                                "RETURNING ClientID"_s).toInt();
    exec(u"INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag) VALUES ('C2', '快修店', 3)"_s);

    const auto staff = [](QComboBox& c) { FillPensonCombo(&c, 0); };
    const auto code = [](const QComboBox& c) { return c.currentData(kComboCodeRole); };
    const auto id = [](const QComboBox& c) { return QVariant(GetComboID(&c)); };
    const auto text = [](const QComboBox& c) { return QVariant(c.currentText()); };
    struct Case {
        const char* what;
        std::function<void(QComboBox&)> fill;
        std::function<void(QComboBox&)> showStored;
        QString shown;
        std::function<QVariant(const QComboBox&)> read;
        QVariant stored;
    };
    const Case cases[] = {
        {"a driver who left", staff, [](QComboBox& c) { SelectStoredCode(&c, u"P9"_s); }, u"赵九"_s, code, u"P9"_s},
        {"a driver now of another class", staff, [](QComboBox& c) { SelectStoredCode(&c, u" P2 "_s); }, u"李四"_s, code,
         u"P2"_s},
        {"an operator without a staff record", staff, [](QComboBox& c) { SelectStoredCode(&c, u"ADMIN"_s); },
         u"系统管理员"_s, code, u"ADMIN"_s},
        {"a code nobody has", staff, [](QComboBox& c) { SelectStoredCode(&c, u"X1"_s); }, u"X1"_s, code, u"X1"_s},
        {"a retired dictionary entry", [](QComboBox& c) { FillSBCombo(&c, 25); },
         [](QComboBox& c) { SelectStoredID(&c, 3); }, u"3"_s, id, 3},
        {"a store no longer listed", [](QComboBox& c) { FillClientDepartCombo(&c, 2, u" AND DepartFlag = ?"_s, {0}); },
         [&](QComboBox& c) { SelectStoredID(&c, closed); }, u"甲店"_s, id, closed},
        {"a partner of another kind", [](QComboBox& c) { FillClientDepartCombo(&c, 1, u" AND LeixingFlag = ?"_s, {3}); },
         [&](QComboBox& c) { SelectStoredID(&c, insurer); }, u"保险公司"_s, id, insurer},
        {"a store 0 an older program stored", [](QComboBox& c) { FillClientDepartCombo(&c, 2, u" AND DepartFlag = ?"_s, {0}); },
         [](QComboBox& c) { SelectStoredID(&c, 0); }, u"0"_s, id, 0},
        {"a removed customer type", [](QComboBox& c) { FillCustomTypeCombo(&c); },
         [](QComboBox& c) { SelectStoredID(&c, 999); }, u"999"_s, id, 999},
        {"a text the list no longer has", [](QComboBox& c) { FillSBCombo(&c, 25, true); },
         [](QComboBox& c) { SelectStoredText(&c, u"紫"_s); }, u"紫"_s, text, u"紫"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QComboBox combo;
        c.fill(combo);
        const int offered = combo.count();
        ASSERT_GT(offered, 0);
        c.showStored(combo);
        EXPECT_EQ(combo.currentText(), c.shown);
        EXPECT_EQ(c.read(combo), c.stored);
        EXPECT_EQ(combo.count(), offered + 1);
        EXPECT_FALSE(combo.itemData(combo.currentIndex(), Qt::ToolTipRole).toString().isEmpty()) << "marked";
        EXPECT_TRUE(ShowsStoredValue(&combo));
        c.showStored(combo); // shown again: still one item for it
        EXPECT_EQ(combo.count(), offered + 1);

        const int other = combo.itemText(0).isEmpty() ? 1 : 0; // the operator picks another
        combo.setCurrentIndex(other);
        EXPECT_NE(c.read(combo), c.stored);
        EXPECT_FALSE(ShowsStoredValue(&combo));
        c.showStored(combo);
        combo.setCurrentIndex(-1); // the next record, a new one
        EXPECT_EQ(combo.count(), offered);
    }

    // A stored value the list offers is its own item; the next record's drops the extra one.
    QComboBox combo;
    FillPensonCombo(&combo, 0);
    SelectStoredCode(&combo, u"P9"_s);
    SelectStoredCode(&combo, u"P1"_s);
    EXPECT_EQ(texts(combo), QStringList({u"王五"_s}));
    EXPECT_EQ(combo.currentText(), u"王五"_s);
    SelectStoredCode(&combo, QString());
    EXPECT_EQ(combo.currentIndex(), -1);
    SelectStoredID(&combo, -1);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(IncrementalSelection, SearchesForwardWithoutWrapping) {
    const QStringList items = {u"李四"_s, u"王五"_s, u"王六"_s};
    EXPECT_EQ(IncSelectIndex(items, -1, u"王"_s), 1);
    EXPECT_EQ(IncSelectIndex(items, 1, u"王"_s), 2);
    EXPECT_EQ(IncSelectIndex(items, 2, u"王"_s), -1);
    EXPECT_EQ(IncSelectIndex(items, 0, u"李"_s), -1);
    EXPECT_EQ(IncSelectIndex(items, -1, u"  "_s), -1);
    EXPECT_EQ(IncSelectIndex(items, -1, u"赵"_s), -1);
}

class StylingDbTest : public AppDbTest {};

// Keys are typed one at a time, as the operator types them, into whatever the list shows.
TEST_F(StylingDbTest, TypingIntoAStyledListSelectsWithSwitch22) {
    struct Case {
        int switch22;
        QStringList keys; // typed in turn, each a separate key
        int index;        // selected at the end
        QString text;     // shown at the end
        int changes;      // selection changes the form's own handler saw
    };
    const Case cases[] = {
        {1, {u"王"_s}, 1, u"王五"_s, 1},
        {1, {u"王"_s, u"王"_s}, 2, u"王六"_s, 2},        // again: the next 王
        {1, {u"王"_s, u"王"_s, u"王"_s}, 2, u"王"_s, 2},  // no further 王: the selection stays
        {1, {u"李"_s, u"四"_s}, 0, u"李四"_s, 1},         // typed on toward the picked item
        {1, {u"王"_s, u"六"_s}, 2, u"王六"_s, 2},
        {1, {u"赵"_s}, -1, u"赵"_s, 0},
        {0, {u"王"_s, u"五"_s}, -1, u"王五"_s, 0},        // off: the text as typed
    };
    for (const Case& c : cases) {
        setSwitch(22, c.switch22);
        loginAs(u"ADMIN"_s);
        QDialog form;
        auto* combo = new QComboBox(&form);
        combo->setEditable(true);
        combo->addItems({u"李四"_s, u"王五"_s, u"王六"_s});
        combo->setCurrentIndex(-1);
        int ownHandler = 0;
        QObject::connect(combo, &QComboBox::currentIndexChanged, &form, [&] { ++ownHandler; });
        SetFormStyle(&form);
        for (const QString& key : c.keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
            QApplication::sendEvent(combo->lineEdit(), &press);
        }
        const std::string at = c.keys.join(u' ').toStdString() + " switch " + std::to_string(c.switch22);
        EXPECT_EQ(combo->currentIndex(), c.index) << at;
        EXPECT_EQ(combo->currentText(), c.text) << at;
        EXPECT_EQ(ownHandler, c.changes) << at; // the form's own handler runs on each change as well
    }
}

TEST_F(StylingDbTest, ColoursComeFromTheSettingsFile) {
    SysIni ini;
    ini.setValue(u"ColorSetup"_s, u"EditColor"_s, u"$0000FFFF"_s); // yellow
    ini.setValue(u"ColorSetup"_s, u"DSColor"_s, u"$00C0C0C0"_s);
    ini.setValue(u"ColorSetup"_s, u"SetColor"_s, u"$00FFE0C0"_s);
    ini.setValue(u"ColorSetup"_s, u"JianbianColor"_s, u"$000000FF"_s); // red
    dm().readSettings(ini);
    loginAs(u"ADMIN"_s);

    QDialog form;
    form.resize(300, 400);
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    auto* readOnly = new QLineEdit(&form);
    readOnly->setReadOnly(true);
    auto* memo = new QPlainTextEdit(&form);
    memo->setEnabled(false);
    auto* notes = new QTextEdit(&form);
    auto* gradient = new QFrame(&form);
    setTag(gradient, 2);
    gradient->setFixedHeight(60);
    auto* plain = new QFrame(&form);
    plain->setFixedHeight(60);
    edit->setMaxLength(5);
    for (QWidget* w : std::initializer_list<QWidget*>{edit, readOnly, memo, notes, gradient, plain})
        layout->addWidget(w);
    SetFormStyle(&form);
    form.show();
    const QImage shot = form.grab().toImage();
    const auto colourAt = [&](QWidget* w, int dy) {
        return shot.pixelColor(w->geometry().center().x(), w->geometry().top() + dy);
    };
    EXPECT_EQ(colourAt(edit, edit->height() / 2), QColor(255, 255, 0));
    EXPECT_EQ(colourAt(readOnly, readOnly->height() / 2), QColor(192, 192, 192));
    EXPECT_EQ(colourAt(memo, memo->height() / 2), QColor(192, 192, 192));
    EXPECT_EQ(colourAt(plain, 30), QColor(0xC0, 0xE0, 0xFF));
    EXPECT_GE(colourAt(gradient, 59).red(), 250); // the gradient ends in JianbianColor
    EXPECT_LT(colourAt(gradient, 59).blue(), 60);
    EXPECT_EQ(shot.pixelColor(2, form.height() - 2), QColor(0xC0, 0xE0, 0xFF)); // the form itself
    EXPECT_EQ(edit->maxLength(), 5); // the form's own limit stays

    // A text field in the focus takes FsColor, and its edit colour back when it leaves it.
    const auto notesColour = [&] {
        return notes->grab().toImage().pixelColor(notes->width() / 2, notes->height() / 2);
    };
    form.activateWindow();
    notes->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(notesColour(), QColor(0xFF, 0xFF, 0xC8));
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(notesColour(), QColor(255, 255, 0));

    // A window that is no form keeps the plain look.
    QDialog other;
    auto* otherEdit = new QLineEdit(&other);
    otherEdit->resize(120, 30);
    const QImage otherShot = otherEdit->grab().toImage();
    EXPECT_EQ(otherShot.pixelColor(60, 15), otherEdit->palette().color(QPalette::Base));
    EXPECT_NE(otherShot.pixelColor(60, 15), QColor(255, 255, 0));
}

// A field named after a column takes the column's declared width from the catalog; a smaller
// limit the form set stays, and a field without a sized column keeps Qt's default.
TEST_F(StylingDbTest, FieldsTakeTheirColumnsWidth) {
    QDialog form;
    const auto edit = [&](const char* name, int limit = 0) {
        auto* e = new QLineEdit(&form);
        e->setObjectName(QString::fromLatin1(name));
        if (limit)
            e->setMaxLength(limit);
        return e;
    };
    QLineEdit* userName = edit("UserName");
    QLineEdit* notes = edit("Notes", 20);
    QLineEdit* carCode = edit("CarCode", 200);
    QLineEdit* unsized = edit("Beizhu");
    auto* type = new QComboBox(&form);
    type->setObjectName(u"QixianType"_s);
    type->setEditable(true);
    SetFormStyle(&form);
    LimitToColumns(&form, conn(), u"CarRepInfo"_s);
    EXPECT_EQ(userName->maxLength(), 50);
    EXPECT_EQ(notes->maxLength(), 20);
    EXPECT_EQ(carCode->maxLength(), 30);
    EXPECT_EQ(unsized->maxLength(), 32767);
    EXPECT_EQ(type->lineEdit()->maxLength(), 20);
}

// Amounts and counts stand on the right: spin boxes, edits that take numbers only and edits named
// after a numeric column; text, codes, addresses and the edit of a drop-down list stay on the left.
TEST_F(StylingDbTest, AmountsAndCountsStandOnTheRight) {
    QDialog form;
    const auto edit = [&](const char* name, QValidator* validator = nullptr) {
        auto* e = new QLineEdit(&form);
        e->setObjectName(QString::fromLatin1(name));
        if (validator)
            e->setValidator(validator);
        return e;
    };
    const struct {
        QWidget* widget;
        bool right;
    } cases[] = {
        {edit("UsCarNumber"), true}, // an integer column
        {edit("ZujinMoneys"), true}, // an amount column
        {edit("Sumday", new QIntValidator(0, 9999, &form)), true},
        {edit("BeginHao", new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), &form)), true},
        {edit("EdtIP", new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), &form)), false},
        {edit("CarCode"), false},
        {edit("MobilePhone"), false},
        {new QSpinBox(&form), true},
        {edit("CashID"), true}, // the column keeps the account's id
    };
    // The same column behind a picker shows "0001-门店现金".
    QLineEdit* picked = edit("CashID");
    picked->addAction(new QAction(picked), QLineEdit::TrailingPosition);
    auto* combo = new QComboBox(&form);
    combo->setObjectName(u"UsCarNumber"_s);
    combo->setEditable(true);
    SetFormStyle(&form);
    for (const auto& c : cases) {
        const Qt::Alignment a = qobject_cast<QLineEdit*>(c.widget) ? qobject_cast<QLineEdit*>(c.widget)->alignment()
                                                                 : qobject_cast<QSpinBox*>(c.widget)->alignment();
        EXPECT_EQ(a & Qt::AlignHorizontal_Mask, c.right ? Qt::AlignRight : Qt::AlignLeft)
            << c.widget->objectName().toStdString();
    }
    EXPECT_EQ(combo->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(picked->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

} // namespace
