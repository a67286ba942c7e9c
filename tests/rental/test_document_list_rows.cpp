// What the document and receipt lists show of a row and where a row leads: the people named
// (operators without a staff row by their account), columns wide enough for the numbers they
// hold, amounts on the right, and the document a receipt row opens.

#include "support/ListChecks.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "documents/UntShouyinChaXun.h"
#include "rental/Features.h"
#include "rental/UntFixMain.h"
#include "rental/lists/UntZulinChaXun.h"
#include "reservations/UntDingjinChaXun.h"
#include "reservations/UntYuyueChaXun.h"
#include "reservations/UntYuyueDan.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

class DocumentListRowsDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        openAsZhangsan({}, {});
    }

    qint64 addOrder(int kind, const QString& code, const QString& columns = {}) {
        static const testsupport::DocumentDraft draft{u"2026-12-01 10:00:00"_s, u"2026-12-05 10:00:00"_s, u"按天短租"_s,
                                                      {{u"MobilePhone"_s, u"'13800000000'"_s}}};
        return addDocument(draft, kind, code, -1, columns);
    }

    // A ledger row of `syType` for the document `fixNum`, entered and taken by `man`.
    void addReceipt(int syType, qint64 fixNum, const QString& code, const QString& man) {
        exec(u"INSERT INTO FinSyInfo (SyInout, SyType, FixNum, DanJucode, CarCode, DepartID, InputMan, SyMan, InputDate, "
             "SyDate, SumMoneys, UserName) VALUES (0, ?, ?, 'SK-1', ?, ?, ?, ?, '2026-12-09 10:00:00', "
             "'2026-12-09 10:00:00', 1500, '王五')"_s,
             {syType, fixNum, code, store1_, man, man});
    }

    // Double-clicks the only row of a receipt list (which has no 单据详情 button) and returns the
    // number of the one document window of the kind that opened; empty when none did.
    template <class List, class Window>
    static QString openedByDoubleClick() {
        const auto list = openEveryDate<List>();
        query(*list);
        EXPECT_TRUE(list->BtnDetail->isHidden());
        if (list->GoodsInfo->rowCount() != 1)
            return {};
        list->DBGrid1->setCurrentCell(0, 1);
        emit list->DBGrid1->doubleClicked(list->GoodsInfo->index(0, 1));
        QList<Window*> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Window*>(w))
                opened << window;
        if (opened.size() != 1)
            return {};
        const std::unique_ptr<Window> window(opened.front());
        return window->CarCode->text();
    }
};

// ADMIN is an operator without a staff row: the lists name him from his account, as they name
// a staff member from his staff row.
TEST_F(DocumentListRowsDbTest, OperatorsWithoutAStaffRowAreNamedFromTheirAccount) {
    const qint64 rental = addOrder(0, u"ZL-A"_s, u"InputMan = 'ADMIN'"_s);
    addOrder(1, u"YY-A"_s, u"InputMan = 'ADMIN'"_s);
    addReceipt(0, rental, u"ZL-A"_s, u"ADMIN"_s);

    const auto rentals = openEveryDate<rental::TFrmZulinChaXun>();
    query(*rentals);
    ASSERT_EQ(codes(*rentals), QStringList{u"ZL-A"_s});
    EXPECT_EQ(rentals->GoodsInfo->value(0, u"InputManName"_s).toString(), u"系统管理员"_s);

    const auto reservations = openEveryDate<reservations::TFrmYuyueChaXun>();
    query(*reservations);
    ASSERT_EQ(codes(*reservations), QStringList{u"YY-A"_s});
    EXPECT_EQ(reservations->GoodsInfo->value(0, u"InputManName"_s).toString(), u"系统管理员"_s);

    const auto receipts = openEveryDate<documents::TFrmShouyinChaXun>();
    query(*receipts);
    ASSERT_EQ(receipts->GoodsInfo->rowCount(), 1);
    EXPECT_EQ(receipts->GoodsInfo->value(0, u"InputManName"_s).toString(), u"系统管理员"_s);
    EXPECT_EQ(receipts->GoodsInfo->value(0, u"SyManName"_s).toString(), u"系统管理员"_s);
}

// Numbers, phones and identity numbers show whole in their columns; amounts and counts stand on
// the right.
TEST_F(DocumentListRowsDbTest, NumbersFitTheirColumnsAndAmountsStandRight) {
    addOrder(0, u"ZL20261201-0001"_s,
             u"CustomCode = 'KH20261201-0001', ZhengjianCode = '110101199001011234', ChejiaCode = 'LSVAU2180N2183294', "
             "ZujinMoneys = 12345.67, UsCarDay = 12"_s);
    const auto list = openEveryDate<rental::TFrmZulinChaXun>();
    query(*list);
    ASSERT_EQ(list->GoodsInfo->rowCount(), 1);
    const QFontMetrics metrics(list->DBGrid1->font());
    const auto column = [&](const QString& field) {
        const auto& columns = list->GoodsInfo->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].fieldName == field)
                return c;
        return -1;
    };
    for (const char* field : {"CarCode", "CustomCode", "MobilePhone", "ZhengjianCode", "ChejiaCode"}) {
        const int c = column(QString::fromLatin1(field));
        ASSERT_GE(c, 0) << field;
        const QString shown = list->GoodsInfo->data(list->GoodsInfo->index(0, c)).toString();
        EXPECT_GE(list->DBGrid1->columnWidth(c), metrics.horizontalAdvance(shown) + 8) << field;
    }
    for (const char* field : {"ZujinMoneys", "UsCarDay"}) {
        const int c = column(QString::fromLatin1(field));
        ASSERT_GE(c, 0) << field;
        const int align = list->GoodsInfo->data(list->GoodsInfo->index(0, c), Qt::TextAlignmentRole).toInt();
        EXPECT_EQ(align & Qt::AlignHorizontal_Mask, int(Qt::AlignRight)) << field;
    }
}

// A double-click on a receipt opens the document it was taken for, of the list's kind.
TEST_F(DocumentListRowsDbTest, ReceiptRowsOpenTheirDocumentOnADoubleClick) {
    rental::registerFeatures();
    const qint64 rental = addOrder(0, u"ZL-1"_s);
    const qint64 reservation = addOrder(1, u"YY-1"_s);
    addReceipt(0, rental, u"ZL-1"_s, u"0001"_s);
    addReceipt(-1, reservation, u"YY-1"_s, u"0001"_s);

    EXPECT_EQ((openedByDoubleClick<documents::TFrmShouyinChaXun, rental::TFrmFixInfo>()), u"ZL-1"_s);
    EXPECT_EQ((openedByDoubleClick<reservations::TFrmDingjinChaXun, reservations::TFrmYuyueDan>()), u"YY-1"_s);
}

} // namespace
