// The user's effect folders of both generations, read by the effect manager: the folder setting, the
// order of the files and their alternative indexes, the merge rule with the catalogue, the ZDL
// dependency files and side-car JSON, the filters a folder adds, the icons the list model then shows,
// and the manager's reaction to a change of the current model.
#include "support/EffectCatalogue.h"
#include "support/EffectFileBytes.h"
#include "support/LogTail.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QUrl>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace EffectFileBytes;

namespace {

// Ends in a slash because fixtureCatalogues appends bare file names to it. The macro has to expand
// to a string literal, since it is joined to the next one at compile time.
const QString fixtures = QStringLiteral(KELVARA_FIXTURES_DIR "/manager/");
const QString sampleFolder = QStringLiteral(KELVARA_INSTALL_DIR "/SampleUserEffects");
// Indexes of the fixture catalogues' effects "Comp" (generation 1) and "Dly" (generation 2).
constexpr quint32 catalogueZdlIndex = 0x01000010;
// Both values have to match the fixture JSON. mergeRule writes a folder file with the same index
// to provoke a clash; if the fixtures lost that index, the folder effect would take it unopposed
// and the catalogue-first rows would fail.
constexpr quint32 catalogueZd2Index = 0x08000110;

// Every manager in these tests starts from the same four files, so rows beyond the fixture
// catalogues come from the test's folder.
EffectManager::Catalogues fixtureCatalogues()
{
    EffectManager::Catalogues catalogues;
    catalogues.zdlEffects = fixtures + QStringLiteral("effects_zdl.json");
    catalogues.zdlDependencies = fixtures + QStringLiteral("dependencies_zdl.json");
    catalogues.zd2Effects = fixtures + QStringLiteral("effects_zd2.json");
    catalogues.zd2CommonFiles = fixtures + QStringLiteral("common_zd2.json");
    return catalogues;
}

// Writes through the application-wide singleton, so a value outlives the test that set it. init()
// puts the folder keys back before each test.
void setSetting(const QString &key, const QVariant &value)
{
    AppGlobalVariables::instance()->writeSetting(key, value);
}

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// The lower-case form. Tests that need to show that the case of the suffix does not matter call
// toUpper() on it themselves.
QString suffixOf(int generation)
{
    return generation == 1 ? QStringLiteral(".zdl") : QStringLiteral(".zd2");
}

QString folderKey(int generation)
{
    return generation == 1 ? QStringLiteral("main/effectsZdlFolderPath") : QStringLiteral("main/effectsZd2FolderPath");
}

// Decides which effect wins when a folder file and another effect have the same index; mergeRule
// tries both values.
QString preferKey(int generation)
{
    return generation == 1 ? QStringLiteral("main/effectsZdlPreferLoadFromFolder")
                           : QStringLiteral("main/effectsZd2PreferLoadFromFolder");
}

// While this is true, the EffectManager constructor reads the folder. While it is false, a test
// has to call the read method itself.
QString readKey(int generation)
{
    return generation == 1 ? QStringLiteral("main/readEffectsZdlFromFolder")
                           : QStringLiteral("main/readEffectsZd2FromFolder");
}

// A valid effect file of the generation with this index (and a type byte or code for "Other").
QByteArray effectFile(int generation, quint32 index, bool other = false)
{
    // Type byte 8 comes out as the type "Delay" and 0 as "Other"; foldersAddTheirFilters compares
    // the model's type text with exactly these two.
    if (generation == 1)
        return zdl(2048, other ? 0 : 8, index);
    return zd2(2048, "Fx", other ? "NEWTYPE" : "DELAY", "1.00", standardSections(), index);
}

// Built with 1023 where effectFile passes 2048. The manager logs that it started to read such a
// file and then refuses it with "Effect NOT added", so it must gain no row and use up no
// alternative index.
QByteArray brokenFile(int generation)
{
    return generation == 1 ? zdl(1023) : zd2(1023);
}

// Copies the names in row order, so a list taken from one manager can still be compared after
// build() has replaced that manager and its filter models.
QStringList filterNames(const FilterModel *filters)
{
    QStringList names;
    for (int row = 0; row < filters->rowCount(); ++row)
        names.append(filters->data(filters->index(row, 0), FilterModel::NameRole).toString());
    return names;
}

} // namespace

// Each test writes files into a fresh temporary folder, points the settings at it and calls
// build(), which creates a manager over the fixture catalogues. The folder is read either inside
// that constructor or by an explicit call afterwards. Results are then checked in the effect
// model, the index and name hashes, the filter models and the log. Settings, the current model and
// the current generation belong to the application and not to the manager, so they have to be set
// before the step that depends on them.
class tst_UserEffectFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void folderSetting_data();
    void folderSetting();
    void filesInPathOrder_data();
    void filesInPathOrder();
    void undecodableNamesAreLogged_data();
    void undecodableNamesAreLogged();
    void mergeRule_data();
    void mergeRule();
    void dependencyFilesOnly();
    void sidecar_data();
    void sidecar();
    void foldersAddTheirFilters_data();
    void foldersAddTheirFilters();
    void sampleFolderIconsInTheListModel();
    void modelChange_data();
    void modelChange();

private:
    // A manager over the fixture catalogues; the folders are read when the settings say so.
    void build();
    // Without an argument the result has no trailing slash; callers that append "/Eff" or
    // "/missing" depend on that.
    QString folderPath(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? m_dir->path() : m_dir->filePath(relative);
    }
    void useFolder(int generation, bool prefer = false);
    EffectModel *model(int generation) const { return m_manager->effectModel(uchar(generation)); }
    // The effect file of a row.
    EffectFile *fileOf(int generation, int row) const { return model(generation)->effect(row)->effectFiles().first(); }

    // Lives for the whole run. Tests call take() once before the step under test and once after
    // it, and treat the second result as the lines of that step alone.
    std::unique_ptr<LogTail> m_log;
    // Destroying the object deletes the folder with its contents, so replacing it gives a test an
    // empty folder at a new path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EffectManager> m_manager;
    // Declared after the manager so that it is destroyed first: the testers watch the manager's
    // models and should be gone before those are torn down.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

void tst_UserEffectFolders::initTestCase()
{
    m_log = std::make_unique<LogTail>();
}

// Restores the state that tests share through the application. With reading switched off and no
// folder set, a plain build() yields the catalogues alone, and each test turns on just what it
// needs.
void tst_UserEffectFolders::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    for (int generation : {1, 2}) {
        setSetting(readKey(generation), false);
        setSetting(preferKey(generation), false);
        setSetting(folderKey(generation), QVariant());
    }
    // A generation 1 model. Tests about the other generation change the model or the current
    // generation themselves.
    setCurrentModel(DeviceManager::MS_50G, false);
}

void tst_UserEffectFolders::cleanup()
{
    m_testers.clear();
    m_manager.reset();
}

// Settings that should affect construction must be written before this call. It may be called more
// than once in a test, as foldersAddTheirFilters does to compare a manager without the folder to
// one with it.
void tst_UserEffectFolders::build()
{
    // The assignment below destroys the previous manager, so the testers attached to its models
    // have to go first.
    m_testers.clear();
    m_manager = std::make_unique<EffectManager>(fixtureCatalogues());
    for (int generation : {1, 2}) {
        // Attached after construction, so rows read by the constructor are already present, while
        // later inserts and data changes are checked as they happen. In this mode a broken model
        // contract is reported as a failure of the running test.
        m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model(generation), QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
}

// Sets where the folder is and who wins a clash, but does not switch reading on. It stores the
// present path, so it has to be called again once m_dir is replaced.
void tst_UserEffectFolders::useFolder(int generation, bool prefer)
{
    setSetting(folderKey(generation), fileUrl(folderPath()));
    setSetting(preferKey(generation), prefer);
}

void tst_UserEffectFolders::folderSetting_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("setting"); // "%" stands for the test's folder
    QTest::addColumn<QString>("line");

    const QString zdlError = "Error: folder with ZDL effects not found or access denied";
    const QString zd2Error = "Error: folder with zd2 effects not found or access denied";
    for (int generation : {1, 2}) {
        const QString error = generation == 1 ? zdlError : zd2Error;
        const QByteArray g = generation == 1 ? "ZDL: " : "ZD2: ";
        QTest::newRow(g + "no setting") << generation << QString() << error;
        QTest::newRow(g + "a bare path") << generation << "%" << error;
        QTest::newRow(g + "another scheme") << generation << "https://kelvara.example/fx" << error;
        // After the replacement this reads like file:/tmp/x/missing, a well-formed local URL, so
        // the row fails because of the folder and not because of the URL's form.
        QTest::newRow(g + "a missing folder") << generation << "file:%/missing" << error;
        // The folder exists here, so the read gets past the access check and ends with a different
        // line from the rows above.
        QTest::newRow(g + "a folder without effect files")
            << generation << "file:%"
            << (generation == 1 ? "End reading effects ZDL: effects not found" : "End reading effects ZD2: effects not found");
    }
}

// Any unusable setting must make the read return false, log its reason and leave the model's rows
// untouched.
void tst_UserEffectFolders::folderSetting()
{
    QFETCH(int, generation);
    QFETCH(QString, setting);
    QFETCH(QString, line);

    build();
    // Neither file counts as an effect: fx.zdl.bak contains the suffix but does not end in it.
    QVERIFY(writeFiles(folderPath(), {{"notes.txt", "x"}, {"fx" + suffixOf(generation).toUtf8() + ".bak", "x"}}));
    setting.replace(QLatin1Char('%'), folderPath());
    setSetting(folderKey(generation), setting);
    const int rows = model(generation)->rowCount();
    // Drops the lines from build(), so that the expected line can only come from the explicit
    // read.
    m_log->take();
    const bool read = generation == 1 ? m_manager->readZdlEffectsFromFolder() : m_manager->readZd2EffectsFromFolder();
    QVERIFY(!read);
    QVERIFY2(m_log->take().contains(line), qPrintable(line));
    QCOMPARE(model(generation)->rowCount(), rows);
}

void tst_UserEffectFolders::filesInPathOrder_data()
{
    QTest::addColumn<int>("generation");
    QTest::addRow("ZDL") << 1;
    QTest::addRow("ZD2") << 2;
}

void tst_UserEffectFolders::filesInPathOrder()
{
    QFETCH(int, generation);
    const QString s = suffixOf(generation);
    const QString upper = s.toUpper();

    // Sorted by path, capitals first: A, b (refused), sub/a; hidden files and folders are left out.
    QVERIFY(writeFiles(folderPath(), {{"b" + s, brokenFile(generation)},
                                      {"A" + s, effectFile(generation, 0x0A000001)},
                                      {"sub/a" + upper, effectFile(generation, 0x0A000002)},
                                      {".hidden" + s, effectFile(generation, 0x0A000003)},
                                      {".cache/c" + s, effectFile(generation, 0x0A000004)}}));
    useFolder(generation);
    setSetting(readKey(generation), true);
    // Emptied before build() and not after it, because here the constructor does the reading.
    m_log->take();
    build();
    const QStringList lines = m_log->take();

    EffectModel *list = model(generation);
    // Folder effects are appended after the catalogue's rows. Three visible files minus the
    // refused one leave two, which are therefore the last two rows.
    const int first = list->rowCount() - 2;
    QCOMPARE(list->allEffectsCount(), list->rowCount());
    // Numbering follows the accepted effects, not the files. For ZDL, A gets 0x00FB0001 and sub/a
    // gets 0x00FB0002, although b was read between them.
    const quint32 base = generation == 1 ? 0x00FB0001 : 0x00FC0001;
    const QStringList paths = {folderPath("A" + s), folderPath("sub/a" + upper)};
    for (int i = 0; i < 2; ++i) {
        EffectFile *file = fileOf(generation, first + i);
        QCOMPARE(file->fileName(), paths.at(i));
        QCOMPARE(file->alternativeEffectIndex(), base + quint32(i));
        QCOMPARE(file->alternativeEffectIndexHex(), EffectManager::effectIndexHex(base + quint32(i)));
        // The set is searched in upper case, so names that differ in case alone count as the same
        // name in the device.
        QVERIFY(m_manager->usedInDeviceFileNames(uchar(generation)).contains(file->inDeviceFileName().toUpper()));
    }
    QCOMPARE(fileOf(generation, first)->inDeviceFileName(), "A" + upper);
    // The second effect is named "A" too: it takes the next free name.
    QCOMPARE(fileOf(generation, first + 1)->inDeviceFileName(), "A^0" + upper);

    QStringList started;
    // The prefix is 19 characters long with its final space, so mid(19) leaves the bare path.
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Start reading file ")))
            started.append(line.mid(19));
    }
    // The refused b is listed as well, since its reading was started. The two hidden paths must
    // not appear at all.
    QCOMPARE(started, QStringList({folderPath("A" + s), folderPath("b" + s), folderPath("sub/a" + upper)}));
    // QStringList::count compares whole entries, so "Effect added" below does not also count the
    // "Effect NOT added" line.
    QCOMPARE(lines.count("Effect NOT added"), 1);
    QCOMPARE(lines.count("Effect added"), 2);
    // The log prints the index in decimal: for ZDL, 0x00FB0002 appears as 16449538.
    QVERIFY(lines.contains(QStringLiteral("Assigned alternative effect index: %1").arg(base + 1)));
}

void tst_UserEffectFolders::undecodableNamesAreLogged_data()
{
    filesInPathOrder_data(); // one row per generation
}

void tst_UserEffectFolders::undecodableNamesAreLogged()
{
    QFETCH(int, generation);
    const QByteArray s = suffixOf(generation).toUtf8();
    // File names are UTF-8 here, as on the systems the program runs on, whatever the test's locale.
    QTextCodec *const locale = QTextCodec::codecForLocale();
    // Changes the codec of the whole process, and has to come before encodeName and before the
    // manager lists the folder, as both depend on it.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    // Latin-1 names (not UTF-8) beside a readable one; of them only effect files that are not hidden
    // are worth a line.
    QVERIFY(writeFiles(folderPath(), {{"A" + s, effectFile(generation, 0x0A000001)}, {"sub/keep.txt", "x"}}));
    const QByteArray root = QFile::encodeName(folderPath());
    // The first two names must be logged. The third is no effect file and the fourth is hidden, so
    // both are passed over silently.
    const QByteArrayList raw = {"/Eff\xE9" + s, "/sub/\xFF\\\xFE" + s.toUpper(), "/\xE9.txt", "/.\xE9" + s};
    for (const QByteArray &name : raw) {
        // Plain open() takes the raw bytes; QFile would encode a QString and could not produce
        // these names. It creates no folders, which is why sub/keep.txt was written first.
        const int fd = open((root + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        const QByteArray bytes = effectFile(generation, 0x0A000002);
        QCOMPARE(write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        close(fd);
    }
    useFolder(generation);
    setSetting(readKey(generation), true);
    m_log->take();
    build();
    const QStringList lines = m_log->take();
    // Put back ahead of the comparisons below, because a failed QCOMPARE returns from the function
    // at once.
    QTextCodec::setCodecForLocale(locale);
    // The toolkit cannot remove these files with the test's folder.
    for (const QByteArray &name : raw)
        QCOMPARE(unlink((root + name).constData()), 0);

    const QString skipped = QStringLiteral("File name cannot be decoded, file skipped: ");
    // Undecodable bytes are shown as \xHH, and a real backslash as \x5C, so an escape in the log
    // cannot be confused with a backslash in the name.
    QCOMPARE(lines.filter(skipped),
             QStringList({skipped + folderPath() + "/Eff\\xE9" + s,
                          skipped + folderPath("sub") + "/\\xFF\\x5C\\xFE" + s.toUpper()}));
    QCOMPARE(lines.count("Effect added"), 1);
    QCOMPARE(fileOf(generation, model(generation)->rowCount() - 1)->fileName(), folderPath("A" + s));
}

void tst_UserEffectFolders::mergeRule_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("prefer");

    QTest::newRow("ZDL, catalogue first") << 1 << false;
    QTest::newRow("ZDL, folder first") << 1 << true;
    QTest::newRow("ZD2, catalogue first") << 2 << false;
    QTest::newRow("ZD2, folder first") << 2 << true;
}

// Winning means owning the entry in the lookup hashes. The loser keeps its row in the model but
// cannot be found by its in-device name.
void tst_UserEffectFolders::mergeRule()
{
    QFETCH(int, generation);
    QFETCH(bool, prefer);
    const QString s = suffixOf(generation);
    const quint32 catalogueIndex = generation == 1 ? catalogueZdlIndex : catalogueZd2Index;

    // a: the catalogue effect's index; b and c: one new index twice.
    QVERIFY(writeFiles(folderPath(), {{"a" + s, effectFile(generation, catalogueIndex)},
                                      {"b" + s, effectFile(generation, 0x0B000001)},
                                      {"c" + s, effectFile(generation, 0x0B000001)}}));
    useFolder(generation, prefer);
    setSetting(readKey(generation), true);
    build();
    // effectModel() without an argument and both hashes follow the current generation, so this has
    // to come before they are fetched.
    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(generation));
    QCOMPARE(m_manager->effectModel(), model(generation));

    EffectModel *list = model(generation);
    // The three files take the last three rows in path order. With 10 catalogue rows, a is row 10,
    // b is 11 and c is 12.
    const int a = list->rowCount() - 3;
    const QHash<uint, int> &byIndex = *m_manager->effectIndexHash();
    const QHash<QString, int> &byName = *m_manager->effectInDeviceFileNameHash();
    const int catalogueRow = byIndex.value(catalogueIndex);
    // With the folder preferred, a later file replaces an earlier entry: a takes over the
    // catalogue's index, and c takes the shared new index from b. In the example above, 0x0B000001
    // leads to row 12.
    if (prefer) {
        QCOMPARE(catalogueRow, a);
        // The default of -1 matters: value() would otherwise return 0 for a missing name, which is
        // a valid row.
        QCOMPARE(byName.value(fileOf(generation, a)->inDeviceFileName(), -1), a);
        QCOMPARE(byIndex.value(0x0B000001), a + 2);
    } else {
        // With the catalogue preferred, the first owner stays. The index still leads to the
        // catalogue's row, b holds 0x0B000001 at row 11 of the example, and neither a nor c is
        // entered by name.
        QVERIFY(catalogueRow < a);
        QCOMPARE(byName.value(fileOf(generation, a)->inDeviceFileName(), -1), -1);
        QCOMPARE(byIndex.value(0x0B000001), a + 1);
        QCOMPARE(byName.value(fileOf(generation, a + 2)->inDeviceFileName(), -1), -1);
    }
    // Every folder effect is a row of its own either way.
    QCOMPARE(list->effect(a)->devicesContain(), QStringList{"From folder"});
    QCOMPARE(list->allEffectsCount(), list->rowCount());
}

void tst_UserEffectFolders::dependencyFilesOnly()
{
    // 8185 bytes take 3 pages of 4090 bytes (4096 would give 2, leaving the count short).
    QVERIFY(writeFiles(folderPath(), {{"cmn_drv.zdl", QByteArray(2 * 4090 + 5, 'd')}, {"sub/CMN_BASS.ZDL", "b"}}));
    useFolder(1);
    build();
    m_log->take();
    // Dependency files are not effects, so the read returns false and reports none found, yet the
    // files have been taken over by then, as the checks below show.
    QVERIFY(!m_manager->readZdlEffectsFromFolder());
    const QStringList lines = m_log->take();

    // Looked up by the upper-case name whatever the case on disk; fileName() keeps the spelling
    // found there.
    const EffectDependencyFile *drive = model(1)->dependency(QStringLiteral("CMN_DRV.ZDL"));
    const EffectDependencyFile *bass = model(1)->dependency(QStringLiteral("CMN_BASS.ZDL"));
    QVERIFY(drive && bass);
    QCOMPARE(drive->fileName(), folderPath("cmn_drv.zdl"));
    QCOMPARE(drive->inDeviceFileName(), QStringLiteral("CMN_DRV.ZDL"));
    QCOMPARE(drive->byteSize(), 2 * 4090 + 5);
    QCOMPARE(drive->pageSize(), 3);
    QCOMPARE(drive->usesCounter(), 0);
    QCOMPARE(bass->fileName(), folderPath("sub/CMN_BASS.ZDL"));
    QCOMPARE(bass->pageSize(), 1);
    QVERIFY(lines.contains("ZDL dependency from folder: " + folderPath("cmn_drv.zdl")));
    QVERIFY(lines.contains("End reading effects ZDL: effects not found"));
    QVERIFY(!lines.contains("Start reading file " + folderPath("cmn_drv.zdl")));

    // A folder with one of them keeps the catalogue's other.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(writeFiles(folderPath(), {{"CMN_BASS.ZDL", "b"}}));
    // The settings still name the first folder, which was deleted with its QTemporaryDir.
    useFolder(1);
    // A new manager starts from the catalogue's dependencies again, so nothing read from the first
    // folder can satisfy the check below.
    build();
    m_log->take();
    m_manager->readZdlEffectsFromFolder();
    QCOMPARE(model(1)->dependency(QStringLiteral("CMN_DRV.ZDL"))->fileName(),
             QStringLiteral("effects_zdl/dependencies/CMN_DRV.ZDL"));
    QVERIFY(m_log->take().contains("ZDL dependency not found in folder: CMN_DRV.ZDL; using resource version"));
}

void tst_UserEffectFolders::sidecar_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("jsonName");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("descriptionEng");
    QTest::addColumn<QStringList>("dependencies");
    QTest::addColumn<bool>("icon");
    // Each of these must be in the log, while those under "absent" must not. A "%" becomes the
    // test's folder with a trailing slash.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");

    const auto json = [](const QJsonObject &object) { return QJsonDocument(object).toJson(); };
    // The side-car is found although its name differs in case. Of the three dependencies one
    // survives: the lower-case name and the number are both dropped.
    QTest::newRow("every key")
        << "Fx-v1.00.zdl" << "FX-V1.00.JSON"
        << json({{"name", "Warm"}, {"inDeviceFileName", "MYFX.ZDL"}, {"iconFile", "icons/warm.png"},
                 {"descriptionEng", "Warm drive"}, {"descriptionRus", "Тёплый перегруз"},
                 {"dependencies", QJsonArray{"CMN_DRV.ZDL", "cmn_bass.zdl", 5}}, {"other", 1}})
        << "Warm" << "Warm drive" << QStringList{"CMN_DRV.ZDL"} << true
        << QStringList{"Json parsing ...", "Name from json: Warm", "InDeviceFileName from json: MYFX.ZDL",
                       "Icon file from json: %icons/warm.png", "DescriptionEng  from json: Warm drive",
                       "DescriptionRus from json: Тёплый перегруз", "Dependencies from json: CMN_DRV.ZDL",
                       "Json parsing ended"}
        << QStringList{"Dependencies  from json is empty or invalid"};
    // A text in place of an array yields no dependencies. The other keys are missing, so the name
    // falls back to the file's base name, Fx.
    QTest::newRow("one dependency text that is none")
        << "Fx.zdl" << "fx.json" << json({{"dependencies", "NONE"}}) << "Fx" << "" << QStringList{} << false
        << QStringList{"Name key not exist", "InDeviceFileName key not exist", "IconFile key not exist",
                       "DescriptionEng key not exist", "DescriptionRus key not exist",
                       "Dependencies  from json is empty or invalid"}
        << QStringList{};
    // The log tells the cases apart: a null name counts as a missing key, while the number 5 as
    // description and the empty in-device name count as empty. An empty iconFile is not reported
    // as missing.
    QTest::newRow("null and empty values")
        << "Fx.zdl" << "fx.json"
        << json({{"name", QJsonValue::Null}, {"inDeviceFileName", ""}, {"descriptionEng", 5}, {"iconFile", ""}})
        << "Fx" << "" << QStringList{} << false
        << QStringList{"Name key not exist", "InDeviceFileName  from json is empty", "DescriptionEng from json is empty",
                       "Dependencies key not exist"}
        << QStringList{"IconFile key not exist"};
    // Log lines are compared as whole texts, so the expected wording has to match the program's
    // output letter for letter, spacing included.
    QTest::newRow("an empty name") << "Fx.zdl" << "fx.json" << json({{"name", ""}}) << "Fx" << "" << QStringList{}
                                   << false << QStringList{"Name from jsonis empty"} << QStringList{};
    QTest::newRow("icon that is a JPEG") << "Fx.zdl" << "fx.json" << json({{"iconFile", "icons/photo.jpg"}}) << "Fx"
                                         << "" << QStringList{} << false
                                         << QStringList{"Icon file from json is not a valid PNG: %icons/photo.jpg"}
                                         << QStringList{};
    QTest::newRow("icon that is missing") << "Fx.zdl" << "fx.json" << json({{"iconFile", "none.png"}}) << "Fx" << ""
                                          << QStringList{} << false
                                          << QStringList{"Icon file from json read error: %none.png; No such file or directory"}
                                          << QStringList{};
    // Parsing fails before any key is looked at, so the opening "Json parsing ..." line must not
    // appear, while the closing one still does.
    QTest::newRow("not JSON") << "Fx.zdl" << "fx.json" << QByteArray("{ name: ") << "Fx" << "" << QStringList{}
                              << false << QStringList{"Json file parsing error", "Json parsing ended"}
                              << QStringList{"Json parsing ..."};
    // A side-car is a few lines; one above 1 MB is not read at all.
    QTest::newRow("larger than any side-car")
        << "Fx.zdl" << "fx.json" << json({{"name", "Big"}, {"pad", QString(1024 * 1024, ' ')}}) << "Fx" << ""
        << QStringList{} << false << QStringList{"Json file parsing error", "Json parsing ended"}
        << QStringList{"Name from json: Big"};
    // This is valid JSON, so parsing does start, but an array has no keys and every value falls
    // back as if it were missing.
    QTest::newRow("root that is no object") << "Fx.zdl" << "fx.json" << QByteArray("[1, 2]") << "Fx" << ""
                                            << QStringList{} << false
                                            << QStringList{"Json parsing ...", "Name key not exist"} << QStringList{};
    // The side-car belongs to the effect of the same base name, taken literally.
    QTest::newRow("wildcard characters in the base name")
        << "F[x].zdl" << "Fx.json" << json({{"name", "Stolen"}}) << "F[x]" << "" << QStringList{} << false
        << QStringList{"Json not found"} << QStringList{"Name from json: Stolen"};
}

// Every row gets one effect, one side-car and the same two pictures, so a difference in the result
// comes from the names and content of the effect and its side-car.
void tst_UserEffectFolders::sidecar()
{
    QFETCH(QString, effect);
    QFETCH(QString, jsonName);
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(QString, descriptionEng);
    QFETCH(QStringList, dependencies);
    QFETCH(bool, icon);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // QImage::save does not create folders, and the photo is saved before writeFiles runs.
    QDir().mkpath(folderPath("icons"));
    QVERIFY(photo.save(folderPath("icons/photo.jpg"), "JPG"));
    QVERIFY(writeFiles(folderPath(), {{effect, zdl(2048, 8, 0x0C000001)}, {jsonName, json}, {"icons/warm.png", png(8, 8)}}));
    useFolder(1);
    build();
    m_log->take();
    QVERIFY(m_manager->readZdlEffectsFromFolder());
    const QStringList logged = m_log->take();

    EffectModel *list = model(1);
    const Effect *added = list->effect(list->rowCount() - 1);
    const EffectFile *file = added->effectFiles().first();
    QCOMPARE(file->name(), name);
    QCOMPARE(added->names(), QStringList{name});
    QCOMPARE(added->descriptionEng(), descriptionEng);
    QCOMPARE(added->defaultDescriptionEng(), descriptionEng);
    QCOMPARE(QStringList(file->dependencies().toList()), dependencies);
    // The parser's in-device name stands whatever the side-car says.
    QCOMPARE(file->inDeviceFileName(), EffectManager::parseFileNameVersion(effect));
    // warm.png is present in every row, so an icon that shows up without being named in the
    // side-car would fail here.
    QCOMPARE(file->iconFile(), icon ? folderPath("icons/warm.png") : QStringLiteral("effects_zdl/icons/default.png"));
    QCOMPARE(file->iconFileUrl().isEmpty(), !icon);
    // Taken by value because the placeholder is replaced in the copy.
    for (QString line : lines) {
        line.replace(QLatin1Char('%'), folderPath() + QLatin1Char('/'));
        QVERIFY2(logged.contains(line), qPrintable(line + "\n--\n" + logged.join('\n')));
    }
    for (const QString &line : absent)
        QVERIFY2(!logged.contains(line), qPrintable(line));
}

void tst_UserEffectFolders::foldersAddTheirFilters_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("other");

    QTest::newRow("ZDL") << 1 << false;
    QTest::newRow("ZDL with an effect of type Other") << 1 << true;
    QTest::newRow("ZD2 with an effect of type Other") << 2 << true;
}

void tst_UserEffectFolders::foldersAddTheirFilters()
{
    QFETCH(int, generation);
    QFETCH(bool, other);

    QVERIFY(writeFiles(folderPath(), {{"fx" + suffixOf(generation), effectFile(generation, 0x0D000001, other)}}));
    useFolder(generation);
    // The baseline: the folder is set but reading is off, so the filter lists show the catalogue
    // alone.
    build();
    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(generation));
    const QStringList devicesBefore = filterNames(m_manager->filterDeviceModel());
    const QStringList typesBefore = filterNames(m_manager->filterTypeModel());

    // Read at construction when the setting says so.
    setSetting(readKey(generation), true);
    build();
    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(generation));
    QCOMPARE(filterNames(m_manager->filterDeviceModel()), devicesBefore + QStringList{"From folder"});
    const QStringList types = filterNames(m_manager->filterTypeModel());
    // "Other" may already come from the catalogue. The folder must add it when one of its effects
    // has that type, and must not add it otherwise.
    QCOMPARE(types.contains("Other"), other || typesBefore.contains("Other"));
    // The filtered models have to stay in step with the type list, one for each entry, also after
    // the folder has added a type.
    QCOMPARE(m_manager->effectFilteredByTypeModels().size(), types.size());
    QCOMPARE(model(generation)->effect(model(generation)->rowCount() - 1)->type(),
             other ? QStringLiteral("Other") : QStringLiteral("Delay"));
    // The other generation's set is left as it was.
    const int otherGeneration = 3 - generation;
    // 3 - generation turns 1 into 2 and 2 into 1.
    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(otherGeneration));
    QVERIFY(!filterNames(m_manager->filterDeviceModel()).contains("From folder"));
}

// Uses the installed sample folders in place of the temporary one, and reads both generations
// within a single construction.
void tst_UserEffectFolders::sampleFolderIconsInTheListModel()
{
    setSetting(folderKey(1), fileUrl(sampleFolder + "/ZDL"));
    setSetting(folderKey(2), fileUrl(sampleFolder + "/ZD2"));
    setSetting(readKey(1), true);
    setSetting(readKey(2), true);
    build();

    for (int generation : {1, 2}) {
        setCurrentModel(generation == 1 ? DeviceManager::MS_50G : DeviceManager::G3n, false);
        EffectModel *list = model(generation);
        int folderRows = 0;
        for (int row = 0; row < list->rowCount(); ++row) {
            const QModelIndex index = list->index(row, 0);
            if (list->data(index, EffectModel::IsFromResourceRole).toBool())
                continue;
            ++folderRows;
            const QString url = list->data(index, EffectModel::IconFileUrlRole).toString();
            // A folder effect's icon reaches the view as embedded PNG data and not as a file path.
            // The effect's name is the failure message, to show which sample is at fault.
            QVERIFY2(url.startsWith(QLatin1String("data:image/png;base64,")),
                     qPrintable(list->data(index, EffectModel::NameRole).toString()));
        }
        // The sample folders' valid effects: four of each generation, the broken ones left out.
        QCOMPARE(folderRows, generation == 1 ? 4 : 5);
    }
    // Searched by file name, so the test does not depend on the row. It stays null if the sample
    // is not found, and the check below then fails without dereferencing it.
    const EffectFile *linked = nullptr;
    for (int row = 0; row < model(1)->rowCount(); ++row) {
        if (fileOf(1, row)->fileName().endsWith(QLatin1String("/Linked.zdl")))
            linked = fileOf(1, row);
    }
    QVERIFY(linked && !linked->iconFromElfUrl().isEmpty());
}

void tst_UserEffectFolders::modelChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("recounts");

    // Within a generation the current set is recounted once; across generations the set switch
    // recounts the new set once and the model change adds nothing.
    QTest::newRow("generation 1 to generation 1") << int(DeviceManager::MS_50G) << int(DeviceManager::MS_60B) << 1;
    QTest::newRow("generation 2 to generation 2") << int(DeviceManager::G3n) << int(DeviceManager::MS_50G_Plus) << 1;
    QTest::newRow("generation 2 to generation 1") << int(DeviceManager::G3n) << int(DeviceManager::MS_50G) << 1;
    QTest::newRow("generation 1 to generation 2") << int(DeviceManager::MS_50G) << int(DeviceManager::G3n) << 1;
}

// The spies are created after the starting model is set, so signals from build() and from that
// first change are not counted.
void tst_UserEffectFolders::modelChange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, recounts);

    build();
    setCurrentModel(DeviceManager::DeviceNumber(from), false);
    // Watches generation 2 in every row of the table, including the change that stays within
    // generation 1.
    QSignalSpy icons(model(2), &QAbstractItemModel::dataChanged);
    QSignalSpy recounted(m_manager.get(), &EffectManager::checkedEffectsPageSizeChanged);
    setCurrentModel(DeviceManager::DeviceNumber(to), false);
    QCOMPARE(recounted.count(), recounts);
    // The second generation's icons follow every model change, whichever set is current.
    bool iconRoles = false;
    for (const QList<QVariant> &change : icons) {
        // The third argument of dataChanged is the list of changed roles. The comparison is exact,
        // so both icon roles must come in one signal, in this order.
        if (change.at(2).value<QVector<int>>() == QVector<int>({EffectModel::IconFileRole, EffectModel::IconFileUrlRole}))
            iconRoles = true;
    }
    QVERIFY(iconRoles);
}

// Runs on a QCoreApplication without a display. QImage works there, but a test needing QPixmap or
// widgets would not.
QTEST_GUILESS_MAIN(tst_UserEffectFolders)
#include "tst_usereffectfolders.moc"
