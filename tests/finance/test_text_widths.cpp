// The income and expense documents and the invoice register keep their texts within their
// columns alike on both engines: the writers refuse a longer text (SQLite would keep it,
// PostgreSQL fail with its own text), the editors limit their fields and name the field by its
// caption when a longer text reaches the save.

#include "core/widgets/FieldCaption.h"
#include "db/Error.h"
#include "finance/InvoiceData.h"
#include "finance/QtskDocument.h"
#include "finance/UntInvoiceEdit.h"
#include "finance/UntQtskEdit.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

class TextWidthDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s);
    }
};

finance::QtskDocument expense() {
    finance::QtskDocument d;
    d.kind = 1;
    d.date = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    d.title = u"差旅费"_s;
    d.amount = Money::parse(u"80"_s);
    return d;
}

finance::InvoiceRecord invoice() {
    finance::InvoiceRecord r;
    r.InvoiceCode = u"FP001"_s;
    r.InvoiceDate = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    r.InputMan = u"ADMIN"_s;
    return r;
}

} // namespace

// A text one character longer than its column is refused, naming the column, and nothing is
// written; a text that fills its column is kept whole.
TEST_F(TextWidthDbTest, WritersRefuseTextsLongerThanTheirColumns) {
    struct Case {
        const char* name;
        const char* table;
        const char* column;
        int width;
        std::function<void(db::Connection&, const QString&)> write;
    };
    const Case cases[] = {
        {"expense content", "qtsk", "SkNote", 60,
         [](db::Connection& c, const QString& text) {
             auto d = expense();
             d.content = text;
             finance::SaveQtsk(c, d);
         }},
        {"expense title", "qtsk", "SKtite", 30,
         [](db::Connection& c, const QString& text) {
             auto d = expense();
             d.title = text;
             finance::SaveQtsk(c, d);
         }},
        {"invoice summary", "FinInvoiceInOut", "Summary", 60,
         [](db::Connection& c, const QString& text) {
             auto r = invoice();
             r.Summary = text;
             finance::InvoiceData::save(c, r);
         }},
        {"invoice customer", "FinInvoiceInOut", "UserName", 60,
         [](db::Connection& c, const QString& text) {
             auto r = invoice();
             r.UserName = text;
             finance::InvoiceData::save(c, r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        exec(u"DELETE FROM "_s + table);
        try {
            c.write(conn(), QString(c.width + 1, u'字'));
            ADD_FAILURE() << "a text longer than its column was written";
        } catch (const db::TooLong& e) {
            EXPECT_EQ(e.column(), QString::fromLatin1(c.column));
            EXPECT_EQ(e.width(), c.width);
        }
        EXPECT_EQ(countRows(table), 0);
        c.write(conn(), QString(c.width, u'字'));
        EXPECT_EQ(scalar(u"SELECT %1 FROM %2"_s.arg(QLatin1String(c.column), table)).toString(), QString(c.width, u'字'));
    }
}

// The expense editor takes no more than its columns hold; a longer text that reaches its save
// is refused naming the field as the operator reads it.
TEST_F(TextWidthDbTest, TheExpenseEditorLimitsItsFieldsAndNamesTheField) {
    ScriptedUi ui;
    ui.expectDialog(u"TFrmFeiyongEdit"_s, [](QDialog& d) {
        auto& e = static_cast<finance::TFrmQtskEdit&>(d);
        EXPECT_EQ(e.SkNote->maxLength(), 60);
        EXPECT_EQ(e.SKtite->lineEdit()->maxLength(), 30);
        e.SkNote->setMaxLength(100); // a text that does not pass the field's limit
        e.SkNote->setText(QString(61, u'字'));
        auto doc = expense();
        doc.content = e.SkNote->text();
        try {
            finance::SaveQtsk(core::DM_data->conn(), doc);
            ADD_FAILURE() << "saved";
        } catch (const db::TooLong& refusal) {
            EXPECT_EQ(core::RefusalText(&e, refusal), u"付款内容 最多 60 个字，输入了 61 个字，请缩短后再保存！"_s);
        }
        return int(QDialog::Rejected);
    });
    finance::ShowQtskEdit(1, 0);
}
