/*
 * Docked form that edits the data dictionary. The tree shows each list with its ItemID stored on
 * the node, and choosing a node reloads the value list. Each value row carries its ValueOrder and
 * its RowVersion under item roles. Adding, renaming and deleting go through core::dictionary and
 * update the list widget in place instead of reloading it. Entering and leaving the form are
 * written to the system log.
 */
#include "core/admin/UntBJSZ.h"

#include "core/admin/Dictionary.h"
#include "core/widgets/DockForm.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/UntInsert.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace core {

namespace {
constexpr int kItemIdRole = Qt::UserRole;
// Shares Qt::UserRole with kItemIdRole because one is read from tree nodes and the other from list
// rows.
constexpr int kOrderRole = Qt::UserRole;
constexpr int kValueVersionRole = Qt::UserRole + 1; // the value's RowVersion as listed or last renamed
const QString kDictionaryModule = QStringLiteral("数据字典设置");

void duplicateMessage() {
    ShowBox(QStringLiteral("提示"), QStringLiteral("数据重复，请重新输入!"), ui::Icon::Critical);
}
} // namespace

TFrm_BJSZ::TFrm_BJSZ(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFrm_BJSZ"));
    setWindowTitle(QStringLiteral("数据字典"));
    resize(640, 480);
    auto* bar = new QToolBar(this);
    BtnAdd = AddToolButton(bar, "BtnAdd", QStringLiteral("新增"), QStringLiteral("增加枚举值"));
    BtnEdit = AddToolButton(bar, "BtnEdit", QStringLiteral("修改"));
    BtnDelete = AddToolButton(bar, "BtnDelete", QStringLiteral("删除"));
    BtnExit = AddToolButton(bar, "BtnExit", QStringLiteral("退出"), QStringLiteral("退出该窗口"));

    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setRootIsDecorated(false);
    RzTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("新增"), this, &TFrm_BJSZ::BtnAddClick);
    PopupMenu1->addAction(QStringLiteral("修改"), this, &TFrm_BJSZ::BtnEditClick);
    PopupMenu1->addAction(QStringLiteral("删除"), this, &TFrm_BJSZ::BtnDeleteClick);
    PopupMenu1->addAction(QStringLiteral("退出"), this, &QWidget::close);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(RzTreeView1);
    splitter->addWidget(ListBox1);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    connect(BtnAdd, &QToolButton::clicked, this, &TFrm_BJSZ::BtnAddClick);
    connect(BtnEdit, &QToolButton::clicked, this, &TFrm_BJSZ::BtnEditClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TFrm_BJSZ::BtnDeleteClick);
    connect(BtnExit, &QToolButton::clicked, this, &QWidget::close);
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, &TFrm_BJSZ::TreeChange);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at)); });

    SetFormStyle(this);
    write_sys_log(DM_data->LoginUserID, kDictionaryModule, QStringLiteral("进入数据字典设置"));
    // Fills the tree as soon as the form is built.
    FormShow();
}

TFrm_BJSZ::~TFrm_BJSZ() = default;

void TFrm_BJSZ::FormShow() {
    RzTreeView1->clear();
    try {
        for (const auto& l : dictionary::lists(DM_data->conn())) {
            auto* node = new QTreeWidgetItem(RzTreeView1, {l.name});
            node->setData(0, kItemIdRole, l.itemId);
        }
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("UntBJSZ"), QStringLiteral("FormShow"), kDictionaryModule);
    }
}

int TFrm_BJSZ::currentItemId() const {
    const QTreeWidgetItem* node = RzTreeView1->currentItem();
    // Gives -1 when nothing is chosen; loadValues treats any negative id as no list.
    return node ? node->data(0, kItemIdRole).toInt() : -1;
}

int TFrm_BJSZ::currentValueOrder() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->data(kOrderRole).toInt() : -1;
}

void TFrm_BJSZ::TreeChange() {
    loadValues();
}

void TFrm_BJSZ::loadValues() {
    ListBox1->clear();
    const int itemId = currentItemId();
    if (itemId < 0)
        return;
    try {
        for (const auto& v : dictionary::values(DM_data->conn(), itemId)) {
            auto* item = new QListWidgetItem(v.text, ListBox1);
            item->setData(kOrderRole, v.order);
            item->setData(kValueVersionRole, v.rowVersion);
        }
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("UntBJSZ"), QStringLiteral("TreeChange"), kDictionaryModule);
    }
}

void TFrm_BJSZ::BtnAddClick() {
    const QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node)
        return;
    // The value is added while the dialog is open, so a duplicate can be corrected in place.
    const int itemId = currentItemId();
    std::optional<dictionary::AddResult> added;
    QString text;
    // The callback runs when the operator confirms. Returning false keeps the prompt open with the
    // typed text, and returning true closes it.
    ShowInsertMsg(node->text(0), QStringLiteral("新增提示：请输入数据内容..."), QString(), text, [&](const QString& typed) {
        try {
            const auto result = dictionary::addValue(DM_data->conn(), itemId, typed);
            if (result.outcome == dictionary::Outcome::Duplicate) {
                duplicateMessage();
                return false;
            }
            added = result;
        } catch (const db::Error& e) {
            // A database error is logged and the prompt then closes with `added` unset, so no row
            // is appended.
            WriteErrorLog(e, QStringLiteral("UntBJSZ"), QStringLiteral("BtnAddClick"), kDictionaryModule);
        }
        return true;
    });
    // An empty text, or no successful add, leaves the list unchanged.
    if (text.isEmpty() || !added || added->outcome != dictionary::Outcome::Done)
        return;
    // The new row goes at the end, which matches ORDER BY ValueOrder because its number is the
    // largest issued for the list.
    auto* item = new QListWidgetItem(text, ListBox1);
    item->setData(kOrderRole, added->order);
    ListBox1->setCurrentItem(item);
}

void TFrm_BJSZ::BtnEditClick() {
    const QTreeWidgetItem* node = RzTreeView1->currentItem();
    QListWidgetItem* item = ListBox1->currentItem();
    if (!node || !item)
        return;
    const int itemId = currentItemId();
    // The value is built from the row as listed and passed by reference, so renameValue can update
    // its rowVersion.
    dictionary::Value value{currentValueOrder(), item->text(), item->data(kValueVersionRole).toLongLong()};
    bool renamed = false;
    QString text;
    ShowInsertMsg(node->text(0), QStringLiteral("修改提示：请输入数据内容..."), item->text(), text, [&](const QString& typed) {
        // Text left unchanged closes the prompt without writing anything.
        if (typed == item->text())
            return true;
        try {
            if (dictionary::renameValue(DM_data->conn(), itemId, value, typed) == dictionary::Outcome::Duplicate) {
                duplicateMessage();
                return false;
            }
            renamed = true;
        } catch (const db::Refused& refused) {
            // Renamed or deleted elsewhere: nothing saved, the typed text stays in the prompt.
            ShowInfo(refused.message());
            return false;
        } catch (const db::Error& e) {
            WriteErrorLog(e, QStringLiteral("UntBJSZ"), QStringLiteral("BtnEditClick"), kDictionaryModule);
        }
        return true;
    });
    if (renamed) {
        item->setText(text);
        // Stores the new version so a second rename from this form matches the stored row.
        item->setData(kValueVersionRole, value.rowVersion);
    }
}

void TFrm_BJSZ::BtnDeleteClick() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!RzTreeView1->currentItem() || !item)
        return;
    if (!AskYes(QStringLiteral("是否删除选中的数据“%1”？").arg(item->text())))
        return;
    const int itemId = currentItemId();
    const int order = currentValueOrder();
    // The row leaves the list only when ChangeUnlessRefused returns true.
    if (ChangeUnlessRefused([itemId, order] { dictionary::deleteValue(DM_data->conn(), itemId, order); },
                            QStringLiteral("UntBJSZ"), QStringLiteral("BtnDeleteClick"), kDictionaryModule))
        delete item;
}

void TFrm_BJSZ::closeEvent(QCloseEvent* event) {
    // closed_ makes the exit log and the undocking happen once even if the close event arrives
    // again.
    if (!closed_) {
        closed_ = true;
        write_sys_log(DM_data->LoginUserID, kDictionaryModule, QStringLiteral("退出数据字典设置"));
        CloseDockedForm(this);
    }
    event->accept();
}

} // namespace core
