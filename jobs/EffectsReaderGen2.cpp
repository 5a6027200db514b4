/*
 * Runs the second-generation reading as four phases that share one Gen2Reading: the file list, the
 * list file, its parsing and the effect headers. A phase returns an empty text to go on, and any
 * other text skips the phases after it. Parsing queues the entries whose files the pedal holds,
 * and the header phase tries to match each queued entry to a row of the list. Entries that fail on
 * the way are kept by group in flstUnknownEffects. The order matters: the manager's list is
 * cleared only after the list file's structure has been accepted.
 */
#include "jobs/EffectsReader.h"

#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/InThreadOf.h"
#include "device/Midi.h"
#include "jobs/EffectListFile.h"

#include <QCoreApplication>

// Which effects a second-generation pedal holds: its file list, its effect list file FLST_SEQ.ZT2 (read
// whole, checked, parsed) and the first bytes of every installed effect file, matched to rows of the
// generation-2 list. Records that match nothing are kept for the writer. The file-system check and the
// page budget follow in EffectsReaderGen2Check.cpp.

namespace {
const QString flstName = QStringLiteral("FLST_SEQ.ZT2");
// Both markers are compared with a record's text up to its first zero byte, so ">>>" followed by a
// zero is a marker, while ">>>A" is not.
const QByteArray sectionStart = QByteArrayLiteral(">>>");
const QByteArray sectionEnd = QByteArrayLiteral("<<<");
constexpr int flstNameLength = 12;
const QByteArray headerLabel = QByteArrayLiteral("ZDLFx");
// The index takes bytes 96 to 99 and the name bytes 100 to 110, so the 111 bytes of headerBytes
// are just enough for both. Moving either field means checking headerBytes too.
constexpr int headerIndexOffset = 96;
constexpr int headerNameOffset = 100;
constexpr int headerNameLength = 11;

void log(const QString &text, bool withTime = true)
{
    Logger::instance()->write(text, withTime);
}

// Gives neither prefix nor padding: 255 becomes "FF", and the callers put "0x" in front
// themselves.
QString hexUpper(quint32 value)
{
    return QString::number(value, 16).toUpper();
}

// Shared by readFlst, for faulty markers, and parseFlst, for an installed record outside a
// section; only the log tells the two apart.
QString structureText()
{
    return QCoreApplication::translate("Midi", "Invalid FLST_SEQ.ZT2 section structure");
}
} // namespace

QString EffectsReader::textAt(const QByteArray &bytes, int from, int length)
{
    // mid() shortens a range that runs past the end and is empty for a start beyond it, so short
    // input gives a shorter or empty text. The bytes "AB", zero, "CD" with length 5 give "AB".
    const QByteArray field = bytes.mid(from, length);
    const int zero = field.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? field : field.left(zero));
}

QString EffectsReader::readInstalledEffectsGen2(Midi *midi)
{
    Gen2Reading reading;
    reading.midi = midi;
    reading.model = effectManager()->effectModel(2);
    if (!reading.model || !effectManager()->flstUnknownEffects())
        return midiText(QT_TRANSLATE_NOOP("Midi", "The effect list is not available"));
    log(Logger::sectionLine(), false);
    log(QStringLiteral("Start reading installed effects generation 2"));
    log(Logger::sectionLine(), false);
    const QString pcMode = midi->onPcMode();
    if (pcMode != m_resultOk) {
        log(QStringLiteral("onPcMode error: ") + pcMode);
        return pcMode;
    }
    // Filled by readFlst and read by parseFlst; the later phases work from the parsed entries
    // instead.
    QByteArray flst;
    QString result = readFileList(reading);
    if (result.isEmpty())
        result = readFlst(reading, flst);
    if (result.isEmpty())
        result = parseFlst(reading, flst);
    if (result.isEmpty())
        result = readHeaders(reading);
    // The check needs the results of all four phases. It returns nothing, so whatever it finds
    // leaves the "ok" below unchanged.
    if (result.isEmpty()) {
        checkFileSystem(reading);
        result = m_resultOk;
    }
    // Once onPcMode has succeeded, failures and stops come through here as well. A phase must
    // therefore return its text and leave ending PC mode to this call, whose return value is the
    // final result.
    return midi->finishPcMode(result);
}

QString EffectsReader::readFileList(Gen2Reading &reading)
{
    report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Reading the file list")), 0.01f);
    const QVariantMap list = reading.midi->getFileList();
    const QString result = list.value(QStringLiteral("result")).toString();
    if (result != m_resultOk) {
        log(QStringLiteral("Reading the file list error: ") + result);
        return result;
    }
    log(QStringLiteral("Reading the file list completed"));
    reading.fileList = list.value(QStringLiteral("fileList")).toStringList();
    reading.byteSizes = list.value(QStringLiteral("byteSizeList")).toList();
    reading.pageSizes = list.value(QStringLiteral("pageSizeList")).toList();
    // The three lists are read with one index, so byteSizes.at(i) must belong to fileList.at(i).
    // With unequal lengths the loop below would pair wrong values or run past the end of a list.
    if (reading.fileList.size() != reading.byteSizes.size() ||
        reading.fileList.size() != reading.pageSizes.size()) {
        AppGlobalVariables::instance()->setFsIntegrityCheckRequired(true);
        log(QStringLiteral("Error: file list and file size lists size mismatch"));
        return midiText(QT_TRANSLATE_NOOP("Midi", "File list and file size list lengths do not match"));
    }
    log(QStringLiteral("Files in device file system ") + QString::number(reading.fileList.size()) +
        QStringLiteral(":"));
    for (int i = 0; i < reading.fileList.size(); ++i) {
        const QString &name = reading.fileList.at(i);
        log(name + QStringLiteral("; bytes: ") + reading.byteSizes.at(i).toString() +
                QStringLiteral("; pages: ") + reading.pageSizes.at(i).toString(),
            false);
        // A zero-size file does not end the reading, it only sets the flags. toULongLong() also
        // gives 0 for a value it can't convert, so such an entry counts as zero-size too.
        if (reading.byteSizes.at(i).toULongLong() == 0) {
            reading.problem = true;
            AppGlobalVariables::instance()->setFsIntegrityCheckRequired(true);
            log(QStringLiteral("Zero-size file found in device file system: ") + name);
        }
    }
    reading.fsUsage = reading.midi->getFsUsage();
    const QString usage = reading.fsUsage.value(QStringLiteral("result")).toString();
    if (usage != m_resultOk) {
        log(QStringLiteral("error: ") + usage);
        return usage;
    }
    return QString();
}

QString EffectsReader::readFlst(Gen2Reading &reading, QByteArray &flst)
{
    if (stopHere())
        return stoppedResult();
    log(QString(), false);
    log(QStringLiteral("Reading FLST_SEQ.ZT2"));
    report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Reading FLST_SEQ.ZT2")), 0.05f);
    const QString result = reading.midi->readFile(flstName, flst, -1);
    if (result != m_resultOk) {
        log(QStringLiteral("Error reading FLST_SEQ.ZT2; ") + result);
        // A write cut short while it replaced the list can leave none.
        if (!reading.fileList.contains(flstName))
            return result + QStringLiteral("\n") + EffectListFile::repairAdvice();
        return result;
    }
    // A list cut short by a write: the failure names the repair.
    const QString damaged = EffectListFile::isCut(flst, AppGlobalVariables::instance()->currentDeviceIndex())
                                ? QStringLiteral("\n") + EffectListFile::repairAdvice()
                                : QString();
    const int length = flst.size();
    log(QStringLiteral("Reading FLST_SEQ.ZT2 completed: ") + QString::number(length) +
        QStringLiteral(" bytes"));
    log(QStringLiteral("FLST_SEQ.ZT2 records: ") + QString::number(length / Midi::flstRecordSize) +
        QStringLiteral("; trailing bytes: ") + QString::number(length % Midi::flstRecordSize));
    // With 26-byte records, a list of 8502 bytes holds 327 of them and nothing is left over. A
    // length of 8510 would leave 8 bytes and be refused, and so is an empty file.
    if (length == 0 || length % Midi::flstRecordSize != 0) {
        AppGlobalVariables::instance()->setFsIntegrityCheckRequired(true);
        log(QStringLiteral("Invalid FLST_SEQ.ZT2 size: ") + QString::number(length) +
            QStringLiteral("; record size: ") + QString::number(Midi::flstRecordSize));
        return midiText(QT_TRANSLATE_NOOP("Midi", "Invalid FLST_SEQ.ZT2 size")) + damaged;
    }

    // The sections must be whole and not nested before anything of the list is touched.
    int sections = 0;
    // A start marker is allowed only while this is false and an end marker only while it is true.
    // Start markers in records 0 and 1 give the fault "Nested" at record 1, since records are
    // numbered from 0.
    bool open = false;
    const int records = length / Midi::flstRecordSize;
    for (int j = 0; j < records; ++j) {
        const QByteArray record = flst.mid(j * Midi::flstRecordSize, Midi::flstRecordSize);
        const int zero = record.indexOf('\0');
        const QByteArray text = zero < 0 ? record : record.left(zero);
        QString fault;
        if (text == sectionStart) {
            if (open)
                fault = QStringLiteral("Nested FLST_SEQ.ZT2 section at record ") + QString::number(j);
            ++sections;
            open = true;
        } else if (text == sectionEnd) {
            if (!open)
                fault = QStringLiteral("Unexpected FLST_SEQ.ZT2 section end at record ") + QString::number(j);
            open = false;
        }
        if (!fault.isEmpty()) {
            AppGlobalVariables::instance()->setFsIntegrityCheckRequired(true);
            log(fault);
            return structureText() + damaged;
        }
    }
    // A loop without a fault can still leave a bad list: one with no section at all, or one whose
    // last section is never closed, as when the file ends at a record boundary inside a section.
    if (sections == 0 || open) {
        AppGlobalVariables::instance()->setFsIntegrityCheckRequired(true);
        log(QStringLiteral("Invalid FLST_SEQ.ZT2 section structure: ") + QString::number(sections) +
            QStringLiteral(" sections; unclosed section: ") +
            (open ? QStringLiteral("yes") : QStringLiteral("no")));
        return structureText() + damaged;
    }
    return QString();
}

QString EffectsReader::parseFlst(Gen2Reading &reading, const QByteArray &flst)
{
    EffectManager *manager = effectManager();
    // A file that readFlst refused never gets this far. A stop during readHeaders comes after this
    // call and does not undo it.
    manager->clearEffectList(2, EffectManager::UndefinedAction);

    log(QStringLiteral("Parsing FLST_SEQ.ZT2:"));
    report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Parsing FLST_SEQ.ZT2")), 0.06f);
    // preserveUnknownFlstRecord only appends, so this must be empty before the loop, or records of
    // an earlier reading would stay beside the new ones.
    inThreadOf(manager, [manager] { manager->flstUnknownEffects()->clear(); });

    quint8 group = 0;
    bool inSection = false;
    int installed = 0;
    const int records = flst.size() / Midi::flstRecordSize;
    for (int j = 0; j < records; ++j) {
        const QByteArray record = flst.mid(j * Midi::flstRecordSize, Midi::flstRecordSize);
        const QString name = textAt(record, 0, flstNameLength);
        if (name.toLatin1() == sectionStart) {
            // The group of an opening marker holds for the entries after it until the next opening
            // marker; a closing marker clears only inSection.
            group = quint8(record[Midi::flstTypeOffset]);
            inSection = true;
            continue;
        }
        if (name.toLatin1() == sectionEnd) {
            inSection = false;
            continue;
        }
        // The installed byte must be exactly 1. Records skipped here are neither counted nor
        // preserved, which also keeps the service effect out of the unknown records.
        if (record[Midi::flstInstalledOffset] != 1 || name.isEmpty() || name == QLatin1String("BLANK.ZD2") ||
            name == QLatin1String("BYPASS.ZD2"))
            continue;
        ++installed;
        InstalledFlstEntry entry;
        entry.record = record;
        entry.fileName = name;
        entry.version = textAt(record, Midi::flstVersionOffset, Midi::flstVersionLength);
        entry.effectIndex = EffectManager::uint32FromLittleEndian(record, Midi::flstIndexOffset);
        entry.group = group;
        entry.inSection = inSection;
        log(QStringLiteral("type: ") + QString::number(group) + QStringLiteral("; file: ") + name +
                QStringLiteral("; version: ") + entry.version + QStringLiteral("; index: 0x") +
                hexUpper(entry.effectIndex),
            false);
        reading.entries.append(entry);
        // Counted before the file check below, so an entry whose file is absent still makes
        // another one with its name or index ambiguous. Names count in upper case: "Ab.ZD2" and
        // "AB.ZD2" together give 2, although the lookups below treat them as different.
        ++reading.nameCounts[name.toUpper()];
        ++reading.indexCounts[entry.effectIndex];
        // readFlst checks only the markers, so an installed record between two sections gets as
        // far as this line and ends the reading here.
        if (!inSection) {
            reading.problem = true;
            AppGlobalVariables::instance()->setFsIntegrityCheckRequired(true);
            log(QStringLiteral("Installed ZD2 outside FLST type section: ") + name);
            return structureText();
        }
        if (!reading.fileList.contains(name)) {
            log(QStringLiteral("WARNING: Installed ZD2 missing from file system: ") + name, false);
            reading.listedWithoutFile.append(name);
            preserveUnknownFlstRecord(reading.problem, entry);
        } else if (reading.queuedNames.contains(name)) {
            // Only the repeated record is preserved here. The first one stays queued, but its name
            // count is now at least 2, so matchHeader refuses it and it is preserved there.
            log(QStringLiteral("Duplicate installed ZD2 in FLST_SEQ.ZT2: ") + name);
            preserveUnknownFlstRecord(reading.problem, entry);
        } else {
            reading.queuedNames.insert(name);
            // The queue holds positions in entries, not copies: the entry just appended is at
            // size() - 1. Entries must not be removed or reordered while the queue is in use.
            reading.headerQueue.append(reading.entries.size() - 1);
        }
    }
    log(QString(), false);
    // For example, five installed records, one without a file and one a repeated name, give 5
    // installed, 5 parsed, 3 queued and 2 skipped.
    log(QStringLiteral("Parsing FLST_SEQ.ZT2 completed:\nInstalled entries: %1\nParsed entries: %2\n"
                       "Entries queued for header reading: %3\nSkipped entries: %4")
            .arg(installed)
            .arg(reading.entries.size())
            .arg(reading.headerQueue.size())
            .arg(reading.entries.size() - reading.headerQueue.size()));
    return QString();
}

// Keeps the raw record, not the parsed fields, so bytes that the reader never interprets survive
// too. The problem flag is set even when the record itself is not stored.
void EffectsReader::preserveUnknownFlstRecord(bool &problem, const InstalledFlstEntry &entry) const
{
    problem = true;
    // Outside a section, entry.group is 0 or left over from the section before, so storing the
    // record would file it under a group it does not belong to.
    if (entry.inSection) {
        EffectManager *manager = effectManager();
        inThreadOf(manager, [&] { (*manager->flstUnknownEffects())[entry.group].append(entry.record); });
    }
    log(QStringLiteral("Unknown or mismatched effect preserved from FLST_SEQ.ZT2: ") + entry.fileName +
        QStringLiteral(", 0x") + hexUpper(entry.effectIndex) + QStringLiteral(", ") + entry.version);
}

QString EffectsReader::readHeaders(Gen2Reading &reading)
{
    log(QString(), false);
    log(QStringLiteral("Reading installed effect headers:"));
    report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Reading installed effect headers")), 0.1f);
    const int queued = reading.headerQueue.size();
    // Counting from 1 makes the progress end at 0.98: with four queued entries it goes 0.32, 0.54,
    // 0.76, 0.98. An empty queue skips the loop, so the division by queued never meets zero.
    for (int k = 1; k <= queued; ++k) {
        if (stopHere())
            return stoppedResult();
        const InstalledFlstEntry &entry = reading.entries.at(reading.headerQueue.at(k - 1));
        report(reading.midi, midiText(QT_TRANSLATE_NOOP("Midi", "Reading installed effect headers")),
               0.1f + 0.88f * float(k) / float(queued));
        QByteArray header;
        // A failed read does not end the phase: matchHeader gets the error text, logs it and
        // preserves the entry, and the loop goes on with the next file.
        const QString result = reading.midi->readFile(entry.fileName, header, headerBytes);
        matchHeader(reading, entry, result, header);
    }
    log(QString(), false);
    // An entry that lost its row to a second claim has been taken out of matchedFiles, so it
    // counts as unmatched here.
    log(QStringLiteral("Reading installed effect headers completed: entries: ") + QString::number(queued) +
        QStringLiteral("; matched effects: ") + QString::number(reading.matchedFiles.size()) +
        QStringLiteral("; unmatched headers: ") + QString::number(queued - reading.matchedFiles.size()));
    return QString();
}

// parseFlst queues a name only once, so the first hit is the only one. The comparison is
// case-sensitive, and -1 means that the file matched no row.
int EffectsReader::matchedRow(const Gen2Reading &reading, const QString &fileName)
{
    for (const QPair<QString, int> &matched : reading.matchedFiles) {
        if (matched.first == fileName)
            return matched.second;
    }
    return -1;
}

// Decides in steps: valid means the header could be read, confirmed that it has a name and the
// list's index, unique that no other entry shares the file name or index. A row is looked up only
// when all three hold. Each later refusal sets row back to -1, so the one test near the end
// preserves the entry whatever the reason was.
void EffectsReader::matchHeader(Gen2Reading &reading, const InstalledFlstEntry &entry, const QString &result,
                                const QByteArray &header)
{
    const QString &fileName = entry.fileName;
    bool valid = false;
    bool confirmed = false;
    quint32 headerIndex = 0;
    QString headerName;
    if (result != m_resultOk) {
        log(QStringLiteral("Error reading installed ZD2 header: ") + fileName + QStringLiteral("; ") +
            result);
    } else if (header.size() < headerBytes || !header.startsWith(headerLabel)) {
        log(QStringLiteral("Invalid installed ZD2 header: ") + fileName);
    } else {
        // The size check above ensures that bytes 96 to 110 exist for the two reads below. This
        // flag only decides whether the log line shows the index or "<unavailable>".
        valid = true;
        headerIndex = EffectManager::uint32FromLittleEndian(header, headerIndexOffset);
        headerName = textAt(header, headerNameOffset, headerNameLength);
        if (headerName.isEmpty()) {
            log(QStringLiteral("Empty effect name in installed ZD2 header: ") + fileName);
        } else if (headerIndex != entry.effectIndex) {
            log(QStringLiteral("Effect index mismatch in ") + fileName + QStringLiteral("; FLST: 0x") +
                QString::number(entry.effectIndex, 16) + QStringLiteral("; header: 0x") +
                QString::number(headerIndex, 16));
        } else {
            confirmed = true;
        }
    }
    // Two files with different names but the same index give that index a count of 2, so neither
    // is matched, as nothing here tells which one the row stands for.
    const bool unique = reading.nameCounts.value(fileName.toUpper()) == 1 &&
                        reading.indexCounts.value(entry.effectIndex) == 1;
    if (!unique)
        log(QStringLiteral("Ambiguous installed effect name or index in FLST_SEQ.ZT2: ") + fileName);

    const QString notFound = QStringLiteral("Installed ZD2 effect not found in model: ") + fileName +
                             QStringLiteral("; ") + headerName + QStringLiteral(", 0x") +
                             QString::number(headerIndex, 16);
    EffectModel *model = reading.model;
    int row = -1;
    if (confirmed && !unique) {
        log(notFound);
    } else if (confirmed) {
        row = effectManager()->installedEffectRow(headerName, headerIndex);
        // The row is tested first, so the model is never asked for row -1; the question itself
        // runs in the model's thread.
        const bool hasFile =
            row >= 0 && inThreadOf(model, [&] { return model->currentEffectFile(row) != nullptr; });
        if (row < 0) {
            log(notFound);
        } else if (!hasFile) {
            log(QStringLiteral("Matched ZD2 effect has no selected file in model: ") + fileName);
            row = -1;
        } else if (reading.matchedRows.contains(row)) {
            // No entry keeps a row that two files claim: the earlier one gives its mark back.
            if (reading.entryOfRow.contains(row)) {
                // take() removes the entry, while matchedRows keeps the row. A third file claiming
                // the same row therefore still lands in this branch, finds no earlier entry to
                // withdraw and is preserved itself.
                const InstalledFlstEntry earlier = reading.entryOfRow.take(row);
                for (int i = 0; i < reading.matchedFiles.size(); ++i) {
                    if (reading.matchedFiles.at(i).first == earlier.fileName) {
                        reading.matchedFiles.remove(i);
                        break;
                    }
                }
                preserveUnknownFlstRecord(reading.problem, earlier);
                inThreadOf(model, [&] {
                    const QModelIndex index = model->index(row, 0);
                    // These calls take back the three values that the end of this method sets; a
                    // value added there has to be taken back here as well.
                    model->setGroupInDevice(row, -1);
                    model->setData(index, -1, EffectModel::IndexInDeviceRole);
                    model->setData(index, QString(), EffectModel::VersionInDeviceRole);
                });
            }
            log(QStringLiteral("Multiple installed ZD2 files resolve to one model effect: ") + fileName +
                QStringLiteral("; ") + headerName);
            row = -1;
        } else if (!effectManager()->reassignConflictingFolderFileName(fileName, row)) {
            log(QStringLiteral("Installed ZD2 kept as unknown because a folder file name conflicts: ") +
                fileName);
            // The row is not added to matchedRows on this path, so a later file can still claim
            // it.
            row = -1;
        }
    }
    // Written after all the checks, so "MATCH" stands only for an entry that really gets its row
    // below.
    log(fileName + QStringLiteral(", ") + (headerName.isEmpty() ? QStringLiteral("<empty>") : headerName) +
            QStringLiteral(", ") +
            (valid ? QStringLiteral("0x") + hexUpper(headerIndex) : QStringLiteral("<unavailable>")) +
            QStringLiteral(", ") + (row >= 0 ? QStringLiteral("MATCH") : QStringLiteral("NOT MATCH")),
        false);
    if (row < 0) {
        preserveUnknownFlstRecord(reading.problem, entry);
        return;
    }
    // Both are needed: matchedRows remembers for the whole reading that the row was claimed,
    // entryOfRow holds the claiming entry only until a second file contests it.
    reading.matchedRows.insert(row);
    reading.entryOfRow.insert(row, entry);
    inThreadOf(model, [&] {
        const QModelIndex index = model->index(row, 0);
        model->setData(index, entry.version, EffectModel::VersionInDeviceRole);
        model->setGroupInDevice(row, entry.group);
        // The wider signed type keeps an index of 0x80000000 or more positive, so it can't be
        // taken for the -1 that marks a withdrawn row.
        model->setData(index, qlonglong(headerIndex), EffectModel::IndexInDeviceRole);
    });
    reading.matchedFiles.append({fileName, row});
}
