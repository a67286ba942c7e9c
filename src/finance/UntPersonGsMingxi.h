#pragma once

#include "core/lists/QueryListForm.h"

namespace finance {

// "提成明细": the commission per settled document of a pay month, worked out when queried
// (server::ZulinRepCalGsMx); with a person chosen, only his documents and his own amount.
class TFrmPersonGsMingxi : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmPersonGsMingxi(QWidget* parent = nullptr);
    ~TFrmPersonGsMingxi() override;

    void BtnQueryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool preset_ = false;
};

} // namespace finance
