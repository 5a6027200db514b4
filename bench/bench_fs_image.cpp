// Times building the whole file-system image of an update-mode write for the model with the largest
// file system, its list filled with effects up to the last page, drums included.

#include "BenchSupport.h"
#include "support/EffectCatalogue.h"
#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/VirtualClock.h"
#include "device/MidiPorts.h"
#include "catalogue/EffectFile.h"
#include "device/BaseFile.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/DrumManager.h"
#include "device/Drumset.h"
#include "jobs/EffectsWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// The base of the printed ratio, not a limit that fails the run: a best time of 50 ms gives
// 0.5000.
constexpr double targetMs = 100;
constexpr int runs = 10;

// Writes a file of test data into the temporary folder and returns a record that describes it. The
// record belongs to `owned`, so the returned pointer is valid only as long as that vector keeps
// it.
BaseFile *localFile(const QTemporaryDir &dir, const QString &name, int bytes, int seed,
                    std::vector<std::unique_ptr<BaseFile>> &owned)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(PedalFileSystem::pattern(bytes, seed));
    auto *record = new BaseFile();
    record->setFileName(path);
    record->setInDeviceFileName(name);
    record->setByteSize(bytes);
    // Derived from the byte size, so the two sizes of the record agree.
    record->setPageSize(BaseFile::pagesForBytes(bytes));
    owned.emplace_back(record);
    return record;
}
} // namespace

// Chooses the model, fills a snapshot with files made on the spot, then builds the image several
// times from that same snapshot and prints the best time.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DeviceManager *devices = DeviceManager::instance();
    const Device *largest = nullptr;
    // Numbers without a model give null and are skipped. The strict comparison keeps the first
    // model when two have equally large file systems.
    for (int number = 0; number < 32; ++number) {
        const Device *device = devices->device(number);
        if (device && device->firmwareUpdateModeWriteEffectsSupport() &&
            (!largest || device->fwFsPageSize() > largest->fwFsPageSize()))
            largest = device;
    }
    if (!largest) {
        QTextStream(stderr) << "no model writes effects in update mode\n";
        return 1;
    }
    const auto model = DeviceManager::DeviceNumber(largest->number());
    // Decides both the extension of the effect files and which of the two build functions is
    // timed.
    const bool firstGeneration = largest->effectGeneration() == 1;

    // Declared before everything that refers to its files, because they are deleted along with it
    // at the end of main().
    QTemporaryDir dir;
    std::vector<std::unique_ptr<BaseFile>> owned;
    EffectsWriter::Snapshot snapshot;
    snapshot.device = model;
    snapshot.deviceName = largest->name();
    snapshot.deviceGeneration = largest->effectGeneration();
    snapshot.fsOffset = largest->fwFsOffset();
    snapshot.fsPageSize = largest->fwFsPageSize();
    snapshot.metadataPages = largest->metadataPagesNumber();
    snapshot.filesStart = largest->startingAddressFilesInFs();
    snapshot.writeShrinkedEffects = false;

    // Drums at the size of the catalogue's set, whose sample files the benchmark writes itself.
    int pages = int(snapshot.filesStart - EffectsWriter::fsPagesBase) / EffectsWriter::flashPageSize +
                (EffectsWriter::fsPagesBase / EffectsWriter::flashPageSize);
    // A model without a drum set gets an image without drum samples.
    if (const Drumset *set = DrumManager::instance()->drumset(largest->drumset())) {
        int seed = 1;
        for (const BaseFile *sample : set->sampleFiles()) {
            snapshot.drumSamples.append(
                localFile(dir, sample->inDeviceFileName(), sample->byteSize(), seed++, owned));
            // Adds to the pages already taken, from which the effect loop works out how much room
            // is left.
            pages += sample->pageSize();
        }
    }
    if (DeviceManager::isFourDevice(model)) {
        const bool bass = model == DeviceManager::B1_Four || model == DeviceManager::B1X_Four;
        // The common files are looked up by their name in the device, so the key and the record's
        // name are the same.
        snapshot.commonFiles.insert(QStringLiteral("GUARDZDL.ZT2"),
                                    localFile(dir, QStringLiteral("GUARDZDL.ZT2"), 1040, 90, owned));
        const QString eq = bass ? QStringLiteral("B_OUT_EQ.BDL") : QStringLiteral("G_OUT_EQ.BDL");
        snapshot.commonFiles.insert(eq, localFile(dir, eq, bass ? 22739 : 22837, 91, owned));
    }

    // Effects of 10 to 40 pages up to the last page of the file system.
    EffectCatalogue catalogue;
    int row = 0;
    while (true) {
        // Since 7 and 31 share no factor, 31 rows in a row take each size from 10 to 40 once: rows
        // 0 to 5 get 10, 17, 24, 31, 38 and 14 pages. The minimum cuts the last effect down to the
        // pages that remain.
        const int effectPages = std::min(10 + (row * 7) % 31, snapshot.fsPageSize - pages);
        // No page left gives 0 here and ends the list; the row limit ends it otherwise.
        if (effectPages <= 0 || row >= 250)
            break;
        // Ends 17 bytes short of full pages, so the last page of an effect is only partly filled.
        const int bytes = effectPages * BaseFile::pageDataSize - 17;
        // Row 7 becomes FX0007.ZDL for the first generation and FX0007.ZD2 otherwise. The row
        // number keeps the names distinct, both in the temporary folder and in the image.
        const QString name =
            QStringLiteral("FX%1.%2").arg(row, 4, 10, QLatin1Char('0')).arg(firstGeneration ? "ZDL" : "ZD2");
        const BaseFile *local = localFile(dir, name, bytes, 100 + row, owned);
        EffectFile *file =
            catalogue.file(name, 0x01000000u + quint32(row), QStringLiteral("1.00"), effectPages, {model});
        // Points the catalogue's entry at the file just written, while the name in the device
        // stays without a folder.
        file->setFileName(local->fileName());
        file->setInDeviceFileName(name);
        file->setByteSize(bytes);
        file->setTypeInDevice(QStringLiteral("DELAY"));
        EffectsWriter::RowSnapshot taken;
        taken.row = row;
        taken.checked = true;
        taken.available = true;
        taken.isFromResource = false;
        taken.file = file;
        taken.effectName = name;
        snapshot.rows.append(taken);
        pages += effectPages;
        ++row;
    }

    // Building touches no pedal: simulated ports keep the MIDI library out of it.
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    // The lambda and the writer hold references to `system` and `clock`, which are declared first
    // and so outlive the writer.
    EffectsWriter writer(PedalAccess{[&system] { return system.createPorts(); }, &clock});
    writer.setSnapshot(snapshot);
    // Starts far above any expected time, so the first run replaces it. The minimum is kept
    // because other load on the machine can only lengthen a run.
    double best = 1e9;
    int imagePages = 0;
    for (int run = 0; run < runs; ++run) {
        // A new array for each run, so none profits from memory that an earlier one reserved.
        QByteArray image;
        QElapsedTimer timer;
        timer.start();
        const QString result =
            firstGeneration ? writer.buildFsImageGen1(image) : writer.buildFsImageGen2(image);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The builder returns "ok" or another text, which is printed as the reason before the
        // benchmark ends with code 1.
        if (result != QLatin1String("ok")) {
            QTextStream(stderr) << result << '\n';
            return 1;
        }
        best = std::min(best, ms);
        // The image size is in bytes; dividing by the flash page size makes it comparable with the
        // file system's page count below.
        imagePages = image.size() / EffectsWriter::flashPageSize;
    }
    // Goes to stderr, so that stdout carries only the BENCH line.
    QTextStream(stderr) << largest->name() << ": " << imagePages << " of " << snapshot.fsPageSize
                        << " pages, " << snapshot.rows.size() << " effects, " << snapshot.drumSamples.size()
                        << " drum samples\n";
    BenchSupport::printLine(QStringLiteral("FS.bin image of %1, full list with drums").arg(largest->name()),
                            best, QStringLiteral("ms"), targetMs);
    return 0;
}
