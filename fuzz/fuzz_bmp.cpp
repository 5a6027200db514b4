// The BMP picture of a ZD2 file's ICON section, turned into a PNG data URL.

#include "catalogue/EffectManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EffectManager::imageToDataUrl(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
