#pragma once

#include "jobs/DeviceWorker.h"

#include <QString>

#include <functional>

class Midi;

// The common course of the jobs that write the pedal's flash in its firmware-update mode: connect,
// check the mode, the job's flash operation, its completion; the first result other than "ok" ends the
// job at once and nothing done before is undone. Each job is a class of its own with its own signals.
class FlashWorker : public DeviceWorker
{
    Q_OBJECT

public:
    static const QString resultOk;

protected:
    explicit FlashWorker(const PedalAccess &access);

    struct Job
    {
        // The job's "Preparation" progress.
        std::function<void()> prepare;
        std::function<QString()> operation;
        std::function<QString()> completion;
        // Called with the failing step's log prefix and the result before the job ends; may be empty.
        std::function<void(const QString &prefix, const QString &result)> failed;
    };
    // Runs the steps and returns the job's result.
    QString run(const Job &job);

    Midi *m_midi;
};
