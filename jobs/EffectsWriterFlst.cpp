// EffectsWriter: the pedal's effect list file FLST_SEQ.ZT2, built from the list and the records of the
// last reading that matched no catalogue effect.
#include "jobs/EffectsWriter.h"

#include "catalogue/EffectFile.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"
#include "jobs/EffectListFile.h"

#include <QMap>
#include <QtEndian>

namespace {
constexpr int recordSize = Midi::flstRecordSize;

// Builds one list record from a zeroed buffer, so short names and versions end in zero bytes. The
// version is cut to its field here but the name is not: callers must pass a name that went through
// flstName.
QByteArray record(const QByteArray &name, const QByteArray &version, quint32 index)
{
    QByteArray bytes(recordSize, '\0');
    bytes.replace(0, name.size(), name);
    const QByteArray shortVersion = version.left(EffectsWriter::flstVersionBytes);
    bytes.replace(Midi::flstVersionOffset, shortVersion.size(), shortVersion);
    bytes[Midi::flstInstalledOffset] = 1;
    // Stored low byte first whatever the PC's byte order: 0xFB0001 becomes 01 00 FB 00.
    qToLittleEndian<quint32>(index, bytes.data() + Midi::flstIndexOffset);
    return bytes;
}

// The 8-bit text of a name that fits the record's name field, or empty.
QByteArray flstName(const QString &name)
{
    // Counting characters is enough, because each one that passes the loop below becomes exactly
    // one Latin-1 byte.
    if (name.size() > EffectsWriter::flstNameBytes)
        return QByteArray();
    for (const QChar c : name) {
        // A zero character would end the name early when recordName reads it back, and anything
        // above 0xFF has no Latin-1 byte.
        if (c.unicode() == 0 || c.unicode() > 0xFF)
            return QByteArray();
    }
    return name.toLatin1();
}
} // namespace

// Reverse of the name field written by record(): the text ends at the first zero byte, or at the
// field's end when the name fills it completely and no zero follows.
QString EffectsWriter::recordName(const QByteArray &record)
{
    const QByteArray name = record.left(flstNameBytes);
    const int end = name.indexOf('\0');
    return QString::fromLatin1(end < 0 ? name : name.left(end));
}

// Each section is gathered in a buffer and copied only when its closing marker is reached, so a
// section without one is not copied. Names of removed records are added to dropped, which is not
// cleared here.
QByteArray EffectsWriter::flstWithoutAbsentFiles(const QByteArray &flst, const QStringList &files,
                                                 QStringList &dropped)
{
    // The service section stays as it is; every type section after it is copied without the records of
    // absent files, and only when a record is left in it.
    const int serviceBytes = EffectListFile::serviceBytes;
    QByteArray kept = flst.left(serviceBytes);
    QByteArray section;
    int recordsInSection = 0;
    for (int at = serviceBytes; at + recordSize <= flst.size(); at += recordSize) {
        const QByteArray record = flst.mid(at, recordSize);
        if (record.startsWith(">>>")) {
            section = record;
            recordsInSection = 0;
        } else if (record.startsWith("<<<")) {
            // A section whose records were all removed, or that had none, loses its markers too.
            if (recordsInSection > 0)
                kept += section + record;
            section.clear();
        } else if (!recordName(record).isEmpty()) {
            const QString name = recordName(record);
            // Only records with the installed byte at 1 can be dropped; a record with another
            // value there stays even if its file is absent. Letter case is ignored in the
            // comparison.
            if (record[Midi::flstInstalledOffset] == 1 && !files.contains(name, Qt::CaseInsensitive)) {
                dropped.append(name);
                continue;
            }
            section += record;
            ++recordsInSection;
        }
    }
    // Zero bytes make up for what was removed, so the result is as long as the input.
    kept.append(QByteArray(flst.size() - kept.size(), '\0'));
    return kept;
}

const QString EffectsWriter::flstFileName = QStringLiteral("FLST_SEQ.ZT2");

// Both ranges include their ends and they adjoin: 0xFB0000 and 0xFCFFFF are temporary, 0xFAFFFF
// and 0xFD0000 are not.
bool EffectsWriter::isTemporaryIndex(quint32 index)
{
    return (index >= 0xFB0000 && index <= 0xFBFFFF) || (index >= 0xFC0000 && index <= 0xFCFFFF);
}

int EffectsWriter::flstSize() const
{
    return EffectListFile::fileSize(m_snapshot.device);
}

// Names are compared in upper case, so "Abc.ZD2" and "ABC.zd2" clash. Name and index are
// registered only when both are free, with the label that a later clash will show as the previous
// file.
QString EffectsWriter::checkDuplicates(DuplicateRegistry &registry, const QString &name, quint32 index,
                                       const QString &indexText, const QString &label)
{
    const QString key = name.toUpper();
    if (registry.names.contains(key))
        return tr("Effect file %1 has a duplicate file name\n\nCurrent file: %2\n\nPrevious file: %3")
            .arg(name, label, registry.names.value(key));
    if (registry.indexes.contains(index))
        return tr("Effect file %1 has a duplicate effect index: %2\n\nCurrent file: %3\n\nPrevious file: %4")
            .arg(name, indexText, label, registry.indexes.value(index));
    registry.names.insert(key, label);
    registry.indexes.insert(index, label);
    return QStringLiteral("ok");
}

// Collects records by group from the chosen rows, adds the unknown effects of the last reading,
// then lays out the file. rowEffectIndex works both ways: an index already there is used as given,
// and the index chosen for each row is stored back. On an error flst stays empty.
QString EffectsWriter::buildFlstSeqZt2(QByteArray &flst, QHash<int, quint32> &rowEffectIndex) const
{
    flst.clear();
    const bool renumber = m_snapshot.changeEffectIndexOnRepeat;
    quint32 nextIndex = renumberStart;
    DuplicateRegistry registry;
    // An ordered map, so the sections are written by ascending group number.
    QMap<int, QByteArray> groups;

    for (const RowSnapshot &row : m_snapshot.rows) {
        if (!row.checked || !row.available)
            continue;
        const EffectFile *file = row.file;
        // A kept effect is described by what the pedal holds, since its file there is not
        // rewritten; any other row is described by its catalogue file.
        const bool kept = m_snapshot.normalMode && row.action == EffectManager::NoneAction;
        int group = -1;
        QString name;
        QString version;
        if (kept) {
            // The group must fit the single byte that the section markers take.
            if (row.groupInDevice < 0 || row.groupInDevice > 255)
                return tr("Installed effect group is unknown");
            group = row.groupInDevice;
            name = row.fileNameInDevice;
            version = row.versionInDevice;
        } else {
            quint8 resolved = 0;
            const QString result = resolveEffectGroup(2, file, resolved);
            if (result != QLatin1String("ok"))
                return result;
            group = resolved;
            name = file->inDeviceFileName();
            version = file->version();
        }
        if (name.isEmpty())
            return tr("Installed effect file name is empty");
        // A kept row may have no catalogue file, so the name on the pedal stands in for the label.
        const QString label = file ? file->fileName() : name;
        // A longer name would run into the version field of the record.
        const QByteArray nameBytes = flstName(name);
        if (nameBytes.isEmpty())
            return tr("Effect file %1 has a name that does not fit FLST_SEQ.ZT2 (at most 12 bytes)\n\n"
                      "Current file: %2")
                .arg(name, label);

        const bool fromHash = rowEffectIndex.contains(row.row);
        quint32 index = 0;
        // A kept row without a catalogue file can get its index only from the caller's hash;
        // without an entry the build stops.
        if (fromHash)
            index = rowEffectIndex.value(row.row);
        else if (!file)
            return tr("Effect file not found");
        else
            index = row.isFromResource ? file->effectIndexForDevice(m_snapshot.device) : file->effectIndex();
        // Only indexes taken from the catalogue are renumbered. One given by the caller stays as
        // it is, and a clash is then reported by checkDuplicates.
        if (registry.indexes.contains(index) && renumber && !fromHash) {
            // Skips numbers already taken: if renumberStart itself is registered, the row gets
            // renumberStart + 1.
            while (registry.indexes.contains(nextIndex))
                ++nextIndex;
            index = nextIndex++;
        }
        const QString result = checkDuplicates(registry, name, index, hexIndex(index), label);
        if (result != QLatin1String("ok"))
            return result;
        rowEffectIndex.insert(row.row, index);
        groups[group].append(record(nameBytes, version.toLatin1(), index));
    }

    if (m_snapshot.normalMode) {
        QList<uchar> keys = m_snapshot.flstUnknownEffects.keys();
        // The map fixes the order of sections in the file; sorting here fixes which clash is met
        // and reported first.
        std::sort(keys.begin(), keys.end());
        for (const uchar group : keys) {
            const QByteArray records = m_snapshot.flstUnknownEffects.value(group);
            for (int at = 0; at + recordSize <= records.size(); at += recordSize) {
                const QByteArray unknown = records.mid(at, recordSize);
                const quint32 index = qFromLittleEndian<quint32>(unknown.constData() + Midi::flstIndexOffset);
                // Records with a temporary index are left out of the new list, before they could
                // clash with a row.
                if (isTemporaryIndex(index))
                    continue;
                const QString name = recordName(unknown);
                const QString label = tr("FLST_SEQ.ZT2, unknown effect: %1").arg(name);
                const QString indexText = QStringLiteral("0x") + QString::number(index, 16).toUpper();
                const QString result = checkDuplicates(registry, name, index, indexText, label);
                if (result != QLatin1String("ok"))
                    return result;
                // The record is copied byte for byte, with its version and installed byte, after
                // the catalogue records of the same group.
                groups[group].append(unknown);
            }
        }
    }

    const int size = flstSize();
    int needed = EffectListFile::serviceBytes;
    // Each group costs two markers besides its records: three effects in two groups take 3 + 4 = 7
    // records after the service section.
    for (const QByteArray &records : qAsConst(groups))
        needed += records.size() + 2 * recordSize;
    if (!groups.isEmpty() && needed > size)
        return tr("FLST_SEQ.ZT2 size exceeded");

    QByteArray file;
    file.reserve(size);
    file.append(EffectListFile::serviceSection(m_snapshot.device));
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        file.append(EffectListFile::sectionStart(quint8(group.key())));
        file.append(group.value());
        file.append(EffectListFile::sectionEnd(quint8(group.key())));
    }
    // The file has a fixed size for the model, so the rest is filled with zero bytes.
    file.append(QByteArray(size - file.size(), '\0'));
    flst = file;
    return QStringLiteral("ok");
}
