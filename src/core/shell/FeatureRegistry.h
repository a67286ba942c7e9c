#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <functional>
#include <map>

namespace core {

// Menu entries, desktop buttons and links find the feature they open here, by the feature's
// key (the form class name the documents give, e.g. "TFrmCarList", or a show procedure's name,
// e.g. "ShowXuhaoNo"). An entry whose feature is not registered is shown disabled.
class FeatureRegistry {
public:
    using Opener = std::function<void()>;
    // A window opened on one saved record by its key: a document window (FixNum), or a dialog
    // acting on one customer.
    using DocumentOpener = std::function<void(qint64 id)>;
    // A window opened for one car by its plate (a new vehicle record of the car).
    using CarOpener = std::function<void(const QString& plate)>;

    static FeatureRegistry& instance();

    void add(const QString& key, Opener open);
    void remove(const QString& key);
    bool has(const QString& key) const;
    // Opens the feature; false when none is registered under the key.
    bool open(const QString& key) const;
    QStringList keys() const;

    // The windows opened on one record, by their show procedure's name ("OpenFixInfo",
    // "ShowYuyueDan", "ShowChongzhiDuihuan(1)"...), for callers that open them on a given
    // record; registered by the subsystem that builds the window. remove() drops these too.
    void addDocument(const QString& key, DocumentOpener open);
    bool hasDocument(const QString& key) const;
    QStringList documentKeys() const;
    // Opens the window on the document; false when none is registered under the key.
    bool openDocument(const QString& key, qint64 id) const;

    // The windows opened for one car by its plate, by their show procedure's name
    // ("ShowSelfCarInfoEdit", "ShowCarBaoYangEdit"...); registered by the subsystem that builds
    // them. remove() drops these too.
    void addCarAction(const QString& key, CarOpener open);
    bool hasCarAction(const QString& key) const;
    QStringList carActionKeys() const;
    // Opens the window for the car; false when none is registered under the key.
    bool openCarAction(const QString& key, const QString& plate) const;

private:
    std::map<QString, Opener> features_;
    std::map<QString, DocumentOpener> documents_;
    std::map<QString, CarOpener> carActions_;
};

// Registers the features of the application core (called once at start-up).
void registerCoreFeatures();
// Parts of it, each in the file of the forms it registers.
void registerMainWindowFeatures(); // main window, settings, switch list, about, feedback
void registerListFeatures();       // dictionary, pick dialogs, report templates
void registerAdminFeatures();      // regions, accounts, rights, log viewer, terminals, Excel import

} // namespace core
