// The rent of a car for a charging kind, as the long-term order window prices it.

#include "support/AppTest.h"

#include "documents/SharedRoutines.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CarRentDbTest : public AppDbTest {};

TEST_F(CarRentDbTest, ListPriceOfTheKindTimesTheCustomersDiscount) {
    exec(u"INSERT INTO CarListInfo (CarCPH, DuanzuMoneys, ZCzuMoneys, CangzuMoneys, BaoMonthZujin, BaoYearZujin) "
         "VALUES ('粤B00001', 200, 180.5, 150, 3333.3333, NULL)"_s);
    exec(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis) VALUES (0, '银卡客户', 0.85)"_s);
    const QVariant silver = scalar(u"SELECT CustomType FROM CustomInfo_Type WHERE TypeName = '银卡客户'"_s);
    exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, DisCount, CustomType) VALUES ('K1', '张三', 0.88, ?)"_s, {silver});
    exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, DisCount, CustomType) VALUES ('K2', '李四', NULL, ?)"_s, {silver});

    struct Case {
        const char16_t* code;
        const char16_t* plate;
        const char16_t* kind;
        const char* rent;
    };
    const Case cases[] = {
        {u"K1", u"粤B00001", u"短租", "176"},
        // 3333.3333 x 0.88 = 2933.333304, kept to four decimals.
        {u"K1", u"粤B00001", u"包月", "2933.3333"},
        // The type's discount when the customer has none of his own.
        {u"K2", u"粤B00001", u"中租", "153.425"},
        // No such customer: the list price.
        {u"K9", u"粤B00001", u"长租", "150"},
        // The plate as typed in a window.
        {u"K1", u" 粤b00001 ", u"短租", "176"},
        // A price not entered, a kind that is none of the five, a car not in the register.
        {u"K1", u"粤B00001", u"包年", "0"},
        {u"K1", u"粤B00001", u"日租", "0"},
        {u"K1", u"粤B00001", u"", "0"},
        {u"K1", u"粤B99999", u"短租", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documents::GetCarRent(QString::fromUtf16(c.code), QString::fromUtf16(c.plate), QString::fromUtf16(c.kind))
                      .toPlainText(),
                  QString::fromLatin1(c.rent))
            << QString::fromUtf16(c.kind).toStdString() << " " << QString::fromUtf16(c.code).toStdString();
}

} // namespace
