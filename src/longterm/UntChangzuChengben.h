#pragma once

#include "documents/UntCarChengben.h"

namespace longterm {

// "长租成本": the rental cost dialog on a long-term order (its billing modes, print and look-up
// among the long-term orders). Opened from the menu only, whose entry carries the right.
class TFrmChangzuChengben : public documents::TFrmCarChengben {
    Q_OBJECT
public:
    explicit TFrmChangzuChengben(QWidget* parent = nullptr);
};

} // namespace longterm
