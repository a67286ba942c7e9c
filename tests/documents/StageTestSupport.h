#pragma once

// What the tests of the money stage dialogs (settlement, refunds, a reservation's cancellation
// and transfer) share: amounts written as text, a staff member chosen by name, the amounts stored
// on a document, the receipt dialog driven as the desk does, and the settlement dialogs' setting.

#include "support/MoneyLiteral.h"
#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"
#include "support/ScriptedUi.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Connection.h"
#include "db/Money.h"
#include "documents/SettlementDialog.h"
#include "finance/UntFinSyInfo.h"

#include "documents/StageDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

namespace stagetest {

// A stage dialog, shown on its order, asks before the operator's input is thrown away: closed
// unchanged it goes without a question; after `change` 关闭 asks and No keeps it open with the
// input, Escape asks again and Yes closes it; after `change` and a save (whose boxes `save`
// scripts) 关闭 closes without a question.
inline void expectStageAsksBeforeDiscarding(testsupport::ScriptedUi& ui, documents::StageDialog& d,
                                            const std::function<void()>& change,
                                            const std::function<void()>& save) {
    const QString question = QStringLiteral("是否放弃未保存的修改？");
    d.show();
    d.btnClose->click();
    EXPECT_FALSE(d.isVisible()) << "nothing typed: no question";

    d.show();
    change();
    ui.expectBox(QStringLiteral("询问"), question, QMessageBox::No);
    d.btnClose->click();
    EXPECT_TRUE(d.isVisible());
    ui.expectBox(QStringLiteral("询问"), question, QMessageBox::Yes);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());

    d.reload();
    d.show();
    change();
    save();
    d.btnClose->click();
    EXPECT_FALSE(d.isVisible()) << "saved: no question";
    EXPECT_TRUE(ui.allConsumed());
}

// Chooses the entry shown as `name` (none when the list has no such entry).
inline void choose(QComboBox* combo, const QString& name) {
    combo->setCurrentIndex(combo->findText(name));
}

// The amount `column` of the document `fixNum` as stored; none for NULL.
inline std::optional<Money> storedAmount(db::Connection& conn, qint64 fixNum, const char* column) {
    return Money::fromDb(conn.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                                         QStringLiteral(" FROM CarRepInfo WHERE FixNum = ?"),
                                     {fixNum}));
}

// The receipt dialog of a stage, when it opens next, paid in cash (the account `cashAccount`,
// shown as "1001-现金") at its fixed amount, after `check` has looked at it. It closes without a
// box: the stage says "保存成功！" for the whole save.
inline void payStageInCash(testsupport::ScriptedUi& ui, int cashAccount,
                           const std::function<void(finance::TFrmFinSyInfo&)>& check = {}) {
    ui.expectDialog(QStringLiteral("TFrmFinSyInfo"), [=](QDialog& d) {
        auto& f = static_cast<finance::TFrmFinSyInfo&>(d);
        if (check)
            check(f);
        f.CashID->setText(QStringLiteral("1001-现金"));
        core::setTag(f.CashID, cashAccount);
        f.CashMoney->setText(f.SumMoneys->text());
        f.btnSave->click();
        return d.result();
    });
}

// The same receipt opened by a document window's own action, which says "保存成功！" itself.
inline void payInCash(testsupport::ScriptedUi& ui, int cashAccount,
                      const std::function<void(finance::TFrmFinSyInfo&)>& check = {}) {
    payStageInCash(ui, cashAccount, check);
    ui.expectBox(QStringLiteral("系统提示"), QStringLiteral("保存成功！"));
}

// The receipt dialog, when it opens next, closed without saving.
inline void closeReceipt(testsupport::ScriptedUi& ui) {
    ui.expectDialog(QStringLiteral("TFrmFinSyInfo"), [](QDialog& d) {
        static_cast<finance::TFrmFinSyInfo&>(d).btnClose->click();
        return d.result();
    });
}

// The return of the order with who settled it and when: by 王会计, returned at 09:30 and
// settled at 09:40 of 2026-12-01.
inline void fillReturn(documents::SettlementDialog& d) {
    choose(d.HuanCarMan, QStringLiteral("王会计"));
    d.HuanCarDate->setText(QStringLiteral("2026-12-01 09:30"));
    choose(d.JiesuanMan, QStringLiteral("王会计"));
    d.JiesuanDate->setText(QStringLiteral("2026-12-01 09:40"));
}

// The setting of the settlement dialogs' tests: the server's clock at 2026-12-01 09:45, the store
// 一号店 with its cash account 1001 (现金) and its accountant 王会计 (F01); login() signs the
// operator ADMIN in with switch 8 (receipts) as asked.
class SettlementDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
        store = receipttest::addStore(conn(), QStringLiteral("一号店"));
        cash = receipttest::addAccount(conn(), 2, QStringLiteral("1001"), QStringLiteral("现金"));
        exec(QStringLiteral("INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) "
                            "VALUES ('F01', '王会计', ?, 1, 4)"),
             {store});
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    void login(bool receipts) {
        setSwitch(8, receipts ? 1 : 0);
        loginAs(QStringLiteral("ADMIN"));
    }

    int store = 0, cash = 0;
};

} // namespace stagetest
