#pragma once

#include <QVariantList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace core {
class DataGrid;
class ListModel;
}

namespace organisation {

// "通讯录": names, posts and phone numbers of the staff of every store. Docked.
class TFrmTelS : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTelS(QWidget* parent = nullptr);

    // The post list, the entry log row and the first query; run once, on the first show.
    void FormShow();
    // 刷新: queries with the filters. A failing query leaves the grid as it was.
    void TbRefreshClick();
    void TbExportClick();

    core::ListModel* TelList = nullptr;
    core::DataGrid* DBGrid1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbRefresh = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbExit = nullptr;
    QLineEdit* EdtCode = nullptr;   // 人员编号
    QLineEdit* EdtName = nullptr;   // 姓名
    QComboBox* CBDutyS = nullptr;   // 人员岗位
    QComboBox* CBSigned = nullptr;  // 是否在岗
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPaneNum = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool shown_ = false;
    // The statement of the rows the grid shows, read again when a new one fails.
    QString shownSql_;
    QVariantList shownParams_;
};

} // namespace organisation
