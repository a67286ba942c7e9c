#pragma once

#include "platform/report/ReportPrint.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace platform::report {

// The report designer: page settings, bands and their items in tables, the template's source
// text, and a live preview of the first page fed with sample data. "保存" writes the template to
// its file.
class ReportDesignerDialog : public QDialog {
    Q_OBJECT
public:
    ReportDesignerDialog(ReportTemplate tpl, QString path, ReportData sample, ModalRunner runModal,
                         QWidget* parent = nullptr);

    // The template as edited now, and as last saved (the loaded one until saved).
    const ReportTemplate& currentTemplate() const { return tpl_; }
    const ReportTemplate& savedTemplate() const { return saved_; }
    bool isModified() const { return modified_; }

    bool saveClick();
    // Replaces the template by a source text; false (with the reason shown) when it is no template.
    bool setSourceText(const QString& text);
    void setPageHeightMm(double mm);
    // Adds a text item to the band in the band table's current row.
    void addTextItem(const QString& text);

    QDoubleSpinBox* EdtWidth = nullptr;
    QDoubleSpinBox* EdtHeight = nullptr;
    QTableWidget* GridBands = nullptr;
    QTableWidget* GridItems = nullptr;
    QPlainTextEdit* MemoSource = nullptr;
    PagePreview* Preview = nullptr;
    QLabel* LabelState = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnClose = nullptr;

    // Closing asks whether to save a modified template.
    void reject() override;

private:
    void refreshAll();
    void refreshBands();
    void refreshItems();
    void refreshPreview();
    // The source text from the template (without feeding it back).
    void refreshSource();
    void fromPageFields();
    void fromBandTable();
    void fromItemTable();
    void changed();

    ReportTemplate tpl_;
    ReportTemplate saved_;
    QString path_;
    ReportData sample_;
    ModalRunner runModal_;
    bool modified_ = false;
    bool updating_ = false;
    QTimer* sourceTimer_ = nullptr;
};

} // namespace platform::report
