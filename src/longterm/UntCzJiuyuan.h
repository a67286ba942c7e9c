#pragma once

#include "documents/UntJiuyuan.h"

namespace longterm {

// "长租救援": the rental rescue dialog on a long-term order (its billing modes, its right, print
// and look-up among the long-term orders). The rescue fee is a charge of the order's receivable,
// which follows it in the same transaction.
class TFrmCzJiuyuan : public documents::TFrmJiuyuan {
    Q_OBJECT
public:
    explicit TFrmCzJiuyuan(QWidget* parent = nullptr);

protected:
    bool commit() override;
};

} // namespace longterm
