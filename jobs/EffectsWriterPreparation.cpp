// EffectsWriter: adapting effect files to the target model before they go onto the pedal.
#include "jobs/EffectsWriter.h"

#include "catalogue/EffectFile.h"
#include "device/DeviceManager.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <initializer_list>

namespace {
constexpr int zd2TypeIndexOffset = 12;
// In the file-system image a file starts after its page's 6-byte header.
constexpr int zd2TypeIndexOffsetInImage = 18;
constexpr int twoScreenOffset = 88;
constexpr char twoScreenValue = 2;
// Added to the 6-byte page header, this makes 4096 bytes.
constexpr int pageDataBytes = 4090;

bool among(quint32 value, std::initializer_list<quint32> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}
} // namespace

// The override for the current device wins; a device the file does not list yields a default
// record with an empty override, so the file's own type is used instead. `group` is written only
// on success, so the returned text must be tested before it is used.
QString EffectsWriter::resolveEffectGroup(quint8 generation, const EffectFile *file, quint8 &group) const
{
    if (!file)
        return tr("Effect file not found");
    QString code = file->supportedDevices().value(uint(m_snapshot.device)).typeInDeviceOverride;
    if (code.isEmpty())
        code = file->typeInDevice();
    uchar number = 0;
    if (code.isEmpty() || !EffectManager::typeInDeviceNumber(generation, code, m_snapshot.device, &number))
        return tr("Type %1 is not defined for device %2").arg(code, m_snapshot.deviceName);
    group = number;
    return QStringLiteral("ok");
}

// Pads to eight digits: 0x1A2B becomes 0x00001A2B. Only the digits pass through toUpper(), so the
// x stays lower case.
QString EffectsWriter::hexIndex(quint32 index)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(index, 8, 16, QLatin1Char('0')).toUpper();
}

QString EffectsWriter::resourcePath(const QString &fileName, bool isFromResource)
{
    if (isFromResource && !fileName.startsWith(QStringLiteral(":/")))
        return QStringLiteral(":/") + fileName;
    return fileName;
}

QString EffectsWriter::loadFile(const QString &path, quint32 byteSize, int pageSize, QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Cannot open file: %1").arg(path);
    const qint64 size = file.size();
    content = file.readAll();
    // The size taken before reading exposes a short read that set no error.
    if (file.error() != QFileDevice::NoError || content.size() < size)
        return tr("Cannot read file: %1 (%2)").arg(path, file.errorString());
    if (content.isEmpty() || quint64(content.size()) != byteSize)
        return tr("File size mismatch: %1").arg(path);
    // Rounds up to whole pages: 4090 bytes give 1 page, 4091 give 2.
    if ((content.size() + pageDataBytes - 1) / pageDataBytes != pageSize)
        return tr("File size (pages) mismatch: %1").arg(path);
    return QStringLiteral("ok");
}

void EffectsWriter::remapZd2Type(QByteArray &data, quint8 type) const
{
    if (type == 0)
        return;
    const int offset = m_snapshot.normalMode ? zd2TypeIndexOffset : zd2TypeIndexOffsetInImage;
    // The whole 4-byte value must fit, so the shortest data accepted is 16 bytes in normal mode
    // and 22 in an image.
    if (data.size() < offset + 4)
        return;
    const quint32 value = qFromLittleEndian<quint32>(data.constData() + offset);
    const DeviceManager::DeviceNumber device = m_snapshot.device;
    // Zero means no match and leaves the bytes alone. No list holds its own replacement, so a
    // second run changes nothing; 0x07, the result in the first two branches, itself becomes 0x90
    // in the third.
    quint32 replacement = 0;
    if (DeviceManager::isFourDevice(device)) {
        if (among(value, {0x01, 0x04, 0x05, 0x08, 0x80, 0x90, 0xA0, 0xB0}))
            replacement = 0x07;
    } else if (DeviceManager::isGBX3nDevice(device) || DeviceManager::isG5nDevice(device)) {
        if (among(value, {0x02, 0x04, 0x06, 0x08, 0x80, 0x90, 0xA0, 0xB0}))
            replacement = 0x07;
    } else if (DeviceManager::isMsPlusDevice(device)) {
        if (among(value, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0F, 0x17}))
            replacement = 0x90;
    }
    if (replacement)
        qToLittleEndian<quint32>(replacement, data.data() + offset);
}

void EffectsWriter::applyTwoScreenFlag(QByteArray &data) const
{
    const DeviceManager::DeviceNumber device = m_snapshot.device;
    if (!(DeviceManager::isGBX3nDevice(device) || DeviceManager::isG5nDevice(device)) ||
        !m_snapshot.displayEffectsOn2Screens)
        return;
    // Grows short data with zeros until offset 88 exists: 80 bytes get 9 more, giving 89.
    if (data.size() <= twoScreenOffset)
        data.append(QByteArray(twoScreenOffset + 1 - data.size(), '\0'));
    data[twoScreenOffset] = twoScreenValue;
}

// Cuts at the last dot only, so a.b.zd2 with .txt gives a.b.txt. A name without a dot is kept
// whole, and `extension` must bring its own dot.
QString EffectsWriter::companionName(const QString &name, const QString &extension)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + extension;
}
