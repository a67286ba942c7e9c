/*
 * Turns one rental order row of CarRepInfo into report fields and wires the order's print layouts
 * to that data. RentalPrintData reads the row together with the department name, a reservation
 * deposit and one name column per staff column. It formats each field by its lowered name: NULL
 * first, then the date, day and amount sets, and otherwise trimmed text. RegisterOrderPrintLayouts
 * gives each layout a data feed that calls RentalPrintData on the main connection, so the fields
 * are fetched only when a print runs. The print entry points pass the document gate before the
 * print bookkeeping prints, and the settlement print also needs a settlement date.
 */
#include "documents/OrderPrint.h"

#include "core/lists/ListModel.h"

#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/DocumentGate.h"

#include <QSet>
#include <QSqlRecord>

namespace documents {

namespace {

// The columns shown as dates and as amounts (lower case, as QSqlRecord may return them).
const QSet<QString>& dateColumns() {
    // Built once, on the first call, as a function-local static; lowered field names are looked up
    // in it.
    static const QSet<QString> columns{
        QStringLiteral("cardate"),    QStringLiteral("carbegindate"), QStringLiteral("carenddate"), QStringLiteral("xuzuenddate"), QStringLiteral("quchedate"),
        QStringLiteral("huancardate"), QStringLiteral("jiesuandate"), QStringLiteral("checkdate"),  QStringLiteral("printdate"),   QStringLiteral("yanchedate"),
        QStringLiteral("yuyuehuanchedate"), QStringLiteral("xuzudate"), QStringLiteral("tuiyadate"), QStringLiteral("baotingbegindate"), QStringLiteral("baotingenddate"),
        QStringLiteral("baotingdate"), QStringLiteral("jiuyuandate"), QStringLiteral("jiuyuanbegindate"), QStringLiteral("jiuyuanenddate"), QStringLiteral("cbdate")};
    return columns;
}

const QSet<QString>& amountColumns() {
    static const QSet<QString> columns{
        QStringLiteral("ushourcaoprice"), QStringLiteral("usmincaoprice"), QStringLiteral("daymaxlichen"), QStringLiteral("lichenprice"), QStringLiteral("cardayprice"),
        QStringLiteral("zujinmoneys"), QStringLiteral("daijiaprice"), QStringLiteral("daijiamoney"), QStringLiteral("yajinmoneys"), QStringLiteral("yjyajinmoneys"), QStringLiteral("kdsummoney"),
        QStringLiteral("fachelichen"), QStringLiteral("huancarlichen"), QStringLiteral("cardayxzprice"), QStringLiteral("zujinxzmoneys"), QStringLiteral("daijiaxzprice"),
        QStringLiteral("daijiaxzmoney"), QStringLiteral("baotingjmmoneys"), QStringLiteral("jiuyuanmoneys"), QStringLiteral("chaoqimoney"), QStringLiteral("zujinsjmoneys"),
        QStringLiteral("daijiacqmoney"), QStringLiteral("daijiasjmoney"), QStringLiteral("chaojiamoney"), QStringLiteral("cheshunmoney"), QStringLiteral("weizhangmoney"),
        QStringLiteral("shigumoney"), QStringLiteral("qingjiemoney"), QStringLiteral("youfeemoney"), QStringLiteral("stopcarmoney"), QStringLiteral("golumoney"),
        QStringLiteral("zhushumoney"), QStringLiteral("ontermoney"), QStringLiteral("zhekoumoney"), QStringLiteral("summoneys"), QStringLiteral("ytyajinmoney"),
        QStringLiteral("syyajinmoney"), QStringLiteral("lastyajinmoney"), QStringLiteral("sumshoukmoney"), QStringLiteral("lastshoumoney"), QStringLiteral("sumqkmoney"),
        QStringLiteral("dqyouliang"), QStringLiteral("cbgukaomoney"), QStringLiteral("cbdaijiamoney"), QStringLiteral("cbyewumoney"), QStringLiteral("cbcheshunmoney"),
        QStringLiteral("cbweizhangmoney"), QStringLiteral("cbgulufeimoney"), QStringLiteral("cbyoufeimoney"), QStringLiteral("cbstopchemoney"), QStringLiteral("cbonthermoney"),
        QStringLiteral("cbsummoney"), QStringLiteral("dingjinmoney")};
    return columns;
}

// Date columns printed without the time.
const QSet<QString>& dayColumns() {
    static const QSet<QString> columns{QStringLiteral("yytuiyajindate")};
    return columns;
}

QString staffName(const char* column) {
    // For column "YewuMan" this gives StaffNameSql("a.YewuMan") followed by " AS YewuManName", so
    // each staff field gets a name column beside the raw value that a.* brings.
    return core::StaffNameSql(QStringLiteral("a.") + QLatin1String(column)) + QStringLiteral(" AS %1Name").arg(QLatin1String(column));
}

} // namespace

platform::report::ReportData RentalPrintData(db::Connection& conn, qint64 fixNum) {
    platform::report::ReportData data;
    // These subqueries precede a.* in the select list. ORDER BY r.FixNum LIMIT 1 keeps the
    // earliest matching reservation when several match. When none matches the value is NULL and
    // prints empty.
    QStringList names{QStringLiteral("(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName"),
                      // The deposit paid on the reservation the order took up (bit 8: taken), which the
                      // contract names beside what is due.
                      QStringLiteral("(SELECT r.YajinMoneys FROM CarRepInfo r WHERE r.FixType = 1 AND r.CarCode = "
                                     "a.YdCarCode AND (r.DanjuFlags & 8) <> 0 ORDER BY r.FixNum LIMIT 1) AS DingjinMoney")};
    // Each column here adds one "<column>Name" field to the record.
    for (const char* column : {"YewuMan", "YewuMan2", "JSMan", "DaijiaMan", "DaijiaMan2", "InputMan", "JiesuanMan", "CheckMan",
                               "YancheMan", "XuzuMan", "BaotingMan", "JiuyuanMan", "TuiyaMan", "CBMan"})
        names << staffName(column);
    // The single placeholder takes fixNum; only the first row returned is read.
    db::Query q(conn, QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                          + QStringLiteral(", a.* FROM CarRepInfo a WHERE a.FixNum = ?"));
    q.bind(fixNum).exec();
    // With no such order the layouts get empty ReportData rather than an error.
    if (!q.next())
        return data;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        // The sets hold lower-case names, while the field keeps its database spelling as the key
        // under which setField stores it.
        const QString key = name.toLower();
        QString shown;
        // NULL is tested first, so a NULL date or amount prints empty without any conversion being
        // tried.
        if (q.isNull(i)) {
            shown.clear();
        } else if (dateColumns().contains(key)) {
            const QDateTime t = q.dateTime(i);
            // A value that does not give a valid date time also prints empty.
            shown = t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
        } else if (dayColumns().contains(key)) {
            const QDateTime t = q.dateTime(i);
            shown = t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        } else if (amountColumns().contains(key)) {
            const auto m = q.money(i);
            // money() may yield nothing, and then the cell is empty.
            shown = m ? m->toText2() : QString();
        } else {
            // Every other column, numbers included, is printed as its text, trimmed.
            shown = q.text(i).trimmed();
        }
        data.setField(name, shown);
    }
    return data;
}

void RegisterOrderPrintLayouts(std::initializer_list<OrderPrintLayout> layouts) {
    // The lambda captures nothing and takes the connection when the print runs, not at
    // registration; the QVariant carries the order's FixNum.
    const auto feed = [](const QVariant& fixNum) { return RentalPrintData(core::DM_data->conn(), fixNum.toLongLong()); };
    for (const OrderPrintLayout& l : layouts) {
        core::PrintLayout layout;
        layout.moduleText = QString::fromUtf16(l.name);
        // Example: {kPrintContract, u"租赁合同"} gives module text 租赁合同 and template 租赁合同.rmf.
        layout.templateFile = layout.moduleText + QStringLiteral(".rmf");
        layout.data = feed;
        // Registered under the layout's print kind, which is the number PrintFixDanju is later
        // called with.
        core::RegisterFixDanjuLayout(l.kind, std::move(layout));
    }
}

void RegisterRentalPrintLayouts() {
    RegisterOrderPrintLayouts({
        {kPrintContract, u"租赁合同"},  {kPrintSettlement, u"租赁结算单"},   {kPrintPickup, u"验车取车单"},
        {kPrintExtension, u"续租单"},   {kPrintSuspension, u"报停单"},       {kPrintRescue, u"救援单"},
        {kPrintDepositRefund, u"租赁退押金单"}, {kPrintCost, u"租赁成本单"},
    });
}

bool PrintOrderLayout(qint64 fixNum, core::RightFlag right, int kind) {
    // A refusal by the gate ends here with false.
    if (!CheckDocumentAction(fixNum, right, GateNeed::AnyState))
        return false;
    return core::PrintFixDanju(fixNum, kind);
}

bool PrintOrderSettlement(qint64 fixNum, core::RightFlag right, int kind) {
    if (!CheckDocumentAction(fixNum, right, GateNeed::AnyState))
        return false;
    // A missing order and a NULL JiesuanDate both count as unsettled and show the same box.
    db::Query q(core::DM_data->conn(), QStringLiteral("SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next() || q.isNull(0)) {
        core::ShowBox(QStringLiteral("系统提示"), QStringLiteral("未结算，不能打印！"), ui::Icon::Information);
        return false;
    }
    return core::PrintFixDanju(fixNum, kind);
}

bool PrintRentalContract(qint64 fixNum) {
    // The contract and the settlement both use the print right QxZulinPrint.
    return PrintOrderLayout(fixNum, core::QxZulinPrint, kPrintContract);
}

bool PrintRentalSettlement(qint64 fixNum) {
    return PrintOrderSettlement(fixNum, core::QxZulinPrint, kPrintSettlement);
}

} // namespace documents
