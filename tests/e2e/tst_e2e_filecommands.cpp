#include "E2eSetup.h"
#include "PedalEmulatorProcess.h"
#include "support/PedalFileSystem.h"
#include "app/AppGlobalVariables.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"
#include "device/RtMidiPorts.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QString ok = QStringLiteral("ok");

QVariantList unsignedList(std::initializer_list<quint32> values)
{
    QVariantList list;
    for (const quint32 value : values)
        list << value;
    return list;
}
} // namespace

// A second-generation file round trip over the real MIDI transport: the program's RtMidi layer on JACK
// against the pedal emulator's flash file system.
class TestE2eFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileRoundTrip();
    void silentHalfwayThroughAWrite();
};

void TestE2eFileCommands::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    RtMidiPorts ports;
    QVERIFY2(ports.unavailableText().isEmpty(), qPrintable(ports.unavailableText()));
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
}

void TestE2eFileCommands::fileRoundTrip()
{
    // Plugged in and out again: the JACK back end's teardown shows its races only now and then. In the
    // second round the pedal sends active sensing, as real ones do: every 300 ms, and just before each
    // reply, so that some always come while a reply is awaited.
    for (int round = 0; round < 2; ++round) {
        QStringList options = {QStringLiteral("--file"), QStringLiteral("FLST_SEQ.ZT2:78"),
                               QStringLiteral("--file"), QStringLiteral("EFFECT.ZD2:5000")};
        if (round == 1)
            options << QStringLiteral("--active-sensing") << QStringLiteral("300")
                    << QStringLiteral("--reply-fault") << QStringLiteral("active-sensing");
        PedalEmulatorProcess pedal;
        QCOMPARE(pedal.start(QStringLiteral("G1 Four"), false, options), QString());
        Midi midi;
        QCOMPARE(runFindingPedal([&midi] { return midi.openDevice(); }), ok);
        QCOMPARE(midi.onPcMode(), ok);

        const QVariantMap usage = midi.getFsUsage();
        QCOMPARE(usage.value(QStringLiteral("result")).toString(), ok);
        QCOMPARE(usage.value(QStringLiteral("fsPageSize")), QVariant(2000u));
        QCOMPARE(usage.value(QStringLiteral("freePageSize")), QVariant(2000u - 1u - 2u));

        const QStringList seeded = {QStringLiteral("FLST_SEQ.ZT2"), QStringLiteral("EFFECT.ZD2")};
        QVariantMap list = midi.getFileList();
        QCOMPARE(list.value(QStringLiteral("result")).toString(), ok);
        QCOMPARE(list.value(QStringLiteral("fileList")).toStringList(), seeded);
        QCOMPARE(list.value(QStringLiteral("byteSizeList")).toList(), unsignedList({78, 5000}));
        QCOMPARE(list.value(QStringLiteral("pageSizeList")).toList(), unsignedList({1, 2}));

        // Block edges: nothing, one byte, one over a block, a file of ten blocks.
        QStringList written;
        for (const int size : {0, 1, 512 + 1, 5000}) {
            const QString name = QStringLiteral("RT%1.ZD2").arg(size);
            const QByteArray data = PedalFileSystem::pattern(size, size + round);
            QSignalSpy progress(&midi, &Midi::writeFileProgress);
            QCOMPARE(midi.writeFile(name, data), ok);
            QCOMPARE(progress.size(), 1 + (size + 511) / 512);
            QCOMPARE(progress.last().at(2).toFloat(), size ? 1.0f : 0.0f);
            written << name;

            const QVariantMap info = midi.getFileInfo(name);
            QCOMPARE(info.value(QStringLiteral("fileExist")).toBool(), true);
            QCOMPARE(info.value(QStringLiteral("byteSize")), QVariant(quint32(size)));
            QByteArray back;
            QCOMPARE(midi.readFile(name, back, 0), ok);
            QCOMPARE(back, data);
        }
        QByteArray head;
        QCOMPARE(midi.readFile(QStringLiteral("EFFECT.ZD2"), head, 111), ok);
        QCOMPARE(head, PedalFileSystem::pattern(5000).left(512));

        list = midi.getFileList();
        QCOMPARE(list.value(QStringLiteral("fileList")).toStringList(), seeded + written);
        for (const QString &name : written) {
            QCOMPARE(midi.deleteFile(name), ok);
            QCOMPARE(midi.getFileInfo(name).value(QStringLiteral("fileExist")).toBool(), false);
        }
        bool notFound = false;
        QCOMPARE(midi.deleteFile(written.first(), &notFound),
                 QStringLiteral("File %1 not found").arg(written.first()));
        QVERIFY(notFound);
        QCOMPARE(midi.getFileList().value(QStringLiteral("fileList")).toStringList(), seeded);
        QCOMPARE(midi.finishPcMode(ok), ok);
        QCOMPARE(midi.closeDevice(), ok);
        QVERIFY(pedal.stop());
    }
}

// The emulator's fault point in a named file: the pedal falls silent once 1024 bytes of it have arrived,
// whatever the timing, and answers again once unmuted, still holding the file open.
void TestE2eFileCommands::silentHalfwayThroughAWrite()
{
    PedalEmulatorProcess pedal;
    QCOMPARE(pedal.start(QStringLiteral("G1 Four"), false), QString());
    QVERIFY(!pedal.command("mute-at no-such-command 1"));
    QVERIFY(pedal.command("mute-after HALF.ZD2 1024"));
    Midi midi;
    QCOMPARE(runFindingPedal([&midi] { return midi.openDevice(); }), ok);
    QCOMPARE(midi.onPcMode(), ok);
    // Another file passes whole.
    QCOMPARE(midi.writeFile(QStringLiteral("WHOLE.ZD2"), PedalFileSystem::pattern(2000)), ok);
    QCOMPARE(midi.writeFile(QStringLiteral("HALF.ZD2"), PedalFileSystem::pattern(5000)),
             QStringLiteral("Device response timed out"));

    QVERIFY(pedal.command("unmute"));
    QCOMPARE(midi.closeFile(), ok);
    const QVariantMap info = midi.getFileInfo(QStringLiteral("HALF.ZD2"));
    QCOMPARE(info.value(QStringLiteral("fileExist")).toBool(), true);
    QCOMPARE(info.value(QStringLiteral("byteSize")), QVariant(1024u));
    QCOMPARE(midi.getFileInfo(QStringLiteral("WHOLE.ZD2")).value(QStringLiteral("byteSize")), QVariant(2000u));
    QCOMPARE(midi.finishPcMode(ok), ok);
    QCOMPARE(midi.closeDevice(), ok);
    QVERIFY(pedal.stop());
}

QTEST_GUILESS_MAIN(TestE2eFileCommands)
#include "tst_e2e_filecommands.moc"
