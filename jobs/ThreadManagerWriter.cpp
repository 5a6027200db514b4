#include "jobs/ThreadManager.h"

#include "catalogue/EffectManager.h"
#include "jobs/EffectsWriter.h"

// Writing the effect list and clearing all effects: both run an EffectsWriter with the writer's interval.
// The writer works on a snapshot of the list taken here, in the GUI thread, and its results are put into
// the list here too, once its thread has ended; the worker never touches the list the user is editing.

QString ThreadManager::writeEffects()
{
    return runEffectsWriterJob(false);
}

QString ThreadManager::clearAllEffectsGen2()
{
    return runEffectsWriterJob(true);
}

QString ThreadManager::runEffectsWriterJob(bool clearAll)
{
    EffectManager *manager = nullptr;
    EffectModel *model = nullptr;
    std::shared_ptr<const EffectsWriter::Outcome> outcome;
    const QString result = runDeviceJob<EffectsWriter>(
        clearAll ? QStringLiteral("clearing all effects") : QStringLiteral("writing effects"), m_writerThread,
        m_writer, writeEffectsIntervalMs,
        [&] {
            // Only once the pedal is ours: a refused call touches nothing.
            manager = EffectManager::instance();
            model = manager->effectModel();
            auto *writer = new EffectsWriter(m_pedalAccess);
            EffectsWriter::Snapshot snapshot =
                EffectsWriter::takeSnapshot(clearAll ? nullptr : model, manager);
            snapshot.marksFromRead = m_installedEffectsRead;
            writer->setSnapshot(snapshot);
            outcome = writer->outcome();
            return writer;
        },
        [this](JobRun &run) {
            connect(this, &ThreadManager::writeEffectsSignal, m_writer, &EffectsWriter::writeEffects);
            connect(this, &ThreadManager::clearAllEffectsGen2Signal, m_writer,
                    &EffectsWriter::clearAllEffectsGen2);
            connect(m_writer, &EffectsWriter::writeProgress, this, &ThreadManager::writeProgressSignal,
                    Qt::DirectConnection);
            connect(m_writer, &EffectsWriter::writeDoubleProgress, this,
                    &ThreadManager::writeDoubleProgressSignal, Qt::DirectConnection);
            run.restartOn(m_writer, &EffectsWriter::writeDoubleProgress);
            run.restartOn(m_writer, &EffectsWriter::writeProgress);
            run.endOn(m_writer, &EffectsWriter::writeEnded);
        },
        [this, clearAll] {
            if (clearAll)
                emit clearAllEffectsGen2Signal();
            else
                emit writeEffectsSignal();
        });
    // No outcome: the job was refused and never started.
    if (outcome) {
        EffectsWriter::applyOutcome(*outcome, clearAll ? nullptr : model, manager);
        // The list's marks no longer describe a pedal that a failed write or a clearing changed: the next
        // normal-mode write waits for a new reading.
        if (outcome->pedalChanged)
            setInstalledEffectsRead(false);
    }
    return result;
}
