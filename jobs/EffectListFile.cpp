#include "jobs/EffectListFile.h"

#include "device/Midi.h"

#include <QPair>
#include <QVector>

namespace {
constexpr int recordSize = Midi::flstRecordSize;
static_assert(EffectListFile::serviceBytes == 3 * recordSize, "the service section is three records");
const QByteArray openMarker(">>>\0", 4);
const QByteArray closeMarker("<<<\0", 4);

bool allZero(const QByteArray &bytes)
{
    return bytes.count('\0') == bytes.size();
}

QByteArray marker(const QByteArray &text, quint8 group)
{
    QByteArray record(recordSize, '\0');
    record.replace(0, text.size(), text);
    record[Midi::flstTypeOffset] = char(group);
    return record;
}

// The bytes of the service section a clearing looks at, by offset: the two markers and the service
// effect's name. The group bytes and the rest of the service effect's record are not looked at.
QVector<QPair<int, QByteArray>> serviceChecks(DeviceManager::DeviceNumber device)
{
    return {{0, openMarker},
            {recordSize, EffectListFile::bypassName(device).toLatin1() + '\0'},
            {2 * recordSize, closeMarker}};
}
} // namespace

int EffectListFile::fileSize(DeviceManager::DeviceNumber device)
{
    return DeviceManager::isMsPlusDevice(device) ? listBytesMsPlus : listBytes;
}

QString EffectListFile::bypassName(DeviceManager::DeviceNumber device)
{
    return DeviceManager::isMsPlusDevice(device) ? QStringLiteral("BLANK.ZD2") : QStringLiteral("BYPASS.ZD2");
}

QByteArray EffectListFile::sectionStart(quint8 group)
{
    return marker(openMarker, group);
}

QByteArray EffectListFile::sectionEnd(quint8 group)
{
    return marker(closeMarker, group);
}

QByteArray EffectListFile::serviceSection(DeviceManager::DeviceNumber device)
{
    QByteArray bypass(recordSize, '\0');
    const QByteArray name = bypassName(device).toLatin1();
    bypass.replace(0, name.size(), name);
    bypass[Midi::flstInstalledOffset] = 1;
    return sectionStart(0) + bypass + sectionEnd(0);
}

QByteArray EffectListFile::emptyList(DeviceManager::DeviceNumber device)
{
    QByteArray list = serviceSection(device);
    list.append(QByteArray(fileSize(device) - list.size(), '\0'));
    return list;
}

bool EffectListFile::hasServiceSection(const QByteArray &list, DeviceManager::DeviceNumber device)
{
    for (const QPair<int, QByteArray> &check : serviceChecks(device)) {
        if (list.mid(check.first, check.second.size()) != check.second)
            return false;
    }
    return true;
}

bool EffectListFile::isCut(const QByteArray &list, DeviceManager::DeviceNumber device, bool *readable)
{
    if (readable)
        *readable = false;
    if (list.size() >= fileSize(device))
        return false;
    // As far as the bytes go, the service section of this model.
    for (const QPair<int, QByteArray> &check : serviceChecks(device)) {
        if (!check.second.startsWith(list.mid(check.first, check.second.size())))
            return false;
    }
    // Then the type sections as the writer lays them out, in ascending group order, and zeros after the
    // last one. The last record may be cut anywhere.
    bool open = false;
    bool tail = false;
    int group = -1;
    int lastGroup = -1;
    for (int at = serviceBytes; at < list.size(); at += recordSize) {
        const QByteArray record = list.mid(at, recordSize);
        if (tail || (!open && allZero(record))) {
            if (!allZero(record))
                return false;
            tail = true;
        } else if (!open) {
            if (!openMarker.startsWith(record.left(openMarker.size())) || !allZero(record.mid(5)))
                return false;
            if (record.size() > Midi::flstTypeOffset) {
                group = quint8(record.at(Midi::flstTypeOffset));
                if (group <= lastGroup)
                    return false;
            }
            open = true;
        } else if (record.startsWith("<<<")) {
            if (!closeMarker.startsWith(record.left(closeMarker.size())) || !allZero(record.mid(5)) ||
                (record.size() > Midi::flstTypeOffset && quint8(record.at(Midi::flstTypeOffset)) != group))
                return false;
            open = false;
            lastGroup = group;
        } else if (record.at(0) == '\0' ||
                   (record.size() > Midi::flstInstalledOffset && record.at(Midi::flstInstalledOffset) != 1)) {
            // Every record in a section names an installed effect.
            return false;
        }
    }
    if (readable)
        *readable = list.size() >= serviceBytes && list.size() % recordSize == 0 && !open;
    return true;
}

QString EffectListFile::repairAdvice()
{
    return tr("FLST_SEQ.ZT2 is damaged: use \"Delete all\", then write the effect list again.");
}
