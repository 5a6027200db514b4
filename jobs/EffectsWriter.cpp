/*
 * Carries state between the GUI thread and the job that writes effects to the pedal. takeSnapshot
 * copies the settings, device data and model rows before the job, setSnapshot hands them to the
 * worker, and writeEffects picks the write path from that copy. Once the job has ended,
 * applyOutcome replays its recorded row results into the model and puts changed unknown records
 * back into the manager. Row numbers link the two ends, so the model's rows must keep their order
 * in between. The name helpers at the end decide which pedal files count as effect files.
 */
#include "jobs/EffectsWriter.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectModel.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/DrumManager.h"
#include "device/Drumset.h"
#include "device/Midi.h"

// The outcome object exists from construction, so outcome() has something to return before a job
// has run.
EffectsWriter::EffectsWriter(const PedalAccess &access, QObject *parent)
    : DeviceWorker(access, parent), m_midi(access.createMidi(this)), m_outcome(std::make_shared<Outcome>())
{
    // Signals connected to signals: progress from the Midi object is passed on as the worker's
    // own.
    connect(m_midi, &Midi::writeProgress, this, &EffectsWriter::writeProgress);
    connect(m_midi, &Midi::writeDoubleProgress, this, &EffectsWriter::writeDoubleProgress);
}

EffectsWriter::~EffectsWriter() = default;

// Null arguments are accepted: without a manager the unknown records stay empty, and without a
// model the result holds device data and settings but no rows. Without a current device the device
// fields keep their defaults.
EffectsWriter::Snapshot EffectsWriter::takeSnapshot(EffectModel *model, EffectManager *manager)
{
    Snapshot snapshot;
    AppGlobalVariables *app = AppGlobalVariables::instance();
    DeviceManager *devices = DeviceManager::instance();
    snapshot.device = app->currentDeviceIndex();
    snapshot.deviceName = devices->currentDeviceName();
    if (const Device *device = devices->currentDevice()) {
        snapshot.zicSupport = device->zicSupport();
        snapshot.deviceGeneration = device->effectGeneration();
        snapshot.fsOffset = device->fwFsOffset();
        snapshot.fsPageSize = device->fwFsPageSize();
        snapshot.metadataPages = device->metadataPagesNumber();
        snapshot.filesStart = device->startingAddressFilesInFs();
        // Samples are collected only when drum writing is on, the device supports drums and its
        // drumset is found; otherwise the list stays empty.
        if (app->writeDrums() && device->isDrumsSupport()) {
            if (const Drumset *drums = DrumManager::instance()->drumset(device->drumset())) {
                for (const BaseFile *sample : drums->sampleFiles())
                    snapshot.drumSamples.append(sample);
            }
        }
    }
    snapshot.normalMode = app->isNormalMode();
    snapshot.changeEffectIndexOnRepeat =
        app->readSetting(QStringLiteral("main/changeEffectIndexOnRepeat"), true).toBool();
    snapshot.replace0xCIndexZd2 = app->readSetting(QStringLiteral("main/replace0xCIndexZd2"), false).toBool();
    snapshot.displayEffectsOn2Screens =
        app->readSetting(QStringLiteral("main/displayEffectsOn2Screens"), false).toBool();
    snapshot.writeShrinkedEffects = app->writeShrinkedEffects();
    // Taken by value, so the job can alter its records while the manager's stay as they are until
    // applyOutcome.
    if (manager && manager->flstUnknownEffects())
        snapshot.flstUnknownEffects = *manager->flstUnknownEffects();
    if (!model)
        return snapshot;

    // Dependencies with a use count of zero are left out, so they take no room in what is written.
    for (const EffectDependencyFile *dependency : model->dependencies()) {
        if (dependency && dependency->usesCounter() != 0)
            snapshot.dependencyFiles.append(dependency);
    }
    for (auto common = model->commonFiles().cbegin(); common != model->commonFiles().cend(); ++common)
        snapshot.commonFiles.insert(common.key(), common.value());
    snapshot.plannedFileCount = model->forUploadEffectFilesCountOnline() +
                                model->forUpdateEffectFilesCountOnline() +
                                model->forDeleteEffectFilesCountOnline();
    const int rows = model->rowCount();
    snapshot.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const Effect *effect = model->effect(row);
        RowSnapshot taken;
        // The way back to the model: a RowResult names its row by this number.
        taken.row = row;
        taken.checked = effect->checked();
        taken.available = effect->available();
        taken.isFromResource = effect->isFromResource();
        taken.action = effect->action();
        taken.fileNameInDevice = effect->fileNameInDevice();
        taken.versionInDevice = effect->versionInDevice();
        taken.groupInDevice = effect->groupInDevice();
        taken.companionFilesInDevice = effect->companionFilesInDevice();
        taken.file = model->currentEffectFile(row);
        taken.effectName = effect->names().value(0);
        snapshot.rows.append(taken);
    }
    return snapshot;
}

// Results are applied in the order recorded, so for a row that was deleted and then written the
// written state stands. A null model or manager skips its own part.
void EffectsWriter::applyOutcome(const Outcome &outcome, EffectModel *model, EffectManager *manager)
{
    if (model) {
        for (const RowResult &result : outcome.rows) {
            // A row number the model does not have gives an invalid index, and that result is
            // passed over.
            const QModelIndex index = model->index(result.row);
            if (!index.isValid())
                continue;
            switch (result.kind) {
            case RowResult::IndexKept:
                model->setData(index, result.indexInDevice, EffectModel::IndexInDeviceRole);
                break;
            // Returns the row to "not on the pedal": empty name and version, zero sizes, no
            // companions, and -1 for group and index.
            case RowResult::Deleted:
                model->setData(index, int(EffectManager::NoneAction), EffectModel::ActionRole);
                model->setData(index, false, EffectModel::VersionUpdateAvailableRole);
                model->setData(index, false, EffectModel::SmallSizeUpdateAvailableRole);
                model->setData(index, QString(), EffectModel::FileNameInDeviceRole);
                model->setData(index, QString(), EffectModel::VersionInDeviceRole);
                model->setData(index, 0u, EffectModel::ByteSizeInDeviceRole);
                model->setData(index, 0u, EffectModel::PageSizeInDeviceRole);
                model->setCompanionFilesInDevice(result.row, {});
                model->setGroupInDevice(result.row, -1);
                model->setCutInDevice(result.row, false);
                // A 64-bit value, so that -1 stays distinct from every 32-bit effect index.
                model->setData(index, qlonglong(-1), EffectModel::IndexInDeviceRole);
                break;
            case RowResult::Written:
                model->setData(index, result.indexInDevice, EffectModel::IndexInDeviceRole);
                // The pending action is done, and clearing it keeps the next job from writing the
                // row again.
                model->setData(index, int(EffectManager::NoneAction), EffectModel::ActionRole);
                model->setData(index, uint(result.pageSizeInDevice), EffectModel::PageSizeInDeviceRole);
                model->setData(index, uint(result.byteSizeInDevice), EffectModel::ByteSizeInDeviceRole);
                model->setData(index, result.versionInDevice, EffectModel::VersionInDeviceRole);
                model->setData(index, result.fileNameInDevice, EffectModel::FileNameInDeviceRole);
                model->setGroupInDevice(result.row, result.group);
                // The file has been uploaded anew, so a mark left by an earlier cut file no longer
                // applies.
                model->setCutInDevice(result.row, false);
                model->setCompanionFilesInDevice(result.row, result.companionFiles);
                break;
            }
        }
    }
    // Replaces the manager's whole hash, and only when the job reports a change; otherwise its
    // records are left alone.
    if (outcome.unknownEffectsChanged && manager && manager->flstUnknownEffects())
        *manager->flstUnknownEffects() = outcome.flstUnknownEffects;
}

// The mode is the one in force when the snapshot was taken, so a later switch does not affect this
// job. setSnapshot has to come first, since a default snapshot has normalMode false and leads to
// the update path.
void EffectsWriter::writeEffects()
{
    if (m_snapshot.normalMode)
        writeEffectsNormalMode();
    else
        writeEffectsUpdateMode();
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Entries must be upper case to match in isEffectFileName.
const QSet<QString> &EffectsWriter::keepSet()
{
    static const QSet<QString> keep = {QStringLiteral("BLANK.ZD2"), QStringLiteral("BYPASS.ZD2"),
                                       QStringLiteral("IR.ZIC"),    QStringLiteral("IR000.ZIR"),
                                       QStringLiteral("IR001.ZIR"), QStringLiteral("BPM_MDL.ZIC")};
    return keep;
}

// The keep set wins over the extension: "bpm_mdl.zic" is upper-cased, found in the set and
// refused, while "abc.zic" is accepted. FLST_SEQ.ZT2 fails on its extension, so the list file does
// not count as an effect file.
bool EffectsWriter::isEffectFileName(const QSet<QString> &keep, const QString &name)
{
    const QString upper = name.toUpper();
    return !keep.contains(upper) &&
           (upper.endsWith(QLatin1String(".ZD2")) || upper.endsWith(QLatin1String(".ZIC")) ||
            upper.endsWith(QLatin1String(".ZIR")));
}

void EffectsWriter::log(const QString &message, bool withTime) const
{
    Logger::instance()->write(message, withTime);
}
