#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// The pictures of effect icons: 1-bit strip bitmaps drawn into images, the size limits every picture
// from a user's folder is held to, bounded reading of PNG and BMP pictures, and PNG data URLs.
class IconImages
{
public:
    // No picture from outside is decoded or drawn larger than this: well beyond any pedal screen, and
    // small enough that one effect file with its companions costs a few MB at most.
    static constexpr int maxSide = 2048;
    static constexpr qint64 maxPixels = 1024 * 1024;
    // PNG and BMP companions above this size are refused unread.
    static constexpr qint64 maxPictureFileBytes = 1024 * 1024;

    // Whether a picture of that size may be drawn.
    static bool fits(qint64 width, qint64 height);
    // A transparent ARGB32 picture of width x height whose set bits of the strip bitmap are opaque
    // black: strips of 8 rows, one byte per column, bit k the pixel of row 8s + k. `strips` holds
    // ceil(height / 8) x width bytes. A null image when the size is refused or cannot be allocated.
    static QImage fromStrips(const char *strips, int width, int height);
    // Reads a picture of the given format after checking its declared size; null when refused.
    static QImage readBounded(QIODevice *device, const char *format);
    // "data:image/png;base64," and the Base64 text of the picture as PNG; empty when the picture is
    // null or the encoding fails.
    static QString pngDataUrl(const QImage &image);
};
