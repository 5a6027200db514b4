/*
 * Builds pedal file system images with EffectsWriter from made-up effects, drum samples and
 * dependency files, then checks the bytes against an independent parser and the flash of a
 * simulated pedal. ImageFixture prepares the input: effects and local files are added first,
 * snapshot() then captures the model, and build() or write() runs a fresh writer on that snapshot.
 * build() yields the bytes and a result text, while write() goes through the pedal and also
 * collects progress messages. Application settings for writing drums and effects are shared
 * between tests, so init() restores them. Tests often edit the snapshot after taking it to force a
 * limit or a fault.
 */
#include "support/EffectCatalogue.h"
#include "support/FlstSeqFile.h"
#include "support/FsImageChecker.h"
#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectModel.h"
#include "device/Device.h"
#include "device/DrumManager.h"
#include "device/Drumset.h"
#include "device/MidiPorts.h"
#include "jobs/EffectsWriter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

using Image = FsImageChecker::Image;
using ZdtSection = FsImageChecker::ZdtSection;

namespace {
const QString ok = QStringLiteral("ok");
// Differs on purpose from the group the writer should store, so an image that merely copied the
// source byte would fail the comparison with expectedEffect().
constexpr quint8 sourceGroup = 0x55;

// Rounds up to pages that carry 4090 bytes of data each: 0 bytes give 0 pages, 4090 give 1, and
// 4091 give 8180 / 4090 = 2.
int pagesOf(int bytes)
{
    return (bytes + 4089) / 4090;
}

// Reads little-endian whatever the host's byte order. A read past the end gives 0, so a file
// absent from an image shows up as a failed comparison instead of an out-of-range access.
quint32 u32At(const QByteArray &bytes, int at)
{
    return bytes.size() >= at + 4 ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

// A list model of folder effects for one model, the files that go into its image beside the effects, and
// a simulated pedal of that model in update mode.
class ImageFixture
{
public:
    // The parameter hides the member of the same name, both in the initialisers and in the body,
    // which is why the body reaches the effect model through this->model.
    explicit ImageFixture(DeviceManager::DeviceNumber model)
        : device(model), generation(DeviceManager::instance()->device(model)->effectGeneration()),
          model(nullptr, generation), pedal(model, SimulatedPedal::Mode::Update)
    {
        setCurrentModel(device, false);
        system.plug(&pedal);
        if (DeviceManager::isFourDevice(device)) {
            this->model.addCommonFile(QStringLiteral("GUARDZDL.ZT2"),
                                      localFile(QStringLiteral("GUARDZDL.ZT2"), 1040, 11));
            // Both EQ files are registered for each Four model, so the image builder has to pick
            // one. They need six pages each (five hold only 20450 bytes), so the choice does not
            // move the files that follow.
            this->model.addCommonFile(QStringLiteral("B_OUT_EQ.BDL"),
                                      localFile(QStringLiteral("B_OUT_EQ.BDL"), 22739, 12));
            this->model.addCommonFile(QStringLiteral("G_OUT_EQ.BDL"),
                                      localFile(QStringLiteral("G_OUT_EQ.BDL"), 22837, 13));
        }
    }

    // A file of the temporary folder with its record; owned by the fixture unless handed to the model.
    BaseFile *localFile(const QString &inDeviceName, int size, int seed)
    {
        // The running count keeps paths apart when two files share an in-device name. The prefix
        // exists on disk only; the record keeps the plain name.
        const QString path = dir.filePath(QStringLiteral("f%1_%2").arg(files.size()).arg(inDeviceName));
        write(path, PedalFileSystem::pattern(size, seed));
        auto *file = new BaseFile();
        file->setFileName(path);
        file->setInDeviceFileName(inDeviceName);
        file->setByteSize(size);
        // Size and page count agree with the bytes on disk here. Tests that need a faulty record
        // change one of them afterwards.
        file->setPageSize(pagesOf(size));
        files.emplace_back(file);
        return file;
    }

    // A checked folder effect of `size` bytes whose header holds `index` and a foreign group byte.
    int addEffect(const QString &name, quint32 index, int size, const QString &inDeviceName = QString())
    {
        // The seed comes from the low byte of the index, so effects whose indexes differ there are
        // built from different seeds: 0x01000010 gives 16 + 40 = 56.
        QByteArray content = PedalFileSystem::pattern(size, int(index & 0xFF) + 40);
        const int groupAt = generation == 1 ? 60 : 95;
        const int indexAt = generation == 1 ? 64 : 96;
        // Content too short to hold the index is left unpatched. The 50-byte effect of the refusal
        // test takes this path, since the second generation needs 100 bytes.
        if (content.size() >= indexAt + 4) {
            content[groupAt] = char(sourceGroup);
            qToLittleEndian<quint32>(index, content.data() + indexAt);
        }
        const QString path =
            dir.filePath(name + (generation == 1 ? QStringLiteral(".ZDL") : QStringLiteral(".ZD2")));
        write(path, content);
        EffectFile *record = catalogue.file(name, index, QStringLiteral("1.00"), pagesOf(size), {device});
        record->setFileName(path);
        // The default in-device name ends in .ZD2 for both generations, even though the first
        // generation's file on disk ends in .ZDL.
        record->setInDeviceFileName(inDeviceName.isEmpty() ? name.toUpper() + QStringLiteral(".ZD2")
                                                           : inDeviceName);
        record->setByteSize(size);
        record->setTypeInDevice(QStringLiteral("DELAY"));
        Effect *effect = catalogue.effect(
            QStringLiteral("DELAY"), {DeviceManager::instance()->device(device)->name()}, {record}, false);
        model.addEffect(effect);
        // Relies on the model putting a new effect in its last row. The returned row lets a test
        // uncheck the effect or alter its record later.
        const int row = model.rowCount() - 1;
        model.setData(model.index(row), true, EffectModel::CheckedRole);
        // Keeps the bytes as they were before the writer patches them, keyed by in-device name; a
        // second effect with the same name would replace the first entry.
        sources.insert(record->inDeviceFileName(), content);
        return row;
    }

    EffectsWriter::Snapshot snapshot()
    {
        // Selects the fixture's model again, so the snapshot is taken for this device. Settings
        // such as the drum switch must be in place before this call, because a snapshot without
        // drum samples stays without them.
        setCurrentModel(device, false);
        EffectsWriter::Snapshot taken = EffectsWriter::takeSnapshot(&model, nullptr);
        // The built-in drum samples live in a bundle the tests lack: the fixture's own stand in for them.
        if (!taken.drumSamples.isEmpty())
            taken.drumSamples = drums;
        return taken;
    }

    // Returns the builder's result text, "ok" on success, and leaves the bytes in `image`. The
    // generation decides which of the two builders runs.
    QString build(const EffectsWriter::Snapshot &taken, QByteArray &image)
    {
        EffectsWriter writer(access());
        writer.setSnapshot(taken);
        return generation == 1 ? writer.buildFsImageGen1(image) : writer.buildFsImageGen2(image);
    }

    // The update-mode write through the writer's entry point; its one end text.
    QString write(const EffectsWriter::Snapshot &taken)
    {
        // The spy and the progress connection must exist before writeEffects() runs, or its
        // signals would be missed. Both refer to the local writer, and its destruction ends the
        // connection that captures `this`.
        EffectsWriter writer(access());
        writer.setSnapshot(taken);
        QSignalSpy ended(&writer, &EffectsWriter::writeEnded);
        QObject::connect(&writer, &EffectsWriter::writeProgress,
                         [this](const QString &message, float) { progress.append(message); });
        writer.writeEffects();
        // No end signal, or a second one, becomes a text that matches no expected result, so the
        // calling test fails with the count in its message.
        if (ended.count() != 1)
            return QStringLiteral("writeEnded emitted %1 times").arg(ended.count());
        return ended.at(0).at(0).toString();
    }

    // The effect's bytes as the image must carry them.
    QByteArray expectedEffect(const QString &inDeviceName, quint32 index) const
    {
        // Works on a copy: changing `content` detaches it from the stored source. The effect must
        // have come from addEffect() and be long enough for its index, 68 bytes in the first
        // generation and 100 in the second.
        QByteArray content = sources.value(inDeviceName);
        quint8 group = 0;
        EffectManager::typeInDeviceNumber(uchar(generation), QStringLiteral("DELAY"), device, &group);
        content[generation == 1 ? 60 : 95] = char(group);
        // The index is a parameter rather than read from the source, so the caller states which
        // number the image has to carry.
        qToLittleEndian<quint32>(index, content.data() + (generation == 1 ? 64 : 96));
        return content;
    }

    // The lambda captures `this` and the clock is passed by address, so the fixture has to outlive
    // any writer built from this access.
    PedalAccess access()
    {
        return PedalAccess{[this] { return system.createPorts(); }, &clock};
    }

    // Returns void because QVERIFY and QCOMPARE leave the enclosing function with a plain return
    // when they fail.
    static void write(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(data), qint64(data.size()));
    }

    // Members are initialised in this order, whatever the order of the constructor's list: `model`
    // is built from `generation`, and `system` receives the address of `clock`, so both must stay
    // behind what they use.
    DeviceManager::DeviceNumber device;
    quint8 generation;
    // QTemporaryDir deletes the folder and its contents on destruction by default, so paths held
    // by the records are valid only while the fixture lives.
    QTemporaryDir dir;
    EffectCatalogue catalogue;
    EffectModel model;
    std::vector<std::unique_ptr<BaseFile>> files;
    // Plain pointers that the fixture does not delete through this list. A test may therefore put
    // the same file in many times.
    QVector<const BaseFile *> drums;
    QHash<QString, QByteArray> sources;
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    SimulatedPedal pedal;
    // Not cleared between writes: a second write on the same fixture appends its messages to those
    // of the first.
    QStringList progress;
};

// An unreadable file gives empty bytes, the same as an empty file does.
QByteArray fileBytes(const BaseFile *file)
{
    QFile source(file->fileName());
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}
} // namespace

// QTest pairs a slot with the one of the same name ending in _data and runs it once for each row
// of that table. Each run builds its own ImageFixture, so flash, clock and files start afresh.
class TestFsImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void imagesOfEveryLayout_data();
    void imagesOfEveryLayout();
    void pageEdges_data();
    void pageEdges();
    void refusedBeforeThePedal_data();
    void refusedBeforeThePedal();
    void firstGenerationDuplicateIndexes_data();
    void firstGenerationDuplicateIndexes();
    void imageOfExactlyTheModelsPages();
    void pedalOrder_data();
    void pedalOrder();
    void failureBeforeTheEraseLeavesTheFlash_data();
    void failureBeforeTheEraseLeavesTheFlash();
};

// QTest calls this before each data row, so a row that turns drums off does not affect the next
// one.
void TestFsImage::init()
{
    AppGlobalVariables::instance()->setWriteDrums(true);
    AppGlobalVariables::instance()->setWriteShrinkedEffects(true);
}

void TestFsImage::imagesOfEveryLayout_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("drums");
    QTest::addColumn<QStringList>("fixedFiles");

    // Order matters: the list is compared with the image's directory as a sequence, and the fixed
    // files come first in it.
    const QStringList guitar{QStringLiteral("FLST_SEQ.ZT2"), QStringLiteral("GUARDZDL.ZT2"),
                             QStringLiteral("G_OUT_EQ.BDL")};
    QTest::newRow("G1 Four, drums") << int(DeviceManager::G1_Four) << true << guitar;
    QTest::newRow("G1 Four, no drums") << int(DeviceManager::G1_Four) << false << guitar;
    QTest::newRow("B1X Four, bass EQ")
        << int(DeviceManager::B1X_Four) << true
        << QStringList{QStringLiteral("FLST_SEQ.ZT2"), QStringLiteral("GUARDZDL.ZT2"),
                       QStringLiteral("B_OUT_EQ.BDL")};
    QTest::newRow("G3n") << int(DeviceManager::G3n) << true << QStringList{QStringLiteral("FLST_SEQ.ZT2")};
    QTest::newRow("G1on, drums") << int(DeviceManager::G1on) << true
                                 << QStringList{QStringLiteral("FLST_SEQ.ZDT")};
    QTest::newRow("G1on, no drums") << int(DeviceManager::G1on) << false
                                    << QStringList{QStringLiteral("FLST_SEQ.ZDT")};
    // Drums are switched on here, yet none are expected, because the expectation also depends on
    // what the device supports.
    QTest::newRow("MS-50G, no drum set")
        << int(DeviceManager::MS_50G) << true << QStringList{QStringLiteral("FLST_SEQ.ZDT")};
}

void TestFsImage::imagesOfEveryLayout()
{
    QFETCH(int, device);
    QFETCH(bool, drums);
    QFETCH(QStringList, fixedFiles);
    ImageFixture fixture{DeviceManager::DeviceNumber(device)};
    AppGlobalVariables::instance()->setWriteDrums(drums);
    const Device *record = DeviceManager::instance()->device(device);
    // 9000 bytes fill two pages and part of a third, while 4090 bytes fill exactly one.
    fixture.drums = {fixture.localFile(QStringLiteral("Kick.raw"), 9000, 1),
                     fixture.localFile(QStringLiteral("Snare.raw"), 4090, 2)};
    QStringList expected = fixedFiles;
    const bool drumsWritten = drums && record->isDrumsSupport();
    if (drumsWritten)
        expected << QStringLiteral("Kick.raw") << QStringLiteral("Snare.raw");
    if (fixture.generation == 1) {
        // Both dependencies point at the same valid local file and differ only in name and use
        // count, so DEP2.BIN can be left out only because nothing uses it. The 5000 bytes take two
        // pages.
        auto *used = new EffectDependencyFile();
        auto *unused = new EffectDependencyFile();
        const BaseFile *local = fixture.localFile(QStringLiteral("DEP1.BIN"), 5000, 3);
        for (EffectDependencyFile *dependency : {used, unused}) {
            dependency->setFileName(local->fileName());
            dependency->setByteSize(5000);
            dependency->setPageSize(2);
        }
        used->setInDeviceFileName(QStringLiteral("DEP1.BIN"));
        unused->setInDeviceFileName(QStringLiteral("DEP2.BIN"));
        used->setUsesCounter(1);
        fixture.model.addDependency(QStringLiteral("DEP1.BIN"), used);
        fixture.model.addDependency(QStringLiteral("DEP2.BIN"), unused);
        expected << QStringLiteral("DEP1.BIN");
    }
    // The sizes cover two exactly full pages (8180 bytes), a single partly filled page, and three
    // pages for 9000 bytes.
    fixture.addEffect(QStringLiteral("Alpha"), 0x01000010, 4090 * 2);
    fixture.addEffect(QStringLiteral("Beta"), 0x01000020, 200);
    // Unchecked again right after being added: Gamma must appear neither in the directory nor in
    // the effect list.
    const int unchecked = fixture.addEffect(QStringLiteral("Gamma"), 0x01000030, 5000);
    fixture.model.setData(fixture.model.index(unchecked), false, EffectModel::CheckedRole);
    // The derived name DELTA12CHAR.ZD2 would be 15 bytes, over the 12 a directory entry holds. The
    // explicit name is exactly 12 bytes long.
    fixture.addEffect(QStringLiteral("Delta12Char"), 0x01000040, 9000, QStringLiteral("DELTA123.ZD2"));
    expected << QStringLiteral("ALPHA.ZD2") << QStringLiteral("BETA.ZD2") << QStringLiteral("DELTA123.ZD2");

    const EffectsWriter::Snapshot snapshot = fixture.snapshot();
    // The snapshot takes the model's drum set exactly when drums are written and the model has them.
    const Drumset *set = DrumManager::instance()->drumset(record->drumset());
    QCOMPARE(snapshot.drumSamples.isEmpty(), !(drumsWritten && set && !set->sampleFiles().isEmpty()));
    QByteArray bytes;
    QCOMPARE(fixture.build(snapshot, bytes), ok);

    const Image image = FsImageChecker::parse(bytes);
    QVERIFY2(image.error.isEmpty(), qPrintable(image.error));
    QCOMPARE(image.generation, int(fixture.generation));
    QCOMPARE(image.headerPages, record->fwFsPageSize());
    // Checks presence, absence and order in one comparison: fixed files, drum samples, used
    // dependencies, then checked effects in the order they were added.
    QCOMPARE(image.names(), expected);
    // The model's other files begin where its catalogue says.
    const FsImageChecker::File *firstOther = image.file(expected.at(fixedFiles.size()));
    // Page numbers count from 0xA000 in steps of 4096 bytes. On the G3n, FLST_SEQ.ZT2 takes pages
    // 1 to 3, so the next file starts at page 4, which is 0xA000 + 0x4000 = 0xE000.
    QCOMPARE(uint(0xA000 + firstOther->firstPage * 4096), record->startingAddressFilesInFs());
    if (drumsWritten) {
        QCOMPARE(image.data(QStringLiteral("Kick.raw")), fileBytes(fixture.drums.at(0)));
        QCOMPARE(image.data(QStringLiteral("Snare.raw")), fileBytes(fixture.drums.at(1)));
    }
    if (DeviceManager::isFourDevice(fixture.device)) {
        const QString eq = fixedFiles.at(2);
        QCOMPARE(image.data(eq), fileBytes(fixture.model.commonFile(eq)));
        QCOMPARE(image.data(QStringLiteral("GUARDZDL.ZT2")),
                 fileBytes(fixture.model.commonFile(QStringLiteral("GUARDZDL.ZT2"))));
    }
    // Compares whole files, so the check covers the patched group and index as well as the bytes
    // around them that must stay as they were.
    for (const auto &effect : {qMakePair(QStringLiteral("ALPHA.ZD2"), 0x01000010u),
                               qMakePair(QStringLiteral("BETA.ZD2"), 0x01000020u),
                               qMakePair(QStringLiteral("DELTA123.ZD2"), 0x01000040u)})
        QCOMPARE(image.data(effect.first), fixture.expectedEffect(effect.first, effect.second));

    quint8 group = 0;
    // Confirms that the type has a group number on this device; otherwise the list checks below
    // would compare against the initial 0.
    QVERIFY(EffectManager::typeInDeviceNumber(fixture.generation, QStringLiteral("DELAY"), fixture.device,
                                              &group));
    const QStringList listed{QStringLiteral("ALPHA.ZD2"), QStringLiteral("BETA.ZD2"),
                             QStringLiteral("DELTA123.ZD2")};
    if (fixture.generation == 1) {
        QString error;
        const QVector<ZdtSection> sections =
            FsImageChecker::parseZdt(image.data(QStringLiteral("FLST_SEQ.ZDT")), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sections, (QVector<ZdtSection>{ZdtSection{group, listed}}));
    } else {
        const FlstSeqFile::Parsed flst = FlstSeqFile::parse(image.data(QStringLiteral("FLST_SEQ.ZT2")));
        QVERIFY2(flst.error.isEmpty(), qPrintable(flst.error));
        // The test's effects are expected in the second of the two sections. The first is counted
        // here, but its records are not compared.
        QCOMPARE(flst.sections.size(), 2);
        QCOMPARE(flst.sections.at(1).group, int(group));
        QStringList names;
        for (const FlstSeqFile::Record &listedRecord : flst.sections.at(1).records)
            names << listedRecord.name;
        QCOMPARE(names, listed);
    }
}

void TestFsImage::pageEdges_data()
{
    QTest::addColumn<int>("bytes");
    // The values sit on the page boundaries: nothing, one byte, one full page, one byte over, and
    // two full pages.
    for (const int bytes : {0, 1, 4090, 4091, 8180})
        QTest::newRow(qPrintable(QString::number(bytes))) << bytes;
}

void TestFsImage::pageEdges()
{
    QFETCH(int, bytes);
    ImageFixture fixture{DeviceManager::G3n};
    // NEXT.RAW exists to show where EDGE.RAW ends. snapshot() uses these two only if the model's
    // own snapshot has drum samples, which needs the drum setting that init() turns on.
    fixture.drums = {fixture.localFile(QStringLiteral("EDGE.RAW"), bytes, 5),
                     fixture.localFile(QStringLiteral("NEXT.RAW"), 10, 6)};
    QByteArray built;
    QCOMPARE(fixture.build(fixture.snapshot(), built), ok);
    const Image image = FsImageChecker::parse(built);
    QVERIFY2(image.error.isEmpty(), qPrintable(image.error));
    const FsImageChecker::File *edge = image.file(QStringLiteral("EDGE.RAW"));
    const FsImageChecker::File *next = image.file(QStringLiteral("NEXT.RAW"));
    // Both pointers are dereferenced below, so a file missing from the image has to stop the test
    // here.
    QVERIFY(edge && next);
    QCOMPARE(edge->length, bytes);
    QCOMPARE(edge->data, fileBytes(fixture.drums.at(0)));
    // An empty file takes no page: the next file begins where it would have.
    QCOMPARE(next->firstPage - edge->firstPage, pagesOf(bytes));
    // With no bytes there is no last page, and the formula would point at the page before the
    // file.
    if (bytes > 0) {
        const int lastPage = 0xA000 + (edge->firstPage + pagesOf(bytes) - 1) * 4096;
        // For 4091 bytes, pagesOf() gives 2, so the last page holds 4091 - 4090 = 1 byte. Its
        // length field must say 1, and the 4089 bytes after the data must be 0xFF.
        const int inLast = bytes - 4090 * (pagesOf(bytes) - 1);
        QCOMPARE(int(qFromLittleEndian<quint16>(built.constData() + lastPage + 4)), inLast);
        QCOMPARE(built.mid(lastPage + 6 + inLast, 4096 - 6 - inLast),
                 QByteArray(4096 - 6 - inLast, char(0xFF)));
    }
    // FLST_SEQ.ZT2 takes three pages, the last carrying 322 bytes.
    QCOMPARE(built.mid(0xB000, 6), QByteArray::fromHex("FFFF0200FA0F"));
    // Page 2 links back to page 1 and on to page 3, and its length 0x0FFA, stored low byte first,
    // is 4090.
    QCOMPARE(built.mid(0xC000, 6), QByteArray::fromHex("01000300FA0F"));
    // 0xFFFF ends the chain, just as it stands for "no previous page" on page 1. The length 0x0142
    // is 322.
    QCOMPARE(built.mid(0xD000, 6), QByteArray::fromHex("0200FFFF4201"));
}

// The fault text selects the branch that spoils the input in refusedBeforeThePedal(). The expected
// text is only the beginning of the message where the rest depends on the file.
void TestFsImage::refusedBeforeThePedal_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");

    QTest::newRow("drum sample longer than its record") << int(DeviceManager::G1_Four) << "drum long"
                                                        << "File size mismatch: ";
    QTest::newRow("dependency file shorter than its record") << int(DeviceManager::G1on) << "dependency short"
                                                             << "File size mismatch: ";
    QTest::newRow("effect file shorter than its record") << int(DeviceManager::G3n) << "effect short"
                                                         << "File size mismatch: ";
    QTest::newRow("page count that does not fit the bytes") << int(DeviceManager::G3n) << "drum pages"
                                                            << "File size mismatch: ";
    // The record matches the 50 bytes on disk, so size and page count are consistent and only the
    // missing room for the index is left to refuse.
    QTest::newRow("effect file too short for its index") << int(DeviceManager::G3n) << "tiny effect"
                                                         << "File size mismatch: ";
    QTest::newRow("effect file missing") << int(DeviceManager::G1on) << "effect missing"
                                         << "Cannot open file: ";
    QTest::newRow("name longer than a directory entry")
        << int(DeviceManager::G1_Four) << "long name"
        << "File name LONGNAME1234.ZD2 does not fit a directory entry of the file system (at most 12 bytes)";
    // 1098 empty drum files, FLST_SEQ.ZT2 and the Alpha effect make 1100 directory entries.
    QTest::newRow("directory outgrowing its area")
        << int(DeviceManager::G3n) << "many files"
        << "Too many files for the file system directory: 1100 (at most 1023)";
    QTest::newRow("first-generation list outgrowing FLST_SEQ.ZDT")
        << int(DeviceManager::G1on) << "long list"
        << "FLST_SEQ.ZDT size exceeded: 312 records for 311 places";
    // No branch handles this fault: the choice of device alone has to cause the refusal, with
    // otherwise valid input.
    QTest::newRow("model whose fixed files do not end where its other files begin")
        << int(DeviceManager::MS_50G_Plus) << "layout"
        << "The file system layout of MS-50G+ is unknown";
    QTest::newRow("common file missing") << int(DeviceManager::B1_Four) << "no common"
                                         << "Common file B_OUT_EQ.BDL not found";
}

void TestFsImage::refusedBeforeThePedal()
{
    QFETCH(int, device);
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    ImageFixture fixture{DeviceManager::DeviceNumber(device)};
    const int row = fixture.addEffect(QStringLiteral("Alpha"), 0x01000010, 3000);
    if (fault == QLatin1String("drum long")) {
        BaseFile *drum = fixture.localFile(QStringLiteral("Kick.raw"), 100, 1);
        // 99 and 100 bytes both need one page, so only the byte count disagrees with the file.
        drum->setByteSize(99);
        fixture.drums = {drum};
    } else if (fault == QLatin1String("drum pages")) {
        BaseFile *drum = fixture.localFile(QStringLiteral("Kick.raw"), 100, 1);
        // The byte size is right here, but 100 bytes need one page, not two.
        drum->setPageSize(2);
        fixture.drums = {drum};
    } else if (fault == QLatin1String("dependency short")) {
        auto *dependency = new EffectDependencyFile();
        const BaseFile *local = fixture.localFile(QStringLiteral("DEP1.BIN"), 5000, 3);
        dependency->setFileName(local->fileName());
        dependency->setInDeviceFileName(QStringLiteral("DEP1.BIN"));
        // One byte more than the file has. 5000 and 5001 bytes both need two pages, so the page
        // count still fits.
        dependency->setByteSize(5001);
        dependency->setPageSize(2);
        dependency->setUsesCounter(1);
        fixture.model.addDependency(QStringLiteral("DEP1.BIN"), dependency);
    } else if (fault == QLatin1String("effect short")) {
        fixture.model.currentEffectFile(row)->setByteSize(3001);
    } else if (fault == QLatin1String("tiny effect")) {
        fixture.addEffect(QStringLiteral("Tiny"), 0x01000020, 50);
    } else if (fault == QLatin1String("effect missing")) {
        // The record stays in the model and checked; only the file behind it is gone.
        QFile::remove(fixture.model.currentEffectFile(row)->fileName());
    } else if (fault == QLatin1String("long name")) {
        fixture.addEffect(QStringLiteral("Long"), 0x01000020, 300, QStringLiteral("LONGNAME1234.ZD2"));
    } else if (fault == QLatin1String("many files")) {
        // Empty files take no data pages, so repeating one record grows the directory without
        // filling the image.
        const BaseFile *empty = fixture.localFile(QStringLiteral("E.RAW"), 0, 1);
        for (int i = 0; i < 1098; ++i)
            fixture.drums.append(empty);
    } else if (fault == QLatin1String("long list")) {
        // 310 effects in one group: with its two markers, one record more than the first page holds.
        for (int i = 1; i < 310; ++i)
            fixture.addEffect(QStringLiteral("E%1").arg(i), 0x01000100 + quint32(i), 100);
    } else if (fault == QLatin1String("no common")) {
        // Registers null under a name the fixture already filled, which the writer must report
        // like a file that was never there.
        fixture.model.addCommonFile(QStringLiteral("B_OUT_EQ.BDL"), nullptr);
    }
    EffectsWriter::Snapshot snapshot = fixture.snapshot();
    // Set directly because fixture.snapshot() swaps in the fixture's drums only when the model's
    // snapshot already had some. The prefix covers both "drum long" and "drum pages".
    if (fault == QLatin1String("many files") || fault.startsWith(QLatin1String("drum")))
        snapshot.drumSamples = fixture.drums;
    QByteArray image;
    QVERIFY(fixture.build(snapshot, image).startsWith(expected));
    // Through the writer: the same text, and nothing sent to the pedal.
    QVERIFY(fixture.write(snapshot).startsWith(expected));
    // Not even a harmless query may have gone out: the image has to be complete before the writer
    // talks to the pedal.
    QCOMPARE(fixture.pedal.commandLog().size(), 0);
}

void TestFsImage::firstGenerationDuplicateIndexes_data()
{
    QTest::addColumn<bool>("renumber");
    QTest::newRow("renumbered") << true;
    QTest::newRow("refused") << false;
}

void TestFsImage::firstGenerationDuplicateIndexes()
{
    QFETCH(bool, renumber);
    ImageFixture fixture{DeviceManager::G1Xon};
    fixture.addEffect(QStringLiteral("One"), 0x01000010, 300);
    fixture.addEffect(QStringLiteral("Two"), 0x01000010, 300);
    fixture.addEffect(QStringLiteral("Three"), 0x01000010, 300);
    EffectsWriter::Snapshot snapshot = fixture.snapshot();
    // Changed in the snapshot itself, so the outcome does not depend on the application's setting.
    snapshot.changeEffectIndexOnRepeat = renumber;
    QByteArray bytes;
    const QString result = fixture.build(snapshot, bytes);
    // The first effect with an index keeps it, so the refusal names the second one, TWO.ZD2.
    if (!renumber) {
        QVERIFY(result.startsWith(
            QStringLiteral("Effect file TWO.ZD2 has a duplicate effect index: 0x01000010")));
        return;
    }
    QCOMPARE(result, ok);
    const Image image = FsImageChecker::parse(bytes);
    QVERIFY2(image.error.isEmpty(), qPrintable(image.error));
    QCOMPARE(u32At(image.data(QStringLiteral("ONE.ZD2")), 64), 0x01000010u);
    // Repeats are renumbered in model order from 0xFB0001 upwards, while the first holder keeps
    // 0x01000010. Offset 64 is where the first generation stores the index.
    QCOMPARE(u32At(image.data(QStringLiteral("TWO.ZD2")), 64), 0xFB0001u);
    QCOMPARE(u32At(image.data(QStringLiteral("THREE.ZD2")), 64), 0xFB0002u);
}

void TestFsImage::imageOfExactlyTheModelsPages()
{
    ImageFixture fixture{DeviceManager::G1_Four};
    fixture.addEffect(QStringLiteral("Alpha"), 0x01000010, 9000);
    EffectsWriter::Snapshot snapshot = fixture.snapshot();
    QByteArray image;
    QCOMPARE(fixture.build(snapshot, image), ok);
    // A first build under the model's own limit measures the image, so the limit can then be set
    // exactly at and just below that size.
    const int pages = image.size() / 4096;

    // One page more than the model's area: refused before the pedal hears of it.
    snapshot.fsPageSize = pages - 1;
    QCOMPARE(fixture.write(snapshot), QStringLiteral("FS.bin size is greater than the maximum"));
    QCOMPARE(fixture.pedal.commandLog().size(), 0);

    // The limit is inclusive: an image that fills the area to its last page must be written.
    snapshot.fsPageSize = pages;
    QCOMPARE(fixture.write(snapshot), ok);
    // The same image but for the page count of its header.
    QCOMPARE(fixture.pedal.flash().read(quint32(snapshot.fsOffset), quint32(image.size())).mid(10),
             image.mid(10));
}

// testWrite marks the models where a trial erase and write of a separate flash range comes before
// the real image.
void TestFsImage::pedalOrder_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("testWrite");
    QTest::newRow("MS-50G") << int(DeviceManager::MS_50G) << true;
    QTest::newRow("MS-70CDR") << int(DeviceManager::MS_70CDR) << true;
    QTest::newRow("G1on") << int(DeviceManager::G1on) << false;
    QTest::newRow("B1 Four") << int(DeviceManager::B1_Four) << false;
}

void TestFsImage::pedalOrder()
{
    QFETCH(int, device);
    QFETCH(bool, testWrite);
    ImageFixture fixture{DeviceManager::DeviceNumber(device)};
    fixture.addEffect(QStringLiteral("Alpha"), 0x01000010, 9000);
    const EffectsWriter::Snapshot snapshot = fixture.snapshot();
    QByteArray image;
    QCOMPARE(fixture.build(snapshot, image), ok);
    QCOMPARE(fixture.write(snapshot), ok);

    using Operation = PedalFlash::Operation;
    QVector<Operation> expected;
    if (testWrite) {
        // The trial covers 0x7000 bytes, seven pages of 4096, written in 0x7000 / 2048 = 14 blocks
        // after a single erase.
        expected.append(Operation{Operation::Erase, 0x3B0000, 0x7000});
        for (quint32 at = 0x3B0000; at < 0x3B7000; at += 2048)
            expected.append(Operation{Operation::Write, at, 2048});
    }
    const quint32 offset = quint32(snapshot.fsOffset);
    expected.append(Operation{Operation::Erase, offset, quint32(image.size())});
    // The image consists of whole 4096-byte pages, so it splits into full 2048-byte blocks, two
    // for each page, with no short block at the end.
    for (quint32 at = 0; at < quint32(image.size()); at += 2048)
        expected.append(Operation{Operation::Write, offset + at, 2048});
    // Compares the entire log, so an extra, missing, repeated or reordered operation fails, as
    // does one with another address or size.
    QCOMPARE(fixture.pedal.flash().operations(), expected);
    QVERIFY(fixture.pedal.flash().exitRequested());
    QCOMPARE(fixture.pedal.flash().read(offset, quint32(image.size())), image);
    QCOMPARE(fixture.progress.first(), QStringLiteral("Preparation"));
    QVERIFY(fixture.progress.contains(QStringLiteral("Erasing flash memory")));
    QVERIFY(fixture.progress.contains(QStringLiteral("Starting data transfer")));
    QCOMPARE(fixture.progress.last(), QStringLiteral("Completed, restart your device"));
}

// Each row fails at a later stage: the switch to update mode, the trial erase, then the trial
// transfer. In all three the real image area must not have been erased yet.
void TestFsImage::failureBeforeTheEraseLeavesTheFlash_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pedal in normal mode") << int(DeviceManager::G1_Four) << "normal"
                                          << "SwitchToUpdateMode";
    QTest::newRow("test erase refused") << int(DeviceManager::MS_60B) << "refuse erase"
                                        << "Error erasing flash memory";
    QTest::newRow("test transfer silent") << int(DeviceManager::MS_50G) << "silent transfer"
                                          << "Data transfer: device response timed out";
}

void TestFsImage::failureBeforeTheEraseLeavesTheFlash()
{
    QFETCH(int, device);
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    ImageFixture fixture{DeviceManager::DeviceNumber(device)};
    fixture.addEffect(QStringLiteral("Alpha"), 0x01000010, 9000);
    const EffectsWriter::Snapshot snapshot = fixture.snapshot();
    const quint32 offset = quint32(snapshot.fsOffset);
    // Fills the first 16 pages of the image area with a known pattern, so that an early erase or
    // write there would show.
    const QByteArray before = PedalFileSystem::pattern(0x10000, 9);
    fixture.pedal.flash().program(offset, before);
    // Where a trial write is made, its erase is the first flash operation and its first data block
    // the second, as the order in pedalOrder() shows.
    if (fault == QLatin1String("normal"))
        fixture.pedal.setMode(SimulatedPedal::Mode::Normal);
    else if (fault == QLatin1String("refuse erase"))
        fixture.pedal.flash().setFault(PedalFlash::Fault::Refuse, 0);
    else
        fixture.pedal.flash().setFault(PedalFlash::Fault::NoReply, 1);
    QCOMPARE(fixture.write(snapshot), expected);
    QCOMPARE(fixture.pedal.flash().read(offset, quint32(before.size())), before);
    // The log may hold trial operations, but they must start below the image area or within its
    // last seven pages (0x7000 bytes).
    for (const PedalFlash::Operation &operation : fixture.pedal.flash().operations())
        QVERIFY(operation.address >= offset + quint32(snapshot.fsPageSize) * 4096 - 0x7000 ||
                operation.address < offset);
    // After a failure the writer must not send the pedal out of update mode as it does after a
    // completed write.
    QVERIFY(!fixture.pedal.flash().exitRequested());
}

// Runs with a QCoreApplication, so no display is needed. The test class is declared in this .cpp,
// so its moc output has to be included below, after the class definition.
QTEST_GUILESS_MAIN(TestFsImage)
#include "tst_fsimage.moc"
