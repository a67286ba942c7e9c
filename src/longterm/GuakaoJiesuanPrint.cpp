/*
 * Builds the print data for the affiliation contract's settlement and termination sheets and for
 * the owner settlement's detail, and previews that detail. The two stage sheets are registered as
 * print layouts that share one feed; the feed reads the rental family's data by document key each
 * time a sheet prints. The detail's data comes from three sources: the contract row found by its
 * number, the first company row, and the caller's rows. PreviewGuakaoJiesuanDetail logs the print,
 * makes sure the template file exists, and hands template and data to the report printer.
 */
#include "longterm/GuakaoJiesuanPrint.h"

#include "core/base/OperationLog.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/OrderPrint.h"
#include "longterm/LongTermPrint.h"

#include <QFile>
#include <utility>

namespace longterm {

using platform::report::ReportData;

namespace {

// A stored amount becomes its two-decimal text. A value that Money::fromDb reads as nothing
// becomes an empty text, so the sheet shows a blank instead of 0.00.
QVariant amountText(const QVariant& value) {
    const auto m = Money::fromDb(value);
    return m ? QVariant(m->toText2()) : QVariant(QString());
}

} // namespace

void RegisterGuakaoStagePrintLayouts() {
    // The rental family's data, and the name of who took the car back, which the sheets show.
    const auto feed = [](const QVariant& key) {
        // The feed runs at print time, so it takes the connection then and reads the document as
        // it is when printed; the key is the document's FixNum.
        db::Connection& conn = core::DM_data->conn();
        ReportData data = documents::RentalPrintData(conn, key.toLongLong());
        // HuanCarManName is the staff name whose code is stored in the contract's HuanCarMan
        // column, trimmed like the other text fields of these sheets.
        data.setField(QStringLiteral("HuanCarManName"),
                      conn.scalar(QStringLiteral("SELECT p.C_name FROM CarRepInfo a JOIN DepartPeson p ON p.C_code = "
                                                 "a.HuanCarMan WHERE a.FixNum = ?"),
                                  {key.toLongLong()})
                          .toString()
                          .trimmed());
        return data;
    };
    // Both layouts share the same feed; each pair gives the print kind and the module name.
    for (const auto& [kind, name] : {std::pair{kPrintGuakaoSettlement, u"挂靠结算单"}, std::pair{kPrintGuakaoStop, u"挂靠终止单"}}) {
        core::PrintLayout layout;
        layout.moduleText = QString::fromUtf16(name);
        // The template is named after the module, for example 挂靠结算单 reads 挂靠结算单.rmf.
        layout.templateFile = layout.moduleText + QStringLiteral(".rmf");
        layout.data = feed;
        core::RegisterFixDanjuLayout(kind, std::move(layout));
    }
}

ReportData GuakaoJiesuanDetailData(const QString& number, const QVector<QHash<QString, QVariant>>& rows) {
    db::Connection& conn = core::DM_data->conn();
    ReportData data;
    // The contract is found by its number, not its FixNum, among kind 3 rows only; only the first
    // matching row is read.
    db::Query contract(conn, QStringLiteral("SELECT CarCode, YdCarCode, CarCPH, CarPmtype, GuakaoInputMoney, UserName, "
                                            "MobilePhone, UserAddress FROM CarRepInfo WHERE CarCode = ? AND FixType = 3"));
    contract.bind(number.trimmed()).exec();
    // When no contract matches, its fields stay unset and the detail shows only the company
    // header, the operator and the rows.
    if (contract.next()) {
        for (const char* column : {"CarCode", "YdCarCode", "CarCPH", "CarPmtype", "UserName", "MobilePhone", "UserAddress"})
            data.setField(QString::fromLatin1(column), contract.text(QString::fromLatin1(column)).trimmed());
        // The amount already paid goes through amountText, so it prints with two decimals or
        // blank.
        data.setField(QStringLiteral("GuakaoInputMoney"), amountText(contract.value(QStringLiteral("GuakaoInputMoney"))));
    }
    // The company header comes from the sysinfo row with the lowest userID; with no row, all three
    // fields are empty texts.
    db::Query company(conn, QStringLiteral("SELECT COMname, tel, adder FROM sysinfo ORDER BY userID LIMIT 1"));
    company.exec();
    const bool hasCompany = company.next();
    data.setField(QStringLiteral("COMname"), hasCompany ? company.text(0).trimmed() : QString());
    data.setField(QStringLiteral("COMtel"), hasCompany ? company.text(1).trimmed() : QString());
    data.setField(QStringLiteral("COMadder"), hasCompany ? company.text(2).trimmed() : QString());
    // ZDName is the operator who prints, not the one who settled.
    data.setField(QStringLiteral("ZDName"), core::DM_data->LoginUserName);
    // The rows are added as given, in the caller's order and unchanged.
    for (const auto& row : rows)
        data.addRow(row);
    return data;
}

platform::report::PrintOutcome PreviewGuakaoJiesuanDetail(const QString& number,
                                                          const QVector<QHash<QString, QVariant>>& rows) {
    const ReportData data = GuakaoJiesuanDetailData(number, rows);
    // The log is written before the template is loaded, so a print is logged even when the preview
    // then fails or is cancelled.
    core::write_sys_log(core::DM_data->LoginUserID, QStringLiteral("挂靠结算"), QStringLiteral("打印单号:") + number.trimmed());
    const QString file = QString::fromUtf16(kGuakaoJiesuanDetailTemplate);
    // A missing template file makes the shipped reports be installed again before the load is
    // tried.
    if (!QFile::exists(core::ReportPath(file)))
        core::InstallShippedReports();
    const auto tpl = core::LoadReportTemplate(file);
    // A template that still cannot be loaded ends as Cancelled, and nothing is shown.
    if (!tpl)
        return platform::report::PrintOutcome::Cancelled;
    platform::report::PrintRequest request;
    request.tpl = *tpl;
    request.data = data;
    request.mode = platform::report::PrintMode::Preview;
    // The modal runner and notifier come from core, as for the program's other reports.
    request.runModal = core::ReportModalRunner();
    request.notify = core::ReportNotifier();
    return platform::report::printReport(request);
}

} // namespace longterm
