/*
 * Holds the shared part of the revenue and profit summaries: RepKindFilter adds a fixed-list
 * report-kind filter, the constructor finds that combo by the same name, period maps its index to
 * a SummaryPeriod, and runReport hands the kind and dates to the subclass's runPeriod. On every
 * show and kind change the DangqianDate column is recaptioned; SummaryColumns builds columns by
 * the server's field kinds and ExportWithRight replaces the export button's handler.
 */
#include "reports/PeriodSummaryReport.h"

#include "core/lists/ExcelExport.h"
#include "core/lists/ListModel.h"

#include <QComboBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

const QString kRepKind = u"CBRepKind"_s;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The first column's caption per report kind.
QString keyCaption(server::SummaryPeriod period) {
    // Store leaves the switch and returns 门店 after it, so every SummaryPeriod value gets a
    // caption.
    switch (period) {
    case server::SummaryPeriod::Day:
        return u"日期"_s;
    case server::SummaryPeriod::Month:
        return u"月份"_s;
    case server::SummaryPeriod::Year:
        return u"年份"_s;
    case server::SummaryPeriod::Store:
        break;
    }
    return u"门店"_s;
}

} // namespace

QStringList SummaryPeriodTexts() {
    // Index 0 to 3 must match period()'s mapping, and exportTitle indexes this list by the
    // SummaryPeriod value, so the list, the combo order and the enum order have to agree.
    return {u"日报表"_s, u"月报表"_s, u"年报表"_s, u"门店表"_s};
}

core::TextFilter RepKindFilter() {
    core::TextFilter f(kRepKind, u"报表类型"_s, {}, core::FilterMatch::Equals, core::FilterControl::FixedList);
    f.items = SummaryPeriodTexts();
    return f;
}

QVector<core::ListColumn> SummaryColumns(std::initializer_list<std::pair<const char*, const char16_t*>> specs) {
    QVector<core::ListColumn> out;
    for (const auto& [field, caption] : specs) {
        const QString name = QString::fromLatin1(field);
        const QString text = QString::fromUtf16(caption);
        // Text columns are 80 wide, 90 for DangqianDate; counts are 60, shares and rates 70 as
        // floats, money 80; all but text are right-aligned.
        switch (server::SummaryFieldKind(name)) {
        case server::SummaryKind::Text:
            out << core::ListColumn(name, text, name == u"DangqianDate"_s ? 90 : 80);
            break;
        case server::SummaryKind::Count:
            out << core::ListColumn(name, text, 60, core::FieldKind::Integer, kRight);
            break;
        case server::SummaryKind::Share:
        case server::SummaryKind::Rate:
            out << core::ListColumn(name, text, 70, core::FieldKind::Float, kRight);
            break;
        case server::SummaryKind::Money:
            out << core::ListColumn(name, text, 80, core::FieldKind::Money, kRight);
            break;
        }
    }
    return out;
}

void ExportWithRight(ReportFrame& report, const QString& title) {
    // Drops every connection from the button to the report first, so the frame's own export no
    // longer runs on the click; the new connection has the report as context and ends with it,
    // which keeps the captured reference valid.
    QObject::disconnect(report.TbExport, nullptr, &report, nullptr);
    QObject::connect(report.TbExport, &QToolButton::clicked, &report, [&report, title] {
        core::ExportListIfAllowed(report.GoodsInfo, report.DBGrid1, title);
    });
}

PeriodSummaryReport::PeriodSummaryReport(ReportFrameOptions options, QString exportPrefix, QWidget* parent)
    : ReportFrame(std::move(options), parent), exportPrefix_(std::move(exportPrefix)) {
    // Null when the report's definition has no CBRepKind filter; period() then always gives Day.
    CBRepKind = qobject_cast<QComboBox*>(filterControl(kRepKind));
    if (CBRepKind) {
        CBRepKind->setEditable(false);
        CBRepKind->setCurrentIndex(0);
        connect(CBRepKind, &QComboBox::currentIndexChanged, this, &PeriodSummaryReport::repKindChanged);
    }
}

server::SummaryPeriod PeriodSummaryReport::period() const {
    // An index of -1 or above 3 falls to Day.
    const int i = CBRepKind ? CBRepKind->currentIndex() : 0;
    switch (i) {
    case 1:
        return server::SummaryPeriod::Month;
    case 2:
        return server::SummaryPeriod::Year;
    case 3:
        return server::SummaryPeriod::Store;
    default:
        return server::SummaryPeriod::Day;
    }
}

QString PeriodSummaryReport::exportTitle() const {
    // A prefix P with the month kind gives P月报表; value() yields an empty text for an index outside
    // the list.
    return exportPrefix_ + SummaryPeriodTexts().value(static_cast<int>(period()));
}

void PeriodSummaryReport::showEvent(QShowEvent* event) {
    ReportFrame::showEvent(event);
    // An unset combo is put back on 日报表, and the caption is redone on each show so it matches the
    // kind before any change signal fires.
    if (CBRepKind && CBRepKind->currentIndex() < 0)
        CBRepKind->setCurrentIndex(0);
    repKindChanged();
}

ReportTable PeriodSummaryReport::runReport() {
    return runPeriod(period(), periodFrom(), periodEnd());
}

void PeriodSummaryReport::repKindChanged() {
    auto& columns = GoodsInfo->columns();
    // Every column named DangqianDate, in any case, is recaptioned; columnsChanged is called once
    // after all edits.
    for (auto& c : columns) {
        if (c.fieldName.compare(u"DangqianDate"_s, Qt::CaseInsensitive) == 0)
            c.caption = keyCaption(period());
    }
    GoodsInfo->columnsChanged();
}

} // namespace reports
