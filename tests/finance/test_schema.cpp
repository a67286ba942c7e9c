// The finance tables exist with the columns the ledger, coupons, documents,
// commission and invoice code reads and writes.

#include "support/DbTest.h"

#include <vector>

using namespace Qt::StringLiterals;

// Each case pairs a finance table with the column names its code reads and writes, and every case
// goes through expectColumns. A column newly used by that code belongs in its table's list here.
TEST_F(DbTest, FinanceTablesHaveTheirColumns) {
    struct Case {
        // The table name as the database knows it.
        const char* table;
        // Columns are given in the order of the table's listing; the code here needs no order of
        // its own.
        std::vector<const char*> columns;
    };
    // There are six tables: the ledger, cash coupons, the income and expense documents, the two
    // commission tables and the invoice register.
    const Case cases[] = {
        {"FinSyInfo",
         {"SyRecnum", "DanJucode", "SyInout", "SyType", "FixNum", "CarCode", "CustomCode",
          "UserName", "DepartID", "ClientID", "SyMan", "InputMan", "InputDate", "SyDate", "Notes",
          "SumMoneys", "CashID", "CashMoney", "BankID", "BankMoney", "BankID2", "BankMoney2",
          "BankID3", "BankMoney3", "HYMoney", "DJQCodeList", "DJQMoney", "OnthName", "OnthMoney",
          "ComeNote", "DuizhangMan", "DuizhangDate", "msgflag", "PrintNum", "PrintMan",
          "PrintDate"}},
        {"CashCouponInfo",
         {"DjRecnum", "DjCode", "FabuDate", "Moneys", "DepartID", "JsrMan", "Notes", "BeginDate",
          "EndDate", "InputMan", "DjFlag", "SyDate", "SyDepartID", "SyDanCode", "SyJsrMan",
          "SyMoneys", "SyNotes"}},
        {"qtsk",
         {"SkRecnum", "Skcode", "InOutType", "InOutDate", "SKtite", "SkNote", "SKMoneys",
          "DikouMoneys", "SjbxMoneys", "Danjutype", "SKtype", "DepartID", "ClientID", "SellMan",
          "ZDMan", "Note", "InOutFlags", "PrintMan", "PrintNum", "PrintDate", "CheckMan",
          "CheckDate"}},
        {"FixRepGs",
         {"RepGsNum", "GzYear", "GzMonth", "C_code", "DjNumber", "YeNumber", "HfOKNumber",
          "HfNoNumber", "TsNumber", "DaijiaTc", "YewuTc", "HfOKTc", "HfNoKk", "TousuKk", "SumTc",
          "InitGz", "OntherGz", "SumGs", "InputMan", "Inputdate", "Notes"}},
        {"FixRepGs_Detail",
         {"C_code", "FixCode", "DanjuDate", "JCtype", "JCFee", "InputMan", "Inputdate", "Note"}},
        {"FinInvoiceInOut",
         {"Recnum", "InvoiceCode", "InvoiceDate", "InvoiceType", "InvoiceInout", "Summary",
          "ClientID", "YewuCode", "UserName", "SumMoneys", "DepartID", "InputMan", "InputDate",
          "Notes", "PrintMan", "PrintNum", "PrintDate", "InOutFlags", "DuizhangMan",
          "DuizhangDate", "ZuofeiMan", "ZuofeiDate", "msgflag"}},
    };
    // One expectColumns call per table, passing the case's table and column list.
    for (const auto& c : cases) expectColumns(c.table, c.columns);
}

// Flag columns start at 0, so statements that OR a bit in (some without a
// NULL guard) work on a row that never had a flag set.
TEST_F(DbTest, FinanceFlagsStartAtZero) {
    // One insert per flag table, written so the flag columns take their defaults.
    struct Case {
        // An INSERT with a RETURNING expression that combines the new row's flag columns into one
        // integer.
        const char* insert;
        // Bound to the statement's placeholders in order.
        QVariantList params;
        // The value of the RETURNING expression when every flag starts at 0.
        int expected;
    };
    // For qtsk, InOutFlags | 1 returns 1 only if the column starts at 0. The two-column sums
    // return 0 when both columns start at 0.
    const Case cases[] = {
        {"INSERT INTO FinSyInfo (SyType, SumMoneys) VALUES (?, ?) RETURNING SyInout + msgflag",
         {100, 10}, 0},
        {"INSERT INTO CashCouponInfo (DjCode) VALUES (?) RETURNING DjFlag", {u"A01"_s}, 0},
        {"INSERT INTO qtsk (InOutType, Skcode) VALUES (?, ?) RETURNING InOutFlags | 1",
         {3, u"FY0001"_s}, 1},
        {"INSERT INTO FinInvoiceInOut (InvoiceCode, InvoiceType, InvoiceInout) "
         "VALUES (?, ?, ?) RETURNING InOutFlags + msgflag",
         {u"FP0001"_s, 0, 1}, 0},
    };
    // Streaming the SQL text names the failing statement in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(scalar(QString::fromUtf8(c.insert), c.params).toInt(), c.expected) << c.insert;
}
