/*
 * Shows SMS queue statistics as a docked query list whose filter panel adds a message-kind list
 * and a grouping choice. The list definition supplies the shared panel, grid and export. The
 * constructor takes over the two combos, the 查询 action and 清空. BtnQueryClick turns the panel into
 * an SmsSumFilter, lets SmsStatisticsQuery build the SQL and parameters, and reopens the grid
 * model with them. The first column's caption follows the grouping chosen.
 */
#include "customers/UntMsginfoSum.h"

#include "core/base/OperationLog.h"
#include "customers/DayCountQuery.h"
#include "core/lists/GridRoutines.h"
#include "db/Clock.h"
#include "db/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace customers {

namespace {

const QString kMsginfoSumTitle = QStringLiteral("短信统计");
const QStringList kGroupings = {QStringLiteral("年月"), QStringLiteral("接听人员"), QStringLiteral("短信类别")};

core::ListDefinition smsSumDefinition() {
    core::ListDefinition d;
    d.formName = QStringLiteral("TFrmMsginfoSum");
    d.title = kMsginfoSumTitle;
    d.kind = core::ListKind::Statistics;
    // The base SQL is the statistics query for a default-constructed filter; BtnQueryClick
    // replaces the whole statement on each query.
    d.baseSql = SmsStatisticsQuery({}).sql;
    d.templateStyle = true;
    d.gridSection = QStringLiteral("DBGrid1_MsginfoSum");
    d.exportTitle = QStringLiteral("短信统计表");
    d.expandedHeight = 100;
    d.storeFilterAlias.clear();
    d.dateCheckCaption = QStringLiteral("发送日期");
    d.dateKinds = {{QStringLiteral("发送日期"), QStringLiteral("a.tjrq")}};
    d.personKinds = {{QStringLiteral("发送人员"), QStringLiteral(" and a.czy = ?")}};
    // The empty first item stands for every kind.
    core::TextFilter kind(QStringLiteral("CBDxlx"), QStringLiteral("短信类型"), {}, core::FilterMatch::Equals,
                          core::FilterControl::FixedList, -1, QStringList{QString()} + SmsKindNames());
    d.textFilters = {
        kind,
        core::TextFilter(QStringLiteral("CBGroup"), QStringLiteral("统计方式"), {}, core::FilterMatch::Equals,
                         core::FilterControl::FixedList, -1, kGroupings),
    };
    // Columns start titled for the month grouping; groupingChanged retitles them later.
    d.columns = DayCountColumns(kGroupings[0]);
    return d;
}

} // namespace

TFrmMsginfoSum::TFrmMsginfoSum(QWidget* parent) : core::QueryListForm(smsSumDefinition(), parent) {
    // The combos are looked up by the names given to the text filters above, and both are made
    // fixed lists.
    CBGroup = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBGroup")));
    CBGroup->setEditable(false);
    CBDxlx = qobject_cast<QComboBox*>(filterControl(QStringLiteral("CBDxlx")));
    CBDxlx->setEditable(false);
    BtnClear->setText(QStringLiteral("清空"));
    SetQueryAction([this] { BtnQueryClick(); });
    // The base form's handlers on BtnClear are removed so that only BtnClearClick runs.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmMsginfoSum::BtnClearClick);
    connect(CBGroup, &QComboBox::currentIndexChanged, this, &TFrmMsginfoSum::groupingChanged);
}

TFrmMsginfoSum::~TFrmMsginfoSum() = default;

void TFrmMsginfoSum::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs on every show. The base part runs each time; the combo reset runs only the first time.
    FormShow();
}

void TFrmMsginfoSum::FormShow() {
    core::QueryListForm::FormShow();
    if (sumShown_)
        return;
    sumShown_ = true;
    CBGroup->setCurrentIndex(0);
    CBDxlx->setCurrentIndex(0);
}

SmsSumFilter TFrmMsginfoSum::panelFilter() const {
    const core::ListFilterValues v = filterValues();
    SmsSumFilter f;
    f.dateChecked = v.dateChecked;
    f.from = v.dateFrom;
    f.to = v.dateTo;
    f.senderCode = v.personCode;
    // Item 0 is blank; item n + 1 is kind n.
    f.kind = CBDxlx->currentIndex() > 0 ? CBDxlx->currentIndex() - 1 : -1;
    // Index 1 groups by sender and 2 by kind. 0 and any other index, including -1 for no choice,
    // group by month. For the kind above, index 3 gives kind 2 and index 0 gives -1, every kind.
    f.grouping = CBGroup->currentIndex() == 1   ? SmsGrouping::Sender
                 : CBGroup->currentIndex() == 2 ? SmsGrouping::Kind
                                                : SmsGrouping::Month;
    return f;
}

void TFrmMsginfoSum::BtnQueryClick() {
    const SmsSumQuery q = SmsStatisticsQuery(panelFilter());
    GoodsInfo->setWholeStatement(q.sql, q.params);
    try {
        // On a query error the error is logged, and the 合计 count and current cell are left as they
        // were.
        GoodsInfo->open();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntMsginfoSum"), QStringLiteral("BtnQueryClick"), kMsginfoSumTitle);
        return;
    }
    core::SetFieldFormats(GoodsInfo, false);
    // 合计 shows totalRows(); the current cell is set only when rowCount() has rows.
    StatusPaneNum->setText(QStringLiteral("合计：%1").arg(GoodsInfo->totalRows()));
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

void TFrmMsginfoSum::BtnClearClick() {
    DTPBegin->setDate(db::localToday());
    DTPEnd->setDate(db::localToday());
    CBGroup->setCurrentIndex(0);
    CBDxlx->setCurrentIndex(0);
    // Both the chosen index and any typed text of the sender box are cleared.
    ZDMan->setCurrentIndex(-1);
    ZDMan->clearEditText();
}

// The first column is titled after the grouping.
void TFrmMsginfoSum::groupingChanged() {
    // Only the hj column's caption changes, as soon as the combo changes; the rows regroup only at
    // the next 查询. value() falls back to 年月 for index -1.
    for (auto& column : GoodsInfo->columns())
        if (column.fieldName == u"hj")
            column.caption = kGroupings.value(CBGroup->currentIndex(), kGroupings[0]);
    GoodsInfo->columnsChanged();
}

} // namespace customers
