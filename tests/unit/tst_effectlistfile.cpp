// The effect list file as a whole: which short files are a list cut short by a write, for a model.
#include "support/FlstSeqFile.h"
#include "jobs/EffectListFile.h"

#include <QTest>

using Record = FlstSeqFile::Record;
using Section = FlstSeqFile::Section;

// Checks EffectListFile against byte images that FlstSeqFile composes. The empty list must equal
// the composed one byte for byte; a short list must get the right verdict on whether it was cut
// and, apart from that, on whether it can be taken as it stands. Qt Test calls the _data slot
// first and then runs the slot of the same name once per row.
class EffectListFileTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyList_data();
    void emptyList();
    void cutList_data();
    void cutList();
};

void EffectListFileTest::emptyList_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<QString>("bypass");
    QTest::addColumn<int>("size");
    // Both sizes are whole numbers of 26-byte records: 8502 bytes are 327 records, 12324 bytes are
    // 474.
    QTest::newRow("G1 Four") << DeviceManager::G1_Four << "BYPASS.ZD2" << 8502;
    QTest::newRow("MS-50G+") << DeviceManager::MS_50G_Plus << "BLANK.ZD2" << 12324;
}

void EffectListFileTest::emptyList()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(QString, bypass);
    QFETCH(int, size);
    QCOMPARE(EffectListFile::emptyList(device), FlstSeqFile::compose({FlstSeqFile::service(bypass)}, size));
}

void EffectListFileTest::cutList_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("readable");

    const DeviceManager::DeviceNumber g1 = DeviceManager::G1_Four;
    const DeviceManager::DeviceNumber plus = DeviceManager::MS_70CDR_Plus;
    const Section service = FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"));
    const Section delay{3, {Record{"DELAY.ZD2", "1.00", 0x08000001}, Record{"ECHO.ZD2", "1.10", 0x08000002}}};
    const Section reverb{7, {Record{"HALL.ZD2", "1.00", 0x09000001}}};
    const QByteArray whole = FlstSeqFile::compose({service, delay, reverb}, 8502);
    const QByteArray wholePlus =
        FlstSeqFile::compose({FlstSeqFile::service(QStringLiteral("BLANK.ZD2")), delay}, 12324);
    // 3 service records, then the delay section (4 records) and the reverb section (3).
    const int delayEnd = 7 * 26;
    // Counted from zero, records 0 to 2 are the service section, 3 to 6 the delay section and 7 to
    // 9 the reverb section, so these ends fall at bytes 182 and 260.
    const int reverbEnd = 10 * 26;

    QTest::newRow("whole") << g1 << whole << false << false;
    QTest::newRow("one byte short of whole") << g1 << whole.left(8501) << true << false;
    QTest::newRow("no bytes") << g1 << QByteArray() << true << false;
    QTest::newRow("in the service section") << g1 << whole.left(40) << true << false;
    QTest::newRow("service section only") << g1 << whole.left(78) << true << true;
    // Byte 130 lies between the records of DELAY.ZD2 and ECHO.ZD2: a record boundary, but the
    // delay section has no closing record yet.
    QTest::newRow("inside a section, on a record") << g1 << whole.left(5 * 26) << true << false;
    QTest::newRow("inside a record") << g1 << whole.left(5 * 26 + 9) << true << false;
    QTest::newRow("after a section") << g1 << whole.left(delayEnd) << true << true;
    QTest::newRow("in the zeros after the last section") << g1 << whole.left(reverbEnd + 30) << true << false;
    QTest::newRow("a block of the zeros") << g1 << whole.left(reverbEnd + 26) << true << true;
    QTest::newRow("MS Plus, one byte short") << plus << wholePlus.left(12323) << true << false;
    // The size of a whole G1 Four list is just another record boundary in the zeros here, hence a
    // readable cut.
    QTest::newRow("MS Plus, the G1 Four's size") << plus << wholePlus.left(8502) << true << true;

    // Not a list this program writes for the model.
    QTest::newRow("another model's service effect") << g1 << wholePlus.left(100) << false << false;
    // The service effect's name starts at byte 26. BYPASS.ZD2 and BLANK.ZD2 share their B, so 27
    // bytes still fit the model and the 28th tells them apart.
    QTest::newRow("another model's, before its name differs") << g1 << wholePlus.left(27) << true << false;
    QTest::newRow("another model's, once its name differs") << g1 << wholePlus.left(28) << false << false;
    QTest::newRow("G1 Four list on an MS Plus") << plus << whole.left(100) << false << false;
    QByteArray descending = FlstSeqFile::compose({service, reverb, delay}, 8502);
    QTest::newRow("groups descending") << g1 << descending.left(12 * 26) << false << false;
    QByteArray closedOther = whole.left(delayEnd);
    // Byte 4 of the closing record, at 156 + 4, now says 4 while the section was opened for group
    // 3.
    closedOther[delayEnd - 26 + 4] = 4;
    QTest::newRow("section closed with another group") << g1 << closedOther << false << false;
    QByteArray emptyRecord = whole.left(delayEnd);
    emptyRecord.replace(4 * 26, 26, QByteArray(26, '\0'));
    QTest::newRow("empty record inside a section") << g1 << emptyRecord << false << false;
    QByteArray notInstalled = whole.left(delayEnd);
    notInstalled[4 * 26 + 18] = 2;
    QTest::newRow("record not installed") << g1 << notInstalled << false << false;
    QByteArray strayByte = whole.left(reverbEnd + 30);
    // The length is that of the cut row with 290 bytes; this one nonzero byte in the tail turns
    // the verdict.
    strayByte[reverbEnd + 29] = 1;
    QTest::newRow("a byte after the last section") << g1 << strayByte << false << false;
    QByteArray recordOutside = whole.left(delayEnd + 26);
    // Overwrites the start of the reverb section's opening record, so a named record follows the
    // closed delay section directly.
    recordOutside.replace(delayEnd, 9, "STRAY.ZD2");
    QTest::newRow("a record outside a section") << g1 << recordOutside << false << false;
}

void EffectListFileTest::cutList()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(QByteArray, list);
    QFETCH(bool, cut);
    QFETCH(bool, readable);
    // Starts as the opposite of the expected value, so a call that leaves the flag unwritten fails
    // the row.
    bool takenAsItStands = !readable;
    QCOMPARE(EffectListFile::isCut(list, device, &takenAsItStands), cut);
    QCOMPARE(takenAsItStands, readable);
}

QTEST_GUILESS_MAIN(EffectListFileTest)
#include "tst_effectlistfile.moc"
