#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace platform {

namespace {
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
    reload();
}

void IniFile::reload() {
    sections_.clear();
    madeOwnerOnly_ = false;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    if (f.permissions() & kOthers)
        madeOwnerOnly_ = f.setPermissions(kOwnerOnly);
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Section* current = nullptr;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            current = findSection(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        bool replaced = false;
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
    Section* s = findSection(section);
    if (!s) {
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
    save();
}

void IniFile::removeKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s)
        return;
    std::erase_if(s->entries, [&](const Entry& e) { return sameName(e.key, key); });
    save();
}

void IniFile::removeSection(const QString& section) {
    std::erase_if(sections_, [&](const Section& s) { return sameName(s.name, section); });
    save();
}

void IniFile::save() const {
    QString text;
    for (const auto& s : sections_) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const auto& e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile f(path_);
    // The settings may hold the database login: readable by their owner only.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly)
        || f.write(text.toUtf8()) < 0 || !f.commit())
        throw std::runtime_error("cannot write " + path_.toStdString());
}

} // namespace platform
