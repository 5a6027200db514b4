/*
 * Changes test patches as they are written, so later settings don't alter patches already stored.
 * Other patches pass through untouched.
 */
#include "PedalPatchStore.h"

#include "device/Midi.h"

#include <QMutexLocker>

#include <algorithm>

// The installed effects of a first-generation pedal as its test patches show them.

namespace {
constexpr std::size_t slotBytes = 18;
const QByteArray testPatchName = QByteArrayLiteral("Temp KVA  ");
} // namespace

// Switches the filter on for good; an empty set then empties each slot that names an effect.
void PedalPatchStore::setInstalledEffects(const QSet<quint32> &indexes, int slotCount)
{
    QMutexLocker lock(&m_mutex);
    m_echoInstalled = true;
    m_installed = indexes;
    m_slotCount = slotCount;
}

void PedalPatchStore::answerPatchRequests(int count)
{
    QMutexLocker lock(&m_mutex);
    m_patchRequestsLeft = count;
}

// Takes effect only once setInstalledEffects() has been called.
void PedalPatchStore::cutTestPatches(int packedBytes)
{
    QMutexLocker lock(&m_mutex);
    m_cutTestPatches = packedBytes;
}

// A negative count never runs down, while zero refuses until a new count is set.
bool PedalPatchStore::takePatchRequestLocked()
{
    if (m_patchRequestsLeft == 0)
        return false;
    if (m_patchRequestsLeft > 0)
        --m_patchRequestsLeft;
    return true;
}

PedalPatchStore::Message PedalPatchStore::keptPatchLocked(const Message &packed) const
{
    if (!m_echoInstalled || packed.empty())
        return packed;
    Message patch;
    Midi::decode7Bit(Message(packed.begin(), packed.end() - 1), patch);
    const auto name = std::search(patch.begin(), patch.end(), testPatchName.begin(), testPatchName.end());
    if (name == patch.end())
        return packed;
    for (std::size_t slot = 0; slot < std::size_t(m_slotCount) && (slot + 1) * slotBytes <= patch.size();
         ++slot) {
        const std::size_t at = slot * slotBytes;
        const quint32 word = quint32(patch[at]) | quint32(patch[at + 1]) << 8 | quint32(patch[at + 2]) << 16 |
                             quint32(patch[at + 3]) << 24;
        // Bit 0 marks an empty slot and the index sits above it. Index 0x1234 is stored as 0x2468;
        // if it isn't installed, the four bytes become 01 00 00 00 and the slot's other 14 stay.
        if (word & 1 || m_installed.contains(word >> 1))
            continue;
        std::fill(patch.begin() + long(at), patch.begin() + long(at + 4), 0);
        patch[at] = 1;
    }
    Message kept;
    Midi::encode7Bit(patch, kept);
    // The cut comes before the closing zero, so a limit of 50 stores 51 bytes.
    if (m_cutTestPatches > 0 && kept.size() > std::size_t(m_cutTestPatches))
        kept.resize(std::size_t(m_cutTestPatches));
    kept.push_back(0x00);
    return kept;
}
