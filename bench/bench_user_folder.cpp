// Start-up cost of a user folder of second-generation effects: 500 ZD2 files, each with an ELF icon, an
// ICON section and one or two ZIC companions, read into a model set as start-up reads them.
//   bench_user_folder [FOLDER]   FOLDER: a folder written by sampledata/user_folder.py --bench, kept
//                                between runs (by default one is written for the run)

#include "app/AppGlobalVariables.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int fileCount = 500;
constexpr double targetSeconds = 0.5;
const QString fixtures = QStringLiteral(KELVARA_SOURCE_DIR "/tests/fixtures/manager/");

void report(const char *figure, double measured, const char *unit, double target)
{
    std::printf("BENCH\t%s\t%.3f\t%s\t%.3f\t%.3f\n", figure, measured, unit, target, measured / target);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    QString folder = app.arguments().value(1);
    if (folder.isEmpty()) {
        folder = temporary.path();
        const int written = QProcess::execute(
            QStringLiteral("python3"),
            {QStringLiteral(KELVARA_SOURCE_DIR "/sampledata/user_folder.py"), QStringLiteral("--bench"), folder,
             QStringLiteral("--count"), QString::number(fileCount), QStringLiteral("--work"),
             temporary.filePath(QStringLiteral("work"))});
        if (written != 0) {
            std::fprintf(stderr, "writing the benchmark folder failed\n");
            return 1;
        }
    }

    EffectManager::Catalogues catalogues;
    catalogues.zdlEffects = fixtures + QStringLiteral("effects_zdl.json");
    catalogues.zdlDependencies = fixtures + QStringLiteral("dependencies_zdl.json");
    catalogues.zd2Effects = fixtures + QStringLiteral("effects_zd2.json");
    catalogues.zd2CommonFiles = fixtures + QStringLiteral("common_zd2.json");
    AppGlobalVariables *settings = AppGlobalVariables::instance();
    settings->writeSetting(QStringLiteral("main/readEffectsZd2FromFolder"), false);
    EffectManager manager(catalogues);
    const int before = manager.effectModel(2)->rowCount();

    settings->writeSetting(QStringLiteral("main/effectsZd2FolderPath"), QUrl::fromLocalFile(folder).toString());
    QElapsedTimer timer;
    timer.start();
    manager.readZd2EffectsFromFolder();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const int added = manager.effectModel(2)->rowCount() - before;
    if (added != fileCount) {
        std::fprintf(stderr, "%d of %d files were added\n", added, fileCount);
        return 1;
    }
    report("user folder: 500 ZD2 files with ELF icons and ZIC files", seconds, "s", targetSeconds);
    report("user folder: one ZD2 file with its companions", seconds * 1000 / fileCount, "ms",
           targetSeconds * 1000 / fileCount);
    return 0;
}
