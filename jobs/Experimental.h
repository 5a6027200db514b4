#pragma once

#include "jobs/DeviceWorker.h"

#include <QString>
#include <QVariantMap>

class Midi;

// The worker of the raw file-system console: one slot per console request, each running one file
// command of a second-generation pedal (or opening or closing the ports) on the worker's own Midi and
// answering with exactly one completion signal, even when the command failed. The ports stay open from
// openMidiPort to closeMidiPort. Long transfers report requestProgress, so the waiting caller knows the
// request still moves.
class Experimental : public DeviceWorker
{
    Q_OBJECT

public:
    static constexpr int openPauseMs = 200;
    static constexpr int stepPauseMs = 100;

    explicit Experimental(const PedalAccess &access = PedalAccess());

    // Where a download of the pedal file `fileName` into the folder (a file URL) lands; empty when the
    // name would not land in that folder.
    static QString downloadPath(const QString &fileName, const QString &folder);

    // The most bytes an upload may have: the current model's file-system area (0 without a record).
    static qint64 uploadLimit();
    // Why a local file of `bytes` bytes is not uploaded, or empty when it may be.
    static QString uploadSizeError(qint64 bytes);

signals:
    void openMidiPortCompleted(QString result);
    void closeMidiPortCompleted(QString result);
    void getFsPageSizeExperimentalCompletedSignal(QVariantMap result);
    void getFileListExperimentalCompletedSignal(QVariantMap result);
    void getFileInfoExperimentalCompletedSignal(QVariantMap result);
    void downloadFileExperimentalCompletedSignal(QString result);
    void uploadFileExperimentalCompletedSignal(QString result);
    void deleteFileExperimentalCompletedSignal(QString result);
    // The running request made progress.
    void requestProgress();
    // What the console did on its own before a request: the clean-up of a cut upload.
    void consoleNote(QString text);

public slots:
    void openMidiPort();
    void closeMidiPort();
    void getFsPageSize();
    void getFileList();
    void getFileInfo(QString fileName);
    // A file of that name in the folder is replaced only with `replace`.
    void downloadFile(QString fileName, QString folder, bool replace);
    void uploadFile(QString fullFileName);
    void deleteFile(QString fileName);

private:
    // Closes the pedal's file of the uploads cut earlier and deletes their partial files, and says so.
    void finishCutUpload();

    Midi *m_midi;
};
