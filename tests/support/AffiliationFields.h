#pragma once

// What a valid affiliation contract needs in its window, its store aside: a year of the plate at a
// 30% share.

#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "longterm/UntGuaKao.h"

#include <QLineEdit>
#include <QString>

namespace testsupport {

inline void FillValidContract(longterm::TFrmGuaKao& w, const QString& plate = QStringLiteral("粤A00001")) {
    w.UserName->setText(QStringLiteral("王车主"));
    w.MobilePhone->setText(QStringLiteral("13900000000"));
    w.UserTele->setText(QStringLiteral("020-1234"));
    w.CarCPH->setText(plate);
    w.FillGuakaoCar(plate);
    w.CarBeginDate->setText(QStringLiteral("2026-12-01"));
    w.CarEndDate->setText(QStringLiteral("2027-11-30"));
    w.GuakaoBl->setText(QStringLiteral("30"));
    w.GuakaoCxPrice->setText(QStringLiteral("1.5"));
    w.FacheLichen->setText(QStringLiteral("12000"));
}

} // namespace testsupport
