// Effect-list files: the same bytes read as a JSON list (".kva") and as an old INI list (".lst"), and
// probed for their generation, against a tiny catalogue of both generations.

#include "catalogue/EffectManager.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Effects under names and indexes that the seeds use: two legacy names, a name shared by two effects
// (an ambiguous legacy name), a per-model index.
const char zdlCatalogue[] = R"([
 {"names": ["160 Comp"], "type": "Dynamics", "devicesContain": ["MS-50G"], "effectFiles": [
  {"name": "160 Comp", "effectIndex": 16777224, "alternativeEffectIndex": 16777360,
   "fileName": "effects_zdl/160COMP.ZDL", "inDeviceFileName": "160COMP.ZDL", "version": "1.00",
   "byteSize": 8180, "pageSize": 2,
   "supportedDevices": {"MS-50G": {"priority": 1}, "G1on": {"priority": 1, "useAlternativeIndex": true}}}]},
 {"names": ["Twin A", "Comp"], "type": "Modulation", "devicesContain": ["MS-50G"], "effectFiles": [
  {"name": "Twin", "effectIndex": 100663312, "fileName": "effects_zdl/TWINA.ZDL",
   "inDeviceFileName": "TWINA.ZDL", "version": "1.00", "byteSize": 4090, "pageSize": 1,
   "supportedDevices": {"MS-50G": {"priority": 1}}}]},
 {"names": ["Twin B"], "type": "Modulation", "devicesContain": ["MS-50G"], "effectFiles": [
  {"name": "Twin", "effectIndex": 100663328, "fileName": "effects_zdl/TWINB.ZDL",
   "inDeviceFileName": "TWINB.ZDL", "version": "1.00", "byteSize": 4090, "pageSize": 1,
   "supportedDevices": {"MS-50G": {"priority": 1}}}]}
])";
const char zd2Catalogue[] = R"([
 {"names": ["Dly"], "type": "Delay", "devicesContain": ["G3n"], "effectFiles": [
  {"name": "DlyPlus", "effectIndex": 134217984, "fileName": "effects_zd2/DLY-PLUS.ZD2",
   "inDeviceFileName": "DLY.ZD2", "version": "1.00", "byteSize": 4090, "pageSize": 1,
   "supportedDevices": {"G3n": {"priority": 1}}}]}
])";

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

struct Fixture
{
    QTemporaryDir folder;
    std::unique_ptr<EffectManager> manager;
    int inputs = 0;

    Fixture()
    {
        EffectManager::Catalogues catalogues;
        catalogues.zdlEffects = folder.filePath(QStringLiteral("effects_zdl.json"));
        catalogues.zdlDependencies = folder.filePath(QStringLiteral("dependencies_zdl.json"));
        catalogues.zd2Effects = folder.filePath(QStringLiteral("effects_zd2.json"));
        catalogues.zd2CommonFiles = folder.filePath(QStringLiteral("common_zd2.json"));
        if (!writeFile(catalogues.zdlEffects, zdlCatalogue) ||
            !writeFile(catalogues.zd2Effects, zd2Catalogue) || !writeFile(catalogues.zdlDependencies, "[]") ||
            !writeFile(catalogues.zd2CommonFiles, "[]"))
            qFatal("cannot write the fuzz catalogues");
        manager = std::make_unique<EffectManager>(catalogues);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fixture;
    const QByteArray content(reinterpret_cast<const char *>(data), int(size));
    // A new name per input: the toolkit's INI reader keeps files it has read by name.
    const QString base = fixture.folder.filePath(QStringLiteral("list%1").arg(fixture.inputs++));
    for (const QString &suffix : {QStringLiteral(".kva"), QStringLiteral(".lst")}) {
        const QString path = base + suffix;
        if (!writeFile(path, content))
            qFatal("cannot write %s", qPrintable(path));
        const QString url = QUrl::fromLocalFile(path).toString();
        fixture.manager->effectListFileGeneration(url);
        fixture.manager->readEffectListFromFile(url, 1);
        QFile::remove(path);
    }
    return 0;
}
