/*
 * Writes a patterned image through Midi to a pedal started in update mode, then compares the
 * pedal's flash dump with it byte by byte. The image goes in as a file in a temporary folder and
 * the flash comes back as another file there, so the pedal has to be stopped before the dump is
 * read. The checks cover the image, the padding after it and the flash on both sides of the area.
 */
#include "E2eSetup.h"
#include "PedalEmulatorProcess.h"
#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"
#include "device/RtMidiPorts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// A file-system image written in update mode by the program's real MIDI layer (RtMidi over JACK) to an
// emulated pedal, and read back from the pedal's flash.
class TestE2eFlashWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fsImageReachesTheFlash();
};

void TestE2eFlashWrite::initTestCase()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(AppGlobalVariables::organisationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(AppGlobalVariables::applicationName));
    RtMidiPorts ports;
    QVERIFY2(ports.unavailableText().isEmpty(), qPrintable(ports.unavailableText()));
}

void TestE2eFlashWrite::fsImageReachesTheFlash()
{
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    const Device *device = DeviceManager::instance()->currentDevice();
    QVERIFY(device);
    // The image is expected at this offset in the dump, so it is taken from the same device the
    // pedal emulates.
    const int offset = device->fwFsOffset();
    constexpr int page = Midi::flashPageSize;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Eleven pages and a tail that fills part of a last block.
    QByteArray image(11 * page + 100, Qt::Uninitialized);
    // The step of 13 repeats every 256 bytes, so i >> 12 shifts the pattern by one for every 4096
    // bytes. Byte 0 is 0 and byte 4096 is 1, which makes a block written to the wrong place show
    // up.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 13 + (i >> 12)) & 0xFF);
    const QString imagePath = dir.filePath(QStringLiteral("FS.bin"));
    QFile imageFile(imagePath);
    QVERIFY(imageFile.open(QIODevice::WriteOnly));
    QCOMPARE(imageFile.write(image), qint64(image.size()));
    // Closing flushes the data, since writeFs() gets only the path and reads the file on its own.
    imageFile.close();
    const QString flashPath = dir.filePath(QStringLiteral("flash.bin"));

    PedalEmulatorProcess pedal;
    QCOMPARE(pedal.start(QStringLiteral("G1 Four"), true, {QStringLiteral("--flash-dump"), flashPath}),
             QString());
    {
        Midi midi;
        QStringList reports;
        connect(&midi, &Midi::fsWriteProgress, this, [&reports](const QString &message, float fraction) {
            reports << QStringLiteral("%1 %2").arg(message).arg(double(fraction));
        });
        QCOMPARE(runFindingPedal([&midi] { return midi.openDevice(); }), Midi::resultOk);
        QCOMPARE(midi.checkUpdateMode(), Midi::resultOk);
        QCOMPARE(midi.writeFs(QUrl::fromLocalFile(imagePath).toString()), Midi::resultOk);
        QCOMPARE(midi.completeFsWrite(), Midi::resultOk);
        QCOMPARE(midi.closeDevice(), Midi::resultOk);
        // The fraction is joined to the message, so these lines also check that progress starts at
        // 0 and ends at 1.
        QCOMPARE(reports.first(), QStringLiteral("Start writing FS 0"));
        QCOMPARE(reports.last(), QStringLiteral("Completed, reboot your device 1"));
    }
    QVERIFY(pedal.stop());

    QFile flashFile(flashPath);
    QVERIFY(flashFile.open(QIODevice::ReadOnly));
    const QByteArray flash = flashFile.readAll();
    // Eleven pages and 100 bytes take up twelve pages, which leaves page - 100 bytes of padding to
    // check.
    QVERIFY(flash.size() >= offset + 12 * page);
    QCOMPARE(flash.mid(offset, image.size()), image);
    // The rest of the last page is erased flash, the padding of the last block included.
    QCOMPARE(flash.mid(offset + image.size(), 12 * page - image.size()),
             QByteArray(12 * page - image.size(), char(0xFF)));
    // Nothing outside the file-system area was touched.
    QCOMPARE(flash.left(offset), QByteArray(offset, char(0xFF)));
    // If the flash ends right after the twelfth page, both sides are empty and the comparison
    // still holds.
    QCOMPARE(flash.mid(offset + 12 * page), QByteArray(flash.size() - offset - 12 * page, char(0xFF)));
}

QTEST_GUILESS_MAIN(TestE2eFlashWrite)
#include "tst_e2e_flashwrite.moc"
