// EffectsWriter: clearing every effect of a second-generation pedal, keeping its service files and the
// service section of its effect list.
#include "jobs/EffectsWriter.h"

#include "app/AppGlobalVariables.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"
#include "jobs/EffectListFile.h"

namespace {
// Waited after each deleted file, before the next request goes to the pedal.
constexpr int deletePauseMs = 50;
// The device calls here report success as this exact text; any other value is an error text and
// becomes the outcome.
const QString ok = QStringLiteral("ok");
} // namespace

// Opens the device, turns PC mode on, clears, turns it off again and reports through m_outcome and
// one writeEnded signal on each path. The refusal of a wrong device or mode comes before anything
// is sent.
void EffectsWriter::clearAllEffectsGen2()
{
    *m_outcome = Outcome();
    if (m_snapshot.device == DeviceManager::UnknownDevice || !m_snapshot.normalMode ||
        m_snapshot.deviceGeneration != 2) {
        m_outcome->result = tr("Clearing effects requires a generation 2 device in normal mode");
        emit writeEnded(m_outcome->result);
        return;
    }
    QString result = m_midi->openDevice();
    if (result == ok)
        result = m_midi->onPcMode();
    if (result != ok) {
        m_outcome->result = result;
        emit writeEnded(result);
        return;
    }
    const QString cleared = clearEffectFiles();
    // PC mode is left even when clearing failed. The clearing error wins over an error from
    // leaving, since it came first.
    const QString off = m_midi->offPcMode();
    m_outcome->result = cleared != ok ? cleared : off;
    emit writeEnded(m_outcome->result);
}

// The list is emptied and verified before any effect file is deleted, so a deletion that fails
// midway leaves files without records, not records of files that are gone.
QString EffectsWriter::clearEffectFiles()
{
    AppGlobalVariables *app = AppGlobalVariables::instance();
    if (!DeviceManager::isMsPlusDevice(m_snapshot.device)) {
        // Starts at -1 so that a mode the call did not fill in is not taken for 0, the normal
        // mode.
        int mode = -1;
        const QString result = m_midi->checkDeviceMode(mode);
        if (result != ok)
            return result;
        if (mode != 0)
            return tr("The device is not in normal mode. Writing stopped");
    }
    QVariantMap list = m_midi->getFileList();
    QString result = list.value(QStringLiteral("result")).toString();
    if (result != ok)
        return result;
    const QStringList files = list.value(QStringLiteral("fileList")).toStringList();

    // A write cut short while the list was being replaced leaves it missing or cut; no reading gets past
    // such a list, so a clearing puts an empty one of the model's size in its place. A list of another
    // model is never replaced.
    const bool listed = files.contains(flstFileName);
    QByteArray flst;
    if (listed) {
        result = m_midi->readFile(flstFileName, flst, -1);
        if (result != ok)
            return result;
    }
    // For an unlisted file flst is still empty, so the first test decides and isCut is not asked.
    const bool repair = !listed || EffectListFile::isCut(flst, m_snapshot.device);
    if (!repair && (flst.size() < EffectListFile::serviceBytes || flst.size() % Midi::flstRecordSize != 0 ||
                    !EffectListFile::hasServiceSection(flst, m_snapshot.device)))
        return tr("Invalid FLST_SEQ.ZT2 service section");

    // Stopping is safe only before the first change.
    if (stopHere())
        return stoppedResult();
    QByteArray emptied = flst;
    if (repair) {
        log(listed
                ? QStringLiteral("FLST_SEQ.ZT2 cut short at %1 bytes: writing an empty list").arg(flst.size())
                : QStringLiteral("FLST_SEQ.ZT2 missing from the file list: writing an empty list"));
        emptied = EffectListFile::emptyList(m_snapshot.device);
    } else {
        const int service = EffectListFile::serviceBytes;
        // The tail is replaced by as many zero bytes, so the file keeps its size.
        emptied.replace(service, emptied.size() - service, QByteArray(emptied.size() - service, '\0'));
    }
    // A list that already has no effect records compares equal and is not rewritten.
    if (emptied != flst) {
        // Both flags are set before the deletion, so they hold even if a later step fails.
        app->setFsIntegrityCheckRequired(true);
        m_outcome->pedalChanged = true;
        if (listed) {
            result = m_midi->deleteFile(flstFileName);
            if (result != ok)
                return result;
        }
        result = m_midi->writeFile(flstFileName, emptied);
        if (result != ok) {
            // An unlisted file has no earlier content to put back. Otherwise the bytes read at the
            // start are written again, and the first error is returned even when that works.
            if (!listed)
                return result;
            const QString restored = m_midi->writeFile(flstFileName, flst);
            if (restored == ok)
                return result;
            return result + QStringLiteral("\n") + tr("Could not restore FLST_SEQ.ZT2: %1").arg(restored);
        }
        QByteArray check;
        result = m_midi->readFile(flstFileName, check, -1);
        if (result != ok)
            return result;
        if (check != emptied)
            return tr("FLST_SEQ.ZT2 verification failed");
    }

    const QSet<QString> &keep = keepSet();
    for (int i = 0; i < files.size(); ++i) {
        const QString &name = files.at(i);
        if (!isEffectFileName(keep, name))
            continue;
        // Kept files count too: with 20 files, the one at position 5 reports 0.25.
        emit writeProgress(tr("Deleting file: %1").arg(name), float(i) / float(files.size()));
        app->setFsIntegrityCheckRequired(true);
        m_outcome->pedalChanged = true;
        result = m_midi->deleteFile(name);
        if (result != ok)
            return tr("Could not delete %1: %2").arg(name, result);
        pause(deletePauseMs);
    }

    // A fresh listing is the proof of success, not the replies to the deletions.
    list = m_midi->getFileList();
    result = list.value(QStringLiteral("result")).toString();
    if (result != ok)
        return result;
    for (const QString &name : list.value(QStringLiteral("fileList")).toStringList()) {
        if (isEffectFileName(keep, name))
            return tr("File still present after clearing effects: %1").arg(name);
    }
    return ok;
}
