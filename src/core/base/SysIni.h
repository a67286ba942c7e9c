#pragma once

#include "db/Connection.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <utility>

namespace platform {
class IniFile;
}

namespace core {

// The eleven interface colours of [ColorSetup], in the order of the settings file.
enum class UiColor {
    SetColor, JianbianColor, DaohangBenginColor, DaohangEndColor, SetGridLinsColor, SetGridFixedColor,
    BtnFrameColor, EditFrameColor, DSColor, FsColor, EditColor,
};
inline constexpr int kUiColorCount = 11;

// SYS.INI in the data folder, read through one typed class with one table of defaults.
// A missing file, section or key gives the default; reading never creates the file. A file
// that others may read (one written by hand) is made its owner's only when it is read, and the
// error file says so.
class SysIni {
public:
    SysIni();
    explicit SysIni(const QString& path);
    ~SysIni();

    static QString defaultPath();

    QString value(const QString& section, const QString& key) const;  // with the table's default
    // The table's default of a key (empty when it has none).
    static QString defaultValue(const QString& section, const QString& key);
    void setValue(const QString& section, const QString& key, const QString& value);
    // Sections without defaults (grid layouts): presence of a key, several keys written at once,
    // a whole section removed.
    bool contains(const QString& section, const QString& key) const;
    void setValues(const QString& section, const QList<QPair<QString, QString>>& values);
    // The keys of several sections (section, its keys), written at once.
    void setValues(const QList<std::pair<QString, QList<QPair<QString, QString>>>>& sections);
    void removeSection(const QString& section);

    // [SrfNameSet]: the input method, empty unless switched on with qiyong other than "0".
    QString imeName() const;
    // [Self_Set]
    QString feedbackFlag() const { return value(QStringLiteral("Self_Set"), QStringLiteral("FeedbackFlag")); }
    QString logname() const { return value(QStringLiteral("Self_Set"), QStringLiteral("Logname")); }
    void setLogname(const QString& text) { setValue(QStringLiteral("Self_Set"), QStringLiteral("Logname"), text); }
    // The folder the call capture writes its recordings into (empty: none set).
    QString recordPath() const { return value(QStringLiteral("Self_Set"), QStringLiteral("RecordPath")).trimmed(); }
    // [ColorSetup]
    static QString colorKey(UiColor c);
    QString colorText(UiColor c) const;
    // [Database]
    db::ConnectionSettings databaseSettings() const;
    // [Tracking] ServiceAddress: the vehicle tracking service the tracking address is built on.
    QString trackingServiceAddress() const { return value(QStringLiteral("Tracking"), QStringLiteral("ServiceAddress")).trimmed(); }
    // [Security]. The ADMIN master password is not here: its hash is kept in the shared
    // database (core::server::masterPasswordHash), where no workstation's file can replace it.
    // The initial password of new operator accounts ("1" unless set); an operator who logs in
    // with it sets his own before the main window opens.
    QString defaultPassword() const;
    quint16 scramblerKey() const;
    int scramblerRounds() const;

private:
    std::unique_ptr<platform::IniFile> ini_;
};

// A colour as SYS.INI keeps it: a colour name ("clWhite") or "$" + 8 hex digits (00BBGGRR).
// Anything else gives an invalid colour.
QColor colorFromIni(const QString& text);
QString colorToIni(const QColor& color);

} // namespace core
