#pragma once

class QLineEdit;

namespace core {

class TFrmDiqu;

// Drops the region tree under an address edit, as wide as `width` (the edit's width when
// negative) and 300 pixels high, without blocking. A double-click or Enter writes the chosen
// region's parent name followed by its name into the edit; Esc, or a click elsewhere, closes it
// and leaves the edit as it was. The picker frees itself when it closes.
TFrmDiqu* ShowDiquSelect(QLineEdit* edit, int width);

} // namespace core
