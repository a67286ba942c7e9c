/*
 * Lets the operator pick recipients from a caller's list model and queue one SMS text to them.
 * SmsRecipientModel shows that list in three columns without holding rows of its own: it forwards
 * the list's reset, insert, remove and change signals, and the ticks live in the list. FormShow
 * must run before the dialog is executed: it sets the first ticks from SmsTicks and the kind, and
 * loads the kind's template into the text box. 提交 hands the list, kind, edited text and document
 * number to QueueSmsMessages, logs the count queued and closes.
 */
#include "customers/UntPlmsg.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace customers {

// The dialog's columns (选择, 姓名, 手机号码) over the caller's list: the rows and ticks are the
// list's, the view and its current row the dialog's own.
class SmsRecipientModel : public QAbstractTableModel {
public:
    // Keeps a reference to the list, so the list must outlive the model; in ShowPlmsg the caller's
    // list outlives the local dialog.
    SmsRecipientModel(core::ListModel& source, QString nameField, QString phoneField, QObject* parent)
        : QAbstractTableModel(parent), source_(source), nameField_(std::move(nameField)),
          phoneField_(std::move(phoneField)) {
        // Each begin/end pair of the list is mirrored with a parentless index, keeping the view's
        // rows in step with the list's.
        connect(&source_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(&source_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        connect(&source_, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
        connect(&source_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(&source_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
        connect(&source_, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        // A change in any list columns is widened to all three columns of the same rows, since the
        // list's column numbers do not match these. Invalid indices are dropped.
        connect(&source_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    if (from.isValid() && to.isValid())
                        emit dataChanged(index(from.row(), 0), index(to.row(), kColumns - 1));
                });
    }

    static constexpr int kColumns = 3;

    int rowCount(const QModelIndex& parent = {}) const override {
        // A list that is not open shows no rows.
        return parent.isValid() || !source_.isOpen() ? 0 : source_.rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const int row = index.row();
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 1)
                return source_.displayText(row, nameField_).trimmed();
            if (index.column() == 2)
                return source_.displayText(row, phoneField_).trimmed();
            return {};
        case Qt::CheckStateRole:
            if (index.column() == 0)
                return source_.isTicked(row) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::BackgroundRole:
            // Even-numbered rows (counting from one) on light grey.
            if (row % 2 == 1)
                return QColor(0xE4, 0xE4, 0xE4);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        switch (section) {
        case 0:
            return QStringLiteral("选择");
        case 1:
            return QStringLiteral("姓名");
        default:
            return QStringLiteral("手机号码");
        }
    }

    // Without ItemIsUserCheckable the tick box cannot be toggled through setData; clicks reach the
    // list only through DBGrid1CellClick.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    core::ListModel& source_;
    QString nameField_;
    QString phoneField_;
};

TFrmPlmsg::TFrmPlmsg(core::ListModel& recipients, int kind, const QString& documentNumber, SmsTicks ticks,
                     QWidget* parent)
    : QDialog(parent), recipients_(recipients), kind_(kind), ticks_(ticks), documentNumber_(documentNumber.trimmed()),
      caption_(SmsKindCaption(kind)) {
    setObjectName(QStringLiteral("TFrmPlmsg"));
    setWindowTitle(caption_);

    lblDanhao = new QLabel(QStringLiteral("单号：") + documentNumber_, this);
    lblDanhao->setObjectName(QStringLiteral("lblDanhao"));
    // The 单号 label is hidden when the trimmed document number is empty.
    lblDanhao->setVisible(!documentNumber_.isEmpty());

    const SmsKindInfo* info = FindSmsKind(kind);
    // For an unknown kind, the fields khxm and ketel are used.
    view_ = new SmsRecipientModel(recipients_, QString::fromLatin1(info ? info->nameField : "khxm"),
                                  QString::fromLatin1(info ? info->phoneField : "ketel"), this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(view_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setColumnWidth(0, 40);
    DBGrid1->setColumnWidth(1, 100);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumWidth(280);

    memNr = new QPlainTextEdit(this);
    memNr->setObjectName(QStringLiteral("memNr"));
    auto* hint = new QLabel(QStringLiteral("根据模版默认显示 可以再修改后发送"), this);

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    btnSelectAll = core::NewPushButton(this, "btnSelectAll", QStringLiteral("全选"));
    btnClearAll = core::NewPushButton(this, "btnClearAll", QStringLiteral("全清"));
    btnSubmit = core::NewPushButton(this, "btnSubmit", QStringLiteral("提交"));
    btnExit = core::NewPushButton(this, "btnExit", QStringLiteral("退出"));

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("发送内容"), this));
    right->addWidget(memNr, 1);
    right->addWidget(hint);
    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnClearAll);
    buttons->addWidget(lblCount);
    buttons->addStretch(1);
    buttons->addWidget(btnSubmit);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDanhao);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(btnSelectAll, &QPushButton::clicked, this, &TFrmPlmsg::SelectAllClick);
    connect(btnClearAll, &QPushButton::clicked, this, &TFrmPlmsg::ClearAllClick);
    connect(btnSubmit, &QPushButton::clicked, this, &TFrmPlmsg::btnSubmitClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { DBGrid1CellClick(index.row(), index.column()); });
    // The count label follows the list's changes and resets, both forwarded through view_.
    connect(view_, &QAbstractItemModel::dataChanged, this, &TFrmPlmsg::showCount);
    connect(view_, &QAbstractItemModel::modelReset, this, &TFrmPlmsg::showCount);

    core::SetFormStyle(this);
}

// Leaving is logged only once FormShow has logged the entry.
TFrmPlmsg::~TFrmPlmsg() {
    if (entryLogged_)
        core::LogFormLeft(caption_);
}

void TFrmPlmsg::FormShow() {
    if (ticks_ == SmsTicks::Operator) {
        // The operator chose the recipients in the list; without a choice the list is meant.
        if (!recipients_.hasTickedRows())
            recipients_.setAllTicked(true);
    } else {
        // Group messages to customers and staff start with nobody chosen.
        const SmsKindInfo* info = FindSmsKind(kind_);
        // Every row is ticked when the kind's tickAll is set. Otherwise, and for an unknown kind,
        // every tick is cleared.
        recipients_.setAllTicked(info && info->tickAll);
    }
    // Refreshes the count for the ticks just set.
    showCount();
    try {
        // A template read error is logged and the text box stays empty; the dialog still opens.
        memNr->setPlainText(ReadSmsTemplate(core::DM_data->conn(), kind_));
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, QStringLiteral("UntPlmsg"), QStringLiteral("FormShow"), caption_);
    }
    if (view_->rowCount() > 0)
        DBGrid1->setCurrentIndex(view_->index(0, 1));
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(caption_);
    }
}

void TFrmPlmsg::showCount() {
    lblCount->setText(QStringLiteral("已选择%1位接收人").arg(recipients_.tickedCount()));
}

void TFrmPlmsg::SelectAllClick() {
    // After the ticks change, the first row's tick cell becomes current.
    recipients_.setAllTicked(true);
    if (view_->rowCount() > 0)
        DBGrid1->setCurrentIndex(view_->index(0, 0));
}

void TFrmPlmsg::ClearAllClick() {
    recipients_.setAllTicked(false);
    if (view_->rowCount() > 0)
        DBGrid1->setCurrentIndex(view_->index(0, 0));
}

void TFrmPlmsg::DBGrid1CellClick(int row, int column) {
    // Only a click in the 选择 column toggles a tick; clicks in other columns or outside the rows
    // are ignored.
    if (column != 0 || row < 0 || row >= view_->rowCount())
        return;
    recipients_.toggleTick(row);
}

void TFrmPlmsg::btnSubmitClick() {
    try {
        // The list goes in with its current ticks, together with the edited text, the trimmed
        // document number and the logged-in user.
        result_ = QueueSmsMessages(core::DM_data->conn(), recipients_, kind_, memNr->toPlainText(), documentNumber_,
                                   core::DM_data->LoginUserID);
    } catch (const db::Error& e) {
        // A failed queue is logged and the dialog stays open for another try; result_ keeps its
        // old value.
        core::WriteErrorLog(e, QStringLiteral("UntPlmsg"), QStringLiteral("btnSubmitClick"), caption_);
        return;
    }
    // Example: 12 messages queued for document A1 logs "提交短信12条 单号：A1".
    QString remark = QStringLiteral("提交短信%1条").arg(result_.queued);
    if (!documentNumber_.isEmpty())
        remark += QStringLiteral(" 单号：") + documentNumber_;
    core::write_sys_log(core::DM_data->LoginUserID, caption_, remark);
    core::ShowInfo(SmsQueueResultText(result_));
    accept();
}

void ShowPlmsg(core::ListModel& recipients, int kind, const QString& documentNumber, SmsTicks ticks) {
    // The list is opened here when needed; if that fails, the error is logged and no dialog
    // appears.
    if (!recipients.isOpen()) {
        try {
            recipients.open();
        } catch (const db::Error& e) {
            core::WriteErrorLog(e, QStringLiteral("UntPlmsg"), QStringLiteral("ShowPlmsg"), SmsKindCaption(kind));
            return;
        }
    }
    TFrmPlmsg dialog(recipients, kind, documentNumber, ticks);
    // FormShow runs before exec, so the ticks and template are in place when the dialog appears.
    dialog.FormShow();
    ui::execDialog(dialog);
}

} // namespace customers
