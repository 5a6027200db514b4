// The ELF picture of a ZD2 file: section walk in either byte order, symbol tables, the picture record.

#include "catalogue/EffectManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EffectManager::iconFromZd2Elf(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
