/*
 * Checks the built-in catalogue as QML sees it, through the roles of DeviceModel, against tables
 * written out here by hand. value() finds a role by name, so records(), firmware() and pictures()
 * read every field the way a delegate would, apart from zicSupport, which has no role. The model
 * belongs to the shared DeviceManager and nothing here connects a device or changes a record. Rows
 * are model numbers throughout, so the tables depend on the order of the catalogue.
 */
#include "app/AppGlobalVariables.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/DeviceModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {
// The prefixes carry no ":/", because the catalogue stores its paths relative to the resource
// root.
const QString fw = QStringLiteral("devices/firmware/");
const QString icons = QStringLiteral("devices/icons/");

// One firmware part as the catalogue gives it: path, bytes, flash address.
struct Part
{
    // A default Part stands for a part the record lacks: no path, 0 pages and address 0. An empty
    // path with a size is a different case, where the area is known but no file comes with it.
    QString file;
    int bytes = 0;
    int offset = 0;
};
} // namespace

// Makes Part usable as a data column. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace and after the full definition of the struct.
Q_DECLARE_METATYPE(Part)

// The built-in catalogue as the list model shows it: roles, every record's fields, firmware parts and
// pictures.
class TestDeviceModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void roleNames();
    void rowsAndInvalidRoles();
    void numbersAreNumbers();

    void records_data();
    void records();

    void firmware_data();
    void firmware();

    void pictures_data();
    void pictures();

private:
    QVariant value(int row, const char *role) const;

    // Owned by the shared manager and not deleted here.
    DeviceModel *m_model = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

void TestDeviceModel::initTestCase()
{
    m_model = DeviceManager::instance()->deviceModel();
    // The tester lives as long as the test object, its parent, and reports a breach of the model
    // rules as a test failure.
    m_tester =
        new QAbstractItemModelTester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
}

// Searches the role table backwards, from name to number. A name that is not in it gives -1, which
// no entry uses, so a misspelt role in a test does not pick up another field by accident.
QVariant TestDeviceModel::value(int row, const char *role) const
{
    return m_model->data(m_model->index(row), m_model->roleNames().key(role, -1));
}

void TestDeviceModel::roleNames()
{
    const QHash<int, QByteArray> names = m_model->roleNames();
    // The roles run from 257 to 296 without a gap, 40 in all. The count and the loop together rule
    // out both missing and extra roles.
    QCOMPARE(names.size(), 296 - 257 + 1);
    for (int role = 257; role <= 296; ++role)
        QVERIFY2(names.contains(role), QByteArray::number(role));
    // Sample names at the ends and in between fix the numbering, so a role inserted in the middle,
    // which would shift the later ones, is noticed.
    QCOMPARE(names.value(257), QByteArray("name"));
    QCOMPARE(names.value(269), QByteArray("fsAddress"));
    QCOMPARE(names.value(270), QByteArray("fsByteSize"));
    QCOMPARE(names.value(271), QByteArray("fsPageSize"));
    QCOMPARE(names.value(272), QByteArray("isDrumsSupport"));
    QCOMPARE(names.value(280), QByteArray("isConnected"));
    QCOMPARE(names.value(281), QByteArray("isNormalMode"));
    QCOMPARE(names.value(282), QByteArray("fwBootFile"));
    QCOMPARE(names.value(296), QByteArray("fwFsOffset"));
    // This field is kept out of the roles; records() therefore reads it from the Device itself.
    QVERIFY(!names.values().contains("zicSupport"));
}

void TestDeviceModel::rowsAndInvalidRoles()
{
    QCOMPARE(m_model->rowCount(), 22);
    // 269 to 271 have names but give no value, while 256 and 297 lie just outside the range.
    for (int role : {269, 270, 271, 256, 297, int(Qt::DisplayRole)})
        QVERIFY2(!m_model->data(m_model->index(0), role).isValid(), QByteArray::number(role));
    QVERIFY(!m_model->data(QModelIndex(), DeviceModel::NameRole).isValid());
    // index(22) is one past the last row and therefore already invalid, like the empty index
    // above.
    QVERIFY(!m_model->data(m_model->index(22), DeviceModel::NameRole).isValid());
    QCOMPARE(m_model->device(22), nullptr);
    QCOMPARE(m_model->device(-1), nullptr);
}

void TestDeviceModel::numbersAreNumbers()
{
    // 8-bit fields must reach QML as numbers, not characters.
    const QVariant number = value(9, "number");
    // A quint8 put straight into a QVariant keeps the type UChar, so the getter has to widen it
    // first.
    QVERIFY(number.userType() != QMetaType::UChar && number.userType() != QMetaType::Char);
    QCOMPARE(number.toString(), QStringLiteral("9"));
    // As a character, code 110 would be the letter n.
    QCOMPARE(value(9, "id").toString(), QStringLiteral("110"));
}

void TestDeviceModel::records_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("subId");
    // Read by position in records(), so "ynyy" means that everything but writing effects in normal
    // mode is supported.
    QTest::addColumn<QString>("flags"); // read, write normal, write update, firmware change: y or n
    QTest::addColumn<int>("zic");
    QTest::addColumn<QString>("drumset");
    QTest::addColumn<QVector<uint>>("numbers"); // patches, effects, metadata pages and files, files, address

    // Takes the columns in the order declared above; an empty drum set name also means that the
    // model has no drum support.
    const auto row = [](int n, const char *name, int gen, int id, int subId, const char *flags, int zic,
                        const char *drums, QVector<uint> numbers) {
        QTest::addRow("%d %s", n, name)
            << n << QString::fromUtf8(name) << gen << id << subId << QString::fromLatin1(flags) << zic
            << QString::fromLatin1(drums) << numbers;
    };
    // The last number is the address where files start: 13 metadata pages of 4096 bytes give
    // 53248.
    const QVector<uint> ms = {50, 6, 13, 1, 255, 53248};
    row(0, "MS-50G", 1, 88, 0, "ynyy", 0, "", ms);
    // Written out in full because this model allows 4 effects in a patch where its neighbours
    // allow 6.
    row(1, "MS-60B", 1, 95, 0, "ynyy", 0, "", {50, 4, 13, 1, 255, 53248});
    row(2, "MS-70CDR", 1, 97, 0, "ynyy", 0, "", ms);
    const QVector<uint> bgon = {100, 5, 13, 1, 255, 53248};
    row(3, "G1on", 1, 99, 0, "nnyy", 0, "default", bgon);
    row(4, "G1Xon", 1, 100, 0, "nnyy", 0, "default", bgon);
    row(5, "B1on", 1, 101, 0, "nnyy", 0, "default", bgon);
    row(6, "B1Xon", 1, 102, 0, "nnyy", 0, "default", bgon);
    // Firmware change is off for this model and the next, and firmware_data() lists no files for
    // them.
    row(7, "G1on-AK", 1, 113, 0, "nnyn", 0, "default", bgon);
    row(8, "G1Xon-K", 1, 115, 0, "nnyn", 0, "default", bgon);
    const QVector<uint> four1 = {100, 4, 21, 1, 255, 86016};
    // Differs from four1 in the number of metadata files, 3 and not 1; the 21 reserved pages and
    // the address 21 * 4096 = 86016 are the same.
    const QVector<uint> four3 = {100, 4, 21, 3, 255, 86016};
    row(9, "G1 Four", 2, 110, 12, "yyyy", 0, "default", four1);
    row(10, "G1X Four", 2, 110, 13, "yyyy", 0, "default", four1);
    row(11, "B1 Four", 2, 110, 14, "yyyy", 0, "default", four3);
    row(12, "B1X Four", 2, 110, 15, "yyyy", 0, "default", four3);
    row(13, "A1 Four", 2, 110, 17, "yyyy", 0, "A1_Four", four3);
    row(14, "A1X Four", 2, 110, 18, "yyyn", 0, "A1_Four", four3);
    const QVector<uint> bg3n = {150, 7, 14, 1, 255, 57344};
    row(15, "G3n", 2, 110, 2, "yyyy", 0, "default", bg3n);
    // Firmware change is off although firmware_data() names files for this model, so the flag
    // cannot be derived from the presence of files.
    row(16, "G3Xn", 2, 110, 3, "yyyn", 0, "default", bg3n);
    row(17, "B3n", 2, 110, 4, "yyyy", 0, "default", bg3n);
    row(18, "G5n", 2, 110, 0, "yynn", 0, "default", {200, 9, 14, 1, 255, 57344});
    // The address is 1 here and does not follow the pages times 4096 pattern of the other rows.
    const QVector<uint> msPlus = {100, 6, 1, 1, 1024, 1};
    row(19, "MS-50G+", 2, 110, 35, "yynn", 2, "", msPlus);
    row(20, "MS-60B+", 2, 110, 39, "yynn", 2, "", msPlus);
    row(21, "MS-70CDR+", 2, 110, 38, "yynn", 2, "", msPlus);
}

void TestDeviceModel::records()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(int, generation);
    QFETCH(int, id);
    QFETCH(int, subId);
    QFETCH(QString, flags);
    QFETCH(int, zic);
    QFETCH(QString, drumset);
    QFETCH(QVector<uint>, numbers);

    QCOMPARE(value(row, "name").toString(), name);
    QCOMPARE(value(row, "number").toInt(), row);
    QCOMPARE(value(row, "effectGeneration").toInt(), generation);
    QCOMPARE(value(row, "id").toInt(), id);
    QCOMPARE(value(row, "subId").toInt(), subId);
    QCOMPARE(value(row, "readInstalledEffectsSupport").toBool(), flags.at(0) == QLatin1Char('y'));
    QCOMPARE(value(row, "normalModeWriteEffectsSupport").toBool(), flags.at(1) == QLatin1Char('y'));
    QCOMPARE(value(row, "firmwareUpdateModeWriteEffectsSupport").toBool(), flags.at(2) == QLatin1Char('y'));
    QCOMPARE(value(row, "firmwareChangeSupport").toBool(), flags.at(3) == QLatin1Char('y'));
    // Read from the record, since the model offers no role for it.
    QCOMPARE(int(m_model->device(row)->zicSupport()), zic);
    // Drum support and a drum set name have to go together: one without the other fails here.
    QCOMPARE(value(row, "isDrumsSupport").toBool(), !drumset.isEmpty());
    QCOMPARE(value(row, "drumset").toString(), drumset);
    QCOMPARE(value(row, "numberPatches").toUInt(), numbers.at(0));
    QCOMPARE(value(row, "numberEffectsInPatch").toUInt(), numbers.at(1));
    QCOMPARE(value(row, "metadataPagesNumber").toUInt(), numbers.at(2));
    QCOMPARE(value(row, "metadataFilesCount").toUInt(), numbers.at(3));
    QCOMPARE(value(row, "maxFilesInFs").toUInt(), numbers.at(4));
    QCOMPARE(value(row, "startingAddressFilesInFs").toUInt(), numbers.at(5));
    // Holds because no test in this program reports a connection to the shared manager.
    QCOMPARE(value(row, "isConnected").toBool(), false);
    // The name is a key of the model-name table, so settings that store it read back this model.
    QCOMPARE(DeviceManager::instance()->findDevice(quint8(id), quint8(subId)),
             DeviceManager::DeviceNumber(row));
}

// Columns are row, main, main info, preset and file system, each part with path, bytes and flash
// address. The file-system part has no path in any row, just its size and address.
void TestDeviceModel::firmware_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Part>("main");
    QTest::addColumn<Part>("mainInfo");
    QTest::addColumn<Part>("preset");
    QTest::addColumn<Part>("fs");

    const QStringList ms = {QStringLiteral("MS-50G_v3.10/"), QStringLiteral("MS-60B_v2.10/"),
                            QStringLiteral("MS-70CDR_v2.10/")};
    // These models have no main info part, hence the default Part in its place.
    for (int n = 0; n <= 2; ++n)
        QTest::addRow("%d", n) << n << Part{fw + ms[n] + "Main.bin", 720896, 0x40000} << Part{}
                               << Part{fw + ms[n] + "Preset.bin", 12288, 0x3FD000}
                               << Part{"", 2912256, 0xF0000};

    const QStringList bgon = {QStringLiteral("G1on_v1.21/"),
                              QStringLiteral("G1Xon_v1.21/"),
                              QStringLiteral("B1on_v1.30/"),
                              QStringLiteral("B1Xon_v1.30/"),
                              "",
                              ""};
    // Rows 7 and 8 have an empty folder name, so path() returns no file for them, while sizes and
    // addresses stay as for rows 3 to 6.
    for (int n = 3; n <= 8; ++n) {
        const QString v = bgon[n - 3];
        const auto path = [&](const QString &p) { return v.isEmpty() ? QString() : fw + p; };
        QTest::addRow("%d", n) << n << Part{path("BG1on-common/Main.bin"), 462848, 0x23000}
                               << Part{path(v + "MAIN_INFO.bin"), 4096, 0xA4000}
                               << Part{path(v + "Preset.bin"), 16384, 0x3FC000} << Part{"", 3231744, 0xA5000};
    }

    const QStringList four = {QStringLiteral("G1_Four_v2.00/"), QStringLiteral("G1X_Four_v2.00/"),
                              QStringLiteral("B1_Four_v2.00/"), QStringLiteral("B1X_Four_v2.00/")};
    // The four models share main and main info and differ in the preset alone, whose folder is
    // found by n - 9.
    for (int n = 9; n <= 12; ++n)
        QTest::addRow("%d", n) << n << Part{fw + "Four-common/Main-v2.00.bin", 573440, 0x33000}
                               << Part{fw + "Four-common/MAIN_INFO-v2.00.bin", 4096, 0xBF000}
                               << Part{fw + four[n - 9] + "Preset.bin", 45056, 0x28000}
                               << Part{"", 3137536, 0x102000};
    const QString a1 = fw + "A1_Four_v1.01/";
    // Row 13 has files of its own, but with the same sizes and addresses as rows 9 to 12.
    QTest::addRow("13") << 13 << Part{a1 + "Main.bin", 573440, 0x33000}
                        << Part{a1 + "MAIN_INFO.bin", 4096, 0xBF000}
                        << Part{a1 + "Preset.bin", 45056, 0x28000} << Part{"", 3137536, 0x102000};
    // No firmware parts at all, not even sizes, unlike rows 7 and 8; just the file-system area is
    // stated.
    QTest::addRow("14") << 14 << Part{} << Part{} << Part{} << Part{"", 3137536, 0x102000};

    const QStringList bg3n = {QStringLiteral("G3n_v2.20/"), QStringLiteral("G3Xn_v2.20/"),
                              QStringLiteral("B3n_v2.20/")};
    for (int n = 15; n <= 17; ++n)
        QTest::addRow("%d", n) << n << Part{fw + "BG3n-common/Main-v2.20.bin", 651264, 0x40000}
                               << Part{fw + "BG3n-common/MAIN_INFO-v2.20.bin", 4096, 0xDF000}
                               << Part{fw + bg3n[n - 15] + "Preset.bin", 118784, 0x23000}
                               << Part{"", 6946816, 0x160000};
    // The file-system address is 0 because the record gives none, in contrast to the rows around
    // it.
    QTest::addRow("18") << 18 << Part{} << Part{} << Part{} << Part{"", 6434816, 0};

    const QStringList msPlus = {QStringLiteral("MS-50G+_v1.40/"), QStringLiteral("MS-60B+_v1.20/"),
                                QStringLiteral("MS-70CDR+_v1.20/")};
    for (int n = 19; n <= 21; ++n)
        QTest::addRow("%d", n) << n << Part{fw + msPlus[n - 19] + "Main_patched.bin", 921600, 0x68000}
                               << Part{fw + msPlus[n - 19] + "MAIN_INFO.bin", 4096, 0x149000}
                               << Part{fw + msPlus[n - 19] + "Preset.bin", 225280, 0x31000}
                               << Part{"", 6356992, 0x1F0000};
}

void TestDeviceModel::firmware()
{
    QFETCH(int, row);
    // Builds role names from a prefix, so "fwMain" leads to fwMainFile, fwMainPageSize and
    // fwMainOffset. A failed QCOMPARE returns from the lambda alone, so the remaining parts are
    // still checked and the row is reported as failed.
    const auto check = [&](const char *prefix, const Part &part) {
        const QByteArray p(prefix);
        QCOMPARE(value(row, p + "File").toString(), part.file);
        // Raw flash areas are counted in whole 4096-byte pages.
        QCOMPARE(value(row, p + "PageSize").toInt(), (part.bytes + 4095) / 4096);
        // Offsets are compared as plain byte addresses, without conversion to pages.
        QCOMPARE(value(row, p + "Offset").toInt(), part.offset);
    };
    QFETCH(Part, main);
    QFETCH(Part, mainInfo);
    QFETCH(Part, preset);
    QFETCH(Part, fs);
    check("fwMain", main);
    check("fwMainInfo", mainInfo);
    check("fwPreset", preset);
    check("fwFs", fs);
    // The boot part of the MS Plus records is never loaded.
    check("fwBoot", Part{});
}

void TestDeviceModel::pictures_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stem");
    // One stem per row from 0 to 17. Models share pictures, so G1on, B1on and G1on-AK all use
    // "GB1on".
    const char *stems[] = {"MS",         "MS",        "MS",         "GB1on",     "GB1Xon",     "GB1on",
                           "GB1Xon",     "GB1on",     "GB1Xon",     "GBA1_Four", "GBA1X_Four", "GBA1_Four",
                           "GBA1X_Four", "GBA1_Four", "GBA1X_Four", "GB3n",      "G3Xn",       "GB3n"};
    for (int n = 0; n < 18; ++n)
        QTest::addRow("%d", n) << n << QString::fromLatin1(stems[n]);
    // Rows 18 to 21 get an empty stem, which sends pictures() into its special branch.
    for (int n = 18; n < 22; ++n)
        QTest::addRow("%d", n) << n << QString();
}

void TestDeviceModel::pictures()
{
    QFETCH(int, row);
    QFETCH(QString, stem);
    if (stem.isEmpty()) {
        // The G5n has its own icon and the three MS Plus models share one.
        QCOMPARE(value(row, "icon").toString(), icons + (row == 18 ? "G5n.png" : "MS+.png"));
        // A placeholder picture is named where there is none for the step, so the path is still
        // not empty.
        QCOMPARE(value(row, "iconFirmwareChange").toString(), icons + "empty.png");
        QCOMPARE(value(row, "iconFactoryReset").toString(), icons + "empty.png");
        return;
    }
    // The three names are built from one stem, also for models whose firmware change flag is off,
    // such as row 7.
    QCOMPARE(value(row, "icon").toString(), icons + stem + ".png");
    QCOMPARE(value(row, "iconFirmwareChange").toString(), icons + stem + "_firmwareChange.png");
    QCOMPARE(value(row, "iconFactoryReset").toString(), icons + stem + "_factoryReset.png");
}

QTEST_GUILESS_MAIN(TestDeviceModel)
#include "tst_devicemodel.moc"
