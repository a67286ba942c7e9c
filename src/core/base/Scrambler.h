#pragma once

#include <QByteArray>
#include <QString>

// The program's reversible scrambler for the secrets it must send on (the tracking password,
// the SMS account password). Operator passwords are never scrambled: they are hashed.
namespace core {

QString StrToHex(const QByteArray& bytes);
// Pairs of hexadecimal digits to bytes; an odd last character is ignored and a pair that is no
// hexadecimal number gives no byte: the workstation beeps and `clean`, when given, turns false.
QByteArray HexToStr(const QString& hex, bool* clean = nullptr);

// Text is taken as UTF-8 bytes; the result is upper-case hexadecimal.
QString EncryptText(const QString& text, quint16 key, int rounds);
QString DecryptText(const QString& hex, quint16 key, int rounds);

// With the program's key and round count (SYS.INI [Security] ScramblerKey, ScramblerRounds).
// Empty (trimmed) text gives empty text; mode 0 scrambles the trimmed text, any other mode
// unscrambles the text as given.
QString ScrambleText(const QString& text, int mode);

} // namespace core
