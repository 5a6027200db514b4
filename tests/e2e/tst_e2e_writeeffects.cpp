#include "E2eSetup.h"
#include "PedalEmulatorProcess.h"
#include "support/FlstSeqFile.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/DeviceManager.h"
#include "jobs/ThreadManager.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString ok = QStringLiteral("ok");

QByteArray readLocal(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Writing the effect list over the real MIDI transport: the job runner's read, write and read again,
// through the program's RtMidi layer on JACK, against the pedal emulator; the emulator's own files, dumped
// when it is unplugged, confirm what the pedal holds.
class TestE2eWriteEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readChangeWriteRead();

private:
    EffectModel *model() const { return EffectManager::instance()->effectModel(); }
    void check(int row, bool checked)
    {
        model()->setData(model()->index(row), checked, EffectModel::CheckedRole);
    }
    QSet<int> checkedRows() const;
    QString inDeviceName(int row) const { return model()->currentEffectFile(row)->inDeviceFileName(); }
    // A job of the runner; the emulator's ports may take a moment to show in the port list.
    QString runJob(const std::function<QString()> &job);
};

void TestE2eWriteEffects::initTestCase()
{
    const QString unprepared = prepareE2eJobs();
    QVERIFY2(unprepared.isEmpty(), qPrintable(unprepared));
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setCurrentDeviceIndex(DeviceManager::G1_Four);
    app->setIsNormalMode(true);
    QVERIFY(model());
}

QSet<int> TestE2eWriteEffects::checkedRows() const
{
    QSet<int> rows;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (model()->effect(row)->checked())
            rows.insert(row);
    }
    return rows;
}

QString TestE2eWriteEffects::runJob(const std::function<QString()> &job)
{
    QString result;
    for (int attempt = 0; attempt < 20; ++attempt) {
        result = job();
        if (result != QLatin1String("Device not found"))
            break;
        QTest::qWait(200);
    }
    return result;
}

void TestE2eWriteEffects::readChangeWriteRead()
{
    QTemporaryDir folder;
    const QString flstPath = folder.filePath(QStringLiteral("initial-flst"));
    {
        QFile flst(flstPath);
        QVERIFY(flst.open(QIODevice::WriteOnly));
        flst.write(FlstSeqFile::compose({FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"))}, 8502));
    }
    const QString dump = folder.filePath(QStringLiteral("pedal"));
    QVERIFY(QDir().mkpath(dump));

    // Three effects of the catalogue for the G1 Four, without .ZIR files, small ones first.
    QVector<int> rows;
    for (int row = 0; row < model()->rowCount() && rows.size() < 4; ++row) {
        const Effect *effect = model()->effect(row);
        const EffectFile *file = model()->currentEffectFile(row);
        if (effect->available() && file && !file->needZir() && file->byteSize() < 12000)
            rows.append(row);
    }
    QCOMPARE(rows.size(), 4);

    ThreadManager *runner = ThreadManager::instance();
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(pedal.start(QStringLiteral("G1 Four"), false,
                             {QStringLiteral("--file-from"), QStringLiteral("FLST_SEQ.ZT2=") + flstPath,
                              QStringLiteral("--file"), QStringLiteral("BYPASS.ZD2:300"),
                              QStringLiteral("--files-dump"), dump}),
                 QString());
        QCOMPARE(runJob([runner] { return runner->readInstalledEffects(); }), ok);
        QCOMPARE(checkedRows(), QSet<int>());
        check(rows[0], true);
        check(rows[1], true);
        QCOMPARE(runJob([runner] { return runner->writeEffects(); }), ok);
        // The marks the write left are the pedal's: change them and write again.
        check(rows[0], false);
        check(rows[2], true);
        check(rows[3], true);
        QCOMPARE(runJob([runner] { return runner->writeEffects(); }), ok);
        QCOMPARE(runJob([runner] { return runner->readInstalledEffects(); }), ok);
        QCOMPARE(checkedRows(), (QSet<int>{rows[1], rows[2], rows[3]}));
        QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
        QVERIFY(pedal.stop());
    }

    // The emulator's files: the list names exactly the composed effects, each file is the catalogue's.
    QStringList files = QString::fromUtf8(readLocal(QDir(dump).filePath(QStringLiteral("files.txt"))))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    files.sort();
    QStringList expected{QStringLiteral("BYPASS.ZD2"), QStringLiteral("FLST_SEQ.ZT2")};
    for (const int row : {rows[1], rows[2], rows[3]})
        expected.append(inDeviceName(row));
    expected.sort();
    QCOMPARE(files, expected);
    const FlstSeqFile::Parsed flst =
        FlstSeqFile::parse(readLocal(QDir(dump).filePath(QStringLiteral("FLST_SEQ.ZT2"))));
    QCOMPARE(flst.error, QString());
    QCOMPARE(flst.size, 8502);
    QStringList listed;
    for (const FlstSeqFile::Section &section : flst.sections.mid(1)) {
        for (const FlstSeqFile::Record &record : section.records)
            listed.append(record.name);
    }
    listed.sort();
    QStringList effects = expected;
    effects.removeAll(QStringLiteral("BYPASS.ZD2"));
    effects.removeAll(QStringLiteral("FLST_SEQ.ZT2"));
    QCOMPARE(listed, effects);
    for (const int row : {rows[1], rows[2], rows[3]}) {
        const EffectFile *file = model()->currentEffectFile(row);
        const QByteArray written = readLocal(QDir(dump).filePath(file->inDeviceFileName()));
        const QByteArray source = readLocal(QStringLiteral(":/") + file->sourceFile(true).fileName);
        QCOMPARE(written.size(), source.size());
        // Beyond the header bytes the writer adapts, the file is the catalogue's.
        QCOMPARE(written.mid(100), source.mid(100));
        QCOMPARE(written.left(5), QByteArray("ZDLFx"));
    }
}

QTEST_GUILESS_MAIN(TestE2eWriteEffects)
#include "tst_e2e_writeeffects.moc"
