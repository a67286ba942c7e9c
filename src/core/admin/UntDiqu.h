#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Connection;
}

namespace core {

// The region table Diqu: data functions, no widgets.
namespace diqu {

struct Region {
    int id = 0;
    QString code;
    QString name;
    std::optional<int> parentId; // none for a top region
    QString paths;               // ",3,17,"
    qint64 rowVersion = 0;
};

struct RegionNode {
    int id = 0;
    QString name;
    std::vector<RegionNode> children;
};

std::vector<Region> loadRegions(db::Connection& conn);
std::optional<Region> findRegion(db::Connection& conn, int id);
// The tree: top regions are those without a parent; a region is placed under its parent
// whatever order the rows come in, and a region whose parent is missing is not shown.
// Siblings keep the order of their ids.
std::vector<RegionNode> buildTree(const std::vector<Region>& regions);

// Adds a region under a parent (-1 or an unknown id: a top region) with its path; returns its id.
int addRegion(db::Connection& conn, int parentId, const QString& code, const QString& name);
// Changes code and name of the region as loaded (db::updateLoadedRow: one changed or deleted since
// is refused, nothing written).
void updateRegion(db::Connection& conn, const Region& loaded, const QString& code, const QString& name);
// Deletes the region unless it has sub-regions, a sub-region added at another desk meanwhile
// included; false, nothing deleted, when it has. A region deleted already counts as deleted.
bool deleteRegion(db::Connection& conn, int id);
// What a pick writes into the address edit: the parent's name directly followed by the region's.
QString pickText(db::Connection& conn, int id);

} // namespace diqu

// "区域地址": the region tree, maintained in a modal window or dropped down under an address edit
// as a picker.
class TFrmDiqu : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Maintenance, Picker };
    explicit TFrmDiqu(Mode mode = Mode::Maintenance, QWidget* parent = nullptr);
    ~TFrmDiqu() override;

    Mode mode() const { return mode_; }
    // The edit a pick writes into (picker mode).
    void setTargetEdit(QLineEdit* edit) { target_ = edit; }

    // Loads the tree; in maintenance mode also writes the entry row of the operation log.
    void FormShow();
    void LoadTree();
    int selectedRegionId() const;      // -1 when none
    bool selectRegion(int id);         // selects the node of a region; false when not shown

    // Context menu commands.
    void N1Click(); // 新增根目录
    void N2Click(); // 新建子目录
    void N3Click(); // 修改
    void N4Click(); // 删除
    void N5Click(); // 刷新
    // Picker: the selected region into the edit, then close.
    void ChooseSelected();

    QTreeWidget* TreeView1 = nullptr;
    QToolBar* ToolBar1 = nullptr; // the menu's commands as buttons (maintenance)
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;
    QAction* N6 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void addNodes(QTreeWidgetItem* parent, const std::vector<diqu::RegionNode>& nodes);

    Mode mode_;
    QPointer<QLineEdit> target_;
    bool entryLogged_ = false;
};

// Opens the tree for maintenance, modally (main menu "地区设置").
void ShowDiqu();

} // namespace core
