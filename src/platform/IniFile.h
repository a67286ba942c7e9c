#pragma once

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <utility>
#include <vector>

class QFile;

namespace platform {

// A small INI file reader and writer that keeps values as they are written (no quoting or
// escaping) and keeps the order of sections and keys. Section and key names compare without
// regard to letter case, as the settings files have always been read. UTF-8.
// A file is parsed once per process while it stays as it was last read or written here (same
// file, size and times): every form reads its grid layout from the workstation's settings file,
// which holds a section per grid and grows with every window the operator has opened.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    // Re-reads the file; a missing file is an empty one. A file that others may read or write
    // (one written by hand) is made readable and writable by its owner only: it may hold the
    // database login.
    void reload();
    // Whether the last reading made the file its owner's only.
    bool madeOwnerOnly() const { return madeOwnerOnly_; }

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool contains(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    QStringList keys(const QString& section) const;
    QStringList sections() const;

    // Each change is written to the file at once, readable and writable by its owner only;
    // throws std::runtime_error when it cannot be.
    void setValue(const QString& section, const QString& key, const QString& value);
    // Sets several keys of one section and writes the file once.
    void setValues(const QString& section, const QList<QPair<QString, QString>>& values);
    // The keys of several sections, written once.
    using SectionValues = std::pair<QString, QList<QPair<QString, QString>>>;
    void setValues(const QList<SectionValues>& sections);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    struct Entry { QString key; QString value; };
    struct Section { QString name; std::vector<Entry> entries; };

private:

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    void put(const QString& section, const QList<QPair<QString, QString>>& values);
    void parse(QFile& f);
    void save() const;

    QString path_;
    std::vector<Section> sections_;
    bool madeOwnerOnly_ = false;
};

} // namespace platform
