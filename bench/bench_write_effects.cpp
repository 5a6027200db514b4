// Times the normal-mode write of 20 effects of realistic sizes to a simulated pedal that answers every
// request at once, on the real clock, against the floor that the protocol itself sets: its pauses and
// one 30 ms poll per request. Also times building the FLST_SEQ.ZT2 of a full list.
//
//   bench_write_effects [effects]

#include "BenchSupport.h"
#include "support/EffectCatalogue.h"
#include "support/SimulatedMidiSystem.h"
#include "support/VirtualClock.h"
#include "support/WriterFixture.h"
#include "catalogue/EffectFile.h"
#include "device/Midi.h"
#include "device/MidiPorts.h"
#include "jobs/EffectListFile.h"
#include "jobs/EffectsWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {
using BenchSupport::RealTimeClock;

void printLine(const QString &figure, double measured, const QString &unit, double target)
{
    BenchSupport::printLine(figure, measured, unit, target, 3);
}

// Microseconds of one build of the list file of a full list on a G1 Four, the best of many runs.
double flstBuildMicroseconds()
{
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    EffectCatalogue catalogue;
    EffectsWriter writer(PedalAccess{[&system] { return system.createPorts(); }, &clock});
    EffectsWriter::Snapshot snapshot;
    snapshot.device = DeviceManager::G1_Four;
    snapshot.normalMode = true;
    const QStringList types{
        QStringLiteral("DYNAMICS"), QStringLiteral("FILTER"),  QStringLiteral("DRIVE"),
        QStringLiteral("AMP"),      QStringLiteral("CABINET"), QStringLiteral("MODULATION"),
        QStringLiteral("SFX"),      QStringLiteral("DELAY"),   QStringLiteral("REVERB")};
    // As many records as fit with nine groups.
    const int records = (EffectListFile::listBytes - 78 - 9 * 52) / 26;
    for (int i = 0; i < records; ++i) {
        EffectFile *file = catalogue.file(QStringLiteral("E%1").arg(i), quint32(0x01000000 + i),
                                          QStringLiteral("1.00"), 3, {DeviceManager::G1_Four});
        file->setInDeviceFileName(QStringLiteral("E%1.ZD2").arg(i));
        file->setTypeInDevice(types.at(i % types.size()));
        EffectsWriter::RowSnapshot row;
        row.row = i;
        row.checked = true;
        row.available = true;
        row.action = EffectManager::UploadAction;
        row.file = file;
        snapshot.rows.append(row);
    }
    writer.setSnapshot(snapshot);
    double best = 1e9;
    for (int run = 0; run < 200; ++run) {
        QByteArray flst;
        QHash<int, quint32> rowIndex;
        QElapsedTimer timer;
        timer.start();
        const QString result = writer.buildFlstSeqZt2(flst, rowIndex);
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        if (result != QLatin1String("ok")) {
            std::fprintf(stderr, "build failed: %s\n", qPrintable(result));
            return -1;
        }
        best = std::min(best, us);
    }
    return best;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int effects = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    if (effects <= 0) {
        std::fprintf(stderr, "usage: bench_write_effects [effects]\n");
        return 2;
    }

    RealTimeClock clock;
    WriterFixture f(DeviceManager::G1_Four, &clock);
    const QStringList types{QStringLiteral("DELAY"), QStringLiteral("REVERB"), QStringLiteral("MODULATION"),
                            QStringLiteral("DRIVE")};
    for (int i = 0; i < effects; ++i) {
        WriterFixture::EffectSpec spec;
        spec.name = QStringLiteral("Fx%1").arg(i, 2, 10, QLatin1Char('0'));
        spec.index = quint32(0x01000100 + i);
        spec.typeCode = types.at(i % types.size());
        // Effect files of 6 to 30 KB, as most second-generation effects are.
        spec.size = 6000 + (i * 7919) % 24000;
        f.setChecked(f.addEffect(spec), true);
    }
    f.putFlst();
    f.pedal.clearCommandLog();
    const qint64 askedBefore = clock.asked();
    QElapsedTimer timer;
    timer.start();
    const QString result = f.write();
    const qint64 wallMs = timer.elapsed();
    if (result != QLatin1String("ok")) {
        std::fprintf(stderr, "write failed: %s\n", qPrintable(result));
        return 1;
    }
    const double floorMs = double(clock.asked() - askedBefore);
    const QString label = QStringLiteral("write of %1 effects").arg(effects);
    printLine(label + QStringLiteral(", time to the protocol's floor"), double(wallMs), QStringLiteral("ms"),
              floorMs);

    const double us = flstBuildMicroseconds();
    if (us < 0)
        return 1;
    printLine(QStringLiteral("FLST_SEQ.ZT2 build of a full list"), us / 1000.0, QStringLiteral("ms"), 1.0);
    return 0;
}
