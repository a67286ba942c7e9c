/*
 * Converts bytes to and from upper-case hexadecimal and applies a reversible keyed byte mixing on
 * top. EncryptText mixes the UTF-8 bytes and hex-encodes them. DecryptText hex-decodes the bytes
 * and undoes each round's passes in reverse order. ScrambleText reads the key and round count from
 * SYS.INI and picks the direction by mode.
 */
#include "core/base/Scrambler.h"

#include "core/base/SysIni.h"

#include <QApplication>

namespace core {

QString StrToHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray HexToStr(const QString& hex, bool* clean) {
    QByteArray out;
    const qsizetype pairs = hex.size() / 2;
    out.reserve(pairs);
    bool allHex = true;
    for (qsizetype i = 0; i < pairs; ++i) {
        bool ok = false;
        const int value = hex.mid(i * 2, 2).toInt(&ok, 16);
        // toInt alone accepts a sign or space inside a pair, such as "+5"; requiring both
        // characters to be letters or digits rejects those.
        if (ok && hex[i * 2].isLetterOrNumber() && hex[i * 2 + 1].isLetterOrNumber())
            out.append(static_cast<char>(value));
        else
            allHex = false;
    }
    if (!allHex)
        QApplication::beep();
    if (clean)
        *clean = allHex;
    return out;
}

QString EncryptText(const QString& text, quint16 key, int rounds) {
    QByteArray b = text.toUtf8();
    if (b.isEmpty())
        return {};
    const auto lo = static_cast<quint8>(key & 0xFF);
    const auto hi = static_cast<quint8>(key >> 8);
    const qsizetype n = b.size();
    auto at = [&b](qsizetype i) -> quint8& { return reinterpret_cast<quint8&>(b[i]); };
    for (int r = 0; r < rounds; ++r) {
        // The forward pass mixes each byte with the low key byte and its unchanged right
        // neighbour. The backward pass mixes each byte with the high key byte and its unchanged
        // left neighbour.
        for (qsizetype i = 0; i + 1 < n; ++i)
            at(i) = static_cast<quint8>((at(i) ^ lo) - at(i + 1));
        for (qsizetype j = n - 1; j >= 1; --j)
            at(j) = static_cast<quint8>((at(j) ^ hi) - at(j - 1));
    }
    return StrToHex(b);
}

QString DecryptText(const QString& hex, quint16 key, int rounds) {
    QByteArray b = HexToStr(hex);
    if (b.isEmpty())
        return {};
    const auto lo = static_cast<quint8>(key & 0xFF);
    const auto hi = static_cast<quint8>(key >> 8);
    const qsizetype n = b.size();
    auto at = [&b](qsizetype i) -> quint8& { return reinterpret_cast<quint8&>(b[i]); };
    for (int r = 0; r < rounds; ++r) {
        // The backward pass is undone first, from j=1 upward, because each byte needs its left
        // neighbour already restored. The forward pass is then undone from the end.
        for (qsizetype j = 1; j < n; ++j)
            at(j) = static_cast<quint8>(hi ^ static_cast<quint8>(at(j - 1) + at(j)));
        for (qsizetype i = n - 2; i >= 0; --i)
            at(i) = static_cast<quint8>(lo ^ static_cast<quint8>(at(i) + at(i + 1)));
    }
    return QString::fromUtf8(b);
}

QString ScrambleText(const QString& text, int mode) {
    if (text.trimmed().isEmpty())
        return {};
    const SysIni ini;
    if (mode != 0)
        return DecryptText(text, ini.scramblerKey(), ini.scramblerRounds());
    return EncryptText(text.trimmed(), ini.scramblerKey(), ini.scramblerRounds());
}

} // namespace core
