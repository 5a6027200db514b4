// EffectsWriter: the normal-mode write: replacing FLST_SEQ.ZT2, deleting and uploading effect files, and
// the report of the pedal's state after a failure, with a list that names only the files the pedal holds.
#include "jobs/EffectsWriter.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "catalogue/EffectFile.h"
#include "device/Midi.h"
#include "jobs/EffectListFile.h"

#include <QtEndian>

#include <algorithm>

namespace {
// Handed to pause() after a delete, so that delete requests do not follow each other back to back.
constexpr int deletePauseMs = 50;
// The Midi calls and the helpers of this class return this text on success. Other text is an error
// message, and it travels on to the outcome and to writeEnded.
const QString ok = QStringLiteral("ok");

// An empty total counts as finished and gives 1, which also avoids a division by zero; 3 of 4
// gives 0.75.
float fraction(int done, int total)
{
    return total == 0 ? 1.0f : float(done) / float(total);
}

// Goes by the extension, ignoring case. deleteFiles forgives the absence of such a file, while a
// missing main effect file stops the write.
bool isCompanion(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.endsWith(QLatin1String(".ZIC")) || upper.endsWith(QLatin1String(".ZIR"));
}

// Ignores case, so that a planned name matches the pedal's own spelling of it.
bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}
} // namespace

// count holds the finished entries, so the text shows the one in progress: count 2 with a plan of
// 5 reads 3 of 5. The clamp keeps the text from reading 6 of 5 once all are done. Temporary files
// belong to no plan entry, so they are shown without the numbers.
void EffectsWriter::emitTotal(const QString &top, float topFraction, int count, bool withCount, float bottom)
{
    const QString total =
        withCount ? tr("Total progress: %1 of %2").arg(std::min(count + 1, m_planCount)).arg(m_planCount)
                  : tr("Total progress:");
    emit writeDoubleProgress(top, topFraction, total, bottom);
}

// Checks, connection and planning come first, then the new list, the deletions and the uploads.
// Each way out leaves its result in m_outcome and emits writeEnded once, either here or in
// failWrite.
void EffectsWriter::writeEffectsNormalMode()
{
    *m_outcome = Outcome();
    // An expectation from an earlier run must not survive: after a failure the pedal is compared
    // with it, and its list may be written to the pedal.
    m_expectation = Expectation();
    log(QString(), false);
    log(Logger::sectionLine(), false);
    log(QStringLiteral("Start writing in normal mode!"));
    log(Logger::sectionLine(), false);
    emit writeDoubleProgress(tr("Preparation"), 0, tr("Total progress:"), 0);

    // Marks that do not come from reading this pedal would make the plan delete and rewrite the wrong
    // files: refuse before the pedal is touched.
    if (!m_snapshot.marksFromRead) {
        const QString refused = tr("The installed effects have not been read from the connected device. "
                                   "Read the installed effects first, then write again");
        log(QStringLiteral("Error: ") + refused);
        m_outcome->result = refused;
        emit writeEnded(refused);
        return;
    }

    // Up to the successful onPcMode call, errors end the job here and not in failWrite, because
    // failWrite also calls offPcMode and there is no PC mode to leave yet.
    QString result = m_midi->openDevice();
    if (result != ok) {
        log(QStringLiteral("Connect to device error: ") + result);
        m_outcome->result = result;
        emit writeEnded(result);
        return;
    }
    result = m_midi->onPcMode();
    if (result != ok) {
        log(QStringLiteral("onPcMode error: ") + result);
        m_outcome->result = result;
        emit writeEnded(result);
        return;
    }
    // Devices for which isMsPlusDevice holds skip this question. For the others only mode 0 is
    // accepted, and the start value -1 makes a mode left unset count as a refusal.
    if (!DeviceManager::isMsPlusDevice(m_snapshot.device)) {
        int mode = -1;
        result = m_midi->checkDeviceMode(mode);
        if (result != ok)
            return failWrite(result, false);
        if (mode != 0)
            return failWrite(tr("The device is not in normal mode. Writing stopped"), false);
    }

    QVector<WritePlanEntry> plan;
    // Maps a row to its effect index. The list and the effect files both take their numbers from
    // here, so that they agree.
    QHash<int, quint32> rowEffectIndex;
    QStringList temporaryFiles;
    QStringList pedalFiles;
    bool temporaryNamesFound = false;
    result = preparePlan(plan, rowEffectIndex, temporaryFiles, pedalFiles, temporaryNamesFound);
    if (result != ok)
        return failWrite(result, false);

    // A timed-out job may stop here: nothing on the pedal has changed yet. Past this point stopping would
    // leave the pedal half written, so the write goes on to its end.
    if (stopHere())
        return failWrite(stoppedResult(), false);
    // Counts plan entries, not files; both deleteFiles and uploadFiles use it as the total for
    // their progress.
    m_planCount = plan.size();
    emit writeDoubleProgress(tr("Updating FLST_SEQ.ZT2"), 0, tr("Total progress:"), 0);
    QByteArray flst;
    // Built before the first deletion, so that an error here still leaves the pedal as it was.
    result = buildFlstSeqZt2(flst, rowEffectIndex);
    if (result != ok)
        return failWrite(result, false);

    // Filled in before the first change, so that a failure at a later step can be compared with
    // the state a complete write would have left.
    m_expectation.known = true;
    m_expectation.written.append(flstFileName);
    m_expectation.deleted = temporaryFiles;
    for (const WritePlanEntry &entry : qAsConst(plan)) {
        for (const QString &name : entry.deleteNames) {
            if (!containsName(m_expectation.deleted, name))
                m_expectation.deleted.append(name);
        }
        for (const PlanFile &file : entry.writeFiles)
            m_expectation.written.append(file.name);
    }
    // A file both deleted and written again is expected on the pedal.
    m_expectation.deleted.erase(
        std::remove_if(m_expectation.deleted.begin(), m_expectation.deleted.end(),
                       [this](const QString &name) { return containsName(m_expectation.written, name); }),
        m_expectation.deleted.end());

    // This step and the two after it call failWrite themselves on an error. A plain return is
    // enough here; another failWrite would emit writeEnded a second time.
    result = replaceFlst(flst);
    if (result != ok)
        return;
    // Set only once the new list is on the pedal. While it is empty, listOnlyPresentFiles does
    // nothing, so a failure inside replaceFlst cannot lead to a rewrite of the list.
    m_expectation.list = flst;

    // Finished entries, carried from the deletions into the uploads: after 2 deletions in a plan
    // of 5, the first upload shows 3 of 5.
    int count = 0;
    result = deleteFiles(plan, temporaryFiles, temporaryNamesFound, count);
    if (result != ok)
        return;
    result = uploadFiles(plan, count);
    if (result != ok)
        return;

    // An error here becomes the job's result without passing through failWrite, so no pedal check
    // follows and offPcMode is not called again.
    result = m_midi->offPcMode();
    if (result == ok)
        log(QStringLiteral("Writing in normal mode completed successfully\n"));
    else
        log(QStringLiteral("offPcMode error: ") + result);
    m_outcome->result = result;
    emit writeEnded(result);
}

// Makes the first change to the pedal. The returned text is the first error alone; failWrite gets
// the longer one, which also tells whether the old list was restored.
QString EffectsWriter::replaceFlst(const QByteArray &flst)
{
    // The list the pedal holds now is kept, so that a failed write of the new one can be undone.
    QByteArray previous;
    QString result = m_midi->readFile(flstFileName, previous, -1);
    if (result != ok) {
        // The old list has not been touched yet, hence false.
        failWrite(result, false);
        return result;
    }
    result = m_midi->deleteFile(flstFileName);
    if (result != ok) {
        // An error does not prove that the old list is still there, so the pedal is treated as
        // changed.
        failWrite(result, true);
        return result;
    }
    result = m_midi->writeFile(flstFileName, flst);
    if (result == ok)
        return ok;
    // Whether this succeeds alters only the message: the job has failed either way and stops.
    const QString restored = m_midi->writeFile(flstFileName, previous);
    QString text = result + QStringLiteral("\n");
    if (restored == ok) {
        log(QStringLiteral("Previous FLST_SEQ.ZT2 written back"));
        text += tr("The previous FLST_SEQ.ZT2 was written back");
    } else {
        text += tr("Could not restore FLST_SEQ.ZT2: %1").arg(restored);
    }
    failWrite(text, true);
    return result;
}

// Temporary files go first, then the files of updates and deletions. On an error failWrite has
// already run when this returns, and rows recorded before it stay in the outcome.
QString EffectsWriter::deleteFiles(const QVector<WritePlanEntry> &plan, const QStringList &temporaryFiles,
                                   bool temporaryNamesFound, int &count)
{
    // A name that is both temporary and planned is deleted in the first loop and skipped in the
    // second, so it counts once. With 2 temporary files and 3 planned names, one of them
    // temporary, the total is 4.
    int deleteTotal = temporaryFiles.size();
    for (const WritePlanEntry &entry : plan) {
        for (const QString &name : entry.deleteNames) {
            if (!containsName(temporaryFiles, name))
                ++deleteTotal;
        }
    }
    int deleted = 0;
    for (const QString &name : temporaryFiles) {
        emitTotal(tr("Deleting file: %1").arg(name), fraction(deleted, deleteTotal), 0, false, 0);
        log(QStringLiteral("Deleting temporary effect file: ") + name);
        bool notFound = false;
        const QString result = m_midi->deleteFile(name, &notFound);
        // A temporary file that is already gone is as good as deleted and counts as progress;
        // another error stops the write.
        if (result != ok && !notFound) {
            failWrite(result, true);
            return result;
        }
        pause(deletePauseMs);
        ++deleted;
    }
    // The records of the temporary effects are taken out of what the outcome hands back. A group
    // left without records disappears from the hash altogether.
    if (temporaryNamesFound) {
        QHash<uchar, QByteArray> kept;
        for (auto group = m_snapshot.flstUnknownEffects.cbegin();
             group != m_snapshot.flstUnknownEffects.cend(); ++group) {
            QByteArray records;
            // Only whole records are taken: with bytes for two and a half records the loop yields
            // two and does not read past the end.
            for (int at = 0; at + Midi::flstRecordSize <= group.value().size(); at += Midi::flstRecordSize) {
                const QByteArray record = group.value().mid(at, Midi::flstRecordSize);
                if (!isTemporaryIndex(qFromLittleEndian<quint32>(record.constData() + Midi::flstIndexOffset)))
                    records.append(record);
            }
            if (!records.isEmpty())
                kept.insert(group.key(), records);
        }
        m_outcome->flstUnknownEffects = kept;
        m_outcome->unknownEffectsChanged = true;
    }

    for (const WritePlanEntry &entry : plan) {
        // Upload entries have nothing to delete, since planEntry fills deleteNames only for
        // updates and deletions.
        if (entry.action != EffectManager::UpdateAction && entry.action != EffectManager::DeleteAction)
            continue;
        for (const QString &name : entry.deleteNames) {
            if (containsName(temporaryFiles, name))
                continue;
            emitTotal(tr("Deleting file: %1").arg(name), fraction(deleted, deleteTotal), count, true,
                      fraction(count, m_planCount));
            log(QStringLiteral("Deleting file: ") + name);
            bool notFound = false;
            const QString result = m_midi->deleteFile(name, &notFound);
            if (result == ok) {
                pause(deletePauseMs);
            } else if (notFound && isCompanion(name)) {
                log(QStringLiteral("WARNING: Companion file already absent, skipping: ") + name, false);
            } else {
                failWrite(result, true);
                return result;
            }
            // Skipped companions count too, so that the fraction still reaches its total.
            ++deleted;
        }
        // A deletion is finished here. An update still has its files to upload, so uploadFiles
        // records and counts it.
        if (entry.action == EffectManager::DeleteAction) {
            RowResult reset;
            reset.row = entry.row;
            reset.kind = RowResult::Deleted;
            recordRow(reset);
            ++count;
        }
    }
    emit writeDoubleProgress(tr("Deleting completed"), 1,
                             tr("Total progress: %1 of %2").arg(count).arg(m_planCount),
                             fraction(count, m_planCount));
    return ok;
}

// A row is recorded only after all its files have arrived. A failure on a companion therefore
// leaves the row unrecorded, even though its effect file is already on the pedal.
QString EffectsWriter::uploadFiles(const QVector<WritePlanEntry> &plan, int &count)
{
    m_doneEntries = count;
    // A direct connection runs the handler in the emitting thread at the moment of the signal, so
    // it sees the members as set for the current file. Each way out disconnects before failWrite,
    // so that a list rewritten there does not move the progress.
    const QMetaObject::Connection progress =
        connect(m_midi, &Midi::writeFileProgress, this, &EffectsWriter::writeFileProgressLambda,
                Qt::DirectConnection);
    for (const WritePlanEntry &entry : plan) {
        if (entry.action != EffectManager::UploadAction && entry.action != EffectManager::UpdateAction)
            continue;
        const RowSnapshot *row = rowSnapshot(entry.row);
        const EffectFile *file = row ? row->file : nullptr;
        // planEntry already refuses a row without a file; the pointer is tested again because the
        // version is read from it below.
        if (!file) {
            disconnect(progress);
            const QString text = tr("Effect file not found");
            failWrite(text, true);
            return text;
        }
        // At least 1, because writeFileProgressLambda divides by it.
        m_filesInEntry = std::max(1, int(entry.writeFiles.size()));
        int pages = 0;
        // Position 0 is the effect file and the rest are companions, in the order planEntry
        // appended them. The row result below depends on this order too.
        for (int i = 0; i < entry.writeFiles.size(); ++i) {
            const PlanFile &planned = entry.writeFiles.at(i);
            if (i == 0)
                log(QStringLiteral("Writing effect: ") + row->effectName + QStringLiteral(", 0x") +
                    QString::number(entry.effectIndex, 16).toUpper() + QStringLiteral(", ") + planned.name);
            else
                log(QStringLiteral("Companion file: ") + planned.name, false);
            m_fileInEntry = i;
            const QString result = m_midi->writeFile(planned.name, planned.content);
            if (result != ok) {
                disconnect(progress);
                failWrite(result, true);
                return result;
            }
            pages += planned.pages;
        }
        RowResult written;
        written.row = entry.row;
        written.kind = RowResult::Written;
        written.indexInDevice = entry.effectIndex;
        // Pages cover the effect and its companions together, while the byte size below is that of
        // the effect file alone.
        written.pageSizeInDevice = pages;
        written.byteSizeInDevice = entry.writeFiles.value(0).content.size();
        written.versionInDevice = file->version();
        written.fileNameInDevice = entry.writeFiles.value(0).name;
        written.group = entry.group;
        written.companionFiles = entry.companionFiles;
        recordRow(written);
        m_doneEntries = ++count;
    }
    disconnect(progress);
    emit writeDoubleProgress(tr("Writing completed"), 1,
                             tr("Total progress: %1 of %2").arg(count).arg(m_planCount), 1);
    return ok;
}

// Entries have equal shares of the bottom bar, and the files of an entry split its share equally,
// whatever their size. With 4 entries, 1 of them done, and the second of 2 files half sent: (1 +
// 0.5) / 2 / 4 + 1 / 4 = 0.4375.
void EffectsWriter::writeFileProgressLambda(const QString &fileName, const QString &message, float completion)
{
    Q_UNUSED(message)
    const float planCount = float(std::max(1, m_planCount));
    const float bottom = (float(m_fileInEntry) + completion) / float(m_filesInEntry) / planCount +
                         float(m_doneEntries) / planCount;
    emitTotal(tr("Writing file: %1").arg(fileName), completion, m_doneEntries, true, bottom);
}

// Common end for failures after PC mode is on. reportPedalState reads files and may write one, so
// it must run before offPcMode.
void EffectsWriter::failWrite(QString text, bool pedalChanged)
{
    log(QStringLiteral("Error: ") + text);
    if (pedalChanged) {
        AppGlobalVariables::instance()->setFsIntegrityCheckRequired(true);
        m_outcome->pedalChanged = true;
        text += reportPedalState();
    }
    // An error here is only logged, so that the cause of the failure remains the reported result.
    const QString off = m_midi->offPcMode();
    if (off != ok)
        log(QStringLiteral("offPcMode error after writing failure: ") + off);
    m_outcome->result = text;
    emit writeEnded(text);
}

// Does more than report: when planned files are missing, it may rewrite FLST_SEQ.ZT2 through
// listOnlyPresentFiles.
QString EffectsWriter::reportPedalState()
{
    if (!m_expectation.known)
        return QString();
    const QVariantMap list = m_midi->getFileList();
    const QString listed = list.value(QStringLiteral("result")).toString();
    QString report = QStringLiteral("\n\n");
    // Stays false if the file list cannot be read, so the closing advice is then to read the
    // effects again, not to repair.
    bool listDamaged = false;
    if (listed != ok) {
        report += tr("The device's file list could not be read again: %1").arg(listed);
    } else {
        const QStringList files = list.value(QStringLiteral("fileList")).toStringList();
        QStringList missing;
        // written covers the whole plan, so files the job had not reached when it stopped show up
        // as missing too.
        for (const QString &name : qAsConst(m_expectation.written)) {
            if (!containsName(files, name))
                missing.append(name);
        }
        QStringList leftOver;
        for (const QString &name : qAsConst(m_expectation.deleted)) {
            if (containsName(files, name))
                leftOver.append(name);
        }
        log(QStringLiteral("After the failure, missing files: ") + missing.join(QStringLiteral(", ")) +
            QStringLiteral("; left-over files: ") + leftOver.join(QStringLiteral(", ")));
        if (missing.isEmpty() && leftOver.isEmpty())
            report += tr("Every planned file is on the device and every file to delete is gone.");
        if (!missing.isEmpty())
            report += tr("Files missing on the device: %1").arg(missing.join(QStringLiteral(", ")));
        if (!missing.isEmpty() && !leftOver.isEmpty())
            report += QStringLiteral("\n");
        if (!leftOver.isEmpty())
            report += tr("Files left over on the device: %1").arg(leftOver.join(QStringLiteral(", ")));
        if (!missing.isEmpty()) {
            // Text comes back only when the list was deleted and could not be written again. The
            // file list read earlier still names it, so isListDamaged would not notice the loss.
            const QString lost = listOnlyPresentFiles(files);
            // A list rewritten and then lost is missing now.
            if (!lost.isEmpty()) {
                report += QStringLiteral("\n") + lost;
                listDamaged = true;
            }
        }
        listDamaged =
            listDamaged || isListDamaged(files, list.value(QStringLiteral("byteSizeList")).toList());
    }
    // A reading would fail on a missing or cut list: only a clearing gets past it.
    return report + QStringLiteral("\n\n") +
           (listDamaged
                ? EffectListFile::repairAdvice()
                : tr("Read the installed effects again to see what the device holds before writing again."));
}

// byteSizes is matched to pedalFiles by position. The file itself is read only if its listed size
// is below flstSize().
bool EffectsWriter::isListDamaged(const QStringList &pedalFiles, const QVariantList &byteSizes)
{
    const int at = pedalFiles.indexOf(flstFileName);
    if (at < 0) {
        log(QStringLiteral("After the failure, FLST_SEQ.ZT2 is missing"));
        return true;
    }
    // Every list the writer puts on the pedal has the model's size; only a shorter one is looked at.
    if (byteSizes.value(at).toLongLong() >= flstSize())
        return false;
    QByteArray list;
    bool readable = false;
    // A failed read is no proof of a cut, and a cut list that is still readable needs no clearing;
    // both count as undamaged.
    if (m_midi->readFile(flstFileName, list, -1) != ok ||
        !EffectListFile::isCut(list, m_snapshot.device, &readable) || readable)
        return false;
    log(QStringLiteral("After the failure, FLST_SEQ.ZT2 is cut short at %1 bytes").arg(list.size()));
    return true;
}

// An empty result means that the pedal is not known to have lost its list, even if the rewrite was
// skipped or its delete failed.
QString EffectsWriter::listOnlyPresentFiles(const QStringList &pedalFiles)
{
    // The new list went to the pedal before the files it names; those that never arrived would stay in
    // the pedal's list, which it cannot play.
    if (m_expectation.list.isEmpty() || !containsName(pedalFiles, flstFileName))
        return QString();
    QStringList dropped;
    const QByteArray repaired = flstWithoutAbsentFiles(m_expectation.list, pedalFiles, dropped);
    // With nothing dropped the list on the pedal already fits, so it is not deleted needlessly.
    if (dropped.isEmpty())
        return QString();
    log(QStringLiteral("Rewriting FLST_SEQ.ZT2 without the effects whose files are missing: ") +
        dropped.join(QStringLiteral(", ")));
    QString result = m_midi->deleteFile(flstFileName);
    if (result != ok) {
        log(QStringLiteral("FLST_SEQ.ZT2 not rewritten: ") + result);
        return QString();
    }
    result = m_midi->writeFile(flstFileName, repaired);
    if (result == ok) {
        log(QStringLiteral("FLST_SEQ.ZT2 rewritten"));
        return QString();
    }
    log(QStringLiteral("FLST_SEQ.ZT2 not rewritten: ") + result);
    // Falls back to the list just deleted, absent files included, since the pedal would otherwise
    // be left with no list.
    const QString restored = m_midi->writeFile(flstFileName, m_expectation.list);
    if (restored == ok)
        return QString();
    return tr("Could not restore FLST_SEQ.ZT2: %1").arg(restored);
}
