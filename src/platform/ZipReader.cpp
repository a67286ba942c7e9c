/*
 * Reads a whole zip file into memory and serves its entries by name. open() finds the
 * end-of-central-directory record near the file's end, then walks the central directory and stores
 * each entry's method, sizes and local header offset in a hash keyed by name. read() follows an
 * entry's local header to its data and either copies it (method 0) or inflates it with zlib
 * (method 8). Each open() discards the previous archive, so read() only sees the entries of the
 * last open() that succeeded.
 */
#include "platform/ZipReader.h"

#include <QFile>
#include <zlib.h>

namespace platform {

namespace {

// Little-endian 16-bit read; the caller must keep at + 1 inside d.
quint16 u16(const QByteArray& d, qsizetype at) {
    return static_cast<quint16>(static_cast<uchar>(d[at]) | (static_cast<uchar>(d[at + 1]) << 8));
}

// Two 16-bit halves, low half first: bytes 01 02 03 04 give 0x04030201.
quint32 u32(const QByteArray& d, qsizetype at) {
    return static_cast<quint32>(u16(d, at)) | (static_cast<quint32>(u16(d, at + 2)) << 16);
}

} // namespace

bool ZipReader::open(const QString& path) {
    data_.clear();
    entries_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data_ = f.readAll();
    // The end-of-central-directory record: at the end, after a comment of up to 64 KiB.
    const qsizetype n = data_.size();
    qsizetype eocd = -1;
    // Scans backwards from the last offset where a 22-byte record fits, up to 65535 comment bytes
    // further back. The first match from the end wins, and a file shorter than 22 bytes skips the
    // loop and fails.
    for (qsizetype at = n - 22; at >= 0 && at >= n - 22 - 65535; --at) {
        if (u32(data_, at) == 0x06054b50) {
            eocd = at;
            break;
        }
    }
    if (eocd < 0)
        return false;
    const quint16 count = u16(data_, eocd + 10);
    qsizetype at = u32(data_, eocd + 16);
    for (int i = 0; i < count; ++i) {
        // Each central directory header has 46 fixed bytes, followed by its name, extra field and
        // comment.
        if (at + 46 > n || u32(data_, at) != 0x02014b50)
            return false;
        Entry e;
        e.method = u16(data_, at + 10);
        e.compressedSize = u32(data_, at + 20);
        e.size = u32(data_, at + 24);
        const quint16 nameLength = u16(data_, at + 28);
        const quint16 extraLength = u16(data_, at + 30);
        const quint16 commentLength = u16(data_, at + 32);
        e.localOffset = u32(data_, at + 42);
        if (at + 46 + nameLength > n)
            return false;
        const QString name = QString::fromUtf8(data_.mid(at + 46, nameLength));
        // With a duplicate name, the later entry replaces the earlier one.
        entries_.insert(name, e);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

bool ZipReader::read(const QString& name, QByteArray& out) const {
    const auto it = entries_.constFind(name);
    if (it == entries_.constEnd())
        return false;
    const Entry& e = *it;
    const qsizetype local = e.localOffset;
    if (local + 30 > data_.size() || u32(data_, local) != 0x04034b50)
        return false;
    // The data follows the 30-byte local header plus that header's own name and extra lengths,
    // which can differ from the central directory's.
    const qsizetype start = local + 30 + u16(data_, local + 26) + u16(data_, local + 28);
    if (start + e.compressedSize > data_.size())
        return false;
    if (e.method == 0) {
        out = data_.mid(start, e.compressedSize);
        return true;
    }
    if (e.method != 8)
        return false;
    // out is sized to the declared uncompressed size, and inflating must fill it exactly.
    out.resize(e.size);
    z_stream zs{};
    // Negative window bits select raw deflate with no zlib header, the form in which zip stores
    // deflated data.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_.constData() + start));
    zs.avail_in = e.compressedSize;
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = e.size;
    // All input and the whole output buffer are present, so one Z_FINISH call must reach
    // Z_STREAM_END; anything else, or a byte count other than the declared size, fails.
    const int rc = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || zs.total_out != e.size)
        return false;
    return true;
}

} // namespace platform
