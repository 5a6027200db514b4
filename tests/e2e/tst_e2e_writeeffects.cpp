#include "E2eSetup.h"
#include "PedalEmulatorProcess.h"
#include "support/FlstSeqFile.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/DeviceManager.h"
#include "jobs/EffectListFile.h"
#include "jobs/ThreadManager.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString ok = QStringLiteral("ok");

const QString flstName = QStringLiteral("FLST_SEQ.ZT2");

QByteArray readLocal(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of a folder the emulator dumped, in the pedal's order.
QStringList dumpedNames(const QString &folder)
{
    return QString::fromUtf8(readLocal(QDir(folder).filePath(QStringLiteral("files.txt"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    void listCutByAnUnpluggedCable();

private:
    EffectModel *model() const { return EffectManager::instance()->effectModel(); }
    void check(int row, bool checked)
    {
        model()->setData(model()->index(row), checked, EffectModel::CheckedRole);
    }
    QSet<int> checkedRows() const;
    QString inDeviceName(int row) const { return model()->currentEffectFile(row)->inDeviceFileName(); }
    // The first `count` effects of the catalogue for the G1 Four without .ZIR files, small ones first.
    QVector<int> smallEffects(int count) const;
    // The emulator's files dumped in `dump`: the service files and the rows' effect files; the list names
    // exactly the rows' effects, at the model's size, and each file is the catalogue's.
    void verifyDump(const QString &dump, const QVector<int> &rows) const;

    QTemporaryDir m_folder;
    QString m_emptyList;
};

void TestE2eWriteEffects::initTestCase()
{
    const QString unprepared = prepareE2eJobs();
    QVERIFY2(unprepared.isEmpty(), qPrintable(unprepared));
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->setCurrentDeviceIndex(DeviceManager::G1_Four);
    app->setIsNormalMode(true);
    QVERIFY(model());
    // The list of a pedal without effects, for the emulator to start with.
    m_emptyList = m_folder.filePath(QStringLiteral("empty-list"));
    QFile list(m_emptyList);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(FlstSeqFile::compose({FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"))}, 8502));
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

void TestE2eWriteEffects::readChangeWriteRead()
{
    QTemporaryDir folder;
    const QString flstPath = m_emptyList;
    const QString dump = folder.filePath(QStringLiteral("pedal"));
    QVERIFY(QDir().mkpath(dump));
    const QVector<int> rows = smallEffects(4);
    QCOMPARE(rows.size(), 4);

    ThreadManager *runner = ThreadManager::instance();
    {
        PedalEmulatorProcess pedal;
        QCOMPARE(pedal.start(QStringLiteral("G1 Four"), false,
                             {QStringLiteral("--file-from"), QStringLiteral("FLST_SEQ.ZT2=") + flstPath,
                              QStringLiteral("--file"), QStringLiteral("BYPASS.ZD2:300"),
                              QStringLiteral("--files-dump"), dump}),
                 QString());
        QCOMPARE(runFindingPedal([runner] { return runner->readInstalledEffects(); }), ok);
        QCOMPARE(checkedRows(), QSet<int>());
        check(rows[0], true);
        check(rows[1], true);
        QCOMPARE(runFindingPedal([runner] { return runner->writeEffects(); }), ok);
        // The marks the write left are the pedal's: change them and write again.
        check(rows[0], false);
        check(rows[2], true);
        check(rows[3], true);
        QCOMPARE(runFindingPedal([runner] { return runner->writeEffects(); }), ok);
        QCOMPARE(runFindingPedal([runner] { return runner->readInstalledEffects(); }), ok);
        QCOMPARE(checkedRows(), (QSet<int>{rows[1], rows[2], rows[3]}));
        QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
        QVERIFY(pedal.stop());
    }

    verifyDump(dump, {rows[1], rows[2], rows[3]});
}

QVector<int> TestE2eWriteEffects::smallEffects(int count) const
{
    QVector<int> rows;
    for (int row = 0; row < model()->rowCount() && rows.size() < count; ++row) {
        const Effect *effect = model()->effect(row);
        const EffectFile *file = model()->currentEffectFile(row);
        if (effect->available() && file && !file->needZir() && file->byteSize() < 12000)
            rows.append(row);
    }
    return rows;
}

void TestE2eWriteEffects::verifyDump(const QString &dump, const QVector<int> &rows) const
{
    QStringList files = dumpedNames(dump);
    files.sort();
    QStringList effects;
    for (const int row : rows)
        effects.append(inDeviceName(row));
    effects.sort();
    QStringList expected = effects + QStringList{QStringLiteral("BYPASS.ZD2"), flstName};
    expected.sort();
    QCOMPARE(files, expected);
    const FlstSeqFile::Parsed flst = FlstSeqFile::parse(readLocal(QDir(dump).filePath(flstName)));
    QCOMPARE(flst.error, QString());
    QCOMPARE(flst.size, 8502);
    QCOMPARE(flst.sections.value(0), FlstSeqFile::service(QStringLiteral("BYPASS.ZD2")));
    QStringList listed;
    for (const FlstSeqFile::Section &section : flst.sections.mid(1)) {
        for (const FlstSeqFile::Record &record : section.records)
            listed.append(record.name);
    }
    listed.sort();
    QCOMPARE(listed, effects);
    for (const int row : rows) {
        const EffectFile *file = model()->currentEffectFile(row);
        const QByteArray written = readLocal(QDir(dump).filePath(file->inDeviceFileName()));
        const QByteArray source =
            readLocal(QStringLiteral(":/") +
                      file->sourceFile(AppGlobalVariables::instance()->writeShrinkedEffects()).fileName);
        QCOMPARE(written.size(), source.size());
        // Beyond the header bytes the writer adapts, the file is the catalogue's.
        QCOMPARE(written.mid(100), source.mid(100));
        QCOMPARE(written.left(5), QByteArray("ZDLFx"));
    }
}

// A write whose cable is pulled while the pedal's effect list is rewritten: the pedal plugged in again
// holds a cut list; the reading names the repair, Delete all makes it, and a write gives the pedal the
// composed list, as the emulator's dumped files show.
void TestE2eWriteEffects::listCutByAnUnpluggedCable()
{
    QTemporaryDir folder;
    const QString emptyList = m_emptyList;
    const QString cut = folder.filePath(QStringLiteral("cut"));
    const QString repaired = folder.filePath(QStringLiteral("repaired"));
    QVERIFY(QDir().mkpath(cut) && QDir().mkpath(repaired));

    const QVector<int> rows = smallEffects(2);
    QCOMPARE(rows.size(), 2);

    ThreadManager *runner = ThreadManager::instance();
    {
        // The cable goes once three blocks of the new list have arrived.
        PedalEmulatorProcess pedal;
        QCOMPARE(pedal.start(QStringLiteral("G1 Four"), false,
                             {QStringLiteral("--file-from"), flstName + QLatin1Char('=') + emptyList,
                              QStringLiteral("--file"), QStringLiteral("BYPASS.ZD2:300"),
                              QStringLiteral("--cut-write"), flstName + QStringLiteral(":1536"),
                              QStringLiteral("--files-dump"), cut}),
                 QString());
        QCOMPARE(runFindingPedal([runner] { return runner->readInstalledEffects(); }), ok);
        check(rows[0], true);
        check(rows[1], true);
        QVERIFY(runFindingPedal([runner] { return runner->writeEffects(); }) != ok);
        QVERIFY(pedal.stop());
    }
    QCOMPARE(readLocal(QDir(cut).filePath(flstName)).size(), 3 * 512);

    {
        // Plugged in again with what it kept.
        QStringList options{QStringLiteral("--files-dump"), repaired};
        for (const QString &name : dumpedNames(cut))
            options << QStringLiteral("--file-from") << name + QLatin1Char('=') + QDir(cut).filePath(name);
        PedalEmulatorProcess pedal;
        QCOMPARE(pedal.start(QStringLiteral("G1 Four"), false, options), QString());
        QCOMPARE(runFindingPedal([runner] { return runner->readInstalledEffects(); }),
                 QStringLiteral("Invalid FLST_SEQ.ZT2 size\n") + EffectListFile::repairAdvice());
        QCOMPARE(runFindingPedal([runner] { return runner->clearAllEffectsGen2(); }), ok);
        QCOMPARE(runFindingPedal([runner] { return runner->readInstalledEffects(); }), ok);
        QCOMPARE(checkedRows(), QSet<int>());
        check(rows[0], true);
        check(rows[1], true);
        QCOMPARE(runFindingPedal([runner] { return runner->writeEffects(); }), ok);
        QCOMPARE(runFindingPedal([runner] { return runner->readInstalledEffects(); }), ok);
        QCOMPARE(checkedRows(), (QSet<int>{rows[0], rows[1]}));
        QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
        QVERIFY(pedal.stop());
    }

    verifyDump(repaired, rows);
}

QTEST_GUILESS_MAIN(TestE2eWriteEffects)
#include "tst_e2e_writeeffects.moc"
