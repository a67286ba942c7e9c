#pragma once

// The setting of the termination and owner settlement tests: the store, its cash account and its
// accountant 王会计 (see stagetest::SettlementDbTest), an affiliated car 粤B12345 under the
// contract GK20261101-0001 of the owner 张车主, and rentals of the car written straight into
// CarRepInfo as the rental saves leave them.

#include "documents/StageTestSupport.h"
#include "support/DbTest.h"

#include "core/widgets/FormStyle.h"
#include "db/Query.h"
#include "finance/UntFinFkInfo.h"

#include <QLineEdit>
#include <QPushButton>

namespace guakaotest {

using namespace Qt::StringLiterals;

inline const QString kContract = u"GK20261101-0001"_s;
inline const QString kPlate = u"粤B12345"_s;

class GuakaoStageDbTest : public stagetest::SettlementDbTest {
protected:
    void SetUp() override {
        SettlementDbTest::SetUp();
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, GuakaoFlag, GuakaoCode, GuakaoBl, GuakaoCxPrice) "
             "VALUES (?, '比亚迪海豚', 1, ?, 60, 1.5)"_s,
             {kPlate, kContract});
        contract = testsupport::seedScalar(
                       conn(),
                       u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, UserName, MobilePhone, "
                       "CarCPH, CarName, QixianType, CarBeginDate, CarEndDate, GuakaoBl, DayMaxLichen, "
                       "GuakaoCxPrice, FacheLichen) VALUES (?, 3, '2026-11-01 09:00:00', ?, '张车主', "
                       "'13900000009', ?, '比亚迪海豚', '租赁费比列', '2026-11-01 00:00:00', "
                       "'2027-10-31 00:00:00', 60, 200, 1.5, 12000) RETURNING FixNum"_s,
                       {kContract, store, kPlate})
                       .toLongLong();
    }

    // A rental (kind 0) or long-term order (2) of the car under `code`, returned at `returned`,
    // with further columns.
    qint64 addRental(const QString& number, int kind, const QString& returned, const QString& columns = {},
                     const QString& code = kContract) {
        const qint64 id =
            testsupport::seedScalar(
                conn(),
                u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, UserName, CarCPH, CarName, "
                "GuakaoFlag, GuakaoCode, GuakaoBl, GuakaoCxPrice, DayMaxLichen, CarBeginDate, HuanCarDate) "
                "VALUES (?, ?, '2026-11-01 08:00:00', ?, '租车人', ?, '比亚迪海豚', 1, ?, 60, 1.5, 200, "
                "'2026-11-01 08:00:00', ?) RETURNING FixNum"_s,
                {number, kind, store, kPlate, code, returned.isEmpty() ? QVariant() : QVariant(returned)})
                .toLongLong();
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
        return id;
    }

    // The three rentals the owner is owed for in November:
    // R1 a rental on the share: 1000 x 60% = 600, over the allowance 800 - 3 x 200 = 200 km x 1.5
    //    = 300: 900 due;
    // R2 a long-term order at a fixed owner amount of 2500, 500 paid before, no days stored: the
    //    5 days from its term's begin (not the 4 from its pickup a day later) allow 1000 km, 900
    //    driven: 2000 due;
    // R3 a rental of 333.33 x 60% = 199.998 (a share kept to four decimals), no mileage:
    //    200.00 due (owed in cents).
    void addNovemberRentals() {
        r1 = addRental(u"ZL-1"_s, 0, u"2026-11-04 10:00:00"_s,
                       u"ZujinSJMoneys = 1000, UsCarDay = 3, FacheLichen = 10000, HuanCarLichen = 10800"_s);
        r2 = addRental(u"LZ-2"_s, 2, u"2026-11-10 09:00:00"_s,
                       u"GuakaoFlag = 3, CBGukaoMoney = 2500, GuakaoInputMoney = 500, CarBeginDate = '2026-11-05 10:00:00', "
                       "QucheDate = '2026-11-06 10:00:00', "
                       "FacheLichen = 20000, HuanCarLichen = 20900"_s);
        r3 = addRental(u"ZL-3"_s, 0, u"2026-11-20 18:00:00"_s, u"ZujinSJMoneys = 333.33"_s);
    }

    std::optional<Money> amount(qint64 id, const char* column) {
        return stagetest::storedAmount(conn(), id, column);
    }
    qint64 flags(qint64 id, const char* column = "GuakaoFlag") {
        return scalar(u"SELECT "_s + QString::fromLatin1(column) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toLongLong();
    }

    // The payment dialog, when it opens next, paid in cash at its fixed amount after `check`.
    void payInCash(testsupport::ScriptedUi& ui, const std::function<void(finance::TFrmFinFkInfo&)>& check = {}) {
        ui.expectDialog(u"TFrmFinFkInfo"_s, [this, check](QDialog& d) {
            auto& f = static_cast<finance::TFrmFinFkInfo&>(d);
            if (check)
                check(f);
            f.CashID->setText(u"1001-现金"_s);
            core::setTag(f.CashID, cash);
            f.CashMoney->setText(f.SumMoneys->text());
            f.btnSave->click();
            return d.result();
        });
    }
    // The payment dialog, when it opens next, closed without saving.
    void closePayment(testsupport::ScriptedUi& ui) {
        ui.expectDialog(u"TFrmFinFkInfo"_s, [](QDialog& d) {
            static_cast<finance::TFrmFinFkInfo&>(d).btnClose->click();
            return d.result();
        });
    }

    qint64 contract = 0, r1 = 0, r2 = 0, r3 = 0;
};

} // namespace guakaotest
