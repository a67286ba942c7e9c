#pragma once

#include <QByteArray>
#include <QImage>
#include <stdexcept>

// JPEG through libjpeg-turbo, and the pictures the program stores (JPEG or Windows bitmap files).
namespace platform {

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The quality CompressJpeg encodes with, and the quality of every other JPEG the program writes.
inline constexpr int kCompressJpegQuality = 10;
inline constexpr int kDefaultJpegQuality = 90;

// What the first bytes say: a JPEG (SOI marker) or a Windows bitmap ("BM").
bool isJpeg(const QByteArray& bytes);
bool isBitmap(const QByteArray& bytes);

// A JPEG decoded to RGB; a null image when the bytes are no readable JPEG.
QImage decodeJpeg(const QByteArray& bytes);
// The image as a baseline JPEG of the given quality (1 ... 100). Throws JpegError.
QByteArray encodeJpeg(const QImage& image, int quality = kDefaultJpegQuality);
// A stored picture decoded: first as a Windows bitmap, then as a JPEG; null when neither.
QImage decodePicture(const QByteArray& bytes);
// The image as a Windows bitmap file (24 bits per pixel). Throws JpegError.
QByteArray encodeBitmap(const QImage& image);

// Recompresses a picture (JPEG or bitmap) in place as a JPEG at quality 10. Throws JpegError
// when the picture cannot be decoded or encoded; the bytes are then unchanged.
void CompressJpeg(QByteArray& picture);

} // namespace platform
