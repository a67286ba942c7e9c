/*
 * Tests the shared routines the forms rely on: the text scrambler and hexadecimal conversion, the
 * checks on typed input, the helpers for combo boxes, weekday names and check lists, the SYS.INI
 * reader and writer, and the regional formats applied at start-up. The SysIni tests start and end
 * with no file at the default path and write settings through platform::IniFile, so each new
 * SysIni reads what was just written; they cover the defaults, the Database section, rereading
 * after outside changes and owner-only permissions.
 */
#include "core/base/OperationLog.h"
#include "core/base/Scrambler.h"
#include "core/base/SysIni.h"
#include "core/shell/Startup.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/RegionalFormats.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

TEST(Scrambler, RoundTripsAndKnownForms) {
    const QString texts[] = {u"1"_s, u"ab"_s, u"secret-123"_s, u"中文密码"_s, u"x'\"; --"_s};
    for (int rounds : {0, 1, 7}) {
        for (const auto& t : texts) {
            // Each text must come back as upper-case hex, two digits per UTF-8 byte (中文密码 is 12
            // bytes, so 24 digits), and decrypt to itself.
            const QString hex = EncryptText(t, 0xA35C, rounds);
            EXPECT_EQ(hex, hex.toUpper());
            EXPECT_EQ(hex.size(), t.toUtf8().size() * 2);
            EXPECT_EQ(DecryptText(hex, 0xA35C, rounds), t) << t.toStdString() << " rounds " << rounds;
        }
    }
    // No rounds: the plain hexadecimal bytes; one character passes the rounds unchanged.
    EXPECT_EQ(EncryptText(u"AB"_s, 0x1234, 0), u"4142"_s);
    // One byte gives its plain hex even after nine rounds, while two bytes after a single round no
    // longer read 4142.
    EXPECT_EQ(EncryptText(u"1"_s, 0x1234, 9), u"31"_s);
    EXPECT_NE(EncryptText(u"AB"_s, 0x1234, 1), u"4142"_s);
    EXPECT_EQ(EncryptText(QString(), 0x1234, 3), QString());
    // An odd last character is ignored; a pair that is no hexadecimal number gives no byte.
    // A pair that is no hexadecimal number is signalled.
    struct HexCase { const char16_t* hex; const char* bytes; bool clean; };
    // "41424" drops the lone trailing 4 and is still clean; "41ZZ42" skips ZZ and keeps AB but is
    // not clean; in "4 42" the pair "4 " gives nothing and "42" gives B.
    for (const HexCase& c : {HexCase{u"41424", "AB", true}, HexCase{u"4142", "AB", true}, HexCase{u"41ZZ42", "AB", false},
                             HexCase{u"4 42", "B", false}, HexCase{u"", "", true}}) {
        // The flag starts opposite to the expected value, so the check proves HexToStr sets it
        // either way.
        bool clean = !c.clean;
        EXPECT_EQ(HexToStr(QString::fromUtf16(c.hex), &clean), QByteArray(c.bytes)) << c.bytes;
        EXPECT_EQ(clean, c.clean) << QString::fromUtf16(c.hex).toStdString();
    }
    EXPECT_EQ(DecryptText(u"4"_s, 0x1234, 3), QString());
    // The program's own key: empty text stays empty, mode 0 trims, other modes unscramble.
    EXPECT_EQ(ScrambleText(u"   "_s, 0), QString());
    // Mode 1 undoes what mode 0 produced, leaving the trimmed "pw".
    EXPECT_EQ(ScrambleText(ScrambleText(u" pw "_s, 0), 1), u"pw"_s);
}

TEST(InputChecks, AcceptOnlyTheStatedForms) {
    struct Case { const char* text; bool date, integer, floating, currency; };
    // Dates take year-month-day with one- or two-digit parts and an optional time to minutes or
    // seconds; 30 February and hour 25 fail. IsInt stops at the 32-bit range, so 2147483648 passes
    // only as float and currency. A decimal comma fails every check.
    const Case cases[] = {
        {"2020-03-06", true, false, false, false},     {"2020-3-6", true, false, false, false},
        {"2020-03-06 14:30", true, false, false, false}, {"2020-03-06 14:30:15", true, false, false, false},
        {"", false, false, false, false},              {"   ", false, false, false, false},
        {"2020-02-30", false, false, false, false},    {"2020/03/06", false, false, false, false},
        {"2020-03-06 25:00", false, false, false, false}, {"2147483647", false, true, true, true},
        {"-2147483648", false, true, true, true},      {"2147483648", false, false, true, true},
        {"1.0", false, false, true, true},             {"1.5", false, false, true, true},
        {"-2e3", false, false, true, true},            {"12.3456", false, false, true, true},
        {"12,5", false, false, false, false},          {"abc", false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(IsDateTime(t), c.date) << c.text;
        EXPECT_EQ(IsInt(t), c.integer) << c.text;
        EXPECT_EQ(IsFloat(t), c.floating) << c.text;
        EXPECT_EQ(IsCurrency(t), c.currency) << c.text;
    }
}

TEST(ComboHelpers, ReadAndSelectAttachedValues) {
    QComboBox combo;
    combo.addItem(u""_s);
    // Item 0 is blank with a null code; items 1 and 2 carry an ID and a code in their own roles.
    combo.setItemData(0, QVariant(), kComboCodeRole);
    combo.addItem(u"张三"_s);
    combo.setItemData(1, 7, kComboIdRole);
    combo.setItemData(1, u"1001"_s, kComboCodeRole);
    combo.addItem(u"李四"_s);
    combo.setItemData(2, 9, kComboIdRole);
    combo.setItemData(2, u"1002"_s, kComboCodeRole);
    combo.setEditable(true);

    combo.setCurrentIndex(2);
    EXPECT_EQ(GetComboID(&combo), 9);
    combo.setCurrentIndex(-1);
    combo.setEditText(u"王五"_s);
    // With no current item, only typed text, there is no ID to read and the result is -1.
    EXPECT_EQ(GetComboID(&combo), -1);
    combo.setCurrentIndex(1);
    // FindComboID gives the index holding that ID, or -1, and leaves the current item where it
    // was.
    EXPECT_EQ(FindComboID(&combo, 9), 2);
    EXPECT_EQ(FindComboID(&combo, 42), -1);
    EXPECT_EQ(combo.currentIndex(), 1);
    SelectComboCode(&combo, u"1002"_s);
    EXPECT_EQ(combo.currentIndex(), 2);
    // An empty code selects nothing, not the blank item 0.
    SelectComboCode(&combo, QString());
    EXPECT_EQ(combo.currentIndex(), -1);

    QString out = u"unchanged"_s;
    // Days 0 and 8 leave the output as it was; day 5 gives 五.
    WeekdayName(0, out);
    WeekdayName(8, out);
    EXPECT_EQ(out, u"unchanged"_s);
    WeekdayName(5, out);
    EXPECT_EQ(out, u"五"_s);

    QListWidget list;
    for (const auto& t : {u"A"_s, u"B"_s, u"C"_s}) {
        auto* item = new QListWidgetItem(t, &list);
        item->setCheckState(Qt::Unchecked);
    }
    // Checked items' texts are joined with commas in list order; none checked gives empty text.
    EXPECT_EQ(GetCheckListText(&list), QString());
    list.item(0)->setCheckState(Qt::Checked);
    list.item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(GetCheckListText(&list), u"A,C"_s);
}

class SysIniFile : public ::testing::Test {
protected:
    // The file is removed before and after, so each test starts without it and leaves none.
    void SetUp() override { QFile::remove(SysIni::defaultPath()); }
    void TearDown() override { QFile::remove(SysIni::defaultPath()); }
    void write(const QString& section, const QString& key, const QString& value) {
        platform::IniFile(SysIni::defaultPath()).setValue(section, key, value);
    }
};

TEST_F(SysIniFile, InputMethodColoursAndDefaults) {
    {
        // No file at all: every default, and reading creates no file.
        const SysIni ini;
        EXPECT_EQ(ini.imeName(), QString());
        // With no file: no input method name, these two colours, and SQLite as the database.
        EXPECT_EQ(colorFromIni(ini.colorText(UiColor::SetColor)), QColor(0xC3, 0xE5, 0xF6));
        EXPECT_EQ(colorFromIni(ini.colorText(UiColor::EditColor)), QColor(Qt::white));
        EXPECT_FALSE(QFile::exists(SysIni::defaultPath()));
        EXPECT_EQ(ini.databaseSettings().dialect, db::Dialect::Sqlite);
    }
    write(u"SrfNameSet"_s, u"ImeName"_s, u"拼音"_s);
    // The name counts only while qiyong is 1; removing the key gives empty text again.
    write(u"SrfNameSet"_s, u"qiyong"_s, u"0"_s);
    EXPECT_EQ(SysIni().imeName(), QString());
    write(u"SrfNameSet"_s, u"qiyong"_s, u"1"_s);
    EXPECT_EQ(SysIni().imeName(), u"拼音"_s);
    platform::IniFile(SysIni::defaultPath()).removeKey(u"SrfNameSet"_s, u"ImeName"_s);
    EXPECT_EQ(SysIni().imeName(), QString());

    // Named colours are written by name; others as $00 followed by blue, green and red in hex, so
    // C3,E5,F6 gives $00F6E5C3. Unknown text gives an invalid colour.
    EXPECT_EQ(colorToIni(QColor(Qt::white)), u"clWhite"_s);
    EXPECT_EQ(colorToIni(QColor(0xC3, 0xE5, 0xF6)), u"$00F6E5C3"_s);
    EXPECT_FALSE(colorFromIni(u"banana"_s).isValid());
}

TEST_F(SysIniFile, PostgresSettingsComeFromTheDatabaseSection) {
    write(u"Database"_s, u"Driver"_s, u"postgresql"_s);
    write(u"Database"_s, u"Host"_s, u"db.local"_s);
    write(u"Database"_s, u"Port"_s, u"6543"_s);
    write(u"Database"_s, u"Name"_s, u"rental"_s);
    write(u"Database"_s, u"User"_s, u"clerk"_s);
    const auto s = SysIni().databaseSettings();
    EXPECT_EQ(s.dialect, db::Dialect::Postgres);
    EXPECT_EQ(s.host, u"db.local"_s);
    EXPECT_EQ(s.port, 6543);
    EXPECT_EQ(s.name, u"rental"_s);
    EXPECT_EQ(s.user, u"clerk"_s);
    // Keys never written take defaults: no password and sslMode "prefer"; a written SslMode is
    // trimmed and lower-cased.
    EXPECT_EQ(s.password, QString());
    EXPECT_EQ(s.sslMode, u"prefer"_s);
    write(u"Database"_s, u"SslMode"_s, u" Verify-Full "_s);
    EXPECT_EQ(SysIni().databaseSettings().sslMode, u"verify-full"_s);
}

// Each form reads the file anew: what another program wrote into it since, in place or as a new
// file, is what the next reading gives, also when the file keeps its length.
TEST_F(SysIniFile, WhatAnotherProgramWroteIsReadAnew) {
    const QString path = SysIni::defaultPath();
    write(u"Self_Set"_s, u"Logname"_s, u"AAAA"_s);
    EXPECT_EQ(SysIni().logname(), u"AAAA"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The replacement keeps the file's length, so only its contents and time tell a reader it
        // changed.
        const QByteArray text = f.readAll().replace("AAAA", "BBBB");
        const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime);
        f.seek(0);
        f.write(text);
        f.close();
        // An editor's write comes later than the program's own by more than the file system's tick.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time is set after the write is closed, so the write's own flush cannot set it back,
        // and one second later than before.
        ASSERT_TRUE(f.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(SysIni().logname(), u"BBBB"_s);
    {
        // Removed and written anew, as a program that saves a new file does.
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Self_Set]\r\nLogname=CCCC\r\n");
    }
    EXPECT_EQ(SysIni().logname(), u"CCCC"_s);
    // A setting written through SysIni keeps the hand-written Logname beside it.
    SysIni().setValue(u"Self_Set"_s, u"FeedbackFlag"_s, u"1"_s);
    EXPECT_EQ(SysIni().logname(), u"CCCC"_s);
    EXPECT_EQ(SysIni().feedbackFlag(), u"1"_s);
}

// The file may hold the database login: whether new or written over, only its owner reads it.
TEST_F(SysIniFile, IsWrittenReadableByItsOwnerOnly) {
    const QString path = SysIni::defaultPath();
    // True when any group or other read or write bit is set.
    const auto othersMayTouch = [&] {
        return (QFile::permissions(path)
                & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
            != 0;
    };
    SysIni().setValue(u"Database"_s, u"Password"_s, u"secret"_s);
    EXPECT_FALSE(othersMayTouch());
    // Bits added by hand are taken away again by the next write, while the owner keeps read.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(othersMayTouch());
    SysIni().setLogname(u"ADMIN|管理员"_s);
    EXPECT_FALSE(othersMayTouch());
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadOwner));
}

// A SYS.INI written by hand (as an administrator writes the database login into it) is made
// its owner's only when the program reads it, before it writes any setting, and the error file
// says so once.
TEST_F(SysIniFile, AHandWrittenFileIsMadeOwnerOnlyWhenRead) {
    const QString path = SysIni::defaultPath();
    // The error file is removed so the notice counted below comes from this test only.
    QFile::remove(ErrorLogPath());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Database]\r\nDriver=postgresql\r\nUser=dorvane_app\r\nPassword=secret\r\n");
    }
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // Reading alone, before any write, clears the group and other bits.
    EXPECT_EQ(SysIni().databaseSettings().password, u"secret"_s);
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadOwner));
    EXPECT_EQ(SysIni().databaseSettings().user, u"dorvane_app"_s);
    QFile log(ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Two readings leave the notice once; it names the file in native separators and never holds
    // the password.
    EXPECT_EQ(text.count(u"已改为只有本用户可以读写"_s), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    EXPECT_FALSE(text.contains(u"secret"_s));
    log.close();
    QFile::remove(ErrorLogPath());
}

TEST(RegionalFormatsAtStartUp, OnlyDifferingItemsAreWritten) {
    // The file is removed before and after, so the test neither depends on nor leaves one.
    const QString path = platform::dataFile(u"regional.ini"_s);
    QFile::remove(path);
    platform::RegionalFormats formats;
    formats.set(platform::RegionalFormats::LongDate, u"  yyyy'年'M'月'd'日' "_s);
    formats.set(platform::RegionalFormats::DateSeparator, u"/"_s);
    // Only items that differ from the wanted formats are written: the separator becomes "-", the
    // other formats are set to the values checked below.
    ApplyRegionalFormats();
    // Equal after trimming: left as it was.
    EXPECT_EQ(formats.get(platform::RegionalFormats::LongDate), u"  yyyy'年'M'月'd'日' "_s);
    EXPECT_EQ(formats.get(platform::RegionalFormats::DateSeparator), u"-"_s);
    EXPECT_EQ(formats.get(platform::RegionalFormats::ShortDate), u"yyyy-MM-dd"_s);
    EXPECT_EQ(formats.get(platform::RegionalFormats::TimeFormat), u"H:mm:ss"_s);
    EXPECT_EQ(formats.get(platform::RegionalFormats::TimeSeparator), u":"_s);
    QFile::remove(path);
}

} // namespace
