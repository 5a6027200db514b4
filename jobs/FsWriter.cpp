/*
 * Supplies the file-system steps to the shared flash sequence and logs the start, a failed step
 * and the completion. The end signal follows whatever the result.
 */
#include "jobs/FsWriter.h"

#include "app/Logger.h"
#include "device/Midi.h"

FsWriter::FsWriter(const PedalAccess &access) : FlashWorker(access)
{
    connect(m_midi, &Midi::fsWriteProgress, this, &FsWriter::fsWriteProgress);
}

void FsWriter::writeFs(QString fileName)
{
    Logger *logger = Logger::instance();
    logger->write(QStringLiteral("FS bin writing started: ") + fileName);
    // Capturing `fileName` by reference works because run() returns before this slot does.
    const QString result =
        run({[this] { emit fsWriteProgress(tr("Preparation"), 0); },
             [this, &fileName] { return m_midi->writeFs(fileName); },
             [this] { return m_midi->completeFsWrite(); },
             [logger](const QString &prefix, const QString &failure) { logger->write(prefix + failure); }});
    if (result == resultOk)
        logger->write(QStringLiteral("FS bin writing completed"));
    emit fsWriteEnded(result);
}
