/*
 * Compares what the device and drum catalogues state with the resource bundles of the sample
 * installation. initTestCase() mounts the .dat bundles once, and the later functions read through
 * the ":/" resource root. Firmware rows come from the raw JSON, while page counts and pictures
 * come from DeviceManager and samples from DrumManager. Each data function builds its rows from
 * the catalogue itself, so a new record is covered without a new row, but the fixed totals then
 * need changing.
 */
#include "device/BaseFile.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/DrumManager.h"
#include "device/Drumset.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>
#include <QtTest>

// Every file that the device and drum catalogues name lies in the sample installation's bundles with
// the catalogue's byte size, and every device picture is a readable image.
class TestDeviceBundles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void firmwareParts_data();
    void firmwareParts();
    void recordsMatchTheirFiles();
    void pictures_data();
    void pictures();
    void drumSamples_data();
    void drumSamples();
};

// A missing folder gives an empty list and the loop would then pass without mounting anything, so
// the check for firmware.dat comes first and reports the folder.
void TestDeviceBundles::initTestCase()
{
    const QDir data(QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data"));
    const QStringList bundles = data.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    QVERIFY2(bundles.contains(QStringLiteral("firmware.dat")), qPrintable(data.path()));
    for (const QString &bundle : bundles)
        QVERIFY2(QResource::registerResource(data.filePath(bundle)), qPrintable(bundle));
}

void TestDeviceBundles::firmwareParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("bytes");

    QFile file(QStringLiteral(":/devices/devices.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
    QCOMPARE(records.size(), 22);
    // Rows without a path are skipped silently, so the total is compared at the end: 6 + 36 + 12 =
    // 54.
    int named = 0;
    for (int n = 0; n < records.size(); ++n) {
        const QJsonObject firmware = records.at(n).toObject().value(QStringLiteral("firmware")).toObject();
        for (auto it = firmware.constBegin(); it != firmware.constEnd(); ++it) {
            const QJsonObject part = it.value().toObject();
            const QString path = part.value(QStringLiteral("file")).toString();
            // A part can state a size without naming a file, and then there is nothing in the
            // bundles to compare.
            if (path.isEmpty())
                continue;
            ++named;
            // JSON numbers are doubles, which hold whole byte counts exactly up to 2^53. A missing
            // size reads as 0 and fails against a file that has content.
            QTest::addRow("%d %s", n, qPrintable(it.key()))
                << path << qint64(part.value(QStringLiteral("byteSize")).toDouble());
        }
    }
    // 0-2: main, preset; 3-6 and 9-13, 15-17: main, main_info, preset; 19-21 also boot.
    QCOMPARE(named, 3 * 2 + (4 + 5 + 3) * 3 + 3 * 4);
}

void TestDeviceBundles::firmwareParts()
{
    QFETCH(QString, path);
    QFETCH(qint64, bytes);
    const QFileInfo info(QStringLiteral(":/") + path);
    QVERIFY2(info.exists(), qPrintable(path));
    QCOMPARE(info.size(), bytes);
}

void TestDeviceBundles::recordsMatchTheirFiles()
{
    DeviceManager *manager = DeviceManager::instance();
    // device() returns null past the last record, which ends the loop.
    for (int n = 0; const Device *d = manager->device(n); ++n) {
        const QList<QPair<QString, int>> parts = {{d->fwMainFile(), d->fwMainPageSize()},
                                                  {d->fwMainInfoFile(), d->fwMainInfoPageSize()},
                                                  {d->fwPresetFile(), d->fwPresetPageSize()}};
        for (const auto &part : parts) {
            // Some records keep page counts without naming a file, so the count cannot be checked
            // here.
            if (part.first.isEmpty())
                continue;
            const qint64 size = QFileInfo(QStringLiteral(":/") + part.first).size();
            // Rounds up to whole pages. With 4096-byte pages, 720896 bytes give 176 and one byte
            // more would give 177.
            QCOMPARE(int((size + DeviceManager::flashPageSize - 1) / DeviceManager::flashPageSize),
                     part.second);
        }
    }
}

void TestDeviceBundles::pictures_data()
{
    QTest::addColumn<QString>("path");
    QSet<QString> seen;
    DeviceManager *manager = DeviceManager::instance();
    for (int n = 0; const Device *d = manager->device(n); ++n) {
        for (const QString &path : {d->icon(), d->iconFirmwareChange(), d->iconFactoryReset()}) {
            QVERIFY2(!path.isEmpty(), qPrintable(d->name()));
            // Models share pictures, so each path becomes one row, tagged with the path itself.
            if (!seen.contains(path))
                QTest::newRow(qPrintable(path)) << path;
            seen.insert(path);
        }
    }
    QCOMPARE(seen.size(), 7 * 3 + 3); // seven stems with three pictures, G5n, MS+ and empty
}

void TestDeviceBundles::pictures()
{
    QFETCH(QString, path);
    // QImage decodes without a GUI application, which is why the guiless main is enough.
    const QImage image(QStringLiteral(":/") + path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY(image.hasAlphaChannel());
}

void TestDeviceBundles::drumSamples_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("sample");
    DrumManager *drums = DrumManager::instance();
    for (const QString &set : {QStringLiteral("A1_Four"), QStringLiteral("default")}) {
        // The set is checked before its samples are counted, because the loop header dereferences
        // it.
        QVERIFY(drums->drumset(set));
        for (int i = 0; i < drums->drumset(set)->sampleFiles().size(); ++i)
            QTest::addRow("%s %d", qPrintable(set), i) << set << i;
    }
}

void TestDeviceBundles::drumSamples()
{
    QFETCH(QString, set);
    QFETCH(int, sample);
    const BaseFile *file = DrumManager::instance()->drumset(set)->sampleFiles().at(sample);
    const QFileInfo info(QStringLiteral(":/") + file->fileName());
    QVERIFY2(info.exists(), qPrintable(file->fileName()));
    QCOMPARE(info.size(), qint64(file->byteSize()));
    // The page count is worked out from the real file size, so it is checked independently of the
    // stated byte size.
    QCOMPARE(BaseFile::pagesForBytes(info.size()), file->pageSize());
}

QTEST_GUILESS_MAIN(TestDeviceBundles)
#include "tst_devicebundles.moc"
