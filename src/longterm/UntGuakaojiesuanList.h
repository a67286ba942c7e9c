#pragma once

#include "db/Money.h"
#include "longterm/GuakaoJiesuanSave.h"
#include "longterm/server/GuakaoStages.h"

#include <QHash>
#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace core {
class DataGrid;
class ListModel;
} // namespace core

namespace longterm {

// "挂靠结算": the owner settlement of one affiliation contract over a range of return dates. It
// lists the rentals of the contract's car still owed to the owner (worked out by
// server::P_GuakaoJsList), lets the operator tick rentals and set this time's amount of each
// (ticking proposes what is still owed; 0 <= amount <= owed), and settles them: the payment to the
// owner is collected first (switch 8), then the rentals, the contract's totals, the change rows,
// the owner's SMS and the ledger row are written in one short transaction, then the settlement
// detail is previewed. Docked from the menu, or modal from a contract window.
class TFrmGuakaojiesuanList : public QWidget {
    Q_OBJECT
public:
    explicit TFrmGuakaojiesuanList(QWidget* parent = nullptr);
    ~TFrmGuakaojiesuanList() override;

    static constexpr const char* kGridSection = "DBGrid1_GuakaoJiesuanListCX";

    // Opened from a contract window: closing then only ends the dialog.
    void setModalUse(QDialog* dialog);
    // Once, on the first show: the grid's saved layout and the entry log row.
    void FormShow();

    void BtnQueryClick();     // 查询
    void BtnSaveClick();      // 保存结算
    void BtnDetailClick();    // 单据详情
    void BtnCarCodeClick();   // the number's button: the contract picker
    void SelectAllClick();    // 全选
    void UnselectAllClick();  // 全反选
    void TbSearchClick();     // 搜索
    void TbExportClick();     // 导出
    void SetColumnsClick();   // 设置显示列
    void ResetColumnsClick(); // 恢复默认列
    // A click on the 结算 column of a row: ticks or unticks it.
    void toggleRow(int row);
    // This time's amount of a row as the operator types it into the grid; false (with the
    // refusal shown) when it is not a number between 0 and what is still owed.
    bool setBenci(int row, const QVariant& typed);

    // The contract of the last query.
    const GuakaoContractRef& contract() const { return contract_; }
    // This time's amount of a row (none until ticked, or when emptied).
    std::optional<Money> benci(int row) const;

    QLineEdit* CarCode = nullptr;
    QPushButton* BtnCarCode = nullptr;
    QDateEdit* InOutDate1 = nullptr;
    QDateEdit* InOutDate2 = nullptr;
    QPushButton* BtnQuery = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnDetail = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbSelect = nullptr;
    QToolButton* TbSearch = nullptr;
    QToolButton* TbColumns = nullptr;
    QToolButton* TbExport = nullptr;
    QToolButton* TbExit = nullptr;
    QAction* actSelectAll = nullptr;
    QAction* actUnselectAll = nullptr;
    core::ListModel* GoodsInfo = nullptr;
    core::DataGrid* DBGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPaneNum = nullptr;
    QLabel* StatusPaneSum = nullptr;
    QLabel* StatusPanePaid = nullptr;
    QLabel* StatusPaneDue = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showRows();
    // After a payment: the rentals it paid in full, which the query no longer lists, shown as
    // stored now beside the rentals still owed, so the list shows what the payment changed.
    void keepPaidRows(const std::vector<qint64>& paid);
    void showBenci(int row);
    void updateStatus();
    void exitClick();
    int fieldColumn(const QString& field) const;

    bool shown_ = false;
    bool exitLogged_ = false;
    QDialog* modalDialog_ = nullptr;
    GuakaoContractRef contract_;
    std::vector<server::GuakaoJsRow> rows_;
    QHash<qint64, std::optional<Money>> benci_; // by the rental's FixNum
    bool pushing_ = false;                      // the form itself writes BenciMoneys into the grid
};

} // namespace longterm
