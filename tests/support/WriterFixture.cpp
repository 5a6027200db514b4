/*
 * Builds matching effect files on disk, in the catalogue model and on the simulated pedal, then
 * runs the writer over them. A test adds rows with addEffect(), marks some as present with
 * install(), lists those with putFlst(), and then calls write() or clearAll(). The row number
 * returned by addEffect() ties the steps together, and m_groups carries the installed rows from
 * install() to putFlst(). Each run stores its outcome and progress in public members for the test
 * to inspect.
 */
#include "support/WriterFixture.h"
#include "device/MidiPorts.h"

#include "support/PedalFileSystem.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "device/Device.h"

#include <QFile>
#include <QSignalSpy>

namespace {
void writeLocal(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

int pagesOf(int bytes)
{
    // Rounds up to whole pages of 4090 bytes: 952 and 4090 give 1, 5000 gives 2, and 0 gives 0.
    return (bytes + 4089) / 4090;
}

bool deviceHasZic(DeviceManager::DeviceNumber device)
{
    const Device *record = DeviceManager::instance()->device(device);
    // An unknown device has no record and counts as one without .ZIC files.
    return record && record->zicSupport() != Device::no;
}
} // namespace

// The clock reference is bound before `system` is built, because `system` takes its address; the
// declaration order in the class must keep that.
WriterFixture::WriterFixture(DeviceManager::DeviceNumber model, VirtualClock *sharedClock)
    : device(model), clock(sharedClock ? *sharedClock : ownClock), pedal(model)
{
    setCurrentModel(device, true);
    system.plug(&pedal);
}

WriterFixture::~WriterFixture() = default;

QByteArray WriterFixture::zd2(const QString &name, quint32 index, quint8 typeNumber, quint32 value0xC,
                              int size, const QString &version)
{
    // The filler depends on the low 16 bits of the index. The fields written below reach byte 110,
    // so a size of at least 111 keeps the result at the requested length.
    QByteArray data = PedalFileSystem::pattern(size, int(index & 0xFFFF));
    // Writes the lowest byte first: 0x01000002 is stored as 02 00 00 01.
    const auto put32 = [&data](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    data.replace(0, 5, "ZDLFx");
    put32(12, value0xC);
    data[88] = 0;
    // Cut or padded with zeros to exactly 6 bytes, so that the replacement keeps the file size and
    // the offsets after it: "1.00" becomes four characters and two zero bytes.
    const QByteArray versionBytes = version.toLatin1().left(6).leftJustified(6, '\0');
    data.replace(89, 6, versionBytes);
    data[95] = char(typeNumber);
    put32(96, index);
    // The same fixed-width rule as for the version, here with 11 bytes; a longer name loses its
    // end.
    data.replace(100, 11, name.toLatin1().left(11).leftJustified(11, '\0'));
    return data;
}

int WriterFixture::addEffect(const EffectSpec &spec)
{
    const QString base = folder.filePath(spec.name);
    // The catalogue's type number is whatever the source model had; the writer sets the target's.
    const QByteArray content = zd2(spec.name, spec.index, 0x55, spec.value0xC, spec.size, spec.version);
    writeLocal(base + QStringLiteral(".ZD2"), content);
    writeLocal(base + QStringLiteral("-1.ZIC"), PedalFileSystem::pattern(singleZicBytes, 1));
    writeLocal(base + QStringLiteral("-2.ZIC"), PedalFileSystem::pattern(dualZicBytes, 2));

    // The sizes and page counts given to the record are those of the files just written, and
    // install() later reads the byte size back from it.
    auto *record = catalogue.file(spec.name, spec.index, spec.version, pagesOf(spec.size), {device});
    record->setFileName(base + QStringLiteral(".ZD2"));
    // Without a name of its own, an effect called "Echo" is stored on the pedal as "ECHO.ZD2".
    record->setInDeviceFileName(spec.inDeviceName.isEmpty() ? spec.name.toUpper() + QStringLiteral(".ZD2")
                                                            : spec.inDeviceName);
    record->setByteSize(spec.size);
    record->setTypeInDevice(spec.typeCode);
    record->setSingleZicFile(base + QStringLiteral("-1.ZIC"));
    record->setSingleZicFileByteSize(singleZicBytes);
    record->setSingleZicFilePageSize(pagesOf(singleZicBytes));
    record->setDualZicFile(base + QStringLiteral("-2.ZIC"));
    record->setDualZicFileByteSize(dualZicBytes);
    record->setDualZicFilePageSize(pagesOf(dualZicBytes));
    if (spec.needZir) {
        writeLocal(base + QStringLiteral(".ZIR"), PedalFileSystem::pattern(zirBytes, 3));
        record->setNeedZir(true);
        record->setZirFile(base + QStringLiteral(".ZIR"));
        record->setZirFileByteSize(zirBytes);
        record->setZirFilePageSize(pagesOf(zirBytes));
    }
    Effect *effect = catalogue.effect(spec.typeCode, {DeviceManager::instance()->device(device)->name()},
                                      {record}, spec.fromResource);
    model.addEffect(effect);
    // Takes the new effect to be the last row; the number stays valid as long as no rows are
    // removed or moved.
    return model.rowCount() - 1;
}

EffectFile *WriterFixture::file(int row) const
{
    return model.currentEffectFile(row);
}

void WriterFixture::install(int row, int group, quint32 headerIndex, const QString &version)
{
    const EffectFile *record = file(row);
    const QString name = record->inDeviceFileName();
    // The pedal's copy carries the group as its type number and 0x07 at offset 0xC, whereas the
    // folder's copy has 0x55 and the value of the spec, so the two differ in the header even when
    // index and version agree.
    const QByteArray content =
        zd2(record->name(), headerIndex, quint8(group), 0x07, record->byteSize(), version);
    pedal.fileSystem().addFile(name, content);
    QHash<QString, int> companions;
    if (deviceHasZic(device)) {
        const QString zic = EffectsWriter::companionName(name, QStringLiteral(".ZIC"));
        // The companions on the pedal are made with 7 and 8 as the pattern argument, the folder's
        // copies of the same size with 2 and 3.
        pedal.fileSystem().addFile(zic, PedalFileSystem::pattern(dualZicBytes, 7));
        companions.insert(zic, pagesOf(dualZicBytes));
    }
    if (record->needZir()) {
        const QString zir = EffectsWriter::companionName(name, QStringLiteral(".ZIR"));
        pedal.fileSystem().addFile(zir, PedalFileSystem::pattern(zirBytes, 8));
        companions.insert(zir, pagesOf(zirBytes));
    }
    const QModelIndex index = model.index(row);
    model.setData(index, name, EffectModel::FileNameInDeviceRole);
    model.setData(index, version, EffectModel::VersionInDeviceRole);
    model.setData(index, uint(content.size()), EffectModel::ByteSizeInDeviceRole);
    // Each file is rounded to pages separately and then summed: an effect of 3000 bytes with a
    // 2600-byte .ZIC and a 5000-byte .ZIR takes 1 + 1 + 2 = 4 pages.
    int pages = pagesOf(content.size());
    for (const int companionPages : qAsConst(companions))
        pages += companionPages;
    model.setData(index, uint(pages), EffectModel::PageSizeInDeviceRole);
    model.setCompanionFilesInDevice(row, companions);
    model.setGroupInDevice(row, group);
    model.setData(index, qlonglong(headerIndex), EffectModel::IndexInDeviceRole);
    model.setData(index, true, EffectModel::CheckedRole);
    // Remembered for putFlst(); installing the same row again replaces its group.
    m_groups.insert(row, group);
}

void WriterFixture::setChecked(int row, bool checked)
{
    model.setData(model.index(row), checked, EffectModel::CheckedRole);
}

void WriterFixture::putFlst(const QHash<int, QVector<FlstSeqFile::Record>> &unknown)
{
    // A sorted map, so the sections come out in ascending group order. Within a group the
    // installed rows follow the iteration order of a QHash, which is not fixed.
    QMap<int, QVector<FlstSeqFile::Record>> groups;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        const Effect *effect = model.effect(it.key());
        groups[it.value()].append(FlstSeqFile::Record{effect->fileNameInDevice(), effect->versionInDevice(),
                                                      quint32(effect->indexInDevice())});
    }
    // Rebuilt on each call, so records from an earlier list do not linger.
    unknownRecords.clear();
    for (auto it = unknown.cbegin(); it != unknown.cend(); ++it) {
        // Unknown records come after the installed rows of their group, and a group that has
        // nothing else still gets a section.
        groups[it.key()] += it.value();
        // The raw form is kept as well, because run() hands it to the writer in the snapshot.
        for (const FlstSeqFile::Record &record : it.value())
            unknownRecords[uchar(it.key())].append(FlstSeqFile::rawRecord(record));
    }
    // Both the service entry's name and the number passed to compose() follow from the model
    // family, so they have to change together.
    const bool msPlus = DeviceManager::isMsPlusDevice(device);
    QVector<FlstSeqFile::Section> sections{
        FlstSeqFile::service(msPlus ? QStringLiteral("BLANK.ZD2") : QStringLiteral("BYPASS.ZD2"))};
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        sections.append(FlstSeqFile::Section{it.key(), it.value()});
    pedal.fileSystem().addFile(QStringLiteral("FLST_SEQ.ZT2"),
                               FlstSeqFile::compose(sections, msPlus ? 12324 : 8502));
}

QString WriterFixture::write(bool marksFromRead)
{
    return run(false, marksFromRead);
}

QString WriterFixture::clearAll()
{
    return run(true, false);
}

QString WriterFixture::run(bool clear, bool marksFromRead)
{
    // Set again here because a test may have changed writerNormalMode since the constructor passed
    // true.
    setCurrentModel(device, writerNormalMode);
    // A reading classifies every row; the recount then gives each its pending action.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.effect(row)->action() == EffectManager::UndefinedAction)
            model.setData(model.index(row), int(EffectManager::NoneAction), EffectModel::ActionRole);
    }
    model.recountAll();
    EffectsWriter writer(PedalAccess{[this] { return system.createPorts(); }, &clock});
    // Taken after the recount so that it holds the pending actions. The two fields below are
    // filled in before setSnapshot() hands it over.
    EffectsWriter::Snapshot snapshot = EffectsWriter::takeSnapshot(&model, nullptr);
    snapshot.flstUnknownEffects = unknownRecords;
    snapshot.marksFromRead = marksFromRead;
    writer.setSnapshot(snapshot);
    // The spy and the progress handlers are connected before the write starts, since the results
    // are read as soon as the call returns.
    QSignalSpy ended(&writer, &EffectsWriter::writeEnded);
    // The progress lists are appended to and not cleared, so a second run on the same fixture adds
    // to the entries of the first.
    QObject::connect(&writer, &EffectsWriter::writeDoubleProgress,
                     [this](const QString &top, float, const QString &bottom, float bottomValue) {
                         progressTop.append(top);
                         progressBottom.append(bottom);
                         progressBottomValues.append(bottomValue);
                     });
    QObject::connect(&writer, &EffectsWriter::writeProgress, [this](const QString &message, float value) {
        progressSingle.append(message);
        progressSingleValues.append(value);
    });
    if (clear)
        writer.clearAllEffectsGen2();
    else
        writer.writeEffects();
    // Copied into the fixture because the writer is local to this call.
    outcome = *writer.outcome();
    EffectsWriter::applyOutcome(outcome, &model, nullptr);
    // Carries the changed unknown records into the next run, which then starts from what this one
    // left.
    if (outcome.unknownEffectsChanged)
        unknownRecords = outcome.flstUnknownEffects;
    // A wrong number of signals is returned as text, so a test that compares the result fails with
    // the reason in view.
    if (ended.count() != 1)
        return QStringLiteral("writeEnded emitted %1 times").arg(ended.count());
    return ended.at(0).at(0).toString();
}

QByteArray WriterFixture::pedalFile(const QString &name) const
{
    return pedal.fileSystem().data(name);
}

QStringList WriterFixture::pedalNames() const
{
    QStringList names = pedal.fileSystem().names();
    // Sorted so that tests can compare with a fixed list.
    names.sort();
    return names;
}

FlstSeqFile::Parsed WriterFixture::pedalFlst() const
{
    return FlstSeqFile::parse(pedalFile(QStringLiteral("FLST_SEQ.ZT2")));
}

bool WriterFixture::pedalWasChanged() const
{
    // The pedal's id is part of each SysEx header, so it is read from the pedal rather than
    // written out for one model.
    const quint8 id = pedal.id();
    // Delete (60 24) and write-open (60 20 01).
    return pedal.countReceived({0xF0, 0x52, 0x00, id, 0x60, 0x24}) > 0 ||
           pedal.countReceived({0xF0, 0x52, 0x00, id, 0x60, 0x20, 0x01}) > 0;
}
