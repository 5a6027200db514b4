// Times reading the installed effects of a second-generation pedal holding 100 effects (the whole job: the
// reader in its thread, the runner's wait, the marks in the list) against a simulated pedal that answers
// every request at once. The protocol clock only counts, so the floor is exactly what the protocol's own
// pauses and 30 ms polls would cost on a real pedal, and the wall time is all the program's own.
// The program must add less than 5 % to the floor.
//
//   bench_read_installed [effects]

#include "support/EffectCatalogue.h"
#include "support/PedalInstallation.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "device/DeviceManager.h"
#include "jobs/ThreadManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_read_installed [effects]\n");
        return 2;
    }
    setCurrentModel(DeviceManager::G1_Four, true);
    EffectModel *list = EffectManager::instance()->effectModel(2);
    const QVector<PedalInstallation::Effect> effects =
        PedalInstallation::fromList(list, DeviceManager::G1_Four, count);
    if (effects.size() != count) {
        std::fprintf(stderr, "the sample catalogue has only %d effects for this model\n",
                     int(effects.size()));
        return 1;
    }

    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal pedal(DeviceManager::G1_Four);
    pedal.fileSystem().setCapacity(4000 * PedalFileSystem::pageBytes);
    PedalInstallation::install(pedal.fileSystem(), effects);
    system.plug(&pedal);
    PedalAccess access;
    access.createPorts = [&system] { return system.createPorts(); };
    access.clock = &clock;
    ThreadManager::instance()->setPedalAccess(access);

    clock.resetSlept();
    QElapsedTimer timer;
    timer.start();
    const QString result = ThreadManager::instance()->readInstalledEffects();
    const double ownMs = double(timer.nsecsElapsed()) / 1e6;
    const double floorMs = double(clock.slept());
    int marked = 0;
    for (int row = 0; row < list->rowCount(); ++row)
        marked += list->data(list->index(row, 0), EffectModel::CheckedRole).toBool() ? 1 : 0;
    if (result != QLatin1String("ok") || marked != count) {
        std::fprintf(stderr, "reading failed: \"%s\", %d of %d effects marked\n", qPrintable(result), marked,
                     count);
        return 1;
    }

    QTextStream out(stdout);
    const auto line = [&out](const QString &figure, double measured, const QString &unit, double target) {
        out << "BENCH\t" << figure << '\t' << QString::number(measured, 'f', 1) << '\t' << unit << '\t'
            << QString::number(target, 'f', 1) << '\t' << QString::number(measured / target, 'f', 4) << '\n';
    };
    const QString name = QStringLiteral("read %1 installed effects").arg(count);
    // Ratio 1.05 at most: the program's own work is under 5 % of the protocol's waiting.
    line(name + QStringLiteral(", time to floor (limit 1.05)"), floorMs + ownMs, QStringLiteral("ms"),
         floorMs);
    line(name + QStringLiteral(", program's own time"), ownMs, QStringLiteral("ms"), 0.05 * floorMs);
    return 0;
}
