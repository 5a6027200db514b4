// The effect lists of the manager over tiny catalogues of both generations: saving and reading list
// files of every version (JSON 1.0, 2.0, 3.0 and the old INI lists), probing a file's generation, and
// clearing a list (also from a device job's worker thread).
#include "support/EffectCatalogue.h"
#include "support/FileSizeLimitedRun.h"
#include "support/SignalLog.h"
#include "support/SpecialFiles.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"
#include "device/DeviceDefs.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>

namespace {

// A row stands for its effect by the effect's first name: the shown name is that of the file chosen
// for the current model, and two effects may share it.
int rowOfEffect(const EffectModel *model, const QString &name)
{
    // value(0) gives an empty string for an effect without names, so such a row is passed over
    // instead of stopping the search with an assertion.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->names(row).value(0) == name)
            return row;
    }
    // rowOf hands this -1 on to index(), and setMarks checks the resulting index before it marks
    // anything.
    return -1;
}

// The effects whose role is true.
QStringList effectsWhere(const EffectModel *model, int role)
{
    // The names come in row order, and the tests compare whole lists, so an expected list must
    // follow the order of the rows: "Twin A" before "Delay", for example.
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row, 0), role).toBool())
            names.append(model->names(row).value(0));
    }
    return names;
}

// Ends in a slash, so a file name can be appended as it is. The folder holds the catalogues that
// init() loads and the saved list used as a reference.
const QString fixtures = QStringLiteral(KELVARA_FIXTURES_DIR "/lists/");

// What a reading of the pedal leaves in a row: the installed copy with its marks.
struct InstalledCopy
{
    // The defaults of the fields are the state of a row with nothing installed. The clearing tests
    // compare rows with a plain InstalledCopy(), so a changed default changes what they expect.
    QString fileName;
    QString version;
    uint byteSize = 0;
    uint pageSize = 0;
    qlonglong indexInDevice = -1;
    int group = -1;
    QHash<QString, int> companions;
    bool versionUpdate = false;
    bool smallSizeUpdate = false;

    // Collects the copy from three places: the model's roles, the effect itself for the index, and
    // the model's own getters for group and companions.
    static InstalledCopy of(EffectModel *model, int row)
    {
        const QModelIndex index = model->index(row, 0);
        InstalledCopy copy;
        copy.fileName = model->data(index, EffectModel::FileNameInDeviceRole).toString();
        copy.version = model->data(index, EffectModel::VersionInDeviceRole).toString();
        copy.byteSize = model->data(index, EffectModel::ByteSizeInDeviceRole).toUInt();
        copy.pageSize = model->data(index, EffectModel::PageSizeInDeviceRole).toUInt();
        copy.indexInDevice = model->effect(row)->indexInDevice();
        copy.group = model->groupInDevice(row);
        copy.companions = model->companionFilesInDevice(row);
        copy.versionUpdate = model->data(index, EffectModel::VersionUpdateAvailableRole).toBool();
        copy.smallSizeUpdate = model->data(index, EffectModel::SmallSizeUpdateAvailableRole).toBool();
        return copy;
    }

    // Writes back each value that of() reads and leaves the checked, locked and action states
    // alone, so a test sets those separately.
    void storeIn(EffectModel *model, int row) const
    {
        const QModelIndex index = model->index(row, 0);
        model->setData(index, fileName, EffectModel::FileNameInDeviceRole);
        model->setData(index, version, EffectModel::VersionInDeviceRole);
        model->setData(index, byteSize, EffectModel::ByteSizeInDeviceRole);
        model->setData(index, pageSize, EffectModel::PageSizeInDeviceRole);
        model->setData(index, indexInDevice, EffectModel::IndexInDeviceRole);
        model->setGroupInDevice(row, group);
        model->setCompanionFilesInDevice(row, companions);
        model->setData(index, versionUpdate, EffectModel::VersionUpdateAvailableRole);
        model->setData(index, smallSizeUpdate, EffectModel::SmallSizeUpdateAvailableRole);
    }

    // A field added to the struct has to be added here, in of() and in storeIn() as well;
    // otherwise a value lost or left behind would go unnoticed.
    bool operator==(const InstalledCopy &other) const
    {
        return fileName == other.fileName && version == other.version && byteSize == other.byteSize &&
               pageSize == other.pageSize && indexInDevice == other.indexInDevice && group == other.group &&
               companions == other.companions && versionUpdate == other.versionUpdate &&
               smallSizeUpdate == other.smallSizeUpdate;
    }
};

// Gives every field a value other than its default, so a clear that forgets one field cannot pass.
// For "DupA" the file is DUPA.ZD2 and its companion DUPA.ZIC.
InstalledCopy installedCopyOf(const QString &name)
{
    InstalledCopy copy;
    copy.fileName = name.toUpper() + QStringLiteral(".ZD2");
    copy.version = QStringLiteral("1.00");
    // 12270 bytes, kept in step with the page count of 3 below.
    copy.byteSize = 3 * 4090;
    copy.pageSize = 3;
    copy.indexInDevice = 0x07000010;
    copy.group = 6;
    copy.companions = {{name.toUpper() + QStringLiteral(".ZIC"), 1}};
    copy.versionUpdate = true;
    copy.smallSizeUpdate = true;
    return copy;
}

} // namespace

// The data tables carry these enums as columns, and addColumn and QFETCH pass column values
// through Qt's metatype system.
Q_DECLARE_METATYPE(EffectManager::Action)
Q_DECLARE_METATYPE(DeviceManager::DeviceNumber)

class tst_EffectLists : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function and every data row, so
    // marks, rows and files of one row do not reach the next.
    void init();
    void cleanup();

    void saveAndOpenWithAnotherModelCurrent();
    void savedEntries_data();
    void savedEntries();
    void saveRefusals_data();
    void saveRefusals();
    void uniquenessFailureKeepsTheOldFile();
    void failedWritesKeepTheOldFile_data();
    void failedWritesKeepTheOldFile();
    void readFailuresChangeNothing_data();
    void readFailuresChangeNothing();
    void onlyBoundedRegularFilesAreRead_data();
    void onlyBoundedRegularFilesAreRead();
    void effectIndexValues_data();
    void effectIndexValues();
    void legacyJsonLists_data();
    void legacyJsonLists();
    void iniLists();
    void fileGeneration_data();
    void fileGeneration();
    void listOfTheOtherGeneration();
    void pedalStateAfterARead_data();
    void pedalStateAfterARead();
    void legacyListNames();

    void clearEffectList_data();
    void clearEffectList();
    void clearEffectListFromAWorkerThread();

private:
    // A file of the test's folder with that content, as the URL the file dialogs give.
    QString fileWith(const QString &name, const QByteArray &content);
    // Only builds the URL; the file need not exist, which the tests of missing files rely on.
    QString urlOf(const QString &name) const;
    QByteArray contentOf(const QString &name) const;
    // A generation-1 folder effect (not from the catalogue) with a file for the MS-50G.
    int addFolderEffect();

    void watch(QAbstractItemModel *model);
    // Picks the list by generation, whatever the current model is. effectModel() without an
    // argument, as used in clearEffectList(), gives the list of the current model instead.
    EffectModel *list(uchar generation) const { return m_manager->effectModel(generation); }
    QModelIndex rowOf(uchar generation, const QString &name) const
    {
        return list(generation)->index(rowOfEffect(list(generation), name), 0);
    }
    void setMarks(uchar generation, const QString &name, bool checked, bool locked);

    // The order of these members matters: they are destroyed from last to first, so the testers go
    // before the manager whose models they watch, and the folder goes last.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<EffectManager> m_manager;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

// Builds a fresh folder and a manager over the fixture catalogues, then puts a model tester on
// both lists and on the filtered proxy as seen under each generation.
void tst_EffectLists::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // The current model is global and outlives a test, so it is set anew here and not taken over
    // from the test before.
    setCurrentModel(DeviceManager::MS_50G, false);
    m_manager = std::make_unique<EffectManager>(catalogueFiles(fixtures));
    watch(list(1));
    watch(list(2));
    // The proxy is asked for once under a model of each generation. The loop ends on the G3n in
    // update mode, and that is the state a test starts from unless it sets a model of its own.
    for (uchar generation : {1, 2}) {
        setCurrentModel(generation == 1 ? DeviceManager::MS_50G : DeviceManager::G3n, false);
        watch(m_manager->effectFilteredByDeviceAndTypeProxyModel());
    }
}

void tst_EffectLists::cleanup()
{
    // The testers hold on to models of the manager, so they have to go first.
    m_testers.clear();
    m_manager.reset();
    m_folder.reset();
}

// The tester checks the model whenever it signals a change and reports a breach as a failure of
// the running test, so every test here also checks that the models keep Qt's rules.
void tst_EffectLists::watch(QAbstractItemModel *model)
{
    QVERIFY(model);
    m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::QtTest));
}

// Sets both marks, so passing false also removes a mark that was there.
void tst_EffectLists::setMarks(uchar generation, const QString &name, bool checked, bool locked)
{
    const QModelIndex index = rowOf(generation, name);
    // On failure this returns from setMarks only: the test is marked failed, but its body goes on.
    QVERIFY2(index.isValid(), qPrintable(name));
    list(generation)->setChecked(index, checked);
    list(generation)->setData(index, locked, EffectModel::LockedRole);
}

QString tst_EffectLists::urlOf(const QString &name) const
{
    return QUrl::fromLocalFile(m_folder->filePath(name)).toString();
}

// Replaces a file of that name if there is one.
QString tst_EffectLists::fileWith(const QString &name, const QByteArray &content)
{
    QFile file(m_folder->filePath(name));
    // QVERIFY returns without a value and cannot be used in a function that returns a string, so a
    // failed setup ends the program.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    // The file is flushed and closed as it goes out of scope, so the caller can hand the URL to
    // the manager at once.
    return urlOf(name);
}

// A missing file and an empty one both give an empty array; the callers compare with content that
// is not empty, so either shows up as a failure.
QByteArray tst_EffectLists::contentOf(const QString &name) const
{
    QFile file(m_folder->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the row of the new effect. Its first name is "Folder", so rowOfEffect() still finds the
// catalogue's effect under "160 Comp".
int tst_EffectLists::addFolderEffect()
{
    // The manager frees every row of its lists, this one too.
    auto *file = new EffectFile();
    file->setName(QStringLiteral("160 Comp"));
    file->setFileName(QStringLiteral("/fx/160Comp.zdl"));
    // The catalogue's 160 Comp has this index too (16777224 in the lists below), and the file
    // names match as well. Code that goes by index and name alone would therefore mix up the two
    // effects.
    file->setEffectIndex(0x01000008);
    file->setSupportedDevice(DeviceManager::MS_50G, 1, false, QString());
    auto *effect = new Effect();
    effect->setIsFromResource(false);
    effect->setType(QStringLiteral("Dynamics"));
    effect->setNames({QStringLiteral("Folder"), QStringLiteral("160 Comp")});
    effect->setDevicesContain({QStringLiteral("From folder")});
    effect->addEffectFile(file);
    list(1)->addEffect(effect);
    // The effect was put straight into the model, so the counters have to be brought up to date by
    // hand.
    list(1)->recountAll();
    // Relies on addEffect() putting the new effect in the last row.
    return list(1)->rowCount() - 1;
}

// --- saving -----------------------------------------------------------------------------------------

void tst_EffectLists::saveAndOpenWithAnotherModelCurrent()
{
    // Checks the saved bytes first, then reads the same file back under another model of the same
    // generation, over marks that the reading has to replace.
    setCurrentModel(DeviceManager::MS_50G, false);
    const int folderRow = addFolderEffect();
    setMarks(1, QStringLiteral("160 Comp"), true, false);
    // A lock alone is enough for an effect to be saved: Delay is not checked and yet comes back
    // locked.
    setMarks(1, QStringLiteral("Delay"), false, true);
    setMarks(1, QStringLiteral("Twin A"), true, true);
    // Not saved: SuperB has no file for the MS-50G, folder effects are never saved.
    setMarks(1, QStringLiteral("SuperB"), true, false);
    list(1)->setChecked(list(1)->index(folderRow, 0), true);

    QCOMPARE(m_manager->saveEffectListToFile(urlOf(QStringLiteral("list.kva")), 1), QStringLiteral("Ok"));
    // The reference is compared byte for byte, so a change in key order, indentation or entry
    // order fails here as well.
    QFile expected(fixtures + QStringLiteral("saved-ms50g.kva"));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(contentOf(QStringLiteral("list.kva")), expected.readAll());

    // On the G1on the same effects carry other indexes; the file is matched by the MS-50G's.
    setCurrentModel(DeviceManager::G1on, false);
    m_manager->clearEffectList(1, EffectManager::NoneAction);
    // Neither this mark nor the folder effect's is in the file, so both have to be gone after the
    // reading.
    setMarks(1, QStringLiteral("BaPDLMnP"), true, true);
    list(1)->setChecked(list(1)->index(folderRow, 0), true);
    // Created after the marks are set, so the log holds the signals of the reading alone.
    SignalLog signalLog(m_manager.get());
    // The generation given is 2 although the file holds generation 1: the file decides which list
    // is filled.
    QCOMPARE(m_manager->readEffectListFromFile(urlOf(QStringLiteral("list.kva")), 2), QStringLiteral("Ok"));
    QCOMPARE(effectsWhere(list(1), EffectModel::CheckedRole), QStringList({"160 Comp", "Twin A"}));
    QCOMPARE(effectsWhere(list(1), EffectModel::LockedRole), QStringList({"Twin A", "Delay"}));
    // Only the last two signals are fixed: the page size is announced first, then the end of the
    // loading. How many signals come before them is left open.
    QCOMPARE(signalLog.names().mid(signalLog.names().size() - 2),
             QStringList({"checkedEffectsPageSizeChanged", "filterLoadFromFile"}));
    // The counters follow the marks read.
    QCOMPARE(list(1)->checkedEffectsCount(), 1);
}

void tst_EffectLists::savedEntries_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("current");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QByteArray>("effects");

    // QJsonDocument's indented form breaks the line even inside an empty array, so the expected
    // text does too.
    QTest::newRow("nothing marked") << DeviceManager::G3n << QStringList() << QByteArray("[\n    ]");
    // The effect is marked as "Dly", but the entry must bear the name and index of its file for
    // the MS-50G+, here "DlyPlus" and 0x08000120.
    QTest::newRow("the file of the model") << DeviceManager::MS_50G_Plus << QStringList({"Dly"})
                                           << QByteArray("[\n        {\n"
                                                         "            \"Checked\": true,\n"
                                                         "            \"Index\": " +
                                                         QByteArray::number(0x08000120) +
                                                         ",\n"
                                                         "            \"Locked\": false,\n"
                                                         "            \"Name\": \"DlyPlus\"\n"
                                                         "        }\n    ]");
}

void tst_EffectLists::savedEntries()
{
    QFETCH(DeviceManager::DeviceNumber, current);
    QFETCH(QStringList, checked);
    QFETCH(QByteArray, effects);

    setCurrentModel(current, false);
    // With no names in the list nothing is marked, and the save must still produce a complete
    // document.
    for (const QString &name : checked)
        setMarks(2, name, true, false);
    QCOMPARE(m_manager->saveEffectListToFile(urlOf(QStringLiteral("list.kva")), 2), QStringLiteral("Ok"));
    const QByteArray device = DeviceDefs::deviceNameToNumber.key(current).toUtf8();
    // The whole document is compared. QJsonObject writes its keys in alphabetical order, which is
    // why Device comes first and FileVersion last.
    QCOMPARE(contentOf(QStringLiteral("list.kva")),
             "{\n    \"Device\": \"" + device + "\",\n    \"EffectGeneration\": 2,\n    \"Effects\": " +
                 effects + ",\n    \"FileVersion\": \"3.0\"\n}\n");

    // Read back (here by its local path, which the slots take as well as a file URL) over other marks.
    setMarks(2, QStringLiteral("DupB"), true, true);
    QCOMPARE(m_manager->readEffectListFromFile(m_folder->filePath(QStringLiteral("list.kva")), 1),
             QStringLiteral("Ok"));
    QCOMPARE(effectsWhere(list(2), EffectModel::CheckedRole), checked);
    QCOMPARE(effectsWhere(list(2), EffectModel::LockedRole), QStringList());
}

void tst_EffectLists::saveRefusals_data()
{
    QTest::addColumn<QString>("fileName");
    // An int column, so that the table can print its values; the test narrows it to uchar for the
    // call.
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("result");

    const QString incompatible = QStringLiteral("Cannot save an effect list for an incompatible device");
    const QString notOpened = QStringLiteral("Error: file not open or not created");
    QTest::newRow("generation 0") << QStringLiteral("list.kva") << 0 << incompatible;
    QTest::newRow("generation 3") << QStringLiteral("list.kva") << 3 << incompatible;
    QTest::newRow("folder missing") << QStringLiteral("missing/list.kva") << 1 << notOpened;
    QTest::newRow("not a file URL") << QStringLiteral("http://kelvara.example/list.kva") << 1 << notOpened;
}

void tst_EffectLists::saveRefusals()
{
    QFETCH(QString, fileName);
    QFETCH(int, generation);
    QFETCH(QString, result);

    setMarks(1, QStringLiteral("160 Comp"), true, false);
    // A name with a colon is already a URL and is passed on untouched; the others are placed in
    // the test's folder.
    const QString url = fileName.contains(QLatin1Char(':')) ? fileName : urlOf(fileName);
    QCOMPARE(m_manager->saveEffectListToFile(url, uchar(generation)), result);
    // The folder must stay empty: no list, no leftover of a write, and the "missing" folder is not
    // created along the way.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_EffectLists::uniquenessFailureKeepsTheOldFile()
{
    // On the G5n, DupB's file carries DupA's index.
    const QByteArray old("an earlier list\n");
    const QString url = fileWith(QStringLiteral("list.kva"), old);
    setCurrentModel(DeviceManager::G5n, false);
    setMarks(2, QStringLiteral("Cab"), true, false);
    // DupB is only locked, but a locked effect is saved too, so it has to be identifiable like a
    // checked one.
    setMarks(2, QStringLiteral("DupB"), false, true);

    // One effect that cannot be told apart refuses the whole save; Cab is not written on its own.
    QCOMPARE(m_manager->saveEffectListToFile(url, 2),
             QStringLiteral("Effect DupB (0x07000010) cannot be uniquely identified for device G5n"));
    QCOMPARE(contentOf(QStringLiteral("list.kva")), old);
    // The folder is listed as well, to show that no temporary file stays next to the old list.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"list.kva"}));
}

void tst_EffectLists::failedWritesKeepTheOldFile_data()
{
    QTest::addColumn<qint64>("limit"); // the size past which a file cannot grow
    QTest::addColumn<bool>("earlier"); // whether a list stands at the path

    QTest::newRow("nothing can be written over a list") << qint64(0) << true;
    // The earlier list is exactly 16 bytes long. A save that wrote over it in place would have
    // used up those bytes and destroyed it before it met the limit.
    QTest::newRow("the disk fills part way over a list") << qint64(16) << true;
    QTest::newRow("the disk fills part way, a new file") << qint64(16) << false;
}

// Saves under a file size limit and expects an error, the old list intact and nothing new in the
// folder.
void tst_EffectLists::failedWritesKeepTheOldFile()
{
    QFETCH(qint64, limit);
    QFETCH(bool, earlier);

    const QByteArray old("an earlier list\n");
    const QString url =
        earlier ? fileWith(QStringLiteral("list.kva"), old) : urlOf(QStringLiteral("list.kva"));
    setCurrentModel(DeviceManager::MS_50G, false);
    setMarks(1, QStringLiteral("160 Comp"), true, false);

    // The document (about 200 bytes) fits the file's write buffer: only its final write fails.
    const QString result =
        FileSizeLimitedRun::run(limit, [this, &url] { return m_manager->saveEffectListToFile(url, 1); });
    // A write past the limit fails with EFBIG, and the message must carry the system's own text
    // for it, so a failure from another cause does not pass.
    QCOMPARE(result, QStringLiteral("Error writing file: %1").arg(qt_error_string(EFBIG)));
    // Hidden entries are listed too, so a temporary file whose name starts with a dot would be
    // found.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             earlier ? QStringList({"list.kva"}) : QStringList());
    if (earlier)
        QCOMPARE(contentOf(QStringLiteral("list.kva")), old);

    // Without the limit the same save goes through.
    QCOMPARE(m_manager->saveEffectListToFile(url, 1), QStringLiteral("Ok"));
    QVERIFY(contentOf(QStringLiteral("list.kva")).contains("\"Name\": \"160 Comp\""));
}

// --- reading ----------------------------------------------------------------------------------------

void tst_EffectLists::readFailuresChangeNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("result");

    // The head of a valid 3.0 list without its braces. list3 adds the braces and an Effects value,
    // so in the rows built with it only the entries can be at fault.
    const QByteArray v3 = R"("FileVersion": "3.0", "EffectGeneration": 1, "Device": "MS-50G")";
    const auto list3 = [&](const QByteArray &effects) {
        return "{" + v3 + R"(, "Effects": )" + effects + "}";
    };
    const QString entry = QStringLiteral("File format error: invalid effect entry");

    // Empty content means that the test writes no file at all.
    QTest::newRow("no file") << QStringLiteral("missing.kva") << QByteArray()
                             << QStringLiteral("Error: file does not exist or permission denied");
    QTest::newRow("no INI file") << QStringLiteral("missing.lst") << QByteArray()
                                 << QStringLiteral("Error: file does not exist or permission denied");
    QTest::newRow("not JSON") << QStringLiteral("list.kva") << QByteArray("{\"FileVersion\": ")
                              << QStringLiteral("Invalid JSON file format");
    QTest::newRow("root array") << QStringLiteral("list.kva") << QByteArray("[]")
                                << QStringLiteral("File format error: root must be an object");
    QTest::newRow("version 4.0") << QStringLiteral("list.kva")
                                 << QByteArray(R"({"FileVersion": "4.0", "EffectGeneration": 1})")
                                 << QStringLiteral("File format error: version is not supported");
    // The version must be text: the number 3 is refused just like an unsupported version.
    QTest::newRow("version as a number")
        << QStringLiteral("list.kva") << QByteArray(R"({"FileVersion": 3, "EffectGeneration": 1})")
        << QStringLiteral("File format error: version is not supported");
    QTest::newRow("generation as text")
        << QStringLiteral("list.kva") << QByteArray(R"({"FileVersion": "3.0", "EffectGeneration": "1"})")
        << QStringLiteral("File format error: EffectGeneration not supported");
    QTest::newRow("generation 3") << QStringLiteral("list.kva")
                                  << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 3})")
                                  << QStringLiteral("File format error: EffectGeneration not supported");
    // ZdlVersion belongs to version 1.0, where it has to be text; the readable 1.0 list in
    // legacyJsonLists_data has "1".
    QTest::newRow("ZdlVersion as a number")
        << QStringLiteral("list.kva") << QByteArray(R"({"FileVersion": "1.0", "ZdlVersion": 1})")
        << QStringLiteral("File format error: ZdlVersion not supported");
    QTest::newRow("Effects missing") << QStringLiteral("list.kva") << "{" + v3 + "}"
                                     << QStringLiteral("File format error: invalid Effects section");
    // The shape of Effects depends on the version: 3.0 needs an array of entries, 2.0 an object
    // keyed by effect name. This row and the next each give one version the other's shape.
    QTest::newRow("Effects of 3.0 an object") << QStringLiteral("list.kva") << list3("{}")
                                              << QStringLiteral("File format error: invalid Effects section");
    QTest::newRow("Effects of 2.0 an array")
        << QStringLiteral("list.kva")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "Effects": []})")
        << QStringLiteral("File format error: invalid Effects section");
    // 16777224 is 0x01000008, the index of 160 Comp on the MS-50G. Index and name are right in
    // these rows, so the marks alone make the entry invalid.
    QTest::newRow("entry without Locked")
        << QStringLiteral("list.kva")
        << list3(R"([{"Index": 16777224, "Name": "160 Comp", "Checked": true}])") << entry;
    QTest::newRow("Checked as a number")
        << QStringLiteral("list.kva")
        << list3(R"([{"Index": 16777224, "Name": "160 Comp", "Checked": 1, "Locked": false}])") << entry;
    QTest::newRow("entry not an object") << QStringLiteral("list.kva") << list3("[true]") << entry;
    QTest::newRow("name missing") << QStringLiteral("list.kva")
                                  << list3(R"([{"Index": 16777224, "Checked": true, "Locked": false}])")
                                  << entry;
    QTest::newRow("name empty")
        << QStringLiteral("list.kva")
        << list3(R"([{"Index": 16777224, "Name": "", "Checked": true, "Locked": false}])") << entry;
    QTest::newRow("index as text")
        << QStringLiteral("list.kva")
        << list3(R"([{"Index": "16777224", "Name": "160 Comp", "Checked": true, "Locked": false}])") << entry;
    // "Nobody" names no effect and would be passed over in a well-formed list. The entry is still
    // refused, so its shape counts even where its name leads nowhere.
    QTest::newRow("legacy entry without Checked")
        << QStringLiteral("list.kva")
        << QByteArray(
               R"({"FileVersion": "2.0", "EffectGeneration": 1, "Effects": {"Nobody": {"Locked": true}}})")
        << entry;
    // The G3n is a known device, but one of generation 2, so it does not go with the generation
    // stated in the file.
    QTest::newRow("device of the other generation")
        << QStringLiteral("list.kva")
        << QByteArray(R"({"FileVersion": "3.0", "EffectGeneration": 1, "Device": "G3n", "Effects": []})")
        << QStringLiteral("File format error: unknown or incompatible device: G3n");
    QTest::newRow("unknown device")
        << QStringLiteral("list.kva")
        << QByteArray(R"({"FileVersion": "3.0", "EffectGeneration": 1, "Device": "MS-50", "Effects": []})")
        << QStringLiteral("File format error: unknown or incompatible device: MS-50");
    // The index is that of 160 Comp and the name that of Delay. Each exists, but an entry is
    // accepted only if both point to the same file.
    QTest::newRow("name of another row's file")
        << QStringLiteral("list.kva")
        << list3(R"([{"Index": 16777224, "Name": "Delay", "Checked": true, "Locked": false}])")
        << QStringLiteral("Effect Delay (0x01000008) cannot be uniquely identified for device MS-50G");
    // 16449537 is 0x00FB0001, the index that the message shows in hexadecimal.
    QTest::newRow("folder index")
        << QStringLiteral("list.kva")
        << list3(R"([{"Index": 16449537, "Name": "160 Comp", "Checked": true, "Locked": false}])")
        << QStringLiteral("Effect 160 Comp (0x00FB0001) cannot be uniquely identified for device MS-50G");
    // The two entries for 100663312 (0x06000010) have different marks and another entry between
    // them, so neither comparing whole entries nor comparing neighbours would find the repetition.
    QTest::newRow("one effect twice")
        << QStringLiteral("list.kva")
        << list3(R"([{"Index": 100663312, "Name": "Twin", "Checked": true, "Locked": false},)"
                 R"( {"Index": 16777224, "Name": "160 Comp", "Checked": true, "Locked": false},)"
                 R"( {"Index": 100663312, "Name": "Twin", "Checked": false, "Locked": true}])")
        << QStringLiteral("File format error: duplicate logical effect: Twin");
    // Old lists have no index, so a name shared by Twin A and Twin B cannot be settled. The valid
    // 160 Comp before it would show up as marked if entries were applied one by one.
    QTest::newRow("legacy name of two rows")
        << QStringLiteral("list.kva")
        << QByteArray(
               R"({"FileVersion": "2.0", "EffectGeneration": 1, "Effects": {)"
               R"("160 Comp": {"Checked": true, "Locked": false}, "Twin": {"Checked": true, "Locked": false}}})")
        << QStringLiteral("Ambiguous legacy effect name: Twin");
    // The section header lacks its closing bracket.
    QTest::newRow("broken INI list") << QStringLiteral("list.lst") << QByteArray("[effects\n1=true\n")
                                     << QStringLiteral("Error reading LST file");
}

// Every row must return its message and leave marks and signals as they were, so a list has to be
// checked completely before the first mark is changed.
void tst_EffectLists::readFailuresChangeNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, result);

    setCurrentModel(DeviceManager::MS_50G, false);
    // Delay is marked both ways beforehand, so a list that was cleared before the error was found
    // shows up as well.
    setMarks(1, QStringLiteral("Delay"), true, true);
    const QString url = content.isEmpty() ? urlOf(fileName) : fileWith(fileName, content);
    // The logs start after the marks are set; otherwise the signals of setMarks() would be
    // counted.
    SignalLog signalLog(m_manager.get());
    SignalLog listSignals(list(1));
    QSignalSpy rowsChanged(list(1), &QAbstractItemModel::dataChanged);

    QCOMPARE(m_manager->readEffectListFromFile(url, 1), result);
    QCOMPARE(effectsWhere(list(1), EffectModel::CheckedRole), QStringList({"Delay"}));
    QCOMPARE(effectsWhere(list(1), EffectModel::LockedRole), QStringList({"Delay"}));
    QCOMPARE(signalLog.names(), QStringList());
    QCOMPARE(listSignals.names(), QStringList());
    QCOMPARE(rowsChanged.count(), 0);
}

// Runs the same cases for a JSON and an INI list, since each format is read in its own way but has
// to refuse the same special files.
void tst_EffectLists::onlyBoundedRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the path, see below
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("generation"); // what the probe tells

    const QString refused = QStringLiteral("Error: file does not exist or permission denied");
    const QString notJson = QStringLiteral("Invalid JSON file format");
    for (const char *name : {"list.kva", "list.lst"}) {
        const QString fileName = QString::fromLatin1(name);
        // The cases differ by format in the expected error and in what the probe tells, and both
        // follow from the suffix.
        const bool ini = fileName.endsWith(QLatin1String(".lst"));
        const QByteArray suffix = fileName.right(3).toLatin1();
        // The probe names every .lst generation 1 without opening it.
        const int probed = ini ? 1 : 0;
        QTest::newRow("FIFO " + suffix) << "fifo" << fileName << refused << probed;
        // /dev/zero never ends, so a reader that waited for the end of the file would not come
        // back.
        QTest::newRow("link to /dev/zero " + suffix) << "zero" << fileName << refused << probed;
        QTest::newRow("link to a folder " + suffix) << "folder" << fileName << refused << probed;
        // A read that fails halfway is no list that ends there.
        if (SpecialFiles::hasFailingFile())
            QTest::newRow("read error " + suffix) << "failing" << fileName << refused << probed;
        // A file that is too long exists and can be opened, so it gets the format's own error and
        // not the one for a missing file.
        QTest::newRow("one byte past the bound " + suffix)
            << "past" << fileName << (ini ? QStringLiteral("Error reading LST file") : notJson) << probed;
        // A link is followed: what counts is that its target is a regular file of allowed size.
        QTest::newRow("link to a list " + suffix) << "link" << fileName << QStringLiteral("Ok") << 1;
        QTest::newRow("a list right at the bound " + suffix)
            << "bound" << fileName << QStringLiteral("Ok") << 1;
    }
}

void tst_EffectLists::onlyBoundedRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QString, result);
    QFETCH(int, generation);

    // 64 MiB, or 67108864 bytes: a file of exactly this size is still read, one of 67108865 bytes
    // is not.
    const qint64 bound = 64 * 1024 * 1024;
    const QString path = m_folder->filePath(fileName);
    // Both contents check 160 Comp and nothing else, the INI list through its number 1, so the
    // expectation at the end holds for either format.
    const QByteArray content =
        fileName.endsWith(QLatin1String(".lst"))
            ? QByteArray("[effects]\n1=true\n")
            : QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "Effects": {)"
                         R"("160 Comp": {"Checked": true, "Locked": false}}})");
    if (kind == QLatin1String("link")) {
        fileWith(QStringLiteral("target"), content);
        QVERIFY(QFile::link(m_folder->filePath(QStringLiteral("target")), path));
    } else if (kind == QLatin1String("past") || kind == QLatin1String("bound")) {
        // A list padded to the size: with blanks after a JSON list, with zero bytes (which an INI list
        // passes over as a line without a key, and a sparse file holds without costing disk) after an
        // INI list.
        const qint64 size = kind == QLatin1String("past") ? bound + 1 : bound;
        // The file is closed at the end of this branch, so its padding is on disk before the
        // manager opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(content) == content.size());
        if (fileName.endsWith(QLatin1String(".lst")))
            QVERIFY(file.resize(size));
        else
            QVERIFY(file.write(QByteArray(int(size - content.size()), ' ')) == size - content.size());
    } else {
        // The remaining kinds, "fifo", "zero", "folder" and "failing", are made by the helper
        // under the same path.
        QVERIFY(SpecialFiles::make(kind, path));
    }

    setCurrentModel(DeviceManager::MS_50G, false);
    setMarks(1, QStringLiteral("Delay"), true, true);
    const QString url = urlOf(fileName);
    int probed = 0;
    QString read;
    {
        // A reader that opened the FIFO would wait there for ever: the guard ends such a wait.
        const SpecialFiles::FifoGuard guard(path);
        // The probe and the reader are both called while the guard is alive, since either of them
        // could open the FIFO.
        probed = m_manager->effectListFileGeneration(url);
        read = m_manager->readEffectListFromFile(url, 1);
        // Refusing is not enough: the FIFO must not have been opened at all, or a guard would be
        // needed outside the tests too.
        QCOMPARE(guard.readersMet(), 0);
    }

    QCOMPARE(probed, generation);
    QCOMPARE(read, result);
    // A successful reading replaces the mark on Delay with 160 Comp; after a refusal Delay has to
    // be the only one checked.
    const QStringList checked =
        result == QLatin1String("Ok") ? QStringList({"160 Comp"}) : QStringList({"Delay"});
    QCOMPARE(effectsWhere(list(1), EffectModel::CheckedRole), checked);
}

void tst_EffectLists::effectIndexValues_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QString>("result");

    const QString invalid = QStringLiteral("File format error: invalid effect index");
    QTest::newRow("integral") << QByteArray("16777224") << QStringLiteral("Ok");
    // JSON has a single number type, so 16777224.0 and 1.6777224e7 are the same index as the plain
    // integer and must be accepted.
    QTest::newRow("with a fraction of zero") << QByteArray("16777224.0") << QStringLiteral("Ok");
    QTest::newRow("with an exponent") << QByteArray("1.6777224e7") << QStringLiteral("Ok");
    QTest::newRow("fraction") << QByteArray("1.5") << invalid;
    QTest::newRow("negative") << QByteArray("-1") << invalid;
    // The largest index passes the check and then names no effect.
    QTest::newRow("largest") << QByteArray("4294967295")
                             << QStringLiteral(
                                    "Effect 160 Comp (0xFFFFFFFF) cannot be uniquely identified for "
                                    "device MS-50G");
    // 4294967296 is 2^32, one more than an index can hold. Cut to 32 bits it would turn into 0, so
    // the range has to be checked before the conversion.
    QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << invalid;
    // Text fails the check of the entry's types, which has a message of its own, before its value
    // is looked at.
    QTest::newRow("text") << QByteArray("\"16777224\"")
                          << QStringLiteral("File format error: invalid effect entry");
}

void tst_EffectLists::effectIndexValues()
{
    QFETCH(QByteArray, index);
    QFETCH(QString, result);

    // The generation is written as 1.0 for the same reason as the indexes with a fraction: it has
    // to count as the whole number 1.
    const QString url = fileWith(QStringLiteral("list.kva"),
                                 R"({"FileVersion": "3.0", "EffectGeneration": 1.0, "Device": "MS-50G",)"
                                 R"( "Effects": [{"Index": )" +
                                     index + R"(, "Name": "160 Comp", "Checked": true, "Locked": true}]})");
    QCOMPARE(m_manager->readEffectListFromFile(url, 1), result);
    // The entry sets both marks, so after an error neither may be there.
    const QStringList marked = result == QLatin1String("Ok") ? QStringList({"160 Comp"}) : QStringList();
    QCOMPARE(effectsWhere(list(1), EffectModel::CheckedRole), marked);
    QCOMPARE(effectsWhere(list(1), EffectModel::LockedRole), marked);
}

void tst_EffectLists::legacyJsonLists_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("locked");

    // The file says generation 2, but a 1.0 list is one of generation 1 whatever it says, so the
    // marks belong in list 1.
    QTest::newRow("1.0, names of no row ignored")
        << QByteArray(
               R"({"FileVersion": "1.0", "ZdlVersion": "1", "EffectGeneration": 2, "Effects": {)"
               R"("160 Comp": {"Checked": true, "Locked": true}, "Nobody": {"Checked": true, "Locked": true},)"
               R"("Comp+": {"Checked": false, "Locked": true}}})")
        << 1 << QStringList({"160 Comp"}) << QStringList({"160 Comp", "Comp+"});
    // Delay occurs in two files, but both belong to one row, so unlike Twin the name is not
    // ambiguous.
    QTest::newRow("2.0 of generation 1, a name of two files of one row")
        << QByteArray(
               R"({"FileVersion": "2.0", "EffectGeneration": 1, "Effects": {)"
               R"("Delay": {"Checked": true, "Locked": false}, "SuperB": {"Checked": true, "Locked": false}}})")
        << 1 << QStringList({"SuperB", "Delay"}) << QStringList();
    // Only the names of ZD2 files marked -PLUS stand in the old lists.
    QTest::newRow("2.0 of generation 2")
        << QByteArray(
               R"({"FileVersion": "2.0", "EffectGeneration": 2, "Effects": {)"
               R"("DlyPlus": {"Checked": true, "Locked": true}, "Cab": {"Checked": true, "Locked": true}}})")
        << 2 << QStringList({"Dly"}) << QStringList({"Dly"});
}

void tst_EffectLists::legacyJsonLists()
{
    QFETCH(QByteArray, content);
    QFETCH(int, generation);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, locked);

    // Both lists get a mark beforehand; the one that the file is for must lose it.
    setMarks(1, QStringLiteral("Twin B"), true, true);
    setMarks(2, QStringLiteral("DupA"), true, true);
    // Generation 0 names no list, and the reading still succeeds because the file tells its own
    // generation.
    QCOMPARE(m_manager->readEffectListFromFile(fileWith(QStringLiteral("list.kva"), content), 0),
             QStringLiteral("Ok"));
    QCOMPARE(effectsWhere(list(uchar(generation)), EffectModel::CheckedRole), checked);
    QCOMPARE(effectsWhere(list(uchar(generation)), EffectModel::LockedRole), locked);
}

// INI lists have numbers for keys, counted from 1 into legacyListNames(), and hold checked marks
// only.
void tst_EffectLists::iniLists()
{
    setCurrentModel(DeviceManager::MS_50G, false);
    // The folder effect also has the name "160 Comp", which key 1 stands for. It is checked
    // beforehand and must end up unchecked, as only the catalogue's effect is meant.
    const int folderRow = addFolderEffect();
    setMarks(1, QStringLiteral("Twin A"), true, true);
    list(1)->setChecked(list(1)->index(folderRow, 0), true);
    // 1 "160 Comp", 2 "Comp" (a second name of Comp+), 117 "SuperB", 234 "BaPDLMnP"; 174 "Delay" is
    // missing. Any text but an empty one, "0" and "false" is true; a serialised value is only text (its
    // decoding would ask for 2^31 list entries).
    const QString url =
        fileWith(QStringLiteral("list.LST"), "; an old list\r\n[effects]\r\n1=yes ; comment\r\n"
                                             "2=\"1\"\r\n117=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\r\n"
                                             "234=FALSE\r\n3=0\r\n4=\r\n[other]\r\n174=true\r\n");

    SignalLog signalLog(m_manager.get());
    QCOMPARE(m_manager->readEffectListFromFile(url, 2), QStringLiteral("Ok"));
    QCOMPARE(effectsWhere(list(1), EffectModel::CheckedRole), QStringList({"160 Comp", "Comp+", "SuperB"}));
    // The format has no locks, so the reading also removes the lock that Twin A had before.
    QCOMPARE(effectsWhere(list(1), EffectModel::LockedRole), QStringList());
    QCOMPARE(signalLog.names().mid(signalLog.names().size() - 2),
             QStringList({"checkedEffectsPageSizeChanged", "filterLoadFromFile"}));

    // A name that ends in .lst before another suffix is a JSON list.
    const QString json = fileWith(QStringLiteral("list.lst.kva"),
                                  R"({"FileVersion": "2.0", "EffectGeneration": 1, "Effects": {}})");
    QCOMPARE(m_manager->readEffectListFromFile(json, 1), QStringLiteral("Ok"));
    // An empty list is a valid one and clears every mark left by the INI list.
    QCOMPARE(effectsWhere(list(1), EffectModel::CheckedRole), QStringList());
}

void tst_EffectLists::fileGeneration_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("generation");

    // The suffix settles the answer here, which is why a file that does not exist still gets 1,
    // unlike the missing JSON list in the next row.
    QTest::newRow("INI list, even missing") << QStringLiteral("missing.Lst") << QByteArray() << 1;
    QTest::newRow("missing") << QStringLiteral("missing.kva") << QByteArray() << 0;
    // The reverse holds as well: INI content under a .kva name is taken for JSON and gets 0.
    QTest::newRow("not JSON") << QStringLiteral("list.kva") << QByteArray("[effects]\n1=true\n") << 0;
    QTest::newRow("root array") << QStringLiteral("list.kva") << QByteArray("[2]") << 0;
    QTest::newRow("1.0") << QStringLiteral("list.kva")
                         << QByteArray(R"({"FileVersion": "1.0", "EffectGeneration": 2})") << 1;
    QTest::newRow("3.0 of generation 2")
        << QStringLiteral("list.kva") << QByteArray(R"({"FileVersion": "3.0", "EffectGeneration": 2.0})")
        << 2;
    // The probe does not judge the version. It gives 1 for version "9", so its answer is no
    // promise that the list can be read.
    QTest::newRow("any version of generation 1")
        << QStringLiteral("list.kva") << QByteArray(R"({"FileVersion": "9", "EffectGeneration": 1})") << 1;
    QTest::newRow("generation 3") << QStringLiteral("list.kva") << QByteArray(R"({"EffectGeneration": 3})")
                                  << 0;
    // Must not be rounded or cut to 1: a generation counts only if it is a whole number.
    QTest::newRow("generation 1.5") << QStringLiteral("list.kva")
                                    << QByteArray(R"({"EffectGeneration": 1.5})") << 0;
    QTest::newRow("generation as text")
        << QStringLiteral("list.kva") << QByteArray(R"({"EffectGeneration": "2"})") << 0;
}

void tst_EffectLists::fileGeneration()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, generation);

    const QString url = content.isEmpty() ? urlOf(fileName) : fileWith(fileName, content);
    // The cast makes both sides int, as QCOMPARE wants, and a failure then prints a number and not
    // a character.
    QCOMPARE(int(m_manager->effectListFileGeneration(url)), generation);
}

void tst_EffectLists::listOfTheOtherGeneration()
{
    setCurrentModel(DeviceManager::MS_50G, false);
    // 117440528 is 0x07000010, DupA's index on the G3n.
    const QString url = fileWith(QStringLiteral("list.kva"),
                                 R"({"FileVersion": "3.0", "EffectGeneration": 2, "Device": "G3n",)"
                                 R"( "Effects": [{"Index": 117440528, "Name": "DupA", "Checked": true,)"
                                 R"( "Locked": false}]})");
    // The generation-2 list takes it, whatever generation the caller names; the current list stays.
    SignalLog signalLog(m_manager.get());
    QCOMPARE(m_manager->readEffectListFromFile(url, 1), QStringLiteral("Ok"));
    QCOMPARE(effectsWhere(list(2), EffectModel::CheckedRole), QStringList({"DupA"}));
    // The list of the current model did not change, so no new page size is announced, only the end
    // of the loading.
    QCOMPARE(signalLog.names(), QStringList({"filterLoadFromFile"}));

    // Asked for directly, the JSON reader refuses a list of the other generation.
    QCOMPARE(m_manager->readEffectListJson(url, 1),
             QStringLiteral("The file contains a list of generation 2 effects, but the selected device uses "
                            "generation 1 effects"));
}

void tst_EffectLists::pedalStateAfterARead_data()
{
    QTest::addColumn<bool>("normalMode");

    QTest::newRow("normal mode keeps the pedal's copies") << true;
    QTest::newRow("update mode clears them") << false;
}

// Reads a list without DupA over a row where DupA is installed, checked and locked. The marks must
// follow the file in both modes, while the pedal's copy stays in normal mode only.
void tst_EffectLists::pedalStateAfterARead()
{
    QFETCH(bool, normalMode);

    // The mode is set before the row is filled, so the marks and the installed copy already belong
    // to it when the file is read.
    setCurrentModel(DeviceManager::G3n, normalMode);
    EffectModel *model = list(2);
    const int row = rowOf(2, QStringLiteral("DupA")).row();
    // The same version as the catalogue's, in more pages: only a smaller file is on offer.
    InstalledCopy installed = installedCopyOf(QStringLiteral("DupA"));
    installed.versionUpdate = false;
    installed.storeIn(model, row);
    // An action that neither mode expects afterwards, so an action that was merely left as it was
    // fails the test.
    model->setData(model->index(row, 0), int(EffectManager::UpdateAction), EffectModel::ActionRole);
    setMarks(2, QStringLiteral("DupA"), true, true);
    const QString url = fileWith(QStringLiteral("list.kva"),
                                 R"({"FileVersion": "3.0", "EffectGeneration": 2, "Device": "G3n",)"
                                 R"( "Effects": [{"Index": 352321552, "Name": "Cab", "Checked": true,)"
                                 R"( "Locked": true}]})");

    QCOMPARE(m_manager->readEffectListFromFile(url, 2), QStringLiteral("Ok"));
    QCOMPARE(effectsWhere(model, EffectModel::CheckedRole), QStringList({"Cab"}));
    QCOMPARE(effectsWhere(model, EffectModel::LockedRole), QStringList({"Cab"}));
    if (normalMode) {
        // The comparison covers the offer of a smaller file too, so that must still be there after
        // the reading.
        QVERIFY(InstalledCopy::of(model, row) == installed);
        // Installed and now unchecked: to be deleted by the next write.
        QCOMPARE(model->data(model->index(row, 0), EffectModel::ActionRole).toInt(),
                 int(EffectManager::DeleteAction));
    } else {
        // In update mode the row has to look as if nothing had ever been read from the pedal.
        QVERIFY(InstalledCopy::of(model, row) == InstalledCopy());
        QCOMPARE(model->data(model->index(row, 0), EffectModel::ActionRole).toInt(),
                 int(EffectManager::NoneAction));
    }
}

void tst_EffectLists::legacyListNames()
{
    const QStringList names = EffectManager::legacyListNames();
    // A name's place in this list is its key in an INI list less one: key 117 is value(116) and
    // key 234 is value(233). Moving or removing a name would change what old lists mean.
    QCOMPARE(names.size(), 234);
    QCOMPARE(names.value(0), QStringLiteral("160 Comp"));
    QCOMPARE(names.value(116), QStringLiteral("SuperB"));
    QCOMPARE(names.value(233), QStringLiteral("BaPDLMnP"));
    // The program's own generation-1 catalogue has an effect of every name.
    EffectManager *program = EffectManager::instance();
    EffectModel *model = program->effectModel(1);
    QSet<QString> catalogueNames;
    for (int row = 0; row < model->rowCount(); ++row) {
        // All names of a row count, since an old name may be only the second name of its effect,
        // as "Comp" is for Comp+.
        for (const QString &name : model->names(row))
            catalogueNames.insert(name);
    }
    for (const QString &name : names)
        QVERIFY2(catalogueNames.contains(name), qPrintable(name));
}

// --- clearing ---------------------------------------------------------------------------------------

void tst_EffectLists::clearEffectList_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("current");
    QTest::addColumn<bool>("normalMode");
    QTest::addColumn<EffectManager::Action>("action");
    QTest::addColumn<bool>("keepsPedalState");

    // The pedal's state is kept only if three things hold together: normal mode, a current model
    // of the list's generation and NoneAction. Each of the other rows changes exactly one of them.
    QTest::newRow("new list over the pedal in normal mode")
        << DeviceManager::G3n << true << EffectManager::NoneAction << true;
    QTest::newRow("the reader of installed effects")
        << DeviceManager::G3n << true << EffectManager::UndefinedAction << false;
    QTest::newRow("update mode") << DeviceManager::G3n << false << EffectManager::NoneAction << false;
    QTest::newRow("the other generation is current")
        << DeviceManager::MS_50G << true << EffectManager::NoneAction << false;
}

void tst_EffectLists::clearEffectList()
{
    QFETCH(DeviceManager::DeviceNumber, current);
    QFETCH(bool, normalMode);
    QFETCH(EffectManager::Action, action);
    QFETCH(bool, keepsPedalState);

    // The marks, the filter and the installed copy are set up under the G3n in normal mode for
    // every row; the row's own model and mode come just before the clearing.
    setCurrentModel(DeviceManager::G3n, true);
    EffectModel *model = list(2);
    // Cab and Dly are hidden by their device filter; Dly and DupB are locked.
    setMarks(2, QStringLiteral("Cab"), true, false);
    setMarks(2, QStringLiteral("Dly"), true, true);
    setMarks(2, QStringLiteral("DupA"), true, false);
    setMarks(2, QStringLiteral("DupB"), true, true);
    setFilter(m_manager->filterDeviceModel(), QStringLiteral("G3n"), false);
    const InstalledCopy installed = installedCopyOf(QStringLiteral("DupA"));
    installed.storeIn(model, rowOf(2, QStringLiteral("DupA")).row());
    // Comes last, since switching the model decides which list is the current one when
    // clearEffectList() is called.
    setCurrentModel(current, normalMode);

    QSignalSpy pageSizeChanged(m_manager.get(), &EffectManager::checkedEffectsPageSizeChanged);
    m_manager->clearEffectList(2, action);

    if (keepsPedalState) {
        // Only the visible, unlocked effects are unchecked; the pedal's copy and the locks stay.
        QCOMPARE(effectsWhere(model, EffectModel::CheckedRole), QStringList({"Cab", "Dly", "DupB"}));
        QCOMPARE(effectsWhere(model, EffectModel::LockedRole), QStringList({"Dly", "DupB"}));
        QVERIFY(InstalledCopy::of(model, rowOf(2, QStringLiteral("DupA")).row()) == installed);
        // The checks below hold for a complete clearing only.
        return;
    }
    // A complete clearing heeds neither the filter nor the locks.
    QCOMPARE(effectsWhere(model, EffectModel::CheckedRole), QStringList());
    QCOMPARE(effectsWhere(model, EffectModel::LockedRole), QStringList());
    for (int row = 0; row < model->rowCount(); ++row) {
        QVERIFY(InstalledCopy::of(model, row) == InstalledCopy());
        // The action passed in is not just a switch: it has to end up in every row, including
        // those that were never marked.
        QCOMPARE(model->data(model->index(row, 0), EffectModel::ActionRole).toInt(), int(action));
    }
    // The installed copy and the marks had fed these counters, so they must be recounted and not
    // left at their old values.
    for (int counter : {model->checkedEffectsPageSizeOnline(), model->forUploadEffectsCountOnline(),
                        model->forUploadEffectsPageSizeOnline(), model->forDeleteEffectsCountOnline(),
                        model->forDeleteEffectsPageSizeOnline(), model->forUpdateEffectsCountOnline(),
                        model->forUpdateEffectsPageSizeDeltaOnline()})
        QCOMPARE(counter, 0);
    // The manager announces the page size once, and only if the cleared list is the current one;
    // with the MS-50G current, clearing list 2 stays silent.
    QCOMPARE(pageSizeChanged.count(), model == m_manager->effectModel() ? 1 : 0);
}

void tst_EffectLists::clearEffectListFromAWorkerThread()
{
    setCurrentModel(DeviceManager::G3n, true);
    EffectModel *model = list(2);
    setMarks(2, QStringLiteral("Cab"), true, true);
    installedCopyOf(QStringLiteral("Cab")).storeIn(model, rowOf(2, QStringLiteral("Cab")).row());

    // Every model signal and the manager's recount signal must come in this (the GUI) thread.
    QThread *const gui = QThread::currentThread();
    // Atomic because a signal sent from the wrong thread would count in the worker while this
    // thread reads.
    std::atomic<int> inGui{0};
    std::atomic<int> elsewhere{0};
    auto record = [&] { (QThread::currentThread() == gui ? inGui : elsewhere)++; };
    // A direct connection runs the lambda in the thread that sends the signal. With the default
    // type a signal from the worker would be queued to this thread and counted as if it had come
    // from here.
    connect(model, &QAbstractItemModel::dataChanged, this, record, Qt::DirectConnection);
    connect(model, &EffectModel::checkedEffectsCountChanged, this, record, Qt::DirectConnection);
    connect(m_manager.get(), &EffectManager::checkedEffectsPageSizeChanged, this, record,
            Qt::DirectConnection);

    std::atomic<bool> done{false};
    std::thread worker([&] {
        // UndefinedAction asks for the complete clearing even though the G3n is current and in
        // normal mode.
        m_manager->clearEffectList(2, EffectManager::UndefinedAction);
        done = true;
    });
    // The worker waits until this thread's event loop has run the change.
    QTRY_VERIFY(done);
    worker.join();

    // Without this the next check would also pass if no signal had come at all.
    QVERIFY(inGui > 0);
    QCOMPARE(elsewhere.load(), 0);
    QCOMPARE(effectsWhere(model, EffectModel::CheckedRole), QStringList());
    QCOMPARE(effectsWhere(model, EffectModel::LockedRole), QStringList());
    QVERIFY(InstalledCopy::of(model, rowOf(2, QStringLiteral("Cab")).row()) == InstalledCopy());
    QCOMPARE(model->data(rowOf(2, QStringLiteral("Cab")), EffectModel::ActionRole).toInt(),
             int(EffectManager::UndefinedAction));
}

// Runs on a QCoreApplication, which needs no display and still gives the event loop that the
// worker thread test depends on.
QTEST_GUILESS_MAIN(tst_EffectLists)
#include "tst_effectlists.moc"
