/*
 * Runs the shared sequence for flash jobs, with the steps that differ passed in as callbacks.
 * Pauses separate the steps, and the last chance to stop comes just before the job's operation.
 */
#include "jobs/FlashWorker.h"

#include "device/Midi.h"

namespace {
constexpr int openPauseMs = 200;
constexpr int stepPauseMs = 100;
} // namespace

const QString FlashWorker::resultOk = QStringLiteral("ok");

FlashWorker::FlashWorker(const PedalAccess &access) : DeviceWorker(access), m_midi(access.createMidi(this)) {}

QString FlashWorker::run(const Job &job)
{
    // Passes the result through unchanged, so a step can report and return in one statement. A
    // stop request returns without this report.
    const auto failed = [&job](const QString &prefix, const QString &result) {
        if (job.failed)
            job.failed(prefix, result);
        return result;
    };
    // Only `failed` is tested for being empty; calling any of the other three unset would throw
    // std::bad_function_call.
    job.prepare();
    pause(openPauseMs);
    QString result = m_midi->openDevice();
    if (result != resultOk)
        return failed(QStringLiteral("FS bin: device connection error: "), result);
    pause(stepPauseMs);
    result = m_midi->checkUpdateMode();
    if (result != resultOk)
        return failed(QStringLiteral("FS bin: firmware update mode error: "), result);
    pause(stepPauseMs);
    // Nothing is erased yet: a job the runner gave up on stops here.
    if (stopHere())
        return stoppedResult();
    result = job.operation();
    if (result != resultOk)
        return failed(QStringLiteral("FS bin: erase or write error: "), result);
    pause(stepPauseMs);
    result = job.completion();
    if (result != resultOk)
        return failed(QStringLiteral("FS bin: completion error: "), result);
    pause(stepPauseMs);
    return resultOk;
}
