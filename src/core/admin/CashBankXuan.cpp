/*
 * Lets the user pick a cash or bank account from CanshuInit, or resolve one typed by code, and
 * writes the choice into a caller's line edit as display text plus the KemuID tag. cashBankQuery
 * builds the filtered statement. The dialog runs it in RefreshList and writes the chosen row back
 * in BtnSelectClick. ShowCashBankXuan must call RefreshList before showing, because the
 * constructor loads nothing. PickCashBankByCode and RequiredAccountText query the same table
 * directly through DM_data.
 */
#include "core/admin/CashBankXuan.h"

#include "core/lists/DataGrid.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListAction.h"
#include "core/lists/ListModel.h"
#include "core/lists/ListQuery.h"
#include "core/base/Ucommon.h"
#include "core/admin/UntCanshuInit.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "db/Query.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

// The statement always ends in a condition after its WHERE. For both kinds with categoryFilter 1,
// it reads "KemuFlag IN (2, 3) AND KemuFlag = ?" bound to the cash kind. A filter of 0 or any
// other value adds nothing.
CashBankQuery cashBankQuery(int kind, int categoryFilter, const QString& search) {
    CashBankQuery q;
    q.sql = QStringLiteral("SELECT KemuID, KemuCode, KemuName, Notes, KemuFlag FROM CanshuInit WHERE ");
    if (kind == canshu::kBothKinds) {
        q.sql += QStringLiteral("KemuFlag IN (2, 3)");
        if (categoryFilter == 1 || categoryFilter == 2) {
            q.sql += QStringLiteral(" AND KemuFlag = ?");
            q.params << (categoryFilter == 1 ? canshu::kCashKind : canshu::kBankKind);
        }
    } else {
        q.sql += QStringLiteral("KemuFlag = ?");
        q.params << kind;
    }
    const QString text = search.trimmed();
    // A blank or all-space search adds no condition. Otherwise AppendContains extends both the
    // statement and its parameters for the three columns.
    if (!text.isEmpty())
        AppendContains({QStringLiteral("KemuCode"), QStringLiteral("KemuName"), QStringLiteral("Notes")}, text, q.sql,
                       q.params);
    return q;
}

TFrmCashBankXuan::TFrmCashBankXuan(int kind, QLineEdit* target, QWidget* parent)
    : QDialog(parent), kind_(kind), target_(target) {
    setObjectName(QStringLiteral("TFrmCashBankXuan"));
    switch (kind) {
    case canshu::kCashKind: setWindowTitle(QStringLiteral("现金选择")); break;
    case canshu::kBankKind: setWindowTitle(QStringLiteral("银行选择")); break;
    case canshu::kBothKinds: setWindowTitle(QStringLiteral("现金银行选择")); break;
    default: setWindowTitle(QStringLiteral("科目选择")); break;
    }
    resize(520, 420);

    CBKind = new QComboBox(this);
    CBKind->setObjectName(QStringLiteral("CBKind"));
    CBKind->addItems({QStringLiteral("全部"), QStringLiteral("现金"), QStringLiteral("银行")});
    EdtSearch = NewLineEdit(this, "EdtSearch");
    // The category combo is shown only for both kinds; for a single kind it is hidden and its
    // index is ignored by cashBankQuery.
    EdtSearch->setMinimumWidth(kind == canshu::kBothKinds ? 220 : 140);

    ADOQuery1 = canshu::newAccountList(this);
    ADOQuery1->setColumns({
        {QStringLiteral("KemuCode"), QStringLiteral("编号"), 100},
        {QStringLiteral("KemuName"), QStringLiteral("名称"), 160},
        {QStringLiteral("Notes"), QStringLiteral("说明"), 200},
    });
    DBGrid1 = NewListGrid(this, ADOQuery1, QAbstractItemView::SelectRows);

    BtnSelect = NewPushButton(this, "BtnSelect", QStringLiteral("选择"));
    BtnSearch = NewPushButton(this, "BtnSearch", QStringLiteral("搜索"));
    BtnExit = NewPushButton(this, "BtnExit", QStringLiteral("退出"));

    auto* top = new QHBoxLayout;
    if (kind == canshu::kBothKinds) {
        top->addWidget(new QLabel(QStringLiteral("类别过滤"), this));
        top->addWidget(CBKind);
    } else {
        CBKind->hide();
    }
    top->addWidget(new QLabel(QStringLiteral("搜索条件"), this));
    top->addWidget(EdtSearch, 1);
    QHBoxLayout* buttons = RightButtonRow({BtnSelect, BtnSearch, BtnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    // Each text change rebuilds the list. Changing the category combo has no connection here.
    connect(EdtSearch, &QLineEdit::textChanged, this, &TFrmCashBankXuan::RefreshList);
    connect(BtnSelect, &QPushButton::clicked, this, &TFrmCashBankXuan::BtnSelectClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmCashBankXuan::BtnSearchClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmCashBankXuan::BtnSelectClick);
    connect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { SortGridByTitle(DBGrid1, column); });
    SetFormStyle(this);
}

void TFrmCashBankXuan::RefreshList() {
    const CashBankQuery q = cashBankQuery(kind_, CBKind->currentIndex(), EdtSearch->text());
    ADOQuery1->setStatement(q.sql, q.params);
    // A failed query closes the list, so BtnSelectClick and BtnSearchClick see it as not open and
    // do nothing.
    try {
        ADOQuery1->open();
        // The first row is made current so that selecting at once, or by pressing the button,
        // picks a real row.
        if (ADOQuery1->rowCount() > 0)
            DBGrid1->setCurrentCell(0, 0);
    } catch (const db::Error&) {
        ADOQuery1->close(); // the list stays empty
    }
}

void TFrmCashBankXuan::BtnSelectClick() {
    if (!ADOQuery1->isOpen() || ADOQuery1->rowCount() == 0)
        return;
    // The highlighted account, or none picked (and said so).
    const int row = DBGrid1->currentRow();
    if (!CurrentListRow(*ADOQuery1, row))
        return;
    // target_ is a QPointer. If the edit was destroyed while the dialog was open, nothing is
    // written, but the dialog still closes as accepted.
    if (target_) {
        target_->setText(canshu::accountText(ADOQuery1->value(row, QStringLiteral("KemuCode")).toString(),
                                             ADOQuery1->value(row, QStringLiteral("KemuName")).toString()));
        // The row key stored as the edit's tag is what callers read back as the account id.
        setTag(target_, ADOQuery1->key(row).toInt());
    }
    accept();
}

void TFrmCashBankXuan::BtnSearchClick() {
    if (ADOQuery1->isOpen() && ADOQuery1->rowCount() > 0)
        ShowQuickLocate(DBGrid1, std::max(0, DBGrid1->currentColumn()));
}

void ShowCashBankXuan(int kind, QLineEdit* edit) {
    TFrmCashBankXuan dlg(kind, edit);
    // The list is loaded before the modal loop, because construction leaves it empty.
    dlg.RefreshList();
    ui::execDialog(dlg);
}

// The edit must not be null. The typed text, trimmed, matches either an exact code or the exact
// "code-name" joined with SQL string concatenation. Every match is counted.
int PickCashBankByCode(int kind, QLineEdit* edit) {
    const QString typed = edit->text().trimmed();
    QString sql = QStringLiteral("SELECT KemuID, KemuCode, KemuName FROM CanshuInit WHERE (KemuCode = ? OR "
                                 "KemuCode || '-' || KemuName = ?) AND ");
    QVariantList params{typed, typed};
    if (kind == canshu::kBothKinds) {
        sql += QStringLiteral("KemuFlag IN (2, 3)");
    } else {
        sql += QStringLiteral("KemuFlag = ?");
        params << kind;
    }
    db::Query q(DM_data->conn(), sql);
    for (const QVariant& p : params)
        q.bind(p);
    q.exec();
    int found = 0;
    int id = 0;
    QString text;
    while (q.next()) {
        ++found;
        id = int(q.integer(0));
        text = canshu::accountText(q.text(1), q.text(2));
    }
    // Only a single match is written. With 0 matches, or with 2 when two accounts share the typed
    // code, the edit stays unchanged and the count tells the caller which case it was.
    if (found == 1) {
        edit->setText(text);
        setTag(edit, id);
    }
    return found;
}

QString RequiredAccountText(int kind, const QString& emptyText) {
    // Any account of the kind, counted as at least one row, means the caller's own empty-field
    // message is used.
    const QVariant any = DM_data->conn().scalar(QStringLiteral("SELECT COUNT(*) FROM CanshuInit WHERE KemuFlag = ?"), {kind});
    if (any.toInt() > 0)
        return emptyText;
    // Kind 2 is named as cash, and every other kind as bank, in the message about where accounts
    // are set up.
    return WhereEntriesAreMade(QStringLiteral("基础设置-现金银行"), kind == 2 ? QStringLiteral("现金账户") : QStringLiteral("银行账户"));
}

} // namespace core
