/*
 * Reads and writes INI files as ordered sections of key/value entries held in memory, compares
 * names case-insensitively, and writes each change back at once. reload parses the file into
 * sections_, but first looks in a process-wide cache keyed by path. A cached entry is used when
 * the file's stamp (device, inode, size, modification and change times) still matches the last
 * parse or write. save rewrites the whole file through QSaveFile and stores what it wrote in that
 * cache. One mutex guards the cache, and the setters all go through put and then save.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace platform {

namespace {
// Used for section names and key names alike, so "Colors" and "COLORS" name the same section.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// What tells one state of a file from another: a file replaced (a save writes a new file and
// renames it over the old one), resized, written or its attributes changed.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    // Nanosecond parts are compared as well, so two writes within one second still differ where
    // the file system records them finely.
    timespec modified{};
    timespec changed{};

    // All seven fields must match. A file replaced by a rename gets a new inode even when its size
    // and times look the same.
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
            && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp stampOf(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

std::optional<FileStamp> stampOf(const QString& path) {
    struct stat st {};
    // Goes through the path to whatever file is there now. A missing file gives no stamp.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

// The stamp of the file an open file stands for, whatever is at its name now.
std::optional<FileStamp> stampOf(const QFileDevice& open) {
    struct stat st {};
    // fstat on the descriptor: during a save this is the temporary file QSaveFile writes, not the
    // file it will replace.
    if (open.handle() < 0 || ::fstat(open.handle(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

// The sections of each file as last parsed or written in this process, with the file's stamp then.
struct ParsedFile {
    FileStamp stamp;
    std::vector<IniFile::Section> sections;
};

QMutex& parsedFilesMutex() {
    static QMutex m;
    return m;
}

// Keyed by the path string exactly as given, so two spellings of one file are cached separately.
QHash<QString, ParsedFile>& parsedFiles() {
    static QHash<QString, ParsedFile> files;
    return files;
}

std::optional<std::vector<IniFile::Section>> parsedAsStamped(const QString& path, const FileStamp& stamp) {
    QMutexLocker lock(&parsedFilesMutex());
    const auto it = parsedFiles().constFind(path);
    if (it == parsedFiles().cend() || !(it->stamp == stamp))
        return std::nullopt;
    // Returns a copy, so each IniFile owns its sections and later edits never touch the cache.
    return it->sections;
}

void keepParsed(const QString& path, const FileStamp& stamp, const std::vector<IniFile::Section>& sections) {
    QMutexLocker lock(&parsedFilesMutex());
    // Replaces any earlier entry for the same path.
    parsedFiles().insert(path, {stamp, sections});
}

// After a save: the sections just written, unless the file there now is not the one written (another
// program replaced it in the meantime).
void keepWritten(const QString& path, ino_t written, const std::vector<IniFile::Section>& sections) {
    const auto stamp = stampOf(path);
    // commit renames the written temporary file into place, so the file now at the path should
    // carry the inode stamped before commit. A different inode means another file took its place,
    // and the cache entry is dropped so the next reload parses it.
    if (stamp && stamp->inode == written) {
        keepParsed(path, *stamp, sections);
        return;
    }
    QMutexLocker lock(&parsedFilesMutex());
    parsedFiles().remove(path);
}
} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
    reload();
}

void IniFile::reload() {
    // Cleared first, so a missing or unreadable file reads as empty and madeOwnerOnly_ describes
    // only this reading.
    sections_.clear();
    madeOwnerOnly_ = false;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    if (f.permissions() & kOthers)
        madeOwnerOnly_ = f.setPermissions(kOwnerOnly);
    // Stamped after the permissions are set: setting them changes the file's times.
    const auto stamp = stampOf(f);
    if (stamp) {
        // On a cache hit the cached sections are copied and parse is skipped.
        if (auto parsed = parsedAsStamped(path_, *stamp)) {
            sections_ = std::move(*parsed);
            return;
        }
    }
    parse(f);
    // A file whose stamp cannot be read is parsed but not cached.
    if (stamp)
        keepParsed(path_, *stamp, sections_);
}

void IniFile::parse(QFile& f) {
    QString text = QString::fromUtf8(f.readAll());
    // A leading byte order mark is dropped so that the first header is still recognised.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Section* current = nullptr;
    // Lines are split on LF and a trailing CR is chopped, so both CRLF and LF files read the same.
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            // A repeated header reopens the earlier section of the same name, so its keys merge
            // into that section.
            current = findSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=', lines whose first character is '=', and lines before any header are
        // dropped.
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        // The key is trimmed but the value is kept exactly as written: "Port = 5432" gives key
        // "Port" and value " 5432".
        const QString value = line.mid(eq + 1);
        bool replaced = false;
        // For a duplicate key the later value wins, and the key keeps the position of its first
        // occurrence.
        for (auto& e : current->entries) {
            if (sameName(e.key, key)) {
                e.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.push_back({key, value});
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const auto& s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    for (auto& s : sections_)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

// Uses the first matching section and key. The default is returned when either is missing.
QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
    if (const Section* s = findSection(section))
        for (const auto& e : s->entries)
            if (sameName(e.key, key))
                return e.value;
    return defaultValue;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    if (const Section* s = findSection(section))
        for (const auto& e : s->entries)
            if (sameName(e.key, key))
                return true;
    return false;
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(section))
        for (const auto& e : s->entries)
            out << e.key;
    return out;
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const auto& s : sections_)
        out << s.name;
    return out;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    setValues(section, {{key, value}});
}

void IniFile::setValues(const QString& section, const QList<QPair<QString, QString>>& values) {
    // put changes sections_ before save runs. If save throws, this object keeps the change while
    // the file does not.
    put(section, values);
    save();
}

void IniFile::setValues(const QList<SectionValues>& sections) {
    for (const auto& [section, values] : sections)
        put(section, values);
    save();
}

void IniFile::put(const QString& section, const QList<QPair<QString, QString>>& values) {
    Section* s = findSection(section);
    if (!s) {
        // A new section goes to the end of the file, and new keys go to the end of their section.
        sections_.push_back({section, {}});
        s = &sections_.back();
    }
    for (const auto& [key, value] : values) {
        bool found = false;
        for (auto& e : s->entries) {
            if (sameName(e.key, key)) {
                e.value = value;
                found = true;
                break;
            }
        }
        if (!found)
            s->entries.push_back({key, value});
    }
}

void IniFile::removeKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    // When the section is absent nothing is written. An absent key in a present section still
    // causes a save.
    if (!s)
        return;
    std::erase_if(s->entries, [&](const Entry& e) { return sameName(e.key, key); });
    save();
}

void IniFile::removeSection(const QString& section) {
    // Removes every matching section and saves even when none matched.
    std::erase_if(sections_, [&](const Section& s) { return sameName(s.name, section); });
    save();
}

void IniFile::save() const {
    // Sized first and appended piece by piece: the file holds a section per grid the operator has
    // opened.
    qsizetype size = 0;
    for (const auto& s : sections_) {
        // The 6 covers '[', ']' and two CRLFs (header line and blank line after the section). Each
        // entry adds 3 for '=' and its CRLF. For example, section "A" holding k=v gives 7 + 5 =
        // 12, exactly the length of "[A]\r\n" + "k=v\r\n" + "\r\n".
        size += s.name.size() + 6;
        for (const auto& e : s.entries)
            size += e.key.size() + e.value.size() + 3;
    }
    QString text;
    text.reserve(size);
    for (const auto& s : sections_) {
        text.append(u'[').append(s.name).append(u"]\r\n");
        for (const auto& e : s.entries)
            text.append(e.key).append(u'=').append(e.value).append(u"\r\n");
        text.append(u"\r\n");
    }
    // Creates the parent folder, so saving works even when the settings file and its folder do not
    // exist yet.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile f(path_);
    // The settings may hold the database login: readable by their owner only.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly) || f.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + path_.toStdString());
    // Stamped while the temporary file is still open, because commit closes it.
    const auto written = stampOf(f);
    // commit renames the temporary file over the old one. When it fails, the old file stays as it
    // was.
    if (!f.commit())
        throw std::runtime_error("cannot write " + path_.toStdString());
    keepWritten(path_, written ? written->inode : 0, sections_);
}

} // namespace platform
