#include "E2eSetup.h"
#include "PedalEmulatorProcess.h"
#include "support/FlstSeqFile.h"
#include "support/FsImageChecker.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "jobs/ThreadManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString ok = QStringLiteral("ok");

QByteArray readResource(const QString &path)
{
    QFile file(path.startsWith(QLatin1String(":/")) ? path : QStringLiteral(":/") + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Writing the effect list in update mode over the real MIDI transport: the job runner builds the
// file-system image of a G3n from the catalogue's effects and writes it through the program's RtMidi
// layer on JACK to the pedal emulator, whose flash, dumped when it is unplugged, is read back with the
// tests' own image checker.
class TestE2eUpdateWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtImageReachesTheFlash();
};

void TestE2eUpdateWrite::initTestCase()
{
    const QString unprepared = prepareE2eJobs();
    QVERIFY2(unprepared.isEmpty(), qPrintable(unprepared));
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setCurrentDeviceIndex(DeviceManager::G3n);
    app->setIsNormalMode(false);
    app->setWriteDrums(false);
    QVERIFY(EffectManager::instance()->effectModel());
}

void TestE2eUpdateWrite::builtImageReachesTheFlash()
{
    EffectModel *model = EffectManager::instance()->effectModel();
    QVector<int> rows;
    for (int row = 0; row < model->rowCount() && rows.size() < 3; ++row) {
        const Effect *effect = model->effect(row);
        const EffectFile *file = model->currentEffectFile(row);
        if (effect->available() && effect->isFromResource() && file && file->byteSize() < 20000)
            rows.append(row);
    }
    QCOMPARE(rows.size(), 3);
    for (const int row : rows)
        model->setData(model->index(row), true, EffectModel::CheckedRole);
    QStringList expected{QStringLiteral("FLST_SEQ.ZT2")};
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->effect(row)->checked() && model->effect(row)->available())
            expected << model->currentEffectFile(row)->inDeviceFileName();
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString flashPath = dir.filePath(QStringLiteral("flash.bin"));
    ThreadManager *runner = ThreadManager::instance();
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(pedal.start(QStringLiteral("G3n"), true, {QStringLiteral("--flash-dump"), flashPath}),
                 QString());
        QCOMPARE(runFindingPedal([runner] { return runner->writeEffects(); }), ok);
        QVERIFY(pedal.stop());
    }

    QFile flashFile(flashPath);
    QVERIFY(flashFile.open(QIODevice::ReadOnly));
    const QByteArray flash = flashFile.readAll();
    const Device *device = DeviceManager::instance()->currentDevice();
    const int offset = device->fwFsOffset();
    const int area = device->fwFsPageSize() * 4096;
    const FsImageChecker::Image image = FsImageChecker::parseFlash(flash, offset, device->fwFsPageSize());
    QVERIFY2(image.error.isEmpty(), qPrintable(image.error));
    QCOMPARE(image.headerPages, device->fwFsPageSize());
    QCOMPARE(image.names(), expected);
    const FlstSeqFile::Parsed flst = FlstSeqFile::parse(image.data(QStringLiteral("FLST_SEQ.ZT2")));
    QVERIFY2(flst.error.isEmpty(), qPrintable(flst.error));
    QStringList listed;
    for (const FlstSeqFile::Section &section : flst.sections.mid(1)) {
        for (const FlstSeqFile::Record &record : section.records)
            listed << record.name;
    }
    listed.sort();
    QStringList effects = expected.mid(1);
    effects.sort();
    QCOMPARE(listed, effects);
    // Each effect is the catalogue's file, but for the bytes the writer sets for the target model (the
    // 0xC value, the type number at 95 and the index at 96).
    for (const int row : rows) {
        const EffectFile *file = model->currentEffectFile(row);
        QByteArray source =
            readResource(file->sourceFile(AppGlobalVariables::instance()->writeShrinkedEffects()).fileName);
        QByteArray written = image.data(file->inDeviceFileName());
        QCOMPARE(written.size(), source.size());
        for (QByteArray *bytes : {&source, &written}) {
            bytes->replace(12, 4, QByteArray(4, '\0'));
            bytes->replace(95, 5, QByteArray(5, '\0'));
        }
        QCOMPARE(written, source);
    }
    // Nothing outside the file-system area was touched.
    QCOMPARE(flash.left(offset), QByteArray(offset, char(0xFF)));
    QCOMPARE(flash.mid(offset + area), QByteArray(flash.size() - offset - area, char(0xFF)));
}

QTEST_GUILESS_MAIN(TestE2eUpdateWrite)
#include "tst_e2e_updatewrite.moc"
