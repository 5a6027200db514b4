// EffectsWriter: everything the normal-mode write does before it changes the pedal: the indexes of the
// effects that stay, the indexes of the others, the temporary files, the write plan and its checks.
#include "jobs/EffectsWriter.h"

#include "catalogue/EffectFile.h"
#include "device/Midi.h"

#include <QtEndian>

#include <algorithm>

namespace {
// The type is the single byte at 95, directly before the effect index, which fills bytes 96 to 99
// in little-endian order.
constexpr int typeNumberOffset = 95;
constexpr int effectIndexOffset = 96;
const QString ok = QStringLiteral("ok");

// For the log, without separators: the bytes 0x0A and 0xFF give 0AFF.
QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Names that differ only in case become one member. A lookup must bring its own name to upper case
// as well.
QSet<QString> upperSet(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &name : names)
        set.insert(name.toUpper());
    return set;
}
} // namespace

// Searches by the stored row number, not by position. The pointer leads into m_snapshot.rows and
// is valid only while that container stays unchanged; nullptr means the snapshot has no such row.
const EffectsWriter::RowSnapshot *EffectsWriter::rowSnapshot(int row) const
{
    for (const RowSnapshot &taken : m_snapshot.rows) {
        if (taken.row == row)
            return &taken;
    }
    return nullptr;
}

// Appended in the order the steps finish, so results recorded before a failure remain in the
// outcome.
void EffectsWriter::recordRow(const RowResult &result)
{
    m_outcome->rows.append(result);
}

// Effects that stay on the pedal keep the index found in their file there, read from its header
// and not taken from the snapshot. This must run before assignIndexes, which has to know the
// numbers already in use.
QString EffectsWriter::keepInstalledIndexes(QHash<int, quint32> &rowEffectIndex,
                                            QHash<quint32, int> &indexRows)
{
    for (const RowSnapshot &row : qAsConst(m_snapshot.rows)) {
        if (!row.checked || !row.available || row.action != EffectManager::NoneAction)
            continue;
        const QString name = row.fileNameInDevice;
        if (name.isEmpty())
            return tr("Installed effect file name is empty");
        // Each turn reads from the pedal, so a stop request is honoured between two files.
        if (stopHere())
            return stoppedResult();
        QByteArray header;
        const QString read = m_midi->readFile(name, header, headerBytes);
        if (read != ok)
            return read;
        // A short answer or one without the signature is refused, because the number taken from it
        // would end up in the new list.
        if (header.size() < headerBytes || !header.startsWith("ZDLFx"))
            return tr("Invalid installed effect header: %1").arg(name);
        const quint32 index = qFromLittleEndian<quint32>(header.constData() + effectIndexOffset);
        RowResult result;
        result.row = row.row;
        result.kind = RowResult::IndexKept;
        result.indexInDevice = index;
        recordRow(result);
        // Both directions are needed: row to index for the list and the files, index to row to
        // detect numbers in use. If two installed files share an index, both rows keep it and
        // indexRows holds the later one.
        rowEffectIndex.insert(row.row, index);
        indexRows.insert(index, row.row);
        log(QStringLiteral("Preserved installed effect index: ") + name + QStringLiteral(", ") +
            hexIndex(index));
    }
    return ok;
}

// Rows already served by keepInstalledIndexes are skipped. Row order matters: the first row to
// claim a number keeps it, and a later repeat may be renumbered.
void EffectsWriter::assignIndexes(QHash<int, quint32> &rowEffectIndex, QHash<quint32, int> &indexRows) const
{
    quint32 counter = renumberStart;
    for (const RowSnapshot &row : m_snapshot.rows) {
        if (!row.checked || !row.available || !row.file || rowEffectIndex.contains(row.row))
            continue;
        quint32 index = 0;
        // A resource effect takes the number meant for this device without a test for repeats. It
        // is still entered in indexRows, so files handled later can avoid it.
        if (row.isFromResource) {
            index = row.file->effectIndexForDevice(m_snapshot.device);
        } else {
            index = row.file->effectIndex();
            // Without changeEffectIndexOnRepeat a repeated number stays, and the two rows share
            // it.
            if (indexRows.contains(index) && m_snapshot.changeEffectIndexOnRepeat) {
                // The counter carries on from row to row. If the first two numbers from
                // renumberStart are taken, this repeat gets the third and the search for the next
                // one begins at the fourth.
                while (indexRows.contains(counter))
                    ++counter;
                index = counter++;
            }
        }
        indexRows.insert(index, row.row);
        rowEffectIndex.insert(row.row, index);
    }
}

// Call this after the effect file has been appended, as uploadFiles takes the first file for the
// effect. If loading fails, the entry is left unchanged.
QString EffectsWriter::planCompanion(const QString &path, int byteSize, int pageSize,
                                     const QString &effectFileName, const QString &extension,
                                     bool isFromResource, WritePlanEntry &entry) const
{
    PlanFile companion;
    const QString loaded =
        loadFile(resourcePath(path, isFromResource), quint32(byteSize), pageSize, companion.content);
    if (loaded != ok)
        return loaded;
    companion.name = companionName(effectFileName, extension);
    companion.pages = pageSize;
    // This map of names to page counts goes into the row result after the upload; writeFiles
    // carries the data to send.
    entry.companionFiles.insert(companion.name, pageSize);
    entry.writeFiles.append(companion);
    return ok;
}

// Works in memory and sends nothing to the pedal. A deletion ends up with names only, an upload
// with files only, and an update with both.
QString EffectsWriter::planEntry(const RowSnapshot &row, const QHash<int, quint32> &rowEffectIndex,
                                 WritePlanEntry &entry) const
{
    const EffectFile *file = row.file;
    // Holds for deletions too: the fallback index below is read from the file even when the row
    // already has a number.
    if (!file)
        return tr("Effect file not found");
    entry.row = row.row;
    entry.action = row.action;
    // Rows that assignIndexes passed over, such as unchecked ones, fall back to the file's own
    // index.
    entry.effectIndex = rowEffectIndex.value(row.row, file->effectIndex());
    // Stays -1 for a deletion, which returns before a group is resolved.
    entry.group = -1;

    if (row.action == EffectManager::UpdateAction || row.action == EffectManager::DeleteAction) {
        // Companions come first in alphabetical order, then the effect file unless it is already
        // among them. For A.ZD2 with A.ZIR and A.ZIC the order is A.ZIC, A.ZIR, A.ZD2.
        QStringList names = row.companionFilesInDevice.keys();
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        if (row.fileNameInDevice.isEmpty())
            return tr("Installed effect file name is empty");
        if (!names.contains(row.fileNameInDevice))
            names.append(row.fileNameInDevice);
        entry.deleteNames = names;
    }
    if (row.action == EffectManager::DeleteAction)
        return ok;

    const ShrinkedFile source = file->sourceFile(m_snapshot.writeShrinkedEffects);
    PlanFile effectFile;
    const QString loaded = loadFile(resourcePath(source.fileName, row.isFromResource),
                                    quint32(source.byteSize), source.pageSize, effectFile.content);
    if (loaded != ok)
        return loaded;
    // The name on the pedal comes from the effect, not from the source file just loaded, whose
    // name may differ.
    effectFile.name = file->inDeviceFileName();
    effectFile.pages = source.pageSize;
    // A reference, so the edits below change the bytes of effectFile itself. It is appended to the
    // entry only after the last edit, because the append stores a copy.
    QByteArray &content = effectFile.content;

    quint8 group = 0;
    const QString resolved = resolveEffectGroup(2, file, group);
    if (resolved != ok)
        return resolved;
    entry.group = group;

    // Byte 95 must exist: a size of 95 is refused, 96 is enough.
    if (content.size() <= typeNumberOffset)
        return tr("Effect file is too small: %1").arg(source.fileName);
    const quint8 oldType = quint8(content.at(typeNumberOffset));
    // The type byte must agree with the resolved group, which is also stored in the entry and
    // later in the row result.
    if (oldType != group) {
        content[typeNumberOffset] = char(group);
        log(QStringLiteral("ZD2 type replaced: ") + row.effectName + QStringLiteral(", ") + effectFile.name +
            QStringLiteral(", 0x") + hexBytes(QByteArray(1, char(oldType))) + QStringLiteral(" -> 0x") +
            hexBytes(QByteArray(1, char(group))));
    }
    // The number in the file must match the one assigned to the row. The last of its four bytes is
    // at 96 + 3 = 99, so 100 bytes are needed, more than the test above ensures.
    if (entry.effectIndex != file->effectIndex()) {
        if (content.size() <= effectIndexOffset + 3)
            return tr("Effect file is too small: %1").arg(source.fileName);
        qToLittleEndian<quint32>(entry.effectIndex, content.data() + effectIndexOffset);
        log(QStringLiteral("Effect index replaced: ") + effectFile.name + QStringLiteral(", ") +
            hexIndex(file->effectIndex()) + QStringLiteral(" -> ") + hexIndex(entry.effectIndex));
    }
    // Resource effects are rewritten regardless of the setting, others only if it is on. The four
    // bytes from offset 12 are compared before and after, so that only a real change is logged.
    if (row.isFromResource || m_snapshot.replace0xCIndexZd2) {
        const QByteArray before = content.mid(12, 4);
        remapZd2Type(content, group);
        applyTwoScreenFlag(content);
        const QByteArray after = content.mid(12, 4);
        if (after != before)
            log(QStringLiteral("ZD2 0xC index replaced: ") + row.effectName + QStringLiteral(", ") +
                effectFile.name + QStringLiteral(", 0x") + hexBytes(before) + QStringLiteral(" -> 0x") +
                hexBytes(after));
    }
    entry.writeFiles.append(effectFile);

    // Starts as ok, so that a device with neither kind of ZIC passes the check below and goes on
    // to the ZIR.
    QString companion = ok;
    // At most one ZIC is added. Both variants get the same name on the pedal, so it does not show
    // which one was chosen.
    if (m_snapshot.zicSupport == Device::dualIconZic)
        companion =
            planCompanion(file->dualZicFile(), file->dualZicFileByteSize(), file->dualZicFilePageSize(),
                          effectFile.name, QStringLiteral(".ZIC"), row.isFromResource, entry);
    else if (m_snapshot.zicSupport == Device::singleIconZic)
        companion =
            planCompanion(file->singleZicFile(), file->singleZicFileByteSize(), file->singleZicFilePageSize(),
                          effectFile.name, QStringLiteral(".ZIC"), row.isFromResource, entry);
    if (companion != ok)
        return companion;
    // Independent of the ZIC choice. When no ZIR is needed, the ok from above is returned.
    if (file->needZir())
        companion = planCompanion(file->zirFile(), file->zirFileByteSize(), file->zirFilePageSize(),
                                  effectFile.name, QStringLiteral(".ZIR"), row.isFromResource, entry);
    return companion;
}

// The last gate before the pedal is changed. It looks at the plan as a whole and returns the first
// problem as a message.
QString EffectsWriter::checkPlan(const QVector<WritePlanEntry> &plan, const QStringList &temporaryFiles,
                                 const QStringList &pedalFiles) const
{
    int files = 0;
    // A deletion counts the files it removes, other entries those they send. A deletion of 2 files
    // and an update that sends 3 give 5, whatever the update deletes; temporary files are left
    // out.
    for (const WritePlanEntry &entry : plan)
        files +=
            entry.action == EffectManager::DeleteAction ? entry.deleteNames.size() : entry.writeFiles.size();
    if (files != m_snapshot.plannedFileCount)
        return tr("Effect file count mismatch");

    // Collected for the whole plan in advance, because deleteFiles finishes before uploadFiles
    // starts. An upload may therefore reuse a name that another entry frees, even a later one.
    QSet<QString> deletion = upperSet(temporaryFiles);
    for (const WritePlanEntry &entry : plan)
        deletion.unite(upperSet(entry.deleteNames));
    const QSet<QString> device = upperSet(pedalFiles);
    // Starts with the list's own name, so that an effect file called the same is refused as a
    // duplicate.
    QSet<QString> written{flstFileName};
    for (const WritePlanEntry &entry : plan) {
        const RowSnapshot *row = rowSnapshot(entry.row);
        const QString effectName = row ? row->effectName : QString();
        // Every name the write will send must be one the pedal can hold: a refusal part-way through the
        // write would leave the pedal half changed.
        QStringList names = entry.deleteNames;
        for (const PlanFile &file : entry.writeFiles)
            names.append(file.name);
        for (const QString &name : qAsConst(names)) {
            const QString refused = Midi::pedalFileNameError(name);
            if (!refused.isEmpty())
                return tr("Invalid device file name: %1").arg(name) + QStringLiteral("\n\n") +
                       tr("Effect: %1").arg(effectName) + QStringLiteral("\n") + refused;
        }
        // written grows across all entries, so a clash is found between two effects as well as
        // within one. A.ZD2 and a.zd2 count as the same name.
        for (const PlanFile &file : entry.writeFiles) {
            const QString upper = file.name.toUpper();
            if (written.contains(upper))
                return tr("Duplicate file name in write plan: %1").arg(file.name);
            if (device.contains(upper) && !deletion.contains(upper))
                return tr("File %1 already exists on device and is not scheduled for deletion")
                    .arg(file.name);
            written.insert(upper);
        }
    }
    return ok;
}

// Filters into a separate hash and stores it only if a record was dropped, so that an unchanged
// set is not marked as changed.
void EffectsWriter::dropRecordsOfAbsentFiles(const QStringList &pedalFiles)
{
    // A record whose file the pedal does not hold (left by an interrupted write, say) would be written
    // back for ever, and would block uploading that file again under its name.
    const QSet<QString> present = upperSet(pedalFiles);
    bool dropped = false;
    QHash<uchar, QByteArray> kept;
    for (auto group = m_snapshot.flstUnknownEffects.cbegin(); group != m_snapshot.flstUnknownEffects.cend();
         ++group) {
        QByteArray records;
        for (int at = 0; at + Midi::flstRecordSize <= group.value().size(); at += Midi::flstRecordSize) {
            const QByteArray record = group.value().mid(at, Midi::flstRecordSize);
            const quint32 index = qFromLittleEndian<quint32>(record.constData() + Midi::flstIndexOffset);
            // A temporary record passes even if its file is absent, since deleteFiles removes it
            // later by its index.
            if (!isTemporaryIndex(index) && !present.contains(recordName(record).toUpper())) {
                log(QStringLiteral("Unknown FLST_SEQ.ZT2 record dropped, its file is not on the device: ") +
                    recordName(record));
                dropped = true;
                continue;
            }
            records.append(record);
        }
        if (!records.isEmpty())
            kept.insert(group.key(), records);
    }
    if (!dropped)
        return;
    // The snapshot has to change as well as the outcome: deleteFiles filters the snapshot's
    // records again and would otherwise bring the dropped ones back into the outcome.
    m_snapshot.flstUnknownEffects = kept;
    m_outcome->flstUnknownEffects = kept;
    m_outcome->unknownEffectsChanged = true;
}

// The order matters: kept indexes before new ones, and the pedal's file list before the temporary
// files and the stale records. The pedal is only read. Results are added to the output arguments,
// so they should come in empty, and after an error they may be partly filled.
QString EffectsWriter::preparePlan(QVector<WritePlanEntry> &plan, QHash<int, quint32> &rowEffectIndex,
                                   QStringList &temporaryFiles, QStringList &pedalFiles,
                                   bool &temporaryNamesFound)
{
    QHash<quint32, int> indexRows;
    const QString kept = keepInstalledIndexes(rowEffectIndex, indexRows);
    if (kept != ok)
        return kept;
    assignIndexes(rowEffectIndex, indexRows);

    // Taken from the records with a temporary index. Upper case removes repeats and suits the
    // lookup against the pedal's files below.
    QStringList temporaryNames;
    for (auto group = m_snapshot.flstUnknownEffects.cbegin(); group != m_snapshot.flstUnknownEffects.cend();
         ++group) {
        const QByteArray &records = group.value();
        for (int at = 0; at + Midi::flstRecordSize <= records.size(); at += Midi::flstRecordSize) {
            const QByteArray record = records.mid(at, Midi::flstRecordSize);
            const quint32 index = qFromLittleEndian<quint32>(record.constData() + Midi::flstIndexOffset);
            const QString name = recordName(record).toUpper();
            if (isTemporaryIndex(index) && !temporaryNames.contains(name))
                temporaryNames.append(name);
        }
    }
    // Tells of records, not files. If the temporary files are already gone, this is true while
    // temporaryFiles stays empty, and deleteFiles still clears the records.
    temporaryNamesFound = !temporaryNames.isEmpty();

    const QVariantMap list = m_midi->getFileList();
    const QString listed = list.value(QStringLiteral("result")).toString();
    if (listed != ok)
        return listed;
    pedalFiles = list.value(QStringLiteral("fileList")).toStringList();
    // Each name needs its page size; unequal lengths mean an inconsistent answer, and no plan is
    // built on it.
    if (pedalFiles.size() != list.value(QStringLiteral("pageSizeList")).toList().size())
        return tr("Effect file count mismatch");
    QSet<QString> temporary;
    // The companions of a temporary effect are found by name, so both possible names are derived
    // from it, whether or not such files exist.
    for (const QString &name : qAsConst(temporaryNames)) {
        temporary.insert(name);
        temporary.insert(companionName(name, QStringLiteral(".ZIC")));
        temporary.insert(companionName(name, QStringLiteral(".ZIR")));
    }
    // Keeps the pedal's own spelling for the delete requests, and only names that are really
    // there.
    for (const QString &name : qAsConst(pedalFiles)) {
        if (temporary.contains(name.toUpper()))
            temporaryFiles.append(name);
    }
    dropRecordsOfAbsentFiles(pedalFiles);

    // The action and the availability decide here; checked matters only for the indexes. Rows
    // without one of the three actions yield no entry.
    for (const RowSnapshot &row : qAsConst(m_snapshot.rows)) {
        if (!row.available ||
            (row.action != EffectManager::UploadAction && row.action != EffectManager::UpdateAction &&
             row.action != EffectManager::DeleteAction))
            continue;
        WritePlanEntry entry;
        const QString planned = planEntry(row, rowEffectIndex, entry);
        if (planned != ok)
            return planned;
        plan.append(entry);
    }
    return checkPlan(plan, temporaryFiles, pedalFiles);
}
