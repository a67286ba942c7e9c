#pragma once

#include <QDialog>

class QPushButton;

namespace core {

// "关于..": the program's picture and name.
class TFrmABOUT : public QDialog {
    Q_OBJECT
public:
    explicit TFrmABOUT(QWidget* parent = nullptr);
    QPushButton* btnClose = nullptr; // 关闭
};

void ShowAbout();

} // namespace core
