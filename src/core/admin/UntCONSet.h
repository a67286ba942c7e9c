#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

namespace core {

class DataGrid;
class ListModel;

// The switch list's statement: named switches, whose name or note contains `filter` when it is
// not blank. Values go to `params`.
QString SwitchListStatement(const QString& filter, QVariantList& params);

struct SwitchValue {
    int sysId = 0;
    int value = 0;
    qint64 rowVersion = 0; // the switch row's RowVersion as listed
};
// Writes switch values in one transaction, each into its row as listed (db::updateLoadedRow):
// a switch changed or deleted since is refused and none is written. Database errors propagate.
void SaveSwitchValues(db::Connection& conn, const std::vector<SwitchValue>& values);

// "配置值": the numbered switches of Sysbase, a docked list. 配置值 is edited in the list's own
// copy of the rows until 保存.
class TFrm_CONSet : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_CONSet(QWidget* parent = nullptr);
    ~TFrm_CONSet() override;

    void FormShow();
    void edtFilterChange();
    void btnRefreshClick();
    void btnExportClick();
    void btnSaveClick();
    // The edited values not saved yet.
    std::vector<SwitchValue> pendingValues() const;

    ListModel* ADOQuery1 = nullptr;
    DataGrid* DBGrid1 = nullptr;
    QLineEdit* edtFilter = nullptr;     // 过滤
    std::vector<QLabel*> searchTags;    // 常用搜索标签
    QPushButton* btnRefresh = nullptr;  // 刷新
    QPushButton* btnExport = nullptr;   // 导出
    QPushButton* btnSave = nullptr;     // 保存
    QPushButton* btnExit = nullptr;     // 退出

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openList();

    // The RowVersion of each edited switch as listed, by its key.
    QHash<QString, qint64> listedVersions_;
};

} // namespace core
