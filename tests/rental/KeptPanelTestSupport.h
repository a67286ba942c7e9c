#pragma once

// What the tests of the analyses over the kept totals share: an operator who sees two of three
// stores, the staff, orders added by date and store, the panel's conditions, and the panels the
// kept totals do not answer.

#include "documents/AnalysisTestSupport.h"
#include "support/AppTest.h"

#include "core/lists/ListQuery.h"
#include "documents/KeptRankingPanel.h"
#include "documents/OrderConditions.h"
#include "documents/OrderAnalysisForm.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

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
        loginAs(QStringLiteral("0001"));
    }

    // An order (FixType 0, not void) dated `date` (none when invalid) of `store` with `fields` on
    // top; its number.
    int add(const QDateTime& date, std::optional<int> store, const QVariantMap& fields) {
        const QString code = QStringLiteral("ZL-%1").arg(++orders_);
        InsertCarRep(conn(),
                     {{QStringLiteral("FixType"), 0},
                      {QStringLiteral("CarCode"), code},
                      {QStringLiteral("CarDate"), date.isValid() ? QVariant(date) : QVariant()},
                      {QStringLiteral("DepartID"), store ? QVariant(*store) : QVariant()},
                      {QStringLiteral("DanjuFlags"), 0}},
                     fields);
        return scalar(QStringLiteral("SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"), {code}).toInt();
    }
    // The same at `time` (ten o'clock) of `day`.
    int add(const QDate& day, std::optional<int> store, const QVariantMap& fields, const QTime& time = QTime(10, 0)) {
        return add(day.isValid() ? QDateTime(day, time) : QDateTime(), store, fields);
    }

    // Two salesmen and two drivers on the staff.
    void addStaff() {
        exec(QStringLiteral("INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四'), "
                            "('D1', '王五'), ('D2', '赵六')"));
    }

    // An order's plate and car name among its fields: {..., Car(u"京A001"_s), Named(u"秦"_s)}; none
    // given stays NULL.
    static std::pair<const QString, QVariant> Car(const QString& plate) { return {QStringLiteral("CarCPH"), plate}; }
    static std::pair<const QString, QVariant> Named(const QString& name) { return {QStringLiteral("CarName"), name}; }
    // An order's purpose, information source and introducer among its fields.
    static std::pair<const QString, QVariant> Purpose(const QString& text) { return {QStringLiteral("Yongtu"), text}; }
    static std::pair<const QString, QVariant> Source(const QString& text) { return {QStringLiteral("InfoCome"), text}; }
    static std::pair<const QString, QVariant> Introducer(const QString& text) {
        return {QStringLiteral("JieshaoPenson"), text};
    }

    // The form showing the tests' period: 15 March to 10 June 2026, part months at either end.
    template <class Form>
    static void showPeriod(Form& form) {
        form.FormShow();
        form.DTPBegin->setDate(QDate(2026, 3, 15));
        form.DTPEnd->setDate(QDate(2026, 6, 10));
    }

    // The conditions of the form's panel with `values`, as the form builds them for `login`.
    static documents::SqlPart conditionsOf(const documents::OrderAnalysisForm& form, const core::ListFilterValues& values,
                                        const core::ListLogin& login) {
        const core::BuiltListQuery built = core::BuildListConditions(form.definition(), values, login);
        return {built.conditions, built.params};
    }
    static documents::SqlPart conditionsOf(const documents::OrderAnalysisForm& form, const core::ListFilterValues& values) {
        return conditionsOf(form, values, form.login());
    }

    // A panel of the form, by name.
    struct NamedPanel {
        const char* name;
        core::ListFilterValues values;
    };

    // The usual changes of the form's panel `values` that the kept totals still answer: without
    // the long-term orders (when `longTerm`), the void documents (the state `voidState`), one store.
    static std::vector<NamedPanel> usualPanelChanges(const documents::OrderAnalysisForm& form, const core::ListFilterValues& values,
                                               bool longTerm, const QString& voidState, int store) {
        std::vector<NamedPanel> panels;
        if (longTerm) {
            core::ListFilterValues withoutLongTerm = values;
            withoutLongTerm.checks.insert(documents::LongTermCheck().name, false);
            panels.push_back({"without long-term", withoutLongTerm});
        }
        core::ListFilterValues voided = values;
        voided.statusItem = statusItem(form, voidState);
        panels.push_back({"void", voided});
        core::ListFilterValues oneStore = values;
        oneStore.storeId = store;
        panels.push_back({"store", oneStore});
        return panels;
    }

    // The panel `values` over the whole months of the period alone, April and May.
    static core::ListFilterValues wholeMonths(const core::ListFilterValues& values) {
        core::ListFilterValues whole = values;
        whole.dateFrom = QDate(2026, 4, 1);
        whole.dateTo = QDate(2026, 5, 31);
        return whole;
    }

    // The position of the state `caption` in the panel of `def` (of `form`).
    static int statusItem(const core::ListDefinition& def, const QString& caption) {
        for (int i = 0; i < def.statusItems.size(); ++i)
            if (def.statusItems[i].caption == caption)
                return i;
        ADD_FAILURE() << caption.toStdString();
        return -1;
    }
    static int statusItem(const documents::OrderAnalysisForm& form, const QString& caption) {
        return statusItem(form.definition(), caption);
    }

    // A change of the panel (or the login) that asks more than the kept totals hold.
    struct PanelCase {
        const char* name;
        std::function<void(core::ListFilterValues&, core::ListLogin&)> set;
    };

    // The form's panel `values` is answered by the kept totals; with any of the usual filters the
    // totals do not hold, or any of `more`, it is not: a plate, a customer, an other field, a
    // person, a state other than 已作废, another date kind, no period, the operator's own records,
    // no store filter.
    static void expectOnlyKeptFiltersAnswered(const documents::OrderAnalysisForm& form,
                                              const core::ListFilterValues& values,
                                              const std::vector<PanelCase>& more = {}) {
        ASSERT_TRUE(documents::KeptRankingPanelOf(form.definition(), values, form.login()));
        std::vector<PanelCase> cases = {
            {"plate",
             [](core::ListFilterValues& v, core::ListLogin&) {
                 v.texts.insert(QStringLiteral("CarCPH"), QStringLiteral("A1"));
             }},
            {"customer",
             [](core::ListFilterValues& v, core::ListLogin&) {
                 v.texts.insert(QStringLiteral("UserName"), QStringLiteral("王"));
             }},
            {"other field",
             [](core::ListFilterValues& v, core::ListLogin&) {
                 v.otherField = 0;
                 v.otherText = QStringLiteral("1");
             }},
            {"person",
             [](core::ListFilterValues& v, core::ListLogin&) {
                 v.personKind = 3;
                 v.personCode = QStringLiteral("S1");
             }},
            {"settled",
             [&](core::ListFilterValues& v, core::ListLogin&) {
                 v.statusItem = statusItem(form, QStringLiteral("已结算"));
             }},
            {"settlement date", [](core::ListFilterValues& v, core::ListLogin&) { v.dateKind = 9; }},
            {"no period", [](core::ListFilterValues& v, core::ListLogin&) { v.dateChecked = false; }},
            {"own records", [](core::ListFilterValues&, core::ListLogin& l) { l.ownOnly = true; }},
            {"no store filter", [](core::ListFilterValues&, core::ListLogin& l) { l.departFilter.clear(); }},
        };
        cases.insert(cases.end(), more.begin(), more.end());
        for (const PanelCase& c : cases) {
            core::ListFilterValues v = values;
            core::ListLogin login = form.login();
            c.set(v, login);
            EXPECT_FALSE(documents::KeptRankingPanelOf(form.definition(), v, login)) << c.name;
        }
    }

    int store1_ = 0, store2_ = 0, store3_ = 0;
    int orders_ = 0;
};

} // namespace testsupport
