#pragma once

#include <QDialog>
#include <QHash>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace reports {

// 每日总揽: one day's figures of the operator's stores in labelled fields, from
// P_RepSearch_DaySum. Modal; freed when closed.
class TFrmDayInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDayInfo(QWidget* parent = nullptr);
    ~TFrmDayInfo() override;

    // The field showing a result column, by the column's name; nullptr when there is none.
    QLineEdit* field(const QString& name) const { return fields_.value(name); }
    QLabel* label(const QString& name) const { return labels_.value(name); }

    // Runs the query for the picker's day and fills the fields.
    void QueryDay();
    void BtnPrintClick();
    void BtnCloseClick();

    QDateEdit* DTPDate = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHash<QString, QLineEdit*> fields_;
    QHash<QString, QLabel*> labels_;
    bool entered_ = false;
};

// Opens the daily overview modally.
void ShowDayInfo();

} // namespace reports
