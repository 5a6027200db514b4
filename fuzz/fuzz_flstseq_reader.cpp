// The pedal's effect list file FLST_SEQ.ZT2: any bytes, as the pedal holds them, read by the installed-
// effects reader through the simulated pedal, with one effect file the list may name, against a tiny
// second-generation catalogue.

#include "support/PedalFileSystem.h"
#include "support/PedalInstallation.h"
#include "support/SimulatedMidiSystem.h"
#include "support/SimulatedPedal.h"
#include "support/VirtualClock.h"
#include "app/AppGlobalVariables.h"
#include "catalogue/EffectManager.h"
#include "device/Midi.h"
#include "jobs/EffectsReader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
const char zd2Catalogue[] = R"([
 {"names": ["Dly"], "type": "Delay", "devicesContain": ["G3n"], "effectFiles": [
  {"name": "DlyPlus", "effectIndex": 134217984, "fileName": "effects_zd2/DLY-PLUS.ZD2",
   "inDeviceFileName": "DLY.ZD2", "version": "1.00", "byteSize": 4090, "pageSize": 1,
   "supportedDevices": {"G3n": {"priority": 1}}}]},
 {"names": ["Chorus"], "type": "Modulation", "devicesContain": ["G3n"], "effectFiles": [
  {"name": "Chorus", "effectIndex": 134218000, "fileName": "effects_zd2/CHORUS.ZD2",
   "inDeviceFileName": "CHORUS.ZD2", "version": "1.10", "byteSize": 5000, "pageSize": 2,
   "supportedDevices": {"G3n": {"priority": 1}}}]}
])";
// The list file is never longer than the MS Plus models' by much; longer inputs only cost time.
constexpr std::size_t maxListBytes = 16 * 1024;

// Built on the first call and shared by every later input, so the catalogue files are written and
// parsed once. The device index and normal mode are global and set here once for the whole run.
EffectManager *manager()
{
    // Declared before the manager: statics are destroyed in reverse order, so the folder outlives
    // it.
    static QTemporaryDir folder;
    static std::unique_ptr<EffectManager> instance = [] {
        const auto write = [](const QString &name, const QByteArray &text) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(text);
        };
        write(QStringLiteral("zdl.json"), "[]");
        write(QStringLiteral("dependencies.json"), "[]");
        write(QStringLiteral("zd2.json"), zd2Catalogue);
        write(QStringLiteral("common.json"), "[]");
        AppGlobalVariables::instance()->setCurrentDeviceIndex(DeviceManager::G3n);
        AppGlobalVariables::instance()->setIsNormalMode(true);
        EffectManager::Catalogues catalogues;
        catalogues.zdlEffects = folder.filePath(QStringLiteral("zdl.json"));
        catalogues.zdlDependencies = folder.filePath(QStringLiteral("dependencies.json"));
        catalogues.zd2Effects = folder.filePath(QStringLiteral("zd2.json"));
        catalogues.zd2CommonFiles = folder.filePath(QStringLiteral("common.json"));
        return std::make_unique<EffectManager>(catalogues);
    }();
    return instance.get();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An input of 16384 bytes still runs and one of 16385 is skipped; the limit also keeps the
    // int(size) cast below in range.
    if (size > maxListBytes)
        return 0;
    EffectManager *effects = manager();
    // Clock, MIDI system and pedal are new for each input, so no file or elapsed time carries over
    // from the one before. They are declared before the reader, which holds pointers and a
    // reference to them through its access, and so are destroyed after it.
    VirtualClock clock;
    SimulatedMidiSystem system(&clock);
    SimulatedPedal pedal(DeviceManager::G3n);
    PedalFileSystem &fs = pedal.fileSystem();
    fs.addFile(QStringLiteral("FLST_SEQ.ZT2"), QByteArray(reinterpret_cast<const char *>(data), int(size)));
    fs.addFile(QStringLiteral("DLY.ZD2"),
               PedalInstallation::header(QStringLiteral("DlyPlus"), 134217984, QStringLiteral("1.00"), 4090));
    // Five bytes in place of a whole effect file: a list naming CHORUS.ZD2 takes the reader to a
    // file that ends early.
    fs.addFile(QStringLiteral("CHORUS.ZD2"), QByteArrayLiteral("ZDLFx"));
    fs.addFile(QStringLiteral("CHORUS.ZIR"), PedalFileSystem::pattern(100));
    system.plug(&pedal);
    PedalAccess access;
    access.createPorts = [&system] { return system.createPorts(); };
    access.clock = &clock;
    EffectsReader reader(access);
    reader.setEffectManager(effects);
    // The list is read only once the simulated device has opened. The result is dropped, since any
    // list content is acceptable input here.
    if (reader.midi()->openDevice() == Midi::resultOk)
        reader.readInstalledEffectsGen2(reader.midi());
    return 0;
}
