#pragma once

#include "catalogue/EffectManager.h"
#include "device/Device.h"
#include "device/DeviceManager.h"
#include "jobs/DeviceWorker.h"
#include "jobs/PedalAccess.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <memory>

class BaseFile;
class EffectFile;
class EffectModel;
class Midi;

// The worker that changes the effects installed on a second-generation pedal: the normal-mode write
// of the composed list by file commands (with the pedal's effect list file FLST_SEQ.ZT2), and the
// clearing of all effects. It owns its own Midi. It works on a snapshot of the effect list taken on
// the GUI thread before the job starts and leaves its results in an outcome that the GUI thread
// applies to the model after the job; the worker itself never touches the model.
class EffectsWriter : public DeviceWorker
{
    Q_OBJECT

public:
    // One model row as the job needs it.
    struct RowSnapshot
    {
        int row = -1;
        bool checked = false;
        bool available = false;
        bool isFromResource = true;
        EffectManager::Action action = EffectManager::UndefinedAction;
        QString fileNameInDevice;
        QString versionInDevice;
        int groupInDevice = -1;
        QHash<QString, int> companionFilesInDevice;
        // The row's current file; catalogue records live for the whole run and are not changed by it.
        const EffectFile *file = nullptr;
        QString effectName;
    };

    // Everything a job reads of the program's state, taken once on the GUI thread.
    struct Snapshot
    {
        QVector<RowSnapshot> rows;
        // Files the list's pending uploads, updates and deletions touch, as the model counts them.
        int plannedFileCount = 0;
        QHash<uchar, QByteArray> flstUnknownEffects;
        DeviceManager::DeviceNumber device = DeviceManager::UnknownDevice;
        QString deviceName;
        quint8 deviceGeneration = 0;
        bool normalMode = false;
        Device::ZicSupport zicSupport = Device::no;
        bool changeEffectIndexOnRepeat = true;
        bool replace0xCIndexZd2 = false;
        bool displayEffectsOn2Screens = false;
        bool writeShrinkedEffects = true;
        // The rows' installed marks come from a successful read of the connected pedal.
        bool marksFromRead = false;

        // The update-mode image: the model's file-system area and the files that go in besides the
        // effects. Catalogue records live for the whole run and are not changed by it.
        int fsOffset = 0;
        int fsPageSize = 0;
        quint32 metadataPages = 0;
        quint32 filesStart = 0;
        // The model's drum samples, empty unless drums are written and the model has them.
        QVector<const BaseFile *> drumSamples;
        // The dependency files in use, in the list's key order.
        QVector<const BaseFile *> dependencyFiles;
        QHash<QString, const BaseFile *> commonFiles;
    };

    // What a row looks like on the pedal after the job touched it.
    struct RowResult
    {
        enum Kind
        {
            IndexKept, // an installed effect that stays: only its index is set
            Deleted,   // its files are gone: the installed state is reset
            Written    // its files were uploaded
        };
        int row = -1;
        Kind kind = IndexKept;
        qint64 indexInDevice = -1;
        QString fileNameInDevice;
        QString versionInDevice;
        int byteSizeInDevice = 0;
        int pageSizeInDevice = 0;
        int group = -1;
        QHash<QString, int> companionFiles;
    };

    // What the job leaves for the GUI thread, in the order it happened.
    struct Outcome
    {
        QVector<RowResult> rows;
        bool unknownEffectsChanged = false;
        QHash<uchar, QByteArray> flstUnknownEffects;
        // A clearing changed the pedal's files, or a write changed (or may have changed) them and then
        // failed: either way the list's installed marks no longer describe the pedal.
        bool pedalChanged = false;
        QString result;
    };

    // One file to upload.
    struct PlanFile
    {
        QString name;
        QByteArray content;
        int pages = 0;
    };

    // One row with a pending upload, update or deletion.
    struct WritePlanEntry
    {
        int row = -1;
        EffectManager::Action action = EffectManager::UndefinedAction;
        quint32 effectIndex = 0;
        int group = -1;
        QStringList deleteNames;
        QVector<PlanFile> writeFiles;
        QHash<QString, int> companionFiles;
    };

    // The names that decide what a duplicate is within one FLST_SEQ.ZT2 build.
    struct DuplicateRegistry
    {
        QHash<QString, QString> names;
        QHash<quint32, QString> indexes;
    };

    static const QString flstFileName;
    static constexpr int flashPageSize = 4096;
    static constexpr int headerBytes = 111;
    static constexpr int flstNameBytes = 12;
    static constexpr int flstVersionBytes = 4;
    static constexpr quint32 renumberStart = 0xFC0001;

    explicit EffectsWriter(const PedalAccess &access = PedalAccess(), QObject *parent = nullptr);
    ~EffectsWriter() override;

    // The state a job works on; call on the GUI thread before the job starts.
    static Snapshot takeSnapshot(EffectModel *model, EffectManager *manager);
    void setSnapshot(const Snapshot &snapshot) { m_snapshot = snapshot; }
    const Snapshot &snapshot() const { return m_snapshot; }
    // The job's results; safe to read once the job has ended (the thread has been waited for).
    std::shared_ptr<const Outcome> outcome() const { return m_outcome; }
    // Puts a job's results into the model and the manager; on the GUI thread.
    static void applyOutcome(const Outcome &outcome, EffectModel *model, EffectManager *manager);

    // --- effect file preparation for the target model
    QString resolveEffectGroup(quint8 generation, const EffectFile *file, quint8 &group) const;
    static QString hexIndex(quint32 index);
    static QString resourcePath(const QString &fileName, bool isFromResource);
    static QString loadFile(const QString &path, quint32 byteSize, int pageSize, QByteArray &content);
    void remapZd2Type(QByteArray &data, quint8 type) const;
    void applyTwoScreenFlag(QByteArray &data) const;
    // The companion name of a pedal file: its extension (from the last ".") replaced, or appended.
    static QString companionName(const QString &name, const QString &extension);

    // --- FLST_SEQ.ZT2
    QString buildFlstSeqZt2(QByteArray &flst, QHash<int, quint32> &rowEffectIndex) const;
    static QString checkDuplicates(DuplicateRegistry &registry, const QString &name, quint32 index,
                                   const QString &indexText, const QString &label);
    static bool isTemporaryIndex(quint32 index);
    // The name of a 26-byte record: bytes 0-11 up to the first zero byte.
    static QString recordName(const QByteArray &record);
    // The list file without the installed records whose names are not among the files (compared without
    // regard to case), and without the sections that leaves empty; the names left out go to `dropped`.
    static QByteArray flstWithoutAbsentFiles(const QByteArray &flst, const QStringList &files,
                                             QStringList &dropped);
    int flstSize() const;

    // --- the update-mode file-system image
    static constexpr int fsPageDataBytes = 4090;
    static constexpr int fsPageHeaderBytes = 6;
    static constexpr uint fsPagesBase = 0xA000;
    static constexpr int fsEntryBytes = 32;
    static constexpr int fsEntryNameBytes = 12;
    static constexpr int fsDirectoryOffset = 0x3000;
    static constexpr int fsDirectoryBytes = 0x8000;
    static constexpr int fsHeaderBytes = 0x3000;
    static constexpr int flstZdtRecordBytes = 13;
    static constexpr int flstZdtBytes = 4108;
    static constexpr int flstZdtOffset = 0xB000;
    static constexpr int flstZdtTailOffset = 0xC000;
    QString buildFsImageGen1(QByteArray &image) const;
    QString buildFsImageGen2(QByteArray &image) const;
    // One 32-byte directory entry; the name must fit its field (see fsNameError).
    static QByteArray directoryEntry(uint fileAddress, int byteSize, const QString &name);
    // Why a name cannot stand in a directory entry, or empty when it can.
    static QString fsNameError(const QString &name);
    // Appends the pages of one file at `fileAddress`, advancing it by one page per page appended.
    static QString chainPages(QByteArray &image, const QByteArray &data, uint &fileAddress);
    QString loadPagedFile(QByteArray &image, const BaseFile *file, uint &fileAddress) const;
    QString loadPagedEffectFile(QByteArray &image, const RowSnapshot &row, uint &fileAddress,
                                quint32 effectIndex) const;

    // --- clearing all effects
    static const QSet<QString> &keepSet();
    static bool isEffectFileName(const QSet<QString> &keep, const QString &name);

signals:
    void writeEnded(QString result);
    void writeProgress(QString message, float completionPercent);
    void writeDoubleProgress(QString messageTop, float completionPercentTop, QString messageBottom,
                             float completionPercentBottom);

public slots:
    void writeEffects();
    void clearAllEffectsGen2();

private:
    // What the write has planned for the pedal, for the report after a failure.
    struct Expectation
    {
        bool known = false;
        QStringList written;
        QStringList deleted;
        // The list file the write put on the pedal, once it is there.
        QByteArray list;
    };

    void writeEffectsNormalMode();
    void writeEffectsUpdateMode();
    // The steps before the first change; "ok" with the plan made, else the text that stops the write.
    QString preparePlan(QVector<WritePlanEntry> &plan, QHash<int, quint32> &rowEffectIndex,
                        QStringList &temporaryFiles, QStringList &pedalFiles, bool &temporaryNamesFound);
    QString keepInstalledIndexes(QHash<int, quint32> &rowEffectIndex, QHash<quint32, int> &indexRows);
    // Leaves out of the unknown records those whose file is not in the pedal's file list.
    void dropRecordsOfAbsentFiles(const QStringList &pedalFiles);
    void assignIndexes(QHash<int, quint32> &rowEffectIndex, QHash<quint32, int> &indexRows) const;
    QString planEntry(const RowSnapshot &row, const QHash<int, quint32> &rowEffectIndex,
                      WritePlanEntry &entry) const;
    QString planCompanion(const QString &path, int byteSize, int pageSize, const QString &effectFileName,
                          const QString &extension, bool isFromResource, WritePlanEntry &entry) const;
    QString checkPlan(const QVector<WritePlanEntry> &plan, const QStringList &temporaryFiles,
                      const QStringList &pedalFiles) const;
    QString replaceFlst(const QByteArray &flst);
    QString deleteFiles(const QVector<WritePlanEntry> &plan, const QStringList &temporaryFiles,
                        bool temporaryNamesFound, int &count);
    QString uploadFiles(const QVector<WritePlanEntry> &plan, int &count);
    void failWrite(QString text, bool pedalChanged);
    // The planned files that are missing and those left over, as the pedal lists them now.
    QString reportPedalState();
    // After a failure: the list file on the pedal rewritten without the effects whose files are not
    // there, so that it names nothing the pedal cannot play; empty, or the text of a list lost on the way.
    QString listOnlyPresentFiles(const QStringList &pedalFiles);
    // The list file the pedal lists after a failure is missing, or cut short so that no reading takes it.
    bool isListDamaged(const QStringList &pedalFiles, const QVariantList &byteSizes);
    void writeFileProgressLambda(const QString &fileName, const QString &message, float completion);
    void emitTotal(const QString &top, float topFraction, int count, bool withCount, float bottom);
    const RowSnapshot *rowSnapshot(int row) const;
    void recordRow(const RowResult &result);

    QString clearEffectFiles();

    // --- the update-mode file-system image (private)
    void writeFsHeader(QByteArray &image, bool firstGeneration) const;
    // The directory after its marker: the fixed entries, then the drum, dependency and effect entries.
    QString buildFsDirectory(QByteArray &directory, bool firstGeneration) const;
    QString appendDirectoryEntries(QByteArray &directory, const QVector<const BaseFile *> &files,
                                   uint &fileAddress) const;
    QString appendEffectEntries(QByteArray &directory, uint &fileAddress) const;
    QString buildFlstSeqZdt(QByteArray &image) const;
    QString writeFsDataGen1(QByteArray &image) const;
    QString buildFsDataGen2(QByteArray &data) const;
    QString writeFsImage(const QByteArray &image);
    QVector<const RowSnapshot *> imageRows() const;

    void log(const QString &message, bool withTime = true) const;

    Midi *m_midi;
    Snapshot m_snapshot;
    std::shared_ptr<Outcome> m_outcome;
    Expectation m_expectation;
    // Progress of the upload phase, for the file progress of one upload.
    int m_planCount = 0;
    int m_doneEntries = 0;
    int m_fileInEntry = 0;
    int m_filesInEntry = 1;
};
