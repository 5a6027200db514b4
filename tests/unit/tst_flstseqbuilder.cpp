/*
 * Checks the effect list FLST_SEQ.ZT2 that EffectsWriter::buildFlstSeqZt2() makes from a snapshot
 * of the effect table. Each test fills the snapshot of a Builder, whose build() hands it to the
 * writer, and then compares either the raw bytes or the sections that FlstSeqFile::parse() reads
 * back. The row index hash goes both ways: indexes put in beforehand are taken for their rows, and
 * those given out during the build are found in it afterwards. On failure the result is an error
 * text and the list comes back empty. No pedal is plugged in.
 */
#include "support/EffectCatalogue.h"
#include "support/FlstSeqFile.h"
#include "support/SimulatedMidiSystem.h"
#include "support/VirtualClock.h"
#include "catalogue/EffectFile.h"
#include "jobs/EffectsWriter.h"
#include "device/MidiPorts.h"

#include <QTest>

#include <memory>

using Record = FlstSeqFile::Record;
using Section = FlstSeqFile::Section;
using Row = EffectsWriter::RowSnapshot;

namespace {
// Type numbers of the G1 Four: DYNAMICS 1, DRIVE 3, SFX 7, DELAY 8.
const QString ok = QStringLiteral("ok");

// The port factory given to the writer captures this object and its clock, so a Builder must stay
// where it was made; the tests keep it as a local variable.
struct Builder
{
    VirtualClock clock;
    SimulatedMidiSystem system{&clock};
    EffectCatalogue catalogue;
    // Declared after the clock, the system and the catalogue, and so destroyed before them.
    std::unique_ptr<EffectsWriter> writer;
    EffectsWriter::Snapshot snapshot;

    explicit Builder(DeviceManager::DeviceNumber device = DeviceManager::G1_Four)
    {
        writer =
            std::make_unique<EffectsWriter>(PedalAccess{[this] { return system.createPorts(); }, &clock});
        snapshot.device = device;
        snapshot.deviceName = QStringLiteral("test model");
        // Normal mode is the default here; tests of update mode clear the flag before they build
        // again.
        snapshot.normalMode = true;
    }

    // A row of a new effect (to upload) whose file has this name on the pedal, index and type code.
    Row &add(const QString &inDevice, quint32 index, const QString &type, bool fromResource = true,
             const QString &version = QStringLiteral("1.20"))
    {
        EffectFile *file = catalogue.file(inDevice, index, version, 1, {snapshot.device});
        file->setInDeviceFileName(inDevice);
        // Differs from the name on the pedal by its folder, so the error texts show which of the
        // two they quote.
        file->setFileName(QStringLiteral("effects_zd2/") + inDevice);
        // The writer derives the group number from this text, for example 8 from "DELAY".
        file->setTypeInDevice(type);
        Row row;
        // The row number is the position in the snapshot, from 0, and the key in the row index
        // hash.
        row.row = snapshot.rows.size();
        row.checked = true;
        row.available = true;
        row.isFromResource = fromResource;
        row.action = EffectManager::UploadAction;
        row.file = file;
        row.effectName = inDevice;
        snapshot.rows.append(row);
        // Use the reference before the next add(): appending may move the rows.
        return snapshot.rows.last();
    }

    QString build(QByteArray &flst, QHash<int, quint32> &rowIndex)
    {
        // The snapshot is handed over at each build, so a test may change it and build again with
        // the same Builder.
        writer->setSnapshot(snapshot);
        return writer->buildFlstSeqZt2(flst, rowIndex);
    }
    // Starts with an empty hash, so no index is preset; the result text comes out through the
    // parameter.
    FlstSeqFile::Parsed build(QString &result)
    {
        QByteArray flst;
        QHash<int, quint32> rowIndex;
        result = build(flst, rowIndex);
        return FlstSeqFile::parse(flst);
    }
};

// The section that opens each list, with the name used by the G1 Four, the default device of
// Builder.
Section bypass()
{
    return FlstSeqFile::service(QStringLiteral("BYPASS.ZD2"));
}
} // namespace

class FlstSeqBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyListIsTheServiceSection_data();
    void emptyListIsTheServiceSection();
    void groupsInAscendingOrder();
    void keptInstalledEffectsUseTheirPedalMarks();
    void duplicateNamesFail();
    void renumberingOfRepeatedIndexes_data();
    void renumberingOfRepeatedIndexes();
    void unknownRecords();
    void sizeLimit_data();
    void sizeLimit();
    void versionAndNameFields_data();
    void versionAndNameFields();
    void failures_data();
    void failures();
};

// The size depends on the device, not on the number of effects. Both are whole numbers of 26-byte
// units: 327 * 26 = 8502 and 474 * 26 = 12324.
void FlstSeqBuilderTest::emptyListIsTheServiceSection_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<QString>("bypassName");
    QTest::addColumn<int>("size");
    QTest::newRow("G1 Four") << DeviceManager::G1_Four << "BYPASS.ZD2" << 8502;
    QTest::newRow("G5n") << DeviceManager::G5n << "BYPASS.ZD2" << 8502;
    QTest::newRow("MS-50G+") << DeviceManager::MS_50G_Plus << "BLANK.ZD2" << 12324;
    QTest::newRow("MS-70CDR+") << DeviceManager::MS_70CDR_Plus << "BLANK.ZD2" << 12324;
}

void FlstSeqBuilderTest::emptyListIsTheServiceSection()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(QString, bypassName);
    QFETCH(int, size);
    Builder builder(device);
    QByteArray flst;
    QHash<int, quint32> rowIndex;
    QCOMPARE(builder.build(flst, rowIndex), ok);

    // The service section byte by byte: open marker, bypass record, close marker, then zeros.
    QByteArray expected(size, '\0');
    // Marker, record and marker take 26 bytes each, at 0, 26 and 52, so the section ends at 78.
    expected.replace(0, 3, ">>>");
    expected.replace(26, bypassName.size(), bypassName.toLatin1());
    // Within a record the name takes 13 bytes and the version 5, so byte 18 is the first after
    // them. The bypass record's version and index stay zero.
    expected[26 + 18] = 1;
    expected.replace(52, 3, "<<<");
    QCOMPARE(flst, expected);
    // The bytes are already proven above, so this tests the parser, on which the later tests rely.
    const FlstSeqFile::Parsed parsed = FlstSeqFile::parse(flst);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.sections, QVector<Section>{FlstSeqFile::service(bypassName)});
}

// Rows come in the order SFX, DYNAMICS, DRIVE, SFX, and the sections must come out by type number:
// 1, 3, 7. Inside a section the rows keep their order.
void FlstSeqBuilderTest::groupsInAscendingOrder()
{
    Builder builder;
    builder.add(QStringLiteral("SFX1.ZD2"), 0x100, QStringLiteral("SFX"));
    builder.add(QStringLiteral("DYN1.ZD2"), 0x200, QStringLiteral("DYNAMICS"));
    builder.add(QStringLiteral("DRV1.ZD2"), 0x300, QStringLiteral("DRIVE"));
    builder.add(QStringLiteral("SFX2.ZD2"), 0x400, QStringLiteral("SFX"));
    // Neither this row nor the unavailable one may be written, so no section for group 8 is
    // expected.
    Row &unchecked = builder.add(QStringLiteral("OFF.ZD2"), 0x500, QStringLiteral("DELAY"));
    unchecked.checked = false;
    Row &unavailable = builder.add(QStringLiteral("GONE.ZD2"), 0x600, QStringLiteral("DELAY"));
    unavailable.available = false;

    QByteArray flst;
    QHash<int, quint32> rowIndex;
    QCOMPARE(builder.build(flst, rowIndex), ok);
    const FlstSeqFile::Parsed parsed = FlstSeqFile::parse(flst);
    QCOMPARE(parsed.error, QString());
    const QVector<Section> expected{
        bypass(),
        {1, {{"DYN1.ZD2", "1.20", 0x200}}},
        {3, {{"DRV1.ZD2", "1.20", 0x300}}},
        {7, {{"SFX1.ZD2", "1.20", 0x100}, {"SFX2.ZD2", "1.20", 0x400}}},
    };
    QCOMPARE(parsed.sections, expected);
    // The group sections start right after the service section.
    QCOMPARE(flst.mid(78, 5), QByteArray(">>>\0\1", 5));
    // Filled up with the same size as an empty list. In the five marker bytes above, the last is
    // the group number, 1 for DYNAMICS.
    QCOMPARE(flst.size(), 8502);
    // Rows 4 and 5 were skipped and get no entry.
    const QHash<int, quint32> written{{0, 0x100}, {1, 0x200}, {2, 0x300}, {3, 0x400}};
    QCOMPARE(rowIndex, written);
}

void FlstSeqBuilderTest::keptInstalledEffectsUseTheirPedalMarks()
{
    Builder builder;
    // An installed effect that stays: group, name and version as the pedal holds them, not the catalogue's.
    Row &kept = builder.add(QStringLiteral("NEWNAME.ZD2"), 0x700, QStringLiteral("DELAY"));
    // No action in normal mode makes this an effect that stays. Group 9 differs on purpose from
    // the 8 that DELAY would give.
    kept.action = EffectManager::NoneAction;
    kept.groupInDevice = 9;
    kept.fileNameInDevice = QStringLiteral("OLDNAME.ZD2");
    kept.versionInDevice = QStringLiteral("1.01");
    // The caller supplies the index of row 0; it must win over the catalogue's 0x700.
    QHash<int, quint32> rowIndex{{0, 0x12345}};
    QByteArray flst;
    QCOMPARE(builder.build(flst, rowIndex), ok);
    // The parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(FlstSeqFile::parse(flst).sections,
             (QVector<Section>{bypass(), {9, {{"OLDNAME.ZD2", "1.01", 0x12345}}}}));

    // In update mode the same row is an effect to write: the catalogue's name, version and group.
    builder.snapshot.normalMode = false;
    // Cleared so that the index comes from the catalogue too: 0x700, not the 0x12345 still stored
    // for row 0.
    rowIndex.clear();
    QCOMPARE(builder.build(flst, rowIndex), ok);
    QCOMPARE(FlstSeqFile::parse(flst).sections,
             (QVector<Section>{bypass(), {8, {{"NEWNAME.ZD2", "1.20", 0x700}}}}));
}

// Names are compared without regard to case, and across groups: the two rows are of different
// types. The later row is reported as the current file.
void FlstSeqBuilderTest::duplicateNamesFail()
{
    Builder builder;
    builder.add(QStringLiteral("ECHO.ZD2"), 0x10, QStringLiteral("DELAY"));
    builder.add(QStringLiteral("echo.zd2"), 0x11, QStringLiteral("REVERB"));
    QByteArray flst;
    QHash<int, quint32> rowIndex;
    QCOMPARE(
        builder.build(flst, rowIndex),
        QStringLiteral("Effect file echo.zd2 has a duplicate file name\n\nCurrent file: effects_zd2/echo.zd2"
                       "\n\nPrevious file: effects_zd2/ECHO.ZD2"));
    QVERIFY(flst.isEmpty());
}

void FlstSeqBuilderTest::renumberingOfRepeatedIndexes_data()
{
    QTest::addColumn<bool>("renumber");
    QTest::addColumn<bool>("fromResource");
    QTest::addColumn<bool>("firstFromHash");
    QTest::addColumn<QString>("result");
    // In the order A, B, C, D, although the test adds D first.
    QTest::addColumn<QVector<quint32>>("indexes");
    const QString duplicate =
        QStringLiteral("Effect file B.ZD2 has a duplicate effect index: 0x00000042\n\n"
                       "Current file: effects_zd2/B.ZD2\n\nPrevious file: effects_zd2/A.ZD2");
    // Rows A, B, C share the index 0x42; D already uses 0xFC0001 from the catalogue.
    QTest::newRow("folder effects renumbered")
        << true << false << false << ok << QVector<quint32>{0x42, 0xFC0002, 0xFC0003, 0xFC0001};
    // A keeps 0x42 as the first to use it. Renumbering would give B the next free number, 0xFC0002
    // since D holds 0xFC0001; with it off, B is an error.
    QTest::newRow("renumbering off") << false << false << false << duplicate << QVector<quint32>{};
    // An index supplied by the caller is not replaced, so the clash is an error even with
    // renumbering on.
    QTest::newRow("index from the caller") << true << false << true << duplicate << QVector<quint32>{};
    // The origin of the effects makes no difference: same numbers as in the first row.
    QTest::newRow("catalogue effects renumbered too")
        << true << true << false << ok << QVector<quint32>{0x42, 0xFC0002, 0xFC0003, 0xFC0001};
}

void FlstSeqBuilderTest::renumberingOfRepeatedIndexes()
{
    QFETCH(bool, renumber);
    QFETCH(bool, fromResource);
    QFETCH(bool, firstFromHash);
    QFETCH(QString, result);
    QFETCH(QVector<quint32>, indexes);
    Builder builder;
    builder.snapshot.changeEffectIndexOnRepeat = renumber;
    // D becomes row 0, then A, B and C rows 1 to 3.
    builder.add(QStringLiteral("D.ZD2"), 0xFC0001, QStringLiteral("DELAY"), fromResource);
    builder.add(QStringLiteral("A.ZD2"), 0x42, QStringLiteral("DELAY"), fromResource);
    builder.add(QStringLiteral("B.ZD2"), 0x42, QStringLiteral("DELAY"), fromResource);
    builder.add(QStringLiteral("C.ZD2"), 0x42, QStringLiteral("DELAY"), fromResource);
    QHash<int, quint32> rowIndex;
    // Key 2 is row B, the second user of 0x42, not A.
    if (firstFromHash)
        rowIndex.insert(2, 0x42);
    QByteArray flst;
    QCOMPARE(builder.build(flst, rowIndex), result);
    if (result != ok)
        return;
    // Section 0 is the service section and all four rows are DELAY, so section 1 holds them in row
    // order. value() gives an empty section, not a crash, if it is absent.
    QCOMPARE(FlstSeqFile::parse(flst).sections.value(1).records,
             (QVector<Record>{{"D.ZD2", "1.20", indexes[3]},
                              {"A.ZD2", "1.20", indexes[0]},
                              {"B.ZD2", "1.20", indexes[1]},
                              {"C.ZD2", "1.20", indexes[2]}}));
    // The new numbers must come back in the hash, since the caller cannot know them otherwise.
    QCOMPARE(rowIndex.value(2), indexes[1]);
    QCOMPARE(rowIndex.value(3), indexes[2]);
}

// Records on the pedal that match no row are carried over, except those with the indexes 0xFB1234
// and 0xFC0000, which are dropped. 0xFD0000, just past the 0xFC numbers, is kept.
void FlstSeqBuilderTest::unknownRecords()
{
    Builder builder;
    builder.add(QStringLiteral("ECHO.ZD2"), 0x10, QStringLiteral("DELAY"));
    const Record foreign{QStringLiteral("FOREIGN.ZD2"), QStringLiteral("2.00"), 0x9000};
    const Record temporaryFb{QStringLiteral("TMPB.ZD2"), QStringLiteral("1.00"), 0xFB1234};
    const Record temporaryFc{QStringLiteral("TMPC.ZD2"), QStringLiteral("1.00"), 0xFC0000};
    const Record edge{QStringLiteral("EDGE.ZD2"), QStringLiteral("1.00"), 0xFD0000};
    // The key is the group number, the value the raw records one after another.
    builder.snapshot.flstUnknownEffects.insert(8, FlstSeqFile::rawRecord(temporaryFb) +
                                                      FlstSeqFile::rawRecord(foreign));
    builder.snapshot.flstUnknownEffects.insert(2, FlstSeqFile::rawRecord(temporaryFc) +
                                                      FlstSeqFile::rawRecord(edge));
    QString result;
    FlstSeqFile::Parsed parsed = builder.build(result);
    QCOMPARE(result, ok);
    // Group 2 exists only through an unknown record. In group 8 the row comes first, then the
    // unknown record.
    const QVector<Section> expected{bypass(), {2, {edge}}, {8, {{"ECHO.ZD2", "1.20", 0x10}, foreign}}};
    QCOMPARE(parsed.sections, expected);

    // Update mode writes no unknown record.
    builder.snapshot.normalMode = false;
    parsed = builder.build(result);
    QCOMPARE(parsed.sections, (QVector<Section>{bypass(), {8, {{"ECHO.ZD2", "1.20", 0x10}}}}));

    // An unknown record that repeats a catalogue index is a duplicate.
    builder.snapshot.normalMode = true;
    // Group 9, while ECHO.ZD2 is in group 8: indexes must be unique in the whole list, not just in
    // a section. Normal mode is back on because update mode would leave the record out.
    builder.snapshot.flstUnknownEffects.insert(
        9, FlstSeqFile::rawRecord(Record{QStringLiteral("OLD.ZD2"), QStringLiteral("1.00"), 0x10}));
    builder.build(result);
    // For an unknown record the index is printed without padding, 0x10; between two rows it has
    // eight digits, as in 0x00000042.
    QCOMPARE(result, QStringLiteral("Effect file OLD.ZD2 has a duplicate effect index: 0x10\n\n"
                                    "Current file: FLST_SEQ.ZT2, unknown effect: OLD.ZD2\n\n"
                                    "Previous file: effects_zd2/ECHO.ZD2"));
}

void FlstSeqBuilderTest::sizeLimit_data()
{
    QTest::addColumn<DeviceManager::DeviceNumber>("device");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("groups");
    QTest::addColumn<bool>("fits");
    // 78 bytes of service section, 26 per record and 52 per group section.
    QTest::newRow("G1 Four, one group, full") << DeviceManager::G1_Four << (8502 - 78 - 52) / 26 << 1 << true;
    // One group leaves 8502 - 78 - 52 = 8372 bytes, exactly 322 records. The full list has no byte
    // to spare, so a 323rd record must fail.
    QTest::newRow("G1 Four, one group, one more")
        << DeviceManager::G1_Four << (8502 - 78 - 52) / 26 + 1 << 1 << false;
    // Three groups cost 156 bytes of markers and leave 8268, exactly 318 records.
    QTest::newRow("G1 Four, three groups, full")
        << DeviceManager::G1_Four << (8502 - 78 - 3 * 52) / 26 << 3 << true;
    QTest::newRow("G1 Four, three groups, one more")
        << DeviceManager::G1_Four << (8502 - 78 - 3 * 52) / 26 + 1 << 3 << false;
    // The larger list has 12324 - 78 - 52 = 12194 bytes free, exactly 469 records.
    QTest::newRow("MS-60B+, full") << DeviceManager::MS_60B_Plus << (12324 - 78 - 52) / 26 << 1 << true;
    QTest::newRow("MS-60B+, one more")
        << DeviceManager::MS_60B_Plus << (12324 - 78 - 52) / 26 + 1 << 1 << false;
}

void FlstSeqBuilderTest::sizeLimit()
{
    QFETCH(DeviceManager::DeviceNumber, device);
    QFETCH(int, records);
    QFETCH(int, groups);
    QFETCH(bool, fits);
    Builder builder(device);
    const QStringList types{QStringLiteral("DYNAMICS"), QStringLiteral("FILTER"), QStringLiteral("DRIVE")};
    // Names and indexes are all different, so only the size can fail. The remainder spreads the
    // rows evenly: with three groups 318 records make 106 each, with one group all are DYNAMICS.
    // "groups" may not exceed the number of types listed.
    for (int i = 0; i < records; ++i)
        builder.add(QStringLiteral("E%1.ZD2").arg(i), quint32(0x1000 + i), types.at(i % groups));
    QByteArray flst;
    QHash<int, quint32> rowIndex;
    const QString result = builder.build(flst, rowIndex);
    if (!fits) {
        QCOMPARE(result, QStringLiteral("FLST_SEQ.ZT2 size exceeded"));
        QVERIFY(flst.isEmpty());
        return;
    }
    QCOMPARE(result, ok);
    const FlstSeqFile::Parsed parsed = FlstSeqFile::parse(flst);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.size, DeviceManager::isMsPlusDevice(device) ? 12324 : 8502);
    int total = 0;
    // Skips the service section, whose bypass record is not one of the rows.
    for (const Section &section : parsed.sections.mid(1))
        total += section.records.size();
    QCOMPARE(total, records);
}

// The expected fields contain zero bytes, so each QByteArray is given its length; without it the
// text would end at the first zero.
void FlstSeqBuilderTest::versionAndNameFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("nameField");
    QTest::addColumn<QByteArray>("versionField");
    QTest::newRow("four characters") << "A.ZD2"
                                     << "1.20" << QByteArray("A.ZD2\0\0\0\0\0\0\0\0", 13)
                                     << QByteArray("1.20\0", 5);
    QTest::newRow("three characters")
        << "A.ZD2"
        << "1.2" << QByteArray("A.ZD2\0\0\0\0\0\0\0\0", 13) << QByteArray("1.2\0\0", 5);
    // The version field is 5 bytes with a closing zero, so the fifth character is dropped without
    // an error: "1.205" becomes "1.20".
    QTest::newRow("five characters cut")
        << "A.ZD2"
        << "1.205" << QByteArray("A.ZD2\0\0\0\0\0\0\0\0", 13) << QByteArray("1.20\0", 5);
    // The longest name that fits: 12 bytes and the closing zero fill the 13-byte field.
    QTest::newRow("twelve-byte name")
        << "ABCDEFGH.ZD2"
        << "1.00" << QByteArray("ABCDEFGH.ZD2\0", 13) << QByteArray("1.00\0", 5);
}

void FlstSeqBuilderTest::versionAndNameFields()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QByteArray, nameField);
    QFETCH(QByteArray, versionField);
    Builder builder;
    // Four different bytes in the index show the byte order in the record.
    builder.add(name, 0x01020304, QStringLiteral("DELAY"), true, version);
    QByteArray flst;
    QHash<int, quint32> rowIndex;
    QCOMPARE(builder.build(flst, rowIndex), ok);
    // The first effect record: 78 bytes of service section and the group's 26-byte open marker
    // come before it.
    const QByteArray record = flst.mid(104, 26);
    QCOMPARE(record.left(13), nameField);
    QCOMPARE(record.mid(13, 5), versionField);
    // Byte 18 is 1 as in the bypass record, then the index with its lowest byte first, 04 03 02
    // 01, then three zeros: 13 + 5 + 8 = 26 bytes.
    QCOMPARE(record.mid(18), QByteArray("\1\4\3\2\1\0\0\0", 8));
}

void FlstSeqBuilderTest::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("installedName");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("result");
    // Held as int to match the column; failures() casts it back to an action.
    const int upload = EffectManager::UploadAction;
    const int none = EffectManager::NoneAction;
    // -1 and 256 lie just outside the range of one byte on either side.
    QTest::newRow("kept effect without group")
        << "A.ZD2"
        << "DELAY" << none << -1 << "A.ZD2" << true << "Installed effect group is unknown";
    QTest::newRow("kept effect with group 256")
        << "A.ZD2"
        << "DELAY" << none << 256 << "A.ZD2" << true << "Installed effect group is unknown";
    // The group is valid here, so the build gets as far as the name.
    QTest::newRow("kept effect without name")
        << "A.ZD2"
        << "DELAY" << none << 8 << "" << true << "Installed effect file name is empty";
    // A new effect without a name gives the same text as an installed one, though nothing is
    // installed.
    QTest::newRow("new effect without name")
        << ""
        << "DELAY" << upload << -1 << "" << true << "Installed effect file name is empty";
    // The empty type stands between the two spaces; "test model" is the device name set by
    // Builder.
    QTest::newRow("no type code") << "A.ZD2"
                                  << "" << upload << -1 << "" << true
                                  << "Type  is not defined for device test model";
    QTest::newRow("no effect file") << "A.ZD2"
                                    << "DELAY" << upload << -1 << "" << false << "Effect file not found";
    // Nine letters and ".ZD2" make 13 bytes, which would leave no room for the closing zero.
    // Unlike a long version, a long name is refused, not cut.
    QTest::newRow("thirteen-byte name")
        << "ABCDEFGHI.ZD2"
        << "DELAY" << upload << -1 << "" << true
        << "Effect file ABCDEFGHI.ZD2 has a name that does not fit FLST_SEQ.ZT2 (at most 12 bytes)\n\n"
           "Current file: effects_zd2/ABCDEFGHI.ZD2";
    // Only five characters, but the first does not exist in Latin-1. It is refused with the text
    // for long names.
    QTest::newRow("name outside 8 bits")
        << QString::fromUtf8("Ω.ZD2") << "DELAY" << upload << -1 << "" << true
        << QString::fromUtf8(
               "Effect file Ω.ZD2 has a name that does not fit FLST_SEQ.ZT2 (at most 12 bytes)\n\n"
               "Current file: effects_zd2/Ω.ZD2");
}

void FlstSeqBuilderTest::failures()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(int, action);
    QFETCH(int, group);
    QFETCH(QString, installedName);
    QFETCH(bool, withFile);
    QFETCH(QString, result);
    Builder builder;
    // A good row comes first, so the failure happens with one effect already handled.
    builder.add(QStringLiteral("FIRST.ZD2"), 0x1, QStringLiteral("DELAY"));
    Row &row = builder.add(name, 0x2, type);
    row.action = EffectManager::Action(action);
    row.groupInDevice = group;
    row.fileNameInDevice = installedName;
    if (!withFile)
        row.file = nullptr;
    // Starts with old content to prove that a failed build empties the list and does not merely
    // leave it alone.
    QByteArray flst("left over");
    QHash<int, quint32> rowIndex;
    QCOMPARE(builder.build(flst, rowIndex), result);
    QVERIFY(flst.isEmpty());
    // What was given out before the failure stays.
    QCOMPARE(rowIndex.value(0), 0x1u);
}

QTEST_GUILESS_MAIN(FlstSeqBuilderTest)
#include "tst_flstseqbuilder.moc"
