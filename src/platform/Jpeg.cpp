/*
 * Converts between stored picture bytes and QImage. JPEG goes through libjpeg-turbo, whose handles
 * are freed by a unique_ptr deleter; BMP and PNG go through Qt's readers. decodePicture looks at
 * the leading bytes to pick a decoder. CompressJpeg decodes, encodes at kCompressJpegQuality, and
 * checks that the result decodes before replacing the caller's bytes.
 */
#include "platform/Jpeg.h"

#include <QBuffer>

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

struct HandleCloser {
    void operator()(void* h) const {
        // The null check lets a failed tjInit call be wrapped without anything to destroy.
        if (h)
            tjDestroy(h);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string lastError(void* handle) {
    // Reads the message stored in the handle, so it must be called before the handle is destroyed.
    return std::string("JPEG: ") + tjGetErrorStr2(handle);
}

} // namespace

bool isJpeg(const QByteArray& bytes) {
    // Needs at least four bytes and checks only the first three.
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

bool isBitmap(const QByteArray& bytes) {
    // Needs more than 14 bytes that start with "BM".
    return bytes.size() > 14 && bytes.startsWith("BM");
}

QImage decodeJpeg(const QByteArray& bytes) {
    if (!isJpeg(bytes))
        return {};
    Handle handle(tjInitDecompress());
    if (!handle)
        return {};
    auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // The header is read first for size and colour space. A header that fails or gives a zero or
    // negative size yields a null image.
    if (tjDecompressHeader3(handle.get(), src, size, &width, &height, &subsampling, &colorspace) != 0
        || width <= 0 || height <= 0)
        return {};
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        // libjpeg-turbo does not turn CMYK into RGB; Qt's reader does.
        QImage image;
        image.loadFromData(bytes, "JPEG");
        return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB888);
    }
    // QImage pads each row to four bytes, so the pitch is passed as bytesPerLine rather than 3 ×
    // width. A width of 5 gives 15 bytes of pixels in a 16-byte row.
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    if (tjDecompress2(handle.get(), src, size, image.bits(), width, static_cast<int>(image.bytesPerLine()), height,
                      TJPF_RGB, TJFLAG_ACCURATEDCT) != 0
        && tjGetErrorCode(handle.get()) == TJERR_FATAL)
        return {};
    return image;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw JpegError("JPEG: no picture to encode");
    QImage rgb = image;
    if (rgb.hasAlphaChannel()) {
        // Transparent parts become white, as on paper.
        QImage flat(rgb.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        // Premultiplied channels are already scaled by alpha, so adding 255 − a lays the pixel
        // over white. Pure red at alpha 128 becomes red 128 + 127 = 255 and green and blue 0 + 127
        // = 127, a light red.
        rgb = rgb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            uchar* out = flat.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = in[x];
                const int a = qAlpha(p);
                out[3 * x] = static_cast<uchar>(qRed(p) + (255 - a));
                out[3 * x + 1] = static_cast<uchar>(qGreen(p) + (255 - a));
                out[3 * x + 2] = static_cast<uchar>(qBlue(p) + (255 - a));
            }
        }
        rgb = flat;
    } else {
        rgb = rgb.convertToFormat(QImage::Format_RGB888);
    }
    Handle handle(tjInitCompress());
    if (!handle)
        throw JpegError("JPEG: cannot start the encoder");
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Out-of-range qualities are pulled into range: 0 becomes 1 and 250 becomes 100.
    const int q = std::clamp(quality, 1, 100);
    if (tjCompress2(handle.get(), rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()), rgb.height(),
                    TJPF_RGB, &out, &outSize, TJSAMP_420, q, TJFLAG_ACCURATEDCT) != 0) {
        const std::string text = lastError(handle.get());
        // The buffer is freed on failure as well as on success.
        tjFree(out);
        throw JpegError(text);
    }
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    tjFree(out);
    return bytes;
}

QImage decodePicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    if (isBitmap(bytes)) {
        QImage bmp;
        // If the BMP loader fails, the other formats are still tried.
        if (bmp.loadFromData(bytes, "BMP"))
            return bmp;
    }
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        QImage png;
        if (png.loadFromData(bytes, "PNG"))
            return png;
    }
    // JPEG is tried last. Bytes that start neither like BMP, PNG nor JPEG give a null image
    // through isJpeg.
    return decodeJpeg(bytes);
}

QByteArray encodeBitmap(const QImage& image) {
    if (image.isNull())
        throw JpegError("BMP: no picture to encode");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converted to RGB888 first, so the file has 24 bits per pixel and no alpha.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        throw JpegError("BMP: cannot encode the picture");
    return bytes;
}

void CompressJpeg(QByteArray& picture) {
    const QImage image = decodePicture(picture);
    if (image.isNull())
        throw JpegError("JPEG: the picture cannot be read");
    QByteArray compressed = encodeJpeg(image, kCompressJpegQuality);
    // The result must read back as a picture before it replaces the original.
    if (decodeJpeg(compressed).isNull())
        throw JpegError("JPEG: the recompressed picture cannot be read back");
    // The caller's bytes change only after encoding and the read-back check both succeed. A thrown
    // error leaves them as they were.
    picture = std::move(compressed);
}

} // namespace platform
