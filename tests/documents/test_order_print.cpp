// The rental contract names the deposit paid on the reservation the order took up beside what is
// due, so the customer sees that the 500 定金 counts.

#include "support/DbTest.h"

#include "documents/OrderPrint.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Checks that the rental print data for an order carries the deposit paid on the reservation it
// took up, beside the amount due, and that the contract layout shows that field. Orders point at
// their reservation through YdCarCode.
class OrderPrintDbTest : public DbTest {};

TEST_F(OrderPrintDbTest, ContractNamesTheReservationDepositPaid) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, YajinMoneys) VALUES (1, 'YY-1', 72, 500), "
         "(1, 'YY-2', 0, 800)"_s);
    // This order (FixType 0) takes up YY-1 through YdCarCode, and RETURNING FixNum gives the key
    // that RentalPrintData reads.
    const qint64 order = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, YdCarCode, KDSumMoney) "
                                "VALUES (0, 'ZL-1', 'YY-1', 3600) RETURNING FixNum"_s)
                             .toLongLong();
    const qint64 unpaid = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, YdCarCode) VALUES (0, 'ZL-2', 'YY-2') "
                                 "RETURNING FixNum"_s)
                              .toLongLong();
    EXPECT_EQ(documents::RentalPrintData(conn(), order).field(u"DingjinMoney"_s).toString(), u"500.00"_s);
    EXPECT_EQ(documents::RentalPrintData(conn(), order).field(u"KDSumMoney"_s).toString(), u"3600.00"_s);
    // YY-2 stores a deposit of 800 yet prints nothing, so a stored deposit alone does not count as
    // paid.
    EXPECT_EQ(documents::RentalPrintData(conn(), unpaid).field(u"DingjinMoney"_s).toString(), QString())
        << "a deposit never taken was not paid";

    QFile layout(u":/reports/租赁合同.rmf"_s);
    // ASSERT stops here if the resource is missing, so the text check never runs on an empty
    // layout.
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(layout.readAll());
    EXPECT_TRUE(text.contains(u"已付定金"_s) && text.contains(u"[DingjinMoney]"_s));
}
