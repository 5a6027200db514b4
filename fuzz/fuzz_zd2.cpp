// A whole ZD2 file through the folder parser: header fields, TXE1 and ICON sections, ELF picture.

#include "support/FuzzFile.h"

#include "catalogue/Effect.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(writeFuzzFile(QStringLiteral("Fuzz.zd2"), data, size));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    Effect effect;
    EffectFile effectFile;
    EffectManager::parseZd2File(&file, &effect, &effectFile, {});
    return 0;
}
