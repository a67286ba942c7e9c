#pragma once

#include "core/lists/QueryListForm.h"
#include "customers/CallData.h"

namespace customers {

// "来电查询": the incoming calls. Docked from the main menu (来电记录) with its filters; in
// document mode (ShowFixComeTelCx) the filter panel is hidden and the list holds the calls of
// one document. 详情 and a double-click open the linked document in the window of its kind,
// when that window is available; in document mode they do nothing.
class TFrmFixComeTelCx : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmFixComeTelCx(QWidget* parent = nullptr);
    ~TFrmFixComeTelCx() override;

    void FormShow();
    void BtnQueryClick();  // 查询 (in document mode: the document's calls)
    void BtnDetailClick(); // 详情, double-click
    // Switches to document mode for the document's calls (before the form is shown).
    void ShowDocument(const DocumentCalls& document);

    CallFilter panelFilter() const;
    bool isDocumentMode() const { return documentMode_; }
    // The window name and document id that 详情 opens for a row; empty name: nothing to open.
    std::pair<QString, qint64> detailTarget(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateDetail();

    bool callsShown_ = false;
    bool documentMode_ = false;
    DocumentCalls document_;
};

// The calls of a document, modally, as the order windows open them (来电记录): the calls
// linked to the number and the calls from either phone; empty arguments are left out.
void ShowFixComeTelCx(const QString& number, const QString& mobile, const QString& otherPhone);

} // namespace customers
