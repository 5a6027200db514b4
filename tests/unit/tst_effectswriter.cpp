/*
 * Runs effect writes against a simulated pedal and compares the returned text, the pedal's files,
 * the parsed FLST_SEQ.ZT2, the model's rows and the progress messages with exact expectations. A
 * test adds catalogue rows to a WriterFixture, installs some, sets check marks, puts a list file
 * on the pedal and then calls write(); Scene packs one such starting state for reuse. Faults such
 * as silence, refusals, a full store or a lost connection are armed on the pedal before write().
 * Settings and the integrity-check flag live in the AppGlobalVariables singleton, which outlives a
 * test, so tests have to put back or reset what they touch.
 */
#include "support/FlstSeqFile.h"
#include "support/LogTail.h"
#include "support/PedalFileSystem.h"
#include "support/WriterFixture.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QResource>
#include <QTest>
#include <QtEndian>

using Record = FlstSeqFile::Record;
using Section = FlstSeqFile::Section;
using Spec = WriterFixture::EffectSpec;
using Command = PedalFileSystem::Command;
// QTest::addColumn and QFETCH carry values through QVariant, so the enum has to be a known
// metatype before a data table can have a Command column.
Q_DECLARE_METATYPE(PedalFileSystem::Command)

namespace {
// What write() returns on success. After a failure it returns the text for the user instead, so
// comparing with this value also prints the reason when a test breaks.
const QString ok = QStringLiteral("ok");

// Reads the effect index from a ZD2 header: 32 bits, little-endian, at bytes 96 to 99, hence the
// minimum of 100 bytes. A shorter array gives 0, which no test expects as a written index, so a
// missing or cut file fails the comparison instead of reading out of bounds.
quint32 indexIn(const QByteArray &zd2)
{
    if (zd2.size() < 100)
        return 0;
    return qFromLittleEndian<quint32>(zd2.constData() + 96);
}

// Reads the 32-bit little-endian value at bytes 12 to 15 (0xC) of a ZD2 header, the one the writer
// may replace to suit the pedal model. Fewer than 16 bytes give 0.
quint32 value0xCIn(const QByteArray &zd2)
{
    if (zd2.size() < 16)
        return 0;
    return qFromLittleEndian<quint32>(zd2.constData() + 12);
}

// A file of the installed effect bundle, as a catalogue row names it (without ":/"), and its bytes.
QString bundledFile(QByteArray &content)
{
    // The bundle is a Qt resource file outside the test binary, so its paths exist only after this
    // registration. Failure here or below gives an empty name, which the callers check before they
    // go on.
    if (!QResource::registerResource(QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/effects_zd2.dat")))
        return QString();
    // Takes whichever .ZD2 file the iterator finds first. Tests that use it must therefore derive
    // their expectations from the returned bytes and not from a particular effect.
    QDirIterator it(QStringLiteral(":/effects_zd2"), {QStringLiteral("*.ZD2")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (!it.hasNext())
        return QString();
    QFile source(it.next());
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    content = source.readAll();
    // Cuts the leading ":/", so ":/effects_zd2/A.ZD2" is returned as "effects_zd2/A.ZD2".
    return source.fileName().mid(2);
}

// Points a catalogue row at a bundled file and keeps name, byte size and page size in step. Pages
// hold 4090 bytes and are rounded up: 4090 bytes give 8179 / 4090 = 1 page, 4091 bytes give 8180 /
// 4090 = 2.
void useBundledFile(EffectFile *file, const QString &name, const QByteArray &content)
{
    file->setFileName(name);
    file->setByteSize(content.size());
    file->setPageSize((content.size() + 4089) / 4090);
}

// The service section that opens the expected lists of most tests here. The name depends on the
// model: companionsByModel() expects BLANK.ZD2 on the MS-70CDR+ instead.
Section bypass()
{
    return FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"));
}

// The pedal and list most tests start from, on a G1 Four (DELAY is group 8, REVERB 9, DYNAMICS 1):
// row 0 KEEP stays installed, row 1 UPD is installed in version 1.00 and the catalogue has 1.10,
// row 2 GONE is installed and unchecked, row 3 NEW is to be uploaded; the pedal also holds the
// temporary effect TMP (index 0xFB0001) with its .ZIC, and a foreign effect the reading did not know.
struct Scene
{
    WriterFixture f;
    // The pedal's files as they were when the scene was complete; unchanged() compares with it. A
    // test that alters the pedal itself afterwards has to take this snapshot again.
    QVector<PedalFileSystem::File> before;

    explicit Scene(DeviceManager::DeviceNumber device = DeviceManager::G1_Four) : f(device)
    {
        f.addEffect(Spec{QStringLiteral("Keep"), {}, 0x01000010, QStringLiteral("DELAY")});
        f.addEffect(
            Spec{QStringLiteral("Upd"), {}, 0x01000020, QStringLiteral("REVERB"), QStringLiteral("1.10")});
        f.addEffect(Spec{QStringLiteral("Gone"), {}, 0x01000030, QStringLiteral("DELAY")});
        f.addEffect(Spec{QStringLiteral("New"), {}, 0x01000040, QStringLiteral("DYNAMICS")});
        // The index on the pedal (0x01000011) differs on purpose from the catalogue's 0x01000010.
        // An effect that stays must keep the pedal's index in the new list and in its row, and
        // equal numbers could not show that.
        f.install(0, 8, 0x01000011);
        f.install(1, 9, 0x01000020);
        f.install(2, 8, 0x01000030);
        // Unchecking an installed row plans its deletion, and checking a row that is not installed
        // plans its upload. UPD needs no mark here: its newer catalogue version alone leads to the
        // update.
        f.setChecked(2, false);
        f.setChecked(3, true);
        f.pedal.fileSystem().addFile(QStringLiteral("TMP.ZD2"), PedalFileSystem::pattern(500, 4));
        f.pedal.fileSystem().addFile(QStringLiteral("TMP.ZIC"), PedalFileSystem::pattern(50, 5));
        f.pedal.fileSystem().addFile(QStringLiteral("FOREIGN.ZD2"), PedalFileSystem::pattern(700, 6));
        // Both extra records go into group 8, next to KEEP and GONE, so the composed list has to
        // merge known and unknown records within one group while dropping TMP and GONE.
        f.putFlst({{8,
                    {Record{QStringLiteral("TMP.ZD2"), QStringLiteral("1.00"), 0xFB0001},
                     Record{QStringLiteral("FOREIGN.ZD2"), QStringLiteral("2.00"), 0x7000}}}});
        before = f.pedal.fileSystem().files();
        // The flag sits in a singleton, so a failure test that ran earlier may have left it set.
        // Without this reset the later checks that it is false would fail for a reason outside
        // their own test.
        AppGlobalVariables::instance()->setFsIntegrityCheckRequired(false);
    }

    // Equal files alone would not reveal a file that was deleted and then written back with the
    // same bytes, so the fixture is also asked whether the pedal was changed at all.
    bool unchanged() const { return f.pedal.fileSystem().files() == before && !f.pedalWasChanged(); }
};

// `listDamaged`: the list is missing or cut after the failure, and only a clearing gets past it.
QString report(const QStringList &missing, const QStringList &leftOver, bool listDamaged = false)
{
    // Builds the tail that write() appends to the failure text once the pedal may have been
    // altered. It begins with a blank line because it directly follows the failure sentence.
    QString text = QStringLiteral("\n\n");
    if (missing.isEmpty() && leftOver.isEmpty())
        text += QStringLiteral("Every planned file is on the device and every file to delete is gone.");
    if (!missing.isEmpty())
        text += QStringLiteral("Files missing on the device: ") + missing.join(QStringLiteral(", "));
    // The line break separates the two file lines and is needed only when both are there. With one
    // list empty the text must not gain a stray empty line, since the tests compare it exactly.
    if (!missing.isEmpty() && !leftOver.isEmpty())
        text += QStringLiteral("\n");
    if (!leftOver.isEmpty())
        text += QStringLiteral("Files left over on the device: ") + leftOver.join(QStringLiteral(", "));
    // Reading the effects again does not help when the list itself is lost, so this case replaces
    // the usual closing advice and does not add to it.
    if (listDamaged)
        return text + QStringLiteral("\n\nFLST_SEQ.ZT2 is damaged: use \"Delete all\", then write the effect "
                                     "list again.");
    return text + QStringLiteral("\n\nRead the installed effects again to see what the device holds before "
                                 "writing again.");
}
} // namespace

// QtTest runs the private slots in the order declared, and a slot named X_data() fills the table
// whose rows X() then goes through one at a time. Each test builds its own pedal and model, so the
// only state carried from one to the next is what they leave in AppGlobalVariables.
class EffectsWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheComposedList();
    void companionsByModel_data();
    void companionsByModel();
    void nothingToChangeStillRewritesTheList();
    void indexRules_data();
    void indexRules();
    void headerBytes_data();
    void headerBytes();
    void catalogueEffectFromTheBundle();
    void checksBeforeAnyChange_data();
    void checksBeforeAnyChange();
    void failureAtEachPedalStep_data();
    void failureAtEachPedalStep();
    void failedListWriteIsUndone_data();
    void failedListWriteIsUndone();
    void listAfterAFailedUpload_data();
    void listAfterAFailedUpload();
    void fullPedal();
    void absentCompanionIsSkipped();
    void progress();
    void recordOfAbsentFileIsDropped();
    void pcModeOffFailureAtTheEnd();
};

void EffectsWriterTest::initTestCase()
{
    LogTail tail;
    Q_UNUSED(tail)
}

// The full successful write of Scene: one effect kept, one updated, one removed, one added, a
// temporary effect cleaned away and a foreign one preserved. It checks the result three ways, on
// the pedal's files, in the list file and in the model's rows.
void EffectsWriterTest::writesTheComposedList()
{
    Scene scene;
    const QByteArray keepBefore = scene.f.pedalFile(QStringLiteral("KEEP.ZD2"));
    QCOMPARE(scene.f.write(), ok);

    // GONE.ZD2 and both TMP files have disappeared, while FOREIGN.ZD2 survives although no
    // catalogue row describes it.
    QCOMPARE(scene.f.pedalNames(),
             (QStringList{"FLST_SEQ.ZT2", "FOREIGN.ZD2", "KEEP.ZD2", "NEW.ZD2", "UPD.ZD2"}));
    const FlstSeqFile::Parsed flst = scene.f.pedalFlst();
    QCOMPARE(flst.error, QString());
    QCOMPARE(flst.size, 8502);
    // Sections come in ascending group order, not row order: NEW is row 3 but its group 1 precedes
    // group 8. Within group 8 the catalogue's effect KEEP stands before the unknown record
    // FOREIGN.
    const QVector<Section> expected{
        bypass(),
        {1, {{"NEW.ZD2", "1.00", 0x01000040}}},
        {8, {{"KEEP.ZD2", "1.00", 0x01000011}, {"FOREIGN.ZD2", "2.00", 0x7000}}},
        {9, {{"UPD.ZD2", "1.10", 0x01000020}}},
    };
    QCOMPARE(flst.sections, expected);
    // The effect that stays is not touched; the new and the updated ones are the catalogue's files with
    // the target's type group.
    QCOMPARE(scene.f.pedalFile(QStringLiteral("KEEP.ZD2")), keepBefore);
    // The third argument is the type group that ends up in the header: 1 for DYNAMICS here, 9 for
    // REVERB in the update below. The bytes on the pedal must match a file generated with that
    // group.
    QByteArray upload = WriterFixture::zd2(QStringLiteral("New"), 0x01000040, 1, 0, 3000);
    QCOMPARE(scene.f.pedalFile(QStringLiteral("NEW.ZD2")), upload);
    QByteArray update =
        WriterFixture::zd2(QStringLiteral("Upd"), 0x01000020, 9, 0, 3000, QStringLiteral("1.10"));
    QCOMPARE(scene.f.pedalFile(QStringLiteral("UPD.ZD2")), update);

    // The rows now describe the pedal, and the temporary record is gone from the unknown records.
    const EffectModel &model = scene.f.model;
    const Effect *kept = model.effect(0);
    QCOMPARE(kept->indexInDevice(), qint64(0x01000011));
    QCOMPARE(kept->action(), EffectManager::NoneAction);
    const Effect *updated = model.effect(1);
    QCOMPARE(updated->versionInDevice(), QStringLiteral("1.10"));
    QCOMPARE(updated->action(), EffectManager::NoneAction);
    QCOMPARE(updated->groupInDevice(), 9);
    // A removed row must return to the values that mean "not installed": empty name and version, 0
    // pages, and -1 for group and index, since 0 could be read as a real group or index.
    const Effect *gone = model.effect(2);
    QCOMPARE(gone->fileNameInDevice(), QString());
    QCOMPARE(gone->versionInDevice(), QString());
    QCOMPARE(gone->pageSizeInDevice(), 0);
    QCOMPARE(gone->groupInDevice(), -1);
    QCOMPARE(gone->indexInDevice(), qint64(-1));
    QCOMPARE(gone->action(), EffectManager::NoneAction);
    const Effect *added = model.effect(3);
    QCOMPARE(added->fileNameInDevice(), QStringLiteral("NEW.ZD2"));
    QCOMPARE(added->indexInDevice(), qint64(0x01000040));
    QCOMPARE(added->byteSizeInDevice(), 3000);
    // 3000 bytes fit into one page of 4090 bytes.
    QCOMPARE(added->pageSizeInDevice(), 1);
    QCOMPARE(added->groupInDevice(), 1);
    // The unknown records are keyed by group and stored as raw record bytes. The write must take
    // TMP out of group 8 and leave FOREIGN, otherwise the next write would list a file that is no
    // longer on the pedal.
    QCOMPARE(scene.f.unknownRecords.keys(), QList<uchar>{8});
    QCOMPARE(scene.f.unknownRecords.value(8),
             FlstSeqFile::rawRecord(Record{QStringLiteral("FOREIGN.ZD2"), QStringLiteral("2.00"), 0x7000}));
    QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());

    // Read again, the list needs no write.
    scene.f.model.recountAll();
    QCOMPARE(scene.f.model.forUploadEffectsCountOnline() + scene.f.model.forDeleteEffectsCountOnline() +
                 scene.f.model.forUpdateEffectsCountOnline(),
             0);
}

// The same catalogue on two models, which differ in the companion files they take, the name in the
// service section and the size of the list file. CAVE appears in neither file list because the
// test deletes it with its companions.
void EffectsWriterTest::companionsByModel_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("newGroup");
    QTest::addColumn<QString>("bypassName");
    QTest::addColumn<int>("flstSize");
    // MS-70CDR+ (dual-icon ZIC): DELAY is 8, REVERB 9. G1 Four: no ZIC.
    QTest::newRow("G1 Four, no ZIC") << DeviceManager::G1_Four
                                     << QStringList{"FLST_SEQ.ZT2", "HALL.ZD2", "HALL.ZIR", "OLDDLY.ZD2"} << 9
                                     << "BYPASS.ZD2" << 8502;
    QTest::newRow("MS-70CDR+, dual-icon ZIC")
        << DeviceManager::MS_70CDR_Plus
        << QStringList{"FLST_SEQ.ZT2", "HALL.ZD2", "HALL.ZIC", "HALL.ZIR", "OLDDLY.ZD2", "OLDDLY.ZIC"} << 9
        << "BLANK.ZD2" << 12324;
}

// Checks that companion files follow their effect: removed with CAVE, left alone with OLDDLY and
// uploaded with HALL, with a .ZIC only on the model that uses one.
void EffectsWriterTest::companionsByModel()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(QStringList, files);
    QFETCH(int, newGroup);
    QFETCH(QString, bypassName);
    QFETCH(int, flstSize);
    WriterFixture f(device);
    // An installed effect with a .ZIR to delete, one that stays, and a new one that needs a .ZIR.
    f.addEffect(Spec{
        QStringLiteral("Cave"), {}, 0x300, QStringLiteral("REVERB"), QStringLiteral("1.00"), 5000, true});
    f.addEffect(Spec{QStringLiteral("OldDly"), {}, 0x301, QStringLiteral("DELAY")});
    f.addEffect(Spec{
        QStringLiteral("Hall"), {}, 0x302, QStringLiteral("REVERB"), QStringLiteral("1.00"), 9000, true});
    f.install(0, 9, 0x300);
    f.install(1, 8, 0x301);
    f.setChecked(0, false);
    f.setChecked(2, true);
    f.putFlst();
    QCOMPARE(f.write(), ok);
    QCOMPARE(f.pedalNames(), files);
    const FlstSeqFile::Parsed flst = f.pedalFlst();
    QCOMPARE(flst.error, QString());
    QCOMPARE(flst.size, flstSize);
    // OLDDLY's group 8 comes before HALL's group 9. CAVE was the other record of group 9 and must
    // be gone from it.
    QCOMPARE(flst.sections, (QVector<Section>{FlstSeqFile::service(bypassName),
                                              {8, {{"OLDDLY.ZD2", "1.00", 0x301}}},
                                              {newGroup, {{"HALL.ZD2", "1.00", 0x302}}}}));
    QCOMPARE(f.pedalFile(QStringLiteral("HALL.ZIR")), PedalFileSystem::pattern(WriterFixture::zirBytes, 3));
    // Taken from the row's expected file names and not from the device, so the data table stays
    // the one place that says which model has .ZIC files.
    const bool zic = files.contains(QStringLiteral("HALL.ZIC"));
    if (zic)
        QCOMPARE(f.pedalFile(QStringLiteral("HALL.ZIC")),
                 PedalFileSystem::pattern(WriterFixture::dualZicBytes, 2));
    // The row records its companions with their pages, and the pages of all its files.
    QHash<QString, int> companions{{QStringLiteral("HALL.ZIR"), 2}};
    if (zic)
        companions.insert(QStringLiteral("HALL.ZIC"), 1);
    QCOMPARE(f.model.companionFilesInDevice(2), companions);
    // HALL.ZD2 has 9000 bytes, so (9000 + 4089) / 4090 = 3 pages. The .ZIR adds 2 pages and the
    // .ZIC, where there is one, 1 more: 5 pages on the G1 Four, 6 on the MS-70CDR+.
    QCOMPARE(f.model.effect(2)->pageSizeInDevice(), 3 + 2 + (zic ? 1 : 0));
}

// A write with nothing to upload, update or delete still goes through to its last message. KEEP is
// installed with the catalogue's own index 0x10, so the composed list must match the old one byte
// for byte.
void EffectsWriterTest::nothingToChangeStillRewritesTheList()
{
    WriterFixture f;
    f.addEffect(Spec{QStringLiteral("Keep"), {}, 0x10});
    f.install(0, 8, 0x10);
    f.putFlst();
    const QByteArray flstBefore = f.pedalFile(QStringLiteral("FLST_SEQ.ZT2"));
    QCOMPARE(f.write(), ok);
    QCOMPARE(f.pedalFile(QStringLiteral("FLST_SEQ.ZT2")), flstBefore);
    QVERIFY(f.progressTop.contains(QStringLiteral("Deleting completed")));
    QCOMPARE(f.progressTop.last(), QStringLiteral("Writing completed"));
    // With a total of 0 there is no fraction to compute, yet the bar must still end full at 1.0.
    QCOMPARE(f.progressBottom.last(), QStringLiteral("Total progress: 0 of 0"));
    QCOMPARE(f.progressBottomValues.last(), 1.0f);
}

// An index clash between an installed effect and a new one. A folder effect gets a fresh index if
// the setting allows it; a catalogue effect keeps its index whatever the setting says, so the
// clash ends the write.
void EffectsWriterTest::indexRules_data()
{
    QTest::addColumn<bool>("fromResource");
    QTest::addColumn<bool>("renumber");
    QTest::addColumn<QString>("result");
    QTest::addColumn<quint32>("uploadedIndex");
    // The two placeholders take the paths of the clashing files, which are known only after the
    // test has built its fixture. Rows that expect this text have 0 as uploaded index, a value the
    // test does not get to, because it returns early on refusal.
    const QString duplicate =
        QStringLiteral("Effect file CLASH.ZD2 has a duplicate effect index: 0x00000500\n\nCurrent file: %1"
                       "\n\nPrevious file: %2");
    QTest::newRow("folder effect renumbered") << false << true << ok << 0xFC0001u;
    QTest::newRow("folder effect, renumbering off") << false << false << duplicate << 0u;
    QTest::newRow("catalogue effect never renumbered") << true << true << duplicate << 0u;
}

// Provokes the clash and checks either the new index in all the places that hold it (file header,
// list record and model row) or a refusal that leaves the pedal as it was.
void EffectsWriterTest::indexRules()
{
    QFETCH(bool, fromResource);
    QFETCH(bool, renumber);
    QFETCH(QString, result);
    QFETCH(quint32, uploadedIndex);
    AppGlobalVariables::instance()->writeSetting(QStringLiteral("main/changeEffectIndexOnRepeat"), renumber);
    WriterFixture f;
    // The installed effect keeps the index of its header (0x500), not the catalogue's (0x400); the new
    // effect's catalogue index is that same 0x500.
    f.addEffect(Spec{QStringLiteral("Inst"), {}, 0x400});
    const int clash = f.addEffect(Spec{QStringLiteral("Clash"), {}, 0x500});
    f.install(0, 8, 0x500);
    f.setChecked(clash, true);
    f.putFlst();
    // Taken after install() and putFlst(), so a refused write can be shown to have altered
    // nothing.
    const QVector<PedalFileSystem::File> before = f.pedal.fileSystem().files();
    // Turning the row into a catalogue effect needs a file that really is in the bundle. The clash
    // itself still comes from the index 0x500 given to the row, not from the bundled file's
    // header.
    if (fromResource) {
        QByteArray content;
        const QString name = bundledFile(content);
        QVERIFY(!name.isEmpty());
        f.model.effect(clash)->setIsFromResource(true);
        useBundledFile(f.file(clash), name, content);
    }
    const QString written = f.write();
    // Put back before the result is checked: a failing QCOMPARE returns from the function at once,
    // and the changed setting would then reach the tests that follow.
    AppGlobalVariables::instance()->writeSetting(QStringLiteral("main/changeEffectIndexOnRepeat"), true);
    QCOMPARE(f.model.effect(0)->indexInDevice(), qint64(0x500));
    if (result != ok) {
        // The current file is the new effect and the previous one the installed effect, so the
        // order of the two arguments matters.
        QCOMPARE(written, result.arg(f.file(clash)->fileName(), f.file(0)->fileName()));
        QCOMPARE(f.pedal.fileSystem().files(), before);
        QVERIFY(!f.pedalWasChanged());
        return;
    }
    QCOMPARE(written, ok);
    QCOMPARE(indexIn(f.pedalFile(QStringLiteral("CLASH.ZD2"))), uploadedIndex);
    // Section 0 is the service section, so 1 is the first group of effects. value() gives an empty
    // section when the index is out of range, which fails the comparison instead of crashing.
    QCOMPARE(f.pedalFlst().sections.value(1).records,
             (QVector<Record>{{"INST.ZD2", "1.00", 0x500}, {"CLASH.ZD2", "1.00", uploadedIndex}}));
    QCOMPARE(f.model.effect(clash)->indexInDevice(), qint64(uploadedIndex));
}

// Per model and setting, what the uploaded header must hold: value0xC is what the source file
// says, written0xC what the pedal must get, and group and twoScreenByte the bytes at 95 and 88.
void EffectsWriterTest::headerBytes_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<bool>("replace0xC");
    QTest::addColumn<bool>("twoScreens");
    QTest::addColumn<quint32>("value0xC");
    QTest::addColumn<quint32>("written0xC");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("twoScreenByte");
    // A folder effect of type DELAY whose file says 0x90 at 0xC.
    QTest::newRow("G1 Four, folder effect kept")
        << DeviceManager::G1_Four << false << false << 0x90u << 0x90u << 8 << 0;
    // Same file as in the row before; only the setting differs, and 0x90 becomes 0x07.
    QTest::newRow("G1 Four, replace setting")
        << DeviceManager::G1_Four << true << false << 0x90u << 0x07u << 8 << 0;
    // On this model the replacement goes the other way, from 0x07 to 0x90, and the type DELAY is
    // group 10 instead of 8.
    QTest::newRow("MS-60B+, replace setting")
        << DeviceManager::MS_60B_Plus << true << false << 0x07u << 0x90u << 10 << 0;
    QTest::newRow("G3Xn, two screens") << DeviceManager::G3Xn << true << true << 0x02u << 0x07u << 8 << 2;
    // The two-screen setting is on but must have no effect on this model: byte 88 stays 0. The
    // value 0x03 also passes unchanged although the replace setting is on.
    QTest::newRow("B1 Four, two screens ignored")
        << DeviceManager::B1_Four << true << true << 0x03u << 0x03u << 8 << 0;
}

// Uploads one folder effect under the row's settings and checks the header fields one by one, then
// the whole file. The single checks show which field is wrong; the last one catches a change
// anywhere else.
void EffectsWriterTest::headerBytes()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(bool, replace0xC);
    QFETCH(bool, twoScreens);
    QFETCH(quint32, value0xC);
    QFETCH(quint32, written0xC);
    QFETCH(int, group);
    QFETCH(int, twoScreenByte);
    AppGlobalVariables *app = AppGlobalVariables::instance();
    app->writeSetting(QStringLiteral("main/replace0xCIndexZd2"), replace0xC);
    app->writeSetting(QStringLiteral("main/displayEffectsOn2Screens"), twoScreens);
    WriterFixture f(device);
    f.addEffect(Spec{QStringLiteral("Dly"),
                     {},
                     0x42,
                     QStringLiteral("DELAY"),
                     QStringLiteral("1.00"),
                     3000,
                     false,
                     value0xC});
    f.setChecked(0, true);
    f.putFlst();
    const QString result = f.write();
    // Both settings go back to false before the first comparison, since a failing one leaves the
    // function and would pass the settings on to later tests.
    app->writeSetting(QStringLiteral("main/replace0xCIndexZd2"), false);
    app->writeSetting(QStringLiteral("main/displayEffectsOn2Screens"), false);
    QCOMPARE(result, ok);
    const QByteArray written = f.pedalFile(QStringLiteral("DLY.ZD2"));
    QCOMPARE(int(quint8(written.at(95))), group);
    QCOMPARE(value0xCIn(written), written0xC);
    QCOMPARE(int(written.at(88)), twoScreenByte);
    QCOMPARE(indexIn(written), 0x42u);
    // Nothing else of the file changes.
    QByteArray expected = WriterFixture::zd2(QStringLiteral("Dly"), 0x42, quint8(group), written0xC, 3000);
    expected[88] = char(twoScreenByte);
    QCOMPARE(written, expected);
}

void EffectsWriterTest::catalogueEffectFromTheBundle()
{
    // A built-in effect is read from the installed bundle, its 0xC value adapted to the model and its
    // per-model alternative index written into its header.
    QByteArray original;
    const QString path = bundledFile(original);
    QVERIFY(!path.isEmpty());

    WriterFixture f;
    const int row = f.addEffect(Spec{QStringLiteral("Bundled"), QStringLiteral("BUNDLED.ZD2"), 0x1234,
                                     QStringLiteral("REVERB"), QStringLiteral("1.00"), 3000, false, 0, true});
    EffectFile *file = f.file(row);
    useBundledFile(file, path, original);
    // The row was added with index 0x1234; from here on 0x5678 has to win, in the uploaded header
    // as well as in the list record.
    file->setAlternativeEffectIndex(0x5678);
    file->setSupportedDevice(DeviceManager::G1_Four, 100, true, QString());
    f.setChecked(row, true);
    f.putFlst();
    QCOMPARE(f.write(), ok);

    const QByteArray written = f.pedalFile(QStringLiteral("BUNDLED.ZD2"));
    QCOMPARE(written.size(), original.size());
    QCOMPARE(int(written.at(95)), 9);
    QCOMPARE(indexIn(written), 0x5678u);
    const quint32 before = value0xCIn(original);
    // The bundled file is whichever came first, so its 0xC value is not known beforehand and the
    // expectation is computed. A value in this set must become 0x07 on this pedal, for example
    // 0x90; another one, such as 0x02, must stay.
    const QVector<quint32> replaced{0x01, 0x04, 0x05, 0x08, 0x80, 0x90, 0xA0, 0xB0};
    QCOMPARE(value0xCIn(written), replaced.contains(before) ? 0x07u : before);
    // The index ends at byte 99, so from byte 100 on the file must be the original.
    QCOMPARE(written.mid(100), original.mid(100));
    QCOMPARE(f.pedalFlst().sections.value(1), (Section{9, {{"BUNDLED.ZD2", "1.00", 0x5678}}}));
}

// Causes that must stop a write before the pedal is altered. The first column is a keyword that
// the test turns into a setup step, and a %1 in the expected text stands for a path filled in
// there.
void EffectsWriterTest::checksBeforeAnyChange_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("result");
    QTest::newRow("marks not from a reading")
        << "marks"
        << "The installed effects have not been read from the connected device. Read the installed "
           "effects first, then write again";
    QTest::newRow("pedal in update mode") << "mode"
                                          << "The device is not in normal mode. Writing stopped";
    QTest::newRow("name the pedal cannot hold")
        << "badname"
        << "Invalid device file name: NEW*.ZD2\n\nEffect: New\nThe device cannot hold the file name "
           "\"NEW*.ZD2\": "
           "a name has 1 to 12 printable ASCII characters other than * and ?";
    // NEWEFFECT.ZD2 has 9 + 4 = 13 characters, one more than allowed. FLST_SEQ.ZT2 with its 12
    // characters is just within the limit.
    QTest::newRow("thirteen-byte name")
        << "longname"
        << "Invalid device file name: NEWEFFECT.ZD2\n\nEffect: New\nThe device cannot hold the file name "
           "\"NEWEFFECT.ZD2\": a name has 1 to 12 printable ASCII characters other than * and ?";
    // The lower-case spelling shows that planned names are compared without regard to case;
    // otherwise this effect could be uploaded over the list file.
    QTest::newRow("list file name in the plan") << "flstname"
                                                << "Duplicate file name in write plan: flst_seq.zt2";
    // UPD.ZD2 is already planned as the upload for row 1, so giving row 3 the same name collides
    // within the plan itself, before the pedal's own files matter.
    QTest::newRow("two effects, one name") << "samename"
                                           << "Duplicate file name in write plan: UPD.ZD2";
    QTest::newRow("file already on the pedal")
        << "exists"
        << "File FOREIGN.ZD2 already exists on device and is not scheduled for deletion";
    QTest::newRow("effect file too small") << "small"
                                           << "Effect file is too small: %1";
    QTest::newRow("effect file missing") << "missing"
                                         << "Cannot open file: %1";
    QTest::newRow("installed header invalid") << "header"
                                              << "Invalid installed effect header: KEEP.ZD2";
    QTest::newRow("list file unreadable") << "noflst"
                                          << "File FLST_SEQ.ZT2 not found";
}

// Starts from an intact Scene, spoils one thing according to the keyword and expects the exact
// refusal. Whatever the cause, the pedal's files, the integrity flag and outcome.pedalChanged must
// show no change, and PC mode must be off.
void EffectsWriterTest::checksBeforeAnyChange()
{
    QFETCH(QString, setUp);
    QFETCH(QString, result);
    Scene scene;
    WriterFixture &f = scene.f;
    EffectFile *added = f.file(3);
    bool marks = true;
    if (setUp == QLatin1String("marks")) {
        marks = false;
    } else if (setUp == QLatin1String("mode")) {
        f.pedal.setModeReply({0xF0, 0x52, 0x00, f.pedal.id(), 0x00, 0x00, 0xF7});
    } else if (setUp == QLatin1String("modesilent")) {
        f.pedal.setAnswersModeQuery(false);
    } else if (setUp == QLatin1String("silent")) {
        f.pedal.setNoReply(true);
    } else if (setUp == QLatin1String("badname")) {
        added->setInDeviceFileName(QStringLiteral("NEW*.ZD2"));
    } else if (setUp == QLatin1String("longname")) {
        added->setInDeviceFileName(QStringLiteral("NEWEFFECT.ZD2"));
    } else if (setUp == QLatin1String("flstname")) {
        added->setInDeviceFileName(QStringLiteral("flst_seq.zt2"));
    } else if (setUp == QLatin1String("samename")) {
        added->setInDeviceFileName(QStringLiteral("UPD.ZD2"));
    } else if (setUp == QLatin1String("exists")) {
        added->setInDeviceFileName(QStringLiteral("FOREIGN.ZD2"));
    } else if (setUp == QLatin1String("small")) {
        // The QFile goes out of scope at the end of this branch, which flushes and closes it
        // before f.write() reads the path.
        QFile file(added->fileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 95 bytes cover offsets 0 to 94, so the file ends just before the group byte at 95 that
        // the writer has to set. The row's byte size is adjusted as well, so that it agrees with
        // the file on disk.
        file.write(QByteArray(95, 'z'));
        added->setByteSize(95);
        result = result.arg(added->fileName());
    } else if (setUp == QLatin1String("missing")) {
        QVERIFY(QFile::remove(added->fileName()));
        result = result.arg(added->fileName());
    } else if (setUp == QLatin1String("header")) {
        // KEEP stays installed, so its header is read from the pedal for its index. 200 bytes are
        // more than that header needs: the content makes it invalid, not the length.
        f.pedal.fileSystem().addFile(QStringLiteral("KEEP.ZD2"), QByteArray(200, 'q'));
        scene.before = f.pedal.fileSystem().files();
    } else if (setUp == QLatin1String("noflst")) {
        // The list file is read before anything changes; without it nothing is deleted.
        QByteArray flst = f.pedalFile(QStringLiteral("FLST_SEQ.ZT2"));
        // Removes one file by copying the file list, emptying the store and adding back the
        // others. The copy must be taken before clear(), and the snapshot after the loop, because
        // the test itself has changed the pedal.
        QVector<PedalFileSystem::File> files = f.pedal.fileSystem().files();
        f.pedal.fileSystem().clear();
        for (const PedalFileSystem::File &file : files) {
            if (file.name != QLatin1String("FLST_SEQ.ZT2"))
                f.pedal.fileSystem().addFile(file.name, file.data);
        }
        Q_UNUSED(flst)
        scene.before = f.pedal.fileSystem().files();
    }
    QCOMPARE(f.write(marks), result);
    QVERIFY(scene.unchanged());
    QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    QVERIFY(!f.outcome.pedalChanged);
    // Leaving PC mode is part of a refused write too; a pedal left in it would not be back in
    // normal use.
    QVERIFY(!f.pedal.isPcMode());
}

// One row per command that goes unanswered. The occurrence counts commands of the same kind from
// 1, so adding, dropping or reordering a pedal command in the writer shifts these numbers and the
// table has to follow.
void EffectsWriterTest::failureAtEachPedalStep_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("leftOver");
    // The commands of the scene's write, in order: header of KEEP.ZD2 (find 1, read-open 1), file list
    // (find 2), FLST_SEQ.ZT2 read (find 3, read-open 2), its delete (delete 1) and write (write-open 1,
    // data blocks 1-17); deletes of TMP.ZD2, TMP.ZIC, UPD.ZD2, GONE.ZD2 (deletes 2-5); uploads of UPD.ZD2
    // (write-open 2, blocks 18-23) and NEW.ZD2 (write-open 3, blocks 24-29). Until its old copy is
    // deleted, the updated UPD.ZD2 is on the pedal by name.
    const QStringList uploads{"UPD.ZD2", "NEW.ZD2"};
    // The first three rows fail while the pedal is only being read, so nothing is altered and the
    // failure text comes without a report.
    QTest::newRow("installed header read")
        << Command::FindFirst << 1 << "No answer from device - Get File List" << false << QStringList()
        << QStringList();
    QTest::newRow("file list") << Command::FindFirst << 2 << "No answer Get File List" << false
                               << QStringList() << QStringList();
    QTest::newRow("list file read") << Command::OpenRead << 2 << "Device response timed out" << false
                                    << QStringList() << QStringList();
    // UPD.ZD2 is not reported missing, because its old copy is still on the pedal under the same
    // name. The three files due for deletion are all still there.
    QTest::newRow("list file delete")
        << Command::Delete << 1 << "Deleting file: no response from device" << true << QStringList{"NEW.ZD2"}
        << QStringList{"TMP.ZD2", "TMP.ZIC", "GONE.ZD2"};
    QTest::newRow("temporary file delete")
        << Command::Delete << 2 << "Deleting file: no response from device" << true << QStringList{"NEW.ZD2"}
        << QStringList{"TMP.ZD2", "TMP.ZIC", "GONE.ZD2"};
    // Delete 4 is the old UPD.ZD2. Both TMP files are gone by then, and since the old copy
    // remains, only NEW.ZD2 counts as missing.
    QTest::newRow("effect file delete") << Command::Delete << 4 << "Deleting file: no response from device"
                                        << true << QStringList{"NEW.ZD2"} << QStringList{"GONE.ZD2"};
    // One delete later the old UPD.ZD2 is gone and its replacement not yet uploaded, so it now
    // joins the missing files.
    QTest::newRow("removed effect delete")
        << Command::Delete << 5 << "Deleting file: no response from device" << true
        << QStringList{"UPD.ZD2", "NEW.ZD2"} << QStringList{"GONE.ZD2"};
    QTest::newRow("first upload") << Command::OpenWrite << 2
                                  << "Writing file, setting file name: device response timed out" << true
                                  << uploads << QStringList();
    // The first data block belongs to the new list file. The old list is restored, and as no
    // effect file has been deleted at that point, the remaining files are the same as when the
    // list's delete fails.
    QTest::newRow("list file, data block")
        << Command::WriteData << 1 << "Device response timed out\nThe previous FLST_SEQ.ZT2 was written back"
        << true << QStringList{"NEW.ZD2"} << QStringList{"TMP.ZD2", "TMP.ZIC", "GONE.ZD2"};
    // The list takes blocks 1 to 17 and UPD.ZD2 blocks 18 to 23, so block 24 is the first one of
    // NEW.ZD2. UPD.ZD2 is complete by then and is not reported.
    QTest::newRow("second upload, data block") << Command::WriteData << 24 << "Device response timed out"
                                               << true << QStringList{"NEW.ZD2"} << QStringList();
}

// Silences one command, then compares the message with the real state of the pedal. The point is
// less the wording than that report, list file and model rows agree with each other after a write
// that stopped halfway.
void EffectsWriterTest::failureAtEachPedalStep()
{
    QFETCH(Command, command);
    QFETCH(int, occurrence);
    QFETCH(QString, failure);
    QFETCH(bool, changed);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, leftOver);
    Scene scene;
    scene.f.pedal.fileSystem().silence(command, occurrence);
    const QString result = scene.f.write();
    QVERIFY(!scene.f.pedal.isPcMode());
    // Failures in the reading phase must look as if no write had been started: plain message, same
    // files, no integrity check asked for.
    if (!changed) {
        QCOMPARE(result, failure);
        QVERIFY(scene.unchanged());
        QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
        return;
    }
    QCOMPARE(result, failure + report(missing, leftOver));
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    QVERIFY(scene.f.outcome.pedalChanged);
    // The report tells the truth about the pedal.
    const QStringList names = scene.f.pedalNames();
    // qAsConst keeps the range loop from detaching the Qt container. QVERIFY2 prints the file name
    // that contradicts the report.
    for (const QString &name : qAsConst(missing))
        QVERIFY2(!names.contains(name), qPrintable(name));
    for (const QString &name : qAsConst(leftOver))
        QVERIFY2(names.contains(name), qPrintable(name));
    // The list file on the pedal is always a well-formed list, and names no effect whose file the pedal
    // lacks: it cannot play one.
    if (names.contains(QStringLiteral("FLST_SEQ.ZT2"))) {
        const FlstSeqFile::Parsed flst = scene.f.pedalFlst();
        QCOMPARE(flst.error, QString());
        for (const FlstSeqFile::Section &section : flst.sections) {
            for (const FlstSeqFile::Record &record : section.records) {
                // The service section is group 0 and names a file that is not among the pedal's
                // effect files, so it is exempt from the check.
                if (section.group != 0)
                    QVERIFY2(names.contains(record.name), qPrintable(record.name));
            }
        }
    }
    // Rows finished before the failure show as done.
    if (!names.contains(QStringLiteral("GONE.ZD2")))
        QCOMPARE(scene.f.model.effect(2)->fileNameInDevice(), QString());
    else
        QCOMPARE(scene.f.model.effect(2)->fileNameInDevice(), QStringLiteral("GONE.ZD2"));
}

// The first write-open is the new list, the second the old one being put back. One refusal
// therefore tests the recovery, two refusals the loss of both lists.
void EffectsWriterTest::failedListWriteIsUndone_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("second");
    QTest::newRow("old list written back") << 1 << "The previous FLST_SEQ.ZT2 was written back";
    QTest::newRow("old list lost too") << 2
                                       << "Could not restore FLST_SEQ.ZT2: Error writing file FLST_SEQ.ZT2: "
                                          "invalid file name or file already exists";
}

// The list file is deleted before it is written, so a refused write leaves the pedal without one
// until the old bytes are restored. This test covers that gap.
void EffectsWriterTest::failedListWriteIsUndone()
{
    QFETCH(int, refusals);
    QFETCH(QString, second);
    Scene scene;
    const QByteArray oldList = scene.f.pedalFile(QStringLiteral("FLST_SEQ.ZT2"));
    // Occurrences count from 1, so two refusals arm write-opens 1 and 2.
    for (int i = 1; i <= refusals; ++i)
        scene.f.pedal.fileSystem().refuse(Command::OpenWrite, i);
    const QString first =
        QStringLiteral("Error writing file FLST_SEQ.ZT2: invalid file name or file already exists");
    const QString result = scene.f.write();
    QStringList missing{"NEW.ZD2"};
    // A list that could not be restored is itself a missing file and is named ahead of the
    // effects.
    if (refusals == 2)
        missing.prepend(QStringLiteral("FLST_SEQ.ZT2"));
    // The order of the text is fixed: the original error, the outcome of the restoration on its
    // own line, then the report. The last argument switches to the "damaged" advice when both
    // lists are lost.
    QCOMPARE(result, first + QStringLiteral("\n") + second +
                         report(missing, QStringList{"TMP.ZD2", "TMP.ZIC", "GONE.ZD2"}, refusals == 2));
    // Restored means the identical bytes from before the write, not a list composed anew.
    if (refusals == 1)
        QCOMPARE(scene.f.pedalFile(QStringLiteral("FLST_SEQ.ZT2")), oldList);
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
}

// The pedal refuses the upload of NEW.ZD2 but still answers: the list written before the uploads is
// rewritten without NEW.ZD2. Should that rewrite be refused, the list written before is put back, and only
// a list lost altogether is worth a line of the report.
void EffectsWriterTest::listAfterAFailedUpload_data()
{
    // namesNew says whether the list left on the pedal still has a record for NEW.ZD2. In the last
    // row it is not looked at, because no list remains.
    QTest::addColumn<int>("refusals");
    QTest::addColumn<bool>("namesNew");
    QTest::addColumn<QString>("lost");
    QTest::newRow("rewritten") << 1 << false << QString();
    // Refuses the upload and the rewrite. The list put back is the one written before the uploads,
    // so it still names NEW.ZD2 although the file is absent.
    QTest::newRow("rewrite refused, list put back") << 2 << true << QString();
    QTest::newRow("rewrite and putting back refused")
        << 3 << false
        << "\nCould not restore FLST_SEQ.ZT2: Error writing file FLST_SEQ.ZT2: invalid file name or file "
           "already "
           "exists";
}

// Refuses a run of write-opens beginning with NEW.ZD2 and checks the message and which list the
// pedal ends up with.
void EffectsWriterTest::listAfterAFailedUpload()
{
    QFETCH(int, refusals);
    QFETCH(bool, namesNew);
    QFETCH(QString, lost);
    Scene scene;
    // Write-opens: 1 the list, 2 UPD.ZD2, 3 NEW.ZD2, then 4 the rewritten list and 5 the list put back.
    for (int i = 0; i < refusals; ++i)
        scene.f.pedal.fileSystem().refuse(Command::OpenWrite, 3 + i);
    const QString result = scene.f.write();
    QString expected = report({"NEW.ZD2"}, {}, !lost.isEmpty());
    // The last blank line in the report stands before the closing advice, so the loss is inserted
    // right after the line of missing files. The text brings its own leading line break; for the
    // other rows it is empty and the insertion changes nothing.
    expected.insert(expected.lastIndexOf(QStringLiteral("\n\n")), lost);
    QCOMPARE(result, QStringLiteral("Error writing file NEW.ZD2: invalid file name or file already exists") +
                         expected);
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    const QStringList names = scene.f.pedalNames();
    // The list must be on the pedal unless the report says it was lost. After a loss there is
    // nothing to parse, hence the early return below.
    QCOMPARE(names.contains(QStringLiteral("FLST_SEQ.ZT2")), lost.isEmpty());
    if (!lost.isEmpty())
        return;
    const FlstSeqFile::Parsed flst = scene.f.pedalFlst();
    QCOMPARE(flst.error, QString());
    QStringList listed;
    for (const FlstSeqFile::Section &section : flst.sections) {
        for (const FlstSeqFile::Record &record : section.records)
            listed.append(record.name);
    }
    QCOMPARE(listed.contains(QStringLiteral("NEW.ZD2")), namesNew);
    // The rest of the list stays: the kept, the updated and the foreign effect.
    for (const char *name : {"KEEP.ZD2", "UPD.ZD2", "FOREIGN.ZD2"})
        QVERIFY2(listed.contains(QLatin1String(name)), name);
    QVERIFY(!scene.f.pedal.isPcMode());
}

// The pedal runs out of space at the last upload. The work finished before that must stand, on the
// pedal and in the model, and only NEW.ZD2 may be reported.
void EffectsWriterTest::fullPedal()
{
    Scene scene;
    // The pedal is full: room for the new list file and the update, not for a new effect of 5 pages.
    EffectFile *added = scene.f.file(3);
    // 5 x 4090 = 20450 bytes, exactly 5 full pages. Disk file, byte size and page size are changed
    // together so that the row describes the file it points to.
    const int size = 5 * 4090;
    QFile file(added->fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(WriterFixture::zd2(QStringLiteral("New"), 0x01000040, 0, 0, size));
    file.close();
    added->setByteSize(size);
    added->setPageSize(5);
    PedalFileSystem &fs = scene.f.pedal.fileSystem();
    // The capacity is set to the pages in use, which leaves none free at the start. What the write
    // gains comes from its own deletions, and that is less than the 5 pages NEW.ZD2 needs.
    fs.setCapacity(quint32(fs.usedPages()) * 4090);
    const QString result = scene.f.write();
    // Only the end of the message is fixed here: the report with NEW.ZD2 as the one missing file
    // and the list not damaged.
    QVERIFY2(result.endsWith(report({"NEW.ZD2"}, {})), qPrintable(result));
    QVERIFY(scene.f.pedalNames().contains(QStringLiteral("UPD.ZD2")));
    QVERIFY(!scene.f.pedalNames().contains(QStringLiteral("NEW.ZD2")));
    QCOMPARE(scene.f.model.effect(3)->fileNameInDevice(), QString());
    QCOMPARE(scene.f.model.effect(1)->versionInDevice(), QStringLiteral("1.10"));
}

// Contrasts two absences among files due for deletion: a missing companion is passed over with a
// warning, a missing effect file ends the write with a failure.
void EffectsWriterTest::absentCompanionIsSkipped()
{
    WriterFixture f(DeviceManager::MS_50G_Plus);
    f.addEffect(Spec{QStringLiteral("Gone"), {}, 0x30});
    f.addEffect(Spec{QStringLiteral("Lost"), {}, 0x31});
    f.install(0, 8, 0x30);
    f.install(1, 8, 0x31);
    f.setChecked(0, false);
    f.setChecked(1, false);
    f.putFlst();
    // Empties the pedal while the rows still count as installed, then puts the list back, since
    // without FLST_SEQ.ZT2 the write would stop before its first deletion.
    f.pedal.fileSystem().clear();
    f.putFlst();
    // GONE.ZIC is already absent: skipped with a warning; LOST's effect file absent too: a failure.
    f.pedal.fileSystem().addFile(QStringLiteral("GONE.ZD2"), QByteArray(300, 'g'));
    f.pedal.fileSystem().addFile(QStringLiteral("LOST.ZIC"), QByteArray(300, 'l'));
    // Created just before write() so that the log it collects comes from this write.
    LogTail log;
    const QString result = f.write();
    QVERIFY(
        log.take().contains(QStringLiteral("WARNING: Companion file already absent, skipping: GONE.ZIC")));
    // Both lists of the report are empty: nothing was to be uploaded, and a file that was not
    // found is not left over either. The write still counts as failed, and GONE's finished
    // deletion still shows in its row.
    QCOMPARE(result, QStringLiteral("File LOST.ZD2 not found") + report({}, {}));
    QCOMPARE(f.model.effect(0)->fileNameInDevice(), QString());
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
}

// Follows the messages of a successful Scene write. The first two entries are the preparation and
// the list file, the next four the deletions in the order they are carried out.
void EffectsWriterTest::progress()
{
    Scene scene;
    QCOMPARE(scene.f.write(), ok);
    const QStringList &top = scene.f.progressTop;
    QCOMPARE(top.first(), QStringLiteral("Preparation"));
    QCOMPARE(top.at(1), QStringLiteral("Updating FLST_SEQ.ZT2"));
    QCOMPARE(top.mid(2, 4), (QStringList{"Deleting file: TMP.ZD2", "Deleting file: TMP.ZIC",
                                         "Deleting file: UPD.ZD2", "Deleting file: GONE.ZD2"}));
    // Deleting temporary files is not counted, so those two steps show no numbers. The total of 3
    // matches the rows that change: UPD, GONE and NEW.
    QCOMPARE(scene.f.progressBottom.mid(2, 4),
             (QStringList{"Total progress:", "Total progress:", "Total progress: 1 of 3",
                          "Total progress: 1 of 3"}));
    QVERIFY(top.contains(QStringLiteral("Writing file: UPD.ZD2")));
    QCOMPARE(top.last(), QStringLiteral("Writing completed"));
    QCOMPARE(scene.f.progressBottom.last(), QStringLiteral("Total progress: 3 of 3"));
    // The overall bar never goes back.
    const QVector<float> &values = scene.f.progressBottomValues;
    // The first pair compared is values 6 and 7, so the six entries up to the deletions are
    // outside this check.
    for (int i = 7; i < values.size(); ++i)
        QVERIFY2(values.at(i) >= values.at(i - 1), qPrintable(QString::number(i)));
    QCOMPARE(values.last(), 1.0f);
}

// Both records in the list are unknown to the model and differ in one respect: OTHER.ZD2 is also
// on the pedal as a file, NEW.ZD2 is not. That presence decides which record is kept.
void EffectsWriterTest::recordOfAbsentFileIsDropped()
{
    // An interrupted write left NEW.ZD2 in the list but not on the pedal; the reading kept the record as
    // unknown. Writing NEW again replaces the stale record instead of refusing a duplicate name.
    WriterFixture f;
    f.addEffect(Spec{QStringLiteral("New"), {}, 0x40});
    f.setChecked(0, true);
    f.putFlst({{8,
                {Record{QStringLiteral("NEW.ZD2"), QStringLiteral("1.00"), 0x40},
                 Record{QStringLiteral("OTHER.ZD2"), QStringLiteral("1.00"), 0x41}}}});
    f.pedal.fileSystem().addFile(QStringLiteral("OTHER.ZD2"), QByteArray(200, 'o'));
    QCOMPARE(f.write(), ok);
    // NEW.ZD2 appears once, from the catalogue row, and ahead of the unknown record. Keeping the
    // stale record as well would have put the same name into the list twice.
    QCOMPARE(f.pedalFlst().sections,
             (QVector<Section>{bypass(), {8, {{"NEW.ZD2", "1.00", 0x40}, {"OTHER.ZD2", "1.00", 0x41}}}}));
    QCOMPARE(f.unknownRecords.value(8),
             FlstSeqFile::rawRecord(Record{QStringLiteral("OTHER.ZD2"), QStringLiteral("1.00"), 0x41}));
}

// Fails the very last command of a write, after the files are in place. The failure is returned as
// plain text without a report.
void EffectsWriterTest::pcModeOffFailureAtTheEnd()
{
    // The same write twice; the second time the pedal is gone just before the last message, PC mode off.
    int messages = 0;
    {
        Scene scene;
        QCOMPARE(scene.f.write(), ok);
        messages = scene.f.pedal.commandLog().size();
    }
    Scene scene;
    // If the first run logged 200 messages, 199 still get through and number 200 fails.
    scene.f.pedal.disconnectAfter(messages - 1);
    QCOMPARE(scene.f.write(), QStringLiteral("Device response timed out"));
    // Every file was written: the pedal holds the list, and nothing asks for an integrity check.
    QCOMPARE(scene.f.pedalNames(),
             (QStringList{"FLST_SEQ.ZT2", "FOREIGN.ZD2", "KEEP.ZD2", "NEW.ZD2", "UPD.ZD2"}));
    QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    // pedalChanged is false although files were written: it goes together with the integrity flag
    // and marks a change that was left unfinished, not every change.
    QVERIFY(!scene.f.outcome.pedalChanged);
}

// Provides main() with a QCoreApplication, so the tests run without a display. The .moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(EffectsWriterTest)
#include "tst_effectswriter.moc"
