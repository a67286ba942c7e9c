#pragma once

#include "core/lists/QueryListForm.h"
#include "rental/status/OkCarSearchQuery.h"

class QCheckBox;

namespace core {
class TDateEdit;
}

namespace rental {

// "可租车辆": the usable cars that no open order occupies over the asked period and, as ticked,
// no reservation, internal use or repair either; filtered by plate, model, colour, type, store
// and fuel. A docked list of the frame; it queries only on 查询.
class TFrmOKCarSearch : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmOKCarSearch(QWidget* parent = nullptr);

    // Shown once: the frame's part, the filter lists and the period (now to now + 30 days).
    void FormShow();
    // 查询: nothing happens unless both dates hold a date and time.
    void BtnQueryClick();
    // The panel as a search.
    OkCarSearch panelSearch() const;

    core::TDateEdit* DTPBeginTime = nullptr;
    core::TDateEdit* DTPEndTime = nullptr;
    QCheckBox* CBYue = nullptr;
    QCheckBox* CBSelf = nullptr;
    QCheckBox* CBBaoyang = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool searchShown_ = false;
};

} // namespace rental
