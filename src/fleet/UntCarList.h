#pragma once

#include "core/lists/MoveBatch.h"
#include "core/lists/QueryListForm.h"
#include "fleet/CarQueries.h"

#include <QStringList>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace fleet {

// "车辆档案": the docked list of the register. A department tree on the left lists the cars of
// one store (with the two status choices of the filter panel); the filter panel, shown with
// 查询, queries across stores. It opens the record editor, deletes and imports cars, resets an
// ended affiliated car to a company car and moves cars to another store in one transaction.
class TFrmCarList : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmCarList(QWidget* parent = nullptr);
    ~TFrmCarList() override;

    // Shown once: the frame's part (layout, log, lists), then the tree and the filter lists.
    void FormShow();
    void BuildTree();

    // The cars of one department (a click on the tree, any change of its selection).
    void QueryByDepartment(int departId);
    // 查询 of the filter panel.
    void BtnQueryClick();
    void TbQueryClick(); // shows or hides the filter panel

    void TbImportClick(); // 导入 / 导入信息
    void TbAddClick();    // 新增
    void TbEditClick();   // 修改, double click
    void TbDelClick();    // 删除
    void GuakaoToOwnClick();  // 挂靠转自有
    void ChangeDepartClick(); // 更换部门: takes the selected cars as the pending batch
    void DepartChangeClick(); // 部门更换: moves the pending batch to the selected tree node

    // The filter panel as a filter.
    CarListFilter panelFilter() const;
    CarStatus carStatus() const;
    GuakaoStatus guakaoStatus() const;
    int selectedDepartId() const;
    QTreeWidgetItem* treeItemOf(int departId) const;

    const QStringList& pendingPlates() const { return movePicked_.codes; }
    bool pendingSeveral() const { return movePicked_.several; }

    QTreeWidget* TreeView1 = nullptr;
    QToolButton* TbImport = nullptr;
    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDel = nullptr;
    QToolButton* TbQuery = nullptr;
    QMenu* PopupGrid = nullptr;
    QMenu* PopupTree = nullptr;
    QAction* actGuakaoToOwn = nullptr;
    QAction* actChangeDepart = nullptr;
    QAction* actDepartChange = nullptr;
    QLabel* StatusDepart = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runQuery(const CarQuery& query);
    void requery();
    QString currentText(const char* field) const;

    bool carListShown_ = false;
    QTreeWidgetItem* lastQueried_ = nullptr;
    organisation::MoveBatch movePicked_;
    bool movePending_ = false;
    // The last query run, to run it again after a change.
    CarQuery lastCarQuery_;
};

} // namespace fleet
