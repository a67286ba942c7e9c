/*
 * Backs SysIni with one settings file and a fixed table of defaults. Every read goes through
 * value, which asks the platform IniFile for a key and passes it the table's default for that
 * section and key, matched without regard to case. A missing file, section or key therefore yields
 * the table value, or empty text when the table has no row. The typed getters (input method,
 * colours, database, security) build on value and add their own parsing and fallbacks. Colours are
 * stored either as a name from a fixed map or as "$" plus eight hex digits in blue-green-red
 * order, and colorFromIni and colorToIni convert between that text and QColor.
 */
#include "core/base/SysIni.h"

#include "core/base/OperationLog.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QHash>

namespace core {

namespace {

// One row of the defaults table: a section, a key and the text returned when the file lacks that
// key. All three are string literals with static lifetime.
struct Default {
    const char* section;
    const char* key;
    const char* value;
};

// The one table of defaults.
const Default kDefaults[] = {
    {"SrfNameSet", "ImeName", ""},
    {"SrfNameSet", "qiyong", "0"},
    {"Self_Set", "FeedbackFlag", "0"},
    {"Self_Set", "Logname", ""},
    {"Self_Set", "RecordPath", ""},
    {"ColorSetup", "SetColor", "$00F6E5C3"},
    {"ColorSetup", "JianbianColor", "$00FDDE89"},
    {"ColorSetup", "DaohangBenginColor", "$00F0C40F"},
    {"ColorSetup", "DaohangEndColor", "$00FCE9D9"},
    {"ColorSetup", "SetGridLinsColor", "clBtnShadow"},
    {"ColorSetup", "SetGridFixedColor", "$00B99D7F"},
    {"ColorSetup", "BtnFrameColor", "$00743C00"},
    {"ColorSetup", "EditFrameColor", "$00B99D7F"},
    {"ColorSetup", "DSColor", "$00EFEFEF"},
    {"ColorSetup", "FsColor", "$00C8FFFF"},
    {"ColorSetup", "EditColor", "clWhite"},
    {"Database", "Driver", "sqlite"},
    {"Database", "File", ""},
    {"Database", "Host", "localhost"},
    {"Database", "Port", "5432"},
    {"Database", "Name", "dorvane"},
    {"Database", "User", ""},
    {"Database", "Password", ""},
    {"Database", "SslMode", "prefer"},
    {"Tracking", "ServiceAddress", "http://localhost:8090"},
    {"Security", "DefaultPassword", "1"},
    {"Security", "ScramblerKey", "29573"},
    {"Security", "ScramblerRounds", "7"},
    // Programs of the help and system menus: alternatives separated by ";", the first found runs.
    {"Programs", "HelpFile", "rumen.chm"},
    {"Programs", "Calculator", "gnome-calculator;kcalc;galculator;mate-calc;qalculate-gtk;xcalc"},
    {"Programs", "Editor", "gnome-text-editor;gedit;kate;kwrite;mousepad;pluma;xed;featherpad;leafpad"},
    {"Programs", "PgDump", "pg_dump"},
};

// Scans kDefaults in order and compares section and key case-insensitively, so "database"/"driver"
// finds the Database/Driver row. The first match wins, and no match gives an empty QString, which
// value then passes on as the fallback.
QString defaultFor(const QString& section, const QString& key) {
    for (const auto& d : kDefaults)
        if (section.compare(QLatin1String(d.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(d.value);
    return {};
}

// Indexed by the integer value of UiColor, so its order and length must match that enum's
// declaration.
const char* const kColorKeys[] = {
    "SetColor", "JianbianColor", "DaohangBenginColor", "DaohangEndColor", "SetGridLinsColor", "SetGridFixedColor",
    "BtnFrameColor", "EditFrameColor", "DSColor", "FsColor", "EditColor",
};

// The colour names the settings files use, with the colours they stand for here.
const QHash<QString, QColor>& namedColors() {
    // Built once on first use as a function-local static and shared by colorFromIni and
    // colorToIni. clWindow has the same colour as clWhite, so a reverse lookup by colour could
    // meet either name.
    static const QHash<QString, QColor> map = {
        {QStringLiteral("clBlack"), QColor(0, 0, 0)},         {QStringLiteral("clMaroon"), QColor(128, 0, 0)},
        {QStringLiteral("clGreen"), QColor(0, 128, 0)},       {QStringLiteral("clOlive"), QColor(128, 128, 0)},
        {QStringLiteral("clNavy"), QColor(0, 0, 128)},        {QStringLiteral("clPurple"), QColor(128, 0, 128)},
        {QStringLiteral("clTeal"), QColor(0, 128, 128)},      {QStringLiteral("clGray"), QColor(128, 128, 128)},
        {QStringLiteral("clSilver"), QColor(192, 192, 192)},  {QStringLiteral("clRed"), QColor(255, 0, 0)},
        {QStringLiteral("clLime"), QColor(0, 255, 0)},        {QStringLiteral("clYellow"), QColor(255, 255, 0)},
        {QStringLiteral("clBlue"), QColor(0, 0, 255)},        {QStringLiteral("clFuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("clAqua"), QColor(0, 255, 255)},      {QStringLiteral("clWhite"), QColor(255, 255, 255)},
        {QStringLiteral("clBtnFace"), QColor(240, 240, 240)}, {QStringLiteral("clBtnShadow"), QColor(160, 160, 160)},
        {QStringLiteral("clWindow"), QColor(255, 255, 255)},  {QStringLiteral("clWindowText"), QColor(0, 0, 0)},
        {QStringLiteral("clSkyBlue"), QColor(166, 202, 240)}, {QStringLiteral("clCream"), QColor(255, 251, 240)},
        {QStringLiteral("clMoneyGreen"), QColor(192, 220, 192)}, {QStringLiteral("clMedGray"), QColor(160, 160, 164)},
    };
    return map;
}

} // namespace

// Delegates to the path constructor with SYS.INI in the data folder.
SysIni::SysIni() : SysIni(defaultPath()) {}

// The IniFile is owned by the unique_ptr for the object's lifetime. When madeOwnerOnly reports
// that it narrowed the file's permissions, an error block naming the path in native separators is
// appended.
SysIni::SysIni(const QString& path) : ini_(std::make_unique<platform::IniFile>(path)) {
    if (ini_->madeOwnerOnly())
        AppendErrorBlock(QStringLiteral("%1 其他用户可以读取（可能含数据库登录密码），已改为只有本用户可以读写")
                             .arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("SysIni"), QStringLiteral("SysIni"), QStringLiteral("读取设置"), QString());
}

// Defined here, where IniFile is a complete type, so the unique_ptr can destroy it; the header
// only forward-declares that class.
SysIni::~SysIni() = default;

QString SysIni::defaultPath() {
    return platform::dataFile(QStringLiteral("SYS.INI"));
}

// Static: it reads only the table, never the file.
QString SysIni::defaultValue(const QString& section, const QString& key) {
    return defaultFor(section, key);
}

// The table default is computed first and handed to IniFile as the fallback. A key absent from the
// file reads as its default (Database/Port gives "5432"), and a key with no table row reads as
// empty.
QString SysIni::value(const QString& section, const QString& key) const {
    return ini_->value(section, key, defaultFor(section, key));
}

void SysIni::setValue(const QString& section, const QString& key, const QString& value) {
    ini_->setValue(section, key, value);
}

// Reports only what the file holds; table defaults do not count, so a key that reads as its
// default can still be absent here.
bool SysIni::contains(const QString& section, const QString& key) const {
    return ini_->contains(section, key);
}

void SysIni::setValues(const QString& section, const QList<QPair<QString, QString>>& values) {
    ini_->setValues(section, values);
}

void SysIni::setValues(const QList<std::pair<QString, QList<QPair<QString, QString>>>>& sections) {
    ini_->setValues(sections);
}

void SysIni::removeSection(const QString& section) {
    ini_->removeSection(section);
}

// qiyong is compared as exact text. Only "0", the table's default, switches the input method off;
// any other text, such as "1" or "no", switches it on and returns ImeName.
QString SysIni::imeName() const {
    if (value(QStringLiteral("SrfNameSet"), QStringLiteral("qiyong")) == QStringLiteral("0"))
        return {};
    return value(QStringLiteral("SrfNameSet"), QStringLiteral("ImeName"));
}

// The enum's integer value indexes kColorKeys: UiColor::SetColor (0) gives "SetColor" and
// UiColor::EditColor (10) gives "EditColor".
QString SysIni::colorKey(UiColor c) {
    return QString::fromLatin1(kColorKeys[static_cast<int>(c)]);
}

// Returns the raw text (a name or $-hex) with the table default applied; colorFromIni turns it
// into a QColor.
QString SysIni::colorText(UiColor c) const {
    return value(QStringLiteral("ColorSetup"), colorKey(c));
}

db::ConnectionSettings SysIni::databaseSettings() const {
    const QString section = QStringLiteral("Database");
    db::ConnectionSettings s;
    // Driver is trimmed and lower-cased, so "PostgreSQL " and "QPSQL" both select the server
    // dialect. Any other value, including the default "sqlite", falls to the SQLite branch.
    const QString driver = value(section, QStringLiteral("Driver")).trimmed().toLower();
    if (driver == QStringLiteral("postgresql") || driver == QStringLiteral("postgres") || driver == QStringLiteral("qpsql")) {
        s.dialect = db::Dialect::Postgres;
        s.host = value(section, QStringLiteral("Host")).trimmed();
        // toInt yields 0 for empty or non-numeric text, and the check below replaces that with
        // 5432.
        s.port = value(section, QStringLiteral("Port")).toInt();
        if (s.port <= 0)
            s.port = 5432;
        s.name = value(section, QStringLiteral("Name")).trimmed();
        s.user = value(section, QStringLiteral("User")).trimmed();
        // Unlike the other fields, the password is not trimmed.
        s.password = value(section, QStringLiteral("Password"));
        s.sslMode = value(section, QStringLiteral("SslMode")).trimmed().toLower();
    } else {
        s.dialect = db::Dialect::Sqlite;
        QString file = value(section, QStringLiteral("File")).trimmed();
        // An empty File, which is the table default, places the database file in the data folder.
        if (file.isEmpty())
            file = platform::dataFile(QStringLiteral("dorvane.db"));
        s.sqliteFile = file;
    }
    return s;
}

QString SysIni::defaultPassword() const {
    return value(QStringLiteral("Security"), QStringLiteral("DefaultPassword"));
}

quint16 SysIni::scramblerKey() const {
    bool ok = false;
    const uint key = value(QStringLiteral("Security"), QStringLiteral("ScramblerKey")).toUInt(&ok);
    // Accepts only text that parses as an unsigned number no larger than 0xFFFF. "70000" or "abc"
    // give the built-in value, which equals the table default, so a bad value behaves like an
    // absent one.
    return ok && key <= 0xFFFF ? static_cast<quint16>(key) : quint16(29573);
}

int SysIni::scramblerRounds() const {
    bool ok = false;
    const int rounds = value(QStringLiteral("Security"), QStringLiteral("ScramblerRounds")).toInt(&ok);
    // Zero, negative or unparsable round counts fall back to 7, the table default.
    return ok && rounds > 0 ? rounds : 7;
}

QColor colorFromIni(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint v = text.mid(1).toUInt(&ok, 16);
        // The size test demands "$" plus exactly eight digits, so "$FF" parses but is refused. The
        // top byte is accepted but does not affect the colour.
        if (!ok || text.size() != 9)
            return {};
        // The low byte is red, the next is green and the third is blue: "$000080FF" gives v =
        // 0x80FF, so red 255, green 128, blue 0.
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    // Searched linearly because QHash keys are case-sensitive while names are accepted in any
    // case, such as "CLWHITE".
    for (auto it = namedColors().begin(); it != namedColors().end(); ++it)
        if (it.key().compare(text, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QString colorToIni(const QColor& color) {
    // A colour that a named entry holds exactly is written as that name. clWindow and clBtnFace
    // are never written, so white comes out as clWhite.
    for (auto it = namedColors().begin(); it != namedColors().end(); ++it)
        if (it.value().rgb() == color.rgb() && it.key() != QStringLiteral("clWindow") && it.key() != QStringLiteral("clBtnFace"))
            return it.key();
    // Otherwise the channels are packed blue-green-red into one number and printed as eight
    // upper-case hex digits. Red 255, green 128, blue 0 gives "$000080FF", which colorFromIni
    // reads back to the same colour.
    const uint v = static_cast<uint>(color.red()) | (static_cast<uint>(color.green()) << 8) | (static_cast<uint>(color.blue()) << 16);
    return QStringLiteral("$%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace core
