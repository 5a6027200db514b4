/*
 * Compares the drum sets that DrumManager offers with fixed lists of names and page totals, and
 * checks how it behaves for unknown names and damaged catalogues. The tests of the built-in sets
 * and of missing names only read the shared DrumManager::instance(), so their order does not
 * matter. The damaged catalogues are loaded into separate DrumManager objects built from a fixture
 * path, which leaves the shared one untouched. BaseFile::pagesForBytes links the parts: it is
 * tested alone at its boundaries and is also the yardstick for the page size of each built-in
 * sample.
 */
#include "device/BaseFile.h"
#include "device/DrumManager.h"
#include "device/Drumset.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// The order matters as well as the names: builtInSets compares this list with the sample order of
// the set, element by element. Its length, 37, is also the expected file count.
const QStringList a1FourNames = {
    "Bell.raw",    "BngHeel.raw", "BngOpen.raw", "BngSlap.raw", "BngTip.raw",  "BrsHit1.raw", "BrsHit2.raw",
    "BrsHit3.raw", "BrsSl1.raw",  "BrsSl2.raw",  "CHH.raw",     "CHHEle.raw",  "CjnBass.raw", "CjnOpen.raw",
    "CjnTip.raw",  "Claves.raw",  "Click.raw",   "CngHeel.raw", "CngOpen.raw", "CngSlap.raw", "CngTip.raw",
    "DjmbBs.raw",  "DjmbOpn.raw", "DjmbSlp.raw", "HHFoot.raw",  "Kik1.raw",    "Kik2.raw",    "KikAmb.raw",
    "KikLo.raw",   "Maracas.raw", "OHH.raw",     "Ride.raw",    "Rim.raw",     "Snr1.raw",    "Snr4.raw",
    "Snr5.raw",    "SnrAmb.raw"};
// The 24 samples of the other built-in set, in catalogue order. Adding or removing a sample means
// changing this list and the page total in builtInSets_data together.
const QStringList defaultNames = {"Clap.raw",   "ClapAmb.raw", "Click.raw",  "HHC.raw",    "HHCAmb.raw",
                                  "HHF.raw",    "HHO.raw",     "HHOAmb.raw", "Kik1.raw",   "Kik2.raw",
                                  "KikAmb.raw", "Ride.raw",    "Rim.raw",    "RimAmb.raw", "Snr1.raw",
                                  "Snr2.raw",   "Snr3.raw",    "Snr4.raw",   "SnrAmb.raw", "Tamb.raw",
                                  "TomF.raw",   "TomFAmb.raw", "TomH.raw",   "TomL.raw"};

// The directory macro must expand to a string literal, because it is joined to "/drums/" at
// compile time inside QStringLiteral.
QString fixture(const QString &name)
{
    return QStringLiteral(KELVARA_FIXTURES_DIR "/drums/") + name;
}
} // namespace

// The drum catalogue, its lookups and the pedal file record.
class TestDrumManager : public QObject
{
    Q_OBJECT

private slots:
    void builtInSets_data();
    void builtInSets();
    void missingNames_data();
    void missingNames();

    void pagesForBytes_data();
    void pagesForBytes();
    void baseFileSettersEmitOnlyOnChange();

    void malformedCatalogue_data();
    void malformedCatalogue();
    void mistypedCatalogue();
};

void TestDrumManager::builtInSets_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("pages");
    // The page total is written out by hand rather than computed, so a catalogue whose sample
    // sizes and total are both wrong in the same way still fails.
    QTest::newRow("A1_Four") << "A1_Four" << a1FourNames << 177;
    QTest::newRow("default") << "default" << defaultNames << 148;
}

void TestDrumManager::builtInSets()
{
    QFETCH(QString, set);
    QFETCH(QStringList, names);
    QFETCH(int, pages);

    DrumManager *drums = DrumManager::instance();
    // The totals are asked by set name first, then the Drumset itself is read, so both routes to
    // the same numbers are covered.
    QCOMPARE(drums->drumsetPageSize(set), quint32(pages));
    QCOMPARE(drums->drumsetFileCount(set), quint32(names.size()));
    const Drumset *drumset = drums->drumset(set);
    QVERIFY(drumset);
    QCOMPARE(drumset->fileCount(), names.size());

    QStringList inDevice;
    int pageSum = 0;
    // Starts at the largest int so that the first sample replaces it.
    int shortest = std::numeric_limits<int>::max();
    for (const BaseFile *sample : drumset->sampleFiles()) {
        inDevice << sample->inDeviceFileName();
        // The path is built from the set name and the in-device name, so the folder under
        // original/ must be spelled exactly like the catalogue key, for example
        // drums/samples/original/default/Clap.raw.
        QCOMPARE(sample->fileName(), "drums/samples/original/" + set + "/" + sample->inDeviceFileName());
        // The catalogue stores bytes and pages separately; this keeps the two consistent for each
        // sample, and the sum after the loop does the same for the set's total.
        QCOMPARE(sample->pageSize(), BaseFile::pagesForBytes(sample->byteSize()));
        pageSum += sample->pageSize();
        shortest = qMin(shortest, sample->byteSize());
    }
    QCOMPARE(inDevice, names);
    QCOMPARE(pageSum, pages);
    // 2760 is also the "shortest sample" row of pagesForBytes_data, so a shorter sample in either
    // set calls for a change there too.
    QVERIFY(shortest >= 2760);
}

void TestDrumManager::missingNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // Lookups are case-sensitive and use the catalogue key as it stands: "default" and "A1_Four"
    // exist, while "Default" and "A1 Four" with a space do not.
    QTest::newRow("letter case") << "Default";
    QTest::newRow("model name") << "A1 Four";
}

void TestDrumManager::missingNames()
{
    QFETCH(QString, name);
    DrumManager *drums = DrumManager::instance();
    // An unknown name gives a null set, yet the two counts answer 0, so callers that need only the
    // numbers have no pointer to check.
    QCOMPARE(drums->drumset(name), nullptr);
    QCOMPARE(drums->drumsetPageSize(name), 0u);
    QCOMPARE(drums->drumsetFileCount(name), 0u);
    // QML reaches the two counts by name.
    quint32 pages = 1;
    QVERIFY(QMetaObject::invokeMethod(drums, "drumsetPageSize", Q_RETURN_ARG(quint32, pages),
                                      Q_ARG(QString, name)));
    // The variable began at 1, so 0 here shows that the call really delivered a return value.
    QCOMPARE(pages, 0u);
}

void TestDrumManager::pagesForBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty") << qint64(0) << 0;
    QTest::newRow("one byte") << qint64(1) << 1;
    QTest::newRow("shortest sample") << qint64(2760) << 1;
    QTest::newRow("one page less one") << qint64(4089) << 1;
    // A page holds 4090 bytes and a started page counts in full: 4090 bytes take 1 page, 4091 take
    // 2, and 2 * 4090 + 1 = 8181 take 3.
    QTest::newRow("one page") << qint64(4090) << 1;
    QTest::newRow("one page and one") << qint64(4091) << 2;
    QTest::newRow("two pages") << qint64(2 * 4090) << 2;
    QTest::newRow("two pages and one") << qint64(2 * 4090 + 1) << 3;
    QTest::newRow("negative") << qint64(-5) << 0;
}

void TestDrumManager::pagesForBytes()
{
    QFETCH(qint64, bytes);
    QFETCH(int, pages);
    QCOMPARE(BaseFile::pagesForBytes(bytes), pages);
}

void TestDrumManager::baseFileSettersEmitOnlyOnChange()
{
    BaseFile file;
    QSignalSpy names(&file, &BaseFile::inDeviceFileNameChanged);
    QSignalSpy paths(&file, &BaseFile::fileNameChanged);
    QSignalSpy bytes(&file, &BaseFile::byteSizeChanged);
    QSignalSpy pages(&file, &BaseFile::pageSizeChanged);
    // The first round moves each property away from its initial value; the second sets the same
    // values again and must stay silent. That gives four signals in total rather than eight.
    for (int round = 0; round < 2; ++round) {
        file.setInDeviceFileName(QStringLiteral("Kik1.raw"));
        file.setFileName(QStringLiteral("drums/samples/original/default/Kik1.raw"));
        file.setByteSize(4091);
        file.setPageSize(2);
    }
    QCOMPARE(names.count() + paths.count() + bytes.count() + pages.count(), 4);
    QCOMPARE(file.pageSize(), 2);
}

void TestDrumManager::malformedCatalogue_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing file") << fixture("does-not-exist.json");
    QTest::newRow("empty file") << fixture("empty.json");
    QTest::newRow("truncated") << fixture("truncated.json");
    QTest::newRow("array root") << fixture("array-root.json");
}

void TestDrumManager::malformedCatalogue()
{
    QFETCH(QString, file);
    // Building the manager from an unreadable or malformed file must neither fail nor leave a
    // partial set behind: the lookup is null and the page count 0.
    DrumManager drums(file);
    QCOMPARE(drums.drumset(QStringLiteral("default")), nullptr);
    QCOMPARE(drums.drumsetPageSize(QStringLiteral("default")), 0u);
}

void TestDrumManager::mistypedCatalogue()
{
    DrumManager drums(fixture("mistyped.json"));

    // Values of another type read as 0 or empty; counts are taken as given, never recomputed.
    const Drumset *typed = drums.drumset(QStringLiteral("wrong types"));
    QVERIFY(typed);
    QCOMPARE(typed->pageSize(), 0);
    // The element that is no object still takes a place in the list, so the file count and the
    // size of sampleFiles() agree at 2.
    QCOMPARE(typed->fileCount(), 2);
    QCOMPARE(typed->sampleFiles().size(), 2);
    const BaseFile *sample = typed->sampleFiles().at(0);
    QCOMPARE(sample->fileName(), QString());
    QCOMPARE(sample->inDeviceFileName(), QStringLiteral("Kik1.raw"));
    QCOMPARE(sample->byteSize(), 0);
    QCOMPARE(sample->pageSize(), 0);
    QCOMPARE(typed->sampleFiles().at(1)->inDeviceFileName(), QString()); // an element that is no object

    const Drumset *noSamples = drums.drumset(QStringLiteral("no samples"));
    QVERIFY(noSamples);
    // The stated 12 pages survive although the set has no samples, because nothing derives the
    // total from the sample list.
    QCOMPARE(noSamples->pageSize(), 12);
    QCOMPARE(drums.drumsetFileCount(QStringLiteral("no samples")), 0u);

    // A negative count in the catalogue never reaches QML as 4 billion pages.
    QCOMPARE(drums.drumsetPageSize(QStringLiteral("negative")), 0u);
    // The entry still produces a Drumset, which is why the result can be used without a null
    // check; it is merely empty.
    QCOMPARE(drums.drumset(QStringLiteral("not an object"))->fileCount(), 0);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDrumManager)
#include "tst_drummanager.moc"
