#pragma once

#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace customers {

// The two kinds of return visit: of an order (ShowHuifangEdit mode 0) and of a customer.
enum VisitMode : int { VisitOfOrder = 0, VisitOfCustomer = 1 };

// Dictionary lists of the visit's options.
inline constexpr int kDictVisitPraise = 16;
inline constexpr int kDictVisitComplaint = 17;
inline constexpr int kDictVisitSuggestion = 18;

// The order a visit is recorded for. CustomID is 0 when the order's customer code names no
// customer record; the customer fields then show the order's own data.
struct VisitOrder {
    qint64 FixNum = 0;
    QString CarCode;
    QString CustomCode;
    QString UserName;
    QString UserAddress;
    QString MobilePhone;
    QString UserType;
    std::optional<int> DepartID;
    qint64 CustomID = 0;
};

// The customer as the dialog shows it (read-only).
struct VisitCustomer {
    qint64 CustomID = 0;
    QString CustomCode;
    QString CustomName;
    std::optional<int> CustomType;
    QString CustomSex;
    QString CustomTel;
    QString CustomAdder;
    std::optional<int> DepartID;
    QDate BirthDate; // invalid before 1901-01-02
    std::optional<Money> DanJifen;
    std::optional<Money> DanMoneys;
    QString Notes;
};

// What the operator enters for one visit.
struct VisitEntry {
    QString HuifangEnd;        // about the driver; required
    QString YewuHuifangResult; // about the salesman
    QString HuifangNote1;      // praise options, "," joined
    QString HuifangNote2;      // complaint options
    QString HuifangNote3;      // suggestion options
    QString Notes;
    QDateTime HuifangDate;     // invalid: the server's time
};

// One item of the option list and whether it is ticked.
struct VisitOption {
    QString text;
    bool ticked = false;
};

// The option list: "<好评选项>" and the praise values, "<差评选项>" and the complaint values,
// "<服务建议>" and the suggestion values.
struct VisitOptionList {
    QStringList items;
    int complaintHeading = 0;  // position of "<差评选项>"
    int suggestionHeading = 0; // position of "<服务建议>"
};

// The ticked items of each section joined with "," in list order: praise up to the complaint
// heading, complaints up to the suggestion heading, suggestions after it. A ticked heading is
// part of its section's text.
std::array<QString, 3> JoinVisitOptions(const std::vector<VisitOption>& items, int complaintHeading,
                                        int suggestionHeading);

namespace VisitData {

std::optional<VisitOrder> loadOrder(db::Connection& conn, qint64 fixNum);
std::optional<VisitCustomer> loadCustomer(db::Connection& conn, qint64 customId);
VisitOptionList loadOptions(db::Connection& conn);

// The visit history of an order (mode 0) or a customer, newest first.
struct History {
    QString sql;
    QVariantList params;
};
History history(VisitMode mode, qint64 id);

// Records a visit: the CustomInfo_Hf row and, for an order, the order's visit columns and its
// visited bit (32), all in one transaction. Texts are stored trimmed, NULL when empty. For an
// order, `order` is the loaded order; an order or customer that no longer exists fails the
// save. Returns the row's key; throws db::Error.
qint64 save(db::Connection& conn, VisitMode mode, qint64 id, const VisitOrder* order, const VisitEntry& entry,
            const QString& operatorId, const QDateTime& now);

} // namespace VisitData

} // namespace customers
