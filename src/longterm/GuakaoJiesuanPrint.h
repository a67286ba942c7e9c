#pragma once

#include "db/Money.h"
#include "platform/report/ReportPrint.h"

#include <QString>
#include <QVariant>
#include <QHash>
#include <QVector>

namespace longterm {

// Registers the affiliation contract's settlement sheet (kind 29, "挂靠结算单") and termination
// sheet (kind 30, "挂靠终止单") with the print bookkeeping, fed with the contract's columns and
// names (documents::RentalPrintData) and the name of who took the car back (HuanCarManName).
void RegisterGuakaoStagePrintLayouts();

// The template of the owner settlement's detail.
inline constexpr char16_t kGuakaoJiesuanDetailTemplate[] = u"挂靠结算明细单.rmf";

// The data of the owner settlement's detail: the contract numbered `number` (CarCode, YdCarCode,
// CarCPH, CarPmtype, GuakaoInputMoney, UserName, MobilePhone, UserAddress), the company header
// (COMname, COMtel, COMadder) and the operator's name (ZDName), and one detail row per rental
// paid (the settlement list's fields, BenciMoneys what was paid now).
platform::report::ReportData GuakaoJiesuanDetailData(const QString& number,
                                                     const QVector<QHash<QString, QVariant>>& rows);

// Shows the detail in the report preview (which offers printing), after logging
// "打印单号:<number>" under "挂靠结算". How the preview ended.
platform::report::PrintOutcome PreviewGuakaoJiesuanDetail(const QString& number,
                                                          const QVector<QHash<QString, QVariant>>& rows);

} // namespace longterm
