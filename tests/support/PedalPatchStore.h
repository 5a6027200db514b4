#pragma once

#include "device/DeviceDefs.h"

#include <QHash>
#include <QMutex>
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

private:
    Message patchLocked(int program) const;

    mutable QMutex m_mutex;
    int m_program = 0;
    bool m_editorMode = false;
    QHash<int, Message> m_patches;
    QVector<Message> m_programNumberAnswer;
    bool m_answersPatchRequest = true;
};
