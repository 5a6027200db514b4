// Publishes a simulated pedal on the machine's MIDI ports, named as a real pedal's are ("ZOOM <model>"),
// so the program's real MIDI layer can find and identify it.
//
//   kelvara_pedal_emulator MODEL [--update] [--flash-from FILE] [--flash-dump FILE] [--file NAME:BYTES]...
//                          [--active-sensing MS] [--reply-fault KIND] [--files-from DIR]
//                          [--file-from NAME=PATH]... [--files-dump FOLDER]
//
// MODEL is a model name of the catalogue ("G1 Four", "MS-50G"). It prints "ready" once its ports are
// open and runs until stdin closes, "quit" is read, or SIGTERM/SIGINT arrives; then it closes its ports
// before it exits. The lines "mode normal" and "mode update" restart the pedal in that mode (its ports close
// for 2.5 s and open again; it prints "restarted"), "mute" and "unmute" change its answers, and
// "reply-fault KIND" its reply fault.
// Once its ports are closed it prints the state the pedal was left in, as "state at quit: program 0,
// editor mode off, PC mode off, open file none".
// With --flash-from the flash starts with the bytes of FILE from address 0 (what the pedal held before:
// boot code, firmware, file system), the rest erased. With --flash-dump it writes the pedal's whole flash to
// FILE once its ports are closed. Each --file puts
// a file of that many bytes (PedalFileSystem::pattern, seed 0) into the pedal's flash file system.
// --active-sensing sends an active-sensing byte every MS milliseconds, as a real pedal does. --reply-fault
// spoils every reply: "active-sensing" (an active-sensing byte just before it), "active-sensing-run" (a run
// of them), "repeated" (sent twice), "late" (sent after the reply wait has given up), or "none".
// --files-from DIR puts the files of a folder written by PedalInstallation::saveFolder there (a realistic
// installation from the sample catalogue).
// Each --file-from puts a file with the content of the local file PATH there; with --files-dump every file
// of the pedal's file system is written into FOLDER once its ports are closed, with a list "files.txt" of
// their names in the pedal's order.
// --sample-effects COUNT gives the pedal a realistic installation of the first COUNT effects of the sample
// catalogue that it holds, read from the build's installed bundles: a second-generation pedal gets their
// files, a first-generation one their file system in its flash.
// A first-generation pedal given --sample-effects or --flash-from returns in its test patches the effects its
// flash file system lists.
// Each --older-version NAME gives the second-generation sample effect of that name (or file name) an older
// version than the catalogue's, in its list record and its file's header, so the program offers an update
// for it.
// --cut-write NAME:BYTES pulls the cable during the first write of NAME once BYTES of its bytes have
// arrived: the file keeps what arrived, and the pedal leaves as when it is unplugged (--files-dump shows
// what it kept).
//
// Fault points that no timing moves, given on stdin before the transfer they stop begins; the pedal then
// answers nothing more until "unmute":
//   mute-at COMMAND N     the N-th file command of that kind from now on ("write-start", "open-write",
//                         "write-data", "close", ... as PedalFileSystem names them) is lost
//   mute-after NAME BYTES the next write of NAME stops once BYTES of its bytes have arrived: the block that
//                         completed them is not acknowledged and the file stays open
//   mute-flash-after N    in update mode, the flash commands (erase, block write) after the next N are lost
//   cut-write NAME BYTES  as --cut-write
// Each stdin line but "quit" is answered with "done LINE" once it has taken effect, or "refused LINE".

#include "support/EffectCatalogue.h"
#include "support/FsImageChecker.h"
#include "support/PedalInstallation.h"
#include "support/SimulatedPedal.h"
#include "device/Device.h"
#include "device/DeviceDefs.h"
#include "catalogue/EffectManager.h"

#include <QCoreApplication>
#include <QResource>

#include <QDir>
#include <QFile>

#include <rtmidi/RtMidi.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
// Where a first-generation effect file carries its effect index.
constexpr int zdlIndexAt = 64;

std::atomic<bool> quitRequested{false};
// How long a restarting pedal is away: longer than the program's device search period (1.5 s).
constexpr int restartMs = 2500;

void requestQuit(int)
{
    quitRequested = true;
}

// The same choice of back end as the program's ports: the default one, else each compiled one in turn.
template <typename T> std::unique_ptr<T> createMidi(const std::string &clientName)
{
    try {
        return std::make_unique<T>(RtMidi::UNSPECIFIED, clientName);
    } catch (const RtMidiError &) {
    }
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    for (const RtMidi::Api api : apis) {
        try {
            return std::make_unique<T>(api, clientName);
        } catch (const RtMidiError &) {
        }
    }
    return nullptr;
}

bool replyFaultNamed(const std::string &name, SimulatedPedal::ReplyFault &fault)
{
    using Fault = SimulatedPedal::ReplyFault;
    const std::pair<const char *, Fault> names[] = {{"none", Fault::None},
                                                    {"active-sensing", Fault::ActiveSensing},
                                                    {"active-sensing-run", Fault::ActiveSensingRun},
                                                    {"repeated", Fault::Repeated},
                                                    {"late", Fault::Late}};
    for (const auto &entry : names) {
        if (name == entry.first) {
            fault = entry.second;
            return true;
        }
    }
    return false;
}

// The fault points of the emulator's commands (see the top of this file); false for any other line.
bool setFaultPoint(SimulatedPedal &pedal, const std::string &line)
{
    using Command = PedalFileSystem::Command;
    const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    bool counted = false;
    const int count = words.value(words.size() - 1).toInt(&counted);
    if (!counted || count < 0)
        return false;
    if (words.size() == 2 && verb == QLatin1String("mute-flash-after")) {
        pedal.flash().setFault(PedalFlash::Fault::NoReply, count);
        return true;
    }
    if (words.size() != 3)
        return false;
    if (verb == QLatin1String("mute-after")) {
        pedal.fileSystem().muteWrite(words.at(1), count);
        return true;
    }
    if (verb == QLatin1String("cut-write")) {
        pedal.fileSystem().cutWrite(words.at(1), count);
        return true;
    }
    if (verb != QLatin1String("mute-at") || count == 0)
        return false;
    const std::pair<const char *, Command> commands[] = {
        {"write-start", Command::WriteStart}, {"open-write", Command::OpenWrite},
        {"open-read", Command::OpenRead},     {"request-result", Command::RequestResult},
        {"read-block", Command::ReadBlock},   {"write-data", Command::WriteData},
        {"close", Command::Close},            {"close-finish", Command::CloseFinish},
        {"delete", Command::Delete},          {"find-first", Command::FindFirst},
        {"find-next", Command::FindNext},     {"usage", Command::Usage}};
    for (const auto &command : commands) {
        if (words.at(1) == QLatin1String(command.first)) {
            pedal.fileSystem().mute(command.second, count);
            return true;
        }
    }
    return false;
}

// The effects a first-generation file system (a flash's file-system area) lists in FLST_SEQ.ZDT, by the
// effect index each effect file carries; `error` says what could not be read.
QSet<quint32> effectIndexesGen1(const QByteArray &fsArea, QString &error)
{
    QSet<quint32> indexes;
    const FsImageChecker::Image fs = FsImageChecker::parseFileSystem(fsArea, 0);
    error = fs.error;
    const QVector<FsImageChecker::ZdtSection> sections =
        error.isEmpty() ? FsImageChecker::parseZdt(fs.data(QStringLiteral("FLST_SEQ.ZDT")), error)
                        : QVector<FsImageChecker::ZdtSection>();
    for (const FsImageChecker::ZdtSection &section : sections) {
        for (const QString &name : section.names) {
            const QByteArray file = fs.data(name);
            if (file.size() < zdlIndexAt + 4) {
                error = QStringLiteral("%1 is listed but not held").arg(name);
                return {};
            }
            quint32 index = 0;
            for (int i = 3; i >= 0; --i)
                index = index << 8 | quint8(file.at(zdlIndexAt + i));
            indexes.insert(index);
        }
    }
    return indexes;
}

struct Commands
{
    std::mutex mutex;
    std::vector<std::string> lines;
};

void readCommands(Commands *commands)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        std::lock_guard<std::mutex> lock(commands->mutex);
        commands->lines.push_back(line);
    }
    quitRequested = true;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: kelvara_pedal_emulator MODEL [--update] [--flash-from FILE] [--flash-dump FILE]\n"
            "                              [--file NAME:BYTES]...\n"
            "                              [--active-sensing MS] [--reply-fault KIND] [--files-from DIR]\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    if (!DeviceDefs::deviceNameToNumber.contains(name)) {
        std::fprintf(stderr, "unknown model: %s\n", argv[1]);
        return 2;
    }
    bool update = false;
    QString flashDump;
    QByteArray flashStart;
    QString filesDump;
    QVector<PedalFileSystem::File> files;
    int sensingMs = 0;
    SimulatedPedal::ReplyFault replyFault = SimulatedPedal::ReplyFault::None;
    QString filesFrom;
    int sampleEffects = 0;
    QStringList olderEffects;
    QString cutName;
    int cutBytes = -1;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--active-sensing" && i + 1 < argc) {
            sensingMs = QString::fromLocal8Bit(argv[++i]).toInt();
            if (sensingMs <= 0) {
                std::fprintf(stderr, "bad --active-sensing argument: %s\n", argv[i]);
                return 2;
            }
        } else if (std::string(argv[i]) == "--reply-fault" && i + 1 < argc) {
            if (!replyFaultNamed(argv[++i], replyFault)) {
                std::fprintf(stderr, "unknown reply fault: %s\n", argv[i]);
                return 2;
            }
        } else if (std::string(argv[i]) == "--update") {
            update = true;
        } else if (std::string(argv[i]) == "--flash-dump" && i + 1 < argc) {
            flashDump = QString::fromLocal8Bit(argv[++i]);
        } else if (std::string(argv[i]) == "--flash-from" && i + 1 < argc) {
            QFile source(QString::fromLocal8Bit(argv[++i]));
            if (!source.open(QIODevice::ReadOnly) || source.size() > qint64(PedalFlash::defaultSize)) {
                std::fprintf(stderr, "bad --flash-from argument: %s\n", argv[i]);
                return 2;
            }
            flashStart = source.readAll();
        } else if (std::string(argv[i]) == "--files-from" && i + 1 < argc) {
            filesFrom = QString::fromLocal8Bit(argv[++i]);
        } else if (std::string(argv[i]) == "--file" && i + 1 < argc) {
            const QString file = QString::fromLocal8Bit(argv[++i]);
            bool sized = false;
            const int bytes = file.section(QLatin1Char(':'), -1).toInt(&sized);
            if (!sized || bytes < 0 || !file.contains(QLatin1Char(':'))) {
                std::fprintf(stderr, "bad --file argument: %s\n", argv[i]);
                return 2;
            }
            files.append({file.section(QLatin1Char(':'), 0, -2), PedalFileSystem::pattern(bytes)});
        } else if (std::string(argv[i]) == "--file-from" && i + 1 < argc) {
            const QString file = QString::fromLocal8Bit(argv[++i]);
            QFile source(file.section(QLatin1Char('='), 1));
            if (!file.contains(QLatin1Char('=')) || !source.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "bad --file-from argument: %s\n", argv[i]);
                return 2;
            }
            files.append({file.section(QLatin1Char('='), 0, 0), source.readAll()});
        } else if (std::string(argv[i]) == "--sample-effects" && i + 1 < argc) {
            sampleEffects = QString::fromLocal8Bit(argv[++i]).toInt();
            if (sampleEffects <= 0) {
                std::fprintf(stderr, "bad --sample-effects argument: %s\n", argv[i]);
                return 2;
            }
        } else if (std::string(argv[i]) == "--older-version" && i + 1 < argc) {
            olderEffects.append(QString::fromLocal8Bit(argv[++i]));
        } else if (std::string(argv[i]) == "--files-dump" && i + 1 < argc) {
            filesDump = QString::fromLocal8Bit(argv[++i]);
        } else if (std::string(argv[i]) == "--cut-write" && i + 1 < argc) {
            const QString cut = QString::fromLocal8Bit(argv[++i]);
            bool sized = false;
            cutBytes = cut.section(QLatin1Char(':'), -1).toInt(&sized);
            cutName = cut.section(QLatin1Char(':'), 0, -2);
            if (!sized || cutBytes < 0 || cutName.isEmpty()) {
                std::fprintf(stderr, "bad --cut-write argument: %s\n", argv[i]);
                return 2;
            }
        }
    }
    if (!olderEffects.isEmpty() && (sampleEffects <= 0 || DeviceDefs::gen1DeviceNameToNumber.contains(name))) {
        std::fprintf(stderr, "--older-version needs --sample-effects on a second-generation pedal\n");
        return 2;
    }
    SimulatedPedal pedal(DeviceDefs::deviceNameToNumber.value(name),
                         update ? SimulatedPedal::Mode::Update : SimulatedPedal::Mode::Normal);
    pedal.flash().program(0, flashStart);
    for (const PedalFileSystem::File &file : files)
        pedal.fileSystem().addFile(file.name, file.data);
    if (!filesFrom.isEmpty() && !PedalInstallation::loadFolder(pedal.fileSystem(), filesFrom)) {
        std::fprintf(stderr, "cannot read the files of %s\n", qPrintable(filesFrom));
        return 2;
    }
    if (sampleEffects > 0) {
        const auto device = DeviceDefs::deviceNameToNumber.value(name);
        const bool firstGeneration = DeviceDefs::gen1DeviceNameToNumber.contains(name);
        QCoreApplication app(argc, argv);
        const QString bundle =
            firstGeneration ? QStringLiteral("effects_zdl.dat") : QStringLiteral("effects_zd2.dat");
        if (!QResource::registerResource(QStringLiteral(KELVARA_INSTALL_DIR "/Resources/data/") + bundle)) {
            std::fprintf(stderr, "--sample-effects: the sample installation of the build is missing\n");
            return 2;
        }
        // The list's availability marks follow the selected model.
        setCurrentModel(device, !firstGeneration);
        const EffectModel *list = EffectManager::instance()->effectModel(firstGeneration ? 1 : 2);
        QVector<PedalInstallation::Effect> effects =
            list ? PedalInstallation::fromList(list, device, sampleEffects, true) : QVector<PedalInstallation::Effect>();
        if (effects.size() != sampleEffects) {
            std::fprintf(stderr, "--sample-effects: the catalogue has %d effects for %s\n", int(effects.size()),
                         argv[1]);
            return 2;
        }
        for (const QString &older : qAsConst(olderEffects)) {
            auto effect = std::find_if(effects.begin(), effects.end(), [&](const PedalInstallation::Effect &one) {
                return one.name == older || one.fileName == older;
            });
            if (effect == effects.end() || !PedalInstallation::makeOlder(*effect)) {
                std::fprintf(stderr, "--older-version: %s is not a sample effect of this pedal with a version\n",
                             qPrintable(older));
                return 2;
            }
        }
        if (firstGeneration) {
            const Device *model = DeviceManager::instance()->device(device);
            pedal.flash().program(quint32(model->fwFsOffset()),
                                  PedalInstallation::fsImageGen1(effects, model->fwFsPageSize()));
        } else {
            PedalInstallation::install(pedal.fileSystem(), effects);
        }
    }
    // A first-generation pedal's test patches come back with the effects its flash file system holds.
    const bool echoFlashEffects =
        DeviceDefs::gen1DeviceNameToNumber.contains(name) && (sampleEffects > 0 || !flashStart.isEmpty());
    auto echoInstalledEffects = [&]() {
        const Device *model = DeviceManager::instance()->device(DeviceDefs::deviceNameToNumber.value(name));
        QString error;
        const QByteArray fsArea =
            pedal.flash().read(quint32(model->fwFsOffset()), quint32(model->fwFsPageSize()) * PedalFlash::pageSize);
        const QSet<quint32> indexes = effectIndexesGen1(fsArea, error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "the flash holds no file system: %s\n", qPrintable(error));
            return false;
        }
        pedal.patchStore().setInstalledEffects(indexes, int(model->numberEffectsInPatch()));
        return true;
    };
    if (echoFlashEffects && !echoInstalledEffects())
        return 2;
    if (!cutName.isEmpty())
        pedal.fileSystem().cutWrite(cutName, cutBytes);
    pedal.setActiveSensingInterval(sensingMs);
    pedal.setReplyFault(replyFault);

    std::signal(SIGTERM, requestQuit);
    std::signal(SIGINT, requestQuit);

    const std::string portName = pedal.portName().toStdString();
    std::unique_ptr<RtMidiIn> in = createMidi<RtMidiIn>(portName + " (in)");
    std::unique_ptr<RtMidiOut> out = createMidi<RtMidiOut>(portName);
    if (!in || !out) {
        std::fprintf(stderr, "no MIDI back end\n");
        return 1;
    }
    int status = 0;
    try {
        in->ignoreTypes(false, false, false);
        in->openVirtualPort(portName + " MIDI 1");
        out->openVirtualPort(portName + " MIDI 1");
        std::printf("ready\n");
        std::fflush(stdout);

        Commands commands;
        std::thread reader(readCommands, &commands);
        reader.detach();
        QElapsedTimer clock;
        clock.start();
        std::vector<unsigned char> message;
        while (!quitRequested) {
            {
                std::lock_guard<std::mutex> lock(commands.mutex);
                for (const std::string &line : commands.lines) {
                    bool taken = true;
                    if (line == "mode normal" || line == "mode update") {
                        // A pedal restarts into another mode: it leaves USB for longer than the program's
                        // device search takes to notice, and comes back in that mode with what it holds.
                        in->closePort();
                        out->closePort();
                        std::this_thread::sleep_for(std::chrono::milliseconds(restartMs));
                        pedal.setMode(line == "mode update" ? SimulatedPedal::Mode::Update
                                                            : SimulatedPedal::Mode::Normal);
                        if (line == "mode normal" && echoFlashEffects && !echoInstalledEffects())
                            status = 1;
                        in->openVirtualPort(portName + " MIDI 1");
                        out->openVirtualPort(portName + " MIDI 1");
                        std::printf("restarted\n");
                        std::fflush(stdout);
                    }
                    else if (line == "mute" || line == "unmute") {
                        pedal.setNoReply(line == "mute");
                        if (line == "unmute")
                            pedal.flash().setFault(PedalFlash::Fault::None);
                    } else if (line.rfind("reply-fault ", 0) == 0 &&
                               replyFaultNamed(line.substr(12), replyFault))
                        pedal.setReplyFault(replyFault);
                    else
                        taken = setFaultPoint(pedal, line);
                    if (!taken)
                        std::fprintf(stderr, "unknown command: %s\n", line.c_str());
                    std::printf("%s %s\n", taken ? "done" : "refused", line.c_str());
                    std::fflush(stdout);
                }
                commands.lines.clear();
            }
            for (in->getMessage(&message); !message.empty(); in->getMessage(&message))
                pedal.receive(message, clock.elapsed());
            // A pulled cable takes the pedal's ports with it.
            if (pedal.isDisconnected())
                break;
            while (pedal.takeReply(clock.elapsed(), message))
                out->sendMessage(&message);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } catch (const RtMidiError &error) {
        std::fprintf(stderr, "midi error: %s\n", error.getMessage().c_str());
        status = 1;
    }
    // Ports first, then the library objects: an unclosed JACK client stalls the server.
    in->closePort();
    out->closePort();
    in.reset();
    out.reset();
    // Whether the pedal was left as it was found: a program that ends mid-exchange must have put it back.
    std::printf("state at quit: program %d, editor mode %s, PC mode %s, open file %s\n",
                pedal.patchStore().program(), pedal.patchStore().isEditorMode() ? "on" : "off",
                pedal.isPcMode() ? "on" : "off",
                pedal.fileSystem().openFile().isEmpty() ? "none" : qPrintable(pedal.fileSystem().openFile()));
    std::fflush(stdout);
    if (!flashDump.isEmpty() && !pedal.flash().save(flashDump)) {
        std::fprintf(stderr, "cannot write the flash to %s\n", qPrintable(flashDump));
        status = 1;
    }
    if (!filesDump.isEmpty()) {
        QStringList names;
        for (const PedalFileSystem::File &file : pedal.fileSystem().files()) {
            QFile dumped(QDir(filesDump).filePath(file.name));
            if (!dumped.open(QIODevice::WriteOnly) || dumped.write(file.data) != file.data.size())
                status = 1;
            names.append(file.name);
        }
        QFile list(QDir(filesDump).filePath(QStringLiteral("files.txt")));
        if (!list.open(QIODevice::WriteOnly) || list.write(names.join(QLatin1Char('\n')).toUtf8()) < 0)
            status = 1;
        if (status)
            std::fprintf(stderr, "cannot write the files to %s\n", qPrintable(filesDump));
    }
    // The command reader may still block on stdin; skip the static destructors it would race with.
    std::_Exit(status);
}
