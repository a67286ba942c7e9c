/*
 * Builds the 消费明细 list of customer movements by handing a ListDefinition to QueryListForm, which
 * runs the query, the filters, the grid and the toolbar. The definition joins each CustomInfo_Xf
 * row to its customer in CustomInfo and fills in the type, the departments, the staff names and
 * the movement kind through subqueries. The constructor puts 客户信息 and 特权打印 ahead of the inherited
 * tool buttons. It also routes the grid's double click, model resets and row changes to
 * UpdateButtons, which enables both buttons from the rows, the operator's rights and, for
 * printing, the movement kind. FormShow lets the base run on every show and does its own setup
 * once.
 */
#include "customers/UntCustomListXiaofei.h"

#include "core/base/Rights.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/FormControls.h"
#include "customers/UntCustomListEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace customers {

namespace {

// Right number passed to core::HasRight; it gates 客户信息, both the button and its action.
constexpr int kRightCustomerInfo = 300802;
// Right number that gates 特权打印, both the button and the print.
constexpr int kRightPrivilegedPrint = 300803;

// Subquery giving the name of the customer's type among the rows with TypeFlag 0. It serves both
// as the TypeName column and as the 客户类型 filter's column, so the grid and the filter read the same
// name.
const QString kTypeName =
    QStringLiteral("(SELECT x.TypeName FROM CustomInfo_Type x WHERE "
                   "x.CustomType = a.CustomType AND x.TypeFlag = 0 LIMIT 1)");

core::ListDefinition xiaofeiListDefinition() {
  using core::FilterControl;
  using core::FilterMatch;
  core::ListDefinition d;
  d.formName = QStringLiteral("TFrmCustomListXiaofei");
  d.title = QStringLiteral("消费明细");
  // The query ends in WHERE 1 = 1 so every status, kind and text condition can be appended as it
  // stands, since each starts with " and". XFtypeName names kinds 0 to 3 and leaves any other kind
  // blank.
  d.baseSql =
      QStringLiteral("SELECT b.XFRecnum, ") + kTypeName +
      QStringLiteral(
          " AS TypeName, "
          "(SELECT x.DepartName FROM Department x WHERE x.DepartID = "
          "a.DepartID LIMIT 1) AS DepartName, "
          "(SELECT x.DepartName FROM Department x WHERE x.DepartID = "
          "b.DepartID LIMIT 1) AS ClDepartName, "
          "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = b.InputMan "
          "LIMIT 1) AS InputManName, "
          "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = b.JsrMan LIMIT "
          "1) AS JsManName, "
          "(SELECT x.C_name FROM DepartPeson x WHERE x.C_code = b.PrintMan "
          "LIMIT 1) AS PrintManName, "
          "a.CustomCode, a.CustomName, a.CustomID, a.CustomSex, a.CustomTel, "
          "a.CustomAdder, b.XFtype, b.XFCode, "
          "b.XFDate, b.OldJifen, b.Jifen, b.OldCzMoneys, b.CzMoneys, "
          "b.Inputdate, b.DhNumber, b.DhGoodsName, "
          "b.PrintNum, b.PrintDate, b.Flags, b.Notes, "
          "(CASE WHEN b.XFtype = 0 THEN '租车消费' WHEN b.XFtype = 1 THEN "
          "'充值提现' WHEN b.XFtype = 2 THEN '积分兑换' "
          "WHEN b.XFtype = 3 THEN '积分清理' ELSE '' END) AS XFtypeName "
          "FROM CustomInfo a JOIN CustomInfo_Xf b ON a.CustomID = b.CustomID "
          "WHERE 1 = 1");
  d.keyField = QStringLiteral("XFRecnum");
  d.codeField = QStringLiteral("XFCode");
  // Movements carry no row version: an action checks only that the row is still there.
  d.rowsTable = {QStringLiteral("CustomInfo_Xf"), d.keyField, d.codeField, false};
  d.order = {{QStringLiteral("XFDate"), false},
             {QStringLiteral("CustomCode"), true},
             {QStringLiteral("CustomName"), true}};
  d.gridSection = QStringLiteral("DBGrid1_CustomXiaofei");
  d.exportTitle = QStringLiteral("客户消费信息表");
  d.dateCheckCaption = QStringLiteral("消费日期");
  d.dateKinds = {{QStringLiteral("消费日期"), QStringLiteral("b.XFDate")}};
  d.statusLabel = QStringLiteral("客户状态");
  // The status filter tests bit 1 of the customer's CustomFlag: 正常 keeps customers with the bit
  // clear, 停用 those with it set.
  d.statusItems = {
      {QStringLiteral("正常"), QStringLiteral(" and a.CustomFlag & 1 = 0 ")},
      {QStringLiteral("停用"), QStringLiteral(" and a.CustomFlag & 1 = 1 ")}};
  d.storeCombo = true;
  d.storeLabel = QStringLiteral("所属门店");
  // Builds a text filter on one column with TextFilter's default match and control.
  const auto text = [](const char *name, const char16_t *label,
                       const char *column) {
    return core::TextFilter(QString::fromLatin1(name),
                            QString::fromUtf16(label),
                            {QString::fromLatin1(column)});
  };
  core::TextFilter kind(QStringLiteral("CBXFtype"), QStringLiteral("消费类型"),
                        {}, FilterMatch::Equals, FilterControl::FixedList, -1,
                        {QStringLiteral("全部"), QStringLiteral("租车消费"),
                         QStringLiteral("充值提现"), QStringLiteral("积分兑换"),
                         QStringLiteral("积分清理")});
  // The conditions run parallel to the five list items. 全部 at index 0 adds nothing, and each other
  // item adds its own XFtype, the same numbers the XFtypeName case names.
  kind.conditions = {QString(), QStringLiteral(" and b.XFtype = 0"),
                     QStringLiteral(" and b.XFtype = 1"),
                     QStringLiteral(" and b.XFtype = 2"),
                     QStringLiteral(" and b.XFtype = 3")};
  // The phone filter matches the leading text of either the main or the second phone; the sex
  // filter offers a fixed 男/女 list.
  d.textFilters = {
      text("EdtCustomCode", u"客户编号", "a.CustomCode"),
      text("EdtCustomName", u"客户名称", "a.CustomName"),
      core::TextFilter(
          QStringLiteral("EdtCustomTel"), QStringLiteral("联系电话"),
          {QStringLiteral("a.CustomTel"), QStringLiteral("a.CustomByTel")},
          FilterMatch::Leading),
      text("EdtCustomAdder", u"联系地址", "a.CustomAdder"),
      core::TextFilter(QStringLiteral("CBCustomSex"),
                       QStringLiteral("性    别"),
                       {QStringLiteral("a.CustomSex")}, FilterMatch::Contains,
                       FilterControl::FixedList, -1,
                       {QStringLiteral("男"), QStringLiteral("女")}),
      text("EdtNotes", u"说明", "b.Notes"),
      // Type names are unique among the types, so the name stands for the
      // type's number.
      core::TextFilter(QStringLiteral("CBCustomType"),
                       QStringLiteral("客户类型"), {kTypeName},
                       FilterMatch::Equals, FilterControl::CustomerType),
      kind,
  };
  // Builds a grid column from its field name, caption and width.
  const auto col = [](const char *field, const char16_t *caption, int width) {
    return core::ListColumn(QString::fromLatin1(field),
                            QString::fromUtf16(caption), width);
  };
  d.columns = {
      col("DepartName", u"部门", 80),     col("TypeName", u"客户类型", 70),
      col("CustomCode", u"客户编号", 80), col("CustomName", u"客户名称", 80),
      col("CustomSex", u"性别", 40),      col("CustomTel", u"电话", 100),
      col("XFtypeName", u"消费类型", 70), col("XFDate", u"消费日期", 120),
      col("XFCode", u"单号", 120),        col("OldJifen", u"原积分", 64),
      col("Jifen", u"发生积分", 64),      col("OldCzMoneys", u"原金额", 70),
      col("CzMoneys", u"发生金额", 70),   col("DhGoodsName", u"兑换商品", 80),
      col("DhNumber", u"兑换数量", 60),   col("ClDepartName", u"处理部门", 80),
      col("JsManName", u"经办人", 64),    col("PrintManName", u"打印人员", 64),
      col("PrintDate", u"打印日期", 120), col("PrintNum", u"打印次数", 60),
      col("Notes", u"说明", 160),
  };
  return d;
}

} // namespace

TFrmCustomListXiaofei::TFrmCustomListXiaofei(QWidget *parent)
    : core::QueryListForm(xiaofeiListDefinition(), parent) {
  setObjectName(QStringLiteral("TFrmCustomListXiaofei"));
  TbCustomInfo =
      core::NewToolButton(ToolBar1, "TbCustomInfo", QStringLiteral("客户信息"));
  TbPrint =
      core::NewToolButton(ToolBar1, "TbPrint", QStringLiteral("特权打印"));
  // Each button is inserted before the toolbar's first existing action, so they end up as 客户信息,
  // 特权打印 ahead of it. On an empty toolbar first is null and both are appended.
  QAction *first = ToolBar1->actions().isEmpty()
                       ? nullptr
                       : ToolBar1->actions().constFirst();
  for (QToolButton *b : {TbCustomInfo, TbPrint})
    ToolBar1->insertWidget(first, b);
  connect(TbCustomInfo, &QToolButton::clicked, this,
          &TFrmCustomListXiaofei::TbCustomInfoClick);
  connect(TbPrint, &QToolButton::clicked, this,
          &TFrmCustomListXiaofei::TbPrintClick);
  // Drops whatever the base connected from the grid's double click to this form. A double click
  // then only opens the customer, and only while 客户信息 is enabled, so it keeps the rights check.
  disconnect(DBGrid1, &QAbstractItemView::doubleClicked, this, nullptr);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
    if (TbCustomInfo->isEnabled())
      TbCustomInfoClick();
  });
  if (BtnDetail)
    BtnDetail->hide();
  // The status pane shows the total row count once the model reports its totals.
  connect(GoodsInfo, &core::ListModel::totalsReady, this, [this] {
    StatusPaneNum->setText(
        QStringLiteral("合计：%1").arg(GoodsInfo->totalRows()));
  });
  // After a requery or a move of the highlight the buttons are enabled again from scratch, since
  // both depend on the current row.
  connect(GoodsInfo, &QAbstractItemModel::modelReset, this,
          &TFrmCustomListXiaofei::UpdateButtons);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TFrmCustomListXiaofei::UpdateButtons);
  UpdateButtons();
}

TFrmCustomListXiaofei::~TFrmCustomListXiaofei() = default;

// Every show runs FormShow; the once-only part of its setup is guarded by ownShown_.
void TFrmCustomListXiaofei::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FormShow();
}

void TFrmCustomListXiaofei::FormShow() {
  // The base runs on every show; what follows runs only on the first.
  core::QueryListForm::FormShow();
  if (ownShown_)
    return;
  ownShown_ = true;
  if (COMcheck)
    COMcheck->setCurrentIndex(0); // 正常
  // The movements are always within the dates.
  if (CBZhidan) {
    CBZhidan->setChecked(true);
    CBZhidan->setEnabled(false);
  }
  UpdateButtons();
}

void TFrmCustomListXiaofei::UpdateButtons() {
  // Rows means an open model with at least one row. With no current row the kind is -1, so
  // printing stays off.
  const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0;
  const int row = currentRow();
  TbCustomInfo->setEnabled(rows && core::HasRight(kRightCustomerInfo));
  const int kind = rows && row >= 0
                       ? GoodsInfo->value(row, QStringLiteral("XFtype")).toInt()
                       : -1;
  // Printing is offered only for kinds 1 (充值提现) and 2 (积分兑换), as the XFtypeName case names them.
  TbPrint->setEnabled(rows && row >= 0 && (kind == 1 || kind == 2) &&
                      core::HasRight(kRightPrivilegedPrint));
}

void TFrmCustomListXiaofei::TbCustomInfoClick() {
  // Refuses when the list is closed, when the highlighted row is gone, or when the right is no
  // longer held at the click.
  if (!GoodsInfo->isOpen() || !core::CurrentListRow(*GoodsInfo, currentRow()) ||
      !core::HasRight(kRightCustomerInfo))
    return;
  // Mode 1 opens the customer's editor view only.
  ShowCustomListEdit(
      GoodsInfo->value(currentRow(), QStringLiteral("CustomID")).toLongLong(),
      1);
  // Read again with the highlight kept on the same movement.
  refreshAfterAction();
}

void TFrmCustomListXiaofei::TbPrintClick() {
  if (!GoodsInfo->isOpen())
    return;
  // The highlighted movement, still there; none highlighted: refused.
  const auto shown = CurrentRowAsShown();
  // The right is checked again at the click, not only when the button was enabled.
  if (!shown || !core::HasRight(kRightPrivilegedPrint))
    return;
  // The kind is also read again at the click itself, so only kinds 1 and 2 reach the printer.
  const int kind =
      GoodsInfo->value(currentRow(), QStringLiteral("XFtype")).toInt();
  if (kind != 1 && kind != 2)
    return;
  // The shipped reports are installed before printing. PrintDanju gets the trimmed movement code
  // and the kind plus nine, that is 10 for kind 1 and 11 for kind 2.
  core::InstallShippedReports();
  core::PrintDanju(shown->code.trimmed(), kind + 9);
}

} // namespace customers
