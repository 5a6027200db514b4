/*
 * Compares the file listing of a second-generation pedal with the rows already matched to it, and
 * turns the result into row state, log lines and a page budget. The passes over one Gen2Reading
 * depend on their order: companion files are claimed first because a row's page size includes
 * them, then installed effects are marked, and what is left over counts as other files. The pages
 * of those other files, corrected for the list file the writer will build, decide how much room
 * effects get. Model changes go through inThreadOf, and reading.problem gathers failures until it
 * is handed to the application.
 */
#include "jobs/EffectsReader.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/InThreadOf.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"
#include "jobs/EffectListFile.h"

#include <QFileInfo>

// The second half of reading a second-generation pedal: the file system checked against what the list
// names, the in-device state of every matched row, and the pages the pedal has left for effects.

namespace {
// Compared with upper-cased names, so entries here must be upper case. These files escape the ZIC
// and unknown-companion complaints but still count as other files and use up pages.
const QStringList serviceFiles = {QStringLiteral("IR.ZIC"), QStringLiteral("IR000.ZIR"),
                                  QStringLiteral("IR001.ZIR"), QStringLiteral("BPM_MDL.ZIC")};

void log(const QString &text, bool withTime = true)
{
    Logger::instance()->write(text, withTime);
}

QString baseName(const QString &name)
{
    // The last dot decides, so "A.B.ZD2" gives "A.B"; a name without a dot comes back whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString suffixOf(const QString &name)
{
    return QFileInfo(name).suffix().toUpper();
}

// Own-index records name effects the writer replaces; their files are neither effects nor other files.
bool isOwnIndex(quint32 index)
{
    // The upper half of the index decides: 0x00FC0001 shifted by 16 gives 0x00FC and matches, so
    // the range is 0x00FB0000 to 0x00FCFFFF.
    const quint32 high = index >> 16;
    return high == 0x00FB || high == 0x00FC;
}
} // namespace

// A size mismatch proves a cut file only when version and index on the pedal equal those of the
// row's current file; with another release a different size is normal, so the answer is false. It
// reads the model directly, which is why checkFileSystem calls it inside inThreadOf.
bool EffectsReader::isCutEffectFile(EffectModel *model, int row, qint64 byteSize,
                                    DeviceManager::DeviceNumber device)
{
    const EffectFile *file = model->currentEffectFile(row);
    if (!file)
        return false;
    const QModelIndex index = model->index(row, 0);
    const quint32 catalogueIndex = model->data(index, EffectModel::IsFromResourceRole).toBool()
                                       ? file->effectIndexForDevice(device)
                                       : file->effectIndex();
    // Compared as signed 64-bit numbers, so a stored index of -1 cannot equal a 32-bit catalogue
    // index such as 0xFFFFFFFF.
    if (model->data(index, EffectModel::VersionInDeviceRole).toString() != file->version() ||
        model->data(index, EffectModel::IndexInDeviceRole).toLongLong() != qint64(catalogueIndex))
        return false;
    return byteSize != file->sourceFile(false).byteSize && byteSize != file->sourceFile(true).byteSize;
}

// Expects the reading to be filled: fileList, pageSizes and byteSizes are parallel lists, so one
// position describes one file in all three. The problem flag is raised here but not cleared, which
// keeps problems found earlier in the reading.
void EffectsReader::checkFileSystem(Gen2Reading &reading)
{
    EffectModel *model = reading.model;
    AppGlobalVariables *app = AppGlobalVariables::instance();
    const QStringList &files = reading.fileList;
    const int m = files.size();
    const auto pagesAt = [&](int i) { return reading.pageSizes.at(i).toUInt(); };
    QStringList problemLines;
    // Lines are held back and logged under their own heading after the list of installed effects,
    // while the flag is raised at once.
    const auto problemLine = [&](const QString &line) {
        reading.problem = true;
        problemLines.append(line);
    };

    report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Checking file system")), 0.98f);
    const Device *currentDevice = DeviceManager::instance()->currentDevice();
    // Without a current device the pedal is treated as one that has no ZIC support.
    const bool zicSupport = currentDevice && currentDevice->zicSupport() != Device::no;
    const DeviceManager::DeviceNumber device = app->currentDeviceIndex();

    // Maps the upper-cased name to its position in the file list. The first of two names that
    // differ only in case keeps the entry, and the later one is reported.
    QHash<QString, int> fsNames;
    for (int i = 0; i < m; ++i) {
        const QString upper = files.at(i).toUpper();
        if (!zicSupport && suffixOf(upper) == QLatin1String("ZIC") && !serviceFiles.contains(upper))
            problemLine(QStringLiteral("ZIC file found on device without ZIC support: ") + files.at(i));
        if (fsNames.contains(upper))
            problemLine(QStringLiteral("Duplicate file name in file system: ") + files.at(i));
        else
            fsNames.insert(upper, i);
    }
    for (const QString &name : qAsConst(reading.listedWithoutFile))
        problemLine(QStringLiteral("Installed ZD2 missing from file system: ") + name);

    // Positions claimed as companions, and their pages summed by row. Both must be complete before
    // the installed effects pass, which adds the pages, and the other files pass, which skips the
    // positions.
    QSet<int> usedCompanions;
    QHash<int, quint32> companionPages;
    for (const QPair<QString, int> &matched : qAsConst(reading.matchedFiles)) {
        const int row = matched.second;
        QHash<QString, int> companions;
        const QString base = baseName(matched.first).toUpper();
        const int zic = fsNames.value(base + QStringLiteral(".ZIC"), -1);
        if (zic >= 0 && zicSupport) {
            usedCompanions.insert(zic);
            // The entry starts at zero on first use, so a ZIC of 3 pages and a ZIR of 2 add up to
            // 5 for the row.
            companionPages[row] += pagesAt(zic);
            companions.insert(files.at(zic), int(pagesAt(zic)));
        } else if (zic >= 0) {
            // Left out of usedCompanions, so its pages are later charged to the other files
            // instead of the effect.
            problemLine(QStringLiteral("Unexpected ZIC file found: ") + files.at(zic));
        } else if (zicSupport) {
            problemLine(QStringLiteral("Required ZIC file not found: ") + base + QStringLiteral(".ZIC"));
        }
        const int zir = fsNames.value(base + QStringLiteral(".ZIR"), -1);
        if (zir >= 0) {
            usedCompanions.insert(zir);
            companionPages[row] += pagesAt(zir);
            companions.insert(files.at(zir), int(pagesAt(zir)));
        }
        // Set even when no companion was found, so that the row takes on an empty set instead of
        // keeping names from before.
        inThreadOf(model, [&] { model->setCompanionFilesInDevice(row, companions); });
    }

    if (zicSupport) {
        // Queued entries without a matched row are effects the catalogue side could not place;
        // their ZIC is checked by name alone.
        for (const int queued : qAsConst(reading.headerQueue)) {
            const InstalledFlstEntry &entry = reading.entries.at(queued);
            if (matchedRow(reading, entry.fileName) >= 0)
                continue;
            const QString companion = baseName(entry.fileName).toUpper() + QStringLiteral(".ZIC");
            const int zic = fsNames.value(companion, -1);
            // Found: worth a line, but the unknown effect was already counted as a problem.
            if (zic >= 0)
                problemLines.append(QStringLiteral("ZIC file found for unknown effect: ") + files.at(zic));
            else
                problemLine(QStringLiteral("Required ZIC file for unknown effect not found: ") + companion);
        }
    }

    QSet<QString> ownIndexFiles;
    for (const QByteArray &records : qAsConst(*effectManager()->flstUnknownEffects())) {
        // The value is a run of fixed-size records, and the loop condition leaves out an
        // incomplete record at the end.
        for (int at = 0; at + Midi::flstRecordSize <= records.size(); at += Midi::flstRecordSize) {
            const QByteArray record = records.mid(at, Midi::flstRecordSize);
            if (!isOwnIndex(EffectManager::uint32FromLittleEndian(record, Midi::flstIndexOffset)))
                continue;
            const QString upper = textAt(record, 0, 12).toUpper();
            // Both companion names go in whether or not such files exist; the set is only asked
            // about names from the listing, so extra ones do no harm.
            ownIndexFiles << upper << baseName(upper) + QStringLiteral(".ZIC")
                          << baseName(upper) + QStringLiteral(".ZIR");
        }
    }

    log(QString(), false);
    log(QStringLiteral("Installed Effects:"));
    QSet<int> effectFiles;
    const bool checkNewer = app->checkForNewerVersionOfEffects();
    const bool checkSmaller = app->checkForSmallerSizeEffects();
    // Counts from 1 so that the progress share is full at the last file; the lists are read at i -
    // 1. With 4 files, the second one reports 0.98 + 0.005 * 2 / 4 = 0.9825.
    for (int i = 1; i <= m; ++i) {
        report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Checking installed effects")),
               0.98f + 0.005f * float(i) / float(std::max(m, 1)));
        const QString &name = files.at(i - 1);
        const int row = matchedRow(reading, name);
        if (row < 0)
            continue;
        effectFiles.insert(i - 1);
        QString line;
        // The lambda fills line by reference and line is logged straight afterwards, so this
        // relies on inThreadOf returning after the lambda has run.
        inThreadOf(model, [&] {
            const QModelIndex index = model->index(row, 0);
            // Must precede the size comparison below, which reads this role back. A ZD2 of 5 pages
            // with 3 pages of companions is stored as 8, so a catalogue file of 7 pages counts as
            // smaller.
            model->setData(index, pagesAt(i - 1) + companionPages.value(row),
                           EffectModel::PageSizeInDeviceRole);
            model->setData(index, name, EffectModel::FileNameInDeviceRole);
            line = model->data(index, EffectModel::NameRole).toString();
            const bool available = model->data(index, EffectModel::AvailableRole).toBool();
            const EffectFile *file = model->currentEffectFile(row);
            // Marks the row as present on the pedal; the pass near the end clears the action of
            // rows without this mark.
            model->setData(index, true, EffectModel::CheckedRole);
            bool newer = false;
            if (checkNewer) {
                newer = Midi::versionLessThan(model->data(index, EffectModel::VersionInDeviceRole).toString(),
                                              file->version());
                model->setData(index, newer, EffectModel::VersionUpdateAvailableRole);
            }
            bool smaller = false;
            if (checkSmaller) {
                smaller =
                    uint(file->pageSize()) < model->data(index, EffectModel::PageSizeInDeviceRole).toUInt();
                model->setData(index, smaller, EffectModel::SmallSizeUpdateAvailableRole);
            }
            // A file of this very release whose size is neither of the release's sizes was cut short by a
            // write: it stays matched and is written again whole.
            const qint64 bytes = reading.byteSizes.at(i - 1).toLongLong();
            // The byte size is that of the ZD2 file alone, without its companions.
            const bool cut = isCutEffectFile(model, row, bytes, device);
            if (cut) {
                problemLine(QStringLiteral("Effect file cut short: ") + name + QStringLiteral("; bytes: ") +
                            QString::number(bytes));
                model->setCutInDevice(row, true);
            }
            // The user's skip marks hold back version and size updates but not a cut file. A newer
            // version with its skip mark set therefore gives NoneAction, unless the file is also
            // cut.
            const bool update =
                cut || (newer && !model->data(index, EffectModel::SkipVersionUpdateRole).toBool()) ||
                (smaller && !model->data(index, EffectModel::SkipSmallSizeUpdateRole).toBool());
            model->setData(index, update ? EffectManager::UpdateAction : EffectManager::NoneAction,
                           EffectModel::ActionRole);
            QStringList notes;
            if (newer)
                notes << QStringLiteral("version update available");
            if (smaller)
                notes << QStringLiteral("size update available");
            if (!available)
                notes << QStringLiteral("not supported");
            if (cut)
                notes << QStringLiteral("cut short");
            if (!notes.isEmpty())
                line += QStringLiteral(", ") + notes.join(QStringLiteral(", "));
        });
        log(line, false);
    }

    quint32 otherFiles = 0;
    quint32 otherPages = 0;
    quint32 flstPages = 0;
    for (int i = 1; i <= m; ++i) {
        report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Checking file system")),
               0.985f + 0.005f * float(i) / float(std::max(m, 1)));
        const QString &name = files.at(i - 1);
        const QString upper = name.toUpper();
        // Own-index files are left out because the writer replaces them, so their pages remain
        // available to effects.
        if (effectFiles.contains(i - 1) || usedCompanions.contains(i - 1) || ownIndexFiles.contains(upper))
            continue;
        ++otherFiles;
        otherPages += pagesAt(i - 1);
        const QString suffix = suffixOf(name);
        if (suffix != QLatin1String("ZD2")) {
            // These pages are already part of otherPages, which is what keeps the unsigned
            // subtraction further down from wrapping.
            if (upper == QLatin1String("FLST_SEQ.ZT2"))
                flstPages = pagesAt(i - 1);
            if ((suffix == QLatin1String("ZIC") || suffix == QLatin1String("ZIR")) &&
                !serviceFiles.contains(upper))
                problemLine(QStringLiteral("Companion file with unknown association: ") + name);
        } else if (!reading.queuedNames.contains(name) && upper != QLatin1String("BLANK.ZD2") &&
                   upper != QLatin1String("BYPASS.ZD2")) {
            problemLine(QStringLiteral("ZD2 file in file system is absent from installed FLST entries: ") +
                        name);
        }
    }

    log(QString(), false);
    log(QStringLiteral("File System Check:"));
    for (const QString &line : qAsConst(problemLines))
        log(line, false);

    inThreadOf(model, [&] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (!model->data(index, EffectModel::CheckedRole).toBool())
                model->setData(index, EffectManager::NoneAction, EffectModel::ActionRole);
        }
    });

    // A missing key gives 0, and then other files with any pages exceed it and no room is left for
    // effects.
    const quint32 fsPages = reading.fsUsage.value(QStringLiteral("fsPageSize")).toUInt();
    // Logged directly, because the collected problem lines have already been written out.
    if (flstPages == 0) {
        reading.problem = true;
        log(QStringLiteral("FLST_SEQ.ZT2 is missing from the file list"));
    }
    // The list file as the writer builds it.
    const quint32 rebuiltFlstPages =
        Midi::pedalFilePages(quint32(EffectListFile::fileSize(app->currentDeviceIndex())));
    log(QStringLiteral("FLST_SEQ.ZT2 pages: device ") + QString::number(flstPages) +
        QStringLiteral("; after write ") + QString::number(rebuiltFlstPages));
    // Stays 0 unless the budget works out, and 0 is then what the device manager receives.
    quint32 forEffects = 0;
    if (otherPages > fsPages) {
        reading.problem = true;
        log(QStringLiteral("Other files exceed reported FS usage: ") + QString::number(otherPages) +
            QStringLiteral(" pages; reported: ") + QString::number(fsPages));
    } else {
        // Other pages minus the list file as it is, plus the list file as the writer will build it.
        const quint32 need = otherPages - flstPages + rebuiltFlstPages;
        if (need > fsPages)
            log(QStringLiteral("Generated FLST_SEQ.ZT2 exceeds available FS pages"));
        else
            forEffects = fsPages - need;
    }
    DeviceManager *deviceManager = DeviceManager::instance();
    inThreadOf(deviceManager, [&] { deviceManager->setCurrentFsPageSizeOnline(forEffects); });
    inThreadOf(model, [&] {
        // The count is set through the last row's index; an empty model has no such index, so the
        // setter is called instead.
        if (model->rowCount() > 0)
            model->setData(model->index(model->rowCount() - 1, 0), otherFiles,
                           EffectModel::OtherFilesInFsCountOnlineRole);
        else
            model->setOtherFilesInFsCountOnline(otherFiles);
    });
    // Steps that can raise the problem flag must come before this line, or the application would
    // not learn of them.
    app->setFsIntegrityCheckRequired(reading.problem);

    QHash<QString, int> matchedUpper;
    for (const QPair<QString, int> &matched : qAsConst(reading.matchedFiles))
        matchedUpper.insert(matched.first.toUpper(), matched.second);
    // Counts files, not effects: "Abc.ZIC" is looked up as "ABC.ZD2", so an effect with both
    // companions can add 3.
    int effectCount = 0;
    for (int i = 0; i < m; ++i) {
        const QString suffix = suffixOf(files.at(i));
        const bool companion = suffix == QLatin1String("ZIC") || suffix == QLatin1String("ZIR");
        const QString lookup =
            companion ? baseName(files.at(i)).toUpper() + QStringLiteral(".ZD2") : files.at(i).toUpper();
        if (matchedUpper.contains(lookup) &&
            ((suffix == QLatin1String("ZIC") && zicSupport) ||
             (suffix == QLatin1String("ZIR") && usedCompanions.contains(i)) ||
             suffix == QLatin1String("ZD2")))
            ++effectCount;
    }
    // The other files logged here are the remainder of the listing and can exceed otherFiles,
    // which leaves out own-index files. With 50 files, 40 of them matched and 2 own-index, the log
    // says 10 and the model gets 8.
    log(QStringLiteral("Reading installed effects generation 2 summary: files: ") + QString::number(m) +
        QStringLiteral("; effect files found in model: ") + QString::number(effectCount) +
        QStringLiteral("; other files: ") + QString::number(m - effectCount) +
        QStringLiteral("; FS integrity check required: ") +
        (reading.problem ? QStringLiteral("yes") : QStringLiteral("no")));
    log(QString(), false);
    report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Import of installed effects completed")), 100);
}
