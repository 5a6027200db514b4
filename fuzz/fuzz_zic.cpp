// ZIC icon files: the decoder of the pedal's bitmap format.

#include "catalogue/EffectManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString url;
    int count = 0;
    EffectManager::decodeZic(QByteArray(reinterpret_cast<const char *>(data), int(size)), &url, &count);
    return 0;
}
