// The parsers of the user's effect files: ZDL and ZD2 size limits at both edges, header fields, name
// and type rules, the TXE1 text, the ICON section, companion files with their priority and literal
// names, the ZIR limits, and the records a parsed file fills.
#include "support/EffectFileBytes.h"
#include "support/LogTail.h"

#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "device/DeviceDefs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace EffectFileBytes;

// Builds effect files in memory, writes them to a temporary folder and checks what EffectManager's
// parsers make of them. In the parser tests a _data slot supplies the bytes or names and the
// expected outcome, and the slot of the same name passes them through parse(). That helper leaves
// the filled records in m_effect and m_file and the logged lines in m_lines, and the test then
// compares these. Log texts are compared word for word, so a changed message in a parser needs the
// same change here. findFileInFolder() skips parse() and calls the folder lookup directly on empty
// files.
class tst_EffectFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test and calls init() before every test and every
    // data row, so the log reader outlives the folder and the records.
    void initTestCase();
    void init();

    // Qt Test finds a test's rows by name: the slot with the _data suffix runs first and fills the
    // table. Renaming one of the pair without the other leaves the test without its rows. Both
    // must stay private slots to be found.
    void zdlSizeLimits_data();
    void zdlSizeLimits();
    void zdlNames_data();
    void zdlNames();
    void zdlTypeBytes_data();
    void zdlTypeBytes();
    void zdlVersion_data();
    void zdlVersion();
    void zdlRecords();
    void zdlPngCompanion_data();
    void zdlPngCompanion();

    void zd2SizeLimits_data();
    void zd2SizeLimits();
    void zd2Header_data();
    void zd2Header();
    void zd2Description_data();
    void zd2Description();
    void zd2IconSection_data();
    void zd2IconSection();
    void zd2Companions_data();
    void zd2Companions();
    void zd2Records();

    void findFileInFolder_data();
    void findFileInFolder();

private:
    // Writes the files into a fresh folder and parses the named one; the lines it logged are in m_lines.
    bool parse(const Files &files, const QString &name, const QSet<QString> &used = {});
    // Gives the full path of a name inside the current row's folder, so m_dir must exist; the
    // _data slots therefore cannot rely on it for their expected paths.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Shared by the whole run and emptied by parse() just before each parser call.
    std::unique_ptr<LogTail> m_log;
    // Owns the folder on disk: replacing or destroying the object removes the folder with its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Effect> m_effect;
    // Filled by the parser through a raw pointer while ownership stays here. Like m_effect, it
    // describes the latest parse() call and is replaced by the next one.
    std::unique_ptr<EffectFile> m_file;
    QStringList m_lines;
};

void tst_EffectFiles::initTestCase()
{
    // parse() uses m_log without a check, so it has to be in place before the first row runs.
    m_log = std::make_unique<LogTail>();
}

void tst_EffectFiles::init()
{
    // A new folder for each row keeps one row's companions from being found by the next, which
    // would change the icon and ZIR results.
    m_dir = std::make_unique<QTemporaryDir>();
    m_effect = std::make_unique<Effect>();
    m_file = std::make_unique<EffectFile>();
}

// Returns the parser's verdict. Trouble with the setup ends the program through qFatal instead,
// since a false here would look like a file the parser refused, and the Qt Test check macros use a
// bare return that a bool method cannot have.
bool tst_EffectFiles::parse(const Files &files, const QString &name, const QSet<QString> &used)
{
    if (!writeFiles(m_dir->path(), files))
        qFatal("cannot write the files");
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(name));
    // New records for every call, because a test may parse twice, as zdlRecords() does, and the
    // second result must not be mixed with the first.
    m_effect = std::make_unique<Effect>();
    m_file = std::make_unique<EffectFile>();
    // Throws away whatever was logged up to now. Tests compare m_lines.first() or the complete
    // list, so an earlier line would make them fail.
    m_log->take();
    // The suffix picks the parser in either letter case, so "COMP-v1.00.ZDL" goes to the ZDL one.
    // Every other name goes to the ZD2 parser.
    const bool zdl = name.endsWith(QLatin1String(".zdl"), Qt::CaseInsensitive);
    const bool parsed = zdl ? EffectManager::parseZdlFile(&file, m_effect.get(), m_file.get(), used)
                            : EffectManager::parseZd2File(&file, m_effect.get(), m_file.get(), used);
    m_lines = m_log->take();
    return parsed;
}

// --- ZDL ------------------------------------------------------------------------------------------------

void tst_EffectFiles::zdlSizeLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    // Each limit is tested by the last size on one side and the first on the other: 1024 and 128 *
    // 1024 = 131072 are themselves accepted.
    QTest::newRow("1023") << 1023 << false;
    QTest::newRow("1024") << 1024 << true;
    QTest::newRow("131072") << 128 * 1024 << true;
    QTest::newRow("131073") << 128 * 1024 + 1 << false;
}

void tst_EffectFiles::zdlSizeLimits()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    QCOMPARE(parse({{"fx.zdl", zdl(size)}}, "fx.zdl"), accepted);
    if (accepted) {
        // The size check has to be the first thing logged for an accepted file.
        QCOMPARE(m_lines.first(), QStringLiteral("ZDL file size validation successful; byte size: %1").arg(size));
        // Adding 4089 before the integer division rounds up to whole pages of 4090 bytes. For 1024
        // this gives 5113 / 4090 = 1, for 131072 it gives 135161 / 4090 = 33.
        QCOMPARE(m_file->pageSize(), (size + 4089) / 4090);
    } else {
        // Comparing the complete list, not just looking for the line, also shows that the parser
        // logged nothing after refusing the size.
        QCOMPARE(m_lines, QStringList{QStringLiteral("ZDL file size validation failed: %1; byte size: %2; "
                                                     "allowed: 1024-131072")
                                          .arg(path("fx.zdl"))
                                          .arg(size)});
    }
}

void tst_EffectFiles::zdlNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");

    QTest::newRow("version mark") << "COMP-v1.00.ZDL" << "COMP";
    // The version mark and everything after it go, including the second "_SH", while the "_SH" in
    // front of the mark stays part of the name.
    QTest::newRow("version mark with _SH") << "Fuzz_SH-v2.01_SH.zdl" << "Fuzz_SH";
    // The underscore goes together with its three digits, in the middle as well as at the end:
    // "_123" and "_456" are cut out and "My" and "Amp" close up.
    QTest::newRow("every three-digit number") << "My_123Amp_456.zdl" << "MyAmp";
    QTest::newRow("version and the rest") << "Chorus-1.20 copy.zdl" << "Chorus";
    QTest::newRow("caret") << "Phaser^1.zdl" << "Phaser";
    // The first 11 characters are kept, so the cut falls inside a word: "VeryLong" is 8 and "Eff"
    // makes 11.
    QTest::newRow("11 characters at most") << "VeryLongEffectName.zdl" << "VeryLongEff";
    QTest::newRow("last suffix only") << "Fuzz.Lite.zdl" << "Fuzz.Lite";
}

void tst_EffectFiles::zdlNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, name);

    // The bytes are the same kind for each row, so the differing names can come from the file name
    // alone.
    QVERIFY(parse({{fileName, zdl(2048)}}, fileName));
    QCOMPARE(m_file->name(), name);
    QCOMPARE(m_effect->names(), QStringList{name});
    QVERIFY(m_lines.contains(QStringLiteral("Name: ") + name));
}

void tst_EffectFiles::zdlTypeBytes_data()
{
    QTest::addColumn<int>("typeByte");
    QTest::addColumn<QString>("typeCodeLine");
    QTest::addColumn<QString>("typeInDevice");
    QTest::addColumn<QString>("type");

    // Columns are the byte in the file, its log line, the device's own type name and the type
    // shown for the effect. Several bytes may share a result: 12 and 20 both give "BASS DRIVE",
    // and 13 and 22 give "BASS PREAMP", which is also filed under "Bass Drive".
    QTest::newRow("1") << 1 << "Type code: 1" << "DYNAMICS" << "Dynamics";
    QTest::newRow("4") << 4 << "Type code: 4" << "AMP" << "AMP Simulator";
    QTest::newRow("12") << 12 << "Type code: 12" << "BASS DRIVE" << "Bass Drive";
    QTest::newRow("13") << 13 << "Type code: 13" << "BASS PREAMP" << "Bass Drive";
    QTest::newRow("17") << 17 << "Type code: 17" << "ACOUSTIC GUITAR" << "Acoustic guitar";
    QTest::newRow("20") << 20 << "Type code: 20" << "BASS DRIVE" << "Bass Drive";
    QTest::newRow("22") << 22 << "Type code: 22" << "BASS PREAMP" << "Bass Drive";
    // A byte without a known type does not refuse the file; it becomes "UNKNOWN" and "Other". The
    // rows 10 and 14 show that there are gaps between the known values too.
    QTest::newRow("0") << 0 << "Type code: 0" << "UNKNOWN" << "Other";
    QTest::newRow("10") << 10 << "Type code: 10" << "UNKNOWN" << "Other";
    QTest::newRow("14") << 14 << "Type code: 14" << "UNKNOWN" << "Other";
    // A signed byte widened to 32 bits and printed unsigned.
    QTest::newRow("0xF0") << 0xF0 << "Type code: 4294967280" << "UNKNOWN" << "Other";
}

void tst_EffectFiles::zdlTypeBytes()
{
    QFETCH(int, typeByte);
    QFETCH(QString, typeCodeLine);
    QFETCH(QString, typeInDevice);
    QFETCH(QString, type);

    QVERIFY(parse({{"fx.zdl", zdl(2048, typeByte)}}, "fx.zdl"));
    QCOMPARE(m_file->typeInDevice(), typeInDevice);
    QCOMPARE(m_effect->type(), type);
    const int at = m_lines.indexOf(typeCodeLine);
    // Checked before the next step because indexOf() gives -1 when the line is absent, and mid(0,
    // 2) would then compare two unrelated lines from the start of the log.
    QVERIFY2(at >= 0, qPrintable(m_lines.join('\n')));
    // The two lines must follow the type code directly and in this order.
    QCOMPARE(m_lines.mid(at + 1, 2),
             QStringList({QStringLiteral("Type in device: ") + typeInDevice, QStringLiteral("Type: ") + type}));
}

void tst_EffectFiles::zdlVersion_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("line");

    QTest::newRow("1.00") << zdl(1024, 1, 1, QByteArray("1.00")) << true << "Version: 1.00";
    QByteArray unterminated = zdl(1024);
    // Fills everything from offset 68, where the version text starts, to the end of the file with
    // '1'. With no zero byte to end the text, the version is logged as empty and the file is still
    // accepted.
    unterminated.replace(68, 1024 - 68, QByteArray(1024 - 68, '1'));
    QTest::newRow("no zero byte to the end") << unterminated << true << "Version: ";
    QByteArray noLabel = zdl(1024);
    // Offset 40 lies inside the start label, so one changed byte is enough for the parser to
    // refuse the file.
    noLabel[40] = 'X';
    QTest::newRow("no start label") << noLabel << false
                                    << "Error: start label \"ZOOM EFFECT DLL SYSTEM VER 1.00\" not found";
}

void tst_EffectFiles::zdlVersion()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    QFETCH(QString, line);

    QCOMPARE(parse({{"fx.zdl", data}}, "fx.zdl"), accepted);
    QVERIFY2(m_lines.contains(line), qPrintable(m_lines.join('\n')));
}

void tst_EffectFiles::zdlRecords()
{
    // One byte more than three full pages, so rounding up must give 4 where plain division gives
    // 3.
    QVERIFY(parse({{"Comp-v1.00.zdl", zdl(3 * 4090 + 1, 1, 0x01000010)}}, "Comp-v1.00.zdl"));
    // The name on the device is built from the cleaned effect name in capitals, without the
    // version mark: "Comp-v1.00.zdl" becomes "COMP.ZDL".
    QCOMPARE(m_file->inDeviceFileName(), QStringLiteral("COMP.ZDL"));
    QCOMPARE(m_file->effectIndex(), 0x01000010u);
    QCOMPARE(m_file->effectIndexHex(), QStringLiteral("0x01000010"));
    QCOMPARE(m_file->byteSize(), 3 * 4090 + 1);
    QCOMPARE(m_file->pageSize(), 4);
    QCOMPARE(m_file->fileName(), path("Comp-v1.00.zdl"));
    QCOMPARE(m_file->iconFile(), QStringLiteral("effects_zdl/icons/default.png"));
    QCOMPARE(m_file->iconFromElfUrl(), QString());
    // The test bytes hold no ELF header, so the built-in icon cannot be read. That and the absent
    // PNG cost the file its own picture only; it is still accepted with the default icon.
    QVERIFY(m_lines.contains("ZDL ELF icon extraction failed: ELF header is missing or unsupported"));
    QVERIFY(m_lines.contains("ZDL ELF icon extraction returned empty URL"));
    QVERIFY(m_lines.contains("Icon file not found"));
    // Every first-generation model, with priority 1 and the effect's own index; no second-generation one.
    QCOMPARE(m_file->supportedDevices().size(), DeviceDefs::gen1DeviceNameToNumber.size());
    for (DeviceManager::DeviceNumber device : DeviceDefs::gen1DeviceNameToNumber) {
        QCOMPARE(m_file->supportedDevices().value(device).priority, quint8(1));
        QVERIFY(!m_file->supportedDevices().value(device).useAlternativeIndex);
    }
    QCOMPARE(m_effect->devicesContain(), QStringList{"From folder"});
    QCOMPARE(m_effect->effectFiles().size(), 1);
    QVERIFY(!m_effect->isFromResource());

    // The default name taken: the next free one.
    QVERIFY(parse({{"Comp-v1.00.zdl", zdl(2048)}}, "Comp-v1.00.zdl", {"COMP.ZDL"}));
    QCOMPARE(m_file->inDeviceFileName(), QStringLiteral("COMP^0.ZDL"));
}

void tst_EffectFiles::zdlPngCompanion_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<Files>("companions");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("line");

    // The %1 stands for the companion's full path, which is not known yet, because the rows are
    // built before init() makes the folder.
    QTest::newRow("other letter case") << "X.zdl" << Files{{"x.PNG", png(8, 8)}} << "x.PNG" << "Icon file: %1";
    QTest::newRow("not a PNG") << "X.zdl" << Files{{"X.png", "not a picture"}} << ""
                               << "Icon file is not a valid PNG: %1";
    QTest::newRow("larger than a pedal screen shows") << "X.zdl" << Files{{"X.png", png(4000, 1)}} << ""
                                                      << "Icon file is not a valid PNG: %1";
    // The base name is taken literally: "[ab]" names no "a".
    QTest::newRow("brackets are no wildcard") << "[ab].zdl" << Files{{"a.png", png(8, 8)}} << "" << "Icon file not found";
    // Needs a file system that allows a question mark in file names; otherwise parse() stops the
    // program at writing the file.
    QTest::newRow("question mark is no wildcard") << "Fx?.zdl" << Files{{"Fx1.png", png(8, 8)}} << ""
                                                  << "Icon file not found";
    QTest::newRow("brackets in both names") << "[ab].zdl" << Files{{"[AB].png", png(8, 8)}} << "[AB].png"
                                            << "Icon file: %1";
}

void tst_EffectFiles::zdlPngCompanion()
{
    QFETCH(QString, effect);
    QFETCH(Files, companions);
    QFETCH(QString, icon);
    QFETCH(QString, line);

    Files files = companions;
    files.insert(effect, zdl(2048));
    // A missing or unusable PNG must not refuse the effect, so every row expects success and
    // differs in the icon and the log line.
    QVERIFY(parse(files, effect));
    const QString iconPath = icon.isEmpty() ? QString() : path(icon);
    QCOMPARE(m_file->iconFile(), icon.isEmpty() ? QStringLiteral("effects_zdl/icons/default.png") : iconPath);
    // firstKey() is enough because each row has exactly one companion. A row with more would have
    // its path filled in from the first name in sort order.
    const QString shown = line.contains(QLatin1String("%1")) ? line.arg(path(companions.firstKey())) : line;
    QVERIFY2(m_lines.contains(shown), qPrintable(m_lines.join('\n')));
}

// --- ZD2 ------------------------------------------------------------------------------------------------

void tst_EffectFiles::zd2SizeLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    // The lower limit equals that of ZDL files, while the upper one is twice as large: 256 * 1024
    // = 262144.
    QTest::newRow("1023") << 1023 << false;
    QTest::newRow("1024") << 1024 << true;
    QTest::newRow("262144") << 256 * 1024 << true;
    QTest::newRow("262145") << 256 * 1024 + 1 << false;
}

void tst_EffectFiles::zd2SizeLimits()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    QCOMPARE(parse({{"fx.zd2", zd2(size)}}, "fx.zd2"), accepted);
    if (!accepted) {
        QCOMPARE(m_lines, QStringList{QStringLiteral("ZD2 file size validation failed: %1; byte size: %2; "
                                                     "allowed: 1024-262144")
                                          .arg(path("fx.zd2"))
                                          .arg(size)});
    }
}

void tst_EffectFiles::zd2Header_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typeInDevice");
    QTest::addColumn<QString>("type");

    QByteArray noLabel = zd2(2048);
    // The label "ZDLFx" opens the file, so index 4 is its last letter.
    noLabel[4] = 'y';
    QTest::newRow("no start label") << noLabel << false << "Error: start label \"ZDLFx\" not found" << "" << ""
                                    << "";
    // Refused rows leave the last three columns blank, as zd2Header() returns before it reads
    // them.
    QTest::newRow("empty name") << zd2(2048, "") << false << "Effect name validation failed: empty name" << ""
                                << "" << "";
    QTest::newRow("11-byte name") << zd2(2048, "ElevenChars") << true
                                  << "Effect name validation successful: ElevenChars" << "ElevenChars" << "DELAY"
                                  << "Delay";
    QTest::newRow("code ends at a zero byte") << zd2(2048, "Fx", "DELAY") << true
                                              << "Effect type validation successful: Delay" << "Fx" << "DELAY"
                                              << "Delay";
    // The 19 letters given are cut after the 16th, "P". The shortened code is then looked up, has
    // no match and falls back to "Other".
    QTest::newRow("code of 16 bytes at most")
        << zd2(2048, "Fx", "ABCDEFGHIJKLMNOPQRS") << true
        << "Unknown type in device, using Other: ABCDEFGHIJKLMNOP" << "Fx" << "ABCDEFGHIJKLMNOP" << "Other";
    // The literal is split in two because D and E are hex digits: written as one, the escape would
    // swallow them and no longer mean the byte 0x1f.
    QTest::newRow("code starting below 0x20") << zd2(2048, "Fx", "\x1f" "DELAY") << false
                                              << "Effect type validation failed: empty type" << "" << "" << "";
    QTest::newRow("code without a row") << zd2(2048, "Fx", "NEWTYPE") << true
                                        << "Unknown type in device, using Other: NEWTYPE" << "Fx" << "NEWTYPE"
                                        << "Other";
    // An empty name or type refuses the file, but an empty version is just logged and parsing
    // continues.
    QTest::newRow("empty version goes on") << zd2(2048, "Fx", "DELAY", "") << true
                                           << "Effect version validation failed: empty version" << "Fx" << "DELAY"
                                           << "Delay";
}

void tst_EffectFiles::zd2Header()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(QString, typeInDevice);
    QFETCH(QString, type);

    QCOMPARE(parse({{"fx.zd2", data}}, "fx.zd2"), accepted);
    QVERIFY2(m_lines.contains(line), qPrintable(m_lines.join('\n')));
    if (!accepted) {
        // The reason for refusal must be the last line, which shows that the parser stopped there.
        QCOMPARE(m_lines.last(), line);
        return;
    }
    QCOMPARE(m_file->name(), name);
    QCOMPARE(m_effect->names(), QStringList{name});
    QCOMPARE(m_file->typeInDevice(), typeInDevice);
    QCOMPARE(m_effect->type(), type);
}

void tst_EffectFiles::zd2Description_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("line");

    // The declared count covers the raw bytes: 10 for "Warm drive", 1 for the full stop and 2 for
    // CR and LF make 13. The log reports this count, not the length of the cleaned text.
    QTest::newRow("full stop, CR and LF removed") << section("TXE1", "Warm drive.\r\n", 13) << "Warm drive"
                                                  << "TXE1 section validation successful; byte size: 13";
    QTest::newRow("inner full stop kept") << section("TXE1", "A.B", 3) << "A.B"
                                          << "TXE1 section validation successful; byte size: 3";
    // The length 7 is passed explicitly, since a plain literal would be cut at the zero byte and
    // "Two" would not get into the file.
    QTest::newRow("text ends at a zero byte") << section("TXE1", QByteArray("One\0Two", 7), 7) << "One"
                                              << "TXE1 section validation successful; byte size: 7";
    QTest::newRow("the last label counts")
        << section("TXE1", "First", 5) + section("TXE1", "Second", 6) << "Second"
        << "TXE1 section validation successful; byte size: 6";
    QTest::newRow("no label") << QByteArray() << "" << "TXE1 section validation failed: label not found";
    // The count of 5000 is more than the whole file of 2048 bytes. The description stays empty and
    // the effect is still accepted.
    QTest::newRow("count beyond the file") << section("TXE1", "Text", 5000) << ""
                                           << "TXE1 section validation failed: declared byte size exceeds file boundary";
}

void tst_EffectFiles::zd2Description()
{
    QFETCH(QByteArray, sections);
    QFETCH(QString, description);
    QFETCH(QString, line);

    QVERIFY(parse({{"fx.zd2", zd2(2048, "Fx", "DELAY", "1.00", sections)}}, "fx.zd2"));
    QCOMPARE(m_effect->descriptionEng(), description);
    QCOMPARE(m_effect->defaultDescriptionEng(), description);
    QVERIFY2(m_lines.contains(line), qPrintable(m_lines.join('\n')));
}

void tst_EffectFiles::zd2IconSection_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<bool>("headerIcon");
    QTest::addColumn<QString>("line");

    const QByteArray icon = bmp(16, 8);
    QTest::newRow("BMP") << section("ICON", icon, quint32(icon.size())) << true
                         << QStringLiteral("ICON section validation successful; byte size: %1").arg(icon.size());
    // The first section holds no picture, so a parser that stopped at the first label would fail
    // this row.
    QTest::newRow("the last label counts")
        << section("ICON", "junk", 4) + section("ICON", icon, quint32(icon.size())) << true
        << QStringLiteral("ICON section validation successful; byte size: %1").arg(icon.size());
    // Zero and a count past the end of the file share one message; in both cases the picture bytes
    // are there but are not used.
    QTest::newRow("count 0") << section("ICON", icon, 0) << false
                             << "ICON section validation failed: invalid declared byte size";
    QTest::newRow("count beyond the file") << section("ICON", icon, 100000) << false
                                           << "ICON section validation failed: invalid declared byte size";
    QTest::newRow("not a picture") << section("ICON", "junk", 4) << false
                                   << "ICON section validation failed: invalid icon data";
    QTest::newRow("no label") << QByteArray() << false << "ICON section validation failed: label not found";
}

void tst_EffectFiles::zd2IconSection()
{
    QFETCH(QByteArray, sections);
    QFETCH(bool, headerIcon);
    QFETCH(QString, line);

    // Every row expects success: a broken ICON section costs the effect its header picture and
    // nothing else.
    QVERIFY(parse({{"fx.zd2", zd2(2048, "Fx", "DELAY", "1.00", sections)}}, "fx.zd2"));
    QCOMPARE(!m_file->iconFromHeaderUrl().isEmpty(), headerIcon);
    // Without a PNG or a ZIC companion the header's picture is the file's icon.
    QCOMPARE(m_file->iconFileUrl(), m_file->iconFromHeaderUrl());
    // iconFile() keeps the default path even when the header holds a picture; that picture shows
    // up in iconFileUrl().
    QCOMPARE(m_file->iconFile(), QStringLiteral("effects_zd2/icons/default.png"));
    QVERIFY2(m_lines.contains(line), qPrintable(m_lines.join('\n')));
}

void tst_EffectFiles::zd2Companions_data()
{
    QTest::addColumn<Files>("companions");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("singleZic");
    QTest::addColumn<QString>("dualZic");
    QTest::addColumn<QString>("iconFileUrl"); // "png", "header" or empty
    QTest::addColumn<int>("zirBytes");
    QTest::addColumn<QStringList>("lines");

    // The leading colon marks a Qt resource path, and zd2Companions() uses it to tell the built-in
    // ZIC files from those in the folder.
    const QString single = ":/effects_zd2/zic_single/defaultSingleIcon.ZIC";
    const QString dual = ":/effects_zd2/zic_dual/defaultDualIcon.ZIC";
    QTest::newRow("nothing beside") << Files{} << true << single << dual << "header" << 0
                                    << QStringList{"ZIC file not found; reading icon from ZD2", "ZIR file not found"};
    // The plain file is left out altogether here: the dual icon stays the built-in one. A decoded
    // ZIC also leaves iconFileUrl empty, although the header has a picture.
    QTest::newRow("numbered ZIC files win over the plain one")
        << Files{{"fx-1icon.zic", zic(24, 20)}, {"fx.zic", zic(30, 20)}} << true << "fx-1icon.zic" << dual << "" << 0
        << QStringList{"ZIC file successfully decoded (single icon): %fx-1icon.zic"};
    QTest::newRow("both numbered ZIC files")
        << Files{{"fx-1icon.zic", zic(24, 20)}, {"FX-2ICON.ZIC", zic(24, 20, 30, 20)}} << true << "fx-1icon.zic"
        << "FX-2ICON.ZIC" << "" << 0
        << QStringList{"ZIC file successfully decoded (single icon): %fx-1icon.zic",
                       "ZIC file successfully decoded (dual icon): %FX-2ICON.ZIC"};
    // The number of pictures inside decides the place of a plain ZIC: with two it becomes the dual
    // file, and the single one stays built in.
    QTest::newRow("plain ZIC of either kind") << Files{{"fx.zic", zic(24, 20, 30, 20)}} << true << single
                                              << "fx.zic" << "" << 0
                                              << QStringList{"ZIC file successfully decoded (dual icon): %fx.zic"};
    // For a numbered name the content has to agree with the number. The mismatch is logged, both
    // built-in files are kept and the icon comes from the header, but the effect is accepted.
    QTest::newRow("a dual ZIC named as the single one")
        << Files{{"fx-1icon.zic", zic(24, 20, 30, 20)}} << true << single << dual << "header" << 0
        << QStringList{"Incorrect ZIC type: %fx-1icon.zic", "ZIC loading failed; reading icon from ZD2"};
    QTest::newRow("PNG beside wins over the header") << Files{{"Fx.PNG", png(8, 8)}} << true << single << dual
                                                     << "png" << 0 << QStringList{"PNG icon loaded: %Fx.PNG"};
    // A PNG that fails to load falls back to the header picture, the same as having no PNG.
    QTest::newRow("PNG that does not load") << Files{{"fx.png", "junk"}} << true << single << dual << "header" << 0
                                            << QStringList{"PNG icon loading failed: %fx.png"};
    QTest::newRow("ZIR of 1 byte") << Files{{"fx.zir", "z"}} << true << single << dual << "header" << 1
                                   << QStringList{"ZIR file successfully loaded: %fx.zir; byte size: 1"};
    // 102400 bytes is the largest size accepted and takes (102400 + 4089) / 4090 = 26 pages.
    QTest::newRow("ZIR of 102400 bytes") << Files{{"fx.zir", QByteArray(102400, 'z')}} << true << single << dual
                                         << "header" << 102400
                                         << QStringList{"ZIR file successfully loaded: %fx.zir; byte size: 102400"};
    // Unlike a bad ZIC or PNG, a ZIR file outside 1 to 102400 bytes refuses the whole effect. With
    // no ZIR file at all the effect is accepted.
    QTest::newRow("empty ZIR") << Files{{"fx.zir", ""}} << false << "" << "" << "" << 0
                               << QStringList{"Invalid ZIR file size: %fx.zir; byte size: 0; maximum: 102400"};
    QTest::newRow("ZIR of 102401 bytes") << Files{{"fx.zir", QByteArray(102401, 'z')}} << false << "" << "" << ""
                                         << 0
                                         << QStringList{"Invalid ZIR file size: %fx.zir; byte size: 102401; maximum: 102400"};
    // Another effect's companions are never taken: the names are compared as they stand.
    QTest::newRow("a wildcard look-alike is not a companion")
        << Files{{"fx.zd2x.zir", "z"}, {"f?.zic", zic(24, 20)}} << true << single << dual << "header" << 0
        << QStringList{"ZIC file not found; reading icon from ZD2", "ZIR file not found"};
}

void tst_EffectFiles::zd2Companions()
{
    QFETCH(Files, companions);
    QFETCH(bool, accepted);
    QFETCH(QString, singleZic);
    QFETCH(QString, dualZic);
    QFETCH(QString, iconFileUrl);
    QFETCH(int, zirBytes);
    QFETCH(QStringList, lines);

    Files files = companions;
    files.insert("fx.zd2", zd2(2048, "Fx", "DELAY", "1.00", standardSections()));
    QCOMPARE(parse(files, "fx.zd2"), accepted);
    // Taken by value because the placeholder is replaced in the copy. Each percent sign becomes
    // the folder path and a slash, so expected lines must not contain one for any other purpose.
    for (QString line : lines) {
        line.replace(QLatin1Char('%'), m_dir->path() + QLatin1Char('/'));
        QVERIFY2(m_lines.contains(line), qPrintable(line + "\n--\n" + m_lines.join('\n')));
    }
    if (!accepted)
        return;
    // Resource paths are compared as they stand; other names are placed in the row's folder.
    const auto resolved = [this](const QString &zic) { return zic.startsWith(':') ? zic : path(zic); };
    QCOMPARE(m_file->singleZicFile(), resolved(singleZic));
    QCOMPARE(m_file->dualZicFile(), resolved(dualZic));
    // The ZIC URLs are set for files from the folder and empty while a built-in file is in use.
    QCOMPARE(m_file->singleIconZicFileUrl().isEmpty(), singleZic.startsWith(':'));
    QCOMPARE(m_file->dualIconZicFileUrl().isEmpty(), dualZic.startsWith(':'));
    if (singleZic.startsWith(':'))
        QCOMPARE(m_file->singleZicFileByteSize(), EffectManager::defaultSingleZicFileByteSize);
    if (iconFileUrl == QLatin1String("header"))
        QCOMPARE(m_file->iconFileUrl(), m_file->iconFromHeaderUrl());
    else if (iconFileUrl == QLatin1String("png"))
        QVERIFY(!m_file->iconFileUrl().isEmpty() && m_file->iconFileUrl() != m_file->iconFromHeaderUrl());
    else
        QCOMPARE(m_file->iconFileUrl(), QString());
    // With no ZIR file the size is 0, the need is false and the page count is 4089 / 4090 = 0, so
    // one number per row covers all three values.
    QCOMPARE(m_file->needZir(), zirBytes > 0);
    QCOMPARE(m_file->zirFileByteSize(), zirBytes);
    QCOMPARE(m_file->zirFilePageSize(), (zirBytes + 4089) / 4090);
}

void tst_EffectFiles::zd2Records()
{
    // The file sits in a subfolder to show that the folder does not get into the device name,
    // which is "FX.ZD2".
    QVERIFY(parse({{"Delay/Fx.zd2", zd2(3 * 4090 + 1, "Fx", "DELAY", "1.10", standardSections())}}, "Delay/Fx.zd2"));
    QCOMPARE(m_file->inDeviceFileName(), QStringLiteral("FX.ZD2"));
    QCOMPARE(m_file->effectIndex(), 0x08000010u);
    QCOMPARE(m_file->effectIndexHex(), QStringLiteral("0x08000010"));
    QCOMPARE(m_file->version(), QStringLiteral("1.10"));
    QCOMPARE(m_file->pageSize(), 4);
    // Nothing lies beside the effect, so these two sizes come from the built-in ZIC files.
    QCOMPARE(m_file->singleZicFilePageSize(), 1);
    QCOMPARE(m_file->dualZicFileByteSize(), EffectManager::defaultDualZicFileByteSize);
    QCOMPARE(m_effect->descriptionEng(), QStringLiteral("A delay"));
    QCOMPARE(m_effect->devicesContain(), QStringList{"From folder"});
    QCOMPARE(m_file->supportedDevices().size(), DeviceDefs::gen2DeviceNameToNumber.size());
    for (DeviceManager::DeviceNumber device : DeviceDefs::gen2DeviceNameToNumber)
        QCOMPARE(m_file->supportedDevices().value(device).priority, quint8(1));
    // The icon search in the ELF part fails on these test bytes and is logged, yet the file is
    // accepted.
    QVERIFY(m_lines.contains("ZD2 ELF icon extraction failed: ELF header was not found"));
}

// --- companions -----------------------------------------------------------------------------------------

void tst_EffectFiles::findFileInFolder_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("found");

    // The result carries the name as it is on disk, not as it was asked for.
    QTest::newRow("letter case aside") << QStringList{"Fuzz.ZIC"} << "Fuzz" << ".zic" << "Fuzz.ZIC";
    QTest::newRow("last suffix only") << QStringList{"Fuzz.Lite.zic", "Fuzz.zic"} << "Fuzz.Lite" << ".zic"
                                      << "Fuzz.Lite.zic";
    // Capitals sort before small letters, so "FX.ZIC" comes before "Fx.zic" and "fx.zic". The row
    // needs a file system that keeps the three names apart.
    QTest::newRow("first in name order") << QStringList{"fx.zic", "FX.ZIC", "Fx.zic"} << "fx" << ".zic" << "FX.ZIC";
    QTest::newRow("asterisk taken literally") << QStringList{"fxAB.zic"} << "fx*" << ".zic" << "";
    // As a wildcard, "fx?" would match "fx1.zic" as well, which sorts first because '1' comes
    // before '?'. The expected result therefore fails if the name is used as a pattern.
    QTest::newRow("question mark taken literally") << QStringList{"fx1.zic", "fx?.zic"} << "fx?" << ".zic"
                                                   << "fx?.zic";
    QTest::newRow("bracket taken literally") << QStringList{"a.zic"} << "[a]" << ".zic" << "";
    // The leading dot is what makes a file hidden on Unix-like systems; the name itself would
    // match exactly.
    QTest::newRow("hidden files left out") << QStringList{".fx.zic"} << ".fx" << ".zic" << "";
    QTest::newRow("folders left out") << QStringList{"fx.zic/"} << "fx" << ".zic" << "";
}

void tst_EffectFiles::findFileInFolder()
{
    QFETCH(QStringList, present);
    QFETCH(QString, baseName);
    QFETCH(QString, suffix);
    QFETCH(QString, found);

    for (const QString &name : present) {
        // A trailing slash in a row asks for a folder of that name instead of a file.
        if (name.endsWith('/')) {
            QVERIFY(QDir(m_dir->path()).mkdir(name));
            continue;
        }
        QFile file(path(name));
        // Opening for writing creates an empty file, which is enough because the lookup goes by
        // name.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Nothing found is an empty string. It is compared as such because path() of an empty name
    // would give the folder itself.
    QCOMPARE(EffectManager::findFileInFolder(m_dir->path(), baseName, suffix), found.isEmpty() ? found : path(found));
}

// Starts the tests with a core application and no window system, so they can run without a
// display. The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_EffectFiles)
#include "tst_effectfiles.moc"
