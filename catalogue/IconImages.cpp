#include "catalogue/IconImages.h"

#include <QBuffer>
#include <QImageReader>

bool IconImages::fits(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

QImage IconImages::fromStrips(const char *strips, int width, int height)
{
    if (!fits(width, height))
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const QRgb black = qRgba(0, 0, 0, 255);
    for (int y = 0; y < height; ++y) {
        const char *strip = strips + qint64(y / 8) * width;
        const int bit = 1 << (y % 8);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (uchar(strip[x]) & bit)
                line[x] = black;
        }
    }
    return image;
}

QImage IconImages::readBounded(QIODevice *device, const char *format)
{
    QImageReader reader(device, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || !fits(size.width(), size.height()))
        return QImage();
    QImage image;
    if (!reader.read(&image) || image.isNull() || !fits(image.width(), image.height()))
        return QImage();
    return image;
}

QString IconImages::pngDataUrl(const QImage &image)
{
    if (image.isNull())
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return QString();
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
