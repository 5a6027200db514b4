#include "device/Midi.h"

#include "device/MidiClock.h"

// First-generation patch commands.

namespace {
constexpr int patchStepPauseMs = 100;
constexpr int programRestorePauseMs = 200;
// The pedal answers the program-number request with three messages, its bank select (two control
// changes) and then its program change, which alone carries the number. One it sends twice is one more.
constexpr int programNumberReplies = 3;
constexpr int programNumberAnswerLimit = 2 * programNumberReplies;
constexpr unsigned char programChangeStatus = 0xC0;

Midi::Message programChangeTo(int program)
{
    Midi::Message message = DeviceDefs::programChange;
    message[1] = static_cast<unsigned char>(program & 0xFF);
    return message;
}
} // namespace

QString Midi::saveCurrentPatch(int &programNumber, Message &patchData)
{
    QString error;
    const std::optional<quint8> id = currentDeviceId(error);
    if (!id)
        return error;
    m_outMessage = addressed(DeviceDefs::sysexEditorModeOn, *id);
    sendMessage(&m_outMessage);
    m_clock->sleep(patchStepPauseMs);

    m_outMessage = addressed(DeviceDefs::sysexProgramNumberRequest, *id);
    sendMessage(&m_outMessage);
    // The number is read from the program change, wherever it comes among the answers: a repeated bank
    // select must not be taken for it.
    for (int answers = 1;; ++answers) {
        if (answers > programNumberAnswerLimit || !waitForMessage())
            return tr("Error requesting current patch number");
        if (m_inMessage.front() == programChangeStatus)
            break;
    }
    // A program change too short to hold a program number is no answer.
    if (m_inMessage.size() < 2)
        return tr("Error requesting current patch number");
    programNumber = m_inMessage[1];

    m_clock->sleep(patchStepPauseMs);
    m_outMessage = programChangeTo(testProgram);
    sendMessage(&m_outMessage);
    m_clock->sleep(patchStepPauseMs);
    m_outMessage = addressed(DeviceDefs::sysexPatchDataRequest, *id);
    sendMessage(&m_outMessage);
    if (!waitForMessage())
        return tr("Device response timed out");
    patchData = m_inMessage;
    m_clock->sleep(patchStepPauseMs);
    return resultOk;
}

void Midi::restoreCurrentPatch(const int &programNumber, const Message &patchData)
{
    sendMessage(&patchData);
    m_clock->sleep(patchStepPauseMs);
    if (programNumber != -1) {
        m_outMessage = programChangeTo(programNumber);
        sendMessage(&m_outMessage);
        m_clock->sleep(programRestorePauseMs);
    }
    QString error;
    if (const std::optional<quint8> id = currentDeviceId(error)) {
        m_outMessage = addressed(DeviceDefs::sysexEditorModeOff, *id);
        sendMessage(&m_outMessage);
        m_clock->sleep(patchStepPauseMs);
    }
    closeDevice();
}
