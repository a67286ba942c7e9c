// The further contacts and guarantor of a rental order ("更多信息") as the order window keeps
// them: edited in their dialog, saved with the order, kept for a new order of the same customer
// except the WeChat account; and the order window's entries to its notes and change log.

#include "support/AppTest.h"

#include "core/widgets/DiscardGuard.h"
#include "documents/UntFixOnther.h"
#include "documents/UntRepChangeEdit.h"
#include "rental/UntFixMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using documents::TFrmFixOnther;
using testsupport::ScriptedUi;

namespace {

TFrmFixOnther& onther(QDialog& d) {
    return static_cast<TFrmFixOnther&>(d);
}

// The fields of the dialog with their columns, in the order of the dialog.
struct Field {
    const char* column;
    QString typed;
};

const std::vector<Field> kTyped{
    {"Zhifubao", u" pay@alipay "_s}, {"Email", u"li@example.com "_s}, {"WeixinCode", u" wx-li"_s},
    {"QQCode", u"10001"_s},          {"BankInfo", u" 工行 6222 "_s},     {"DanbaoRen", u"王担保"_s},
    {"DanbaoAdder", u"广州市天河区"_s}, {"DanbaoGs", u" 担保公司 "_s},   {"DanbaoZJ", u"身份证"_s},
    {"DanbaoZJCode", u"440101199001010011"_s}, {"DanbaoTel", u"13900000002 "_s},
};

QString fieldText(TFrmFixOnther& t, const char* column) {
    const QString name = QString::fromLatin1(column);
    if (auto* combo = t.findChild<QComboBox*>(name))
        return combo->currentText();
    return t.findChild<QLineEdit*>(name)->text();
}

void typeInto(TFrmFixOnther& t, const char* column, const QString& text) {
    const QString name = QString::fromLatin1(column);
    if (auto* combo = t.findChild<QComboBox*>(name))
        combo->setEditText(text);
    else
        t.findChild<QLineEdit*>(name)->setText(text);
}

class MoreInfoDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
        const int depart =
            scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('天河店', 0) RETURNING DepartID"_s).toInt();
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarFlag) VALUES ('粤A12345', '秦EV', 0)"_s);
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, UserName, MobilePhone, CarCPH, CarName, "
             "QixianType, CarBeginDate, CarEndDate, WeixinCode, Email) VALUES (0, 'ZL-1', '2026-12-01 09:00:00', ?, "
             "'李四', '13800000001', '粤A12345', '秦EV', '按天短租', '2026-12-01 10:00:00', '2026-12-03 10:00:00', "
             "'wx-old', 'old@example.com')"_s,
             {depart});
        order_ = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = 'ZL-1'"_s).toLongLong();
    }

    QString column(const char* name) {
        return scalar(u"SELECT %1 FROM CarRepInfo WHERE FixNum = ?"_s.arg(QString::fromLatin1(name)), {order_}).toString();
    }

    qint64 order_ = 0;
};

} // namespace

// Typed into the dialog and confirmed (确认), the fields are saved with the order, trimmed, and
// the window counts them as an unsaved change; closed with 关闭 instead, the dialog gives up what
// was typed and changes nothing.
TEST_F(MoreInfoDbTest, DialogRoundTripIntoTheSavedOrder) {
    ScriptedUi ui;
    auto window = std::make_unique<rental::TFrmFixInfo>(order_, nullptr, QString(), 0, QString());
    ui.expectDialog(u"TFrmFixOnther"_s, [](QDialog& d) {
        auto& t = onther(d);
        for (const Field& f : kTyped)
            typeInto(t, f.column, f.typed);
        t.btnClose->click();
        return d.result();
    });
    window->btnOnther->click();
    EXPECT_FALSE(core::HasUnsavedInput(window.get())) << "closed without 确认";
    ui.expectDialog(u"TFrmFixOnther"_s, [](QDialog& d) {
        auto& t = onther(d);
        EXPECT_EQ(d.windowTitle(), u"更多信息"_s);
        EXPECT_EQ(fieldText(t, "WeixinCode"), u"wx-old"_s); // loaded with the order
        EXPECT_EQ(fieldText(t, "Email"), u"old@example.com"_s);
        for (const Field& f : kTyped)
            typeInto(t, f.column, f.typed);
        t.btnOk->click();
        return d.result();
    });
    window->btnOnther->click();
    EXPECT_TRUE(core::HasUnsavedInput(window.get()));

    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    window->btnSave->click();
    for (const Field& f : kTyped)
        EXPECT_EQ(column(f.column), f.typed.trimmed()) << f.column;

    // Reloaded after the save, the dialog shows what was saved.
    ui.expectDialog(u"TFrmFixOnther"_s, [](QDialog& d) {
        auto& t = onther(d);
        for (const Field& f : kTyped)
            EXPECT_EQ(fieldText(t, f.column), f.typed.trimmed()) << f.column;
        t.btnOk->click();
        return d.result();
    });
    window->btnOnther->click();
    EXPECT_FALSE(core::HasUnsavedInput(window.get()));
}

// "当前信息" keeps the further contacts and the guarantor for the same customer but not the
// WeChat account; "录入新单" empties them all.
TEST_F(MoreInfoDbTest, NewOrderForTheSameCustomerKeepsAllButWeChat) {
    ScriptedUi ui;
    exec(u"UPDATE CarRepInfo SET QQCode = '10001', DanbaoRen = '王担保', DanbaoZJ = '护照' WHERE FixNum = ?"_s, {order_});
    auto window = std::make_unique<rental::TFrmFixInfo>(order_, nullptr, QString(), 0, QString());
    window->startNew(true);
    ui.expectDialog(u"TFrmFixOnther"_s, [](QDialog& d) {
        auto& t = onther(d);
        EXPECT_EQ(fieldText(t, "WeixinCode"), QString());
        EXPECT_EQ(fieldText(t, "Email"), u"old@example.com"_s);
        EXPECT_EQ(fieldText(t, "QQCode"), u"10001"_s);
        EXPECT_EQ(fieldText(t, "DanbaoRen"), u"王担保"_s);
        EXPECT_EQ(fieldText(t, "DanbaoZJ"), u"护照"_s); // kept though the ID-type list lacks it
        return int(QDialog::Rejected);
    });
    window->btnOnther->click();

    window->startNew(false);
    ui.expectDialog(u"TFrmFixOnther"_s, [](QDialog& d) {
        auto& t = onther(d);
        for (const Field& f : kTyped)
            EXPECT_EQ(fieldText(t, f.column), QString()) << f.column;
        return int(QDialog::Rejected);
    });
    window->btnOnther->click();
}

// The order window opens the notes and the change log of a saved order behind their rights;
// a new order opens neither.
TEST_F(MoreInfoDbTest, WindowOpensNotesAndChangeLogBehindTheirRights) {
    ScriptedUi ui;
    {
        auto window = std::make_unique<rental::TFrmFixInfo>(order_, nullptr, QString(), 0, QString());
        ui.expectDialog(u"TFrmFixChangeEdit"_s, [](QDialog& d) {
            auto& t = static_cast<documents::TFrmFixChangeEdit&>(d);
            EXPECT_EQ(t.mode(), documents::TFrmFixChangeEdit::ModeTrackingNotes);
            EXPECT_EQ(t.LabelCode->text(), u"单号：ZL-1"_s);
            return int(QDialog::Rejected);
        });
        window->btnGen->click();
        ui.expectDialog(u"TFrmFixChangeEdit"_s, [](QDialog& d) {
            EXPECT_EQ(static_cast<documents::TFrmFixChangeEdit&>(d).mode(), documents::TFrmFixChangeEdit::ModeChangeLog);
            EXPECT_EQ(d.windowTitle(), u"改动日志"_s);
            return int(QDialog::Rejected);
        });
        window->btnGai->click();
        window->startNew(false);
        window->btnGen->click(); // no number: nothing opens
        window->btnGai->click();
    }

    addOperator(u"0001"_s, u"张三"_s, 0, {200111});
    loginAs(u"0001"_s);
    auto window = std::make_unique<rental::TFrmFixInfo>(order_, nullptr, QString(), 0, QString());
    ui.expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    window->btnGen->click();
    ui.expectDialog(u"TFrmFixChangeEdit"_s, [](QDialog&) { return int(QDialog::Rejected); });
    window->btnGai->click();
}
