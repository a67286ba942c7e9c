#include "fleetrecords/TrackingPage.h"

#include "core/base/UiHooks.h"
#include "core/base/Ucommon.h"
#include "fleetrecords/CarRecords.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

// A page that keeps what it is told to itself: console messages (which name the page's
// address) go nowhere.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

} // namespace

TFrmGps::TFrmGps(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFrmGps"_s);
    resize(1000, 680);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TFrmGps::~TFrmGps() {
    // The page goes before its profile.
    delete ChrIE;
    ChrIE = nullptr;
}

// The browser starts with the window: building the window alone starts no browser engine.
void TFrmGps::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (ChrIE)
        return;
    // A profile without a storage name is off the record: history, cache and cookies live in
    // memory and go with the window.
    profile_ = new QWebEngineProfile(this);
    ChrIE = new QWebEngineView(this);
    ChrIE->setObjectName(u"ChrIE"_s);
    ChrIE->setPage(new QuietPage(profile_, ChrIE));
    ChrIE->setContextMenuPolicy(Qt::NoContextMenu);
    layout()->addWidget(ChrIE);
    ChrIE->load(QUrl(address_));
}

void ShowTrackingPage(const QString& caption, const QString& address) {
    if (address.trimmed().isEmpty()) {
        core::ShowInfo(u"本功能需要设置定位接口才能使用<需定位器硬件支持>.."_s);
        return;
    }
    TFrmGps form;
    form.setWindowTitle(caption);
    form.setAddress(address);
    ui::execDialog(form);
}

} // namespace fleet
