/*
 * Acts as the patch memory behind an editor's MIDI commands. Requests and incoming patches apply
 * to the current program, which programChange() selects beforehand. Patches stay in packed form,
 * pass through keptPatchLocked() when they arrive by command, and are made up on reading if none
 * was stored. Methods ending in Locked expect the caller to hold the mutex.
 */
#include "PedalPatchStore.h"

#include "device/Midi.h"

#include <QMutexLocker>

namespace {
constexpr unsigned char editorModeOn = 0x50;
constexpr unsigned char editorModeOff = 0x51;
constexpr unsigned char programNumberRequest = 0x33;
constexpr unsigned char patchDataRequest = 0x29;
constexpr unsigned char patchData = 0x28;
constexpr std::size_t patchHeaderSize = 5;
constexpr int patchBytes = 105;
} // namespace

PedalPatchStore::PedalPatchStore() = default;

// Mode switches and incoming patch data are taken without a reply. A patch request that a fault
// leaves unanswered still returns true.
bool PedalPatchStore::handle(const Message &command, quint8 id, QVector<Message> &replies)
{
    if (command.size() < 6)
        return false;
    const unsigned char kind = command[4];
    QMutexLocker lock(&m_mutex);
    if (command.size() == 6 && (kind == editorModeOn || kind == editorModeOff)) {
        m_editorMode = kind == editorModeOn;
        return true;
    }
    if (command.size() == 6 && kind == programNumberRequest) {
        // Bank select high and low, then the program change.
        const QVector<Message> standard = {
            {0xB0, 0x00, 0x00}, {0xB0, 0x20, 0x00}, {0xC0, static_cast<unsigned char>(m_program)}};
        replies.append(m_programNumberAnswer.isEmpty() ? standard : m_programNumberAnswer);
        return true;
    }
    if (command.size() == 6 && kind == patchDataRequest) {
        // The order matters: while answers are switched off, a request doesn't use up the count
        // set by answerPatchRequests().
        if (m_answersPatchRequest && takePatchRequestLocked()) {
            Message message = DeviceDefs::sysexPatchDataHeader;
            message[DeviceDefs::modelIdByte] = id;
            const Message packed = patchLocked(m_program);
            message.insert(message.end(), packed.begin(), packed.end());
            message.push_back(0xF7);
            replies.append(message);
        }
        return true;
    }
    if (kind == patchData) {
        // Strips the five header bytes and the final byte; the six-byte minimum checked above
        // keeps this range valid, if perhaps empty.
        m_patches.insert(m_program, keptPatchLocked(Message(command.begin() + patchHeaderSize, command.end() - 1)));
        return true;
    }
    return false;
}

void PedalPatchStore::programChange(int program)
{
    QMutexLocker lock(&m_mutex);
    // Keeps the number within 0 to 127, so 130 selects program 2.
    m_program = program & 0x7F;
}

int PedalPatchStore::program() const
{
    QMutexLocker lock(&m_mutex);
    return m_program;
}

bool PedalPatchStore::isEditorMode() const
{
    QMutexLocker lock(&m_mutex);
    return m_editorMode;
}

PedalPatchStore::Message PedalPatchStore::patch(int program) const
{
    QMutexLocker lock(&m_mutex);
    return patchLocked(program);
}

PedalPatchStore::Message PedalPatchStore::patchLocked(int program) const
{
    const auto found = m_patches.constFind(program);
    if (found != m_patches.cend())
        return *found;
    // A factory patch that differs from program to program, with high bits set so packing matters.
    Message raw;
    // Byte 2 of program 3 is 111 + 22 = 133, or 0x85, which has its high bit set.
    for (int i = 0; i < patchBytes; ++i)
        raw.push_back(static_cast<unsigned char>((program * 37 + i * 11) & 0xFF));
    Message packed;
    Midi::encode7Bit(raw, packed);
    // A stored patch ends with one byte outside the packed data, which keptPatchLocked() removes
    // before unpacking.
    packed.push_back(0x00);
    return packed;
}

// Stores the bytes as given, without the filter for installed effects that a patch sent by command
// goes through.
void PedalPatchStore::setPatch(int program, const Message &packed)
{
    QMutexLocker lock(&m_mutex);
    m_patches.insert(program, packed);
}

void PedalPatchStore::setProgramNumberAnswer(const QVector<Message> &answer)
{
    QMutexLocker lock(&m_mutex);
    m_programNumberAnswer = answer;
}

void PedalPatchStore::setAnswersPatchRequest(bool answers)
{
    QMutexLocker lock(&m_mutex);
    m_answersPatchRequest = answers;
}
