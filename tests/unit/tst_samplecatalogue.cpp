// The full sample catalogue as the program reads it: the installed bundles registered as at start-up,
// both model sets built by the real readers, and every file a row names checked in the bundles (byte
// size, page count, and the effect binary's header against its row). Also reports how long building
// the manager takes, since it runs at every start.
#include "app/AppGlobalVariables.h"
#include "app/Logger.h"
#include "catalogue/Effect.h"
#include "catalogue/EffectDependencyFile.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/FilterModel.h"
#include "device/Device.h"
#include "device/DeviceManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QResource>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

// The macro has to expand to a string literal, since it is joined with the text beside it. The
// closing slash matters because bundle names are appended directly.
const QString dataDir = QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/");

// Accepts paths with or without the resource prefix: "a/b.png" becomes ":/a/b.png", while
// ":/a/b.png" stays as it is.
QString resourcePath(const QString &path)
{
    return path.startsWith(QLatin1String(":/")) ? path : QStringLiteral(":/") + path;
}

// Latin-1 text from `at` up to the first zero byte, at most `width` bytes.
QString fixedText(const QByteArray &data, int at, int width)
{
    // mid() stops at the end of the data, so a field that runs past it comes back shorter or
    // empty.
    const QByteArray field = data.mid(at, width);
    const int zero = field.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? field : field.left(zero));
}

// Reads four bytes in little-endian order whatever the host's order or the alignment. It does not
// check the length; the header readers make sure first that the data reaches past the offset.
quint32 uint32At(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The header fields that a row states: name, type code, effect index and version.
struct Header
{
    // Empty when the header could be read. Otherwise it holds the reason, the other fields keep
    // their defaults, and they must not be compared with a row.
    QString error;
    QString name;
    QString typeInDevice;
    quint32 effectIndex = 0;
    QString version;
};

// Codes 12 and 20 share a text, as do 13 and 22, so the code cannot be told from the name. A code
// outside the list gives UNKNOWN, as does a byte from 0x80 up, which is negative as qint8; the
// comparison with the row then brings it to light.
QString zdlTypeCode(qint8 code)
{
    switch (code) {
    case 1:
        return QStringLiteral("DYNAMICS");
    case 2:
        return QStringLiteral("FILTER");
    case 3:
        return QStringLiteral("DRIVE");
    case 4:
        return QStringLiteral("AMP");
    case 5:
        return QStringLiteral("BASS AMP");
    case 6:
        return QStringLiteral("MODULATION");
    case 7:
        return QStringLiteral("SFX");
    case 8:
        return QStringLiteral("DELAY");
    case 9:
        return QStringLiteral("REVERB");
    case 11:
        return QStringLiteral("PEDAL");
    case 12:
    case 20:
        return QStringLiteral("BASS DRIVE");
    case 13:
    case 22:
        return QStringLiteral("BASS PREAMP");
    case 16:
        return QStringLiteral("MICROPHONE");
    case 17:
        return QStringLiteral("ACOUSTIC GUITAR");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

// A ZDL module: the label at 28, the type byte at 60, the index at 64, the version from 68 up to a zero
// byte; the sample files carry the effect's name in the leading bytes that the program does not read.
Header zdlHeader(const QByteArray &data)
{
    // The size is tested before anything else because the reads below use fixed offsets, the
    // highest being 68, well inside the 1024 bytes required. The label is 31 characters long and
    // fills bytes 28 to 58.
    Header header;
    if (data.size() < 1024 || data.size() > 131072)
        header.error = QStringLiteral("size %1 outside 1024-131072").arg(data.size());
    else if (data.mid(28, 31) != "ZOOM EFFECT DLL SYSTEM VER 1.00")
        header.error = QStringLiteral("no ZDL start label");
    if (!header.error.isEmpty())
        return header;
    // The name ends at a zero byte or, at the latest, where the label begins at 28.
    header.name = fixedText(data, 0, 28);
    header.typeInDevice = zdlTypeCode(qint8(data.at(60)));
    header.effectIndex = uint32At(data, 64);
    // The version has no fixed width. Without a closing zero byte it stays empty instead of taking
    // in the rest of the module.
    const int zero = data.indexOf('\0', 68);
    header.version = zero < 0 ? QString() : QString::fromLatin1(data.mid(68, zero - 68));
    return header;
}

// A ZD2 module: "ZDLFx" at 0, the version at 89 (6 bytes), the index at 96, the name at 100 (11 bytes)
// and the type code from 111 (printable ASCII, at most 16 bytes).
Header zd2Header(const QByteArray &data)
{
    // The label is tested before the size, so a short file of another kind is reported for its
    // label. The 127 bytes required are the 111 before the type code plus its 16 at most, which
    // keeps the loop below inside the data.
    Header header;
    if (!data.startsWith("ZDLFx"))
        header.error = QStringLiteral("no ZD2 start label");
    else if (data.size() < 127)
        header.error = QStringLiteral("header truncated");
    if (!header.error.isEmpty())
        return header;
    header.version = fixedText(data, 89, 6);
    header.effectIndex = uint32At(data, 96);
    header.name = fixedText(data, 100, 11);
    // Stops at the first byte that is not printable ASCII. Bytes above 0x7E end it whether char is
    // signed or not: as negative values they fail the first test, as positive ones the second.
    for (int at = 111; at < 127 && data.at(at) >= 0x20 && data.at(at) <= 0x7E; ++at)
        header.typeInDevice.append(QLatin1Char(data.at(at)));
    return header;
}

// Collects the problems of the whole catalogue, so one run names them all.
class Checker
{
public:
    // Problems are gathered instead of failing at once; a test has to check at its end that the
    // list is empty.
    QStringList problems;
    // Counts checks, not distinct files: a file named by two rows counts twice, and one that
    // cannot be found counts as well.
    int filesChecked = 0;

    // The file lies in the bundles with the stated byte size and page count; gives its bytes.
    QByteArray sized(const QString &path, int byteSize, int pageSize, const QString &label)
    {
        ++filesChecked;
        QFile file(resourcePath(path));
        if (!file.open(QIODevice::ReadOnly)) {
            problems << label + QStringLiteral(": ") + path + QStringLiteral(" is in no bundle");
            // The empty array makes header() return at once, so a file that is in no bundle is
            // reported once and not a second time for its header.
            return QByteArray();
        }
        const QByteArray data = file.readAll();
        if (data.size() != byteSize)
            problems << QStringLiteral("%1: %2 has %3 bytes, the row states %4")
                            .arg(label, path)
                            .arg(data.size())
                            .arg(byteSize);
        // The pages are worked out from the bytes found, not from the size the row states. A wrong
        // byte size and a wrong page count are thus two separate findings, and the bytes are
        // returned in either case so that the header can still be compared.
        if (pageSize != BaseFile::pagesForBytes(data.size()))
            problems << QStringLiteral("%1: %2 states %3 pages, its bytes take %4")
                            .arg(label, path)
                            .arg(pageSize)
                            .arg(BaseFile::pagesForBytes(data.size()));
        return data;
    }

    // No size is passed in for a picture, so its presence is all that is tested.
    void present(const QString &path, const QString &label)
    {
        ++filesChecked;
        if (!QFileInfo::exists(resourcePath(path)))
            problems << label + QStringLiteral(": picture ") + path + QStringLiteral(" is in no bundle");
    }

    void header(const QByteArray &data, uchar generation, const EffectFile *row, const QString &label)
    {
        if (data.isEmpty())
            return;
        // Generation 1 modules are read as ZDL, those of any other generation as ZD2.
        const Header header = generation == 1 ? zdlHeader(data) : zd2Header(data);
        if (!header.error.isEmpty()) {
            problems << label + QStringLiteral(": ") + header.error;
            return;
        }
        // Reports one field at a time, so a module that belongs to another row can add up to four
        // problems, which together show what it really is.
        auto compare = [&](const char *field, const QString &inFile, const QString &inRow) {
            if (inFile != inRow)
                problems
                    << QStringLiteral("%1: header %2 \"%3\", row \"%4\"").arg(label, field, inFile, inRow);
        };
        compare("name", header.name, row->name());
        compare("type", header.typeInDevice, row->typeInDevice());
        // Both sides go through the same formatting, so a difference is printed in the program's
        // own notation for an index.
        compare("index", EffectManager::effectIndexHex(header.effectIndex),
                EffectManager::effectIndexHex(row->effectIndex()));
        compare("version", header.version, row->version());
    }
};

} // namespace

// QTest calls initTestCase first and then the tests in the order declared. They share one manager
// and the program-wide current generation; the tests that switch the generation set it back to 1
// at their end, so the next one starts from the same state.
class tst_samplecatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUpTime();
    void everyRowAgreesWithTheBundles_data();
    void everyRowAgreesWithTheBundles();
    void dependencyAndCommonFiles();
    void setsCoverTheirFilters_data();
    void setsCoverTheirFilters();
    void devicePicturesAreDrawings();

private:
    // Points to the manager's shared instance, which this class does not delete.
    EffectManager *m_manager = nullptr;
    // Measured in initTestCase because the instance is built there; startUpTime only reports it.
    qint64 m_buildMs = 0;
};

void tst_samplecatalogue::initTestCase()
{
    const QStringList bundles = QDir(dataDir).entryList({QStringLiteral("*.dat")}, QDir::Files);
    // The exact number is required, so a bundle added to or dropped from the directory fails here,
    // before its effect on the catalogue has to be traced.
    QCOMPARE(bundles.size(), 14);
    for (const QString &bundle : bundles)
        QVERIFY2(QResource::registerResource(dataDir + bundle), qPrintable(bundle));

    // What exists before the manager at a real start.
    AppGlobalVariables::instance();
    // These instances are created before the timer starts, so their own construction is not
    // counted as time spent in the manager.
    Logger::instance();
    DeviceManager::instance();
    QElapsedTimer timer;
    timer.start();
    m_manager = EffectManager::instance();
    m_buildMs = timer.elapsed();
    QVERIFY(m_manager->effectModel());
}

// Reports the times without setting a limit, so a slow machine does not fail the test. What it
// does verify is that the call without an argument returns the set of the generation just switched
// to.
void tst_samplecatalogue::startUpTime()
{
    // Both catalogues read and parsed once, both sets built, the current one recounted.
    qInfo("EffectManager::instance() on the sample catalogue: %lld ms (%d + %d effects)", m_buildMs,
          m_manager->effectModel(1)->rowCount(), m_manager->effectModel(2)->rowCount());
    QElapsedTimer timer;
    timer.start();
    AppGlobalVariables::instance()->setCurrentEffectGeneration(2);
    qInfo("Switching to the generation-2 set (with its recount): %lld ms", timer.elapsed());
    QCOMPARE(m_manager->effectModel(), m_manager->effectModel(2));
    AppGlobalVariables::instance()->setCurrentEffectGeneration(1);
}

void tst_samplecatalogue::everyRowAgreesWithTheBundles_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<int>("minimumRows");
    // Lower bounds: a catalogue that grows still passes, one that loses rows below these numbers
    // does not.
    QTest::newRow("generation 1") << 1 << 234;
    QTest::newRow("generation 2") << 2 << 700;
}

void tst_samplecatalogue::everyRowAgreesWithTheBundles()
{
    QFETCH(int, generation);
    QFETCH(int, minimumRows);

    const EffectModel *list = m_manager->effectModel(uchar(generation));
    QVERIFY(list->rowCount() >= minimumRows);
    QCOMPARE(list->allEffectsCount(), list->rowCount());
    Checker check;
    // These two count how often the optional branches ran, so that a generation 2 set without any
    // such file cannot pass unnoticed.
    int shrinked = 0;
    int zir = 0;
    for (int row = 0; row < list->rowCount(); ++row) {
        const Effect *effect = list->effect(row);
        QVERIFY(!effect->effectFiles().isEmpty());
        for (const EffectFile *file : effect->effectFiles()) {
            const QString label = QStringLiteral("row %1 %2 %3").arg(row).arg(file->name(), file->version());
            // The qualified call takes the page count from BaseFile itself, even where EffectFile
            // has a pageSize of its own. The bytes returned feed the header check, so the module
            // is read once.
            const QByteArray module =
                check.sized(file->fileName(), file->byteSize(), file->BaseFile::pageSize(), label);
            check.header(module, uchar(generation), file, label);
            if (file->hasShrinkedFile()) {
                ++shrinked;
                const ShrinkedFile small = file->sourceFile(true);
                const QByteArray data = check.sized(small.fileName, small.byteSize, small.pageSize, label);
                // The shrinked module is held against the same row as the full one: its size may
                // differ, but name, type, index and version must not.
                check.header(data, uchar(generation), file, label + QStringLiteral(" (shrinked)"));
            }
            // An empty path means that the row has no icon, so it is passed over and not reported.
            if (!file->iconFile().isEmpty())
                check.present(file->iconFile(), label);
            if (generation == 2) {
                check.sized(file->singleZicFile(), file->singleZicFileByteSize(),
                            file->singleZicFilePageSize(), label);
                check.sized(file->dualZicFile(), file->dualZicFileByteSize(), file->dualZicFilePageSize(),
                            label);
                check.present(file->singleZicIconFile(), label);
                // The icon for the dual file may be left out by a row, whereas the single one
                // above is looked up without that exception.
                if (!file->dualZicIconFile().isEmpty())
                    check.present(file->dualZicIconFile(), label);
            }
            if (file->needZir()) {
                ++zir;
                check.sized(file->zirFile(), file->zirFileByteSize(), file->zirFilePageSize(), label);
            }
            if (file->supportedDevices().isEmpty())
                check.problems << label + QStringLiteral(": offered to no model");
        }
    }
    qInfo("generation %d: %d rows, %d files checked", generation, list->rowCount(), check.filesChecked);
    // The first twenty problems are enough to see a pattern without flooding the log, and the
    // count of checked files has been printed by then.
    QVERIFY2(check.problems.isEmpty(), qPrintable(check.problems.mid(0, 20).join(QLatin1Char('\n'))));
    QVERIFY(shrinked > 0 || generation == 1);
    QVERIFY(zir > 0 || generation == 1);
}

void tst_samplecatalogue::dependencyAndCommonFiles()
{
    Checker check;
    const EffectModel *zdl = m_manager->effectModel(1);
    // Compares whole lists, so an extra file fails the test just as an absent one does, and the
    // order has to agree too.
    QCOMPARE(zdl->dependencies().keys(), QStringList({"CMN_BASS.ZDL", "CMN_DRV.ZDL"}));
    for (const EffectDependencyFile *file : zdl->dependencies())
        check.sized(file->fileName(), file->byteSize(), file->pageSize(), file->inDeviceFileName());
    const EffectModel *zd2 = m_manager->effectModel(2);
    // The names stand in order of character codes: "U" (0x55) comes before "_" (0x5F), which puts
    // GUARDZDL.ZT2 ahead of G_OUT_EQ.BDL. A name added here has to follow the same order.
    QCOMPARE(zd2->commonFiles().keys(), QStringList({"B_OUT_EQ.BDL", "GUARDZDL.ZT2", "G_OUT_EQ.BDL"}));
    for (const BaseFile *file : zd2->commonFiles())
        check.sized(file->fileName(), file->byteSize(), file->pageSize(), file->inDeviceFileName());

    // Every dependency an effect names is in the dependency catalogue, and some effects use each.
    QSet<QString> used;
    for (int row = 0; row < zdl->rowCount(); ++row) {
        for (const EffectFile *file : zdl->effect(row)->effectFiles()) {
            for (const QString &name : file->dependencies()) {
                // The set keeps each name once, however many effects need it.
                used.insert(name);
                if (!zdl->dependency(name))
                    check.problems << file->name() + QStringLiteral(" needs the unknown ") + name;
            }
        }
    }
    // Together with the check below, which rules out unknown names, two distinct names mean that
    // both files of the dependency catalogue are in use.
    QCOMPARE(used.size(), 2);
    QVERIFY2(check.problems.isEmpty(), qPrintable(check.problems.join(QLatin1Char('\n'))));
}

void tst_samplecatalogue::setsCoverTheirFilters_data()
{
    QTest::addColumn<int>("generation");
    QTest::newRow("generation 1") << 1;
    QTest::newRow("generation 2") << 2;
}

void tst_samplecatalogue::setsCoverTheirFilters()
{
    QFETCH(int, generation);
    // Switched before the models are fetched, because effectModel() without an argument follows
    // the current generation. The comparison below makes sure that the intended set is the one
    // under test.
    AppGlobalVariables::instance()->setCurrentEffectGeneration(quint8(generation));
    const EffectModel *list = m_manager->effectModel();
    QCOMPARE(list, m_manager->effectModel(uchar(generation)));

    // Every type group and every device filter holds some effect of the catalogue.
    const QVector<QSortFilterProxyModel *> groups = m_manager->effectFilteredByTypeModels();
    // The group's number is the failure text, since the loop has no other label for it.
    for (int number = 0; number < groups.size(); ++number)
        QVERIFY2(groups.at(number)->rowCount() > 0, qPrintable(QString::number(number)));
    FilterModel *devices = m_manager->filterDeviceModel();
    for (int row = 0; row < devices->rowCount(); ++row) {
        const QString name = devices->data(devices->index(row, 0), FilterModel::NameRole).toString();
        int shown = 0;
        // Counts straight from the device names the effects carry, without applying a filter. A
        // device row whose name is spelled differently from those names therefore ends at 0 and
        // fails.
        for (int effect = 0; effect < list->rowCount(); ++effect)
            shown += list->effect(effect)->devicesContain().contains(name) ? 1 : 0;
        QVERIFY2(shown > 0, qPrintable(name));
    }
    AppGlobalVariables::instance()->setCurrentEffectGeneration(1);
}

// The window tints a model's picture and draws its overlays over it in another tint, so only their
// shapes show: the picture must be a drawing on a transparent ground (an opaque one shows as a block of
// colour), and an overlay must mark a few parts without hiding the picture under it.
void tst_samplecatalogue::devicePicturesAreDrawings()
{
    QStringList problems;
    // A pixel counts as drawn from alpha 128 up, so the faint rims of antialiased lines are left
    // out.
    const auto drawn = [](const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)) > 127; };
    const auto count = [](const QSize &size, const std::function<bool(int, int)> &test) {
        int found = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                found += test(x, y) ? 1 : 0;
        return found;
    };
    const int models = DeviceManager::instance()->deviceModel()->rowCount();
    QVERIFY(models > 0);
    for (int number = 0; number < models; ++number) {
        const Device *device = DeviceManager::instance()->device(number);
        const QString label = QStringLiteral("model %1: ").arg(number);
        const QImage picture(resourcePath(device->icon()));
        // An image that could not be loaded is null. The rest of the model's checks are skipped
        // then, since they measure against the picture.
        if (picture.isNull() || !picture.hasAlphaChannel()) {
            problems << label + device->icon() + QStringLiteral(" is no picture with transparency");
            continue;
        }
        const int lines = count(picture.size(), [&](int x, int y) { return drawn(picture, x, y); });
        // Stricter than drawn(): any alpha above 0 in the outermost rows and columns counts,
        // because even a faint ground would show as a tinted frame.
        const int border = count(picture.size(), [&](int x, int y) {
            const bool edge = x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1;
            return edge && qAlpha(picture.pixel(x, y)) > 0;
        });
        const int area = picture.width() * picture.height();
        // Written as products to stay in whole numbers. The drawn part must lie between 2% and 40%
        // of the area: a picture of 100 by 100 pixels passes with 200 to 4000 drawn pixels, and
        // fails with 199 (9950 < 10000) or 4001 (20005 > 20000).
        if (border > 0 || lines * 5 > area * 2 || lines * 50 < area)
            problems << label + QStringLiteral("%1: %2 of %3 pixels drawn, %4 on the edge")
                                    .arg(device->icon())
                                    .arg(lines)
                                    .arg(area)
                                    .arg(border);
        for (const QString &path : QStringList{device->iconFirmwareChange(), device->iconFactoryReset()}) {
            // This file name marks a model without that overlay, so there is nothing to measure.
            if (path.endsWith(QLatin1String("/empty.png")))
                continue;
            const QImage overlay(resourcePath(path));
            // Equal sizes are needed below, where the picture is read at the overlay's
            // coordinates. An overlay that cannot be loaded has size 0 by 0 and is reported here
            // too.
            if (overlay.size() != picture.size()) {
                problems << label + path + QStringLiteral(" is not the size of the model's picture");
                continue;
            }
            const int marks = count(overlay.size(), [&](int x, int y) { return drawn(overlay, x, y); });
            const int hidden = count(overlay.size(),
                                     [&](int x, int y) { return drawn(overlay, x, y) && drawn(picture, x, y); });
            // An overlay has to mark something and may cover at most 30% of the picture's drawn
            // pixels. With 1000 of them, 300 hidden pass (3000 is not above 3000) and 301 do not.
            if (marks == 0 || hidden * 10 > lines * 3)
                problems << label + QStringLiteral("%1: %2 pixels marked, hiding %3 of the picture's %4")
                                        .arg(path)
                                        .arg(marks)
                                        .arg(hidden)
                                        .arg(lines);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_samplecatalogue)
#include "tst_samplecatalogue.moc"
