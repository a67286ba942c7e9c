// Every list of rental-family documents, its batch state actions over 全选 (every row): a document
// already in the state the action brings it to is named so, never taken for a change made by
// another user (written from the rule that a batch reports honestly).

#include "ListFormsTestSupport.h"

#include "documents/DocumentActions.h"
#include "documents/DocumentQueryList.h"
#include "support/ListChecks.h"
#include "support/TestClock.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class DocumentBatchesDbTest : public EveryListFormDbTest {
protected:
    // Two documents of every kind made now, each on a car of its own for a week ahead.
    void addTwoOfEachKind() {
        const int store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('甲店', 0) RETURNING DepartID"_s)
                              .toInt();
        const QDateTime now = testsupport::todayAt(QTime(10, 0));
        for (int kind = 0; kind <= 3; ++kind)
            for (int i = 1; i <= 2; ++i) {
                const QString plate = u"粤B%1%2"_s.arg(kind).arg(i);
                exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID) VALUES (?, '秦EV', ?)"_s, {plate, store});
                exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, CarCPH, CarBeginDate, CarEndDate, "
                     "UserName) VALUES (?, ?, ?, ?, ?, ?, ?, '王五')"_s,
                     {kind, u"D%1-%2"_s.arg(kind).arg(i), now, store, plate, now.addDays(30), now.addDays(37)});
            }
    }

    // Runs a batch item over every row the list shows; the text of the box it ends with.
    QString runOverAll(core::QueryListForm& list, QAction* action) {
        list.BtnQuery->click();
        testsupport::SettleList(list);
        list.SelectAllClick();
        QString shown;
        ui::setMessageHook([&shown](const ui::MessageRequest& r) {
            shown = r.text;
            return QMessageBox::Ok;
        });
        action->trigger();
        testsupport::AnswerBoxesSafely();
        return shown;
    }
};

TEST_F(DocumentBatchesDbTest, DocumentsAlreadyInTheTargetStateAreNamedSo) {
    // The lists' default periods and the documents' dates read one clock.
    const testsupport::FixedClocks clocks;
    addTwoOfEachKind();
    const struct {
        int mode;
        const char16_t* state;   // the state it brings a document to, as an order's batch names it
        const char16_t* reserved; // a reservation's
    } steps[] = {
        {documents::BatchAudit, u"单据已审核", u"单据已确认"},
        {documents::BatchUnaudit, u"单据未审核", u"单据未确认"},
        {documents::BatchVoid, u"单据已作废", u"单据已取消"},
        {documents::BatchUnvoid, u"单据未作废", u"单据未取消"},
    };
    QStringList faults;
    int batches = 0;
    const int lists = forEachList([&](const QString& feature, core::QueryListForm& form) {
        if (!qobject_cast<documents::TFrmDocumentQuery*>(&form) || !form.PopupBatch)
            return;
        if (auto* voided = form.findChild<QCheckBox*>(u"CBZuofei"_s))
            voided->setChecked(true);
        for (const auto& step : steps) {
            QAction* action = form.PopupBatch->findChild<QAction*>(u"Batch%1"_s.arg(step.mode));
            if (!action || !action->isVisible())
                continue;
            ++batches;
            const QString where = feature + u" "_s + action->text();
            const QString first = runOverAll(form, action);
            if (first.contains(documents::DocumentChangedElsewhereText()))
                faults << where + u" (first): "_s + first;
            // Every row is now in the action's state.
            const int rows = form.GoodsInfo->rowCount();
            const QString again = runOverAll(form, action);
            const bool reservations = form.definition().formName.contains(u"Yuyue"_s);
            const QString state = QString::fromUtf16(reservations ? step.reserved : step.state);
            if (rows == 0 || again.contains(documents::DocumentChangedElsewhereText()) || again.count(state) != rows)
                faults << where + u" (again, %1 rows): "_s.arg(rows) + again;
        }
    });
    EXPECT_GE(lists, 1);
    EXPECT_GE(batches, 12);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"\n"_s).toStdString();
}

} // namespace
