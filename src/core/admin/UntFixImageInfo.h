#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QVector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace db {
class Connection;
}

namespace core {

// Owner kinds of ImgDataInfo.Flag: each kind's owner ids are a range of their own, so a document,
// a car, an accident record and a customer with equal ids never see each other's pictures.
enum ImgOwnerKind {
    ImgOwnerDocument = 0, // a rental-family document (CarRepInfo.FixNum)
    ImgOwnerAccident = 1, // an accident record (CarFuzhuInfo)
    ImgOwnerCustomer = 2, // a customer (CustomInfo.CustomID)
    ImgOwnerVehicle = 3,  // a car of the vehicle register (its photo)
};

// The stored pictures of one owner: data functions.
namespace images {

// Files larger than this are recompressed on loading when switch 4 is set.
inline constexpr qint64 kAutoCompressBytes = 204800;

// The ids of the owner's pictures, in the order they were added.
QVector<int> listPictures(db::Connection& conn, int ownerId, int ownerKind);
// The stored bytes of one of the owner's pictures (empty when it has none).
QByteArray loadPicture(db::Connection& conn, int id, int ownerId, int ownerKind);
int addPicture(db::Connection& conn, int ownerId, int ownerKind, const QByteArray& bytes);
// Replaces the picture's bytes; refused with db::RowGone, nothing written, when the picture was
// deleted meanwhile.
void updatePicture(db::Connection& conn, int id, int ownerId, int ownerKind, const QByteArray& bytes);
void deletePicture(db::Connection& conn, int id, int ownerId, int ownerKind);

} // namespace images

// "图片管理": the pictures of one owner, added, replaced, deleted, browsed, zoomed, turned,
// recompressed, saved to a file and printed. Nothing is written before 保存 (删除 aside).
class TFrmFixImageInfo : public QDialog {
    Q_OBJECT
public:
    TFrmFixImageInfo(int ownerId, const QString& ownerNumber, int ownerKind, bool readOnly, QWidget* parent = nullptr);
    ~TFrmFixImageInfo() override;

    // The entry row of the log and the list of pictures.
    void FormShow();
    void LoadList(int preferId = -1);

    void BtnUPClick();     // 上一图
    void BtnDownClick();   // 下一图
    void BtnAddClick();    // 新增
    void BtnEditClick();   // 修改
    void BtnDelClick();    // 删除
    void BtnCancelClick(); // 取消
    void BtnSaveClick();   // 保存
    void ImgAddClick();    // 添加
    void ImgDelClick();    // 清除
    void ImgLinwaiClick(); // 另存
    void ImgMaxClick();    // 放大
    void ImgMinClick();    // 缩小
    void ImgYasuoClick();  // 压缩
    void ImgXuanClick();   // 旋转
    void ImgQuanClick();   // 全图
    void ImgPrintClick();  // 打印

    // Loads a picture file into the picture area (recompressed under switch 4 when larger than
    // 204800 bytes); false after "打开图片文件异常.." when it cannot be read.
    bool LoadFile(const QString& path);

    // The picture area: the picture shown.
    const QImage& picture() const { return image_; }
    bool hasPicture() const { return !image_.isNull(); }
    void setPicture(const QByteArray& bytes, const QImage& image);
    void clearPicture();

    int currentId() const { return currentId_; }
    int pictureCount() const { return static_cast<int>(ids_.size()); }
    bool isFitting() const { return fit_; }
    QSize shownSize() const { return shownSize_; }

    QLabel* LabNum = nullptr;
    QToolButton* BtnUP = nullptr;
    QToolButton* BtnDown = nullptr;
    QToolButton* BtnAdd = nullptr;
    QToolButton* BtnEdit = nullptr;
    QToolButton* BtnDel = nullptr;
    QToolButton* BtnCancel = nullptr;
    QToolButton* BtnSave = nullptr;
    QToolButton* BtnExit = nullptr;
    QPushButton* ImgAdd = nullptr;
    QPushButton* ImgDel = nullptr;
    QPushButton* ImgLinwai = nullptr;
    QPushButton* ImgMax = nullptr;
    QPushButton* ImgMin = nullptr;
    QPushButton* ImgYasuo = nullptr;
    QPushButton* ImgXuan = nullptr;
    QPushButton* ImgQuan = nullptr;
    QPushButton* ImgPrint = nullptr;
    QPushButton* ImgClose = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusCount = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showCurrent();
    void renderPicture();
    void setEditButtons(bool add, bool edit, bool del, bool save, bool up, bool down);
    void applyReadOnly();
    // The picture area changed: 保存 stores it when there is a picture row or a new one.
    void areaChanged();
    QString askPictureFile();

    int ownerId_;
    QString ownerNumber_;
    int ownerKind_;
    bool readOnly_;
    QVector<int> ids_;
    int index_ = -1;
    int currentId_ = -1;
    bool newPicture_ = false; // 新增 is waiting for 保存
    QByteArray bytes_;
    QImage image_;
    bool fit_ = true;
    QSize shownSize_;
    bool entryLogged_ = false;
};

// Opens the picture manager modally for one owner; read-only when `readOnly` is 1.
void ShowFixImageInfo(int ownerId, const QString& ownerNumber, int ownerKind, int readOnly);

} // namespace core
