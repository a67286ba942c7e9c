#pragma once

#include "customers/VisitData.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace core {
class DataGrid;
class ListModel;
class ListNavigator;
class TDateEdit;
}

namespace customers {

// The return-visit dialog: "租赁回访" for an order (mode 0, id the order's FixNum) or "客户回访"
// for a customer (any other mode, id the CustomID). It shows the customer and the visits
// recorded so far, and records one more visit per 保存; it stays open for the next one. With a
// list it follows the list (上一条/下一条), reading FixNum or CustomID of the list's row.
class TFrmHuifangEdit : public QDialog {
    Q_OBJECT
public:
    TFrmHuifangEdit(qint64 id, int mode, core::DataGrid* list = nullptr, QWidget* parent = nullptr);
    ~TFrmHuifangEdit() override;

    // Fills the lists, loads the record and writes the entry row of the log.
    void FormShow();
    // Loads the order or customer, its visits, a fresh option list, the operator and today.
    void LoadRecord(qint64 id);
    // The checks, then the save; true when the visit was stored.
    bool SaveVisit();
    VisitEntry ReadEntry() const;

    void btnSaveClick();  // 保存
    void btnPriorClick(); // 上一条
    void btnNextClick();  // 下一条

    qint64 id() const { return id_; }
    VisitMode mode() const { return mode_; }

    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QLabel* lblDanhao = nullptr;

    QLineEdit* edtCustomCode = nullptr;
    QLineEdit* edtCustomName = nullptr;
    QComboBox* cbCustomType = nullptr;
    QLineEdit* edtCustomSex = nullptr;
    QLineEdit* edtCustomTel = nullptr;
    QLineEdit* edtCustomAdder = nullptr;
    QComboBox* cbDepartID = nullptr;
    QLineEdit* edtBirthDate = nullptr;
    QLineEdit* edtDanJifen = nullptr;
    QLineEdit* edtDanMoneys = nullptr;
    QLineEdit* edtCustomNotes = nullptr;

    core::DataGrid* DBGrid1 = nullptr; // the visits so far
    core::ListModel* HistoryList = nullptr;

    QComboBox* cbHuifangEnd = nullptr;        // 对驾驶员
    QComboBox* cbYewuHuifangResult = nullptr; // 对业务员
    QListWidget* lstOptions = nullptr;
    QLineEdit* edtHuifangMan = nullptr;
    core::TDateEdit* edtHuifangDate = nullptr;
    QPlainTextEdit* memNotes = nullptr;

    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void clearCustomer();
    void showCustomer(const VisitCustomer& c);
    void showOrderCustomer(const VisitOrder& o);
    void loadHistory();
    void loadOptions();
    void clearEntry();

    qint64 id_;
    VisitMode mode_;
    QString caption_;
    std::optional<VisitOrder> order_;
    QString customCode_;
    int complaintHeading_ = 0;
    int suggestionHeading_ = 0;
    core::ListNavigator* navigator_ = nullptr;
    bool entryLogged_ = false;
};

// Opens the return-visit dialog modally: mode 0 for the order with that FixNum, any other mode
// for the customer with that CustomID; with a list it follows the list while open.
void ShowHuifangEdit(qint64 id, int mode, core::DataGrid* list = nullptr);

} // namespace customers
