#pragma once

#include <QWidget>

class QListWidget;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace core {

// "数据字典": the dictionary lists on the left, the values of the chosen list on the right.
class TFrm_BJSZ : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_BJSZ(QWidget* parent = nullptr);
    ~TFrm_BJSZ() override;

    void FormShow();
    void TreeChange();
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();

    // The chosen list (-1 when none) and value (-1 when none).
    int currentItemId() const;
    int currentValueOrder() const;

    QTreeWidget* RzTreeView1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QToolButton* BtnAdd = nullptr;
    QToolButton* BtnEdit = nullptr;
    QToolButton* BtnDelete = nullptr;
    QToolButton* BtnExit = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadValues();
    bool closed_ = false;
};

} // namespace core
