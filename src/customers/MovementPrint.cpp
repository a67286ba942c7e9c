/*
 * Supplies the data for the recharge and exchange print forms. MovementPrintData reads one
 * CustomInfo_Xf movement with its customer and staff names, formats amounts with two decimals and
 * points exactly, derives the values after the movement, and adds the company from sysinfo.
 * RegisterMovementPrintLayouts binds kinds 10 and 11 to their templates and to that reader on the
 * program's connection.
 */
#include "customers/MovementPrint.h"

#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Connection.h"
#include "db/Money.h"
#include "db/Query.h"

#include <optional>

namespace customers {

namespace {

// SQL showing a staff column of the movement (alias b) by name.
QString staffName(const char* column) {
    return core::StaffNameSql(QStringLiteral("b.") + QLatin1String(column));
}

// A NULL amount prints as an empty field rather than 0.00.
QString amountText(const std::optional<Money>& m) {
    return m ? m->toText2() : QString();
}

QString pointsText(const std::optional<Money>& m) {
    return m ? m->toPlainText() : QString();
}

// The value after the movement: what was held plus the increment, when either is known.
std::optional<Money> after(const std::optional<Money>& before, const std::optional<Money>& increment) {
    // NULL results only when both are NULL; otherwise a missing side counts as zero, e.g.
    // OldCzMoneys NULL and CzMoneys 50 give 50.
    if (!before && !increment)
        return std::nullopt;
    return before.value_or(Money()) + increment.value_or(Money());
}

} // namespace

QString MovementPrintTemplate(int kind) {
    return kind == 11 ? QStringLiteral("积分兑换单.rmf") : QStringLiteral("充值单.rmf");
}

platform::report::ReportData MovementPrintData(db::Connection& conn, const QString& code) {
    platform::report::ReportData data;
    // ORDER BY XFRecnum LIMIT 1 takes the first row when several share one XFCode, as a points
    // clearing writes them; the JOIN skips movements without a customer row.
    db::Query q(conn, QStringLiteral("SELECT b.XFCode, b.XFDate, b.Notes, b.DhGoodsName, b.DhNumber, b.OldCzMoneys, "
                                     "b.CzMoneys, b.OldJifen, b.Jifen, a.CustomCode, a.CustomName, a.CustomTel, "
                                     "(SELECT d.DepartName FROM Department d WHERE d.DepartID = b.DepartID) AS DepartName, ") +
                          staffName("JsrMan") + QStringLiteral(" AS JsrManName, ") + staffName("InputMan") +
                          QStringLiteral(" AS InputManName FROM CustomInfo_Xf b "
                                         "JOIN CustomInfo a ON a.CustomID = b.CustomID "
                                         "WHERE b.XFCode = ? ORDER BY b.XFRecnum LIMIT 1"));
    q.bind(code.trimmed()).exec();
    // Without a row the data is returned with no fields set.
    if (!q.next())
        return data;
    for (const char* column : {"XFCode", "Notes", "DhGoodsName", "CustomCode", "CustomName", "CustomTel", "DepartName",
                               "JsrManName", "InputManName"}) {
        const QString name = QLatin1String(column);
        data.setField(name, q.text(name).trimmed());
    }
    const QDateTime date = q.dateTime(QStringLiteral("XFDate"));
    data.setField(QStringLiteral("XFDate"), date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString());
    // A NULL count stays empty instead of printing as 0.
    data.setField(QStringLiteral("DhNumber"), q.isNull(QStringLiteral("DhNumber")) ? QString()
                                                                                   : QString::number(q.integer(QStringLiteral("DhNumber"))));
    const auto oldMoney = q.money(QStringLiteral("OldCzMoneys"));
    const auto money = q.money(QStringLiteral("CzMoneys"));
    const auto oldPoints = q.money(QStringLiteral("OldJifen"));
    const auto points = q.money(QStringLiteral("Jifen"));
    data.setField(QStringLiteral("OldCzMoneys"), amountText(oldMoney));
    data.setField(QStringLiteral("CzMoneys"), amountText(money));
    data.setField(QStringLiteral("SumMoneys"), amountText(after(oldMoney, money)));
    data.setField(QStringLiteral("OldJifen"), pointsText(oldPoints));
    data.setField(QStringLiteral("Jifen"), pointsText(points));
    data.setField(QStringLiteral("SumJifen"), pointsText(after(oldPoints, points)));
    // An exchange stores its points as a negative Jifen, so negating shows what was spent: Jifen
    // -200 prints DhJifen 200.
    data.setField(QStringLiteral("DhJifen"), pointsText(points ? std::optional<Money>(-*points) : std::nullopt));

    // Takes the sysinfo row with the lowest userID; with no row both company fields are empty.
    db::Query company(conn, QStringLiteral("SELECT COMname, tel FROM sysinfo ORDER BY userID LIMIT 1"));
    company.exec();
    const bool hasCompany = company.next();
    data.setField(QStringLiteral("COMname"), hasCompany ? company.text(0).trimmed() : QString());
    data.setField(QStringLiteral("COMtel"), hasCompany ? company.text(1).trimmed() : QString());
    return data;
}

void RegisterMovementPrintLayouts() {
    for (const auto& [kind, name] : {std::pair{10, u"充值单"}, std::pair{11, u"积分兑换单"}}) {
        core::PrintLayout layout;
        layout.templateFile = MovementPrintTemplate(kind);
        layout.moduleText = QString::fromUtf16(name);
        // At print time the layout gets the movement's code as a QVariant and reads it on the
        // program's connection.
        layout.data = [](const QVariant& code) { return MovementPrintData(core::DM_data->conn(), code.toString()); };
        core::RegisterDanjuLayout(kind, std::move(layout));
    }
}

} // namespace customers
