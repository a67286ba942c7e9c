#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace customers {

// The incoming calls of RepInfo_TelReced as the call list and the call statistics read them.
// Rows are written by the call capture outside the program; the order windows link a call to
// the document it led to by writing the document's number into FixCode.

struct CallQuery {
    QString sql;
    QVariantList params;
};

// The call list's filter panel; empty texts add nothing.
struct CallFilter {
    bool dateChecked = false;
    QDate from;
    QDate to;
    QString number;    // 租赁单号: contained in FixCode
    QString phone;     // 来电号码: contained in TelCode
    QString staffCode; // 接听人员: ZdMan
};

// The calls of one document: the calls linked to its number and the calls from either phone of
// its customer. Empty arguments are left out; with none left the list is empty.
struct DocumentCalls {
    QString number;
    QString mobile;
    QString otherPhone;
};

// The call list with the staff name, the linked document's user name, key (FixNum) and kind
// (FixType). No store filter: calls reach the company, not a store.
CallQuery callListQuery(const CallFilter& filter);
CallQuery documentCallsQuery(const DocumentCalls& document);

// The show procedure of the window of a document kind (FixType: NULL or 0 rental, 1
// reservation, 2 long-term, 3 affiliation), under which its subsystem registers it.
QString DocumentWindowName(const QVariant& fixType);

// The call statistics: per month (or per answering staff member) the number of calls and the
// calls of each day of the month, then the total row "合计". Days without calls are empty.
enum class CallGrouping { Month, Staff };
struct CallSumFilter {
    bool dateChecked = false;
    QDate from;
    QDate to;
    QString staffCode;
    QString phone;
    CallGrouping grouping = CallGrouping::Month;
};
CallQuery callStatisticsQuery(const CallSumFilter& filter);

} // namespace customers
