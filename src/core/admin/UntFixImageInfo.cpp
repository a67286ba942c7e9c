/*
 * Stores, browses and edits the pictures attached to one owner, an id plus a kind, in ImgDataInfo,
 * and shows them in a modal dialog. The images functions run the SQL. Each one keys its rows by
 * ImgRecNum together with FixNum and Flag, so a call made for one owner cannot reach another
 * owner's row. LoadList fills ids_ and picks index_, and showCurrent loads ids_[index_] into the
 * picture area, which is bytes_ plus image_. The panel buttons then change only that area until 保存
 * writes it back through BtnSaveClick. renderPicture draws image_ at shownSize_, and recomputes
 * that size from the viewport whenever fit_ is set.
 */
#include "core/admin/UntFixImageInfo.h"

#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"
#include "platform/Jpeg.h"

#include <QFile>
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QGroupBox>
#include <QVBoxLayout>

namespace core {

namespace images {

// Only rows with a non-null PrcImge are listed, in ImgRecNum order, so index_ counts through
// stored pictures only.
QVector<int> listPictures(db::Connection& conn, int ownerId, int ownerKind) {
    db::Query q(conn, QStringLiteral("SELECT ImgRecNum FROM ImgDataInfo WHERE FixNum = ? AND Flag = ? "
                                     "AND PrcImge IS NOT NULL ORDER BY ImgRecNum"));
    q.bind(ownerId).bind(ownerKind).exec();
    QVector<int> out;
    while (q.next())
        out << static_cast<int>(q.integer(0));
    return out;
}

// The result is empty both when no row matches all three keys and when the row's PrcImge is null.
QByteArray loadPicture(db::Connection& conn, int id, int ownerId, int ownerKind) {
    db::Query q(conn, QStringLiteral("SELECT PrcImge FROM ImgDataInfo WHERE ImgRecNum = ? AND FixNum = ? AND Flag = ?"));
    q.bind(id).bind(ownerId).bind(ownerKind).exec();
    if (!q.next() || q.isNull(0))
        return {};
    return q.value(0).toByteArray();
}

// The id comes from RETURNING. A statement that yields no row throws db::Error, so a caller never
// receives an id that was not stored.
int addPicture(db::Connection& conn, int ownerId, int ownerKind, const QByteArray& bytes) {
    db::Query q(conn, QStringLiteral("INSERT INTO ImgDataInfo (FixNum, Flag, PrcImge) VALUES (?, ?, ?) RETURNING ImgRecNum"));
    q.bind(ownerId).bind(ownerKind).bind(QVariant(bytes)).exec();
    if (!q.next())
        throw db::Error(QStringLiteral("addPicture"), QStringLiteral("no id returned"));
    return static_cast<int>(q.integer(0));
}

void updatePicture(db::Connection& conn, int id, int ownerId, int ownerKind, const QByteArray& bytes) {
    const int written =
        conn.exec(QStringLiteral("UPDATE ImgDataInfo SET PrcImge = ? WHERE ImgRecNum = ? AND FixNum = ? AND Flag = ?"),
                  {QVariant(bytes), id, ownerId, ownerKind});
    // Zero affected rows means no row matched id, owner and kind together. The RowGone message is
    // what BtnSaveClick shows.
    if (written == 0)
        throw db::RowGone(QStringLiteral("save ImgDataInfo"), QStringLiteral("图片不存在，可能已被删除！"));
}

void deletePicture(db::Connection& conn, int id, int ownerId, int ownerKind) {
    // The affected-row count is not checked, so deleting a picture that is already gone passes
    // silently.
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE ImgRecNum = ? AND FixNum = ? AND Flag = ?"),
              {id, ownerId, ownerKind});
}

} // namespace images

namespace {

// The caption serves as both the window title and the module name of the entry and exit log rows,
// so the two rows match.
const QString kFixImageInfoCaption = QStringLiteral("图片管理");

void tell(const QString& text) {
    ShowBox(QStringLiteral("系统提示"), text, ui::Icon::Information);
}

} // namespace

// The constructor only builds and wires widgets and does no database work. FormShow loads the
// pictures.
TFrmFixImageInfo::TFrmFixImageInfo(int ownerId, const QString& ownerNumber, int ownerKind, bool readOnly, QWidget* parent)
    : QDialog(parent), ownerId_(ownerId), ownerNumber_(ownerNumber), ownerKind_(ownerKind), readOnly_(readOnly) {
    setObjectName(QStringLiteral("TFrmFixImageInfo"));
    setWindowTitle(kFixImageInfoCaption);
    resize(860, 640);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    BtnUP = AddToolButton(bar, "BtnUP", QStringLiteral("上一图"));
    BtnDown = AddToolButton(bar, "BtnDown", QStringLiteral("下一图"));
    bar->addSeparator();
    BtnAdd = AddToolButton(bar, "BtnAdd", QStringLiteral("新增"));
    BtnEdit = AddToolButton(bar, "BtnEdit", QStringLiteral("修改"));
    BtnDel = AddToolButton(bar, "BtnDel", QStringLiteral("删除"));
    BtnCancel = AddToolButton(bar, "BtnCancel", QStringLiteral("取消"));
    BtnSave = AddToolButton(bar, "BtnSave", QStringLiteral("保存"));
    bar->addSeparator();
    BtnExit = AddToolButton(bar, "BtnExit", QStringLiteral("退出"));
    // When the owner number is empty, the label shows the bare 单号： prompt instead.
    LabNum = new QLabel(ownerNumber_.isEmpty() ? QStringLiteral("单号：") : ownerNumber_, this);
    LabNum->setObjectName(QStringLiteral("LabNum"));

    auto* panel = new QGroupBox(QStringLiteral("图片操作区域"), this);
    panel->setObjectName(QStringLiteral("GroupImg"));
    auto* panelLayout = new QVBoxLayout(panel);
    const auto panelButton = [&](QPushButton*& b, const char* name, const QString& text) {
        b = NewPushButton(panel, name, text);
        panelLayout->addWidget(b);
    };
    panelButton(ImgAdd, "ImgAdd", QStringLiteral("添加"));
    panelButton(ImgDel, "ImgDel", QStringLiteral("清除"));
    panelButton(ImgLinwai, "ImgLinwai", QStringLiteral("另存"));
    panelButton(ImgMax, "ImgMax", QStringLiteral("放大"));
    panelButton(ImgMin, "ImgMin", QStringLiteral("缩小"));
    panelButton(ImgYasuo, "ImgYasuo", QStringLiteral("压缩"));
    panelButton(ImgXuan, "ImgXuan", QStringLiteral("旋转"));
    panelButton(ImgQuan, "ImgQuan", QStringLiteral("全图"));
    panelButton(ImgPrint, "ImgPrint", QStringLiteral("打印"));
    panelButton(ImgClose, "ImgClose", QStringLiteral("关闭"));
    panelLayout->addStretch();

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setToolTip(QStringLiteral("图片浏览"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    // Image1 is created without a parent, and setWidget then hands it to the scroll area.
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setWidget(Image1);
    // With resizing off, Image1 keeps shownSize_, so a zoomed picture scrolls instead of being
    // stretched to the viewport.
    ScrollBox1->setWidgetResizable(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusCount = new QLabel(this);
    StatusCount->setObjectName(QStringLiteral("StatusCount"));
    StatusCount->setMinimumWidth(80);
    StatusBar1->addWidget(StatusCount);
    StatusBar1->addWidget(new QLabel(QStringLiteral("合计："), this));
    StatusBar1->addWidget(new QLabel(QStringLiteral("建议：图片大小在200K以内,图片太大可以先压缩或参数配置值4项设置成1打开图片自动压缩.."), this), 1);

    auto* head = new QHBoxLayout;
    head->addWidget(bar, 1);
    head->addWidget(LabNum);
    auto* middle = new QHBoxLayout;
    middle->addWidget(ScrollBox1, 1);
    middle->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(head);
    layout->addLayout(middle, 1);
    layout->addWidget(StatusBar1);

    connect(BtnUP, &QToolButton::clicked, this, &TFrmFixImageInfo::BtnUPClick);
    connect(BtnDown, &QToolButton::clicked, this, &TFrmFixImageInfo::BtnDownClick);
    connect(BtnAdd, &QToolButton::clicked, this, &TFrmFixImageInfo::BtnAddClick);
    connect(BtnEdit, &QToolButton::clicked, this, &TFrmFixImageInfo::BtnEditClick);
    connect(BtnDel, &QToolButton::clicked, this, &TFrmFixImageInfo::BtnDelClick);
    connect(BtnCancel, &QToolButton::clicked, this, &TFrmFixImageInfo::BtnCancelClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrmFixImageInfo::BtnSaveClick);
    connect(BtnExit, &QToolButton::clicked, this, &QDialog::reject);
    connect(ImgAdd, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgAddClick);
    connect(ImgDel, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgDelClick);
    connect(ImgLinwai, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgLinwaiClick);
    connect(ImgMax, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgMaxClick);
    connect(ImgMin, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgMinClick);
    connect(ImgYasuo, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgYasuoClick);
    connect(ImgXuan, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgXuanClick);
    connect(ImgQuan, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgQuanClick);
    connect(ImgPrint, &QPushButton::clicked, this, &TFrmFixImageInfo::ImgPrintClick);
    connect(ImgClose, &QPushButton::clicked, this, &QDialog::reject);
    SetFormStyle(this);
    // This runs last, after every button it disables exists.
    applyReadOnly();
}

TFrmFixImageInfo::~TFrmFixImageInfo() {
    // The exit row is written only when FormShow wrote an entry row, so a dialog that was never
    // shown logs nothing.
    if (entryLogged_)
        LogFormLeft(kFixImageInfoCaption);
}

// The entry is logged once however often this runs, and each call reloads the list.
void TFrmFixImageInfo::FormShow() {
    if (!entryLogged_) {
        entryLogged_ = true;
        LogFormEntered(kFixImageInfoCaption);
    }
    LoadList();
}

// This is called after every enable change, so read-only mode always overrides. Navigation, exit
// and the viewing buttons stay usable.
void TFrmFixImageInfo::applyReadOnly() {
    if (!readOnly_)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnAdd, BtnEdit, BtnDel, BtnCancel, BtnSave, ImgAdd, ImgDel})
        w->setEnabled(false);
}

void TFrmFixImageInfo::setEditButtons(bool add, bool edit, bool del, bool save, bool up, bool down) {
    BtnAdd->setEnabled(add);
    BtnEdit->setEnabled(edit);
    BtnDel->setEnabled(del);
    BtnSave->setEnabled(save);
    BtnUP->setEnabled(up);
    BtnDown->setEnabled(down);
    applyReadOnly();
}

// With no stored row and no pending new picture there is nothing to save into, so 保存 stays as it
// was.
void TFrmFixImageInfo::areaChanged() {
    if (currentId_ > 0 || newPicture_) {
        BtnSave->setEnabled(true);
        applyReadOnly();
    }
}

// If the query fails, the method returns before touching any state, so the old list and picture
// remain. An empty list resets the index, id and area and leaves only 新增 enabled.
void TFrmFixImageInfo::LoadList(int preferId) {
    QVector<int> ids;
    try {
        ids = images::listPictures(DM_data->conn(), ownerId_, ownerKind_);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    newPicture_ = false;
    ids_ = ids;
    if (ids_.isEmpty()) {
        StatusCount->clear();
        index_ = -1;
        currentId_ = -1;
        clearPicture();
        setEditButtons(true, false, false, false, false, false);
        return;
    }
    StatusCount->setText(QString::number(ids_.size()) + QStringLiteral("张"));
    // indexOf gives -1 for an absent id, including the default -1, and max turns that into the
    // first picture. For ids {7, 9, 12}, preferId 9 gives index 1 and preferId 5 gives index 0.
    index_ = std::max<int>(0, static_cast<int>(ids_.indexOf(preferId)));
    setEditButtons(true, true, true, false, true, true);
    showCurrent();
}

void TFrmFixImageInfo::showCurrent() {
    // value() yields -1 for an index out of range. currentId_ changes here even if the load below
    // fails.
    currentId_ = ids_.value(index_, -1);
    QByteArray bytes;
    try {
        bytes = images::loadPicture(DM_data->conn(), currentId_, ownerId_, ownerKind_);
    } catch (const db::Error&) {
        return; // the picture on screen stays
    }
    const QImage image = platform::decodePicture(bytes);
    // Bytes that cannot be decoded clear the area, but currentId_ keeps the new id.
    if (image.isNull()) {
        clearPicture();
        tell(QStringLiteral("显示图片异常.."));
        return;
    }
    setPicture(bytes, image);
}

void TFrmFixImageInfo::setPicture(const QByteArray& bytes, const QImage& image) {
    // bytes_ is what 保存 writes. image_ is what is shown, zoomed, turned, exported and printed. A
    // newly set picture always starts fitted.
    bytes_ = bytes;
    image_ = image;
    fit_ = true;
    renderPicture();
}

void TFrmFixImageInfo::clearPicture() {
    bytes_.clear();
    image_ = QImage();
    fit_ = true;
    renderPicture();
}

void TFrmFixImageInfo::renderPicture() {
    // A null image empties the label and resets shownSize_ to zero size.
    if (image_.isNull()) {
        Image1->clear();
        Image1->resize(0, 0);
        shownSize_ = {};
        return;
    }
    if (fit_) {
        const QSize area = ScrollBox1->viewport()->size();
        // expandedTo(1, 1) keeps a zero-sized viewport from giving an empty target. For example, a
        // 1600×1200 image in an 800×500 viewport gives 500 × 1600 / 1200 = 666, so 666×500.
        shownSize_ = image_.size().scaled(area.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    }
    // Scaling always starts from image_, not from the previous pixmap, so repeated zooms do not
    // compound the loss.
    Image1->setPixmap(QPixmap::fromImage(image_.scaled(shownSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    Image1->resize(shownSize_);
}

void TFrmFixImageInfo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Resizing the window re-fits only in fit mode, and a zoomed size is kept.
    if (fit_)
        renderPicture();
}

void TFrmFixImageInfo::BtnUPClick() {
    // At the first picture the index stays put, and only this button is disabled.
    if (index_ <= 0) {
        tell(QStringLiteral("已到第一条记录.."));
        BtnUP->setEnabled(false);
        return;
    }
    --index_;
    showCurrent();
    BtnDown->setEnabled(true);
}

void TFrmFixImageInfo::BtnDownClick() {
    // index_ < 0 covers an empty list, and ids_.size() - 1 is the last index.
    if (index_ < 0 || index_ >= ids_.size() - 1) {
        tell(QStringLiteral("已到最后一条记录.."));
        BtnDown->setEnabled(false);
        return;
    }
    ++index_;
    showCurrent();
    BtnUP->setEnabled(true);
}

QString TFrmFixImageInfo::askPictureFile() {
    QFileDialog dialog(this, QStringLiteral("打开图片"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    platform::PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp)"), QStringLiteral("JPEG 图片 (*.jpg *.jpeg)"),
                           QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("位图 (*.bmp)")});
    // The method returns empty on cancel or when no file was chosen, and every caller treats empty
    // as doing nothing.
    if (ui::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool TFrmFixImageInfo::LoadFile(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty, so it fails the decode below with the
    // same message as an unreadable picture.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QImage image = platform::decodePicture(bytes);
    if (image.isNull()) {
        tell(QStringLiteral("打开图片文件异常.."));
        return false;
    }
    // Compression runs only when switch 4 is 1 and the file exceeds 204800 bytes. For example, a
    // 300000-byte file is recompressed and a 150000-byte file is not.
    if (GetSysbaseValue(4) == 1 && bytes.size() > images::kAutoCompressBytes) {
        try {
            platform::CompressJpeg(bytes);
            image = platform::decodePicture(bytes);
        } catch (const platform::JpegError&) {
            // After a compression failure the picture still loads, with the image decoded before
            // compression.
            tell(QStringLiteral("压缩图片异常.."));
        }
    }
    setPicture(bytes, image);
    return true;
}

void TFrmFixImageInfo::BtnAddClick() {
    const QString path = askPictureFile();
    // A cancelled file dialog adds nothing.
    if (path.isEmpty() || !LoadFile(path))
        return;
    // newPicture_ makes 保存 insert a row. currentId_ -1 keeps 删除 and the area buttons from treating
    // it as a stored row.
    newPicture_ = true;
    currentId_ = -1;
    // Navigation stays off until 保存 or 取消 reloads the list.
    setEditButtons(false, true, false, true, false, false);
}

void TFrmFixImageInfo::BtnEditClick() {
    const QString path = askPictureFile();
    if (path.isEmpty() || !LoadFile(path))
        return;
    // newPicture_ is not changed, so 保存 updates the row shown, or inserts after a pending 新增.
    BtnSave->setEnabled(true);
    BtnUP->setEnabled(false);
    BtnDown->setEnabled(false);
    applyReadOnly();
}

void TFrmFixImageInfo::BtnDelClick() {
    // currentId_ <= 0 means there is no stored picture, either because the list is empty or
    // because a new one is pending.
    if (currentId_ <= 0)
        return;
    if (!AskYes(QStringLiteral("您是否确定要删除当前图片？")))
        return;
    try {
        // The delete happens at once and does not wait for 保存.
        images::deletePicture(DM_data->conn(), currentId_, ownerId_, ownerKind_);
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
        return;
    }
    clearPicture();
    tell(QStringLiteral("删除成功!"));
    LoadList();
}

void TFrmFixImageInfo::BtnCancelClick() {
    // The reload from the database drops area edits and any pending new picture, and returns to
    // the current picture if it still exists.
    LoadList(currentId_);
}

void TFrmFixImageInfo::BtnSaveClick() {
    // keep is the id LoadList reselects afterwards: the inserted id after an insert, otherwise the
    // current one.
    int keep = currentId_;
    if (newPicture_ || currentId_ > 0) {
        try {
            if (newPicture_) {
                // A new entry with an empty area writes nothing.
                if (hasPicture())
                    keep = images::addPicture(DM_data->conn(), ownerId_, ownerKind_, bytes_);
            } else if (hasPicture()) {
                images::updatePicture(DM_data->conn(), currentId_, ownerId_, ownerKind_, bytes_);
            } else {
                // An emptied picture area removes the picture.
                images::deletePicture(DM_data->conn(), currentId_, ownerId_, ownerKind_);
            }
            tell(QStringLiteral("保存成功!"));
        } catch (const db::RowGone& gone) {
            // RowGone carries its own user-facing text, and any other database error gets the
            // generic message.
            tell(gone.message());
        } catch (const db::Error&) {
            tell(QStringLiteral("保存失败!"));
        }
    }
    // LoadList resets newPicture_ and the buttons whatever the outcome.
    BtnSave->setEnabled(false);
    LoadList(keep);
}

void TFrmFixImageInfo::ImgAddClick() {
    const QString path = askPictureFile();
    // 添加 fills the area without touching newPicture_ or currentId_. Only areaChanged decides
    // whether 保存 becomes available.
    if (!path.isEmpty() && LoadFile(path))
        areaChanged();
}

void TFrmFixImageInfo::ImgDelClick() {
    // On a stored row, saving after 清除 deletes that row.
    clearPicture();
    areaChanged();
}

// The exported file holds image_ re-encoded as JPEG, not the stored bytes_. The suggested name is
// the owner number plus .jpg.
void TFrmFixImageInfo::ImgLinwaiClick() {
    if (!hasPicture())
        return;
    QFileDialog dialog(this, QStringLiteral("另存图片"));
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    platform::PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("JPEG 图片 (*.jpg)"), QStringLiteral("所有文件 (*.*)")});
    dialog.selectFile(ownerNumber_ + QStringLiteral(".jpg"));
    if (ui::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    // A path without a suffix gets .jpg, so "photo" becomes "photo.jpg". "photo.png" keeps its
    // name but still holds JPEG data.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jpg");
    try {
        const QByteArray jpeg = platform::encodeJpeg(image_);
        QFile file(path);
        // An open failure or a short write is turned into JpegError, so one handler reports every
        // failure.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(jpeg) != jpeg.size())
            throw platform::JpegError("cannot write the file");
    } catch (const platform::JpegError&) {
        tell(QStringLiteral("保存文件异常.."));
    }
}

void TFrmFixImageInfo::ImgMaxClick() {
    if (!hasPicture())
        return;
    fit_ = false;
    // Each step grows the size by 10% and truncates, so 666×500 becomes 732×550.
    shownSize_ = QSize(static_cast<int>(shownSize_.width() * 1.1), static_cast<int>(shownSize_.height() * 1.1));
    renderPicture();
}

void TFrmFixImageInfo::ImgMinClick() {
    if (!hasPicture())
        return;
    // Shrinking stops once width plus height is at most 100. For example, 60×40 is refused. Each
    // step truncates, so 666×500 becomes 599×450.
    if (shownSize_.width() + shownSize_.height() <= 100) {
        tell(QStringLiteral("已经非常小了，不能再继续缩小！"));
        return;
    }
    fit_ = false;
    shownSize_ = QSize(static_cast<int>(shownSize_.width() * 0.9), static_cast<int>(shownSize_.height() * 0.9));
    renderPicture();
}

void TFrmFixImageInfo::ImgQuanClick() {
    // renderPicture recomputes the fitted size from the viewport. With no picture it just clears.
    fit_ = true;
    renderPicture();
}

void TFrmFixImageInfo::ImgYasuoClick() {
    try {
        // The work is done on a copy, so a failed compression leaves bytes_ and image_ untouched.
        // The zoom mode and size are kept.
        QByteArray bytes = bytes_;
        platform::CompressJpeg(bytes);
        const QImage image = platform::decodePicture(bytes);
        if (image.isNull())
            throw platform::JpegError("unreadable");
        bytes_ = bytes;
        image_ = image;
        renderPicture();
        areaChanged();
        tell(QStringLiteral("压缩图片成功.."));
    } catch (const platform::JpegError&) {
        tell(QStringLiteral("压缩图片异常.."));
    }
}

void TFrmFixImageInfo::ImgXuanClick() {
    try {
        // A missing picture is reported with the same 旋转异常 message as a failed encode.
        if (!hasPicture())
            throw platform::JpegError("no picture");
        // A quarter turn clockwise: the pixel (x, y) goes to (old height - 1 - y, x).
        const QImage turned = image_.transformed(QTransform().rotate(90));
        // Stored as a JPEG: a turned photo must not come back as a bitmap many times its size.
        const QByteArray bytes = platform::encodeJpeg(turned);
        bytes_ = bytes;
        image_ = turned;
        // In zoom mode the width and height swap so the turned picture keeps its zoom. Fit mode
        // recomputes the size instead.
        if (!fit_)
            shownSize_.transpose();
        renderPicture();
        areaChanged();
    } catch (const platform::JpegError&) {
        tell(QStringLiteral("旋转异常.."));
    }
}

void TFrmFixImageInfo::ImgPrintClick() {
    if (!hasPicture())
        return;
    // The default printer is used with no print dialog. The image is drawn at device point (100,
    // 100) at its native pixel size.
    QPrinter printer;
    QPainter painter;
    // If the printer cannot be started, the method returns without a message.
    if (!painter.begin(&printer))
        return;
    painter.drawImage(QPoint(100, 100), image_);
    painter.end();
}

void ShowFixImageInfo(int ownerId, const QString& ownerNumber, int ownerKind, int readOnly) {
    // Only readOnly 1 opens the dialog read-only, and any other value is editable.
    TFrmFixImageInfo dlg(ownerId, ownerNumber, ownerKind, readOnly == 1);
    // FormShow runs before exec, so the list is loaded and the entry logged before the dialog
    // appears.
    dlg.FormShow();
    ui::execDialog(dlg);
}

} // namespace core
