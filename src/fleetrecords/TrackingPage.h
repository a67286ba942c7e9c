#pragma once

#include <QDialog>
#include <QString>

class QWebEngineProfile;
class QWebEngineView;

namespace fleet {

// The tracking service's page in an embedded browser, modal. The address may carry the
// tracking account in its query, so the window keeps it to itself: the page runs in a profile
// that writes no history, cache or cookies to disk, nothing opens in the desktop browser (links
// asking for a new window are ignored), the page's title and console messages are not shown or
// logged, and the address is never logged.
class TFrmGps : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGps(QWidget* parent = nullptr);
    ~TFrmGps() override;

    void setAddress(const QString& address) { address_ = address; }
    const QString& address() const { return address_; }

    QWebEngineView* ChrIE = nullptr; // the browser, from the first show

protected:
    // Builds the browser and loads the kept address when the window is shown.
    void showEvent(QShowEvent* event) override;

private:
    QWebEngineProfile* profile_ = nullptr;
    QString address_;
};

} // namespace fleet
