#include "customers/UntKefuToushu.h"

#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/GridRoutines.h"
#include "core/widgets/FormControls.h"
#include "customers/ComplaintData.h"
#include "customers/UntKefuToushuEdit.h"
#include "db/Error.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace customers {

namespace {

const QString kKefuToushuTitle = QStringLiteral("投诉处理");
constexpr int kRightEdit = 300601;
constexpr int kRightDelete = 300602;
constexpr int kRightPrint = 300603;
constexpr int kRightHandle = 300604;

const QString kBaseSql = QStringLiteral(
    "SELECT a.*, (CASE WHEN a.ChuliDate IS NOT NULL THEN '已处理' ELSE "
    "'未处理' END) AS ChuliFlag, "
    "(CASE WHEN a.ChuliFangan = 0 THEN '处罚' WHEN a.ChuliFangan = 1 THEN "
    "'奖励' WHEN a.ChuliFangan = 2 THEN '其他' "
    "ELSE '' END) AS ChuliFangshi, "
    "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.ZDMan LIMIT 1) AS "
    "ZDManName, "
    "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.BToushuMan LIMIT "
    "1) AS BToushuManName, "
    "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.PrintMan LIMIT 1) "
    "AS PrintManName, "
    "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = a.ChuliMan LIMIT 1) "
    "AS ChuliManName, "
    "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID "
    "LIMIT 1) AS DepartName "
    "FROM Tscl a WHERE 1 = 1");

core::ListDefinition toushuListDefinition() {
  using core::FilterControl;
  using core::FilterMatch;
  core::ListDefinition d;
  d.formName = QStringLiteral("TFrmKefuToushu");
  d.title = kKefuToushuTitle;
  d.baseSql = kBaseSql;
  d.keyField = QStringLiteral("TsRecnum");
  d.codeField = QStringLiteral("Tscode");
  d.rowsTable = {QStringLiteral("Tscl"), d.keyField, d.codeField};
  d.order = {{QStringLiteral("TsDate"), false}};
  d.gridSection = QStringLiteral("DBGrid1_Toushu");
  d.exportTitle = QStringLiteral("投诉表");
  d.storeFilterAlias.clear();
  d.dateCheckCaption = QStringLiteral("投诉日期");
  d.dateKinds = {{QStringLiteral("投诉日期"), QStringLiteral("a.TsDate")},
                 {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                 {QStringLiteral("处理日期"), QStringLiteral("a.ChuliDate")}};
  d.personKinds = {
      {QStringLiteral("被投诉人"), QStringLiteral(" and a.BToushuMan = ?")},
      {QStringLiteral("制单人"), QStringLiteral(" and a.ZDMan = ?")},
      {QStringLiteral("处理人"), QStringLiteral(" and a.ChuliMan = ?")}};
  d.statusLabel = QStringLiteral("处理状态");
  d.statusItems = {
      {QStringLiteral("未处理"), QStringLiteral(" and a.ChuliDate is null ")},
      {QStringLiteral("已处理"),
       QStringLiteral(" and a.ChuliDate is not null ")}};
  d.storeCombo = true;
  d.storeLabel = QStringLiteral("门店");
  d.storeCondition = QStringLiteral(" and a.DepartID = ? ");
  const auto text = [](const char *name, const char16_t *label,
                       const char *column) {
    return core::TextFilter(QString::fromLatin1(name),
                            QString::fromUtf16(label),
                            {QString::fromLatin1(column)});
  };
  core::TextFilter way(
      QStringLiteral("CBChuliFangan"), QStringLiteral("处理方式"), {},
      FilterMatch::Equals, FilterControl::FixedList, -1,
      {QStringLiteral("处罚"), QStringLiteral("奖励"), QStringLiteral("其他")});
  way.conditions = {QStringLiteral(" and a.ChuliFangan = 0 "),
                    QStringLiteral(" and a.ChuliFangan = 1 "),
                    QStringLiteral(" and a.ChuliFangan = 2 ")};
  core::TextFilter printed(
      QStringLiteral("CBPrinted"), QStringLiteral("打印状态"), {},
      FilterMatch::Equals, FilterControl::FixedList, -1,
      {QStringLiteral("未打印"), QStringLiteral("已打印")});
  printed.conditions = {QStringLiteral(" and a.PrintDate is null "),
                        QStringLiteral(" and a.PrintDate is not null ")};
  d.textFilters = {
      text("EdtTsMan", u"投诉人", "a.TsMan"),
      text("EdtChuliNote", u"处理说明", "a.ChuliNote"),
      text("EdtTsNote", u"投诉内容", "a.TsNote"),
      text("EdtTscode", u"投诉单号", "a.Tscode"),
      text("EdtFixCode", u"业务单号", "a.FixCode"),
      text("EdtTsTel", u"投诉电话", "a.TsTel"),
      way,
      printed,
  };
  const auto col = [](const char *field, const char16_t *caption, int width) {
    return core::ListColumn(QString::fromLatin1(field),
                            QString::fromUtf16(caption), width);
  };
  d.columns = {
      col("DepartName", u"部门", 80),
      col("TsDate", u"投诉日期", 120),
      col("Tscode", u"投诉单号", 120),
      col("FixCode", u"业务单号", 120),
      col("ZDManName", u"制单人", 64),
      col("TsMan", u"投诉人", 64),
      col("TsTel", u"投诉电话", 100),
      col("BToushuManName", u"被投诉人", 64),
      col("TsNote", u"投诉内容", 160),
      col("ChuliFlag", u"处理状态", 64),
      col("ChuliManName", u"处理人", 64),
      col("ChuliDate", u"处理日期", 120),
      col("ChuliFangshi", u"处理方式", 64),
      col("ChuliMoney", u"处罚金额", 70),
      col("ChuliNote", u"处理说明", 160),
      col("PrintManName", u"打印人", 64),
      col("PrintDate", u"打印日期", 120),
      col("PrintNum", u"打印次数", 60),
  };
  d.rowColors = {{[](const core::RowRecord &r) {
                    return r.isNull(QStringLiteral("ChuliDate"));
                  },
                  QColor(Qt::red)}};
  return d;
}

} // namespace

TFrmKefuToushu::TFrmKefuToushu(QWidget *parent)
    : core::QueryListForm(toushuListDefinition(), parent) {
  setObjectName(QStringLiteral("TFrmKefuToushu"));
  TbAdd = core::NewToolButton(ToolBar1, "TbAdd", QStringLiteral("新增"));
  TbEdit = core::NewToolButton(ToolBar1, "TbEdit", QStringLiteral("修改"));
  TbDel = core::NewToolButton(ToolBar1, "TbDel", QStringLiteral("删除"));
  TbChuli = core::NewToolButton(ToolBar1, "TbChuli", QStringLiteral("处罚"));
  TbPrint = core::NewToolButton(ToolBar1, "TbPrint", QStringLiteral("打印"));
  QAction *first = ToolBar1->actions().isEmpty()
                       ? nullptr
                       : ToolBar1->actions().constFirst();
  for (QToolButton *b : {TbAdd, TbEdit, TbDel, TbChuli, TbPrint})
    ToolBar1->insertWidget(first, b);
  connect(TbAdd, &QToolButton::clicked, this, &TFrmKefuToushu::TbAddClick);
  connect(TbEdit, &QToolButton::clicked, this, &TFrmKefuToushu::TbEditClick);
  connect(TbDel, &QToolButton::clicked, this, &TFrmKefuToushu::TbDelClick);
  connect(TbChuli, &QToolButton::clicked, this, &TFrmKefuToushu::TbChuliClick);
  connect(TbPrint, &QToolButton::clicked, this, &TFrmKefuToushu::TbPrintClick);

  // The complaints are not restricted to the operator's stores.
  SetQueryAction([this] { Query(); });
  disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
    if (TbEdit->isEnabled())
      TbEditClick();
  });
  if (BtnDetail)
    BtnDetail->hide();

  PaneMoney = new QLabel(QStringLiteral("处罚金额："), StatusBar1);
  PaneMoney->setObjectName(QStringLiteral("PaneMoney"));
  PaneHandled = new QLabel(QStringLiteral("已处理："), StatusBar1);
  PaneHandled->setObjectName(QStringLiteral("PaneHandled"));
  PaneUnhandled = new QLabel(QStringLiteral("未处理：："), StatusBar1);
  PaneUnhandled->setObjectName(QStringLiteral("PaneUnhandled"));
  for (QLabel *l : {PaneMoney, PaneHandled, PaneUnhandled})
    StatusBar1->addWidget(l);

  // The panes are this list's own, counted with the query.
  disconnect(GoodsInfo, &core::ListModel::totalsReady, this, nullptr);
  connect(GoodsInfo, &QAbstractItemModel::modelReset, this,
          &TFrmKefuToushu::UpdateButtons);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TFrmKefuToushu::UpdateButtons);
  UpdateButtons();
}

TFrmKefuToushu::~TFrmKefuToushu() = default;

void TFrmKefuToushu::Query() {
  const core::BuiltListQuery q = core::BuildListQuery(
      definition(), filterValues(),
      core::ListLogin{QString(), core::DM_data->LoginUserID, false});
  GoodsInfo->setStatement(kBaseSql + q.conditions, q.params);
  ComplaintTotals totals;
  try {
    GoodsInfo->open();
    totals = ComplaintListTotals(core::DM_data->conn(), q.conditions, q.params);
  } catch (const db::Error &e) {
    core::WriteErrorLog(e, QStringLiteral("UntKefuToushu"),
                        QStringLiteral("Query"), kKefuToushuTitle);
    return;
  }
  core::SetFieldFormats(GoodsInfo, false);
  if (GoodsInfo->rowCount() > 0)
    DBGrid1->setCurrentCell(0, 0);
  PaneMoney->setText(QStringLiteral("处罚金额：") + totals.money.toText2());
  PaneHandled->setText(QStringLiteral("已处理：%1条").arg(totals.handled));
  PaneUnhandled->setText(
      QStringLiteral("未处理：：%1条").arg(totals.unhandled));
  StatusPaneNum->setText(QStringLiteral("合计：%1条").arg(totals.rows));
  UpdateButtons();
}

// The query again, the highlight kept on the same complaint by its key.
void TFrmKefuToushu::requery() {
  if (!GoodsInfo->isOpen())
    return;
  const QVariant key = currentKey();
  const int column = DBGrid1->currentColumn();
  Query();
  if (GoodsInfo->isOpen())
    keepCurrentRow(key, column);
  UpdateButtons();
}

qint64 TFrmKefuToushu::currentRecnum() const {
  const int row = currentRow();
  return GoodsInfo->isOpen() && row >= 0
             ? GoodsInfo->value(row, QStringLiteral("TsRecnum")).toLongLong()
             : 0;
}

bool TFrmKefuToushu::currentUnhandled() const {
  const int row = currentRow();
  return GoodsInfo->isOpen() && row >= 0 &&
         GoodsInfo->value(row, QStringLiteral("ChuliDate")).isNull();
}

void TFrmKefuToushu::UpdateButtons() {
  const bool rows =
      GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0 && currentRow() >= 0;
  const bool open = rows && currentUnhandled();
  TbAdd->setEnabled(core::HasRight(kRightEdit));
  TbPrint->setEnabled(rows && core::HasRight(kRightPrint));
  TbEdit->setEnabled(open && core::HasRight(kRightEdit));
  TbDel->setEnabled(open && core::HasRight(kRightDelete));
  TbChuli->setEnabled(open && core::HasRight(kRightHandle));
}

void TFrmKefuToushu::TbAddClick() {
  if (!core::HasRight(kRightEdit))
    return;
  ShowKefuToushuEdit(0, 0);
  requery();
}

void TFrmKefuToushu::TbEditClick() {
  if (!core::CurrentListRow(*GoodsInfo, currentRow()))
    return;
  const qint64 id = currentRecnum();
  if (id <= 0 || !currentUnhandled() || !core::HasRight(kRightEdit))
    return;
  ShowKefuToushuEdit(id, 0);
  requery();
}

void TFrmKefuToushu::TbChuliClick() {
  if (!core::CurrentListRow(*GoodsInfo, currentRow()))
    return;
  const qint64 id = currentRecnum();
  if (id <= 0 || !currentUnhandled() || !core::HasRight(kRightHandle))
    return;
  ShowKefuToushuEdit(id, 1);
  requery();
}

void TFrmKefuToushu::TbDelClick() {
  if (!core::CurrentListRow(*GoodsInfo, currentRow()))
    return;
  if (!core::HasRight(kRightDelete)) {
    core::ShowBox(QStringLiteral("系统提示"),
                  QStringLiteral("没有删除投诉的权限！"),
                  ui::Icon::Information);
    return;
  }
  const QString number =
      GoodsInfo->value(currentRow(), QStringLiteral("Tscode"))
          .toString()
          .trimmed();
  if (!currentUnhandled()) {
    core::ShowInfo(QStringLiteral("投诉已处理，不能删除！"));
    return;
  }
  if (!core::AskYes(QStringLiteral("确定要删除投诉单 %1 吗？").arg(number)))
    return;
  // The complaint as the list showed it: one changed or deleted elsewhere since
  // is named. A refusal is told once the transaction has ended.
  const bool done = ChangeCurrentRow(
      [](const core::ListRow& row) {
        DeleteComplaint(core::DM_data->conn(), row.key.toLongLong());
      },
      QStringLiteral("UntKefuToushu"), QStringLiteral("TbDelClick"), number);
  if (done)
    core::write_sys_log(core::DM_data->LoginUserID, kKefuToushuTitle,
                        QStringLiteral("删除投诉处理单号：") + number);
  requery();
}

void TFrmKefuToushu::TbPrintClick() {
  if (!core::CurrentListRow(*GoodsInfo, currentRow()))
    return;
  const qint64 id = currentRecnum();
  if (id <= 0 || !core::HasRight(kRightPrint))
    return;
  PrintComplaintSheet(id);
  requery();
}

} // namespace customers
