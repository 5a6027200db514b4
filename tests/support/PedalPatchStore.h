#pragma once

#include "device/DeviceDefs.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QVector>

// The patches of a first-generation pedal as an editor reaches them: the program the pedal is on, editor
// mode, and each program's patch data, which the patch-data request reads and a patch-data message
// replaces. Thread-safe.
class PedalPatchStore
{
public:
    using Message = DeviceDefs::MidiMessage;

    PedalPatchStore();

    // Takes a patch command addressed to model `id` and appends its replies; false for other commands.
    bool handle(const Message &command, quint8 id, QVector<Message> &replies);
    void programChange(int program);

    int program() const;
    bool isEditorMode() const;
    // The packed patch of a program: the bytes between the patch-data header and the final F7.
    Message patch(int program) const;
    void setPatch(int program, const Message &packed);

    // Faults: other answers to the program-number request (empty restores the standard three); no
    // answer to the patch-data request.
    void setProgramNumberAnswer(const QVector<Message> &answer);
    void setAnswersPatchRequest(bool answers);

    // --- the effects the pedal holds, as its test patches show them
    // A written test patch (named "Temp KVA  ") comes back with every slot that names an effect outside
    // `indexes` emptied; `slotCount` 18-byte slot records lead each patch.
    void setInstalledEffects(const QSet<quint32> &indexes, int slotCount);
    // Answers only the next `count` patch-data requests (-1: all), as a pedal that stops mid-way.
    void answerPatchRequests(int count);
    // Test patches come back cut to this many packed bytes (0: whole), as a reply cut short.
    void cutTestPatches(int packedBytes);

private:
    Message patchLocked(int program) const;
    // The patch as the pedal keeps it: a test patch loses the effects the pedal lacks.
    Message keptPatchLocked(const Message &packed) const;
    bool takePatchRequestLocked();
    bool m_echoInstalled = false;
    QSet<quint32> m_installed;
    int m_slotCount = 0;
    int m_patchRequestsLeft = -1;
    int m_cutTestPatches = 0;

    mutable QMutex m_mutex;
    int m_program = 0;
    bool m_editorMode = false;
    QHash<int, Message> m_patches;
    QVector<Message> m_programNumberAnswer;
    bool m_answersPatchRequest = true;
};
