/*
 * Builds and reads small pictures under one size limit and turns them into PNG data URLs. Drawing
 * and decoding both pass through fits(), and a refusal or failure travels on as a null image,
 * which pngDataUrl() turns into an empty string.
 */
#include "catalogue/IconImages.h"

#include <QBuffer>
#include <QImageReader>

bool IconImages::fits(qint64 width, qint64 height)
{
    // Both limits count: 2048 x 512 is exactly maxPixels and passes, 2048 x 513 does not.
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

QImage IconImages::blank(int width, int height)
{
    if (!fits(width, height))
        return QImage();
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull())
        return image;
    image.setColorTable({qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 255)});
    // A new QImage holds undefined pixels; index 0 is the transparent entry of the colour table.
    image.fill(0);
    return image;
}

QImage IconImages::fromStrips(const char *strips, int width, int height)
{
    QImage image = blank(width, height);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        // For pixel x = 10, y = 10 the source is byte 10 of strip 1, bit 2 (mask 4). The target is
        // byte 1 of the line, mask 0x20, because Format_Mono puts the leftmost pixel in the
        // highest bit.
        const char *strip = strips + qint64(y / 8) * width;
        const int bit = 1 << (y % 8);
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (uchar(strip[x]) & bit)
                line[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return image;
}

QImage IconImages::readBounded(QIODevice *device, const char *format)
{
    QImageReader reader(device, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // A BMP stored from the top row down gives its height as a negative number.
    const qint64 height = qstrcmp(format, "BMP") == 0 ? qAbs(qint64(size.height())) : size.height();
    // An unknown size is reported as -1 x -1 and is refused by its width, even where the BMP
    // height became 1.
    if (!fits(size.width(), height))
        return QImage();
    QImage image;
    if (!reader.read(&image) || image.isNull() || !fits(image.width(), image.height()))
        return QImage();
    return image;
}

QString IconImages::pngDataUrl(const QImage &image, Compression compression)
{
    if (image.isNull())
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG writer's quality 80 is zlib's level 1.
    const int quality = compression == Compression::Fast ? 80 : -1;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", quality) || png.isEmpty())
        return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
