#pragma once

#include "db/Clock.h"
#include "platform/report/ReportTemplate.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QLineF>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace platform::report {

// What a print is fed with: the document's own fields and the rows of its detail band.
// Field names compare without regard to letter case.
class ReportData {
public:
    void setField(const QString& name, const QVariant& value) { fields_.insert(name.toLower(), value); }
    QVariant field(const QString& name) const { return fields_.value(name.toLower()); }
    bool hasField(const QString& name) const { return fields_.contains(name.toLower()); }
    QStringList fieldNames() const { return fields_.keys(); }
    void addRow(const QHash<QString, QVariant>& row);
    int rowCount() const { return rows_.size(); }
    QVariant rowValue(int row, const QString& name) const;
    // The printing date "[#Date]" shows; today when unset.
    void setPrintDate(const QDate& date) { printDate_ = date; }
    QDate printDate() const { return printDate_.isValid() ? printDate_ : db::localToday(); }

private:
    QHash<QString, QVariant> fields_;
    QVector<QHash<QString, QVariant>> rows_;
    QDate printDate_;
};

// A laid-out report: pages of positioned items in millimetres, ready to paint anywhere.
struct RenderedItem {
    ReportItem::Kind kind = ReportItem::Kind::Text;
    QRectF rect;            // on the page
    QString text;
    ReportFont font;
    Qt::Alignment align;
    bool frame = false;
    bool wrap = false;
    double penWidth = 0.2;
};

struct RenderedPage {
    QVector<RenderedItem> items;
};

struct ReportDocument {
    QString name;
    QSizeF pageSize;
    ReportFont font;
    QVector<RenderedPage> pages;
    // How many field references printed a value: none means the data reached no item (a
    // template naming fields the data lacks), and nothing of the record was printed.
    int filledFields = 0;

    // Every text of a page, in the order laid out (tests read what would be printed).
    QStringList pageTexts(int page) const;
    QStringList allTexts() const;
};

ReportDocument renderReport(const ReportTemplate& tpl, const ReportData& data);

// A value as a report shows it, with an optional format.
QString formatReportValue(const QVariant& value, const QString& format);

// Paints one page into `target` (device coordinates covering the whole page).
void paintPage(QPainter& painter, const ReportDocument& doc, int page, const QRectF& target);
// Paints every page onto a printer or PDF writer sized to the page.
bool printDocument(const ReportDocument& doc, QPrinter& printer);
// Paints every page with a painter already begun on the printer (false when a page cannot start).
bool paintPages(QPainter& painter, const ReportDocument& doc, QPrinter& printer);
bool writePdf(const ReportDocument& doc, const QString& path);

} // namespace platform::report
