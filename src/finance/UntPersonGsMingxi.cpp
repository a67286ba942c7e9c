/*
 * Lists the commission of each settled document of a pay month, worked out at query time by
 * server::ZulinRepCalGsMx instead of read from a table, so the definition carries no SQL.
 * BtnQueryClick reads the pay period of the chosen year and month and calls the calculation with
 * the chosen department and person. It turns each result row into values in detailFields order and
 * opens the model on them, then sets the row count and the 提成金额 caption itself. On first show and
 * on 清空 the pay month is preset; the first show also limits the person combo to drivers and
 * salesmen.
 */
#include "finance/UntPersonGsMingxi.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/ComboFillers.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "finance/PayMonthFilter.h"
#include "finance/server/Commission.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace finance {

namespace {

const QString kPersonGsMingxiTitle = QStringLiteral("提成明细");

core::ListColumn text(const char* field, const QString& caption, int width = 70) {
    return core::ListColumn(QString::fromLatin1(field), caption, width, core::FieldKind::Text);
}

// The field order here must match, one for one, the values pushed per row in BtnQueryClick; a
// mismatch shifts every later column.
const QStringList& detailFields() {
    static const QStringList fields = {
        QStringLiteral("DateType"),     QStringLiteral("CarCode"),        QStringLiteral("CarCPH"),
        QStringLiteral("CarName"),      QStringLiteral("DepartName"),     QStringLiteral("DaijiaManName"),
        QStringLiteral("DaijiaManName2"), QStringLiteral("YewuManName"),  QStringLiteral("YewuManName2"),
        QStringLiteral("HuifangEnd"),   QStringLiteral("YewuHuifangResult"), QStringLiteral("UsCarDay"),
        QStringLiteral("ZulinMoney"),   QStringLiteral("DaijiaSJMoney"),  QStringLiteral("DaijiaTc"),
        QStringLiteral("YewuTc"),       QStringLiteral("JSYHuifangGs"),   QStringLiteral("YwyHuifangGs"),
        QStringLiteral("sumgs"),        QStringLiteral("Tcsumgs")};
    return fields;
}

core::ListDefinition gsMingxiDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmPersonGsMingxi");
    d.title = kPersonGsMingxiTitle;
    d.kind = core::ListKind::Statistics;
    d.gridSection = QStringLiteral("DBGrid1_PersonGsMingxi");
    d.exportTitle = QStringLiteral("提成信息表");
    d.applyStoreFilter = false;
    d.textFilters = {PayYearFilter(false), PayMonthFilter(false)};
    d.storeCombo = true;
    d.storeLabel = QStringLiteral("部门");
    // The person choice has no SQL condition: its code is passed to the calculation instead.
    d.personKinds = {{QStringLiteral("人员"), QString()}};
    d.columns = {
        core::ListColumn(QStringLiteral("DateType"), QStringLiteral("日期"), 120, core::FieldKind::DateTime),
        text("CarCode", QStringLiteral("单号"), 110),
        text("CarCPH", QStringLiteral("车牌号")),
        text("CarName", QStringLiteral("车辆名称"), 90),
        text("DepartName", QStringLiteral("部门"), 90),
        text("DaijiaManName", QStringLiteral("代驾员")),
        text("DaijiaManName2", QStringLiteral("代驾员2")),
        text("YewuManName", QStringLiteral("业务员")),
        text("YewuManName2", QStringLiteral("业务员2")),
        text("HuifangEnd", QStringLiteral("回访驾驶员")),
        text("YewuHuifangResult", QStringLiteral("回访业务员")),
        core::ListColumn(QStringLiteral("UsCarDay"), QStringLiteral("用车天数"), 60, core::FieldKind::Integer,
                         Qt::AlignRight | Qt::AlignVCenter),
        core::ListColumn::money("ZulinMoney", QStringLiteral("租赁费"), 70),
        core::ListColumn::money("DaijiaSJMoney", QStringLiteral("代驾费"), 70),
        core::ListColumn::money("DaijiaTc", QStringLiteral("代驾提成"), 70),
        core::ListColumn::money("YewuTc", QStringLiteral("业务提成"), 70),
        core::ListColumn::money("JSYHuifangGs", QStringLiteral("驾驶员回访金额"), 70),
        core::ListColumn::money("YwyHuifangGs", QStringLiteral("业务员回访金额"), 70),
        core::ListColumn::money("sumgs", QStringLiteral("总提成"), 70),
        core::ListColumn::money("Tcsumgs", QStringLiteral("提成金额"), 70),
    };
    // One total, the sum of Tcsumgs, read back as sums[0] after the rows are opened.
    d.totals = {{QStringLiteral("提成金额："), {QStringLiteral("Tcsumgs")}}};
    return d;
}

// An absent amount becomes a null value and so a blank cell; a present one is passed as the
// Money's plain text.
QVariant amount(const std::optional<Money>& m) {
    return m ? QVariant(m->toPlainText()) : QVariant();
}

} // namespace

TFrmPersonGsMingxi::TFrmPersonGsMingxi(QWidget* parent) : core::QueryListForm(gsMingxiDefinition(), parent) {
    SetQueryAction([this] { BtnQueryClick(); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { PresetPayMonth(*this); });
    // The note tells the operator what Tcsumgs means with and without a person chosen, as the
    // calculation is called with or without a person code.
    auto* note = new QLabel(QStringLiteral("说明：数据只包含已结算数据；提成金额不选人员查询的数据是本单所有人的提成，"
                                           "选择人员是本人的提成金额"),
                            StatusBar1);
    note->setObjectName(QStringLiteral("LabelNote"));
    StatusBar1->addWidget(note);
    core::PaintZerosBlank(DBGrid1);
}

TFrmPersonGsMingxi::~TFrmPersonGsMingxi() = default;

void TFrmPersonGsMingxi::showEvent(QShowEvent* event) {
    core::QueryListForm::showEvent(event);
    if (preset_)
        return;
    preset_ = true;
    PresetPayMonth(*this);
    // Only drivers and salesmen earn commission.
    if (ZDMan) {
        // A person is listed when bit 1 or bit 2 of UserClass is set: UserClass 3 or 2 is listed,
        // 4 is not.
        core::FillPensonCombo(ZDMan, -1, false, false, QStringLiteral(" and ((UserClass & 1) = 1 or (UserClass & 2) = 2)"));
        // No person is chosen at first, so the first query covers everyone.
        ZDMan->setCurrentIndex(-1);
    }
}

void TFrmPersonGsMingxi::BtnQueryClick() {
    const int year = ChosenPayYear(*this);
    const int month = ChosenPayMonth(*this);
    // An unset year or an out-of-range month runs nothing and leaves the previous rows shown.
    if (year <= 0 || month < 1 || month > 12)
        return;
    const core::ListFilterValues v = filterValues();
    std::vector<server::CommissionDetailRow> rows;
    try {
        db::Connection& conn = core::DM_data->conn();
        const server::PayPeriod period = server::ReadPayPeriod(conn, year, month);
        // A department id of 0 or less (none chosen) is passed as -1; the person code is passed as
        // it stands, empty when none is chosen.
        rows = server::ZulinRepCalGsMx(conn, period.first, period.last, v.storeId > 0 ? v.storeId : -1, v.personCode);
    } catch (const db::Error& e) {
        // No figure of the query before stays under the new conditions.
        GoodsInfo->close();
        // The count and total captions are cleared together with the closed model.
        clearStatus();
        core::WriteErrorLog(e, QStringLiteral("UntPersonGsMingxi"), QStringLiteral("BtnQueryClick"), kPersonGsMingxiTitle);
        return;
    }
    QVector<QVector<QVariant>> values;
    values.reserve(static_cast<qsizetype>(rows.size()));
    // The sumgs column takes the document's total() and Tcsumgs the row's tcSumGs, so the two can
    // differ when a person is chosen.
    for (const auto& r : rows)
        values.push_back({db::dateTimeToDb(r.dateType), r.carCode, r.carCPH, r.carName, r.departName, r.daijiaManName,
                          r.daijiaManName2, r.yewuManName, r.yewuManName2, r.huifangEnd, r.yewuHuifangResult, r.usCarDay,
                          amount(r.zulinMoney), amount(r.daijiaSJMoney), amount(r.document.daijiaTc),
                          amount(r.document.yewuTc), amount(r.document.driverVisit), amount(r.document.salesVisit),
                          amount(r.document.total()), amount(r.tcSumGs)});
    GoodsInfo->openRows(detailFields(), std::move(values));
    // Field formats are set after openRows, on the fields the model now has.
    core::SetFieldFormats(GoodsInfo, false);
    // rowCount is used because all rows are already in memory; the other lists use totalRows from
    // the frame's query.
    StatusPaneNum->setText(QStringLiteral("合计：") + QString::number(GoodsInfo->rowCount()));
    const auto& sums = GoodsInfo->sums();
    if (!totalPanes.isEmpty())
        totalPanes[0]->setText(QStringLiteral("提成金额：") + (sums.isEmpty() ? Money() : sums[0]).toText2());
    // A current cell is set only when there is a row to put it on.
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

} // namespace finance
