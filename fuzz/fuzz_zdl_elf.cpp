// The ELF picture of a ZDL file: section walk, symbol table and run-length code.

#include "catalogue/EffectManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EffectManager::iconFromZdlElf(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
