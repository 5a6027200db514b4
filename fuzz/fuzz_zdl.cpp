// A whole ZDL file through the folder parser: size, label, header fields, name, icon.

#include "support/FuzzFile.h"

#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(writeFuzzFile(QStringLiteral("Fuzz-v1.00.zdl"), data, size));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    Effect effect;
    EffectFile effectFile;
    EffectManager::parseZdlFile(&file, &effect, &effectFile, {});
    return 0;
}
