/*
 * Runs the clearing of all effects against a simulated pedal and checks what is left on it. A test
 * fills the pedal's file system, may arrange for a certain command to be refused or left
 * unanswered, calls clearAll() and compares the returned text, the files and the integrity check
 * flag. The order of work matters throughout: the effect list is read and checked, replaced by one
 * holding just the service section and read back, and only then are effect files deleted. The flag
 * tells whether the pedal may have been altered, so it stays unset when clearing stops before the
 * first change.
 */
#include "support/FlstSeqFile.h"
#include "support/PedalFileSystem.h"
#include "support/WriterFixture.h"
#include "app/AppGlobalVariables.h"
#include "jobs/EffectListFile.h"

#include <QTest>

using Record = FlstSeqFile::Record;
using Section = FlstSeqFile::Section;
using Command = PedalFileSystem::Command;
// Lets the enum be a test data column. It stands outside the unnamed namespace because the macro
// specialises a Qt template at global scope.
Q_DECLARE_METATYPE(PedalFileSystem::Command)

namespace {
// The text clearAll() returns on success; anything else is the error message.
const QString ok = QStringLiteral("ok");

// A pedal with a list of two effects and these files besides FLST_SEQ.ZT2.
void fill(WriterFixture &f, const QStringList &files, const QString &bypass = QStringLiteral("BYPASS.ZD2"),
          int size = 8502)
{
    // Added before the other files, so the list is the first name the pedal reports; progress()
    // counts on that.
    f.pedal.fileSystem().addFile(
        QStringLiteral("FLST_SEQ.ZT2"),
        FlstSeqFile::compose({FlstSeqFile::service(bypass),
                              Section{8,
                                      {Record{QStringLiteral("FX01.ZD2"), QStringLiteral("1.00"), 0x10},
                                       Record{QStringLiteral("FX02.ZD2"), QStringLiteral("1.00"), 0x11}}}},
                             size));
    for (const QString &name : files)
        f.pedal.fileSystem().addFile(name, PedalFileSystem::pattern(100, name.size()));
}

QByteArray serviceOnly(const QString &bypass, int size)
{
    // The list expected after a successful clear: the service section alone, filled up to the
    // given size.
    return FlstSeqFile::compose({FlstSeqFile::service(bypass)}, size);
}
} // namespace

class ClearEffectsTest : public QObject
{
    Q_OBJECT

private slots:
    // The flag lives in a process-wide instance and successful rows leave it set, so it is reset
    // before every row.
    void init() { AppGlobalVariables::instance()->setFsIntegrityCheckRequired(false); }
    void keepsServiceFiles_data();
    void keepsServiceFiles();
    void serviceSectionCheck_data();
    void serviceSectionCheck();
    void refusedOutsideNormalModeOfGeneration2_data();
    void refusedOutsideNormalModeOfGeneration2();
    void emptyPedalGetsNoWrite();
    void failedListWriteIsRestored_data();
    void failedListWriteIsRestored();
    void failures_data();
    void failures();
    void progress();
};

void ClearEffectsTest::keepsServiceFiles_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<QString>("bypass");
    QTest::addColumn<int>("size");
    // The name in the service section and the list size both depend on the model, so a device, its
    // bypass name and its size belong together.
    QTest::newRow("G1 Four") << DeviceManager::G1_Four << "BYPASS.ZD2" << 8502;
    QTest::newRow("MS-70CDR+") << DeviceManager::MS_70CDR_Plus << "BLANK.ZD2" << 12324;
}

void ClearEffectsTest::keepsServiceFiles()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(QString, bypass);
    QFETCH(int, size);
    WriterFixture f(device);
    // The names probe the choice of files. Effects go whatever the letter case, as fx01.zd2 shows,
    // and so do .ZIC and .ZIR files. Names such as ir.zic, IR000.ZIR and BPM_MDL.ZIC share those
    // endings but stay, and ZD2 is a bare name without an extension.
    fill(f,
         {"fx01.zd2", "FX01.ZIC", "FX02.ZD2", "FX02.ZIR", "ir.zic", "IR000.ZIR", "IR001.ZIR", "BPM_MDL.ZIC",
          "BLANK.ZD2", "BYPASS.ZD2", "GUARDZDL.ZT2", "OTHER.BIN", "ZD2"},
         bypass, size);
    QCOMPARE(f.clearAll(), ok);
    // Ten of the fourteen files remain, in character code order, which puts the lower-case ir.zic
    // last. BLANK.ZD2 and BYPASS.ZD2 both stay, whichever of them the model's list names.
    QCOMPARE(f.pedalNames(),
             (QStringList{"BLANK.ZD2", "BPM_MDL.ZIC", "BYPASS.ZD2", "FLST_SEQ.ZT2", "GUARDZDL.ZT2",
                          "IR000.ZIR", "IR001.ZIR", "OTHER.BIN", "ZD2", "ir.zic"}));
    QCOMPARE(f.pedalFile(QStringLiteral("FLST_SEQ.ZT2")), serviceOnly(bypass, size));
    const FlstSeqFile::Parsed parsed = f.pedalFlst();
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.sections, QVector<Section>{FlstSeqFile::service(bypass)});
    // A successful clear sets the flag as well, because the pedal was changed.
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    QVERIFY(!f.pedal.isPcMode());
}

void ClearEffectsTest::serviceSectionCheck_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<QByteArray>("flst");
    QTest::addColumn<QString>("result");
    const QString invalid = QStringLiteral("Invalid FLST_SEQ.ZT2 service section");
    const QByteArray g1 = serviceOnly(QStringLiteral("BYPASS.ZD2"), 8502);
    const QByteArray plus = serviceOnly(QStringLiteral("BLANK.ZD2"), 12324);
    // QByteArray copies on write, so altering the copies leaves g1 intact for the other rows.
    QByteArray otherGroup = g1;
    otherGroup[4] = 7;
    QByteArray brokenOpen = g1;
    // Byte 3 is the zero that ends the open marker.
    brokenOpen[3] = 'x';
    QByteArray brokenClose = g1;
    // Byte 53 belongs to the close marker.
    brokenClose[53] = '>';
    QByteArray longBypass = g1;
    // By byte 36 the bypass name has to have ended with a zero.
    longBypass[36] = 'X';
    QTest::newRow("MS-70CDR+ with BLANK.ZD2") << DeviceManager::MS_70CDR_Plus << plus << ok;
    QTest::newRow("G1 Four with BLANK.ZD2")
        << DeviceManager::G1_Four << serviceOnly(QStringLiteral("BLANK.ZD2"), 8502) << invalid;
    QTest::newRow("MS-50G+ with BYPASS.ZD2") << DeviceManager::MS_50G_Plus << plus.left(0) + g1 << invalid;
    // A list shorter than the model's is a write cut short when it is the start of one of this model's
    // lists: it is replaced by a whole empty list. Any other short list fails.
    QByteArray strayBytes = g1.left(80);
    // The service section takes bytes 0 to 77, so byte 78 is the first one after it, where only
    // zeros or another section may follow.
    strayBytes[78] = 'x';
    // One byte short of a whole service section, yet still the start of this model's list, so it
    // is accepted.
    QTest::newRow("77 bytes") << DeviceManager::G1_Four << g1.left(77) << ok;
    QTest::newRow("78 bytes") << DeviceManager::G1_Four << g1.left(78) << ok;
    QTest::newRow("80 bytes") << DeviceManager::G1_Four << g1.left(80) << ok;
    // Also cut at 77 bytes, but the name in it is not the one G1 Four uses, so it is no start of
    // this model's list.
    QTest::newRow("77 bytes of a BLANK.ZD2 list")
        << DeviceManager::G1_Four << serviceOnly(QStringLiteral("BLANK.ZD2"), 8502).left(77) << invalid;
    QTest::newRow("80 bytes, not a section after the service section")
        << DeviceManager::G1_Four << strayBytes << invalid;
    QTest::newRow("group byte not checked") << DeviceManager::G1_Four << otherGroup << ok;
    QTest::newRow("open marker without its zero") << DeviceManager::G1_Four << brokenOpen << invalid;
    QTest::newRow("close marker broken") << DeviceManager::G1_Four << brokenClose << invalid;
    QTest::newRow("bypass name not ended") << DeviceManager::G1_Four << longBypass << invalid;
}

void ClearEffectsTest::serviceSectionCheck()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(QByteArray, flst);
    QFETCH(QString, result);
    WriterFixture f(device);
    f.pedal.fileSystem().addFile(QStringLiteral("FLST_SEQ.ZT2"), flst);
    // Gives an accepted row something to delete, and a refused row something that must survive.
    f.pedal.fileSystem().addFile(QStringLiteral("FX01.ZD2"), QByteArray(100, 'a'));
    const QVector<PedalFileSystem::File> before = f.pedal.fileSystem().files();
    QCOMPARE(f.clearAll(), result);
    // A bad service section has to be found before anything is written: same files, no change on
    // the pedal, flag still unset.
    if (result != ok) {
        QCOMPARE(f.pedal.fileSystem().files(), before);
        QVERIFY(!f.pedalWasChanged());
        QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
    } else {
        QVERIFY(!f.pedal.fileSystem().contains(QStringLiteral("FX01.ZD2")));
        // Whole or cut, the list left is the service section and zeros at the model's size.
        const QByteArray cleared = f.pedalFile(QStringLiteral("FLST_SEQ.ZT2"));
        // The size comes from the model and not from the list found: a G1 Four list cut to 77
        // bytes is whole again afterwards.
        QCOMPARE(cleared.size(), EffectListFile::fileSize(device));
        QCOMPARE(cleared.mid(78), QByteArray(cleared.size() - 78, '\0'));
    }
}

void ClearEffectsTest::refusedOutsideNormalModeOfGeneration2_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<bool>("normalMode");
    // Each row breaks one condition: the generation, the mode or the model being known.
    QTest::newRow("first generation") << DeviceManager::MS_50G << true;
    QTest::newRow("update mode") << DeviceManager::G1_Four << false;
    QTest::newRow("unknown model") << DeviceManager::UnknownDevice << true;
}

void ClearEffectsTest::refusedOutsideNormalModeOfGeneration2()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(bool, normalMode);
    // The unknown number does not build the fixture; it is put into f.device afterwards, before
    // clearAll() runs.
    WriterFixture f(device == DeviceManager::UnknownDevice ? DeviceManager::G1_Four : device);
    f.device = device;
    f.writerNormalMode = normalMode;
    fill(f, {"FX01.ZD2"});
    QCOMPARE(f.clearAll(), QStringLiteral("Clearing effects requires a generation 2 device in normal mode"));
    // fill() places files directly and logs no command, so an empty log shows that the refusal
    // came before anything was sent to the pedal.
    QVERIFY(f.pedal.commandLog().isEmpty());
}

void ClearEffectsTest::emptyPedalGetsNoWrite()
{
    WriterFixture f;
    f.pedal.fileSystem().addFile(QStringLiteral("FLST_SEQ.ZT2"),
                                 serviceOnly(QStringLiteral("BYPASS.ZD2"), 8502));
    f.pedal.fileSystem().addFile(QStringLiteral("BYPASS.ZD2"), QByteArray(10, 'b'));
    // The list already holds just the service section and BYPASS.ZD2 is a service file, so there
    // is nothing to do. Success without a change leaves the flag unset.
    QCOMPARE(f.clearAll(), ok);
    QVERIFY(!f.pedalWasChanged());
    QVERIFY(!AppGlobalVariables::instance()->fsIntegrityCheckRequired());
}

void ClearEffectsTest::failedListWriteIsRestored_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("result");
    const QString first =
        QStringLiteral("Error writing file FLST_SEQ.ZT2: invalid file name or file already exists");
    // The refused write-open is the one for the new list; the second, which puts the old list
    // back, succeeds. The first error is still returned.
    QTest::newRow("restored") << 1 << first;
    // Both write-opens are refused, so the message carries the original error and, on a second
    // line, the failed restore.
    QTest::newRow("restore fails too") << 2 << first + "\nCould not restore FLST_SEQ.ZT2: " + first;
}

void ClearEffectsTest::failedListWriteIsRestored()
{
    QFETCH(int, refusals);
    QFETCH(QString, result);
    WriterFixture f;
    fill(f, {"FX01.ZD2", "FX02.ZD2"});
    // Taken before clearing, since the old list is deleted before the new one is written.
    const QByteArray before = f.pedalFile(QStringLiteral("FLST_SEQ.ZT2"));
    for (int i = 1; i <= refusals; ++i)
        f.pedal.fileSystem().refuse(Command::OpenWrite, i);
    QCOMPARE(f.clearAll(), result);
    if (refusals == 1)
        QCOMPARE(f.pedalFile(QStringLiteral("FLST_SEQ.ZT2")), before);
    // No effect file was deleted after the failed list write.
    QVERIFY(f.pedal.fileSystem().contains(QStringLiteral("FX01.ZD2")));
    // Set even when the restore worked, because the list had been deleted and rewritten by then.
    QVERIFY(AppGlobalVariables::instance()->fsIntegrityCheckRequired());
}

void ClearEffectsTest::failures_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("occurrence");
    // True leaves the command without an answer, false has the pedal refuse it; the two lead to
    // different messages.
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("changed");
    // Commands: file list (find 1), list read (find 2, read-open 1), its delete (delete 1) and write
    // (write-open 1), verification read (find 3), deletes of FX01.ZD2 and FX02.ZD2 (deletes 2, 3), the
    // second file list (find 4).
    QTest::newRow("file list") << Command::FindFirst << 1 << true << "No answer Get File List" << false;
    QTest::newRow("list read") << Command::FindFirst << 2 << true << "No answer from device - Get File List"
                               << false;
    // The delete is refused and the files may be untouched, yet the flag is expected: from this
    // command on the pedal counts as changed.
    QTest::newRow("list delete") << Command::Delete << 1 << false << "Error deleting file FLST_SEQ.ZT2"
                                 << true;
    QTest::newRow("verification read")
        << Command::FindFirst << 3 << true << "No answer from device - Get File List" << true;
    // The third delete is FX02.ZD2, as the first is the list and the second FX01.ZD2.
    QTest::newRow("effect delete") << Command::Delete << 3 << false
                                   << "Could not delete FX02.ZD2: Error deleting file FX02.ZD2" << true;
    QTest::newRow("second file list") << Command::FindFirst << 4 << true << "No answer Get File List" << true;
}

void ClearEffectsTest::failures()
{
    QFETCH(Command, command);
    QFETCH(int, occurrence);
    QFETCH(bool, silent);
    QFETCH(QString, result);
    QFETCH(bool, changed);
    WriterFixture f;
    fill(f, {"FX01.ZD2", "FX02.ZD2"});
    const QVector<PedalFileSystem::File> before = f.pedal.fileSystem().files();
    if (silent)
        f.pedal.fileSystem().silence(command, occurrence);
    else
        f.pedal.fileSystem().refuse(command, occurrence);
    QCOMPARE(f.clearAll(), result);
    // PC mode has to be left after a failure at any of these steps too.
    QVERIFY(!f.pedal.isPcMode());
    QCOMPARE(AppGlobalVariables::instance()->fsIntegrityCheckRequired(), changed);
    // Only the two rows that fail while reading can promise the same files; later failures come
    // after the first attempted change.
    if (!changed)
        QCOMPARE(f.pedal.fileSystem().files(), before);
}

void ClearEffectsTest::progress()
{
    WriterFixture f;
    fill(f, {"FX01.ZD2", "KEEP.TXT", "FX02.ZIC"});
    QCOMPARE(f.clearAll(), ok);
    // Positions in the whole list of four names (FLST_SEQ.ZT2 first).
    QCOMPARE(f.progressSingle, (QStringList{"Deleting file: FX01.ZD2", "Deleting file: FX02.ZIC"}));
    // The index in the whole list divided by its length: FX01.ZD2 has index 1, giving 0.25, and
    // FX02.ZIC index 3, giving 0.75. KEEP.TXT is reported nowhere but still takes index 2.
    // Quarters are exact in a float, so the vectors can be compared directly.
    QCOMPARE(f.progressSingleValues, (QVector<float>{1.0f / 4, 3.0f / 4}));
}

QTEST_GUILESS_MAIN(ClearEffectsTest)
#include "tst_cleareffects.moc"
