#pragma once

#include "rental/UntJiuyuan.h"

namespace longterm {

// "长租救援": the rental rescue dialog on a long-term order (its billing modes, its right, print
// and look-up among the long-term orders).
class TFrmCzJiuyuan : public rental::TFrmJiuyuan {
    Q_OBJECT
public:
    explicit TFrmCzJiuyuan(QWidget* parent = nullptr);
};

} // namespace longterm
