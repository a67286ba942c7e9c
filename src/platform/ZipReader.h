#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform {

// Reads the entries of a zip archive (stored or deflated), as the .xlsx reader needs.
// Our own small reader over zlib: QuaZip's copy of minizip exports the same symbols as the
// minizip that libxlsxwriter uses, so the two cannot live in one program.
class ZipReader {
public:
    // Reads the archive's directory; false when the file is no zip archive.
    bool open(const QString& path);
    // The uncompressed bytes of an entry; false when it is missing or damaged.
    bool read(const QString& name, QByteArray& out) const;

private:
    struct Entry {
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localOffset = 0;
    };
    QByteArray data_;
    QHash<QString, Entry> entries_;
};

} // namespace platform
