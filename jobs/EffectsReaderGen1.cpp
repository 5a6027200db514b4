#include "jobs/EffectsReader.h"

#include "app/AppGlobalVariables.h"
#include "catalogue/EffectFile.h"
#include "catalogue/EffectManager.h"
#include "catalogue/EffectModel.h"
#include "catalogue/InThreadOf.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "device/Midi.h"

// Which effects a first-generation pedal holds, asked through test patches: each names a handful of
// effects of the list, is written as the pedal's current patch (program 49) and read back; an effect the
// pedal returns in its slot is installed. The patch and program the user was on are restored after
// every outcome.

namespace {
using Message = DeviceDefs::MidiMessage;

constexpr int slotBytes = 18;
// The pedal's patch-data reply: F0 52 00 id 28, the packed patch, 00 F7.
constexpr std::size_t patchReplyHead = 5;
constexpr std::size_t patchReplyTail = 2;
} // namespace

EffectManager *EffectsReader::effectManager() const
{
    return m_effectManager ? m_effectManager : EffectManager::instance();
}

EffectModel *EffectsReader::effectModel() const
{
    return m_effectModel ? m_effectModel : effectManager()->effectModel();
}

quint32 EffectsReader::rowEffectIndex(int row) const
{
    const EffectModel *model = effectModel();
    const EffectFile *file = model->currentEffectFile(row);
    if (!file)
        return 0;
    const bool fromResource = model->data(model->index(row, 0), EffectModel::IsFromResourceRole).toBool();
    return fromResource ? file->effectIndexForDevice(AppGlobalVariables::instance()->currentDeviceIndex())
                        : file->effectIndex();
}

void EffectsReader::effectPatchRecord(int row, Message &record) const
{
    record = DeviceDefs::patchEffectSlotEmpty;
    const EffectModel *model = effectModel();
    if (!model->currentEffectFile(row) ||
        !model->data(model->index(row, 0), EffectModel::AvailableRole).toBool())
        return;
    const quint32 word = rowEffectIndex(row) << 1;
    for (int i = 0; i < 4; ++i)
        record[std::size_t(i)] = static_cast<unsigned char>(word >> (8 * i));
}

void EffectsReader::checkPatchSlot(int row, int slot, const Message &patch) const
{
    EffectModel *model = effectModel();
    const QModelIndex index = model->index(row, 0);
    if (!model->currentEffectFile(row)) {
        model->setData(index, false, EffectModel::CheckedRole);
        return;
    }
    const quint32 effectIndex = rowEffectIndex(row);
    const std::size_t at = std::size_t(slotBytes) * std::size_t(slot);
    // A slot the returned patch does not hold was never checked against the pedal; reading() refuses
    // such patches, so this only guards the arithmetic.
    const bool held = patch.size() >= at + 4;
    const bool installed =
        held && EffectManager::uint32FromLittleEndian(patch.data() + at) == quint32(effectIndex << 1) &&
        model->rowForEffectIndex(effectIndex, QString()) == row;
    model->setData(index, installed ? qlonglong(effectIndex) : qlonglong(-1), EffectModel::IndexInDeviceRole);
    model->setData(index, installed, EffectModel::CheckedRole);
}

QString EffectsReader::readInstalledEffectsGen1(Midi *midi)
{
    report(midi, midiText(QT_TRANSLATE_NOOP("Midi", "Start importing installed effects")), 0);
    const Device *device = DeviceManager::instance()->currentDevice();
    EffectModel *model = effectModel();
    if (!model)
        return midiText(QT_TRANSLATE_NOOP("Midi", "The effect list is not available"));
    int program = -1;
    Message saved;
    const QString result = midi->saveCurrentPatch(program, saved);
    if (result != m_resultOk) {
        midi->restoreCurrentPatch(program, saved);
        return result;
    }

    const int perPatch = device ? int(device->numberEffectsInPatch()) - 1 : 0;
    // The rows' slot records, taken in the model's thread before the first patch.
    int rows = 0;
    QVector<Message> records;
    inThreadOf(model, [&] {
        rows = model->rowCount();
        records.resize(rows);
        for (int row = 0; row < rows; ++row)
            effectPatchRecord(row, records[row]);
    });
    const int patches = perPatch > 0 ? (rows + perPatch - 1) / perPatch : 0;
    const quint8 id = device ? device->id() : 0;
    const Message &nameTail = DeviceManager::isMsDevice(AppGlobalVariables::instance()->currentDeviceIndex())
                                  ? DeviceDefs::patchNameMs
                                  : DeviceDefs::patchNameOther;
    // What the pedal must send back: its frame head, k + 1 slot records packed, and the tail.
    const std::size_t slotsBytes = std::size_t(slotBytes) * std::size_t(perPatch + 1);

    for (int patchNumber = 0; patchNumber < patches; ++patchNumber) {
        // Never stop before the user's patch is back.
        if (stopHere()) {
            midi->restoreCurrentPatch(program, saved);
            return stoppedResult();
        }
        const int first = patchNumber * perPatch;
        Message testPatch = DeviceDefs::patchEffectSlotEmpty;
        for (int w = 0; w < perPatch; ++w) {
            const Message &record =
                first + w < rows ? records.at(first + w) : DeviceDefs::patchEffectSlotEmpty;
            testPatch.insert(testPatch.end(), record.begin(), record.end());
        }
        testPatch.insert(testPatch.end(), nameTail.begin(), nameTail.end());

        Message message = DeviceDefs::sysexPatchDataHeader;
        message[DeviceDefs::modelIdByte] = id;
        Message packed;
        Midi::encode7Bit(testPatch, packed);
        message.insert(message.end(), packed.begin(), packed.end());
        message.insert(message.end(), DeviceDefs::sysexPatchDataTail.begin(),
                       DeviceDefs::sysexPatchDataTail.end());
        midi->sendMessage(&message);
        pause(testPatchPauseMs);

        Message request = DeviceDefs::sysexPatchDataRequest;
        request[DeviceDefs::modelIdByte] = id;
        midi->sendMessage(&request);
        if (!midi->waitForMessage()) {
            midi->restoreCurrentPatch(program, saved);
            return midiText(QT_TRANSLATE_NOOP("Midi", "Device response timed out"));
        }
        const Message &reply = midi->inMessage();
        Message head = DeviceDefs::sysexPatchDataHeader;
        head[DeviceDefs::modelIdByte] = id;
        Message patch;
        if (reply.size() > patchReplyHead + patchReplyTail &&
            std::equal(head.begin(), head.end(), reply.begin()))
            Midi::decode7Bit(Message(reply.begin() + patchReplyHead, reply.end() - patchReplyTail), patch);
        // A cut or foreign answer would mark the effects of its missing slots as not installed.
        if (patch.size() < slotsBytes) {
            midi->restoreCurrentPatch(program, saved);
            return midiText(QT_TRANSLATE_NOOP("Midi", "Invalid patch data response"));
        }
        inThreadOf(model, [&] {
            for (int w = 0; w < perPatch && first + w < rows; ++w)
                checkPatchSlot(first + w, w + 1, patch);
        });
        report(midi, midiText(QT_TRANSLATE_NOOP("Midi", "Import installed effects")),
               float(patchNumber + 1) / float(patches));
    }
    report(midi, midiText(QT_TRANSLATE_NOOP("Midi", "Import of installed effects completed")), 100);
    midi->restoreCurrentPatch(program, saved);
    return m_resultOk;
}
