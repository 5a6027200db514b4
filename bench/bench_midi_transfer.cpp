// Times a 200 KB file write and read against a simulated pedal that answers every request at once, on
// the real clock. The floor is what the protocol itself costs: one 30 ms poll per request (the file
// transfer has no fixed pauses), so the ratio shows what the program adds on top of the waiting.
//
//   bench_midi_transfer [kilobytes]

#include "BenchSupport.h"
#include "support/PedalFileSystem.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace {
using BenchSupport::RealTimeClock;

struct Figures
{
    qint64 wallMs = 0;
    qint64 askedMs = 0;
    int requests = 0;
};

void printLine(const QString &figure, double measured, const QString &unit, double target)
{
    BenchSupport::printLine(figure, measured, unit, target, 1);
}

// Runs `step` against the pedal and measures it.
template <typename Step> Figures measure(RealTimeClock &clock, SimulatedPedal &pedal, Step step)
{
    pedal.clearCommandLog();
    const qint64 askedBefore = clock.asked();
    QElapsedTimer timer;
    timer.start();
    step();
    Figures figures;
    figures.wallMs = timer.elapsed();
    figures.askedMs = clock.asked() - askedBefore;
    figures.requests = pedal.commandLog().size();
    return figures;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int kilobytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    if (kilobytes <= 0) {
        std::fprintf(stderr, "usage: bench_midi_transfer [kilobytes]\n");
        return 2;
    }
    AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);

    RealTimeClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal pedal(DeviceManager::G1_Four);
    system.plug(&pedal);
    Midi midi(system.createPorts(), &clock);
    if (!midi.openPorts(0, 0)) {
        std::fprintf(stderr, "the simulated pedal's ports did not open\n");
        return 1;
    }

    const QString name = QStringLiteral("BENCH.ZD2");
    const QByteArray data = PedalFileSystem::pattern(kilobytes * 1024, 7);
    QString written;
    const Figures write = measure(clock, pedal, [&] { written = midi.writeFile(name, data); });
    QByteArray read;
    QString readResult;
    const Figures reading = measure(clock, pedal, [&] { readResult = midi.readFile(name, read, -1); });
    if (written != Midi::resultOk || readResult != Midi::resultOk || read != data) {
        std::fprintf(stderr, "transfer failed: write \"%s\", read \"%s\", %d of %d bytes back\n",
                     qPrintable(written), qPrintable(readResult), int(read.size()), int(data.size()));
        return 1;
    }

    const auto floorMs = [](const Figures &f) { return double(f.requests) * Midi::pollIntervalMs; };
    const QString size = QStringLiteral("%1 KB").arg(kilobytes);
    printLine(size + QStringLiteral(" write, time to floor"), write.wallMs, QStringLiteral("ms"),
              floorMs(write));
    printLine(size + QStringLiteral(" read, time to floor"), reading.wallMs, QStringLiteral("ms"),
              floorMs(reading));
    Figures both;
    both.wallMs = write.wallMs + reading.wallMs;
    both.askedMs = write.askedMs + reading.askedMs;
    both.requests = write.requests + reading.requests;
    printLine(size + QStringLiteral(" write and read, time to floor"), both.wallMs, QStringLiteral("ms"),
              floorMs(both));
    // Above 1 only when a wait polls more than once for an answer that is already there.
    printLine(size + QStringLiteral(" write and read, protocol waits to floor"), both.askedMs,
              QStringLiteral("ms"), floorMs(both));
    return 0;
}
