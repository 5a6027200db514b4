#pragma once

#include "device/DeviceDefs.h"
#include "device/DeviceManager.h"
#include "jobs/DeviceWorker.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

class EffectManager;
class EffectModel;
class Midi;

// The worker of the job "read the installed effects": finds out which effects the connected pedal holds
// and marks them in the current generation's effect list. A first-generation pedal is asked through test
// patches, a second-generation pedal through its effect list file FLST_SEQ.ZT2 and the headers of its
// effect files, whose file system is also checked and whose room left for effects is computed. Owns its
// Midi object and so its own MIDI ports.
class EffectsReader : public DeviceWorker
{
    Q_OBJECT

public:
    // One installed record of FLST_SEQ.ZT2 as the reader keeps it.
    struct InstalledFlstEntry
    {
        QByteArray record;
        QString fileName;
        QString version;
        quint32 effectIndex = 0;
        quint8 group = 0;
        bool inSection = false;
    };

    static constexpr int startPauseMs = 200;
    static constexpr int stepPauseMs = 100;
    static constexpr int testPatchPauseMs = 200;
    // The first bytes of an installed effect file that the reader needs.
    static constexpr int headerBytes = 111;

    explicit EffectsReader(const PedalAccess &access = PedalAccess(), QObject *parent = nullptr);

    // The generation readers: "ok" or an error text; progress through the Midi object's
    // readInstalledEffectsProgress, ending a successful reading with the value 100.
    QString readInstalledEffectsGen1(Midi *midi);
    QString readInstalledEffectsGen2(Midi *midi);

    // The 18-byte patch slot record of a first-generation row: its effect word, or the empty slot.
    void effectPatchRecord(int row, DeviceDefs::MidiMessage &record) const;
    // Compares slot `slot` (1 and up) of an unpacked returned test patch with the row and marks the row.
    void checkPatchSlot(int row, int slot, const DeviceDefs::MidiMessage &patch) const;
    // Keeps a record that matches no row for the writer, which puts it back into FLST_SEQ.ZT2.
    void preserveUnknownFlstRecord(bool &problem, const InstalledFlstEntry &entry) const;

    Midi *midi() const { return m_midi; }
    // For tests: the effect manager whose lists are marked (the program's own by default), and the list
    // model the first-generation reader marks instead of the manager's current one.
    void setEffectManager(EffectManager *manager) { m_effectManager = manager; }
    EffectManager *effectManager() const;
    void setEffectModel(EffectModel *model) { m_effectModel = model; }
    EffectModel *effectModel() const;

signals:
    void readInstalledEffectsEnded(QString result);
    void readInstalledEffectsProgress(QString message, float completionPercent);

public slots:
    void readInstalledEffects();

private:
    // The working data of one second-generation reading, shared by its two halves.
    struct Gen2Reading
    {
        Midi *midi = nullptr;
        EffectModel *model = nullptr;
        QStringList fileList;
        QVariantList byteSizes;
        QVariantList pageSizes;
        QVariantMap fsUsage;
        bool problem = false;
        QVector<InstalledFlstEntry> entries;
        QVector<int> headerQueue;
        QSet<QString> queuedNames;
        QHash<QString, int> nameCounts;
        QHash<quint32, int> indexCounts;
        QSet<int> matchedRows;
        QHash<int, InstalledFlstEntry> entryOfRow;
        // File name (as in FLST_SEQ.ZT2) to the row it matched, in the order of matching.
        QVector<QPair<QString, int>> matchedFiles;
        // Effects the list names whose files the pedal does not hold (an interrupted write leaves them):
        // the pedal cannot play them, so the check reports each one.
        QStringList listedWithoutFile;
    };

    // The reader's texts, translated in the context "Midi".
    static QString midiText(const char *text);
    static void report(Midi *midi, const QString &message, float completionPercent);
    // The row's effect index as the first-generation patches carry it.
    quint32 rowEffectIndex(int row) const;

    // Phases of the second-generation reading; an empty text means "go on", any other text ends it.
    QString readFileList(Gen2Reading &reading);
    QString readFlst(Gen2Reading &reading, QByteArray &flst);
    QString parseFlst(Gen2Reading &reading, const QByteArray &flst);
    QString readHeaders(Gen2Reading &reading);
    void matchHeader(Gen2Reading &reading, const InstalledFlstEntry &entry, const QString &result,
                     const QByteArray &header);
    static int matchedRow(const Gen2Reading &reading, const QString &fileName);
    // Latin-1 text of at most `length` bytes from `from`, up to the first zero byte.
    static QString textAt(const QByteArray &bytes, int from, int length);
    // A matched file of the release the row's current file is (its version and index) that has neither
    // the release's full size nor its smaller variant's size. On the model's thread.
    static bool isCutEffectFile(EffectModel *model, int row, qint64 byteSize,
                                DeviceManager::DeviceNumber device);
    // The file-system check, the rows' in-device state and the page budget.
    void checkFileSystem(Gen2Reading &reading);

    QString m_resultOk;
    Midi *m_midi;
    EffectManager *m_effectManager = nullptr;
    EffectModel *m_effectModel = nullptr;
};
