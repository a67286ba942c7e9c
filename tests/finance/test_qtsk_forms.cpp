// The income and expense documents as the operator meets them: the edit dialog of each kind and
// the lists with their print, approval with money and red reversal.

#include "QtskTestData.h"
#include "support/MoneyLiteral.h"
#include "core/base/OperationLog.h"
#include "core/lists/DataGrid.h"
#include "core/shell/FeatureRegistry.h"
#include "finance/Features.h"
#include "core/lists/ListModel.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Query.h"
#include "finance/QtskApproval.h"
#include "finance/QtskDocument.h"
#include "finance/QtskKinds.h"
#include "finance/UntFinFkInfo.h"
#include "finance/UntQtskEdit.h"
#include "finance/UntQtskList.h"
#include "platform/report/ReportPrint.h"
#include "support/AppTest.h"
#include "support/OtherDesk.h"
#include "support/ListChecks.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using namespace Qt::StringLiterals;
using finance::TFrmQtskEdit;
using finance::TFrmQtskList;
using testsupport::ScriptedUi;

namespace {


TFrmQtskEdit& editor(QDialog& d) {
    return static_cast<TFrmQtskEdit&>(d);
}

void choose(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text));
    ASSERT_GE(combo->currentIndex(), 0) << text.toStdString();
}

void clear(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

} // namespace

class QtskFormsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
        store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        std::vector<int> rights;
        for (int kind = 0; kind <= 3; ++kind)
            for (int action = finance::kQtskAdd; action <= finance::kQtskReverse; ++action)
                rights.push_back(finance::qtskKind(kind).right(action));
        addOperator(u"0001"_s, u"张三"_s, store, rights);
        addOperator(u"S01"_s, u"王会计"_s, store);
        for (const auto& [list, value] : {std::pair{8, u"租金外收入"_s}, std::pair{9, u"办公费"_s}, std::pair{20, u"借支"_s},
                                          std::pair{21, u"差旅费"_s}, std::pair{10, u"收据"_s}, std::pair{11, u"现金"_s}}) {
            exec(u"DELETE FROM SBItemValue WHERE ItemID = ?"_s, {list});
            exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (?, ?, 1, 0)"_s, {list, value});
        }
        loginAs(u"0001"_s);
        platform::report::setPrintHook([this](const platform::report::ReportDocument& doc, platform::report::PrintMode mode) {
            printed.push_back(doc.allTexts().join(u'|'));
            modes.push_back(mode);
            return platform::report::PrintOutcome::Printed;
        });
    }
    void TearDown() override {
        platform::report::setPrintHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    QVariant column(const QString& name, qint64 id) {
        return scalar(u"SELECT "_s + name + u" FROM qtsk WHERE SkRecnum = ?"_s, {id});
    }

    std::unique_ptr<TFrmQtskList> openList(int kind) {
        auto list = std::make_unique<TFrmQtskList>(kind);
        list->FormShow();
        list->CBZhidan->setChecked(false);
        list->BtnQueryClick();
        testsupport::SettleList(*list);
        return list;
    }

    static void selectRow(TFrmQtskList& list, const QString& number) {
        const int row = testsupport::ListRowOf(list, number, u"Skcode"_s);
        ASSERT_GE(row, 0) << number.toStdString();
        list.DBGrid1->setCurrentCell(row, 1);
    }

    int store = 0;
    std::vector<QString> printed;
    std::vector<platform::report::PrintMode> modes;
};

// The amount paid out follows the claim and the deduction as they are typed; an amount of zero
// leaves the field, and the stored amount, empty.
TEST_F(QtskFormsDbTest, ReimbursementAmountPaidOut) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFyBaoxiaoEdit"_s, [](QDialog& d) {
          auto& e = editor(d);
          EXPECT_EQ(d.windowTitle(), u"费用报销添加"_s);
          EXPECT_EQ(e.ZDMan->currentText(), u"张三"_s);
          e.DikouMoneys->setText(u"200"_s);
          EXPECT_EQ(e.SjbxMoneys->text(), u"-200.00"_s);
          e.SKMoneys->setText(u"500"_s);
          EXPECT_EQ(e.SjbxMoneys->text(), u"300.00"_s);
          e.DikouMoneys->setText(u"500"_s);
          EXPECT_EQ(e.SjbxMoneys->text(), QString());
          EXPECT_TRUE(e.SjbxMoneys->isReadOnly());
          e.SKtite->setEditText(u"差旅费"_s);
          choose(e.DepartID, u"一号店"_s);
          choose(e.SellMan, u"王会计"_s);
          choose(e.SKtype, u"现金"_s);
          e.btnSave->click();
          return d.result();
      }).expectBox(u"提示"_s, u"保存成功!"_s);
    finance::ShowFyBaoxiaoEdit(0);
    const qint64 id = scalar(u"SELECT MAX(SkRecnum) FROM qtsk"_s).toLongLong();
    EXPECT_TRUE(column(u"SjbxMoneys"_s, id).isNull());
    EXPECT_EQ(Money::fromDb(column(u"DikouMoneys"_s, id)), m("500"));

    // Reopened, the stored figures show and the number stays.
    const QString number = column(u"Skcode"_s, id).toString();
    ui.expectDialog(u"TFrmFyBaoxiaoEdit"_s, [&](QDialog& d) {
          auto& e = editor(d);
          EXPECT_EQ(d.windowTitle(), u"费用报销修改"_s);
          EXPECT_EQ(e.Skcode->text(), number);
          EXPECT_EQ(e.SellMan->currentText(), u"王会计"_s);
          e.DikouMoneys->setText(u"200"_s);
          e.btnSave->click();
          return d.result();
      }).expectBox(u"提示"_s, u"保存成功!"_s);
    finance::ShowFyBaoxiaoEdit(id);
    EXPECT_EQ(Money::fromDb(column(u"SjbxMoneys"_s, id)), m("300"));
    EXPECT_EQ(column(u"Skcode"_s, id).toString(), number);
}

// Each kind checks its fields in its order with its own words; saved, the document carries its
// kind, no flags and a number of its series. A second person left empty is the operator.
TEST_F(QtskFormsDbTest, ChecksInOrderForEveryKind) {
    struct Case {
        int kind;
        const char* form;
        QStringList messages; // in the order the checks meet them
        const char16_t* prefix;
    };
    const Case cases[] = {
        {0, "TFrmShouRuEdit", {u"收款名称不能为空!"_s, u"部门不能为空!"_s, u"单据类型不能为空!"_s, u"经办人不能为空!"_s,
                               u"收款金额输入不正确!"_s, u"收款方式不能为空!"_s}, u"QS"},
        {1, "TFrmFeiyongEdit", {u"费用名称不能为空!"_s, u"部门不能为空!"_s, u"单据类型不能为空!"_s, u"经办人不能为空!"_s,
                                u"付款金额输入不正确!"_s, u"付款方式不能为空!"_s}, u"QZ"},
        {2, "TFrmFyShenqingEdit", {u"申请名称不能为空!"_s, u"部门不能为空!"_s, u"申请人不能为空!"_s, u"经办人不能为空!"_s,
                                   u"申请金额输入不正确!"_s, u"付款方式不能为空!"_s}, u"FS"},
        {3, "TFrmFyBaoxiaoEdit", {u"报销名称不能为空!"_s, u"部门不能为空!"_s, u"报销人不能为空!"_s, u"经办人不能为空!"_s,
                                  u"报销金额输入不正确!"_s, u"付款方式不能为空!"_s}, u"FB"},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ui.expectDialog(QString::fromLatin1(c.form), [&](QDialog& d) {
            auto& e = editor(d);
            const bool typed = e.Danjutype != nullptr;
            // Fixes the field the last message named, one after the other.
            const std::function<void()> fixes[] = {
                [&] { e.SKtite->setEditText(u"杂项"_s); },
                [&] { choose(e.DepartID, u"一号店"_s); },
                [&] {
                    if (typed) {
                        choose(e.Danjutype, u"收据"_s);
                        clear(e.SellMan);
                    } else {
                        choose(e.SellMan, u"王会计"_s);
                        clear(e.ZDMan);
                    }
                },
                [&] {
                    choose(typed ? e.SellMan : e.ZDMan, u"王会计"_s);
                    e.SKMoneys->setText(u"12.3.4"_s);
                },
                [&] { e.SKMoneys->setText(u"80"_s); },
                [&] { choose(e.SKtype, u"现金"_s); },
            };
            for (int i = 0; i < c.messages.size(); ++i) {
                e.btnSave->click();
                EXPECT_EQ(d.result(), 0) << c.form << " " << i;
                fixes[i]();
            }
            e.btnSave->click();
            if (typed) {
                EXPECT_EQ(e.ZDMan->currentText(), u"张三"_s) << c.form;
            }
            return d.result();
        });
        for (const QString& text : c.messages)
            ui.expectBox(u"提示"_s, text);
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        finance::ShowQtskEdit(c.kind, 0);
        const qint64 id = scalar(u"SELECT MAX(SkRecnum) FROM qtsk"_s).toLongLong();
        EXPECT_EQ(column(u"InOutType"_s, id).toInt(), c.kind);
        EXPECT_EQ(column(u"InOutFlags"_s, id).toInt(), 0);
        EXPECT_TRUE(column(u"Skcode"_s, id).toString().startsWith(QString::fromUtf16(c.prefix) + u"20261210-"_s)) << c.form;
        EXPECT_EQ(column(u"ZDMan"_s, id).toString(), c.kind < 2 ? u"0001"_s : u"S01"_s);
        EXPECT_EQ(Money::fromDb(column(u"SKMoneys"_s, id)), m("80"));
    }
}

// A save the database refuses keeps the dialog with what was typed, and 保存打印 then prints
// nothing; once saved, it prints the stored document on the default printer and records it.
TEST_F(QtskFormsDbTest, SaveAndPrintPrintsOnlyWhatWasSaved) {
    refuseWrites(u"qtsk"_s, u"locked"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFyBaoxiaoEdit"_s, [&](QDialog& d) {
          auto& e = editor(d);
          EXPECT_TRUE(e.BtnPrint->isEnabled());
          e.SKtite->setEditText(u"差旅费"_s);
          choose(e.DepartID, u"一号店"_s);
          choose(e.SellMan, u"王会计"_s);
          choose(e.SKtype, u"现金"_s);
          e.SKMoneys->setText(u"500"_s);
          e.DikouMoneys->setText(u"200"_s);
          e.BtnPrint->click();
          EXPECT_EQ(d.result(), 0);
          EXPECT_EQ(e.SKMoneys->text(), u"500"_s);
          EXPECT_EQ(e.SKtite->currentText(), u"差旅费"_s);
          return d.result();
      }).expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
    finance::ShowFyBaoxiaoEdit(0);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(countRows(u"qtsk"_s), 0);
}

TEST_F(QtskFormsDbTest, SaveAndPrintRecordsThePrint) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFyBaoxiaoEdit"_s, [&](QDialog& d) {
          auto& e = editor(d);
          e.SKtite->setEditText(u"差旅费"_s);
          choose(e.DepartID, u"一号店"_s);
          choose(e.SellMan, u"王会计"_s);
          choose(e.SKtype, u"现金"_s);
          e.SKMoneys->setText(u"500"_s);
          e.DikouMoneys->setText(u"200"_s);
          e.SkNote->setText(u"北京出差"_s);
          e.BtnPrint->click();
          return d.result();
      }).expectBox(u"提示"_s, u"保存成功!"_s);
    finance::ShowFyBaoxiaoEdit(0);
    const qint64 id = scalar(u"SELECT MAX(SkRecnum) FROM qtsk"_s).toLongLong();
    const QString number = column(u"Skcode"_s, id).toString();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(modes.front(), platform::report::PrintMode::DefaultPrinter);
    for (const QString& text : {number, u"300.00"_s, u"北京出差"_s, u"王会计"_s, u"现金"_s, u"一号店"_s, u"2026-12-10"_s})
        EXPECT_TRUE(printed.front().contains(text)) << text.toStdString() << " in " << printed.front().toStdString();
    EXPECT_EQ(column(u"InOutFlags"_s, id).toInt(), 1);
    EXPECT_EQ(column(u"PrintNum"_s, id).toInt(), 1);
    EXPECT_EQ(column(u"PrintMan"_s, id).toString(), u"0001"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ? AND c_menu = '费用报销'"_s,
                     {u"打印费用报销单号："_s + number}).toInt(), 1);
}

// Approval pays the stored amount through the payment dialog (switch 11); the reversal pays it
// back because the approval booked it, even with the switch turned off since. Both rows end red
// and the kind's totals net to zero.
TEST_F(QtskFormsDbTest, ApprovalPaysAndReversalPaysBack) {
    setSwitch(11, 1);
    loginAs(u"0001"_s); // switches are read at login
    const qint64 id = qtsktest::addDocument(conn(), 3, u"FB-1"_s, store, u"500"_s, 1, u"S01"_s, u"200"_s, u"300"_s);
    auto list = openList(3);
    selectRow(*list, u"FB-1"_s);
    EXPECT_TRUE(list->TbCheck->isEnabled());
    EXPECT_FALSE(list->TbHongChong->isEnabled());

    const auto pay = [](const char* amount, const QString& summary) {
        return [=](QDialog& d) {
            auto& f = static_cast<finance::TFrmFinFkInfo&>(d);
            EXPECT_EQ(f.SumMoneys->money(), m(amount));
            EXPECT_TRUE(f.SumMoneys->isReadOnly());
            EXPECT_EQ(f.ComeNotes->text(), summary);
            f.OnthName->setText(u"现金"_s);
            f.OnthMoney->setText(QString::fromLatin1(amount));
            f.btnSave->click();
            return d.result();
        };
    };
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmFinFkInfo"_s, pay("300", u"费用报销付款"_s)).expectBox(u"系统提示"_s, u"审核成功!"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(column(u"InOutFlags"_s, id).toInt(), 1 | 2 | 8);
    EXPECT_EQ(column(u"CheckMan"_s, id).toString(), u"0001"_s);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumMoneys FROM FinSyInfo WHERE FixNum = ? AND SyType = 4"_s, {id})), m("300"));

    setSwitch(11, 0);
    loginAs(u"0001"_s);
    selectRow(*list, u"FB-1"_s);
    EXPECT_FALSE(list->TbEdit->isEnabled());
    EXPECT_TRUE(list->TbHongChong->isEnabled());
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmFinFkInfo"_s, pay("-300", u"费用报销红冲付款"_s)).expectBox(u"系统提示"_s, u"红冲成功!"_s);
        list->TbHongChongClick();
    }
    testsupport::SettleList(*list);
    const qint64 copy = scalar(u"SELECT SkRecnum FROM qtsk WHERE Skcode = 'FB-1-HC'"_s).toLongLong();
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumMoneys FROM FinSyInfo WHERE FixNum = ?"_s, {copy})), m("-300"));
    EXPECT_EQ(testsupport::ListCodes(*list, u"Skcode"_s).size(), 2);
    const int copyRow = testsupport::ListRowOf(*list, u"FB-1-HC"_s, u"Skcode"_s);
    EXPECT_EQ(list->GoodsInfo->value(copyRow, u"HongChong"_s).toString(), u"红冲单"_s);
    EXPECT_EQ(list->GoodsInfo->value(copyRow, u"InoutName"_s).toString(), u"已打印已审核"_s);
    EXPECT_EQ(list->GoodsInfo->data(list->GoodsInfo->index(copyRow, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(list->totalPanes.at(2)->text(), u"实报金额：0.00"_s);
}

// A document stored with four decimals is approved under the money switch: the payment shows
// and books the stored amount as it is, and its reversal pays back the same.
TEST_F(QtskFormsDbTest, ApprovalBooksEveryStoredDecimal) {
    setSwitch(11, 1);
    loginAs(u"0001"_s);
    const qint64 id = qtsktest::addDocument(conn(), 3, u"FB-2"_s, store, u"500.125"_s, 1, u"S01"_s, u"200"_s, u"300.125"_s);
    auto list = openList(3);
    selectRow(*list, u"FB-2"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFinFkInfo"_s, [](QDialog& d) {
          auto& f = static_cast<finance::TFrmFinFkInfo&>(d);
          EXPECT_EQ(f.SumMoneys->text(), u"300.125"_s);
          f.OnthName->setText(u"现金"_s);
          f.OnthMoney->setText(f.SumMoneys->text());
          f.btnSave->click();
          return d.result();
      }).expectBox(u"系统提示"_s, u"审核成功!"_s);
    list->TbCheckClick();
    EXPECT_EQ(column(u"InOutFlags"_s, id).toInt(), 1 | 2 | 8);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumMoneys FROM FinSyInfo WHERE FixNum = ? AND SyType = 4"_s, {id})),
              m("300.125"));
}

// Reopened, a document stored with four decimals shows them and a save keeps them.
TEST_F(QtskFormsDbTest, EditorKeepsEveryStoredDecimal) {
    const qint64 id = qtsktest::addDocument(conn(), 3, u"FB-3"_s, store, u"500.125"_s, 0, u"S01"_s, u"200.0001"_s, u"300.1249"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFyBaoxiaoEdit"_s, [](QDialog& d) {
          auto& e = editor(d);
          EXPECT_EQ(e.SKMoneys->text(), u"500.125"_s);
          EXPECT_EQ(e.DikouMoneys->text(), u"200.0001"_s);
          e.btnSave->click();
          return d.result();
      }).expectBox(u"提示"_s, u"保存成功!"_s);
    finance::ShowFyBaoxiaoEdit(id);
    EXPECT_EQ(Money::fromDb(column(u"SKMoneys"_s, id)), m("500.125"));
    EXPECT_EQ(Money::fromDb(column(u"DikouMoneys"_s, id)), m("200.0001"));
}

// An editor saves a document only while what it writes is as it loaded it: a save made on another
// workstation since is refused and kept, and the typed input stays on screen; an approval there
// says so. A print elsewhere, and the editor's own earlier save, are no reason to refuse.
TEST_F(QtskFormsDbTest, AnEditorNeverPutsBackWhatAnotherSavedSince) {
    const QDateTime now(QDate(2026, 12, 10), QTime(9, 30));
    struct Case {
        const char* name;
        std::function<void(db::Connection&, qint64)> elsewhere;
        QString refusal; // empty: saved
    };
    const Case cases[] = {
        {"amount saved",
         [](db::Connection& c, qint64 id) {
             auto doc = *finance::LoadQtsk(c, id);
             doc.amount = m("800");
             finance::SaveQtsk(c, doc);
         },
         u"单据已被其他用户修改，请重新打开"_s},
        {"printed", [&](db::Connection& c, qint64 id) { finance::RecordQtskPrint(c, id, u"S01"_s, now); }, {}},
        {"approved", [&](db::Connection& c, qint64 id) { finance::ApproveQtsk(c, id, u"S01"_s, now, false); },
         u"该单已审核，不能修改！"_s},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = qtsktest::addDocument(conn(), 3, u"FB-%1"_s.arg(++number), store, u"500"_s, 1);
        TFrmQtskEdit e(3, id);
        e.FormShow();
        c.elsewhere(otherWorkstation(), id);
        const auto before = *finance::LoadQtsk(conn(), id);
        const bool saves = c.refusal.isEmpty();

        ScriptedUi ui;
        ui.expectBox(u"提示"_s, saves ? u"保存成功!"_s : c.refusal);
        e.SkNote->setText(u"北京出差"_s);
        EXPECT_EQ(e.SaveDocument(), saves);
        EXPECT_EQ(e.SkNote->text(), u"北京出差"_s);
        EXPECT_EQ(e.SKMoneys->text(), u"500.00"_s);
        const auto after = *finance::LoadQtsk(conn(), id);
        EXPECT_EQ(after.amount, before.amount);
        EXPECT_EQ(after.content, saves ? u"北京出差"_s : before.content);
        if (saves) {
            ui.expectBox(u"提示"_s, u"保存成功!"_s);
            e.Note->setPlainText(u"再改"_s);
            EXPECT_TRUE(e.SaveDocument()) << "the editor's own save refuses its next one";
        }
    }
}

// What approval does without the payment dialog or refuses: a zero amount books nothing (also on
// reversal), the operator's own document with switch 30, a document approved meanwhile by
// another workstation, and a payment dialog cancelled.
TEST_F(QtskFormsDbTest, ApprovalWithoutMoneyAndRefusals) {
    setSwitch(11, 1);
    setSwitch(30, 1);
    loginAs(u"0001"_s);
    const qint64 zero = qtsktest::addDocument(conn(), 3, u"FB-0"_s, store, u"500"_s, 1, u"S01"_s, u"500"_s, {});
    const qint64 own = qtsktest::addDocument(conn(), 3, u"FB-OWN"_s, store, u"100"_s, 1, u"0001"_s, {}, u"100"_s);
    const qint64 elsewhere = qtsktest::addDocument(conn(), 3, u"FB-ELSE"_s, store, u"100"_s, 1, u"S01"_s, {}, u"100"_s);
    const qint64 cancelled = qtsktest::addDocument(conn(), 3, u"FB-CANCEL"_s, store, u"100"_s, 1, u"S01"_s, {}, u"100"_s);
    auto list = openList(3);
    exec(u"UPDATE qtsk SET InOutFlags = 3, CheckMan = 'S01', CheckDate = '2026-12-10 09:00:00' WHERE SkRecnum = ?"_s,
         {elsewhere});
    {
        ScriptedUi ui;
        // The button follows the row as queried; the stored state decides.
        ui.expectBox(u"系统提示"_s, u"该单已审核，不需再审核!"_s);
        selectRow(*list, u"FB-ELSE"_s);
        list->TbCheckClick();
        ui.expectBox(u"系统提示"_s, u"审核成功!"_s);
        selectRow(*list, u"FB-0"_s);
        list->TbCheckClick();
        ui.expectBox(u"系统提示"_s, u"红冲成功!"_s);
        selectRow(*list, u"FB-0"_s);
        list->TbHongChongClick();
        ui.expectBox(u"系统提示"_s, u"不能审核申请人为自己的单据!"_s);
        selectRow(*list, u"FB-OWN"_s);
        list->TbCheckClick();
        ui.expectDialog(u"TFrmFinFkInfo"_s, [](QDialog& d) {
              static_cast<finance::TFrmFinFkInfo&>(d).btnClose->click();
              return d.result();
          }).expectBox(u"系统提示"_s, u"付款保存取消, 如需操作请重新保存！"_s);
        selectRow(*list, u"FB-CANCEL"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(column(u"InOutFlags"_s, zero).toInt(), 1 | 2 | 4);
    EXPECT_EQ(column(u"InOutFlags"_s, own).toInt(), 1);
    EXPECT_EQ(column(u"CheckMan"_s, elsewhere).toString(), u"S01"_s);
    EXPECT_EQ(column(u"InOutFlags"_s, cancelled).toInt(), 1);
}

// 审核 takes the highlighted document as the list showed it: one changed at another workstation
// since is refused and stays unapproved, before the payment dialog or while it waits (the dialog
// says so and books nothing); once shown again it is approved. Without a highlighted row (a refresh lost it)
// 审核 says so and approves nothing.
TEST_F(QtskFormsDbTest, ApprovalTakesTheDocumentAsShown) {
    setSwitch(11, 1);
    loginAs(u"0001"_s);
    const qint64 plain = qtsktest::addDocument(conn(), 3, u"FB-0"_s, store, u"500"_s, 1, u"S01"_s, u"500"_s, {});
    const qint64 paid = qtsktest::addDocument(conn(), 3, u"FB-1"_s, store, u"300"_s, 1, u"S01"_s, {}, u"300"_s);
    auto list = openList(3);
    const auto changeAtOtherDesk = [this](qint64 id) {
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
            testsupport::seedExec(other, u"UPDATE qtsk SET SkNote = '改过' WHERE SkRecnum = ?"_s, {id});
        });
    };
    const QString changed = u"已被其他用户修改，请重新查询后再处理"_s;

    selectRow(*list, u"FB-0"_s);
    changeAtOtherDesk(plain);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, changed);
        list->TbCheckClick();
    }
    EXPECT_EQ(column(u"InOutFlags"_s, plain).toInt(), 1);
    ASSERT_GE(list->currentRow(), 0);
    EXPECT_EQ(list->GoodsInfo->code(list->currentRow()), u"FB-0"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"审核成功!"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(column(u"InOutFlags"_s, plain).toInt(), 1 | 2);

    selectRow(*list, u"FB-1"_s);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
              changeAtOtherDesk(paid);
              auto& f = static_cast<finance::TFrmFinFkInfo&>(d);
              f.OnthName->setText(u"现金"_s);
              f.OnthMoney->setText(u"300"_s);
              f.btnSave->click();
              return d.result();
          }).expectBox(u"系统提示"_s, changed).expectBox(u"系统提示"_s, u"付款保存取消, 如需操作请重新保存！"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(column(u"InOutFlags"_s, paid).toInt(), 1);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);

    testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
        testsupport::seedExec(other, u"DELETE FROM qtsk WHERE SkRecnum = ?"_s, {paid});
    });
    list->RefreshClick();
    EXPECT_EQ(list->currentRow(), -1);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
        list->TbCheckClick();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM qtsk WHERE CheckDate IS NOT NULL"_s).toInt(), 1);
}

// 删除 and 红冲 take the highlighted document as the list showed it: without a highlighted row they
// say so; on a document changed at another workstation since they refuse; either way nothing is
// deleted or reversed.
TEST_F(QtskFormsDbTest, DeleteAndReversalTakeTheDocumentAsShown) {
    const QString changed = u"已被其他用户修改，请重新查询后再处理"_s;
    const struct {
        const char* name;
        int flags;
        std::function<void(TFrmQtskList&)> act;
        QString question;   // asked before the write, if anything
        QString refusal;    // on the changed document
    } cases[] = {
        {"delete", 1, [](TFrmQtskList& l) { l.TbDelClick(); }, u"确定要删除费用报销单号：FB-1 吗？删除后不能恢复！"_s,
         u"FB-1："_s + changed},
        {"reverse", 1 | 2, [](TFrmQtskList& l) { l.TbHongChongClick(); }, {}, changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE FROM qtsk"_s);
        const qint64 id = qtsktest::addDocument(conn(), 3, u"FB-1"_s, store, u"500"_s, c.flags, u"S01"_s, {}, u"500"_s);
        auto list = openList(3);
        list->DBGrid1->clearCurrentRow();
        {
            ScriptedUi ui;
            ui.expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
            c.act(*list);
        }
        selectRow(*list, u"FB-1"_s);
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
            testsupport::seedExec(other, u"UPDATE qtsk SET SkNote = '改过' WHERE SkRecnum = ?"_s, {id});
        });
        {
            ScriptedUi ui;
            if (!c.question.isEmpty())
                ui.expectBox(u"询问"_s, c.question, QMessageBox::Yes);
            ui.expectBox(u"系统提示"_s, c.refusal);
            c.act(*list);
        }
        EXPECT_EQ(countRows(u"qtsk"_s), 1);
        EXPECT_EQ(column(u"InOutFlags"_s, id).toInt(), c.flags);
    }
}

// 红冲 with money: a document changed at another workstation while the payment dialog waits is
// refused inside the transaction that would book the counter-entry; nothing is booked.
TEST_F(QtskFormsDbTest, ReversalRefusesADocumentChangedWhileThePaymentWaits) {
    const qint64 id = qtsktest::addDocument(conn(), 3, u"FB-1"_s, store, u"300"_s, 1 | 2 | 8, u"S01"_s, {}, u"300"_s);
    auto list = openList(3);
    selectRow(*list, u"FB-1"_s);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmFinFkInfo"_s, [&](QDialog& d) {
              testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
                  testsupport::seedExec(other, u"UPDATE qtsk SET SkNote = '改过' WHERE SkRecnum = ?"_s, {id});
              });
              auto& f = static_cast<finance::TFrmFinFkInfo&>(d);
              f.OnthName->setText(u"现金"_s);
              f.OnthMoney->setText(u"-300"_s);
              f.btnSave->click();
              return d.result();
          })
            .expectBox(u"系统提示"_s, u"已被其他用户修改，请重新查询后再处理"_s)
            .expectBox(u"系统提示"_s, u"付款保存取消, 如需操作请重新保存！"_s);
        list->TbHongChongClick();
    }
    EXPECT_EQ(countRows(u"qtsk"_s), 1);
    EXPECT_EQ(column(u"InOutFlags"_s, id).toInt(), 1 | 2 | 8);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// 批量打印 asks first; answered, it prints every document of the result once and records each.
TEST_F(QtskFormsDbTest, BatchPrintAsksFirst) {
    for (const auto* number : {u"FB-1", u"FB-2", u"FB-3"})
        qtsktest::addDocument(conn(), 3, QString::fromUtf16(number), store, u"10"_s, 0, u"S01"_s, {}, u"10"_s);
    auto list = openList(3);
    selectRow(*list, u"FB-2"_s);
    ASSERT_TRUE(list->TbBatchPrint->isEnabled());
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要打印当前查询结果中的全部 3 张单据吗？"_s, QMessageBox::No);
        list->TbBatchPrintClick();
    }
    EXPECT_TRUE(printed.empty());
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要打印当前查询结果中的全部 3 张单据吗？"_s, QMessageBox::Yes);
        list->TbBatchPrintClick();
    }
    EXPECT_EQ(printed.size(), 3u);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM qtsk WHERE PrintNum = 1 AND InOutFlags = 1"_s).toInt(), 3);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks LIKE '打印费用报销单号：FB-%'"_s).toInt(), 3);
    // Only the reimbursement list prints in batch.
    EXPECT_EQ(TFrmQtskList(0).TbBatchPrint, nullptr);
    // The menu entries (and desktop buttons) find the four lists.
    finance::registerQtskFeatures();
    for (const char* key : {"TFrmShouRu", "TFrmFeiyong", "TFrmFyShenqing", "TFrmFyBaoxiao"})
        EXPECT_TRUE(core::FeatureRegistry::instance().has(QString::fromLatin1(key))) << key;
}

// 批量打印 prints the documents the list shows: one saved at another workstation since the query
// is not printed, one changed or deleted meanwhile is named and not printed either.
TEST_F(QtskFormsDbTest, BatchPrintTakesTheDocumentsShown) {
    qint64 ids[3] = {};
    for (int i = 0; i < 3; ++i)
        ids[i] = qtsktest::addDocument(conn(), 3, u"FB-%1"_s.arg(i + 1), store, u"10"_s, 0, u"S01"_s, {}, u"10"_s);
    auto list = openList(3);
    testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
        qtsktest::addDocument(other, 3, u"FB-4"_s, store, u"10"_s, 0, u"S01"_s, {}, u"10"_s);
        testsupport::seedExec(other, u"UPDATE qtsk SET SkNote = '改过' WHERE SkRecnum = ?"_s, {ids[1]});
        testsupport::seedExec(other, u"DELETE FROM qtsk WHERE SkRecnum = ?"_s, {ids[2]});
    });
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"确定要打印当前查询结果中的全部 3 张单据吗？"_s, QMessageBox::Yes)
            .expectBox(u"系统提示"_s, u"批量处理完成，共 3 张单据，其中 2 张未处理：\n"
                                      "FB-3：已被删除或已不符合查询条件\n"
                                      "FB-2：已被其他用户修改，请重新查询后再处理"_s);
        list->TbBatchPrintClick();
    }
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(scalar(u"SELECT Skcode FROM qtsk WHERE PrintNum = 1"_s).toString(), u"FB-1"_s);
}

// A document made by ADMIN, an operator without a staff row, names him from his account.
TEST_F(QtskFormsDbTest, ListNamesOperatorsWithoutAStaffRowFromTheirAccount) {
    exec(u"INSERT INTO qtsk (Skcode, InOutType, InOutDate, DepartID, SellMan, ZDMan) "
         "VALUES ('QT-1', 0, '2026-12-09 10:00:00', ?, 'S01', 'ADMIN')"_s,
         {store});
    const auto list = openList(0);
    const int row = testsupport::ListRowOf(*list, u"QT-1"_s, u"Skcode"_s);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->GoodsInfo->value(row, u"ZDManName"_s).toString(), u"系统管理员"_s);
    EXPECT_EQ(list->GoodsInfo->value(row, u"SellManName"_s).toString(), u"王会计"_s);
}

// An editor that cannot be set up (its document cannot be read) does not open empty over the
// document: the list tells the operator and the day's error file keeps it.
TEST_F(QtskFormsDbTest, AnEditorThatCannotBeSetUpIsShownAndLogged) {
    qtsktest::addDocument(conn(), 3, u"FB-1"_s, store, u"500"_s, 0, u"S01"_s, u"200"_s, u"300"_s);
    auto list = openList(3);
    selectRow(*list, u"FB-1"_s);
    ASSERT_TRUE(list->TbEdit->isEnabled());
    conn().execScript(u"ALTER TABLE qtsk RENAME TO qtsk_gone"_s);
    {
        ScriptedUi ui; // an editor opened after all fails as an unexpected dialog
        ui.expectBoxTitled(u"错误"_s);
        list->TbEditClick();
    }
    QFile log(core::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"TbEditClick"_s));
}

// The right to add a document is asked when the editor writes it: revoked at another desk while
// the editor was open, the save is refused and nothing is written.
TEST_F(QtskFormsDbTest, ARightRevokedWhileTheEditorIsOpenRefusesTheSave) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFyBaoxiaoEdit"_s, [&](QDialog& d) {
          auto& e = editor(d);
          e.SKtite->setEditText(u"差旅费"_s);
          choose(e.DepartID, u"一号店"_s);
          choose(e.SellMan, u"王会计"_s);
          choose(e.SKtype, u"现金"_s);
          e.SKMoneys->setText(u"500"_s);
          testsupport::AtOtherDesk(conn(), [](db::Connection& other) {
              other.exec(u"DELETE FROM UserPower WHERE UserID = '0001' AND PowerID = ?"_s,
                         {finance::qtskKind(finance::QtskReimbursement).right(finance::kQtskAdd)});
          });
          e.btnSave->click();
          return d.result();
      }).expectBox(u"系统提示"_s, u"你没有权限操作此功能！"_s);
    finance::ShowFyBaoxiaoEdit(0);
    EXPECT_EQ(countRows(u"qtsk"_s), 0);
}
