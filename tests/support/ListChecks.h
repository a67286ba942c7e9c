#pragma once

#include "core/lists/QueryListForm.h"
#include "support/AppTest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <utility>
#include <vector>

class QComboBox;

// What the list tests read from a docked list: its rows by document number, after the query
// and the totals that follow it in the background.
namespace testsupport {

// Waits for the list's totals and the events they post.
void SettleList(core::QueryListForm& list);
// 查询, then SettleList.
void QueryList(core::QueryListForm& list);
// The values of a column over every row, sorted ("CarCode" by default).
QStringList ListCodes(const core::QueryListForm& list, const QString& field = QStringLiteral("CarCode"));
// The row whose column holds `code`, or -1.
int ListRowOf(const core::QueryListForm& list, const QString& code, const QString& field = QStringLiteral("CarCode"));
// Chooses the item of a combo by its text; fails the test when there is none.
void ChooseItem(QComboBox* combo, const QString& text);

// The server's time the document list tests run at.
inline const QDateTime kListNow(QDate(2026, 12, 10), QTime(12, 0));

// The shape of the documents a list test adds to CarRepInfo: their period, billing mode and the
// further columns of the insert ({name, SQL literal}).
struct DocumentDraft {
    QString begin;
    QString end;
    QString billing = QStringLiteral("按天短租");
    QVector<std::pair<QString, QString>> more;
};

// The world of the document list tests: the clock at kListNow, the stores 一号店 (store1_) and
// 二号店 (store2_), and, once a test calls openAsZhangsan, the operator 张三 (0001) of the first
// store seeing that store only, logged in.
class DocumentListDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kListNow);
        store1_ = addStore(QStringLiteral("一号店"));
        store2_ = addStore(QStringLiteral("二号店"));
    }

    // 张三 with `rights` and `staff` ({code, name}) of the first store; 张三 logs in.
    void openAsZhangsan(const std::vector<int>& rights, const QVector<std::pair<QString, QString>>& staff) {
        addOperator(QStringLiteral("0001"), QStringLiteral("张三"), store1_, rights);
        for (const auto& [code, name] : staff)
            addOperator(code, name, store1_);
        exec(QStringLiteral("INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"), {store1_});
        loginAs(QStringLiteral("0001"));
    }

    int addStore(const QString& name) {
        return scalar(QStringLiteral("INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"),
                      {name})
            .toInt();
    }

    // A document of kind `kind` numbered `code` of `store` (the first when -1), made 2026-12-01
    // 09:00 by 张三 for 王五 as `draft` shapes it; `columns` then sets more ("QucheDate = '...'").
    qint64 addDocument(const DocumentDraft& draft, int kind, const QString& code, int store = -1,
                       const QString& columns = {}) {
        QString names = QStringLiteral("FixType, CarCode, CarDate, DepartID, InputMan, CarBeginDate, CarEndDate, "
                                       "QixianType, UserName");
        QString values = QStringLiteral("?, ?, '2026-12-01 09:00:00', ?, '0001', ?, ?, ?, '王五'");
        for (const auto& [name, literal] : draft.more) {
            names += QStringLiteral(", ") + name;
            values += QStringLiteral(", ") + literal;
        }
        const qint64 id = scalar(QStringLiteral("INSERT INTO CarRepInfo (%1) VALUES (%2) RETURNING FixNum").arg(names, values),
                                 {kind, code, store < 0 ? store1_ : store, draft.begin, draft.end, draft.billing})
                              .toLongLong();
        if (!columns.isEmpty())
            exec(QStringLiteral("UPDATE CarRepInfo SET ") + columns + QStringLiteral(" WHERE FixNum = ?"), {id});
        return id;
    }

    static void settle(core::QueryListForm& list) { SettleList(list); }
    static void query(core::QueryListForm& list) { QueryList(list); }
    static QStringList codes(const core::QueryListForm& list) { return ListCodes(list); }
    static int rowOf(const core::QueryListForm& list, const QString& code) { return ListRowOf(list, code); }
    static void choose(QComboBox* combo, const QString& text) { ChooseItem(combo, text); }

    // Ticks the rows of these document numbers.
    static void tick(core::QueryListForm& list, const QStringList& numbers) {
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            if (numbers.contains(list.GoodsInfo->value(r, QStringLiteral("CarCode")).toString()))
                list.GoodsInfo->setTicked(r, true);
    }

    // The list as the main window docks it, with the date box off (every date).
    template <class List>
    static std::unique_ptr<List> openEveryDate() {
        auto list = std::make_unique<List>();
        list->FormShow();
        list->CBZhidan->setChecked(false);
        return list;
    }

    int store1_ = 0;
    int store2_ = 0;
};

} // namespace testsupport
