// The effect type tables and the small helpers of the effect manager: default in-device names, the
// edit-role check and the effect index text.
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QtTest>

namespace {

// The tables as the pedals define them, written out here apart from the code: code | display type |
// the type number of each model of the generation, in model-number order.
const char *const gen1Expected = R"(
DYNAMICS        | Dynamics           | 1 1 1 1 1 1 1 1 1
FILTER          | Filter             | 2 2 2 2 2 2 2 2 2
DRIVE           | Drive              | 3 3 3 3 3 3 3 3 3
AMP             | AMP Simulator      | 4 4 4 4 4 4 4 4 4
BASS DRIVE      | Bass Drive         | 5 12 5 20 20 20 20 20 20
BASS PREAMP     | Bass Drive         | 5 13 5 22 22 22 22 22 22
BASS AMP        | Bass AMP Simulator | 5 5 5 5 5 5 5 5 5
MODULATION      | Modulation         | 6 6 6 6 6 6 6 6 6
SFX             | SFX                | 7 7 7 7 7 7 7 7 7
DELAY           | Delay              | 8 8 8 8 8 8 8 8 8
REVERB          | Reverb             | 9 9 9 9 9 9 9 9 9
PEDAL           | Pedal              | 11 11 11 11 11 11 11 11 11
ACOUSTIC GUITAR | Acoustic guitar    | 14 14 14 14 14 14 14 14 14
MICROPHONE      | Microphone         | 14 14 14 14 14 14 14 14 14
UNKNOWN         | Other              | 14 14 14 14 14 14 14 14 14
)";

// Same layout with fifteen numbers a row, counted from G1_Four. The last two columns, MS-200D+ and
// MS-80IR+, differ most: BOOSTER, OVERDRIVE, DISTORTION and FUZZ share number 3 on the other
// models but are 1, 2, 3 and 4 on MS-200D+. UNKNOWN is 32 throughout, while TOOL drops to 6 on
// those two.
const char *const gen2Expected = R"(
DYNAMICS    | Dynamics        | 1 1 1 1 1 1 1 1 1 1 1 1 1 6 6
FILTER      | Filter          | 2 2 2 2 2 2 2 2 2 2 2 2 2 6 6
DRIVE       | Drive           | 3 3 3 3 3 3 3 3 3 3 3 3 3 29 6
PREAMP      | Drive           | 3 3 3 3 3 3 3 3 3 3 4 4 4 5 6
AMP         | AMP Simulator   | 4 4 4 4 4 4 4 4 4 4 5 5 5 6 4
BASS AMP    | AMP Simulator   | 4 4 4 4 4 4 4 4 4 4 5 5 5 6 4
CABINET     | Cabinet         | 5 5 5 5 5 5 5 5 5 5 21 21 21 6 6
MODULATION  | Modulation      | 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6
PITCH SHIFT | Modulation      | 6 6 6 6 6 6 6 6 6 6 6 7 6 6 6
SFX         | SFX             | 7 7 7 7 7 7 7 7 7 7 7 9 7 6 6
DELAY       | Delay           | 8 8 8 8 8 8 8 8 8 8 8 10 8 6 8
REVERB      | Reverb          | 9 9 9 9 9 9 9 9 9 9 9 11 9 6 15
PEDAL       | Pedal           | 11 11 11 11 11 11 11 11 11 11 11 27 11 6 6
AG MODEL    | Acoustic guitar | 20 20 20 20 20 20 20 20 20 20 20 20 20 6 6
BOOSTER     | Drive           | 3 3 3 3 3 3 3 3 3 3 3 3 3 1 6
OVERDRIVE   | Drive           | 3 3 3 3 3 3 3 3 3 3 3 3 3 2 6
DISTORTION  | Drive           | 3 3 3 3 3 3 3 3 3 3 3 3 3 3 6
FUZZ        | Drive           | 3 3 3 3 3 3 3 3 3 3 3 3 3 4 6
SYNTH       | SFX             | 7 7 7 7 7 7 7 7 7 7 7 8 7 6 6
TOOL        | Other           | 32 32 32 32 32 32 32 32 32 32 32 32 32 6 6
AMBIENCE    | Reverb          | 9 9 9 9 9 9 9 9 9 9 9 11 9 6 15
UNKNOWN     | Other           | 32 32 32 32 32 32 32 32 32 32 32 32 32 32 32
)";

// Turns one of the texts above into the form the manager builds. The model is not written in the
// text: the first number belongs to firstDevice and each further one to the next model number, so
// this relies on the numbers of a generation being consecutive. For BASS PREAMP in generation 1, 5
// goes to model 0, 13 to model 1 (MS-60B), 5 to model 2 and 22 to model 3 (G1on).
QHash<QString, TypeInDeviceInfo> parseExpected(const char *text, int firstDevice)
{
    QHash<QString, TypeInDeviceInfo> table;
    // The raw strings begin and end with a line break; the empty lines this gives must be skipped,
    // or the cell accesses below would run past the end of the list.
    for (const QString &line : QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(QLatin1Char('|'));
        TypeInDeviceInfo info;
        // Trimming removes the padding that aligns the columns but keeps inner spaces, so codes
        // such as BASS AMP stay whole.
        info.type = cells.at(1).trimmed();
        int device = firstDevice;
        // Skipping empty parts drops the blank after the bar, which would otherwise be read as a
        // number 0 and shift every model by one.
        for (const QString &number : cells.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            info.typeNumbers.insert(device++, quint8(number.toInt()));
        // A code written twice would replace its earlier row, and the row count checked in the
        // test would then come out too small.
        table.insert(cells.at(0).trimmed(), info);
    }
    return table;
}

} // namespace

// The tables are checked once in full against the texts above; the lookup tests then concentrate
// on fallbacks, failures and models with numbers of their own.
class tst_EffectTypeTables : public QObject
{
    Q_OBJECT

private slots:
    void tablesMatchTheModels_data();
    void tablesMatchTheModels();
    void typeNumberLookup_data();
    void typeNumberLookup();
    void displayTypeLookup_data();
    void displayTypeLookup();
    void tableIsBuiltOnce();
    void parseFileNameVersion_data();
    void parseFileNameVersion();
    void isCheckedOrLockedRoles_data();
    void isCheckedOrLockedRoles();
    void effectIndexHex();
};

void tst_EffectTypeTables::tablesMatchTheModels_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("firstDevice");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("models");
    // The counts are given as plain numbers, so a row or model missing from both the text and the
    // built table is still noticed.
    QTest::newRow("generation 1") << 1 << int(DeviceManager::MS_50G) << 15 << 9;
    QTest::newRow("generation 2") << 2 << int(DeviceManager::G1_Four) << 22 << 15;
}

void tst_EffectTypeTables::tablesMatchTheModels()
{
    QFETCH(int, generation);
    QFETCH(int, firstDevice);
    QFETCH(int, rows);
    QFETCH(int, models);
    const QHash<QString, TypeInDeviceInfo> expected =
        parseExpected(generation == 1 ? gen1Expected : gen2Expected, firstDevice);
    const QHash<QString, TypeInDeviceInfo> built = generation == 1
                                                       ? EffectManager::buildZdlTypeInDeviceTable()
                                                       : EffectManager::buildZd2TypeInDeviceTable();
    QCOMPARE(expected.size(), rows);
    // With equal sizes, finding each expected code in the built table also proves that it holds no
    // extra ones.
    QCOMPARE(built.size(), rows);
    for (auto row = expected.cbegin(); row != expected.cend(); ++row) {
        QVERIFY2(built.contains(row.key()), qPrintable(row.key()));
        // value() returns a copy; binding it to a const reference keeps that copy alive until the
        // end of the loop body.
        const TypeInDeviceInfo &info = built.value(row.key());
        QCOMPARE(info.type, row->type);
        // This checks the expected text itself: a number left out of a row would otherwise go
        // unnoticed until the comparison below blamed the table.
        QCOMPARE(row->typeNumbers.size(), models);
        // Every model of the generation, and no other.
        QCOMPARE(info.typeNumbers, row->typeNumbers);
    }
    // The builders above make fresh tables; this looks at the shared one that the lookups use.
    QCOMPARE(EffectManager::typeInDeviceTable(uchar(generation))->keys().size(), rows);
}

// Three outcomes are covered: a code with its own row, an unknown code that takes the number of
// the UNKNOWN row, and a generation or model that the table cannot answer for.
void tst_EffectTypeTables::typeNumberLookup_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("number");

    using D = DeviceManager;
    QTest::newRow("bass preamp on G1on") << 1 << "BASS PREAMP" << int(D::G1on) << true << 22;
    QTest::newRow("bass drive on G1on") << 1 << "BASS DRIVE" << int(D::G1on) << true << 20;
    QTest::newRow("bass preamp on MS-60B") << 1 << "BASS PREAMP" << int(D::MS_60B) << true << 13;
    QTest::newRow("bass amp on G1Xon-K") << 1 << "BASS AMP" << int(D::G1Xon_K) << true << 5;
    // Generation 1 has no CABINET row, so the number is UNKNOWN's 14, and the lookup still counts
    // as found.
    QTest::newRow("cabinet in gen 1 is unknown") << 1 << "CABINET" << int(D::B1Xon) << true << 14;
    // Codes are compared with their letter case; a match would have given 1 instead of 14.
    QTest::newRow("lower-case code is unknown") << 1 << "dynamics" << int(D::MS_50G) << true << 14;
    QTest::newRow("tool on G3n") << 2 << "TOOL" << int(D::G3n) << true << 32;
    QTest::newRow("tool on MS-200D+") << 2 << "TOOL" << int(D::MS_200D_Plus) << true << 6;
    QTest::newRow("drive on MS-200D+") << 2 << "DRIVE" << int(D::MS_200D_Plus) << true << 29;
    QTest::newRow("fuzz on MS-200D+") << 2 << "FUZZ" << int(D::MS_200D_Plus) << true << 4;
    // The expected 32 shows that the fallback is the UNKNOWN row and not TOOL, which is 6 on this
    // model.
    QTest::newRow("unknown on MS-200D+") << 2 << "NOISE" << int(D::MS_200D_Plus) << true << 32;
    QTest::newRow("ambience on MS-80IR+") << 2 << "AMBIENCE" << int(D::MS_80IR_Plus) << true << 15;
    QTest::newRow("pedal on MS-60B+") << 2 << "PEDAL" << int(D::MS_60B_Plus) << true << 27;
    QTest::newRow("cabinet on MS-70CDR+") << 2 << "CABINET" << int(D::MS_70CDR_Plus) << true << 21;
    // The UNKNOWN row has no number for a model of the other generation either, so the fallback
    // cannot help and the lookup fails.
    QTest::newRow("gen 2 code for a gen 1 model") << 2 << "DELAY" << int(D::MS_50G) << false << 0;
    QTest::newRow("gen 1 code for a gen 2 model") << 1 << "DELAY" << int(D::G3n) << false << 0;
    QTest::newRow("unknown device") << 2 << "DELAY" << int(D::UnknownDevice) << false << 0;
    QTest::newRow("generation 0") << 0 << "DELAY" << int(D::MS_50G) << false << 0;
    QTest::newRow("generation 3") << 3 << "DELAY" << int(D::G3n) << false << 0;
}

void tst_EffectTypeTables::typeNumberLookup()
{
    QFETCH(int, generation);
    QFETCH(QString, code);
    QFETCH(int, device);
    QFETCH(bool, found);
    QFETCH(int, number);
    // No table contains this value, the largest number being 32, so finding it afterwards proves
    // that the output was left alone.
    uchar result = 0xEE;
    QCOMPARE(EffectManager::typeInDeviceNumber(uchar(generation), code, DeviceManager::DeviceNumber(device),
                                               &result),
             found);
    QCOMPARE(int(result), found ? number : 0xEE); // nothing written on failure
}

// Unlike the number lookup, the display type has no fallback: a code without a row gives an empty
// text.
void tst_EffectTypeTables::displayTypeLookup_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("type");
    QTest::newRow("bass preamp") << 1 << "BASS PREAMP"
                                 << "Bass Drive";
    // The same code has a different display type in each generation, so the generation must select
    // the table.
    QTest::newRow("gen 2 bass amp") << 2 << "BASS AMP"
                                    << "AMP Simulator";
    QTest::newRow("gen 1 bass amp") << 1 << "BASS AMP"
                                    << "Bass AMP Simulator";
    QTest::newRow("tool") << 2 << "TOOL"
                          << "Other";
    QTest::newRow("no fallback to unknown") << 1 << "CABINET"
                                            << "";
    QTest::newRow("letter case matters") << 2 << "Delay"
                                         << "";
    QTest::newRow("no table") << 4 << "DELAY"
                              << "";
}

void tst_EffectTypeTables::displayTypeLookup()
{
    QFETCH(int, generation);
    QFETCH(QString, code);
    QFETCH(QString, type);
    QCOMPARE(EffectManager::typeForTypeInDevice(uchar(generation), code), type);
}

void tst_EffectTypeTables::tableIsBuiltOnce()
{
    // These are pointer comparisons: equal addresses mean that the second call returned the same
    // table instead of building another.
    QCOMPARE(EffectManager::typeInDeviceTable(1), EffectManager::typeInDeviceTable(1));
    QCOMPARE(EffectManager::typeInDeviceTable(2), EffectManager::typeInDeviceTable(2));
    QVERIFY(EffectManager::typeInDeviceTable(1) != EffectManager::typeInDeviceTable(2));
    // A generation without a table gives a null pointer, so a caller must check before using the
    // result.
    QCOMPARE(EffectManager::typeInDeviceTable(0), nullptr);
    QCOMPARE(EffectManager::typeInDeviceTable(3), nullptr);
}

// The proposal is in upper case and has at most eight characters before the suffix. Version marks
// are cut off first, together with whatever follows them.
void tst_EffectTypeTables::parseFileNameVersion_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("shrinked version mark") << "Comp-v1.02_SH.zd2"
                                           << "COMP.ZD2";
    QTest::newRow("version mark") << "Comp-v1.02.zd2"
                                  << "COMP.ZD2";
    // An underscore with three digits is taken as a version and removed, while the two digits of
    // Amp_12 further down stay part of the name.
    QTest::newRow("three-digit number") << "Fuzz_001.zdl"
                                        << "FUZZ.ZDL";
    QTest::newRow("bare version and the rest") << "Delay-1.20 beta.zd2"
                                               << "DELAY.ZD2";
    // Only the first eight of the eighteen letters remain.
    QTest::newRow("eight characters") << "VeryLongEffectName.zd2"
                                      << "VERYLONG.ZD2";
    QTest::newRow("caret") << "ABCDEF^3.ZD2"
                           << "ABCDEF.ZD2";
    // The suffix starts at the last point; the earlier one stays in the name and uses up one of
    // the eight places, which leaves room for only five letters of the second word.
    QTest::newRow("inner point counts") << "my.effect.zd2"
                                        << "MY.EFFEC.ZD2";
    // The point is added even when there is no suffix to follow it.
    QTest::newRow("no suffix") << "Chorus"
                               << "CHORUS.";
    // The folder has a point of its own, so it must be removed before the name is split.
    QTest::newRow("folder is dropped") << "/home/user/fx.v2/Octave-v2.10.zd2"
                                       << "OCTAVE.ZD2";
    QTest::newRow("two-digit number stays") << "Amp_12.zd2"
                                            << "AMP_12.ZD2";
    QTest::newRow("empty") << ""
                           << ".";
}

void tst_EffectTypeTables::parseFileNameVersion()
{
    QFETCH(QString, fileName);
    QFETCH(QString, proposal);
    QCOMPARE(EffectManager::parseFileNameVersion(fileName), proposal);
}

void tst_EffectTypeTables::isCheckedOrLockedRoles_data()
{
    QTest::addColumn<QVector<int>>("roles");
    QTest::addColumn<bool>("result");
    QTest::newRow("checked") << QVector<int>{EffectModel::CheckedRole} << true;
    QTest::newRow("locked") << QVector<int>{EffectModel::LockedRole} << true;
    // One matching role is enough; the others in the list do not matter.
    QTest::newRow("icon and locked") << QVector<int>{EffectModel::IconFileRole, EffectModel::LockedRole}
                                     << true;
    // In Qt's dataChanged an empty role list means that anything may have changed, but here it
    // gives false because neither role is named.
    QTest::newRow("all roles") << QVector<int>{} << false;
    QTest::newRow("icons") << QVector<int>{EffectModel::IconFileRole, EffectModel::IconFileUrlRole} << false;
}

void tst_EffectTypeTables::isCheckedOrLockedRoles()
{
    QFETCH(QVector<int>, roles);
    QFETCH(bool, result);
    QCOMPARE(EffectManager::instance()->isCheckedOrLockedRoles(roles), result);
    // The second call goes through the meta-object system by name, so the method must stay
    // invokable with this exact parameter type. For rows that expect false the initial value would
    // match by itself, which is why the success of the call is verified too.
    bool invoked = false;
    QVERIFY(QMetaObject::invokeMethod(EffectManager::instance(), "isCheckedOrLockedRoles",
                                      Q_RETURN_ARG(bool, invoked), Q_ARG(QVector<int>, roles)));
    QCOMPARE(invoked, result);
}

// The text has eight upper-case digits, padded with zeros on the left.
void tst_EffectTypeTables::effectIndexHex()
{
    QCOMPARE(EffectManager::effectIndexHex(0), QStringLiteral("0x00000000"));
    QCOMPARE(EffectManager::effectIndexHex(0xFC0001), QStringLiteral("0x00FC0001"));
    // The top bit is set here, so the index has to be formatted as an unsigned number.
    QCOMPARE(EffectManager::effectIndexHex(0xDEADBEEF), QStringLiteral("0xDEADBEEF"));
}

QTEST_GUILESS_MAIN(tst_EffectTypeTables)
#include "tst_EffectTypeTables.moc"
