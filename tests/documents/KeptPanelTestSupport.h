#pragma once

// The company the tests of the kept analyses share: three stores, an operator who sees the first
// two, four staff members, and orders added column by column.

#include "documents/AnalysisTestSupport.h"
#include "support/AppTest.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

namespace testsupport {

class KeptPanelDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1_ = AddStore(conn(), QStringLiteral("一号店"));
        store2_ = AddStore(conn(), QStringLiteral("二号店"));
        store3_ = AddStore(conn(), QStringLiteral("三号店"));
        addOperator(QStringLiteral("0001"), QStringLiteral("操作员"), store1_);
        // The operator sees the first two stores.
        exec(QStringLiteral("INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0), ('0001', ?, 0)"),
             {store1_, store2_});
        exec(QStringLiteral("INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四'), "
                            "('D1', '王五'), ('D2', '赵六')"));
        loginAs(QStringLiteral("0001"));
    }

    // An order (FixType 0, not void) of `day` at `time` and `store` with `fields` on top; its number.
    int add(const QDate& day, std::optional<int> store, const QVariantMap& fields, const QTime& time = QTime(10, 0)) {
        const QString code = QStringLiteral("ZL-%1").arg(++orders_);
        InsertCarRep(conn(),
                     {{QStringLiteral("FixType"), 0},
                      {QStringLiteral("CarCode"), code},
                      {QStringLiteral("CarDate"), day.isValid() ? QVariant(QDateTime(day, time)) : QVariant()},
                      {QStringLiteral("DepartID"), store ? QVariant(*store) : QVariant()},
                      {QStringLiteral("DanjuFlags"), 0}},
                     fields);
        return scalar(QStringLiteral("SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"), {code}).toInt();
    }

    // The position of the state `caption` in the panel of `def`.
    static int statusItem(const core::ListDefinition& def, const QString& caption) {
        for (int i = 0; i < def.statusItems.size(); ++i)
            if (def.statusItems[i].caption == caption)
                return i;
        ADD_FAILURE() << caption.toStdString();
        return -1;
    }

    int store1_ = 0, store2_ = 0, store3_ = 0;
    int orders_ = 0;
};

} // namespace testsupport
