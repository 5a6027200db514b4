/*
 * Checks the steps EffectsWriter offers for getting an effect file ready for a pedal: finding and
 * loading it, patching its bytes for the model, choosing its group number and naming its companion
 * file. Steps that need no pedal data are static and called directly. The others depend on the
 * model, its display name and two settings, which a Preparer hands to the writer as a snapshot
 * before the call. The patching steps edit the byte array in place, so the tests compare it with
 * an earlier copy or a separately built array. Each data row builds its own objects, so no state
 * passes between rows.
 */
#include "support/EffectCatalogue.h"
#include "support/SimulatedMidiSystem.h"
#include "support/VirtualClock.h"
#include "catalogue/EffectFile.h"
#include "jobs/EffectsWriter.h"
#include "device/MidiPorts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace {
// An EffectsWriter with its snapshot already set, over a simulated MIDI system. Members are
// destroyed in reverse order, so the writer goes first, then the system and the clock it points
// to; keep the declarations in this order.
struct Preparer
{
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    std::unique_ptr<EffectsWriter> writer;

    Preparer(DeviceManager::DeviceNumber device, bool normalMode = true, bool twoScreens = false)
    {
        // The port factory captures this, so a Preparer must stay at one address for as long as
        // its writer may call it.
        writer =
            std::make_unique<EffectsWriter>(PedalAccess{[this] { return system.createPorts(); }, &clock});
        EffectsWriter::Snapshot snapshot;
        snapshot.device = device;
        // A made-up name rather than one derived from the device number, so the error texts in
        // resolveEffectGroup_data show that the message takes its name from the snapshot.
        snapshot.deviceName = QStringLiteral("the model");
        snapshot.normalMode = normalMode;
        snapshot.displayEffectsOn2Screens = twoScreens;
        writer->setSnapshot(snapshot);
    }
};

// Builds a block of 0x11 bytes with one 32-bit little-endian value in it; offset + 4 must not
// exceed size. For offset 12 and value 0x90, bytes 12 to 15 become 90 00 00 00. The filler makes a
// write to any other position show up in a comparison.
QByteArray withValueAt(int offset, quint32 value, int size = 128)
{
    QByteArray data(size, '\x11');
    qToLittleEndian<quint32>(value, data.data() + offset);
    return data;
}
} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row,
// so the column names there must match the QFETCH names exactly.
class EffectFilePreparationTest : public QObject
{
    Q_OBJECT

private slots:
    void hexIndex_data();
    void hexIndex();
    void resourcePath_data();
    void resourcePath();
    void loadFile_data();
    void loadFile();
    void remapZd2Type_data();
    void remapZd2Type();
    void remapLeavesShortDataAlone();
    void twoScreenFlag_data();
    void twoScreenFlag();
    void resolveEffectGroup_data();
    void resolveEffectGroup();
    void companionName_data();
    void companionName();
};

void EffectFilePreparationTest::hexIndex_data()
{
    QTest::addColumn<quint32>("index");
    QTest::addColumn<QString>("text");
    // The text has eight digits whatever the value: FC0001 has six and gets two leading zeros.
    QTest::newRow("renumbered") << 0xFC0001u << "0x00FC0001";
    QTest::newRow("zero") << 0u << "0x00000000";
    QTest::newRow("all bits") << 0xFFFFFFFFu << "0xFFFFFFFF";
    QTest::newRow("letters upper case") << 0x0ABCDEF1u << "0x0ABCDEF1";
}

void EffectFilePreparationTest::hexIndex()
{
    QFETCH(quint32, index);
    QFETCH(QString, text);
    QCOMPARE(EffectsWriter::hexIndex(index), text);
}

void EffectFilePreparationTest::resourcePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromResource");
    QTest::addColumn<QString>("path");
    QTest::newRow("catalogue name") << "effects_zd2/A.ZD2" << true << ":/effects_zd2/A.ZD2";
    // The ":/" prefix is added only when it is absent, so passing a path through twice does no
    // harm.
    QTest::newRow("catalogue name with prefix") << ":/effects_zd2/A.ZD2" << true << ":/effects_zd2/A.ZD2";
    // Names that do not come from the resources are returned unchanged, whether absolute or
    // relative.
    QTest::newRow("folder path") << "/home/u/fx/A.ZD2" << false << "/home/u/fx/A.ZD2";
    QTest::newRow("relative folder path") << "fx/A.ZD2" << false << "fx/A.ZD2";
}

void EffectFilePreparationTest::resourcePath()
{
    QFETCH(QString, name);
    QFETCH(bool, fromResource);
    QFETCH(QString, path);
    QCOMPARE(EffectsWriter::resourcePath(name, fromResource), path);
}

void EffectFilePreparationTest::loadFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<quint32>("expectedBytes");
    QTest::addColumn<int>("expectedPages");
    QTest::addColumn<QString>("result");
    QTest::newRow("4090 bytes, one page") << 4090 << 4090u << 1 << "ok";
    QTest::newRow("4091 bytes, two pages") << 4091 << 4091u << 2 << "ok";
    // The byte count agrees here, so only the page check can refuse the file: 4091 bytes need 2
    // pages and the catalogue says 1.
    QTest::newRow("4091 bytes catalogued with one page")
        << 4091 << 4091u << 1 << "File size (pages) mismatch: %1";
    QTest::newRow("4090 bytes catalogued with two pages")
        << 4090 << 4090u << 2 << "File size (pages) mismatch: %1";
    QTest::newRow("byte size differs") << 100 << 101u << 1 << "File size mismatch: %1";
    // An empty file is refused even though the expected size of 0 matches it.
    QTest::newRow("empty file") << 0 << 0u << 0 << "File size mismatch: %1";
    // Size -1 tells loadFile not to create the file at all.
    QTest::newRow("missing file") << -1 << 10u << 1 << "Cannot open file: %1";
}

void EffectFilePreparationTest::loadFile()
{
    QFETCH(int, size);
    QFETCH(quint32, expectedBytes);
    QFETCH(int, expectedPages);
    QFETCH(QString, result);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("A.ZD2"));
    // A negative size is raised to 0 because QByteArray needs a usable length; the array is not
    // written in that case.
    const QByteArray data(qMax(size, 0), 'x');
    if (size >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QByteArray content;
    // The %1 in the expected text becomes the temporary path, which is not known when the rows are
    // built. "ok" has no marker and stays as it is.
    QCOMPARE(EffectsWriter::loadFile(path, expectedBytes, expectedPages, content), result.arg(path));
    // The content is compared for refused files too: loadFile hands over the bytes it read even
    // when it reports a size mismatch.
    if (size >= 0)
        QCOMPARE(content, data);
}

void EffectFilePreparationTest::remapZd2Type_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<bool>("normalMode");
    QTest::addColumn<quint32>("before");
    QTest::addColumn<quint8>("type");
    QTest::addColumn<quint32>("after");
    // The replacement depends on the model: 0x90 becomes 0x07 on a G1 Four or G5n, while 0x07 and
    // 0x17 become 0x90 on the plus models tested. The same value can therefore be kept on one
    // model and changed on another, as 0x02 is on a B1 Four and a G3n.
    QTest::newRow("0x90 on a G1 Four") << DeviceManager::G1_Four << true << 0x90u << quint8(8) << 0x07u;
    QTest::newRow("0x90 on a G5n") << DeviceManager::G5n << true << 0x90u << quint8(8) << 0x07u;
    QTest::newRow("0x90 stays on an MS-50G+")
        << DeviceManager::MS_50G_Plus << true << 0x90u << quint8(8) << 0x90u;
    QTest::newRow("0x07 on an MS-70CDR+")
        << DeviceManager::MS_70CDR_Plus << true << 0x07u << quint8(8) << 0x90u;
    QTest::newRow("0x17 on an MS-60B+") << DeviceManager::MS_60B_Plus << true << 0x17u << quint8(8) << 0x90u;
    QTest::newRow("0x03 stays on a G1 Four") << DeviceManager::G1_Four << true << 0x03u << quint8(8) << 0x03u;
    QTest::newRow("0x03 stays on a G3n") << DeviceManager::G3n << true << 0x03u << quint8(8) << 0x03u;
    QTest::newRow("0x02 on a G3n") << DeviceManager::G3n << true << 0x02u << quint8(8) << 0x07u;
    QTest::newRow("0x02 stays on a B1 Four") << DeviceManager::B1_Four << true << 0x02u << quint8(8) << 0x02u;
    QTest::newRow("0x01 on an A1X Four") << DeviceManager::A1X_Four << true << 0x01u << quint8(8) << 0x07u;
    QTest::newRow("type 0 leaves it") << DeviceManager::G1_Four << true << 0x90u << quint8(0) << 0x90u;
    // The low byte of 0x0190 is 0x90, so a comparison of that byte alone would wrongly match; the
    // whole 32-bit value has to be equal.
    QTest::newRow("four bytes compared") << DeviceManager::G1_Four << true << 0x0190u << quint8(8) << 0x0190u;
    QTest::newRow("image page: offset 18") << DeviceManager::G1_Four << false << 0x90u << quint8(8) << 0x07u;
    QTest::newRow("no family: unknown model")
        << DeviceManager::UnknownDevice << true << 0x90u << quint8(8) << 0x90u;
}

void EffectFilePreparationTest::remapZd2Type()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(bool, normalMode);
    QFETCH(quint32, before);
    QFETCH(quint8, type);
    QFETCH(quint32, after);
    Preparer preparer(device, normalMode);
    // The value sits at offset 12 in normal mode and at 18 otherwise. The test must place it by
    // the same rule as the writer, or the writer would look at filler bytes.
    const int offset = normalMode ? 12 : 18;
    QByteArray data = withValueAt(offset, before);
    // Built from scratch with the same filler, so the comparison also proves that no byte outside
    // the four has changed.
    const QByteArray expected = withValueAt(offset, after);
    preparer.writer->remapZd2Type(data, type);
    QCOMPARE(data, expected);
}

void EffectFilePreparationTest::remapLeavesShortDataAlone()
{
    Preparer preparer(DeviceManager::G1_Four);
    // The value would fill bytes 12 to 15, but the cut to 15 bytes removes the last one. Its low
    // byte 0x90 is still there, so only a length check keeps the writer from reading past the end
    // and replacing it.
    QByteArray data = withValueAt(12, 0x90, 16).left(15);
    const QByteArray before = data;
    preparer.writer->remapZd2Type(data, 8);
    QCOMPARE(data, before);
}

void EffectFilePreparationTest::twoScreenFlag_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("sizeAfter");
    QTest::addColumn<bool>("flagged");
    QTest::newRow("G3Xn") << DeviceManager::G3Xn << true << 128 << 128 << true;
    QTest::newRow("G5n") << DeviceManager::G5n << true << 128 << 128 << true;
    // The flag is the byte at index 88, so the data must hold at least 89 bytes; 40 bytes grow to
    // 89, while 89 are already enough.
    QTest::newRow("G3n, short data extended") << DeviceManager::G3n << true << 40 << 89 << true;
    QTest::newRow("G3n, exactly 89 bytes") << DeviceManager::G3n << true << 89 << 89 << true;
    // The setting alone is not enough: on these two models the data stays as it was even with it
    // on.
    QTest::newRow("B1 Four stays") << DeviceManager::B1_Four << true << 128 << 128 << false;
    QTest::newRow("MS-50G+ stays") << DeviceManager::MS_50G_Plus << true << 128 << 128 << false;
    QTest::newRow("setting off") << DeviceManager::G3Xn << false << 128 << 128 << false;
}

void EffectFilePreparationTest::twoScreenFlag()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(bool, setting);
    QFETCH(int, size);
    QFETCH(int, sizeAfter);
    QFETCH(bool, flagged);
    Preparer preparer(device, true, setting);
    // The filler 5 differs from both the flag value 2 and the padding value 0, so each can be told
    // apart from untouched data.
    QByteArray data(size, '\x05');
    const QByteArray before = data;
    preparer.writer->applyTwoScreenFlag(data);
    QCOMPARE(data.size(), sizeAfter);
    if (!flagged) {
        QCOMPARE(data, before);
        return;
    }
    QCOMPARE(int(data.at(88)), 2);
    // Bytes before the flag must survive. With 40 bytes of input only those 40 are compared, since
    // the rest is padding.
    QCOMPARE(data.left(qMin(size, 88)), before.left(qMin(size, 88)));
    // The gap between the old end and the flag must be zeros: for 40 bytes that is 48 of them, at
    // indexes 40 to 87.
    if (size < 88)
        QCOMPARE(data.mid(size, 88 - size), QByteArray(88 - size, '\0'));
}

void EffectFilePreparationTest::resolveEffectGroup_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("group");
    QTest::newRow("own type") << DeviceManager::G1_Four << "DELAY"
                              << ""
                              << "ok" << 8;
    // The override stored for the device wins over the file's own type: DELAY alone gives 10 on
    // this model, but with PITCH SHIFT as the override the result is 7.
    QTest::newRow("override") << DeviceManager::MS_60B_Plus << "DELAY"
                              << "PITCH SHIFT"
                              << "ok" << 7;
    QTest::newRow("own type on MS-60B+") << DeviceManager::MS_60B_Plus << "DELAY"
                                         << ""
                                         << "ok" << 10;
    // A type that is not in the table is no error; it falls back to group 32. Only an empty type,
    // or a model without group numbers, is refused.
    QTest::newRow("code missing from the table") << DeviceManager::G1_Four << "NO SUCH"
                                                 << ""
                                                 << "ok" << 32;
    // The two spaces in the message are intended: the empty type is inserted between them. A group
    // of -1 marks a row that must fail.
    QTest::newRow("no code") << DeviceManager::G1_Four << ""
                             << ""
                             << "Type  is not defined for device the model" << -1;
    QTest::newRow("model without numbers") << DeviceManager::MS_50G << "DELAY"
                                           << ""
                                           << "Type DELAY is not defined for device the model" << -1;
}

void EffectFilePreparationTest::resolveEffectGroup()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(QString, type);
    QFETCH(QString, override);
    QFETCH(QString, result);
    QFETCH(int, group);
    Preparer preparer(device);
    EffectCatalogue catalogue;
    EffectFile *file = catalogue.file(QStringLiteral("A"), 1, QStringLiteral("1.00"), 1, {});
    file->setTypeInDevice(type);
    file->setSupportedDevice(device, 100, false, override);
    // A marker that none of the expected groups equals. After a failure it must still be there,
    // showing that the output is written only on success.
    quint8 resolved = 0xEE;
    QCOMPARE(preparer.writer->resolveEffectGroup(2, file, resolved), result);
    QCOMPARE(int(resolved), group < 0 ? 0xEE : group);
    // A null file is reported as an error text instead of being dereferenced, so callers may pass
    // on the result of a failed lookup.
    QCOMPARE(preparer.writer->resolveEffectGroup(2, nullptr, resolved),
             QStringLiteral("Effect file not found"));
}

void EffectFilePreparationTest::companionName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("zic");
    QTest::newRow("extension replaced") << "ECHO.ZD2"
                                        << "ECHO.ZIC";
    // Only the part from the last point onwards is replaced, so A.B.ZD2 keeps its inner point.
    QTest::newRow("last point") << "A.B.ZD2"
                                << "A.B.ZIC";
    // Without a point there is nothing to replace and the extension is appended.
    QTest::newRow("no point") << "ECHO"
                              << "ECHO.ZIC";
}

void EffectFilePreparationTest::companionName()
{
    QFETCH(QString, name);
    QFETCH(QString, zic);
    // The extension is passed with its point; companionName adds none of its own, as the expected
    // ECHO.ZIC shows.
    QCOMPARE(EffectsWriter::companionName(name, QStringLiteral(".ZIC")), zic);
}

QTEST_GUILESS_MAIN(EffectFilePreparationTest)
#include "tst_effectfilepreparation.moc"
